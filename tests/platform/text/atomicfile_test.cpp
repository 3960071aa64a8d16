/*
 * Tests CAtomicFile, which collects data given to Write after Open and puts it in place of the
 * target only on Commit or ClaimName, so a destroyed object without either leaves the target as it
 * was. Each test works in a fresh folder from TempDir and checks the content through
 * ReadWholeFile, the permission bits through stat, and the folder's entry count to show no
 * temporary file stays behind. The file also replaces umask for the whole test program, so a write
 * that sets the mask instead of reading it through CurrentUmask is caught.
 */
#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A folder with a unique name under the system temporary folder, made by mkdtemp filling in the
// XXXXXX, and removed with everything in it when the object goes out of scope.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "zephra-atomic-XXXXXX").string();
        path = ::mkdtemp(templ.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Counts the folder's direct entries only; a count above the files a test made means a temporary
// file was left behind.
size_t EntriesIn(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}
} // namespace

// The first Commit creates the file and chmod then gives it 0640, so the second Commit, replacing
// it with 200000 bytes, must carry 0640 over to the new file.
TEST(AtomicFile, ReplacesTargetAndKeepsItsMode) {
    TempDir dir;
    const std::string target = (dir.path / "a.wgt").string();
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        f.Write("old");
        f.Commit();
    }
    ::chmod(target.c_str(), 0640);
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        f.Write(std::string(200000, 'n'));
        f.Commit();
    }
    std::string content;
    ASSERT_TRUE(ReadWholeFile(target, content));
    EXPECT_EQ(content, std::string(200000, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(dir.path), 1u);
}

// Small writes are gathered in a buffer and large ones go out as they are: whatever the mix of
// sizes around the buffer's (64 KiB), the file holds the writes in order.
TEST(AtomicFile, WritesOfEverySizeArriveInOrder) {
    TempDir dir;
    const std::string target = (dir.path / "mix.wgt").string();
    // The pairs 65530 + 6 and 65535 + 1 each add up to exactly 65536, and 0 sends an empty piece,
    // so writes that just fill, just miss or overrun the buffer all occur.
    const std::vector<size_t> sizes = {10, 70000, 5, 65536, 65530, 6, 65535, 1, 0, 200000, 3};
    std::string expected;
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Each piece is made of its own letter ending in a newline, so a piece lost, doubled
            // or moved changes the content; the empty piece has no last character to set.
            std::string piece(sizes[i], static_cast<char>('a' + i));
            if (!piece.empty())
                piece.back() = '\n';
            f.Write(piece);
            expected += piece;
        }
        f.Commit();
    }
    std::string content;
    ASSERT_TRUE(ReadWholeFile(target, content));
    EXPECT_EQ(content.size(), expected.size());
    // EXPECT_TRUE prints only the expression on failure, not the two strings of about 400000
    // characters; the size check above reports the lengths.
    EXPECT_TRUE(content == expected);
}

TEST(AtomicFile, AbandonedWriteLeavesEarlierFileWhole) {
    TempDir dir;
    const std::string target = (dir.path / "a.wgt").string();
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        f.Write("precious");
        f.Commit();
    }
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        // The second object is dropped with "half" written but never committed.
        f.Write("half");
        // destroyed without Commit, as when an exception unwinds
    }
    std::string content;
    ASSERT_TRUE(ReadWholeFile(target, content));
    EXPECT_EQ(content, "precious");
    // One entry means the second object's temporary file was removed too.
    EXPECT_EQ(EntriesIn(dir.path), 1u);
}

TEST(AtomicFile, OpenFailsForMissingFolderOrDirectoryTarget) {
    TempDir dir;
    CAtomicFile f;
    // Open returns false when the target's folder does not exist and when the target is itself a
    // folder, and ReadWholeFile does the same for a missing file and a folder.
    EXPECT_FALSE(f.Open((dir.path / "no" / "such.wgt").string()));
    EXPECT_FALSE(f.Open(dir.path.string()));
    std::string content;
    EXPECT_FALSE(ReadWholeFile((dir.path / "missing").string(), content));
    EXPECT_FALSE(ReadWholeFile(dir.path.string(), content));
}

TEST(AtomicFile, CommitIntoVanishedFolderThrows) {
    // The folder disappears between Open and Commit: the rename fails and must be reported,
    // never taken for success.
    TempDir dir;
    const std::string target = (dir.path / "a.wgt").string();
    CAtomicFile f;
    ASSERT_TRUE(f.Open(target));
    f.Write("x");
    // Removing the folder takes the temporary file with it, so Commit has nothing to rename.
    fs::remove_all(dir.path);
    EXPECT_THROW(f.Commit(), CFileException);
}

