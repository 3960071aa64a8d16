/*
 * Keeps the applet's menu tree. CAppletParameters owns the top-level menus, each CZephraBody owns
 * its items, and each CZephraItem owns an optional sub menu through a pointer-sized CSubMenuSlot;
 * while no menu is made, the slot holds only the sub menu's number. Walks over the tree, copies,
 * comparisons and destruction run from explicit work lists rather than by recursion, so deep trees
 * do not deepen the call stack. When archived, a menu writes its fields, three state styles and
 * its items, and each item writes its sub menu before its texts; the reader limits depth and item
 * counts against the bytes left. NumberMenus fills m_flatItems with raw pointers into the tree,
 * and Reset and CopyFrom clear that list before freeing menus.
 */
#include "component/model/menumodel.h"

#include "platform/archive/archive.h"
#include "platform/text/pathutil.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

// Destroys menus and everything below them one record at a time: each menu hands the sub menus
// of its items to the work list before it dies, so no destructor ever recurses.
void DestroyMenus(std::vector<std::unique_ptr<CZephraBody>> pending) {
    // Each loop step owns one menu. Detaching its items' sub menus before clearing m_items leaves
    // the item and menu destructors no sub menus to free.
    while (!pending.empty()) {
        std::unique_ptr<CZephraBody> menu = std::move(pending.back());
        pending.pop_back();
        for (auto& item : menu->m_items) {
            if (item && item->m_pSubMenu.Peek() != nullptr)
                pending.push_back(item->m_pSubMenu.Take());
        }
        menu->m_items.clear();
    }
}

// Moves the sub menus out of the items, clears the list, then frees the detached menus from a work
// list; items ends up empty in every case.
void DestroyItems(std::vector<std::unique_ptr<CZephraItem>>& items) {
    std::vector<std::unique_ptr<CZephraBody>> pending;
    for (auto& item : items) {
        if (item && item->m_pSubMenu.Peek() != nullptr)
            pending.push_back(item->m_pSubMenu.Take());
    }
    items.clear();
    DestroyMenus(std::move(pending));
}

// Narrows a 64-bit result to the int32 range by clamping, so sums of large coordinates stick at
// the limits instead of wrapping.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Position of record in list, found by identity; -1 when it is not there.
template <typename T>
int32_t IndexOf(const std::vector<std::unique_ptr<T>>& list, const T* record) {
    if (record == nullptr)
        return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == record)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Swaps the entry at index with the one after it. A negative index, the last position or any later
// one gives false and changes nothing.
template <typename T> bool SwapWithNext(std::vector<std::unique_ptr<T>>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) + 1 >= list.size())
        return false;
    std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(index) + 1]);
    return true;
}

// Calls visit(menu) for menu and, when below is true, every menu under it.
template <typename Visit> void ForEachMenu(CZephraBody* menu, bool below, Visit visit) {
    // Menus are visited in stack order, not item order; the callers here only assign fields, so
    // the order does not change their result. menu must not be null.
    std::vector<CZephraBody*> pending{menu};
    while (!pending.empty()) {
        CZephraBody* current = pending.back();
        pending.pop_back();
        visit(*current);
        if (below) {
            for (const auto& item : current->m_items) {
                if (CZephraBody* sub = item->m_pSubMenu.Peek())
                    pending.push_back(sub);
            }
        }
    }
}

// Smallest size of an archived item: its short object tag, a sub menu with empty name and
// extras and no items, fourteen empty texts and the shown flag.
constexpr size_t kMinMenuBytes = 1 + 10 * 4 + 3 * (13 * 4 + 1) + 4 + 4;
// The sums follow SerializeAt, counting each empty text as 1 byte as they do. A menu writes its
// name, 10 int32 fields, three styles of 13 int32 fields plus an extra text, the shown flag and
// the item count: 1 + 40 + 159 + 8 = 208 bytes. An item adds its 2-byte tag, 14 texts and its
// flag, 228 bytes in all.
constexpr size_t kMinItemBytes = 2 + kMinMenuBytes + 14 * 1 + 4;

// The class list the readers here pass to ReadObjectTag.
constexpr CArchiveClass kArchiveClasses[] = {{kItemClassName, kItemSchema}};

// The thirteen numbers and the extra text go out in this fixed order. ReadStyle reads the same
// list, so a field added to one needs the same place in the other.
void WriteStyle(CArchiveWriter& archive, const ItemStateStyle& style) {
    for (int32_t value :
         {style.clrBack, style.clrText, style.nBorder, style.nBackground, style.nGradient,
          style.nEffect, style.nFont, style.nFontSize, style.nFontStyle, style.nTextAlign,
          style.nTextOffset, style.nImageAlign, style.nImageOffset})
        archive.WriteInt32(value);
    archive.WriteString(style.strExtra);
}

void ReadStyle(CArchiveReader& archive, ItemStateStyle& style) {
    for (int32_t* field :
         {&style.clrBack, &style.clrText, &style.nBorder, &style.nBackground, &style.nGradient,
          &style.nEffect, &style.nFont, &style.nFontSize, &style.nFontStyle, &style.nTextAlign,
          &style.nTextOffset, &style.nImageAlign, &style.nImageOffset})
        *field = archive.ReadInt32();
    style.strExtra = archive.ReadString();
}

