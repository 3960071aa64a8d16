#include "component/designer/dlgmenudesigner.h"

#include "component/designer/controls/designericons.h"
#include "component/designer/controls/flaticonbutton.h"
#include "component/designer/designerpreview.h"
#include "component/server/module.h"
#include "component/server/ui/prompt.h"
#include "component/server/zephra.h"

#include <QAbstractEventDispatcher>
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
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <span>
#include <utility>
#include <vector>

namespace {

// The tree's images, by image index.
constexpr std::array<int, 7> kNodeIcons = {
    IDI_NODE_ROOT,          IDI_NODE_MENU,  IDI_NODE_MENU_HIDDEN, IDI_NODE_PARENT,
    IDI_NODE_PARENT_HIDDEN, IDI_NODE_PLAIN, IDI_NODE_PLAIN_HIDDEN};

constexpr int kRecordRole = Qt::UserRole;

int ItemImage(const CZephraItem& item) {
    const bool parent = !item.m_pSubMenu->m_items.empty();
    const bool visible = item.m_bVisible != 0;
    if (parent)
        return visible ? kImageParentItemVisible : kImageParentItemHidden;
    return visible ? kImagePlainItemVisible : kImagePlainItemHidden;
}

int MenuImage(const CZephraBody& menu) {
    return menu.m_bVisible != 0 ? kImageMenuVisible : kImageMenuHidden;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// An item's node shows its label with its CR LF pairs as plain line breaks, as the General page
// reports it.
QString LabelText(const std::string& label) {
    return Text(label).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// How many menu levels with items lie below item: 0 when its sub menu is empty.
int ItemHeight(const CZephraItem& item) {
    return MenuTreeHeight(*item.m_pSubMenu);
}

QString CommandName(int id) {
    return QString::number(id);
}

} // namespace

CDlgMenuDesigner::CDlgMenuDesigner(CZephra& owner, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_applet(owner.Applet()) {
    setObjectName(CommandName(IDD_MENU_DESIGNER));
    setWindowTitle(QStringLiteral("Brimble Zephra 2.1"));
    for (size_t image = 0; image < m_nodeIcons.size(); ++image)
        m_nodeIcons[image] = DesignerIcon(kNodeIcons[image]);
    BuildControls();
    FillTree();

    m_pAppletSheet = CreateAppletPropertySheet(m_owner, this, m_pPane);
    m_pItemSheet = CreateItemPropertySheet(m_owner, this, m_pPane);
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pItemSheet}) {
        if (sheet == nullptr)
            continue;
        sheet->setFocusPolicy(Qt::TabFocus);
        // The pane grows to a sheet's whole row of tabs and its largest page.
        m_pPane->setMinimumSize(m_pPane->minimumSize().expandedTo(sheet->sizeHint()));
        static_cast<QGridLayout*>(m_pPane->layout())->addWidget(sheet, 0, 0);
        sheet->hide();
    }

    // Tab order: tree, tool buttons, pane, OK, Cancel.
    QWidget* previous = m_pTree;
    for (CFlatIconButton* button : m_buttons) {
        if (button == nullptr)
            continue;
        setTabOrder(previous, button);
        previous = button;
    }
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pItemSheet}) {
        if (sheet != nullptr) {
            setTabOrder(previous, sheet);
            previous = sheet;
        }
    }
    setTabOrder(previous, m_pOk);
    setTabOrder(m_pOk, m_pCancel);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previousNode) {
                OnCurrentNodeChanged(current, previousNode);
            });
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    root->setExpanded(true);
    m_pTree->setCurrentItem(root);
    m_pTree->setFocus();

    // Command states follow the selection and the clipboard whenever the loop goes idle.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { UpdateCommandStates(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { m_bClipboardKnown = false; });
    UpdateCommandStates();
}

