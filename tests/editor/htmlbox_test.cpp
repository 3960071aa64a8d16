// The HTML box: reading, selecting and copying any length of text, and the hand-over to an
// editable box at the first edit.

#include "editor/htmlbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three lines: "ab cd" (0-5), "xyz" (6-9), a tab and "q" (10-12).
const QString kThreeLines = QStringLiteral("ab cd\nxyz\n\tq");

class HtmlBox : public ::testing::Test {
protected:
    void SetUp() override {
        m_box.resize(420, 200);
        m_box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_box));
    }

    CHtmlTextView& View() { return *m_box.View(); }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(m_box.focusProxy(), &press);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, View().viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(View().viewport(), &event);
    }

    CHtmlBox m_box;
};

// The block crosses from the component in UTF-16 with CR LF line ends: each CR LF becomes one
// line break, and nothing else changes (a lone CR, a CR before another CR, characters outside
// the BMP).
TEST(HtmlBoxText, MakesEachCrLfOneLineBreak) {
    const struct {
        std::u16string_view block;
        QString text;
    } cases[] = {
        {u"", QString()},
        {u"<div>\r\n</div>\r\n", QStringLiteral("<div>\n</div>\n")},
        {u"\r\n\r\n", QStringLiteral("\n\n")},
        {u"a\rb\r", QStringLiteral("a\rb\r")},
        {u"\r\r\n\n", QStringLiteral("\r\n\n")},
        {u"\u00FC\U0001F600\r\nx", QString::fromUtf16(u"\u00FC\U0001F600\nx")},
    };
    for (const auto& c : cases) {
        const QString text = HtmlBoxText(c.block);
        EXPECT_EQ(text, c.text) << text.toStdString();
        EXPECT_EQ(text, QString::fromUtf16(c.block.data(), static_cast<qsizetype>(c.block.size()))
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

TEST_F(HtmlBox, KeysMoveAndSelectAsInAnyTextBox) {
    struct CCase {
        int anchor, cursor;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expectedAnchor, expectedCursor;
    };
    const CCase cases[] = {
        {0, 0, Qt::Key_Right, Qt::NoModifier, 1, 1},
        {1, 1, Qt::Key_Right, Qt::ShiftModifier, 1, 2},
        {5, 5, Qt::Key_Right, Qt::NoModifier, 6, 6}, // over the line break
        {1, 4, Qt::Key_Right, Qt::NoModifier, 4, 4}, // a selection collapses to its end
        {1, 4, Qt::Key_Left, Qt::NoModifier, 1, 1},
        {4, 4, Qt::Key_Down, Qt::NoModifier, 9, 9}, // column 4 of a line of three
        {6, 6, Qt::Key_Up, Qt::NoModifier, 0, 0},
        {3, 3, Qt::Key_End, Qt::NoModifier, 5, 5},
        {3, 3, Qt::Key_Home, Qt::ShiftModifier, 3, 0},
        {7, 7, Qt::Key_End, Qt::ControlModifier, 12, 12},
        {7, 7, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 7, 0},
        {0, 0, Qt::Key_Right, Qt::ControlModifier, 2, 2}, // to the end of the word
        {5, 5, Qt::Key_Left, Qt::ControlModifier, 3, 3},
        {4, 4, Qt::Key_A, Qt::ControlModifier, 0, 12},
    };
    m_box.SetText(kThreeLines);
    for (const CCase& c : cases) {
        View().SetSelection(c.anchor, c.cursor);
        Press(c.key, c.modifiers);
        EXPECT_EQ(View().AnchorPosition(), c.expectedAnchor) << c.anchor << "," << c.cursor;
        EXPECT_EQ(View().CursorPosition(), c.expectedCursor) << c.anchor << "," << c.cursor;
    }
    EXPECT_EQ(m_box.Editor(), nullptr) << "moving is not editing";

    // Up and down keep the column the cursor came from through shorter lines.
    View().SetSelection(4, 4);
    for (const auto& [key, expected] :
         {std::pair{Qt::Key_Down, 9}, {Qt::Key_Down, 12}, {Qt::Key_Up, 9}, {Qt::Key_Up, 4}}) {
        Press(key);
        EXPECT_EQ(View().CursorPosition(), expected);
    }
}

// Nothing, a last empty line and a character outside the BMP (two UTF-16 units) at the edges.
TEST_F(HtmlBox, KeysStopAtTheEdgesAndKeepCharactersWhole) {
    struct CCase {
        QString text;
        int start;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
        int lines;
    };
    const QString emoji = QString::fromUtf8("x\xF0\x9F\x98\x80y");
    const CCase cases[] = {
        {QString(), 0, Qt::Key_End, Qt::ControlModifier, 0, 1},
        {QString(), 0, Qt::Key_Right, Qt::NoModifier, 0, 1},
        {QString(), 0, Qt::Key_Down, Qt::NoModifier, 0, 1},
        {QStringLiteral("a\n"), 0, Qt::Key_End, Qt::ControlModifier, 2, 2},
        {QStringLiteral("a\n"), 2, Qt::Key_Up, Qt::NoModifier, 0, 2},
        {emoji, 1, Qt::Key_Right, Qt::NoModifier, 3, 1},
        {emoji, 3, Qt::Key_Left, Qt::NoModifier, 1, 1},
    };
    for (const CCase& c : cases) {
        m_box.SetText(c.text);
        EXPECT_EQ(View().LineCount(), c.lines) << c.text.toStdString();
        View().SetSelection(c.start, c.start);
        Press(c.key, c.modifiers);
        EXPECT_EQ(View().CursorPosition(), c.expected) << c.text.toStdString() << " " << c.start;
        // Every offset is drawn somewhere in the box and found there again.
        for (int offset = 0; offset <= c.text.size(); ++offset) {
            if (offset < c.text.size() && c.text[offset].isLowSurrogate())
                continue;
            const QRect rect = View().CharacterRect(offset);
            EXPECT_EQ(View().OffsetAt(rect.topLeft() + QPoint(1, 1)), offset)
                << c.text.toStdString() << " " << offset;
        }
    }
}

TEST_F(HtmlBox, CopiesTheSelectionAndLetsTabLeave) {
    m_box.SetText(kThreeLines);
    QApplication::clipboard()->clear();
    View().SetSelection(3, 8);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "cd\nxy");
    EXPECT_EQ(View().SelectedText(), "cd\nxy");

    // Tab is not taken by the box: the form moves the focus on.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(&View(), &tab);
    EXPECT_EQ(m_box.Editor(), nullptr);
    EXPECT_EQ(m_box.Text(), kThreeLines);
}

TEST_F(HtmlBox, TheFirstEditHandsTheTextToAnEditableBox) {
    struct CCase {
        int anchor, cursor;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
    };
    const CCase cases[] = {
        {0, 2, Qt::Key_Z, Qt::NoModifier, "Z", "Z cd\nxyz\n\tq"},
        {2, 2, Qt::Key_Backspace, Qt::NoModifier, {}, "a cd\nxyz\n\tq"},
        {2, 2, Qt::Key_Delete, Qt::NoModifier, {}, "abcd\nxyz\n\tq"},
        {2, 2, Qt::Key_Return, Qt::NoModifier, "\r", "ab\n cd\nxyz\n\tq"},
        {6, 9, Qt::Key_V, Qt::ControlModifier, {}, "ab cd\nPASTED\n\tq"},
        {0, 3, Qt::Key_X, Qt::ControlModifier, {}, "cd\nxyz\n\tq"},
    };
    for (const CCase& c : cases) {
        QApplication::clipboard()->setText(QStringLiteral("PASTED"));
        m_box.SetText(kThreeLines);
        ASSERT_EQ(m_box.Editor(), nullptr);
        View().SetSelection(c.anchor, c.cursor);
        Press(c.key, c.modifiers, c.text);
        ASSERT_NE(m_box.Editor(), nullptr) << c.expected.toStdString();
        EXPECT_EQ(m_box.Text(), c.expected);
        EXPECT_EQ(m_box.focusProxy(), m_box.Editor());
        // Typing goes on in the editable box, where the first key left the cursor.
        Press(Qt::Key_Exclam, Qt::NoModifier, QStringLiteral("!"));
        EXPECT_EQ(m_box.Text().count(u'!'), 1);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "ab ")
        << "cut puts the selection on the clipboard";

    // The next block shown replaces the edited copy.
    m_box.SetText(QStringLiteral("next"));
    EXPECT_EQ(m_box.Editor(), nullptr);
    EXPECT_EQ(m_box.Text(), "next");
    EXPECT_EQ(m_box.focusProxy(), &View());
}

// A line far longer than the box is laid out a window at a time: wherever the cursor goes, it is
// drawn where the mouse finds it, and what is selected there is what is copied.
TEST_F(HtmlBox, AVeryLongLineIsReachedByKeysAndMouse) {
    QString longLine = QStringLiteral("\t");
    for (int i = 0; i < 3000; ++i)
        longLine += QStringLiteral("%1,").arg(i % 97);
    QString text = QStringLiteral("<p>\n") + longLine + QStringLiteral("\n</p>");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("\n<param name=\"I%1\">").arg(i);
    m_box.SetText(text);
    EXPECT_EQ(View().LineCount(), 20003);
    EXPECT_EQ(m_box.Text(), text);

    const int lineStart = 4;
    for (int column : {0, 1, 900, 4100, 5000, static_cast<int>(longLine.size()) - 1}) {
        const int offset = lineStart + column;
        View().SetSelection(offset, offset);
        const QRect rect = View().CharacterRect(offset);
        EXPECT_TRUE(View().viewport()->rect().contains(rect.center())) << column;
        EXPECT_EQ(View().OffsetAt(rect.topLeft() + QPoint(1, rect.height() / 2)), offset) << column;
    }

    // Dragging from one character to another selects what lies between them.
    const int from = lineStart + 5000;
    View().SetSelection(from, from);
    const QPoint start = View().CharacterRect(from).topLeft() + QPoint(1, 2);
    const QPoint end = View().CharacterRect(from + 6).topLeft() + QPoint(1, 2);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(QEvent::MouseMove, end, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
    EXPECT_EQ(View().SelectedText(), text.mid(from, 6));

    // The end of the text is reached from the start, and shown.
    View().SetSelection(0, 0);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(View().CursorPosition(), text.size());
    EXPECT_EQ(View().verticalScrollBar()->value(), View().verticalScrollBar()->maximum());
}

TEST_F(HtmlBox, DoubleClickSelectsAWord) {
    m_box.SetText(QStringLiteral("<param name=\"Notice\" value=\"x\">"));
    const QPoint inside = View().CharacterRect(15).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, inside, View().viewport()->mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View().viewport(), &click);
    EXPECT_EQ(View().SelectedText(), "Notice");
}

// Screen readers get the text, the cursor and the selection, and can set them.
TEST_F(HtmlBox, ScreenReadersReadAndSelectTheText) {
    m_box.SetText(kThreeLines);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&View());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_EQ(accessible->text(QAccessible::Value), kThreeLines);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), kThreeLines.size());
    EXPECT_EQ(text->text(6, 9), "xyz");
    EXPECT_EQ(text->selectionCount(), 0);

    text->setSelection(0, 6, 9);
    EXPECT_EQ(View().SelectedText(), "xyz");
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(6, 9));
    text->setCursorPosition(2);
    EXPECT_EQ(text->cursorPosition(), 2);
    EXPECT_EQ(text->selectionCount(), 0);
    const QRect rect = text->characterRect(7);
    EXPECT_EQ(text->offsetAtPoint(rect.topLeft() + QPoint(1, 1)), 7);

    // Scrolling to a text leaves the cursor where it was.
    QString many;
    for (int i = 0; i < 500; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    m_box.SetText(many);
    const int offset = static_cast<int>(many.indexOf(QStringLiteral("line 400")));
    text->scrollToSubstring(offset, offset + 8);
    EXPECT_EQ(View().CursorPosition(), 0);
    EXPECT_TRUE(View().viewport()->rect().contains(View().CharacterRect(offset).center()));
}

} // namespace
