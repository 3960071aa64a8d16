#pragma once
// Preview: the widget written into the preview folder with its support files, a small page
// around its HTML, and that page opened in the chosen browser.

#include "editor/services/browser.h"
#include "editor/services/folders.h"
#include "editor/services/previewfolder.h"

#include <QtGlobal>
#include <string>

class CPlaquet;
class QWidget;

inline constexpr const char* kPreviewFailure = QT_TRANSLATE_NOOP("Preview", "Preview Failure!");
// The script that runs the menus in today's browsers, kept beside the component.
inline constexpr const char* kRuntimeScript = "zephracore.js";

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
// What an earlier preview wrote under those three names is removed first, and the page and the
// script are created new, never through a symbolic link.
std::string WritePreview(CPlaquet& widget, const std::string& folder, QWidget* parent = nullptr);

// WritePreview, then LaunchBrowser with the page. false when nothing was launched.
bool Preview(CPlaquet& widget, const std::string& folder, const CBrowserChoice& choice,
             QWidget* parent = nullptr);

// The editor's Preview: the same in the editor's own preview folder (made on first use), after
// the files the previous preview wrote there were removed, so no support file ever meets one of
// the last preview's; those the widget points at (the component points it at the copies a write
// makes) stay, and stay the widget's. Every file the preview writes, the component's copies
// included, is recorded in store for its removal. "Preview Failure!" when the folder cannot be
// made.
bool Preview(CPlaquet& widget, CPreviewFolder& store, const CBrowserChoice& choice,
             QWidget* parent = nullptr);

// View Sample: the component's sample page in the chosen browser. Nothing happens when the
// component has no sample page.
bool ViewSample(const CPlaquet& widget, const CBrowserChoice& choice);
