#pragma once
// CColorButton: a push button that shows one colour, used for every colour choice on the
// designer's pages and in the Font dialog. The owner reads and writes the colour and reacts to
// clicked() by asking for a new one (AskButtonColor below); the button only paints.
//
// Painting: a disabled button draws nothing; otherwise the colour fills the rectangle 5 pixels
// inside the button, with a two-pixel edge around the whole button (white top and left, black
// bottom and right; black all round while pressed) and, while focused, a dotted focus rectangle
// between the edge and the colour.

#include <QAbstractButton>
#include <QColor>
#include <cstdint>

class CColorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent = nullptr);

    // The colour as 0x00BBGGRR (red in the low byte); the top byte is ignored.
    int32_t Color() const { return m_clrColor; }
    // Takes colour and repaints.
    void SetColor(int32_t colour);

    static QColor ToQColor(int32_t colour);
    static int32_t FromQColor(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t m_clrColor = 0;
};

// Asks the author for a new colour for button through the component's prompt, starting from the
// button's own, with parent owning the chooser; a cancelled choice leaves the button as it was.
void AskButtonColor(QWidget* parent, CColorButton* button);
