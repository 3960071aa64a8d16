/*
 * Links two auto-repeating arrow buttons, and the Up and Down keys of a buddy line edit, to
 * StepBy. StepBy parses the box, clamps the stored position into the range, steps it and writes it
 * back. SetBuddy has to come first: without a buddy a step does nothing, and SetBuddy installs the
 * key filter.
 */
#include "component/designer/pages/updown.h"

#include "component/designer/pages/dataexchange.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CUpDownButtons::CUpDownButtons(QWidget* parent)
    : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setArrowType(button == m_pUp ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        // Clicking an arrow leaves keyboard focus in the box.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        button->setFixedWidth(16);
        layout->addWidget(button);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { StepBy(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CUpDownButtons::SetBuddy(QLineEdit* buddy) {
    // Removing the filter stops a former box from stepping through these buttons.
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy) {
        m_pBuddy->installEventFilter(this);
        // The arrows share the height of the box beside them.
        setFixedHeight(m_pBuddy->sizeHint().height());
    }
}

void CUpDownButtons::SetRange(int32_t min, int32_t max) {
    // Swapped bounds are accepted: SetRange(10, 0) gives the range 0 to 10.
    m_nMin = std::min(min, max);
    m_nMax = std::max(min, max);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
}

void CUpDownButtons::StepBy(int steps) {
    if (!m_pBuddy)
        return;
    int32_t value = m_nPos;
    if (ParseInteger(m_pBuddy->text(), value))
        m_nPos = value;
    // Done in 64 bits so one step past the int32_t limit cannot overflow. Example: range 0 to 100,
    // box "250": the position becomes 250, clamps to 100, steps to 101 and clamps back to 100.
    const int64_t next = int64_t(std::clamp(m_nPos, m_nMin, m_nMax)) + steps;
    m_nPos = static_cast<int32_t>(std::clamp<int64_t>(next, m_nMin, m_nMax));
    m_pBuddy->setText(QString::number(m_nPos));
}

bool CUpDownButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps the line edit from acting on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
