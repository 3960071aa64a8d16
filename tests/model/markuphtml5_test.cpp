/*
 * Tests the HTML5 form of the menu markup against the applet form it stands beside. BuildHtml5Body
 * yields a container with a JSON data block and a nav list. The tests read that block back with a
 * small JSON reader and compare it, pair by pair, with the param lines of BuildHtmlBody, read the
 * way a browser reads them. They then check the visible list for escaping, hidden items and link
 * rules, and check Html5Href on its own for how one link becomes an href.
 */
#include "component/model/markup.h"
#include "component/model/markuphtml5.h"
#include "component/model/menumodel.h"
#include "component/model/widgetconfig.h"
#include "tests/support/treebuild.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Returns the text strictly between the first from and the next to after it, or an empty string
// when either marker is missing; Between("a[b]c", "[", "]") gives "b".
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    // The search for the closing marker starts past the opening one, so both markers may be the
    // same text.
    const size_t end = text.find(to, start + from.size());
    return end == std::string::npos ? std::string()
                                    : text.substr(start + from.size(), end - start - from.size());
}

// The param lines of the applet form, read the way a browser reads the attributes.
Params AppletParams(const std::string& block) {
    Params params;
    size_t at = 0;
    // Turns the four entities back into characters. &amp; comes last so that an escaped entity
    // such as &amp;lt; ends as the text &lt; and not as <. The position steps past each
    // replacement, so inserted text is never scanned again.
    const auto decode = [](std::string text) {
        for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
                 {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
            for (size_t p = 0; (p = text.find(entity, p)) != std::string::npos; p += c.size())
                text.replace(p, entity.size(), c);
        }
        return text;
    };
    while ((at = block.find("<param name=\"", at)) != std::string::npos) {
        // 13 is the length of the opening text <param name=" and 7 below is that of value=", so
        // both offsets land on the first character inside the quotes.
        const size_t name = at + 13;
        const size_t nameEnd = block.find('"', name);
        const size_t value = block.find("value=\"", nameEnd) + 7;
        const size_t valueEnd = block.find('"', value);
        params.emplace_back(decode(block.substr(name, nameEnd - name)),
                            decode(block.substr(value, valueEnd - value)));
        // Resuming at the value's closing quote moves the search past this param before looking
        // for the next.
        at = valueEnd;
    }
    return params;
}

// The JSON object of the data block, read by a small reader of the subset the writer uses
// (string keys and values, \" \\ and \u00XX escapes).
Params JsonParams(const std::string& json) {
    Params params;
    size_t i = json.find('{');
    const auto readString = [&](std::string& out) {
        i = json.find('"', i);
        EXPECT_NE(i, std::string::npos);
        for (++i; i < json.size() && json[i] != '"'; ++i) {
            if (json[i] == '\\') {
                ++i;
                if (json[i] == 'u') {
                    out.push_back(static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16)));
                    i += 4;
                } else {
                    out.push_back(json[i]);
                }
            } else {
                out.push_back(json[i]);
            }
        }
        ++i;
    };
    // Names and values are read in turn while a quote remains, so the closing brace ends the loop.
    while (json.find('"', i) != std::string::npos) {
        std::string name;
        std::string value;
        readString(name);
        readString(value);
        params.emplace_back(name, value);
    }
    return params;
}

// A tree with what breaks naive markup: quotes, tags, a script end, commas, line breaks,
// ampersands, a hidden item, a hidden top-level menu and a sub menu.
void BuildTree(CAppletParameters& applet) {
    CZephraBody* top = AppendTopLevel(applet);
    CZephraItem* home = Append(*top, "Home & \"away\"");
    home->m_strLink = "index.html?a=1&b=2";
    home->m_strDescription = "Start </script><b>here</b>";
    CZephraItem* tools = Append(*top, "Tools,\r\nand more");
    // A space and a second # in this link, and a script link below, give Html5Href something to
    // encode or refuse.
    Append(*tools->m_pSubMenu, "Saws")->m_strLink = "saws page.html#top#x";
    CZephraItem* evil = Append(*tools->m_pSubMenu, "Evil");
    evil->m_strLink = "javascript:alert(1)";
    // Hidden at two levels: one item here, and below, the whole second top-level menu after its
    // item has been added.
    Append(*top, "Hidden")->m_bVisible = 0;
    CZephraBody* hiddenTop = AppendTopLevel(applet);
    Append(*hiddenTop, "Never shown");
    hiddenTop->m_bVisible = 0;
    CZephraItem* blank = Append(*top, "About");
    blank->m_strLink = "about.html";
    blank->m_strTarget = "_blank";
    Append(*top, "Framed")->m_strTarget = "_main";
    // Width, height and align feed the data attributes and the style checked below; align 2 shows
    // as text-align:right.
    applet.m_nWidth = 320;
    applet.m_nHeight = 150;
    applet.m_nAlign = 2;
}

