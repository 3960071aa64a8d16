#include "component/model/widgetconfig.h"

#include "component/model/fieldtext.h"
#include "platform/file/atomicfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <tuple>

namespace {

constexpr std::string_view kDescriptionBegin = "========== Description Part Begin ==========";
constexpr std::string_view kDescriptionEnd = "========== Description Part End ==========";
constexpr std::string_view kParameterBegin = "========== Parameter Part Begin ==========";
constexpr std::string_view kParameterEnd = "========== Parameter Part End ==========";
constexpr std::string_view kResourceBegin = "========== Resource Part Begin ==========";
constexpr std::string_view kResourceEnd = "========== Resource Part End ==========";
constexpr std::string_view kHtmlBegin = "========== HTML Part Begin ==========";
constexpr std::string_view kHtmlEnd = "========== HTML Part End ==========";
constexpr std::string_view kSegmentEnd = "===== Segment End =====";
constexpr std::string_view kResourceNumber = "Resource Number";
constexpr std::string_view kSegmentNumber = "Segment Number";
constexpr std::string_view kSegmentPosition = "Segment Position";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kAssign = " = ";

// The count lines hold 16-bit numbers.
constexpr size_t kMaxListSize = std::numeric_limits<uint16_t>::max();

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Splits at the first '=' into trimmed key and value; false when the line has no '='.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

bool HasKey(std::string_view line, std::string_view wanted, std::string_view& value) {
    std::string_view key;
    return SplitKeyValue(line, key, value) && EqualsNoCase(key, wanted);
}

// A count line's value as C's atoi reads it, kept to 16 bits as the writers of these files do.
size_t ListCount(std::string_view value) {
    return static_cast<uint16_t>(AtoI(value));
}

// Lines of a text held in memory, each visited once.
class CLineReader {
public:
    explicit CLineReader(std::string_view text) : m_text(text) {
        m_nextLf = Find('\n');
        m_nextCr = Find('\r');
    }

    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size())
            return false;
        const size_t end = NextBreak();
        if (end == m_text.size()) {
            line = m_text.substr(m_pos);
            m_pos = m_text.size();
            return true;
        }
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        return true;
    }

    // The bytes not read yet.
    size_t Remaining() const { return m_text.size() - m_pos; }

    // Whether the text holds CR LF at p (a position in it, such as the end of a line read).
    bool CrLfAt(const char* p) const {
        return m_text.data() + m_text.size() - p >= 2 && p[0] == '\r' && p[1] == '\n';
    }

    // Skips lines up to and including the marker; false at the end of the text.
    bool SkipPast(std::string_view marker) {
        std::string_view line;
        while (Next(line)) {
            if (EqualsNoCase(line, marker))
                return true;
        }
        return false;
    }

    // Skips lines up to and including the first whose key is wanted; false at the end.
    bool SkipToKey(std::string_view wanted, std::string_view& value) {
        std::string_view line;
        while (Next(line)) {
            if (HasKey(line, wanted, value))
                return true;
        }
        return false;
    }

private:
    // The first CR or LF at or after m_pos, or the size of the text. The next LF and the next CR
    // are each found with memchr and kept until the reader has passed them, so every byte is
    // searched at most once for each: linear for any mix of line ends (a search for either
    // character at once would test the bytes one library call at a time).
    size_t NextBreak() {
        if (m_nextLf < m_pos)
            m_nextLf = Find('\n');
        if (m_nextCr < m_pos)
            m_nextCr = Find('\r');
        return std::min(m_nextLf, m_nextCr);
    }

    size_t Find(char c) const {
        if (m_pos >= m_text.size())
            return m_text.size();
        const void* hit = std::memchr(m_text.data() + m_pos, c, m_text.size() - m_pos);
        return hit == nullptr ? m_text.size()
                              : static_cast<size_t>(static_cast<const char*>(hit) - m_text.data());
    }

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_nextLf = 0;
    size_t m_nextCr = 0;
};

