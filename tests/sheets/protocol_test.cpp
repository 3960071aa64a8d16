// The page protocol as the sheets run it: tab changes held back by a failing check, the active
// tab kept between selections, pages without a current item, and the pane the sheets fit in.

#include "component/componentids.h"
#include "sheetfixture.h"
#include "tests/support/treebuild.h"

#include <QTabBar>

using namespace sheettest;

namespace {

// Every test makes its own selection; the sub menu's item width of 140 differs from the top menu's
// 80, so a page shown for Inner can be told apart.
class ProtocolTest : public CSheetTest {
protected:
    void SetUp() override {
        CSheetTest::SetUp();
        m_pMenu = AppendTopLevel(Applet());
        m_pFirst = Append(*m_pMenu, "First");
        m_pSecond = Append(*m_pMenu, "Second");
        m_pSub = Append(*m_pFirst->m_pSubMenu, "Inner");
        m_pFirst->m_pSubMenu->m_nItemWidth = 140;
        MakeSheets();
    }
    CZephraBody* m_pMenu = nullptr;
    CZephraItem* m_pFirst = nullptr;
    CZephraItem* m_pSecond = nullptr;
    CZephraItem* m_pSub = nullptr;
};

// Leaving the Style page with a bad X is refused: the tab stays, the X box takes the focus, and
// only the values read before X reach the menu.
TEST_F(ProtocolTest, FailingCheckHoldsTheTabAndStoresWhatWasReadBeforeIt) {
    SelectItem(m_pFirst);
    QWidget* style = ItemTab(QStringLiteral("Style"));
    Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)
        ->setText(QStringLiteral("99")); // width, read before X
    Control<QLineEdit>(style, IDC_STYLE_X)->setText(QStringLiteral("abc"));
    Control<QLineEdit>(style, IDC_STYLE_Y)->setText(QStringLiteral("7"));
    Control<QLineEdit>(style, IDC_STYLE_GAPS)->setText(QStringLiteral("9"));

    // The window is made active so that the focus given to the failing box is real and hasFocus
    // can report it.
    QApplication::setActiveWindow(m_pWindow.get());
    ItemTab(QStringLiteral("Normal"));
    EXPECT_EQ(m_pItemSheet->currentWidget(), style);
    EXPECT_TRUE(Control<QLineEdit>(style, IDC_STYLE_X)->hasFocus());
    EXPECT_EQ(m_answerer.Messages(), QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_EQ(m_pMenu->m_nItemWidth, 99);
    // X, Y and gap keep their earlier 40, 15 and 5, so Y and the gap are read after X and are not
    // stored once X fails.
    EXPECT_EQ(m_pMenu->m_nX, 40);
    EXPECT_EQ(m_pMenu->m_nY, 15);
    EXPECT_EQ(m_pMenu->m_nItemGap, 5);
    // The page records the box that failed, the same box the focus was moved to.
    EXPECT_EQ(static_cast<CDesignerPage*>(style)->FailedControl(),
              Control<QLineEdit>(style, IDC_STYLE_X));

    // After X is corrected the same tab change goes through, all three values are stored, and no
    // second message is shown.
    Control<QLineEdit>(style, IDC_STYLE_X)->setText(QStringLiteral("-12"));
    QWidget* normal = ItemTab(QStringLiteral("Normal"));
    EXPECT_EQ(m_pItemSheet->currentWidget(), normal);
    EXPECT_EQ(m_pMenu->m_nX, -12);
    EXPECT_EQ(m_pMenu->m_nY, 7);
    EXPECT_EQ(m_pMenu->m_nItemGap, 9);
    EXPECT_EQ(m_answerer.Messages().size(), 1);
}

// KillActive reports the failed check with false yet keeps the border typed before the failure;
// the empty height box leaves the height at 20.
TEST_F(ProtocolTest, DesignerKillActiveReportsTheCheckButStoresAllTheSame) {
    SelectItem(m_pFirst);
    QWidget* style = ItemTab(QStringLiteral("Style"));
    Control<QLineEdit>(style, IDC_STYLE_ITEM_HEIGHT)->setText(QString()); // item height: no integer
    Control<QLineEdit>(style, IDC_STYLE_BORDER)
        ->setText(QStringLiteral("3")); // border, read before it
    EXPECT_FALSE(m_pItemSheet->KillActive());
    EXPECT_EQ(m_pMenu->m_nBorderWidth, 3);
    EXPECT_EQ(m_pMenu->m_nItemHeight, 20);
}

TEST_F(ProtocolTest, ActiveTabStaysAndShowsTheNewSelectionsMenu) {
    SelectItem(m_pFirst);
    QWidget* style = ItemTab(QStringLiteral("Style"));
    Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)->setText(QStringLiteral("111"));
    m_pItemSheet->KillActive();

