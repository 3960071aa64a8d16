/*
 * Maps help contexts to HTML page names through one static table, and turns a context into a path
 * in the help folder, falling back to the index page. A widget's context is found by walking up
 * from it through its parents. F1 reaches this code two ways: ShowEditorHelpForFocus serves the
 * main window's command, and CHelpKeyFilter serves modal dialogs. The filter acts only when the
 * table knows the context, so other windows keep their own F1. Every page opens through
 * LaunchBrowser with the caller's browser choice.
 */
#include "editor/services/help.h"

#include "editor/resource.h"
#include "editor/services/preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>
#include <map>

using namespace ids;

namespace {

const std::map<int, const char*>& HelpTable() {
    // Built on the first call and kept for the process. Several contexts share one page; a key
    // listed twice would keep only its first entry.
    static const std::map<int, const char*> table = {
        // Commands.
        {HelpContextOfCommand(ID_FILE_NEW), "new-widget.html"},
        {HelpContextOfCommand(ID_FILE_OPEN), "files.html"},
        {HelpContextOfCommand(ID_FILE_SAVE), "files.html"},
        {HelpContextOfCommand(ID_FILE_SAVE_AS), "files.html"},
        {HelpContextOfCommand(ID_FILE_MRU_FILE1), "files.html"},
        {HelpContextOfCommand(ID_APP_EXIT), "files.html"},
        {HelpContextOfCommand(ID_SAVE_AS_TEMPLATE), "save-as-template.html"},
        {HelpContextOfCommand(ID_COPY_SUPPORT_FILES), "copy-support-files.html"},
        {HelpContextOfCommand(ID_FILE_PUBLISH_FOLDER), "publishing.html"},
        {HelpContextOfCommand(ID_EDIT_CHECK_MENU), "publishing.html"},
        {HelpContextOfCommand(ID_CONFIGURE), "designer.html"},
        {HelpContextOfCommand(ID_RENAME), "rename.html"},
        {HelpContextOfCommand(ID_GET_LOCAL_HTML), "html.html"},
        {HelpContextOfCommand(ID_GET_WEB_HTML), "html.html"},
        {HelpContextOfCommand(ID_PREVIEW), "preview.html"},
        {HelpContextOfCommand(ID_WEB_BROWSER), "web-browser.html"},
        {HelpContextOfCommand(ID_MANAGE_TEMPLATES), "manage-templates.html"},
        {HelpContextOfCommand(ID_VIEW_TOOLBAR), "main-window.html"},
        {HelpContextOfCommand(ID_VIEW_STATUS_BAR), "main-window.html"},
        {HelpContextOfCommand(ID_HELP_INDEX), kHelpIndexPage},
        {HelpContextOfCommand(ID_HELP_FINDER), kHelpIndexPage},
        {HelpContextOfCommand(ID_CONTEXT_HELP), "main-window.html"},
        {HelpContextOfCommand(ID_HELP), "main-window.html"},
        {HelpContextOfCommand(ID_DEFAULT_HELP), kHelpIndexPage},
        {kHelpContextTutorial, "getting-started.html"},
        {HelpContextOfCommand(ID_HELP_SEARCH), kHelpSearchPage},
        {HelpContextOfCommand(ID_VIEW_SAMPLE), "preview.html"},
        {kHelpContextFaq, "faq.html"},
        {HelpContextOfCommand(ID_APP_ABOUT), "main-window.html"},
        // Windows and dialogs.
        {kHelpContextMainWindow, "main-window.html"},
        {HelpContextOfDialog(IDD_ABOUTBOX), "main-window.html"},
        {HelpContextOfDialog(IDD_NEW_WIDGET), "new-widget.html"},
        {HelpContextOfDialog(IDD_RENAME_WIDGET), "rename.html"},
        {HelpContextOfDialog(IDD_GET_LOCAL_HTML), "html.html"},
        {HelpContextOfDialog(IDD_WEB_BROWSER), "web-browser.html"},
        {HelpContextOfDialog(IDD_SAVE_AS_TEMPLATE), "save-as-template.html"},
        {HelpContextOfDialog(IDD_MANAGE_TEMPLATES), "manage-templates.html"},
    };
    return table;
}

} // namespace

