// zephra_makedata: writes the templates and the sample widget shipped in data/.
//
// There is no designer without a display, so the menus are put together here with the model and
// stored as a first draft; the real component then reads each draft and writes the final file,
// exactly as the editor's Save as Template does. The component runs registered in a private,
// temporary registry, so the user's registry is never touched.
//
//     zephra_makedata PlaquetZephra.so DATA_FOLDER
//
// writes DATA_FOLDER/component/<Name>_PlaquetServer.Zephra.wgt and DATA_FOLDER/sample/Sample.wgt
// (whose images must already lie in DATA_FOLDER/sample), then the component's sample page
// DATA_FOLDER/component/Sample/sample.htm around the sample's web block, with the images in
// Sample/images/ and the menu script loaded from the component's folder.

#include "binding/plaquet.h"
#include "binding/widgetrules.h"
#include "component/model/menumodel.h"
#include "component/model/parameters.h"
#include "component/model/widgetconfig.h"
#include "platform/com/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Colours are 0x00BBGGRR.
constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) {
    // Packs each channel into its own byte, red lowest: Rgb(0, 64, 128) is 0 | 0x4000 | 0x800000 =
    // 0x804000. Channels must lie in 0-255, or their bits spill into the next channel.
    return r | (g << 8) | (b << 16);
}

// The prompt each CPlaquet here reports through: every message goes to stderr with the tool's
// prefix, so it appears among the tool's own errors.
class CPrintingPrompt : public IPrompt {
public:
    void Message(const std::string& text) override {
        std::fprintf(stderr, "zephra_makedata: %s\n", text.c_str());
    }
};

// The four values that differ between the normal, over and click states; SetLooks supplies
// everything else.
struct CLook {
    int32_t clrBack;
    int32_t clrText;
    int32_t nBorder;
    int32_t nBackground;
};

// Fills the menu's three state styles in the order normal, over, click. Font, size, style and
// alignment are shared by all three; gradient is fixed at 1 and text offset at 4, so any caller
// that wants another offset must change it after this call, as BuildSample does.
void SetLooks(CZephraBody& menu, const CLook& normal, const CLook& over, const CLook& click,
              int32_t font, int32_t size, int32_t style, int32_t align) {
    const CLook* looks[3] = {&normal, &over, &click};
    ItemStateStyle* styles[3] = {&menu.m_styleNormal, &menu.m_styleOver, &menu.m_styleClick};
    for (int i = 0; i < 3; ++i) {
        styles[i]->clrBack = looks[i]->clrBack;
        styles[i]->clrText = looks[i]->clrText;
        styles[i]->nBorder = looks[i]->nBorder;
        styles[i]->nBackground = looks[i]->nBackground;
        styles[i]->nGradient = 1;
        styles[i]->nFont = font;
        styles[i]->nFontSize = size;
        styles[i]->nFontStyle = style;
        styles[i]->nTextAlign = align;
        styles[i]->nTextOffset = 4;
    }
}

// The border width follows the back style: 1 when backStyle is 2 or more, else 0. Classic passes 0
// and gets no border; Horizontal and the sample pass 2 and get 1.
void SetLayout(CZephraBody& menu, int32_t orientation, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t gap, int32_t backStyle, int32_t clrBack) {
    menu.m_nOrientation = orientation;
    menu.m_nX = x;
    menu.m_nY = y;
    menu.m_nItemWidth = width;
    menu.m_nItemHeight = height;
    menu.m_nItemGap = gap;
    menu.m_nBackStyle = backStyle;
    menu.m_clrBack = clrBack;
    menu.m_nBorderWidth = backStyle >= 2 ? 1 : 0;
}

// The reference is taken before the unique_ptr is moved into the menu, because the pointer is
// empty after the move. The reference stays usable only while the menu keeps the item.
CZephraItem& AddItem(CZephraBody& menu, const std::string& label, const std::string& description,
                     const std::string& link) {
    auto item = std::make_unique<CZephraItem>(label);
    item->m_strDescription = description;
    item->m_strLink = link;
    CZephraItem& added = *item;
    menu.AddItem(std::move(item), false);
    return added;
}

