#pragma once
// The editor's help: HTML pages in the "help" folder beside the program, a table from help
// context to page, and the openers behind Help Topics, F1, Search for Help on, Tutorial and
// Frequently Asked Questions. Pages open in the chosen browser (LaunchBrowser).
//
// Contexts are 0x10000 + a command id and 0x20000 + a dialog or window id (editor/resource.h). A
// window or dialog names its context in the dynamic property "zephraHelpContext" (an int); F1
// asks the focused widget and its parents, the nearest one that has it wins.

#include "editor/services/browser.h"

#include <QObject>
#include <functional>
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
// one; else, for a window whose objectName is its number (every dialog of the editor), 0x20000 +
// that number; else kHelpContextMainWindow.
int HelpContextOf(const QWidget* widget);
// Whether F1 on widget belongs to the editor's help: the context HelpContextOf finds is in the
// table. Windows of the component (the designer) answer F1 with their own help.
bool HasEditorHelp(const QWidget* widget);

// Opens the page of context; Help Topics is context 0x10000 + 57667 (the index), Search for
// Help on 0x10000 + 32792 (the search page). Returns whether a browser was started.
bool ShowEditorHelp(int context, const CBrowserChoice& choice,
                    const std::string& helpFolder = EditorHelpFolder());
// F1: ShowEditorHelp for the focused widget (QApplication::focusWidget, else the active
// window).
bool ShowEditorHelpForFocus(const CBrowserChoice& choice,
                            const std::string& helpFolder = EditorHelpFolder());

// F1 in the editor's modal dialogs: while one runs, the main window's F1 command cannot fire, so
// this filter, installed on the application, opens the page of the focused dialog. It leaves F1
// alone in windows the editor's table does not know (the component's). choice gives the browser
// choice of the moment.
class CHelpKeyFilter : public QObject {
    Q_OBJECT
public:
    CHelpKeyFilter(std::function<CBrowserChoice()> choice, std::string helpFolder,
                   QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<CBrowserChoice()> m_choice;
    std::string m_strHelpFolder;
};
