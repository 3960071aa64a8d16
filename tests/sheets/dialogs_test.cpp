// The Image and Audio dialogs of the General page applied to one item, its menu and all items;
// the web-path file picker's normalisation and filters.

#include "component/componentids.h"
#include "component/designer/controls/colorbutton.h"
#include "component/designer/dialogs/webpathfiledialog.h"
#include "sheetfixture.h"
#include "tests/support/treebuild.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace sheettest;

namespace {

// Input is trimmed, backslashes become slashes and exactly one trailing slash is added; blank
// input stays empty, and "/" is kept as it is, with no second slash.
TEST(WebPathTest, NormalisesSlashesAndTheTrailingSlash) {
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"images\\icons", "images/icons/"},
        {"images/icons/", "images/icons/"},
        {"img\\", "img/"},
        {"http://example.com/menu", "http://example.com/menu/"},
        {" art ", "art/"},
        {"/", "/"},
    };
    // The typed value is printed in quotes on failure, so the blank cases can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(CWebPathFileDialog::NormalizeWebPath(QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.expected))
            << '"' << c.typed << '"';
}

// A filter "label | patterns" becomes the Qt form "label (patterns)" with semicolons turned into
// spaces; the trailing "||" adds no filter of its own, so each result has one entry.
TEST(WebPathTest, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(CWebPathFileDialog::NameFilters(
                  QStringLiteral("Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | "
                                 "*.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||")),
              QStringList{QStringLiteral("Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) "
                                         "(*.gif *.jpg *.jpeg *.png *.webp *.svg)")});
    EXPECT_EQ(CWebPathFileDialog::NameFilters(QStringLiteral("Audio Files(*.au) | *.au")),
              QStringList{QStringLiteral("Audio Files(*.au) (*.au)")});
}

TEST(WebPathTest, DialogCarriesTheWebPathPanel) {
    // The arguments are parent, filter, preset path and web path; without a fifth argument the
    // picker asks for an existing file.
    CWebPathFileDialog dialog(nullptr, QStringLiteral("Audio Files(*.au) | *.au"),
                              QStringLiteral("/tmp/x.au"), QStringLiteral("snd/"));
    // The web-path box is found by its id used as object name and shows the preset "snd/".
    QLineEdit* web = dialog.findChild<QLineEdit*>(QString::number(IDC_WEB_PATH));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->text(), QStringLiteral("snd/"));
    // The panel is added to Qt's own widget dialog, so the native dialog is turned off.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST(WebPathTest, APickerOfAWebPathConfirmsAFileThatDoesNotExist) {
    // (A picker of existing files answers such a name with a modal warning of Qt's own.)
    const QString missing = QDir::tempPath() + QStringLiteral("/zephra-no-such-file.class");
    ASSERT_FALSE(QFileInfo::exists(missing));
    // The fifth argument false switches the picker to AnyFile, so a name that names no file can be
    // confirmed.
    CWebPathFileDialog dialog(nullptr, QStringLiteral("Java Class(*.Class) | *.Class"), missing,
                              QStringLiteral("java/"), false);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    dialog.show();
    // OK on the preset name (accept is a protected slot).
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{missing});
    EXPECT_EQ(dialog.WebPathText(), QStringLiteral("java/"));
}

// A top-level menu of three items (the second hidden) whose first item opens a sub menu of
// one item, and a second top-level menu of one item.
class FilesDialogTest : public CSheetTest {
protected:
    void SetUp() override {
        CSheetTest::SetUp();
        // The model is built before MakeSheets so the sheets show it; the first item's normal
        // image and web path are set so the dialog opens already filled.
        m_pMenu = AppendTopLevel(Applet());
        m_pItem = Append(*m_pMenu, "Home");
        m_pHidden = Append(*m_pMenu, "Hidden");
        m_pHidden->m_bVisible = 0;
        m_pThird = Append(*m_pMenu, "Third");
        m_pDeep = Append(*m_pItem->m_pSubMenu, "Deep");
        m_pOther = Append(*AppendTopLevel(Applet()), "Other");
        m_pItem->m_strImageNormal = "/old/n.gif";
        m_pItem->m_strImageNormalWeb = "old/";
        MakeSheets();
        SelectItem(m_pItem);
        // The General tab carries the Image and Audio buttons.
        m_pGeneral = ItemTab(QStringLiteral("General"));
    }
    // Opens the dialog with button id, runs script on it and confirms with button close.
    void RunDialog(int button, std::function<void(QDialog*)> script, int close = IDC_BUTTON_OK) {
        // The handler is registered before the click because the dialog runs modally and the click
        // returns only once it is closed; the handler runs the script and then presses the close
        // button.
        WhenModal([script, close](QDialog* dialog) {
            script(dialog);
            Control<QAbstractButton>(dialog, close)->click();
        });
        Control<QAbstractButton>(m_pGeneral, button)->click();
    }

