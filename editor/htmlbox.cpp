/*
 * Shows a large text without editing it and, on the first key that would change it, hands it to an
 * ordinary editor. CHtmlTextView keeps the text as one string plus a table of line starts, built
 * by SetText. Painting lays out only the lines in view, through a cache of per-line layouts
 * (m_shown); lines over kWholeLine characters get a layout of only a window of their columns. That
 * cache is cleared whenever the text, the font or the size changes. CHtmlBox stacks the view and,
 * on editRequested, puts a QPlainTextEdit over it with the same text, selection and scroll, then
 * replays the key there. CHtmlBox::SetText drops that editor again.
 */
#include "editor/htmlbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Space between the frame and the text, as an ordinary text box leaves.
constexpr int kMargin = 4;
// Lines up to this many characters are laid out whole; longer ones a window at a time, from a
// multiple of kWindow columns, kWindow before the first column in view to well past the last.
constexpr int kWholeLine = 4096;
constexpr int kWindow = 1024;
// Laid-out lines kept; more are dropped together.
constexpr size_t kShownLinesKept = 512;
// A tab's width in columns. It sets the layouts' tab stops, while the column arithmetic in
// SetText, Shown and ScrollTo counts every tab as exactly this many columns rather than up to the
// next stop.
constexpr int kTabColumns = 4;

// Letters, digits and the underscore make up a word for the word moves and for the double-click
// selection.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Drops the CR of each CR LF pair and keeps every other character, a lone CR included. For example
// "a\r\nb" becomes "a\nb". The result is never longer than the input, so the string is allocated
// at full size and truncated to what was written.
QString HtmlBoxText(std::u16string_view block) {
    QString text(static_cast<qsizetype>(block.size()), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype length = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        if (block[i] == u'\r' && i + 1 < block.size() && block[i + 1] == u'\n')
            continue;
        out[length++] = QChar(block[i]);
    }
    text.truncate(length);
    return text;
}

// Screen readers read the box as a multi-line text with a cursor and a selection.
class CHtmlTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Announced as editable text so that screen readers offer their text navigation.
    explicit CHtmlTextViewAccessible(CHtmlTextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    CHtmlTextView* View() const { return static_cast<CHtmlTextView*>(widget()); }

    // Hands out the text interface, which is what lets assistive tools ask for the text, the
    // cursor and the selection.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? View()->Text() : QAccessibleWidget::text(t);
    }

    // There is at most one selection. Its ends are ordered because the anchor may lie after the
    // cursor.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            *start = std::min(View()->AnchorPosition(), View()->CursorPosition());
            *end = std::max(View()->AnchorPosition(), View()->CursorPosition());
        }
    }
    int selectionCount() const override {
        return View()->AnchorPosition() != View()->CursorPosition() ? 1 : 0;
    }
    // Replaces the single selection rather than adding a second one.
    void addSelection(int start, int end) override { View()->SetSelection(start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            View()->SetSelection(View()->CursorPosition(), View()->CursorPosition());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            View()->SetSelection(start, end);
    }
    int cursorPosition() const override { return View()->CursorPosition(); }
    // Setting the cursor collapses any selection onto it.
    void setCursorPosition(int position) override { View()->SetSelection(position, position); }
    // A reversed range gives an empty string instead of a negative length.
    QString text(int start, int end) const override {
        return View()->Text().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return static_cast<int>(View()->Text().size()); }
    // The view answers in viewport coordinates, and the interface wants screen coordinates.
    QRect characterRect(int offset) const override {
        const QRect rect = View()->CharacterRect(offset);
        return QRect(View()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return View()->OffsetAt(View()->viewport()->mapFromGlobal(point));
    }
    // Scrolls to the end first and the start last, so the start stays in view when the two do not
    // fit together.
    void scrollToSubstring(int start, int end) override {
        View()->ScrollTo(end);
        View()->ScrollTo(start);
    }
    // The text carries no formatting, so the run around any offset is empty.
    QString attributes(int offset, int* start, int* end) const override {
        *start = std::max(0, offset);
        *end = *start;
        return QString();
    }
};

namespace {

// Qt asks each installed factory with the object's class name. Answering null leaves every other
// object to the default interfaces.
QAccessibleInterface* AccessibleHtmlTextView(const QString& key, QObject* object) {
    if (key == QLatin1String("CHtmlTextView"))
        if (auto* view = qobject_cast<CHtmlTextView*>(object))
            return new CHtmlTextViewAccessible(view);
    return nullptr;
}

} // namespace

CHtmlTextView::CHtmlTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The static's initializer installs the factory once per process, however many views are
    // created.
    static const bool accessible = (QAccessible::installFactory(AccessibleHtmlTextView), true);
    (void)accessible;
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Must precede SetText, whose UpdateScrollBars divides by the line height that Measure sets.
    Measure();
    SetText(QString());
}

