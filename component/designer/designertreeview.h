#pragma once
// The designer's tree: a QTreeView over CMenuTreeModel that takes drops of its own nodes. A node
// dropped onto another becomes its first child (a top-level menu's first item, an item's first
// sub item); dropped in the upper or lower quarter of a row it becomes the sibling before or
// after it. With Ctrl the node is copied, otherwise moved. Whether a drop is allowed, and the
// drop itself, are the designer's (CDlgMenuDesigner::Drop): the view only finds where it lands.

#include <QModelIndex>
#include <QTreeView>
#include <functional>

class CMenuTreeModel;

class CDesignerTreeView : public QTreeView {
    Q_OBJECT
public:
    enum class EPlace { Onto, Above, Below };
    // Asked for every drag move (perform false) and for the drop (perform true).
    using DropHandler = std::function<bool(const void* record, const QModelIndex& target,
                                           EPlace place, bool copy, bool perform)>;

    explicit CDesignerTreeView(QWidget* parent = nullptr);
    void SetDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

    // The node and place a drop at pos (viewport coordinates) lands on; invalid below the rows.
    std::pair<QModelIndex, EPlace> DropTarget(const QPoint& pos) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Evaluates the drop event at its place; performs it when perform is set.
    bool Handle(QDropEvent* event, bool perform);
    CMenuTreeModel* TreeModel() const;

    DropHandler m_dropHandler;
};
