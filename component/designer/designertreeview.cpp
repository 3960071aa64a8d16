/*
 * Finds where a dragged node of the designer's tree would land, and leaves the decision to the
 * installed drop handler. Drag enter accepts only mime data the model recognises as one of its
 * records. Each drag move asks the handler with perform false, and the drop asks it with perform
 * true. The Ctrl key, read at each event, chooses copy over move.
 */
#include "component/designer/designertreeview.h"

#include "component/designer/menutreemodel.h"

#include <QDragMoveEvent>
#include <QDropEvent>

// Move is the default action; Handle sets the action itself on each event, from the Ctrl key.
CDesignerTreeView::CDesignerTreeView(QWidget* parent) : QTreeView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

CMenuTreeModel* CDesignerTreeView::TreeModel() const {
    return qobject_cast<CMenuTreeModel*>(model());
}

std::pair<QModelIndex, CDesignerTreeView::EPlace>
CDesignerTreeView::DropTarget(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    // Below the last row there is no target, and Handle refuses the invalid index.
    if (!index.isValid())
        return {QModelIndex(), EPlace::Onto};
    const QRect rect = visualRect(index);
    // The edge band is a quarter of the row height, at least 2 pixels. A 20-pixel row gives 5, so
    // offsets 0 to 4 from its top are Above, 15 to 19 are Below, and the rest are Onto.
    const int margin = std::max(2, rect.height() / 4);
    if (pos.y() - rect.top() < margin)
        return {index, EPlace::Above};
    if (rect.bottom() - pos.y() < margin)
        return {index, EPlace::Below};
    return {index, EPlace::Onto};
}

bool CDesignerTreeView::Handle(QDropEvent* event, bool perform) {
    CMenuTreeModel* treeModel = TreeModel();
    if (treeModel == nullptr || !m_dropHandler)
        return false;
    // Drags the model does not recognise as its own records are refused before the handler is
    // asked.
    const void* record = treeModel->DraggedRecord(event->mimeData());
    if (record == nullptr)
        return false;
    const auto [target, place] = DropTarget(event->position().toPoint());
    const bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
    // The handler both decides whether the drop is allowed and, with perform set, carries it out;
    // a false answer leaves the event unaccepted.
    if (!target.isValid() || !m_dropHandler(record, target, place, copy, perform))
        return false;
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    return true;
}

void CDesignerTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (TreeModel() != nullptr && TreeModel()->DraggedRecord(event->mimeData()) != nullptr)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDesignerTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // The view's own handling draws the indicator and scrolls; the answer is ours.
    QTreeView::dragMoveEvent(event);
    // Ignoring after the base class ran replaces its decision, so the cursor shows the handler's
    // answer.
    if (!Handle(event, false))
        event->ignore();
}

void CDesignerTreeView::dropEvent(QDropEvent* event) {
    if (Handle(event, true)) {
        // The drop has moved or copied the node already: the drag source must not remove
        // anything (a copy action tells it so).
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The base dropEvent is not called, so the view's auto-scroll, drag state and drop indicator
    // are reset here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
