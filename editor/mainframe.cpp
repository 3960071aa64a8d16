/*
 * Builds and runs the main window. The constructor creates the view, the Live Preview dock, then
 * the menus, toolbar and status bar, and ties the document's signals to the title, the command
 * states and the preview. The order matters: the menus use the dock's toggle action, and the
 * toolbar looks up actions the menus created. Every table command becomes a QAction in m_actions
 * under its number, and Action(id) is how the toolbar, the recent-file entries and the enable
 * updates find it. The placement is saved on close relative to the work area and mapped back by
 * PlacedGeometry. m_rcNormal follows moves and resizes only in the normal state, so a maximized or
 * minimized window still saves its restored rectangle.
 */
#include "editor/mainframe.h"

#include "editor/app.h"
#include "editor/document.h"
#include "editor/icons.h"
#include "editor/livepreview.h"
#include "editor/publishcommands.h"
#include "editor/resource.h"
#include "editor/settings.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "preview/menupreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <map>

namespace {

// The default size of a first start: the form and the live preview with some room around them.
constexpr QSize kDefaultSize(1040, 600);

// Tries the rectangle's centre, then its top left corner, then the primary screen; returns null
// only when there is no screen at all.
QScreen* ScreenFor(const QRect& rect) {
    if (QScreen* screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    if (QScreen* screen = QGuiApplication::screenAt(rect.topLeft()))
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

int IconExtent() {
    return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
}

QRect PlacedGeometry(const CFramePlacement& placement) {
    const QRect& saved = placement.m_rcNormal;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary != nullptr ? primary->availableGeometry().topLeft() : QPoint();
    // The screen is picked with the primary screen's work-area origin, then the chosen screen's
    // own work area is added. Example: saved (100,50) on a screen whose work area starts at (0,40)
    // and whose geometry is 1920x1080, with an extent of 32, gives x 100 and y 90. A saved left of
    // 3000 would be limited to 1920-32=1888.
    QScreen* screen = ScreenFor(saved.translated(origin));
    if (screen == nullptr)
        return saved;
    const QRect work = screen->availableGeometry();
    const QRect whole = screen->geometry();
    int x = saved.left() + work.left();
    int y = saved.top() + work.top();
    // A window saved off screen still shows a corner.
    x = std::min(x, whole.left() + whole.width() - IconExtent());
    y = std::min(y, whole.top() + whole.height() - IconExtent());
    // Negative saved sizes become 0.
    return QRect(x, y, std::max(saved.width(), 0), std::max(saved.height(), 0));
}

CMainFrame::CMainFrame(CBrimbleToolApp& app, CBrimbleToolDoc& document)
    : m_app(app), m_document(document) {
    setObjectName(ids::Name(ids::IDR_MAINFRAME));
    setWindowIcon(AppIcon());
    m_pView = new CBrimbleToolView(document, this);
    setCentralWidget(m_pView);
    m_pLivePreview = new CLivePreviewDock(document, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pLivePreview);
    // The dock starts 440 pixels wide.
    resizeDocks({m_pLivePreview}, {440}, Qt::Horizontal);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    resize(kDefaultSize);
    // Gives SavePlacement a rectangle even if the window is never shown in the normal state.
    m_rcNormal = geometry();
    connect(&document, &CBrimbleToolDoc::titleChanged, this, &CMainFrame::UpdateTitle);
    connect(&document, &CBrimbleToolDoc::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&document, &CBrimbleToolDoc::widgetChanged, this, &CMainFrame::UpdateCommandStates);
    // A new or opened widget refreshes the view first, then the preview.
    connect(&document, &CBrimbleToolDoc::initialUpdate, this, [this] {
        m_pView->OnInitialUpdate();
        m_pLivePreview->WidgetChanged();
    });
    connect(m_pView, &CBrimbleToolView::widgetChanged, m_pLivePreview,
            &CLivePreviewDock::WidgetChanged);
    // Links in the preview show their address instead of being followed.
    connect(m_pLivePreview->Pane(), &CMenuPreview::linkHovered, this,
            [this](const QString& link) { statusBar()->showMessage(link); });
    // Sets the title and command states once before any document signal arrives.
    UpdateTitle();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::AddCommand(const CFrameCommand& command) {
    // Rows for keys only have null texts and get an empty label.
    const QString text = command.m_text != nullptr ? tr(command.m_text) : QString();
    const QString prompt = command.m_prompt != nullptr ? tr(command.m_prompt) : QString();
    auto* action = new QAction(text, this);
    action->setObjectName(ids::Name(command.m_nId));
    // "Create a new document\nNew" gives the status tip "Create a new document" and the tooltip
    // "New". A prompt ending in '\n', or one with no newline, falls back to the text:
    // "&New...\tCtrl+N" becomes "New...".
    const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(newline < 0 ? prompt : prompt.left(newline));
    if (newline >= 0 && newline + 1 < prompt.size())
        action->setToolTip(prompt.mid(newline + 1));
    else
        action->setToolTip(QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    QList<QKeySequence> keys;
    for (const QKeyCombination key : command.m_keys) {
        // Unset key slots hold Qt::Key_unknown and are skipped.
        if (key.key() != Qt::Key_unknown)
            keys.append(QKeySequence(key));
    }
    action->setShortcuts(keys);
    if (command.m_icon != nullptr)
        action->setIcon(ToolbarIcon(QString::fromLatin1(command.m_icon)));
    action->setCheckable(command.m_bCheckable);
    // Checkable actions start checked, matching the toolbar and status bar, which start visible.
    action->setChecked(command.m_bCheckable);
    if (command.m_handler != nullptr)
        connect(action, &QAction::triggered, this, command.m_handler);
    // A repeated number replaces the earlier action in the map.
    m_actions.insert(command.m_nId, action);
    return action;
}

void CMainFrame::CreateMenus() {
    std::map<EFrameMenu, QMenu*> menus;
    menus[EFrameMenu::File] = m_pFileMenu = menuBar()->addMenu(tr("&File"));
    QMenu* edit = menus[EFrameMenu::Edit] = menuBar()->addMenu(tr("&Edit"));
    menus[EFrameMenu::Option] = menuBar()->addMenu(tr("Option"));
    QMenu* view = menus[EFrameMenu::View] = menuBar()->addMenu(tr("&View"));
    menus[EFrameMenu::Help] = menuBar()->addMenu(tr("&Help"));

    // Undo and Redo head the Edit menu; the undo stack enables them and names the step.
    for (QAction* step : {CreateUndoAction(m_document.UndoStack(), this),
                          CreateRedoAction(m_document.UndoStack(), this)}) {
        edit->addAction(step);
        // These are keyed by their objectName as a number; a name that does not parse is stored
        // under 0.
        m_actions.insert(step->objectName().toInt(), step);
    }

    for (const CFrameCommand& command : CommandTable()) {
        QAction* action = AddCommand(command);
        if (command.m_menu == EFrameMenu::None) {
            // Added to the window itself so its shortcut works with no menu entry.
            addAction(action);
            continue;
        }
        QMenu* menu = menus[command.m_menu];
        if (command.m_bSeparatorBefore)
            menu->addSeparator();
        menu->addAction(action);
    }

    // The recent files sit between two separators above Exit.
    m_pRecentPlaceholder = new QAction(tr("Recent File"), this);
    m_pRecentPlaceholder->setObjectName(ids::Name(ids::ID_FILE_MRU_FILE1));
    m_pRecentPlaceholder->setStatusTip(tr("Open this document"));
    m_pRecentPlaceholder->setEnabled(false);
    const QList<QAction*> fileActions = m_pFileMenu->actions();
    // Exit's row asks for a separator before it, so the action just before Exit is that separator.
    // The placeholder goes in front of it, and a second separator then goes above the placeholder.
    // The menu ends up as separator, recent files, placeholder, separator, Exit.
    QAction* exitSeparator = fileActions[fileActions.indexOf(Action(ids::ID_APP_EXIT)) - 1];
    m_pFileMenu->insertAction(exitSeparator, m_pRecentPlaceholder);
    m_pFileMenu->insertSeparator(m_pRecentPlaceholder);

    // The dock's own action, so its check follows the dock however it is shown or closed.
    QAction* livePreview = m_pLivePreview->toggleViewAction();
    livePreview->setText(tr("&Live Preview"));
    livePreview->setObjectName(ids::Name(ids::ID_VIEW_LIVE_PREVIEW));
    livePreview->setStatusTip(tr("Show or hide the live preview of the widget"));
    view->addAction(livePreview);
    m_actions.insert(ids::ID_VIEW_LIVE_PREVIEW, livePreview);

    // Needs m_pRecentPlaceholder, set just above.
    RebuildRecentFileMenu();
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(tr("Standard"), this);
    m_pToolBar->setObjectName(ids::Name(ids::ID_VIEW_TOOLBAR));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    // Buttons draw at 16 pixels, the smallest size ToolbarIcon renders.
    m_pToolBar->setIconSize(QSize(16, 16));
    // Commands with an icon, in this order; 0 is a separator.
    const int buttons[] = {ids::ID_FILE_NEW,
                           ids::ID_FILE_OPEN,
                           ids::ID_FILE_SAVE,
                           ids::ID_SAVE_AS_TEMPLATE,
                           0,
                           ids::ID_CONFIGURE,
                           0,
                           ids::ID_PREVIEW};
    for (const int id : buttons) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // Every id here is a table command, so Action(id) is non-null once CreateMenus has run.
        m_pToolBar->addAction(Action(id));
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    // Keeps the Toolbar check true to the toolbar's visibility when it is hidden or shown without
    // the menu command.
    connect(m_pToolBar, &QToolBar::visibilityChanged, Action(ids::ID_VIEW_TOOLBAR),
            &QAction::setChecked);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(ids::Name(ids::ID_VIEW_STATUS_BAR));
    const struct {
        int id;
        const char* text;
    } indicators[] = {{ids::ID_INDICATOR_CAPS, QT_TR_NOOP("CAP")},
                      {ids::ID_INDICATOR_NUM, QT_TR_NOOP("NUM")},
                      {ids::ID_INDICATOR_SCRL, QT_TR_NOOP("SCRL")}};
    for (const auto& indicator : indicators) {
        auto* pane = new QLabel(tr(indicator.text), bar);
        pane->setObjectName(ids::Name(indicator.id));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // All three panes get the width of "SCRL" plus 12 pixels, so they line up.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        // Lock states are not reported to programs here: the panes show their names greyed.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    // Whenever the message is cleared, for example when a temporary one ends, the idle text comes
    // back.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty())
            bar->showMessage(texts::Tr(texts::kIdle));
    });
    bar->showMessage(texts::Tr(texts::kIdle));
}

void CMainFrame::UpdateTitle() {
    // Qt draws '*' in place of "[*]" only while the window is modified.
    setWindowTitle(m_document.Title() + QStringLiteral("[*] - ") +
                   QString::fromUtf8(texts::kAppTitle));
    setWindowModified(m_document.IsModified());
}

// Undo, Redo and Live Preview are not in the table and keep their own states. Each table row has
// an action once CreateMenus has run, so Action never returns null here.
void CMainFrame::UpdateCommandStates() {
    for (const CFrameCommand& command : CommandTable()) {
        if (command.m_enabled != nullptr)
            Action(command.m_nId)->setEnabled((this->*command.m_enabled)());
    }
}

void CMainFrame::RebuildRecentFileMenu() {
    // Later: the list changes while one of these entries is being triggered.
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    const QStringList& files = m_app.RecentFiles();
    // The greyed placeholder shows only when the list is empty.
    m_pRecentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        // A path ending in "menu.zph" at index 0 becomes "&1 menu.zph" with command number
        // ID_FILE_MRU_FILE1.
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()), this);
        action->setObjectName(ids::Name(ids::ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(tr("Open this document"));
        action->setToolTip(files[i]);
        // The lambda captures the index, not the path, so the list is read again when the entry
        // fires.
        connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
        m_pFileMenu->insertAction(m_pRecentPlaceholder, action);
        m_recentActions.append(action);
    }
}

void CMainFrame::OnOpenRecentFile(int index) {
    const QStringList& files = m_app.RecentFiles();
    // Guards against the list having shrunk since the menu was built.
    if (index < 0 || index >= files.size())
        return;
    // A copy, because `files` refers to the application's list and the removal below may change
    // it.
    const QString path = files[index];
    // A file that cannot be opened any more leaves the list.
    if (!QFileInfo::exists(path)) {
        m_app.RemoveFromRecentFileList(path);
    }
    // The open is still tried for a path just removed from the list.
    m_document.OpenDocumentFile(path);
}

int CMainFrame::RestorePlacement() {
    const std::optional<CFramePlacement> placement = CEditorSettings::FramePlacement();
    // With nothing saved, the window keeps the default size set in the constructor.
    if (!placement)
        return kShowNormal;
    setGeometry(PlacedGeometry(*placement));
    // RememberNormalRect ignores hidden windows, so the rectangle is taken here before the window
    // is shown.
    m_rcNormal = geometry();
    return placement->m_nStatus;
}

// Maximized shows maximized; kShowMinimized, 6 and 7 show minimized; any other value shows
// normally.
void CMainFrame::ShowWindow(int status) {
    switch (status) {
    case kShowMaximized:
        showMaximized();
        break;
    case kShowMinimized:
    case 6: // minimize
    case 7: // show minimized without activating
        showMinimized();
        break;
    default:
        show();
        break;
    }
}

void CMainFrame::RememberNormalRect() {
    // Skips maximized, minimized, full-screen and hidden windows, so m_rcNormal keeps the last
    // restored rectangle.
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0 &&
        isVisible())
        m_rcNormal = geometry();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RememberNormalRect();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RememberNormalRect();
}

void CMainFrame::SavePlacement() {
    CFramePlacement placement;
    if (isMaximized())
        placement.m_nStatus = kShowMaximized;
    else if (isMinimized())
        placement.m_nStatus = kShowMinimized;
    else
        placement.m_nStatus = kShowNormal;
    // A maximized or minimized window saves its remembered normal rectangle, not its current one.
    QRect normal = placement.m_nStatus == kShowNormal ? geometry() : m_rcNormal;
    if (!normal.isValid())
        normal = normalGeometry();
    // Kept relative to the work area, as they are read back.
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen != nullptr ? screen->availableGeometry().topLeft() : QPoint();
    // A window at (200,140), on a screen whose work area starts at (0,40), is stored as (200,100);
    // PlacedGeometry adds the work area back.
    placement.m_rcNormal = normal.translated(-origin);
    CEditorSettings::SetFramePlacement(placement); // a refused write is not reported
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The placement is written before the save prompt, so it is kept even when the author then
    // cancels the close.
    SavePlacement();
    if (!m_document.SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}
