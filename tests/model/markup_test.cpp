/*
 * Tests BuildHtmlBody, which turns a menu tree into an HTML paragraph holding an applet tag and
 * its param lines. Each test builds a tree with the tree helpers, writes it with a widget config
 * and a form code, cuts the output into CR LF lines, and reads param values back by name. The
 * checks cover the numbering of shown menus in pre-order, -1 for menus that are not written, the
 * Misc param layout, per-menu style lines, and file references for each form. They also cover
 * clearing references to files missing from disk, field-then-HTML escaping, and the support file
 * list, which must equal BuildResourceList's.
 */
#include "component/model/fieldtext.h"
#include "component/model/markup.h"
#include "component/model/menumodel.h"
#include "component/model/resources.h"
#include "component/model/widgetconfig.h"
#include "resources_tempfolder.h"
#include "tests/support/treebuild.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The default item style is three identical groups, one per state (normal, over, click), as
// StyleValues shows by changing each state separately.
const std::string kDefaultItemStyle = "000000,ffffff,111,0,0,14,0,00,0,0,,,"
                                      "000000,ffffff,111,0,0,14,0,00,0,0,,,"
                                      "000000,ffffff,111,0,0,14,0,00,0,0,,,";

// The block cut into its lines. Every line must end with CR LF and hold no other line break.
std::vector<std::string> Lines(const std::string& block) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < block.size()) {
        // Every line must end in CR LF, so a missing terminator is reported as a failure instead
        // of being read as a line.
        const size_t end = block.find("\r\n", start);
        if (end == std::string::npos) {
            // ADD_FAILURE records the failure without stopping the test; the unterminated tail is
            // left out of the result.
            ADD_FAILURE() << "last line without CR LF: " << block.substr(start);
            break;
        }
        const std::string line = block.substr(start, end - start);
        // A CR or LF inside a line would mean an unescaped field reached the output.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::string Param(const std::string& name, const std::string& value) {
    // Builds the expected line exactly as written: a leading tab, then name and value copied
    // without escaping, so callers pass values already in their written form.
    return "\t<param name=\"" + name + "\" value=\"" + value + "\">";
}

// The value attribute of the named param line, as written (HTML-escaped); "<absent>" when the
// block has no such line.
std::string ParamValue(const std::string& block, const std::string& name) {
    const std::string head = "\t<param name=\"" + name + "\" value=\"";
    for (const std::string& line : Lines(block)) {
        // The rfind call with position 0 is a prefix test. The size check leaves room for the
        // closing quote and bracket, which the substr strips; for example, a Misc line with value
        // "0," gives back "0,".
        if (line.rfind(head, 0) == 0 && line.size() >= head.size() + 2)
            return line.substr(head.size(), line.size() - head.size() - 2);
    }
    return "<absent>";
}

std::vector<std::string> ParamNames(const std::string& block) {
    std::vector<std::string> names;
    const std::string head = "\t<param name=\"";
    for (const std::string& line : Lines(block)) {
        if (line.rfind(head, 0) == 0)
            names.push_back(line.substr(head.size(), line.find('"', head.size()) - head.size()));
    }
    return names;
}

// The fresh config has no descriptions, so no preview path reaches the writer.
std::string Body(CAppletParameters& applet, int16_t form) {
    CWidgetConfig config;
    return BuildHtmlBody(applet, config, form);
}

} // namespace

