#pragma once
// Preview: the widget written into the preview folder with its support files, a small page
// around its HTML, and that page opened in the chosen browser.

#include "editor/services/browser.h"
#include "editor/services/folders.h"

#include <QtGlobal>
#include <string>

class CPlaquet;
class QWidget;

inline constexpr const char* kPreviewFailure = QT_TRANSLATE_NOOP("Preview", "Preview Failure!");
// The script that runs the menus in today's browsers, kept beside the component.
inline constexpr const char* kRuntimeScript = "zephracore.js";

// Where previews go: <programFolder>/tmp when programFolder can be written, else
// $XDG_CACHE_HOME/brimble-zephra/tmp (default ~/.cache/brimble-zephra/tmp), so an installed,
// read-only copy previews too. Nothing is created here.
std::string PreviewFolderFor(const std::string& programFolder);

// The preview page around the widget's style, script and place texts:
//   "<HTML>\r\n<HEAD>\r\n<TITLE>Preview</TITLE>\r\n" style "\r\n" script "\r\n"
//   [the runtime's script line] "</HEAD>\r\n<BODY>\r\n" place "\r\n</BODY>\r\n</HTML>"
// The runtime line, "<SCRIPT src=\"zephracore.js\" defer></SCRIPT>\r\n", is there only when
// withRuntime is set.
std::string BuildPreviewPage(const std::string& style, const std::string& script,
                             const std::string& place, bool withRuntime);

// Writes the preview of widget into folder (created when missing): "preview.wgt" through the
// component (which copies the support files there; its answer is not consulted), the runtime
// script copied from the component's folder when it lies there, and "preview.htm" built from the
// widget's HTML with PreviewPath emptied, so the page finds every file beside it. PreviewPath is
// put back afterwards, also when a call to the component throws. Returns the page's path, or ""
// after telling the author "Preview Failure!" when the page cannot be written (PreviewPath is
// then untouched). Throws CBindingException when the component fails a call.
std::string WritePreview(CPlaquet& widget, const std::string& folder, QWidget* parent = nullptr);

// WritePreview, then LaunchBrowser with the page. false when nothing was launched.
bool Preview(CPlaquet& widget, const std::string& folder, const CBrowserChoice& choice,
             QWidget* parent = nullptr);

// View Sample: the component's sample page in the chosen browser. Nothing happens when the
// component has no sample page.
bool ViewSample(const CPlaquet& widget, const CBrowserChoice& choice);

// The editor's exit step: deletes the files in folder, one by one, then the folder itself when
// it is empty. Failures are ignored; sub folders are left alone.
void RemovePreviewFolder(const std::string& folder);
