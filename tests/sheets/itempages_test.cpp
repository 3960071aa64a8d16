// The item sheet's pages over the live model: the General page on the current item, the Style
// and state pages on the menu that holds it, the Font dialog, and the markup that follows.

#include "component/componentids.h"
#include "component/designer/controls/colorbutton.h"
#include "sheetfixture.h"
#include "tests/support/treebuild.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace sheettest;

namespace {

// Each test starts with the item sheet on the first of two items in one menu, while a second
// top-level menu with one item shows that only the menu holding the current item is edited.
class ItemPagesTest : public CSheetTest {
protected:
    void SetUp() override {
        CSheetTest::SetUp();
        m_pMenu = AppendTopLevel(Applet());
        m_pItem = Append(*m_pMenu, "Home");
        m_pSibling = Append(*m_pMenu, "About");
        m_pOther = AppendTopLevel(Applet());
        m_pOtherItem = Append(*m_pOther, "Elsewhere");
        // Only the second menu gets this mouse-over background, so a colour button that shows
        // 0x0000FF proves the page was refilled from that menu rather than from the first.
        m_pOther->m_styleOver.clrBack = 0x0000FF;
        // The sheets must exist before SelectItem, which hides, shows and activates them through
        // the fixture's sheet pointers.
        MakeSheets();
        SelectItem(m_pItem);
    }
    CZephraBody* m_pMenu = nullptr;
    CZephraItem* m_pItem = nullptr;
    CZephraItem* m_pSibling = nullptr;
    CZephraBody* m_pOther = nullptr;
    CZephraItem* m_pOtherItem = nullptr;
};

// The General page writes label, description, link and target into the current item when the page
// is left, and the label also renames the selected tree node.
TEST_F(ItemPagesTest, GeneralPageExchangesTheItemsTexts) {
    QWidget* page = ItemTab(QStringLiteral("General"));
    EXPECT_EQ(Control<QPlainTextEdit>(page, IDC_ITEM_LABEL)->toPlainText(), QStringLiteral("Home"));
    Control<QPlainTextEdit>(page, IDC_ITEM_LABEL)->setPlainText(QStringLiteral("Start"));
    Control<QLineEdit>(page, IDC_ITEM_DESCRIPTION)->setText(QStringLiteral("The start page"));
    Control<QLineEdit>(page, IDC_ITEM_LINK)->setText(QStringLiteral("index.html?a=1,b=2"));
    Control<QComboBox>(page, IDC_ITEM_TARGET)->setEditText(QStringLiteral("mainFrame"));
    // KillActive is the point where the page is read back; it returns true here because every box
    // holds acceptable text.
    EXPECT_TRUE(m_pItemSheet->KillActive());
    EXPECT_EQ(m_pItem->m_strLabel, "Start");
    EXPECT_EQ(m_pItem->m_strDescription, "The start page");
    EXPECT_EQ(m_pItem->m_strLink, "index.html?a=1,b=2");
    EXPECT_EQ(m_pItem->m_strTarget, "mainFrame");
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Start"));

    // Choosing the fourth entry of the target list stores that entry's text, which the next check
    // shows to be _blank.
    Control<QComboBox>(page, IDC_ITEM_TARGET)->setCurrentIndex(3);
    m_pItemSheet->KillActive();
    EXPECT_EQ(m_pItem->m_strTarget, "_blank");

    // Selecting the sibling refills the same page; its target is empty, so the editable list shows
    // no text rather than the last choice.
    SelectItem(m_pSibling);
    EXPECT_EQ(Control<QPlainTextEdit>(page, IDC_ITEM_LABEL)->toPlainText(),
              QStringLiteral("About"));
    EXPECT_EQ(Control<QComboBox>(page, IDC_ITEM_TARGET)->currentText(), QString());

    // In the markup the item's fields are comma-separated, with five empty fields between
    // description and target, and the comma inside the link appears as ~@^` so the link's own
    // comma does not split the field.
    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("Start,The start page,,,,,,_blank,index.html?a=1~@^`b=2"),
              std::string::npos)
        << body;
}