// Reads "key = value" lines between the two markers into map; false at the end of the text.
bool ReadKeyValuePart(CLineReader& in, std::string_view begin, std::string_view end,
                      CWidgetConfig::TextMap& map) {
    if (!in.SkipPast(begin))
        return false;
    std::string_view line;
    while (in.Next(line)) {
        if (EqualsNoCase(line, end))
            return true;
        std::string_view key;
        std::string_view value;
        // Files we write list keys in order, so the end is where the next key usually goes; the
        // hint makes that insertion constant time instead of a descent through the whole map.
        if (SplitKeyValue(line, key, value))
            map.insert_or_assign(map.end(), std::string(key), std::string(value));
    }
    return false;
}

// The parameter lines of a file: in text as "key = value" CR LF whatever spaces the file had
// around the '=', and where each key and value lies in it. Used while the keys ascend, as they do
// in every file we write; at the first that does not, what was read moves into map and the rest
// goes there as ReadKeyValuePart would put it. False at the end of the text.
bool ReadParameterLines(CLineReader& in, CLargePageText& text,
                        std::vector<std::tuple<size_t, uint32_t, uint32_t>>& at,
                        CWidgetConfig::TextMap& map) {
    if (!in.SkipPast(kParameterBegin))
        return false;
    // The part is most of the file's text: room for what is left of it, so that the text is
    // never copied while it grows (which would hold it twice over beside the file's).
    text.reserve(in.Remaining());
    std::string_view line;
    std::string_view lastKey;
    bool ascending = true;
    // Lines the file holds exactly as they are kept ("key = value" CR LF, as every file we write
    // has them) lie one after the other in it: each run of them is copied in one piece.
    const char* runBegin = nullptr;
    const char* runEnd = nullptr;
    const auto flush = [&] {
        if (runBegin != runEnd)
            text.append(runBegin, runEnd);
        runBegin = runEnd = nullptr;
    };
    while (in.Next(line)) {
        if (EqualsNoCase(line, kParameterEnd)) {
            flush();
            return true;
        }
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(line, key, value))
            continue;
        constexpr size_t kMaxLength = std::numeric_limits<uint32_t>::max();
        if (ascending && ((!at.empty() && key <= lastKey) || key.size() > kMaxLength ||
                          value.size() > kMaxLength)) {
            // Out of order (or a repeated key): from here on the map decides.
            ascending = false;
            flush();
            for (const auto& [offset, keyLength, valueLength] : at)
                map.insert_or_assign(map.end(),
                                     std::string(std::string_view(text).substr(offset, keyLength)),
                                     std::string(std::string_view(text).substr(
                                         offset + keyLength + kAssign.size(), valueLength)));
            at.clear();
            text.clear();
        }
        if (!ascending) {
            map.insert_or_assign(std::string(key), std::string(value));
            continue;
        }
        // lastKey points into the file's text, which outlives this read.
        lastKey = key;
        const char* const end = line.data() + line.size();
        if (key.data() == line.data() && value.data() == key.data() + key.size() + kAssign.size() &&
            value.data() + value.size() == end &&
            std::string_view(key.data() + key.size(), kAssign.size()) == kAssign &&
            in.CrLfAt(end)) {
            if (runEnd != line.data()) {
                flush();
                runBegin = line.data();
            }
            at.emplace_back(text.size() + static_cast<size_t>(line.data() - runBegin),
                            static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size()));
            runEnd = end + kCrLf.size();
            continue;
        }
        flush();
        at.emplace_back(text.size(), static_cast<uint32_t>(key.size()),
                        static_cast<uint32_t>(value.size()));
        text.append(key).append(kAssign).append(value).append(kCrLf);
    }
    flush();
    return false;
}

bool ReadResourcePart(CLineReader& in, std::vector<CResourceEntry>& list) {
    std::string_view value;
    if (!in.SkipPast(kResourceBegin) || !in.SkipToKey(kResourceNumber, value))
        return false;
    const size_t count = ListCount(value);
    if (count != 0)
        list.resize(count);
    std::string_view line;
    for (size_t i = 0; i < count; ++i) {
        size_t first = std::string_view::npos;
        while (first == std::string_view::npos) {
            if (!in.Next(line))
                return false;
            first = line.find('=');
        }
        const size_t last = line.rfind('=');
        CResourceEntry& entry = list[i];
        entry.m_strFileName = Trim(line.substr(0, first));
        if (first == last) {
            entry.m_strLocalFolder = Trim(line.substr(first + 1));
            entry.m_strWebPath.clear();
        } else {
            entry.m_strLocalFolder = Trim(line.substr(first + 1, last - first - 1));
            entry.m_strWebPath = Trim(line.substr(last + 1));
        }
    }
    return in.SkipPast(kResourceEnd);
}

