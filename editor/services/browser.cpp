#include "editor/services/browser.h"

#include "editor/services/servicesprompt.h"
#include "platform/file/launch.h"
#include "platform/text/pathutil.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// How long a browser that fails at once (a missing library, a refusal to run as root) gets to
// say so before it counts as started.
constexpr int kLaunchGraceMs = 1500;

// Starts command (program and arguments) with argument after them; reports a failure to the
// author in one message naming the program.
bool StartProgram(const std::vector<std::string>& command, const std::string& argument,
                  const std::string& workingFolder, QWidget* parent) {
    std::vector<std::string> argv = command;
    argv.push_back(argument);
    const std::string cause = LaunchProgram(argv, workingFolder, kLaunchGraceMs);
    if (cause.empty())
        return true;
    ServicesPrompt().Message(
        parent, QCoreApplication::translate("Browser", kMsgBrowserFailed)
                    .arg(QString::fromStdString(command.front()), QString::fromStdString(cause)));
    return false;
}

bool OpenWithDesktop(const std::string& path, QWidget* parent) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
        return true;
    ServicesPrompt().Message(parent,
                             QCoreApplication::translate("Browser", kMsgDefaultBrowserFailed));
    return false;
}

} // namespace

bool LaunchBrowser(const CBrowserChoice& choice, const std::string& path, QWidget* parent) {
    const std::vector<std::string> command = choice.Command();
    if (command.empty())
        return OpenWithDesktop(path, parent);

    if (Upper(command.front()).find("APPLETVIEWER") != std::string::npos) {
        // An applet viewer wants the page's folder as its working folder and the bare name.
        // Only the child's folder is set: the editor keeps its own.
        return StartProgram(command, FileNamePart(path), FolderPart(path), parent);
    }
    return StartProgram(command, path, {}, parent);
}
