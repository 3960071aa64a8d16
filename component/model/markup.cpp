#include "component/model/markup.h"

#include "component/model/fieldtext.h"
#include "component/model/menumodel.h"
#include "component/model/resources.h"
#include "component/model/widgetconfig.h"
#include "platform/text/pathutil.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kPreviewPathKey = "PreviewPath";
constexpr std::string_view kLineEnd = "\r\n";

void AppendNumber(std::string& out, int64_t n) {
    AppendDecimal(out, n);
}

// One "\t<param name=... value=...>" line.
void AppendParam(std::string& block, std::string_view name, std::string_view value) {
    block.append("\t<param name=\"");
    AppendHtmlAttribute(block, name);
    block.append("\" value=\"");
    AppendHtmlAttribute(block, value);
    block.append("\">");
    block.append(kLineEnd);
}

std::string_view AlignWord(int32_t align) {
    switch (align) {
    case 1:
        return "Left";
    case 2:
        return "Right";
    default:
        return "Center";
    }
}

std::string_view BackStyleCode(int32_t backStyle) {
    switch (backStyle) {
    case 1:
        return "02";
    case 2:
        return "11";
    case 3:
        return "12";
    default:
        return "01";
    }
}

// Twelve fields of one state style, each followed by a comma.
void AppendStateStyle(std::string& out, const ItemStateStyle& style) {
    out.append(ColorToHex(style.clrBack));
    out.push_back(',');
    out.append(ColorToHex(style.clrText));
    out.push_back(',');
    AppendNumber(out, style.nGradient);
    AppendNumber(out, style.nBackground);
    AppendNumber(out, int64_t{style.nBorder} + 1);
    out.push_back(',');
    for (const int32_t n : {style.nEffect, style.nFont, style.nFontSize, style.nFontStyle}) {
        AppendNumber(out, n);
        out.push_back(',');
    }
    AppendNumber(out, style.nImageAlign);
    AppendNumber(out, style.nTextAlign);
    out.push_back(',');
    AppendNumber(out, style.nImageOffset);
    out.push_back(',');
    AppendNumber(out, style.nTextOffset);
    out.append(",,,");
}

bool IsWritten(const CZephraBody* menu) {
    return menu != nullptr && menu->m_bVisible != 0 && menu->GetItemCount(false) > 0;
}

} // namespace

CMarkupForm CMarkupForm::Of(const CWidgetConfig& config, int16_t form) {
    CMarkupForm result;
    result.m_nForm = form;
    if (form == kMarkupLocal) {
        const auto& descriptions = config.GetDescriptions();
        if (const auto it = descriptions.find(std::string(kPreviewPathKey));
            it != descriptions.end())
            result.m_strPreviewPath = it->second;
    }
    return result;
}

std::string CMarkupForm::Prefix(const std::string& webFolder) const {
    switch (m_nForm) {
    case kMarkupLocal:
        return m_strPreviewPath;
    case kMarkupWeb:
        return webFolder;
    default:
        return {};
    }
}

std::string CMarkupForm::Codebase(const CAppletParameters& applet) const {
    return Prefix(applet.m_strCodebase);
}

std::string CMarkupForm::Reference(const std::string& path, const std::string& webFolder) const {
    if (path.empty())
        return {};
    return Prefix(webFolder) + FileNamePart(path);
}

std::string MarkupAppletStyle(const CAppletParameters& applet, const CMarkupForm& form) {
    std::string out;
    out.append(ColorToHex(applet.m_clrBack));
    out.push_back(',');
    out.append(ColorToHex(applet.m_clrBack));
    out.push_back(',');
    AppendEscapedField(out, form.Reference(applet.m_strImage, applet.m_strImageWeb));
    out.push_back(',');
    for (const int32_t n : {applet.m_nImageMode, applet.m_nImageX, applet.m_nImageY}) {
        AppendNumber(out, n);
        out.push_back(',');
    }
    AppendEscapedField(out, form.Reference(applet.m_strAudio, applet.m_strAudioWeb));
    out.push_back(',');
    AppendNumber(out, applet.m_bProgressBar);
    out.push_back(',');
    AppendEscapedField(out, applet.m_strLoadingMessage);
    return out;
}

