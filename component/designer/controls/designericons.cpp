/*
 * Each icon is drawn by its own painter function in a 16-unit coordinate space. Paint maps an id
 * to that function, and DesignerIcon runs it once per scale into a transparent pixmap, gathering
 * the pixmaps into a single QIcon, so the sharper size is used on dense screens. Hidden node
 * images reuse the visible shapes with grey fills and dashed outlines.
 */
#include "component/designer/controls/designericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

// Logical side of every icon; all painter functions draw within 0 to 16 in both directions.
constexpr int kSize = 16;
// Painted at twice the size and scaled, so the strokes stay smooth on both kinds of screen.
constexpr int kScale = 2;

// Shared palette, so that related icons use matching shades.
const QColor kInk(40, 48, 64);
const QColor kTeal(20, 132, 140);
const QColor kTealLight(140, 214, 214);
const QColor kAmber(230, 150, 30);
const QColor kAmberLight(255, 214, 140);
const QColor kRed(200, 44, 44);
const QColor kGreen(36, 150, 60);
const QColor kPaper(250, 250, 246);

// A menu panel: a frame with three cells, the first highlighted.
void PaintMenu(QPainter& p, bool hidden) {
    // A hidden menu keeps its shape and swaps colours for greys, which makes it read as switched
    // off.
    const QColor fill = hidden ? QColor(220, 220, 220) : kTealLight;
    const QColor edge = hidden ? QColor(150, 150, 150) : kTeal;
    QPen pen(edge, 1.2);
    if (hidden)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(kPaper);
    // Half-pixel coordinates put the outline on pixel centres, which keeps a thin antialiased
    // stroke from smearing across two pixels.
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(QRectF(4, 3, 8, 3));
    p.setBrush(hidden ? QColor(200, 200, 200) : QColor(200, 230, 230));
    p.drawRect(QRectF(4, 7, 8, 2.5));
    p.drawRect(QRectF(4, 10.5, 8, 2.5));
}

// An item cell; with an arrow when it opens a sub menu.
void PaintItem(QPainter& p, bool parent, bool hidden) {
    const QColor fill = hidden ? QColor(225, 225, 225) : kAmberLight;
    const QColor edge = hidden ? QColor(150, 150, 150) : kAmber;
    QPen pen(edge, 1.2);
    if (hidden)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
    p.setPen(QPen(hidden ? QColor(140, 140, 140) : kInk, 1.2));
    // The line stops at 8.5 when an arrow follows, leaving space for the triangle between x 10 and
    // 13.
    p.drawLine(QPointF(3.5, 8), QPointF(parent ? 8.5 : 11.5, 8));
    if (parent) {
        p.setPen(Qt::NoPen);
        p.setBrush(hidden ? QColor(140, 140, 140) : kInk);
        p.drawPolygon(QPolygonF({QPointF(10, 5.8), QPointF(13, 8), QPointF(10, 10.2)}));
    }
}

// A small window: an outlined frame, a teal title strip and two blocks below it.
void PaintRoot(QPainter& p) {
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(kAmber);
    p.drawRect(QRectF(3.5, 7.5, 4, 4.5));
    p.setBrush(kTealLight);
    p.drawRect(QRectF(8.5, 7.5, 4, 2));
}

// Scissors: two crossing blades, with red rings at the bottom as handles.
void PaintCut(QPainter& p) {
    p.setPen(QPen(kInk, 1.3));
    p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRed, 1.4));
    p.drawEllipse(QPointF(4.5, 12.2), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.2), 2.3, 2.3);
}

void PaintSheet(QPainter& p, const QRectF& r, const QColor& edge) {
    p.setPen(QPen(edge, 1.1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 160, 170), 0.9));
    // Lines start 2.5 below the top and step 2.2 while above bottom - 1; for the sheet at y 1.5
    // with height 10 (bottom 11.5), lines fall at 4.0, 6.2 and 8.4, and 10.6 is past 10.5.
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2.2)
        p.drawLine(QPointF(r.left() + 1.8, y), QPointF(r.right() - 1.8, y));
}

void PaintCopy(QPainter& p) {
    PaintSheet(p, QRectF(1.5, 1.5, 8, 10), kInk);
    // The second sheet is drawn after the first and offset, so it covers part of it.
    PaintSheet(p, QRectF(6.5, 4.5, 8, 10), kTeal);
}

