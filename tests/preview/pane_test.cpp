// The preview pane on its own, over blocks the markup writer makes: what the page may load, what
// it shows, selection, clicks, links, widths, and when it renders.

#include "component/model/markup.h"
#include "component/model/menumodel.h"
#include "component/model/widgetconfig.h"
#include "preview/menupreview.h"
#include "tests/preview/pagesupport.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <fstream>

using namespace previewtest;

namespace {

// A 1 x 1 GIF.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                              0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                              0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                              0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

// Opens the file in binary mode and truncates it. The stream is a temporary, so it is closed at
// the end of this statement, and the whole file is on disk before the caller goes on.
void Write(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Each test gets a fresh three-item menu and a pane whose content provider rebuilds the markup on
// every request. The provider counts the requests, so tests can check both what the pane shows and
// when and how often it asks for content.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later path lives in this directory. ASSERT in SetUp ends the test before anything
        // is written to an invalid location.
        ASSERT_TRUE(m_dir.isValid());
        m_strImage = m_dir.filePath(QStringLiteral("pic.gif"));
        // `sizeof` on the array itself gives its full byte count. The cast only reinterprets the
        // bytes as char for std::string.
        Write(m_strImage, std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
        // Beside the picture, but not one of the widget's files.
        m_strSecret = m_dir.filePath(QStringLiteral("secret.gif"));
        // Same bytes as the listed picture, so a failed load of this file can only mean the pane
        // refused it, not that its content was bad.
        Write(m_strSecret, std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));

        // Home (a link), Tools (a sub menu: Saw, Drill), Pics (an image under "img/").
        CZephraBody* top = m_applet.InsertNewTopLevelMenu();
        // The three items must exist before indices 0 to 2 are assigned below.
        for (int i = 0; i < 3; ++i)
            top->InsertNewItem();
        top->m_items[0]->m_strLabel = "Home";
        top->m_items[0]->m_strLink = "home.html";
        top->m_items[1]->m_strLabel = "Tools";
        // The tests later show Saw before Drill and select Drill as "1-1", so the second insert
        // lands ahead of the first.
        top->m_items[1]->m_pSubMenu->InsertNewItem()->m_strLabel = "Drill";
        top->m_items[1]->m_pSubMenu->InsertNewItem()->m_strLabel = "Saw";
        top->m_items[2]->m_strLabel = "Pics";
        top->m_items[2]->m_strImageNormal = m_strImage.toStdString();
        // The page names the picture by this web folder: "img/" plus the file name "pic.gif". The
        // pane must map "img/pic.gif" back to m_strImage, which the first test checks.
        top->m_items[2]->m_strImageNormalWeb = "img/";

        m_pane.SetContentProvider([this](EPreviewPart part) {
            // The conditional picks which counter to increment: Everything counts a whole
            // rendering, any other part counts a files-only request.
            ++(part == EPreviewPart::Everything ? m_nProvided : m_nFilesProvided);
            return Content(part);
        });
        // A known frame size makes the desktop width preset and the scroll test predictable.
        m_pane.resize(640, 360);
    }

    // The markup is built only for a full request. The file list is rebuilt on every call from the
    // config's resources, with the local path being folder + '/' + name (e.g. "/tmp/x" and
    // "pic.gif" give "/tmp/x/pic.gif"). The current selection is passed along as it stands.
    CPreviewContent Content(EPreviewPart part) {
        CPreviewContent content;
        if (part == EPreviewPart::Everything)
            content.strBlock =
                QString::fromStdString(BuildHtmlBody(m_applet, m_config, kMarkupWeb));
        for (const CResourceEntry& entry : m_config.GetResources()) {
            content.files.push_back({QString::fromStdString(entry.m_strWebPath),
                                     QString::fromStdString(entry.m_strFileName),
                                     QString::fromStdString(entry.m_strLocalFolder) + '/' +
                                         QString::fromStdString(entry.m_strFileName)});
        }
        // ZEPHRA_BIN_DIR is a string macro joined to the literal at compile time.
        content.strRuntimePath = QStringLiteral(ZEPHRA_BIN_DIR "/zephracore.js");
        content.selection = m_selection;
        // The list is cleared after the markup is built, so the block still names the picture but
        // the pane has no file to serve for it.
        if (m_bDropFiles)
            content.files.clear();
        return content;
    }

