/*
 * A QPushButton that paints itself in one of two looks: flat, with no edge until the pointer is
 * over it (the hot state), or non-flat, with a two-line raised edge. The mouse, focus and enable
 * handlers only maintain m_bHot. paintEvent reads m_bHot together with isDown() to choose the edge
 * and to pick the hot or normal icon. The icon box has the size given to SetIcon, and it is placed
 * left of the caption or centred when there is no caption.
 */
#include "component/designer/controls/flaticonbutton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The edge colours of the platform's 3D look, taken from the palette.
struct CEdgeColors {
    QColor highlight; // outermost lit edge
    QColor light;     // inner lit edge
    QColor shadow;    // inner dark edge
    QColor darkShadow;
};

// The palette's Light, Midlight, Dark and Shadow roles give the four edge shades.
CEdgeColors EdgeColors(const QPalette& palette) {
    return {palette.color(QPalette::Light), palette.color(QPalette::Midlight),
            palette.color(QPalette::Dark), palette.color(QPalette::Shadow)};
}

// Lines along the top and left in topLeft, along the bottom and right in bottomRight, on the
// outermost pixels of r.
void DrawEdge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    // The top and left lines stop one pixel short, so the bottom-right colour takes the top-right
    // and bottom-left corners.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

CFlatIconButton::CFlatIconButton(QWidget* parent) : QPushButton(parent) {
    // Hover and mouse tracking deliver enter, leave and move events with no button held, and the
    // hot state depends on them.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // Without this the button could become the dialog's default button while it has focus.
    setAutoDefault(false);
}

void CFlatIconButton::SetIcon(const QIcon& hot, const QIcon& normal, int width, int height) {
    m_iconHot = hot;
    // A null normal icon falls back to the hot one, so both states have something to draw.
    m_iconNormal = normal.isNull() ? hot : normal;
    // Sizes are kept to 0..255: 300 becomes 255 and -4 becomes 0. A zero side means no icon is
    // painted.
    m_nIconWidth = std::clamp(width, 0, 255);
    m_nIconHeight = std::clamp(height, 0, 255);
    updateGeometry();
    update();
}

void CFlatIconButton::SetFlat(bool flat) {
    m_bFlat = flat;
    // Leaving flat mode clears hot, so going back to flat does not start lit.
    if (!flat)
        m_bHot = false;
    update();
}

void CFlatIconButton::SetFlatFocus(bool draw) {
    m_bFlatFocus = draw;
    update();
}

void CFlatIconButton::SetHot(bool hot) {
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    update();
}

void CFlatIconButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    // A drag that started elsewhere does not light the button up.
    if (m_bFlat && isEnabled() && !(QApplication::mouseButtons() & Qt::LeftButton))
        SetHot(true);
}

void CFlatIconButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    // While the left button is held the button stays lit. A press dragged outside is cleared later
    // by mouseReleaseEvent.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        SetHot(false);
}

void CFlatIconButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    if (!m_bFlat || !isEnabled())
        return;
    if (inside && !(event->buttons() & Qt::LeftButton))
        SetHot(true);
    else if (!inside && !(event->buttons() & Qt::LeftButton))
        SetHot(false);
}

void CFlatIconButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release position is read before the base handler runs. A release outside the button
    // clears hot; one inside leaves it lit because the pointer is still over it.
    const bool inside = rect().contains(event->position().toPoint());
    QPushButton::mouseReleaseEvent(event);
    if (!inside)
        SetHot(false);
}

void CFlatIconButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    SetHot(false);
}

void CFlatIconButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        SetHot(false);
}

QSize CFlatIconButton::sizeHint() const {
    const bool withText = !text().isEmpty();
    const QSize textSize = withText ? fontMetrics().size(Qt::TextSingleLine, text()) : QSize();
    // A 16 x 16 icon with a 40 x 14 caption gives 16 + 40 + 12 + 8 = 76 by max(16, 14) + 8 = 24;
    // with no caption the result is 24 x 24.
    return {m_nIconWidth + (withText ? textSize.width() + 12 : 0) + 8,
            std::max(m_nIconHeight, textSize.height()) + 8};
}

QSize CFlatIconButton::minimumSizeHint() const {
    // Layouts may not shrink the button below the room its icon and caption need.
    return sizeHint();
}

void CFlatIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool pressed = isDown();
    const bool focused = hasFocus();
    const bool disabled = !isEnabled();
    const bool lit = m_bHot || pressed;
    const CEdgeColors edge = EdgeColors(palette());
    QRect r = rect();

    // A focused non-flat button gets a black frame on its outer pixels, and everything else is
    // drawn one pixel further in.
    if (!m_bFlat && focused) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    p.fillRect(r, palette().color(QPalette::Button));

    // When pressed, a flat button shows a sunken edge (dark top-left, lit bottom-right), while a
    // non-flat one shows a single shadow rectangle.
    if (pressed) {
        if (!m_bFlat) {
            p.setPen(edge.shadow);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            DrawEdge(p, r, edge.shadow, edge.highlight);
        }
    } else if (!m_bFlat) {
        DrawEdge(p, r, edge.highlight, edge.darkShadow);
        DrawEdge(p, r.adjusted(1, 1, -1, -1), edge.light, edge.shadow);
    } else if (m_bHot) {
        DrawEdge(p, r, edge.highlight, edge.shadow);
    }

    const bool withText = !text().isEmpty();
    // While pressed, the icon and caption move one pixel down and right, which gives the pushed-in
    // look.
    const int offset = pressed ? 1 : 0;
    QRect iconRect(0, 0, m_nIconWidth, m_nIconHeight);
    QRect textRect = r;
    if (withText) {
        // With a caption, the icon sits 3 pixels from the left and the text starts 3 pixels after
        // it.
        iconRect.moveLeft(r.left() + 3);
        textRect.setLeft(iconRect.left() + m_nIconWidth + 3);
    } else {
        iconRect.moveLeft(r.left() + (r.width() - m_nIconWidth) / 2);
    }
    iconRect.moveTop(r.top() + (r.height() - m_nIconHeight) / 2);
    const QIcon& icon = lit ? m_iconHot : m_iconNormal;
    if (!icon.isNull() && m_nIconWidth > 0 && m_nIconHeight > 0) {
        p.save();
        // The clip keeps an icon larger than the button within r.
        p.setClipRect(r);
        icon.paint(&p, iconRect.translated(offset, offset), Qt::AlignCenter,
                   disabled ? QIcon::Disabled : QIcon::Normal);
        p.restore();
    }

    if (withText) {
        const QRect area = textRect.translated(offset, offset);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setFont(font());
        if (disabled) {
            // The engraved look of disabled captions: a lit copy one pixel down and right.
            p.setPen(edge.highlight);
            p.drawText(area.translated(1, 1), flags, text());
            p.setPen(edge.shadow);
            p.drawText(area, flags, text());
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(area, flags, text());
        }
    }

    // Flat buttons draw the dotted focus rectangle only after SetFlatFocus(true).
    if (focused && (!m_bFlat || m_bFlatFocus)) {
        QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}