void ReadHtmlPart(CLineReader& in, std::vector<CHtmlSegment>& list) {
    std::string_view value;
    if (!in.SkipPast(kHtmlBegin) || !in.SkipToKey(kSegmentNumber, value))
        return;
    const size_t count = ListCount(value);
    if (count != 0)
        list.resize(count);
    std::string_view line;
    for (size_t i = 0; i < count; ++i) {
        if (!in.SkipToKey(kSegmentPosition, value))
            return;
        CHtmlSegment& segment = list[i];
        segment.m_strPosition = value;
        std::string body;
        bool ended = false;
        while (!ended && in.Next(line)) {
            ended = EqualsNoCase(line, kSegmentEnd);
            if (!ended)
                body.append(line).append(kCrLf);
        }
        // A body cut short by the end of the file is kept as far as it was read.
        segment.m_strBody = std::move(body);
        if (!ended)
            return;
    }
}

// Writes a one-line text; any line break inside it becomes one space so that it cannot end
// the line early and be read as lines of its own.
void WriteLineText(CAtomicFile& file, std::string_view text) {
    // Almost every text is one line: two quick searches, then one write.
    if (text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos) {
        file.Write(text);
        return;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            file.Write(text.substr(pos));
            return;
        }
        file.Write(text.substr(pos, brk - pos));
        file.Write(" ");
        pos = brk + 1;
        if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}

void WriteKeyValuePart(CAtomicFile& file, std::string_view begin, std::string_view end,
                       const CWidgetConfig::TextMap& map) {
    file.Write(begin);
    file.Write(kCrLf);
    for (const auto& [key, value] : map) {
        WriteLineText(file, key);
        file.Write(kAssign);
        WriteLineText(file, value);
        file.Write(kCrLf);
    }
    file.Write(end);
    file.Write(kCrLf);
    file.Write(kCrLf);
}

} // namespace

CWidgetConfig::~CWidgetConfig() = default;

bool CWidgetConfig::Load(const std::string& path) {
    // Only regular files (a FIFO would block and a device such as /dev/zero never ends), of a
    // size a widget can have, that start as every widget file does: anything else is refused
    // before more than its first line is read.
    CLargePageText text;
    if (!ReadTextFile(path, text, kMaxWidgetFileSize,
                      [](std::string_view line) { return EqualsNoCase(line, kDescriptionBegin); }))
        return false;

    MergeText(text);
    return true;
}

void CWidgetConfig::MergeText(std::string_view text) {
    CLineReader in(text);
    if (!ReadKeyValuePart(in, kDescriptionBegin, kDescriptionEnd, m_mapDescriptions))
        return;
    bool ended = false;
    if (m_mapParameters.empty() && m_vecStored.empty()) {
        std::vector<std::tuple<size_t, uint32_t, uint32_t>> at;
        CLargePageText stored;
        ended = !ReadParameterLines(in, stored, at, m_mapParameters);
        m_vecStored.reserve(at.size());
        for (const auto& [offset, keyLength, valueLength] : at)
            m_vecStored.push_back({offset, keyLength, valueLength});
        // Only a part much smaller than the rest of the file (a large HTML part) gives back
        // its room, at the cost of one copy.
        if (stored.capacity() - stored.size() > stored.size() / 4)
            stored.shrink_to_fit();
        m_strStoredText = std::move(stored);
    } else {
        MakeParameterMap();
        ended = !ReadKeyValuePart(in, kParameterBegin, kParameterEnd, m_mapParameters);
    }
    if (ended)
        return;
    if (!ReadResourcePart(in, m_vecResources))
        return;
    ReadHtmlPart(in, m_vecSegments);
}

