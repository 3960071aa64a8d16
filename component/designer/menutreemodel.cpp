/*
 * Presents the applet's live menu records as a one-column Qt item model: one root (the applet),
 * its top-level menus, then the items of each menu and sub menu, with every index carrying its
 * record as the internal pointer. Two hash tables kept beside the records answer kind, parent and
 * row questions without walking the tree: m_nodes maps each menu or item to whether it is an item
 * and which menu holds it, and m_subMenus maps each item's sub menu back to that item. Rebuild
 * fills both from scratch. The insert, take and move methods change the records and both tables
 * together inside Qt's begin/end notifications, so attached views and the tables stay in step.
 * Drag data names a record by its address and is checked against the tables before use.
 */
#include "component/designer/menutreemodel.h"

#include "component/designer/controls/designericons.h"
#include "component/designer/designerids.h"
#include "component/model/menumodel.h"

#include <QMimeData>
#include <algorithm>

namespace {

// The icons are loaded into m_icons at the same positions as this table, and data indexes m_icons
// by the number ImageOf returns, so the order here must follow those image numbers.
constexpr std::array<int, 7> kNodeIcons = {
    IDI_NODE_ROOT,          IDI_NODE_MENU,  IDI_NODE_MENU_HIDDEN, IDI_NODE_PARENT,
    IDI_NODE_PARENT_HIDDEN, IDI_NODE_PLAIN, IDI_NODE_PLAIN_HIDDEN};

// An item's label as the tree shows it: its line breaks as '\n'.
QString LabelText(const std::string& label) {
    QString text = QString::fromStdString(label);
    // "\r\n" is replaced first so that a CR LF pair becomes one '\n' and not two; for example
    // "A\r\nB\rC" becomes "A\nB\nC".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Finds record among the owned pointers by address with a linear search and returns its position,
// or -1 when it is absent.
template <typename T> int IndexIn(const std::vector<std::unique_ptr<T>>& list, const void* record) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [record](const auto& entry) { return entry.get() == record; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

} // namespace

CMenuTreeModel::CMenuTreeModel(CAppletParameters& applet, QObject* parent)
    : QAbstractItemModel(parent), m_applet(applet) {
    for (size_t image = 0; image < m_icons.size(); ++image)
        m_icons[image] = DesignerIcon(kNodeIcons[image]);
    // The tables must be filled before any view asks for indexes, since every lookup goes through
    // them.
    Rebuild();
}

CMenuTreeModel::~CMenuTreeModel() = default;

// Rebuild emits no model signal of its own. It only rebuilds the two tables from the records as
// they are now.
void CMenuTreeModel::Rebuild() {
    m_nodes.clear();
    m_subMenus.clear();
    for (const auto& menu : m_applet.m_menus)
        RegisterMenu(menu.get());
}

void CMenuTreeModel::RegisterMenu(CZephraBody* menu) {
    // A top-level menu is entered with the item flag false and no holder; Kind, RowOf and
    // MenuDepth rely on this to tell it from an item.
    m_nodes.insert(menu, CNode{false, nullptr});
    for (const auto& item : menu->m_items)
        Register(item.get(), menu);
}

void CMenuTreeModel::Register(CZephraItem* item, CZephraBody* holder) {
    // Iterative: a chain of sub menus may be as deep as the readers allow.
    std::vector<std::pair<CZephraItem*, CZephraBody*>> pending{{item, holder}};
    while (!pending.empty()) {
        auto [next, menu] = pending.back();
        pending.pop_back();
        m_nodes.insert(next, CNode{true, menu});
        // Each item must own a sub menu, which may be empty, because it is dereferenced here
        // without a check. Every sub menu, even an empty one, is mapped back to its item so that
        // MenuIndex and MenuDepth can climb from any menu.
        CZephraBody* sub = next->m_pSubMenu.get();
        m_subMenus.insert(sub, next);
        for (const auto& child : sub->m_items)
            pending.emplace_back(child.get(), sub);
    }
}

// Removes the item and everything below it from both tables without touching the records. The
// callers run it when a subtree leaves the tree.
void CMenuTreeModel::Forget(CZephraItem* item) {
    std::vector<CZephraItem*> pending{item};
    while (!pending.empty()) {
        CZephraItem* next = pending.back();
        pending.pop_back();
        m_nodes.remove(next);
        m_subMenus.remove(next->m_pSubMenu.get());
        for (const auto& child : next->m_pSubMenu->m_items)
            pending.push_back(child.get());
    }
}

bool CMenuTreeModel::Contains(const void* record) const {
    // A null record is never contained. Apart from that, only the applet and the registered menus
    // and items count.
    return record != nullptr && (record == &m_applet || m_nodes.contains(record));
}

QModelIndex CMenuTreeModel::RootIndex() const {
    // The root is row 0 under the invisible parent, and the applet itself is its pointer.
    return createIndex(0, 0, static_cast<void*>(&m_applet));
}

// Rows come from a linear search of the holder's list, so each lookup costs time in proportion to
// the number of siblings.
int CMenuTreeModel::RowOf(const void* record) const {
    if (record == &m_applet)
        return 0;
    const auto found = m_nodes.constFind(record);
    if (found == m_nodes.constEnd())
        return -1;
    if (!found->item)
        return IndexIn(m_applet.m_menus, record);
    return IndexIn(found->holder->m_items, record);
}

QModelIndex CMenuTreeModel::IndexOf(const void* record) const {
    const int row = RowOf(record);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<void*>(record));
}

// Turns a menu into the index that acts as its parent in the tree. A sub menu maps to its owning
// item's node, a top-level menu to its own node, and anything else gives an invalid index.
QModelIndex CMenuTreeModel::MenuIndex(const CZephraBody* menu) const {
    if (menu == nullptr)
        return {};
    if (const auto owner = m_subMenus.constFind(menu); owner != m_subMenus.constEnd())
        return IndexOf(*owner);
    const auto found = m_nodes.constFind(menu);
    return found != m_nodes.constEnd() && !found->item ? IndexOf(menu) : QModelIndex();
}

// An index from another model counts as None. Plain and parent items differ only by whether the
// sub menu holds items now, so an item changes kind when it gains its first child or loses its
// last one.
CMenuTreeModel::ENodeKind CMenuTreeModel::Kind(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return ENodeKind::None;
    const void* record = index.internalPointer();
    if (record == &m_applet)
        return ENodeKind::Root;
    const auto found = m_nodes.constFind(record);
    if (found == m_nodes.constEnd())
        return ENodeKind::None;
    if (!found->item)
        return ENodeKind::Menu;
    const auto* item = static_cast<const CZephraItem*>(record);
    return item->m_pSubMenu->m_items.empty() ? ENodeKind::PlainItem : ENodeKind::ParentItem;
}

CZephraBody* CMenuTreeModel::TopLevelMenu(const QModelIndex& index) const {
    return Kind(index) == ENodeKind::Menu ? static_cast<CZephraBody*>(index.internalPointer())
                                          : nullptr;
}

CZephraItem* CMenuTreeModel::Item(const QModelIndex& index) const {
    return IsItemKind(Kind(index)) ? static_cast<CZephraItem*>(index.internalPointer()) : nullptr;
}

CZephraBody* CMenuTreeModel::HoldingMenu(const CZephraItem* item) const {
    const auto found = m_nodes.constFind(item);
    return found != m_nodes.constEnd() && found->item ? found->holder : nullptr;
}

// The menu whose items are this node's children. The root has none here, because its children are
// the top-level menus.
CZephraBody* CMenuTreeModel::ChildMenu(const QModelIndex& index) const {
    if (CZephraBody* menu = TopLevelMenu(index))
        return menu;
    if (CZephraItem* item = Item(index))
        return item->m_pSubMenu.get();
    return nullptr;
}

// Counts the sub-menu steps up to a top-level menu. For example, if top-level menu M holds item A
// and S is A's sub menu, MenuDepth(S) finds owner A, moves to M with depth 1, finds M registered
// as a menu and returns 1. A chain that ends at an unregistered menu gives -1.
int CMenuTreeModel::MenuDepth(const CZephraBody* menu) const {
    int depth = 0;
    while (menu != nullptr) {
        const auto owner = m_subMenus.constFind(menu);
        if (owner == m_subMenus.constEnd()) {
            const auto found = m_nodes.constFind(menu);
            return found != m_nodes.constEnd() && !found->item ? depth : -1;
        }
        menu = HoldingMenu(*owner);
        ++depth;
    }
    return -1;
}

int CMenuTreeModel::TargetMenuDepth(const QModelIndex& index) const {
    // The root gives -1 because no item's menu sits directly under it.
    if (Kind(index) == ENodeKind::Root)
        return -1;
    return MenuDepth(ChildMenu(index));
}

// Climbs from menu through the owning items and reports whether item is passed on the way. item's
// own sub menu counts as below it, since its first owner is item.
bool CMenuTreeModel::IsBelow(const CZephraBody* menu, const CZephraItem* item) const {
    while (menu != nullptr) {
        const auto owner = m_subMenus.constFind(menu);
        if (owner == m_subMenus.constEnd())
            return false;
        if (*owner == item)
            return true;
        menu = HoldingMenu(*owner);
    }
    return false;
}

// Each registered item owns exactly one sub-menu key, so every item is listed once. The order
// follows the hash, not the tree.
std::vector<CZephraItem*> CMenuTreeModel::AllItems() const {
    std::vector<CZephraItem*> items;
    items.reserve(static_cast<size_t>(m_subMenus.size()));
    for (auto it = m_subMenus.constBegin(); it != m_subMenus.constEnd(); ++it)
        items.push_back(it.value());
    return items;
}

// Top-level menus come first in their tree order, then the sub menus in hash order.
std::vector<CZephraBody*> CMenuTreeModel::AllMenus() const {
    std::vector<CZephraBody*> menus;
    menus.reserve(static_cast<size_t>(m_subMenus.size()) + m_applet.m_menus.size());
    for (const auto& menu : m_applet.m_menus)
        menus.push_back(menu.get());
    for (auto it = m_subMenus.constBegin(); it != m_subMenus.constEnd(); ++it)
        menus.push_back(const_cast<CZephraBody*>(it.key()));
    return menus;
}

QModelIndex CMenuTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? RootIndex() : QModelIndex();
    if (Kind(parent) == ENodeKind::Root) {
        if (static_cast<size_t>(row) >= m_applet.m_menus.size())
            return {};
        return createIndex(row, 0, m_applet.m_menus[static_cast<size_t>(row)].get());
    }
    const CZephraBody* menu = ChildMenu(parent);
    if (menu == nullptr || static_cast<size_t>(row) >= menu->m_items.size())
        return {};
    return createIndex(row, 0, menu->m_items[static_cast<size_t>(row)].get());
}