    // The Style tab stays current across the selection, and the sibling shows the 111 just stored
    // because it shares the menu.
    SelectItem(m_pSecond); // a sibling: the width belongs to the menu
    EXPECT_EQ(m_pItemSheet->currentWidget(), style);
    EXPECT_EQ(Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)->text(), QStringLiteral("111"));

    m_pItemSheet->KillActive();
    // For an item inside a sub menu, both the page and CurrentMenu switch to that sub menu, whose
    // width is 140.
    SelectItem(m_pSub); // inside a sub menu: the sub menu's own settings
    EXPECT_EQ(Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)->text(), QStringLiteral("140"));
    EXPECT_EQ(Zephra().CurrentMenu(), m_pFirst->m_pSubMenu.get());
}

// With no current item or menu, SetActive leaves the boxes as they were and KillActive succeeds
// without writing anything.
TEST_F(ProtocolTest, WithoutCurrentItemPagesNeitherFillNorStore) {
    SelectItem(m_pFirst);
    QWidget* style = ItemTab(QStringLiteral("Style"));
    m_pItemSheet->KillActive();
    Zephra().SetCurrentItem(nullptr);
    Zephra().SetCurrentMenu(nullptr);
    // The rename count is reset so that only renames from here on are counted.
    m_tree.m_nRenames = 0;
    m_pItemSheet->SetActive();
    EXPECT_EQ(Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)->text(),
              QStringLiteral("80")); // kept
    Control<QLineEdit>(style, IDC_STYLE_ITEM_WIDTH)->setText(QStringLiteral("55"));
    EXPECT_TRUE(m_pItemSheet->KillActive());
    // The 55 typed with no current menu was not stored, so the menu still has 80.
    EXPECT_EQ(m_pMenu->m_nItemWidth, 80);

    QWidget* general = ItemTab(QStringLiteral("General"));
    EXPECT_TRUE(Control<QPlainTextEdit>(general, IDC_ITEM_LABEL)->toPlainText().isEmpty());
    EXPECT_EQ(m_tree.m_nRenames, 0);
}

// SelectCurrentItem makes the menu holding the item current; an item found in no menu clears both
// the current item and the current menu.
TEST_F(ProtocolTest, SelectingAnItemMakesItsHoldingMenuCurrent) {
    SelectCurrentItem(Zephra(), m_pSub);
    EXPECT_EQ(Zephra().CurrentItem(), m_pSub);
    EXPECT_EQ(Zephra().CurrentMenu(), m_pFirst->m_pSubMenu.get());
    CZephraItem loose;
    SelectCurrentItem(Zephra(), &loose);
    EXPECT_EQ(Zephra().CurrentItem(), nullptr);
    EXPECT_EQ(Zephra().CurrentMenu(), nullptr);
}

// At the sheet's default font, every tab of both sheets must fit the pane: its size hint, grown to
// the minimum size hint, must not exceed PaneSize in either direction.
TEST_F(ProtocolTest, SheetsFitThePaneAtTheDefaultFont) {
    for (CDesignerSheet* sheet : {m_pAppletSheet, m_pItemSheet}) {
        const QSize pane = CDesignerSheet::PaneSize(sheet->font());
        for (int i = 0; i < sheet->count(); ++i) {
            sheet->setCurrentIndex(i);
            const QSize wanted = sheet->sizeHint().expandedTo(sheet->minimumSizeHint());
            EXPECT_LE(wanted.width(), pane.width()) << sheet->tabText(i).toStdString();
            EXPECT_LE(wanted.height(), pane.height()) << sheet->tabText(i).toStdString();
        }
    }
    // The item sheet holds exactly five tabs, in this order.
    EXPECT_EQ(m_pItemSheet->count(), 5);
    const QStringList tabs = {QStringLiteral("General"), QStringLiteral("Style"),
                              QStringLiteral("Normal"), QStringLiteral("Clicked"),
                              QStringLiteral("Mouse Over")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_pItemSheet->tabText(i), tabs[i]);
    EXPECT_EQ(m_pAppletSheet->tabText(0), QStringLiteral("Applet Parameters"));
}

} // namespace