CHtmlTextView::~CHtmlTextView() = default;

// Both measures are at least 1, so VisibleLines, UpdateScrollBars and Shown never divide by zero.
void CHtmlTextView::Measure() {
    const QFontMetricsF metrics(font());
    m_charWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('x')));
    m_lineHeight = std::max(1, QFontMetrics(font()).lineSpacing());
}

// Replaces the whole text and resets the cursor, selection, scroll and layout cache. m_lineStart
// gets each line's first offset plus a final entry one past the end. For "ab\ncd" that is {0, 3,
// 6}; for "ab\n" it is {0, 3, 4}, the second line being empty. An empty text has one empty line.
void CHtmlTextView::SetText(const QString& text) {
    // The old text is kept for the accessibility update event sent at the end.
    const QString before = std::exchange(m_text, text);
    m_shown.clear();
    m_lineStart.clear();
    m_lineStart.push_back(0);
    m_longestColumns = 0;
    const QChar* data = m_text.constData();
    const int size = static_cast<int>(m_text.size());
    for (int start = 0; start <= size;) {
        const QChar* newline = std::find(data + start, data + size, QLatin1Char('\n'));
        const int end = static_cast<int>(newline - data);
        // Only leading tabs widen the column count, by kTabColumns - 1 each.
        int tabs = 0;
        while (start + tabs < end && data[start + tabs] == u'\t')
            ++tabs;
        m_longestColumns = std::max(m_longestColumns, end - start + tabs * (kTabColumns - 1));
        start = end + 1;
        m_lineStart.push_back(start);
    }
    m_anchor = m_cursor = 0;
    m_goalColumn = -1;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, m_text);
        QAccessible::updateAccessibility(&event);
    }
}

int CHtmlTextView::LineOf(int offset) const {
    const auto after = std::upper_bound(m_lineStart.begin(), m_lineStart.end() - 1, offset);
    return std::max(0, static_cast<int>(after - m_lineStart.begin()) - 1);
}

// Whole lines that fit under the top margin, never fewer than 1.
int CHtmlTextView::VisibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / m_lineHeight);
}

// The vertical bar counts lines, with a range that lets the last line reach the bottom. The
// horizontal bar counts pixels. For example, 100 columns at 8 px plus the margins make 808 px, so
// a 500 px viewport gets a range of 0 to 308.
void CHtmlTextView::UpdateScrollBars() {
    const int visible = VisibleLines();
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int width = static_cast<int>(m_longestColumns * m_charWidth) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(static_cast<int>(2 * m_charWidth));
}

// Returns the cached layout of a line, rebuilding it when the cached window starts elsewhere.
// Example: a 10000-character line scrolled to 40000 px at 8 px a column is in view at column 5000.
// The window then starts at (5000 / 1024 - 1) * 1024 = 3072 and spans 3 * 1024 columns plus a
// viewport's width. Callers finish with the result before calling Shown again, since a full cache
// is emptied.
const CHtmlTextView::CShownLine& CHtmlTextView::Shown(int line) const {
    const int length = LineLength(line);
    int first = 0;
    int count = length;
    if (length > kWholeLine) {
        const int column = static_cast<int>(horizontalScrollBar()->value() / m_charWidth);
        first = std::clamp((column / kWindow - 1) * kWindow, 0, length);
        count = std::min(length - first,
                         3 * kWindow + static_cast<int>(viewport()->width() / m_charWidth));
    }
    const auto found = m_shown.find(line);
    if (found != m_shown.end() && found->second.first == first)
        return found->second;
    // A full cache is dropped at once; the next paint rebuilds only the lines in view.
    if (m_shown.size() >= kShownLinesKept)
        m_shown.clear();
    CShownLine& shown = m_shown[line];
    shown.first = first;
    const QChar* start = m_text.constData() + LineStart(line);
    const auto tabs = std::count(start, start + first, QLatin1Char('\t'));
    // The window's pixel offset within the line: the columns before it, with each tab counted as
    // kTabColumns.
    shown.x = (first + static_cast<qreal>(tabs) * (kTabColumns - 1)) * m_charWidth;
    shown.layout = std::make_unique<QTextLayout>(QString(start + first, count), font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabColumns * m_charWidth);
    shown.layout->setTextOption(option);
    shown.layout->setCacheEnabled(true);
    shown.layout->beginLayout();
    QTextLine text = shown.layout->createLine();
    if (text.isValid()) {
        // A width no line reaches keeps all of the window on the one QTextLine that the other
        // methods read with lineAt(0).
        text.setLineWidth(1e6);
        text.setPosition(QPointF(0, 0));
    }
    shown.layout->endLayout();
    return shown;
}

