// The Applet Parameters page over the live applet record: the exchange of every box, the checks
// of the number boxes, the "..." buttons, Auto-Calculate Size and the markup that follows.

#include "component/componentids.h"
#include "component/designer/controls/colorbutton.h"
#include "sheetfixture.h"
#include "tests/support/treebuild.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QRadioButton>

using namespace sheettest;

namespace {

class AppletPageTest : public CSheetTest {
protected:
    // The order matters: the sheets must exist before the root can be selected, and the page is
    // taken only after the selection, so it is the page filled from the applet record.
    void SetUp() override {
        CSheetTest::SetUp();
        MakeSheets();
        SelectRoot();
        m_pPage = m_pAppletSheet->ActivePage();
    }
    // Looks a box up on the page by its control id through the fixture's Control template.
    QLineEdit* Box(int id) { return Control<QLineEdit>(m_pPage, id); }

public:
    // A vertical top-level menu at the defaults (40, 15; 80 x 20 cells, gaps 5) with n items.
    CZephraBody* DefaultMenu(int n) {
        // With n = 3 the menu spans 80 pixels across and 3*20 + 2*5 = 70 down, the shape every
        // Auto-Calculate expectation below starts from; n = 0 leaves a menu with no items.
        CZephraBody* menu = AppendTopLevel(Applet());
        for (int i = 0; i < n; ++i)
            Append(*menu, "item");
        return menu;
    }
    // The Auto-Calculate Size button reads the boxes first and then writes the computed width and
    // height into both the record and the boxes, as the tests below check.
    void AutoCalculate() { Control<QAbstractButton>(m_pPage, IDC_APPLET_AUTO_SIZE)->click(); }

protected:
    // Set once in SetUp; the tests go on using it after later SelectRoot calls.
    QWidget* m_pPage = nullptr;
};

TEST_F(AppletPageTest, SetActiveFillsAndKillActiveStoresEveryField) {
    // Right after SetUp the boxes already show the record's defaults, so the page was filled on
    // activation.
    EXPECT_EQ(Box(IDC_APPLET_NAME)->text(), QStringLiteral("Zephra Applet Properties"));
    EXPECT_EQ(Box(IDC_APPLET_WIDTH)->text(), QStringLiteral("400"));
    EXPECT_EQ(Box(IDC_APPLET_MESSAGE)->text(), QStringLiteral("Loading Image..."));

    // Each row gives a box, the text typed into it, a getter that reads the matching record field
    // as a string, and the string expected after kill-active; integer fields go through
    // std::to_string so that one comparison serves text and numbers alike.
    const struct {
        int id;
        const char* typed;
        std::function<std::string(const CAppletParameters&)> field;
        const char* expected;
    } rows[] = {
        {IDC_APPLET_NAME, "Shop", [](auto& a) { return a.m_strName; }, "Shop"},
        {IDC_APPLET_WIDTH, "321", [](auto& a) { return std::to_string(a.m_nWidth); }, "321"},
        {IDC_APPLET_HEIGHT, "123", [](auto& a) { return std::to_string(a.m_nHeight); }, "123"},
        {IDC_APPLET_X, "17", [](auto& a) { return std::to_string(a.m_nImageX); }, "17"},
        {IDC_APPLET_Y, "19", [](auto& a) { return std::to_string(a.m_nImageY); }, "19"},
        {IDC_APPLET_IMAGE, "/srv/art/back.gif", [](auto& a) { return a.m_strImage; },
         "/srv/art/back.gif"},
        {IDC_APPLET_AUDIO, "/srv/art/hum.au", [](auto& a) { return a.m_strAudio; },
         "/srv/art/hum.au"},
        {IDC_APPLET_MESSAGE, "Wait, please", [](auto& a) { return a.m_strLoadingMessage; },
         "Wait, please"},
    };
    for (const auto& row : rows)
        Box(row.id)->setText(QString::fromUtf8(row.typed));
    // Index 2 of the alignment list is stored as m_nAlign 2 and comes out as align="Right" in the
    // markup below.
    Control<QComboBox>(m_pPage, IDC_APPLET_ALIGN)->setCurrentIndex(2);
    Control<QCheckBox>(m_pPage, IDC_APPLET_PROGRESS_BAR)->setChecked(false);
    Control<QRadioButton>(m_pPage, IDC_APPLET_TILE)->click(); // Tile
    // The answer is queued before the click so the colour prompt is answered without a dialog; red
    // 0x12, green 0x34, blue 0x56 is stored as 0x563412, with red in the lowest byte.
    m_answerer.Queue(kPromptColor, QColor(0x12, 0x34, 0x56));
    Control<QAbstractButton>(m_pPage, IDC_APPLET_COLOR)->click();

    // KillActive copies the boxes into the record and returns true only when no check fails.
    EXPECT_TRUE(m_pAppletSheet->KillActive());
    for (const auto& row : rows)
        EXPECT_EQ(row.field(Applet()), row.expected) << "control " << row.id;
    EXPECT_EQ(Applet().m_nAlign, 2);
    EXPECT_EQ(Applet().m_bProgressBar, 0);
    EXPECT_EQ(Applet().m_nImageMode, 1);
    EXPECT_EQ(Applet().m_clrBack, 0x563412);
    // The tree's root label follows the stored name.
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Shop"));
    EXPECT_TRUE(m_answerer.Messages().isEmpty());

    // GetHTMLBody(0) builds the markup from the stored record, so these finds show that the new
    // values reach it; the comma typed in the loading message appears there in the form shown.
    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("<p align=\"Right\">"), std::string::npos) << body;
    EXPECT_NE(body.find("width=\"321\" height=\"123\""), std::string::npos) << body;
    EXPECT_NE(body.find("Wait~@^` please"), std::string::npos) << body;
}

