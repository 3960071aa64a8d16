/*
 * Edits the applet's tree of top-level menus and items through a tree view on a CMenuTreeModel, a
 * tool row and context menu of commands, and a pane that shows the applet, menu or item sheet for
 * the current node. Every change becomes a CDesignerStep on a QUndoStack, built from ops (field
 * diffs, placements, moves) that are child commands of the step. Page edits are recorded by
 * diffing a baseline capture of the page's records against a recapture. Commands call StorePage
 * before building their own step, so pending page edits land as a separate step first. m_bApplying
 * marks a step being pushed, undone or redone; while it is set, selection changes store nothing
 * and no new step is recorded.
 */
#include "component/designer/dlgmenudesigner.h"

#include "component/designer/controls/designericons.h"
#include "component/designer/controls/flaticonbutton.h"
#include "component/designer/designerpreview.h"
#include "component/designer/pages/dataexchange.h"
#include "component/server/ui/prompt.h"
#include "component/server/zephra.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QThread>
#include <QUndoStack>
#include <QVBoxLayout>
#include <span>
#include <utility>
#include <vector>

namespace {

QString CommandName(int id) {
    // Widgets, actions and the context menu are named by their numeric ids as decimal text.
    return QString::number(id);
}

// How many menu levels with items lie below item: 0 when its sub menu is empty.
int ItemHeight(const CZephraItem& item) {
    // m_pSubMenu is dereferenced without a check, so the item passed must own a sub menu.
    return MenuTreeHeight(*item.m_pSubMenu);
}

// A step's name from a translated form such as "Delete '%1'" and the node's name.
QString Quoted(const QString& form, const QString& name) {
    return form.arg(name);
}

// Shared by every designer constructed after SetSidePaneFactory; null adds no extra pane.
CDlgMenuDesigner::PFNSIDEPANE g_sidePaneFactory = nullptr;

} // namespace

void CDlgMenuDesigner::SetSidePaneFactory(PFNSIDEPANE factory) {
    g_sidePaneFactory = factory;
}

CDlgMenuDesigner::CDlgMenuDesigner(CZephra& owner, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_applet(owner.Applet()) {
    setObjectName(CommandName(IDD_MENU_DESIGNER));
    setWindowTitle(QStringLiteral("Brimble Zephra 2.1"));
    // The model comes before BuildControls, because the tree view is given the model there.
    m_pModel = new CMenuTreeModel(m_applet, this);
    // Text edited in a tree node goes through RenameNode, which turns it into a step or refuses it
    // (menus).
    m_pModel->SetRenameHandler(
        [this](const QModelIndex& index, const QString& text) { return RenameNode(index, text); });
    m_pUndoStack = new QUndoStack(this);
    BuildControls();

    // Each factory may return null, which the loops below skip. The sheets are made after
    // BuildControls because they live in m_pPane.
    m_pAppletSheet = CreateAppletPropertySheet(m_owner, this, m_pPane);
    m_pMenuSheet = CreateMenuPropertySheet(m_owner, this, m_pPane);
    m_pItemSheet = CreateItemPropertySheet(m_owner, this, m_pPane);
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pMenuSheet, m_pItemSheet}) {
        if (sheet == nullptr)
            continue;
        sheet->setFocusPolicy(Qt::TabFocus);
        // The pane grows to a sheet's whole row of tabs and its largest page.
        m_pPane->setMinimumSize(m_pPane->minimumSize().expandedTo(sheet->sizeHint()));
        // All three sheets share cell (1, 0) under the notice label; ShowPaneFor shows one and
        // hides the others.
        static_cast<QGridLayout*>(m_pPane->layout())->addWidget(sheet, 1, 0);
        sheet->hide();
    }

    // Tab order: tree, tool buttons, pane, OK, Cancel.
    QWidget* previous = m_pTree;
    // Commands without a tool button (Insert After, Visible) leave a null slot in m_buttons.
    for (CFlatIconButton* button : m_buttons) {
        if (button == nullptr)
            continue;
        setTabOrder(previous, button);
        previous = button;
    }
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pMenuSheet, m_pItemSheet}) {
        if (sheet != nullptr) {
            setTabOrder(previous, sheet);
            previous = sheet;
        }
    }
    setTabOrder(previous, m_pOk);
    setTabOrder(m_pOk, m_pCancel);

    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previousNode) {
                OnCurrentChanged(current, previousNode);
            });
    // Command states follow what changes them: the model, the clipboard and the undo stack
    // (the selection is followed in OnCurrentChanged).
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_pModel, signal, this, [this] { UpdateCommandStates(); });
    connect(m_pModel, &QAbstractItemModel::rowsMoved, this, [this] { UpdateCommandStates(); });
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, [this] { UpdateCommandStates(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // The cached clipboard height is dropped, and ClipboardItemHeight parses the clipboard
        // again on its next call.
        m_bClipboardKnown = false;
        UpdateCommandStates();
    });
    connect(m_pUndoStack, &QUndoStack::canUndoChanged, this, [this] { UpdateCommandStates(); });
    connect(m_pUndoStack, &QUndoStack::canRedoChanged, this, [this] { UpdateCommandStates(); });
    connect(m_pUndoStack, &QUndoStack::undoTextChanged, this, [this] { UpdateCommandStates(); });
    connect(m_pUndoStack, &QUndoStack::redoTextChanged, this, [this] { UpdateCommandStates(); });

    const QModelIndex root = m_pModel->RootIndex();
    m_pTree->expand(root);
    // The root becomes current first, so a page shows even when OpenAtItem's item is not in the
    // model and SelectItem returns false.
    m_pTree->setCurrentIndex(root);
    // A host may open the designer at one item (the menu check does).
    if (const CZephraItem* at = m_owner.OpenAtItem())
        SelectItem(at);
    m_pTree->setFocus();
    UpdateCommandStates();

    // The preview pane goes right of the property pane, then the factory's pane if it makes one;
    // AddSidePane ignores null.
    AddSidePane(AddDesignerPreview(*this, m_owner));
    if (g_sidePaneFactory != nullptr)
        if (QWidget* pane = g_sidePaneFactory(*this))
            AddSidePane(pane);
}