// Returns the menu just added by reading m_menus.back(), so it relies on AddTopLevelMenu appending
// at the end.
CZephraBody& AddTopLevelMenu(CAppletParameters& applet) {
    applet.AddTopLevelMenu(std::make_unique<CZephraBody>(), false);
    return *applet.m_menus.back();
}

// A sub menu that opens beside or below its item and looks like the menu it hangs from.
CZephraBody& SubMenuOf(CZephraItem& item, const CZephraBody& parent, int32_t x, int32_t y) {
    // Relies on the item already holding a sub menu object; it is dereferenced without a check.
    // The style is copied first, so the name, orientation and position set after it are not
    // overwritten. Every sub menu is vertical (orientation 0), whatever its parent's orientation.
    CZephraBody& sub = *item.m_pSubMenu;
    sub.CopyStyle(parent);
    sub.m_strName = std::string(kSubMenuName);
    sub.m_nOrientation = 0;
    sub.m_nX = x;
    sub.m_nY = y;
    return sub;
}

// A vertical column at 20,20 with items 110 wide; its sub menu sits at x 112, just past that
// width, so it opens to the right of its item.
void BuildClassic(CAppletParameters& applet) {
    applet.m_nWidth = 360;
    applet.m_nHeight = 200;
    applet.m_clrBack = Rgb(255, 255, 255);
    CZephraBody& menu = AddTopLevelMenu(applet);
    SetLayout(menu, 0, 20, 20, 110, 22, 2, 0, 0);
    SetLooks(menu, {Rgb(192, 192, 192), Rgb(0, 0, 0), 1, 1},
             {Rgb(0, 0, 128), Rgb(255, 255, 255), 1, 1},
             {Rgb(128, 128, 128), Rgb(255, 255, 255), 2, 1}, 1, 12, 1, 0);
    AddItem(menu, "Home", "Back to the start page", "index.html");
    CZephraItem& products = AddItem(menu, "Products", "What we make", "products.html");
    CZephraBody& sub = SubMenuOf(products, menu, 112, 0);
    AddItem(sub, "Software", "Programs and updates", "software.html");
    AddItem(sub, "Hardware", "Devices and spare parts", "hardware.html");
    AddItem(menu, "Services", "Support and training", "services.html");
    AddItem(menu, "Contact", "How to reach us", "contact.html");
}

// A horizontal bar (orientation 1) with back style 2, which gives it a border of 1. Both drop-down
// menus sit at y 24, equal to the item height, so they open below their items.
void BuildHorizontal(CAppletParameters& applet) {
    applet.m_nWidth = 480;
    applet.m_nHeight = 160;
    applet.m_clrBack = Rgb(255, 255, 255);
    CZephraBody& bar = AddTopLevelMenu(applet);
    SetLayout(bar, 1, 10, 10, 110, 24, 0, 2, Rgb(64, 64, 64));
    SetLooks(bar, {Rgb(64, 64, 64), Rgb(255, 255, 255), 0, 1},
             {Rgb(224, 96, 0), Rgb(255, 255, 255), 0, 1},
             {Rgb(160, 64, 0), Rgb(255, 255, 255), 0, 1}, 1, 12, 1, 1);
    AddItem(bar, "Home", "Back to the start page", "index.html");
    CZephraItem& news = AddItem(bar, "News", "What is new", "news.html");
    CZephraBody& newsMenu = SubMenuOf(news, bar, 0, 24);
    AddItem(newsMenu, "Latest", "This week's news", "news.html#latest");
    AddItem(newsMenu, "Archive", "Older news", "archive.html");
    CZephraItem& help = AddItem(bar, "Help", "Questions and answers", "help.html");
    CZephraBody& helpMenu = SubMenuOf(help, bar, 0, 24);
    AddItem(helpMenu, "FAQ", "Frequently asked questions", "faq.html");
    AddItem(helpMenu, "Forum", "Ask other users", "forum.html");
    AddItem(bar, "About", "Who we are", "about.html");
}