// Losing the focus stores the label box at once, without a KillActive, and passes the text on to
// the tree node.
TEST_F(ItemPagesTest, LabelBoxRenamesTheNodeWhenItLosesTheFocus) {
    QWidget* page = ItemTab(QStringLiteral("General"));
    Control<QPlainTextEdit>(page, IDC_ITEM_LABEL)->setPlainText(QStringLiteral("Renamed"));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(Control<QPlainTextEdit>(page, IDC_ITEM_LABEL), &out);
    EXPECT_EQ(m_pItem->m_strLabel, "Renamed");
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Renamed"));

    // Between two selections the current item may already be out of the tree: it is left alone.
    CZephraItem loose("Loose");
    Zephra().SetCurrentItem(&loose);
    QApplication::sendEvent(Control<QPlainTextEdit>(page, IDC_ITEM_LABEL), &out);
    EXPECT_EQ(loose.m_strLabel, "Loose");
    // The count is still the one rename from the first focus-out, so the loose item caused no tree
    // rename either.
    EXPECT_EQ(m_tree.m_nRenames, 1);
}

// Line breaks take three forms: \n in the box and the tree node, \r\n in the stored label and the
// config file, and |_#` in the markup; one label is followed through all of them and back.
TEST_F(ItemPagesTest, MultiLineLabelRoundTripsThroughPageStoredFormAndMarkup) {
    QWidget* page = ItemTab(QStringLiteral("General"));
    Control<QPlainTextEdit>(page, IDC_ITEM_LABEL)
        ->setPlainText(QStringLiteral("Our\nProducts\n2026"));
    m_pItemSheet->KillActive();
    // Each typed \n is stored as \r\n, so Our\nProducts\n2026 becomes Our\r\nProducts\r\n2026.
    EXPECT_EQ(m_pItem->m_strLabel, "Our\r\nProducts\r\n2026");
    EXPECT_EQ(m_tree.m_strText, QStringLiteral("Our\nProducts\n2026"));
    const std::string body = Zephra().GetHTMLBody(0);
    EXPECT_NE(body.find("Our|_#`Products|_#`2026"), std::string::npos) << body;

    // The temporary folder removes label.wgt when it goes out of scope at the end of the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("label.wgt")).toStdString();
    ASSERT_TRUE(Zephra().WriteConfigFile(path));

    // A second instance from the same creation function reads the file back, so the label is
    // checked as read from disk and not as held in memory.
    CComPtr<IDispatch> other;
    ASSERT_EQ(CZephra::CreateInstance(IID_IDispatch, other.ReceiveVoid()), S_OK);
    CZephra& reread = *static_cast<CZephra*>(other.Get());
    ASSERT_TRUE(reread.ReadConfigFile(path));
    ASSERT_FALSE(reread.Applet().m_menus.empty());
    CZephraItem* item = reread.Applet().m_menus[0]->GetItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_strLabel, "Our\r\nProducts\r\n2026");
    // The reread model must produce markup identical to the original's, which also covers the
    // escaped line breaks.
    EXPECT_EQ(reread.GetHTMLBody(0), Zephra().GetHTMLBody(0));

    // A tree and window of its own keep the reread sheet's renames out of the fixture's m_tree.
    CFakeTree tree;
    QWidget window;
    CDesignerSheet* sheet = CreateItemPropertySheet(reread, &tree, &window);
    // The current item is set before SetActive, since that call fills the page from whichever item
    // is current.
    SelectCurrentItem(reread, item);
    sheet->SetActive();
    EXPECT_EQ(Control<QPlainTextEdit>(sheet->currentWidget(), IDC_ITEM_LABEL)->toPlainText(),
              QStringLiteral("Our\nProducts\n2026"));
    // Leaving the page without edits turns the box's \n back into \r\n, so the stored label comes
    // out exactly as it was read.
    sheet->KillActive();
    EXPECT_EQ(item->m_strLabel, "Our\r\nProducts\r\n2026");
}