    // Dereferences the first menu without checking; SetUp always adds one.
    CZephraBody& Top() { return *m_applet.m_menus.front(); }

    // Shows the pane and waits for its first menu.
    void ShowAndWait() {
        m_pane.show();
        // View() stays null until the web view exists. On timeout, the pane's notice text is
        // printed to explain why.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_pane.View() != nullptr; }, 5000))
            << m_pane.Notice().toStdString();
        ASSERT_TRUE(WaitForMenu(m_pane.View()));
    }

    QWebEngineView* View() { return m_pane.View(); }

    // Each url loaded by the page as an image (every file the tests ask for is a GIF): "ok"
    // when the page got it, else "fail".
    QStringList Fetch(const QStringList& urls) {
        QString list;
        for (const QString& url : urls)
            list += QStringLiteral("'%1',").arg(url);
        Js(View(),
           QStringLiteral("window.fetched = null; Promise.all([%1].map(u => new Promise(done"
                          " => { const i = new Image(); i.onload = () => done('ok');"
                          " i.onerror = () => done('fail'); i.src = u; })))"
                          ".then(v => { window.fetched = v; }); 0")
               .arg(list));
        // EXPECT rather than ASSERT, because the function returns a value. On timeout the read
        // below gives an empty list, which fails the caller's comparison instead.
        EXPECT_TRUE(WaitJs(View(), QStringLiteral("window.fetched !== null")));
        return Js(View(), QStringLiteral("window.fetched")).toStringList();
    }

    // Declared first, so the directory exists before the paths built from it.
    QTemporaryDir m_dir;
    QString m_strImage;
    QString m_strSecret;
    CAppletParameters m_applet;
    CWidgetConfig m_config;
    QStringList m_selection;
    bool m_bDropFiles = false;
    int m_nProvided = 0;      // whole contents asked for
    int m_nFilesProvided = 0; // the files only
    // Declared last, so it is destroyed first, before m_applet, m_config and the counters that its
    // provider lambda reaches through this.
    CMenuPreview m_pane;
};

TEST_F(PaneTest, ShowsTheMenuWithItsFilesAndLetsThePageReachNothingElse) {
    ShowAndWait();
    EXPECT_EQ(ShownLabels(View()), QStringList({"Home", "Tools", "Pics"}));
    // A natural width of 1 proves the GIF bytes were decoded from the served local file.
    EXPECT_TRUE(
        Js(View(), QStringLiteral("document.querySelector('img.zi').naturalWidth === 1")).toBool());

    const QStringList fetched = Fetch({
        QStringLiteral("img/pic.gif"),                              // the listed file
        QStringLiteral("img/secret.gif"),                           // beside it, not listed
        QStringLiteral("img/../../secret.gif"),                     // the same, further up
        QStringLiteral("zpreview://widget/.zephra-preview/file/7"), // no such file number
        QStringLiteral("zpreview://widget") + m_strSecret,          // its path in the scheme
        QStringLiteral("file://") + m_strSecret,                    // the disk
        QStringLiteral("http://127.0.0.1:9/pic.gif"),               // the network
    });
    // Only the listed file loads. Its neighbour, a climb out of the web folder, an unknown file
    // number, the raw disk path in the scheme, file: and the network are all refused.
    EXPECT_EQ(fetched, QStringList({"ok", "fail", "fail", "fail", "fail", "fail", "fail"}));
}

