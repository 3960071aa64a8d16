#pragma once
// The property sheets the designer shows in its pane: the applet sheet while the root node is
// selected, the item sheet while an item node is. A sheet is a tab widget of pages; every page
// has the two steps of the page protocol:
//   set-active  fills the page's controls from the live model;
//   kill-active reads and checks its controls in order and stores what it read into the model,
//               answering false when a check failed (the failing control gets the focus).
// The designer calls them on the sheet's active page (SetActive / KillActive) when the
// selection arrives at or leaves a node and on OK; it never holds a selection move or OK back.
// Inside a sheet a change of tab runs the leaving page's kill-active first and stays on that
// page (with the failing control focused) when it fails, then the new page's set-active. A page
// whose set-active never ran stores nothing when it is left.
//
// The item sheet's pages work on the owner's current item and current menu (CZephra::
// CurrentItem / CurrentMenu), which the designer sets when an item node is selected: the item
// and the menu that directly holds it (SelectCurrentItem does both). Without them the item
// pages neither fill nor store anything (the General page shows empty texts).
//
// Sheets and pages are owned by their Qt parent (the designer dialog); they live from the
// designer's opening to its end and keep their active tab between selections.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <functional>

class CZephra;
class CZephraBody;
class CZephraItem;
class CAppletParameters;
class QFont;

// What the pages may do to the designer's tree.
class IDesignerTree {
public:
    virtual ~IDesignerTree() = default;
    // Sets the text of the selected node (the General page renames an item node, the Applet
    // Parameters page the root). The pages call it from their kill-active step and when the
    // label or name box loses the focus; while the selection is moving, the node meant is the
    // one being left. Line breaks of an item label come as '\n'.
    virtual void SetSelectedNodeText(const QString& text) = 0;
    // The page has written values into the model outside its kill-active step (a confirmed
    // Font dialog, a "..." button, Auto-Calculate Size): the designer makes them one undo step
    // named text.
    virtual void PageStored(const QString& text) { (void)text; }
    // The user finished an edit on the active page (left or confirmed a box, chose from a list,
    // clicked a choice): the designer stores the page at once, without a message for a box that
    // does not hold a valid value yet (that one is reported when the page is left), so the
    // preview shows the change and it is one undo step.
    virtual void PageEdited() {}
    // Runs change, which may set field values of any item and menu of the tree (never add,
    // remove or move records), as one undo step named text.
    virtual void ChangeTree(const QString& text, const std::function<void()>& change) {
        (void)text;
        change();
    }
};

class CDesignerPage : public QWidget {
    Q_OBJECT
public:
    CDesignerPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    virtual void OnSetActive() {}
    virtual bool OnKillActive() { return true; }
    // The help context of the page (131072 + its dialog id); 0 for none. F1 anywhere on the
    // page opens it.
    virtual int HelpContext() const { return 0; }

    // The control whose check failed last (null when none or gone); the sheet gives it the
    // focus again after it has stayed on the page.
    QWidget* FailedControl() const { return m_pFailedControl; }
    void SetFailedControl(QWidget* control) { m_pFailedControl = control; }

protected:
    CZephra& Owner() const { return m_owner; }
    IDesignerTree* Tree() const { return m_pTree; }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CZephra& m_owner;
    IDesignerTree* m_pTree;
    QPointer<QWidget> m_pFailedControl;
};

class CDesignerSheet : public QTabWidget {
    Q_OBJECT
public:
    CDesignerSheet(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    // The protocol steps of the active page; a sheet without pages does nothing (true). The
    // designer runs SetActive each time it shows the sheet for a node and KillActive before the
    // selection leaves it and on OK, ignoring the answer.
    void SetActive();
    bool KillActive();
    // Adds a page (ownership passes to the sheet) under its tab label; the user's finished edits
    // on it reach the tree's PageEdited.
    void AddPage(CDesignerPage* page, const QString& label);
    CDesignerPage* ActivePage() const;

    // The size of the designer's pane (221 x 240 dialog units) for font: the sheets are laid out
    // to fit in it.
    static QSize PaneSize(const QFont& font);
    // Dialog units of font in pixels, as dialog templates measure them: a horizontal unit is a
    // quarter of the average character width, a vertical one an eighth of the character height.
    static QSize DialogUnits(const QFont& font, int cx, int cy);

protected:
    CZephra& Owner() const { return m_owner; }
    IDesignerTree* Tree() const { return m_pTree; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void WatchEdits(CDesignerPage* page);

    CZephra& m_owner;
    IDesignerTree* m_pTree;
    QPointer<CDesignerPage> m_pActive; // the page whose set-active ran last
    bool m_bReverting = false;
};

// Makes item the owner's current item and the menu that directly holds it (searched through the
// top-level menus in order) its current menu. Null, or an item that is not in the tree, clears
// both.
void SelectCurrentItem(CZephra& owner, CZephraItem* item);
// The menu among the top-level menus and the menus below them that directly holds item; null
// when it is not in the tree.
CZephraBody* FindHoldingMenu(const CAppletParameters& applet, const CZephraItem* item);

// The two sheets of the designer, children of parent.
CDesignerSheet* CreateAppletPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent);
CDesignerSheet* CreateItemPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent);
// The sheet of a top-level menu: its Style page and its three state pages, working on the
// owner's current menu alone (there is no current item while a menu is selected).
CDesignerSheet* CreateMenuPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent);
