/*
 * Tests the web-browser choice: how LaunchBrowser either runs a program or hands the page to the
 * desktop URL handler, depending on mode, path and index; how CKnownBrowsers builds its list from
 * registry rows and executables in the scratch search-path folder; and how CDlgWebBrowser shows
 * and edits a CBrowserChoice. BrowserTest builds on CServicesTest. That base supplies m_urls,
 * which records URLs sent to the desktop, Messages() for shown message texts, and m_answerer for
 * file prompts. RunDialog queues a zero-delay timer before calling the modal ChooseWebBrowser, so
 * the queued callback runs inside the dialog's own event loop and drives the dialog from there.
 */
#include "editor/resource.h"
#include "editor/services/browser.h"
#include "editor/services/webbrowserdialog.h"
#include "platform/registry/regkey.h"
#include "tests/services/servicestest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace servicestest;

namespace {

// Finds a child widget by its object name, which is the decimal form of its resource id. On a miss
// it records a failure that carries the id and returns null.
template <class T> T* Find(QWidget* root, int id) {
    T* widget = root->findChild<T*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// Creates or opens key under root and writes one string value. If either step fails, the ASSERT
// returns from this helper only, and the calling test carries on.
void SetText(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    CRegKey k;
    ASSERT_EQ(k.Create(root, key), ERROR_SUCCESS);
    ASSERT_EQ(k.SetStringValue(name, value), ERROR_SUCCESS);
}

class BrowserTest : public CServicesTest {
protected:
    // A stand-in browser called name in the search path folder.
    std::string StandInOnPath(const std::string& name) {
        // Returns the full path so a test can compare it with what CKnownBrowsers reports, or wait
        // on that program's launch.
        const std::string path = Path("path") + "/" + name;
        WriteStandInBrowser(path);
        return path;
    }

    // Runs the Web Browser command on choice; drive() works the open dialog.
    bool RunDialog(CBrowserChoice& choice, const std::function<void(QWidget*)>& drive) {
        // Set only once the callback has found a modal dialog. It is checked after
        // ChooseWebBrowser returns, so a dialog that never opened fails the test.
        bool driven = false;
        // A zero-delay single shot runs only when control reaches an event loop. Here that is the
        // modal loop ChooseWebBrowser enters, so the callback sees the open dialog as the active
        // modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr)
                return;
            driven = true;
            drive(dialog);
            if (dialog->isVisible()) // the test left it open: cancel
                Find<QPushButton>(dialog, ids::IDCANCEL)->click();
        });
        // True after OK and false after Cancel; the callers check it against the button they
        // pressed.
        const bool ok = ChooseWebBrowser(choice);
        EXPECT_TRUE(driven);
        return ok;
    }
};

} // namespace

TEST_F(BrowserTest, LaunchFollowsTheModePathAndIndex) {
    const std::string page = Path("site/preview.htm");
    WriteFile(page, "<html></html>");
    const std::string named = Path("programs/mybrowser");
    WriteStandInBrowser(named);
    const std::string viewer = Path("jdk/bin/AppletViewer");
    WriteStandInBrowser(viewer);
    const std::string firefox = StandInOnPath("firefox");
    // Records the process's working folder before any launch. The end of the test uses it to prove
    // that LaunchBrowser never changes it, even in the case that expects a run inside the site
    // folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);

    struct Case {
        const char* name;
        CBrowserChoice choice;
        std::string program; // the stand-in expected to run; "" for the default browser
        std::vector<std::string> args;
        std::string folder; // expected working folder; "" when not checked
    };
    // An empty program means the page must go to the desktop handler and no program may start.
    // Examples: the specified mode ignores index 3; a program named AppletViewer gets only the
    // bare name preview.htm and runs in the page's folder; known mode with index 0 runs the one
    // executable on the search path, not the named one. Index 1 lies past that one-entry list, so
    // it falls back to the default, as do -1, an empty path and mode 7.
    const std::vector<Case> cases = {
        {"default ignores path and index", {kBrowserDefault, named, 0}, "", {}, ""},
        {"named program", {kBrowserSpecified, named, 3}, named, {page}, ""},
        {"applet viewer in any case",
         {kBrowserSpecified, viewer, 0},
         viewer,
         {"preview.htm"},
         Path("site")},
        {"known browser", {kBrowserKnown, named, 0}, firefox, {page}, ""},
        {"known index past the list", {kBrowserKnown, named, 1}, "", {}, ""},
        {"no known index", {kBrowserKnown, named, -1}, "", {}, ""},
        {"empty program", {kBrowserSpecified, "", 0}, "", {}, ""},
        {"unknown mode", {7, named, 0}, "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the .done and .log files each launched program leaves, so WaitForLaunch and the
        // absence checks see only this case's run.
        for (const std::string& p : {named, viewer, firefox}) {
            fs::remove(p + ".done");
            fs::remove(p + ".log");
        }
        // Cleared so the size check counts only the URL sent by this case.
        m_urls.m_urls.clear();
        LaunchBrowser(c.choice, page);
        if (c.program.empty()) {
            ASSERT_EQ(m_urls.m_urls.size(), 1u);
            EXPECT_EQ(m_urls.m_urls[0].toLocalFile().toStdString(), page);
            // Gives any wrongly started program 200 ms to write its .done file before the absence
            // checks run.
            QThread::msleep(200);
            for (const std::string& p : {named, viewer, firefox})
                EXPECT_FALSE(fs::exists(p + ".done")) << p;
            continue;
        }
        // Returns what that program recorded: the arguments it received and the folder it ran in.
        const CLaunch launch = WaitForLaunch(c.program);
        EXPECT_EQ(launch.m_args, c.args);
        if (!c.folder.empty()) {
            EXPECT_EQ(launch.m_strFolder, c.folder);
        }
        // A program launch must not also send the page to the desktop handler.
        EXPECT_TRUE(m_urls.m_urls.empty());
    }
    // The editor's own folder never moves.
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);
}

