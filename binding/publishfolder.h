#pragma once
// Publishing a widget into a folder ready to upload: every support file at its web path under the
// folder, and a small HTML5 page holding the widget's HTML5 block and the menu script's line.
//
// Safety: nothing is ever written outside the folder. A web path that would leave it (a ".."
// step, an absolute path) or that passes through a link inside the folder leading out of it is
// refused before anything is written; so is a target that is itself a link. Web paths that are
// full URLs ("http://...", "//host/...") are left alone and reported as not copied. A target
// holding other content is replaced only when the caller says so; one with the same content is
// skipped. Files are replaced atomically and keep their source's permission bits.
//
// Errors: CPublishError with one line naming the path and the cause. Hosts call this from one
// thread.

#include <stdexcept>
#include <string>
#include <vector>

class CPlaquet;

class CPublishError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file to put at DIR/<web path><name>.
struct CPublishSource {
    std::string m_strLocalPath; // full path of the file to copy; empty with m_strContent
    std::string m_strContent;   // the content itself (the page)
    std::string m_strWebPath;   // web folder, "" or ending with '/', or a full URL
    std::string m_strName;      // file name
};

struct CPublishReport {
    std::vector<std::string> m_written;   // paths under DIR, relative to it
    std::vector<std::string> m_skipped;   // same content already there
    std::vector<std::string> m_notCopied; // full URLs, as web path + name
};

class CPublishPlan {
public:
    // Checks every target under dir (created when missing, with its parent folders) without
    // writing anything. Throws CPublishError for a target the rules above refuse, a support file
    // that cannot be read, or a dir that is not a folder.
    CPublishPlan(std::string dir, std::vector<CPublishSource> sources);

    // Targets already holding other content, relative to the folder, in order.
    const std::vector<std::string>& Clashes() const { return m_clashes; }

    // Writes the files. Without replace, any clash fails the whole publish before a file is
    // written (CPublishError listing them). Throws CPublishError on a write error; files written
    // before it stay.
    CPublishReport Write(bool replace);

private:
    struct CTarget {
        const CPublishSource* m_pSource;
        std::string m_strRelative; // web path + name
        bool m_bExists = false;
        bool m_bSame = false;
    };
    std::string m_strDir;
    std::vector<CPublishSource> m_sources;
    std::vector<CTarget> m_targets;
    std::vector<std::string> m_notCopied;
    std::vector<std::string> m_clashes;
};

// True for a web path that names another site or scheme ("http://...", "//host/...").
bool IsFullUrl(const std::string& webPath);

// What widget (opened, its menus read) publishes: its support files and the page
// "<name>.html" around its HTML5 block, name being its Title or else fallbackName.
// Throws CBindingException when the component fails a call.
std::vector<CPublishSource> PublishSources(CPlaquet& widget, const std::string& fallbackName);

// The page: doctype, charset, viewport, title, the script line for scriptSrc, the block.
std::string PublishPage(const std::string& title, const std::string& scriptSrc,
                        const std::string& block);
