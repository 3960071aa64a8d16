#pragma once
// CDlgMenuDesigner: the modal designer over one component object's live menu model. A tree view
// of the applet, its top-level menus, their items and the items of their sub menus (over
// CMenuTreeModel); tool buttons and a context menu with the commands Cut, Copy, Paste, Insert,
// Insert After, Delete, Visible, Move Up, Move Down, Undo and Redo; a pane that shows the applet
// sheet (root selected), the menu sheet under the notice heading (a top-level menu selected) or
// the item sheet (an item selected).
//
// Every change is one step on the dialog's QUndoStack: each command, each drop in the tree, each
// label edited in place, and what a page stores (one step per page left, per dialog confirmed).
// Steps hold the very records they take out of the tree, so undo puts back exactly what was
// there. Config (the component's automation method) keeps a copy of the model and puts it back
// when the dialog ends with Cancel; Cancel, Escape and the close box first ask whether to
// discard the steps made, when there are any.
//
// The pages store into the model at their kill-active step, which the dialog runs on the
// sheet's active page before the selection leaves a node, before a command changes the tree and
// on OK; the selection and OK are never held back by what the page reports. The dialog compares
// the records the shown page edits with their values when the page was filled, and records the
// difference as one step.
//
// The clipboard carries one item in archive form (ArchiveItem) under the format
// "BrimbleZephra2.1", as a plain QMimeData so that it outlives the component library. Data that
// does not load, or an item that would make the tree deeper than kMaxMenuDepth where it would
// go, disables Paste; Insert is disabled where the new item would be too deep, and a drop that
// would go too deep is refused.
//
// Command states follow signals: the selection, the model, the clipboard and the undo stack.
//
// For panes that show the menus beside the tree (SetSidePaneFactory): the tree model (TreeModel,
// whose standard signals tell of every change), the selected node (currentNodeChanged, and
// SelectItem / SelectRecord to move it) and a splitter on the right that takes the pane.
//
// The dialog is built with no parent (a top-level window without owner) and run application
// modal. It is owned by whoever builds it (the designer factory below keeps it on the stack of
// its DoModal).

#include "component/designer/designercommands.h"
#include "component/designer/designerids.h"
#include "component/designer/designersheet.h"
#include "component/designer/designertreeview.h"
#include "component/designer/menutreemodel.h"
#include "component/model/menumodel.h"
#include "component/server/zephra.h"

#include <QDialog>
#include <QModelIndex>
#include <array>
#include <memory>
#include <optional>

class CFlatIconButton;
class CZephra;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QUndoStack;

class CDlgMenuDesigner : public QDialog, public IDesignerTree, public IStepSelection {
    Q_OBJECT
public:
    explicit CDlgMenuDesigner(CZephra& owner, QWidget* parent = nullptr);
    ~CDlgMenuDesigner() override;

    // A pane for the right of the tree and the sheets, made for each designer that opens (null
    // for none). The pane becomes the dialog's child.
    using PFNSIDEPANE = QWidget* (*)(CDlgMenuDesigner& designer);
    static void SetSidePaneFactory(PFNSIDEPANE factory);

    // The tree model, the undo stack and the selection, for panes and tests.
    CMenuTreeModel* TreeModel() const { return m_pModel; }
    QUndoStack* UndoStack() const { return m_pUndoStack; }
    QModelIndex CurrentNode() const;
    // Selects the node of item (a top-level menu or the applet for SelectRecord); false when it
    // is not in the tree. The page of the node left stores its values first.
    bool SelectItem(const CZephraItem* item);
    bool SelectRecord(const void* record);
    // Adds a pane at the right of the splitter that holds the tree and the sheets.
    void AddSidePane(QWidget* pane);

    // IDesignerTree.
    void SetSelectedNodeText(const QString& text) override;
    void PageStored(const QString& text) override;
    void PageEdited() override;
    void ChangeTree(const QString& text, const std::function<void()>& change) override;
    // IStepSelection.
    void SelectRecordForStep(const void* record) override;