TEST_F(BrowserTest, KnownBrowsersListTheRegistryRowsThenThePlatformsInOrder) {
    // With no registry rows and nothing on the search path, the list is empty.
    EXPECT_EQ(CKnownBrowsers().Count(), 0);

    SetText(HKEY_LOCAL_MACHINE,
            "SOFTWARE\\Microsoft\\windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", "",
            "/opt/ie/iexplore");
    SetText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Netscape\\Netscape Navigator", "CurrentVersion", "4.7");
    // Version 4.7 has no install folder: listed all the same.
    SetText(HKEY_CURRENT_USER, "SOFTWARE\\Netscape\\Netscape Navigator\\Main", "Install Directory",
            "/opt/netscape3");
    const std::string esr = StandInOnPath("firefox-esr");
    const std::string epiphany = StandInOnPath("epiphany");
    const std::string chromium = StandInOnPath("chromium");
    // Written without execute permission, so it is left out of the list.
    WriteFile(Path("path") + "/konqueror", "not executable");

    const CKnownBrowsers known;
    // Registry rows come first, then the search-path entries. These follow a fixed order, not the
    // order the files were written in, and firefox-esr fills the entry at index 3.
    EXPECT_EQ(known.Names(), (std::vector<std::string>{
                                 "Internet Explorer", "Netscape Communicator 4",
                                 "Netscape Navigator 3", "Firefox", "Chromium", "Epiphany"}));
    EXPECT_EQ(known.Path(0), "/opt/ie/iexplore");
    // The version 4.7 row has no install folder, so its path is the fixed suffix alone. Index 2
    // puts the HKEY_CURRENT_USER install folder in front of that suffix.
    EXPECT_EQ(known.Path(1), "/Program/Netscape.exe");
    EXPECT_EQ(known.Path(2), "/opt/netscape3/Program/Netscape.exe");
    EXPECT_EQ(known.Path(3), esr);
    EXPECT_EQ(known.Path(4), chromium);
    EXPECT_EQ(known.Path(5), epiphany);
    // Any index outside 0 to Count() minus 1, including -1, gives an empty string.
    EXPECT_EQ(known.Path(6), "");
    EXPECT_EQ(known.Name(-1), "");
}

TEST_F(BrowserTest, FirstRunOpensOnTheDefaultBrowserWithTheFirstKnownOneSelected) {
    StandInOnPath("chromium");
    StandInOnPath("falkon");
    // With nothing saved, Load gives the default mode, an empty path and index 0.
    const CBrowserChoice first = CBrowserChoice::Load();
    EXPECT_EQ(first, (CBrowserChoice{kBrowserDefault, "", 0}));

    CDlgWebBrowser dialog(first);
    EXPECT_EQ(dialog.windowTitle(), "Web Browser");
    EXPECT_TRUE(Find<QRadioButton>(&dialog, ids::IDC_BROWSER_DEFAULT)->isChecked());
    auto* list = Find<QComboBox>(&dialog, ids::IDC_BROWSER_LIST);
    // Two executables on the search path give two entries. Index 0 is current even though the
    // default button is the one checked.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Chromium");
    EXPECT_EQ(list->itemText(1), "Falkon");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(Find<QLineEdit>(&dialog, ids::IDC_BROWSER_PATH)->text(), "");

    // A stored index that names no entry shows no selection.
    CDlgWebBrowser stale(CBrowserChoice{kBrowserKnown, "", 4});
    EXPECT_TRUE(Find<QRadioButton>(&stale, ids::IDC_BROWSER_KNOWN)->isChecked());
    EXPECT_EQ(Find<QComboBox>(&stale, ids::IDC_BROWSER_LIST)->currentIndex(), -1);
}

