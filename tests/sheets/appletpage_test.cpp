// The Applet Parameters page over the live applet record: the exchange of every box, the checks
// of the number boxes, the "..." buttons, Auto-Calculate Size and the markup that follows.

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
    void SetUp() override {
        CSheetTest::SetUp();
        MakeSheets();
        SelectRoot();
        m_pPage = m_pAppletSheet->ActivePage();
    }
    QLineEdit* Box(int id) { return Control<QLineEdit>(m_pPage, id); }

public:
    // A vertical top-level menu at the defaults (40, 15; 80 x 20 cells, gaps 5) with n items.
    CZephraBody* DefaultMenu(int n) {
        CZephraBody* menu = AppendTopLevel(Applet());
        for (int i = 0; i < n; ++i)
            Append(*menu, "item");
        return menu;
    }
    void AutoCalculate() { Control<QAbstractButton>(m_pPage, 4012)->click(); }

protected:
    QWidget* m_pPage = nullptr;
};

TEST_F(AppletPageTest, SetActiveFillsAndKillActiveStoresEveryField) {
    EXPECT_EQ(Box(1000)->text(), QStringLiteral("Zephra Applet Properties"));
    EXPECT_EQ(Box(1003)->text(), QStringLiteral("400"));
    EXPECT_EQ(Box(4013)->text(), QStringLiteral("Loading Image..."));

    const struct {
        int id;
        const char* typed;
        std::function<std::string(const CAppletParameters&)> field;
        const char* expected;
    } rows[] = {
        {1000, "Shop", [](auto& a) { return a.m_strName; }, "Shop"},
        {1003, "321", [](auto& a) { return std::to_string(a.m_nWidth); }, "321"},
        {1004, "123", [](auto& a) { return std::to_string(a.m_nHeight); }, "123"},
        {1008, "17", [](auto& a) { return std::to_string(a.m_nImageX); }, "17"},
        {1009, "19", [](auto& a) { return std::to_string(a.m_nImageY); }, "19"},
        {1005, "/srv/art/back.gif", [](auto& a) { return a.m_strImage; }, "/srv/art/back.gif"},
        {1013, "/srv/art/hum.au", [](auto& a) { return a.m_strAudio; }, "/srv/art/hum.au"},
        {4013, "Wait, please", [](auto& a) { return a.m_strLoadingMessage; }, "Wait, please"},
    };
    for (const auto& row : rows)
        Box(row.id)->setText(QString::fromUtf8(row.typed));
    Control<QComboBox>(m_pPage, 1001)->setCurrentIndex(2);
    Control<QCheckBox>(m_pPage, 4014)->setChecked(false);
    Control<QRadioButton>(m_pPage, 1006)->click(); // Tile
    m_answerer.Queue(kPromptColor, QColor(0x12, 0x34, 0x56));
    Control<QAbstractButton>(m_pPage, 1002)->click();

    EXPECT_TRUE(m_pAppletSheet->KillActive());
    for (const auto& row : rows)
        EXPECT_EQ(row.field(Applet()), row.expected) << "control " << row.id;
    EXPECT_EQ(Applet().m_nAlign, 2);
    EXPECT_EQ(Applet().m_bProgressBar, 0);
    EXPECT_EQ(Applet().m_nImageMode, 1);
    EXPECT_EQ(Applet().m_clrBack, 0x563412);
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Shop"));
    EXPECT_TRUE(m_answerer.Messages().isEmpty());

    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("<p align=\"Right\">"), std::string::npos) << body;
    EXPECT_NE(body.find("width=\"321\" height=\"123\""), std::string::npos) << body;
    EXPECT_NE(body.find("Wait~@^` please"), std::string::npos) << body;
}

TEST_F(AppletPageTest, TileDisablesThePositionBoxesWhichKeepTheirValues) {
    Applet().m_nImageX = 5;
    Applet().m_nImageMode = 1;
    SelectRoot();
    EXPECT_FALSE(Box(1008)->isEnabled());
    EXPECT_FALSE(Box(1009)->isEnabled());
    Control<QRadioButton>(m_pPage, 1007)->click();
    EXPECT_TRUE(Box(1008)->isEnabled());
    Control<QRadioButton>(m_pPage, 1006)->click();
    EXPECT_FALSE(Box(1008)->isEnabled());
    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_nImageX, 5);
    EXPECT_EQ(Applet().m_nImageMode, 1);
}