std::string MarkupMenuStyle(const CZephraBody& menu) {
    std::string out;
    out.append(ColorToHex(menu.m_clrBack));
    out.push_back(',');
    out.append(BackStyleCode(menu.m_nBackStyle));
    for (const int32_t n :
         {menu.m_nOrientation, menu.m_nCorner, menu.m_nX, menu.m_nY, menu.m_nItemWidth,
          menu.m_nItemHeight, menu.m_nItemGap, menu.m_nBorderWidth}) {
        out.push_back(',');
        AppendNumber(out, n);
    }
    return out;
}

std::string MarkupItemStyle(const CZephraBody& menu) {
    std::string out;
    AppendStateStyle(out, menu.m_styleNormal);
    AppendStateStyle(out, menu.m_styleOver);
    AppendStateStyle(out, menu.m_styleClick);
    return out;
}

namespace {

// CMarkupForm::Prefix and FileNamePart as views of the texts they come from.
std::string_view PrefixOf(const CMarkupForm& form, const std::string& webFolder) {
    switch (form.m_nForm) {
    case kMarkupLocal:
        return form.m_strPreviewPath;
    case kMarkupWeb:
        return webFolder;
    default:
        return {};
    }
}
std::string_view FileNameOf(std::string_view path) {
    // A plain loop: find_last_of searches its set once for every byte it passes.
    size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    return path.substr(start);
}

// The fields of one item line, each appended to out by put(out, field).
template <typename Put>
void PutMarkupItemFields(std::string& out, const CZephraItem& item, const CMarkupForm& form,
                         Put put) {
    put(out, item.m_strLabel);
    out.push_back(',');
    put(out, item.m_strDescription);
    out.push_back(',');
    const std::pair<const std::string*, const std::string*> files[] = {
        {&item.m_strImageNormal, &item.m_strImageNormalWeb},
        {&item.m_strImageOver, &item.m_strImageOverWeb},
        {&item.m_strImageClick, &item.m_strImageClickWeb},
        {&item.m_strAudioOver, &item.m_strAudioOverWeb},
        {&item.m_strAudioClick, &item.m_strAudioClickWeb},
    };
    for (const auto& [path, web] : files) {
        // Most items have no file in most of these fields.
        if (!path->empty()) {
            // Reference(*path, *web) put in two pieces, without a text of its own; only a CR LF
            // pair across the two would escape differently (as one line break).
            const std::string_view prefix = PrefixOf(form, *web);
            const std::string_view name = FileNameOf(*path);
            if (prefix.ends_with('\r') && name.starts_with('\n')) {
                put(out, form.Reference(*path, *web));
            } else {
                put(out, prefix);
                put(out, name);
            }
        }
        out.push_back(',');
    }
    put(out,
        item.m_strTarget.empty() ? std::string_view("_self") : std::string_view(item.m_strTarget));
    out.push_back(',');
    put(out, item.m_strLink);
}

// MarkupItemLine appended to out.
void AppendMarkupItemLine(std::string& out, const CZephraItem& item, const CMarkupForm& form) {
    PutMarkupItemFields(out, item, form, AppendEscapedField);
}

// AppendParam(block, name, MarkupItemLine(item, form)) without the line as a text of its own:
// each field is escaped for the field and for the attribute in one pass.
void AppendItemParam(std::string& block, std::string_view name, const CZephraItem& item,
                     const CMarkupForm& form) {
    block.append("\t<param name=\"");
    AppendHtmlAttribute(block, name);
    block.append("\" value=\"");
    PutMarkupItemFields(block, item, form, AppendEscapedFieldHtml);
    block.append("\">");
    block.append(kLineEnd);
}

} // namespace

