/*
 * Writes new file content into a temporary file created with mkostemp in the destination's folder,
 * then either renames it over an existing target (Commit) or gives it a name only if that name is
 * free (ClaimName). Calls run in this order: Open or OpenInFolder creates the temporary, Write
 * fills a 64 KB buffer, and Finish sets the mode, fsyncs and closes. On every I/O error Fail
 * closes and unlinks the temporary before throwing, and the destructor removes a temporary that
 * was never renamed. The same file also reads files whole: ReadTextFile enforces a size limit and
 * checks the first line. CurrentUmask and FollowLinks supply the mode and the resolved target.
 */
#include "platform/file/atomicfile.h"

#include "platform/file/fileexception.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Write flushes once the buffered bytes plus the new data would pass 65536.
constexpr size_t kBufferSize = 1 << 16;
constexpr int kMaxLinks = 40; // what the kernel follows before ELOOP

// Examples: "a/b" gives "a", "/x" gives "/", and "x" gives ".". The result names both the
// temporary's folder and the base for relative link targets.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Renames from to to only when to does not exist. Falls back to link + unlink on file systems
// without RENAME_NOREPLACE.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    // RENAME_NOREPLACE makes the rename fail with EEXIST when to exists. EINVAL, ENOSYS and
    // ENOTSUP mean the flag itself is unsupported, and only those reach the fallback.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    // link also fails with EEXIST when to exists, so the fallback keeps the no-replace rule. The
    // unlink result is ignored because the content already has its new name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}
} // namespace

// Scans for the "Umask:" line and parses it as octal, so "Umask:\t0027" gives 027. It returns 022
// when the file cannot be opened or has no such line.
mode_t CurrentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return 022;
    char line[256];
    mode_t mask = 022;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// Iterations 0 to kMaxLinks check 41 paths, so a chain of 40 links resolves and a 41st link ends
// in ELOOP.
bool FollowLinks(const std::string& path, std::string& out) {
    std::string current = path;
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat st {};
        // An lstat failure also ends the walk, so a dangling link yields the path it points to,
        // where Open later creates the file.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = current;
            return true;
        }
        // The size is the link text's length plus one. PATH_MAX is used when lstat reports no
        // size.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0)
            return false;
        const std::string target(buf.data(), static_cast<size_t>(n));
        // An absolute target replaces the path. A relative one joins the link's folder, so
        // "/a/b/l" pointing to "c" gives "/a/b/c".
        if (!target.empty() && target.front() == '/')
            current = target;
        else
            current = FolderOf(current) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

CAtomicFile::~CAtomicFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_strTemp.empty())
        ::unlink(m_strTemp.c_str());
}

bool CAtomicFile::Open(const std::string& path, bool followLinks) {
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return false;
    }
    std::string target = path;
    if (followLinks && !FollowLinks(path, target))
        return false;
    struct stat st {};
    // The checks are skipped for a link here, because Commit's rename replaces the link entry
    // itself.
    if (!followLinks && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // The link itself is replaced.
    } else if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        // Replacing a device or a FIFO by a file would break whatever uses it.
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return false;
        }
        // Without any write bit the file is read-only on purpose, whoever runs us. Copies
        // (followLinks false) replace the folder entry, which is the folder's permission.
        if (followLinks && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
            errno = EACCES;
            return false;
        }
    } else if (errno != ENOENT) {
        return false; // ENAMETOOLONG, ENOTDIR, EACCES, ...
    }
    // The temporary sits in the target's folder so that the final rename stays on one file system.
    if (!OpenInFolder(FolderOf(target)))
        return false;
    // These are set after OpenInFolder, which had stored the folder and cleared m_bHasTarget.
    m_strPath = target;
    m_bHasTarget = true;
    return true;
}

bool CAtomicFile::OpenInFolder(const std::string& folder) {
    std::string templ = (folder.empty() ? std::string(".") : folder);
    if (templ.back() != '/')
        templ.push_back('/');
    // mkostemp replaces the six X characters and creates the file exclusively. O_CLOEXEC keeps the
    // descriptor out of programs started by this process.
    templ += ".zephra-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkostemp rewrites the name in place, hence the mutable copy in buf.
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_strPath = folder;
    m_bHasTarget = false;
    m_strTemp = buf.data();
    m_bFinished = false;
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    return true;
}

// Closes and unlinks the temporary so no partial file is left, then throws naming m_strPath, which
// is the folder when the file came from OpenInFolder.
void CAtomicFile::Fail(int err) {
    const std::string cause = std::strerror(err);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.empty()) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    throw CFileException(m_strPath, cause);
}

void CAtomicFile::Flush() {
    WriteOut(m_buffer);
    m_buffer.clear();
}

