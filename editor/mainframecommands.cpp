// The frame's commands whose work lives in the editor's services: preview and the sample page,
// the browser choice, the template store and help.

#include "editor/app.h"
#include "editor/document.h"
#include "editor/mainframe.h"
#include "editor/prompt.h"
#include "editor/services/browser.h"
#include "editor/services/help.h"
#include "editor/services/preview.h"
#include "editor/services/servicesids.h"
#include "editor/services/templatestore.h"
#include "editor/services/webbrowserdialog.h"

#include <QApplication>

namespace {

CBrowserChoice ChoiceOf(const CBrimbleToolApp& app) {
    return {app.m_nBrowserMode, app.m_strSpecifiedBrowser, app.m_nKnownBrowser};
}

void TakeChoice(CBrimbleToolApp& app, const CBrowserChoice& choice) {
    app.m_nBrowserMode = choice.m_nMode;
    app.m_strSpecifiedBrowser = choice.m_strSpecifiedPath;
    app.m_nKnownBrowser = choice.m_nKnownIndex;
}

// The help pages lie beside the program.
std::string HelpFolder(const CBrimbleToolApp& app) {
    return app.ProgramFolder().toStdString() + "/help";
}

void ReportBindingError(QWidget* owner, const CBindingException& e) {
    EditorPrompt().Message(owner, QString::fromUtf8(e.what()));
}

} // namespace

// Edit > Preview (Ctrl+F5, toolbar): writes the preview files and opens them in the browser.
// The document stays as it was, modified flag included.
void CMainFrame::OnPreview() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        Preview(*widget, m_app.PreviewStore(), ChoiceOf(m_app), this);
    } catch (const CBindingException& e) {
        ReportBindingError(this, e);
    }
}

// Help > View Sample: opens the component's sample page.
void CMainFrame::OnViewSample() {
    if (const CPlaquet* widget = m_document.Widget())
        ViewSample(*widget, ChoiceOf(m_app));
}

// File > Save as Template (Ctrl+T, toolbar).
void CMainFrame::OnSaveAsTemplate() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        SaveAsTemplate(*widget, this);
    } catch (const CBindingException& e) {
        ReportBindingError(this, e);
    }
}

// Option > Web Browser: the choice is taken and written to the settings after OK.
void CMainFrame::OnWebBrowser() {
    CBrowserChoice choice = ChoiceOf(m_app);
    if (ChooseWebBrowser(choice, this))
        TakeChoice(m_app, choice);
}

// Option > Template: Manage Templates.
void CMainFrame::OnManageTemplates() {
    ManageTemplates(this);
}

// Help > Help Topics (the help index).
void CMainFrame::OnHelpFinder() {
    ShowEditorHelp(services::HelpContextOfCommand(services::ID_HELP_INDEX), ChoiceOf(m_app),
                   HelpFolder(m_app));
}

// Help > Tutorial: help context 0x10000 + 32793.
void CMainFrame::OnHelpTutorial() {
    ShowEditorHelp(services::kHelpContextTutorial, ChoiceOf(m_app), HelpFolder(m_app));
}

// Help > Search for Help on: the search page, which looks through every page.
void CMainFrame::OnHelpSearch() {
    ShowEditorHelp(services::HelpContextOfCommand(services::ID_HELP_SEARCH), ChoiceOf(m_app),
                   HelpFolder(m_app));
}

// Help > Frequently Asked Questions: help context 0x10000 + 32790.
void CMainFrame::OnHelpFaq() {
    ShowEditorHelp(services::kHelpContextFaq, ChoiceOf(m_app), HelpFolder(m_app));
}

// F1: the page of the focused window. The editor's modal dialogs are served by the help key
// filter installed at start-up, since this command cannot fire while one runs.
void CMainFrame::OnHelp() {
    ShowEditorHelpForFocus(ChoiceOf(m_app), HelpFolder(m_app));
}

// Shift+F1: there is no pointer mode for help here; it opens the page of the focused window, as
// F1 does.
void CMainFrame::OnContextHelp() {
    OnHelp();
}

// The default help: the index.
void CMainFrame::OnDefaultHelp() {
    OnHelpFinder();
}

// Reads the browser choice ("Web Browser" section) into the application at start-up, and sets up
// F1 for the editor's dialogs.
void CBrimbleToolApp::LoadBrowserChoice() {
    TakeChoice(*this, CBrowserChoice::Load());
    if (qApp != nullptr && findChild<CHelpKeyFilter*>() == nullptr) {
        auto* filter =
            new CHelpKeyFilter([this] { return ChoiceOf(*this); }, HelpFolder(*this), this);
        qApp->installEventFilter(filter);
    }
}
