#include "editor/services/preview.h"

#include "editor/binding/plaquet.h"
#include "editor/services/servicesprompt.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

bool CopyRuntime(const std::string& componentFolder, const std::string& folder) {
    if (componentFolder.empty())
        return false;
    const fs::path source = fs::path(componentFolder) / kRuntimeScript;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    return fs::copy_file(source, fs::path(folder) / kRuntimeScript,
                         fs::copy_options::overwrite_existing, ec) &&
           !ec;
}

} // namespace

std::string PreviewFolderFor(const std::string& programFolder) {
    if (IsWritableFolder(programFolder))
        return programFolder + "/tmp";
    return CacheHome() + "/brimble-zephra/tmp";
}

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

    widget.WriteConfigFile(folder + "/" + kPreviewConfig);
    const bool runtime = CopyRuntime(widget.ComponentFolder(), folder);

    const std::string pagePath = folder + "/" + kPreviewPage;
    std::ofstream page(pagePath, std::ios::binary | std::ios::trunc);
    if (!page) {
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
    page.write(text.data(), static_cast<std::streamsize>(text.size()));
    page.close();
    if (!page) {
        ServicesPrompt().Message(parent, QCoreApplication::translate("Preview", kPreviewFailure));
        return {};
    }
    return pagePath;
}

bool Preview(CPlaquet& widget, const std::string& folder, const CBrowserChoice& choice,
             QWidget* parent) {
    const std::string page = WritePreview(widget, folder, parent);
    return !page.empty() && LaunchBrowser(choice, page);
}

bool ViewSample(const CPlaquet& widget, const CBrowserChoice& choice) {
    // An empty path would make the browser open something else entirely.
    if (widget.SamplePath().empty())
        return false;
    return LaunchBrowser(choice, widget.SamplePath());
}

void RemovePreviewFolder(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_directory(ignored))
            fs::remove(it->path(), ignored);
    }
    fs::remove(folder, ec); // only when empty
}
