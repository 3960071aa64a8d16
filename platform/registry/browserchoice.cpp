/*
 * Keeps the author's browser choice in a section of the per-user registry, lists the browsers this
 * machine has, and turns a choice into a program with its arguments. Load and Save read and write
 * three values through CRegKey. Command builds a fresh CKnownBrowsers, which fills its list from
 * three fixed registry rows and then from programs found on PATH. BrowserCommand decides whether
 * the specified text is one program path or a command line to split. A stored known index is a
 * position in that list, so the order of the two scans decides which browser it names.
 */
#include "platform/registry/browserchoice.h"

#include "platform/file/launch.h"
#include "platform/registry/regkey.h"
#include "platform/text/pathutil.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SectionKey() {
    // The section is joined with a backslash, as registry paths are; Load and Save both use it, so
    // they always address the same key.
    return std::string(kEditorRegistryKey) + "\\" + std::string(kWebBrowserSection);
}

// A text value of a key, "" when the key or the value is missing.
std::string ReadText(HKEY root, const std::string& key, std::string_view name) {
    CRegKey k;
    std::string value;
    // Both kinds of failure give the same empty result, so callers cannot tell a missing key from
    // a missing value or one that is not text.
    if (k.Open(root, key) != ERROR_SUCCESS || k.QueryStringValue(name, value) != ERROR_SUCCESS)
        return {};
    return value;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to an executable regular file passes. A folder with its
    // execute bit set fails the S_ISREG test. access checks X_OK for the process's real user.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

struct CPlatformBrowser {
    const char* name;
    // Program names are tried in order, and the first one found on PATH stands for the browser.
    std::vector<const char*> programs;
};

const std::vector<CPlatformBrowser>& PlatformBrowsers() {
    // The list is built once, on first use, and is never changed afterwards.
    static const std::vector<CPlatformBrowser> browsers = {
        {"Firefox", {"firefox", "firefox-esr"}},
        {"Chromium", {"chromium", "chromium-browser"}},
        {"Google Chrome", {"google-chrome", "google-chrome-stable"}},
        {"Epiphany", {"epiphany-browser", "epiphany"}},
        {"Falkon", {"falkon"}},
        {"Konqueror", {"konqueror"}},
    };
    return browsers;
}

} // namespace

CBrowserChoice CBrowserChoice::Load() {
    CBrowserChoice choice;
    CRegKey key;
    // Each value is read on its own. A missing value, or one of the wrong type, leaves only that
    // field at its default.
    if (key.Open(HKEY_CURRENT_USER, SectionKey()) != ERROR_SUCCESS)
        return choice;
    DWORD number = 0;
    if (key.QueryDWORDValue(kKeyUseDefault, number) == ERROR_SUCCESS)
        choice.m_nMode = static_cast<int32_t>(number);
    std::string text;
    if (key.QueryStringValue(kKeySpecifyBrowser, text) == ERROR_SUCCESS)
        choice.m_strSpecifiedPath = text;
    if (key.QueryDWORDValue(kKeyKnownBrowser, number) == ERROR_SUCCESS)
        choice.m_nKnownIndex = static_cast<int32_t>(number);
    return choice;
}

bool CBrowserChoice::Save() const {
    CRegKey key;
    // Create makes the section and any missing keys above it, so saving works even when nothing
    // was stored before.
    if (key.Create(HKEY_CURRENT_USER, SectionKey()) != ERROR_SUCCESS)
        return false;
    // Every write is attempted even after an earlier one fails; ok only records that some write
    // was refused.
    bool ok = key.SetDWORDValue(kKeyUseDefault, static_cast<DWORD>(m_nMode)) == ERROR_SUCCESS;
    // The call stays on the left of && ok so it is never skipped by short-circuiting.
    ok = key.SetStringValue(kKeySpecifyBrowser, m_strSpecifiedPath) == ERROR_SUCCESS && ok;
    ok = key.SetDWORDValue(kKeyKnownBrowser, static_cast<DWORD>(m_nKnownIndex)) == ERROR_SUCCESS &&
         ok;
    return ok;
}

