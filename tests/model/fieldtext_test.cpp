/*
 * Checks the field text helpers, which turn a text into one token free of commas and line breaks
 * and read it back. It also covers splitting and cutting delimited values, C-style integer
 * parsing, HTML attribute escaping and appending decimal numbers. Most tests run a table of inputs
 * and expected outputs through each helper. The append tests start from a non-empty string, so
 * they also prove the earlier contents stay untouched. The last test sweeps every replaced byte
 * across every position of texts from 1 to 40 bytes long.
 */
#include "component/model/fieldtext.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

TEST(FieldText, EscapeAndUnescapeLineBreaksAndCommas) {
    // readBack can differ from text: a lone CR and a lone LF both escape to the line-break
    // sequence, and that sequence always reads back as CR LF.
    struct Case {
        const char* text;
        const char* escaped;
        const char* readBack;
    };
    // Trace of the mixed case: CR LF gives one sequence, the lone CR another, the comma its own,
    // and the lone LF another, so the read-back is CR LF, CR LF, comma, CR LF.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"a,b", "a~@^`b", "a,b"},
        {"two\r\nlines", "two|_#`lines", "two\r\nlines"},
        {"lone\rcr", "lone|_#`cr", "lone\r\ncr"},
        {"lone\nlf", "lone|_#`lf", "lone\r\nlf"},
        {"\r\n\r,\n", "|_#`|_#`~@^`|_#`", "\r\n\r\n,\r\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeField(c.text), c.escaped) << c.text;
        // The round trip goes through EscapeField itself, so any change to either direction shows
        // up here.
        EXPECT_EQ(UnescapeField(EscapeField(c.text)), c.readBack) << c.text;
    }
    // The literal sequences in a text come back as what they stand for.
    EXPECT_EQ(UnescapeField("x~@^`y|_#`z"), "x,y\r\nz");
}

TEST(FieldText, SplitFieldsCountsAndFills) {
    // SplitFields always returns exactly count pieces. Missing pieces come back as empty strings,
    // so "" with count 2 gives two empties. Pieces past count are dropped, not joined, so
    // "a,b,c,d" with count 2 gives a and b.
    struct Case {
        const char* value;
        size_t count;
        std::vector<std::string> pieces;
    };
    // The last case shows that splitting happens before unescaping, so an escaped comma inside a
    // piece does not split it.
    const Case cases[] = {
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,b,c,", 4, {"a", "b", "c", ""}}, // trailing comma starts no piece
        {"a,,c", 3, {"a", "", "c"}},
        {"", 2, {"", ""}},
        {"a,b,c,d", 2, {"a", "b"}},
        {",", 2, {"", ""}},
        {"x~@^`y,z|_#`w", 2, {"x,y", "z\r\nw"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFields(c.value, c.count, ','), c.pieces) << c.value;
    // The separator is a parameter; with '-' a value such as "3-7" splits into its two ends.
    EXPECT_EQ(SplitFields("3-7", 2, '-'), (std::vector<std::string>{"3", "7"}));
}

TEST(FieldText, CutFieldsMatchesFieldByFieldReading) {
    // CutFields keeps empty pieces: the four commas in "4,2,,-0," make five fields, and the last
    // one is empty.
    const auto fields = CutFields("4,2,,-0,", ',');
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(FieldAt(fields, 0), "4");
    EXPECT_EQ(FieldAt(fields, 2), "");
    EXPECT_EQ(FieldAt(fields, 3), "-0");
    EXPECT_EQ(FieldAt(fields, 4), "");
    // An index past the end gives an empty string rather than failing.
    EXPECT_EQ(FieldAt(fields, 99), "");
    // An empty value still cuts into one empty field.
    EXPECT_EQ(CutFields("", ',').size(), 1u);
}

TEST(FieldText, AtoIFollowsCRules) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading whitespace is skipped, one sign is taken, and digits are read up to the first
    // non-digit. No digits, including a space after the sign, gives 0. Values beyond the int32
    // range clamp to its largest or smallest value.
    const Case cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"", 0},
        {"abc", 0},
        {"\t\n12", 12},
        {"- 5", 0},
        {"00017", 17},
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtoI(c.text), c.value) << c.text;
}