CDlgMenuDesigner::~CDlgMenuDesigner() {
    // No signal may reach a half-destroyed dialog: the steps go first (they only free the
    // records they hold), then the pages, which hold this dialog as their tree.
    m_pTree->selectionModel()->disconnect(this);
    m_pModel->disconnect(this);
    m_pUndoStack->disconnect(this);
    // Deleting the stack deletes every step pushed onto it. The pointer is cleared so that
    // UpdateCommandStates returns at once if anything reaches it during the rest of the teardown.
    delete m_pUndoStack;
    m_pUndoStack = nullptr;
    m_pageNode = QPersistentModelIndex();
    m_baseline = CRecordValues();
    delete m_pAppletSheet;
    delete m_pMenuSheet;
    delete m_pItemSheet;
}

void CDlgMenuDesigner::BuildControls() {
    m_pTree = new CDesignerTreeView(this);
    m_pTree->setObjectName(CommandName(IDC_DESIGNER_TREE));
    m_pTree->setModel(m_pModel);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing in place starts only from the platform's edit key, not from a click.
    m_pTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setUniformRowHeights(true);
    m_pTree->setMinimumSize(176, 356);
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The view calls this with perform false to ask whether a drop would be allowed, and with
    // perform true to carry it out.
    m_pTree->SetDropHandler(
        [this](const void* record, const QModelIndex& target, CDesignerTreeView::EPlace place,
               bool copy, bool perform) { return Drop(record, target, place, copy, perform); });

    // The commands: context menu entries (objectName = command id) and their tool buttons.
    struct CCommandEntry {
        ECommand command;
        int id;
        const char* text;
        int button;
        int icon;
        QList<QKeySequence> keys;
        void (CDlgMenuDesigner::*handler)();
    };
    // The order of the table sets the order of the context menu and the tool row; command indexes
    // m_actions and m_buttons, and a button of 0 means no tool button.
    const CCommandEntry entries[] = {
        {kCut,
         ID_EDIT_CUT,
         QT_TR_NOOP("&Cut"),
         IDC_BUTTON_CUT,
         IDI_TOOL_CUT,
         {QKeySequence::Cut},
         &CDlgMenuDesigner::OnCut},
        {kCopy,
         ID_EDIT_COPY,
         QT_TR_NOOP("C&opy"),
         IDC_BUTTON_COPY,
         IDI_TOOL_COPY,
         {QKeySequence::Copy},
         &CDlgMenuDesigner::OnCopy},
        {kPaste,
         ID_EDIT_PASTE,
         QT_TR_NOOP("&Paste"),
         IDC_BUTTON_PASTE,
         IDI_TOOL_PASTE,
         {QKeySequence::Paste},
         &CDlgMenuDesigner::OnPaste},
        {kInsert,
         ID_DESIGNER_INSERT,
         QT_TR_NOOP("&Insert Menu/Item"),
         IDC_BUTTON_INSERT,
         IDI_TOOL_INSERT,
         {QKeySequence(Qt::Key_Insert)},
         &CDlgMenuDesigner::OnInsert},
        {kInsertAfter,
         ID_DESIGNER_INSERT_AFTER,
         QT_TR_NOOP("Insert &After"),
         0,
         0,
         {QKeySequence(Qt::CTRL | Qt::Key_Insert)},
         &CDlgMenuDesigner::OnInsertAfter},
        {kDelete,
         ID_DESIGNER_DELETE,
         QT_TR_NOOP("&Delete"),
         IDC_BUTTON_DELETE,
         IDI_TOOL_DELETE,
         {QKeySequence(Qt::Key_Delete)},
         &CDlgMenuDesigner::OnDelete},
        {kVisible,
         ID_DESIGNER_VISIBLE,
         QT_TR_NOOP("&Visible"),
         0,
         0,
         {},
         &CDlgMenuDesigner::OnVisible},
        {kMoveUp,
         ID_DESIGNER_MOVEUP,
         QT_TR_NOOP("Move &Up"),
         IDC_BUTTON_MOVEUP,
         IDI_TOOL_MOVEUP,
         {},
         &CDlgMenuDesigner::OnMoveUp},
        {kMoveDown,
         ID_DESIGNER_MOVEDOWN,
         QT_TR_NOOP("Move Do&wn"),
         IDC_BUTTON_MOVEDOWN,
         IDI_TOOL_MOVEDOWN,
         {},
         &CDlgMenuDesigner::OnMoveDown},
        {kUndo,
         ID_DESIGNER_UNDO,
         QT_TR_NOOP("&Undo"),
         IDC_BUTTON_UNDO,
         IDI_TOOL_UNDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Z)},
         &CDlgMenuDesigner::OnUndo},
        {kRedo,
         ID_DESIGNER_REDO,
         QT_TR_NOOP("&Redo"),
         IDC_BUTTON_REDO,
         IDI_TOOL_REDO,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         &CDlgMenuDesigner::OnRedo},
    };
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(CommandName(IDR_DESIGNER_CONTEXT));

    auto* toolRow = new QHBoxLayout;
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(0);
    for (const CCommandEntry& entry : entries) {
        auto* action = new QAction(tr(entry.text), this);
        action->setObjectName(CommandName(entry.id));
        if (!entry.keys.isEmpty()) {
            action->setShortcuts(entry.keys);
            if (entry.command == kUndo || entry.command == kRedo) {
                // Undo and redo act anywhere in the dialog; a text box that has the focus keeps
                // its own undo for what is typed in it.
                action->setShortcutContext(Qt::WindowShortcut);
                addAction(action);
            } else {
                // The other keys act while the tree has the focus; the pages keep theirs.
                action->setShortcutContext(Qt::WidgetShortcut);
                m_pTree->addAction(action);
            }
        }
        if (entry.command == kVisible)
            action->setCheckable(true);
        // The member pointer is copied out, because the table is local to BuildControls; each
        // lambda keeps its own copy.
        const auto handler = entry.handler;
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        m_actions[entry.command] = action;
        // The separators give the context menu these groups: Cut, Copy, Paste | Insert, Insert
        // After, Delete, Visible | Move Up, Move Down | Undo, Redo.
        if (entry.command == kUndo)
            m_pContextMenu->addSeparator();
        m_pContextMenu->addAction(action);
        if (entry.command == kPaste || entry.command == kVisible)
            m_pContextMenu->addSeparator();

        if (entry.button == 0)
            continue;
        auto* button = new CFlatIconButton(this);
        button->setObjectName(CommandName(entry.button));
        button->SetIcon(DesignerIcon(entry.icon), QIcon(), 16, 16);
        button->setFixedSize(24, 24);
        // Tabbing through the row must show where the focus is.
        button->SetFlatFocus(true);
        // The mnemonic marker is stripped, so "C&opy" shows "Copy".
        button->setToolTip(action->text().remove(QLatin1Char('&')));
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        m_buttons[entry.command] = button;
        // A 3-pixel gap groups the row as Cut Copy Paste, Insert Delete Move Up Move Down, Undo
        // Redo.
        if (entry.command == kInsert || entry.command == kUndo)
            toolRow->addSpacing(3);
        toolRow->addWidget(button);
    }
    toolRow->addStretch(1);

    m_pPane = new QWidget(this);
    m_pPane->setObjectName(CommandName(IDC_DESIGNER_PANE));
    m_pPane->setMinimumSize(332, 390);
    auto* paneLayout = new QGridLayout(m_pPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // Above the menu sheet while a top-level menu is selected.
    m_pNotice = new QLabel(tr("No properties for the Top-level Zephra!"), m_pPane);
    m_pNotice->setObjectName(QLatin1String(kDesignerNoticeName));
    m_pNotice->setAlignment(Qt::AlignCenter);
    paneLayout->addWidget(m_pNotice, 0, 0);
    // Row 1, where the sheets sit, takes the spare height, and the notice keeps only what it
    // needs.
    paneLayout->setRowStretch(1, 1);

    m_pOk = new CFlatIconButton(this);
    m_pOk->setObjectName(CommandName(IDC_BUTTON_OK));
    m_pOk->setText(tr("OK"));
    m_pOk->SetIcon(DesignerIcon(IDI_DESIGNER_OK), QIcon(), 16, 16);
    m_pOk->SetFlat(false);
    m_pOk->setDefault(true);
    // 92 x 29 at the least, wider where a translated caption needs it.
    m_pOk->setMinimumSize(92, 29);
    m_pOk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_pOk, &QPushButton::clicked, this, &CDlgMenuDesigner::accept);
    m_pCancel = new CFlatIconButton(this);
    m_pCancel->setObjectName(CommandName(IDC_BUTTON_CANCEL));
    m_pCancel->setText(tr("Cancel"));
    m_pCancel->SetIcon(DesignerIcon(IDI_DESIGNER_CANCEL), QIcon(), 16, 16);
    m_pCancel->SetFlat(false);
    m_pCancel->setMinimumSize(92, 29);
    m_pCancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_pCancel, &QPushButton::clicked, this, &CDlgMenuDesigner::reject);

    auto* leftWidget = new QWidget(this);
    auto* left = new QVBoxLayout(leftWidget);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addLayout(toolRow);
    left->addWidget(m_pTree, 1);
    // Tree, pane and any side pane share one splitter.
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->addWidget(leftWidget);
    m_pSplitter->addWidget(m_pPane);
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_pOk);
    bottom->addSpacing(76);
    bottom->addWidget(m_pCancel);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 10);
    layout->setSpacing(9);
    layout->addWidget(m_pSplitter, 1);
    layout->addLayout(bottom);
}

