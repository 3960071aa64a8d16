#pragma once
// CUpDownButtons: the pair of arrow buttons beside a number box. Each step reads the box (a text
// that is no integer counts as the last value the buttons set, 0 at first), moves it into the
// range, steps by one without leaving the range and writes the box as a plain decimal number.
// The Up and Down keys in the box step as well. The box itself keeps any text typed into it;
// checking it is the page's business.

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QToolButton;

class CUpDownButtons : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownButtons(QWidget* parent = nullptr);

    // The box the buttons step (not owned); null detaches them.
    void SetBuddy(QLineEdit* buddy);
    void SetRange(int32_t min, int32_t max);
    // One step up (+1) or down (-1), as a click on an arrow does.
    void StepBy(int steps);

    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_pBuddy;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    int32_t m_nMin = 0;
    int32_t m_nMax = 100;
    int32_t m_nPos = 0;
};