// write may accept fewer bytes than asked, so the loop advances p until all are out. An EINTR is
// retried without losing data.
void CAtomicFile::WriteOut(std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void CAtomicFile::Write(std::string_view data) {
    if (m_fd < 0)
        throw CFileException(m_strPath, "file is not open");
    // Example: with 60000 bytes buffered and 10000 bytes arriving, 70000 > 65536, so the 60000 are
    // flushed and the 10000 buffered. Data of 65536 bytes or more is written out after the flush.
    if (m_buffer.size() + data.size() > kBufferSize) {
        Flush();
        if (data.size() >= kBufferSize) {
            // Straight from the caller's text: a copy would hold it twice.
            WriteOut(data);
            return;
        }
    }
    m_buffer.append(data);
}

// With umask 022 and no SetMode, this gives 0644.
mode_t CAtomicFile::NewFileMode() const {
    return m_bModeSet ? m_mode : (0666 & ~CurrentUmask());
}

void CAtomicFile::Finish() {
    // m_bFinished lets ClaimName be retried after EEXIST without writing or syncing again.
    if (m_bFinished)
        return;
    if (m_fd < 0)
        throw CFileException(m_strPath, "file is not open");
    Flush();
    struct stat st {};
    mode_t mode = NewFileMode();
    // An existing target's full bits, including setuid, setgid and sticky, carry over when SetMode
    // was not called.
    if (!m_bModeSet && m_bHasTarget && ::stat(m_strPath.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    // fsync comes before any rename, so the name never leads to content that is not yet on disk.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    // m_fd is cleared before close, so Fail does not close the descriptor a second time.
    m_fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
    m_bFinished = true;
}

void CAtomicFile::Commit() {
    if (!m_bHasTarget)
        throw CFileException(m_strPath, "no target to replace");
    Finish();
    // On failure Fail unlinks the temporary and the target stays as it was. Clearing m_strTemp
    // afterwards stops the destructor from deleting the renamed file.
    if (::rename(m_strTemp.c_str(), m_strPath.c_str()) != 0)
        Fail(errno);
    m_strTemp.clear();
}

bool CAtomicFile::ClaimName(const std::string& target) {
    Finish();
    // An empty m_strTemp means the content already took a name in an earlier call.
    if (m_strTemp.empty())
        throw CFileException(target, "file is not open");
    if (RenameNoReplace(m_strTemp, target)) {
        m_strTemp.clear();
        m_strPath = target;
        return true;
    }
    // The temporary stays finished and in place, so the caller can try another name.
    if (errno == EEXIST)
        return false;
    const int err = errno;
    // Setting m_strPath here makes the exception name the wanted target rather than the folder.
    m_strPath = target;
    Fail(err);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    std::string data;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            throw CFileException(path, std::strerror(err));
        }
        data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // out changes only on success, so a read error that throws leaves it as it was.
    out.swap(data);
    return true;
}

bool ReadTextFile(const std::string& path, CLargePageText& out, off_t maxSize,
                  bool (*firstLineOk)(std::string_view line)) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the kind is checked on
    // the open file, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    // The destructor closes fd on every return and on a throw.
    struct CCloser {
        int fd;
        ~CCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // The size is checked before anything is read. With the 256 MB limit, a 300 MB file is refused
    // at once.
    if (st.st_size > maxSize) {
        errno = EFBIG;
        return false;
    }
    constexpr size_t kFirstLineMax = 4096;
    CLargePageText data;
    // Reserving the full size at once lets a file of 4 MB or more get a single huge-page mapping.
    data.reserve(static_cast<size_t>(st.st_size));
    bool firstLineSeen = false;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(path, std::strerror(errno));
        }
        data.append(chunk, static_cast<size_t>(n));
        // A file that grows while it is read is still held to the limit.
        if (data.size() > static_cast<size_t>(maxSize)) {
            errno = EFBIG;
            return false;
        }
        // Reading waits until CR or LF appears or more than 4096 bytes are held. A 64 KB chunk
        // with no line end, or a first line of 5000 bytes, is refused.
        if (!firstLineSeen) {
            const size_t end = data.find_first_of("\r\n");
            if (end == std::string::npos && data.size() <= kFirstLineMax)
                continue;
            firstLineSeen = true;
            if (end == std::string::npos || end > kFirstLineMax ||
                (firstLineOk != nullptr && !firstLineOk(std::string_view(data).substr(0, end)))) {
                errno = EILSEQ;
                return false;
            }
        }
    }
    // A file that ends before any CR or LF, within 4096 bytes, is checked whole as its first line.
    // An empty file is accepted without calling firstLineOk.
    if (!firstLineSeen && !data.empty() && firstLineOk != nullptr && !firstLineOk(data)) {
        errno = EILSEQ;
        return false;
    }
    out.swap(data);
    return true;
}

std::string ReadTextFileCause(int err) {
    switch (err) {
    case EFBIG:
        // The text uses kMaxWidgetFileSize, shifted right by 20 to give 256, whatever maxSize the
        // read was given.
        return "larger than the " + std::to_string(kMaxWidgetFileSize >> 20) +
               " MB a widget file may have";
    case EILSEQ:
        return "not a widget file (its first line is not the one widget files begin with)";
    case EINVAL:
        return "not a regular file";
    case EISDIR:
        return std::strerror(EISDIR);
    default:
        return {};
    }
}
