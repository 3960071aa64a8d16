/*
 * Checks the menu accessibility checker. ContrastRatio, RelativeLuminance and FormatRatio are
 * tested against WCAG 2 contrast values. CheckMenus runs on small trees built by lambdas, and its
 * findings are compared in order by key, state, a part of the text and the formatted ratio. The
 * later tests pin the path text and the tab-separated lines of FormatFindings, and show that a
 * chain of items nested close to kMaxMenuDepth is walked.
 */
#include "component/model/menucheck.h"
#include "component/model/menumodel.h"
#include "tests/support/treebuild.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// 0x00BBGGRR from the usual RRGGBB.
int32_t Rgb(uint32_t rrggbb) {
    // Swaps the red and blue bytes: 0x0A0B0C becomes 0x0C0B0A, and pure red 0xFF0000 becomes
    // 0x0000FF. The luminance checks below show that the model reads the low byte as red.
    return static_cast<int32_t>(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | (rrggbb >> 16));
}

TEST(MenuCheck, ContrastFollowsTheWcagFormula) {
    // Published examples of the WCAG 2 contrast ratio (text colour on white unless noted).
    struct Case {
        uint32_t a;
        uint32_t b;
        double ratio;
        const char* shown;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0, "21.00"},  {0xFFFFFF, 0xFFFFFF, 1.0, "1.00"},
        {0x777777, 0xFFFFFF, 4.48, "4.47"},   {0x767676, 0xFFFFFF, 4.54, "4.54"},
        {0x0000FF, 0xFFFFFF, 8.59, "8.59"},   {0xFF0000, 0xFFFFFF, 4.00, "3.99"},
        {0x00FF00, 0xFFFFFF, 1.37, "1.37"},   {0x808080, 0xFFFFFF, 3.95, "3.94"},
        {0x595959, 0xFFFFFF, 7.00, "7.00"},   {0x949494, 0xFFFFFF, 3.03, "3.03"},
        {0xFFFF00, 0x000000, 19.56, "19.55"}, {0xFF0000, 0x000000, 5.25, "5.25"},
    };
    for (const Case& c : cases) {
        // The ratio must lie within 0.005 of the published value and be the same whichever colour
        // is given first.
        EXPECT_NEAR(ContrastRatio(Rgb(c.a), Rgb(c.b)), c.ratio, 0.005) << std::hex << c.a;
        EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(c.a), Rgb(c.b)), ContrastRatio(Rgb(c.b), Rgb(c.a)));
        // FormatRatio cuts to two decimals rather than rounding. Red on white lies just under 4.00
        // and shows as 3.99, so a value below a threshold never prints as meeting it.
        EXPECT_EQ(FormatRatio(ContrastRatio(Rgb(c.a), Rgb(c.b))), c.shown) << std::hex << c.a;
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(0xFFFFFF)), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Rgb(0x000000)), 0.0);
    // Red, green and blue weigh differently: the byte order of the colour matters.
    EXPECT_NEAR(RelativeLuminance(Rgb(0xFF0000)), 0.2126, 1e-9);
    EXPECT_NEAR(RelativeLuminance(Rgb(0x0000FF)), 0.0722, 1e-9);
}

// A readable menu: white text on black, every item linked, unique labels.
CZephraBody* ReadableMenu(CAppletParameters& applet) {
    CZephraBody* top = AppendTopLevel(applet);
    for (const char* label : {"Home", "Shop", "About"})
        Append(*top, label)->m_strLink = std::string(label) + ".html";
    return top;
}

// One expected finding. State is "-" when the finding concerns no single state, and ratio is "-"
// when no contrast was measured.
struct CExpected {
    std::string key;
    std::string state;
    std::string what; // a part of the text
    std::string ratio;
};

