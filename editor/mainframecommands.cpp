// The frame's commands whose work lives in other modules: preview and the sample page, the
// browser choice, the template store and help. Each does nothing until its module fills it in.

#include "editor/app.h"
#include "editor/mainframe.h"

// Edit > Preview (Ctrl+F5, toolbar): writes the preview files and opens them in the browser.
void CMainFrame::OnPreview() {}

// Help > View Sample: opens the component's sample page.
void CMainFrame::OnViewSample() {}

// File > Save as Template (Ctrl+T, toolbar).
void CMainFrame::OnSaveAsTemplate() {}

// Option > Web Browser.
void CMainFrame::OnWebBrowser() {}

// Option > Template: Manage Templates.
void CMainFrame::OnManageTemplates() {}

// Help > Help Topics (the help index).
void CMainFrame::OnHelpFinder() {}

// Help > Tutorial: help context 0x10000 + 32793.
void CMainFrame::OnHelpTutorial() {}

// Help > Search for Help on: a keyword search without a keyword.
void CMainFrame::OnHelpSearch() {}

// Help > Frequently Asked Questions: help context 0x10000 + 32790.
void CMainFrame::OnHelpFaq() {}

// F1: help for the current context.
void CMainFrame::OnHelp() {}

// Shift+F1: context help mode.
void CMainFrame::OnContextHelp() {}

// The default help.
void CMainFrame::OnDefaultHelp() {}

// Reads the browser choice ("Web Browser" section) into the application at start-up.
void CBrimbleToolApp::LoadBrowserChoice() {}