// Each row names a Style box, the text typed into it and the CZephraBody field that must hold the
// parsed value; padding and a minus sign are accepted, so " 25 " stores 25 and "-10" stores -10.
TEST_F(ItemPagesTest, StylePageExchangesTheCurrentMenu) {
    QWidget* page = ItemTab(QStringLiteral("Style"));
    const struct {
        int id;
        const char* typed;
        int32_t CZephraBody::*field;
        int32_t expected;
    } rows[] = {
        {IDC_STYLE_ITEM_WIDTH, "120", &CZephraBody::m_nItemWidth, 120},
        {IDC_STYLE_ITEM_HEIGHT, "30", &CZephraBody::m_nItemHeight, 30},
        {IDC_STYLE_BORDER, "2", &CZephraBody::m_nBorderWidth, 2},
        {IDC_STYLE_GAPS, "0", &CZephraBody::m_nItemGap, 0},
        {IDC_STYLE_X, "-10", &CZephraBody::m_nX, -10},
        {IDC_STYLE_Y, " 25 ", &CZephraBody::m_nY, 25},
    };
    for (const auto& row : rows)
        Control<QLineEdit>(page, row.id)->setText(QString::fromUtf8(row.typed));
    Control<QComboBox>(page, IDC_STYLE_BACK_STYLE)->setCurrentIndex(3);
    Control<QAbstractButton>(page, IDC_STYLE_HORIZONTAL)->click();      // Horizontal
    Control<QAbstractButton>(page, IDC_STYLE_OPEN_UPPER_LEFT)->click(); // upper left
    // The colour button asks through the prompt seam, so the answer has to be queued before the
    // click.
    m_answerer.Queue(kPromptColor, QColor(255, 128, 0));
    Control<QAbstractButton>(page, IDC_STYLE_COLOR)->click();

    EXPECT_TRUE(m_pItemSheet->KillActive());
    for (const auto& row : rows)
        EXPECT_EQ(m_pMenu->*row.field, row.expected) << "control " << row.id;
    EXPECT_EQ(m_pMenu->m_nBackStyle, 3);
    // The orientation and corner follow from the buttons clicked: horizontal is stored as 1 and
    // upper left as 2.
    EXPECT_EQ(m_pMenu->m_nOrientation, 1);
    EXPECT_EQ(m_pMenu->m_nCorner, 2);
    // The colour is stored with red in the lowest byte: QColor(255, 128, 0) gives 0xFF | 0x80 << 8
    // = 0x0080FF.
    EXPECT_EQ(m_pMenu->m_clrBack, 0x0080FF);
    // The second menu keeps its item width of 80, so only the current item's menu was written.
    EXPECT_EQ(m_pOther->m_nItemWidth, 80);

    const std::string body = Zephra().GetHTMLBody(0);
    // The markup writes the same colour in red-green-blue order, as ff8000.
    EXPECT_NE(body.find("ff8000"), std::string::npos) << body;

    // The corner buttons in value order: lower right, lower left, upper left, upper right.
    const int corners[] = {IDC_STYLE_OPEN_LOWER_RIGHT, IDC_STYLE_OPEN_LOWER_LEFT,
                           IDC_STYLE_OPEN_UPPER_LEFT, IDC_STYLE_OPEN_UPPER_RIGHT};
    // KillActive between clicks stores each corner on its own, so every code from 0 to 3 is
    // checked.
    for (int value = 0; value < 4; ++value) {
        Control<QAbstractButton>(page, corners[value])->click();
        m_pItemSheet->KillActive();
        EXPECT_EQ(m_pMenu->m_nCorner, value);
    }
}

// Codes only a damaged file can hold select no list entry or radio button; leaving the page
// keeps them instead of storing a made-up value.
TEST_F(ItemPagesTest, CodesOutsideTheChoicesSurviveAVisit) {
    m_pMenu->m_nCorner = 7;
    m_pMenu->m_nBackStyle = 9;
    m_pMenu->m_styleOver.nBackground = 12;
    // Both pages are visited because the corner and back style live on the Style page and the
    // mouse-over background on a state page.
    for (const char* tab : {"Style", "Mouse Over"}) {
        ItemTab(QString::fromLatin1(tab));
        // KillActive still succeeds, since a code that matches no choice is not a failed check.
        EXPECT_TRUE(m_pItemSheet->KillActive()) << tab;
    }
    EXPECT_EQ(m_pMenu->m_nCorner, 7);
    EXPECT_EQ(m_pMenu->m_nBackStyle, 9);
    EXPECT_EQ(m_pMenu->m_styleOver.nBackground, 12);
}

