#pragma once
// CMainFrame: the editor's main window. Menu, toolbar and status bar carry the commands by their
// numbers (every QAction's objectName is its command number, its status tip the prompt, its
// tooltip the short name); the view is the central widget. The window's placement is kept in
// the "Frame" section of the settings.
//
// Every command comes from one table (CommandTable(), mainframecommands.cpp): its number, menu,
// text, prompt, keys, toolbar icon, handler and the test that enables it. The states follow the
// document's signals (a widget replaced or changed, the modified flag) and the undo stack; the
// title carries the document's name and the modified mark.

#include "editor/settings.h"

#include <QKeyCombination>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <vector>

class CBrimbleToolApp;
class CBrimbleToolDoc;
class CBrimbleToolView;
class CLivePreviewDock;
class QAction;
class QLabel;
class QMenu;
class QScreen;
class QToolBar;
class CMainFrame;

// The menu a command sits in; None for keys without a menu entry.
enum class EFrameMenu { None, File, Edit, Option, View, Help };

// One row of the frame's command table. Texts are in the catalogue under "CMainFrame"; a
// prompt holds the status-bar text, then after a newline the tooltip (the text without its
// '&' and keys when there is none).
struct CFrameCommand {
    int m_nId;
    EFrameMenu m_menu;
    const char* m_text;
    const char* m_prompt;
    QKeyCombination m_keys[2];
    const char* m_icon;                    // toolbar icon, or null
    void (CMainFrame::*m_handler)();       // null: the action is wired elsewhere
    bool (CMainFrame::*m_enabled)() const; // null: always enabled
    bool m_bSeparatorBefore = false;
    bool m_bCheckable = false;
};

// Where a saved placement opens: moved by the work area's top left corner of the screen it
// falls on, and limited so that at least an icon's width and height stay on that screen.
QRect PlacedGeometry(const CFramePlacement& placement);
// The icon size that limits the placement.
int IconExtent();

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame(CBrimbleToolApp& app, CBrimbleToolDoc& document);
    ~CMainFrame() override;

    CBrimbleToolView* View() const { return m_pView; }
    // The action of a command number; null for a number the frame does not carry.
    QAction* Action(int id) const { return m_actions.value(id, nullptr); }
    QToolBar* ToolBar() const { return m_pToolBar; }
    // The "Live Preview" dock (shown by default, toggled from View).
    CLivePreviewDock* LivePreview() const { return m_pLivePreview; }

    // Applies the saved placement (before the window is shown) and answers the show state to
    // use; kShowNormal with the default placement when none is saved.
    int RestorePlacement();
    // Shows the window in the given show state.
    void ShowWindow(int status);
    // Writes the current placement to "Frame".
    void SavePlacement();
    // The normal (restored) rectangle, in screen coordinates.
    QRect NormalRect() const { return m_rcNormal; }

    // The frame's commands, in menu order.
    static const std::vector<CFrameCommand>& CommandTable();

    // Sets every command's enabled state from its test; runs when the document announces a
    // change of its widget.
    void UpdateCommandStates();
    // "<document title>[*] - Brimble Zephra"; the mark shows while the document is modified.
    void UpdateTitle();
    void RebuildRecentFileMenu();

    // Enabled-state tests of the table.
    bool HasWidget() const;
    bool CanCopySupportFiles() const;

    // The commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnCopySupportFiles();
    void OnPublishFolder();
    void OnAppExit();
    void OnConfigure();
    void OnRename();
    void OnGetLocalHtml();
    void OnGetWebHtml();
    void OnCheckMenu();
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnAppAbout();
    void OnPreview();
    void OnViewSample();
    void OnSaveAsTemplate();
    void OnWebBrowser();
    void OnManageTemplates();
    void OnHelpFinder();
    void OnHelpTutorial();
    void OnHelpSearch();
    void OnHelpFaq();
    void OnHelp();
    void OnContextHelp();
    void OnDefaultHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* AddCommand(const CFrameCommand& command);
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void RememberNormalRect();
    void OnOpenRecentFile(int index);

    CBrimbleToolApp& m_app;
    CBrimbleToolDoc& m_document;
    CBrimbleToolView* m_pView = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CLivePreviewDock* m_pLivePreview = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    QList<QAction*> m_recentActions;
    QMap<int, QAction*> m_actions;
    QRect m_rcNormal;
};
