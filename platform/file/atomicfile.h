#pragma once
// Replacing a file so that a failure never destroys the earlier one: the new content goes to a
// temporary file in the same folder, which is flushed to disk and renamed over the target.
//
// Targets. A target that is a symbolic link is written through: the file the link leads to is
// replaced and the link stays (a link that leads nowhere gets its file created where it points).
// A target that exists and is not writable (no write permission bit for anyone, or the system
// refuses write access) is refused, and so is a folder: a save never replaces what the user
// cannot write. Paths are taken as the system takes them: only '/' separates folders.
//
// Permission bits: those set with SetMode, else the target's when it existed, else 0666 less
// the process's umask. The umask is read from /proc/self/status, never by
// setting it: the file may be written from a process whose other threads create files too.

#include "platform/memory/largepages.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class CAtomicFile {
public:
    CAtomicFile() = default;
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    // Removes the temporary file when it was never renamed to a target.
    ~CAtomicFile();

    // Creates the temporary file beside path (beside the file a link at path leads to). Returns
    // false (errno kept) when it cannot be created, e.g. the folder does not exist or is not
    // writable, or when the target is refused: a folder (EISDIR), a file that is not writable
    // (EACCES), a name the file system cannot hold (ENAMETOOLONG), a link chain that does not
    // end (ELOOP). Nothing is changed then. The temporary file's own name is short, so every
    // target name the file system accepts can be written.
    // followLinks false: a link at path is itself replaced, never the file it leads to, and a
    // file there is replaced whatever its own permission bits (for copies into a folder whose
    // entries may lead anywhere, and whose earlier copies keep read-only sources' bits).
    bool Open(const std::string& path, bool followLinks = true);

    // Creates the temporary file in folder for content that is to take a name there with
    // ClaimName; nothing in the folder is checked or replaced. false (errno kept) when it cannot
    // be created.
    bool OpenInFolder(const std::string& folder);

    // Buffered write. Throws CFileException naming the target on an I/O error.
    void Write(std::string_view data);

    // Permission bits of the result, whether or not the target existed (copies keep their
    // source's bits). Without it a replaced target keeps its own bits.
    void SetMode(mode_t mode) {
        m_mode = mode & 07777;
        m_bModeSet = true;
    }

    // Flushes, syncs and renames over the target, keeping the target's permission bits when it
    // existed. Throws CFileException on failure; the target is then as it was.
    void Commit();

    // Flushes and syncs the content, then gives it the name target (a path in the same folder)
    // only when no directory entry holds that name: the check and the claim are one step of the
    // file system, so two processes can never both take a name. false with errno EEXIST when
    // the name is taken; the content stays ready for another ClaimName. Throws CFileException on
    // an I/O error.
    bool ClaimName(const std::string& target);

    // The file that Commit replaces: the path given to Open, or the file its link leads to.
    const std::string& TargetPath() const { return m_strPath; }

private:
    void Flush();
    // Writes data to the file as it is, retrying short writes; throws CFileException on an error.
    void WriteOut(std::string_view data);
    void Finish();
    mode_t NewFileMode() const;
    [[noreturn]] void Fail(int err);

    std::string m_strPath;
    std::string m_strTemp;
    std::string m_buffer;
    int m_fd = -1;
    bool m_bFinished = false;
    bool m_bHasTarget = false; // opened with Open, not OpenInFolder
    bool m_bModeSet = false;
    mode_t m_mode = 0;
};

// Reads a whole file into out. Returns false when it cannot be opened; throws CFileException on a
// read error after it was opened.
bool ReadWholeFile(const std::string& path, std::string& out);

// The largest widget file the readers take: far above any real widget, small enough that a
// mistaken file (a disk image, a sparse file) is refused before it is read.
inline constexpr off_t kMaxWidgetFileSize = off_t{256} << 20;

// ReadWholeFile for files of a known text form. Returns false, with out unchanged and nothing
// read beyond the first line, when path is not a regular file (errno EINVAL; EISDIR for a
// folder), is larger than maxSize (EFBIG), or its first line (the bytes up to the first CR or
// LF, at most 4096 of them) is refused by firstLineOk (EILSEQ). An empty file is taken.
// A FIFO or device is never opened for reading in a way that blocks. Throws CFileException on a
// read error after the file was opened.
// out is a text whose large room takes huge pages: such a file is read to be parsed at once.
bool ReadTextFile(const std::string& path, CLargePageText& out, off_t maxSize,
                  bool (*firstLineOk)(std::string_view line));

// Why ReadTextFile refused a file, from the errno it left: a text for a person, "" for errno
// values it does not set itself.
std::string ReadTextFileCause(int err);

// The process's file-creation mask, read without changing it (022 when the system does not tell).
mode_t CurrentUmask();

// The path a symbolic link chain at path leads to, followed as the system follows it (relative
// links from the link's own folder), up to 40 links; path itself when it is not a link. false
// with errno ELOOP for a longer chain, or the error of reading a link.
bool FollowLinks(const std::string& path, std::string& out);
