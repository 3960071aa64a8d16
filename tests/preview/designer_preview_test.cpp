// The designer's live preview through the real component: the host registers the preview's
// scheme (see main.cpp), creates the object by ProgID and drives Config. The test reaches the
// pane through Qt's own classes only.

#include "component/designer/designerids.h"
#include "tests/designer/designerfixture.h"
#include "tests/preview/pagesupport.h"

#include <QAbstractButton>
#include <QColor>
#include <QPlainTextEdit>

using namespace designertest;
using namespace previewtest;

namespace {

// Answers colours from a queue, messages with OK.
class CColourAnswerer : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QVariant answer(const QString& kind, const QVariantMap&) {
        if (kind == QStringLiteral("color") && !m_colours.empty()) {
            const QColor colour = m_colours.front();
            m_colours.pop_front();
            return colour;
        }
        if (kind == QStringLiteral("message"))
            return static_cast<int>(QMessageBox::Ok);
        return {};
    }
    std::deque<QColor> m_colours;
};

// Nodes of the three-level tree.
const std::initializer_list<int> kHome = {0, 0};
const std::initializer_list<int> kProducts = {0, 1};
const std::initializer_list<int> kGears = {0, 1, 0, 0};
const std::initializer_list<int> kContact = {1, 0};

QWebEngineView* PreviewOf(const CDesigner& d) {
    return d.Dialog()->findChild<QWebEngineView*>(QStringLiteral("livePreviewView"));
}

// Waits for the designer's preview to show its menu.
QWebEngineView* WaitForPreview(const CDesigner& d) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return PreviewOf(d) != nullptr; }, 10000));
    QWebEngineView* view = PreviewOf(d);
    EXPECT_TRUE(WaitForMenu(view));
    return view;
}

QString Marked(QWebEngineView* view) {
    return Js(view, QStringLiteral("(document.querySelector('.zephra-preview-mark') || {})"
                                   ".textContent || ''"))
        .toString();
}

class DesignerPreviewTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        qApp->setProperty("zephraPromptAnswerer", QVariant::fromValue<QObject*>(&m_colours));
    }
    CColourAnswerer m_colours;
};

TEST_F(DesignerPreviewTest, FollowsLabelsColoursAndVisibility) {
    CWidget widget = Load(ThreeLevelParameters());
    EXPECT_TRUE(RunDesigner(
        widget, {[this](CDesigner& d) {
            QWebEngineView* view = WaitForPreview(d);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(ShownLabels(view), QStringList({"Home", "Products", "Contact"}));

            // A label typed on the General page shows once the page stores it.
            d.Select(d.Node(kHome));
            auto* label = d.Dialog()->findChild<QPlainTextEdit*>(QString::number(IDC_ITEM_LABEL));
            ASSERT_NE(label, nullptr);
            label->setPlainText(QStringLiteral("Start"));
            d.Select(d.Node(kContact));
            EXPECT_TRUE(WaitJs(view, QStringLiteral("document.querySelector('.zc').textContent === "
                                                    "'Start'")));

            // The applet's background colour.
            d.Select(d.Root());
            QAbstractButton* colour = nullptr;
            for (auto* button :
                 d.Dialog()->findChildren<QAbstractButton*>(QString::number(IDC_APPLET_COLOR))) {
                if (button->isVisible())
                    colour = button;
            }
            ASSERT_NE(colour, nullptr);
            m_colours.m_colours.push_back(QColor(0x12, 0x34, 0x56));
            colour->click();
            d.Select(d.Node(kHome));
            EXPECT_TRUE(WaitJs(view, QStringLiteral("getComputedStyle(document.querySelector("
                                                    "'nav.zephra-box')).backgroundColor === "
                                                    "'rgb(18, 52, 86)'")));

            // Hiding an item takes its cell away; showing it brings it back (cells of closed sub
            // menus, built while the page is idle, do not count).
            d.Select(d.Node(kContact));
            d.Command(ID_DESIGNER_VISIBLE);
            EXPECT_TRUE(WaitJs(
                view, QStringLiteral("Array.from(document.querySelectorAll('.zc'))"
                                     ".filter(c => !c.closest('ul[hidden]')).length === 2")));
            EXPECT_EQ(ShownLabels(view), QStringList({"Start", "Products"}));
            d.Command(ID_DESIGNER_VISIBLE);
            EXPECT_TRUE(WaitJs(
                view, QStringLiteral("Array.from(document.querySelectorAll('.zc'))"
                                     ".filter(c => !c.closest('ul[hidden]')).length === 3")));
            d.Ok();
        }}));
}

TEST_F(DesignerPreviewTest, SelectionAndClicksMeetInTheTreeAndThePage) {
    CWidget widget = Load(ThreeLevelParameters());
    EXPECT_TRUE(RunDesigner(
        widget, {[](CDesigner& d) {
            QWebEngineView* view = WaitForPreview(d);
            ASSERT_NE(view, nullptr);

            // Gears lies two sub menus down: both open, its cell marked.
            d.Tree()->expandAll();
            d.Select(d.Node(kGears));
            EXPECT_TRUE(WaitJs(view, QStringLiteral("zephraPreview.state().selected !== ''")));
            EXPECT_EQ(Marked(view), QStringLiteral("Gears"));
            EXPECT_TRUE(Js(view, QStringLiteral("!document.querySelector('.zephra-preview-mark')"
                                                ".closest('ul[hidden]')"))
                            .toBool());
            EXPECT_EQ(ShownLabels(view),
                      QStringList({"Home", "Products", "Widgets", "Gears", "Contact"}));

            // A top-level menu or the root marks nothing.
            d.Select(d.Node({1}));
            EXPECT_TRUE(WaitJs(view, QStringLiteral("zephraPreview.state().selected === ''")));

            // A click on a cell selects its node.
            const QString products =
                Js(view, QStringLiteral("[...document.querySelectorAll('.zc')].find(c => "
                                        "c.textContent === 'Products').parentNode.parentNode"
                                        ".getAttribute('data-menu') + '-1'"))
                    .toString();
            ClickAt(view, CellCentre(view, products));
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.Current() == d.Node(kProducts); }, 10000));
            EXPECT_TRUE(WaitJs(view, QStringLiteral("zephraPreview.state().selected !== ''")));
            EXPECT_EQ(Marked(view), QStringLiteral("Products"));
            d.Ok();
        }}));
}

TEST_F(DesignerPreviewTest, TheComponentUnloadsAfterAPreviewAndPreviewsAgain) {
    for (int run = 0; run < 2; ++run) {
        {
            CWidget widget = Load(ThreeLevelParameters());
            EXPECT_TRUE(RunDesigner(
                widget, {[](CDesigner& d) {
                    QWebEngineView* view = WaitForPreview(d);
                    EXPECT_EQ(ShownLabels(view), QStringList({"Home", "Products", "Contact"}));
                    d.Ok();
                }}));
            widget.Release();
        }
        CoFreeUnusedLibraries();
        EXPECT_FALSE(zephratest::IsMapped(zephratest::kComponentPath)) << "run " << run;
        // What the engine may still deliver to the component's objects arrives now.
        QTest::qWait(200);
    }
}

} // namespace

#include "designer_preview_test.moc"
