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

namespace {

constexpr const char* kFrameSection = "Frame";
constexpr int kUnset = -1;

// The default size of a first start: the form and the live preview with some room around them.
constexpr QSize kDefaultSize(1040, 600);

QScreen* ScreenFor(const QRect& rect) {
    if (QScreen* screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    if (QScreen* screen = QGuiApplication::screenAt(rect.topLeft()))
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

bool ReadFramePlacement(CFramePlacement& placement) {
    int values[5] = {};
    const char* keys[5] = {"Status", "Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 5; ++i) {
        values[i] = GetProfileInt(kFrameSection, keys[i], kUnset);
        if (values[i] == kUnset)
            return false;
    }
    placement.m_nStatus = values[0];
    const int top = values[1], left = values[2], bottom = values[3], right = values[4];
    placement.m_rcNormal = QRect(left, top, right - left, bottom - top);
    return true;
}

void WriteFramePlacement(const CFramePlacement& placement) {
    const QRect& r = placement.m_rcNormal;
    WriteProfileInt(kFrameSection, "Status", placement.m_nStatus);
    WriteProfileInt(kFrameSection, "Top", r.top());
    WriteProfileInt(kFrameSection, "Left", r.left());
    WriteProfileInt(kFrameSection, "Bottom", r.top() + r.height());
    WriteProfileInt(kFrameSection, "Right", r.left() + r.width());
}

int IconExtent() {
    return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
}

QRect PlacedGeometry(const CFramePlacement& placement) {
    const QRect& saved = placement.m_rcNormal;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary != nullptr ? primary->availableGeometry().topLeft() : QPoint();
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
    return QRect(x, y, std::max(saved.width(), 0), std::max(saved.height(), 0));
}

CMainFrame::CMainFrame(CBrimbleToolApp& app, CBrimbleToolDoc& document)
    : m_app(app), m_document(document) {
    setObjectName(QStringLiteral("128"));
    setWindowIcon(AppIcon());
    m_pView = new CBrimbleToolView(document, this);
    setCentralWidget(m_pView);
    m_pLivePreview = new CLivePreviewDock(document, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pLivePreview);
    resizeDocks({m_pLivePreview}, {440}, Qt::Horizontal);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    resize(kDefaultSize);
    m_rcNormal = geometry();
    connect(&document, &CBrimbleToolDoc::titleChanged, this, &CMainFrame::UpdateTitle);
    connect(&document, &CBrimbleToolDoc::initialUpdate, this, [this] {
        m_pView->OnInitialUpdate();
        m_pLivePreview->WidgetChanged();
        UpdateCommandUI();
    });
    connect(m_pView, &CBrimbleToolView::widgetChanged, m_pLivePreview,
            &CLivePreviewDock::WidgetChanged);
    // Links in the preview show their address instead of being followed.
    connect(m_pLivePreview->Pane(), &CMenuPreview::linkHovered, this,
            [this](const QString& link) { statusBar()->showMessage(link); });
    UpdateTitle();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                                void (CMainFrame::*handler)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(ids::Name(id));
    const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(newline < 0 ? prompt : prompt.left(newline));
    if (newline >= 0 && newline + 1 < prompt.size())
        action->setToolTip(prompt.mid(newline + 1));
    else
        action->setToolTip(QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    if (handler != nullptr) {
        connect(action, &QAction::triggered, this, [this, handler] {
            (this->*handler)();
            UpdateCommandUI();
        });
    }
    if (menu != nullptr)
        menu->addAction(action);
    else
        addAction(action);
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::CreateMenus() {
    using F = CMainFrame;
    QMenu* file = menuBar()->addMenu(tr("&File"));
    m_pFileMenu = file;
    AddCommand(file, ids::ID_FILE_NEW, tr("&New...\tCtrl+N"), tr("Create a new document\nNew"),
               nullptr)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(Action(ids::ID_FILE_NEW), &QAction::triggered, this, [this] {
        m_document.FileNew();
        UpdateCommandUI();
    });
    AddCommand(file, ids::ID_FILE_OPEN, tr("&Open...\tCtrl+O"),
               tr("Open an existing document\nOpen"), nullptr)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(Action(ids::ID_FILE_OPEN), &QAction::triggered, this, [this] {
        m_document.FileOpen();
        UpdateCommandUI();
    });
    AddCommand(file, ids::ID_FILE_SAVE, tr("&Save\tCtrl+S"), tr("Save the active document\nSave"),
               nullptr)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(Action(ids::ID_FILE_SAVE), &QAction::triggered, this, [this] {
        m_document.FileSave();
        UpdateCommandUI();
    });
    AddCommand(file, ids::ID_FILE_SAVE_AS, tr("Save &As..."),
               tr("Save the active document with a new name\nSave As"), nullptr);
    connect(Action(ids::ID_FILE_SAVE_AS), &QAction::triggered, this, [this] {
        m_document.FileSaveAs();
        UpdateCommandUI();
    });
    AddCommand(file, ids::ID_SAVE_AS_TEMPLATE, tr("Save as &Template...\tCtrl+T"),
               tr("Save the document as a template\nSave as Template"), &F::OnSaveAsTemplate)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    AddCommand(file, ids::ID_COPY_SUPPORT_FILES, tr("&Copy Support Files to..."),
               tr("Copy the files using by the widget to a specified directory"), nullptr);
    connect(Action(ids::ID_COPY_SUPPORT_FILES), &QAction::triggered, this, [this] {
        m_document.CopySupportFiles();
        UpdateCommandUI();
    });
    file->addSeparator();
    m_pRecentPlaceholder = new QAction(tr("Recent File"), this);
    m_pRecentPlaceholder->setObjectName(ids::Name(ids::ID_FILE_MRU_FILE1));
    m_pRecentPlaceholder->setStatusTip(tr("Open this document"));
    m_pRecentPlaceholder->setEnabled(false);
    file->addAction(m_pRecentPlaceholder);
    file->addSeparator();
    AddCommand(file, ids::ID_APP_EXIT, tr("E&xit"),
               tr("Quit the application; prompts to save documents\nExit"), nullptr);
    connect(Action(ids::ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    for (QAction* step : {CreateUndoAction(m_document.UndoStack(), this),
                          CreateRedoAction(m_document.UndoStack(), this)}) {
        edit->addAction(step);
        m_actions.insert(step->objectName().toInt(), step);
    }
    edit->addSeparator();
    QAction* configure =
        AddCommand(edit, ids::ID_CONFIGURE, tr("&Configure ...\tAlt+Enter"),
                   tr("Configure the widget to fit your requirment\nConfigure"), nullptr);
    configure->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    connect(configure, &QAction::triggered, this, [this] {
        m_pView->OnConfigure();
        UpdateCommandUI();
    });
    AddCommand(edit, ids::ID_RENAME, tr("Re&name ..."), tr("Give the widget a new name\nRename"),
               nullptr);
    connect(Action(ids::ID_RENAME), &QAction::triggered, this, [this] { m_pView->OnRename(); });
    edit->addSeparator();
    AddCommand(edit, ids::ID_GET_LOCAL_HTML, tr("Get &Local HTML ..."),
               tr("Change the HTML according to the files' local relative directory"), nullptr);
    connect(Action(ids::ID_GET_LOCAL_HTML), &QAction::triggered, this,
            [this] { m_pView->OnGetLocalHtml(); });
    AddCommand(edit, ids::ID_GET_WEB_HTML, tr("Get &Web HTML"),
               tr("Change the HTML according to the files' web path"), nullptr);
    connect(Action(ids::ID_GET_WEB_HTML), &QAction::triggered, this,
            [this] { m_pView->OnGetWebHtml(); });
    edit->addSeparator();
    AddCommand(edit, ids::ID_PREVIEW, tr("Pre&view\tCtrl+F5"), tr("Preview the widget\nPreview"),
               &F::OnPreview)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    AddPublishCommands(*this, m_document, file, Action(ids::ID_COPY_SUPPORT_FILES), edit);

    QMenu* option = menuBar()->addMenu(tr("Option"));
    AddCommand(option, ids::ID_WEB_BROWSER, tr("&Web Browser..."),
               tr("Specify your favorite web browser\n"), &F::OnWebBrowser);
    AddCommand(option, ids::ID_MANAGE_TEMPLATES, tr("&Template..."), tr("Manage the templates"),
               &F::OnManageTemplates);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* toolbar = AddCommand(view, ids::ID_VIEW_TOOLBAR, tr("&Toolbar"),
                                  tr("Show or hide the toolbar\nToggle ToolBar"), nullptr);
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    QAction* status = AddCommand(view, ids::ID_VIEW_STATUS_BAR, tr("&Status Bar"),
                                 tr("Show or hide the status bar\nToggle StatusBar"), nullptr);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* livePreview = m_pLivePreview->toggleViewAction();
    livePreview->setText(tr("&Live Preview"));
    livePreview->setObjectName(ids::Name(ids::ID_VIEW_LIVE_PREVIEW));
    livePreview->setStatusTip(tr("Show or hide the live preview of the widget"));
    view->addAction(livePreview);
    m_actions.insert(ids::ID_VIEW_LIVE_PREVIEW, livePreview);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    AddCommand(help, ids::ID_HELP_FINDER, tr("&Help Topics"), tr("List Help topics\nHelp Topics"),
               &F::OnHelpFinder);
    AddCommand(help, ids::ID_HELP_TUTORIAL, tr("&Tutorial"), tr("Tutorial to guide you working"),
               &F::OnHelpTutorial);
    AddCommand(help, ids::ID_HELP_SEARCH, tr("&Search for Help on ..."), tr("Search the keyword"),
               &F::OnHelpSearch);
    AddCommand(help, ids::ID_VIEW_SAMPLE, tr("&View Sample"), tr("View this widget's sample"),
               &F::OnViewSample);
    help->addSeparator();
    AddCommand(help, ids::ID_HELP_FAQ, tr("&Frequently Asked Questions"),
               tr("User frequently asked questions"), &F::OnHelpFaq);
    help->addSeparator();
    QAction* about =
        AddCommand(help, ids::ID_APP_ABOUT, tr("&About Brimble Zephra..."), QString(), nullptr);
    about->setStatusTip(QString());
    connect(about, &QAction::triggered, this, [this] { m_app.OnAppAbout(); });

    // Keys without a menu entry: help for the current context and the context help mode.
    AddCommand(nullptr, ids::ID_HELP, QString(), QString(), &F::OnHelp)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    AddCommand(nullptr, ids::ID_CONTEXT_HELP, QString(), QString(), &F::OnContextHelp)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    AddCommand(nullptr, ids::ID_DEFAULT_HELP, QString(), QString(), &F::OnDefaultHelp);

    for (QMenu* menu : {file, edit, option, view, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    RebuildRecentFileMenu();
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(tr("Standard"), this);
    m_pToolBar->setObjectName(ids::Name(ids::ID_VIEW_TOOLBAR));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setIconSize(QSize(16, 16));
    const struct {
        int id;
        const char* icon;
    } buttons[] = {{ids::ID_FILE_NEW, "new"},
                   {ids::ID_FILE_OPEN, "open"},
                   {ids::ID_FILE_SAVE, "save"},
                   {ids::ID_SAVE_AS_TEMPLATE, "savetemplate"},
                   {0, nullptr},
                   {ids::ID_CONFIGURE, "configure"},
                   {0, nullptr},
                   {ids::ID_PREVIEW, "preview"}};
    for (const auto& button : buttons) {
        if (button.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = Action(button.id);
        action->setIcon(ToolbarIcon(QString::fromLatin1(button.icon)));
        m_pToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    connect(Action(ids::ID_VIEW_TOOLBAR), &QAction::toggled, m_pToolBar, &QToolBar::setVisible);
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
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        // Lock states are not reported to programs here: the panes show their names greyed.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty())
            bar->showMessage(texts::Tr(texts::kIdle));
    });
    bar->showMessage(texts::Tr(texts::kIdle));
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(m_document.Title() + QStringLiteral(" - ") +
                   QString::fromUtf8(texts::kAppTitle));
}

void CMainFrame::UpdateCommandUI() {
    const bool widget = m_document.HasWidget();
    for (const int id : {ids::ID_FILE_SAVE, ids::ID_FILE_SAVE_AS, ids::ID_SAVE_AS_TEMPLATE,
                         ids::ID_CONFIGURE, ids::ID_RENAME, ids::ID_GET_LOCAL_HTML,
                         ids::ID_GET_WEB_HTML, ids::ID_PREVIEW, ids::ID_VIEW_SAMPLE}) {
        if (QAction* action = Action(id))
            action->setEnabled(widget);
    }
    Action(ids::ID_COPY_SUPPORT_FILES)->setEnabled(m_document.CanCopySupportFiles());
}

void CMainFrame::RebuildRecentFileMenu() {
    // Later: the list changes while one of these entries is being triggered.
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    const QStringList& files = m_app.RecentFiles();
    m_pRecentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()), this);
        action->setObjectName(ids::Name(ids::ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(tr("Open this document"));
        action->setToolTip(files[i]);
        connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
        m_pFileMenu->insertAction(m_pRecentPlaceholder, action);
        m_recentActions.append(action);
    }
}

void CMainFrame::OnOpenRecentFile(int index) {
    const QStringList& files = m_app.RecentFiles();
    if (index < 0 || index >= files.size())
        return;
    const QString path = files[index];
    // A file that cannot be opened any more leaves the list.
    if (!QFileInfo::exists(path)) {
        m_app.RemoveFromRecentFileList(path);
    }
    m_document.OpenDocumentFile(path);
    UpdateCommandUI();
}

int CMainFrame::RestorePlacement() {
    CFramePlacement placement;
    if (!ReadFramePlacement(placement))
        return kShowNormal;
    setGeometry(PlacedGeometry(placement));
    m_rcNormal = geometry();
    return placement.m_nStatus;
}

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
    QRect normal = placement.m_nStatus == kShowNormal ? geometry() : m_rcNormal;
    if (!normal.isValid())
        normal = normalGeometry();
    // Kept relative to the work area, as they are read back.
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen != nullptr ? screen->availableGeometry().topLeft() : QPoint();
    placement.m_rcNormal = normal.translated(-origin);
    WriteFramePlacement(placement);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    SavePlacement();
    if (!m_document.SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}
