/*
 * Finds what a visitor of the menu would stumble over. CheckMenus walks the shown top-level menus,
 * and the shown sub menus of shown items, in pre-order from a work list, giving each shown item a
 * key and a label path. It hands each shown item to CheckItem, which appends findings for low text
 * contrast in each state, a missing accessible name, a dead or script link, a label repeated
 * within one menu, and a menu opened one level past kMaxComfortableLevel. Contrast uses the WCAG 2
 * relative luminance and ratio formulas. FormatRatio and FormatFindings turn the findings into
 * tab-separated text.
 */
#include "component/model/menucheck.h"

#include "component/model/menumodel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

// The sRGB channel linearisation of WCAG 2: the low byte of byte is scaled to 0..1, then mapped
// linearly below 0.04045 and by a 2.4 power curve above it. Callers shift the colour so that the
// wanted channel sits in the low byte.
double Channel(int32_t byte) {
    const double c = static_cast<double>(byte & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Every byte up to 0x20 counts as blank, so control characters are trimmed as well as spaces;
// bytes of UTF-8 sequences lie above 0x7F and stay.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A label as visitors compare labels: line breaks and runs of blanks as one space, ASCII letters
// in lower case.
std::string NormalLabel(std::string_view label) {
    // Example: "  Home\r\n  Page " gives "home page". The trimmed label has no blank at either
    // end, and each run of bytes up to 0x20 inside it becomes one space before the next kept
    // character.
    std::string out;
    bool blank = false;
    for (const char ch : Trim(label)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20) {
            blank = true;
            continue;
        }
        if (blank)
            out.push_back(' ');
        blank = false;
        // std::tolower gets an unsigned char; in the C locale only A to Z change, so bytes of
        // other scripts pass through unchanged.
        out.push_back(static_cast<char>(std::tolower(c)));
    }
    return out;
}

// The label for a path: one line, "(no label)" when there is none.
std::string PathLabel(std::string_view label) {
    // Each control character becomes a space of its own, without collapsing runs; a label of only
    // blanks trims to nothing and reads "(no label)".
    std::string out;
    for (const char ch : Trim(label))
        out.push_back(static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch);
    return out.empty() ? std::string("(no label)") : out;
}

// Only shown items count, so a sub menu whose items are all hidden is treated like no sub menu: it
// is neither walked nor counted as something the item opens.
bool HasShownItems(const CZephraBody* menu) {
    return menu != nullptr && menu->GetItemCount(false) > 0;
}

// A case-insensitive prefix test after trimming: " JavaScript:void(0)" matches, while "javascript"
// without the colon, or any link shorter than the scheme, does not.
bool IsScriptLink(std::string_view link) {
    link = Trim(link);
    constexpr std::string_view kScheme = "javascript:";
    if (link.size() < kScheme.size())
        return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(link[i])) != kScheme[i])
            return false;
    }
    return true;
}

// The worst contrast of text against a background that runs from one colour to another:
// luminance changes monotonically along the way, so it is the ratio at the nearer end, or 1
// when the text's own luminance lies on the way.
double WorstContrast(int32_t text, int32_t from, int32_t to) {
    const double lt = RelativeLuminance(text);
    const double la = RelativeLuminance(from);
    const double lb = RelativeLuminance(to);
    // Example: text of luminance 0.4 over a blend from black (0) to a background of luminance 0.6
    // meets its own luminance somewhere on the way, so the worst contrast is 1.
    if (lt >= std::min(la, lb) && lt <= std::max(la, lb))
        return 1.0;
    return std::min(ContrastRatio(text, from), ContrastRatio(text, to));
}

// The colour seen behind a transparent item: the menu's own when it is filled, else the applet's.
int32_t BackdropOf(const CAppletParameters& applet, const CZephraBody& menu) {
    // Back styles 2 and 3 count as filled; every other value falls back to the applet colour.
    return menu.m_nBackStyle == 2 || menu.m_nBackStyle == 3 ? menu.m_clrBack : applet.m_clrBack;
}