// The boxes are read Height, Align, Name, Width, X Pos, placement, Image, Y Pos, Audio, ...: a
// failing box stops the reading, and what was read is stored all the same.
TEST_F(AppletPageTest, FailingChecksStoreWhatWasReadBefore) {
    const struct {
        int id;
        const char* typed;
        const char* message;
        int32_t height, width, imageX; // expected after kill-active
        const char* name;
        const char* message4013;
    } cases[] = {
        {1004, "abc", "Please enter an integer.", 200, 400, 0, "Zephra Applet Properties",
         "Loading Image..."},
        {1004, "", "Please enter an integer.", 200, 400, 0, "Zephra Applet Properties",
         "Loading Image..."},
        {1004, "5001", "Please enter an integer between 0 and 5000.", 5001, 400, 0,
         "Zephra Applet Properties", "Loading Image..."},
        {1003, "9999", "Please enter an integer between 0 and 5000.", 50, 9999, 0, "Named",
         "Loading Image..."},
        {1008, "x1", "Please enter an integer.", 50, 60, 0, "Named", "Loading Image..."},
        {1009, "", "Please enter an integer.", 50, 60, 8, "Named", "Loading Image..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Applet().Reset();
        Applet().m_strLoadingMessage = "Loading Image...";
        SelectRoot();
        m_answerer.Clear();
        Box(1004)->setText(QStringLiteral("50"));
        Box(1000)->setText(QStringLiteral("Named"));
        Box(1003)->setText(QStringLiteral("60"));
        Box(1008)->setText(QStringLiteral("8"));
        Box(4013)->setText(QStringLiteral("Typed after"));
        Box(c.id)->setText(QString::fromUtf8(c.typed));

        EXPECT_FALSE(m_pAppletSheet->KillActive());
        EXPECT_EQ(m_answerer.Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Applet().m_nHeight, c.height);
        EXPECT_EQ(Applet().m_nWidth, c.width);
        EXPECT_EQ(Applet().m_nImageX, c.imageX);
        EXPECT_EQ(Applet().m_strName, c.name);
        EXPECT_EQ(Applet().m_strLoadingMessage, c.message4013);
        EXPECT_EQ(m_pAppletSheet->ActivePage()->FailedControl(), Box(c.id));
    }
}

TEST_F(AppletPageTest, NameBoxRenamesTheRootWhenItLosesTheFocus) {
    Box(1000)->setText(QStringLiteral("Shop menu"));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(Box(1000), &out);
    EXPECT_EQ(Applet().m_strName, "Shop menu");
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Shop menu"));
    EXPECT_EQ(Applet().m_nWidth, 400);
}

TEST_F(AppletPageTest, AutoCalculateSizeExamples) {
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
             t.DefaultMenu(3);
             CZephraBody* hidden = t.DefaultMenu(3);
             hidden->m_nX = 900;
             hidden->m_bVisible = 0;
         },
         84, 74},
        {"sub menu of the second item",
         [](AppletPageTest& t) {
             CZephraBody* menu = t.DefaultMenu(3);
             CZephraBody* sub = menu->GetItem(1)->m_pSubMenu.get();
             Append(*sub, "deep");
             sub->m_nX = 100; // origin (40, 40): box 140,55 to 220,75
             sub->m_nY = 15;
         },
         184, 74},
        {"sub menu of a hidden item",
         [](AppletPageTest& t) {
             CZephraBody* menu = t.DefaultMenu(3);
             Append(*menu->GetItem(1)->m_pSubMenu, "deep")->m_bVisible = 1;
             menu->GetItem(1)->m_pSubMenu->m_nX = 500;
             menu->GetItem(1)->m_bVisible = 0;
         },
         84, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Applet().Reset();
        c.build(*this);
        SelectRoot();
        AutoCalculate();
        EXPECT_EQ(Applet().m_nWidth, c.width);
        EXPECT_EQ(Applet().m_nHeight, c.height);
        EXPECT_EQ(Box(1003)->text(), QString::number(c.width));
        EXPECT_EQ(Box(1004)->text(), QString::number(c.height));
    }
    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("width=\"84\" height=\"49\""), std::string::npos) << body;
}