TEST(Markup, WorkedExampleLineForLine) {
    CAppletParameters applet;
    CZephraBody* top = AppendTopLevel(applet);
    Append(*top, "Home")->m_strLink = "index.html";
    CZephraItem* products = Append(*top, "Products");
    CZephraItem* widgets = Append(*products->m_pSubMenu, "Widgets");
    widgets->m_strLink = "w.html";
    widgets->m_strTarget = "_blank";

    CWidgetConfig config;
    const std::string block = BuildHtmlBody(applet, config, kMarkupWeb);
    // Item fields are label, description, normal, over and click images, over and click sounds,
    // target (default _self) and link. Misc is the menu count 2, the shown item counts 2 and 1,
    // the -0 entry, then one global-item-to-menu pair per item whose sub menu is written. Products
    // is global item 1 and opens menu 1, which gives "1-1".
    const std::vector<std::string> expected = {
        "<p align=\"Center\">",
        "<applet  code=\"zephracore.class\" align=\"baseline\" width=\"400\" height=\"200\">",
        Param("Notice", "Brimble Zephra 2.1,Tandrel Plaquets"),
        Param("ApStyle", "000000,000000,,0,0,0,,1,Loading Image..."),
        Param("MStyle-0", "000000,01,0,0,40,15,80,20,5,0"),
        Param("IStyle-0", kDefaultItemStyle),
        Param("I0-0", "Home,,,,,,,_self,index.html"),
        Param("I0-1", "Products,,,,,,,_self,"),
        Param("MStyle-1", "000000,01,0,0,40,15,80,20,5,0"),
        Param("IStyle-1", kDefaultItemStyle),
        Param("I1-0", "Widgets,,,,,,,_blank,w.html"),
        Param("Misc", "2,2,1,-0,1-1,"),
        "</applet>",
        "</p>",
    };
    EXPECT_EQ(Lines(block), expected);
    // Writing leaves the model's flat item list empty.
    EXPECT_TRUE(applet.m_flatItems.empty());
    // The class file and the menu script are the only support files; a second call gives the
    // same text.
    EXPECT_EQ(config.GetResources().size(), 2u);
    EXPECT_EQ(BuildHtmlBody(applet, config, kMarkupWeb), block);
}

TEST(Markup, NothingToShowGivesSevenLines) {
    struct Case {
        const char* name;
        void (*build)(CAppletParameters&);
    };
    const Case cases[] = {
        {"no menus", [](CAppletParameters&) {}},
        {"hidden top-level menus",
         [](CAppletParameters& a) {
             CZephraBody* m = AppendTopLevel(a);
             Append(*m, "x");
             // A hidden top-level menu writes nothing, even when it has items.
             m->m_bVisible = 0;
         }},
        {"menus without shown items",
         [](CAppletParameters& a) {
             AppendTopLevel(a);
             // A menu with no items and a menu whose only item is hidden both count as having
             // nothing to show.
             Append(*AppendTopLevel(a), "hidden")->m_bVisible = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppletParameters applet;
        c.build(applet);
        const std::vector<std::string> lines = Lines(Body(applet, kMarkupWeb));
        // Seven lines: the paragraph, the applet tag, Notice, ApStyle, Misc with a zero menu
        // count, and the two closing tags.
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], "<p align=\"Center\">");
        EXPECT_EQ(lines[2], Param("Notice", std::string(kNoticeText)));
        // Only the prefix is checked here, since ApStyle's value follows the default applet
        // settings.
        EXPECT_EQ(lines[3].rfind("\t<param name=\"ApStyle\"", 0), 0u);
        EXPECT_EQ(lines[4], Param("Misc", "0,"));
        EXPECT_EQ(lines[5], "</applet>");
        EXPECT_EQ(lines[6], "</p>");
    }
}

