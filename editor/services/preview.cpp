#include "editor/services/preview.h"

#include "binding/plaquet.h"
#include "editor/services/servicesprompt.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPreviewConfig = "preview.wgt";
constexpr const char* kPreviewPage = "preview.htm";

// Puts PreviewPath back however the preview ends.
class CPreviewPathGuard {
public:
    CPreviewPathGuard(CPlaquet& widget, std::string saved)
        : m_widget(widget), m_strSaved(std::move(saved)) {}
    CPreviewPathGuard(const CPreviewPathGuard&) = delete;
    CPreviewPathGuard& operator=(const CPreviewPathGuard&) = delete;
    ~CPreviewPathGuard() {
        if (m_bArmed) {
            try {
                m_widget.SetPreviewPath(m_strSaved);
            } catch (...) {
                // The component already failed; its own error is the one to report.
            }
        }
    }
    void Restore() {
        m_bArmed = false;
        m_widget.SetPreviewPath(m_strSaved);
    }

private:
    CPlaquet& m_widget;
    std::string m_strSaved;
    bool m_bArmed = true;
};

// Writes data to a new file at path: never through a link, never over a file that is there.
bool WriteNewFile(const std::string& path, const std::string& data, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CopyRuntime(const std::string& componentFolder, const std::string& folder) {
    if (componentFolder.empty())
        return false;
    const fs::path source = fs::path(componentFolder) / kRuntimeScript;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    std::ifstream in(source, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return false;
    // The component's write may have put its own copy there already; this one replaces it
    // (the name itself, never a file a link there leads to).
    const std::string target = folder + "/" + kRuntimeScript;
    ::unlink(target.c_str());
    return WriteNewFile(target, data);
}

} // namespace

std::string BuildPreviewPage(const std::string& style, const std::string& script,
                             const std::string& place, bool withRuntime) {
    std::string page = "<HTML>\r\n<HEAD>\r\n<TITLE>Preview</TITLE>\r\n";
    page += style;
    page += "\r\n";
    page += script;
    page += "\r\n";
    if (withRuntime)
        page += std::string("<SCRIPT src=\"") + kRuntimeScript + "\" defer></SCRIPT>\r\n";
    page += "</HEAD>\r\n<BODY>\r\n";
    page += place;
    page += "\r\n</BODY>\r\n</HTML>";
    return page;
}

std::string WritePreview(CPlaquet& widget, const std::string& folder, QWidget* parent) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The names this step writes are its own: what an earlier preview left under them goes
    // first (a link is removed, never followed), so every file below is a new one.
    for (const char* name : {kPreviewConfig, kRuntimeScript, kPreviewPage})
        ::unlink((folder + "/" + name).c_str());

    widget.WriteConfigFile(folder + "/" + kPreviewConfig);
    const bool runtime = CopyRuntime(widget.ComponentFolder(), folder);

    const std::string pagePath = folder + "/" + kPreviewPage;
    struct stat st {};
    if (::lstat(pagePath.c_str(), &st) == 0) {
        ServicesPrompt().Message(parent, QCoreApplication::translate("Preview", kPreviewFailure));
        return {};
    }

    std::string style;
    std::string script;
    std::string place;
    {
        CPreviewPathGuard guard(widget, widget.GetPreviewPath());
        widget.SetPreviewPath("");
        const int16_t count = widget.GetHTMLSegmentNumber();
        for (int16_t i = 0; i < count; ++i) {
            const std::string position = widget.GetHTMLPosition(i);
            if (position == "style")
                style = widget.GetHTMLBody(i, kHtmlFormLocal);
            else if (position == "script")
                script = widget.GetHTMLBody(i, kHtmlFormLocal);
            else if (position == "cursor")
                place = widget.GetHTMLBody(i, kHtmlFormLocal);
        }
        guard.Restore();
    }

    const std::string text = BuildPreviewPage(style, script, place, runtime);
    if (!WriteNewFile(pagePath, text)) {
        ServicesPrompt().Message(parent, QCoreApplication::translate("Preview", kPreviewFailure));
        return {};
    }
    return pagePath;
}

bool Preview(CPlaquet& widget, const std::string& folder, const CBrowserChoice& choice,
             QWidget* parent) {
    const std::string page = WritePreview(widget, folder, parent);
    return !page.empty() && LaunchBrowser(choice, page, parent);
}

bool Preview(CPlaquet& widget, CPreviewFolder& store, const CBrowserChoice& choice,
             QWidget* parent) {
    const std::string& folder = store.Folder();
    if (folder.empty()) {
        ServicesPrompt().Message(parent, QCoreApplication::translate("Preview", kPreviewFailure));
        return false;
    }
    // Every preview starts from an empty folder, so nothing of the last one can clash with a
    // support file. Only the copies the widget uses now stay: a preview points the widget at the
    // copies it makes, and they are the author's images until the next save.
    std::set<std::string> inUse;
    for (int16_t i = 0, count = widget.GetResourceNumber(); i < count; ++i) {
        if (widget.GetResourceLocalPath(i) == folder)
            inUse.insert(widget.GetResourceName(i));
    }
    store.ClearWritten(inUse);
    const std::set<std::string> before = store.Entries();
    std::string page;
    try {
        page = WritePreview(widget, folder, parent);
    } catch (...) {
        store.RecordNewSince(before);
        throw;
    }
    store.RecordNewSince(before);
    return !page.empty() && LaunchBrowser(choice, page, parent);
}

bool ViewSample(const CPlaquet& widget, const CBrowserChoice& choice) {
    // An empty path would make the browser open something else entirely.
    if (widget.SamplePath().empty())
        return false;
    return LaunchBrowser(choice, widget.SamplePath());
}