TEST(Html5Block, CarriesTheAppletFormsParametersAndLeavesThatFormAsItWas) {
    CAppletParameters applet;
    BuildTree(applet);
    CWidgetConfig config;
    const std::string before = BuildHtmlBody(applet, config, kMarkupWeb);
    const std::string html5 = BuildHtml5Body(applet, config, kMarkupWeb, "Main \"menu\"");
    // Building the HTML5 form must not change what BuildHtmlBody writes for the same applet
    // afterwards.
    EXPECT_EQ(BuildHtmlBody(applet, config, kMarkupWeb), before);

    const std::string json =
        Between(html5, "<script type=\"application/json\" data-zephra>", "</script>");
    ASSERT_FALSE(json.empty()) << html5;
    // The expected pairs come from the applet form, so the JSON must carry the same names and
    // values in the same order.
    const Params expected = AppletParams(before);
    ASSERT_GE(expected.size(), 8u);
    EXPECT_EQ(JsonParams(json), expected);
    // Nothing in the data can end the script element or open a comment.
    EXPECT_EQ(json.find('<'), std::string::npos) << json;
    // ParamsOfAppletBlock, the model's own reader of that form, must agree with this test's
    // reader.
    EXPECT_EQ(ParamsOfAppletBlock(before), expected);

    EXPECT_NE(html5.find("<div class=\"zephra\" style=\"text-align:right\">"), std::string::npos);
    EXPECT_NE(html5.find("<nav aria-label=\"Main &quot;menu&quot;\" data-zephra data-width=\"320\" "
                         "data-height=\"150\""),
              std::string::npos)
        << html5;
    EXPECT_NE(html5.find("width:320px;min-height:150px"), std::string::npos);
    // Walks the markup line by line. Every line must end in CR LF, the last one included, and no
    // bare CR or LF may sit inside a line, so a label such as "Tools,\r\nand more" must come out
    // flattened.
    for (size_t p = 0; p < html5.size(); p = html5.find("\r\n", p) + 2) {
        ASSERT_NE(html5.find("\r\n", p), std::string::npos) << "last line without CR LF";
        const std::string line = html5.substr(p, html5.find("\r\n", p) - p);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

TEST(Html5Block, ListsTheShownItemsAsLinksForVisitorsWithoutScripts) {
    CAppletParameters applet;
    BuildTree(applet);
    CWidgetConfig config;
    const std::string html5 = BuildHtml5Body(applet, config, kMarkupWeb, "");
    // Only the part after the data block is searched, so label texts that also appear in the JSON
    // cannot satisfy the checks.
    const std::string list = html5.substr(html5.find("</script>"));
    // Each piece must occur after the end of the one before. Links are attribute-escaped and
    // encoded by Html5Href. Items without an allowed link show as plain text: Evil, and Framed,
    // which has a target but no link. A _blank target gets rel="noopener", and the CR LF in a
    // label becomes one space.
    const std::vector<std::string> expectedInOrder = {
        "<ul>\r\n",
        "<li><a href=\"index.html?a=1&amp;b=2\" title=\"Start "
        "&lt;/script&gt;&lt;b&gt;here&lt;/b&gt;\">"
        "Home &amp; \"away\"</a></li>\r\n",
        "<li>Tools, and more\r\n<ul>\r\n",
        "<li><a href=\"saws%20page.html#top%23x\">Saws</a></li>\r\n",
        "<li>Evil</li>\r\n",
        "</ul>\r\n</li>\r\n",
        "<li><a href=\"about.html\" target=\"_blank\" rel=\"noopener\">About</a></li>\r\n",
        "<li>Framed</li>\r\n",
        "</ul>\r\n</nav>\r\n</div>\r\n",
    };
    size_t at = 0;
    for (const std::string& piece : expectedInOrder) {
        const size_t found = list.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << piece << "\n"
                                            << list;
        at = found + piece.size();
    }
    // Neither hidden entry nor the refused script link may reach the list.
    EXPECT_EQ(list.find("Hidden"), std::string::npos);
    EXPECT_EQ(list.find("Never shown"), std::string::npos);
    EXPECT_EQ(list.find("javascript"), std::string::npos);
    // An empty label argument gives the nav the label Menu.
    EXPECT_NE(html5.find("aria-label=\"Menu\""), std::string::npos);
}

TEST(Html5Block, AnAppletWithoutMenusIsAnEmptyNav) {
    CAppletParameters applet;
    CWidgetConfig config;
    const std::string html5 = BuildHtml5Body(applet, config, kMarkupWeb, "Empty");
    EXPECT_EQ(html5.find("<ul>"), std::string::npos);
    // With no menus the list is left out, and the data block still ends with a Misc value of "0,".
    EXPECT_NE(html5.find("\"Misc\":\"0,\"}"), std::string::npos) << html5;
}

TEST(Html5Block, HrefsHoldOnlyWhatUrlsAllowAndNoScripts) {
    // Each pair is a link and its expected href. Surrounding blanks are trimmed, and characters
    // not allowed in URLs are percent-encoded. A % stays only when two hex digits follow, so "%2"
    // at the end becomes "%252". Only the first # starts the fragment, and brackets are kept in
    // the host but encoded in the path. javascript:, data: and vbscript: give an empty href
    // whatever their case or leading blanks, and bytes above 127 pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   ", ""},
        {"index.html", "index.html"},
        {"  page.html  ", "page.html"},
        {"https://example.com/a b?q=\"x\"", "https://example.com/a%20b?q=%22x%22"},
        {"a<b>c\\d^e`f{g|h}", "a%3Cb%3Ec%5Cd%5Ee%60f%7Bg%7Ch%7D"},
        {"100%.html", "100%25.html"},
        {"a%20b%2", "a%20b%252"},
        {"p.html#one#two", "p.html#one%23two"},
        {"http://[::1]:8080/x[1]", "http://[::1]:8080/x%5B1%5D"},
        {"mailto:me@example.com", "mailto:me@example.com"},
        {"news:comp.lang", "news:comp.lang"},
        {"javascript:alert(1)", ""},
        {" JavaScript:alert(1)", ""},
        {"data:text/html,x", ""},
        {"vbscript:x", ""},
        {"tab\there", "tab%09here"},
        {"caf\xc3\xa9.html", "caf\xc3\xa9.html"},
    };
    for (const auto& [link, href] : cases)
        EXPECT_EQ(Html5Href(link), href) << link;
}

} // namespace
