/*
 * Builds the menu style page's widgets and moves the edited menu's layout values between that menu
 * and the page. The constructor lays out three parts: four size boxes beside a drawn picture, the
 * colour, background and orientation controls, and a display group whose four checkable corner
 * buttons carry arrows drawn by CornerArrow. OnSetActive copies the menu's ten fields into the
 * page's members and then writes them to the widgets through UpdateData(false); OnKillActive first
 * reads the widgets with UpdateData(true) and then stores the members into the menu. EditedMenu
 * decides which menu both of them act on, or that there is none.
 */
#include "component/designer/pages/stylepage.h"

#include "component/designer/controls/colorbutton.h"
#include "component/designer/pages/dataexchange.h"
#include "component/designer/pages/pagekit.h"
#include "component/server/zephra.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pagekit;

namespace {

// An arrow from the middle of the picture into one corner: dx, dy are -1 or 1.
QPixmap CornerArrow(int dx, int dy) {
    // Matches the 20 by 20 icon size the corner buttons set, so the picture is not scaled.
    const int size = 20;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For dx = dy = 1 the shaft runs from (5, 5) to the tip at (17, 17); the other signs mirror it
    // into the other corners.
    const QPointF from(size / 2.0 - dx * 5.0, size / 2.0 - dy * 5.0);
    const QPointF tip(size / 2.0 + dx * 7.0, size / 2.0 + dy * 7.0);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, tip);
    QPainterPath head;
    head.moveTo(tip);
    // The head is a right triangle: the tip plus one point 7 pixels back along x and one 7 pixels
    // back along y, so its long side crosses the shaft.
    head.lineTo(tip.x() - dx * 7.0, tip.y());
    head.lineTo(tip.x(), tip.y() - dy * 7.0);
    head.closeSubpath();
    painter.fillPath(head, Qt::black);
    return pixmap;
}

// Two item cells of a menu with the four sizes the boxes beside it set: item width and height,
// border thickness and the gap between cells.
QPixmap SizePicture(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // At the 110 by 96 size used below: left 27, cells 55 by 24, first top 16, gap 13, second top
    // 53, so the second cell ends at 77, inside the picture.
    const int left = width / 4;
    const int cellW = width / 2;
    const int cellH = height / 4;
    const int top1 = height / 6;
    const int gap = height / 7;
    const int top2 = top1 + cellH + gap;
    for (int top : {top1, top2}) {
        painter.fillRect(left, top, cellW, cellH, QColor(0, 0, 128));
        // The lighter fill is inset by 3 pixels, leaving a dark frame that stands for the border.
        painter.fillRect(left + 3, top + 3, cellW - 6, cellH - 6, QColor(160, 190, 230));
    }
    painter.setPen(QPen(Qt::darkRed, 1));
    // Draws a dimension line with a two-stroke head at each end. The strokes at a lean towards b
    // and those at b lean towards a, so the points sit on a and b; this needs b to lie right of or
    // below a, as in every call here.
    auto arrow = [&painter](QPoint a, QPoint b) {
        painter.drawLine(a, b);
        const bool vertical = a.x() == b.x();
        for (QPoint end : {a, b}) {
            const int sx = end == a ? 1 : -1;
            if (vertical) {
                painter.drawLine(end, end + QPoint(-2, 3 * sx));
                painter.drawLine(end, end + QPoint(2, 3 * sx));
            } else {
                painter.drawLine(end, end + QPoint(3 * sx, -2));
                painter.drawLine(end, end + QPoint(3 * sx, 2));
            }
        }
    };
    arrow(QPoint(left, top1 - 5), QPoint(left + cellW - 1, top1 - 5));                 // width
    arrow(QPoint(left - 5, top1), QPoint(left - 5, top1 + cellH - 1));                 // height
    arrow(QPoint(left + cellW + 5, top1 + cellH), QPoint(left + cellW + 5, top2 - 1)); // gap
    // The border is marked by a short line ending in a small circle beside the second cell, not by
    // a double arrow.
    painter.drawLine(left + cellW - 2, top2 + cellH / 2, left + cellW + 8, top2 + cellH / 2);
    painter.drawEllipse(QPoint(left + cellW + 10, top2 + cellH / 2), 2, 2); // border
    painter.setPen(Qt::gray);
    // The gray frame sets the picture off from the group box.
    painter.drawRect(0, 0, width - 1, height - 1);
    return pixmap;
}

} // namespace