bool CWidgetConfig::Save(const std::string& path) const {
    if (m_vecResources.size() > kMaxListSize || m_vecSegments.size() > kMaxListSize)
        return false;
    CAtomicFile file;
    if (!file.Open(path) || !WriteTo(file))
        return false;
    file.Commit();
    return true;
}

bool CWidgetConfig::WriteTo(CAtomicFile& file) const {
    if (m_vecResources.size() > kMaxListSize || m_vecSegments.size() > kMaxListSize)
        return false;

    WriteKeyValuePart(file, kDescriptionBegin, kDescriptionEnd, m_mapDescriptions);
    if (m_vecStored.empty()) {
        WriteKeyValuePart(file, kParameterBegin, kParameterEnd, m_mapParameters);
    } else {
        // The same lines the map would give: the keys are in order and each is there once. The
        // text holds them as they are written unless a line break has to become a space.
        file.Write(kParameterBegin);
        file.Write(kCrLf);
        if (!m_bStoredBreaks) {
            file.Write(m_strStoredText);
        } else {
            for (const CStoredParameter& p : m_vecStored) {
                WriteLineText(file, StoredKey(p));
                file.Write(kAssign);
                WriteLineText(file, StoredValue(p));
                file.Write(kCrLf);
            }
        }
        file.Write(kParameterEnd);
        file.Write(kCrLf);
        file.Write(kCrLf);
    }

    file.Write(kResourceBegin);
    file.Write(kCrLf);
    file.Write("Resource Number = " + std::to_string(m_vecResources.size()));
    file.Write(kCrLf);
    for (const CResourceEntry& entry : m_vecResources) {
        WriteLineText(file, entry.m_strFileName);
        file.Write("=");
        WriteLineText(file, entry.m_strLocalFolder);
        file.Write("=");
        WriteLineText(file, entry.m_strWebPath);
        file.Write(kCrLf);
    }
    file.Write(kResourceEnd);
    file.Write(kCrLf);
    file.Write(kCrLf);

    file.Write(kHtmlBegin);
    file.Write(kCrLf);
    file.Write("Segment Number = " + std::to_string(m_vecSegments.size()));
    file.Write(kCrLf);
    for (const CHtmlSegment& segment : m_vecSegments) {
        file.Write("Segment Position = ");
        WriteLineText(file, segment.m_strPosition);
        file.Write(kCrLf);
        const std::string& body = segment.m_strBody;
        file.Write(body);
        // The end marker must start a line of its own or the reader would take the rest of
        // the file as body.
        if (!body.empty() && body.back() == '\r')
            file.Write("\n");
        else if (!body.empty() && body.back() != '\n')
            file.Write(kCrLf);
        file.Write(kSegmentEnd);
        file.Write(kCrLf);
    }
    file.Write(kHtmlEnd);
    file.Write(kCrLf);
    file.Write(kCrLf);
    return true;
}

std::string CWidgetConfig::GetDescription(const std::string& key) {
    return m_mapDescriptions[key];
}

void CWidgetConfig::SetDescription(const std::string& key, const std::string& value) {
    m_mapDescriptions.insert_or_assign(key, value);
}

std::string_view CWidgetConfig::StoredKey(const CStoredParameter& p) const {
    return std::string_view(m_strStoredText).substr(p.m_nKey, p.m_nKeyLength);
}

std::string_view CWidgetConfig::StoredValue(const CStoredParameter& p) const {
    return std::string_view(m_strStoredText)
        .substr(p.m_nKey + p.m_nKeyLength + kAssign.size(), p.m_nValueLength);
}

void CWidgetConfig::ReleaseStored() const {
    // Swapped out, not assigned: assigning an empty text or list keeps the memory.
    decltype(m_vecStored)().swap(m_vecStored);
    CLargePageText().swap(m_strStoredText);
    m_bStoredBreaks = false;
}

void CWidgetConfig::MakeParameterMap() const {
    if (m_vecStored.empty())
        return;
    // The map is empty while the stored form is in use; the keys go in in order.
    for (const CStoredParameter& p : m_vecStored)
        m_mapParameters.emplace_hint(m_mapParameters.end(), StoredKey(p), StoredValue(p));
    ReleaseStored();
}