// One table for the three state pages: each edits its own style of the current menu.
TEST_F(ItemPagesTest, StatePagesExchangeTheirOwnStyle) {
    // Each entry pairs a tab label with the CZephraBody member holding that state's style, so one
    // loop body checks all three pages.
    const struct {
        const char* tab;
        ItemStateStyle CZephraBody::*style;
    } pages[] = {{"Normal", &CZephraBody::m_styleNormal},
                 {"Clicked", &CZephraBody::m_styleClick},
                 {"Mouse Over", &CZephraBody::m_styleOver}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        QWidget* page = ItemTab(QString::fromLatin1(p.tab));
        // QColor(1, 2, 3) is stored as 0x030201, red in the low byte, so a swapped byte order
        // would show up.
        m_answerer.Queue(kPromptColor, QColor(1, 2, 3));
        Control<QAbstractButton>(page, IDC_STATE_COLOR)->click();
        Control<QAbstractButton>(page, IDC_STATE_BORDER_SUNKEN)->click(); // Sunken
        Control<QComboBox>(page, IDC_STATE_IMAGE_ALIGN)->setCurrentIndex(2);
        Control<QComboBox>(page, IDC_STATE_TEXT_ALIGN)->setCurrentIndex(1);
        Control<QLineEdit>(page, IDC_STATE_IMAGE_OFFSET)->setText(QStringLiteral("-7"));
        Control<QLineEdit>(page, IDC_STATE_TEXT_OFFSET)->setText(QStringLiteral("12"));
        Control<QComboBox>(page, IDC_STATE_BACKGROUND)->setCurrentIndex(9);
        Control<QAbstractButton>(page, IDC_STATE_GRADIENT_SINGLE)->click(); // Single Direction
        EXPECT_TRUE(m_pItemSheet->KillActive());

        const ItemStateStyle& style = m_pMenu->*p.style;
        EXPECT_EQ(style.clrBack, 0x030201);
        // Sunken stores 2 and Single Direction stores 0; the font size stays at 14, the value the
        // style starts with.
        EXPECT_EQ(style.nBorder, 2);
        EXPECT_EQ(style.nImageAlign, 2);
        EXPECT_EQ(style.nTextAlign, 1);
        EXPECT_EQ(style.nImageOffset, -7);
        EXPECT_EQ(style.nTextOffset, 12);
        EXPECT_EQ(style.nBackground, 9);
        EXPECT_EQ(style.nGradient, 0);
        EXPECT_EQ(style.nFontSize, 14); // font fields only through Font...
    }
    // The second menu's Normal style still equals a default-built one; its mouse-over style is not
    // compared because SetUp changed it.
    EXPECT_EQ(m_pOther->m_styleNormal, ItemStateStyle{});
}

// The Mouse Over page stays shown while the selection moves, and each selection refills it from
// the menu that holds the new item.
TEST_F(ItemPagesTest, StatePageShowsTheSelectedItemsMenu) {
    QWidget* page = ItemTab(QStringLiteral("Mouse Over"));
    m_answerer.Queue(kPromptColor, QColor(0, 255, 0));
    Control<QAbstractButton>(page, IDC_STATE_COLOR)->click();
    // KillActive stores the green into the first menu before the next selection refills the page
    // from the model.
    m_pItemSheet->KillActive();
    SelectItem(m_pSibling);
    EXPECT_EQ(Control<CColorButton>(page, IDC_STATE_COLOR)->Color(), 0x00FF00);
    m_pItemSheet->KillActive();
    SelectItem(m_pOtherItem);
    // An item of the second menu brings that menu's own 0x0000FF from SetUp.
    EXPECT_EQ(Control<CColorButton>(page, IDC_STATE_COLOR)->Color(), 0x0000FF);
}

// On the Clicked page the boxes are read in the order border, image align, image offset, text
// offset, background, and reading stops at the first box that fails.
TEST_F(ItemPagesTest, OffsetThatIsNoIntegerKeepsItAndLaterBoxes) {
    QWidget* page = ItemTab(QStringLiteral("Clicked"));
    Control<QAbstractButton>(page, IDC_STATE_BORDER_RAISED)->click();    // Raised, read first
    Control<QComboBox>(page, IDC_STATE_IMAGE_ALIGN)->setCurrentIndex(1); // image align, read before
    Control<QLineEdit>(page, IDC_STATE_IMAGE_OFFSET)->setText(QStringLiteral("1.5"));
    Control<QLineEdit>(page, IDC_STATE_TEXT_OFFSET)->setText(QStringLiteral("33"));
    Control<QComboBox>(page, IDC_STATE_BACKGROUND)->setCurrentIndex(4);
    // The failed check makes KillActive return false and shows the integer message once.
    EXPECT_FALSE(m_pItemSheet->KillActive());
    EXPECT_EQ(m_answerer.Messages(), QStringList{QStringLiteral("Please enter an integer.")});
    const ItemStateStyle& style = m_pMenu->m_styleClick;
    EXPECT_EQ(style.nBorder, 1);
    EXPECT_EQ(style.nImageAlign, 1);
    // The image offset and everything read after it keep their earlier values: 0, 0 and background
    // 1.
    EXPECT_EQ(style.nImageOffset, 0);
    EXPECT_EQ(style.nTextOffset, 0);
    EXPECT_EQ(style.nBackground, 1);
}

