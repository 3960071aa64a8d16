// The frame's command table, and the commands: the document's File steps, the view's Edit
// commands, and those whose work lives in the editor's services (preview and the sample page,
// the browser choice, the template store, help) or in publishcommands.

#include "editor/app.h"
#include "editor/document.h"
#include "editor/mainframe.h"
#include "editor/prompt.h"
#include "editor/publishcommands.h"
#include "editor/resource.h"
#include "editor/services/browser.h"
#include "editor/services/help.h"
#include "editor/services/preview.h"
#include "editor/services/templatestore.h"
#include "editor/services/webbrowserdialog.h"
#include "editor/settings.h"
#include "editor/view.h"

#include <QApplication>
#include <QStatusBar>
#include <QToolBar>

namespace {

const CBrowserChoice& ChoiceOf(const CBrimbleToolApp& app) {
    return app.BrowserChoice();
}

// The help pages lie beside the program.
std::string HelpFolder(const CBrimbleToolApp& app) {
    return app.ProgramFolder().toStdString() + "/help";
}

void ReportBindingError(QWidget* owner, const CBindingException& e) {
    EditorPrompt().Message(owner, QString::fromUtf8(e.what()));
}

} // namespace

const std::vector<CFrameCommand>& CMainFrame::CommandTable() {
    using F = CMainFrame;
    using M = EFrameMenu;
    constexpr bool kSeparator = true;
    constexpr bool kCheckable = true;
    // clang-format off
    static const std::vector<CFrameCommand> table = {
        {ids::ID_FILE_NEW, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "&New...\tCtrl+N"),
         QT_TRANSLATE_NOOP("CMainFrame", "Create a new document\nNew"),
         {Qt::CTRL | Qt::Key_N}, "new", &F::OnFileNew, nullptr},
        {ids::ID_FILE_OPEN, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "&Open...\tCtrl+O"),
         QT_TRANSLATE_NOOP("CMainFrame", "Open an existing document\nOpen"),
         {Qt::CTRL | Qt::Key_O}, "open", &F::OnFileOpen, nullptr},
        {ids::ID_FILE_SAVE, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "&Save\tCtrl+S"),
         QT_TRANSLATE_NOOP("CMainFrame", "Save the active document\nSave"),
         {Qt::CTRL | Qt::Key_S}, "save", &F::OnFileSave, &F::HasWidget},
        {ids::ID_FILE_SAVE_AS, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "Save &As..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Save the active document with a new name\nSave As"),
         {}, nullptr, &F::OnFileSaveAs, &F::HasWidget},
        {ids::ID_SAVE_AS_TEMPLATE, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "Save as &Template...\tCtrl+T"),
         QT_TRANSLATE_NOOP("CMainFrame", "Save the document as a template\nSave as Template"),
         {Qt::CTRL | Qt::Key_T}, "savetemplate", &F::OnSaveAsTemplate, &F::HasWidget},
        {ids::ID_COPY_SUPPORT_FILES, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "&Copy Support Files to..."),
         QT_TRANSLATE_NOOP("CMainFrame",
                           "Copy the files using by the widget to a specified directory"),
         {}, nullptr, &F::OnCopySupportFiles, &F::CanCopySupportFiles},
        {ids::ID_FILE_PUBLISH_FOLDER, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "&Publish to Folder..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Write a folder ready to upload: the support files at "
                                         "their web paths and a page"),
         {}, nullptr, &F::OnPublishFolder, &F::HasWidget},
        // The recent files go in above Exit.
        {ids::ID_APP_EXIT, M::File,
         QT_TRANSLATE_NOOP("CMainFrame", "E&xit"),
         QT_TRANSLATE_NOOP("CMainFrame", "Quit the application; prompts to save documents\nExit"),
         {}, nullptr, &F::OnAppExit, nullptr, kSeparator},

        // Undo and Redo come first in Edit, from the undo stack.
        {ids::ID_CONFIGURE, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "&Configure ...\tAlt+Enter"),
         QT_TRANSLATE_NOOP("CMainFrame", "Configure the widget to fit your requirment\nConfigure"),
         {Qt::ALT | Qt::Key_Return, Qt::ALT | Qt::Key_Enter}, "configure", &F::OnConfigure,
         &F::HasWidget, kSeparator},
        {ids::ID_RENAME, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "Re&name ..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Give the widget a new name\nRename"),
         {}, nullptr, &F::OnRename, &F::HasWidget},
        {ids::ID_GET_LOCAL_HTML, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "Get &Local HTML ..."),
         QT_TRANSLATE_NOOP("CMainFrame",
                           "Change the HTML according to the files' local relative directory"),
         {}, nullptr, &F::OnGetLocalHtml, &F::HasWidget, kSeparator},
        {ids::ID_GET_WEB_HTML, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "Get &Web HTML"),
         QT_TRANSLATE_NOOP("CMainFrame", "Change the HTML according to the files' web path"),
         {}, nullptr, &F::OnGetWebHtml, &F::HasWidget},
        {ids::ID_PREVIEW, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "Pre&view\tCtrl+F5"),
         QT_TRANSLATE_NOOP("CMainFrame", "Preview the widget\nPreview"),
         {Qt::CTRL | Qt::Key_F5}, "preview", &F::OnPreview, &F::HasWidget, kSeparator},
        {ids::ID_EDIT_CHECK_MENU, M::Edit,
         QT_TRANSLATE_NOOP("CMainFrame", "C&heck Menu..."),
         QT_TRANSLATE_NOOP("CMainFrame", "List what visitors would stumble over: contrast, "
                                         "names, links, labels, depth"),
         {}, nullptr, &F::OnCheckMenu, &F::HasWidget},

        {ids::ID_WEB_BROWSER, M::Option,
         QT_TRANSLATE_NOOP("CMainFrame", "&Web Browser..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Specify your favorite web browser\n"),
         {}, nullptr, &F::OnWebBrowser, nullptr},
        {ids::ID_MANAGE_TEMPLATES, M::Option,
         QT_TRANSLATE_NOOP("CMainFrame", "&Template..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Manage the templates"),
         {}, nullptr, &F::OnManageTemplates, nullptr},

        // Live Preview follows, the dock's own action.
        {ids::ID_VIEW_TOOLBAR, M::View,
         QT_TRANSLATE_NOOP("CMainFrame", "&Toolbar"),
         QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the toolbar\nToggle ToolBar"),
         {}, nullptr, &F::OnViewToolbar, nullptr, false, kCheckable},
        {ids::ID_VIEW_STATUS_BAR, M::View,
         QT_TRANSLATE_NOOP("CMainFrame", "&Status Bar"),
         QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the status bar\nToggle StatusBar"),
         {}, nullptr, &F::OnViewStatusBar, nullptr, false, kCheckable},

        {ids::ID_HELP_INDEX, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&Help Topics"),
         QT_TRANSLATE_NOOP("CMainFrame", "List Help topics\nHelp Topics"),
         {}, nullptr, &F::OnHelpFinder, nullptr},
        {ids::ID_HELP_TUTORIAL, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&Tutorial"),
         QT_TRANSLATE_NOOP("CMainFrame", "Tutorial to guide you working"),
         {}, nullptr, &F::OnHelpTutorial, nullptr},
        {ids::ID_HELP_SEARCH, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&Search for Help on ..."),
         QT_TRANSLATE_NOOP("CMainFrame", "Search the keyword"),
         {}, nullptr, &F::OnHelpSearch, nullptr},
        {ids::ID_VIEW_SAMPLE, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&View Sample"),
         QT_TRANSLATE_NOOP("CMainFrame", "View this widget's sample"),
         {}, nullptr, &F::OnViewSample, &F::HasWidget},
        {ids::ID_HELP_FAQ, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&Frequently Asked Questions"),
         QT_TRANSLATE_NOOP("CMainFrame", "User frequently asked questions"),
         {}, nullptr, &F::OnHelpFaq, nullptr, kSeparator},
        {ids::ID_APP_ABOUT, M::Help,
         QT_TRANSLATE_NOOP("CMainFrame", "&About Brimble Zephra..."), nullptr,
         {}, nullptr, &F::OnAppAbout, nullptr, kSeparator},

        // Keys without a menu entry: help for the current context and the context help mode.
        {ids::ID_HELP, M::None, nullptr, nullptr,
         {Qt::Key_F1}, nullptr, &F::OnHelp, nullptr},
        {ids::ID_CONTEXT_HELP, M::None, nullptr, nullptr,
         {Qt::SHIFT | Qt::Key_F1}, nullptr, &F::OnContextHelp, nullptr},
        {ids::ID_DEFAULT_HELP, M::None, nullptr, nullptr,
         {}, nullptr, &F::OnDefaultHelp, nullptr},
    };
    // clang-format on
    return table;
}

