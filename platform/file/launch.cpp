/*
 * Splits a command text into words the way a POSIX shell would and starts a program directly with
 * fork and exec, without a shell. The child reports a failed chdir or exec by writing errno into a
 * close-on-exec pipe. A successful exec closes that pipe, so the parent's read sees end of file.
 * The parent then polls for up to graceMs, and if the program ended with an error it takes the
 * first line of its standard error from a nameless temporary file. A child still running after the
 * wait is reaped by a detached thread.
 */
#include "platform/file/launch.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

bool SplitCommandLine(std::string_view text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only space, tab and newline separate words.
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t end = text.find('\'', i + 1);
            if (end == std::string_view::npos) {
                words.clear();
                return false;
            }
            word.append(text.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                // Inside double quotes, a backslash before any other character stays, so "a\b"
                // keeps both characters.
                if (text[j] == '\\' && j + 1 < text.size()) {
                    const char next = text[j + 1];
                    if (next == '"' || next == '\\' || next == '$' || next == '`') {
                        word.push_back(next);
                        ++j;
                        continue;
                    }
                    if (next == '\n') {
                        ++j;
                        continue;
                    }
                }
                word.push_back(text[j]);
            }
            // Reaching the end of text means the closing double quote was never found.
            if (j >= text.size()) {
                words.clear();
                return false;
            }
            i = j;
        } else if (c == '\\') {
            if (i + 1 >= text.size()) {
                words.clear();
                return false;
            }
            // Outside quotes, a backslash-newline joins lines and leaves neither character in the
            // word.
            if (text[i + 1] != '\n')
                word.push_back(text[i + 1]);
            ++i;
        } else {
            word.push_back(c);
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return true;
}

namespace {

// An unlinked file for the child's error output: unlike a pipe it never fills up and never
// breaks when we stop reading.
int PrivateErrorFile() {
    // TMPDIR is used only when it is an absolute path.
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
#ifdef O_TMPFILE
    // O_TMPFILE makes a file with no name. The mkostemp-and-unlink fallback gives the same
    // nameless result, and -1 leaves the child's standard error unchanged.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    std::string templ = folder + "/zephra-launch-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int made = ::mkostemp(buf.data(), O_CLOEXEC);
    if (made >= 0)
        ::unlink(buf.data());
    return made;
}

// pread reads from offset 0, since the child's writes moved the shared offset. Only the first 4096
// bytes count, and "\n  Error: x \r\n" gives "Error: x".
std::string FirstLine(int fd) {
    std::string text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        line.erase(0, first == std::string::npos ? line.size() : first);
        if (!line.empty())
            return line;
        start = end + 1;
    }
    return {};
}

} // namespace

std::string LaunchProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                          int graceMs) {
    if (argv.empty() || argv[0].empty())
        return std::strerror(ENOENT);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return std::strerror(errno);
    // The descriptor is made before fork so that the child inherits it. dup2 clears FD_CLOEXEC on
    // the new descriptor, so standard error survives the exec.
    const int errFd = PrivateErrorFile();
    // This is decided before fork so the child does no allocation.
    const bool search = argv[0].find('/') == std::string::npos;

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(status[0]);
        ::close(status[1]);
        if (errFd >= 0)
            ::close(errFd);
        return std::strerror(err);
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::setsid();
        if (errFd >= 0)
            ::dup2(errFd, STDERR_FILENO);
        int err = 0;
        // A failed chdir is reported through the pipe exactly like a failed exec.
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            err = errno;
        if (err == 0) {
            if (search)
                ::execvp(args[0], args.data());
            else
                ::execv(args[0], args.data());
            err = errno;
        }
        (void)!::write(status[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(status[1]);
    int childErr = 0;
    ssize_t got;
    do {
        got = ::read(status[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    // A full int means exec or chdir failed. The child exits with 127 and is reaped here at once.
    if (got == static_cast<ssize_t>(sizeof childErr)) {
        ::waitpid(pid, nullptr, 0);
        if (errFd >= 0)
            ::close(errFd);
        return std::strerror(childErr);
    }

    // Started: a program that fails at once (a browser refusing to run as root) ends within
    // moments, and its first line of error output says why.
    int wstatus = 0;
    pid_t done = 0;
    // Polls every 10 ms until the child ends or graceMs passes. A graceMs of 0 checks once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    for (;;) {
        done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string cause;
    if (done == pid) {
        // A nonzero exit status or death by a signal counts as failure.
        const bool failed = !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0;
        if (failed) {
            cause = errFd >= 0 ? FirstLine(errFd) : std::string();
            if (cause.empty())
                cause = WIFEXITED(wstatus)
                            ? "exit status " + std::to_string(WEXITSTATUS(wstatus))
                            : "killed by signal " + std::to_string(WTERMSIG(wstatus));
        }
    } else if (done == 0) {
        // Still running: someone must reap it when it ends.
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
    if (errFd >= 0)
        ::close(errFd);
    return cause;
}
