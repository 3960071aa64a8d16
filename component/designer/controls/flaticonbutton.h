#pragma once
// CFlatIconButton: a push button that draws itself with an icon and an optional caption, in a
// flat look (an edge appears only while the pointer is over it) or as an ordinary raised button.
//
// Hover: in the flat look the button turns hot when the pointer comes over it (not while the
// left mouse button is held down for something else), and cools when the pointer leaves (unless
// the left button is held), when it loses the focus or when it is disabled. The raised look
// ignores the pointer. Qt double-buffers every widget, so the button paints straight into its
// paint device without an off-screen copy of its own.
//
// The button owns its icons (QIcon values); it is owned by its Qt parent.

#include <QIcon>
#include <QPushButton>

class CFlatIconButton : public QPushButton {
public:
    explicit CFlatIconButton(QWidget* parent = nullptr);

    // The icon drawn while hot or pressed, and the one drawn otherwise (the hot icon when
    // normal is null). width and height (0 to 255, clamped) place the icon and the caption; the
    // icon is drawn at that size, clipped to the button. Repaints.
    void SetIcon(const QIcon& hot, const QIcon& normal = QIcon(), int width = 32, int height = 32);
    // Flat look on, or the ordinary raised button. Repaints.
    void SetFlat(bool flat);

    // Draw the focus rectangle in the flat look too.
    void SetFlatFocus(bool draw);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetHot(bool hot);

    QIcon m_iconHot;
    QIcon m_iconNormal;
    int m_nIconWidth = 32;
    int m_nIconHeight = 32;
    bool m_bFlat = true;
    bool m_bFlatFocus = false;
    bool m_bHot = false;
};
