/*
 * Publishes a widget as a standalone HTML5 page plus its resource files into a folder.
 * PublishSources asks a bound widget for its web-form HTML5 block and its resource list and turns
 * them into sources, with the page last. CPublishPlan maps each source to a normalized path under
 * the folder, sets full URLs aside as not copied, and compares against existing files to find
 * clashes. Write then creates folders and writes each changed file. Paths are checked both when
 * planning and again while writing, and every failure throws CPublishError naming the path.
 */
#include "binding/publishfolder.h"

#include "binding/plaquet.h"
#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kScriptName = "zephracore.js";
constexpr const char* kClassName = "zephracore.class";

// Fills st for the caller and returns the bytes unchanged; a missing path, a non-regular file or a
// failed read throws, so callers never get partial text.
std::string ReadWhole(const std::string& path, struct stat* st) {
    if (::stat(path.c_str(), st) != 0)
        throw CPublishError(path + ": " + std::strerror(errno));
    if (!S_ISREG(st->st_mode))
        throw CPublishError(path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CPublishError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw CPublishError(path + ": cannot be read");
    return text.str();
}

// Returns empty when resolving fails; errno is then still the one realpath set, which Write
// reports.
std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// Matches only at a step boundary: with root "/srv/pub", "/srv/pub/a" is inside but "/srv/public"
// is not; root "/" holds every absolute path.
bool Inside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

// The steps of a web path + name under the folder; throws for one that would leave it.
std::vector<std::string> Steps(const std::string& relative) {
    // An empty path is refused as well, since it names no file.
    if (relative.empty() || relative.front() == '/')
        throw CPublishError(relative + ": an absolute web path would be written outside the "
                                       "folder; give a path relative to the page");
    std::vector<std::string> steps;
    size_t start = 0;
    // Runs while start <= size so the last step is read. Empty and "." steps are dropped:
    // "res/./img//a.png" gives res, img, a.png.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string step = relative.substr(start, end - start);
        if (step == "..")
            throw CPublishError(relative + ": a web path with '..' would be written outside the "
                                           "folder");
        if (!step.empty() && step != ".")
            steps.push_back(step);
        start = end + 1;
    }
    if (steps.empty())
        throw CPublishError(relative + ": no file name");
    return steps;
}

// Checks the folders on the way to the target under root (all existing ones must be folders
// inside root, links among them too) and the target itself (absent or a regular file, never a
// link). Creates missing folders when create is set. Returns the target's path.
std::string CheckWay(const std::string& dir, const std::string& root,
                     const std::vector<std::string>& steps, bool create, struct stat* target,
                     bool* exists) {
    std::string path = dir;
    // Every step but the last is a folder on the way.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        path += "/" + steps[i];
        struct stat st {};
        // lstat, so that a link is seen as a link rather than followed.
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT)
                throw CPublishError(path + ": " + std::strerror(errno));
            if (!create)
                continue; // nothing below a missing folder exists either
            // EEXIST is accepted when the folder appeared between lstat and mkdir.
            if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
                throw CPublishError(path + ": " + std::strerror(errno));
            continue;
        }
        // A link among the folders is allowed only when its resolved target stays inside root.
        if (S_ISLNK(st.st_mode)) {
            const std::string real = RealPath(path);
            if (real.empty() || !Inside(real, root))
                throw CPublishError(path + ": a link that leads out of the folder; nothing is "
                                           "written through it");
        }
        // stat follows any link, so this confirms the step really ends in a folder.
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw CPublishError(path + ": not a folder");
    }
    path += "/" + steps.back();
    *exists = false;
    // The target itself is inspected with lstat so a link is refused, not written through; ENOENT
    // or ENOTDIR leave exists false.
    if (::lstat(path.c_str(), target) == 0) {
        if (S_ISLNK(target->st_mode))
            throw CPublishError(path + ": a link; nothing is written through it");
        if (!S_ISREG(target->st_mode))
            throw CPublishError(path + ": not a regular file");
        *exists = true;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        throw CPublishError(path + ": " + std::strerror(errno));
    }
    return path;
}