// Compares the fourteen texts and the shown flag that CopyTextsFrom copies; the sub menu is left
// to SameMenuTree.
bool SameItemFields(const CZephraItem& a, const CZephraItem& b) {
    return a.m_strLabel == b.m_strLabel && a.m_strDescription == b.m_strDescription &&
           a.m_strImageNormal == b.m_strImageNormal && a.m_strImageOver == b.m_strImageOver &&
           a.m_strImageClick == b.m_strImageClick && a.m_strAudioOver == b.m_strAudioOver &&
           a.m_strAudioClick == b.m_strAudioClick &&
           a.m_strImageNormalWeb == b.m_strImageNormalWeb &&
           a.m_strImageOverWeb == b.m_strImageOverWeb &&
           a.m_strImageClickWeb == b.m_strImageClickWeb &&
           a.m_strAudioOverWeb == b.m_strAudioOverWeb &&
           a.m_strAudioClickWeb == b.m_strAudioClickWeb && a.m_strTarget == b.m_strTarget &&
           a.m_strLink == b.m_strLink && a.m_bVisible == b.m_bVisible;
}

// The menu number is not compared, and items are compared only by count. SameMenuTree compares the
// items themselves and relies on the equal counts checked here before it indexes the second list.
bool SameMenuFields(const CZephraBody& a, const CZephraBody& b) {
    return a.m_strName == b.m_strName && a.m_clrBack == b.m_clrBack &&
           a.m_nBackStyle == b.m_nBackStyle && a.m_nOrientation == b.m_nOrientation &&
           a.m_nCorner == b.m_nCorner && a.m_nX == b.m_nX && a.m_nY == b.m_nY &&
           a.m_nItemWidth == b.m_nItemWidth && a.m_nItemHeight == b.m_nItemHeight &&
           a.m_nItemGap == b.m_nItemGap && a.m_nBorderWidth == b.m_nBorderWidth &&
           a.m_styleNormal == b.m_styleNormal && a.m_styleOver == b.m_styleOver &&
           a.m_styleClick == b.m_styleClick && a.m_bVisible == b.m_bVisible &&
           a.m_items.size() == b.m_items.size();
}

} // namespace