TEST_F(PaneTest, FilesWithAnAbsoluteWebFolderAreServedFromTheirLocalFile) {
    // An absolute web folder must still be served from the local copy. Only the listed name loads;
    // a sibling under the same folder does not.
    Top().m_items[2]->m_strImageNormalWeb = "http://www.example.com/menus/";
    ShowAndWait();
    EXPECT_TRUE(
        Js(View(), QStringLiteral("document.querySelector('img.zi').naturalWidth === 1")).toBool());
    EXPECT_EQ(Fetch({QStringLiteral("http://www.example.com/menus/pic.gif"),
                     QStringLiteral("http://www.example.com/menus/secret.gif")}),
              QStringList({"ok", "fail"}));
}

TEST_F(PaneTest, MissingImagesLeaveTheRestOfTheMenu) {
    m_bDropFiles = true; // the block names the picture, the pane has no file for it
    ShowAndWait();
    EXPECT_EQ(ShownLabels(View()), QStringList({"Home", "Tools", "Pics"}));
    // A natural width of 0 means the image failed, while all three labels still show.
    EXPECT_TRUE(
        Js(View(), QStringLiteral("document.querySelector('img.zi').naturalWidth === 0")).toBool());
}

TEST_F(PaneTest, SelectionMarksTheCellAndOpensTheWayToIt) {
    ShowAndWait();
    // Tools is "0-1"; its sub menu is menu 1, Drill its second cell.
    m_pane.SetSelection({QStringLiteral("0-1"), QStringLiteral("1-1")});
    ASSERT_TRUE(WaitJs(View(), QStringLiteral("zephraPreview.state().selected === '1-1'")));
    // Only the parent cell is opened, which makes the sub-menu labels appear in the shown list.
    EXPECT_EQ(Js(View(), QStringLiteral("zephraPreview.state().open")).toStringList(),
              QStringList({"0-1"}));
    EXPECT_EQ(ShownLabels(View()), QStringList({"Home", "Tools", "Saw", "Drill", "Pics"}));
    EXPECT_EQ(Js(View(), QStringLiteral("document.querySelector('.zephra-preview-mark')"
                                        ".textContent"))
                  .toString(),
              QStringLiteral("Drill"));

    // A path that names no cell clears the mark.
    m_pane.SetSelection({QStringLiteral("7-0")});
    ASSERT_TRUE(WaitJs(View(), QStringLiteral("zephraPreview.state().selected === ''")));
    EXPECT_EQ(Js(View(), QStringLiteral("document.querySelectorAll('.zephra-preview-mark')"
                                        ".length"))
                  .toInt(),
              0);
}

TEST_F(PaneTest, ARenderingKeepsTheOpenSubMenuAndTheScrollPosition) {
    // The tall page lets the view scroll to 300. Clearing the selection afterwards leaves the
    // opened sub menu as the only state a re-render must keep.
    m_applet.m_nHeight = 2000; // a page taller than the pane
    ShowAndWait();
    m_pane.SetSelection({QStringLiteral("0-1")});
    ASSERT_TRUE(WaitJs(View(), QStringLiteral("zephraPreview.state().open.length === 1")));
    m_pane.SetSelection({});
    Js(View(), QStringLiteral("window.scrollTo(0, 300)"));
    ASSERT_TRUE(WaitJs(View(), QStringLiteral("window.scrollY === 300")));

    Top().m_items[0]->m_strLabel = "Start";
    // The label change forces a different block, so waiting for "Start" proves a new rendering
    // happened before open state and scroll are checked.
    m_pane.Invalidate();
    ASSERT_TRUE(WaitJs(View(), QStringLiteral("document.querySelector('.zc').textContent === "
                                              "'Start'")));
    EXPECT_EQ(Js(View(), QStringLiteral("zephraPreview.state().open")).toStringList(),
              QStringList({"0-1"}));
    EXPECT_EQ(Js(View(), QStringLiteral("window.scrollY")).toInt(), 300);
}