std::string MarkupItemLine(const CZephraItem& item, const CMarkupForm& form) {
    std::string out;
    AppendMarkupItemLine(out, item, form);
    return out;
}

namespace {

// The item styles of the last menu written and their text: a sub menu usually has the style of
// the menu above it, and comparing the values costs far less than writing them out again.
struct CLastItemStyle {
    const CZephraBody* m_pMenu = nullptr;
    std::string m_strText;

    const std::string& Of(const CZephraBody& menu) {
        if (m_pMenu == nullptr || menu.m_styleNormal != m_pMenu->m_styleNormal ||
            menu.m_styleOver != m_pMenu->m_styleOver || menu.m_styleClick != m_pMenu->m_styleClick)
            m_strText = MarkupItemStyle(menu);
        m_pMenu = &menu;
        return m_strText;
    }
};

bool WriteMenuLines(CAppletParameters& applet, std::string& block, CZephraBody* menu,
                    int32_t number, const CMarkupForm& form, CLastItemStyle& lastStyle) {
    if (!IsWritten(menu))
        return false;
    menu->m_nNumber = number;
    AppendNumber(applet.m_strItemCounts, menu->GetItemCount(false));
    applet.m_strItemCounts.push_back(',');

    const std::string suffix = std::to_string(number);
    AppendParam(block, "MStyle-" + suffix, MarkupMenuStyle(*menu));
    AppendParam(block, "IStyle-" + suffix, lastStyle.Of(*menu));
    int32_t k = 0;
    std::string name = "I" + suffix + "-"; // one buffer for every item name of the menu
    const size_t nameStem = name.size();
    for (const auto& item : menu->m_items) {
        if (item->m_bVisible == 0)
            continue;
        applet.m_flatItems.push_back(item.get());
        name.resize(nameStem);
        AppendNumber(name, k);
        AppendItemParam(block, name, *item, form);
        ++k;
    }
    ++applet.m_nMenuCounter;

    for (const auto& item : menu->m_items) {
        // A sub menu never made is empty and not written.
        if (item->m_bVisible != 0 && item->m_pSubMenu.Peek() != nullptr)
            WriteMenuLines(applet, block, item->m_pSubMenu.Peek(), applet.m_nMenuCounter, form,
                           lastStyle);
    }
    return true;
}

// The lines of one written menu; numbers it and notes its shown items for the parent links.
void WriteOwnLines(CAppletParameters& applet, std::string& block, CZephraBody& menu,
                   const CMarkupForm& form, CLastItemStyle& lastStyle, std::string& name) {
    const int32_t number = applet.m_nMenuCounter++;
    menu.m_nNumber = number;
    AppendNumber(applet.m_strItemCounts, menu.GetItemCount(false));
    applet.m_strItemCounts.push_back(',');
    name.assign("MStyle-");
    AppendNumber(name, number);
    AppendParam(block, name, MarkupMenuStyle(menu));
    name[0] = 'I';
    AppendParam(block, name, lastStyle.Of(menu));
    name.assign("I");
    AppendNumber(name, number);
    name.push_back('-');
    const size_t nameStem = name.size();
    int32_t k = 0;
    for (const auto& item : menu.m_items) {
        if (item->m_bVisible == 0)
            continue;
        applet.m_flatItems.push_back(item.get());
        name.resize(nameStem);
        AppendNumber(name, k);
        AppendItemParam(block, name, *item, form);
        ++k;
    }
}

// The menus of the whole tree in one walk, in the order of a full numbering pass (a menu, then
// the sub menus of its items, depth first, hidden records included): each menu's items go to the
// support-file list, and the menus that are written (shown, with a shown item, under a written
// menu and a shown item) are numbered and written, in the order WriteMenuHtml gives them. Every
// other menu gets the number -1.
void WriteTree(CAppletParameters& applet, std::string& block, CResourceListBuilder& resources,
               const CMarkupForm& form) {
    struct CPending {
        CZephraBody* m_pMenu;        // a top-level menu, or
        const CSubMenuSlot* m_pSlot; // a sub menu, made or not
        bool m_bUnderWritten;        // under a written menu and a shown item (or top-level)
    };
    CLastItemStyle lastStyle;
    std::string name;
    std::vector<CPending> pending;
    for (auto it = applet.m_menus.rbegin(); it != applet.m_menus.rend(); ++it)
        pending.push_back({it->get(), nullptr, true});
    while (!pending.empty()) {
        const CPending next = pending.back();
        pending.pop_back();
        CZephraBody* menu = next.m_pMenu != nullptr ? next.m_pMenu : next.m_pSlot->Peek();
        if (menu == nullptr) {
            next.m_pSlot->SetNumber(-1); // never made, so empty
            continue;
        }
        // Checked before the lines use them: a file that is gone leaves its field empty.
        for (const auto& item : menu->m_items)
            resources.AddItem(*item);
        const bool written = next.m_bUnderWritten && IsWritten(menu);
        if (written)
            WriteOwnLines(applet, block, *menu, form, lastStyle, name);
        else
            menu->m_nNumber = -1;
        for (auto it = menu->m_items.rbegin(); it != menu->m_items.rend(); ++it)
            pending.push_back({nullptr, &(*it)->m_pSubMenu, written && (*it)->m_bVisible != 0});
    }
}

} // namespace

