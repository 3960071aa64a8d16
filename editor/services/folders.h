#pragma once
// Folders the editor's services use, and the one question they ask of each.

#include <string>

// The folder of the running program (the editor's executable), without a trailing '/'.
std::string ProgramFolder();

// $XDG_DATA_HOME (default ~/.local/share) and $XDG_CACHE_HOME (default ~/.cache); a variable that
// is not an absolute path counts as unset.
std::string DataHome();
std::string CacheHome();

// Whether the process may create and remove files in folder.
bool IsWritableFolder(const std::string& folder);
// Replaces the file system's answer to IsWritableFolder (tests run as root, who may write
// everywhere); null puts it back.
using PFNWRITABLEFOLDER = bool (*)(const std::string& folder);
void SetWritableFolderCheck(PFNWRITABLEFOLDER check);