// Rectangles that IsRectEmpty reports empty take no part: an empty and a non-empty one give the
// non-empty one, and two empty ones give a default CRect.
CRect UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty())
        return b.IsRectEmpty() ? CRect{} : b;
    if (b.IsRectEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// ---- CSubMenuSlot

static_assert(sizeof(CSubMenuSlot) == sizeof(void*) && alignof(CZephraBody) >= 2);

namespace {

// One default-constructed menu shared for the program's life. OrDefault hands it out for unmade
// sub menus and IsDefaultEmpty compares against it.
const CZephraBody& DefaultSubMenu() {
    static const CZephraBody menu;
    return menu;
}

} // namespace

// The source is left unmade with number -1, so its destructor frees nothing.
CSubMenuSlot::CSubMenuSlot(CSubMenuSlot&& other) noexcept
    : m_nValue(std::exchange(other.m_nValue, Unmade(-1))) {}

CSubMenuSlot& CSubMenuSlot::operator=(CSubMenuSlot&& other) noexcept {
    if (this != &other) {
        // The other slot's value is taken before Destroy frees this slot's menu, and self-move is
        // skipped, so moving a slot onto itself keeps its menu.
        const uintptr_t taken = std::exchange(other.m_nValue, Unmade(-1));
        Destroy();
        m_nValue = taken;
    }
    return *this;
}

// Frees the old menu first. A null argument leaves the slot unmade with number -1, dropping any
// number it held.
CSubMenuSlot& CSubMenuSlot::operator=(std::unique_ptr<CZephraBody> menu) noexcept {
    Destroy();
    if (menu)
        m_nValue = reinterpret_cast<uintptr_t>(menu.release());
    return *this;
}

CSubMenuSlot::~CSubMenuSlot() {
    Destroy();
}

// The slot is set unmade before the menu is freed, so it never holds a pointer to a menu being
// destroyed; freeing goes through DestroyMenus so it runs from a work list.
void CSubMenuSlot::Destroy() noexcept {
    CZephraBody* menu = Peek();
    m_nValue = Unmade(-1);
    if (menu == nullptr)
        return;
    std::vector<std::unique_ptr<CZephraBody>> pending;
    pending.emplace_back(menu);
    DestroyMenus(std::move(pending));
}

// Makes the sub menu on first use, even through a const slot, and carries over the number stored
// while the slot was unmade, so numbers set by NumberMenus survive the making.
CZephraBody* CSubMenuSlot::get() const {
    if (CZephraBody* menu = Peek())
        return menu;
    auto menu = std::make_unique<CZephraBody>();
    menu->m_nNumber = Number();
    m_nValue = reinterpret_cast<uintptr_t>(menu.release());
    return Peek();
}

const CZephraBody& CSubMenuSlot::OrDefault() const noexcept {
    const CZephraBody* menu = Peek();
    return menu != nullptr ? *menu : DefaultSubMenu();
}

int32_t CSubMenuSlot::Number() const noexcept {
    if (const CZephraBody* menu = Peek())
        return menu->m_nNumber;
    // While the slot is unmade, the number is read back from the bits above the lowest one,
    // narrowed to 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(m_nValue >> 1));
}

// Const like get(): a made menu takes the number itself, and an unmade slot stores it in its own
// value.
void CSubMenuSlot::SetNumber(int32_t number) const noexcept {
    if (CZephraBody* menu = Peek())
        menu->m_nNumber = number;
    else
        m_nValue = Unmade(number);
}

// Hands over ownership of the menu, or an empty pointer when the slot was unmade; either way the
// slot ends unmade with number -1.
std::unique_ptr<CZephraBody> CSubMenuSlot::Take() noexcept {
    std::unique_ptr<CZephraBody> menu(Peek());
    m_nValue = Unmade(-1);
    return menu;
}

void CSubMenuSlot::Swap(CSubMenuSlot& other) noexcept {
    std::swap(m_nValue, other.m_nValue);
}

// ---- CZephraItem

CZephraItem::CZephraItem(std::string label) : m_strLabel(std::move(label)) {}

// Copies the sub menu through CZephraBody's copy constructor, which copies the whole tree below
// from a work list; the texts and shown flag follow.
CZephraItem::CZephraItem(const CZephraItem& source) {
    // A sub menu that holds nothing of its own stays unmade in the copy too.
    if (const CZephraBody* sub = source.m_pSubMenu.Peek(); sub != nullptr && !sub->IsDefaultEmpty())
        m_pSubMenu = std::make_unique<CZephraBody>(*sub);
    CopyTextsFrom(source);
}

CZephraItem::~CZephraItem() = default;

void CZephraItem::CopyTextsFrom(const CZephraItem& source) {
    m_strLabel = source.m_strLabel;
    m_strDescription = source.m_strDescription;
    m_strImageNormal = source.m_strImageNormal;
    m_strImageOver = source.m_strImageOver;
    m_strImageClick = source.m_strImageClick;
    m_strAudioOver = source.m_strAudioOver;
    m_strAudioClick = source.m_strAudioClick;
    m_strImageNormalWeb = source.m_strImageNormalWeb;
    m_strImageOverWeb = source.m_strImageOverWeb;
    m_strImageClickWeb = source.m_strImageClickWeb;
    m_strAudioOverWeb = source.m_strAudioOverWeb;
    m_strAudioClickWeb = source.m_strAudioClickWeb;
    m_strTarget = source.m_strTarget;
    m_strLink = source.m_strLink;
    m_bVisible = source.m_bVisible;
}

bool CZephraItem::SetSubMenu(std::unique_ptr<CZephraBody> menu) {
    if (!menu)
        return false;
    m_pSubMenu = std::move(menu);
    return true;
}

// Swaps every field, the sub menu slot with its number included. LoadArchivedItem uses this to
// exchange a fully loaded item with its target.
void CZephraItem::Swap(CZephraItem& other) noexcept {
    using std::swap;
    swap(m_strLabel, other.m_strLabel);
    swap(m_strDescription, other.m_strDescription);
    swap(m_strImageNormal, other.m_strImageNormal);
    swap(m_strImageOver, other.m_strImageOver);
    swap(m_strImageClick, other.m_strImageClick);
    swap(m_strAudioOver, other.m_strAudioOver);
    swap(m_strAudioClick, other.m_strAudioClick);
    swap(m_strImageNormalWeb, other.m_strImageNormalWeb);
    swap(m_strImageOverWeb, other.m_strImageOverWeb);
    swap(m_strImageClickWeb, other.m_strImageClickWeb);
    swap(m_strAudioOverWeb, other.m_strAudioOverWeb);
    swap(m_strAudioClickWeb, other.m_strAudioClickWeb);
    swap(m_strTarget, other.m_strTarget);
    swap(m_strLink, other.m_strLink);
    m_pSubMenu.Swap(other.m_pSubMenu);
    swap(m_bVisible, other.m_bVisible);
}

void CZephraItem::Serialize(CArchiveWriter& archive) const {
    SerializeAt(archive, 0);
}

// The sub menu comes first, then the fourteen texts in this order and the shown flag. An unmade
// sub menu is written as the shared default, so the reader always finds one. The text order
// differs from the order of the fields, and Deserialize must read the same list.
void CZephraItem::SerializeAt(CArchiveWriter& archive, int depth) const {
    m_pSubMenu.OrDefault().SerializeAt(archive, depth + 1);
    for (const std::string* text :
         {&m_strLabel, &m_strDescription, &m_strImageNormal, &m_strImageNormalWeb, &m_strImageOver,
          &m_strImageOverWeb, &m_strImageClick, &m_strImageClickWeb, &m_strAudioOver,
          &m_strAudioOverWeb, &m_strAudioClick, &m_strAudioClickWeb, &m_strTarget, &m_strLink})
        archive.WriteString(*text);
    archive.WriteInt32(m_bVisible);
}

void CZephraItem::Deserialize(CArchiveReader& archive, int depth) {
    // An item in a menu at depth kMaxMenuDepth is refused here, so its sub menu at kMaxMenuDepth +
    // 1 is never read.
    if (depth >= kMaxMenuDepth)
        throw CArchiveException("menu tree nested too deeply");
    // Read into the sub menu this item owns; one that turns out to hold nothing of its own is
    // not kept when it had not been made before.
    const bool made = m_pSubMenu.Peek() != nullptr;
    m_pSubMenu->Deserialize(archive, depth + 1);
    if (!made && m_pSubMenu->IsDefaultEmpty())
        m_pSubMenu = std::unique_ptr<CZephraBody>();
    for (std::string* text :
         {&m_strLabel, &m_strDescription, &m_strImageNormal, &m_strImageNormalWeb, &m_strImageOver,
          &m_strImageOverWeb, &m_strImageClick, &m_strImageClickWeb, &m_strAudioOver,
          &m_strAudioOverWeb, &m_strAudioClick, &m_strAudioClickWeb, &m_strTarget, &m_strLink})
        *text = archive.ReadString();
    m_bVisible = archive.ReadInt32();
}

// ---- CZephraBody

CZephraBody::CZephraBody(std::string name) : m_strName(std::move(name)) {}

// Copies style, shown flag and the whole item tree, but not the menu number.
CZephraBody::CZephraBody(const CZephraBody& source) {
    CopyStyle(source);
    m_bVisible = source.m_bVisible;
    CopyItemsFrom(source);
}

// Items go through DestroyItems, so their sub menus are freed from a work list rather than by
// nested destructors.
CZephraBody::~CZephraBody() {
    DestroyItems(m_items);
}

// Appends deep copies of source's items to this new menu, level by level from a work list so that
// the depth of the tree never reaches the call stack.
void CZephraBody::CopyItemsFrom(const CZephraBody& source) {
    // Pairs of source menu and copy. Each copy has its style set before it is queued, and its
    // items are filled in when it comes off the list.
    std::vector<std::pair<const CZephraBody*, CZephraBody*>> pending{{&source, this}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->m_items.reserve(from->m_items.size());
        for (const auto& item : from->m_items) {
            auto copy = std::make_unique<CZephraItem>();
            copy->CopyTextsFrom(*item);
            const CZephraBody* sub = item->m_pSubMenu.Peek();
            // A default-empty source sub menu is not made in the copy, as in the item copy
            // constructor. Otherwise the copy's sub menu is made through the slot, styled and
            // queued so that its items are copied later.
            if (sub != nullptr && !sub->IsDefaultEmpty()) {
                copy->m_pSubMenu->CopyStyle(*sub);
                copy->m_pSubMenu->m_bVisible = sub->m_bVisible;
                pending.emplace_back(sub, copy->m_pSubMenu.Peek());
            }
            to->m_items.push_back(std::move(copy));
        }
    }
}

// Copies name, colour, layout and the three state styles; items, shown flag and number keep their
// values.
void CZephraBody::CopyStyle(const CZephraBody& source) {
    m_strName = source.m_strName;
    m_clrBack = source.m_clrBack;
    m_nBackStyle = source.m_nBackStyle;
    m_nOrientation = source.m_nOrientation;
    m_nCorner = source.m_nCorner;
    m_nX = source.m_nX;
    m_nY = source.m_nY;
    m_nItemWidth = source.m_nItemWidth;
    m_nItemHeight = source.m_nItemHeight;
    m_nItemGap = source.m_nItemGap;
    m_nBorderWidth = source.m_nBorderWidth;
    m_styleNormal = source.m_styleNormal;
    m_styleOver = source.m_styleOver;
    m_styleClick = source.m_styleClick;
}

// A menu with items is never default-empty; without items it must match every compared field of a
// default-constructed menu. The number is not compared, so a numbered empty sub menu still counts
// as default-empty.
bool CZephraBody::IsDefaultEmpty() const {
    if (!m_items.empty())
        return false;
    const CZephraBody& fresh = DefaultSubMenu();
    return m_strName == fresh.m_strName && m_clrBack == fresh.m_clrBack &&
           m_nBackStyle == fresh.m_nBackStyle && m_nOrientation == fresh.m_nOrientation &&
           m_nCorner == fresh.m_nCorner && m_nX == fresh.m_nX && m_nY == fresh.m_nY &&
           m_nItemWidth == fresh.m_nItemWidth && m_nItemHeight == fresh.m_nItemHeight &&
           m_nItemGap == fresh.m_nItemGap && m_nBorderWidth == fresh.m_nBorderWidth &&
           m_styleNormal == fresh.m_styleNormal && m_styleOver == fresh.m_styleOver &&
           m_styleClick == fresh.m_styleClick && m_bVisible == fresh.m_bVisible;
}

// With all true every item counts; otherwise only items whose shown flag is non-zero.
int32_t CZephraBody::GetItemCount(bool all) const {
    if (all)
        return static_cast<int32_t>(m_items.size());
    return static_cast<int32_t>(std::count_if(
        m_items.begin(), m_items.end(), [](const auto& item) { return item->m_bVisible != 0; }));
}

CZephraItem* CZephraBody::GetItem(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

// New items go in front, not at the end; the returned pointer stays valid until the item is
// removed.
CZephraItem* CZephraBody::InsertNewItem() {
    m_items.insert(m_items.begin(), std::make_unique<CZephraItem>());
    return m_items.front().get();
}

bool CZephraBody::AddItem(std::unique_ptr<CZephraItem> item, bool atFront) {
    if (!item)
        return false;
    if (atFront)
        m_items.insert(m_items.begin(), std::move(item));
    else
        m_items.push_back(std::move(item));
    return true;
}

// The copy is deep and goes to the front; the returned pointer is to the copy, not to item.
CZephraItem* CZephraBody::AddItemCopy(const CZephraItem& item) {
    auto copy = std::make_unique<CZephraItem>(item);
    CZephraItem* result = copy.get();
    AddItem(std::move(copy), true);
    return result;
}

// Always true, also for a menu that is already empty.
bool CZephraBody::RemoveAllItems() {
    DestroyItems(m_items);
    return true;
}

// The index counts all items, hidden ones included; an out-of-range index changes nothing and
// gives false.
bool CZephraBody::RemoveItemAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return false;
    const auto at = m_items.begin() + index;
    std::unique_ptr<CZephraItem> removed = std::move(*at);
    m_items.erase(at);
    return true; // removed dies here, after the list is consistent again
}

bool CZephraBody::RemoveItem(const CZephraItem* item) {
    const int32_t index = IndexOf(m_items, item);
    return index >= 0 && RemoveItemAt(index);
}

// Moving up swaps with the previous item, so index 0 and any index past the end give false.
bool CZephraBody::MoveItemUp(int32_t index) {
    return index >= 1 && SwapWithNext(m_items, index - 1);
}

bool CZephraBody::MoveItemUp(const CZephraItem* item) {
    const int32_t index = IndexOf(m_items, item);
    return index >= 0 && MoveItemUp(index);
}

bool CZephraBody::MoveItemDown(int32_t index) {
    return SwapWithNext(m_items, index);
}

bool CZephraBody::MoveItemDown(const CZephraItem* item) {
    const int32_t index = IndexOf(m_items, item);
    return index >= 0 && MoveItemDown(index);
}

// Example: orientation 1 with three shown items 100 wide and 20 high and a gap of 5 gives 3 × 105
// − 5 = 310 wide by 20 high, and back style 2 adds one each way. The corner picks what sits at the
// origin plus m_nX, m_nY: 1 the right edge, 2 the bottom-right corner, 3 the bottom edge. Hidden
// items take no room, and the sums run in 64 bits before saturating.
CRect CZephraBody::GetRect(int32_t originX, int32_t originY) const {
    const int64_t shown = GetItemCount(false);
    const int64_t x = int64_t{originX} + m_nX;
    const int64_t y = int64_t{originY} + m_nY;
    // Without shown items there is nothing to draw, whatever sizes damaged data may carry.
    if (shown == 0)
        return {Saturate(x), Saturate(y), Saturate(x), Saturate(y)};
    int64_t width = m_nItemWidth;
    int64_t height = m_nItemHeight;
    if (m_nOrientation == 1)
        width = shown * (int64_t{m_nItemWidth} + m_nItemGap) - m_nItemGap;
    else
        height = shown * (int64_t{m_nItemHeight} + m_nItemGap) - m_nItemGap;
    if (m_nBackStyle == 2) {
        ++width;
        ++height;
    }
    int64_t left = x;
    int64_t top = y;
    switch (m_nCorner) {
    case 1:
        left = x - width;
        break;
    case 2:
        left = x - width;
        top = y - height;
        break;
    case 3:
        top = y - height;
        break;
    default: // 0, and whatever damaged data holds
        break;
    }
    return {Saturate(left), Saturate(top), Saturate(left + width), Saturate(top + height)};
}

void CZephraBody::Serialize(CArchiveWriter& archive) const {
    SerializeAt(archive, 0);
}

// Past kMaxMenuDepth this throws std::length_error. ArchiveItem measures depth the same way first
// and returns no bytes rather than reach this.
void CZephraBody::SerializeAt(CArchiveWriter& archive, int depth) const {
    if (depth > kMaxMenuDepth)
        throw std::length_error("menu tree nested too deeply to archive");
    archive.WriteString(m_strName);
    for (int32_t value : {m_clrBack, m_nBackStyle, m_nOrientation, m_nCorner, m_nX, m_nY,
                          m_nItemWidth, m_nItemHeight, m_nItemGap, m_nBorderWidth})
        archive.WriteInt32(value);
    WriteStyle(archive, m_styleNormal);
    WriteStyle(archive, m_styleOver);
    WriteStyle(archive, m_styleClick);
    archive.WriteInt32(m_bVisible);
    // The item count written here is what the reader checks against the bytes left; each item
    // follows with its own object tag.
    archive.WriteInt32(static_cast<int32_t>(m_items.size()));
    for (const auto& item : m_items) {
        archive.BeginObject(kItemClassName, kItemSchema);
        item->SerializeAt(archive, depth);
    }
}

// Fields are overwritten as they are read, and the old items are freed before the count is
// checked, so a read that throws leaves this menu partly loaded. LoadArchivedItem reads into a
// fresh item and leaves its target unchanged on failure.
void CZephraBody::Deserialize(CArchiveReader& archive, int depth) {
    if (depth > kMaxMenuDepth)
        throw CArchiveException("menu tree nested too deeply");
    m_strName = archive.ReadString();
    for (int32_t* field : {&m_clrBack, &m_nBackStyle, &m_nOrientation, &m_nCorner, &m_nX, &m_nY,
                           &m_nItemWidth, &m_nItemHeight, &m_nItemGap, &m_nBorderWidth})
        *field = archive.ReadInt32();
    ReadStyle(archive, m_styleNormal);
    ReadStyle(archive, m_styleOver);
    ReadStyle(archive, m_styleClick);
    m_bVisible = archive.ReadInt32();
    DestroyItems(m_items);
    // With kMinItemBytes at 228, 1000 bytes left allow at most 1000 / 228 = 4 items, so a count of
    // 5 is refused.
    const int32_t count = archive.ReadInt32();
    // Checked against the bytes left, so a forged count costs nothing before it is refused.
    if (count < 0 || static_cast<size_t>(count) > archive.Remaining() / kMinItemBytes)
        throw CArchiveException("menu item count larger than the archive can hold");
    std::string className;
    for (int32_t i = 0; i < count; ++i) {
        // A tag that ReadObjectTag reports as null ends the read with an exception.
        if (!archive.ReadObjectTag(kArchiveClasses, className))
            throw CArchiveException("menu holds a null item");
        auto item = std::make_unique<CZephraItem>();
        item->Deserialize(archive, depth);
        m_items.push_back(std::move(item));
    }
}

// ---- CAppletParameters

CAppletParameters::CAppletParameters()
    : m_strName(kDefaultAppletName), m_strLoadingMessage(kDefaultLoadingMessage),
      m_strClassFolder(ModuleFolderOf(reinterpret_cast<const void*>(&ColorToHex))) {}

// Frees the whole tree from a work list before the members' own destructors run.
CAppletParameters::~CAppletParameters() {
    DestroyMenus(std::move(m_menus));
}

// m_flatItems points into the menus, so it is emptied before they are freed. Other fields, among
// them the progress bar flag, loading message, class folder and web paths, keep their values.
void CAppletParameters::Reset() {
    m_flatItems.clear();
    DestroyMenus(std::exchange(m_menus, {}));
    m_strName = kDefaultAppletName;
    m_nAlign = 0;
    m_nWidth = 400;
    m_nHeight = 200;
    m_clrBack = 0;
    m_strImage.clear();
    m_nImageMode = 0;
    m_nImageX = 0;
    m_nImageY = 0;
    m_strAudio.clear();
    m_strCodebase.clear();
}

// The copies are made before any field changes, so a failing allocation leaves this object as it
// was. The old menus are freed only after the new ones are in place, and m_flatItems, which
// pointed into them, is cleared. Each copy is renamed to kTopLevelMenuName.
void CAppletParameters::CopyFrom(const CAppletParameters& source) {
    if (&source == this)
        return;
    std::vector<std::unique_ptr<CZephraBody>> copies;
    copies.reserve(source.m_menus.size());
    for (const auto& menu : source.m_menus) {
        copies.push_back(std::make_unique<CZephraBody>(*menu));
        copies.back()->m_strName = kTopLevelMenuName;
    }
    m_strName = source.m_strName;
    m_nAlign = source.m_nAlign;
    m_nWidth = source.m_nWidth;
    m_nHeight = source.m_nHeight;
    m_clrBack = source.m_clrBack;
    m_strImage = source.m_strImage;
    m_nImageMode = source.m_nImageMode;
    m_nImageX = source.m_nImageX;
    m_nImageY = source.m_nImageY;
    m_strAudio = source.m_strAudio;
    m_bProgressBar = source.m_bProgressBar;
    m_strLoadingMessage = source.m_strLoadingMessage;
    m_strClassFolder = source.m_strClassFolder;
    m_strAudioWeb = source.m_strAudioWeb;
    m_strImageWeb = source.m_strImageWeb;
    m_strCodebase = source.m_strCodebase;
    m_flatItems.clear();
    DestroyMenus(std::exchange(m_menus, std::move(copies)));
}

// The new menu takes the style of the first top-level menu that has items. It is then placed
// beside the existing menus: below their joint bounds when its orientation is 1, otherwise to
// their right, with the other coordinate at 0. It goes to the front of the list.
CZephraBody* CAppletParameters::InsertNewTopLevelMenu() {
    auto menu = std::make_unique<CZephraBody>(std::string(kTopLevelMenuName));
    if (const CZephraBody* style = FindMenuAtDepth(0))
        menu->CopyStyle(*style);
    const CRect bounds = GetTopLevelBounds();
    if (menu->m_nOrientation == 1) {
        menu->m_nX = 0;
        menu->m_nY = bounds.bottom;
    } else {
        menu->m_nX = bounds.right;
        menu->m_nY = 0;
    }
    m_menus.insert(m_menus.begin(), std::move(menu));
    return m_menus.front().get();
}

// Null is refused; any menu added here is renamed to kTopLevelMenuName.
bool CAppletParameters::AddTopLevelMenu(std::unique_ptr<CZephraBody> menu, bool atFront) {
    if (!menu)
        return false;
    menu->m_strName = kTopLevelMenuName;
    if (atFront)
        m_menus.insert(m_menus.begin(), std::move(menu));
    else
        m_menus.push_back(std::move(menu));
    return true;
}

// Always adds at the front; AddTopLevelMenu cannot refuse here because the copy is never null.
CZephraBody* CAppletParameters::AddTopLevelMenuCopy(const CZephraBody& menu) {
    auto copy = std::make_unique<CZephraBody>(menu);
    CZephraBody* result = copy.get();
    AddTopLevelMenu(std::move(copy), true);
    return result;
}

// Found by identity; the removed menu and its tree are freed after it leaves the list. m_flatItems
// is not touched.
bool CAppletParameters::RemoveTopLevelMenu(const CZephraBody* menu) {
    const int32_t index = IndexOf(m_menus, menu);
    if (index < 0)
        return false;
    const auto at = m_menus.begin() + index;
    std::unique_ptr<CZephraBody> removed = std::move(*at);
    m_menus.erase(at);
    return true;
}

// Identity lookup, then a swap with the neighbour; false at the ends or when menu is not in the
// list.
bool CAppletParameters::MoveTopLevelMenuUp(const CZephraBody* menu) {
    const int32_t index = IndexOf(m_menus, menu);
    return index >= 1 && SwapWithNext(m_menus, index - 1);
}

bool CAppletParameters::MoveTopLevelMenuDown(const CZephraBody* menu) {
    const int32_t index = IndexOf(m_menus, menu);
    return index >= 0 && SwapWithNext(m_menus, index);
}

// Returns the first menu, in pre-order by item order, that has items and lies depth levels below
// the top: depth 0 gives the first top-level menu with items. Menus without items never match.
CZephraBody* CAppletParameters::FindMenuAtDepth(int32_t depth) const {
    if (depth < 0)
        return nullptr;
    // Depth first in item order: children are pushed last to first.
    std::vector<std::pair<CZephraBody*, int32_t>> pending;
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it)
        pending.emplace_back(it->get(), 0);
    while (!pending.empty()) {
        auto [menu, level] = pending.back();
        pending.pop_back();
        if (menu->m_items.empty())
            continue;
        if (level == depth)
            return menu;
        for (auto it = menu->m_items.rbegin(); it != menu->m_items.rend(); ++it) {
            if (CZephraBody* sub = (*it)->m_pSubMenu.Peek())
                pending.emplace_back(sub, level + 1);
        }
    }
    return nullptr;
}

