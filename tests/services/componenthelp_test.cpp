/*
 * Tests component help in three ways: every help context names a page file in the data folder, F1
 * or ShowComponentHelp opens the context's page from the help folder beside the running binary,
 * and that page goes to the browser chosen in the saved CBrowserChoice. CUrls is registered for
 * file URLs with QDesktopServices::setUrlHandler, so opened pages are recorded instead of shown.
 * CMessages is set as the application's zephraPromptAnswerer property; it records message texts
 * and answers Ok. The tests that register these unset them at their end.
 */
#include "component/componentids.h"
#include "component/designer/designersheet.h"
#include "component/server/ui/help.h"
#include "component/server/zephra.h"
#include "platform/com/com.h"
#include "platform/registry/browserchoice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CUrls : public QObject {
    Q_OBJECT
public slots:
    // The slot name must match the "open" string given to setUrlHandler, because QDesktopServices
    // calls it by that name.
    void open(const QUrl& url) { m_urls.push_back(url); }

public:
    std::vector<QUrl> m_urls;
};

class CMessages : public QObject {
    Q_OBJECT
public:
    // Invoked by name, so it must stay Q_INVOKABLE. Only message prompts are recorded, but every
    // kind gets Ok back as an int.
    Q_INVOKABLE QVariant answer(const QString& kind, const QVariantMap& request) {
        if (kind == QLatin1String("message"))
            m_texts.push_back(request.value(QStringLiteral("text")).toString().toStdString());
        return int(QMessageBox::Ok);
    }
    std::vector<std::string> m_texts;
};

} // namespace

TEST(ComponentHelp, EveryContextOfTheTableNamesAShippedPage) {
    for (const int context : ComponentHelpContexts()) {
        const std::string page = ComponentHelpPage(context);
        // Checks the source data folder; the next test checks the copy beside the binary.
        EXPECT_TRUE(fs::is_regular_file(ZEPHRA_DATA_DIR "/help/" + page)) << context;
    }
}

TEST(ComponentHelp, F1OnADesignerWindowOpensItsPageBesideTheComponent) {
    CUrls urls;
    QDesktopServices::setUrlHandler("file", &urls, "open");
    struct Case {
        int context;
        const char* page;
    };
    // The designer and its pages and dialogs ask for 131072 + their dialog id.
    for (const Case& c : {Case{136073, "designer.html"}, Case{131175, "applet-parameters.html"},
                          Case{131213, "menu-style.html"}, Case{131218, "item-general.html"},
                          Case{131216, "item-states.html"}, Case{131219, "item-states.html"},
                          Case{131220, "item-states.html"}, Case{131211, "font.html"},
                          Case{131222, "image-audio.html"}, Case{131223, "image-audio.html"},
                          Case{131072, "index.html"}}) {
        SCOPED_TRACE(c.page);
        urls.m_urls.clear();
        // A null parent is passed, so no window is needed to show help.
        ShowComponentHelp(nullptr, c.context);
        ASSERT_EQ(urls.m_urls.size(), 1u);
        // The test program stands where the component would: its folder holds the pages.
        const std::string opened = urls.m_urls[0].toLocalFile().toStdString();
        EXPECT_EQ(fs::path(opened).filename(), c.page);
        // Both sides are made canonical, so relative parts or links in either path do not affect
        // the comparison.
        EXPECT_EQ(fs::canonical(fs::path(opened).parent_path()),
                  fs::canonical(ZEPHRA_BIN_DIR "/help"));
        EXPECT_TRUE(fs::is_regular_file(opened));
    }
    QDesktopServices::unsetUrlHandler("file");
}

