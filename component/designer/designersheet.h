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
// page when it fails, then the new page's set-active.
//
// Sheets and pages are owned by their Qt parent (the designer dialog); they live from the
// designer's opening to its end and keep their active tab between selections.

#include <QString>
#include <QTabWidget>
#include <QWidget>

class CZephra;

// What the pages may do to the designer's tree.
class IDesignerTree {
public:
    virtual ~IDesignerTree() = default;
    // Sets the text of the selected node (the General page renames an item node, the Applet
    // Parameters page the root).
    virtual void SetSelectedNodeText(const QString& text) = 0;
};

class CDesignerPage : public QWidget {
    Q_OBJECT
public:
    CDesignerPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    virtual void OnSetActive() {}
    virtual bool OnKillActive() { return true; }
    // The help context of the page (131072 + its dialog id); 0 for none.
    virtual int HelpContext() const { return 0; }

protected:
    CZephra& Owner() const { return m_owner; }
    IDesignerTree* Tree() const { return m_pTree; }

private:
    CZephra& m_owner;
    IDesignerTree* m_pTree;
};

class CDesignerSheet : public QTabWidget {
    Q_OBJECT
public:
    CDesignerSheet(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    // The protocol steps of the active page; a sheet without pages does nothing (true).
    void SetActive();
    bool KillActive();
    // Adds a page (ownership passes to the sheet) under its tab label.
    void AddPage(CDesignerPage* page, const QString& label);
    CDesignerPage* ActivePage() const;

protected:
    CZephra& Owner() const { return m_owner; }
    IDesignerTree* Tree() const { return m_pTree; }

private:
    CZephra& m_owner;
    IDesignerTree* m_pTree;
};

// The two sheets of the designer, children of parent.
CDesignerSheet* CreateAppletPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent);
CDesignerSheet* CreateItemPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent);
