// A preloaded library that makes one chosen system call of a process fail, to prove that saves
// survive every failure. Calls are grouped in classes (open, write, fsync, rename, link, copy,
// unlink, mkdir, fchmod, close); only calls on files inside the scope folders count: a path
// under one of them, or a file descriptor opened on such a path.
//
// Control, either from the environment when the process starts (for programs run as children):
//   ZEPHRA_FAULT_SCOPE   folders, ':'-separated, each ending with '/'
//   ZEPHRA_FAULT         "class:n:errno": the n-th call of class in scope fails with errno
//   ZEPHRA_FAULT_REPORT  a file that receives, at exit, one line "class count" per class and
//                        "fired 0|1"
// or in process through the C functions below (looked up with dlsym).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The order of these values is the index into kClassNames and g_counts, and kCount sizes both
// arrays, so a new class must be added before kCount and named at the same position below.
enum Class {
    kOpen,
    kWrite,
    kFsync,
    kRename,
    kLink,
    kCopy,
    kUnlink,
    kMkdir,
    kFchmod,
    kClose,
    kCount
};
// These spellings are what ZEPHRA_FAULT, zephra_fault_arm and zephra_fault_count are matched
// against and what the exit report prints.
static const char* const kClassNames[kCount] = {"open", "write",  "fsync", "rename", "link",
                                                "copy", "unlink", "mkdir", "fchmod", "close"};

#define kMaxScopes 8
// Descriptors at or above this bound are never marked, so calls on them never count and never
// fail.
#define kMaxFds 65536

// Each scope is a plain prefix. With "/t/out/" the path "/t/out/w.wgt" matches, while the trailing
// '/' keeps "/t/outer/w.wgt" out.
static char g_scopes[kMaxScopes][4096];
static int g_nScopes = 0;
static bool g_scopedFd[kMaxFds];
// Only calls in scope are counted. Counts keep growing after the armed call has failed and go back
// to zero only through zephra_fault_reset.
static long g_counts[kCount];
// -1 means nothing is armed. g_armedAt is 1-based, compared against the count after it has been
// incremented.
static int g_armedClass = -1;
static long g_armedAt = 0;
static int g_armedErrno = 0;
// Lets an arming fire at most once: later calls pass even if a count were to meet g_armedAt again.
static bool g_fired = false;
static char g_report[4096];

// Relative paths and null never count; only absolute paths are compared against the prefixes.
static bool InScope(const char* path) {
    if (path == NULL || path[0] != '/')
        return false;
    for (int i = 0; i < g_nScopes; ++i) {
        if (strncmp(path, g_scopes[i], strlen(g_scopes[i])) == 0)
            return true;
    }
    return false;
}

static bool FdInScope(int fd) {
    return fd >= 0 && fd < kMaxFds && g_scopedFd[fd];
}

static void Track(int fd, bool scoped) {
    if (fd >= 0 && fd < kMaxFds)
        g_scopedFd[fd] = scoped;
}

// Counts a call in scope; true (errno set) when it is the one to fail.
static bool Fail(enum Class cls) {
    // Incrementing before the comparison makes the count 1-based. With at = 3, the first two
    // scoped calls of the class go through and the third returns true with the armed errno, while
    // the caller skips the real call.
    const long n = ++g_counts[cls];
    if (g_armedClass == (int)cls && n == g_armedAt && !g_fired) {
        g_fired = true;
        errno = g_armedErrno;
        return true;
    }
    return false;
}

// dlsym gives an object pointer; POSIX guarantees it converts to the function's type.
static void (*NextSymbol(const char* name))(void) {
    // RTLD_NEXT yields the definition that follows this library in lookup order, so each wrapper
    // reaches the real call instead of itself.
    void* symbol = dlsym(RTLD_NEXT, name);
    void (*function)(void) = NULL;
    memcpy(&function, &symbol, sizeof function);
    return function;
}
// The symbol is looked up again on every call; nothing is cached.
#define NEXT(type, name) ((type)NextSymbol(name))

// Replaces every earlier scope. A null or empty list leaves none, after which nothing counts.
// Empty pieces, as in "a::b", and pieces of 4096 characters or more are skipped, and pieces beyond
// the eighth are dropped. "/s/src/:/s/out/" gives two scopes.
static void SetScopes(const char* list) {
    g_nScopes = 0;
    if (list == NULL)
        return;
    const char* p = list;
    while (*p != '\0' && g_nScopes < kMaxScopes) {
        const char* end = strchr(p, ':');
        const size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len > 0 && len < sizeof g_scopes[0]) {
            memcpy(g_scopes[g_nScopes], p, len);
            g_scopes[g_nScopes][len] = '\0';
            ++g_nScopes;
        }
        if (end == NULL)
            break;
        p = end + 1;
    }
}