// Every call of umask in this process comes here: a file write must read the mask, never set it
// (setting it to 0 and back races with every other thread that creates files).
namespace {
// Atomic, since umask may be called from any thread in the process.
std::atomic<int> g_nUmaskCalls{0};
}
// Forwards through the raw system call rather than the C library, so the real mask still changes
// and the function does not call itself.
extern "C" mode_t umask(mode_t mask) {
    ++g_nUmaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

TEST(AtomicFile, NewFilesTakeTheUmaskWithoutChangingIt) {
    TempDir dir;
    // Sets 027 through the raw call so that the counter, reset just after, counts only the calls
    // made by the file write.
    const mode_t old = static_cast<mode_t>(::syscall(SYS_umask, 027));
    g_nUmaskCalls = 0;
    const std::string target = (dir.path / "new.wgt").string();
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target));
        f.Write("x");
        f.Commit();
    }
    EXPECT_EQ(g_nUmaskCalls, 0);
    // CurrentUmask must still answer 027, showing the write left the mask as it found it.
    EXPECT_EQ(CurrentUmask(), 027u);
    ::syscall(SYS_umask, old);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // A new file gets 0666 with the mask's bits cleared: 0666 & ~027 = 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, TargetsThatMustNotBeReplacedAreRefusedWhenOpened) {
    TempDir dir;
    const std::string readOnly = (dir.path / "ro.wgt").string();
    std::ofstream(readOnly) << "keep";
    ::chmod(readOnly.c_str(), 0444);
    const std::string fifo = (dir.path / "fifo.wgt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path;
        int err;
    };
    // A read-only file must fail with EACCES, a FIFO with EINVAL, a 256-character name with
    // ENAMETOOLONG and a path ending in a slash with EISDIR, each at Open and before anything is
    // written.
    const Case cases[] = {
        {readOnly, EACCES},
        {fifo, EINVAL},
        {(dir.path / std::string(256, 'n')).string(), ENAMETOOLONG},
        {dir.path.string() + "/", EISDIR},
    };
    for (const Case& c : cases) {
        CAtomicFile f;
        errno = 0;
        EXPECT_FALSE(f.Open(c.path)) << c.path;
        EXPECT_EQ(errno, c.err) << c.path;
    }
    std::string content;
    ASSERT_TRUE(ReadWholeFile(readOnly, content));
    EXPECT_EQ(content, "keep");
    // The two entries are ro.wgt and fifo.wgt; the refused opens left nothing else.
    EXPECT_EQ(EntriesIn(dir.path), 2u) << "no temporary file left";

    // The temporary file's name is short: the longest name the folder takes can be written.
    const std::string longest = (dir.path / std::string(255, 'n')).string();
    CAtomicFile f;
    ASSERT_TRUE(f.Open(longest));
    f.Write("long");
    f.Commit();
    ASSERT_TRUE(ReadWholeFile(longest, content));
    EXPECT_EQ(content, "long");
}

// Open follows a symbolic link by default: TargetPath gives the file the link leads to, that file
// gets the content and keeps its 0640, and the link stays a link.
TEST(AtomicFile, LinksAreWrittenThroughUnlessTheCallerSaysOtherwise) {
    TempDir dir;
    fs::create_directories(dir.path / "real");
    const std::string real = (dir.path / "real/a.wgt").string();
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0640);
    const std::string link = (dir.path / "a.wgt").string();
    fs::create_symlink("real/a.wgt", link);
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(link));
        EXPECT_EQ(f.TargetPath(), dir.path.string() + "/real/a.wgt");
        f.Write("new");
        f.Commit();
    }
    std::string content;
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(ReadWholeFile(real, content));
    EXPECT_EQ(content, "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link that leads nowhere yet gets its file where it points.
    const std::string dangling = (dir.path / "d.wgt").string();
    fs::create_symlink("real/d.wgt", dangling);
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(dangling));
        f.Write("d");
        f.Commit();
    }
    ASSERT_TRUE(ReadWholeFile((dir.path / "real/d.wgt").string(), content));
    EXPECT_EQ(content, "d");

    // Not following: the link itself is replaced and its file stays.
    {
        CAtomicFile f;
        // With false the link is not followed, so the link becomes a regular file holding
        // "replaced".
        ASSERT_TRUE(f.Open(link, false));
        f.Write("replaced");
        f.Commit();
    }
    EXPECT_FALSE(fs::is_symlink(link));
    ASSERT_TRUE(ReadWholeFile(real, content));
    EXPECT_EQ(content, "new");
}

// ClaimName places the content under a name only while that name is free: the second object,
// opened on the same target, fails with EEXIST and can then claim another name. SetMode set before
// the claim decides the new file's bits, here 0600.
TEST(AtomicFile, ClaimingANameNeverReplacesAnything) {
    TempDir dir;
    const std::string a = (dir.path / "a.gif").string();
    CAtomicFile first;
    CAtomicFile second;
    ASSERT_TRUE(first.Open(a));
    ASSERT_TRUE(second.Open(a));
    first.Write("first");
    second.Write("second");
    first.SetMode(0600);
    EXPECT_TRUE(first.ClaimName(a));
    errno = 0;
    EXPECT_FALSE(second.ClaimName(a));
    EXPECT_EQ(errno, EEXIST);
    const std::string b = (dir.path / "a-2.gif").string();
    EXPECT_TRUE(second.ClaimName(b));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(a, content));
    EXPECT_EQ(content, "first");
    ASSERT_TRUE(ReadWholeFile(b, content));
    EXPECT_EQ(content, "second");
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Two entries: a.gif and a-2.gif, with no temporary file left from either object.
    EXPECT_EQ(EntriesIn(dir.path), 2u);
}
