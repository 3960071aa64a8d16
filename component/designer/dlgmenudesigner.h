#pragma once
// CDlgMenuDesigner: the modal designer over one component object's live menu model. A tree of the
// applet, its top-level menus, their items and the items of their sub menus; seven tool buttons
// and a context menu with the commands Cut, Copy, Paste, Insert, Delete, Visible, Move Up and
// Move Down; a pane that shows the applet sheet (root selected), the item sheet (an item
// selected) or a notice (a top-level menu selected).
//
// Every command edits the model at once; there is no apply step. Config (the component's
// automation method) keeps a copy of the model and puts it back when the dialog ends with
// Cancel. The sheets' pages store into the model at their kill-active step, which the dialog
// runs on the sheet's active page before the selection leaves a node and on OK; the selection
// and OK are never held back by what the page reports.
//
// The clipboard carries one item in archive form (ArchiveItem) under the format
// "BrimbleZephra2.1", as a plain QMimeData so that it outlives the component library. Data that
// does not load, or an item that would make the tree deeper than kMaxMenuDepth where it would
// go, disables Paste; Insert is disabled where the new item would be too deep.
//
// The dialog is built with no parent (a top-level window without owner) and run application
// modal. It is owned by whoever builds it (the designer factory below keeps it on the stack of
// its DoModal).

#include "component/designer/designerids.h"
#include "component/designer/designersheet.h"
#include "component/model/menumodel.h"
#include "component/server/zephra.h"

#include <QByteArray>
#include <QDialog>
#include <QIcon>
#include <array>
#include <memory>
#include <optional>

class CFlatIconButton;
class CZephra;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgMenuDesigner : public QDialog, public IDesignerTree {
public:
    explicit CDlgMenuDesigner(CZephra& owner, QWidget* parent = nullptr);
    ~CDlgMenuDesigner() override;

    // IDesignerTree: renames the node whose page is shown (the selected node).
    void SetSelectedNodeText(const QString& text) override;

    // OK: the shown sheet's active page stores what it holds, then the dialog ends with OK.
    void accept() override;

    // Evaluates which commands apply to the selected node and enables (and checks) the context
    // menu entries and the tool buttons accordingly. Runs whenever the event loop goes idle.
    void UpdateCommandStates();

    // The commands, on the selected node.
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnInsert();
    void OnDelete();
    void OnVisible();
    void OnMoveUp();
    void OnMoveDown();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class ENodeKind { Root, Menu, ParentItem, PlainItem };
    enum ECommand {
        kCut,
        kCopy,
        kPaste,
        kInsert,
        kDelete,
        kVisible,
        kMoveUp,
        kMoveDown,
        kCommandCount
    };

    void BuildControls();
    void FillTree();
    void OnCurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // The sheet that shows node's record: the applet sheet for the root, the item sheet for an
    // item, none for a top-level menu (or where the sheet could not be built).
    CDesignerSheet* SheetFor(const QTreeWidgetItem* node) const;
    void ShowPaneFor(QTreeWidgetItem* node);
    // Selects node; with killActive false the page of the node left stores nothing (its record
    // is about to go).
    void SelectNode(QTreeWidgetItem* node, bool killActive);

    // Nodes and the records they show.
    static int NodeImage(const QTreeWidgetItem* node);
    static ENodeKind NodeKind(const QTreeWidgetItem* node);
    static int NodeDepth(const QTreeWidgetItem* node);
    static CZephraBody* NodeMenu(const QTreeWidgetItem* node);
    static CZephraItem* NodeItem(const QTreeWidgetItem* node);
    // The menu that directly holds the item of an item node.
    static CZephraBody* HoldingMenu(const QTreeWidgetItem* itemNode);
    // The depth of the menu a new item would join under node: 0 for a top-level menu node, the
    // depth of the item's sub menu for an item node, -1 for the root.
    static int TargetMenuDepth(const QTreeWidgetItem* node);
    void SetNodeImage(QTreeWidgetItem* node, int image) const;
    QTreeWidgetItem* MakeMenuNode(CZephraBody* menu) const;
    // A node for item with the nodes of its whole sub menu tree below it (collapsed).
    QTreeWidgetItem* MakeItemNode(CZephraItem* item) const;
    // Gives a plain item's empty sub menu the settings of a model menu at its depth, or of the
    // menu holding the item, before its first item arrives.
    void PrepareSubMenu(QTreeWidgetItem* itemNode);
    // After an item left the sub menu of the item at parentNode: plain item image when empty.
    void RefreshParentImage(QTreeWidgetItem* parentNode);
    void InsertFirstChild(QTreeWidgetItem* parentNode, QTreeWidgetItem* child);
    void ReplaceMovedNode(QTreeWidgetItem* node, bool up);
    // Moves the selected menu or item one place up or down among its siblings, when it can go.
    void MoveNode(bool up);
    bool CopySelectedItem();

    // The height of the item on the clipboard (0 for an item without sub items), or nullopt
    // when the clipboard holds no readable item. Cached until the clipboard changes.
    std::optional<int> ClipboardItemHeight();
    bool LoadClipboardItem(CZephraItem& target) const;

    CZephra& m_owner;
    CAppletParameters& m_applet;
    // The seven node images, by image index, painted once.
    std::array<QIcon, 7> m_nodeIcons;
    QTreeWidget* m_pTree = nullptr;
    QWidget* m_pPane = nullptr;
    QLabel* m_pNotice = nullptr;
    CDesignerSheet* m_pAppletSheet = nullptr;
    CDesignerSheet* m_pItemSheet = nullptr;
    QMenu* m_pContextMenu = nullptr;
    std::array<QAction*, kCommandCount> m_actions{};
    std::array<CFlatIconButton*, kCommandCount> m_buttons{}; // null where a command has none
    CFlatIconButton* m_pOk = nullptr;
    CFlatIconButton* m_pCancel = nullptr;
    // The node whose sheet the pane shows (the node a page renames).
    QTreeWidgetItem* m_pPageNode = nullptr;
    bool m_bKillActive = true;
    bool m_bClipboardKnown = false;
    std::optional<int> m_clipboardHeight;
};

// The designer Config runs; null when the process has no QApplication or this is not its
// thread (Config then answers false with nothing changed).
std::unique_ptr<IZephraDesigner> CreateMenuDesigner(CZephra& owner);