void CDlgMenuDesigner::AddSidePane(QWidget* pane) {
    // Each side pane is appended right of the others and stretches like the property pane; null is
    // ignored.
    if (pane == nullptr)
        return;
    m_pSplitter->addWidget(pane);
    m_pSplitter->setStretchFactor(m_pSplitter->indexOf(pane), 1);
}

// ---- Nodes and selection

QModelIndex CDlgMenuDesigner::CurrentNode() const {
    return m_pTree->currentIndex();
}

int CDlgMenuDesigner::TargetMenuDepth(const QModelIndex& node) const {
    return m_pModel->TargetMenuDepth(node);
}

void CDlgMenuDesigner::SelectNode(const QModelIndex& node) {
    if (!node.isValid())
        return;
    // Collapsed ancestors are opened first, so the new current node is visible; an invalid index
    // is ignored.
    for (QModelIndex up = node.parent(); up.isValid(); up = up.parent())
        if (!m_pTree->isExpanded(up))
            m_pTree->expand(up);
    m_pTree->setCurrentIndex(node);
}

bool CDlgMenuDesigner::SelectRecord(const void* record) {
    // The record is the model's internal pointer for a node; false when the model has no node for
    // it.
    const QModelIndex index = m_pModel->IndexOf(record);
    if (!index.isValid())
        return false;
    SelectNode(index);
    return true;
}

bool CDlgMenuDesigner::SelectItem(const CZephraItem* item) {
    return SelectRecord(item);
}

// Lets a step move the selection without the page being left storing into the step. The old flag
// is restored rather than cleared, because PushStep, OnUndo and OnRedo have set it already.
void CDlgMenuDesigner::SelectRecordForStep(const void* record) {
    const bool applying = m_bApplying;
    m_bApplying = true;
    SelectRecord(record);
    m_bApplying = applying;
}

void CDlgMenuDesigner::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The page of the node being left stores what it holds; the move goes on whatever it
    // reports. While a step moves the selection the page has stored already.
    if (!m_bApplying && previous.isValid())
        StorePage();
    ShowPaneFor(current);
    UpdateCommandStates();
    emit currentNodeChanged(current);
}

CDesignerSheet* CDlgMenuDesigner::SheetFor(const QModelIndex& node) const {
    // Root gives the applet sheet, a menu the menu sheet, either item kind the item sheet, and
    // None null; each sheet pointer may itself be null.
    switch (m_pModel->Kind(node)) {
    case ENodeKind::Root:
        return m_pAppletSheet;
    case ENodeKind::Menu:
        return m_pMenuSheet;
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem:
        return m_pItemSheet;
    case ENodeKind::None:
        break;
    }
    return nullptr;
}

