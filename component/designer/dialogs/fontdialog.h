#pragma once
// CDlgFont, the Font dialog (dialog 139) of the state pages: face, colour, size, effect and
// style of one state of the current menu. The caller fills the five values, runs exec() and on
// OK stores them; Cancel leaves them as given. OK reads face, effect, size, style and colour;
// a size that is no integer keeps the dialog open with "Please enter an integer.".
//
// A sample below the controls shows a label in the chosen face, size, style and colour as the
// published menu draws it (the faces as serif, sans-serif and monospace, the size in pixels)
// and follows every change of the controls.

#include "component/componentids.h"

#include <QDialog>
#include <cstdint>

class CColorButton;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDlgFont : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_FONT;

    explicit CDlgFont(QWidget* parent = nullptr);

    int32_t m_nFont = 0;
    int32_t m_clrText = 0;
    int32_t m_nFontSize = 0;
    int32_t m_nFontStyle = 0;
    int32_t m_nEffect = 0;

    // Shows the five values (the dialog does it when it is shown).
    void ShowValues();
    // The text and background the sample shows (default "item" on white). A label's line
    // breaks are kept.
    void SetSample(const QString& text, int32_t background);
    // The font the sample is drawn in for the values the controls hold now.
    QFont SampleFont() const;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool UpdateData(bool save);
    void UpdateSample();

    QComboBox* m_pFont;
    CColorButton* m_pColor;
    QLineEdit* m_pSize;
    QComboBox* m_pEffect;
    QRadioButton* m_pStyle[3];
    QLabel* m_pSample;
    int32_t m_clrSampleBack = 0xFFFFFF;
};
