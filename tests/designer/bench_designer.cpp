// How the designer keeps up with large trees: the real component opens its designer (offscreen)
// over trees of 10^3 and 10^4 items and times opening, Move Up of a top-level menu that holds
// 10^3 items, Move Up of an item among 10^3 siblings, Paste of an item with 10^3 sub items and
// the undo of that paste. Prints milliseconds and the ratio of the large tree to the small one
// (the work per item stays flat when the ratio of a whole-tree figure stays near 10 and that of
// a one-menu figure near 1). Not a test: nothing is asserted.
//
//   build/bin/bench_designer   (QT_QPA_PLATFORM=offscreen is set when no display is named)

#include "component/designer/designerids.h"
#include "component/server/zephraids.h"
#include "platform/com/com.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// menus top-level menus of `items` items each; the last one holds "Big" with `items` sub items.
std::string TreeFile(int menus, int items) {
    std::string text = "========== Description Part Begin ==========\r\n"
                       "ProgID = PlaquetServer.Zephra\r\n"
                       "========== Description Part End ==========\r\n\r\n"
                       "========== Parameter Part Begin ==========\r\n"
                       "Version = 2.1\r\n"
                       "ApStyle = Big,0,400,200,0,0,,0,0,0,,,,,1,Loading Image...\r\n";
    const int count = menus + 1;
    std::string misc = std::to_string(count) + ",";
    for (int m = 0; m < count; ++m) {
        text += "MStyle-" + std::to_string(m) + " = 0,0,0,0,40,15,80,20,5,0,Menu,1\r\n";
        text += "IStyle-" + std::to_string(m) + " = 0\r\n";
        const int n = m == menus - 1 ? 1 : items;
        misc += std::to_string(n) + ",";
        for (int i = 1; i <= n; ++i)
            text += "I" + std::to_string(m) + "-" + std::to_string(i) + " = " +
                    (m == menus - 1 ? std::string("Big")
                                    : "m" + std::to_string(m) + "i" + std::to_string(i)) +
                    ",,,,,,,,,1,,,,,\r\n";
    }
    for (int m = 0; m < menus; ++m)
        misc += "-" + std::to_string(m) + ",";
    misc += std::to_string((menus - 1) * items) + "-" + std::to_string(menus) + ",";
    text += "Misc = " + misc + "\r\n";
    return text + "========== Parameter Part End ==========\r\n\r\n";
}

using Figures = std::map<std::string, double>;

double Time(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Measure(QDialog* dialog, Figures& figures) {
    auto* tree = dialog->findChild<QTreeView*>(QString::number(IDC_DESIGNER_TREE));
    auto action = [dialog](int id) { return dialog->findChild<QAction*>(QString::number(id)); };
    const QAbstractItemModel* model = tree->model();
    const QModelIndex root = model->index(0, 0);
    const int menus = model->rowCount(root);
    // A menu of 10^3 items in the middle moves up.
    tree->setCurrentIndex(model->index(menus / 2, 0, root));
    figures["Move Up of a top-level menu"] = Time([&] { action(ID_DESIGNER_MOVEUP)->trigger(); });
    action(ID_DESIGNER_UNDO)->trigger();
    // An item in the middle of 10^3 siblings moves up.
    const QModelIndex first = model->index(0, 0, root);
    tree->expand(first);
    tree->setCurrentIndex(model->index(model->rowCount(first) / 2, 0, first));
    QApplication::processEvents();
    figures["Move Up of an item"] = Time([&] { action(ID_DESIGNER_MOVEUP)->trigger(); });
    action(ID_DESIGNER_UNDO)->trigger();
    // Big, with its 10^3 sub items, is copied and pasted onto an item of the first menu.
    const QModelIndex last = model->index(menus - 1, 0, root);
    tree->setCurrentIndex(model->index(0, 0, last));
    action(ID_EDIT_COPY)->trigger();
    tree->setCurrentIndex(model->index(1, 0, first));
    QApplication::processEvents();
    figures["Paste of 10^3 items"] = Time([&] { action(ID_EDIT_PASTE)->trigger(); });
    figures["Undo of that paste"] = Time([&] { action(ID_DESIGNER_UNDO)->trigger(); });
    dialog->done(QDialog::Accepted);
}

Figures Run(IDispatch* object, const std::string& file) {
    Figures figures;
    CComDispatchDriver driver(object);
    const CComVariant path(file);
    driver.InvokeN(DISPID_ZEPHRA_READCONFIGFILE, std::span<const CComVariant>(&path, 1));
    QElapsedTimer opening;
    QTimer::singleShot(0, [&] {
        figures["Opening"] = static_cast<double>(opening.nsecsElapsed()) / 1e6;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            Measure(dialog, figures);
    });
    opening.start();
    driver.Invoke0(DISPID_ZEPHRA_CONFIG);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string scratch = (fs::temp_directory_path() / "zephra-bench-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr)
        return 1;
    ::setenv("ZEPHRA_REGISTRY_DIR", (scratch + "/registry").c_str(), 1);
    CoInitialize(nullptr);
    int status = 1;
    if (RegisterServerLibrary(std::string(ZEPHRA_BIN_DIR) + "/PlaquetZephra.so") == S_OK) {
        std::vector<Figures> runs;
        for (int menus : {2, 11}) {
            CComPtr<IDispatch> object;
            if (object.CoCreateInstance(std::string(kZephraProgID)) != S_OK)
                break;
            const std::string file = scratch + "/tree-" + std::to_string(menus) + ".wgt";
            // 10^3 and 10^4 items: (menus - 1) menus of 10^3 items, and Big with 10^3.
            std::ofstream(file, std::ios::binary) << TreeFile(menus, 1000);
            runs.push_back(Run(object, file));
        }
        if (runs.size() == 2) {
            std::printf("%-30s %12s %12s %8s\n", "designer, milliseconds", "10^3 items",
                        "10^4 items", "ratio");
            for (const auto& [name, small] : runs[0]) {
                const double large = runs[1][name];
                std::printf("%-30s %12.2f %12.2f %8.2f\n", name.c_str(), small, large,
                            small > 0 ? large / small : 0.0);
            }
            status = 0;
        }
    }
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