TEST_F(AppletPageTest, AutoCalculateSizeKeepsTextTypedIntoOtherBoxes) {
    DefaultMenu(3);
    Box(1000)->setText(QStringLiteral("Typed name"));
    Box(4013)->setText(QStringLiteral("Typed message"));
    AutoCalculate();
    EXPECT_EQ(Box(1000)->text(), QStringLiteral("Typed name"));
    EXPECT_EQ(Box(4013)->text(), QStringLiteral("Typed message"));
    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_strLoadingMessage, "Typed message");
    EXPECT_EQ(Applet().m_nWidth, 84);
}

TEST_F(AppletPageTest, AutoCalculateSizeStopsAtABoxThatFailsItsCheck) {
    DefaultMenu(3);
    Box(1008)->setText(QStringLiteral("not a number"));
    AutoCalculate();
    EXPECT_EQ(m_answerer.Messages(), QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_EQ(Box(1008)->text(), QStringLiteral("not a number"));
    EXPECT_EQ(Applet().m_nWidth, 400);
}

TEST_F(AppletPageTest, BrowseButtonsTakeTheWebPathAtOnceAndThePathAtKillActive) {
    m_answerer.Queue(kPromptWebPathFile, FileAnswer(QStringLiteral("/srv/art/back.gif"),
                                                    QStringLiteral("images\\art")));
    Control<QAbstractButton>(m_pPage, 1010)->click();
    EXPECT_EQ(Applet().m_strImageWeb, "images/art/");
    EXPECT_EQ(Applet().m_strImage, "");
    EXPECT_EQ(Box(1005)->text(), QStringLiteral("/srv/art/back.gif"));
    ASSERT_EQ(m_answerer.Requests(kPromptWebPathFile).size(), 1u);
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(QStringLiteral("filter")).toString(),
              QStringLiteral("Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | "
                             "*.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||"));

    m_answerer.Queue(kPromptWebPathFile, FileAnswer(QStringLiteral("/srv/snd/hum.au"), QString()));
    Control<QAbstractButton>(m_pPage, 1014)->click();
    EXPECT_EQ(Applet().m_strAudioWeb, "");
    EXPECT_EQ(Box(1013)->text(), QStringLiteral("/srv/snd/hum.au"));

    Control<QAbstractButton>(m_pPage, 1010)->click(); // cancelled: nothing changes
    EXPECT_EQ(Applet().m_strImageWeb, "images/art/");
    EXPECT_EQ(
        m_answerer.Requests(kPromptWebPathFile).back().value(QStringLiteral("webPath")).toString(),
        QStringLiteral("images/art/"));

    m_pAppletSheet->KillActive();
    EXPECT_EQ(Applet().m_strImage, "/srv/art/back.gif");
    EXPECT_EQ(Applet().m_strAudio, "/srv/snd/hum.au");
}

TEST_F(AppletPageTest, ClassFileBrowseChangesOnlyTheCodebase) {
    const QString classPath =
        QString::fromStdString(Applet().m_strClassFolder) + QStringLiteral("zephracore.class");
    EXPECT_EQ(Box(4024)->text(), classPath);
    EXPECT_TRUE(Box(4024)->isReadOnly());
    m_answerer.Queue(kPromptWebPathFile,
                     FileAnswer(QStringLiteral("/elsewhere/Other.class"), QStringLiteral("java")));
    Control<QAbstractButton>(m_pPage, 4025)->click();
    EXPECT_EQ(Applet().m_strCodebase, "java/");
    EXPECT_EQ(Box(4024)->text(), classPath);
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(QStringLiteral("path")).toString(),
              classPath);
    // The class file is not shipped: the picker must confirm a name that names no file.
    EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)[0].value(kPromptMustExist), QVariant(false));
    const std::string web = Zephra().GetHTMLBody(1);
    EXPECT_NE(web.find("codebase=\"java/\""), std::string::npos) << web;
}

TEST_F(AppletPageTest, UpDownButtonsStayWithinTheirRange) {
    auto* spin = m_pPage->findChild<QWidget*>(QStringLiteral("1011"));
    ASSERT_NE(spin, nullptr);
    Box(1003)->setText(QStringLiteral("4999"));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(Box(1003), &up);
    QApplication::sendEvent(Box(1003), &up);
    EXPECT_EQ(Box(1003)->text(), QStringLiteral("5000"));
    Box(1004)->setText(QStringLiteral("0"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Box(1004), &down);
    EXPECT_EQ(Box(1004)->text(), QStringLiteral("0"));
}

} // namespace
