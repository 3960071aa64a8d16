#pragma once
// The browser that opens previews, samples and help pages: the author's choice, how it is kept
// in the registry, the browsers this machine has, and the launch itself.

#include "platform/registry/browserchoice.h"

#include <QtGlobal>
#include <string>

class QWidget;

// Translated in the context "Browser".
inline constexpr const char* kMsgBrowserFailed =
    QT_TRANSLATE_NOOP("Browser", "The browser %1 could not show the page:\n%2");
inline constexpr const char* kMsgDefaultBrowserFailed =
    QT_TRANSLATE_NOOP("Browser", "The desktop's default browser could not be started.");

// Opens the file at path in the chosen browser; the editor does not wait for it.
//   default mode: QDesktopServices::openUrl with the file's URL;
//   known mode: the program of a freshly built CKnownBrowsers at the stored index;
//   specified mode: BrowserCommand of the stored text.
// The program is started with its arguments, then the file (no shell). When the program's path
// holds "APPLETVIEWER" in any letter case it is started in the file's folder with only the file
// name as argument. An index that names no entry, or an empty stored text, falls back to the
// default browser. A program that cannot be started, or that ends with an error within a
// moment, is reported to the author (a box owned by parent) in one message naming the program
// and the first line of its error output. Returns whether a browser was started.
bool LaunchBrowser(const CBrowserChoice& choice, const std::string& path,
                   QWidget* parent = nullptr);