CDlgMenuDesigner::~CDlgMenuDesigner() {
    // No selection signal may reach a half-destroyed dialog, and the pages, which hold this
    // dialog as their tree, go while it is still whole.
    if (m_pTree != nullptr)
        m_pTree->disconnect(this);
    m_pPageNode = nullptr;
    delete m_pAppletSheet;
    delete m_pItemSheet;
}

void CDlgMenuDesigner::BuildControls() {
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(CommandName(IDC_DESIGNER_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTree->setDragEnabled(false);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setUniformRowHeights(true);
    m_pTree->setMinimumSize(176, 356);
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    // The commands: context menu entries (objectName = command id) and their tool buttons.
    struct CCommandEntry {
        ECommand command;
        int id;
        const char* text;
        int button;
        int icon;
        QKeySequence keys;
        void (CDlgMenuDesigner::*handler)();
    };
    const CCommandEntry entries[] = {
        {kCut, ID_EDIT_CUT, "&Cut", IDC_BUTTON_CUT, IDI_TOOL_CUT, QKeySequence::Cut,
         &CDlgMenuDesigner::OnCut},
        {kCopy, ID_EDIT_COPY, "C&opy", IDC_BUTTON_COPY, IDI_TOOL_COPY, QKeySequence::Copy,
         &CDlgMenuDesigner::OnCopy},
        {kPaste, ID_EDIT_PASTE, "&Paste", IDC_BUTTON_PASTE, IDI_TOOL_PASTE, QKeySequence::Paste,
         &CDlgMenuDesigner::OnPaste},
        {kInsert, ID_DESIGNER_INSERT, "&Insert Menu/Item", IDC_BUTTON_INSERT, IDI_TOOL_INSERT,
         QKeySequence(Qt::Key_Insert), &CDlgMenuDesigner::OnInsert},
        {kDelete, ID_DESIGNER_DELETE, "&Delete", IDC_BUTTON_DELETE, IDI_TOOL_DELETE,
         QKeySequence(Qt::Key_Delete), &CDlgMenuDesigner::OnDelete},
        {kVisible, ID_DESIGNER_VISIBLE, "&Visible", 0, 0, QKeySequence(),
         &CDlgMenuDesigner::OnVisible},
        {kMoveUp, ID_DESIGNER_MOVEUP, "Move &Up", IDC_BUTTON_MOVEUP, IDI_TOOL_MOVEUP,
         QKeySequence(), &CDlgMenuDesigner::OnMoveUp},
        {kMoveDown, ID_DESIGNER_MOVEDOWN, "Move Do&wn", IDC_BUTTON_MOVEDOWN, IDI_TOOL_MOVEDOWN,
         QKeySequence(), &CDlgMenuDesigner::OnMoveDown},
    };
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(CommandName(IDR_DESIGNER_CONTEXT));
    connect(m_pContextMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });

    auto* toolRow = new QHBoxLayout;
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(0);
    for (const CCommandEntry& entry : entries) {
        auto* action = new QAction(QString::fromLatin1(entry.text), this);
        action->setObjectName(CommandName(entry.id));
        if (!entry.keys.isEmpty()) {
            // Keys act while the tree has the focus; the pages keep theirs for their fields.
            action->setShortcut(entry.keys);
            action->setShortcutContext(Qt::WidgetShortcut);
            m_pTree->addAction(action);
        }
        if (entry.command == kVisible)
            action->setCheckable(true);
        const auto handler = entry.handler;
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        m_actions[entry.command] = action;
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
        button->setToolTip(action->text().remove(QLatin1Char('&')));
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        m_buttons[entry.command] = button;
        // The groups of the row: clipboard, insert and delete, moves.
        if (entry.command == kInsert || entry.command == kMoveUp)
            toolRow->addSpacing(3);
        toolRow->addWidget(button);
    }
    toolRow->addStretch(1);

    m_pPane = new QWidget(this);
    m_pPane->setObjectName(CommandName(IDC_DESIGNER_PANE));
    m_pPane->setMinimumSize(332, 390);
    auto* paneLayout = new QGridLayout(m_pPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_pNotice = new QLabel(QStringLiteral("No properties for the Top-level Zephra!"), m_pPane);
    m_pNotice->setObjectName(QLatin1String(kDesignerNoticeName));
    m_pNotice->setAlignment(Qt::AlignCenter);
    paneLayout->addWidget(m_pNotice, 0, 0);

    m_pOk = new CFlatIconButton(this);
    m_pOk->setObjectName(CommandName(IDC_BUTTON_OK));
    m_pOk->setText(QStringLiteral("OK"));
    m_pOk->SetIcon(DesignerIcon(IDI_DESIGNER_OK), QIcon(), 16, 16);
    m_pOk->SetFlat(false);
    m_pOk->setDefault(true);
    m_pOk->setFixedSize(92, 29);
    connect(m_pOk, &QPushButton::clicked, this, &CDlgMenuDesigner::accept);
    m_pCancel = new CFlatIconButton(this);
    m_pCancel->setObjectName(CommandName(IDC_BUTTON_CANCEL));
    m_pCancel->setText(QStringLiteral("Cancel"));
    m_pCancel->SetIcon(DesignerIcon(IDI_DESIGNER_CANCEL), QIcon(), 16, 16);
    m_pCancel->SetFlat(false);
    m_pCancel->setFixedSize(92, 29);
    connect(m_pCancel, &QPushButton::clicked, this, &CDlgMenuDesigner::reject);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addLayout(toolRow);
    left->addWidget(m_pTree, 1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addLayout(left, 0);
    top->addWidget(m_pPane, 1);
    top->addWidget(AddDesignerPreview(*this, m_owner, *m_pTree), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_pOk);
    bottom->addSpacing(76);
    bottom->addWidget(m_pCancel);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 10);
    layout->setSpacing(9);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

void CDlgMenuDesigner::FillTree() {
    m_pTree->clear();
    auto* root = new QTreeWidgetItem;
    root->setText(0, Text(m_applet.m_strName));
    root->setData(0, kRecordRole, QVariant::fromValue<quintptr>(0));
    SetNodeImage(root, kImageRoot);
    for (const auto& menu : m_applet.m_menus)
        root->addChild(MakeMenuNode(menu.get()));
    m_pTree->addTopLevelItem(root);
}

QTreeWidgetItem* CDlgMenuDesigner::MakeMenuNode(CZephraBody* menu) const {
    auto* node = new QTreeWidgetItem;
    node->setText(0, Text(menu->m_strName));
    node->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
    SetNodeImage(node, MenuImage(*menu));
    for (const auto& item : menu->m_items)
        node->addChild(MakeItemNode(item.get()));
    return node;
}

QTreeWidgetItem* CDlgMenuDesigner::MakeItemNode(CZephraItem* item) const {
    // Iterative, so that the deepest trees the readers accept cost no deep recursion.
    auto makeOne = [this](CZephraItem* record) {
        auto* node = new QTreeWidgetItem;
        node->setText(0, LabelText(record->m_strLabel));
        node->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
        SetNodeImage(node, ItemImage(*record));
        return node;
    };
    QTreeWidgetItem* top = makeOne(item);
    std::vector<std::pair<QTreeWidgetItem*, CZephraItem*>> pending{{top, item}};
    while (!pending.empty()) {
        const auto [node, record] = pending.back();
        pending.pop_back();
        for (const auto& child : record->m_pSubMenu->m_items) {
            QTreeWidgetItem* childNode = makeOne(child.get());
            node->addChild(childNode);
            pending.emplace_back(childNode, child.get());
        }
    }
    return top;
}

void CDlgMenuDesigner::SetNodeImage(QTreeWidgetItem* node, int image) const {
    node->setData(0, kNodeImageRole, image);
    node->setIcon(0, m_nodeIcons[static_cast<size_t>(image)]);
}

int CDlgMenuDesigner::NodeImage(const QTreeWidgetItem* node) {
    return node->data(0, kNodeImageRole).toInt();
}

CDlgMenuDesigner::ENodeKind CDlgMenuDesigner::NodeKind(const QTreeWidgetItem* node) {
    switch (NodeImage(node)) {
    case kImageRoot:
        return ENodeKind::Root;
    case kImageMenuVisible:
    case kImageMenuHidden:
        return ENodeKind::Menu;
    case kImageParentItemVisible:
    case kImageParentItemHidden:
        return ENodeKind::ParentItem;
    default:
        return ENodeKind::PlainItem;
    }
}

int CDlgMenuDesigner::NodeDepth(const QTreeWidgetItem* node) {
    int depth = 0;
    for (const QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent())
        ++depth;
    return depth;
}

CZephraBody* CDlgMenuDesigner::NodeMenu(const QTreeWidgetItem* node) {
    return reinterpret_cast<CZephraBody*>(node->data(0, kRecordRole).value<quintptr>());
}

CZephraItem* CDlgMenuDesigner::NodeItem(const QTreeWidgetItem* node) {
    return reinterpret_cast<CZephraItem*>(node->data(0, kRecordRole).value<quintptr>());
}

CZephraBody* CDlgMenuDesigner::HoldingMenu(const QTreeWidgetItem* itemNode) {
    const QTreeWidgetItem* parent = itemNode->parent();
    if (parent == nullptr)
        return nullptr;
    if (NodeKind(parent) == ENodeKind::Menu)
        return NodeMenu(parent);
    return NodeItem(parent)->m_pSubMenu.get();
}

int CDlgMenuDesigner::TargetMenuDepth(const QTreeWidgetItem* node) {
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        return -1;
    case ENodeKind::Menu:
        return 0;
    default:
        return NodeDepth(node) - 1;
    }
}

void CDlgMenuDesigner::SetSelectedNodeText(const QString& text) {
    // Only the root and item nodes have pages; a top-level menu keeps its name.
    if (m_pPageNode != nullptr && NodeKind(m_pPageNode) != ENodeKind::Menu)
        m_pPageNode->setText(0, text);
}

void CDlgMenuDesigner::SelectNode(QTreeWidgetItem* node, bool killActive) {
    const bool saved = m_bKillActive;
    m_bKillActive = killActive;
    m_pTree->setCurrentItem(node);
    m_bKillActive = saved;
}

void CDlgMenuDesigner::OnCurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous != nullptr && m_bKillActive) {
        // The page of the node being left stores what it holds; the move goes on whatever it
        // reports.
        m_pPageNode = previous;
        if (CDesignerSheet* sheet = SheetFor(previous))
            sheet->KillActive();
    }
    m_pPageNode = current;
    ShowPaneFor(current);
    UpdateCommandStates();
}

