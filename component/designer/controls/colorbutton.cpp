/*
 * Keeps the colour as 0x00BBGGRR and converts it to QColor only for painting and for the chooser.
 * AskButtonColor ties these together: it passes the button's colour to the component's prompt and
 * writes the choice back through SetColor, which repaints.
 */
#include "component/designer/controls/colorbutton.h"

#include "component/server/ui/prompt.h"

#include <QPainter>

CColorButton::CColorButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CColorButton::SetColor(int32_t colour) {
    // The mask clears the top byte, so 0x12345678 is stored as 0x00345678.
    m_clrColor = colour & 0x00FFFFFF;
    update();
}

QColor CColorButton::ToQColor(int32_t colour) {
    // Red comes from the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int32_t CColorButton::FromQColor(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QSize CColorButton::sizeHint() const {
    const int h = fontMetrics().height();
    // One line height plus 10 leaves room for the 5-pixel inset above and below a swatch one line
    // tall.
    return QSize(h * 3, h + 10);
}

void CColorButton::paintEvent(QPaintEvent* /*event*/) {
    if (!isEnabled())
        return;
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all.adjusted(5, 5, -5, -5), ToQColor(m_clrColor));

    const bool pressed = isDown();
    const QColor topLeft = pressed ? Qt::black : Qt::white;
    const int w = all.width();
    const int h = all.height();
    painter.fillRect(0, 0, w, 2, topLeft);
    painter.fillRect(0, 0, 2, h, topLeft);
    painter.fillRect(0, h - 2, w, 2, Qt::black);
    painter.fillRect(w - 2, 0, 2, h, Qt::black);

    if (hasFocus()) {
        // Between the edge and the colour, so it shows on any colour.
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(all.adjusted(3, 3, -4, -4));
    }
}

void AskButtonColor(QWidget* parent, CColorButton* button) {
    const QColor chosen =
        ComponentPrompt().ChooseColor(parent, CColorButton::ToQColor(button->Color()));
    // An invalid QColor is what a cancelled chooser returns.
    if (chosen.isValid())
        button->SetColor(CColorButton::FromQColor(chosen));
}