// The line's top-left corner in viewport coordinates, after the scroll and with the window's
// offset added.
QPointF CHtmlTextView::LineOrigin(int line, const CShownLine& shown) const {
    return QPointF(kMargin + shown.x - horizontalScrollBar()->value(),
                   kMargin + (line - verticalScrollBar()->value()) * m_lineHeight);
}

// Draws the lines from the top one through one partly shown below. Each line gets the selection
// clipped to its window, then the line-break highlight and the cursor.
void CHtmlTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const int top = verticalScrollBar()->value();
    // The extra line is the one partly shown at the bottom.
    const int last = std::min(LineCount(), top + VisibleLines() + 1);
    const int selectionStart = std::min(m_anchor, m_cursor);
    const int selectionEnd = std::max(m_anchor, m_cursor);
    const int cursorLine = LineOf(m_cursor);
    int widest = 0;
    for (int line = top; line < last; ++line) {
        const CShownLine& shown = Shown(line);
        const QPointF origin = LineOrigin(line, shown);
        const int from = LineStart(line) + shown.first;
        const int to = from + static_cast<int>(shown.layout->text().size());
        QList<QTextLayout::FormatRange> selections;
        // Example: a window covering offsets 10 to 20 and a selection from 15 to 30 give a range
        // starting at 5 with length 5.
        if (selectionStart < selectionEnd && selectionStart <= to && selectionEnd > from) {
            QTextLayout::FormatRange range;
            range.start = std::max(selectionStart, from) - from;
            range.length = std::min(selectionEnd, to) - from - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.push_back(range);
        }
        shown.layout->draw(&painter, origin, selections);
        // A selected line break shows as the rest of the line selected.
        const int lineEnd = LineStart(line) + LineLength(line);
        if (to == lineEnd && selectionStart <= lineEnd && selectionEnd > lineEnd) {
            const qreal x = origin.x() + shown.layout->lineAt(0).naturalTextWidth();
            painter.fillRect(
                QRectF(x, origin.y(), std::max<qreal>(0, viewport()->width() - x), m_lineHeight),
                palette().brush(QPalette::Highlight));
        }
        // The cursor is drawn only with focus, which is why the focus events repaint.
        if (hasFocus() && line == cursorLine && m_cursor >= from && m_cursor <= to)
            shown.layout->drawCursor(&painter, origin, m_cursor - from);
        // Only lines laid out whole are measured, because a window's width says nothing of the
        // full line.
        if (shown.first == 0 && shown.layout->lineCount() == 1)
            widest = std::max(
                widest,
                static_cast<int>(shown.layout->lineAt(0).naturalTextWidth() / m_charWidth) + 1);
    }
    // A line of wide characters takes more room than its length in columns.
    if (widest > m_longestColumns) {
        m_longestColumns = widest;
        UpdateScrollBars();
    }
}

void CHtmlTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A long line's window is as wide as the box was.
    m_shown.clear();
    // The scroll ranges also depend on the viewport's size.
    UpdateScrollBars();
}

// The box of the character at offset, in viewport coordinates, at least 1 px wide. At the end of a
// line, or beyond it, the box is 1 px wide at the line's end.
QRect CHtmlTextView::CharacterRect(int offset) const {
    offset = std::clamp(offset, 0, static_cast<int>(m_text.size()));
    const int line = LineOf(offset);
    const CShownLine& shown = Shown(line);
    const QPointF origin = LineOrigin(line, shown);
    const int column = std::clamp(offset - LineStart(line) - shown.first, 0,
                                  static_cast<int>(shown.layout->text().size()));
    const QTextLine text = shown.layout->lineAt(0);
    const qreal x = text.cursorToX(column);
    const qreal next = column < shown.layout->text().size() ? text.cursorToX(column + 1) : x;
    return QRectF(origin.x() + x, origin.y(), std::max<qreal>(1, next - x), m_lineHeight)
        .toAlignedRect();
}