// One tree for the numbering rules:
//   H (hidden top-level menu, with items)
//   A: a0 (empty sub menu), a1 (hidden, sub menu X: x0), a2 (sub menu S1: s0 -> S3: t0),
//      a3 (sub menu S2: u0)
TEST(Markup, NumbersShownMenusInPreOrderAndSkipsHiddenOnes) {
    CAppletParameters applet;
    CZephraBody* hidden = AppendTopLevel(applet);
    Append(*Append(*hidden, "h0")->m_pSubMenu, "h1");
    hidden->m_bVisible = 0;
    CZephraBody* a = AppendTopLevel(applet);
    Append(*a, "a0");
    CZephraItem* a1 = Append(*a, "a1");
    a1->m_bVisible = 0;
    Append(*a1->m_pSubMenu, "x0");
    CZephraItem* a2 = Append(*a, "a2");
    CZephraItem* a3 = Append(*a, "a3");
    CZephraItem* s0 = Append(*a2->m_pSubMenu, "s0");
    Append(*s0->m_pSubMenu, "t0");
    Append(*a3->m_pSubMenu, "u0");

    const std::string block = Body(applet, kMarkupWeb);
    // A is menu 0. Pre-order goes deep first, so a2's S1 is menu 1 and S1's S3 is menu 2 before
    // a3's S2 becomes menu 3. H, a0's empty sub menu and a1's X get no number.
    const std::vector<std::string> names = {
        "Notice", "ApStyle",  "MStyle-0", "IStyle-0", "I0-0",     "I0-1",
        "I0-2",   "MStyle-1", "IStyle-1", "I1-0",     "MStyle-2", "IStyle-2",
        "I2-0",   "MStyle-3", "IStyle-3", "I3-0",     "Misc"};
    EXPECT_EQ(ParamNames(block), names);
    // Hidden items take no k: a2 and a3 follow a0 directly.
    EXPECT_EQ(ParamValue(block, "I0-1").substr(0, 3), "a2,");
    EXPECT_EQ(ParamValue(block, "I0-2").substr(0, 3), "a3,");
    // The earlier item's sub menu and everything below it come first.
    EXPECT_EQ(ParamValue(block, "I1-0").substr(0, 3), "s0,");
    EXPECT_EQ(ParamValue(block, "I2-0").substr(0, 3), "t0,");
    EXPECT_EQ(ParamValue(block, "I3-0").substr(0, 3), "u0,");
    // Global items: a0 (j0, empty sub menu: no link), a2 (j1), a3 (j2), s0 (j3), t0, u0.
    EXPECT_EQ(ParamValue(block, "Misc"), "4,3,1,1,1,-0,1-1,2-3,3-2,");
    for (const char* hiddenLabel : {"h0", "h1", "a1", "x0"})
        EXPECT_EQ(block.find(std::string(hiddenLabel) + ","), std::string::npos) << hiddenLabel;
    // Menus that are not written, whether hidden or under a hidden item, are left with -1.
    EXPECT_EQ(hidden->m_nNumber, -1);
    EXPECT_EQ(a1->m_pSubMenu->m_nNumber, -1);
}

TEST(Markup, EachMenuGetsItsOwnItemStyles) {
    // Menus in writing order whose item styles differ in one value of one state, or equal the
    // menu before: every IStyle line is that menu's own.
    CAppletParameters applet;
    CZephraBody* a = AppendTopLevel(applet);
    CZephraBody* b = Append(*a, "a0")->m_pSubMenu.get();
    b->m_styleClick.nFont = 2;
    CZephraBody* c = Append(*b, "b0")->m_pSubMenu.get();
    Append(*c, "c0");
    CZephraBody* d = Append(*a, "a1")->m_pSubMenu.get();
    d->m_styleClick.nFont = 2;
    Append(*d, "d0");
    CZephraBody* e = AppendTopLevel(applet);
    e->m_styleOver.clrText = 5;
    Append(*e, "e0");

    const std::string block = Body(applet, kMarkupWeb);
    // This is the numbering order: b and c lie under a's first item and come before d under a's
    // second, and e is the second top-level menu. c equals a but follows b; d equals b but follows
    // c; so reusing the previous menu's line would be caught.
    const CZephraBody* const order[] = {a, b, c, d, e};
    for (size_t n = 0; n < std::size(order); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ParamValue(block, "IStyle-" + std::to_string(n)), MarkupItemStyle(*order[n]));
    }
    EXPECT_NE(MarkupItemStyle(*a), MarkupItemStyle(*b));
    EXPECT_NE(MarkupItemStyle(*d), MarkupItemStyle(*e));
}

