#pragma once
// CMenuTreeModel: the designer's tree as a Qt item model over the live CAppletParameters. One
// column; the root row is the applet, its children the top-level menus, a menu's children its
// items, an item's children the items of its sub menu.
//
// Every index carries the record it shows as its internal pointer (the applet, a CZephraBody or
// a CZephraItem). The model keeps a table of the records that are in the tree, so the kind of a
// node and its parent are looked up, never read from anything the view stores. A node's label,
// image and visibility are read from the record each time they are asked for.
//
// Structural edits go through the members below, which bracket each change with the begin/end
// calls of QAbstractItemModel: views, the selection and persistent indexes follow them without
// rebuilding anything. Records taken out of the tree are handed to the caller whole (with their
// sub menus), so an undo step can put the very same records back and every pointer to them
// stays valid. Changes of a record's fields are announced with RecordChanged.
//
// Roles: Qt::DisplayRole and Qt::EditRole give the label (an item's CR LF pairs as '\n'),
// Qt::DecorationRole the node image, kNodeImageRole (designerids.h) its index 0-6. Items and the
// root are editable in place; the edit is handed to the rename handler (the designer turns it
// into an undo step), the model never writes a label by itself. Items and top-level menus can be
// dragged: mimeData describes them under kNodeMimeType, and the designer's view performs drops.
//
// The model does not own the applet; the applet must outlive it and must not be changed behind
// its back while it exists (other than through the field setters the designer announces).

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CAppletParameters;
class CZephraBody;
class CZephraItem;

class CMenuTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class ENodeKind { None, Root, Menu, ParentItem, PlainItem };

    // The drag format of a node: the model's address and the record's, as decimal text.
    static constexpr const char* kNodeMimeType = "application/x-brimblezephra-node";

    explicit CMenuTreeModel(CAppletParameters& applet, QObject* parent = nullptr);
    ~CMenuTreeModel() override;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    CAppletParameters& Applet() const { return m_applet; }

    // Nodes and records.
    QModelIndex RootIndex() const;
    // The index of the applet, a top-level menu or an item in the tree; invalid for anything
    // else (a record taken out, a sub menu, null).
    QModelIndex IndexOf(const void* record) const;
    // The index whose children are menu's items: a top-level menu's own, a sub menu's owner
    // item's; invalid when menu is not in the tree.
    QModelIndex MenuIndex(const CZephraBody* menu) const;
    bool Contains(const void* record) const;
    ENodeKind Kind(const QModelIndex& index) const;
    static bool IsItemKind(ENodeKind kind) {
        return kind == ENodeKind::ParentItem || kind == ENodeKind::PlainItem;
    }
    // The top-level menu or item of index; null for other kinds.
    CZephraBody* TopLevelMenu(const QModelIndex& index) const;
    CZephraItem* Item(const QModelIndex& index) const;
    // The menu that directly holds an item in the tree; null for anything else.
    CZephraBody* HoldingMenu(const CZephraItem* item) const;
    // The menu whose items are index's children: a top-level menu itself, an item's sub menu;
    // null for the root.
    CZephraBody* ChildMenu(const QModelIndex& index) const;
    // Depth of a menu in the tree (0 for top-level menus); -1 when it is not in the tree.
    int MenuDepth(const CZephraBody* menu) const;
    // The depth of the menu a new item joins under index: -1 for the root, 0 for a top-level
    // menu, the depth of an item's sub menu.
    int TargetMenuDepth(const QModelIndex& index) const;
    // True when menu is item's sub menu or lies below it.
    bool IsBelow(const CZephraBody* menu, const CZephraItem* item) const;
    // Every item and every menu (top-level and sub menus) in the tree, in no particular order.
    std::vector<CZephraItem*> AllItems() const;
    std::vector<CZephraBody*> AllMenus() const;
    // The record of a node dragged out of this model, when data describes one that is still in
    // the tree; null otherwise.
    const void* DraggedRecord(const QMimeData* data) const;
    // The text a node shows (an item label's first line, a menu's name, the applet's name), for
    // the names of undo steps.
    QString ShortName(const void* record) const;
    // A menu's name as the tree shows it: the name the model gives every top-level menu in the
    // user's language, any other as it stands.
    static QString MenuName(const CZephraBody& menu);

    // Structural edits. Rows are positions among the siblings; an insert's row may be the count
    // (append). Out-of-range rows or a null record do nothing (and return null or false).
    void InsertTopLevelMenu(int row, std::unique_ptr<CZephraBody> menu);
    std::unique_ptr<CZephraBody> TakeTopLevelMenu(int row);
    void InsertItem(CZephraBody* menu, int row, std::unique_ptr<CZephraItem> item);
    std::unique_ptr<CZephraItem> TakeItem(CZephraBody* menu, int row);
    // Moves a top-level menu, or an item (with its sub menu) into any menu of the tree, so that
    // it ends at row `to` of its new siblings.
    bool MoveTopLevelMenu(int from, int to);
    bool MoveItem(CZephraBody* fromMenu, int from, CZephraBody* toMenu, int to);

    // Announces that the fields of record changed (its label, image or visibility).
    void RecordChanged(const void* record);

    // Called for an edit made in place: the node's index and the new text ('\n' for line
    // breaks). Without a handler nothing can be edited.
    using RenameHandler = std::function<bool(const QModelIndex&, const QString&)>;
    void SetRenameHandler(RenameHandler handler) { m_renameHandler = std::move(handler); }

private:
    struct CNode {
        bool item = false;             // an item; otherwise a top-level menu
        CZephraBody* holder = nullptr; // items: the menu that holds them
    };

    void Rebuild();
    // Adds item (held by holder) and everything below it to the tables; Forget takes them out.
    void Register(CZephraItem* item, CZephraBody* holder);
    void Forget(CZephraItem* item);
    void RegisterMenu(CZephraBody* menu);
    int RowOf(const void* record) const;
    int ImageOf(const QModelIndex& index) const;
    void OwnerChanged(const CZephraBody* menu);

    CAppletParameters& m_applet;
    QHash<const void*, CNode> m_nodes;                  // top-level menus and items in the tree
    QHash<const CZephraBody*, CZephraItem*> m_subMenus; // sub menu -> its owner item
    std::array<QIcon, 7> m_icons;
    RenameHandler m_renameHandler;
};