// Covers only top-level menus placed at origin 0,0; sub menus are not included. A menu without
// shown items yields a zero-size rectangle, which UnionRect drops when IsRectEmpty reports it
// empty.
CRect CAppletParameters::GetTopLevelBounds() const {
    CRect bounds;
    for (const auto& menu : m_menus)
        bounds = UnionRect(bounds, menu->GetRect(0, 0));
    return bounds;
}

// m_rcExtent is grown and never reset here, so repeated calls keep widening it.
void CAppletParameters::AccumulateExtent(const CZephraBody* menu, int32_t x, int32_t y) {
    // The union does not depend on the order of the menus, so a plain work list will do.
    std::vector<std::tuple<const CZephraBody*, int32_t, int32_t>> pending;
    if (menu != nullptr)
        pending.emplace_back(menu, x, y);
    while (!pending.empty()) {
        auto [current, originX, originY] = pending.back();
        pending.pop_back();
        if (current->m_items.empty())
            continue;
        const CRect rect = current->GetRect(originX, originY);
        m_rcExtent = UnionRect(m_rcExtent, rect);
        // cell counts shown items only, so hidden items take no place. A sub menu's origin is its
        // item's cell: with orientation 1, item width 100 and gap 5, the third shown item's sub
        // menu starts at rect.left + 210 and rect.top; otherwise it starts at rect.left and
        // rect.top + cell × (height + gap).
        int64_t cell = 0;
        for (const auto& item : current->m_items) {
            if (item->m_bVisible == 0)
                continue;
            const CZephraBody* sub = item->m_pSubMenu.Peek();
            if (sub == nullptr) {
                ++cell; // an empty sub menu adds nothing
                continue;
            }
            if (current->m_nOrientation == 1)
                pending.emplace_back(sub,
                                     Saturate(rect.left + cell * (int64_t{current->m_nItemWidth} +
                                                                  current->m_nItemGap)),
                                     rect.top);
            else
                pending.emplace_back(sub, rect.left,
                                     Saturate(rect.top + cell * (int64_t{current->m_nItemHeight} +
                                                                 current->m_nItemGap)));
            ++cell;
        }
    }
}