bool CMainFrame::HasWidget() const {
    return m_document.HasWidget();
}

bool CMainFrame::CanCopySupportFiles() const {
    return m_document.CanCopySupportFiles();
}

void CMainFrame::OnFileNew() {
    m_document.FileNew();
}

void CMainFrame::OnFileOpen() {
    m_document.FileOpen();
}

void CMainFrame::OnFileSave() {
    m_document.FileSave();
}

void CMainFrame::OnFileSaveAs() {
    m_document.FileSaveAs();
}

void CMainFrame::OnCopySupportFiles() {
    m_document.CopySupportFiles();
}

// File > Publish to Folder...
void CMainFrame::OnPublishFolder() {
    PublishToFolder(this, m_document);
}

void CMainFrame::OnAppExit() {
    close();
}

void CMainFrame::OnConfigure() {
    m_pView->OnConfigure();
}

void CMainFrame::OnRename() {
    m_pView->OnRename();
}

void CMainFrame::OnGetLocalHtml() {
    m_pView->OnGetLocalHtml();
}

void CMainFrame::OnGetWebHtml() {
    m_pView->OnGetWebHtml();
}

// Edit > Check Menu...
void CMainFrame::OnCheckMenu() {
    ShowCheck(*this, m_document);
}

void CMainFrame::OnViewToolbar() {
    m_pToolBar->setVisible(Action(ids::ID_VIEW_TOOLBAR)->isChecked());
}