CDesignerSheet* CDlgMenuDesigner::SheetFor(const QTreeWidgetItem* node) const {
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        return m_pAppletSheet;
    case ENodeKind::Menu:
        return nullptr;
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem:
        return m_pItemSheet;
    }
    return nullptr;
}

void CDlgMenuDesigner::ShowPaneFor(QTreeWidgetItem* node) {
    if (node == nullptr)
        return;
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        m_owner.SetCurrentItem(nullptr);
        m_owner.SetCurrentMenu(nullptr);
        break;
    case ENodeKind::Menu:
        break;
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem:
        m_owner.SetCurrentItem(NodeItem(node));
        m_owner.SetCurrentMenu(HoldingMenu(node));
        break;
    }
    CDesignerSheet* shown = SheetFor(node);
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pItemSheet}) {
        if (sheet != nullptr && sheet != shown)
            sheet->hide();
    }
    m_pNotice->setVisible(shown == nullptr);
    if (shown == nullptr)
        return;
    shown->show();
    shown->SetActive();
    // The page takes the focus, except from the tree itself: arrow keys keep walking the tree.
    CDesignerPage* page = shown->ActivePage();
    if (page != nullptr && !m_pTree->hasFocus())
        page->setFocus();
}

void CDlgMenuDesigner::accept() {
    if (QTreeWidgetItem* node = m_pTree->currentItem()) {
        m_pPageNode = node;
        if (CDesignerSheet* sheet = SheetFor(node))
            sheet->KillActive();
    }
    QDialog::accept();
}