CMenuStylePage::CMenuStylePage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CDesignerPage(owner, tree, parent) {
    setObjectName(QString::number(IDD));

    auto* size = new QGroupBox(tr("Size"), this);
    m_pItemWidth = Edit(size, IDC_STYLE_ITEM_WIDTH, true);
    m_pItemHeight = Edit(size, IDC_STYLE_ITEM_HEIGHT, true);
    m_pBorder = Edit(size, IDC_STYLE_BORDER, true);
    m_pGaps = Edit(size, IDC_STYLE_GAPS, true);
    auto* sizeGrid = new QGridLayout(size);
    // The texts are only marked for translation here; tr(text) translates each one when its label
    // is made.
    const std::pair<const char*, QLineEdit*> sizeRows[] = {
        {QT_TR_NOOP("Item Width:"), m_pItemWidth},
        {QT_TR_NOOP("Item Height:"), m_pItemHeight},
        {QT_TR_NOOP("Border Thick:"), m_pBorder},
        {QT_TR_NOOP("Item Gaps:"), m_pGaps}};
    int row = 0;
    for (const auto& [text, edit] : sizeRows) {
        // Wide enough for seven digits plus 12 pixels, so the boxes do not stretch across the
        // grid.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                              12);
        sizeGrid->addWidget(Label(size, tr(text), edit), row, 0);
        sizeGrid->addWidget(edit, row, 1);
        ++row;
    }
    auto* picture = new QLabel(size);
    Name(picture, IDC_STYLE_SIZE_PICTURE);
    picture->setPixmap(SizePicture(110, 96));
    // The picture spans all four rows in column 2, and that column takes any spare width.
    sizeGrid->addWidget(picture, 0, 2, 4, 1, Qt::AlignCenter);
    sizeGrid->setColumnStretch(2, 1);

    m_pColor = new CColorButton(this);
    Name(m_pColor, IDC_STYLE_COLOR);
    // A background style's value is its index in this list, through ListIndex in UpdateData, so
    // the order of the entries must not change.
    m_pBackStyle =
        List(this, IDC_STYLE_BACK_STYLE,
             {tr("Transparent and without Border"), tr("Transparent and with Border"),
              tr("Fullfilled Color and without Border"), tr("Fullfilled Color and with Border")});
    m_pVertical = Radio(this, IDC_STYLE_VERTICAL, tr("Vertical"));
    m_pHorizontal = Radio(this, IDC_STYLE_HORIZONTAL, tr("Horizontal"));
    auto* looks = new QGridLayout;
    looks->addWidget(Label(this, tr("Background Color:"), m_pColor), 0, 0);
    looks->addWidget(m_pColor, 0, 1, 1, 2, Qt::AlignLeft);
    looks->addWidget(Label(this, tr("Background Style:"), m_pBackStyle), 1, 0);
    looks->addWidget(m_pBackStyle, 1, 1, 1, 2);
    looks->addWidget(Label(this, tr("Items Align:")), 2, 0);
    looks->addWidget(m_pVertical, 2, 1);
    looks->addWidget(m_pHorizontal, 2, 2);
    looks->setColumnStretch(1, 1);
    looks->setColumnStretch(2, 1);

    auto* display = new QGroupBox(tr("Display Menu"), this);
    // Value order of m_nCorner: the point is the menu's top-left, top-right, bottom-right,
    // bottom-left corner, so the menu opens towards the lower right, lower left, upper left,
    // upper right; each button sits in the cell it points to.
    const struct {
        int id, dx, dy, row, column;
    } corners[] = {{IDC_STYLE_OPEN_LOWER_RIGHT, 1, 1, 1, 1},
                   {IDC_STYLE_OPEN_LOWER_LEFT, -1, 1, 1, 0},
                   {IDC_STYLE_OPEN_UPPER_LEFT, -1, -1, 0, 0},
                   {IDC_STYLE_OPEN_UPPER_RIGHT, 1, -1, 0, 1}};
    auto* cornerGrid = new QGridLayout;
    cornerGrid->setSpacing(0);
    // Each button is stored in m_pCorner in table order, which is m_nCorner's value order, while
    // row and column only place it. Auto-exclusive works among sibling buttons, and all four share
    // the display group as parent, so checking one unchecks the others.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(display);
        Name(button, corners[i].id);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setIcon(QIcon(CornerArrow(corners[i].dx, corners[i].dy)));
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(30, 26);
        cornerGrid->addWidget(button, corners[i].row, corners[i].column);
        m_pCorner[i] = button;
    }
    m_pX = Edit(display, IDC_STYLE_X);
    m_pY = Edit(display, IDC_STYLE_Y);
    auto* coordinates = new QGridLayout;
    coordinates->addWidget(Label(display, tr("The Corner's X-coordinate:"), m_pX), 0, 0);
    coordinates->addWidget(m_pX, 0, 1);
    coordinates->addWidget(Label(display, tr("The Corner's Y-coordinate:"), m_pY), 1, 0);
    coordinates->addWidget(m_pY, 1, 1);
    // One character wider than the size boxes, leaving room for a minus sign, since a corner's
    // coordinate can be negative.
    for (QLineEdit* edit : {m_pX, m_pY})
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000000")) +
                              12);
    auto* displayRow = new QHBoxLayout(display);
    displayRow->addLayout(cornerGrid);
    displayRow->addSpacing(12);
    displayRow->addLayout(coordinates, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(size);
    page->addLayout(looks);
    page->addWidget(display);
    page->addStretch(1);

    Compact(this);
    // The dialog opens on a click; the chosen colour reaches the menu only when kill-active reads
    // the button back with dx.Color.
    connect(m_pColor, &CColorButton::clicked, this, [this] { OnColor(); });
}