// Like Classic in shape, but every state uses background 2 where the other widgets use 1, and font
// style 0. Its sub menu sits at x 122, past the item width of 120.
void BuildOcean(CAppletParameters& applet) {
    applet.m_nWidth = 360;
    applet.m_nHeight = 220;
    applet.m_clrBack = Rgb(232, 244, 255);
    CZephraBody& menu = AddTopLevelMenu(applet);
    SetLayout(menu, 0, 20, 20, 120, 24, 3, 0, 0);
    SetLooks(menu, {Rgb(0, 80, 160), Rgb(255, 255, 255), 0, 2},
             {Rgb(0, 140, 200), Rgb(255, 255, 224), 0, 2},
             {Rgb(0, 48, 96), Rgb(255, 255, 255), 2, 2}, 1, 12, 0, 0);
    AddItem(menu, "Beaches", "Sand and sun", "beaches.html");
    CZephraItem& islands = AddItem(menu, "Islands", "Places to sail to", "islands.html");
    CZephraBody& sub = SubMenuOf(islands, menu, 122, 0);
    AddItem(sub, "North", "The northern islands", "north.html");
    AddItem(sub, "South", "The southern islands", "south.html");
    AddItem(menu, "Diving", "Reefs and wrecks", "diving.html");
    AddItem(menu, "Weather", "Wind and waves", "weather.html");
}

// The sample: a bar with images on its items and two drop-down menus.
void BuildSample(CAppletParameters& applet, const std::string& imageFolder) {
    // The codebase "applet/" is the web folder that the page text tells readers to load
    // zephracore.js from.
    applet.m_nWidth = 460;
    applet.m_nHeight = 140;
    applet.m_clrBack = Rgb(255, 255, 255);
    applet.m_strCodebase = "applet/";
    CZephraBody& bar = AddTopLevelMenu(applet);
    SetLayout(bar, 1, 10, 10, 100, 24, 2, 2, Rgb(0, 64, 128));
    SetLooks(bar, {Rgb(0, 64, 128), Rgb(255, 255, 255), 0, 1},
             {Rgb(0, 96, 176), Rgb(255, 240, 160), 0, 1},
             {Rgb(0, 48, 96), Rgb(255, 255, 255), 2, 1}, 1, 12, 1, 0);
    // The text offset of 20 leaves room for the item image drawn at offset 4. This has to follow
    // SetLooks, which resets the text offset to 4.
    for (ItemStateStyle* style : {&bar.m_styleNormal, &bar.m_styleOver, &bar.m_styleClick}) {
        style->nTextOffset = 20;
        style->nImageOffset = 4;
    }
    AddItem(bar, "Home", "Back to the start page", "index.html");
    CZephraItem& products = AddItem(bar, "Products", "What we make", "products.html");
    // y 26 is the item height of 24 plus the gap of 2.
    CZephraBody& productsMenu = SubMenuOf(products, bar, 0, 26);
    AddItem(productsMenu, "Menus", "Pop-up menus for your pages", "menus.html");
    AddItem(productsMenu, "Buttons", "Buttons with three states", "buttons.html");
    CZephraItem& support = AddItem(bar, "Support", "Help when you need it", "support.html");
    CZephraBody& supportMenu = SubMenuOf(support, bar, 0, 26);
    AddItem(supportMenu, "FAQ", "Frequently asked questions", "faq.html");
    AddItem(supportMenu, "Contact", "Write to us", "contact.html");
    AddItem(bar, "About", "Who we are", "about.html");
    // Each state gets a local file in imageFolder and the web folder "images/"; the over and click
    // states share bulletover.gif. These files must already exist, and WriteSamplePage copies the
    // same two names.
    ApplyImages(imageFolder + "bullet.gif", "images/", imageFolder + "bulletover.gif", "images/",
                imageFolder + "bulletover.gif", "images/", &bar, false);
}

// One output file: the Title and Description the component stores, the path it is written to, and
// a function that fills an empty model.
struct CWidgetRecipe {
    std::string m_strTitle;
    std::string m_strDescription;
    std::string m_strPath;
    std::function<void(CAppletParameters&)> m_build;
};