QModelIndex CMenuTreeModel::parent(const QModelIndex& child) const {
    switch (Kind(child)) {
    case ENodeKind::Menu:
        return RootIndex();
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem:
        // An item's parent is the index of its holding menu: the top-level menu's node, or the
        // item whose sub menu holds it.
        return MenuIndex(HoldingMenu(static_cast<const CZephraItem*>(child.internalPointer())));
    default:
        return {};
    }
}

int CMenuTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return 1;
    if (Kind(parent) == ENodeKind::Root)
        return static_cast<int>(m_applet.m_menus.size());
    const CZephraBody* menu = ChildMenu(parent);
    return menu != nullptr ? static_cast<int>(menu->m_items.size()) : 0;
}

int CMenuTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

int CMenuTreeModel::ImageOf(const QModelIndex& index) const {
    switch (Kind(index)) {
    case ENodeKind::Root:
        return kImageRoot;
    case ENodeKind::Menu:
        return TopLevelMenu(index)->m_bVisible != 0 ? kImageMenuVisible : kImageMenuHidden;
    case ENodeKind::ParentItem:
        return Item(index)->m_bVisible != 0 ? kImageParentItemVisible : kImageParentItemHidden;
    case ENodeKind::PlainItem:
        return Item(index)->m_bVisible != 0 ? kImagePlainItemVisible : kImagePlainItemHidden;
    case ENodeKind::None:
        break;
    }
    // -1 only for None, and data returns early for None before it uses the image as an index.
    return -1;
}