TEST(Markup, HiddenSubMenuGetsNoParentLinkEvenWithAStaleNumber) {
    // Only a hand-made file can hide a sub menu itself; its item is shown.
    CAppletParameters applet;
    CZephraBody* top = AppendTopLevel(applet);
    CZephraItem* item = Append(*top, "a");
    Append(*item->m_pSubMenu, "b");
    item->m_pSubMenu->m_bVisible = 0;
    item->m_pSubMenu->m_nNumber = 7; // left over from an earlier pass

    const std::string block = Body(applet, kMarkupWeb);
    // With its sub menu hidden there is one menu with one item and no link pair.
    EXPECT_EQ(ParamValue(block, "Misc"), "1,1,-0,");
    EXPECT_EQ(ParamValue(block, "MStyle-1"), "<absent>");
    // The stale number is reset to -1 even though the sub menu is skipped.
    EXPECT_EQ(item->m_pSubMenu->m_nNumber, -1);
}

TEST(Markup, FileReferencesFollowTheForm) {
    CTempFolder temp;
    // A file named the way a Windows path reads: its name part is bg.gif.
    const std::string windowsStyle = temp.Write("D:\\pics\\bg.gif", "GIF89a");
    const std::string posix = temp.Write("pics/bg.gif", "GIF89a");
    const std::string sound = temp.Write("snd/tune.au", "au");

    struct Case {
        const char* name;
        int16_t form;
        const char* previewPath; // null: no "PreviewPath" entry at all
        std::string image;
        const char* appletLine;
        const char* apStyle;
    };
    // In the local form a preview path prefixes every file name and becomes the codebase
    // attribute; an empty or absent path gives bare names and no codebase, leaving two spaces
    // after "applet". The web form uses m_strCodebase and each file's web folder, whatever the
    // preview path. Any other form code gives bare names. The Windows-style file keeps only its
    // name part, bg.gif.
    const Case cases[] = {
        {"local, Windows preview path", kMarkupLocal, "C:\\tmp\\pv\\", windowsStyle,
         "<applet codebase=\"C:\\tmp\\pv\\\" code=\"zephracore.class\" align=\"baseline\" "
         "width=\"400\" height=\"200\">",
         "000000,000000,C:\\tmp\\pv\\bg.gif,0,0,0,C:\\tmp\\pv\\tune.au,1,Loading Image..."},
        {"local, POSIX preview path", kMarkupLocal, "/srv/pv/", posix,
         "<applet codebase=\"/srv/pv/\" code=\"zephracore.class\" align=\"baseline\" "
         "width=\"400\" height=\"200\">",
         "000000,000000,/srv/pv/bg.gif,0,0,0,/srv/pv/tune.au,1,Loading Image..."},
        {"local, empty preview path", kMarkupLocal, "", posix,
         "<applet  code=\"zephracore.class\" align=\"baseline\" width=\"400\" height=\"200\">",
         "000000,000000,bg.gif,0,0,0,tune.au,1,Loading Image..."},
        {"local, no preview path", kMarkupLocal, nullptr, posix,
         "<applet  code=\"zephracore.class\" align=\"baseline\" width=\"400\" height=\"200\">",
         "000000,000000,bg.gif,0,0,0,tune.au,1,Loading Image..."},
        {"web", kMarkupWeb, "/ignored/", windowsStyle,
         "<applet codebase=\"classes/\" code=\"zephracore.class\" align=\"baseline\" "
         "width=\"400\" height=\"200\">",
         "000000,000000,images/bg.gif,0,0,0,sounds/tune.au,1,Loading Image..."},
        {"other form", 2, "/ignored/", posix,
         "<applet  code=\"zephracore.class\" align=\"baseline\" width=\"400\" height=\"200\">",
         "000000,000000,bg.gif,0,0,0,tune.au,1,Loading Image..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppletParameters applet;
        applet.m_strImage = c.image;
        applet.m_strImageWeb = "images/";
        applet.m_strAudio = sound;
        applet.m_strAudioWeb = "sounds/";
        applet.m_strCodebase = "classes/";
        CZephraItem* item = Append(*AppendTopLevel(applet), "i");
        item->m_strImageNormal = c.image;
        item->m_strImageNormalWeb = "n/";
        item->m_strImageOver = posix;
        item->m_strImageOverWeb = "o/";
        item->m_strImageClick = posix;
        item->m_strImageClickWeb = "c/";
        item->m_strAudioOver = sound;
        item->m_strAudioOverWeb = "ao/";
        item->m_strAudioClick = sound;
        item->m_strAudioClickWeb = "ac/";

        CWidgetConfig config;
        if (c.previewPath != nullptr)
            config.SetDescription("PreviewPath", c.previewPath);
        const std::string block = BuildHtmlBody(applet, config, c.form);
        const std::vector<std::string> lines = Lines(block);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.appletLine);
        EXPECT_EQ(ParamValue(block, "ApStyle"), c.apStyle);

        // Item files go through the same prefix, or their own web folders in the web form.
        const std::string p =
            c.form == kMarkupLocal && c.previewPath != nullptr ? c.previewPath : "";
        const std::string item0 = c.form == kMarkupWeb
                                      ? "i,,n/bg.gif,o/bg.gif,c/bg.gif,ao/tune.au,ac/tune.au,_self,"
                                      : "i,," + p + "bg.gif," + p + "bg.gif," + p + "bg.gif," + p +
                                            "tune.au," + p + "tune.au,_self,";
        EXPECT_EQ(ParamValue(block, "I0-0"), item0);
        // Writing the block never adds a description entry.
        EXPECT_EQ(config.GetDescriptions().size(), c.previewPath != nullptr ? 1u : 0u);
    }
}