TEST(FieldText, HtmlAttributeEscape) {
    // Exactly the four characters ", <, > and & become entities.
    EXPECT_EQ(EscapeHtmlAttribute(R"(a"b<c>&d)"), "a&quot;b&lt;c&gt;&amp;d");
    // An existing entity is escaped again, since its & is replaced like any other.
    EXPECT_EQ(EscapeHtmlAttribute("&amp;"), "&amp;amp;");
    // The field escape sequences hold none of the four HTML characters, so field-escaping then
    // HTML-escaping never disturbs the first step.
    EXPECT_EQ(EscapeHtmlAttribute("~@^`"), "~@^`");
}

TEST(FieldText, AppendingEscapesKeepsWhatWasThereAndCopiesTheRunsBetween) {
    // Replaced characters at either end, next to each other and alone; bytes above 0x7F and NUL
    // pass through.
    const struct {
        std::string text;
        std::string field;
        std::string html;
    } cases[] = {
        {"", "", ""},
        {",", "~@^`", ","},
        {">", ">", "&gt;"},
        {",a,", "~@^`a~@^`", ",a,"},
        {"\r\r\n\n", "|_#`|_#`|_#`", "\r\r\n\n"},
        {"a\r", "a|_#`", "a\r"},
        {"<&>\"", "<&>\"", "&lt;&amp;&gt;&quot;"},
        {std::string("x\0y\xC3\xA9,", 6), std::string("x\0y\xC3\xA9~@^`", 9),
         std::string("x\0y\xC3\xA9,", 6)},
        {"label, \"quoted\" & more\r\nline", "label~@^` \"quoted\" & more|_#`line",
         "label, &quot;quoted&quot; &amp; more\r\nline"},
        {"&,\r<\n\r\n>", "&~@^`|_#`<|_#`|_#`>", "&amp;,\r&lt;\n\r\n&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The prefix ends in a comma that must stay as it is, which proves the append escapes only
        // the new text.
        std::string out = "kept,";
        AppendEscapedField(out, c.text);
        EXPECT_EQ(out, "kept," + c.field);
        EXPECT_EQ(EscapeField(c.text), c.field);
        // Likewise this & must not become an entity.
        out = "kept&";
        AppendHtmlAttribute(out, c.text);
        EXPECT_EQ(out, "kept&" + c.html);
        EXPECT_EQ(EscapeHtmlAttribute(c.text), c.html);
        // Both escapes at once, as the markup writer puts item fields into attributes.
        out = "kept&";
        // The combined append must equal HTML-escaping the field-escaped text.
        AppendEscapedFieldHtml(out, c.text);
        EXPECT_EQ(out, "kept&" + EscapeHtmlAttribute(c.field));
    }
}

TEST(FieldText, AppendDecimalWritesWhatToStringWrites) {
    for (const int64_t value :
         {int64_t{0}, int64_t{7}, int64_t{-7}, int64_t{1234567890123}, INT64_MIN, INT64_MAX}) {
        std::string out = "n=";
        AppendDecimal(out, value);
        EXPECT_EQ(out, "n=" + std::to_string(value));
    }
}

// The escapes look for the bytes they replace sixteen at a time, the last block overlapping the
// one before: every byte must be found at every position of texts shorter and longer than a
// block, among filler bytes that differ from them only in the top bit, and a CR LF pair split
// over two blocks is still one line break.
TEST(FieldText, EscapesFindEveryReplacedByteAtEveryPosition) {
    // The entities are in the same order as the characters in html, so the index h of a character
    // picks its entity.
    const std::string entity[] = {"&amp;", "&quot;", "&lt;", "&gt;"};
    const std::string_view html = "&\"<>";
    for (size_t length = 1; length <= 40; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (const char c : std::string_view(",\r\n&\"<>")) {
                std::string text(length, '\xAC'); // ',' with the top bit set
                text[at] = c;
                const std::string before = text.substr(0, at);
                const std::string after = text.substr(at + 1);
                // h is npos for the comma, CR and LF, which the HTML escape leaves alone.
                const size_t h = html.find(c);
                const std::string field = before +
                                          (c == ','                 ? "~@^`"
                                           : c == '\r' || c == '\n' ? "|_#`"
                                                                    : std::string(1, c)) +
                                          after;
                const std::string attribute =
                    before + (h == std::string_view::npos ? std::string(1, c) : entity[h]) + after;
                SCOPED_TRACE(testing::Message()
                             << "length " << length << ", byte " << int(c) << " at " << at);
                EXPECT_EQ(EscapeField(text), field);
                EXPECT_EQ(EscapeHtmlAttribute(text), attribute);
                std::string both;
                AppendEscapedFieldHtml(both, text);
                EXPECT_EQ(both, EscapeHtmlAttribute(field));
                // HasLineBreak is true exactly when the placed byte is CR or LF.
                EXPECT_EQ(HasLineBreak(text), c == '\r' || c == '\n');
            }
            // A CR LF pair at every adjacent position must become one sequence. This includes a
            // pair split across blocks, such as length 17 with the CR at byte 15 and the LF at
            // byte 16.
            if (at + 1 < length) {
                std::string text(length, 'a');
                text[at] = '\r';
                text[at + 1] = '\n';
                EXPECT_EQ(EscapeField(text),
                          std::string(at, 'a') + "|_#`" + std::string(length - at - 2, 'a'))
                    << "CR LF at " << at << " of " << length;
            }
        }
        // The filler differs from CR only in the top bit, so it must not count as a line break.
        EXPECT_FALSE(HasLineBreak(std::string(length, '\x8D')));
    }
}