QVariant CMenuTreeModel::data(const QModelIndex& index, int role) const {
    const ENodeKind kind = Kind(index);
    if (kind == ENodeKind::None)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (kind == ENodeKind::Root)
            return QString::fromStdString(m_applet.m_strName);
        if (kind == ENodeKind::Menu)
            return MenuName(*TopLevelMenu(index));
        return LabelText(Item(index)->m_strLabel);
    case Qt::DecorationRole:
        return m_icons[static_cast<size_t>(ImageOf(index))];
    case kNodeImageRole:
        return ImageOf(index);
    default:
        return {};
    }
}

QString CMenuTreeModel::MenuName(const CZephraBody& menu) {
    // The reserved top-level name is shown as translated text, and any other name as stored.
    if (menu.m_strName == kTopLevelMenuName)
        return tr("top-level Menu");
    return QString::fromStdString(menu.m_strName);
}

// Only the label's first line is used; for example "Open\nCtrl+O" gives "Open".
QString CMenuTreeModel::ShortName(const void* record) const {
    if (record == &m_applet)
        return QString::fromStdString(m_applet.m_strName);
    const auto found = m_nodes.constFind(record);
    if (found == m_nodes.constEnd())
        return {};
    if (!found->item)
        return MenuName(*static_cast<const CZephraBody*>(record));
    const QString label = LabelText(static_cast<const CZephraItem*>(record)->m_strLabel);
    return label.section(u'\n', 0, 0);
}

