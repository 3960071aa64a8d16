/*
 * Answers where the editor's folders are and whether one may be written: the XDG homes come from
 * the environment with fallbacks under HOME, and the writable test asks the file system unless a
 * check set through SetWritableFolderCheck replaces it for the whole process.
 */
#include "editor/services/folders.h"

#include <QCoreApplication>
#include <cstdlib>
#include <unistd.h>

namespace {

PFNWRITABLEFOLDER g_pfnWritableFolder = nullptr;

std::string XdgFolder(const char* variable, const char* fallback) {
    // An unset, empty or relative value is skipped: with XDG_DATA_HOME="data" and HOME=/home/a the
    // result is /home/a/.local/share, and with no usable HOME either it is "/tmp".
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/" + fallback;
    return "/tmp";
}

} // namespace

std::string ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string DataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string CacheHome() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

void SetWritableFolderCheck(PFNWRITABLEFOLDER check) {
    g_pfnWritableFolder = check;
}

bool IsWritableFolder(const std::string& folder) {
    if (folder.empty())
        return false;
    if (g_pfnWritableFolder != nullptr)
        return g_pfnWritableFolder(folder);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}
