/*
 * Answers each prompt request by kind from a script and records every request in the order it
 * came. Install() puts this object on the application's kPromptAnswererProperty, where the prompt
 * seam looks for it. Uninstall(), which the destructor also runs, clears that property only while
 * it still names this object. answer() stores each request before it chooses the reply, so
 * Requests(), Messages(), Captions() and Unexpected() see every call, whichever rule answered it.
 */
#include "tests/support/scriptedanswerer.h"

#include "protocol/promptprotocol.h"

#include <QColor>
#include <QCoreApplication>
#include <QMessageBox>

// Does nothing when Install never found an application, because m_bInstalled stayed false.
CScriptedAnswerer::~CScriptedAnswerer() {
    Uninstall();
}

// With no QCoreApplication, nothing is set and m_bInstalled stays false, so a later Uninstall
// returns at once.
void CScriptedAnswerer::Install() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->setProperty(kPromptAnswererProperty, QVariant::fromValue<QObject*>(this));
        m_bInstalled = true;
    }
}

void CScriptedAnswerer::Uninstall() {
    // Returns early when this answerer was never installed or was already taken off.
    if (!m_bInstalled)
        return;
    // The flag is cleared before the property is checked, so a second call returns early even when
    // another answerer has taken the property since.
    m_bInstalled = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Clears the property only while it still points at this object, so an answerer installed
    // later stays in place.
    if (app != nullptr && app->property(kPromptAnswererProperty).value<QObject*>() == this)
        app->setProperty(kPromptAnswererProperty, QVariant());
}

void CScriptedAnswerer::Queue(const QString& kind, const QVariant& answer) {
    m_queued[kind].push_back(answer);
}

void CScriptedAnswerer::SetStandingAnswer(const QString& kind, const QVariant& answer) {
    // An invalid QVariant removes the standing answer, and answer() then falls through to its
    // default reply for that kind.
    if (answer.isValid())
        m_standing[kind] = answer;
    else
        m_standing.erase(kind);
}

std::vector<QVariantMap> CScriptedAnswerer::Requests(const QString& kind) const {
    std::vector<QVariantMap> found;
    for (const CPromptRequest& r : m_requests) {
        if (r.m_kind == kind)
            found.push_back(r.m_request);
    }
    return found;
}

QStringList CScriptedAnswerer::Messages() const {
    QStringList texts;
    for (const QVariantMap& r : Requests(kPromptMessage))
        texts << r.value(kPromptText).toString();
    return texts;
}

QStringList CScriptedAnswerer::Captions() const {
    QStringList captions;
    for (const QVariantMap& r : Requests(kPromptMessage))
        captions << r.value(kPromptCaption).toString();
    return captions;
}

QStringList CScriptedAnswerer::Unexpected() const {
    QStringList kinds;
    for (const CPromptRequest& r : m_requests) {
        const QString& k = r.m_kind;
        // Any kind outside these seven is listed once per request, so an unknown kind asked three
        // times appears three times.
        if (k != kPromptMessage && k != kPromptColor && k != kPromptOpenFile &&
            k != kPromptSaveFile && k != kPromptFolder && k != kPromptWebPathFile &&
            k != kPromptApplyStyleTo)
            kinds << k;
    }
    return kinds;
}

QVariant CScriptedAnswerer::answer(const QString& kind, const QVariantMap& request) {
    // Recorded before the reply is chosen, so queued, standing and default answers all leave a
    // record.
    m_requests.push_back({kind, request});
    // Queued answers come first and each is used once; an emptied queue stays in the map but no
    // longer matches, and the standing answer takes over.
    if (auto queue = m_queued.find(kind); queue != m_queued.end() && !queue->second.empty()) {
        QVariant next = queue->second.front();
        queue->second.pop_front();
        return next;
    }
    if (auto standing = m_standing.find(kind); standing != m_standing.end())
        return standing->second;
    if (kind == kPromptMessage) {
        // The buttons value is a bitmask of QMessageBox buttons. For example, Yes|No gives Yes and
        // a plain Ok box gives Ok. A request without kPromptButtons reads as 0, which gives Ok.
        const int buttons = request.value(kPromptButtons).toInt();
        return static_cast<int>((buttons & QMessageBox::Yes) != 0 ? QMessageBox::Yes
                                                                  : QMessageBox::Ok);
    }
    // The defaults are a default-constructed, invalid QColor for the colour chooser, an empty map
    // for the web-path chooser, and an empty string for every other kind, unknown ones included.
    if (kind == kPromptColor)
        return QColor();
    if (kind == kPromptWebPathFile)
        return QVariantMap();
    return QString();
}
