#pragma once
// Reading the preview page from a test: scripts run through the page's own runJavaScript and
// waited for, and conditions polled until they hold. The page is reached through Qt's own
// classes, so the same helpers serve panes inside the component.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace previewtest {

// The result of script in view's page (an empty QVariant when it did not answer in time).
inline QVariant Js(QWebEngineView* view, const QString& script) {
    if (view == nullptr)
        return {};
    auto answered = std::make_shared<bool>(false);
    auto result = std::make_shared<QVariant>();
    view->page()->runJavaScript(script, [answered, result](const QVariant& value) {
        *result = value;
        *answered = true;
    });
    if (!QTest::qWaitFor([&] { return *answered; }, 10000))
        ADD_FAILURE() << "the page did not answer: " << script.toStdString();
    return *result;
}

// Waits until condition (a script answering true) holds in view's page.
inline bool WaitJs(QWebEngineView* view, const QString& condition, int ms = 20000) {
    return QTest::qWaitFor([&] { return Js(view, condition).toBool(); }, ms);
}

// Waits until the page shows a menu box that has finished loading its images.
inline bool WaitForMenu(QWebEngineView* view) {
    return WaitJs(view, QStringLiteral("!!document.querySelector('nav.zephra-box') && "
                                       "!document.querySelector('nav.zephra-loading')"));
}

// The texts of the cells shown (not inside a hidden sub menu), in document order.
inline QStringList ShownLabels(QWebEngineView* view) {
    return Js(view, QStringLiteral("Array.from(document.querySelectorAll('.zc'))"
                                   ".filter(c => !c.closest('ul[hidden]'))"
                                   ".map(c => c.textContent)"))
        .toStringList();
}

// The centre of the cell at address, in view coordinates (invalid when there is none).
inline QPoint CellCentre(QWebEngineView* view, const QString& address) {
    const QVariant rect =
        Js(view, QStringLiteral("(function(){var p=/^(\\d+)-(\\d+)$/.exec('%1');"
                                "var ul=document.querySelector('ul.zm[data-menu=\"'+p[1]+'\"]');"
                                "var li=ul&&ul.children[+p[2]];var c=li&&li.firstElementChild;"
                                "if(!c)return null;var r=c.getBoundingClientRect();"
                                "return [r.left+r.width/2,r.top+r.height/2];})()")
                     .arg(address));
    const QVariantList xy = rect.toList();
    if (xy.size() != 2)
        return {-1, -1};
    return {qRound(xy[0].toDouble()), qRound(xy[1].toDouble())};
}

// A real click of the mouse on the view at point.
inline void ClickAt(QWebEngineView* view, QPoint point) {
    QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view;
    // The page takes a moment to route input to a view that has just drawn.
    QTest::qWait(300);
    QTest::mouseMove(target, point);
    QTest::qWait(50);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace previewtest