TEST(Markup, FilesDeletedFromDiskAreClearedFromModelAndMarkup) {
    CTempFolder temp;
    const std::string kept = temp.Write("kept.gif", "k");
    const std::string gone = temp.Write("gone.gif", "g");
    CAppletParameters applet;
    CZephraItem* item = Append(*AppendTopLevel(applet), "i");
    item->m_strImageNormal = kept;
    item->m_strImageOver = gone;
    item->m_strAudioClick = temp.Path("never-there.au");
    applet.m_strImage = temp.Root(); // a folder is not a file
    // The file exists when the item is set up and is removed before writing, so only the check
    // made at writing time can catch it.
    std::filesystem::remove(gone);

    CWidgetConfig config;
    // Form 2 writes bare file names, so the expected line needs no prefix.
    const std::string block = BuildHtmlBody(applet, config, 2);
    EXPECT_EQ(ParamValue(block, "I0-0"), "i,,kept.gif,,,,,_self,");
    EXPECT_EQ(item->m_strImageNormal, kept);
    // References to missing files, and a folder given as an image, are cleared in the model
    // itself, not just left out of the markup.
    EXPECT_EQ(item->m_strImageOver, "");
    EXPECT_EQ(item->m_strAudioClick, "");
    EXPECT_EQ(applet.m_strImage, "");
    // The three resources are the two support files and kept.gif.
    ASSERT_EQ(config.GetResources().size(), 3u);
    EXPECT_EQ(config.GetResources()[2].m_strFileName, "kept.gif");
}

