#pragma once
// The browser that opens previews, samples and help pages: the author's choice, how it is kept
// in the registry, the browsers this machine has, and the launch itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Browser modes, as the registry keeps them.
constexpr int32_t kBrowserSpecified = 0; // the program the author named
constexpr int32_t kBrowserDefault = 1;   // the desktop's default browser
constexpr int32_t kBrowserKnown = 2;     // one of CKnownBrowsers, by index

// The program's settings key under HKEY_CURRENT_USER, and the browser section in it.
inline constexpr std::string_view kEditorRegistryKey = "Software\\Tandrel\\Brimble Zephra";
inline constexpr std::string_view kWebBrowserSection = "Web Browser";
inline constexpr std::string_view kKeyUseDefault = "Use Default";
inline constexpr std::string_view kKeySpecifyBrowser = "Specify Browser";
inline constexpr std::string_view kKeyKnownBrowser = "Known Browser";

// The author's choice. A value type; the editor keeps one for its whole run.
struct CBrowserChoice {
    int32_t m_nMode = kBrowserDefault;
    std::string m_strSpecifiedPath;
    int32_t m_nKnownIndex = 0;

    // The choice stored in the registry ("Web Browser" under the program's key). Missing or
    // unreadable keys give their defaults: mode 1, an empty path, index 0.
    static CBrowserChoice Load();
    // Writes all three keys. false when the registry refused a write (nothing is reported).
    bool Save() const;

    bool operator==(const CBrowserChoice&) const = default;
};

// The web browsers found on this machine, as two parallel lists in a fixed order, built when the
// object is constructed:
//   1. the three registry rows the program has always read (they list something only where our
//      registry holds those keys): "Internet Explorer", "Netscape Communicator 4" and
//      "Netscape Navigator 3";
//   2. the browsers of this platform found as executable files on $PATH, in this order:
//      Firefox (firefox, firefox-esr), Chromium (chromium, chromium-browser), Google Chrome
//      (google-chrome, google-chrome-stable), Epiphany (epiphany-browser, epiphany),
//      Falkon (falkon), Konqueror (konqueror). Each is listed once, under its first program
//      found, with that program's full path.
class CKnownBrowsers {
public:
    CKnownBrowsers();

    int Count() const { return static_cast<int>(m_paths.size()); }
    // The executable path and display name of entry index; "" when index names no entry.
    std::string Path(int index) const;
    std::string Name(int index) const;
    const std::vector<std::string>& Names() const { return m_names; }

private:
    void Add(std::string path, std::string name);
    void ScanRegistry();
    void ScanSearchPath();

    std::vector<std::string> m_paths;
    std::vector<std::string> m_names;
};

// The full path of an executable file called program in one of the folders of $PATH; "" when
// there is none.
std::string FindOnSearchPath(std::string_view program);

// Opens the file at path in the chosen browser; the editor does not wait for it.
//   default mode: QDesktopServices::openUrl with the file's URL;
//   known mode: the program of a freshly built CKnownBrowsers at the stored index;
//   specified mode: the stored program.
// A program is started with the file as its one argument (QProcess::startDetached, no shell).
// When the program's path holds "APPLETVIEWER" in any letter case it is started in the file's
// folder with only the file name as argument. An index that names no entry, or an empty stored
// program, falls back to the default browser. Returns whether a browser was started; failures
// are not reported to the user.
bool LaunchBrowser(const CBrowserChoice& choice, const std::string& path);
