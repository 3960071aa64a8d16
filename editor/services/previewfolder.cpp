/*
 * Gives each running editor a private preview folder under a parent folder and cleans up after it.
 * Folder() makes the folder with mkdtemp on first use, after sweeping the parent for stale ones,
 * and keeps an flock on its ".lock" file through an open descriptor for as long as the object
 * lives. Callers take Entries() before writing and pass it to RecordNewSince afterwards, so only
 * new names enter m_written; ClearWritten and Remove unlink just those, through the folder's
 * descriptor. RemoveStalePreviewFolders treats a folder whose lock can be taken without waiting as
 * one whose editor has ended.
 */
#include "editor/services/previewfolder.h"

#include "editor/services/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kPrefix = "tmp-";
constexpr size_t kPrefixLength = 4;
constexpr size_t kRandomLength = 6; // mkdtemp's XXXXXX
constexpr const char* kLockName = ".lock";
constexpr const char* kNewLockName = ".lock.new";

// A name matches only at exactly 10 characters with "tmp-" in front: "tmp-" plus six characters
// matches, while "tmp-ab" does not.
bool IsPreviewFolderName(const std::string& name) {
    return name.size() == kPrefixLength + kRandomLength &&
           name.compare(0, kPrefixLength, kPrefix) == 0;
}

// The names in the folder open at fd, sub folders left out.
std::vector<std::string> NonFolderEntries(int fd) {
    std::vector<std::string> names;
    // fdopendir takes ownership of the descriptor it gets, and closedir closes it, so a duplicate
    // is handed over and fd stays open for the caller.
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // Links are not followed, so a link, even one leading to a folder, is listed and later
        // removed as a link.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

std::string PreviewParentFor(const std::string& programFolder) {
    if (IsWritableFolder(programFolder))
        return programFolder;
    // Only an absolute path is taken; an empty or relative value falls through to the cache
    // folder.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/brimble-zephra";
    return CacheHome() + "/brimble-zephra";
}

void RemoveStalePreviewFolders(const std::string& parent) {
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    // Names are collected before any removal, so the listing is never read while the parent is
    // changing.
    std::vector<std::string> candidates;
    // A failed dup gives -1, which fdopendir rejects, and then nothing is collected.
    if (DIR* dir = ::fdopendir(::dup(parentFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            if (IsPreviewFolderName(entry->d_name))
                candidates.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : candidates) {
        // O_NOFOLLOW makes a link named like a preview folder fail to open, so it is skipped.
        const int fd =
            ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        const int lock = ::openat(fd, kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        // A folder another user made, one without a lock (not ours, or still being made) and
        // one whose lock a running editor holds are left alone.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && lock >= 0 &&
            ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            for (const std::string& entry : NonFolderEntries(fd)) {
                if (entry != kLockName)
                    ::unlinkat(fd, entry.c_str(), 0);
            }
            ::unlinkat(fd, kLockName, 0);
            ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR); // only when empty
        }
        // Closing the lock descriptor also drops the flock taken above.
        if (lock >= 0)
            ::close(lock);
        ::close(fd);
    }
    ::close(parentFd);
}

CPreviewFolder::CPreviewFolder(std::string parent) : m_strParent(std::move(parent)) {}

CPreviewFolder::~CPreviewFolder() {
    Remove();
}

const std::string& CPreviewFolder::Folder() {
    if (!m_strFolder.empty())
        return m_strFolder;
    std::error_code ec;
    // The error is not checked here; when the parent is missing, mkdtemp below fails instead.
    std::filesystem::create_directories(m_strParent, ec);
    RemoveStalePreviewFolders(m_strParent);

    std::string templ = m_strParent + "/" + kPrefix + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkdtemp replaces the six X's in buf in place and creates the folder with mode 0700.
    if (::mkdtemp(buf.data()) == nullptr)
        return m_strFolder;
    const std::string made = buf.data();
    const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The lock is taken under another name and then given its own, so a cleaner never sees a
    // ".lock" that is not held yet.
    const int lock = fd < 0 ? -1
                            : ::openat(fd, kNewLockName,
                                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0 ||
        ::renameat(fd, kNewLockName, fd, kLockName) != 0) {
        // errno is saved because the cleanup calls may change it, so the caller sees the failure
        // that stopped the making; m_strFolder stays empty, so the next call tries again.
        const int err = errno;
        if (lock >= 0) {
            ::unlinkat(fd, kNewLockName, 0);
            ::close(lock);
        }
        if (fd >= 0)
            ::close(fd);
        ::rmdir(made.c_str());
        errno = err;
        return m_strFolder;
    }
    // Both descriptors stay open until Remove; the open lock descriptor is what keeps the flock
    // held.
    m_nDirFd = fd;
    m_nLockFd = lock;
    m_strFolder = made;
    return m_strFolder;
}

std::set<std::string> CPreviewFolder::Entries() const {
    std::set<std::string> names;
    if (m_nDirFd < 0)
        return names;
    for (std::string& name : NonFolderEntries(m_nDirFd)) {
        // ".lock" is never reported, so it is never recorded as written and never cleared.
        if (name != kLockName)
            names.insert(std::move(name));
    }
    return names;
}

void CPreviewFolder::RecordNewSince(const std::set<std::string>& before) {
    // For example, with before {a} and the folder now holding {a, b}, only b is added; names
    // already recorded stay.
    for (const std::string& name : Entries()) {
        if (!before.contains(name))
            m_written.insert(name);
    }
}

void CPreviewFolder::ClearWritten(const std::set<std::string>& keep) {
    std::set<std::string> kept;
    for (const std::string& name : m_written) {
        if (keep.contains(name))
            kept.insert(name);
        else if (m_nDirFd >= 0)
            ::unlinkat(m_nDirFd, name.c_str(), 0);
    }
    m_written.swap(kept);
}

void CPreviewFolder::Remove() {
    if (m_strFolder.empty())
        return;
    // m_strFolder is set only together with both descriptors, so they are valid here.
    ClearWritten();
    ::unlinkat(m_nDirFd, kLockName, 0);
    ::close(m_nDirFd);
    ::close(m_nLockFd);
    m_nDirFd = -1;
    m_nLockFd = -1;
    ::rmdir(m_strFolder.c_str()); // only when empty: what others put there stays
    m_strFolder.clear();
}
