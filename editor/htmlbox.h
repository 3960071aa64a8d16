#pragma once
// The box that shows the HTML block to paste into a page.
//
// The block of a large menu runs to a hundred thousand lines, one of them as long as the menu has
// sub menus; an ordinary text box builds and lays out every line before it shows the first, which
// made opening such a widget take seconds. This box keeps the text as it came and lays out only
// the lines in view, in a fixed-pitch font and without wrapping. The author selects and copies as
// in any text box, with the mouse, the keyboard or the context menu. The first edit (typing,
// Enter, Delete, Backspace, paste, cut) hands the text, the selection and the scroll position to
// an ordinary editable text box, which keeps them until the next block is shown.

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPlainTextEdit;
class QStackedLayout;
class QTextLayout;

// The text the box shows for a block as the component writes it (UTF-16, lines ending in CR LF):
// the same text with plain line breaks, made in one pass.
QString HtmlBoxText(std::u16string_view block);

// The read-only part: text, selection and cursor as offsets into the text.
class CHtmlTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CHtmlTextView(QWidget* parent = nullptr);
    ~CHtmlTextView() override;

    // Replaces the text (lines end with '\n'); the cursor goes to the start.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    int LineCount() const { return static_cast<int>(m_lineStart.size()) - 1; }

    int CursorPosition() const { return m_cursor; }
    int AnchorPosition() const { return m_anchor; }
    // Selects from anchor to cursor (equal: no selection) and scrolls the cursor into view.
    void SetSelection(int anchor, int cursor);
    QString SelectedText() const;
    void SelectAll();
    void Copy() const;

    // Scrolls so that the character at offset is in view.
    void ScrollTo(int offset);
    // Where a character is drawn, in viewport coordinates, and the offset nearest a point.
    QRect CharacterRect(int offset) const;
    int OffsetAt(const QPoint& point) const;

signals:
    // A key press or command that would change the text; the box hands over to an editor.
    void editRequested(const QKeyEvent& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // One line laid out from column First on (long lines are laid out a window at a time).
    struct CShownLine {
        std::unique_ptr<QTextLayout> layout;
        int first = 0;
        qreal x = 0; // where column First is drawn, from the line's start
    };

    int LineOf(int offset) const;
    int LineStart(int line) const { return m_lineStart[static_cast<size_t>(line)]; }
    int LineLength(int line) const { return LineStart(line + 1) - 1 - LineStart(line); }
    const CShownLine& Shown(int line) const;
    QPointF LineOrigin(int line, const CShownLine& shown) const;
    void Measure();
    void UpdateScrollBars();
    void MoveCursor(int position, bool extend);
    int VisibleLines() const;
    bool IsEditKey(const QKeyEvent& key) const;

    QString m_text;
    std::vector<int> m_lineStart; // start of every line, then text length + 1
    int m_longestColumns = 0;
    int m_anchor = 0;
    int m_cursor = 0;
    int m_goalColumn = -1;
    qreal m_charWidth = 8;
    int m_lineHeight = 16;
    mutable std::unordered_map<int, CShownLine> m_shown;
};

// The body box: the view above, replaced by an editable text box at the first edit.
class CHtmlBox : public QWidget {
    Q_OBJECT

public:
    explicit CHtmlBox(QWidget* parent = nullptr);

    // Shows text; an edited copy is dropped.
    void SetText(const QString& text);
    void Clear() { SetText(QString()); }
    // The text as shown, with the author's edits.
    QString Text() const;

    CHtmlTextView* View() const { return m_pView; }
    // The editable box, once the author has started to edit; null before.
    QPlainTextEdit* Editor() const { return m_pEditor; }

private:
    void BeginEditing(const QKeyEvent& key);

    QStackedLayout* m_pStack = nullptr;
    CHtmlTextView* m_pView = nullptr;
    QPlainTextEdit* m_pEditor = nullptr;
};
