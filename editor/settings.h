#pragma once
// The editor's settings, read and written here only. They live in our registry under
// HKEY_CURRENT_USER\Software\Tandrel\Brimble Zephra, one key per section:
//   "Frame"             Status, Top, Left, Bottom, Right (numbers): the window's placement
//   "Recent File List"  File1 ... File4 (texts): the recent files, newest first
//   "Web Browser"       Use Default, Specify Browser, Known Browser: the browser choice, which
//                       the component's help reads too (platform/registry/browserchoice.h)
//   "View"              Block Form (number): 1 shows the HTML5 block, anything else the applet
//
// Reads answer the default when the section, the value or the registry cannot be read; writes
// answer false when the registry refused one, and are not reported to the author.

#include "platform/registry/browserchoice.h"

#include <QRect>
#include <QStringList>
#include <optional>
#include <string>

// Show states as the settings keep them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// A saved window placement: "Status", then the normal rectangle relative to the work area.
struct CFramePlacement {
    int m_nStatus = kShowNormal;
    QRect m_rcNormal; // left, top, width, height

    bool operator==(const CFramePlacement&) const = default;
};

// How the view shows the widget's block.
enum class EBlockForm { Applet = 0, Html5 = 1 };

class CEditorSettings {
public:
    // "Software\Tandrel\Brimble Zephra".
    static std::string Key();

    // "Frame": none at the first of "Status", "Top", "Left", "Bottom", "Right" that is missing
    // or -1 (the default placement is kept then).
    static std::optional<CFramePlacement> FramePlacement();
    static bool SetFramePlacement(const CFramePlacement& placement);

    // "Recent File List": the paths stored as File1 ... FileN, in that order, empty ones left
    // out. Setting writes the first kRecentFileCount paths and removes the values beyond them.
    static constexpr int kRecentFileCount = 4;
    static QStringList RecentFiles();
    static bool SetRecentFiles(const QStringList& paths);

    // "Web Browser": mode 1 (the default browser), no path and index 0 when missing.
    static CBrowserChoice BrowserChoice();
    static bool SetBrowserChoice(const CBrowserChoice& choice);

    // "View", "Block Form".
    static EBlockForm BlockForm();
    static bool SetBlockForm(EBlockForm form);
};
