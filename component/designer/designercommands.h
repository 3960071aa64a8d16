#pragma once
// The undo steps of the designer. Every change the designer makes to the menu tree is one
// CDesignerStep on its QUndoStack; a step is built from the small operations below (its
// children), which QUndoCommand runs in order on redo and in reverse on undo.
//
// Operations hold records, never copies of them: a node taken out of the tree is kept whole by
// the operation that took it, and put back as the same object, so every later step that names
// it stays right. Field values (labels, paths, menu looks, applet settings) are kept as before
// and after values of the records they belong to.
//
// All operations change the tree only through CMenuTreeModel, which tells the views.

#include "component/model/menumodel.h"

#include <QUndoCommand>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMenuTreeModel;

// Where a step leaves the selection; the designer implements it.
class IStepSelection {
public:
    virtual ~IStepSelection() = default;
    // Selects the node of record (the applet, a top-level menu or an item); nothing when it is
    // not in the tree. The page of the node being left stores nothing.
    virtual void SelectRecordForStep(const void* record) = 0;
};

// One undo step: its operations, then the selection it leaves after redo and after undo.
class CDesignerStep : public QUndoCommand {
public:
    // selectFirst false leaves the selection alone on the first redo (a step that records what
    // was done already, while the selection may be moving elsewhere).
    CDesignerStep(IStepSelection& selection, const QString& text, const void* selectAfterRedo,
                  const void* selectAfterUndo, bool selectFirst = true);
    void redo() override;
    void undo() override;

private:
    IStepSelection& m_selection;
    const void* m_pRedoSelection;
    const void* m_pUndoSelection;
    bool m_bSelect;
};

// Puts a detached item into a menu at row (insert), or takes the item at row out (remove).
class CItemPlaceOp : public QUndoCommand {
public:
    // Insert: item is put in on redo.
    CItemPlaceOp(CMenuTreeModel& model, CZephraBody* menu, int row,
                 std::unique_ptr<CZephraItem> item, QUndoCommand* parent);
    // Remove: the item at row is taken out on redo.
    CItemPlaceOp(CMenuTreeModel& model, CZephraBody* menu, int row, QUndoCommand* parent);
    void redo() override;
    void undo() override;

private:
    void Attach();
    void Detach();
    CMenuTreeModel& m_model;
    CZephraBody* m_pMenu;
    int m_nRow;
    bool m_bInsert;
    std::unique_ptr<CZephraItem> m_pDetached;
};

// The same for top-level menus.
class CMenuPlaceOp : public QUndoCommand {
public:
    CMenuPlaceOp(CMenuTreeModel& model, int row, std::unique_ptr<CZephraBody> menu,
                 QUndoCommand* parent);
    CMenuPlaceOp(CMenuTreeModel& model, int row, QUndoCommand* parent);
    void redo() override;
    void undo() override;

private:
    void Attach();
    void Detach();
    CMenuTreeModel& m_model;
    int m_nRow;
    bool m_bInsert;
    std::unique_ptr<CZephraBody> m_pDetached;
};

// Moves an item from (fromMenu, from) so that it ends at row `to` of toMenu.
class CMoveItemOp : public QUndoCommand {
public:
    CMoveItemOp(CMenuTreeModel& model, CZephraBody* fromMenu, int from, CZephraBody* toMenu, int to,
                QUndoCommand* parent);
    void redo() override;
    void undo() override;

private:
    CMenuTreeModel& m_model;
    CZephraBody* m_pFromMenu;
    int m_nFrom;
    CZephraBody* m_pToMenu;
    int m_nTo;
};

class CMoveMenuOp : public QUndoCommand {
public:
    CMoveMenuOp(CMenuTreeModel& model, int from, int to, QUndoCommand* parent);
    void redo() override;
    void undo() override;

private:
    CMenuTreeModel& m_model;
    int m_nFrom;
    int m_nTo;
};

// The values of a record that pages and dialogs edit.
struct CItemTexts {
    std::vector<std::string> texts; // the fourteen text fields, in a fixed order
    int32_t visible = 1;
    static CItemTexts Of(const CZephraItem& item);
    void ApplyTo(CZephraItem& item) const;
    bool operator==(const CItemTexts&) const = default;
};
// A menu's name, ten layout values and three state styles (what CopyStyle copies), and its
// shown flag.
struct CMenuLook {
    std::string name;
    std::vector<int32_t> layout;
    ItemStateStyle normal, over, click;
    int32_t visible = 1;
    static CMenuLook Of(const CZephraBody& menu);
    void ApplyTo(CZephraBody& menu) const;
    bool operator==(const CMenuLook&) const = default;
};
// The applet's own settings (everything but its menus and the transient fields).
struct CAppletFields {
    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
    static CAppletFields Of(const CAppletParameters& applet);
    void ApplyTo(CAppletParameters& applet) const;
    bool operator==(const CAppletFields&) const = default;
};

// The values of a chosen set of records at one moment.
class CRecordValues {
public:
    // Takes the values of the records named now.
    static CRecordValues Capture(const std::vector<CZephraItem*>& items,
                                 const std::vector<CZephraBody*>& menus, CAppletParameters* applet);
    // The same records, read again now.
    CRecordValues Recapture() const;
    bool Empty() const { return m_items.empty() && m_menus.empty() && !m_applet; }

    std::vector<std::pair<CZephraItem*, CItemTexts>> m_items;
    std::vector<std::pair<CZephraBody*, CMenuLook>> m_menus;
    CAppletParameters* m_pApplet = nullptr;
    std::optional<CAppletFields> m_applet;
};

// Sets records from before to after values. Built from two captures of the same records; only
// the records whose values differ are kept. The first redo does nothing when the change has
// already been made (a page that stored its values).
class CFieldsOp : public QUndoCommand {
public:
    CFieldsOp(CMenuTreeModel& model, const CRecordValues& before, const CRecordValues& after,
              bool alreadyApplied, QUndoCommand* parent);
    bool Empty() const { return m_before.Empty(); }
    void redo() override;
    void undo() override;
    // Tells the model about every record this changes.
    void Announce() const;

private:
    void Apply(const CRecordValues& values) const;
    CMenuTreeModel& m_model;
    CRecordValues m_before;
    CRecordValues m_after;
    bool m_bSkipRedo;
};