void CDlgMenuDesigner::ShowPaneFor(const QModelIndex& node) {
    // m_pageNode is set even for an empty node. There the baseline is cleared, so CommitPage and
    // StorePage later do nothing for it.
    m_pageNode = node;
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind == ENodeKind::None) {
        m_baseline = CRecordValues();
        return;
    }
    CZephraItem* item = m_pModel->Item(node);
    // The owner's current item and menu follow the node: for an item, the item and the menu
    // holding it; for a menu or the root, no item and whatever TopLevelMenu gives for the node.
    m_owner.SetCurrentItem(item);
    m_owner.SetCurrentMenu(item != nullptr ? m_pModel->HoldingMenu(item)
                                           : m_pModel->TopLevelMenu(node));
    CDesignerSheet* shown = SheetFor(node);
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pMenuSheet, m_pItemSheet}) {
        if (sheet != nullptr && sheet != shown)
            sheet->hide();
    }
    // The notice shows above the menu sheet for a top-level menu, and alone when the node kind has
    // no sheet.
    m_pNotice->setVisible(kind == ENodeKind::Menu || shown == nullptr);
    if (shown != nullptr) {
        shown->show();
        shown->SetActive();
        // The page takes the focus, except from the tree itself: arrow keys keep walking it.
        CDesignerPage* page = shown->ActivePage();
        if (page != nullptr && !m_pTree->hasFocus() && !m_bApplying)
            page->setFocus();
    }
    // The baseline is taken after the sheet is shown, so later page edits are diffed against the
    // model as it stood when the page opened.
    Rebaseline();
}

// ---- Pages and steps

CRecordValues CDlgMenuDesigner::PageRecords() const {
    // The captured records are those the shown page can change: the applet for the root, the
    // top-level menu for a menu, and the item with its holding menu for an item. A node of no kind
    // gives an empty capture, which CommitPage treats as nothing to record.
    const QModelIndex node = m_pageNode;
    switch (m_pModel->Kind(node)) {
    case ENodeKind::Root:
        return CRecordValues::Capture({}, {}, &m_applet);
    case ENodeKind::Menu:
        return CRecordValues::Capture({}, {m_pModel->TopLevelMenu(node)}, nullptr);
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem: {
        CZephraItem* item = m_pModel->Item(node);
        return CRecordValues::Capture({item}, {m_pModel->HoldingMenu(item)}, nullptr);
    }
    case ENodeKind::None:
        break;
    }
    return {};
}

void CDlgMenuDesigner::Rebaseline() {
    m_baseline = PageRecords();
}

void CDlgMenuDesigner::CommitPage(const QString& text) {
    // Nothing is recorded while a step runs: a step never nests in another.
    if (m_bCommitting || m_bApplying || m_baseline.Empty() || !m_pageNode.isValid())
        return;
    // Recapture reads the same records again, so the diff covers only what the page could change.
    const CRecordValues now = m_baseline.Recapture();
    const void* record = m_pageNode.internalPointer();
    // An empty text names the step "Edit '<short name>'"; the node's record is given for both of
    // the step's record arguments.
    auto* step = new CDesignerStep(
        *this, text.isEmpty() ? Quoted(tr("Edit '%1'"), m_pModel->ShortName(record)) : text, record,
        record, false);
    auto* op = new CFieldsOp(*m_pModel, m_baseline, now, true, step);
    // The baseline moves on before the push, so the same edits are never diffed twice.
    m_baseline = now;
    // No field differs: deleting the step also deletes its op, and nothing reaches the stack.
    if (op->Empty()) {
        delete step;
        return;
    }
    // Pushing runs the step's redo; m_bCommitting makes PageEdited return meanwhile, so nothing
    // stores again during the push.
    m_bCommitting = true;
    m_pUndoStack->push(step);
    m_bCommitting = false;
}

void CDlgMenuDesigner::StorePage() {
    if (m_bApplying || !m_pageNode.isValid())
        return;
    // The shown sheet's KillActive runs before CommitPage, so whatever it writes into the records
    // is part of the diff.
    if (CDesignerSheet* sheet = SheetFor(m_pageNode))
        sheet->KillActive();
    CommitPage();
}

void CDlgMenuDesigner::RefreshPage() {
    if (!m_pageNode.isValid())
        return;
    // A hidden sheet is left alone; in either case the baseline is retaken, so a step's own
    // changes are never recorded again as a page edit.
    if (CDesignerSheet* sheet = SheetFor(m_pageNode); sheet != nullptr && sheet->isVisible())
        sheet->SetActive();
    Rebaseline();
}

void CDlgMenuDesigner::PushStep(QUndoCommand* step) {
    // QUndoStack::push runs the step's redo; with m_bApplying set, selection moves during it
    // neither store the page nor record anything.
    m_bApplying = true;
    m_pUndoStack->push(step);
    m_bApplying = false;
    RefreshPage();
    UpdateCommandStates();
}

void CDlgMenuDesigner::SetSelectedNodeText(const QString& /*text*/) {
    // The page has stored the name or label already; the node reads it from the model.
    CommitPage();
}

void CDlgMenuDesigner::PageEdited() {
    CDesignerSheet* sheet = m_pageNode.isValid() ? SheetFor(m_pageNode) : nullptr;
    // Nothing is stored while a step is being pushed, or when no sheet is shown for the node.
    if (m_bCommitting || sheet == nullptr || !sheet->isVisible())
        return;
    // The CQuiet object is held for exactly the span of StorePage.
    const CDataExchange::CQuiet quiet;
    StorePage();
}

void CDlgMenuDesigner::PageStored(const QString& text) {
    // The page's text names the step; an empty text falls back to "Edit '<short name>'".
    CommitPage(text);
}