// The row comes from the height and is clamped to the existing lines. The column is read from that
// row's current layout window, so a point above or below the text still lands on the first or last
// line.
int CHtmlTextView::OffsetAt(const QPoint& point) const {
    const int line = std::clamp(verticalScrollBar()->value() + (point.y() - kMargin) / m_lineHeight,
                                0, LineCount() - 1);
    const CShownLine& shown = Shown(line);
    const QPointF origin = LineOrigin(line, shown);
    const int column = shown.layout->lineAt(0).xToCursor(point.x() - origin.x());
    return std::min(LineStart(line) + shown.first + column, LineStart(line) + LineLength(line));
}

// Clamps both ends to the text and scrolls the cursor into view. It forgets the goal column, so
// keyPressEvent sets that column again only afterwards. Accessibility events are sent only for
// what actually moved.
void CHtmlTextView::SetSelection(int anchor, int cursor) {
    const int size = static_cast<int>(m_text.size());
    anchor = std::clamp(anchor, 0, size);
    cursor = std::clamp(cursor, 0, size);
    m_goalColumn = -1;
    const bool moved = cursor != m_cursor;
    const bool selected = anchor != m_anchor || moved;
    m_anchor = anchor;
    m_cursor = cursor;
    ScrollTo(m_cursor);
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    if (moved) {
        QAccessibleTextCursorEvent event(this, m_cursor);
        QAccessible::updateAccessibility(&event);
    }
    if (selected) {
        QAccessibleTextSelectionEvent event(this, std::min(m_anchor, m_cursor),
                                            std::max(m_anchor, m_cursor));
        QAccessible::updateAccessibility(&event);
    }
}

QString CHtmlTextView::SelectedText() const {
    const int start = std::min(m_anchor, m_cursor);
    return m_text.mid(start, std::max(m_anchor, m_cursor) - start);
}

void CHtmlTextView::SelectAll() {
    SetSelection(0, static_cast<int>(m_text.size()));
}

void CHtmlTextView::Copy() const {
    if (m_anchor != m_cursor)
        QApplication::clipboard()->setText(SelectedText());
}

// Scrolls the least needed to bring offset into view. A long line's layout covers only the window
// beside the current scroll, so there the position is counted in columns instead of being laid
// out.
void CHtmlTextView::ScrollTo(int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(m_text.size()));
    const int line = LineOf(offset);
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + VisibleLines())
        vertical->setValue(line - VisibleLines() + 1);
    // The column's place: laid out on a short line, counted in columns on a long one (whose
    // window follows the scroll bar).
    const int column = offset - LineStart(line);
    qreal x = 0;
    if (LineLength(line) <= kWholeLine) {
        x = Shown(line).layout->lineAt(0).cursorToX(column);
    } else {
        const QChar* start = m_text.constData() + LineStart(line);
        const auto tabs = std::count(start, start + column, QLatin1Char('\t'));
        x = (column + static_cast<qreal>(tabs) * (kTabColumns - 1)) * m_charWidth;
    }
    QScrollBar* horizontal = horizontalScrollBar();
    // One character is kept back so that the character at the cursor fits. Example: a 400 px
    // viewport with a 4 px margin and 8 px characters gives 384. With x at 500 and the scroll at
    // 0, the scroll becomes 116.
    const qreal width = viewport()->width() - 2 * kMargin - m_charWidth;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(x));
    else if (x > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(std::ceil(x - width)));
}

// Extending keeps the anchor; otherwise the selection collapses onto position.
void CHtmlTextView::MoveCursor(int position, bool extend) {
    SetSelection(extend ? m_anchor : position, position);
}

// True for keys that would change the text: the standard edit sequences, Backspace, Delete,
// Return, Enter, and any printable text typed without Ctrl, Alt or Meta. Shift alone still counts
// as typing.
bool CHtmlTextView::IsEditKey(const QKeyEvent& key) const {
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
        key.matches(QKeySequence::Delete) || key.matches(QKeySequence::DeleteStartOfWord) ||
        key.matches(QKeySequence::DeleteEndOfWord) || key.matches(QKeySequence::DeleteEndOfLine) ||
        key.matches(QKeySequence::InsertParagraphSeparator) ||
        key.matches(QKeySequence::InsertLineSeparator))
        return true;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Accepting ShortcutOverride sends the key to keyPressEvent instead of firing a window shortcut
