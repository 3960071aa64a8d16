/*
 * Checks that every help context the editor knows maps to an HTML page present in both the source
 * and the built help folders, that links between the source pages resolve, and that the built
 * search index names each page. It then drives F1 routing end to end. HelpContextOf turns a widget
 * into a context number. ShowEditorHelp turns that number into a file under a given folder and
 * hands it either to the desktop URL handler, which the CServicesTest fixture records in m_urls,
 * or to a named browser program.
 */
#include "component/designer/designerids.h"
#include "editor/resource.h"
#include "editor/services/help.h"
#include "editor/services/webbrowserdialog.h"
#include "tests/services/servicestest.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace servicestest;

namespace {

// Pages as written in the data folder; links are checked here, while the built copies under the
// bin folder are what the search index and shipped help use.
const std::string kSourceHelp = ZEPHRA_DATA_DIR "/help";
const std::string kBuiltHelp = ZEPHRA_BIN_DIR "/help";

// Non-recursive: only top-level .html file names, without folder. They are sorted so failures come
// out in a stable order.
std::vector<std::string> HelpPages() {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(kSourceHelp))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    return pages;
}

class HelpTest : public CServicesTest {};

} // namespace

TEST_F(HelpTest, EveryContextOfTheTableNamesAShippedPage) {
    const std::vector<int> contexts = EditorHelpContexts();
    // A floor on the table size, so an empty or truncated table cannot pass the loop below
    // vacuously.
    EXPECT_GE(contexts.size(), 30u);
    for (const int context : contexts) {
        const std::string page = EditorHelpPage(context);
        EXPECT_TRUE(fs::is_regular_file(kSourceHelp + "/" + page)) << context << " " << page;
        EXPECT_TRUE(fs::is_regular_file(kBuiltHelp + "/" + page)) << context << " " << page;
    }
    EXPECT_EQ(EditorHelpPage(0x18019), "getting-started.html");
    EXPECT_EQ(EditorHelpPage(0x18016), "faq.html");
    EXPECT_EQ(EditorHelpPage(0x10000 + 57667), "index.html");
    EXPECT_EQ(EditorHelpPage(0x10000 + 32792), "search.html");
    // An unknown context has no page of its own, yet EditorHelpPath still yields a path, falling
    // back to index.html under the folder it is given.
    EXPECT_EQ(EditorHelpPage(12345), "");
    EXPECT_EQ(EditorHelpPath("/h", 12345), "/h/index.html");
}

TEST_F(HelpTest, EveryLinkBetweenPagesArrives) {
    const std::regex link(R"re(href="([^"#:]+)(#[^"]*)?")re");
    for (const std::string& page : HelpPages()) {
        const std::string text = ReadFile(kSourceHelp + "/" + page);
        EXPECT_TRUE(Contains(text, "<title>")) << page;
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            // Targets resolve against the source help folder, so a relative subfolder path such as
            // img/x.png must exist there too.
            EXPECT_TRUE(fs::exists(kSourceHelp + "/" + target)) << page << " -> " << target;
        }
    }
}

TEST_F(HelpTest, SearchIndexCoversEveryPage) {
    const std::string index = ReadFile(kBuiltHelp + "/search-index.js");
    ASSERT_FALSE(index.empty());
    for (const std::string& page : HelpPages()) {
        if (page != "search.html") {
            // The page is matched with its quotes, so "index.html" cannot be satisfied by a longer
            // name such as "old-index.html" in the index.
            EXPECT_TRUE(Contains(index, "\"" + page + "\"")) << page;
        }
    }
    // Words of a page body are searchable.
    EXPECT_TRUE(Contains(index, "Execute File"));
}

TEST_F(HelpTest, F1OpensThePageOfTheFocusedDialog) {
    // Only the URL built from this folder is compared; no help files are needed in it.
    const std::string folder = Path("help");
    CDlgWebBrowser dialog{CBrowserChoice{}};
    auto* edit = dialog.findChild<QLineEdit*>(ids::Name(ids::IDC_BROWSER_PATH));
    ASSERT_NE(edit, nullptr);
    // A child widget resolves to its enclosing dialog, giving 0x20000 plus that dialog's id. With
    // no widget, the main window's context is used.
    EXPECT_EQ(HelpContextOf(edit), 0x20000 + ids::IDD_WEB_BROWSER);
    EXPECT_EQ(HelpContextOf(nullptr), kHelpContextMainWindow);

    struct Case {
        int context;
        const char* page;
    };
    for (const Case& c :
         {Case{HelpContextOf(edit), "web-browser.html"}, Case{0x10000 + 57667, "index.html"},
          Case{0x10000 + 32792, "search.html"}, Case{0x18019, "getting-started.html"},
          Case{0x18016, "faq.html"}, Case{kHelpContextMainWindow, "main-window.html"},
          Case{99, "index.html"}}) {
        SCOPED_TRACE(c.page);
        // Cleared before each case, so the size check below counts only this call's URL.
        m_urls.m_urls.clear();
        // A default CBrowserChoice goes through QDesktopServices, which the fixture routes to
        // m_urls for file URLs.
        ShowEditorHelp(c.context, CBrowserChoice{}, folder);
        ASSERT_EQ(m_urls.m_urls.size(), 1u);
        EXPECT_EQ(m_urls.m_urls[0].toLocalFile().toStdString(), folder + "/" + c.page);
    }

    // Windows are known by their number: the editor's own dialogs have pages, the component's
    // windows (the designer, 5001) answer F1 themselves.
    QDialog rename;
    rename.setObjectName(ids::Name(ids::IDD_RENAME_WIDGET));
    QDialog designer;
    designer.setObjectName(QString::number(IDD_MENU_DESIGNER));
    EXPECT_EQ(HelpContextOf(&rename), 0x20000 + 131);
    EXPECT_TRUE(HasEditorHelp(&rename));
    EXPECT_FALSE(HasEditorHelp(&designer));

    // A named browser gets the page as its one argument.
    const std::string browser = Path("bin/browser");
    // The script logs its working folder and arguments to <path>.log and touches <path>.done.
    // WaitForLaunch polls for that file for up to 10 s.
    WriteStandInBrowser(browser);
    ShowEditorHelp(0x18016, CBrowserChoice{kBrowserSpecified, browser, 0}, folder);
    EXPECT_EQ(WaitForLaunch(browser).m_args, std::vector<std::string>{folder + "/faq.html"});
}