TEST_F(AppletPageTest, TileDisablesThePositionBoxesWhichKeepTheirValues) {
    // The record is changed after SetUp, so the root is selected again to refill the page with X 5
    // and Tile mode.
    Applet().m_nImageX = 5;
    Applet().m_nImageMode = 1;
    SelectRoot();
    EXPECT_FALSE(Box(IDC_APPLET_X)->isEnabled());
    EXPECT_FALSE(Box(IDC_APPLET_Y)->isEnabled());
    Control<QRadioButton>(m_pPage, IDC_APPLET_SPECIFY_POSITION)->click();
    EXPECT_TRUE(Box(IDC_APPLET_X)->isEnabled());
    Control<QRadioButton>(m_pPage, IDC_APPLET_TILE)->click();
    EXPECT_FALSE(Box(IDC_APPLET_X)->isEnabled());
    // Disabling does not clear the boxes: X keeps 5 through kill-active, and the mode stays Tile.
    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_nImageX, 5);
    EXPECT_EQ(Applet().m_nImageMode, 1);
}

// The boxes are read Height, Align, Name, Width, X Pos, placement, Image, Y Pos, Audio, ...: a
// failing box stops the reading, and what was read is stored all the same.
TEST_F(AppletPageTest, FailingChecksStoreWhatWasReadBefore) {
    // Each case types one bad value over boxes that already hold Height 50, Name "Named", Width 60
    // and X 8, then lists the single message and the record fields expected afterwards.
    const struct {
        int id;
        const char* typed;
        const char* message;
        int32_t height, width, imageX; // expected after kill-active
        const char* name;
        const char* loadingMessage;
    } cases[] = {
        {IDC_APPLET_HEIGHT, "abc", "Please enter an integer.", 200, 400, 0,
         "Zephra Applet Properties", "Loading Image..."},
        {IDC_APPLET_HEIGHT, "", "Please enter an integer.", 200, 400, 0, "Zephra Applet Properties",
         "Loading Image..."},
        {IDC_APPLET_HEIGHT, "5001", "Please enter an integer between 0 and 5000.", 5001, 400, 0,
         "Zephra Applet Properties", "Loading Image..."},
        {IDC_APPLET_WIDTH, "9999", "Please enter an integer between 0 and 5000.", 50, 9999, 0,
         "Named", "Loading Image..."},
        {IDC_APPLET_X, "x1", "Please enter an integer.", 50, 60, 0, "Named", "Loading Image..."},
        {IDC_APPLET_Y, "", "Please enter an integer.", 50, 60, 8, "Named", "Loading Image..."},
    };
    // Traced: Height "abc" fails at once, so Name keeps its default and Width stays 400; Height
    // "5001" parses but is out of range, and 5001 is stored anyway; Width "9999" fails after
    // Height 50 and Name were read; Y "" fails after X 8 was read. The message box is read after
    // all of them, so "Typed after" never reaches the record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Reset and the loading message restore a known record, and SelectRoot refills the page
        // from it, so no case sees the values of the case before.
        Applet().Reset();
        Applet().m_strLoadingMessage = "Loading Image...";
        SelectRoot();
        // Dropping earlier messages lets each case expect exactly one.
        m_answerer.Clear();
        Box(IDC_APPLET_HEIGHT)->setText(QStringLiteral("50"));
        Box(IDC_APPLET_NAME)->setText(QStringLiteral("Named"));
        Box(IDC_APPLET_WIDTH)->setText(QStringLiteral("60"));
        Box(IDC_APPLET_X)->setText(QStringLiteral("8"));
        Box(IDC_APPLET_MESSAGE)->setText(QStringLiteral("Typed after"));
        Box(c.id)->setText(QString::fromUtf8(c.typed));

        // On the first failing check KillActive returns false.
        EXPECT_FALSE(m_pAppletSheet->KillActive());
        EXPECT_EQ(m_answerer.Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Applet().m_nHeight, c.height);
        EXPECT_EQ(Applet().m_nWidth, c.width);
        EXPECT_EQ(Applet().m_nImageX, c.imageX);
        EXPECT_EQ(Applet().m_strName, c.name);
        EXPECT_EQ(Applet().m_strLoadingMessage, c.loadingMessage);
        // The active page reports the failing box, which is the same widget the case typed into.
        EXPECT_EQ(m_pAppletSheet->ActivePage()->FailedControl(), Box(c.id));
    }
}

