/*
 * Maps a help context (kComponentHelpBase plus a dialog id) to a page file through one fixed
 * table, builds that page's path under the component folder, and opens it. The browser command
 * saved by the editor is used when there is one; otherwise the desktop's default handler opens the
 * page. Several dialogs share a page, so the table maps many contexts to one file.
 */
#include "component/server/ui/help.h"

#include "component/componentids.h"
#include "component/server/module.h"
#include "component/server/ui/prompt.h"
#include "platform/file/launch.h"
#include "platform/registry/browserchoice.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>
#include <map>

namespace {

// As long as the editor gives a browser to fail at once.
constexpr int kHelpLaunchGraceMs = 1500;

// The function-local static is built on first use. Example: the item's normal, mouse-over and
// click contexts all give "item-states.html".
const std::map<int, const char*>& HelpTable() {
    static const std::map<int, const char*> table = {
        {kComponentHelpBase + IDD_MENU_DESIGNER, "designer.html"},
        {kComponentHelpBase + IDD_APPLET_PARAMETERS, "applet-parameters.html"},
        {kComponentHelpBase + IDD_MENU_STYLE, "menu-style.html"},
        {kComponentHelpBase + IDD_ITEM_GENERAL, "item-general.html"},
        {kComponentHelpBase + IDD_ITEM_NORMAL, "item-states.html"},
        {kComponentHelpBase + IDD_ITEM_MOUSE_OVER, "item-states.html"},
        {kComponentHelpBase + IDD_ITEM_CLICK, "item-states.html"},
        {kComponentHelpBase + IDD_FONT, "font.html"},
        {kComponentHelpBase + IDD_ITEM_IMAGE, "image-audio.html"},
        {kComponentHelpBase + IDD_ITEM_AUDIO, "image-audio.html"},
        {kComponentHelpBase + IDD_WEB_PATH_FILE, "image-audio.html"},
        {kComponentHelpBase + IDD_BROWSE_FILES, "support-files.html"},
        {kComponentHelpBase + IDD_COPY_RESOURCES, "support-files.html"},
    };
    return table;
}

} // namespace

std::string ComponentHelpPage(int context) {
    const auto it = HelpTable().find(context);
    // A context the table lacks gives the empty text rather than a default page; ComponentHelpPath
    // supplies the default.
    return it == HelpTable().end() ? std::string() : std::string(it->second);
}

// std::map iterates by key, so the contexts come out in ascending order.
std::vector<int> ComponentHelpContexts() {
    std::vector<int> contexts;
    for (const auto& [context, page] : HelpTable())
        contexts.push_back(context);
    return contexts;
}

std::string ComponentHelpPath(int context) {
    std::string page = ComponentHelpPage(context);
    // Example: an unknown context such as 5 opens <component folder>/help/index.html.
    if (page.empty())
        page = "index.html";
    return ZephraApp().ComponentFolder() + "/help/" + page;
}

void ShowComponentHelp(QWidget* from, int context) {
    // Without a GUI application there is no browser to start and no box to report into.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const std::string path = ComponentHelpPath(context);
    // The browser the author chose in the editor, which keeps it in the registry.
    const std::vector<std::string> command = CBrowserChoice::Load().Command();
    // No stored command means the author chose none, so the desktop's handler for local files
    // opens the page.
    if (command.empty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    }
    // The page goes last, after the stored program and its own arguments, as a separate argument
    // with no shell involved.
    std::vector<std::string> argv = command;
    argv.push_back(path);
    const std::string cause = LaunchProgram(argv, {}, kHelpLaunchGraceMs);
    // The launcher gives a non-empty cause when the program fails to start or fails within the
    // grace period.
    if (!cause.empty())
        ComponentPrompt().Message(
            from,
            QCoreApplication::translate("CHelp", "The browser %1 could not show the page:\n%2")
                .arg(QString::fromStdString(command.front()), QString::fromStdString(cause)));
}