TEST_F(PaneTest, ClicksReportTheirCellAndLinksDoNotNavigate) {
    // The spies are attached before the pane is shown so no early signal is missed.
    QSignalSpy clicked(&m_pane, &CMenuPreview::cellClicked);
    QSignalSpy hovered(&m_pane, &CMenuPreview::linkHovered);
    ShowAndWait();
    const QUrl page = View()->url();

    const QPoint home = CellCentre(View(), QStringLiteral("0-0"));
    // A negative x is treated as "no such cell", so the click below would hit nothing.
    ASSERT_GE(home.x(), 0);
    ClickAt(View(), home);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }, 10000));
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("0-0"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !hovered.isEmpty() &&
                   hovered.last().at(0).toString() == QStringLiteral("home.html");
        },
        5000));

    // A button cell opens its sub menu as on any page.
    ClickAt(View(), CellCentre(View(), QStringLiteral("0-1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 2; }, 10000));
    EXPECT_EQ(clicked.at(1).at(0).toString(), QStringLiteral("0-1"));
    EXPECT_TRUE(WaitJs(View(), QStringLiteral("zephraPreview.state().open[0] === '0-1'")));

    // Gives a navigation time to start before the URL is compared, both on the widget and inside
    // the page.
    QTest::qWait(300);
    EXPECT_EQ(View()->url(), page);
    EXPECT_EQ(Js(View(), QStringLiteral("location.href")).toString(), page.toString());
}

TEST_F(PaneTest, WidthPresetsSetThePageWidth) {
    ShowAndWait();
    const struct {
        EPreviewWidth width;
        const char* button;
        int pixels;
    } cases[] = {{EPreviewWidth::Phone, "previewPhone", CMenuPreview::kPhoneWidth},
                 {EPreviewWidth::Tablet, "previewTablet", CMenuPreview::kTabletWidth},
                 {EPreviewWidth::Desktop, "previewDesktop", 0}};
    for (const auto& c : cases) {
        auto* button = m_pane.findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(m_pane.WidthPreset(), c.width);
        // Lets the layout apply the new width before the widget is measured.
        QApplication::processEvents();
        const int expected = c.pixels != 0 ? c.pixels : View()->parentWidget()->width();
        EXPECT_EQ(View()->width(), expected);
        EXPECT_TRUE(WaitJs(View(), QStringLiteral("window.innerWidth === %1").arg(expected)))
            << c.pixels;
    }
}

TEST_F(PaneTest, RendersWhenShownAfterAPauseAndOnlyWhatChanged) {
    // The pane is still hidden here, so three debounce periods pass without any request.
    m_pane.Invalidate();
    QTest::qWait(3 * CMenuPreview::kDebounceMs);
    EXPECT_EQ(m_nProvided, 0) << "a hidden pane asks for nothing";
    EXPECT_FALSE(PreviewEngineStarted() && m_pane.View() != nullptr);

    ShowAndWait();
    // The files are handed over once, before load. The block is built once, after the page exists.
    EXPECT_EQ(m_nFilesProvided, 1) << "the page is given its files before it loads";
    EXPECT_EQ(m_nProvided, 1) << "the block is written once, when the page can show it";
    const int serial = m_pane.RenderSerial();
    const int provided = m_nProvided;
    // Five invalidations inside one debounce window should merge into one extra request. The
    // unchanged block leaves RenderSerial where it was.
    for (int i = 0; i < 5; ++i)
        m_pane.Invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_nProvided > provided; }, 5000));
    QTest::qWait(3 * CMenuPreview::kDebounceMs);
    EXPECT_EQ(m_nProvided, provided + 1) << "changes in a burst make one rendering";
    EXPECT_EQ(m_pane.RenderSerial(), serial) << "an unchanged block is not sent again";

    QSignalSpy rendered(&m_pane, &CMenuPreview::rendered);
    // Hiding Tools changes the block, so the rendered signal fires with the next serial and the
    // labels drop Tools.
    Top().m_items[1]->m_bVisible = 0;
    m_pane.Invalidate();
    ASSERT_TRUE(rendered.wait(10000));
    EXPECT_EQ(rendered.at(0).at(0).toInt(), serial + 1);
    EXPECT_EQ(ShownLabels(View()), QStringList({"Home", "Pics"}));
}

} // namespace