std::string EditorHelpPage(int context) {
    const auto it = HelpTable().find(context);
    // Copies the page name, so a context with no entry gives "" rather than a null pointer.
    return it == HelpTable().end() ? std::string() : std::string(it->second);
}

std::vector<int> EditorHelpContexts() {
    std::vector<int> contexts;
    // Comes out in ascending context order, as std::map iterates.
    for (const auto& [context, page] : HelpTable())
        contexts.push_back(context);
    return contexts;
}

std::string EditorHelpFolder() {
    return ProgramFolder() + "/help";
}

std::string EditorHelpPath(const std::string& helpFolder, int context) {
    std::string page = EditorHelpPage(context);
    // A context with no table entry opens helpFolder + "/index.html" instead of failing.
    if (page.empty())
        page = kHelpIndexPage;
    return helpFolder + "/" + page;
}

namespace {

// 0 when neither widget nor its parents name a context.
int FoundHelpContext(const QWidget* widget) {
    // The nearest widget wins. A window with neither the property nor a numeric name passes the
    // question on to its own parent widget.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant context = w->property(kHelpContextProperty);
        // A property that does not convert to an int yields 0 here, which HelpContextOf then turns
        // into the main window's context.
        if (context.isValid())
            return context.toInt();
        // Only windows are read by name, so a child control whose objectName is a control id (as
        // in the dialogs) is never taken for a dialog.
        if (w->isWindow()) {
            bool number = false;
            const int id = w->objectName().toInt(&number);
            // A name of "0" or a negative number is not taken as a dialog id.
            if (number && id > 0)
                return HelpContextOfDialog(id);
        }
    }
    return 0;
}

} // namespace

int HelpContextOf(const QWidget* widget) {
    const int context = FoundHelpContext(widget);
    // 0 means "none found", so this never returns 0; HelpContextOf(nullptr) gives
    // kHelpContextMainWindow.
    return context != 0 ? context : kHelpContextMainWindow;
}

bool HasEditorHelp(const QWidget* widget) {
    // false when the found context has no entry, even though EditorHelpPath would still open the
    // index for it.
    return !EditorHelpPage(HelpContextOf(widget)).empty();
}

bool ShowEditorHelp(int context, const CBrowserChoice& choice, const std::string& helpFolder) {
    return LaunchBrowser(choice, EditorHelpPath(helpFolder, context));
}

bool ShowEditorHelpForFocus(const CBrowserChoice& choice, const std::string& helpFolder) {
    // Tries the focused widget, then the modal dialog, then the active window. If all three are
    // null, the main window's page opens.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        focus = QApplication::activeModalWidget();
    if (focus == nullptr)
        focus = QApplication::activeWindow();
    return ShowEditorHelp(HelpContextOf(focus), choice, helpFolder);
}

CHelpKeyFilter::CHelpKeyFilter(std::function<CBrowserChoice()> choice, std::string helpFolder,
                               QObject* parent)
    : QObject(parent), m_choice(std::move(choice)), m_strHelpFolder(std::move(helpFolder)) {}

bool CHelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are inspected; every other event goes to the base filter unchanged.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift+F1, Ctrl+F1 and other keys pass through untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false; // the main window's own F1 command answers there
    const QWidget* focus = QApplication::focusWidget();
    // Focus in some other window does not count; the modal dialog itself is asked instead.
    if (focus == nullptr || focus->window() != modal)
        focus = modal;
    if (!HasEditorHelp(focus))
        return false;
    // m_choice is called at each press, so a browser choice changed after installation takes
    // effect. The key is consumed even when no browser starts.
    ShowEditorHelp(HelpContextOf(focus), m_choice(), m_strHelpFolder);
    return true;
}