double StateContrast(const CAppletParameters& applet, const CZephraBody& menu,
                     const ItemStateStyle& style) {
    constexpr int32_t kBlack = 0x000000;
    constexpr int32_t kWhite = 0xFFFFFF;
    // The background code picks what the text is measured against: 0 uses the backdrop from
    // BackdropOf, the even codes 2 to 8 a blend from black to clrBack, the odd codes 3 to 9 a
    // blend from white to clrBack, and every other code clrBack alone.
    switch (style.nBackground) {
    case 0:
        return ContrastRatio(style.clrText, BackdropOf(applet, menu));
    case 2:
    case 4:
    case 6:
    case 8:
        return WorstContrast(style.clrText, kBlack, style.clrBack);
    case 3:
    case 5:
    case 7:
    case 9:
        return WorstContrast(style.clrText, kWhite, style.clrBack);
    default:
        return ContrastRatio(style.clrText, style.clrBack);
    }
}

// One menu waiting to be checked. m_nDepth is 0 for a top-level menu and grows by one per sub
// menu, so the menu sits at level m_nDepth + 1.
struct CPending {
    const CZephraBody* m_pMenu;
    int m_nDepth;
    std::string m_strKey;  // of the item that opens the menu, or the top-level menu's number
    std::string m_strPath; // labels on the way, "" for a top-level menu
};

void CheckItem(const CAppletParameters& applet, const CZephraBody& menu, const CZephraItem& item,
               const CPending& where, const std::string& key, const std::string& path,
               std::map<std::string, int32_t>& labels, int32_t position,
               std::vector<CMenuFinding>& findings) {
    // Each finding's path is the key, a space and the label path, so key "2.1" with path "Products
    // > Tools" reads "2.1 Products > Tools".
    const auto add = [&](std::string state, std::string what, double ratio) {
        findings.push_back({key, key + " " + path, std::move(state), std::move(what), ratio});
    };
    const bool hasLabel = !Trim(item.m_strLabel).empty();
    if (hasLabel) {
        const std::pair<const char*, const ItemStateStyle*> states[] = {
            {"normal", &menu.m_styleNormal},
            {"mouse-over", &menu.m_styleOver},
            {"clicked", &menu.m_styleClick},
        };
        for (const auto& [state, style] : states) {
            // Text counts as large only with font style 1 and a size of kLargeBoldTextSize or
            // more; then 3:1 is enough, otherwise 4.5:1 is required.
            const bool large = style->nFontStyle == 1 && style->nFontSize >= kLargeBoldTextSize;
            const double minimum = large ? kMinContrastLarge : kMinContrastNormal;
            const double ratio = StateContrast(applet, menu, *style);
            if (ratio < minimum)
                add(state,
                    "text contrast " + FormatRatio(ratio) + ":1 is below " + FormatRatio(minimum) +
                        ":1",
                    ratio);
        }
    } else if (Trim(item.m_strDescription).empty()) {
        // A description stands in for a missing label as the accessible name, so this is reported
        // only when both are blank. An item without a label gets no contrast checks.
        add("-", "no accessible name: no label and no description", 0);
    }

    // opensMenu also drives the depth finding at the end. The item sits at level m_nDepth + 1 and
    // opens level m_nDepth + 2, so with kMaxComfortableLevel 3 the test matches only items of
    // menus at depth 2; deeper menus add no further depth finding.
    const bool opensMenu = HasShownItems(item.m_pSubMenu.get());
    // A javascript: link is reported even when the item opens a menu. The "leads nowhere" finding
    // needs both a blank link and no shown sub menu.
    if (IsScriptLink(item.m_strLink))
        add("-", "javascript: link, which the menu does not follow", 0);
    else if (Trim(item.m_strLink).empty() && !opensMenu)
        add("-", "no link and no sub menu: the item leads nowhere", 0);

    if (hasLabel) {
        // Labels are keyed by their normal form in a map that lives for one menu, so "Home" and "
        // HOME " clash. The finding names the position, counted among all items, of the first item
        // that had the label.
        const auto [it, fresh] = labels.emplace(NormalLabel(item.m_strLabel), position);
        if (!fresh)
            add("-", "same label as item " + std::to_string(it->second) + " of its menu", 0);
    }
    // Level of the menu this item opens: top-level menus are level 1.
    if (opensMenu && where.m_nDepth + 2 == kMaxComfortableLevel + 1)
        add("-",
            "opens a menu at level " + std::to_string(kMaxComfortableLevel + 1) + ", deeper than " +
                std::to_string(kMaxComfortableLevel) + " levels are hard to use on phones",
            0);
}

} // namespace