// The call order is the order in which kill-active reads the boxes: after a box that holds no
// integer, that box and the ones after it keep their previous values. Changing the order changes
// which fields survive such an error.
bool CMenuStylePage::UpdateData(bool save) {
    CDataExchange dx(this, save, this);
    dx.ListIndex(m_pBackStyle, m_nBackStyle);
    dx.Radio({m_pCorner[0], m_pCorner[1], m_pCorner[2], m_pCorner[3]}, m_nCorner);
    dx.Radio({m_pVertical, m_pHorizontal}, m_nOrientation);
    dx.Int(m_pBorder, m_nBorderWidth);
    dx.Int(m_pItemHeight, m_nItemHeight);
    dx.Int(m_pItemWidth, m_nItemWidth);
    dx.Int(m_pX, m_nX);
    dx.Int(m_pY, m_nY);
    dx.Int(m_pGaps, m_nItemGap);
    dx.Color(m_pColor, m_clrBack);
    return dx.Ok();
}

// On the item sheet the page needs a current item as well; with SetMenuOnly(true) the current menu
// alone is enough. Both callers treat a null result as nothing to edit.
CZephraBody* CMenuStylePage::EditedMenu() const {
    if (!m_bMenuOnly && Owner().CurrentItem() == nullptr)
        return nullptr;
    return Owner().CurrentMenu();
}

void CMenuStylePage::OnSetActive() {
    const CZephraBody* menu = EditedMenu();
    // Without a menu the members and the boxes keep what they held before.
    if (menu == nullptr)
        return;
    m_nBackStyle = menu->m_nBackStyle;
    m_nCorner = menu->m_nCorner;
    m_nOrientation = menu->m_nOrientation;
    m_nBorderWidth = menu->m_nBorderWidth;
    m_nItemHeight = menu->m_nItemHeight;
    m_nItemWidth = menu->m_nItemWidth;
    m_nX = menu->m_nX;
    m_nY = menu->m_nY;
    m_nItemGap = menu->m_nItemGap;
    m_clrBack = menu->m_clrBack;
    UpdateData(false);
}

// The boxes are read before the menu check, so a bad entry is reported even when there is no menu
// to store it in.
bool CMenuStylePage::OnKillActive() {
    const bool ok = UpdateData(true);
    CZephraBody* menu = EditedMenu();
    if (menu == nullptr)
        return ok;
    // All ten fields are stored even when ok is false; those whose boxes failed keep the values
    // loaded at set-active or stored at the last kill-active.
    menu->m_nBackStyle = m_nBackStyle;
    menu->m_nCorner = m_nCorner;
    menu->m_nOrientation = m_nOrientation;
    menu->m_nBorderWidth = m_nBorderWidth;
    menu->m_nItemHeight = m_nItemHeight;
    menu->m_nItemWidth = m_nItemWidth;
    menu->m_nX = m_nX;
    menu->m_nY = m_nY;
    menu->m_nItemGap = m_nItemGap;
    menu->m_clrBack = m_clrBack;
    return ok;
}

void CMenuStylePage::OnColor() {
    AskButtonColor(this, m_pColor);
}
