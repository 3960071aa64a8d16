#pragma once
// CMenuStylePage, the "Style" page of the item sheet (dialog 141): the cell size, border, gaps,
// background colour and style, item orientation and display corner of the current menu, the
// menu that holds the selected item. Every item of a menu shows the same values.
//
// Set-active and kill-active act only while there is a current item and a current menu (the
// boxes keep what they showed otherwise). Kill-active reads in the order background style,
// corner, orientation, border, item height, item width, X, Y, gaps, colour; a box that holds no
// integer fails with "Please enter an integer." and it and the boxes after it keep their
// previous values, while the rest is stored.

#include "component/componentids.h"
#include "component/designer/designersheet.h"
#include "component/server/ui/help.h"

#include <cstdint>

class CColorButton;
class CZephraBody;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CMenuStylePage : public CDesignerPage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_MENU_STYLE;

    CMenuStylePage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;
    int HelpContext() const override { return kComponentHelpBase + IDD; }
    // On a top-level menu's sheet the page edits the current menu without a current item.
    void SetMenuOnly(bool menuOnly) { m_bMenuOnly = menuOnly; }

private:
    CZephraBody* EditedMenu() const;
    bool m_bMenuOnly = false;
    bool UpdateData(bool save);
    void OnColor();

    QLineEdit* m_pItemWidth;
    QLineEdit* m_pItemHeight;
    QLineEdit* m_pBorder;
    QLineEdit* m_pGaps;
    CColorButton* m_pColor;
    QComboBox* m_pBackStyle;
    QRadioButton* m_pVertical;
    QRadioButton* m_pHorizontal;
    QToolButton* m_pCorner[4]; // by m_nCorner: lower right, lower left, upper left, upper right
    QLineEdit* m_pX;
    QLineEdit* m_pY;

    int32_t m_nBackStyle = 0;
    int32_t m_nCorner = 0;
    int32_t m_nOrientation = 0;
    int32_t m_nBorderWidth = 0;
    int32_t m_nItemHeight = 0;
    int32_t m_nItemWidth = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nItemGap = 0;
    int32_t m_clrBack = 0;
};