// The block is written in one walk that also lists the support files: the list must come out as
// BuildResourceList makes it (every item, hidden ones and those under hidden items or menus
// included, in full pre-order), and the numbers as a separate numbering pass would leave them.
TEST(Markup, SupportFilesAreListedInFullTreeOrderWhileWriting) {
    CTempFolder temp;
    const std::string a = temp.Write("a.gif", "a");
    const std::string b = temp.Write("b.au", "b");
    const std::string c = temp.Write("c.gif", "c");
    // The tree is built twice because writing clears missing files from the model; each side must
    // start from the same unmodified tree.
    const auto build = [&](CAppletParameters& applet) {
        applet.m_strImage = c;
        CZephraBody* shown = AppendTopLevel(applet);
        CZephraItem* first = Append(*shown, "first");
        first->m_strImageNormal = a;
        first->m_strImageNormalWeb = "img/";
        CZephraItem* hidden = Append(*shown, "hidden");
        hidden->m_bVisible = 0;
        hidden->m_strAudioOver = b;
        Append(*hidden->m_pSubMenu, "under hidden")->m_strImageClick = c;
        CZephraItem* last = Append(*shown, "last");
        last->m_strImageOver = temp.Path("missing.gif");
        Append(*first->m_pSubMenu, "nested")->m_strAudioClick = b;
        CZephraBody* off = AppendTopLevel(applet);
        off->m_bVisible = 0;
        Append(*off, "in hidden menu")->m_strImageNormal = a;
    };
    CAppletParameters written;
    build(written);
    CWidgetConfig config;
    const std::string block = BuildHtmlBody(written, config, kMarkupWeb);
    CAppletParameters listed;
    build(listed);
    CWidgetConfig expected;
    BuildResourceList(listed, expected);
    EXPECT_EQ(config.GetResources(), expected.GetResources());
    // There are two support files and six file references. Each use counts once, so a.gif, b.au
    // and c.gif each appear twice, hidden items included. The missing .gif adds nothing.
    ASSERT_EQ(config.GetResources().size(), 2u + 6u);
    EXPECT_EQ(config.GetResources()[3].m_strFileName, "a.gif"); // first, before its sub menu
    EXPECT_EQ(config.GetResources()[4].m_strFileName, "b.au");  // the hidden item
    EXPECT_EQ(written.m_menus[0]->m_items[2]->m_strImageOver, "");
    EXPECT_EQ(ParamValue(block, "I0-1"), "last,,,,,,,_self,");

    // Menus 0 and its first item's sub menu (1) are written; the rest hold -1.
    EXPECT_EQ(written.m_menus[0]->m_nNumber, 0);
    EXPECT_EQ(written.m_menus[0]->m_items[0]->m_pSubMenu->m_nNumber, 1);
    EXPECT_EQ(written.m_menus[0]->m_items[1]->m_pSubMenu->m_nNumber, -1);
    EXPECT_EQ(written.m_menus[0]->m_items[2]->m_pSubMenu->m_nNumber, -1);
    EXPECT_EQ(written.m_menus[1]->m_nNumber, -1);
    // The two written menus hold 2 and 1 shown items, and first, global item 0, opens menu 1.
    EXPECT_EQ(ParamValue(block, "Misc"), "2,2,1,-0,0-1,");
}

TEST(Markup, TextFieldsAreEscapedThenHtmlEscaped) {
    struct Case {
        const char* name;
        void (*set)(CAppletParameters&, CZephraItem&);
        const char* param;
        const char* value; // as written into the attribute
    };
    const Case cases[] = {
        {"comma in a label", [](CAppletParameters&, CZephraItem& i) { i.m_strLabel = "a,b"; },
         "I0-0", "a~@^`b,,,,,,,_self,"},
        {"line breaks in a label",
         [](CAppletParameters&, CZephraItem& i) { i.m_strLabel = "one\r\ntwo\nthree\r,x"; }, "I0-0",
         "one|_#`two|_#`three|_#`~@^`x,,,,,,,_self,"},
        {"markup in a label",
         [](CAppletParameters&, CZephraItem& i) { i.m_strLabel = "Say \"hi\" <b>&</b>"; }, "I0-0",
         "Say &quot;hi&quot; &lt;b&gt;&amp;&lt;/b&gt;,,,,,,,_self,"},
        {"markup and a comma in a link",
         [](CAppletParameters&, CZephraItem& i) {
             // A quote and angle brackets in a link must not end the attribute or open a tag, and
             // the comma must not split the item line.
             i.m_strLink = "x.html?a=1,b=2\"><script>alert(1)</script>";
         },
         "I0-0",
         "item,,,,,,,_self,x.html?a=1~@^`b=2&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"comma in a description and a target",
         [](CAppletParameters&, CZephraItem& i) {
             i.m_strDescription = "d,e";
             i.m_strTarget = "f,g";
         },
         "I0-0", "item,d~@^`e,,,,,,f~@^`g,"},
        {"loading message",
         [](CAppletParameters& a, CZephraItem&) { a.m_strLoadingMessage = "Wait, \"please\"\r\n"; },
         "ApStyle", "000000,000000,,0,0,0,,1,Wait~@^` &quot;please&quot;|_#`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppletParameters applet;
        CZephraItem* item = Append(*AppendTopLevel(applet), "item");
        c.set(applet, *item);
        const std::string block = Body(applet, kMarkupWeb);
        EXPECT_EQ(ParamValue(block, c.param), c.value);
        // Every line still holds exactly its own attribute quotes.
        for (const std::string& line : Lines(block)) {
            if (line.rfind("\t<param", 0) == 0) {
                // Four quotes means only the name's and value's own pairs; any quote in a value
                // must have become &quot;.
                EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 4) << line;
            }
        }
    }
}