TEST_F(AppletPageTest, NameBoxRenamesTheRootWhenItLosesTheFocus) {
    Box(IDC_APPLET_NAME)->setText(QStringLiteral("Shop menu"));
    // A focus-out alone, with no kill-active, stores the name and renames the tree root; Width
    // stays 400, so no other box is read.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(Box(IDC_APPLET_NAME), &out);
    EXPECT_EQ(Applet().m_strName, "Shop menu");
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Shop menu"));
    EXPECT_EQ(Applet().m_nWidth, 400);
}

TEST_F(AppletPageTest, AutoCalculateSizeExamples) {
    // Each case builds menus into a reset record and gives the width and height Auto-Calculate
    // must produce.
    const struct {
        const char* name;
        std::function<void(AppletPageTest&)> build;
        int32_t width, height;
    } cases[] = {
        {"one default menu", [](AppletPageTest& t) { t.DefaultMenu(3); }, 84, 74},
        {"filled without border", [](AppletPageTest& t) { t.DefaultMenu(3)->m_nBackStyle = 2; }, 85,
         75},
        {"no menus", [](AppletPageTest&) {}, 4, 4},
        {"only an empty menu", [](AppletPageTest& t) { t.DefaultMenu(0); }, 4, 4},
        {"hidden menu",
         [](AppletPageTest& t) {
             // The second menu lies at x 900 but is invisible, so it adds nothing and the size
             // stays 84 by 74.
             t.DefaultMenu(3);
             CZephraBody* hidden = t.DefaultMenu(3);
             hidden->m_nX = 900;
             hidden->m_bVisible = 0;
         },
         84, 74},
        {"sub menu of the second item",
         [](AppletPageTest& t) {
             // The sub menu's box from 140,55 to 220,75 widens the union from 40..120 to 40..220,
             // which is 180, plus 4 gives 184; it stays within 15..85 down, so the height stays
             // 74.
             CZephraBody* menu = t.DefaultMenu(3);
             CZephraBody* sub = menu->GetItem(1)->m_pSubMenu.get();
             Append(*sub, "deep");
             sub->m_nX = 100; // origin (40, 40): box 140,55 to 220,75
             sub->m_nY = 15;
         },
         184, 74},
        {"sub menu of a hidden item",
         [](AppletPageTest& t) {
             // With the second item hidden only two items count: 2*20 + 5 = 45, plus 4 gives 49;
             // the hidden item's sub menu at x 500 is skipped although its own item is visible.
             CZephraBody* menu = t.DefaultMenu(3);
             Append(*menu->GetItem(1)->m_pSubMenu, "deep")->m_bVisible = 1;
             menu->GetItem(1)->m_pSubMenu->m_nX = 500;
             menu->GetItem(1)->m_bVisible = 0;
         },
         84, 49},
    };
    // One default menu spans 80 by 70 and yields 84 by 74, four pixels more each way; with no
    // menu, or only an empty one, just those 4 remain, and back style 2 gives one pixel more in
    // each direction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Applet().Reset();
        c.build(*this);
        // SelectRoot before the click refills the page from the freshly built record, because
        // Auto-Calculate reads the boxes first.
        SelectRoot();
        AutoCalculate();
        EXPECT_EQ(Applet().m_nWidth, c.width);
        EXPECT_EQ(Applet().m_nHeight, c.height);
        EXPECT_EQ(Box(IDC_APPLET_WIDTH)->text(), QString::number(c.width));
        EXPECT_EQ(Box(IDC_APPLET_HEIGHT)->text(), QString::number(c.height));
    }
    // The hidden-item case runs last, so the markup carries its 84 by 49.
    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("width=\"84\" height=\"49\""), std::string::npos) << body;
}