// Example: called with number 5 while m_nMenuCounter is 5, for a menu with items A and B where A's
// sub menu holds A1. The menu gets 5, A's sub menu 6, A1's slot 7 and B's slot 8, the counter ends
// at 9, and m_flatItems gains A, B, A1. Every slot is numbered, unmade ones included, and
// m_flatItems is appended to, not cleared.
void CAppletParameters::NumberMenus(CZephraBody* menu, int32_t number) {
    if (menu == nullptr)
        return;
    // Pre-order from a work list: sub menus are pushed last to first, so the first item's
    // sub menu and everything below it come before the second item's. A sub menu that was never
    // made is empty: it takes its number and nothing lies below it.
    menu->m_nNumber = number;
    for (const auto& item : menu->m_items)
        m_flatItems.push_back(item.get());
    ++m_nMenuCounter;
    std::vector<const CSubMenuSlot*> pending;
    for (auto it = menu->m_items.rbegin(); it != menu->m_items.rend(); ++it)
        pending.push_back(&(*it)->m_pSubMenu);
    while (!pending.empty()) {
        const CSubMenuSlot* slot = pending.back();
        pending.pop_back();
        // SetNumber also works on unmade slots, which keep the number until their menu is made.
        slot->SetNumber(m_nMenuCounter++);
        const CZephraBody* current = slot->Peek();
        if (current == nullptr)
            continue;
        for (const auto& item : current->m_items)
            m_flatItems.push_back(item.get());
        for (auto it = current->m_items.rbegin(); it != current->m_items.rend(); ++it)
            pending.push_back(&(*it)->m_pSubMenu);
    }
}