// Runs when the library is loaded, before main, so a child started with the environment variables
// is configured before its first call. If the text does not parse as three fields, or the class
// name is unknown, nothing is armed.
__attribute__((constructor)) static void Init(void) {
    SetScopes(getenv("ZEPHRA_FAULT_SCOPE"));
    const char* fault = getenv("ZEPHRA_FAULT");
    if (fault != NULL) {
        char cls[32] = {0};
        long at = 0;
        int err = 0;
        // The class field takes at most 31 lower-case letters, so the text after them must begin
        // with ':' for the whole pattern to match.
        if (sscanf(fault, "%31[a-z]:%ld:%d", cls, &at, &err) == 3) {
            for (int i = 0; i < kCount; ++i) {
                if (strcmp(cls, kClassNames[i]) == 0) {
                    g_armedClass = i;
                    g_armedAt = at;
                    g_armedErrno = err;
                }
            }
        }
    }
    const char* report = getenv("ZEPHRA_FAULT_REPORT");
    if (report != NULL)
        snprintf(g_report, sizeof g_report, "%s", report);
}

// Runs at normal process exit. It reaches open, write and close through NEXT, so writing the
// report is neither counted nor ever made to fail. It writes one "name count" line per class, then
// "fired 0|1".
__attribute__((destructor)) static void Report(void) {
    if (g_report[0] == '\0')
        return;
    char text[1024];
    int len = 0;
    for (int i = 0; i < kCount; ++i)
        len += snprintf(text + len, sizeof text - (size_t)len, "%s %ld\n", kClassNames[i],
                        g_counts[i]);
    len += snprintf(text + len, sizeof text - (size_t)len, "fired %d\n", g_fired ? 1 : 0);
    // O_TRUNC replaces the report of any earlier run at the same path.
    const int fd = NEXT(int (*)(const char*, int, ...),
                        "open")(g_report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!NEXT(ssize_t(*)(int, const void*, size_t), "write")(fd, text, (size_t)len);
        NEXT(int (*)(int), "close")(fd);
    }
}

