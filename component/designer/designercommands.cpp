/*
 * Implements the designer's undo steps and the operations they are built from. A CDesignerStep
 * moves the selection through IStepSelection around QUndoCommand's own redo and undo, which run
 * its child operations. The place and move operations change the tree only through CMenuTreeModel;
 * a record taken out is handed between the model and the operation's unique_ptr. The field
 * operations read and write values through the member-pointer tables below, so Of and ApplyTo keep
 * one fixed order per record kind, and CFieldsOp keeps only the records whose before and after
 * captures differ.
 */
#include "component/designer/designercommands.h"

#include "component/designer/menutreemodel.h"

#include <array>

namespace {

// Member pointers to the fourteen text fields of an item. Of reads them in this order and ApplyTo
// writes back by the same index, so reordering the table would send values already held on the
// undo stack into other fields.
constexpr std::array kItemTexts = {
    &CZephraItem::m_strLabel,        &CZephraItem::m_strDescription,
    &CZephraItem::m_strImageNormal,  &CZephraItem::m_strImageOver,
    &CZephraItem::m_strImageClick,   &CZephraItem::m_strAudioOver,
    &CZephraItem::m_strAudioClick,   &CZephraItem::m_strImageNormalWeb,
    &CZephraItem::m_strImageOverWeb, &CZephraItem::m_strImageClickWeb,
    &CZephraItem::m_strAudioOverWeb, &CZephraItem::m_strAudioClickWeb,
    &CZephraItem::m_strTarget,       &CZephraItem::m_strLink};

// The ten layout values of a menu. std::array deduces one element type, so every entry must point
// to a member of the same type, the one pushed into CMenuLook::layout.
constexpr std::array kMenuLayout = {&CZephraBody::m_clrBack,      &CZephraBody::m_nBackStyle,
                                    &CZephraBody::m_nOrientation, &CZephraBody::m_nCorner,
                                    &CZephraBody::m_nX,           &CZephraBody::m_nY,
                                    &CZephraBody::m_nItemWidth,   &CZephraBody::m_nItemHeight,
                                    &CZephraBody::m_nItemGap,     &CZephraBody::m_nBorderWidth};

// The applet's text settings, stored by index in CAppletFields::texts.
constexpr std::array kAppletTexts = {
    &CAppletParameters::m_strName,     &CAppletParameters::m_strImage,
    &CAppletParameters::m_strAudio,    &CAppletParameters::m_strLoadingMessage,
    &CAppletParameters::m_strAudioWeb, &CAppletParameters::m_strImageWeb,
    &CAppletParameters::m_strCodebase};

// The applet's numeric settings, including the colour and the progress-bar flag; all must share
// one member type, the one held in CAppletFields::numbers.
constexpr std::array kAppletNumbers = {
    &CAppletParameters::m_nAlign,  &CAppletParameters::m_nWidth,      &CAppletParameters::m_nHeight,
    &CAppletParameters::m_clrBack, &CAppletParameters::m_nImageMode,  &CAppletParameters::m_nImageX,
    &CAppletParameters::m_nImageY, &CAppletParameters::m_bProgressBar};

} // namespace

// ---- Steps

CDesignerStep::CDesignerStep(IStepSelection& selection, const QString& text,
                             const void* selectAfterRedo, const void* selectAfterUndo,
                             bool selectFirst)
    : QUndoCommand(text), m_selection(selection), m_pRedoSelection(selectAfterRedo),
      m_pUndoSelection(selectAfterUndo), m_bSelect(selectFirst) {}

// With m_bSelect false the first redo only runs the children and leaves the selection alone.
// Setting the flag here makes every later redo select as usual.
void CDesignerStep::redo() {
    if (!m_bSelect) {
        m_bSelect = true;
        QUndoCommand::redo();
        return;
    }
    // The node to be selected goes first when it is there already: the selection then never
    // rests on a node being taken out.
    m_selection.SelectRecordForStep(m_pRedoSelection);
    // Selecting again after the children have run picks up a node that redo has only just put into
    // the tree, which the first call could not find.
    QUndoCommand::redo();
    m_selection.SelectRecordForStep(m_pRedoSelection);
}

// Undo selects the same way around the reversed children: before them for a node that is already
// there, after them for one that undo puts back.
void CDesignerStep::undo() {
    m_selection.SelectRecordForStep(m_pUndoSelection);
    QUndoCommand::undo();
    m_selection.SelectRecordForStep(m_pUndoSelection);
}

// ---- Placing items and menus