// Mode 0 means no mode is carried, as for content held in memory; a copied file keeps its
// permission bits so Write can give the copy the same mode.
std::string ContentOf(const CPublishSource& source, mode_t* mode) {
    if (source.m_strLocalPath.empty()) {
        *mode = 0;
        return source.m_strContent;
    }
    struct stat st {};
    std::string text = ReadWhole(source.m_strLocalPath, &st);
    *mode = st.st_mode & 07777;
    return text;
}

// Escapes the characters that matter in element text and double-quoted attribute values;
// everything else passes unchanged.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

} // namespace

bool IsFullUrl(const std::string& webPath) {
    if (webPath.rfind("//", 0) == 0)
        return true;
    const size_t colon = webPath.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    const size_t slash = webPath.find('/');
    return slash == std::string::npos || colon < slash;
}

CPublishPlan::CPublishPlan(std::string dir, std::vector<CPublishSource> sources)
    : m_strDir(std::move(dir)), m_sources(std::move(sources)) {
    // Trailing slashes are trimmed but a lone "/" is kept: "pub///" becomes "pub".
    while (m_strDir.size() > 1 && m_strDir.back() == '/')
        m_strDir.pop_back();
    if (m_strDir.empty())
        throw CPublishError("the folder to publish into is empty");
    struct stat st {};
    std::string root;
    // The folder may not exist yet; root then stays empty, nothing is compared, and Write creates
    // the folder later.
    if (::stat(m_strDir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw CPublishError(m_strDir + ": not a folder");
        root = RealPath(m_strDir);
    } else if (errno != ENOENT) {
        throw CPublishError(m_strDir + ": " + std::strerror(errno));
    }

    // Keyed by normalized path, so "img/a.png" and "img/./a.png" meet here. Equal content
    // collapses into one target; different content throws.
    std::map<std::string, const CPublishSource*> seen;
    for (const CPublishSource& source : m_sources) {
        // Full URLs are served from elsewhere, so they are only reported.
        if (IsFullUrl(source.m_strWebPath)) {
            m_notCopied.push_back(source.m_strWebPath + source.m_strName);
            continue;
        }
        const std::string relative = source.m_strWebPath + source.m_strName;
        const std::vector<std::string> steps = Steps(relative);
        std::string clean;
        for (const std::string& step : steps)
            clean += (clean.empty() ? "" : "/") + step;
        mode_t mode = 0;
        const std::string content = ContentOf(source, &mode);
        if (const auto it = seen.find(clean); it != seen.end()) {
            mode_t other = 0;
            if (ContentOf(*it->second, &other) != content)
                throw CPublishError(clean + ": two different files would be published here");
            continue;
        }
        seen.emplace(clean, &source);

        CTarget target{&source, clean};
        // CheckWay without create only inspects. An equal existing file marks the target as same,
        // and Write skips it; a different one is recorded as a clash.
        if (!root.empty()) {
            struct stat existing {};
            bool exists = false;
            const std::string path = CheckWay(m_strDir, root, steps, false, &existing, &exists);
            if (exists) {
                struct stat ignored {};
                target.m_bExists = true;
                target.m_bSame = ReadWhole(path, &ignored) == content;
                if (!target.m_bSame)
                    m_clashes.push_back(clean);
            }
        }
        m_targets.push_back(std::move(target));
    }
}

CPublishReport CPublishPlan::Write(bool replace) {
    // Without replace, any clash found while planning stops everything before a byte is written.
    if (!replace && !m_clashes.empty()) {
        std::string list;
        for (const std::string& clash : m_clashes)
            list += (list.empty() ? "" : ", ") + clash;
        throw CPublishError(m_strDir + ": already holds other files named " + list +
                            "; nothing was written (replace them with --replace)");
    }
    struct stat st {};
    // Makes the folder and each missing parent, cutting at every '/' after the first character so
    // a leading '/' is not a step: "a/b" makes "a", then "a/b".
    if (::stat(m_strDir.c_str(), &st) != 0) {
        std::string path;
        for (size_t i = 0; i <= m_strDir.size(); ++i) {
            if (i == m_strDir.size() || (m_strDir[i] == '/' && i > 0)) {
                path = m_strDir.substr(0, i);
                if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
                    throw CPublishError(path + ": " + std::strerror(errno));
            }
        }
    }
    // Resolved only now, because the folder surely exists at this point.
    const std::string root = RealPath(m_strDir);
    if (root.empty())
        throw CPublishError(m_strDir + ": " + std::strerror(errno));

    CPublishReport report;
    report.m_notCopied = m_notCopied;
    for (const CTarget& target : m_targets) {
        // Found equal while planning, so it is not read again.
        if (target.m_bSame) {
            report.m_skipped.push_back(target.m_strRelative);
            continue;
        }
        // The folders are checked again as they are made: nothing may have changed into a link.
        struct stat existing {};
        bool exists = false;
        const std::string path =
            CheckWay(m_strDir, root, Steps(target.m_strRelative), true, &existing, &exists);
        mode_t mode = 0;
        const std::string content = ContentOf(*target.m_pSource, &mode);
        // The target may have appeared or changed since planning. Equal content is skipped;
        // different content is replaced only with replace.
        if (exists && ReadWhole(path, &existing) == content) {
            report.m_skipped.push_back(target.m_strRelative);
            continue;
        }
        if (exists && !replace)
            throw CPublishError(path + ": appeared while publishing; not replaced");
        // A file error is rethrown as CPublishError with the file's path and cause. Files
        // committed before a failure stay written, and no report is returned.
        try {
            CAtomicFile file;
            if (!file.Open(path, false))
                throw CPublishError(path + ": " + std::strerror(errno));
            if (mode != 0)
                file.SetMode(mode);
            file.Write(content);
            file.Commit();
        } catch (const CFileException& e) {
            throw CPublishError(e.Path() + ": " + e.Cause());
        }
        report.m_written.push_back(target.m_strRelative);
    }
    return report;
}

// Title and script source are escaped and the block goes in as it is. defer runs the script after
// the body has been parsed.
std::string PublishPage(const std::string& title, const std::string& scriptSrc,
                        const std::string& block) {
    std::string page = "<!DOCTYPE html>\n"
                       "<html>\n"
                       "<head>\n"
                       "<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>" +
                       EscapeText(title) +
                       "</title>\n"
                       "<script src=\"" +
                       EscapeText(scriptSrc) +
                       "\" defer></script>\n"
                       "</head>\n"
                       "<body>\n";
    page += block;
    page += "</body>\n</html>\n";
    return page;
}

// The script source stays the bare script name unless the widget lists that script, in which case
// its web path is prefixed. Each resource's local path is its folder plus name, with a '/' added
// between them when needed.
std::vector<CPublishSource> PublishSources(CPlaquet& widget, const std::string& fallbackName) {
    // The block first: it rebuilds the resource list from the widget.
    const std::string block = widget.GetHTML5Body(kHtmlFormWeb);
    std::vector<CPublishSource> sources;
    std::string scriptSrc = kScriptName;
    const int16_t count = widget.GetResourceNumber();
    for (int16_t i = 0; i < count; ++i) {
        CPublishSource source;
        source.m_strName = widget.GetResourceName(i);
        std::string folder = widget.GetResourceLocalPath(i);
        if (!folder.empty() && folder.back() != '/')
            folder.push_back('/');
        source.m_strLocalPath = folder + source.m_strName;
        source.m_strWebPath = widget.GetResourceWebPath(i);
        if (source.m_strName == kScriptName)
            scriptSrc = source.m_strWebPath + source.m_strName;
        // The applet's class file runs in no browser of today; it is copied when it is there.
        struct stat st {};
        // A missing local file is an error only for a resource that would be copied; a full URL is
        // never copied, so its stat result does not matter.
        if (::stat(source.m_strLocalPath.c_str(), &st) != 0 && !IsFullUrl(source.m_strWebPath)) {
            if (source.m_strName == kClassName)
                continue;
            throw CPublishError(source.m_strLocalPath + ": " + std::strerror(errno));
        }
        sources.push_back(std::move(source));
    }
    std::string name = widget.GetTitle();
    // A title that could not serve as a single file name falls back to fallbackName.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        name = fallbackName;
    CPublishSource page;
    page.m_strName = name + ".html";
    page.m_strContent = PublishPage(name, scriptSrc, block);
    // The page goes last, so its name is checked against the resource paths in the plan.
    sources.push_back(std::move(page));
    return sources;
}
