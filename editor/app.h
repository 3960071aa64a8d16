#pragma once
// CBrimbleToolApp: start-up and shut-down of the editor, its folders, the recent-file list and
// the browser choice, and the owner of the one document and the main window.
//
// Start-up (InitInstance) initialises COM, makes "My Widget" the current folder, creates the main
// window and runs the first New (or opens the file given on the command line). It answers false
// when the program must end (the author has been told why). The exit step (ExitInstance) releases
// the document's widget, removes what it wrote in its preview folder and ends COM.

#include "platform/registry/browserchoice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class CBrimbleToolDoc;
class CMainFrame;
class CPreviewFolder;

class CBrimbleToolApp : public QObject {
    Q_OBJECT

public:
    // programFolder: the folder of the program file (a test passes a scratch folder). The
    // application must be created after the QApplication and is the only one at a time.
    explicit CBrimbleToolApp(const QString& programFolder);
    ~CBrimbleToolApp() override;

    static CBrimbleToolApp* Instance();

    // arguments: the command line without the program name.
    bool InitInstance(const QStringList& arguments);
    // The exit step; runs once (the destructor runs it when nobody did).
    void ExitInstance();

    // The folder of the program file, without a trailing '/'.
    const QString& ProgramFolder() const { return m_strProgramFolder; }
    // "My Widget" beside the program, or in the documents folder when the program folder cannot
    // be written.
    QString WidgetFolder() const;
    // This editor's own preview folder ("tmp-XXXXXX" beside the program, or under the runtime or
    // cache folder when the program folder cannot be written), made on first use. The exit step
    // removes what the editor wrote there and the folder, nothing else.
    CPreviewFolder& PreviewStore();
    // Its path, made on first use; "" when it cannot be made.
    QString PreviewFolder();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CBrimbleToolDoc* Document() const { return m_pDocument.get(); }

    // The recent-file list (four entries, newest first), kept in "Recent File List".
    const QStringList& RecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const QString& path);
    void RemoveFromRecentFileList(const QString& path);

    // Help > About.
    void OnAppAbout();

    // The browser that opens previews, the sample and help, read from the settings at start-up.
    const CBrowserChoice& BrowserChoice() const { return m_browserChoice; }
    // Takes a new choice and writes it to the settings.
    void SetBrowserChoice(const CBrowserChoice& choice);
    // Reads the browser choice from the settings (start-up).
    void LoadBrowserChoice();

private:
    void LoadRecentFileList();
    void SaveRecentFileList();

    QString m_strProgramFolder;
    bool m_bProgramFolderWritable = true;
    bool m_bComInitialized = false;
    bool m_bExited = false;
    QStringList m_recentFiles;
    CBrowserChoice m_browserChoice;
    std::unique_ptr<CBrimbleToolDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CPreviewFolder> m_pPreviewFolder;
};