TEST_F(BrowserTest, UserBrowserNeedsAPath) {
    CBrowserChoice choice = CBrowserChoice::Load();
    const bool ok = RunDialog(choice, [&](QWidget* dialog) {
        Find<QRadioButton>(dialog, ids::IDC_BROWSER_USER)->click();
        // OK with the user button checked and an empty path keeps the dialog open and shows
        // exactly one message.
        Find<QPushButton>(dialog, ids::IDOK)->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"You must specify the web browser's execute file!"});
        // Not checked for existence.
        Find<QLineEdit>(dialog, ids::IDC_BROWSER_PATH)->setText("/nowhere/browser");
        Find<QPushButton>(dialog, ids::IDOK)->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    ASSERT_TRUE(ok);
    // Only mode and path change; the loaded index 0 stays.
    const CBrowserChoice expected{kBrowserSpecified, "/nowhere/browser", 0};
    EXPECT_EQ(choice, expected);
    // The dialog only edits the choice; the editor keeps it (FrameTest).
    EXPECT_EQ(CBrowserChoice::Load(), CBrowserChoice{});
}

TEST_F(BrowserTest, EachRadioButtonChangesOnlyItsOwnField) {
    StandInOnPath("firefox");
    StandInOnPath("chromium");
    struct Case {
        const char* name;
        int radio;
        std::function<void(QWidget*)> edit;
        CBrowserChoice expected;
    };
    // A path and index 1 are set up front, so each case shows which field its button replaced.
    const CBrowserChoice start{kBrowserSpecified, "/usr/local/bin/browser", 1};
    const std::vector<Case> cases = {
        {"default keeps path and index",
         ids::IDC_BROWSER_DEFAULT,
         [](QWidget*) {},
         {kBrowserDefault, "/usr/local/bin/browser", 1}},
        {"known takes the list's index",
         ids::IDC_BROWSER_KNOWN,
         [](QWidget* d) {
             Find<QComboBox>(d, ids::IDC_BROWSER_LIST)->setCurrentIndex(0);
             Find<QLineEdit>(d, ids::IDC_BROWSER_PATH)->setText("/ignored");
         },
         {kBrowserKnown, "/usr/local/bin/browser", 0}},
        {"specified takes the path",
         ids::IDC_BROWSER_USER,
         [](QWidget* d) { Find<QComboBox>(d, ids::IDC_BROWSER_LIST)->setCurrentIndex(0); },
         {kBrowserSpecified, "/usr/local/bin/browser", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBrowserChoice choice = start;
        // Each run starts from a fresh copy of start.
        ASSERT_TRUE(RunDialog(choice, [&](QWidget* dialog) {
            Find<QRadioButton>(dialog, c.radio)->click();
            c.edit(dialog);
            Find<QPushButton>(dialog, ids::IDOK)->click();
        }));
        EXPECT_EQ(choice, c.expected);
    }

    // Cancel keeps the choice as it was.
    CBrowserChoice choice = start;
    // Cancel makes ChooseWebBrowser return false, even though a different button was clicked
    // first.
    EXPECT_FALSE(RunDialog(choice, [](QWidget* dialog) {
        Find<QRadioButton>(dialog, ids::IDC_BROWSER_DEFAULT)->click();
        Find<QPushButton>(dialog, ids::IDCANCEL)->click();
    }));
    EXPECT_EQ(choice, start);
}

TEST_F(BrowserTest, WithoutKnownBrowsersTheSecondButtonStoresNoIndex) {
    CBrowserChoice choice;
    ASSERT_TRUE(RunDialog(choice, [](QWidget* dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, ids::IDC_BROWSER_LIST)->count(), 0);
        Find<QRadioButton>(dialog, ids::IDC_BROWSER_KNOWN)->click();
        Find<QPushButton>(dialog, ids::IDOK)->click();
    }));
    // An empty list has no current index, so the known mode stores -1 and the empty path stays.
    EXPECT_EQ(choice, (CBrowserChoice{kBrowserKnown, "", -1}));
}

TEST_F(BrowserTest, TheFileButtonOffersExecutablesAndTakesTheChosenPath) {
    CDlgWebBrowser dialog(CBrowserChoice{});
    // Answers the next open-file prompt with this path, so no real chooser opens.
    m_answerer.Queue(kPromptOpenFile, QStringLiteral("/opt/browser/run"));
    Find<QPushButton>(&dialog, ids::IDC_BROWSER_BROWSE)->click();
    EXPECT_EQ(Find<QLineEdit>(&dialog, ids::IDC_BROWSER_PATH)->text(), "/opt/browser/run");
    // Exactly one prompt was made: an open-file prompt with kPromptExecutables set to true.
    ASSERT_EQ(m_answerer.All().size(), 1u);
    EXPECT_EQ(m_answerer.All()[0].m_kind, kPromptOpenFile);
    EXPECT_TRUE(m_answerer.All()[0].m_request.value(kPromptExecutables).toBool());

    // Cancelling the chooser keeps the path.
    Find<QPushButton>(&dialog, ids::IDC_BROWSER_BROWSE)->click();
    EXPECT_EQ(Find<QLineEdit>(&dialog, ids::IDC_BROWSER_PATH)->text(), "/opt/browser/run");
}
