/*
 * Builds a second form of the menu markup from the applet form: BuildHtmlBody runs first, writes
 * the applet block and numbers every menu, with -1 for each menu it does not write.
 * ParamsOfAppletBlock reads that block's param lines back into name and value pairs, which go out
 * as one JSON object in a script element. CListWriter then writes the menus holding a number as
 * nested lists of links, so the lists always match the menus and items of the applet form. The
 * number each menu holds is state shared with markup.cpp, so BuildHtmlBody has to run before any
 * list is written.
 */
#include "component/model/markuphtml5.h"

#include "component/model/fieldtext.h"
#include "component/model/markup.h"
#include "component/model/menumodel.h"
#include "component/model/widgetconfig.h"

#include <array>
#include <cctype>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Undoes the four escapes of AppendHtmlAttribute.
std::string UnescapeHtmlAttribute(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 4> kEntities = {{
        {"&amp;", '&'},
        {"&quot;", '"'},
        {"&lt;", '<'},
        {"&gt;", '>'},
    }};
    std::string out;
    out.reserve(text.size());
    // Scanning goes on after each replaced entity, so the text "&amp;lt;" gives "&lt;" and not
    // "<". An '&' that starts none of the four entities is copied as it is.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            bool matched = false;
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out.push_back(c);
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

// A JSON string, with <, > and & as \u escapes so that nothing in it can end the script element.
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// Element text: &, < and > escaped; line breaks and other control characters become one space
// each, since validators refuse control characters in a document.
void AppendHtmlText(std::string& out, std::string_view text) {
    bool lastBreak = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A whole run of CR and LF bytes gives one space, so "\r\n\r\n" between two words leaves
        // one space there.
        if (c == '\r' || c == '\n') {
            if (!lastBreak)
                out.push_back(' ');
            lastBreak = true;
            continue;
        }
        lastBreak = false;
        if (c == '&')
            out.append("&amp;");
        else if (c == '<')
            out.append("&lt;");
        else if (c == '>')
            out.append("&gt;");
        else if (c < 0x20 || c == 0x7F)
            out.push_back(' ');
        else
            out.push_back(ch);
    }
}

// An attribute value: control characters become spaces first, then the attribute escapes.
void AppendHtmlAttributeText(std::string& out, std::string_view text) {
    std::string clean(text);
    for (char& ch : clean) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            ch = ' ';
    }
    AppendHtmlAttribute(out, clean);
}

