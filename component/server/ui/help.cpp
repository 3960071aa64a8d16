#include "component/server/ui/help.h"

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

// Dialog ids of the component's windows.
constexpr int kDesigner = 5001;
constexpr int kAppletParameters = 103;
constexpr int kFont = 139;
constexpr int kMenuStyle = 141;
constexpr int kItemNormal = 144;
constexpr int kItemGeneral = 146;
constexpr int kItemMouseOver = 147;
constexpr int kItemClick = 148;
constexpr int kImage = 150;
constexpr int kAudio = 151;
constexpr int kWebPathFile = 130;
constexpr int kBrowseFiles = 611;
constexpr int kCopyResources = 4003;

const std::map<int, const char*>& HelpTable() {
    static const std::map<int, const char*> table = {
        {kComponentHelpBase + kDesigner, "designer.html"},
        {kComponentHelpBase + kAppletParameters, "applet-parameters.html"},
        {kComponentHelpBase + kMenuStyle, "menu-style.html"},
        {kComponentHelpBase + kItemGeneral, "item-general.html"},
        {kComponentHelpBase + kItemNormal, "item-states.html"},
        {kComponentHelpBase + kItemMouseOver, "item-states.html"},
        {kComponentHelpBase + kItemClick, "item-states.html"},
        {kComponentHelpBase + kFont, "font.html"},
        {kComponentHelpBase + kImage, "image-audio.html"},
        {kComponentHelpBase + kAudio, "image-audio.html"},
        {kComponentHelpBase + kWebPathFile, "image-audio.html"},
        {kComponentHelpBase + kBrowseFiles, "support-files.html"},
        {kComponentHelpBase + kCopyResources, "support-files.html"},
    };
    return table;
}

} // namespace

std::string ComponentHelpPage(int context) {
    const auto it = HelpTable().find(context);
    return it == HelpTable().end() ? std::string() : std::string(it->second);
}

std::vector<int> ComponentHelpContexts() {
    std::vector<int> contexts;
    for (const auto& [context, page] : HelpTable())
        contexts.push_back(context);
    return contexts;
}

std::string ComponentHelpPath(int context) {
    std::string page = ComponentHelpPage(context);
    if (page.empty())
        page = "index.html";
    return ZephraApp().ComponentFolder() + "/help/" + page;
}

void ShowComponentHelp(QWidget* from, int context) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const std::string path = ComponentHelpPath(context);
    // The browser the author chose in the editor, which keeps it in the registry.
    const std::vector<std::string> command = CBrowserChoice::Load().Command();
    if (command.empty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    }
    std::vector<std::string> argv = command;
    argv.push_back(path);
    const std::string cause = LaunchProgram(argv, {}, kHelpLaunchGraceMs);
    if (!cause.empty())
        ComponentPrompt().Message(
            from,
            QCoreApplication::translate("CHelp", "The browser %1 could not show the page:\n%2")
                .arg(QString::fromStdString(command.front()), QString::fromStdString(cause)));
}