// The mode vararg is read only when O_CREAT or O_TMPFILE asks for it. It is read as int because a
// mode_t argument arrives promoted.
#define MODE_ARGUMENT(flags, args)                                                                 \
    (((flags) & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(args, int) : 0)

// A relative path counts when it is resolved against a marked directory descriptor. AT_FDCWD is
// excluded, so cwd-relative names never count. A failed open creates nothing and returns -1 before
// the real call.
static int OpenCommon(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    const bool scoped =
        InScope(path) || (path != NULL && path[0] != '/' && dirfd != AT_FDCWD && FdInScope(dirfd));
    if (scoped && Fail(kOpen))
        return -1;
    const int fd = NEXT(int (*)(int, const char*, int, ...), name)(dirfd, path, flags, mode);
    // An unscoped result is marked false as well, so a reused descriptor number never inherits an
    // earlier mark.
    Track(fd, scoped);
    return fd;
}

// In-process control.
__attribute__((visibility("default"))) void zephra_fault_scope(const char* folders) {
    SetScopes(folders);
}
// A null or unknown class disarms. Counts are not reset here, so n counts from the last
// zephra_fault_reset; the tests call reset first.
__attribute__((visibility("default"))) void zephra_fault_arm(const char* cls, long at, int err) {
    g_armedClass = -1;
    for (int i = 0; i < kCount; ++i) {
        if (cls != NULL && strcmp(cls, kClassNames[i]) == 0)
            g_armedClass = i;
    }
    g_armedAt = at;
    g_armedErrno = err;
    // Disarming keeps the answer of zephra_fault_fired.
    if (g_armedClass >= 0)
        g_fired = false;
}
// Clears counts, arming and the fired flag. The scopes are kept.
__attribute__((visibility("default"))) void zephra_fault_reset(void) {
    for (int i = 0; i < kCount; ++i)
        g_counts[i] = 0;
    g_armedClass = -1;
    g_fired = false;
}
// Answers -1 for an unknown name; cls must not be null.
__attribute__((visibility("default"))) long zephra_fault_count(const char* cls) {
    for (int i = 0; i < kCount; ++i) {
        if (strcmp(cls, kClassNames[i]) == 0)
            return g_counts[i];
    }
    return -1;
}
__attribute__((visibility("default"))) int zephra_fault_fired(void) {
    return g_fired ? 1 : 0;
}

// The calls.
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = MODE_ARGUMENT(flags, args);
    va_end(args);
    return OpenCommon("openat", AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = MODE_ARGUMENT(flags, args);
    va_end(args);
    return OpenCommon("openat64", AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = MODE_ARGUMENT(flags, args);
    va_end(args);
    return OpenCommon("openat", dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = MODE_ARGUMENT(flags, args);
    va_end(args);
    return OpenCommon("openat64", dirfd, path, flags, mode);
}
// The fortified entry points take no mode. Routing them through OpenCommon keeps those opens
// counted too.
int __open_2(const char* path, int flags) {
    return OpenCommon("openat", AT_FDCWD, path, flags, 0);
}
int __open64_2(const char* path, int flags) {
    return OpenCommon("openat64", AT_FDCWD, path, flags, 0);
}
// Same flags as the open call that creat stands for.
int creat(const char* path, mode_t mode) {
    return OpenCommon("openat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// Scope is judged on the template before its X's are replaced. A failed call leaves the template
// and the folder untouched.
int mkostemp(char* templ, int flags) {
    const bool scoped = InScope(templ);
    if (scoped && Fail(kOpen))
        return -1;
    const int fd = NEXT(int (*)(char*, int), "mkostemp")(templ, flags);
    Track(fd, scoped);
    return fd;
}
int mkstemp(char* templ) {
    const bool scoped = InScope(templ);
    if (scoped && Fail(kOpen))
        return -1;
    const int fd = NEXT(int (*)(char*), "mkstemp")(templ);
    Track(fd, scoped);
    return fd;
}

// Only the descriptor decides. Writes to unmarked descriptors, such as stdout, pass uncounted.
ssize_t write(int fd, const void* data, size_t size) {
    if (FdInScope(fd) && Fail(kWrite))
        return -1;
    return NEXT(ssize_t(*)(int, const void*, size_t), "write")(fd, data, size);
}

// fsync and fdatasync share one class and one count.
int fsync(int fd) {
    if (FdInScope(fd) && Fail(kFsync))
        return -1;
    return NEXT(int (*)(int), "fsync")(fd);
}
int fdatasync(int fd) {
    if (FdInScope(fd) && Fail(kFsync))
        return -1;
    return NEXT(int (*)(int), "fdatasync")(fd);
}

int fchmod(int fd, mode_t mode) {
    if (FdInScope(fd) && Fail(kFchmod))
        return -1;
    return NEXT(int (*)(int, mode_t), "fchmod")(fd, mode);
}

// The mark is cleared before the real close, whether or not the close then succeeds. A close is
// only counted, and so only failed, after the real close returned 0.
int close(int fd) {
    const bool scoped = FdInScope(fd);
    Track(fd, false);
    const int result = NEXT(int (*)(int), "close")(fd);
    // A close that reports a late write error has still released the descriptor.
    if (scoped && result == 0 && Fail(kClose))
        return -1;
    return result;
}

// Judged by the path strings alone; in the at-variants the directory descriptors play no part, so
// only absolute names count. The call counts when either end is in scope.
int rename(const char* from, const char* to) {
    if ((InScope(from) || InScope(to)) && Fail(kRename))
        return -1;
    return NEXT(int (*)(const char*, const char*), "rename")(from, to);
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
    if ((InScope(from) || InScope(to)) && Fail(kRename))
        return -1;
    return NEXT(int (*)(int, const char*, int, const char*), "renameat")(fromfd, from, tofd, to);
}
int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
    if ((InScope(from) || InScope(to)) && Fail(kRename))
        return -1;
    return NEXT(int (*)(int, const char*, int, const char*, unsigned int),
                "renameat2")(fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to) {
    if ((InScope(from) || InScope(to)) && Fail(kLink))
        return -1;
    return NEXT(int (*)(const char*, const char*), "link")(from, to);
}
int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
    if ((InScope(from) || InScope(to)) && Fail(kLink))
        return -1;
    return NEXT(int (*)(int, const char*, int, const char*, int), "linkat")(fromfd, from, tofd, to,
                                                                            flags);
}

// copy_file_range, sendfile and sendfile64 share the copy class, and count when either descriptor
// is marked.
ssize_t copy_file_range(int in, off64_t* inOff, int out, off64_t* outOff, size_t len,
                        unsigned int flags) {
    if ((FdInScope(in) || FdInScope(out)) && Fail(kCopy))
        return -1;
    return NEXT(ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned int),
                "copy_file_range")(in, inOff, out, outOff, len, flags);
}
ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    if ((FdInScope(in) || FdInScope(out)) && Fail(kCopy))
        return -1;
    return NEXT(ssize_t(*)(int, int, off_t*, size_t), "sendfile")(out, in, offset, count);
}
ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) {
    if ((FdInScope(in) || FdInScope(out)) && Fail(kCopy))
        return -1;
    return NEXT(ssize_t(*)(int, int, off64_t*, size_t), "sendfile64")(out, in, offset, count);
}

int unlink(const char* path) {
    if (InScope(path) && Fail(kUnlink))
        return -1;
    return NEXT(int (*)(const char*), "unlink")(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    // Relative paths count through a marked dirfd. AT_FDCWD is negative, so FdInScope rejects it
    // without a separate check. path must not be null.
    const bool scoped = InScope(path) || (path[0] != '/' && FdInScope(dirfd));
    if (scoped && Fail(kUnlink))
        return -1;
    return NEXT(int (*)(int, const char*, int), "unlinkat")(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    if (InScope(path) && Fail(kMkdir))
        return -1;
    return NEXT(int (*)(const char*, mode_t), "mkdir")(path, mode);
}
// Only an absolute path can count here; dirfd is not consulted.
int mkdirat(int dirfd, const char* path, mode_t mode) {
    if (InScope(path) && Fail(kMkdir))
        return -1;
    return NEXT(int (*)(int, const char*, mode_t), "mkdirat")(dirfd, path, mode);
}
