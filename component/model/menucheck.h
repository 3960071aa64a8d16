#pragma once
// What a visitor of the published menu would stumble over, found from the model: text that is
// hard to read in a state, items without an accessible name, links that go nowhere, two items of
// one menu with the same label, and menus nested too deep for small screens.
//
// Only what visitors see is checked: shown top-level menus, shown items, and sub menus of shown
// items. Images are left out: the check does not look at pictures.
// Nothing here fails or shows UI.

#include <cstdint>
#include <string>
#include <vector>

class CAppletParameters;

// Contrast ratios WCAG 2 asks of text at level AA.
constexpr double kMinContrastNormal = 4.5;
constexpr double kMinContrastLarge = 3.0; // bold text of kLargeBoldTextSize pixels and up
constexpr int32_t kLargeBoldTextSize = 14;
// The deepest menu level that is still easy to use on a phone (top-level menus are level 1).
constexpr int kMaxComfortableLevel = 3;

// The relative luminance of a colour (0x00BBGGRR), 0 for black to 1 for white.
double RelativeLuminance(int32_t colour);
// (L1 + 0.05) / (L2 + 0.05) of the lighter and the darker colour: 1 to 21.
double ContrastRatio(int32_t a, int32_t b);

struct CMenuFinding {
    // Where: the positions of the item's ancestors and the item itself, counting from 1 among
    // all items of their menus (shown or not), top-level menu first: "2.1.3" is the third item
    // of the sub menu of the first item of the second top-level menu.
    std::string m_strKey;
    // The same position followed by the labels on the way: "2.1.3 Products > Tools > Saws".
    std::string m_strPath;
    std::string m_strState; // "normal", "mouse-over", "clicked", or "-" when not about a state
    std::string m_strWhat;  // what is wrong, in a few words
    double m_dRatio = 0;    // the contrast measured; 0 when not about contrast
};

// Every finding, in the order of the tree (pre-order), contrast states in the order normal,
// mouse-over, clicked. Iterative: any depth is walked.
std::vector<CMenuFinding> CheckMenus(const CAppletParameters& applet);

// The ratio as the findings show it: two decimals, rounded down so that 4.499 never reads 4.50
// ("4.49").
std::string FormatRatio(double ratio);

// One line per finding: key, path, state, what and ratio ("-" when none) separated by tabs,
// each line ending with '\n'. Tabs and line breaks inside a field become spaces.
std::string FormatFindings(const std::vector<CMenuFinding>& findings);
