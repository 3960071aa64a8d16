/*
 * Reads and writes the editor's per-user registry values through CRegKey, one subkey per section
 * under Key(). Reads only open keys, so a missing section answers the default and is never
 * created. Writes create the subkey, try every value even after one fails, and return whether all
 * succeeded. The browser choice is delegated to CBrowserChoice's own Load and Save.
 */
#include "editor/settings.h"

#include "platform/registry/regkey.h"

#include <string_view>

namespace {

constexpr std::string_view kFrameSection = "Frame";
constexpr std::string_view kRecentSection = "Recent File List";
constexpr std::string_view kViewSection = "View";
constexpr std::string_view kBlockFormEntry = "Block Form";
constexpr int kUnset = -1;

std::string SectionKey(std::string_view section) {
    // For example, the "View" section gives Key() followed by a backslash and "View".
    return CEditorSettings::Key() + "\\" + std::string(section);
}

std::string RecentEntry(int index) {
    // Entry names are 1-based: index 0 gives "File1" and index 3 gives "File4".
    return "File" + std::to_string(index + 1);
}

int ReadInt(std::string_view section, std::string_view entry, int defaultValue) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS)
        return defaultValue;
    DWORD value = 0;
    if (key.QueryDWORDValue(entry, value) != ERROR_SUCCESS)
        return defaultValue;
    // The DWORD is converted to int modulo 2^32, so a stored 0xFFFFFFFF reads back as -1, which
    // equals kUnset.
    return static_cast<int>(value);
}

} // namespace

std::string CEditorSettings::Key() {
    return std::string(kEditorRegistryKey);
}

std::optional<CFramePlacement> CEditorSettings::FramePlacement() {
    int values[5] = {};
    const char* entries[5] = {"Status", "Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 5; ++i) {
        // The loop stops at the first value that is missing or -1, leaving the rest unread.
        values[i] = ReadInt(kFrameSection, entries[i], kUnset);
        if (values[i] == kUnset)
            return std::nullopt;
    }
    CFramePlacement placement;
    placement.m_nStatus = values[0];
    const int top = values[1], left = values[2], bottom = values[3], right = values[4];
    // The registry holds edges while QRect takes a width and a height. For example, Top 10, Left
    // 20, Bottom 110 and Right 220 give QRect(20, 10, 200, 100).
    placement.m_rcNormal = QRect(left, top, right - left, bottom - top);
    return placement;
}

bool CEditorSettings::SetFramePlacement(const CFramePlacement& placement) {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey(kFrameSection)) != ERROR_SUCCESS)
        return false;
    const QRect& r = placement.m_rcNormal;
    const std::pair<const char*, int> values[] = {{"Status", placement.m_nStatus},
                                                  {"Top", r.top()},
                                                  {"Left", r.left()},
                                                  {"Bottom", r.top() + r.height()},
                                                  {"Right", r.left() + r.width()}};
    bool ok = true;
    for (const auto& [entry, value] : values)
        ok = key.SetDWORDValue(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS && ok;
    return ok;
}

QStringList CEditorSettings::RecentFiles() {
    QStringList paths;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(kRecentSection)) != ERROR_SUCCESS)
        return paths;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string path;
        // Missing and empty entries are skipped, so the later entries move up: with only File1 and
        // File3 set, the list has two paths.
        if (key.QueryStringValue(RecentEntry(i), path) == ERROR_SUCCESS && !path.empty())
            paths.append(QString::fromStdString(path));
    }
    return paths;
}

bool CEditorSettings::SetRecentFiles(const QStringList& paths) {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey(kRecentSection)) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (i < paths.size()) {
            ok = key.SetStringValue(RecentEntry(i), paths[i].toStdString()) == ERROR_SUCCESS && ok;
        } else {
            const LONG err = key.DeleteValue(RecentEntry(i));
            // A value that is already absent counts as removed.
            ok = (err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND) && ok;
        }
    }
    return ok;
}

CBrowserChoice CEditorSettings::BrowserChoice() {
    return CBrowserChoice::Load();
}

bool CEditorSettings::SetBrowserChoice(const CBrowserChoice& choice) {
    return choice.Save();
}

EBlockForm CEditorSettings::BlockForm() {
    // Only a stored 1 means HTML5; a missing value reads as 0, which gives the applet block.
    return ReadInt(kViewSection, kBlockFormEntry, 0) == 1 ? EBlockForm::Html5 : EBlockForm::Applet;
}

bool CEditorSettings::SetBlockForm(EBlockForm form) {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey(kViewSection)) != ERROR_SUCCESS)
        return false;
    // The enum's values, 0 and 1, are stored as they are.
    return key.SetDWORDValue(kBlockFormEntry, static_cast<DWORD>(form)) == ERROR_SUCCESS;
}