void PaintPaste(QPainter& p) {
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(QColor(196, 150, 96));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(4, 1, 5, 3));
    PaintSheet(p, QRectF(7.5, 6.5, 7, 8), kTeal);
}

void PaintInsert(QPainter& p) {
    p.setPen(QPen(kGreen.darker(130), 1));
    p.setBrush(kGreen);
    QPainterPath plus;
    plus.addRect(QRectF(6, 2, 4, 12));
    plus.addRect(QRectF(2, 6, 12, 4));
    // simplified() merges the two rectangles into one outline, so no stroke is drawn where the
    // bars overlap inside the cross.
    p.drawPath(plus.simplified());
}

void PaintDelete(QPainter& p) {
    p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// The polygon points up; a down arrow mirrors each y as 16 - y, moving the tip from 1.5 to 14.5.
void PaintArrow(QPainter& p, bool up) {
    QPolygonF arrow({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(10.5, 8), QPointF(10.5, 14.5),
                     QPointF(5.5, 14.5), QPointF(5.5, 8), QPointF(1.5, 8)});
    if (!up) {
        for (QPointF& point : arrow)
            point.setY(16 - point.y());
    }
    p.setPen(QPen(kTeal.darker(140), 1));
    p.setBrush(kTeal);
    p.drawPolygon(arrow);
}

// A curved arrow turning back to the left (undo) or on to the right (redo).
void PaintTurn(QPainter& p, bool redo) {
    if (redo) {
        // Translating by 16 and then scaling x by -1 maps x to 16 - x, so redo is the undo drawing
        // mirrored left to right.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(5, 6.5);
    curve.cubicTo(QPointF(11, 6.5), QPointF(14, 8.5), QPointF(13, 12));
    curve.cubicTo(QPointF(12.5, 13.5), QPointF(11, 14), QPointF(9.5, 14));
    p.setPen(QPen(kTeal.darker(120), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal.darker(120));
    p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(6.5, 2), QPointF(6.5, 11)}));
}

void PaintOk(QPainter& p) {
    p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
}

void PaintCancel(QPainter& p) {
    p.setPen(QPen(kRed.darker(120), 1));
    p.setBrush(kRed);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
    p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
}

// Returns false for any id without a drawing, and then nothing is painted.
bool Paint(int id, QPainter& p) {
    switch (id) {
    case IDI_DESIGNER_CANCEL:
        PaintCancel(p);
        return true;
    case IDI_DESIGNER_OK:
        PaintOk(p);
        return true;
    case IDI_NODE_ROOT:
        PaintRoot(p);
        return true;
    case IDI_TOOL_CUT:
        PaintCut(p);
        return true;
    case IDI_TOOL_COPY:
        PaintCopy(p);
        return true;
    case IDI_TOOL_PASTE:
        PaintPaste(p);
        return true;
    case IDI_TOOL_INSERT:
        PaintInsert(p);
        return true;
    case IDI_TOOL_DELETE:
        PaintDelete(p);
        return true;
    case IDI_TOOL_MOVEUP:
        PaintArrow(p, true);
        return true;
    case IDI_TOOL_MOVEDOWN:
        PaintArrow(p, false);
        return true;
    case IDI_TOOL_UNDO:
        PaintTurn(p, false);
        return true;
    case IDI_TOOL_REDO:
        PaintTurn(p, true);
        return true;
    case IDI_NODE_PLAIN_HIDDEN:
        PaintItem(p, false, true);
        return true;
    case IDI_NODE_MENU_HIDDEN:
        PaintMenu(p, true);
        return true;
    case IDI_NODE_PARENT_HIDDEN:
        PaintItem(p, true, true);
        return true;
    case IDI_NODE_PLAIN:
        PaintItem(p, false, false);
        return true;
    case IDI_NODE_MENU:
        PaintMenu(p, false);
        return true;
    case IDI_NODE_PARENT:
        PaintItem(p, true, false);
        return true;
    default:
        return false;
    }
}

} // namespace

QIcon DesignerIcon(int id) {
    QIcon icon;
    // Scales 1 and 2 give 16 and 32 pixel pixmaps of the same drawing.
    for (int scale = 1; scale <= kScale; ++scale) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // An unknown id gives up on the whole icon and returns a null QIcon.
        if (!Paint(id, painter))
            return {};
        // The painter is ended before the pixmap is handed to the icon, so the pixmap holds the
        // finished drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