TEST_F(AppletPageTest, AutoCalculateSizeKeepsTextTypedIntoOtherBoxes) {
    // Text typed before Auto-Calculate stays in the boxes and is still stored by the later
    // kill-active, while the width comes from the calculation.
    DefaultMenu(3);
    Box(IDC_APPLET_NAME)->setText(QStringLiteral("Typed name"));
    Box(IDC_APPLET_MESSAGE)->setText(QStringLiteral("Typed message"));
    AutoCalculate();
    EXPECT_EQ(Box(IDC_APPLET_NAME)->text(), QStringLiteral("Typed name"));
    EXPECT_EQ(Box(IDC_APPLET_MESSAGE)->text(), QStringLiteral("Typed message"));
    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_strLoadingMessage, "Typed message");
    EXPECT_EQ(Applet().m_nWidth, 84);
}

TEST_F(AppletPageTest, AutoCalculateSizeStopsAtABoxThatFailsItsCheck) {
    DefaultMenu(3);
    // X is read before the size is computed, so its failed check shows the integer message, leaves
    // the typed text in place and keeps the width at 400.
    Box(IDC_APPLET_X)->setText(QStringLiteral("not a number"));
    AutoCalculate();
    EXPECT_EQ(m_answerer.Messages(), QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_EQ(Box(IDC_APPLET_X)->text(), QStringLiteral("not a number"));
    EXPECT_EQ(Applet().m_nWidth, 400);
}

TEST_F(AppletPageTest, BrowseButtonsTakeTheWebPathAtOnceAndThePathAtKillActive) {
    // The answer carries a local path and a web path typed with a backslash; the web path is
    // normalised to "images/art/" and stored at once, while the local path only fills the box.
    m_answerer.Queue(kPromptWebPathFile, FileAnswer(QStringLiteral("/srv/art/back.gif"),
                                                    QStringLiteral("images\\art")));
    Control<QAbstractButton>(m_pPage, IDC_APPLET_BROWSE_IMAGE)->click();
    EXPECT_EQ(Applet().m_strImageWeb, "images/art/");
    EXPECT_EQ(Applet().m_strImage, "");
    EXPECT_EQ(Box(IDC_APPLET_IMAGE)->text(), QStringLiteral("/srv/art/back.gif"));
    ASSERT_EQ(m_answerer.Requests(kPromptWebPathFile).size(), 1u);
    // The image picker is asked with this filter string.
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(QStringLiteral("filter")).toString(),
              QStringLiteral("Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | "
                             "*.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||"));

    // An empty web path is stored as empty.
    m_answerer.Queue(kPromptWebPathFile, FileAnswer(QStringLiteral("/srv/snd/hum.au"), QString()));
    Control<QAbstractButton>(m_pPage, IDC_APPLET_BROWSE_AUDIO)->click();
    EXPECT_EQ(Applet().m_strAudioWeb, "");
    EXPECT_EQ(Box(IDC_APPLET_AUDIO)->text(), QStringLiteral("/srv/snd/hum.au"));

    // No answer is queued, so the picker is cancelled; its request is still preset with the stored
    // web path.
    Control<QAbstractButton>(m_pPage, IDC_APPLET_BROWSE_IMAGE)
        ->click(); // cancelled: nothing changes
    EXPECT_EQ(Applet().m_strImageWeb, "images/art/");
    EXPECT_EQ(
        m_answerer.Requests(kPromptWebPathFile).back().value(QStringLiteral("webPath")).toString(),
        QStringLiteral("images/art/"));

    // Only now are the paths in the boxes copied into the record.
    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_strImage, "/srv/art/back.gif");
    EXPECT_EQ(Applet().m_strAudio, "/srv/snd/hum.au");
}

