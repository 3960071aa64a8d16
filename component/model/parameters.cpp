#include "component/model/parameters.h"

#include "component/model/fieldtext.h"
#include "component/model/menumodel.h"
#include "component/model/widgetconfig.h"
#include "platform/text/pathutil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kSeparator = ',';
constexpr std::string_view kStoredVersion = "2.1";

// Fields of one value, joined by single commas, written into value (which is cleared first:
// the writer reuses one text for every value, so that it rarely needs room of its own).
class CFieldList {
public:
    explicit CFieldList(std::string& value) : m_strValue(value) { m_strValue.clear(); }

    void Text(std::string_view text) {
        Next();
        // Most of an item's fields (files, web paths) are empty.
        if (!text.empty())
            AppendEscapedField(m_strValue, text);
    }
    void Number(int64_t value) {
        Next();
        // Most style values are single digits.
        if (value >= 0 && value <= 9)
            m_strValue.push_back(static_cast<char>('0' + value));
        else
            AppendDecimal(m_strValue, value);
    }
    void Empty() { Next(); }

private:
    void Next() {
        if (m_bStarted)
            m_strValue.push_back(kSeparator);
        m_bStarted = true;
    }

    std::string& m_strValue;
    bool m_bStarted = false;
};

// Calls f(n, text) for every n from first (0 or 1) to end - 1, in the order of their decimal
// texts ("1", "10", "100", "11", "2", ...), text being n in decimal: a walk of the digit tree,
// amortized constant time per number. The text follows the walk (a digit added, dropped or
// raised by one, never a carry), so no number is formatted.
template <typename F> void ForEachInTextOrder(uint64_t first, uint64_t end, F f) {
    if (first >= end)
        return;
    char digits[24];
    if (first == 0) {
        digits[0] = '0';
        f(uint64_t{0}, std::string_view(digits, 1)); // "0" has no longer numbers below it
    }
    const uint64_t last = end - 1;
    uint64_t n = 1;
    size_t length = 1;
    digits[0] = '1';
    for (uint64_t done = 0; done < last; ++done) {
        f(n, std::string_view(digits, length));
        if (done + 1 == last)
            return; // the climb below needs a number left to go to
        if (n <= last / 10) {
            n *= 10;
            digits[length++] = '0';
            continue;
        }
        while (digits[length - 1] == '9' || n + 1 > last) {
            n /= 10;
            --length;
        }
        ++n;
        ++digits[length - 1];
    }
}

