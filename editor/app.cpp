/*
 * Holds the editor's process-wide state: the program folder and whether it can be written, the
 * recent-file list and a preview folder made on first use, all reached through one global pointer
 * set by the constructor. InitInstance must run before the document or main window exist. It
 * starts COM and reads the browser choice. It takes the first non-option argument as the file to
 * open and moves the current folder to the widget folder. It then loads the recent list and builds
 * the document before the main frame that refers to it. ExitInstance undoes this in reverse and is
 * guarded, so the destructor's call after an explicit one does nothing.
 */
#include "editor/app.h"

#include "editor/dialogs.h"
#include "editor/document.h"
#include "editor/mainframe.h"
#include "editor/prompt.h"
#include "editor/resource.h"
#include "editor/services/preview.h"
#include "editor/services/previewfolder.h"
#include "editor/settings.h"
#include "platform/com/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// The limit AddToRecentFileList trims the list to, taken from the settings class's count.
constexpr int kRecentMax = CEditorSettings::kRecentFileCount;

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so Instance() answers null before any application exists and after it is gone.
CBrimbleToolApp* g_pApp = nullptr;

bool IsWritableFolder(const QString& folder) {
    // access(W_OK) asks the system about the real user's write permission; a folder that does not
    // exist also answers false.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

} // namespace

CBrimbleToolApp::CBrimbleToolApp(const QString& programFolder)
    : m_strProgramFolder(QDir::cleanPath(programFolder)) {
    g_pApp = this;
    // Checked once here; WidgetFolder and PreviewStore both branch on this stored answer, so a
    // later change of permission is not seen.
    m_bProgramFolderWritable = IsWritableFolder(m_strProgramFolder);
}

CBrimbleToolApp::~CBrimbleToolApp() {
    ExitInstance();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CBrimbleToolApp* CBrimbleToolApp::Instance() {
    return g_pApp;
}

QString CBrimbleToolApp::WidgetFolder() const {
    if (m_bProgramFolderWritable)
        return m_strProgramFolder + QStringLiteral("/My Widget");
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/My Widget");
}

CPreviewFolder& CBrimbleToolApp::PreviewStore() {
    // The store is created only on the first call; later calls return the same object, whose
    // Remove runs in ExitInstance.
    if (!m_pPreviewFolder) {
        const std::string parent = m_bProgramFolderWritable ? m_strProgramFolder.toStdString()
                                                            : PreviewParentFor(std::string());
        m_pPreviewFolder = std::make_unique<CPreviewFolder>(parent);
    }
    return *m_pPreviewFolder;
}

QString CBrimbleToolApp::PreviewFolder() {
    return QString::fromStdString(PreviewStore().Folder());
}

bool CBrimbleToolApp::InitInstance(const QStringList& arguments) {
    if (FAILED(CoInitialize(nullptr))) {
        EditorPrompt().Message(nullptr, texts::Tr(texts::kOleInitFailed));
        return false;
    }
    m_bComInitialized = true;
    LoadBrowserChoice();

    // A file named on the command line is taken from where the program was started.
    QString file;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-'))) {
            // A relative name is resolved against the folder current at start-up, which is why
            // this runs before setCurrent below.
            file = QFileInfo(argument).absoluteFilePath();
            break;
        }
    }

    // The open and save dialogs start in "My Widget"; without one they start where we are.
    QDir::setCurrent(WidgetFolder());
    LoadRecentFileList();

    // The document is made first because the main frame takes it by reference.
    m_pDocument = std::make_unique<CBrimbleToolDoc>(*this);
    m_pMainFrame = std::make_unique<CMainFrame>(*this, *m_pDocument);
    // The saved show state is read now but applied only after the first New or Open succeeds, so a
    // failed start never shows the window.
    const int show = m_pMainFrame->RestorePlacement();

    const bool started =
        file.isEmpty() ? m_pDocument->FileNew() : m_pDocument->OpenDocumentFile(file);
    if (!started)
        return false;

    m_pMainFrame->ShowWindow(show);
    return true;
}

void CBrimbleToolApp::ExitInstance() {
    if (m_bExited)
        return;
    m_bExited = true;
    // The widget goes first: the component is released while COM still runs.
    m_pMainFrame.reset();
    m_pDocument.reset();

    // Only a store that was actually made is removed; PreviewStore is not called here, so no
    // folder is created just to be deleted.
    if (m_pPreviewFolder)
        m_pPreviewFolder->Remove();

    if (m_bComInitialized) {
        CoFreeUnusedLibraries();
        CoUninitialize();
        m_bComInitialized = false;
    }
}

void CBrimbleToolApp::LoadRecentFileList() {
    m_recentFiles = CEditorSettings::RecentFiles();
}

void CBrimbleToolApp::SaveRecentFileList() {
    CEditorSettings::SetRecentFiles(m_recentFiles); // a refused write is not reported
}

void CBrimbleToolApp::AddToRecentFileList(const QString& path) {
    // removeAll then prepend moves an existing entry to the front instead of adding a duplicate;
    // with a limit of four, [a,b,c,d] plus c gives [c,a,b,d], and plus e gives [e,a,b,c,d],
    // trimmed to [e,a,b,c].
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentMax)
        m_recentFiles.removeLast();
    SaveRecentFileList();
    // The main frame is null before InitInstance creates it and after ExitInstance, so the menu is
    // rebuilt only while it exists.
    if (m_pMainFrame)
        m_pMainFrame->RebuildRecentFileMenu();
}

void CBrimbleToolApp::RemoveFromRecentFileList(const QString& path) {
    // When the path was not in the list, nothing is written and the menu is not rebuilt.
    if (m_recentFiles.removeAll(path) == 0)
        return;
    SaveRecentFileList();
    if (m_pMainFrame)
        m_pMainFrame->RebuildRecentFileMenu();
}

void CBrimbleToolApp::OnAppAbout() {
    CDlgAbout dialog(m_pMainFrame.get());
    dialog.exec();
}