void CDlgMenuDesigner::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = mapToGlobal(QPoint(5, 5));
    UpdateCommandStates();
    m_pContextMenu->exec(at);
    event->accept();
}

bool CDlgMenuDesigner::LoadClipboardItem(CZephraItem& target) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = QLatin1String(kItemClipboardFormat);
    if (data == nullptr || !data->hasFormat(format))
        return false;
    const QByteArray bytes = data->data(format);
    return LoadArchivedItem(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size())),
                            target);
}

std::optional<int> CDlgMenuDesigner::ClipboardItemHeight() {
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
    const QTreeWidgetItem* node = m_pTree->currentItem();
    std::array<bool, kCommandCount> enabled{};
    bool checked = false;
    enabled[kDelete] = true;
    enabled[kInsert] = true;
    if (node != nullptr) {
        const ENodeKind kind = NodeKind(node);
        const bool isItem = kind == ENodeKind::ParentItem || kind == ENodeKind::PlainItem;
        const int depth = TargetMenuDepth(node);
        enabled[kCut] = isItem;
        enabled[kCopy] = isItem;
        enabled[kVisible] = kind != ENodeKind::Root;
        enabled[kMoveUp] = kind != ENodeKind::Root;
        enabled[kMoveDown] = kind != ENodeKind::Root;
        // A new item at the deepest level would own a sub menu the readers refuse.
        enabled[kInsert] = depth < kMaxMenuDepth;
        if (kind != ENodeKind::Root) {
            const std::optional<int> height = ClipboardItemHeight();
            enabled[kPaste] = height.has_value() && depth + *height < kMaxMenuDepth;
        }
        if (kind == ENodeKind::Menu)
            checked = NodeMenu(node)->m_bVisible != 0;
        else if (isItem)
            checked = NodeItem(node)->m_bVisible != 0;
    }
    for (int command = 0; command < kCommandCount; ++command) {
        if (m_actions[command] != nullptr && m_actions[command]->isEnabled() != enabled[command])
            m_actions[command]->setEnabled(enabled[command]);
        if (m_buttons[command] != nullptr && m_buttons[command]->isEnabled() != enabled[command])
            m_buttons[command]->setEnabled(enabled[command]);
    }
    if (m_actions[kVisible]->isChecked() != checked)
        m_actions[kVisible]->setChecked(checked);
}