std::string_view Trim(std::string_view text) {
    // Every byte up to 0x20 counts as blank, control characters included.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The scheme of a link ("" when it has none), lower-cased.
std::string SchemeOf(std::string_view link) {
    // Checks the characters before the first colon: the first must be a letter and the rest
    // letters, digits, '+', '-' or '.'. A '/', '?' or '#' before any colon means there is no
    // scheme, so "a/b:c" gives "".
    for (size_t i = 0; i < link.size(); ++i) {
        const auto c = static_cast<unsigned char>(link[i]);
        if (c == ':')
            break;
        if (c == '/' || c == '?' || c == '#')
            return {};
        if (!(std::isalnum(c) || ((c == '+' || c == '-' || c == '.') && i > 0)))
            return {};
        if (i == 0 && !std::isalpha(c))
            return {};
    }
    // A link that starts with ':' also gives an empty scheme here.
    const size_t colon = link.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string scheme(link.substr(0, colon));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool ValidTarget(std::string_view target) {
    // An empty target, or one of the underscore names other than the three below ("_self" among
    // them), writes no target attribute.
    if (target.empty())
        return false;
    if (target.front() != '_')
        return true;
    return target == "_blank" || target == "_parent" || target == "_top";
}

// What one written menu's list needs; the menus hold their numbers from BuildHtmlBody.
bool IsWrittenMenu(const CZephraBody* menu) {
    return menu != nullptr && menu->m_nNumber >= 0;
}

struct CListWriter {
    std::string& m_out;

    void Item(const CZephraItem& item, int depth) {
        m_out.append("<li>");
        // The text falls back from the label to the description and then to the link, using the
        // first that is not blank after Trim.
        const std::string href = Html5Href(item.m_strLink);
        std::string_view text = item.m_strLabel;
        if (Trim(text).empty())
            text = Trim(item.m_strDescription).empty() ? std::string_view(item.m_strLink)
                                                       : std::string_view(item.m_strDescription);
        if (!href.empty()) {
            m_out.append("<a href=\"");
            AppendHtmlAttributeText(m_out, href);
            m_out.push_back('"');
            if (!item.m_strDescription.empty()) {
                m_out.append(" title=\"");
                AppendHtmlAttributeText(m_out, item.m_strDescription);
                m_out.push_back('"');
            }
            if (ValidTarget(item.m_strTarget)) {
                m_out.append(" target=\"");
                AppendHtmlAttributeText(m_out, item.m_strTarget);
                m_out.push_back('"');
                if (item.m_strTarget == "_blank")
                    m_out.append(" rel=\"noopener\"");
            }
            m_out.push_back('>');
            AppendHtmlText(m_out, text);
            m_out.append("</a>");
        } else if (!item.m_strDescription.empty() && text != item.m_strDescription) {
            m_out.append("<span title=\"");
            AppendHtmlAttributeText(m_out, item.m_strDescription);
            m_out.append("\">");
            AppendHtmlText(m_out, text);
            m_out.append("</span>");
        } else {
            AppendHtmlText(m_out, text);
        }
        // Only a sub menu that BuildHtmlBody numbered opens a nested list inside this item's li.
        if (IsWrittenMenu(item.m_pSubMenu.get())) {
            m_out.append(kLineEnd);
            List(*item.m_pSubMenu, depth + 1);
        }
        m_out.append("</li>");
        m_out.append(kLineEnd);
    }

    // Recursion depth is the depth of the tree, which the readers bound by kMaxMenuDepth.
    void List(const CZephraBody& menu, int depth) {
        m_out.append("<ul>");
        m_out.append(kLineEnd);
        for (const auto& item : menu.m_items) {
            if (item->m_bVisible != 0)
                Item(*item, depth);
        }
        m_out.append("</ul>");
        m_out.append(kLineEnd);
    }
};

std::string_view AlignCss(int32_t align) {
    switch (align) {
    case 1:
        return "left";
    case 2:
        return "right";
    default:
        return "center";
    }
}

} // namespace

// Each name and value runs to the next double quote, which is enough because AppendHtmlAttribute
// escapes every quote. Scanning stops at the first param whose name is not followed by the value
// part or whose value has no closing quote. The pairs come back in block order with the four
// escapes undone.
std::vector<std::pair<std::string, std::string>> ParamsOfAppletBlock(std::string_view block) {
    static constexpr std::string_view kHead = "<param name=\"";
    static constexpr std::string_view kValue = "\" value=\"";
    std::vector<std::pair<std::string, std::string>> params;
    size_t at = 0;
    while ((at = block.find(kHead, at)) != std::string_view::npos) {
        const size_t nameStart = at + kHead.size();
        const size_t nameEnd = block.find('"', nameStart);
        if (nameEnd == std::string_view::npos || block.substr(nameEnd, kValue.size()) != kValue)
            break;
        const size_t valueStart = nameEnd + kValue.size();
        const size_t valueEnd = block.find('"', valueStart);
        if (valueEnd == std::string_view::npos)
            break;
        params.emplace_back(UnescapeHtmlAttribute(block.substr(nameStart, nameEnd - nameStart)),
                            UnescapeHtmlAttribute(block.substr(valueStart, valueEnd - valueStart)));
        at = valueEnd + 1;
    }
    return params;
}

std::string Html5Href(std::string_view link) {
    link = Trim(link);
    if (link.empty())
        return {};
    const std::string scheme = SchemeOf(link);
    // A link with any other scheme gives no href. With this rule "C:\dir" reads as scheme "c" and
    // gives none.
    if (!scheme.empty() && scheme != "http" && scheme != "https" && scheme != "mailto" &&
        scheme != "ftp" && scheme != "file" && scheme != "news")
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(link.size());
    bool seenHash = false;
    for (size_t i = 0; i < link.size(); ++i) {
        const auto c = static_cast<unsigned char>(link[i]);
        bool encode = c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
                      c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
        // A '%' stays only before two hex digits: "%2F" is kept and "%zz" becomes "%25zz".
        if (c == '%')
            encode = !(i + 2 < link.size() && IsHex(link[i + 1]) && IsHex(link[i + 2]));
        // Only the first '#' starts the fragment; every later '#' becomes %23.
        if (c == '#') {
            encode = seenHash;
            seenHash = true;
        }
        if (c == '[' || c == ']') {
            // Brackets belong only around an IPv6 host.
            const size_t authority = link.find("//");
            const size_t hostEnd =
                authority == std::string_view::npos ? 0 : link.find_first_of("/?#", authority + 2);
            encode = authority == std::string_view::npos || i < authority + 2 ||
                     (hostEnd != std::string_view::npos && i >= hostEnd);
        }
        if (encode) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string BuildHtml5Body(CAppletParameters& applet, CWidgetConfig& config, int16_t form,
                           std::string_view name) {
    // The applet form decides which menus and items are written and holds their values.
    const std::string appletBlock = BuildHtmlBody(applet, config, form);
    const auto params = ParamsOfAppletBlock(appletBlock);
    if (Trim(name).empty())
        name = "Menu";

    std::string out;
    // Reserves room for the applet block plus a quarter, since the JSON and the lists repeat most
    // of its values.
    out.reserve(appletBlock.size() + appletBlock.size() / 4);
    out.append("<div class=\"zephra\" style=\"text-align:");
    out.append(AlignCss(applet.m_nAlign));
    out.append("\">");
    out.append(kLineEnd);
    out.append("<nav aria-label=\"");
    AppendHtmlAttributeText(out, name);
    out.append("\" data-zephra data-width=\"");
    AppendDecimal(out, applet.m_nWidth);
    out.append("\" data-height=\"");
    AppendDecimal(out, applet.m_nHeight);
    out.append("\" style=\"display:inline-block;vertical-align:baseline;text-align:left;width:");
    // The data attributes keep the raw size; only the CSS clamps a negative width or height to 0.
    AppendDecimal(out, applet.m_nWidth < 0 ? 0 : applet.m_nWidth);
    out.append("px;min-height:");
    AppendDecimal(out, applet.m_nHeight < 0 ? 0 : applet.m_nHeight);
    out.append("px\">");
    out.append(kLineEnd);

    out.append("<script type=\"application/json\" data-zephra>");
    out.append(kLineEnd);
    out.push_back('{');
    for (size_t i = 0; i < params.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
            out.append(kLineEnd);
        }
        AppendJsonString(out, params[i].first);
        out.push_back(':');
        AppendJsonString(out, params[i].second);
    }
    out.push_back('}');
    out.append(kLineEnd);
    out.append("</script>");
    out.append(kLineEnd);

    CListWriter writer{out};
    // Top-level menus that were not written are skipped, and so are their sub menus, which hold -1
    // as well.
    for (const auto& menu : applet.m_menus) {
        if (IsWrittenMenu(menu.get()))
            writer.List(*menu, 0);
    }
    out.append("</nav>");
    out.append(kLineEnd);
    out.append("</div>");
    out.append(kLineEnd);
    return out;
}