// ---- Free functions

CZephraBody* FindParentMenu(CZephraBody* menu, const CZephraItem* item) {
    // Searches the tree from menu down, menu included, for the menu whose item list holds item by
    // identity; null when it is not found or either argument is null.
    if (menu == nullptr || item == nullptr)
        return nullptr;
    std::vector<CZephraBody*> pending{menu};
    while (!pending.empty()) {
        CZephraBody* current = pending.back();
        pending.pop_back();
        for (const auto& candidate : current->m_items) {
            if (candidate.get() == item)
                return current;
            if (CZephraBody* sub = candidate->m_pSubMenu.Peek())
                pending.push_back(sub);
        }
    }
    return nullptr;
}

// Every item of menu, and with below of every menu under it, gets the same six paths; the strings
// are taken by value and copied into each item.
void ApplyImages(std::string normal, std::string normalWeb, std::string over, std::string overWeb,
                 std::string click, std::string clickWeb, CZephraBody* menu, bool below) {
    if (menu == nullptr)
        return;
    ForEachMenu(menu, below, [&](CZephraBody& current) {
        for (const auto& item : current.m_items) {
            item->m_strImageNormal = normal;
            item->m_strImageNormalWeb = normalWeb;
            item->m_strImageOver = over;
            item->m_strImageOverWeb = overWeb;
            item->m_strImageClick = click;
            item->m_strImageClickWeb = clickWeb;
        }
    });
}