void CDlgMenuDesigner::InsertFirstChild(QTreeWidgetItem* parentNode, QTreeWidgetItem* child) {
    parentNode->insertChild(0, child);
    parentNode->setExpanded(true);
    SelectNode(child, true);
}

void CDlgMenuDesigner::PrepareSubMenu(QTreeWidgetItem* itemNode) {
    CZephraItem* item = NodeItem(itemNode);
    CZephraBody* model = m_applet.FindMenuAtDepth(NodeDepth(itemNode) - 1);
    if (model == nullptr)
        model = HoldingMenu(itemNode);
    if (model != nullptr && model != item->m_pSubMenu.get())
        item->m_pSubMenu->CopyStyle(*model);
}

void CDlgMenuDesigner::RefreshParentImage(QTreeWidgetItem* parentNode) {
    if (parentNode == nullptr)
        return;
    const ENodeKind kind = NodeKind(parentNode);
    if (kind == ENodeKind::ParentItem || kind == ENodeKind::PlainItem)
        SetNodeImage(parentNode, ItemImage(*NodeItem(parentNode)));
}

void CDlgMenuDesigner::OnInsert() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr || TargetMenuDepth(node) >= kMaxMenuDepth)
        return;
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        InsertFirstChild(node, MakeMenuNode(m_applet.InsertNewTopLevelMenu()));
        break;
    case ENodeKind::Menu:
        InsertFirstChild(node, MakeItemNode(NodeMenu(node)->InsertNewItem()));
        break;
    case ENodeKind::ParentItem:
        InsertFirstChild(node, MakeItemNode(NodeItem(node)->m_pSubMenu->InsertNewItem()));
        break;
    case ENodeKind::PlainItem: {
        PrepareSubMenu(node);
        CZephraItem* item = NodeItem(node)->m_pSubMenu->InsertNewItem();
        SetNodeImage(node, ItemImage(*NodeItem(node)));
        InsertFirstChild(node, MakeItemNode(item));
        break;
    }
    }
}