    // OK: the shown sheet's active page stores what it holds, then the dialog ends with OK.
    void accept() override;
    // Cancel, Escape and the close box: asks "Discard the changes made in this designer?" when
    // there are steps to discard; No keeps the dialog open.
    void reject() override;

    // The commands, on the selected node.
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnInsert();
    void OnInsertAfter();
    void OnDelete();
    void OnVisible();
    void OnMoveUp();
    void OnMoveDown();
    void OnUndo();
    void OnRedo();

    // Whether record (dragged from this tree) may be dropped at target; performs the drop as
    // one step when perform is set. copy puts a copy there and leaves the record in place.
    bool Drop(const void* record, const QModelIndex& target, CDesignerTreeView::EPlace place,
              bool copy, bool perform);

signals:
    // The selected node changed (index in TreeModel()).
    void currentNodeChanged(const QModelIndex& index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum ECommand {
        kCut,
        kCopy,
        kPaste,
        kInsert,
        kInsertAfter,
        kDelete,
        kVisible,
        kMoveUp,
        kMoveDown,
        kUndo,
        kRedo,
        kCommandCount
    };
    using ENodeKind = CMenuTreeModel::ENodeKind;

    void BuildControls();
    void UpdateCommandStates();
    void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    // The sheet that shows a node: the applet sheet for the root, the menu sheet for a top-level
    // menu, the item sheet for an item.
    CDesignerSheet* SheetFor(const QModelIndex& node) const;
    void ShowPaneFor(const QModelIndex& node);
    void SelectNode(const QModelIndex& node);

    // The records the shown page edits and their values now; the baseline steps are measured
    // against.
    CRecordValues PageRecords() const;
    void Rebaseline();
    // Records what the shown page has written into the model since the baseline as one step.
    void CommitPage(const QString& text = {});
    // Runs the shown page's kill-active step, then CommitPage.
    void StorePage();
    // Fills the shown page again from the model (after a step changed what it shows).
    void RefreshPage();
    // Pushes a step (built after StorePage) and shows its result.
    void PushStep(QUndoCommand* step);
    bool RenameNode(const QModelIndex& index, const QString& text);

    // The depth of the menu a new item would join under node (-1 for the root).
    int TargetMenuDepth(const QModelIndex& node) const;
    // A plain item's empty sub menu takes the look of a model menu at its depth, or of the menu
    // holding the item, as a child operation of step.
    void PrepareSubMenu(CZephraItem* item, QUndoCommand* step);
    bool CopySelectedItem();
    std::optional<int> ClipboardItemHeight();
    bool LoadClipboardItem(CZephraItem& target) const;
    void MoveNode(bool up);

    CZephra& m_owner;
    CAppletParameters& m_applet;
    CMenuTreeModel* m_pModel = nullptr;
    CDesignerTreeView* m_pTree = nullptr;
    QUndoStack* m_pUndoStack = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QWidget* m_pPane = nullptr;
    QLabel* m_pNotice = nullptr;
    CDesignerSheet* m_pAppletSheet = nullptr;
    CDesignerSheet* m_pMenuSheet = nullptr;
    CDesignerSheet* m_pItemSheet = nullptr;
    QMenu* m_pContextMenu = nullptr;
    std::array<QAction*, kCommandCount> m_actions{};
    std::array<CFlatIconButton*, kCommandCount> m_buttons{}; // null where a command has none
    CFlatIconButton* m_pOk = nullptr;
    CFlatIconButton* m_pCancel = nullptr;
    // The node whose page is shown and what its page's records held when it was filled.
    QPersistentModelIndex m_pageNode;
    CRecordValues m_baseline;
    // Set while a step moves the selection: the page left has stored already.
    bool m_bApplying = false;
    bool m_bCommitting = false;
    bool m_bClipboardKnown = false;
    std::optional<int> m_clipboardHeight;
};

// The designer Config runs; null when the process has no QApplication or this is not its
// thread (Config then answers false with nothing changed).
std::unique_ptr<IZephraDesigner> CreateMenuDesigner(CZephra& owner);