// Like ApplyImages, for the four sound paths.
void ApplyAudio(std::string over, std::string overWeb, std::string click, std::string clickWeb,
                CZephraBody* menu, bool below) {
    if (menu == nullptr)
        return;
    ForEachMenu(menu, below, [&](CZephraBody& current) {
        for (const auto& item : current.m_items) {
            item->m_strAudioOver = over;
            item->m_strAudioOverWeb = overWeb;
            item->m_strAudioClick = click;
            item->m_strAudioClickWeb = clickWeb;
        }
    });
}

// 0x00BBGGRR becomes "rrggbb" in lower case: 0x0000FF gives "ff0000", and the top byte is dropped.
std::string ColorToHex(int32_t colour) {
    // By hand: the markup writes seven colours per menu, and snprintf costs more than the rest
    // of a menu's style line.
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<uint32_t>(colour);
    std::string text(6, '0');
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t byte = (value >> (8 * i)) & 0xFF; // red, green, blue
        text[2 * i] = kDigits[byte >> 4];
        text[2 * i + 1] = kDigits[byte & 0xF];
    }
    return text;
}

// Unmade and default-empty sub menus compare equal through OrDefault. The item loop may index
// right with left's index because SameMenuFields has already matched the counts. Menu numbers take
// no part.
bool SameMenuTree(const CZephraBody& a, const CZephraBody& b) {
    std::vector<std::pair<const CZephraBody*, const CZephraBody*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [left, right] = pending.back();
        pending.pop_back();
        if (!SameMenuFields(*left, *right))
            return false;
        for (size_t i = 0; i < left->m_items.size(); ++i) {
            const CZephraItem& x = *left->m_items[i];
            const CZephraItem& y = *right->m_items[i];
            if (!SameItemFields(x, y))
                return false;
            pending.emplace_back(&x.m_pSubMenu.OrDefault(), &y.m_pSubMenu.OrDefault());
        }
    }
    return true;
}