void CDlgMenuDesigner::ChangeTree(const QString& text, const std::function<void()>& change) {
    // Pending page edits are committed as their own step before the tree changes.
    CommitPage();
    // Inside a step being applied, the change runs without a step of its own.
    if (m_bApplying) {
        change();
        return;
    }
    // Every item, every menu and the applet are captured, so any field the change touches is in
    // the diff.
    const CRecordValues before =
        CRecordValues::Capture(m_pModel->AllItems(), m_pModel->AllMenus(), &m_applet);
    change();
    const CRecordValues after = before.Recapture();
    const void* record = m_pageNode.isValid() ? m_pageNode.internalPointer() : nullptr;
    auto* step = new CDesignerStep(*this, text, record, record, false);
    auto* op = new CFieldsOp(*m_pModel, before, after, true, step);
    // A change that alters no field pushes nothing. Either way the baseline is retaken so the page
    // matches the model.
    if (op->Empty()) {
        delete step;
    } else {
        m_bCommitting = true;
        m_pUndoStack->push(step);
        m_bCommitting = false;
    }
    Rebaseline();
}

bool CDlgMenuDesigner::RenameNode(const QModelIndex& index, const QString& text) {
    const ENodeKind kind = m_pModel->Kind(index);
    // Only the root and items can be renamed; false refuses the edit for a top-level menu or an
    // empty node.
    if (kind != ENodeKind::Root && !CMenuTreeModel::IsItemKind(kind))
        return false;
    StorePage();
    CZephraItem* item = m_pModel->Item(index);
    const CRecordValues before = item != nullptr ? CRecordValues::Capture({item}, {}, nullptr)
                                                 : CRecordValues::Capture({}, {}, &m_applet);
    CRecordValues after = before;
    if (item != nullptr) {
        QString label = text;
        // Line breaks are made uniform: "\r\n" first becomes "\n", then each "\n" becomes "\r\n".
        // So "a\nb\r\nc" ends as "a\r\nb\r\nc" with no doubled "\r".
        label.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        label.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // The typed label replaces the item's first text.
        after.m_items.front().second.texts.front() = label.toStdString();
    } else {
        // The applet's name is the first of its texts.
        after.m_applet->texts.front() = text.toStdString();
    }
    const void* record = index.internalPointer();
    auto* step = new CDesignerStep(*this, Quoted(tr("Rename '%1'"), m_pModel->ShortName(record)),
                                   record, record);
    auto* op = new CFieldsOp(*m_pModel, before, after, false, step);
    // An unchanged name pushes nothing, but the edit still counts as accepted.
    if (op->Empty()) {
        delete step;
        return true;
    }
    PushStep(step);
    return true;
}

void CDlgMenuDesigner::accept() {
    // The last page edits are stored before the dialog closes.
    StorePage();
    QDialog::accept();
}

void CDlgMenuDesigner::reject() {
    // The user is asked only when the stack is away from its clean state; No is the default, and
    // any answer but Yes keeps the dialog open.
    if (!m_pUndoStack->isClean() &&
        ComponentPrompt().Message(this, tr("Discard the changes made in this designer?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                                  QMessageBox::No) != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void CDlgMenuDesigner::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // Opened from the keyboard, the menu appears 5 pixels inside the dialog's top left corner
    // rather than at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = mapToGlobal(QPoint(5, 5));
    m_pContextMenu->exec(at);
    event->accept();
}

// ---- Command states

bool CDlgMenuDesigner::LoadClipboardItem(CZephraItem& target) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = QLatin1String(kItemClipboardFormat);
    // False when the clipboard holds no data in the item format; otherwise LoadArchivedItem
    // decides whether the bytes make an item.
    if (data == nullptr || !data->hasFormat(format))
        return false;
    const QByteArray bytes = data->data(format);
    return LoadArchivedItem(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size())),
                            target);
}

std::optional<int> CDlgMenuDesigner::ClipboardItemHeight() {
    // Parses the clipboard once per change. The flag is cleared by the clipboard signal and by
    // CopySelectedItem; nullopt means the clipboard holds no loadable item.
    if (!m_bClipboardKnown) {
        CZephraItem probe;
        m_clipboardHeight.reset();
        if (LoadClipboardItem(probe))
            m_clipboardHeight = ItemHeight(probe);
        m_bClipboardKnown = true;
    }
    return m_clipboardHeight;
}

void CDlgMenuDesigner::UpdateCommandStates() {
    // Null only during destruction, after the stack is deleted.
    if (m_pUndoStack == nullptr)
        return;
    const QModelIndex node = m_pTree->currentIndex();
    std::array<bool, kCommandCount> enabled{};
    bool checked = false;
    // With no current node, Insert and Delete stay enabled, since their handlers check the node
    // themselves; all other commands except Undo and Redo are disabled.
    enabled[kDelete] = true;
    enabled[kInsert] = true;
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind != ENodeKind::None) {
        const bool isItem = CMenuTreeModel::IsItemKind(kind);
        const int depth = TargetMenuDepth(node);
        enabled[kCut] = isItem;
        enabled[kCopy] = isItem;
        enabled[kVisible] = kind != ENodeKind::Root;
        enabled[kMoveUp] = kind != ENodeKind::Root;
        enabled[kMoveDown] = kind != ENodeKind::Root;
        enabled[kInsertAfter] = kind != ENodeKind::Root;
        // A new item at the deepest level would own a sub menu the readers refuse.
        enabled[kInsert] = depth < kMaxMenuDepth;
        if (kind != ENodeKind::Root) {
            const std::optional<int> height = ClipboardItemHeight();
            // Example: a target menu depth of 2 and a clipboard item with one level below it allow
            // Paste only when 2 + 1 < kMaxMenuDepth. The root never takes a paste.
            enabled[kPaste] = height.has_value() && depth + *height < kMaxMenuDepth;
        }
        // The Visible check mirrors the model's flag for a top-level menu or an item; it is
        // unchecked for the root.
        if (kind == ENodeKind::Menu)
            checked = m_pModel->TopLevelMenu(node)->m_bVisible != 0;
        else if (isItem)
            checked = m_pModel->Item(node)->m_bVisible != 0;
    }
    enabled[kUndo] = m_pUndoStack->canUndo();
    enabled[kRedo] = m_pUndoStack->canRedo();
    for (int command = 0; command < kCommandCount; ++command) {
        if (m_actions[command] != nullptr && m_actions[command]->isEnabled() != enabled[command])
            m_actions[command]->setEnabled(enabled[command]);
        if (m_buttons[command] != nullptr && m_buttons[command]->isEnabled() != enabled[command])
            m_buttons[command]->setEnabled(enabled[command]);
    }
    if (m_actions[kVisible]->isChecked() != checked)
        m_actions[kVisible]->setChecked(checked);
    // The step's name: "Undo Delete 'Products'".
    const QString undo =
        m_pUndoStack->canUndo() ? tr("Undo %1").arg(m_pUndoStack->undoText()) : tr("Undo");
    const QString redo =
        m_pUndoStack->canRedo() ? tr("Redo %1").arg(m_pUndoStack->redoText()) : tr("Redo");
    m_buttons[kUndo]->setToolTip(undo);
    m_buttons[kRedo]->setToolTip(redo);
    m_actions[kUndo]->setToolTip(undo);
    m_actions[kRedo]->setToolTip(redo);
}

