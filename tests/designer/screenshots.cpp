// The designer rendered offscreen: dialog-5001.png shows a three-level tree with an item selected
// and the context menu open over it.

#include "component/designer/designerids.h"
#include "component/server/zephraids.h"
#include "platform/com/com.h"
#include "tests/designer/threelevel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Builds the text of a configuration file: a description part naming the ProgID, then a parameter
// part holding the given lines in order. Every line ends in CRLF, and each part is followed by one
// empty line.
std::string ConfigFile(const std::vector<std::string>& parameters) {
    std::string text = "========== Description Part Begin ==========\r\n"
                       "ProgID = PlaquetServer.Zephra\r\n"
                       "========== Description Part End ==========\r\n\r\n"
                       "========== Parameter Part Begin ==========\r\n";
    for (const std::string& line : parameters)
        text += line + "\r\n";
    return text + "========== Parameter Part End ==========\r\n\r\n";
}

// Set only by Shoot, from the result of saving the image; main reads it after Config has returned
// to choose the exit status.
bool g_saved = false;

// Runs from a timer inside the modal loop that Config starts. When it finds the dialog it always
// ends it with done(Rejected), which lets Config return in main, even if a control was not found.
void Shoot(const QString& folder) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
        return;
    auto* tree = dialog->findChild<QTreeView*>(QString::number(IDC_DESIGNER_TREE));
    auto* menu = dialog->findChild<QMenu*>(QString::number(IDR_DESIGNER_CONTEXT));
    if (tree != nullptr && menu != nullptr) {
        tree->expandAll();
        const QAbstractItemModel* model = tree->model();
        // The model's root is row 0 at the top; menu A is its first child and Products is A's
        // second item (Home, Products).
        const QModelIndex menuA = model->index(0, 0, model->index(0, 0));
        const QModelIndex products = model->index(1, 0, menuA);
        // One step on the undo stack, so Undo shows enabled: Visible twice would be two; a
        // move of Products up and the selection of Widgets leaves one.
        tree->setCurrentIndex(products);
        // trigger() runs the action whether or not it is enabled; the one move up leaves exactly
        // one undo step.
        if (QAction* up = dialog->findChild<QAction*>(QString::number(ID_DESIGNER_MOVEUP)))
            up->trigger();
        // After the move Products is row 0 of menu A, so the first child of row 0 is Products' sub
        // menu and its first child is Widgets.
        const QModelIndex widgets = model->index(0, 0, model->index(0, 0, menuA));
        tree->setCurrentIndex(widgets);
        // Lets the view lay out the expanded rows and the new selection before visualRect reads
        // the row's place.
        QApplication::processEvents();
        const QRect row = tree->visualRect(tree->currentIndex());
        // 12 px in from the viewport's right edge, at the middle of the selected row. popup()
        // takes screen coordinates, hence mapToGlobal.
        const QPoint at =
            tree->viewport()->mapToGlobal(QPoint(tree->viewport()->width() - 12, row.center().y()));
        menu->popup(at);
        QApplication::processEvents();
        // The menu is a window of its own: draw it over the dialog where it stands.
        QImage shot = dialog->grab().toImage();
        QPainter painter(&shot);
        // The menu's global position minus the dialog's global origin gives the menu's offset
        // inside the dialog's image.
        painter.drawPixmap(menu->pos() - dialog->mapToGlobal(QPoint(0, 0)), menu->grab());
        painter.end();
        // An unset suffix variable yields an empty string, so the name is then dialog-5001.png.
        g_saved = shot.save(folder + QStringLiteral("/dialog-5001%1.png")
                                         .arg(qEnvironmentVariable("ZEPHRA_SCREENSHOT_SUFFIX")));
        menu->hide();
    }
    dialog->done(QDialog::Rejected);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own texts (standard buttons, file dialog) in the locale's language, as a host has them.
    QTranslator qtTexts;
    // Looks for qtbase_<locale>.qm in Qt's translations folder; when none is found, Qt's texts
    // stay untranslated.
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const char* out = std::getenv("ZEPHRA_SCREENSHOT_DIR");
    // With no ZEPHRA_SCREENSHOT_DIR the images go to "screenshots" under the current directory;
    // mkpath also creates missing parent folders.
    const QString folder = QString::fromLocal8Bit(out != nullptr ? out : "screenshots");
    QDir().mkpath(folder);

    std::string scratch = (fs::temp_directory_path() / "zephra-shots-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer; scratch
    // then holds the real folder's path.
    if (::mkdtemp(scratch.data()) == nullptr)
        return 1;
    ::setenv("ZEPHRA_REGISTRY_DIR", (scratch + "/registry").c_str(), 1);
    CoInitialize(nullptr);
    // Stays 1 unless the library registers, the object is created and Shoot saved the image.
    int status = 1;
    if (RegisterServerLibrary(std::string(ZEPHRA_BIN_DIR) + "/PlaquetZephra.so") == S_OK) {
        CComPtr<IDispatch> object;
        if (object.CoCreateInstance(std::string(kZephraProgID)) == S_OK) {
            const std::string file = scratch + "/tree.wgt";
            // Binary mode writes the CRLF line ends unchanged.
            std::ofstream(file, std::ios::binary)
                << ConfigFile(designertest::ThreeLevelParameters());
            CComDispatchDriver driver(object);
            const CComVariant path(file);
            driver.InvokeN(DISPID_ZEPHRA_READCONFIGFILE, std::span<const CComVariant>(&path, 1));
            // Invoke0 blocks until the designer closes, so the 50 ms timer fires inside the
            // dialog's own event loop.
            QTimer::singleShot(50, [folder] { Shoot(folder); });
            driver.Invoke0(DISPID_ZEPHRA_CONFIG);
            status = g_saved ? 0 : 1;
        }
    }
    CoUninitialize();
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (status != 0)
        std::fprintf(stderr, "dialog-5001.png was not written\n");
    return status;
}