// Colours are 0x00BBGGRR: the low byte is red and weighs 0.2126, the second byte green 0.7152, the
// third byte blue 0.0722. The top byte is ignored because Channel masks to 0xFF.
double RelativeLuminance(int32_t colour) {
    return 0.2126 * Channel(colour) + 0.7152 * Channel(colour >> 8) +
           0.0722 * Channel(colour >> 16);
}

// Symmetric in a and b: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give
// 1.
double ContrastRatio(int32_t a, int32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string FormatRatio(double ratio) {
    // Rounds down at the second decimal: 4.499 gives 449.9, floored to 449 and shown as "4.49".
    // The 1e-9 keeps a product that binary rounding puts a hair below a whole number from losing a
    // hundredth.
    const double floored = std::floor(ratio * 100.0 + 1e-9) / 100.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", floored);
    return buffer;
}

std::vector<CMenuFinding> CheckMenus(const CAppletParameters& applet) {
    std::vector<CMenuFinding> findings;
    // Reversed pushes keep the walk in tree order.
    std::vector<CPending> pending;
    // Top-level menus are pushed from last to first so that the first comes off the stack first.
    // Hidden menus and menus without shown items are left out, but keys still use m + 1 counted
    // among all menus.
    for (size_t m = applet.m_menus.size(); m-- > 0;) {
        const CZephraBody* menu = applet.m_menus[m].get();
        if (menu->m_bVisible != 0 && HasShownItems(menu))
            pending.push_back({menu, 0, std::to_string(m + 1), std::string()});
    }
    while (!pending.empty()) {
        // A copy is taken before pop_back, since pop_back destroys the back element.
        const CPending where = std::move(pending.back());
        pending.pop_back();
        const CZephraBody& menu = *where.m_pMenu;
        std::map<std::string, int32_t> labels;
        // Sub menus found in this menu are gathered first and pushed in reverse after the loop, so
        // the first item's sub menu and everything below it are checked before the second item's.
        std::vector<CPending> below;
        for (size_t i = 0; i < menu.m_items.size(); ++i) {
            const CZephraItem& item = *menu.m_items[i];
            if (item.m_bVisible == 0)
                continue;
            // Positions count every item, hidden or not, so hiding the second item still leaves
            // the third keyed ".3".
            const std::string key = where.m_strKey + "." + std::to_string(i + 1);
            const std::string path = where.m_strPath.empty()
                                         ? PathLabel(item.m_strLabel)
                                         : where.m_strPath + " > " + PathLabel(item.m_strLabel);
            CheckItem(applet, menu, item, where, key, path, labels, static_cast<int32_t>(i + 1),
                      findings);
            if (HasShownItems(item.m_pSubMenu.get()))
                below.push_back({item.m_pSubMenu.get(), where.m_nDepth + 1, key, path});
        }
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    return findings;
}

// Each line has exactly five tab-separated fields; a ratio of 0 or below is written "-".
std::string FormatFindings(const std::vector<CMenuFinding>& findings) {
    const auto field = [](std::string& out, std::string_view text) {
        for (const char c : text)
            out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    };
    std::string out;
    for (const CMenuFinding& f : findings) {
        field(out, f.m_strKey);
        out.push_back('\t');
        field(out, f.m_strPath);
        out.push_back('\t');
        field(out, f.m_strState);
        out.push_back('\t');
        field(out, f.m_strWhat);
        out.push_back('\t');
        out.append(f.m_dRatio > 0 ? FormatRatio(f.m_dRatio) : std::string("-"));
        out.push_back('\n');
    }
    return out;
}