const CWidgetConfig::TextMap& CWidgetConfig::GetParameters() const {
    MakeParameterMap();
    return m_mapParameters;
}

void CWidgetConfig::VisitParameters(
    const std::function<void(std::string_view, std::string_view)>& visit) const {
    if (m_vecStored.empty()) {
        for (const auto& [key, value] : m_mapParameters)
            visit(key, value);
        return;
    }
    for (const CStoredParameter& p : m_vecStored)
        visit(StoredKey(p), StoredValue(p));
}

size_t CWidgetConfig::ParameterCount() const {
    return m_vecStored.empty() ? m_mapParameters.size() : m_vecStored.size();
}

bool CWidgetConfig::operator==(const CWidgetConfig& other) const {
    return m_mapDescriptions == other.m_mapDescriptions &&
           GetParameters() == other.GetParameters() && m_vecResources == other.m_vecResources &&
           m_vecSegments == other.m_vecSegments;
}

std::string CWidgetConfig::GetParameter(const std::string& key, const std::string& def) const {
    if (!m_vecStored.empty()) {
        const auto it = std::lower_bound(
            m_vecStored.begin(), m_vecStored.end(), std::string_view(key),
            [this](const CStoredParameter& p, std::string_view k) { return StoredKey(p) < k; });
        return it != m_vecStored.end() && StoredKey(*it) == key ? std::string(StoredValue(*it))
                                                                : def;
    }
    const auto it = m_mapParameters.find(key);
    return it == m_mapParameters.end() ? def : it->second;
}

bool CWidgetConfig::SetParameter(const std::string& key, const std::string& value) {
    try {
        MakeParameterMap();
        m_mapParameters.insert_or_assign(key, value);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CWidgetConfig::SetParameterInOrder(std::string key, std::string value) {
    return AppendParameter(key, value);
}

bool CWidgetConfig::AppendStored(std::string_view key, std::string_view value) {
    constexpr size_t kMaxLength = std::numeric_limits<uint32_t>::max();
    if (!m_mapParameters.empty() || key.size() > kMaxLength || value.size() > kMaxLength ||
        (!m_vecStored.empty() && key <= StoredKey(m_vecStored.back())))
        return false;
    const size_t at = m_strStoredText.size();
    m_vecStored.push_back(
        {at, static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size())});
    try {
        m_strStoredText.append(key).append(kAssign).append(value).append(kCrLf);
    } catch (const std::bad_alloc&) {
        m_strStoredText.resize(at);
        m_vecStored.pop_back();
        throw;
    }
    // One scan of the line as appended (key, " = ", value), without its line end.
    if (HasLineBreak(std::string_view(m_strStoredText)
                         .substr(at, key.size() + kAssign.size() + value.size())))
        m_bStoredBreaks = true;
    return true;
}

bool CWidgetConfig::AppendParameter(std::string_view key, std::string_view value) {
    try {
        if (AppendStored(key, value))
            return true;
        MakeParameterMap();
        m_mapParameters.insert_or_assign(m_mapParameters.end(), std::string(key),
                                         std::string(value));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CWidgetConfig::ClearParameters() {
    m_mapParameters.clear();
    ReleaseStored();
}

void CWidgetConfig::ClearResources() {
    m_vecResources.clear();
}

bool CWidgetConfig::AddResource(const std::string& fileName, const std::string& localFolder,
                                const std::string& webPath) {
    try {
        m_vecResources.push_back(CResourceEntry{fileName, localFolder, webPath});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int32_t CWidgetConfig::FindResource(std::string_view fileName) const {
    for (size_t i = 0; i < m_vecResources.size(); ++i) {
        if (m_vecResources[i].m_strFileName == fileName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CWidgetConfig::ClearSegments() {
    m_vecSegments.clear();
}

void CWidgetConfig::AddSegment(const std::string& position, const std::string& body) {
    m_vecSegments.push_back(CHtmlSegment{position, body});
}
