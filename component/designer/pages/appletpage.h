#pragma once
// CAppletParametersPage, the one page of the applet sheet ("Applet Parameters", dialog 103): the
// applet's name (also the root node's text), alignment, size, the web folder of its class file,
// the loading message and the background colour, image and sound with the image's placement.
//
// Set-active fills the page from the applet record; kill-active reads the boxes in the order
// Height, Align, Name, Width, X Pos, placement, Image, Y Pos, Audio, progress bar, Message,
// Color, stores the twelve fields and renames the root. Width and Height must be integers from
// 0 to 5000, X Pos and Y Pos integers. The "..." buttons store the web folders at once, Auto-
// Calculate Size the width and height.

#include "component/componentids.h"
#include "component/designer/designersheet.h"
#include "component/server/ui/help.h"

#include <cstdint>
#include <string>

class CColorButton;
class CUpDownButtons;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CAppletParametersPage : public CDesignerPage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_APPLET_PARAMETERS;

    CAppletParametersPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;
    int HelpContext() const override { return kComponentHelpBase + IDD; }

    // Width and height from the rectangles of the visible menus (+4 each), stored at once.
    void OnAutoCalculateSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads (save) or shows the boxes; false when a check failed.
    bool UpdateData(bool save);
    // Stores the name box's text and renames the root node.
    void StoreName();
    void EnablePosition();
    void OnBrowseImage();
    void OnBrowseAudio();
    void OnBrowseCodebase();
    void OnColor();

    QLineEdit* m_pName;
    QComboBox* m_pAlign;
    QLineEdit* m_pWebPath;
    QPushButton* m_pBrowseCodebase;
    QLineEdit* m_pWidth;
    CUpDownButtons* m_pWidthSpin;
    QLineEdit* m_pHeight;
    CUpDownButtons* m_pHeightSpin;
    QPushButton* m_pAutoSize;
    QLineEdit* m_pMessage;
    QCheckBox* m_pProgressBar;
    CColorButton* m_pColor;
    QLineEdit* m_pAudio;
    QPushButton* m_pBrowseAudio;
    QLineEdit* m_pImage;
    QPushButton* m_pBrowseImage;
    QRadioButton* m_pSpecifyPosition;
    QRadioButton* m_pTile;
    QLineEdit* m_pX;
    QLineEdit* m_pY;

    // The page's values between the model and the boxes.
    std::string m_strAudio;
    int32_t m_clrBack = 0;
    std::string m_strImage;
    int32_t m_nAlign = 0;
    int32_t m_nHeight = 0;
    std::string m_strName;
    int32_t m_nWidth = 0;
    std::string m_strLoadingMessage;
    int32_t m_bProgressBar = 0;
    int32_t m_nImageMode = 0;
    int32_t m_nImageX = 0;
    int32_t m_nImageY = 0;
};