    // The hidden item shares this menu, Deep sits one level down under Home, and Other is in the
    // second top-level menu, so each choice reaches a different set of items.
    CZephraBody* m_pMenu = nullptr;
    CZephraItem* m_pItem = nullptr;
    CZephraItem* m_pHidden = nullptr;
    CZephraItem* m_pThird = nullptr;
    CZephraItem* m_pDeep = nullptr;
    CZephraItem* m_pOther = nullptr;
    QWidget* m_pGeneral = nullptr;
};

TEST_F(FilesDialogTest, ImageDialogAppliesByItsChoice) {
    const struct {
        int radio;
        bool item, hidden, third, deep, other;
    } cases[] = {
        {IDC_FILES_ONLY_THIS_ITEM, true, false, false, false, false},
        {IDC_FILES_SAME_MENU, true, true, true, false, false},
        {IDC_FILES_ALL_ITEMS, true, true, true, true, true},
    };
    // Only This Item changes Home alone; Same Menu adds the hidden and third items but not the sub
    // menu; All Items reaches every item, Deep and Other included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // The Mouse Over fields are cleared first so that changes left by the previous case do not
        // count.
        for (CZephraItem* item : {m_pItem, m_pHidden, m_pThird, m_pDeep, m_pOther})
            item->m_strImageOver = item->m_strImageOverWeb = "";
        // The queued answer is used by the Mouse Over "..." inside the dialog; its web path "img"
        // is stored as "img/".
        m_answerer.Queue(kPromptWebPathFile,
                         FileAnswer(QStringLiteral("/art/over.gif"), QStringLiteral("img")));
        RunDialog(IDC_ITEM_IMAGE, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Image"));
            // Only This Item is the preset choice each time the dialog opens.
            EXPECT_TRUE(Control<QAbstractButton>(dialog, IDC_FILES_ONLY_THIS_ITEM)->isChecked());
            EXPECT_EQ(Control<QLineEdit>(dialog, IDC_IMAGE_NORMAL)->text(),
                      QStringLiteral("/old/n.gif"));
            Control<QAbstractButton>(dialog, IDC_FILES_BROWSE_MOUSE_OVER)
                ->click(); // "..." of Mouse Over
            EXPECT_EQ(Control<QLineEdit>(dialog, IDC_IMAGE_MOUSE_OVER)->text(),
                      QStringLiteral("/art/over.gif"));
            Control<QAbstractButton>(dialog, c.radio)->click();
        });
        const std::pair<CZephraItem*, bool> expect[] = {{m_pItem, c.item},
                                                        {m_pHidden, c.hidden},
                                                        {m_pThird, c.third},
                                                        {m_pDeep, c.deep},
                                                        {m_pOther, c.other}};
        for (const auto& [item, changed] : expect) {
            EXPECT_EQ(item->m_strImageOver, changed ? "/art/over.gif" : "") << item->m_strLabel;
            EXPECT_EQ(item->m_strImageOverWeb, changed ? "img/" : "") << item->m_strLabel;
            if (changed) { // every row of the dialog goes with the choice
                // Items that never had a normal image get Home's "/old/n.gif" as well.
                EXPECT_EQ(item->m_strImageNormal, "/old/n.gif") << item->m_strLabel;
            }
        }
    }
}

TEST_F(FilesDialogTest, AudioDialogAppliesByItsChoiceAllItemsReachingSubMenus) {
    const struct {
        int radio;
        bool item, hidden, deep, other;
    } cases[] = {
        {IDC_FILES_ONLY_THIS_ITEM, true, false, false, false},
        {IDC_FILES_SAME_MENU, true, true, false, false},
        {IDC_FILES_ALL_ITEMS, true, true, true, true},
    };
    // Same Menu again stops short of the sub menu, while All Items reaches Deep.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        for (CZephraItem* item : {m_pItem, m_pHidden, m_pDeep, m_pOther})
            item->m_strAudioClick = item->m_strAudioClickWeb = "";
        m_answerer.Queue(kPromptWebPathFile,
                         FileAnswer(QStringLiteral("/snd/click.au"), QStringLiteral("sounds\\ui")));
        RunDialog(IDC_ITEM_AUDIO, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Audio"));
            Control<QAbstractButton>(dialog, IDC_FILES_BROWSE_CLICK)->click(); // "..." of Click
            Control<QAbstractButton>(dialog, c.radio)->click();
        });
        // The Click "..." asks with the audio filter.
        EXPECT_EQ(m_answerer.Requests(kPromptWebPathFile)
                      .back()
                      .value(QStringLiteral("filter"))
                      .toString(),
                  QStringLiteral("Audio Files(*.au) | *.au"));
        const std::pair<CZephraItem*, bool> expect[] = {
            {m_pItem, c.item}, {m_pHidden, c.hidden}, {m_pDeep, c.deep}, {m_pOther, c.other}};
        for (const auto& [item, changed] : expect) {
            EXPECT_EQ(item->m_strAudioClick, changed ? "/snd/click.au" : "") << item->m_strLabel;
            EXPECT_EQ(item->m_strAudioClickWeb, changed ? "sounds/ui/" : "") << item->m_strLabel;
        }
    }
}

