// The Web Browser, Save as Template and Manage Templates dialogs, rendered offscreen into
// $ZEPHRA_SCREENSHOT_DIR as dialog-<id>.png, over a scratch registry with the built component
// and its shipped templates.
#include "editor/resource.h"
#include "editor/services/managetemplatesdialog.h"
#include "editor/services/saveastemplatedialog.h"
#include "editor/services/webbrowserdialog.h"
#include "editor/translations.h"
#include "platform/com/com.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sizes and shows the dialog and lets pending events run so layout settles before grabbing. It
// then writes dialog-<id><suffix>.png and reports the outcome on stdout. Returns whether the image
// was saved.
bool Save(QWidget& dialog, const QString& folder, int id) {
    dialog.adjustSize();
    dialog.show();
    QApplication::processEvents();
    const QString file = folder + "/dialog-" + QString::number(id) +
                         qEnvironmentVariable("ZEPHRA_SCREENSHOT_SUFFIX") + ".png";
    // grab() renders the widget itself, so no screen capture of the desktop is involved.
    const bool ok = dialog.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    dialog.hide();
    return ok;
}

// An empty shell script made executable, so a PATH lookup for that name finds a runnable program.
void StandIn(const fs::path& path) {
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Translators are installed before any dialog is built, so the screenshots show translated
    // text when the locale has any.
    InstallEditorTranslators(app, QStringLiteral(ZEPHRA_BIN_DIR "/translations"));
    const char* out = std::getenv("ZEPHRA_SCREENSHOT_DIR");
    const QString folder = out != nullptr ? QString::fromLocal8Bit(out) : QDir::currentPath();
    QDir().mkpath(folder);

    // mkdtemp fills in the XXXXXX in place, hence data() on a writable string. Failure ends the
    // run with 1 before any environment is changed.
    std::string root = (fs::temp_directory_path() / "zephra-shots-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        return 1;
    // Registry and data folders point into the scratch tree, so the real user's registrations and
    // templates are neither read nor changed.
    const fs::path scratch(root);
    ::setenv("ZEPHRA_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    // Only these two scripts are on PATH, so the browser dialog lists a fixed pair of browsers on
    // any machine.
    fs::create_directories(scratch / "path");
    StandIn(scratch / "path" / "firefox");
    StandIn(scratch / "path" / "chromium");
    ::setenv("PATH", (scratch / "path").c_str(), 1);

    // The built library and the shipped .wgt templates are copied next to each other, as the
    // registry entry will point at this folder.
    const fs::path component = scratch / "component";
    fs::create_directories(component);
    fs::copy_file(ZEPHRA_BIN_DIR "/PlaquetZephra.so", component / "PlaquetZephra.so");
    for (const auto& entry : fs::directory_iterator(ZEPHRA_DATA_DIR "/component"))
        if (entry.path().extension() == ".wgt")
            fs::copy_file(entry.path(), component / entry.path().filename());

    // Dialogs are built only when COM initialises and the copied library registers.
    bool ok = CoInitialize(nullptr) == S_OK &&
              RegisterServerLibrary((component / "PlaquetZephra.so").string()) == S_OK;
    if (ok) {
        CDlgWebBrowser browser(CBrowserChoice{kBrowserKnown, "", 1});
        // Save runs before the && ok, so each dialog is still captured after an earlier failure.
        ok = Save(browser, folder, ids::IDD_WEB_BROWSER) && ok;

        CDlgSaveAsTemplate save(QStringLiteral("Menu1"),
                                QStringLiteral("Blue bar with drop-downs"));
        // If Initialize fails, no image is taken and the run's result becomes false.
        ok = save.Initialize() && Save(save, folder, ids::IDD_SAVE_AS_TEMPLATE) && ok;

        CDlgManageTemplates manage;
        ok = manage.Initialize() && Save(manage, folder, ids::IDD_MANAGE_TEMPLATES) && ok;
        CoUninitialize();
    }
    // The error_code overload keeps a failed cleanup from throwing; it does not change the exit
    // code.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return ok ? 0 : 1;
}