TEST(MenuCheck, FindsWhatVisitorsStumbleOver) {
    struct Case {
        const char* name;
        std::function<void(CAppletParameters&)> build;
        std::vector<CExpected> expected;
    };
    // Keys count from 1: "1.1" is the first item of the first top-level menu. Most cases cut the
    // menu to its first item with resize(1), so that only that item's findings appear.
    const Case cases[] = {
        {"readable", [](CAppletParameters& a) { ReadableMenu(a); }, {}},
        {"grey on white in one state",
         [](CAppletParameters& a) {
             // Only the mouse-over state gets grey 0x777777 on white, which is 4.47:1, so exactly
             // one finding names that state.
             CZephraBody* m = ReadableMenu(a);
             m->m_styleOver.clrBack = Rgb(0xFFFFFF);
             m->m_styleOver.clrText = Rgb(0x777777);
             m->m_items.resize(1);
         },
         {{"1.1", "mouse-over", "4.47:1 is below 4.50:1", "4.47"}}},
        {"bold 14 px needs only 3:1, 13 px needs 4.5:1",
         [](CAppletParameters& a) {
             // Bold (style 1) text at 14 px needs only 3:1, which grey 0x808080 at 3.94 meets in
             // the normal state. Mouse-over is italic and clicked is 13 px, so both need 4.5:1 and
             // fail.
             CZephraBody* m = ReadableMenu(a);
             m->m_items.resize(1);
             for (ItemStateStyle* s : {&m->m_styleNormal, &m->m_styleOver, &m->m_styleClick}) {
                 s->clrBack = Rgb(0xFFFFFF);
                 s->clrText = Rgb(0x808080);
                 s->nFontStyle = 1;
             }
             m->m_styleClick.nFontSize = 13;
             m->m_styleOver.nFontStyle = 2; // italic is not bold
         },
         {{"1.1", "mouse-over", "below 4.50:1", "3.94"}, {"1.1", "clicked", "", "3.94"}}},
        {"gradient: the worst point counts",
         [](CAppletParameters& a) {
             CZephraBody* m = ReadableMenu(a);
             m->m_items.resize(1);
             // White text on black-to-white would meet itself at the white end.
             m->m_styleNormal.nBackground = 3; // white to colour
             m->m_styleNormal.clrBack = Rgb(0x000000);
             // Black text on black-to-yellow: the black end is 1:1.
             m->m_styleOver.nBackground = 8; // colour to black
             m->m_styleOver.clrBack = Rgb(0xFFFF00);
             m->m_styleOver.clrText = Rgb(0x000000);
             // Black text on a gradient from white to blue: worst at the blue end.
             m->m_styleClick.nBackground = 7;
             m->m_styleClick.clrBack = Rgb(0x0000FF);
             m->m_styleClick.clrText = Rgb(0x000000);
         },
         {{"1.1", "normal", "", "1.00"},
          {"1.1", "mouse-over", "", "1.00"},
          {"1.1", "clicked", "", "2.44"}}},
        {"transparent items show the menu or applet colour",
         [](CAppletParameters& a) {
             // The applet background is white. The first menu is filled black under white text, so
             // its transparent states pass. The second menu is not filled, so its white text lands
             // on the white applet at 1.00 and is reported under 2.1.
             a.m_clrBack = Rgb(0xFFFFFF);
             CZephraBody* m = ReadableMenu(a);
             m->m_items.resize(1);
             // White text on a black filled menu: readable, whatever the applet's colour.
             m->m_styleNormal.nBackground = 0;
             m->m_styleOver.nBackground = 0;
             m->m_nBackStyle = 3;
             CZephraBody* second = ReadableMenu(a);
             second->m_items.resize(1);
             second->m_styleNormal.nBackground = 0;
         },
         {{"2.1", "normal", "", "1.00"}}},
        {"names, links, labels",
         [](CAppletParameters& a) {
             // Item 4 has a link but neither label nor description. Item 5's label is only blanks
             // and a line break, but its description names it, so it passes. Item 6 leads nowhere.
             // Item 7's script link is caught despite the blanks and capitals. Item 8 repeats item
             // 1's label in another case. The hidden Home and the Home inside Opens' sub menu
             // raise nothing, and Opens leads somewhere through its sub menu.
             CZephraBody* m = ReadableMenu(a);
             CZephraItem* nameless = Append(*m, "");
             nameless->m_strLink = "x.html";
             CZephraItem* described = Append(*m, " \r\n");
             described->m_strDescription = "Search";
             described->m_strLink = "s.html";
             Append(*m, "Nowhere");
             Append(*m, "Script")->m_strLink = "  JavaScript:void(0)";
             Append(*m, "home")->m_strLink = "other.html";
             Append(*m, "Hidden home")->m_bVisible = 0;
             m->m_items.back()->m_strLabel = "Home";
             CZephraItem* opener = Append(*m, "Opens");
             Append(*opener->m_pSubMenu, "Home")->m_strLink = "h.html";
         },
         {{"1.4", "-", "no accessible name", "-"},
          {"1.6", "-", "leads nowhere", "-"},
          {"1.7", "-", "javascript:", "-"},
          {"1.8", "-", "same label as item 1", "-"}}},
        {"four levels",
         [](CAppletParameters& a) {
             // Home opens Two, Three, Four and Five. Only Four, at level 4, is reported, not Five
             // below it. The hidden item under Two holds Deep, and neither raises anything.
             CZephraBody* m = ReadableMenu(a);
             CZephraItem* level1 = m->m_items[0].get();
             CZephraItem* level2 = Append(*level1->m_pSubMenu, "Two");
             level2->m_strLink = "2.html";
             CZephraItem* level3 = Append(*level2->m_pSubMenu, "Three");
             level3->m_strLink = "3.html";
             CZephraItem* level4 = Append(*level3->m_pSubMenu, "Four");
             level4->m_strLink = "4.html";
             Append(*level4->m_pSubMenu, "Five")->m_strLink = "5.html";
             CZephraItem* hidden = Append(*level2->m_pSubMenu, "Hidden");
             hidden->m_bVisible = 0;
             Append(*hidden->m_pSubMenu, "Deep")->m_strLink = "d.html";
         },
         {{"1.1.1.1", "-", "level 4", "-"}}},
        {"hidden top-level menus are not checked",
         [](CAppletParameters& a) {
             // The empty-labelled item would give findings if its menu were shown.
             CZephraBody* m = ReadableMenu(a);
             Append(*m, "");
             m->m_bVisible = 0;
         },
         {}},
    };
    for (const Case& c : cases) {
        CAppletParameters applet;
        c.build(applet);
        // Findings must match the expected list in count and order; on a mismatch the formatted
        // findings are printed.
        const std::vector<CMenuFinding> findings = CheckMenus(applet);
        ASSERT_EQ(findings.size(), c.expected.size()) << c.name << "\n" << FormatFindings(findings);
        for (size_t i = 0; i < findings.size(); ++i) {
            const CMenuFinding& f = findings[i];
            const CExpected& e = c.expected[i];
            EXPECT_EQ(f.m_strKey, e.key) << c.name;
            EXPECT_EQ(f.m_strState, e.state) << c.name;
            EXPECT_NE(f.m_strWhat.find(e.what), std::string::npos) << c.name << ": " << f.m_strWhat;
            // A ratio of zero or less means none was measured, so it is compared as "-".
            EXPECT_EQ(f.m_dRatio > 0 ? FormatRatio(f.m_dRatio) : "-", e.ratio) << c.name;
        }
    }
}

