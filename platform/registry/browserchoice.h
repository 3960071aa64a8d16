#pragma once
// The browser the author chose for previews, samples and help pages, as the editor keeps it in
// the registry, and the browsers this machine has. No Qt: the component's help reads the same
// choice.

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

    // The program and its arguments this choice starts: the known browser's program, or
    // BrowserCommand of the specified text; empty for the default browser, for an index that
    // names no entry and for an empty text.
    std::vector<std::string> Command() const;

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

// The program and arguments of a "User specified browser" text: the text itself when it is the
// path of an executable file (spaces and all), else its words split as a shell splits them
// (quotes and backslashes; nothing is expanded and no shell runs).
std::vector<std::string> BrowserCommand(const std::string& text);