// ---- Commands

void CDlgMenuDesigner::PrepareSubMenu(CZephraItem* item, QUndoCommand* step) {
    // The sub menu takes the look of the menu already at its depth, or else of the menu holding
    // the item. The change is added to the step as a field op, so undo gives the old look back;
    // nothing is added when no model menu is found or it is the sub menu itself.
    CZephraBody* sub = item->m_pSubMenu.get();
    CZephraBody* model = m_applet.FindMenuAtDepth(m_pModel->MenuDepth(sub));
    if (model == nullptr)
        model = m_pModel->HoldingMenu(item);
    if (model == nullptr || model == sub)
        return;
    const CRecordValues before = CRecordValues::Capture({}, {sub}, nullptr);
    CRecordValues after = before;
    CMenuLook look = CMenuLook::Of(*model);
    look.visible = sub->m_bVisible; // the look, not the shown flag
    after.m_menus.front().second = look;
    new CFieldsOp(*m_pModel, before, after, false, step);
}

void CDlgMenuDesigner::OnInsert() {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    // Refused at or beyond the deepest menu level, the same test that disables the command.
    if (kind == ENodeKind::None || TargetMenuDepth(node) >= kMaxMenuDepth)
        return;
    StorePage();
    const void* record = node.internalPointer();
    QUndoCommand* step = nullptr;
    if (kind == ENodeKind::Root) {
        // The applet places and styles the new menu; it is taken straight out again and goes
        // in through the step, before anything could see it.
        m_applet.InsertNewTopLevelMenu();
        // The first of m_menus is taken as the menu just made; the step's place op puts it back at
        // row 0.
        std::unique_ptr<CZephraBody> menu = std::move(m_applet.m_menus.front());
        m_applet.m_menus.erase(m_applet.m_menus.begin());
        step = new CDesignerStep(*this, Quoted(tr("Insert '%1'"), CMenuTreeModel::MenuName(*menu)),
                                 menu.get(), record);
        new CMenuPlaceOp(*m_pModel, 0, std::move(menu), step);
    } else {
        // A new item goes in first in the node's child menu; a plain item's empty sub menu is
        // styled before it.
        auto item = std::make_unique<CZephraItem>();
        step = new CDesignerStep(
            *this, Quoted(tr("Insert '%1'"), QString::fromStdString(item->m_strLabel)), item.get(),
            record);
        if (kind == ENodeKind::PlainItem)
            PrepareSubMenu(m_pModel->Item(node), step);
        new CItemPlaceOp(*m_pModel, m_pModel->ChildMenu(node), 0, std::move(item), step);
    }
    PushStep(step);
}

void CDlgMenuDesigner::OnInsertAfter() {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind != ENodeKind::Menu && !CMenuTreeModel::IsItemKind(kind))
        return;
    StorePage();
    const void* record = node.internalPointer();
    // A new top-level menu goes after the selected one at row + 1, in the selected menu's style.
    if (kind == ENodeKind::Menu) {
        const CZephraBody* selected = m_pModel->TopLevelMenu(node);
        m_applet.InsertNewTopLevelMenu();
        std::unique_ptr<CZephraBody> menu = std::move(m_applet.m_menus.front());
        m_applet.m_menus.erase(m_applet.m_menus.begin());
        // The selected menu's look, at the free place the applet found.
        const int32_t x = menu->m_nX;
        const int32_t y = menu->m_nY;
        menu->CopyStyle(*selected);
        menu->m_nX = x;
        menu->m_nY = y;
        // CopyStyle is followed by restoring the applet's position and resetting the name.
        menu->m_strName = std::string(kTopLevelMenuName);
        auto* step = new CDesignerStep(
            *this, Quoted(tr("Insert '%1'"), CMenuTreeModel::MenuName(*menu)), menu.get(), record);
        new CMenuPlaceOp(*m_pModel, node.row() + 1, std::move(menu), step);
        PushStep(step);
        return;
    }
    CZephraItem* selected = m_pModel->Item(node);
    auto item = std::make_unique<CZephraItem>();
    CZephraItem* made = item.get();
    auto* step = new CDesignerStep(
        *this, Quoted(tr("Insert '%1'"), QString::fromStdString(item->m_strLabel)), made, record);
    // A new item becomes the next sibling, at row + 1 in the selected item's menu.
    new CItemPlaceOp(*m_pModel, m_pModel->HoldingMenu(selected), node.row() + 1, std::move(item),
                     step);
    PushStep(step);
    // The new item's label is edited at once.
    const QModelIndex index = m_pModel->IndexOf(made);
    // Editing starts only when the step left the new item current.
    if (index.isValid() && m_pTree->currentIndex() == index) {
        m_pTree->setFocus();
        m_pTree->edit(index);
    }
}