CItemPlaceOp::CItemPlaceOp(CMenuTreeModel& model, CZephraBody* menu, int row,
                           std::unique_ptr<CZephraItem> item, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_pMenu(menu), m_nRow(row), m_bInsert(true),
      m_pDetached(std::move(item)) {}

// Removal form: m_pDetached stays empty until the first Detach.
CItemPlaceOp::CItemPlaceOp(CMenuTreeModel& model, CZephraBody* menu, int row, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_pMenu(menu), m_nRow(row), m_bInsert(false) {}

// Does nothing when no record is held, for example when the removal's Detach got nothing back from
// the model. After the move, the model owns the record and m_pDetached is empty.
void CItemPlaceOp::Attach() {
    if (m_pDetached)
        m_model.InsertItem(m_pMenu, m_nRow, std::move(m_pDetached));
}

// The model hands the record itself back, so later steps that hold its pointer still name the same
// object.
void CItemPlaceOp::Detach() {
    m_pDetached = m_model.TakeItem(m_pMenu, m_nRow);
}

// An insertion attaches on redo and detaches on undo; a removal does the reverse.
void CItemPlaceOp::redo() {
    m_bInsert ? Attach() : Detach();
}

void CItemPlaceOp::undo() {
    m_bInsert ? Detach() : Attach();
}

CMenuPlaceOp::CMenuPlaceOp(CMenuTreeModel& model, int row, std::unique_ptr<CZephraBody> menu,
                           QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_nRow(row), m_bInsert(true),
      m_pDetached(std::move(menu)) {}

CMenuPlaceOp::CMenuPlaceOp(CMenuTreeModel& model, int row, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_nRow(row), m_bInsert(false) {}

// As for items, but at a top-level row with no parent menu.
void CMenuPlaceOp::Attach() {
    if (m_pDetached)
        m_model.InsertTopLevelMenu(m_nRow, std::move(m_pDetached));
}

void CMenuPlaceOp::Detach() {
    m_pDetached = m_model.TakeTopLevelMenu(m_nRow);
}

void CMenuPlaceOp::redo() {
    m_bInsert ? Attach() : Detach();
}

void CMenuPlaceOp::undo() {
    m_bInsert ? Detach() : Attach();
}

// ---- Moves

CMoveItemOp::CMoveItemOp(CMenuTreeModel& model, CZephraBody* fromMenu, int from,
                         CZephraBody* toMenu, int to, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_pFromMenu(fromMenu), m_nFrom(from), m_pToMenu(toMenu),
      m_nTo(to) {}

// Undo swaps source and target. A move from (A, 2) to (B, 0) is undone by moving (B, 0) back to
// (A, 2).
void CMoveItemOp::redo() {
    m_model.MoveItem(m_pFromMenu, m_nFrom, m_pToMenu, m_nTo);
}

void CMoveItemOp::undo() {
    m_model.MoveItem(m_pToMenu, m_nTo, m_pFromMenu, m_nFrom);
}

CMoveMenuOp::CMoveMenuOp(CMenuTreeModel& model, int from, int to, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_nFrom(from), m_nTo(to) {}

// Undo moves from row m_nTo back to m_nFrom.
void CMoveMenuOp::redo() {
    m_model.MoveTopLevelMenu(m_nFrom, m_nTo);
}

void CMoveMenuOp::undo() {
    m_model.MoveTopLevelMenu(m_nTo, m_nFrom);
}

// ---- Field values

CItemTexts CItemTexts::Of(const CZephraItem& item) {
    CItemTexts values;
    values.texts.reserve(kItemTexts.size());
    // Reads the fields in kItemTexts order, so texts[i] belongs to kItemTexts[i].
    for (auto field : kItemTexts)
        values.texts.push_back(item.*field);
    values.visible = item.m_bVisible;
    return values;
}

void CItemTexts::ApplyTo(CZephraItem& item) const {
    // Bounded by both sizes: a shorter texts vector leaves the remaining fields as they are.
    for (size_t i = 0; i < kItemTexts.size() && i < texts.size(); ++i)
        item.*kItemTexts[i] = texts[i];
    item.m_bVisible = visible;
}

CMenuLook CMenuLook::Of(const CZephraBody& menu) {
    CMenuLook look;
    look.name = menu.m_strName;
    // Layout values are stored in kMenuLayout order.
    for (auto field : kMenuLayout)
        look.layout.push_back(menu.*field);
    look.normal = menu.m_styleNormal;
    look.over = menu.m_styleOver;
    look.click = menu.m_styleClick;
    look.visible = menu.m_bVisible;
    return look;
}

void CMenuLook::ApplyTo(CZephraBody& menu) const {
    menu.m_strName = name;
    // Index-matched to kMenuLayout, bounded like the item texts.
    for (size_t i = 0; i < kMenuLayout.size() && i < layout.size(); ++i)
        menu.*kMenuLayout[i] = layout[i];
    menu.m_styleNormal = normal;
    menu.m_styleOver = over;
    menu.m_styleClick = click;
    menu.m_bVisible = visible;
}

CAppletFields CAppletFields::Of(const CAppletParameters& applet) {
    CAppletFields fields;
    for (auto field : kAppletTexts)
        fields.texts.push_back(applet.*field);
    for (auto field : kAppletNumbers)
        fields.numbers.push_back(applet.*field);
    return fields;
}

void CAppletFields::ApplyTo(CAppletParameters& applet) const {
    for (size_t i = 0; i < kAppletTexts.size() && i < texts.size(); ++i)
        applet.*kAppletTexts[i] = texts[i];
    for (size_t i = 0; i < kAppletNumbers.size() && i < numbers.size(); ++i)
        applet.*kAppletNumbers[i] = numbers[i];
}

// Null pointers are skipped, so m_items and m_menus can be shorter than the lists given. The
// applet pointer is kept even when null, and m_applet is set only when it is not.
CRecordValues CRecordValues::Capture(const std::vector<CZephraItem*>& items,
                                     const std::vector<CZephraBody*>& menus,
                                     CAppletParameters* applet) {
    CRecordValues values;
    values.m_items.reserve(items.size());
    for (CZephraItem* item : items)
        if (item != nullptr)
            values.m_items.emplace_back(item, CItemTexts::Of(*item));
    values.m_menus.reserve(menus.size());
    for (CZephraBody* menu : menus)
        if (menu != nullptr)
            values.m_menus.emplace_back(menu, CMenuLook::Of(*menu));
    values.m_pApplet = applet;
    if (applet != nullptr)
        values.m_applet = CAppletFields::Of(*applet);
    return values;
}

// Uses the same pointers in the same order, so the result pairs index by index with this capture,
// as the CFieldsOp constructor requires.
CRecordValues CRecordValues::Recapture() const {
    std::vector<CZephraItem*> items;
    items.reserve(m_items.size());
    for (const auto& entry : m_items)
        items.push_back(entry.first);
    std::vector<CZephraBody*> menus;
    menus.reserve(m_menus.size());
    for (const auto& entry : m_menus)
        menus.push_back(entry.first);
    return Capture(items, menus, m_pApplet);
}

// Compares the two captures entry by entry at the same index; entries beyond the shorter capture
// are dropped. m_before and m_after always gain entries together, so they stay aligned.
CFieldsOp::CFieldsOp(CMenuTreeModel& model, const CRecordValues& before, const CRecordValues& after,
                     bool alreadyApplied, QUndoCommand* parent)
    : QUndoCommand(parent), m_model(model), m_bSkipRedo(alreadyApplied) {
    // Both captures name the same records in the same order; keep the ones that changed.
    for (size_t i = 0; i < before.m_items.size() && i < after.m_items.size(); ++i)
        if (!(before.m_items[i].second == after.m_items[i].second)) {
            m_before.m_items.push_back(before.m_items[i]);
            m_after.m_items.push_back(after.m_items[i]);
        }
    for (size_t i = 0; i < before.m_menus.size() && i < after.m_menus.size(); ++i)
        if (!(before.m_menus[i].second == after.m_menus[i].second)) {
            m_before.m_menus.push_back(before.m_menus[i]);
            m_after.m_menus.push_back(after.m_menus[i]);
        }
    // The applet is kept only when both captures hold its values and they differ. The record
    // pointer comes from before and is shared by both sides.
    if (before.m_applet && after.m_applet && !(*before.m_applet == *after.m_applet)) {
        m_before.m_pApplet = m_after.m_pApplet = before.m_pApplet;
        m_before.m_applet = before.m_applet;
        m_after.m_applet = after.m_applet;
    }
}

// Writes each kept record through its raw pointer, so every record must still be alive; the place
// operations keep removed records whole, so this holds.
void CFieldsOp::Apply(const CRecordValues& values) const {
    for (const auto& [item, texts] : values.m_items)
        texts.ApplyTo(*item);
    for (const auto& [menu, look] : values.m_menus)
        look.ApplyTo(*menu);
    if (values.m_pApplet != nullptr && values.m_applet)
        values.m_applet->ApplyTo(*values.m_pApplet);
    Announce();
}

// Reads from m_after only; m_before names the same records, because the constructor fills both
// together.
void CFieldsOp::Announce() const {
    for (const auto& entry : m_after.m_items)
        m_model.RecordChanged(entry.first);
    for (const auto& entry : m_after.m_menus)
        m_model.RecordChanged(entry.first);
    if (m_after.m_pApplet != nullptr)
        m_model.RecordChanged(m_after.m_pApplet);
}

void CFieldsOp::redo() {
    // The values are already in the records, so the first redo only tells the model. Clearing the
    // flag makes every later redo apply m_after.
    if (m_bSkipRedo) {
        m_bSkipRedo = false;
        Announce();
        return;
    }
    Apply(m_after);
}

void CFieldsOp::undo() {
    Apply(m_before);
}
