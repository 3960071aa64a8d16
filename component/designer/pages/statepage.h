#pragma once
// The three state pages of the item sheet: "Normal" (CItemNormalPage, dialog 144), "Clicked"
// (CItemClickPage, 148) and "Mouse Over" (CItemMouseOverPage, 147). Each edits one state style of
// the current menu, shared by all its items: the eight layout fields here, the five font fields
// through Font... (stored at once on OK).
//
// Set-active and kill-active act only while there is a current item and a current menu.
// Kill-active reads border, image align, text align, image offset, text offset, background kind
// and gradient direction (the Normal page reads the gradient before the background kind), then
// the colour; an offset that is no integer fails with "Please enter an integer." and it and the
// boxes after it keep their previous values, while the rest is stored.
//
// "Copy from Normal" (Mouse Over and Clicked pages) gives the page's state the whole Normal style
// of the same menu; "Apply to..." gives the page's whole state style (layout and font) to more
// menus: the sub menus below the current menu, every menu at the current menu's depth, or every
// menu of the tree. The page stores what it shows first; each is then one undo step.

#include "component/componentids.h"
#include "component/designer/designersheet.h"
#include "component/model/menumodel.h"
#include "component/server/ui/help.h"

#include <cstdint>

class CColorButton;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CItemStatePage : public CDesignerPage {
    Q_OBJECT
public:
    void OnSetActive() override;
    bool OnKillActive() override;
    int HelpContext() const override { return kComponentHelpBase + m_nDialogId; }

    void OnFont();
    void OnCopyFromNormal();
    void OnApplyTo();

    // The choices of "Apply to..." in order; the prompt kind "applyStyleTo" is asked with them
    // under "choices" and answers the index chosen (-1 or an invalid answer: cancelled).
    static QStringList ApplyChoices();
    // On a top-level menu's sheet the page edits the current menu without a current item.
    void SetMenuOnly(bool menuOnly) { m_bMenuOnly = menuOnly; }

protected:
    CItemStatePage(int dialogId, ItemStateStyle CZephraBody::*style, bool gradientFirst,
                   CZephra& owner, IDesignerTree* tree, QWidget* parent);

private:
    bool UpdateData(bool save);
    void OnColor();
    ItemStateStyle* CurrentStyle() const;

    int m_nDialogId;
    ItemStateStyle CZephraBody::*m_pStyle;
    bool m_bGradientFirst;
    bool m_bMenuOnly = false;

    CColorButton* m_pColor;
    QComboBox* m_pTextAlign;
    QLineEdit* m_pTextOffset;
    QComboBox* m_pImageAlign;
    QLineEdit* m_pImageOffset;
    QComboBox* m_pBackground;
    QRadioButton* m_pGradient[2];
    QRadioButton* m_pBorder[3];

    int32_t m_clrBack = 0;
    int32_t m_nBorder = 0;
    int32_t m_nImageAlign = 0;
    int32_t m_nTextAlign = 0;
    int32_t m_nImageOffset = 0;
    int32_t m_nTextOffset = 0;
    int32_t m_nBackground = 0;
    int32_t m_nGradient = 0;
};

class CItemNormalPage : public CItemStatePage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_NORMAL;
    CItemNormalPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);
};

class CItemClickPage : public CItemStatePage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_CLICK;
    CItemClickPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);
};

class CItemMouseOverPage : public CItemStatePage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_MOUSE_OVER;
    CItemMouseOverPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);
};