void CDlgMenuDesigner::OnDelete() {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind == ENodeKind::None)
        return;
    if (kind == ENodeKind::Root) {
        ComponentPrompt().Message(this, tr("Can't delete root!"), QMessageBox::Ok,
                                  QMessageBox::Critical);
        return;
    }
    // The question depends on what goes with the node: a top-level menu, an item with its sub
    // menu, or a plain item.
    const QString question =
        kind == ENodeKind::Menu         ? tr("Are you sure to delete this top-level Zephra?")
        : kind == ENodeKind::ParentItem ? tr("Are you sure to delete this item and it's sub menu?")
                                        : tr("Are you sure to delete this item?");
    if (ComponentPrompt().Message(this, question, QMessageBox::Ok | QMessageBox::Cancel,
                                  QMessageBox::Question) != QMessageBox::Ok)
        return;
    // The page of the node stores first, so undo brings the node back as it was left.
    StorePage();
    // StorePage may push a page step that changes the rows, so the node is held as a persistent
    // index; if it is gone, nothing is deleted.
    const QPersistentModelIndex kept(node);
    if (!kept.isValid())
        return;
    const void* record = kept.internalPointer();
    const void* parent = kept.parent().internalPointer();
    // The parent record and the deleted record are given to the step as its two records.
    auto* step = new CDesignerStep(*this, Quoted(tr("Delete '%1'"), m_pModel->ShortName(record)),
                                   parent, record);
    // The place ops are built here without an object, as Cut does; Insert and Paste pass the
    // object to place.
    if (kind == ENodeKind::Menu)
        new CMenuPlaceOp(*m_pModel, kept.row(), step);
    else
        new CItemPlaceOp(*m_pModel, m_pModel->HoldingMenu(m_pModel->Item(kept)), kept.row(), step);
    PushStep(step);
}

void CDlgMenuDesigner::MoveNode(bool up) {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind != ENodeKind::Menu && !CMenuTreeModel::IsItemKind(kind))
        return;
    const int from = node.row();
    const int to = up ? from - 1 : from + 1;
    // Moves stay among siblings. Example: row 0 moved up gives -1, and the last row moved down
    // gives rowCount; both do nothing.
    if (to < 0 || to >= m_pModel->rowCount(node.parent()))
        return;
    StorePage();
    const void* record = node.internalPointer();
    auto* step = new CDesignerStep(
        *this, Quoted(up ? tr("Move Up '%1'") : tr("Move Down '%1'"), m_pModel->ShortName(record)),
        record, record);
    if (kind == ENodeKind::Menu) {
        new CMoveMenuOp(*m_pModel, from, to, step);
    } else {
        CZephraBody* holder = m_pModel->HoldingMenu(m_pModel->Item(node));
        // An item moves within the menu that holds it, so source and target menu are the same.
        new CMoveItemOp(*m_pModel, holder, from, holder, to, step);
    }
    PushStep(step);
}

void CDlgMenuDesigner::OnMoveUp() {
    MoveNode(true);
}

void CDlgMenuDesigner::OnMoveDown() {
    MoveNode(false);
}

void CDlgMenuDesigner::OnVisible() {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind != ENodeKind::Menu && !CMenuTreeModel::IsItemKind(kind))
        return;
    StorePage();
    const void* record = node.internalPointer();
    CRecordValues before;
    bool shown = false;
    if (kind == ENodeKind::Menu) {
        before = CRecordValues::Capture({}, {m_pModel->TopLevelMenu(node)}, nullptr);
        shown = before.m_menus.front().second.visible != 0;
    } else {
        before = CRecordValues::Capture({m_pModel->Item(node)}, {}, nullptr);
        shown = before.m_items.front().second.visible != 0;
    }
    CRecordValues after = before;
    // The flag is toggled between 0 and 1 as a field op, and the step is named Hide or Show from
    // the state before it.
    if (kind == ENodeKind::Menu)
        after.m_menus.front().second.visible = shown ? 0 : 1;
    else
        after.m_items.front().second.visible = shown ? 0 : 1;
    auto* step = new CDesignerStep(
        *this, Quoted(shown ? tr("Hide '%1'") : tr("Show '%1'"), m_pModel->ShortName(record)),
        record, record);
    new CFieldsOp(*m_pModel, before, after, false, step);
    PushStep(step);
}

bool CDlgMenuDesigner::CopySelectedItem() {
    CZephraItem* item = m_pModel->Item(CurrentNode());
    if (item == nullptr)
        return false;
    const std::vector<uint8_t> bytes = ArchiveItem(*item);
    // An empty archive means the item could not be archived: the user is told, and the clipboard
    // is left unchanged.
    if (bytes.empty()) {
        ComponentPrompt().Message(this,
                                  tr("This item holds too many items to be put on the clipboard."));
        return false;
    }
    // Qt's own class: the clipboard keeps it after this library is gone.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kItemClipboardFormat),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    // The cache is cleared here as well as by the clipboard signal, so the next state update reads
    // the new item.
    m_bClipboardKnown = false;
    return true;
}

void CDlgMenuDesigner::OnCopy() {
    CopySelectedItem();
    // States are updated at once, so Paste follows the new clipboard.
    UpdateCommandStates();
}

void CDlgMenuDesigner::OnCut() {
    // An item that could not be put on the clipboard stays where it is.
    if (!CopySelectedItem())
        return;
    StorePage();
    // The node is read again after StorePage, which may have pushed a page step.
    const QModelIndex node = CurrentNode();
    CZephraItem* item = m_pModel->Item(node);
    if (item == nullptr)
        return;
    auto* step = new CDesignerStep(*this, Quoted(tr("Cut '%1'"), m_pModel->ShortName(item)),
                                   node.parent().internalPointer(), item);
    new CItemPlaceOp(*m_pModel, m_pModel->HoldingMenu(item), node.row(), step);
    PushStep(step);
}

void CDlgMenuDesigner::OnPaste() {
    const QModelIndex node = CurrentNode();
    const ENodeKind kind = m_pModel->Kind(node);
    if (kind == ENodeKind::None || kind == ENodeKind::Root)
        return;
    // The clipboard may have changed since the command was enabled: read it again.
    auto pasted = std::make_unique<CZephraItem>();
    // Refused when the clipboard no longer holds an item, or when it would reach the deepest level
    // (depth + height >= kMaxMenuDepth).
    if (!LoadClipboardItem(*pasted) || TargetMenuDepth(node) + ItemHeight(*pasted) >= kMaxMenuDepth)
        return;
    StorePage();
    const void* record = node.internalPointer();
    auto* step = new CDesignerStep(
        *this, Quoted(tr("Paste '%1'"), QString::fromStdString(pasted->m_strLabel)), pasted.get(),
        record);
    if (kind == ENodeKind::PlainItem)
        PrepareSubMenu(m_pModel->Item(node), step);
    // The pasted item goes in first in the node's child menu.
    new CItemPlaceOp(*m_pModel, m_pModel->ChildMenu(node), 0, std::move(pasted), step);
    PushStep(step);
}

