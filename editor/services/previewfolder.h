#pragma once
// The preview folder of one running editor. Every editor previews into a folder of its own, made
// fresh with mkdtemp ("tmp-XXXXXX", mode 0700) under a parent folder, never reached through a
// symbolic link, and held by an advisory lock on its ".lock" file for as long as the editor runs.
// The editor removes only what it wrote there, then the folder when nothing else is left in it.
// A folder of an editor that ended without removing its own (a crash) is recognised by its lock,
// which nobody holds any more, and cleaned when the next editor makes its folder.
//
// Ownership: the application owns one CPreviewFolder for its whole run. Nothing here shows UI.

#include <set>
#include <string>

class CPreviewFolder {
public:
    // parent: where the folder is made (see PreviewParentFor). Nothing is created yet.
    explicit CPreviewFolder(std::string parent);
    CPreviewFolder(const CPreviewFolder&) = delete;
    CPreviewFolder& operator=(const CPreviewFolder&) = delete;
    // Remove().
    ~CPreviewFolder();

    // The folder, made (with its parent, mode 0700, when missing) on the first call; stale
    // folders of ended editors in the parent are cleaned first. "" when it cannot be made (errno
    // kept); the next call tries again.
    const std::string& Folder();

    // The names of the folder's entries now (files and links; ".lock" and sub folders left out).
    std::set<std::string> Entries() const;
    // Takes every entry that is not in before as one this editor wrote.
    void RecordNewSince(const std::set<std::string>& before);
    // What this editor wrote and has not removed yet.
    const std::set<std::string>& Written() const { return m_written; }

    // Removes the entries this editor wrote (a link is removed, never what it leads to), but
    // those named in keep, which stay recorded.
    void ClearWritten(const std::set<std::string>& keep = {});
    // ClearWritten, then the lock file and the folder itself when it is empty. Runs once; Folder
    // makes a new folder afterwards.
    void Remove();

private:
    std::string m_strParent;
    std::string m_strFolder;
    std::set<std::string> m_written;
    int m_nDirFd = -1;
    int m_nLockFd = -1;
};

// The parent of the preview folders: programFolder when it can be written, else
// $XDG_RUNTIME_DIR/brimble-zephra when that variable names an absolute folder, else
// $XDG_CACHE_HOME/brimble-zephra (default ~/.cache/brimble-zephra).
std::string PreviewParentFor(const std::string& programFolder);

// Cleans the preview folders in parent that no running editor holds: for each "tmp-XXXXXX"
// folder of ours (a real folder, not a link, owned by this user, holding a ".lock" nobody has
// locked) its files and links are removed, then its lock file and the folder when empty. Folders
// of running editors, anything else in parent and sub folders are left alone.
void RemoveStalePreviewFolders(const std::string& parent);