// Edits do not write the record here. They go to the rename handler, which decides whether the
// rename is done and reports it, so without a handler nothing can be edited.
bool CMenuTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_renameHandler)
        return false;
    return m_renameHandler(index, value.toString());
}

// The root accepts drops but cannot be dragged. Top-level menus can be dragged but not edited in
// place. The root and items become editable only while a rename handler is set.
Qt::ItemFlags CMenuTreeModel::flags(const QModelIndex& index) const {
    const ENodeKind kind = Kind(index);
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (kind) {
    case ENodeKind::None:
        return Qt::NoItemFlags;
    case ENodeKind::Root:
        result |= Qt::ItemIsDropEnabled;
        break;
    case ENodeKind::Menu:
        result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        break;
    case ENodeKind::ParentItem:
    case ENodeKind::PlainItem:
        result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        break;
    }
    if ((kind == ENodeKind::Root || IsItemKind(kind)) && m_renameHandler)
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList CMenuTreeModel::mimeTypes() const {
    return {QString::fromLatin1(kNodeMimeType)};
}

// The payload is two decimal numbers, the model's address and the record's address, separated by a
// space. The root yields null and so cannot be dragged.
QMimeData* CMenuTreeModel::mimeData(const QModelIndexList& indexes) const {
    // One node at a time: the tree selects one.
    if (indexes.isEmpty())
        return nullptr;
    const ENodeKind kind = Kind(indexes.front());
    if (kind != ENodeKind::Menu && !IsItemKind(kind))
        return nullptr;
    auto* data = new QMimeData;
    const QByteArray text =
        QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
        QByteArray::number(reinterpret_cast<quintptr>(indexes.front().internalPointer()));
    data->setData(QString::fromLatin1(kNodeMimeType), text);
    return data;
}

const void* CMenuTreeModel::DraggedRecord(const QMimeData* data) const {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kNodeMimeType)))
        return nullptr;
    const QList<QByteArray> parts = data->data(QString::fromLatin1(kNodeMimeType)).split(' ');
    if (parts.size() != 2)
        return nullptr;
    bool modelOk = false;
    bool recordOk = false;
    const quintptr model = parts[0].toULongLong(&modelOk);
    const quintptr record = parts[1].toULongLong(&recordOk);
    // Data from another model instance is refused by comparing the first number with this model's
    // address.
    if (!modelOk || !recordOk || model != reinterpret_cast<quintptr>(this))
        return nullptr;
    // Only looked up, never followed, until the table says it is one of ours.
    const void* pointer = reinterpret_cast<const void*>(record);
    // The applet is not in m_nodes, so the root is never returned as a dragged record.
    return m_nodes.contains(pointer) ? pointer : nullptr;
}

// Both moves and copies are offered; which one happens is left to whoever handles the drop.
Qt::DropActions CMenuTreeModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions CMenuTreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

// Only sub menus have an owning item, so for a top-level menu nothing is emitted.
void CMenuTreeModel::OwnerChanged(const CZephraBody* menu) {
    // An item's image tells whether its sub menu holds items.
    if (const auto owner = m_subMenus.constFind(menu); owner != m_subMenus.constEnd())
        RecordChanged(*owner);
}

// row may equal the count, which appends. A null menu or a row out of range is ignored, and the
// menu is then destroyed with its unique_ptr.
void CMenuTreeModel::InsertTopLevelMenu(int row, std::unique_ptr<CZephraBody> menu) {
    const int count = static_cast<int>(m_applet.m_menus.size());
    if (!menu || row < 0 || row > count)
        return;
    beginInsertRows(RootIndex(), row, row);
    // The raw pointer is taken before the move empties menu, so it can still be registered
    // afterwards.
    CZephraBody* raw = menu.get();
    m_applet.m_menus.insert(m_applet.m_menus.begin() + row, std::move(menu));
    // Registration happens before endInsertRows, so views that query the new row at that signal
    // find it in the tables.
    RegisterMenu(raw);
    endInsertRows();
}

// Ownership of the menu and its whole subtree passes to the caller, and the tables forget all of
// it. A bad row gives null.
std::unique_ptr<CZephraBody> CMenuTreeModel::TakeTopLevelMenu(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_applet.m_menus.size())
        return nullptr;
    beginRemoveRows(RootIndex(), row, row);
    auto& slot = m_applet.m_menus[static_cast<size_t>(row)];
    std::unique_ptr<CZephraBody> menu = std::move(slot);
    m_applet.m_menus.erase(m_applet.m_menus.begin() + row);
    m_nodes.remove(menu.get());
    for (const auto& item : menu->m_items)
        Forget(item.get());
    endRemoveRows();
    return menu;
}