void CDlgMenuDesigner::OnDelete() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr)
        return;
    const ENodeKind kind = NodeKind(node);
    if (kind == ENodeKind::Root) {
        ComponentPrompt().Message(this, QStringLiteral("Can't delete root!"), QMessageBox::Ok,
                                  QMessageBox::Critical);
        return;
    }
    const QString question =
        kind == ENodeKind::Menu ? QStringLiteral("Are you sure to delete this top-level Zephra?")
        : kind == ENodeKind::ParentItem
            ? QStringLiteral("Are you sure to delete this item and it's sub menu?")
            : QStringLiteral("Are you sure to delete this item?");
    if (ComponentPrompt().Message(this, question, QMessageBox::Ok | QMessageBox::Cancel,
                                  QMessageBox::Question) != QMessageBox::Ok)
        return;

    QTreeWidgetItem* parentNode = node->parent();
    if (kind == ENodeKind::Menu) {
        m_applet.RemoveTopLevelMenu(NodeMenu(node));
    } else {
        CZephraItem* item = NodeItem(node);
        if (kind == ENodeKind::ParentItem)
            item->m_pSubMenu->RemoveAllItems();
        HoldingMenu(node)->RemoveItem(item);
        RefreshParentImage(parentNode);
    }
    m_owner.SetCurrentMenu(nullptr);
    m_owner.SetCurrentItem(nullptr);
    // The records of the node are gone: its page has nothing left to store into.
    SelectNode(parentNode, false);
    delete node;
    UpdateCommandStates();
}

void CDlgMenuDesigner::ReplaceMovedNode(QTreeWidgetItem* node, bool up) {
    QTreeWidgetItem* parentNode = node->parent();
    const int index = parentNode->indexOfChild(node);
    QTreeWidgetItem* moved = NodeKind(node) == ENodeKind::Menu ? MakeMenuNode(NodeMenu(node))
                                                               : MakeItemNode(NodeItem(node));
    parentNode->insertChild(up ? index - 1 : index + 2, moved);
    SelectNode(moved, true);
    delete node;
    UpdateCommandStates();
}

void CDlgMenuDesigner::MoveNode(bool up) {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr)
        return;
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        return;
    case ENodeKind::Menu: {
        CZephraBody* menu = NodeMenu(node);
        if (up ? m_applet.MoveTopLevelMenuUp(menu) : m_applet.MoveTopLevelMenuDown(menu))
            ReplaceMovedNode(node, up);
        return;
    }
    default: {
        CZephraBody* holder = HoldingMenu(node);
        CZephraItem* item = NodeItem(node);
        if (up ? holder->MoveItemUp(item) : holder->MoveItemDown(item))
            ReplaceMovedNode(node, up);
        return;
    }
    }
}

void CDlgMenuDesigner::OnMoveUp() {
    MoveNode(true);
}

void CDlgMenuDesigner::OnMoveDown() {
    MoveNode(false);
}