TEST_F(FilesDialogTest, TypedPathChangesOnlyTheLocalPath) {
    RunDialog(IDC_ITEM_IMAGE,
              [](QDialog* dialog) { Control<QLineEdit>(dialog, IDC_IMAGE_NORMAL)->clear(); });
    // Clearing the typed path empties only the local path; the web path "old/" is kept.
    EXPECT_EQ(m_pItem->m_strImageNormal, "");
    EXPECT_EQ(m_pItem->m_strImageNormalWeb, "old/");
}

TEST_F(FilesDialogTest, CancelLeavesTheModelAlsoAfterBrowsing) {
    m_answerer.Queue(kPromptWebPathFile,
                     FileAnswer(QStringLiteral("/art/new.gif"), QStringLiteral("x")));
    // Button id 2 closes the dialog instead of OK, and neither the browsed file nor the All Items
    // choice reaches any item.
    RunDialog(
        IDC_ITEM_IMAGE,
        [](QDialog* dialog) {
            Control<QAbstractButton>(dialog, IDC_IMAGE_BROWSE_NORMAL)->click();
            Control<QAbstractButton>(dialog, IDC_FILES_ALL_ITEMS)->click();
        },
        2);
    EXPECT_EQ(m_pItem->m_strImageNormal, "/old/n.gif");
    EXPECT_EQ(m_pItem->m_strImageNormalWeb, "old/");
    EXPECT_EQ(m_pOther->m_strImageNormal, "");
}

TEST_F(FilesDialogTest, WithoutCurrentItemTheButtonsOpenNothing) {
    // With neither a current item nor a current menu, the Image and Audio buttons open no dialog.
    Zephra().SetCurrentItem(nullptr);
    Zephra().SetCurrentMenu(nullptr);
    // A dialog opened here would wait for an answer until the test's timeout.
    Control<QAbstractButton>(m_pGeneral, IDC_ITEM_IMAGE)->click();
    Control<QAbstractButton>(m_pGeneral, IDC_ITEM_AUDIO)->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_pItem->m_strImageNormal, "/old/n.gif");
}

TEST_F(FilesDialogTest, ChosenImagesReachTheWebMarkup) {
    // A real, empty file is created in a temporary folder, which removes it when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gif = folder.filePath(QStringLiteral("home.gif"));
    QFile(gif).open(QIODevice::WriteOnly);
    m_answerer.Queue(kPromptWebPathFile, FileAnswer(gif, QStringLiteral("pics")));
    RunDialog(IDC_ITEM_IMAGE, [](QDialog* dialog) {
        Control<QAbstractButton>(dialog, IDC_IMAGE_BROWSE_NORMAL)->click();
    });
    const std::string web = Zephra().GetHTMLBody(1);
    // The second markup lists the item's label, an empty field, then the web path "pics/" joined
    // with the file name.
    EXPECT_NE(web.find("Home,,pics/home.gif,"), std::string::npos) << web;
}

} // namespace

namespace {

// The colour fills the button 5 pixels inside; the edge is white top-left and black
// bottom-right, black all round while pressed; a disabled button paints nothing.
TEST(ColorButtonTest, PaintsItsColourAndEdges) {
    CColorButton button;
    // At 40 by 24, (20, 12) lies in the colour area, (0, 0) and (39, 23) are corners of the edge,
    // and (3, 12) falls in the 5-pixel margin.
    button.resize(40, 24);
    button.SetColor(0x00FF8000); // red 0, green 128, blue 255
    const QColor blue(0, 128, 255);
    const struct {
        bool enabled, pressed;
        QColor centre, topLeft, bottomRight;
    } cases[] = {
        {true, false, blue, Qt::white, Qt::black},
        {true, true, blue, Qt::black, Qt::black},
    };
    // Pressing the button turns the top-left edge black as well.
    for (const auto& c : cases) {
        button.setEnabled(c.enabled);
        button.setDown(c.pressed);
        const QImage image = button.grab().toImage();
        EXPECT_EQ(QColor(image.pixel(20, 12)), c.centre);
        EXPECT_EQ(QColor(image.pixel(0, 0)), c.topLeft);
        EXPECT_EQ(QColor(image.pixel(39, 23)), c.bottomRight);
        EXPECT_NE(QColor(image.pixel(3, 12)), blue); // outside the colour's rectangle
    }
    button.setDown(false);
    button.setEnabled(false);
    // Disabled, the button shows neither the colour nor the black edge.
    const QImage disabled = button.grab().toImage();
    EXPECT_NE(QColor(disabled.pixel(20, 12)), blue);
    EXPECT_NE(QColor(disabled.pixel(39, 23)), QColor(Qt::black));
    // ToQColor and FromQColor undo each other for a value with red in the lowest byte.
    EXPECT_EQ(CColorButton::FromQColor(CColorButton::ToQColor(0x123456)), 0x123456);
}

} // namespace