// menu must already be in the tree, so that MenuIndex is valid, and row may go up to the current
// size. Invalid input is ignored and the item is destroyed.
void CMenuTreeModel::InsertItem(CZephraBody* menu, int row, std::unique_ptr<CZephraItem> item) {
    const QModelIndex parent = MenuIndex(menu);
    if (!item || !parent.isValid() || row < 0 || static_cast<size_t>(row) > menu->m_items.size())
        return;
    const bool wasEmpty = menu->m_items.empty();
    beginInsertRows(parent, row, row);
    CZephraItem* raw = item.get();
    menu->m_items.insert(menu->m_items.begin() + row, std::move(item));
    Register(raw, menu);
    endInsertRows();
    // The first item turns the owning item from plain to parent, so its image is refreshed after
    // the insert.
    if (wasEmpty)
        OwnerChanged(menu);
}

std::unique_ptr<CZephraItem> CMenuTreeModel::TakeItem(CZephraBody* menu, int row) {
    const QModelIndex parent = MenuIndex(menu);
    if (!parent.isValid() || row < 0 || static_cast<size_t>(row) >= menu->m_items.size())
        return nullptr;
    beginRemoveRows(parent, row, row);
    std::unique_ptr<CZephraItem> item = std::move(menu->m_items[static_cast<size_t>(row)]);
    menu->m_items.erase(menu->m_items.begin() + row);
    Forget(item.get());
    endRemoveRows();
    // Losing the last item turns the owner back into a plain item.
    if (menu->m_items.empty())
        OwnerChanged(menu);
    return item;
}

bool CMenuTreeModel::MoveTopLevelMenu(int from, int to) {
    const int count = static_cast<int>(m_applet.m_menus.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    const QModelIndex root = RootIndex();
    // Qt's destination is the row before which the menu goes in the list as it was before the
    // move, so a move down adds one. For example, from 0 to 2 among three menus passes 3, and the
    // erase and insert then leave the menu last.
    if (!beginMoveRows(root, from, from, root, to > from ? to + 1 : to))
        return false;
    auto menu = std::move(m_applet.m_menus[static_cast<size_t>(from)]);
    m_applet.m_menus.erase(m_applet.m_menus.begin() + from);
    m_applet.m_menus.insert(m_applet.m_menus.begin() + to, std::move(menu));
    endMoveRows();
    return true;
}

bool CMenuTreeModel::MoveItem(CZephraBody* fromMenu, int from, CZephraBody* toMenu, int to) {
    const QModelIndex source = MenuIndex(fromMenu);
    const QModelIndex target = MenuIndex(toMenu);
    if (!source.isValid() || !target.isValid() || from < 0 ||
        static_cast<size_t>(from) >= fromMenu->m_items.size())
        return false;
    const bool same = fromMenu == toMenu;
    // Within one menu, the last valid position is size - 1 because the item leaves before it is
    // put back. Another menu may take it at size, which appends.
    const size_t limit = same ? toMenu->m_items.size() - 1 : toMenu->m_items.size();
    if (to < 0 || static_cast<size_t>(to) > limit || (same && from == to))
        return false;
    CZephraItem* item = fromMenu->m_items[static_cast<size_t>(from)].get();
    // Never into itself or below it.
    if (toMenu == item->m_pSubMenu.get() || IsBelow(toMenu, item))
        return false;
    const bool targetWasEmpty = toMenu->m_items.empty();
    // As with top-level menus, the row is adjusted for Qt only when the move stays within one menu
    // and goes down.
    if (!beginMoveRows(source, from, from, target, same && to > from ? to + 1 : to))
        return false;
    auto owned = std::move(fromMenu->m_items[static_cast<size_t>(from)]);
    fromMenu->m_items.erase(fromMenu->m_items.begin() + from);
    toMenu->m_items.insert(toMenu->m_items.begin() + to, std::move(owned));
    // Only the holder changes. m_subMenus stays as it was, because the item keeps its own sub menu
    // and subtree.
    m_nodes[item].holder = toMenu;
    endMoveRows();
    // Kinds can change only when an item leaves one menu for another.
    if (!same) {
        if (fromMenu->m_items.empty())
            OwnerChanged(fromMenu);
        if (targetWasEmpty)
            OwnerChanged(toMenu);
    }
    return true;
}

// A record that is not in the tree is ignored and no signal is sent.
void CMenuTreeModel::RecordChanged(const void* record) {
    const QModelIndex index = IndexOf(record);
    if (index.isValid())
        emit dataChanged(index, index);
}