TEST_F(AppletPageTest, ClassFileBrowseChangesOnlyTheCodebase) {
    // The read-only box shows the class folder joined with the class file name.
    const QString classPath =
        QString::fromStdString(Applet().m_strClassFolder) + QStringLiteral("zephracore.class");
    EXPECT_EQ(Box(IDC_APPLET_WEB_PATH)->text(), classPath);
    EXPECT_TRUE(Box(IDC_APPLET_WEB_PATH)->isReadOnly());
    m_answerer.Queue(kPromptWebPathFile,
                     FileAnswer(QStringLiteral("/elsewhere/Other.class"), QStringLiteral("java")));
    // The browse stores only the chosen web path, as codebase "java/"; the local path
    // "/elsewhere/Other.class" is dropped and the box keeps the class path.
    Control<QAbstractButton>(m_pPage, IDC_APPLET_BROWSE_WEB_PATH)->click();
    EXPECT_EQ(Applet().m_strCodebase, "java/");
    EXPECT_EQ(Box(IDC_APPLET_WEB_PATH)->text(), classPath);
    // The picker is preset with the class path.
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(QStringLiteral("path")).toString(),
              classPath);
    // The class file is not shipped: the picker must confirm a name that names no file.
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(kPromptMustExist), QVariant(false));
    // GetHTMLBody(1) builds the second markup, which is where the codebase appears.
    const std::string web = Zephra().GetHTMLBody(1);
    EXPECT_NE(web.find("codebase=\"java/\""), std::string::npos) << web;
}

TEST_F(AppletPageTest, UpDownButtonsStayWithinTheirRange) {
    // The width box's up-down control is found by its id used as object name.
    auto* spin = m_pPage->findChild<QWidget*>(QString::number(IDC_APPLET_WIDTH_SPIN));
    ASSERT_NE(spin, nullptr);
    // Two Up presses from 4999 stop at the upper limit 5000; below, a Down press from 0 stays at
    // 0.
    Box(IDC_APPLET_WIDTH)->setText(QStringLiteral("4999"));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(Box(IDC_APPLET_WIDTH), &up);
    QApplication::sendEvent(Box(IDC_APPLET_WIDTH), &up);
    EXPECT_EQ(Box(IDC_APPLET_WIDTH)->text(), QStringLiteral("5000"));
    Box(IDC_APPLET_HEIGHT)->setText(QStringLiteral("0"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Box(IDC_APPLET_HEIGHT), &down);
    EXPECT_EQ(Box(IDC_APPLET_HEIGHT)->text(), QStringLiteral("0"));
}

} // namespace