// Stores the draft at the final path, then has the component read it and write it again.
bool MakeWidget(const CWidgetRecipe& rule, IPrompt& prompt) {
    // The model is built and written into a bare configuration; ProgID is set after
    // WriteParameters. ReadConfigFile rebuilds the model only for a file carrying this component's
    // ProgID; a file of another ProgID would change only the configuration.
    CAppletParameters applet;
    rule.m_build(applet);
    CWidgetConfig draft;
    WriteParameters(applet, draft);
    draft.SetDescription("ProgID", std::string(kPlaquetProgID));
    // The draft goes to the final path, and the component later overwrites it there. If a later
    // step fails, the draft is left in place.
    if (!draft.Save(rule.m_strPath)) {
        std::fprintf(stderr, "zephra_makedata: %s: cannot be written\n", rule.m_strPath.c_str());
        return false;
    }
    // A fresh component for each widget, so nothing from a previous recipe carries over.
    CPlaquet widget(prompt);
    if (!widget.CreateFromProgID(kPlaquetProgID)) {
        std::fprintf(stderr, "zephra_makedata: the component cannot be created\n");
        return false;
    }
    // The ProgID check rejects a read that succeeded but treated the draft as another component's
    // file, which would leave the model unbuilt.
    if (!widget.ReadConfigFile(rule.m_strPath) || widget.GetProgID() != kPlaquetProgID) {
        std::fprintf(stderr, "zephra_makedata: %s: the component cannot read the draft\n",
                     rule.m_strPath.c_str());
        return false;
    }
    widget.SetTitle(rule.m_strTitle);
    widget.SetDescription(rule.m_strDescription);
    widget.SetPreviewPath("");
    // Per CZephra::WriteConfigFile, this copies the support files beside the path, rebuilds the
    // configuration from the model and replaces the draft.
    if (!widget.WriteConfigFile(rule.m_strPath)) {
        std::fprintf(stderr, "zephra_makedata: %s: the component cannot write it\n",
                     rule.m_strPath.c_str());
        return false;
    }
    std::printf("%s\n", rule.m_strPath.c_str());
    return true;
}