bool SameItemTree(const CZephraItem& a, const CZephraItem& b) {
    return SameItemFields(a, b) && SameMenuTree(a.m_pSubMenu.OrDefault(), b.m_pSubMenu.OrDefault());
}

// Levels count from 1, and a menu without items adds no level: an empty menu has height 0, and a
// menu whose items have no sub menus with items has height 1.
int MenuTreeHeight(const CZephraBody& menu) {
    int height = 0;
    std::vector<std::pair<const CZephraBody*, int>> pending{{&menu, 1}};
    while (!pending.empty()) {
        const auto [body, level] = pending.back();
        pending.pop_back();
        if (body->m_items.empty())
            continue;
        height = std::max(height, level);
        for (const auto& child : body->m_items) {
            if (const CZephraBody* sub = child->m_pSubMenu.Peek())
                pending.emplace_back(sub, level + 1);
        }
    }
    return height;
}

// Returns no bytes when the tree below the item is deeper than kMaxMenuDepth, with the item's sub
// menu counted as depth 1 as SerializeAt counts it. It also returns none when the tree holds more
// than kMaxArchivedItems items, the item itself counted. Otherwise the bytes are one object tag
// followed by the item.
std::vector<uint8_t> ArchiveItem(const CZephraItem& item) {
    // Measure first: the writer would take any tree, the reader takes only this much back.
    size_t items = 1;
    std::vector<std::pair<const CZephraBody*, int>> pending{{&item.m_pSubMenu.OrDefault(), 1}};
    while (!pending.empty()) {
        auto [menu, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxMenuDepth)
            return {};
        items += menu->m_items.size();
        if (items > kMaxArchivedItems)
            return {};
        for (const auto& child : menu->m_items)
            pending.emplace_back(&child->m_pSubMenu.OrDefault(), depth + 1);
    }
    CArchiveWriter archive;
    archive.BeginObject(kItemClassName, kItemSchema);
    item.Serialize(archive);
    return archive.TakeBytes();
}

// The item is read into a fresh object and swapped into target only when the data was one
// well-formed item with nothing left over, so target is unchanged when the result is false. Only
// CArchiveException is caught; other exceptions reach the caller. Target's old contents end up in
// loaded and are freed on return.
bool LoadArchivedItem(std::span<const uint8_t> data, CZephraItem& target) {
    auto loaded = std::make_unique<CZephraItem>();
    try {
        CArchiveReader archive(data);
        std::string className;
        if (!archive.ReadObjectTag(kArchiveClasses, className))
            return false;
        loaded->Deserialize(archive, 0);
        if (!archive.AtEnd())
            return false;
    } catch (const CArchiveException&) {
        return false;
    }
    target.Swap(*loaded);
    return true;
}
