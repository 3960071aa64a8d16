#pragma once
// The component's help: pages in the "help" folder beside the component library, opened by
// context number (131072 + the dialog id of the window asking) in the author's browser.

#include <string>
#include <vector>

class QWidget;

// Context of a window of the component: 131072 + its dialog id.
constexpr int kComponentHelpBase = 131072;

// The page of context (a file name in the help folder); "" for a context the table lacks.
std::string ComponentHelpPage(int context);
// Every context of the table.
std::vector<int> ComponentHelpContexts();
// The file that context opens: <component folder>/help/<page>, the index for an unknown context.
std::string ComponentHelpPath(int context);

// Opens the help page of context in the browser the author chose in the editor (the registry's
// "Web Browser" section under the editor's key): a named or known program with the page as its
// last argument (no shell), else the desktop's default through QDesktopServices. A program that
// cannot be started or ends with an error at once is reported in a box owned by from (may be
// null). Does nothing without a QGuiApplication.
void ShowComponentHelp(QWidget* from, int context);