TEST(Markup, FileReferencesAndCodeBaseAreEscaped) {
    CTempFolder temp;
    CAppletParameters applet;
    CZephraItem* item = Append(*AppendTopLevel(applet), "i");
    item->m_strImageNormal = temp.Write("a,b.gif", "x");
    item->m_strImageNormalWeb = "we\"b/";
    CWidgetConfig config;
    config.SetDescription("PreviewPath", "/p\"v/");

    const std::string web = BuildHtmlBody(applet, config, kMarkupWeb);
    // The web folder's quote is HTML-escaped, and the file name's comma is field-escaped.
    EXPECT_EQ(ParamValue(web, "I0-0"), "i,,we&quot;b/a~@^`b.gif,,,,,_self,");
    const std::string local = BuildHtmlBody(applet, config, kMarkupLocal);
    // The codebase attribute taken from the preview path is HTML-escaped as well.
    EXPECT_EQ(Lines(local)[1], "<applet codebase=\"/p&quot;v/\" code=\"zephracore.class\" "
                               "align=\"baseline\" width=\"400\" height=\"200\">");
    EXPECT_EQ(ParamValue(local, "I0-0"), "i,,/p&quot;v/a~@^`b.gif,,,,,_self,");
}

// The writer puts a file's prefix and name as two pieces; together they must escape as the
// reference would, also when a CR at the end of the prefix and an LF starting the name make one
// line break, and in both the item line and the HTML attribute.
TEST(Markup, FileReferencesEscapeAsOneText) {
    CTempFolder temp;
    const struct {
        const char* name;
        std::string webFolder;
        std::string fileName;
    } cases[] = {
        {"plain", "img/", "a.gif"},
        {"CR LF across the two", "img\r", "\nb.gif"},
        {"CR ending the folder", "img\r", "c.gif"},
        {"LF starting the name", "img/", "\nd.gif"},
        {"no folder", "", "e,&.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAppletParameters applet;
        CZephraItem* item = Append(*AppendTopLevel(applet), "i");
        item->m_strImageOver = temp.Write(c.fileName, "x");
        item->m_strImageOverWeb = c.webFolder;
        CWidgetConfig config;
        // The form is chosen from the config and the form code. Reference joins the web folder
        // with the file name, and the expected value escapes that whole joined text at once.
        const CMarkupForm form = CMarkupForm::Of(config, kMarkupWeb);
        const std::string reference =
            EscapeField(form.Reference(item->m_strImageOver, c.webFolder));
        // A prefix ending in CR followed by a name starting with LF must give one line-break
        // sequence, not two.
        EXPECT_EQ(MarkupItemLine(*item, form), "i,,," + reference + ",,,,_self,");
        const std::string web = BuildHtmlBody(applet, config, kMarkupWeb);
        EXPECT_EQ(ParamValue(web, "I0-0"), "i,,," + EscapeHtmlAttribute(reference) + ",,,,_self,");
    }
}

TEST(Markup, StyleValues) {
    CZephraBody menu;
    menu.m_clrBack = 0x0000FF; // pure red
    menu.m_styleNormal.nBorder = 2;
    menu.m_styleNormal.nGradient = 0;
    menu.m_styleNormal.nBackground = 7;
    menu.m_styleOver.clrBack = 0x00FF8000;
    menu.m_styleOver.nImageAlign = 2;
    menu.m_styleOver.nTextAlign = 1;
    menu.m_styleOver.nEffect = 4;
    menu.m_styleOver.nFont = 2;
    menu.m_styleOver.nFontSize = 9;
    menu.m_styleOver.nFontStyle = 1;
    menu.m_styleOver.nImageOffset = 3;
    menu.m_styleOver.nTextOffset = 6;
    menu.m_styleClick.nBorder = INT32_MAX; // damaged data must not overflow
    // Colours in the model hold red in the low byte and are written red first: 0x0000FF gives
    // ff0000, and 0x00FF8000 gives 0080ff. The third item field is gradient, background, then
    // border plus one: normal gives 0, 7 and 3, so "073". For click the sum is written as
    // 2147483648, one past INT32_MAX. The over state's "21" is image align 2 then text align 1.
    EXPECT_EQ(MarkupMenuStyle(menu), "ff0000,01,0,0,40,15,80,20,5,0");
    EXPECT_EQ(MarkupItemStyle(menu), "000000,ffffff,073,0,0,14,0,00,0,0,,,"
                                     "0080ff,ffffff,111,4,2,9,1,21,3,6,,,"
                                     "000000,ffffff,112147483648,0,0,14,0,00,0,0,,,");

    const char* const codes[] = {"01", "02", "11", "12"};
    for (int32_t style = 0; style < 4; ++style) {
        menu.m_nBackStyle = style;
        // Offset 7 skips the six colour digits and their comma; back styles 0 to 3 map to 01, 02,
        // 11 and 12.
        EXPECT_EQ(MarkupMenuStyle(menu).substr(7, 2), codes[style]) << style;
    }

    CAppletParameters applet;
    applet.m_clrBack = 0x0000FF;
    applet.m_nImageMode = 1;
    applet.m_nImageX = 12;
    applet.m_nImageY = -3;
    applet.m_bProgressBar = 0;
    // A default CMarkupForm and no image or sound give empty file fields; the progress bar flag 0
    // is written as 0, followed by the default loading message.
    EXPECT_EQ(MarkupAppletStyle(applet, CMarkupForm{}),
              "ff0000,ff0000,,1,12,-3,,0,Loading Image...");
}

TEST(Markup, ParagraphAlignmentAndAppletSize) {
    const std::pair<int32_t, const char*> aligns[] = {
        {0, "Center"}, {1, "Left"}, {2, "Right"}, {9, "Center"}};
    // Alignments 0, 1 and 2 map to Center, Left and Right, and an out-of-range value falls back to
    // Center. Width and height are written as given, even when negative.
    for (const auto& [align, word] : aligns) {
        CAppletParameters applet;
        applet.m_nAlign = align;
        applet.m_nWidth = 321;
        applet.m_nHeight = -5;
        const std::vector<std::string> lines = Lines(Body(applet, kMarkupWeb));
        EXPECT_EQ(lines[0], "<p align=\"" + std::string(word) + "\">");
        EXPECT_EQ(lines[1], "<applet  code=\"zephracore.class\" align=\"baseline\" width=\"321\" "
                            "height=\"-5\">");
    }
}

TEST(Markup, DeepestTreeTheReadersAcceptIsWritten) {
    CAppletParameters applet;
    CZephraBody* menu = AppendTopLevel(applet);
    // A chain of kMaxMenuDepth menus with one item each, each item opening the next menu. The last
    // item's sub menu stays empty, so it gets no number.
    for (int depth = 0; depth < kMaxMenuDepth; ++depth)
        menu = Append(*menu, "d" + std::to_string(depth))->m_pSubMenu.get();

    const std::string block = Body(applet, kMarkupWeb);
    // Misc holds the menu count, a 1 for each menu, the -0 entry, then a j-(j+1) pair for every
    // item except the last.
    std::string misc = std::to_string(kMaxMenuDepth) + ",";
    for (int n = 0; n < kMaxMenuDepth; ++n)
        misc += "1,";
    misc += "-0,";
    for (int j = 0; j + 1 < kMaxMenuDepth; ++j)
        misc += std::to_string(j) + "-" + std::to_string(j + 1) + ",";
    EXPECT_EQ(ParamValue(block, "Misc"), misc);
    const std::string last = std::to_string(kMaxMenuDepth - 1);
    // The deepest written menu holds the item labelled with the last depth index.
    EXPECT_EQ(ParamValue(block, "I" + last + "-0").substr(0, last.size() + 2), "d" + last + ",");
}
