/*
 * Tests the editor application CBrimbleToolApp from start to exit. Startup restores the saved
 * browser choice; the preview command writes preview files into a folder under the program folder
 * and opens them; a browser that fails to start is reported; help commands open pages in the
 * program's help folder; and the Web Browser command edits and saves the choice. FrameTest
 * installs the component and creates the program folder, and Start builds and initialises the app
 * on that folder. Commands run through Trigger, which fires the main frame's action for a command
 * id. TearDown destroys the app first, then restores the working folder the test started in.
 */
#include "editor/app.h"
#include "editor/document.h"
#include "editor/mainframe.h"
#include "editor/resource.h"
#include "editor/services/browser.h"
#include "tests/services/servicestest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace servicestest;

namespace {

// The editor started on a scratch program folder, with the component registered.
class FrameTest : public CServicesTest {
protected:
    void SetUp() override {
        CServicesTest::SetUp();
        InstallComponent(Path("component"));
        // Saved so TearDown can put the process's working folder back.
        m_strOldFolder = QDir::currentPath();
        m_strProgram = Path("program");
        fs::create_directories(m_strProgram);
    }
    void TearDown() override {
        // The app goes before the folder is restored and before the base teardown runs.
        m_pApp.reset();
        QDir::setCurrent(m_strOldFolder);
        CServicesTest::TearDown();
    }

    CBrimbleToolApp& Start() {
        m_pApp = std::make_unique<CBrimbleToolApp>(QString::fromStdString(m_strProgram));
        EXPECT_TRUE(m_pApp->InitInstance({}));
        return *m_pApp;
    }

    void Trigger(int id) {
        QAction* action = m_pApp->MainFrame()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    std::string OpenedPage() const {
        // The most recent URL sent to the desktop, or an empty string if none was sent.
        return m_urls.m_urls.empty() ? std::string()
                                     : m_urls.m_urls.back().toLocalFile().toStdString();
    }

    std::unique_ptr<CBrimbleToolApp> m_pApp;
    std::string m_strProgram;
    QString m_strOldFolder;
};

} // namespace

TEST_F(FrameTest, StartUpRestoresTheBrowserChoice) {
    // Saved before Start, so only startup can have read it.
    ASSERT_TRUE((CBrowserChoice{kBrowserSpecified, "/opt/web/browser", 2}).Save());
    CBrimbleToolApp& app = Start();
    EXPECT_EQ(app.BrowserChoice(), (CBrowserChoice{kBrowserSpecified, "/opt/web/browser", 2}));
}

TEST_F(FrameTest, PreviewLeavesTheDocumentUnmodifiedAndTheExitStepCleansUp) {
    // The folder earlier versions emptied at exit, here a link to the author's own files.
    WriteFile(Path("mine/index.htm"), "mine");
    // The program folder's tmp entry is a link to the mine folder. The exit step must remove only
    // the preview folder and leave both this link and the files it points to.
    fs::create_symlink(Path("mine"), m_strProgram + "/tmp");
    CBrimbleToolApp& app = Start();
    ASSERT_TRUE(app.Document()->HasWidget());
    EXPECT_FALSE(app.Document()->IsModified());
    Trigger(ids::ID_PREVIEW);
    // The preview folder sits directly under the program folder and holds preview.htm, which is
    // opened, and preview.wgt.
    const std::string folder = app.PreviewFolder().toStdString();
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(m_strProgram));
    EXPECT_EQ(OpenedPage(), folder + "/preview.htm");
    EXPECT_TRUE(fs::is_regular_file(folder + "/preview.wgt"));
    EXPECT_FALSE(app.Document()->IsModified());

    app.Document()->SetModifiedFlag(true);
    Trigger(ids::ID_PREVIEW);
    // Preview leaves the modified flag as it found it, whether that is clear or set.
    EXPECT_TRUE(app.Document()->IsModified());
    app.Document()->SetModifiedFlag(false);

    app.ExitInstance();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(ReadFile(Path("mine/index.htm")), "mine");
    EXPECT_TRUE(fs::is_symlink(m_strProgram + "/tmp"));
}