// bound to it.
bool CHtmlTextView::event(QEvent* event) {
    // The box's own keys win over the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            IsEditKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Copy and Select All are handled first. Edit keys go to whoever listens to editRequested and
// change nothing here. The remaining keys are looked up in the move table.
void CHtmlTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (IsEditKey(*event)) {
        emit editRequested(*event);
        return;
    }
    const int line = LineOf(m_cursor);
    const int lineStart = LineStart(line);
    const int size = static_cast<int>(m_text.size());
    // Skips non-word characters, then a word, stopping at that word's end.
    auto nextWord = [&](int from) {
        int at = from;
        while (at < size && !IsWordCharacter(m_text[at]))
            ++at;
        while (at < size && IsWordCharacter(m_text[at]))
            ++at;
        return at;
    };
    // Skips non-word characters backwards, then a word, stopping at that word's start.
    auto previousWord = [&](int from) {
        int at = from;
        while (at > 0 && !IsWordCharacter(m_text[at - 1]))
            --at;
        while (at > 0 && IsWordCharacter(m_text[at - 1]))
            --at;
        return at;
    };
    // Vertical moves keep a goal column counted in characters. Example: down from column 10 onto a
    // 3-character line lands at column 3 with the goal still 10, and the next line down, if long
    // enough, brings back column 10.
    auto lineMove = [&](int lines) {
        const int column = m_goalColumn >= 0 ? m_goalColumn : m_cursor - lineStart;
        const int target = std::clamp(line + lines, 0, LineCount() - 1);
        const int position = LineStart(target) + std::min(column, LineLength(target));
        return std::pair{position, column};
    };
    struct CMove {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    static const CMove kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const CMove& move : kMoves) {
        // Each entry tries its Select sequence first, which makes the move extend the selection.
        const bool extend = event->matches(move.select);
        if (!extend && !event->matches(move.move))
            continue;
        int position = m_cursor;
        int goal = -1;
        switch (move.move) {
        case QKeySequence::MoveToNextChar:
            // Without extending, a selection collapses to its end.
            position = !extend && m_anchor != m_cursor ? std::max(m_anchor, m_cursor)
                                                       : std::min(size, m_cursor + 1);
            // One step onto the second half of a surrogate pair goes on past it, so a pair moves
            // as one character. Collapsing a selection is left as it is.
            if (position < size && m_text[position].isLowSurrogate() && position == m_cursor + 1)
                ++position;
            break;
        case QKeySequence::MoveToPreviousChar:
            position = !extend && m_anchor != m_cursor ? std::min(m_anchor, m_cursor)
                                                       : std::max(0, m_cursor - 1);
            // Landing on the second half of a surrogate pair steps back to its first half.
            if (position > 0 && m_text[position].isLowSurrogate())
                --position;
            break;
        case QKeySequence::MoveToNextWord:
            position = nextWord(m_cursor);
            break;
        case QKeySequence::MoveToPreviousWord:
            position = previousWord(m_cursor);
            break;
        case QKeySequence::MoveToNextLine:
            std::tie(position, goal) = lineMove(1);
            break;
        case QKeySequence::MoveToPreviousLine:
            std::tie(position, goal) = lineMove(-1);
            break;
        case QKeySequence::MoveToNextPage:
            std::tie(position, goal) = lineMove(VisibleLines());
            break;
        case QKeySequence::MoveToPreviousPage:
            std::tie(position, goal) = lineMove(-VisibleLines());
            break;
        case QKeySequence::MoveToStartOfLine:
            position = lineStart;
            break;
        case QKeySequence::MoveToEndOfLine:
            position = lineStart + LineLength(line);
            break;
        case QKeySequence::MoveToStartOfDocument:
            position = 0;
            break;
        case QKeySequence::MoveToEndOfDocument:
            position = size;
            break;
        default:
            break;
        }
        MoveCursor(position, extend);
        // Set after MoveCursor, whose SetSelection resets it. Every move except the vertical ones
        // leaves it at -1.
        m_goalColumn = goal;
        return;
    }
    // Unhandled keys go on to the parent.
    event->ignore();
}

