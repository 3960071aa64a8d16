/*
 * Finds, names and writes widget templates across two folders: the component's own folder and the
 * author's folder under the data home. ListAllTemplates takes the component's own listing, then
 * reads each "*.wgt" file of the author's folder through the same wrapper, keeping only files
 * whose ProgID matches the bound one. Each file read replaces the wrapper's contents, which is why
 * dialogs get a wrapper of their own from BindTemplateWrapper. SaveAsTemplate changes the widget's
 * title and description only for the write and puts them back afterwards, including when the write
 * throws.
 */
#include "editor/services/templatestore.h"

#include "binding/widgetrules.h"
#include "editor/services/managetemplatesdialog.h"
#include "editor/services/saveastemplatedialog.h"
#include "editor/services/servicesprompt.h"

#include <QCoreApplication>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Equal strings match without touching the file system. With the error_code overload,
    // equivalent answers false when either folder is missing, so a missing folder never counts as
    // the same folder.
    return a == b || fs::equivalent(a, b, ec);
}

// The "*.wgt" files of folder, in the order the file system gives them.
std::vector<std::string> WidgetFiles(const std::string& folder) {
    std::vector<std::string> paths;
    // closedir is the deleter, so the handle is closed on every return. A folder that cannot be
    // opened gives an empty list.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return paths;
    const std::string suffix = "." + std::string(kWidgetExtension);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // The name must be longer than the suffix, so a file named only by the suffix is skipped.
        // The "." and ".." entries never match.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            paths.push_back(folder + "/" + name);
    }
    return paths;
}

// The listing of CPlaquet::ListTemplates, for another folder.
void ListTemplatesIn(CPlaquet& widget, const std::string& folder, CTemplateList& list) {
    for (const std::string& path : WidgetFiles(folder)) {
        // Cleared before each read, so a file that does not set these values cannot pass the
        // ProgID check or be listed with the previous file's title.
        widget.SetProgID("");
        widget.SetTitle("");
        widget.SetDescription("");
        bool read = false;
        try {
            read = widget.ReadConfigFile(path);
        } catch (const CBindingException& e) {
            // Only DISP_E_EXCEPTION counts as an unreadable file, which is skipped. Any other
            // binding failure propagates to the caller and ends the listing.
            if (e.Result() != DISP_E_EXCEPTION)
                throw;
        }
        // Templates belonging to other components in the same folder are left out.
        if (!read || widget.GetProgID() != widget.BoundProgID())
            continue;
        list.m_titles.push_back(widget.GetTitle());
        list.m_descriptions.push_back(widget.GetDescription());
        list.m_paths.push_back(path);
    }
}

} // namespace

std::string UserTemplateFolder() {
    const std::string home = DataHome();
    // An empty data home gives an empty result, which callers treat as having no author's folder.
    return home.empty() ? std::string() : home + "/brimble-zephra/templates";
}

std::string TemplateSaveFolder(const CPlaquet& widget) {
    // An installed component's folder belongs to the installation, which removes it again: the
    // author's templates must not be in it then, writable or not.
    std::error_code ec;
    // The error_code keeps exists from throwing; an error reads as not installed.
    const bool installed =
        fs::exists(fs::path(widget.ComponentFolder()) / kInstallManifestName, ec);
    if (!installed && IsWritableFolder(widget.ComponentFolder()))
        return widget.ComponentFolder();
    return UserTemplateFolder();
}

std::string TemplatePathFor(const std::string& folder, const std::string& name,
                            const std::string& progId) {
    // With no name there is no file name yet, so only the folder with a trailing slash is
    // returned.
    if (name.empty())
        return folder + "/";
    return folder + "/" + TemplateFileName(name, progId);
}

CTemplateList ListAllTemplates(CPlaquet& widget) {
    // The component's own listing comes first, so its templates lead the list.
    CTemplateList list = widget.ListTemplates();
    const std::string user = UserTemplateFolder();
    // The author's folder is read only when it is known and is not the component folder itself, so
    // the same files are never listed twice.
    if (widget.IsBound() && !user.empty() && !SameFolder(user, widget.ComponentFolder()))
        ListTemplatesIn(widget, user, list);
    return list;
}

std::string ExistingTemplatePath(const CPlaquet& widget, const std::string& name) {
    const std::string file = TemplateFileName(name, widget.BoundProgID());
    // The component folder is checked first, so a name that exists in both folders resolves to the
    // component's file.
    for (const std::string& folder : {widget.ComponentFolder(), UserTemplateFolder()}) {
        if (folder.empty())
            continue;
        const std::string path = folder + "/" + file;
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still counts as an existing
        // file and the name is reported as taken.
        if (fs::exists(fs::symlink_status(path, ec)))
            return path;
    }
    return {};
}

std::unique_ptr<CPlaquet> BindTemplateWrapper(QWidget* parent, const char* failure) {
    auto widget = std::make_unique<CPlaquet>(ServicesPrompt());
    bool bound = false;
    try {
        // A throw during creation is handled exactly like a false return.
        bound = widget->CreateFromProgID(kPlaquetProgID);
    } catch (const CBindingException&) {
        bound = false;
    }
    if (!bound) {
        // The half-made wrapper is released before the message box is shown.
        widget.reset();
        // failure is a QT_TRANSLATE_NOOP text in the "Templates" context, so it is translated
        // here, at the point of display.
        ServicesPrompt().Message(parent, QCoreApplication::translate("Templates", failure));
        return nullptr;
    }
    return widget;
}

bool SaveAsTemplate(CPlaquet& widget, QWidget* parent) {
    CDlgSaveAsTemplate dialog(QString::fromStdString(widget.GetTitle()),
                              QString::fromStdString(widget.GetDescription()), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const std::string path = dialog.Path().toStdString();
    // The old values are saved so the document's widget gets them back whatever the outcome.
    const std::string oldTitle = widget.GetTitle();
    const std::string oldDescription = widget.GetDescription();
    widget.SetTitle(dialog.Name().toStdString());
    widget.SetDescription(dialog.Description().toStdString());
    bool written = false;
    QString cause;
    try {
        std::error_code ec;
        // A failure to create the directory is ignored here; the write that follows then fails and
        // is reported through the message.
        fs::create_directories(fs::path(path).parent_path(), ec);
        written = widget.WriteConfigFile(path);
    } catch (const CBindingException& e) {
        // The component's cause (a support file it could not copy, ...) goes under our message.
        cause = QString::fromUtf8(e.what());
    } catch (...) {
        // Restores the names before rethrowing, so an unexpected exception does not leave the
        // template's names on the document's widget.
        widget.SetTitle(oldTitle);
        widget.SetDescription(oldDescription);
        throw;
    }
    // The box is an information box on success and a warning on failure.
    QString text = QCoreApplication::translate("Templates", written ? kMsgSaveTemplateSuccess
                                                                    : kMsgSaveTemplateFailure);
    if (!cause.isEmpty())
        text += QStringLiteral("\n") + cause;
    ServicesPrompt().Message(parent, text, QMessageBox::Ok,
                             written ? QMessageBox::Information : QMessageBox::Warning);
    widget.SetTitle(oldTitle);
    widget.SetDescription(oldDescription);
    return written;
}

void ManageTemplates(QWidget* parent) {
    CDlgManageTemplates dialog(parent);
    // The dialog is modal; its result is not used.
    dialog.exec();
}