void CMainFrame::OnViewStatusBar() {
    statusBar()->setVisible(Action(ids::ID_VIEW_STATUS_BAR)->isChecked());
}

void CMainFrame::OnAppAbout() {
    m_app.OnAppAbout();
}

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
        m_app.SetBrowserChoice(choice);
}

// Option > Template: Manage Templates.
void CMainFrame::OnManageTemplates() {
    ManageTemplates(this);
}

// Help > Help Topics (the help index).
void CMainFrame::OnHelpFinder() {
    ShowEditorHelp(ids::HelpContextOfCommand(ids::ID_HELP_INDEX), ChoiceOf(m_app),
                   HelpFolder(m_app));
}

// Help > Tutorial: help context 0x10000 + 32793.
void CMainFrame::OnHelpTutorial() {
    ShowEditorHelp(ids::kHelpContextTutorial, ChoiceOf(m_app), HelpFolder(m_app));
}

// Help > Search for Help on: the search page, which looks through every page.
void CMainFrame::OnHelpSearch() {
    ShowEditorHelp(ids::HelpContextOfCommand(ids::ID_HELP_SEARCH), ChoiceOf(m_app),
                   HelpFolder(m_app));
}

// Help > Frequently Asked Questions: help context 0x10000 + 32790.
void CMainFrame::OnHelpFaq() {
    ShowEditorHelp(ids::kHelpContextFaq, ChoiceOf(m_app), HelpFolder(m_app));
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

void CBrimbleToolApp::SetBrowserChoice(const CBrowserChoice& choice) {
    m_browserChoice = choice;
    CEditorSettings::SetBrowserChoice(choice); // a refused write is not reported
}

// Reads the browser choice ("Web Browser" section) into the application at start-up, and sets up
// F1 for the editor's dialogs.
void CBrimbleToolApp::LoadBrowserChoice() {
    m_browserChoice = CEditorSettings::BrowserChoice();
    if (qApp != nullptr && findChild<CHelpKeyFilter*>() == nullptr) {
        auto* filter =
            new CHelpKeyFilter([this] { return ChoiceOf(*this); }, HelpFolder(*this), this);
        qApp->installEventFilter(filter);
    }
}