// Up and Down keys in the offset box step the value within -5000 to 5000, while text typed
// directly is stored even beyond that range.
TEST_F(ItemPagesTest, OffsetArrowsStopAtTheLimitsWhileTypedValuesAreStoredAsTyped) {
    QWidget* page = ItemTab(QStringLiteral("Normal"));
    QLineEdit* offset = Control<QLineEdit>(page, IDC_STATE_TEXT_OFFSET);
    offset->setText(QStringLiteral("4999"));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // From 4999 the first press reaches 5000 and the second stays there.
    QApplication::sendEvent(offset, &up);
    QApplication::sendEvent(offset, &up);
    EXPECT_EQ(offset->text(), QStringLiteral("5000"));
    offset->setText(QStringLiteral("-4999"));
    auto* spin = page->findChild<QWidget*>(QString::number(IDC_STATE_TEXT_OFFSET_SPIN));
    ASSERT_NE(spin, nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // From -4999 the first press reaches -5000 and the other two stay there.
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(offset, &down);
    EXPECT_EQ(offset->text(), QStringLiteral("-5000"));
    Control<QLineEdit>(page, IDC_STATE_IMAGE_OFFSET)->setText(QStringLiteral("12345"));
    m_pItemSheet->KillActive();
    EXPECT_EQ(m_pMenu->m_styleNormal.nTextOffset, -5000);
    // 12345 lies outside the arrows' range yet is stored unchanged, so the limit binds only the
    // arrows.
    EXPECT_EQ(m_pMenu->m_styleNormal.nImageOffset, 12345);
}

// The Font dialog edits name, effect, style, text colour and size of the current state's style,
// checks the size on OK, and writes the fields only when OK is accepted.
TEST_F(ItemPagesTest, FontDialogStoresTheFiveFontFieldsOnOkOnly) {
    QWidget* page = ItemTab(QStringLiteral("Mouse Over"));
    // WhenModal is set up before the click because the click runs the dialog modally and returns
    // only after the action has closed it.
    WhenModal([this](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Font"));
        EXPECT_EQ(Control<QLineEdit>(dialog, IDC_FONT_SIZE)->text(), QStringLiteral("14"));
        Control<QComboBox>(dialog, IDC_FONT_NAME)->setCurrentIndex(2);
        Control<QComboBox>(dialog, IDC_FONT_EFFECT)->setCurrentIndex(4);
        Control<QAbstractButton>(dialog, IDC_FONT_BOLD)->click();
        // The dialog's colour button uses the same prompt seam as the pages, so blue is queued
        // before the click; it is stored as 0xFF0000.
        m_answerer.Queue(kPromptColor, QColor(0, 0, 255));
        Control<QAbstractButton>(dialog, IDC_FONT_COLOR)->click();
        Control<QLineEdit>(dialog, IDC_FONT_SIZE)->setText(QStringLiteral("big"));
        Control<QAbstractButton>(dialog, IDC_BUTTON_OK)->click(); // refused: the size is no integer
        // A refused OK leaves the dialog open so the size can be corrected.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(m_answerer.Messages(), QStringList{QStringLiteral("Please enter an integer.")});
        Control<QLineEdit>(dialog, IDC_FONT_SIZE)->setText(QStringLiteral("22"));
        Control<QAbstractButton>(dialog, IDC_BUTTON_OK)->click();
    });
    Control<QAbstractButton>(page, IDC_STATE_FONT)->click();
    // style is a reference into the menu, so it shows what the first dialog stored and later what
    // the cancelled second dialog left.
    const ItemStateStyle& style = m_pMenu->m_styleOver;
    EXPECT_EQ(style.nFont, 2);
    EXPECT_EQ(style.nEffect, 4);
    // Clicking Bold once stores font style 1.
    EXPECT_EQ(style.nFontStyle, 1);
    EXPECT_EQ(style.clrText, 0xFF0000);
    EXPECT_EQ(style.nFontSize, 22);

    WhenModal([](QDialog* dialog) {
        Control<QComboBox>(dialog, IDC_FONT_NAME)->setCurrentIndex(0);
        Control<QLineEdit>(dialog, IDC_FONT_SIZE)->setText(QStringLiteral("8"));
        Control<QAbstractButton>(dialog, IDC_BUTTON_CANCEL)->click();
    });
    Control<QAbstractButton>(page, IDC_STATE_FONT)->click();
    // Cancel discards the index 0 and size 8 chosen in the second dialog, so the values from the
    // first dialog stay.
    EXPECT_EQ(style.nFont, 2);
    EXPECT_EQ(style.nFontSize, 22);
}

} // namespace