// Writes value in decimal at p, as std::to_string does; returns the end of the digits.
char* PutDecimal(char* p, uint64_t value) {
    size_t digits = 1;
    for (uint64_t rest = value; rest >= 10; rest /= 10)
        ++digits;
    char* const end = p + digits;
    char* q = end;
    do {
        *--q = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Parameter names made in place ("MStyle-12", "I12-3"), as std::to_string writes the numbers,
// without a text of their own.
class CParameterName {
public:
    // The numbers as decimal texts (at most 20 digits each).
    std::string_view Menu(std::string_view prefix, std::string_view menu) {
        return Finish(Put(Put(m_text, prefix), menu));
    }
    std::string_view Item(std::string_view menu, std::string_view item) {
        return Finish(Put(Put(Put(Put(m_text, "I"), menu), "-"), item));
    }
    std::string_view Menu(std::string_view prefix, uint64_t menu) {
        char digits[24];
        return Menu(prefix, std::string_view(digits, PutDecimal(digits, menu) - digits));
    }
    std::string_view Item(uint64_t menu, uint64_t item) {
        char menuDigits[24];
        char itemDigits[24];
        return Item(std::string_view(menuDigits, PutDecimal(menuDigits, menu) - menuDigits),
                    std::string_view(itemDigits, PutDecimal(itemDigits, item) - itemDigits));
    }

private:
    static char* Put(char* p, std::string_view text) {
        return std::copy(text.begin(), text.end(), p);
    }
    std::string_view Finish(const char* end) const {
        return std::string_view(m_text, static_cast<size_t>(end - m_text));
    }

    char m_text[64]; // the longest prefix and two 20-digit numbers
};

// The stored form keeps only the file name (FileNamePart); the reader puts the configuration's
// folder back.
std::string_view StoredFileName(std::string_view path) {
    // A plain loop: find_last_of searches its set once for every byte it passes.
    size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    return path.substr(start);
}

std::string StoredAppletStyle(const CAppletParameters& applet) {
    std::string value;
    CFieldList fields(value);
    fields.Text(applet.m_strName);
    fields.Number(applet.m_nAlign);
    fields.Number(applet.m_nWidth);
    fields.Number(applet.m_nHeight);
    fields.Number(applet.m_clrBack);
    fields.Number(applet.m_clrBack); // kept for older readers; ignored when reading
    fields.Text(StoredFileName(applet.m_strImage));
    fields.Number(applet.m_nImageMode);
    fields.Number(applet.m_nImageX);
    fields.Number(applet.m_nImageY);
    fields.Text(StoredFileName(applet.m_strAudio));
    fields.Text(applet.m_strImageWeb);
    fields.Text(applet.m_strAudioWeb);
    fields.Text(applet.m_strCodebase);
    fields.Number(applet.m_bProgressBar);
    fields.Text(applet.m_strLoadingMessage);
    return value;
}

void StoredMenuStyle(const CZephraBody& menu, std::string& value) {
    CFieldList fields(value);
    for (int32_t value :
         {menu.m_clrBack, menu.m_nBackStyle, menu.m_nOrientation, menu.m_nCorner, menu.m_nX,
          menu.m_nY, menu.m_nItemWidth, menu.m_nItemHeight, menu.m_nItemGap, menu.m_nBorderWidth})
        fields.Number(value);
    fields.Text(menu.m_strName);
    fields.Number(menu.m_bVisible);
}

// Whether StoredMenuStyle gives the same text for both.
bool SameStoredMenuStyle(const CZephraBody& a, const CZephraBody& b) {
    return a.m_clrBack == b.m_clrBack && a.m_nBackStyle == b.m_nBackStyle &&
           a.m_nOrientation == b.m_nOrientation && a.m_nCorner == b.m_nCorner && a.m_nX == b.m_nX &&
           a.m_nY == b.m_nY && a.m_nItemWidth == b.m_nItemWidth &&
           a.m_nItemHeight == b.m_nItemHeight && a.m_nItemGap == b.m_nItemGap &&
           a.m_nBorderWidth == b.m_nBorderWidth && a.m_strName == b.m_strName &&
           a.m_bVisible == b.m_bVisible;
}

// Three groups of fifteen fields (thirteen numbers, two empty), then a final comma.
void StoredItemStyles(const CZephraBody& menu, std::string& value) {
    CFieldList fields(value);
    for (const ItemStateStyle* style :
         {&menu.m_styleNormal, &menu.m_styleOver, &menu.m_styleClick}) {
        for (int32_t value :
             {style->clrBack, style->clrText, style->nBackground, style->nEffect, style->nFont,
              style->nFontSize, style->nFontStyle, style->nImageAlign, style->nTextAlign,
              style->nImageOffset, style->nTextOffset, style->nGradient, style->nBorder})
            fields.Number(value);
        fields.Empty();
        fields.Empty();
    }
    value.push_back(kSeparator);
}

void StoredItem(const CZephraItem& item, std::string& value) {
    CFieldList fields(value);
    fields.Text(item.m_strLabel);
    fields.Text(item.m_strDescription);
    fields.Text(item.m_strLink);
    fields.Text(item.m_strTarget);
    for (const std::string* path :
         {&item.m_strImageNormal, &item.m_strImageOver, &item.m_strImageClick, &item.m_strAudioOver,
          &item.m_strAudioClick})
        fields.Text(StoredFileName(*path));
    fields.Number(item.m_bVisible);
    for (const std::string* web :
         {&item.m_strImageNormalWeb, &item.m_strImageOverWeb, &item.m_strImageClickWeb,
          &item.m_strAudioOverWeb, &item.m_strAudioClickWeb})
        fields.Text(*web);
}

template <typename T> std::string Stored(void (*store)(const T&, std::string&), const T& from) {
    std::string value;
    store(from, value);
    return value;
}

bool ItemStylesEqual(const CZephraBody& a, const CZephraBody& b) {
    return a.m_styleNormal == b.m_styleNormal && a.m_styleOver == b.m_styleOver &&
           a.m_styleClick == b.m_styleClick;
}

// The stored texts of the last few distinct styles formatted, each with a menu that has it;
// same tells whether two menus give the same text.
template <bool (*same)(const CZephraBody&, const CZephraBody&)> class CRecentStyles {
public:
    const std::string& Of(const CZephraBody& menu,
                          void (*store)(const CZephraBody&, std::string&)) {
        for (CEntry& entry : m_entries) {
            if (entry.m_pMenu != nullptr && same(menu, *entry.m_pMenu))
                return entry.m_strValue;
        }
        CEntry& entry = m_entries[m_nNext];
        m_nNext = (m_nNext + 1) % m_entries.size();
        entry.m_pMenu = &menu;
        store(menu, entry.m_strValue);
        return entry.m_strValue;
    }

private:
    struct CEntry {
        const CZephraBody* m_pMenu = nullptr;
        std::string m_strValue;
    };
    std::array<CEntry, 4> m_entries;
    size_t m_nNext = 0;
};

// ---- Reading

// A stored file field as a local path in folder (which ends with a separator or is empty).
// Only the file-name part counts, so a field cannot reach outside the folder.
std::string StoredFileToPath(std::string_view field, const std::string& folder) {
    if (field.empty())
        return {};
    const std::string name = FileNamePart(field);
    if (name.empty() || name == "." || name == "..")
        return {};
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

// The fields of one value as views into it, cut as SplitFields cuts them, with a note of which
// hold an escape: an item's fields become its texts with one copy each and no list of texts in
// between.
template <size_t N> class CFieldViews {
public:
    explicit CFieldViews(std::string_view value) {
        size_t start = 0;
        for (size_t n = 0; n < N && start < value.size(); ++n) {
            size_t end = start;
            bool escaped = false;
            for (; end < value.size() && value[end] != kSeparator; ++end)
                escaped = escaped || value[end] == '`';
            m_fields[n] = value.substr(start, end - start);
            m_escaped[n] = escaped;
            start = end + 1;
        }
    }

    // Field n with its escapes undone.
    std::string Text(size_t n) const {
        return m_escaped[n] ? UnescapeField(m_fields[n], kSeparator) : std::string(m_fields[n]);
    }
    // The same, without a new text when the field holds no escape.
    std::string_view View(size_t n, std::string& scratch) const {
        if (!m_escaped[n])
            return m_fields[n];
        scratch = UnescapeField(m_fields[n], kSeparator);
        return scratch;
    }

private:
    std::array<std::string_view, N> m_fields{};
    std::array<bool, N> m_escaped{};
};

void ReadAppletStyle(CAppletParameters& applet, const CWidgetConfig& config,
                     const std::string& folder) {
    const std::vector<std::string> v =
        SplitFields(config.GetParameter("ApStyle", ""), 16, kSeparator);
    applet.m_strName = v[0];
    applet.m_nAlign = AtoI(v[1]);
    applet.m_nWidth = AtoI(v[2]);
    applet.m_nHeight = AtoI(v[3]);
    applet.m_clrBack = AtoI(v[4]);
    applet.m_strImage = StoredFileToPath(v[6], folder);
    applet.m_nImageMode = AtoI(v[7]);
    applet.m_nImageX = AtoI(v[8]);
    applet.m_nImageY = AtoI(v[9]);
    applet.m_strAudio = StoredFileToPath(v[10], folder);
    applet.m_strImageWeb = v[11];
    applet.m_strAudioWeb = v[12];
    applet.m_strCodebase = v[13];
    applet.m_bProgressBar = AtoI(v[14]);
    applet.m_strLoadingMessage = v[15];
}

// What one call has read so far. The menus stay here, unlinked, until the whole shape is
// known; a menu owns only its items then, so dropping them all is flat work.
struct CReadMenus {
    // Null for a menu without items whose values are all those of a new sub menu: an item
    // answers as if it held one, so none is made.
    std::vector<std::unique_ptr<CZephraBody>> menus;
    std::vector<size_t> firstItem;   // per menu: global index of its first item
    std::vector<size_t> itemCount;   // per menu: number of its items
    std::vector<CZephraItem*> items; // global index -> item (owned by its menu)
    std::vector<int32_t> itemMenu;   // global index -> number of the menu holding it
};

// The first N fields of value as numbers: AtoI of each field SplitFields would give, without
// making a text of each (the style values hold 57 numbers per menu). Missing fields read as 0.
template <size_t N> std::array<int32_t, N> NumberFields(std::string_view value) {
    std::array<int32_t, N> numbers{};
    size_t start = 0;
    for (size_t n = 0; n < N && start < value.size(); ++n) {
        // Nearly every field is a plain number of a few digits: read it while looking for its
        // end. Nine digits at most cannot leave the int32_t range, so nothing needs clamping.
        size_t end = start;
        const bool negative = value[end] == '-';
        if (negative)
            ++end;
        const size_t digits = end;
        int32_t number = 0;
        while (end < value.size() && end - digits < 9 && value[end] >= '0' && value[end] <= '9')
            number = number * 10 + (value[end++] - '0');
        if (end > digits && (end == value.size() || value[end] == kSeparator)) {
            numbers[n] = negative ? -number : number;
            start = end + 1;
            continue;
        }
        // Anything else (spaces, a '+', escapes, long or empty fields) the general way.
        end = start;
        bool escaped = false;
        for (; end < value.size() && value[end] != kSeparator; ++end)
            escaped = escaped || value[end] == '`';
        const std::string_view field = value.substr(start, end - start);
        numbers[n] = escaped ? AtoI(UnescapeField(field, kSeparator)) : AtoI(field);
        start = end + 1;
    }
    return numbers;
}

void ReadItemStyle(const std::array<int32_t, 45>& s, size_t base, ItemStateStyle& style) {
    int32_t* const fields[] = {&style.clrBack,      &style.clrText,     &style.nBackground,
                               &style.nEffect,      &style.nFont,       &style.nFontSize,
                               &style.nFontStyle,   &style.nImageAlign, &style.nTextAlign,
                               &style.nImageOffset, &style.nTextOffset, &style.nGradient,
                               &style.nBorder};
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = s[base + i];
}

// A number as std::to_string writes it (digits only, no leading zero) that is at most limit.
// Names are matched by their exact text, so "I01-1" names nothing.
bool ParseNameNumber(std::string_view text, uint64_t limit, uint64_t& value) {
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0'))
        return false;
    uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    value = n;
    return n <= limit;
}

// Where the parameters of each menu are, found in one walk over the map in key order. Looking up
// every name would cost a descent through the whole map per menu and per item: n log n for the
// tree, with a cache miss at nearly every step once the map outgrows the caches.
class CStoredIndex {
public:
    // Indexes menus 0 to menuCount - 1; the caller keeps menuCount within the map's size, so
    // nothing here is sized by a count the file merely claims.
    CStoredIndex(const CWidgetConfig& config, size_t menuCount)
        : m_menuStyles(menuCount), m_itemStyles(menuCount), m_firstItem(menuCount, 0),
          m_itemCount(menuCount, 0) {
        if (menuCount == 0)
            return;
        const uint64_t lastMenu = menuCount - 1;
        config.VisitParameters([&](std::string_view name, std::string_view value) {
            uint64_t m = 0;
            if (name.starts_with("MStyle-")) {
                if (ParseNameNumber(name.substr(7), lastMenu, m))
                    m_menuStyles[m] = value;
            } else if (name.starts_with("IStyle-")) {
                if (ParseNameNumber(name.substr(7), lastMenu, m))
                    m_itemStyles[m] = value;
            } else if (name.starts_with('I')) {
                const size_t dash = name.find('-');
                uint64_t i = 0;
                if (dash == std::string_view::npos ||
                    !ParseNameNumber(name.substr(1, dash - 1), lastMenu, m) ||
                    !ParseNameNumber(name.substr(dash + 1), UINT64_MAX, i) || i == 0)
                    return;
                // Every name starting with "I<m>-" lies in one run of the key order, so the
                // items of a menu are one run here too.
                if (m_itemCount[m] == 0)
                    m_firstItem[m] = m_items.size();
                m_items.emplace_back(i, value);
                ++m_itemCount[m];
            }
        });
    }

    // Empty when the menu has no such parameter.
    std::string_view MenuStyle(size_t m) const {
        return m < m_menuStyles.size() ? m_menuStyles[m] : std::string_view();
    }
    std::string_view ItemStyles(size_t m) const {
        return m < m_itemStyles.size() ? m_itemStyles[m] : std::string_view();
    }

    // The values of items 1 to count of menu m, in order. False when one of them is missing or
    // empty.
    bool Items(size_t m, int64_t count, std::vector<std::string_view>& values) const {
        values.clear();
        if (count <= 0)
            return true;
        if (m >= m_itemCount.size() || static_cast<uint64_t>(count) > m_itemCount[m])
            return false; // fewer names than items: one is missing
        values.resize(static_cast<size_t>(count));
        for (size_t k = m_firstItem[m]; k < m_firstItem[m] + m_itemCount[m]; ++k) {
            const auto& [i, value] = m_items[k];
            if (i <= values.size())
                values[i - 1] = value;
        }
        return std::none_of(values.begin(), values.end(),
                            [](std::string_view value) { return value.empty(); });
    }

private:
    std::vector<std::string_view> m_menuStyles;
    std::vector<std::string_view> m_itemStyles;
    std::vector<size_t> m_firstItem;
    std::vector<size_t> m_itemCount;
    std::vector<std::pair<uint64_t, std::string_view>> m_items; // item number, value
};

// The numbers of the last few distinct style values read: most menus store the same text as one
// of the menus just before them (a menu with items, then the empty sub menus of its items), which
// then is compared instead of read again.
template <size_t N> class CLastNumbers {
public:
    const std::array<int32_t, N>& Of(std::string_view value) {
        for (const CEntry& entry : m_entries) {
            if (entry.m_bSet && value == entry.m_value)
                return entry.m_numbers;
        }
        CEntry& entry = m_entries[m_nNext];
        m_nNext = (m_nNext + 1) % m_entries.size();
        entry.m_numbers = NumberFields<N>(value);
        entry.m_value = value;
        entry.m_bSet = true;
        return entry.m_numbers;
    }

private:
    struct CEntry {
        std::string_view m_value; // points into the configuration, which outlives the read
        std::array<int32_t, N> m_numbers{};
        bool m_bSet = false;
    };
    std::array<CEntry, 4> m_entries{};
    size_t m_nNext = 0;
};

struct CStyleCache {
    CLastNumbers<12> menuStyle;
    CLastNumbers<45> itemStyles;
    // The values a new sub menu stores; field 10, the name, is not read.
    const std::array<int32_t, 12> defaultLayout =
        NumberFields<12>(Stored(StoredMenuStyle, CZephraBody()));
    const std::array<int32_t, 45> defaultStyles =
        NumberFields<45>(Stored(StoredItemStyles, CZephraBody()));

    bool IsDefault(const std::array<int32_t, 12>& layout,
                   const std::array<int32_t, 45>& styles) const {
        for (size_t i = 0; i < layout.size(); ++i) {
            if (i != 10 && layout[i] != defaultLayout[i])
                return false;
        }
        return styles == defaultStyles;
    }
};

// Reads menu m with itemCount items into read. False when one of its parameters is missing.
bool ReadMenu(const CStoredIndex& index, int32_t m, int32_t itemCount, const std::string& folder,
              CReadMenus& read, std::vector<std::string_view>& values, CStyleCache& styles) {
    const std::string_view menuStyle = index.MenuStyle(static_cast<size_t>(m));
    if (menuStyle.empty())
        return false;
    const std::string_view itemStyles = index.ItemStyles(static_cast<size_t>(m));
    if (itemStyles.empty())
        return false;
    if (!index.Items(static_cast<size_t>(m), itemCount, values))
        return false;

    const std::array<int32_t, 12>& layoutValues = styles.menuStyle.Of(menuStyle);
    const std::array<int32_t, 45>& styleValues = styles.itemStyles.Of(itemStyles);
    read.firstItem.push_back(read.items.size());
    read.itemCount.push_back(values.size());
    if (values.empty() && styles.IsDefault(layoutValues, styleValues)) {
        read.menus.emplace_back();
        return true;
    }

    auto menu = std::make_unique<CZephraBody>();
    int32_t* const layout[] = {&menu->m_clrBack,     &menu->m_nBackStyle,  &menu->m_nOrientation,
                               &menu->m_nCorner,     &menu->m_nX,          &menu->m_nY,
                               &menu->m_nItemWidth,  &menu->m_nItemHeight, &menu->m_nItemGap,
                               &menu->m_nBorderWidth};
    for (size_t i = 0; i < std::size(layout); ++i)
        *layout[i] = layoutValues[i];
    // Field 10, the stored name, is not taken: names follow from where the menu ends up.
    menu->m_bVisible = layoutValues[11];

    ReadItemStyle(styleValues, 0, menu->m_styleNormal);
    ReadItemStyle(styleValues, 15, menu->m_styleOver);
    ReadItemStyle(styleValues, 30, menu->m_styleClick);

    CZephraBody* const raw = menu.get();
    read.menus.push_back(std::move(menu));
    for (const std::string_view value : values) {
        const CFieldViews<15> s(value);
        std::string scratch;
        auto item = std::make_unique<CZephraItem>(s.Text(0));
        item->m_strDescription = s.Text(1);
        item->m_strLink = s.Text(2);
        item->m_strTarget = s.Text(3);
        item->m_strImageNormal = StoredFileToPath(s.View(4, scratch), folder);
        item->m_strImageOver = StoredFileToPath(s.View(5, scratch), folder);
        item->m_strImageClick = StoredFileToPath(s.View(6, scratch), folder);
        item->m_strAudioOver = StoredFileToPath(s.View(7, scratch), folder);
        item->m_strAudioClick = StoredFileToPath(s.View(8, scratch), folder);
        item->m_bVisible = AtoI(s.View(9, scratch));
        item->m_strImageNormalWeb = s.Text(10);
        item->m_strImageOverWeb = s.Text(11);
        item->m_strImageClickWeb = s.Text(12);
        item->m_strAudioOverWeb = s.Text(13);
        item->m_strAudioClickWeb = s.Text(14);
        read.items.push_back(item.get());
        read.itemMenu.push_back(m);
        raw->m_items.push_back(std::move(item));
    }
    return true;
}

constexpr int32_t kNoParent = -2;
constexpr int32_t kTopLevel = -1;

// Disjoint sets of menus joined by accepted links; each set is one tree under construction and
// knows the menu at its top. Linking menu n (always the top of its own tree, since it has no
// parent yet) under a menu m closes a cycle exactly when n is the top of m's tree.
class CMenuForest {
public:
    explicit CMenuForest(size_t count) : m_set(count), m_top(count) {
        for (size_t i = 0; i < count; ++i)
            m_set[i] = m_top[i] = static_cast<int32_t>(i);
    }
    int32_t TopOf(int32_t menu) { return m_top[static_cast<size_t>(Find(menu))]; }
    // Hangs the tree topped by child under the tree holding parent.
    void Join(int32_t child, int32_t parent) {
        const int32_t top = TopOf(parent);
        const int32_t a = Find(child);
        const int32_t b = Find(parent);
        m_set[static_cast<size_t>(a)] = b;
        m_top[static_cast<size_t>(b)] = top;
    }

private:
    int32_t Find(int32_t menu) {
        int32_t root = menu;
        while (m_set[static_cast<size_t>(root)] != root)
            root = m_set[static_cast<size_t>(root)];
        // Path compression keeps later look-ups short.
        while (m_set[static_cast<size_t>(menu)] != root)
            menu = std::exchange(m_set[static_cast<size_t>(menu)], root);
        return root;
    }

    std::vector<int32_t> m_set;
    std::vector<int32_t> m_top;
};

} // namespace

void WriteMenuParameters(CAppletParameters& applet, CWidgetConfig& config, CZephraBody* menu,
                         int32_t number) {
    if (menu == nullptr)
        return;
    // Pre-order from a work list: sub menus are pushed last to first, so the first item's sub
    // menu and everything below it are numbered before the second item's.
    // A sub menu that was never made is stored as the empty menu it stands for.
    std::vector<const CSubMenuSlot*> pending;
    const CZephraBody* current = menu;
    menu->m_nNumber = number;
    for (;;) {
        const int32_t n = current == menu ? number : applet.m_nMenuCounter;
        applet.m_strItemCounts += std::to_string(current->m_items.size());
        applet.m_strItemCounts.push_back(kSeparator);
        CParameterName name;
        config.SetParameter(std::string(name.Menu("MStyle-", static_cast<uint64_t>(n))),
                            Stored(StoredMenuStyle, *current));
        config.SetParameter(std::string(name.Menu("IStyle-", static_cast<uint64_t>(n))),
                            Stored(StoredItemStyles, *current));
        uint64_t i = 0;
        for (const auto& item : current->m_items) {
            applet.m_flatItems.push_back(item.get());
            config.SetParameter(std::string(name.Item(static_cast<uint64_t>(n), ++i)),
                                Stored(StoredItem, *item));
        }
        ++applet.m_nMenuCounter;
        for (auto it = current->m_items.rbegin(); it != current->m_items.rend(); ++it)
            pending.push_back(&(*it)->m_pSubMenu);
        if (pending.empty())
            break;
        const CSubMenuSlot* slot = pending.back();
        pending.pop_back();
        slot->SetNumber(applet.m_nMenuCounter);
        current = &slot->OrDefault();
    }
}

void WriteParameters(CAppletParameters& applet, CWidgetConfig& config) {
    config.ClearParameters();
    config.AppendParameter("ApStyle", StoredAppletStyle(applet));

    // Numbers every menu as WriteMenuParameters does (pre-order, the first item's sub menu and
    // everything below it before the second item's), without storing anything yet.
    applet.m_nMenuCounter = 0;
    applet.m_strItemCounts.clear();
    applet.m_flatItems.clear();
    // Sub menus that were never made are empty and stored as such (OrDefault).
    std::vector<const CZephraBody*> numbered; // menu number -> menu
    std::vector<const CSubMenuSlot*> pending;
    const auto number = [&](const CZephraBody& current) {
        numbered.push_back(&current);
        ++applet.m_nMenuCounter;
        AppendDecimal(applet.m_strItemCounts, static_cast<int64_t>(current.m_items.size()));
        applet.m_strItemCounts.push_back(kSeparator);
        for (const auto& item : current.m_items)
            applet.m_flatItems.push_back(item.get());
        for (auto it = current.m_items.rbegin(); it != current.m_items.rend(); ++it)
            pending.push_back(&(*it)->m_pSubMenu);
    };
    for (const auto& menu : applet.m_menus) {
        menu->m_nNumber = applet.m_nMenuCounter;
        number(*menu);
        while (!pending.empty()) {
            const CSubMenuSlot* slot = pending.back();
            pending.pop_back();
            slot->SetNumber(applet.m_nMenuCounter);
            number(slot->OrDefault());
        }
    }

    // Then stores the parameters in ascending key order ("I<m>-<i>", "IStyle-<m>", "MStyle-<m>",
    // numbers ordered as texts), which the configuration keeps as lines of one text, as it
    // keeps a file's, instead of making a map of them. Every value is made in one reused text.
    const uint64_t menuCount = numbered.size();
    CParameterName name;
    std::string value;
    ForEachInTextOrder(0, menuCount, [&](uint64_t m, std::string_view menuNumber) {
        const CZephraBody& menu = *numbered[m];
        ForEachInTextOrder(1, menu.m_items.size() + 1, [&](uint64_t i, std::string_view item) {
            StoredItem(*menu.m_items[i - 1], value);
            config.AppendParameter(name.Item(menuNumber, item), value);
        });
    });
    // Most menus look like one of the few written just before them (every item's empty sub
    // menu keeps the defaults, and sub menus start with their parent's style), but the text
    // order of their numbers mixes the kinds: a style equal to one of the last few formatted
    // is copied, not formatted again.
    CRecentStyles<ItemStylesEqual> itemStyles;
    ForEachInTextOrder(0, menuCount, [&](uint64_t m, std::string_view number) {
        config.AppendParameter(name.Menu("IStyle-", number),
                               itemStyles.Of(*numbered[m], StoredItemStyles));
    });
    CRecentStyles<SameStoredMenuStyle> menuStyles;
    ForEachInTextOrder(0, menuCount, [&](uint64_t m, std::string_view number) {
        config.AppendParameter(name.Menu("MStyle-", number),
                               menuStyles.Of(*numbered[m], StoredMenuStyle));
    });

    std::string misc = std::to_string(applet.m_nMenuCounter);
    misc.push_back(kSeparator);
    misc += applet.m_strItemCounts;
    for (const auto& menu : applet.m_menus) {
        misc += "-" + std::to_string(menu->m_nNumber);
        misc.push_back(kSeparator);
    }
    // One link per item, each made in place and appended in one piece; the item index counts up
    // as a decimal text.
    char index[24] = {'0'};
    size_t indexLength = 1;
    for (size_t j = 0; j < applet.m_flatItems.size(); ++j) {
        if (j > 0) {
            size_t k = indexLength;
            while (k > 0 && index[k - 1] == '9')
                index[--k] = '0';
            if (k > 0) {
                ++index[k - 1];
            } else {
                std::copy_backward(index, index + indexLength, index + indexLength + 1);
                index[0] = '1';
                ++indexLength;
            }
        }
        const int64_t sub = applet.m_flatItems[j]->m_pSubMenu.Number();
        char link[48];
        char* end = std::copy(index, index + indexLength, link);
        *end++ = '-';
        if (sub < 0) {
            misc.append(link, end);
            AppendDecimal(misc, sub);
            misc.push_back(kSeparator);
            continue;
        }
        end = PutDecimal(end, static_cast<uint64_t>(sub));
        *end++ = kSeparator;
        misc.append(link, end);
    }
    applet.m_flatItems.clear();
    config.AppendParameter("Misc", misc);
    config.AppendParameter("Version", kStoredVersion);
}

bool ReadParameters(CAppletParameters& applet, const CWidgetConfig& config,
                    const std::string& baseFolder) {
    const std::string folder = EnsureTrailingSeparator(baseFolder);
    ReadAppletStyle(applet, config, folder);

    const std::string misc = config.GetParameter("Misc", "");
    if (misc.empty())
        return true;
    // Cut once; every later look-up is by index.
    const std::vector<std::string_view> fields = CutFields(misc, kSeparator);
    const int32_t count = AtoI(FieldAt(fields, 0));
    if (count <= 0)
        return true;

    // Nothing is sized by count: every menu needs two parameters, so no more than half the map's
    // size can be read, and a forged count stops at the first menu that is not there.
    const CStoredIndex index(
        config, std::min<size_t>(static_cast<size_t>(count), config.ParameterCount() / 2));
    CReadMenus read;
    std::vector<std::string_view> values;
    CStyleCache styles;
    for (int32_t m = 0; m < count; ++m) {
        if (!ReadMenu(index, m, AtoI(FieldAt(fields, static_cast<size_t>(m) + 1)), folder, read,
                      values, styles))
            return false;
    }

    // Parent links, checked one by one against the links accepted before them.
    const size_t menuCount = read.menus.size();
    const size_t itemCount = read.items.size();
    std::vector<int32_t> parentItem(menuCount, kNoParent); // item index, kTopLevel or kNoParent
    std::vector<int32_t> itemChild(itemCount, -1);
    std::vector<int32_t> topLevel;
    CMenuForest forest(menuCount);
    for (size_t k = 0; k < menuCount; ++k) {
        const std::string_view entry = FieldAt(fields, menuCount + 1 + k);
        const size_t dash = entry.find('-');
        if (dash == std::string_view::npos)
            continue;
        const std::string_view head = entry.substr(0, dash);
        std::string_view tail = entry.substr(dash + 1);
        tail = tail.substr(0, tail.find('-'));
        const int32_t n = AtoI(tail);
        if (n < 0 || static_cast<size_t>(n) >= menuCount ||
            parentItem[static_cast<size_t>(n)] != kNoParent)
            continue;
        if (head.empty()) {
            parentItem[static_cast<size_t>(n)] = kTopLevel;
            topLevel.push_back(n);
            continue;
        }
        const int32_t j = AtoI(head);
        if (j < 0 || static_cast<size_t>(j) >= itemCount || itemChild[static_cast<size_t>(j)] >= 0)
            continue;
        const int32_t owner = read.itemMenu[static_cast<size_t>(j)];
        if (forest.TopOf(owner) == n)
            continue; // n is owner or above it
        parentItem[static_cast<size_t>(n)] = j;
        itemChild[static_cast<size_t>(j)] = n;
        forest.Join(n, owner);
    }

    // Depth of what hangs under the top-level menus, measured before anything is linked so that
    // a refused tree is still flat to destroy.
    std::vector<std::pair<int32_t, int32_t>> pending; // menu, depth
    for (int32_t top : topLevel)
        pending.emplace_back(top, 0);
    while (!pending.empty()) {
        const auto [menu, depth] = pending.back();
        pending.pop_back();
        const size_t items = read.itemCount[static_cast<size_t>(menu)];
        if (items == 0)
            continue;
        // Every item owns a sub menu one level down.
        if (depth >= kMaxMenuDepth)
            return false;
        const size_t first = read.firstItem[static_cast<size_t>(menu)];
        for (size_t j = first; j < first + items; ++j) {
            if (itemChild[j] >= 0)
                pending.emplace_back(itemChild[j], depth + 1);
        }
    }

    // A top-level menu is always a record of its own.
    for (int32_t top : topLevel) {
        if (!read.menus[static_cast<size_t>(top)])
            read.menus[static_cast<size_t>(top)] = std::make_unique<CZephraBody>();
    }
    // From here on nothing allocates, so the applet gets all of the tree or none of it.
    applet.m_menus.reserve(applet.m_menus.size() + topLevel.size());
    for (size_t n = 0; n < menuCount; ++n) {
        const int32_t j = parentItem[n];
        if (j >= 0 && read.menus[n] &&
            parentItem[static_cast<size_t>(forest.TopOf(static_cast<int32_t>(n)))] == kTopLevel)
            read.items[static_cast<size_t>(j)]->SetSubMenu(std::move(read.menus[n]));
    }
    for (int32_t top : topLevel)
        applet.AddTopLevelMenu(std::move(read.menus[static_cast<size_t>(top)]), false);
    // Menus that no top-level link reaches are still here, unlinked, and go with read.
    return true;
}
