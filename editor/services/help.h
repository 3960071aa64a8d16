#pragma once
// The editor's help: HTML pages in the "help" folder beside the program, a table from help
// context to page, and the openers behind Help Topics, F1, Search for Help on, Tutorial and
// Frequently Asked Questions. Pages open in the chosen browser (LaunchBrowser).
//
// Contexts are 0x10000 + a command id and 0x20000 + a dialog or window id (servicesids.h). A
// window or dialog names its context in the dynamic property "zephraHelpContext" (an int); F1
// asks the focused widget and its parents, the nearest one that has it wins.

#include "editor/services/browser.h"

#include <string>
#include <vector>

class QWidget;

inline constexpr const char* kHelpContextProperty = "zephraHelpContext";
inline constexpr const char* kHelpIndexPage = "index.html";
inline constexpr const char* kHelpSearchPage = "search.html";
// The main window's own context (0x20000 + its resource id 128).
constexpr int kHelpContextMainWindow = 0x20000 + 128;

// The page of context (a file name in the help folder); "" for a context the table lacks.
std::string EditorHelpPage(int context);
// Every context of the table, for whoever checks that each page exists.
std::vector<int> EditorHelpContexts();

// <program folder>/help.
std::string EditorHelpFolder();

// The page file for context in helpFolder: the table's page, or the index for an unknown one.
std::string EditorHelpPath(const std::string& helpFolder, int context);

// The context that F1 on widget asks for: the property of widget or its nearest parent that has
// one, else kHelpContextMainWindow.
int HelpContextOf(const QWidget* widget);

// Opens the page of context; Help Topics is context 0x10000 + 57667 (the index), Search for
// Help on 0x10000 + 32792 (the search page). Returns whether a browser was started.
bool ShowEditorHelp(int context, const CBrowserChoice& choice,
                    const std::string& helpFolder = EditorHelpFolder());
// F1: ShowEditorHelp for the focused widget (QApplication::focusWidget, else the active
// window).
bool ShowEditorHelpForFocus(const CBrowserChoice& choice,
                            const std::string& helpFolder = EditorHelpFolder());