// A left click places the cursor, and Shift extends the selection to it. Other buttons go to the
// base class.
void CHtmlTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    MoveCursor(OffsetAt(event->position().toPoint()),
               (event->modifiers() & Qt::ShiftModifier) != 0);
}

// Dragging with the left button extends the selection from where the press put the anchor.
void CHtmlTextView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        MoveCursor(OffsetAt(event->position().toPoint()), true);
}

// Selects the word around the click. On a non-word character with no word before it, the selection
// collapses at that point.
void CHtmlTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int at = OffsetAt(event->position().toPoint());
    int start = at;
    int end = at;
    while (start > 0 && IsWordCharacter(m_text[start - 1]))
        --start;
    while (end < m_text.size() && IsWordCharacter(m_text[end]))
        ++end;
    SetSelection(start, end);
}

// The menu's shortcuts are only shown there; the keys themselves are handled by keyPressEvent.
void CHtmlTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &CHtmlTextView::Copy);
    copy->setEnabled(m_anchor != m_cursor);
    copy->setShortcut(QKeySequence::Copy);
    QAction* all = menu.addAction(tr("Select All"), this, &CHtmlTextView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

void CHtmlTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CHtmlTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CHtmlTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Layouts and measures made with the old font are dropped, and the scroll ranges follow the
    // new sizes.
    if (event->type() == QEvent::FontChange) {
        Measure();
        m_shown.clear();
        UpdateScrollBars();
    }
}

// The view sits alone in a stack until an edit key makes BeginEditing put the editor over it. Both
// keep the vertical scroll bar always shown, so the text area keeps its width across the swap.
CHtmlBox::CHtmlBox(QWidget* parent) : QWidget(parent) {
    m_pStack = new QStackedLayout(this);
    m_pStack->setContentsMargins(0, 0, 0, 0);
    m_pView = new CHtmlTextView(this);
    m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pStack->addWidget(m_pView);
    setFocusProxy(m_pView);
    connect(m_pView, &CHtmlTextView::editRequested, this, &CHtmlBox::BeginEditing);
}

// Any editor open at the time is discarded with its changes, and the view shows the new text. The
// focus goes back to the view only if the editor had it.
void CHtmlBox::SetText(const QString& text) {
    if (m_pEditor != nullptr) {
        const bool focused = m_pEditor->hasFocus();
        m_pStack->removeWidget(m_pEditor);
        m_pEditor->hide();
        m_pEditor->deleteLater();
        m_pEditor = nullptr;
        m_pStack->setCurrentWidget(m_pView);
        setFocusProxy(m_pView);
        if (focused)
            m_pView->setFocus();
    }
    m_pView->SetText(text);
}

// While an editor is open its text, edits included, is the box's text.
QString CHtmlBox::Text() const {
    return m_pEditor != nullptr ? m_pEditor->toPlainText() : m_pView->Text();
}

// Builds the editor from the view's font, name, tab width, text, selection and scroll. It then
// resends the key that asked for it, so the first keystroke takes effect in the editor. Tab moves
// the focus instead of inserting a tab.
void CHtmlBox::BeginEditing(const QKeyEvent& key) {
    m_pEditor = new QPlainTextEdit(this);
    m_pEditor->setObjectName(QStringLiteral("Editor"));
    m_pEditor->setAccessibleName(m_pView->accessibleName());
    m_pEditor->setFont(m_pView->font());
    m_pEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pEditor->setTabChangesFocus(true);
    m_pEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pEditor->setTabStopDistance(
        kTabColumns * QFontMetricsF(m_pView->font()).horizontalAdvance(QLatin1Char('x')));
    m_pEditor->setPlainText(m_pView->Text());
    QTextCursor cursor(m_pEditor->document());
    // Setting the anchor first and then moving with KeepAnchor keeps the selection's direction as
    // it was in the view.
    cursor.setPosition(m_pView->AnchorPosition());
    cursor.setPosition(m_pView->CursorPosition(), QTextCursor::KeepAnchor);
    m_pEditor->setTextCursor(cursor);
    m_pStack->addWidget(m_pEditor);
    m_pStack->setCurrentWidget(m_pEditor);
    m_pEditor->verticalScrollBar()->setValue(m_pView->verticalScrollBar()->value());
    m_pEditor->ensureCursorVisible();
    setFocusProxy(m_pEditor);
    m_pEditor->setFocus();
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                    static_cast<quint16>(key.count()));
    QCoreApplication::sendEvent(m_pEditor, &again);
}