TEST(MenuCheck, PathsNameTheWayAndLinesKeepTheirColumns) {
    CAppletParameters applet;
    CZephraBody* m = ReadableMenu(applet);
    CZephraItem* shop = m->m_items[1].get();
    CZephraItem* tools = Append(*shop->m_pSubMenu, "Tools\r\nand\tparts");
    Append(*tools->m_pSubMenu, "");
    const std::vector<CMenuFinding> findings = CheckMenus(applet);
    // The empty item under Tools gives two findings: no accessible name, and leads nowhere.
    ASSERT_EQ(findings.size(), 2u) << FormatFindings(findings);
    // The path joins the key and the labels with " > ". CR, LF and tab each become one space, and
    // an empty label shows as (no label). This keeps the tab-separated columns of FormatFindings
    // and its one row per finding intact.
    EXPECT_EQ(findings[1].m_strPath, "1.2.1.1 Shop > Tools  and parts > (no label)");
    EXPECT_EQ(FormatFindings(findings),
              "1.2.1.1\t1.2.1.1 Shop > Tools  and parts > (no label)\t-\tno accessible name: no "
              "label and no description\t-\n"
              "1.2.1.1\t1.2.1.1 Shop > Tools  and parts > (no label)\t-\tno link and no sub menu: "
              "the item leads nowhere\t-\n");
}

TEST(MenuCheck, TheDeepestTreeTheReadersTakeIsWalked) {
    CAppletParameters applet;
    CZephraBody* menu = ReadableMenu(applet);
    // Each pass adds an x item and steps into its sub menu, so last sits kMaxMenuDepth - 2 sub
    // menus below the top-level menu.
    for (int i = 0; i + 2 < kMaxMenuDepth; ++i)
        menu = Append(*menu, "x")->m_pSubMenu.get();
    Append(*menu, "last")->m_strLink = "l.html";
    const std::vector<CMenuFinding> findings = CheckMenus(applet);
    // One item opens level 4; the chain's other items each open a sub menu, so lead somewhere.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].m_strWhat.find("level 4"), std::string::npos);
}

} // namespace