TEST(ComponentHelp, F1OnTheAppletParametersPageOpensItsPage) {
    // Gives the sheet a designer tree whose only override does nothing.
    class CNoTree : public IDesignerTree {
    public:
        void SetSelectedNodeText(const QString&) override {}
    } tree;
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(CZephra::CreateInstance(IID_IDispatch, dispatch.ReceiveVoid()), S_OK);
    // The static_cast holds only because the object CreateInstance makes is a CZephra.
    CZephra& zephra = *static_cast<CZephra*>(dispatch.Get());
    CUrls urls;
    QDesktopServices::setUrlHandler("file", &urls, "open");
    {
        QWidget window;
        CDesignerSheet* sheet = CreateAppletPropertySheet(zephra, &tree, &window);
        window.show();
        // The sheet is activated first so that ActivePage has a page to return.
        sheet->SetActive();
        QWidget* page = sheet->ActivePage();
        ASSERT_NE(page, nullptr);
        QWidget* edit = page->findChild<QWidget*>(QString::number(IDC_APPLET_NAME));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(urls.m_urls.size(), 1u);
    EXPECT_EQ(fs::path(urls.m_urls[0].toLocalFile().toStdString()).filename(),
              "applet-parameters.html");
}

#include "componenthelp_test.moc"

TEST(ComponentHelp, F1OpensThePageInTheBrowserTheAuthorChose) {
    // mkdtemp fills in the XXXXXX. The registry folder is pointed into that scratch folder so Save
    // writes there, and the old value is put back at the end.
    char templ[] = "/tmp/zephra-help-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string root = templ;
    const char* saved = std::getenv("ZEPHRA_REGISTRY_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("ZEPHRA_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    const std::string browser = root + "/browser";
    // This script writes each argument on its own line to its own path plus .log, so the first
    // line is the first argument. The failing script below writes one line to stderr and exits
    // with 1.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log\"\n";
    ::chmod(browser.c_str(), 0755);
    const std::string failing = root + "/failing";
    std::ofstream(failing) << "#!/bin/sh\necho 'cannot open display' >&2\nexit 1\n";
    ::chmod(failing.c_str(), 0755);
    CUrls urls;
    QDesktopServices::setUrlHandler("file", &urls, "open");
    CMessages messages;
    qApp->setProperty("zephraPromptAnswerer", QVariant::fromValue<QObject*>(&messages));

    // The path text is split like a shell command: the program is browser, --private is its first
    // argument, and the page path comes after it.
    ASSERT_TRUE((CBrowserChoice{kBrowserSpecified, browser + " --private", 0}).Save());
    ShowComponentHelp(nullptr, 131175);
    QElapsedTimer timer;
    timer.start();
    // The launch does not wait for the program, so the test polls for the log for up to 10 s.
    while (!fs::exists(browser + ".log") && timer.elapsed() < 10000)
        QThread::msleep(20);
    std::ifstream log(browser + ".log");
    std::string first;
    std::string second;
    std::getline(log, first);
    std::getline(log, second);
    EXPECT_EQ(first, "--private");
    EXPECT_EQ(fs::path(second).filename(), "applet-parameters.html");
    EXPECT_TRUE(urls.m_urls.empty());
    EXPECT_TRUE(messages.m_texts.empty());

    ASSERT_TRUE((CBrowserChoice{kBrowserSpecified, failing, 0}).Save());
    ShowComponentHelp(nullptr, 131175);
    // The message joins the chosen text with the program's stderr line.
    EXPECT_EQ(messages.m_texts,
              std::vector<std::string>{"The browser " + failing +
                                       " could not show the page:\ncannot open display"});

    // The default browser stays the desktop's.
    ASSERT_TRUE((CBrowserChoice{kBrowserDefault, failing, 0}).Save());
    ShowComponentHelp(nullptr, 131175);
    // The default mode ignores the saved failing path, so one URL reaches the desktop handler.
    EXPECT_EQ(urls.m_urls.size(), 1u);

    qApp->setProperty("zephraPromptAnswerer", QVariant());
    QDesktopServices::unsetUrlHandler("file");
    if (saved)
        ::setenv("ZEPHRA_REGISTRY_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("ZEPHRA_REGISTRY_DIR");
    fs::remove_all(root);
}
