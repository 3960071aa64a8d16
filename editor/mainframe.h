#pragma once
// CMainFrame: the editor's main window. Menu, toolbar and status bar carry the commands by their
// numbers (every QAction's objectName is its command number, its status tip the prompt, its
// tooltip the short name); the view is the central widget. The window's placement is kept in
// the "Frame" section of the settings.
//
// The commands whose work lies in other modules (preview, sample, browser choice, templates,
// help) each have one handler below, defined in mainframecommands.cpp.

#include <QMainWindow>
#include <QMap>
#include <QRect>

class CBrimbleToolApp;
class CBrimbleToolDoc;
class CBrimbleToolView;
class CLivePreviewDock;
class QAction;
class QLabel;
class QMenu;
class QScreen;
class QToolBar;

// Show states as the settings keep them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// A saved window placement: "Status", then the normal rectangle relative to the work area.
struct CFramePlacement {
    int m_nStatus = kShowNormal;
    QRect m_rcNormal; // left, top, width, height
};

// Reads "Frame": false at the first of "Status", "Top", "Left", "Bottom", "Right" that is
// missing or -1 (the default placement is kept then).
bool ReadFramePlacement(CFramePlacement& placement);
// Writes "Frame".
void WriteFramePlacement(const CFramePlacement& placement);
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

    // Enables the commands that need a widget, or resources; runs after every command and
    // before a menu opens.
    void UpdateCommandUI();
    void UpdateTitle();
    void RebuildRecentFileMenu();

    // Commands whose work belongs to other modules.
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
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                        void (CMainFrame::*handler)());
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