// The sample page that View Sample opens: the sample widget's web block on a page that loads
// zephracore.js, which lies in the component's folder, one level above the page.
bool WriteSamplePage(const std::string& widgetPath, const fs::path& sampleFolder,
                     const fs::path& pageFolder, IPrompt& prompt) {
    // The sample widget is read back from disk, so the page shows exactly what the saved file
    // produces.
    CPlaquet widget(prompt);
    if (!widget.CreateFromProgID(kPlaquetProgID) || !widget.ReadConfigFile(widgetPath)) {
        std::fprintf(stderr, "zephra_makedata: %s: the component cannot read it\n",
                     widgetPath.c_str());
        return false;
    }
    std::string block = widget.GetHTMLBody(0, kHtmlFormWeb);
    // Removes carriage returns so the page keeps LF-only line ends throughout, whatever line ends
    // the block uses.
    std::erase(block, '\r');
    std::error_code ec;
    // An error here is not reported directly; a missing folder shows up as a failure of the first
    // copy below.
    fs::create_directories(pageFolder / "images", ec);
    for (const char* image : {"bullet.gif", "bulletover.gif"}) {
        // overwrite_existing lets the tool run again over its own earlier output.
        fs::copy_file(sampleFolder / image, pageFolder / "images" / image,
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "zephra_makedata: %s: %s\n", image, ec.message().c_str());
            return false;
        }
    }
    const fs::path page = pageFolder / "sample.htm";
    // Binary mode writes the text with no newline translation.
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Brimble Zephra 2.1 - Sample</title>
<style>
body { font-family: Helvetica, Arial, sans-serif; background: #ffffff; color: #202020; margin: 2em; }
h1 { color: #004080; font-size: 1.5em; }
pre { background: #f0f4f8; border: 1px solid #c0c8d0; padding: 0.8em; font-size: 0.85em; }
</style>
</head>
<body>
<main>
<h1>Brimble Zephra 2.1: a navigation menu on a page</h1>

<p>The menu below is the block that Brimble Zephra writes for its sample widget: a bar of four
items with small images, two of which open a menu when the mouse moves over them. The
<code>param</code> lines carry the whole menu; the script <code>zephracore.js</code> turns them
into a menu that works with the mouse, the keyboard, touch and screen readers. The images lie in
the folder <code>images/</code>, as the widget's web paths say.</p>

)" << block
        << R"(
<p>To put a menu of your own on a page, design it in Brimble Zephra, choose <em>Get Web
HTML</em> and paste the block where the menu belongs; then copy the support files that the
editor lists into the folders of their web paths, and add one line to the page, before
<code>&lt;/body&gt;</code>, with the web path of the applet's folder (<code>applet/</code> for
this widget):</p>
<pre>&lt;script src="applet/zephracore.js" defer&gt;&lt;/script&gt;</pre>
<p>This page loads the script from the component's own folder instead. From a script,
<code>zephra html --web FILE.wgt</code> prints the same block.</p>
</main>
<script src="../zephracore.js" defer></script>
</body>
</html>
)";
    // Closing first flushes the stream, so the check below catches a failed open as well as a
    // failed write.
    out.close();
    if (!out) {
        std::fprintf(stderr, "zephra_makedata: %s: cannot be written\n", page.c_str());
        return false;
    }
    std::printf("%s\n", page.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage, 1 a failed step, 0 that every file was written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: zephra_makedata PlaquetZephra.so DATA_FOLDER\n");
        return 2;
    }
    // Both paths are made absolute and normalized before use, so they do not depend on the working
    // directory. The two folders end in '/' because the recipes build their paths by string
    // concatenation.
    const std::string library = fs::absolute(argv[1]).lexically_normal().string();
    const fs::path data = fs::absolute(argv[2]).lexically_normal();
    const std::string componentFolder = (data / "component").string() + "/";
    const std::string sampleFolder = (data / "sample").string() + "/";

    // mkdtemp replaces the XXXXXX in place inside the string's buffer. The folder it creates
    // becomes the component's registry through ZEPHRA_REGISTRY_DIR, which must be set before the
    // library is registered.
    std::string registry = (fs::temp_directory_path() / "zephra-makedata-XXXXXX").string();
    if (::mkdtemp(registry.data()) == nullptr) {
        std::perror("zephra_makedata: temporary registry");
        return 1;
    }
    ::setenv("ZEPHRA_REGISTRY_DIR", registry.c_str(), 1);

    // The sample comes last, and its lambda captures sampleFolder by reference; that is safe
    // because rules does not outlive main's locals.
    const std::vector<CWidgetRecipe> rules = {
        {"Classic", "A grey menu with raised items and a sub menu to the right",
         componentFolder + TemplateFileName("Classic", kPlaquetProgID), BuildClassic},
        {"Horizontal", "A dark bar across the page with menus that drop down",
         componentFolder + TemplateFileName("Horizontal", kPlaquetProgID), BuildHorizontal},
        {"Ocean", "Blue gradient items in a column, light text",
         componentFolder + TemplateFileName("Ocean", kPlaquetProgID), BuildOcean},
        {"Sample", "The sample widget: a bar with images and two drop-down menus",
         sampleFolder + "Sample.wgt",
         [&](CAppletParameters& applet) { BuildSample(applet, sampleFolder); }},
    };

    int status = 0;
    CoInitialize(nullptr);
    // Registration goes into the temporary registry, where CreateFromProgID in MakeWidget and
    // WriteSamplePage then finds the component.
    HRESULT hr = RegisterServerLibrary(library);
    if (FAILED(hr)) {
        std::fprintf(stderr, "zephra_makedata: %s: %s %s\n", library.c_str(),
                     DescribeHResult(hr).c_str(), CoGetLastErrorText().c_str());
        status = 1;
    } else {
        CPrintingPrompt prompt;
        try {
            // A failed recipe sets the status but the loop continues, so every other file is still
            // attempted. The sample page is written only when all recipes succeeded, since it
            // reads Sample.wgt.
            for (const CWidgetRecipe& rule : rules) {
                if (!MakeWidget(rule, prompt))
                    status = 1;
            }
            if (status == 0 && !WriteSamplePage(sampleFolder + "Sample.wgt", data / "sample",
                                                data / "component" / "Sample", prompt))
                status = 1;
        } catch (const CBindingException& e) {
            std::fprintf(stderr, "zephra_makedata: %s\n", e.what());
            status = 1;
        }
    }
    // Runs on every path that returns normally after mkdtemp succeeded, including a failed
    // registration. The registry folder is removed and any removal error is ignored.
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(registry, ec);
    return status;
}