void CDlgMenuDesigner::OnUndo() {
    // Stored before the check: pending page edits become a step, and this undo takes that step
    // back first.
    StorePage();
    if (!m_pUndoStack->canUndo())
        return;
    m_bApplying = true;
    m_pUndoStack->undo();
    m_bApplying = false;
    RefreshPage();
    UpdateCommandStates();
}

void CDlgMenuDesigner::OnRedo() {
    // A page step stored here is a push, and a push discards the redo steps; canRedo is then false
    // and nothing is redone.
    StorePage();
    if (!m_pUndoStack->canRedo())
        return;
    m_bApplying = true;
    m_pUndoStack->redo();
    m_bApplying = false;
    RefreshPage();
    UpdateCommandStates();
}

// ---- Drag and drop

bool CDlgMenuDesigner::Drop(const void* record, const QModelIndex& target,
                            CDesignerTreeView::EPlace place, bool copy, bool perform) {
    using EPlace = CDesignerTreeView::EPlace;
    const QModelIndex source = m_pModel->IndexOf(record);
    const ENodeKind sourceKind = m_pModel->Kind(source);
    const ENodeKind targetKind = m_pModel->Kind(target);
    if (sourceKind == ENodeKind::None || targetKind == ENodeKind::None)
        return false;
    const QString verb = copy ? tr("Copy '%1'") : tr("Move '%1'");

    if (sourceKind == ENodeKind::Menu) {
        // A top-level menu goes among the top-level menus only.
        int row = 0;
        if (targetKind == ENodeKind::Menu && place != EPlace::Onto)
            row = target.row() + (place == EPlace::Below ? 1 : 0);
        else if (targetKind != ENodeKind::Root || place != EPlace::Onto)
            return false;
        const int from = source.row();
        // Row is counted with the source still in place. Example: the menu at row 1 dropped below
        // row 3 gives row 4, and after removal it lands at 3. From 2, a drop above row 2 or below
        // row 1 gives to 2 and is refused as no move.
        const int to = row > from ? row - 1 : row;
        if (!copy && to == from)
            return false;
        // A check without perform stops here; nothing is stored or changed.
        if (!perform)
            return true;
        StorePage();
        const auto* menu = static_cast<const CZephraBody*>(record);
        if (copy) {
            // A copy keeps the source, so it goes in at the unadjusted row.
            auto made = std::make_unique<CZephraBody>(*menu);
            auto* step = new CDesignerStep(*this, Quoted(verb, m_pModel->ShortName(record)),
                                           made.get(), record);
            new CMenuPlaceOp(*m_pModel, row, std::move(made), step);
            PushStep(step);
        } else {
            auto* step =
                new CDesignerStep(*this, Quoted(verb, m_pModel->ShortName(record)), record, record);
            new CMoveMenuOp(*m_pModel, from, to, step);
            PushStep(step);
        }
        return true;
    }

    // An item: onto a top-level menu or an item it becomes the first of its items; above or
    // below an item, a sibling.
    CZephraItem* item = m_pModel->Item(source);
    CZephraBody* menu = nullptr;
    int row = 0;
    CZephraItem* opened = nullptr; // an item whose sub menu the drop fills
    if (place == EPlace::Onto) {
        menu = m_pModel->ChildMenu(target);
        if (CMenuTreeModel::IsItemKind(targetKind))
            opened = m_pModel->Item(target);
    } else if (CMenuTreeModel::IsItemKind(targetKind)) {
        menu = m_pModel->HoldingMenu(m_pModel->Item(target));
        row = target.row() + (place == EPlace::Below ? 1 : 0);
    }
    if (menu == nullptr)
        return false;
    // The item and every level below it must stay above the deepest level, as for Paste.
    if (m_pModel->MenuDepth(menu) + ItemHeight(*item) >= kMaxMenuDepth)
        return false;
    CZephraBody* holder = m_pModel->HoldingMenu(item);
    const int from = source.row();
    int to = row;
    if (!copy) {
        // Never into itself or below it.
        if (menu == item->m_pSubMenu.get() || m_pModel->IsBelow(menu, item))
            return false;
        // Within the same menu the row is adjusted as for menus; dropping an item back on its own
        // place is refused.
        if (menu == holder) {
            to = row > from ? row - 1 : row;
            if (to == from)
                return false;
        }
    }
    if (!perform)
        return true;
    StorePage();
    if (copy) {
        auto made = std::make_unique<CZephraItem>(*item);
        auto* step =
            new CDesignerStep(*this, Quoted(verb, m_pModel->ShortName(record)), made.get(), record);
        // The first item dropped into an item's empty sub menu styles that sub menu in the same
        // step.
        if (opened != nullptr && opened->m_pSubMenu->m_items.empty())
            PrepareSubMenu(opened, step);
        new CItemPlaceOp(*m_pModel, menu, row, std::move(made), step);
        PushStep(step);
    } else {
        auto* step =
            new CDesignerStep(*this, Quoted(verb, m_pModel->ShortName(record)), record, record);
        if (opened != nullptr && opened->m_pSubMenu->m_items.empty())
            PrepareSubMenu(opened, step);
        new CMoveItemOp(*m_pModel, holder, from, menu, to, step);
        PushStep(step);
    }
    return true;
}

namespace {

class CMenuDesignerSession final : public IZephraDesigner {
public:
    explicit CMenuDesignerSession(CZephra& owner) : m_owner(owner) {}

    bool DoModal() override {
        // Each call builds a fresh dialog, and true means the user closed it with OK.
        CDlgMenuDesigner dialog(m_owner);
        // No host window may act while the model is being edited: it could release the very
        // object the designer works on.
        dialog.setWindowModality(Qt::ApplicationModal);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    CZephra& m_owner;
};

} // namespace

std::unique_ptr<IZephraDesigner> CreateMenuDesigner(CZephra& owner) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Null without a QApplication, or when called off the application's thread, where widgets
    // cannot be made.
    if (app == nullptr || QThread::currentThread() != app->thread())
        return nullptr;
    return std::make_unique<CMenuDesignerSession>(owner);
}
