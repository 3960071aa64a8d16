#include "component/model/fieldtext.h"

#include <array>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedField(out, text);
    return out;
}

namespace {
// The bytes each escape replaces, looked up in one step per byte.
using CByteSet = std::array<bool, 256>;
constexpr CByteSet ByteSet(std::string_view bytes) {
    CByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// The first byte at or after from that is one of Bytes, or the size of text. Nearly every text
// holds none of them: sixteen bytes are tested at a time where the processor can, the last block
// overlapping the one before instead of going byte by byte.
template <char... Bytes>
[[gnu::always_inline]] inline size_t FindAny(std::string_view text, size_t from) {
    static constexpr char kBytes[] = {Bytes...};
    static constexpr CByteSet kSet = ByteSet(std::string_view(kBytes, sizeof kBytes));
    const size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 16) {
        const auto hits = [&](size_t at) {
            const __m128i block =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            __m128i any = _mm_setzero_si128();
            ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
            return static_cast<unsigned>(_mm_movemask_epi8(any));
        };
        // Two blocks a step while they last: one test and branch for 32 bytes.
        for (; from + 32 <= size; from += 32) {
            if (const unsigned mask = hits(from) | hits(from + 16) << 16; mask != 0)
                return from + static_cast<size_t>(__builtin_ctz(mask));
        }
        if (from + 16 <= size) {
            if (const unsigned mask = hits(from); mask != 0)
                return from + static_cast<size_t>(__builtin_ctz(mask));
            from += 16;
        }
        if (from == size)
            return size;
        // The last 16 bytes, without those before from.
        const size_t at = size - 16;
        const unsigned mask = hits(at) >> (from - at);
        return mask == 0 ? size : from + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    for (; from < size; ++from) {
        if (kSet[static_cast<unsigned char>(text[from])])
            return from;
    }
    return size;
}

[[gnu::always_inline]] inline size_t FindFieldSpecial(std::string_view text, size_t from) {
    return FindAny<',', '\r', '\n'>(text, from);
}
[[gnu::always_inline]] inline size_t FindHtmlSpecial(std::string_view text, size_t from) {
    return FindAny<'&', '"', '<', '>'>(text, from);
}
[[gnu::always_inline]] inline size_t FindFieldHtmlSpecial(std::string_view text, size_t from) {
    return FindAny<',', '\r', '\n', '&', '"', '<', '>'>(text, from);
}

std::string_view HtmlEntity(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '"':
        return "&quot;";
    case '<':
        return "&lt;";
    default: // '>', the last of the bytes FindHtmlSpecial finds
        return "&gt;";
    }
}
} // namespace

// Both escapes copy the runs between the characters they replace in one piece: most texts have
// none, and a byte-by-byte copy costs several times the scan.
void AppendEscapedField(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = FindFieldSpecial(text, 0); i < text.size(); i = FindFieldSpecial(text, start)) {
        const char c = text[i];
        out.append(text.substr(start, i - start));
        if (c == ',') {
            out.append(kCommaEscape);
        } else {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.append(kLineBreakEscape);
        }
        start = i + 1;
    }
    out.append(text.substr(start));
}

namespace {
// Replaces every occurrence of from by to in one left-to-right pass.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}
} // namespace

std::string UnescapeField(std::string_view field, char separator) {
    if (field.find('`') == std::string_view::npos)
        return std::string(field);
    const std::string once = ReplaceAll(field, kCommaEscape, std::string_view(&separator, 1));
    return ReplaceAll(once, kLineBreakEscape, "\r\n");
}

std::vector<std::string_view> CutFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(separator, start);
        if (hit == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, hit - start));
        start = hit + 1;
    }
}

std::vector<std::string> SplitFields(std::string_view value, size_t count, char separator) {
    std::vector<std::string> pieces;
    pieces.reserve(count);
    size_t start = 0;
    while (start < value.size() && pieces.size() < count) {
        // One pass per field, noting whether it holds an escape at all: fields are short, and
        // most hold none.
        size_t end = start;
        bool escaped = false;
        for (; end < value.size() && value[end] != separator; ++end)
            escaped = escaped || value[end] == '`';
        const std::string_view field = value.substr(start, end - start);
        if (escaped)
            pieces.push_back(UnescapeField(field, separator));
        else
            pieces.emplace_back(field);
        start = end + 1;
    }
    pieces.resize(count);
    return pieces;
}

void AppendDecimal(std::string& out, int64_t value) {
    // Digits from the last, then one append: most numbers here have a few digits, where
    // std::to_chars spends more on measuring the length than on the digits; many have one.
    if (value >= 0 && value <= 9) {
        out.push_back(static_cast<char>('0' + value));
        return;
    }
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

bool HasLineBreak(std::string_view text) {
    return FindAny<'\r', '\n'>(text, 0) != text.size();
}

int32_t AtoI(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::string EscapeHtmlAttribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendHtmlAttribute(out, text);
    return out;
}

void AppendHtmlAttribute(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = FindHtmlSpecial(text, 0); i < text.size(); i = FindHtmlSpecial(text, start)) {
        out.append(text.substr(start, i - start));
        out.append(HtmlEntity(text[i]));
        start = i + 1;
    }
    out.append(text.substr(start));
}

// The field escapes hold none of the characters the HTML escape replaces, so escaping for the
// field and then for HTML is one replacement per character.
void AppendEscapedFieldHtml(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = FindFieldHtmlSpecial(text, 0); i < text.size();
         i = FindFieldHtmlSpecial(text, start)) {
        const char c = text[i];
        out.append(text.substr(start, i - start));
        if (c == ',') {
            out.append(kCommaEscape);
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.append(kLineBreakEscape);
        } else {
            out.append(HtmlEntity(c));
        }
        start = i + 1;
    }
    out.append(text.substr(start));
}