void CDlgMenuDesigner::OnVisible() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr)
        return;
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        return;
    case ENodeKind::Menu: {
        CZephraBody* menu = NodeMenu(node);
        menu->m_bVisible = menu->m_bVisible != 0 ? 0 : 1;
        SetNodeImage(node, MenuImage(*menu));
        break;
    }
    default: {
        CZephraItem* item = NodeItem(node);
        item->m_bVisible = item->m_bVisible != 0 ? 0 : 1;
        SetNodeImage(node, ItemImage(*item));
        break;
    }
    }
    UpdateCommandStates();
}

bool CDlgMenuDesigner::CopySelectedItem() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr)
        return false;
    const ENodeKind kind = NodeKind(node);
    if (kind != ENodeKind::ParentItem && kind != ENodeKind::PlainItem)
        return false;
    const std::vector<uint8_t> bytes = ArchiveItem(*NodeItem(node));
    if (bytes.empty()) {
        ComponentPrompt().Message(
            this, QStringLiteral("This item holds too many items to be put on the clipboard."));
        return false;
    }
    // Qt's own class: the clipboard keeps it after this library is gone.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kItemClipboardFormat),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    m_bClipboardKnown = false;
    return true;
}

void CDlgMenuDesigner::OnCopy() {
    CopySelectedItem();
    UpdateCommandStates();
}

void CDlgMenuDesigner::OnCut() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    // An item that could not be put on the clipboard stays where it is.
    if (node == nullptr || !CopySelectedItem())
        return;
    QTreeWidgetItem* parentNode = node->parent();
    CZephraItem* item = NodeItem(node);
    CZephraBody* holder = HoldingMenu(node);
    SelectNode(parentNode, true);
    holder->RemoveItem(item);
    RefreshParentImage(parentNode);
    if (m_owner.CurrentItem() == item) {
        m_owner.SetCurrentItem(nullptr);
        m_owner.SetCurrentMenu(nullptr);
    }
    delete node;
    UpdateCommandStates();
}

void CDlgMenuDesigner::OnPaste() {
    QTreeWidgetItem* node = m_pTree->currentItem();
    if (node == nullptr || NodeKind(node) == ENodeKind::Root)
        return;
    // The clipboard may have changed since the command was enabled: read it again.
    CZephraItem pasted;
    if (!LoadClipboardItem(pasted) || TargetMenuDepth(node) + ItemHeight(pasted) >= kMaxMenuDepth)
        return;
    CZephraBody* target = nullptr;
    switch (NodeKind(node)) {
    case ENodeKind::Root:
        return;
    case ENodeKind::Menu:
        target = NodeMenu(node);
        break;
    case ENodeKind::ParentItem:
        target = NodeItem(node)->m_pSubMenu.get();
        break;
    case ENodeKind::PlainItem:
        PrepareSubMenu(node);
        target = NodeItem(node)->m_pSubMenu.get();
        break;
    }
    CZephraItem* copy = target->AddItemCopy(pasted);
    RefreshParentImage(node);
    InsertFirstChild(node, MakeItemNode(copy));
    UpdateCommandStates();
}

namespace {

class CMenuDesignerSession final : public IZephraDesigner {
public:
    explicit CMenuDesignerSession(CZephra& owner) : m_owner(owner) {}

    bool DoModal() override {
        CDlgMenuDesigner dialog(m_owner);
        // No host window may act while the model is being edited: it could release the very
        // object the designer works on.
        dialog.setWindowModality(Qt::ApplicationModal);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    CZephra& m_owner;
};

// Installs the designer when the library is loaded.
struct CDesignerRegistrar {
    CDesignerRegistrar() { ZephraApp().SetDesignerFactory(&CreateMenuDesigner); }
};
const CDesignerRegistrar g_designerRegistrar;

} // namespace

std::unique_ptr<IZephraDesigner> CreateMenuDesigner(CZephra& owner) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return nullptr;
    return std::make_unique<CMenuDesignerSession>(owner);
}
