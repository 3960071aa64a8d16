#pragma once
// The designer's live preview: a CMenuPreview fed from the owner's menu model. It shows the
// web form of the block with the widget's support files, marks the cell of the selected item
// (opening the sub menus that lead to it) and reports clicks on cells as items.
//
// CDesignerPreview knows the model and nothing of the designer's tree: a designer tells it when
// the model changed (ModelChanged, debounced by the pane) and which item is selected, and
// listens to OnItemClicked. AddDesignerPreview wires it to the designer dialog.
//
// Ownership: the preview and its pane are children of the parent widget given.

#include "preview/menupreview.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class CAppletParameters;
class CZephra;
class CZephraItem;
class CDlgMenuDesigner;

class CDesignerPreview : public QObject {
public:
    CDesignerPreview(CZephra& owner, QWidget* parent);

    CMenuPreview* Pane() const { return m_pPane; }

    // The model changed: the pane renders again after a short pause.
    void ModelChanged();
    // The item to mark; null marks nothing (the root or a top-level menu is selected).
    void SetSelectedItem(const CZephraItem* item);
    // Called with the item of a clicked cell.
    std::function<void(CZephraItem*)> OnItemClicked;

    // The addresses ("M-K") of the cells from a top-level menu down to item's, as the last
    // markup pass over applet numbered the menus; empty when item has no cell (it, or an item
    // above it, is hidden; its menu was not written).
    static QStringList CellPath(const CAppletParameters& applet, const CZephraItem* item);
    // The item of a cell address, as the last markup pass numbered the menus; null for none.
    static CZephraItem* ItemAt(const CAppletParameters& applet, const QString& address);

private:
    CPreviewContent Content(EPreviewPart part);

    CZephra& m_owner;
    CMenuPreview* m_pPane = nullptr;
    const CZephraItem* m_pSelected = nullptr;
};

// Puts a live preview beside the designer's tree: changes of its tree model and steps on its
// undo stack re-render it; the selected item is marked; a click on a cell selects its node.
// Answers the pane to lay out (a child of designer).
QWidget* AddDesignerPreview(CDlgMenuDesigner& designer, CZephra& owner);