std::string FindOnSearchPath(std::string_view program) {
    const char* env = std::getenv("PATH");
    // A name that holds a slash is already a path, not something to search for. Such a name, an
    // empty name or an unset PATH gives no result.
    if (env == nullptr || program.empty() || program.find('/') != std::string_view::npos)
        return {};
    const std::string_view searchPath = env;
    size_t start = 0;
    // The <= bound also visits the entry after a trailing colon. For PATH "/usr/bin:", the loop
    // tries "/usr/bin", then an empty entry that the test below skips, and ends when start reaches
    // 10.
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos)
            end = searchPath.size();
        const std::string_view folder = searchPath.substr(start, end - start);
        // An empty entry means the current folder, which a launcher should not trust.
        if (!folder.empty() && folder.front() == '/') {
            // Only absolute entries reach here; relative ones such as "bin" are skipped along with
            // empty ones.
            const std::string candidate = EnsureTrailingSeparator(folder) + std::string(program);
            if (IsExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

CKnownBrowsers::CKnownBrowsers() {
    // Registry rows go in before the PATH browsers. Each scan adds only what it finds, so a stored
    // index names whatever entry sits at that position now.
    ScanRegistry();
    ScanSearchPath();
}

std::string CKnownBrowsers::Path(int index) const {
    // A negative or too-large index gives an empty path, which Command treats as no known browser.
    return index >= 0 && index < Count() ? m_paths[static_cast<size_t>(index)] : std::string();
}

std::string CKnownBrowsers::Name(int index) const {
    return index >= 0 && index < Count() ? m_names[static_cast<size_t>(index)] : std::string();
}

void CKnownBrowsers::Add(std::string path, std::string name) {
    // Both lists grow together, so one index names the same entry in each.
    m_paths.push_back(std::move(path));
    m_names.push_back(std::move(name));
}

void CKnownBrowsers::ScanRegistry() {
    // An empty value name reads the key's default value.
    const std::string explorer =
        ReadText(HKEY_LOCAL_MACHINE,
                 "SOFTWARE\\Microsoft\\windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", "");
    if (!explorer.empty())
        Add(explorer, "Internet Explorer");

    const std::string navigatorKey = "SOFTWARE\\Netscape\\Netscape Navigator";
    const std::string version = ReadText(HKEY_LOCAL_MACHINE, navigatorKey, "CurrentVersion");
    if (!version.empty()) {
        // Listed once a version is found, even when its install folder is missing.
        const std::string folder = ReadText(
            HKEY_LOCAL_MACHINE, navigatorKey + "\\" + version + "\\Main", "Install Directory");
        Add(folder + "/Program/Netscape.exe", "Netscape Communicator 4");
    }

    // This row is read from the per-user hive, unlike the two above.
    const std::string folder =
        ReadText(HKEY_CURRENT_USER, navigatorKey + "\\Main", "Install Directory");
    if (!folder.empty())
        Add(folder + "/Program/Netscape.exe", "Netscape Navigator 3");
}

void CKnownBrowsers::ScanSearchPath() {
    for (const CPlatformBrowser& browser : PlatformBrowsers()) {
        for (const char* program : browser.programs) {
            // FindOnSearchPath returns a full path, so the entry can be started without searching
            // again.
            std::string path = FindOnSearchPath(program);
            if (!path.empty()) {
                Add(std::move(path), browser.name);
                // Stopping at the first program found lists a browser that is installed under two
                // names only once.
                break;
            }
        }
    }
}

std::vector<std::string> BrowserCommand(const std::string& text) {
    // A path to a program, spaces and all, is that program: what the box has always held.
    if (IsExecutableFile(text))
        return {text};
    std::vector<std::string> words;
    // A text that SplitCommandLine rejects, or that yields no words, is passed on whole as a
    // single program.
    if (!SplitCommandLine(text, words) || words.empty())
        return {text};
    return words;
}

std::vector<std::string> CBrowserChoice::Command() const {
    if (m_nMode == kBrowserKnown) {
        // Each call scans the registry and PATH again, so the index is matched against the machine
        // as it is now.
        std::string program = CKnownBrowsers().Path(m_nKnownIndex);
        if (!program.empty())
            return {std::move(program)};
    } else if (m_nMode == kBrowserSpecified && !m_strSpecifiedPath.empty()) {
        return BrowserCommand(m_strSpecifiedPath);
    }
    // Reached for kBrowserDefault, for any other mode, for an empty known path and for an empty
    // specified text.
    return {};
}