TEST_F(FrameTest, ABrowserThatCannotShowThePageIsReported) {
    // Ends at once with an error, as Chromium does when run as root without --no-sandbox.
    const std::string failing = Path("programs/failing");
    // The script writes two stderr lines; the expected message uses only the first.
    WriteFile(failing,
              "#!/bin/sh\necho 'Running as root without --no-sandbox is not supported.' >&2\n"
              "echo 'second line' >&2\nexit 1\n");
    ::chmod(failing.c_str(), 0755);
    const std::string recorder = Path("programs/my browser");
    WriteStandInBrowser(recorder);
    struct Case {
        const char* name;
        std::string text;
        std::string message; // "" when it starts
    };
    // A missing program is reported with the system's error text. With a quote left open the text
    // cannot be split, so the whole text appears in the message.
    const Case cases[] = {
        {"missing", Path("programs/none"),
         "The browser " + Path("programs/none") +
             " could not show the page:\nNo such file or directory"},
        {"ends with an error", failing,
         "The browser " + failing +
             " could not show the page:\nRunning as root without --no-sandbox is not supported."},
        {"a path with a blank", recorder, ""},
        {"program and arguments as a shell splits them", "'" + recorder + "' --new-window \"a b\"",
         ""},
        {"a quote left open", "'" + recorder + " --x",
         "The browser '" + recorder + " --x could not show the page:\nNo such file or directory"},
    };
    CBrimbleToolApp& app = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_answerer.Clear();
        fs::remove(recorder + ".done");
        // Keeps the current known index, so only the mode and the path change.
        app.SetBrowserChoice({kBrowserSpecified, c.text, app.BrowserChoice().m_nKnownIndex});
        Trigger(ids::ID_PREVIEW);
        if (c.message.empty()) {
            EXPECT_TRUE(m_answerer.Messages().empty());
            const CLaunch launch = WaitForLaunch(recorder);
            ASSERT_FALSE(launch.m_args.empty());
            EXPECT_EQ(launch.m_args.back(), app.PreviewFolder().toStdString() + "/preview.htm");
            // Only the quoted case passes extra arguments. In every started case the preview page
            // comes last.
            if (c.text.front() == '\'') {
                EXPECT_EQ(launch.m_args,
                          (std::vector<std::string>{"--new-window", "a b", launch.m_args.back()}));
            }
        } else {
            EXPECT_EQ(m_answerer.Messages(), QStringList{QString::fromStdString(c.message)});
        }
    }
}

TEST_F(FrameTest, HelpCommandsOpenTheirPagesBesideTheProgram) {
    Start();
    const std::string help = m_strProgram + "/help/";
    for (const auto& [id, page] :
         std::vector<std::pair<int, std::string>>{{57667, "index.html"},
                                                  {32793, "getting-started.html"},
                                                  {32792, "search.html"},
                                                  {32790, "faq.html"},
                                                  {57670, "main-window.html"}}) {
        SCOPED_TRACE(page);
        Trigger(id);
        EXPECT_EQ(OpenedPage(), help + page);
    }
}

TEST_F(FrameTest, WebBrowserCommandStoresTheChoiceAndF1InItOpensItsPage) {
    CBrimbleToolApp& app = Start();
    bool driven = false;
    // Runs inside the modal loop that the Web Browser command enters.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        driven = true;
        // F1 while the dialog runs: its own page.
        QWidget* focus = dialog->findChild<QRadioButton*>(ids::Name(ids::IDC_BROWSER_DEFAULT));
        focus->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        // The page is checked while the dialog is still open, so F1 opens it at once.
        EXPECT_EQ(OpenedPage(), m_strProgram + "/help/web-browser.html");

        dialog->findChild<QRadioButton*>(ids::Name(ids::IDC_BROWSER_KNOWN))->click();
        dialog->findChild<QPushButton*>(ids::Name(ids::IDOK))->click();
    });
    Trigger(ids::ID_WEB_BROWSER);
    EXPECT_TRUE(driven);
    // No browser on this PATH: no index.
    EXPECT_EQ(app.BrowserChoice(), (CBrowserChoice{kBrowserKnown, "", -1}));
    // The next run starts with it.
    EXPECT_EQ(CBrowserChoice::Load(), app.BrowserChoice());

    // Cancel keeps the choice, in the editor and in the settings.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QRadioButton*>(ids::Name(ids::IDC_BROWSER_DEFAULT))->click();
        dialog->findChild<QPushButton*>(ids::Name(ids::IDCANCEL))->click();
    });
    Trigger(ids::ID_WEB_BROWSER);
    EXPECT_EQ(app.BrowserChoice(), (CBrowserChoice{kBrowserKnown, "", -1}));
    EXPECT_EQ(CBrowserChoice::Load(), app.BrowserChoice());
}