bool WriteMenuHtml(CAppletParameters& applet, std::string& block, CZephraBody* menu, int32_t number,
                   const CMarkupForm& form) {
    CLastItemStyle lastStyle;
    return WriteMenuLines(applet, block, menu, number, form, lastStyle);
}

std::string BuildHtmlBody(CAppletParameters& applet, CWidgetConfig& config, int16_t form) {
    // Takes the applet's own files first; the items' follow in the walk below.
    CResourceListBuilder resources(applet, config);
    const CMarkupForm markupForm = CMarkupForm::Of(config, form);

    std::string block;
    block.append("<p align=\"");
    block.append(AlignWord(applet.m_nAlign));
    block.append("\">");
    block.append(kLineEnd);

    block.append("<applet ");
    if (const std::string codebase = markupForm.Codebase(applet); !codebase.empty()) {
        block.append("codebase=\"");
        AppendHtmlAttribute(block, codebase);
        block.append("\"");
    }
    block.append(" code=\"");
    block.append(kAppletClassFile);
    block.append("\" align=\"baseline\" width=\"");
    AppendNumber(block, applet.m_nWidth);
    block.append("\" height=\"");
    AppendNumber(block, applet.m_nHeight);
    block.append("\">");
    block.append(kLineEnd);

    AppendParam(block, "Notice", kNoticeText);
    AppendParam(block, "ApStyle", MarkupAppletStyle(applet, markupForm));

    applet.m_nMenuCounter = 0;
    applet.m_strItemCounts.clear();
    applet.m_flatItems.clear();
    WriteTree(applet, block, resources, markupForm);

    // Parent links only for menus this pass wrote: a menu that was not written holds -1.
    std::string misc;
    AppendNumber(misc, applet.m_nMenuCounter);
    misc.push_back(',');
    misc.append(applet.m_strItemCounts);
    for (const auto& menu : applet.m_menus) {
        if (menu->m_nNumber >= 0) {
            misc.push_back('-');
            AppendNumber(misc, menu->m_nNumber);
            misc.push_back(',');
        }
    }
    for (size_t j = 0; j < applet.m_flatItems.size(); ++j) {
        if (const int32_t sub = applet.m_flatItems[j]->m_pSubMenu.Number(); sub >= 0) {
            AppendNumber(misc, static_cast<int64_t>(j));
            misc.push_back('-');
            AppendNumber(misc, sub);
            misc.push_back(',');
        }
    }
    applet.m_flatItems.clear();
    AppendParam(block, "Misc", misc);

    block.append("</applet>");
    block.append(kLineEnd);
    block.append("</p>");
    block.append(kLineEnd);
    return block;
}
