#pragma once
// The template store: templates are widget configuration files named
// "<name>_<ProgID>.wgt" in the component's folder. When that folder cannot be written or belongs
// to an installation (`make install`, whose uninstall removes it) new templates go to the
// author's own template folder,
// $XDG_DATA_HOME/brimble-zephra/templates (default ~/.local/share/brimble-zephra/templates), and
// the lists show the templates of both folders, the component's first.

#include "binding/plaquet.h"
#include "editor/services/folders.h"

#include <QtGlobal>
#include <memory>
#include <string>

class QWidget;

inline constexpr const char* kMsgSaveTemplateSuccess =
    QT_TRANSLATE_NOOP("Templates", "Save as the template success!");
inline constexpr const char* kMsgSaveTemplateFailure =
    QT_TRANSLATE_NOOP("Templates", "Save as the template failure!");
inline constexpr const char* kMsgSaveTemplateBindFailure =
    QT_TRANSLATE_NOOP("Templates", "Save as template failure!");
inline constexpr const char* kMsgManageTemplatesFailure =
    QT_TRANSLATE_NOOP("Templates", "Manage templates failure!");
inline constexpr const char* kMsgSelectTemplateFirst =
    QT_TRANSLATE_NOOP("Templates", "Please select a template first!");
inline constexpr const char* kMsgRenameFailure = QT_TRANSLATE_NOOP("Templates", "Rename Failure!");

// The author's own template folder (not created here).
std::string UserTemplateFolder();

// The list of files `make install` keeps in the component's folder: its presence marks an
// installed component.
inline constexpr const char* kInstallManifestName = ".install-manifest";

// The folder new templates of widget's component are written to: the component folder when it
// can be written and is not an installed one, else UserTemplateFolder().
std::string TemplateSaveFolder(const CPlaquet& widget);

// The full path of the template called name in folder ("<folder>/<name>_<ProgID>.wgt"), or
// "<folder>/" when name is empty.
std::string TemplatePathFor(const std::string& folder, const std::string& name,
                            const std::string& progId);

// The templates of widget's component: CPlaquet::ListTemplates, then the same listing of the
// author's template folder when it is another folder. Leaves the component holding the last file
// it read, so pass a wrapper of its own. Throws CBindingException as ListTemplates does.
CTemplateList ListAllTemplates(CPlaquet& widget);

// The path of an existing template file called name in either folder, or "" when there is none.
std::string ExistingTemplatePath(const CPlaquet& widget, const std::string& name);

// A wrapper of its own for a template dialog, bound to the component. When the component cannot
// be created the author is told failure (a box owned by parent) and null is returned.
std::unique_ptr<CPlaquet> BindTemplateWrapper(QWidget* parent, const char* failure);

// The Save as Template command on a document's widget: the dialog, then the widget written to
// the chosen path under the new name and description, the success or failure message, and the
// widget's title and description put back. The document is not touched. Returns whether a
// template was written. A write the component fails with a cause is reported as
// "Save as the template failure!" with the cause on the next line; other calls the component
// fails throw CBindingException.
bool SaveAsTemplate(CPlaquet& widget, QWidget* parent = nullptr);

// The Manage Templates command: runs the dialog.
void ManageTemplates(QWidget* parent = nullptr);
