// Writes the benchmark tree of bench_model as a widget file, for measuring whole processes
// (`zephra html`, `zephra save`, the editor) on it:
//
//   bench_widget ITEMS TEMPLATE.wgt OUT.wgt [--files-every N]
//
// TEMPLATE.wgt is a widget the component wrote (`zephra new`); its descriptions, support-file
// list and HTML segment are kept. The parameters of the tree of BuildBenchTree with ITEMS items
// are stored into it (WriteParameters) and saved as OUT.wgt, with its support files copied beside
// it. --files-every N keeps image and sound files only on every Nth
// item (in pre-order), so that the support-file list stays within the 65,535 entries a widget
// file can count when `zephra save` writes it.

#include "bench/benchtree.h"
#include "component/model/menumodel.h"
#include "component/model/parameters.h"
#include "component/model/resources.h"
#include "component/model/widgetconfig.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The folder of path, ending with '/' ("./" for a bare name), and its last component.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void KeepFilesEvery(CAppletParameters& applet, size_t every) {
    size_t n = 0;
    std::vector<CZephraBody*> pending;
    for (auto it = applet.m_menus.rbegin(); it != applet.m_menus.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        CZephraBody* menu = pending.back();
        pending.pop_back();
        for (const auto& item : menu->m_items) {
            if (n++ % every != 0) {
                for (std::string* field :
                     {&item->m_strImageNormal, &item->m_strImageOver, &item->m_strImageClick,
                      &item->m_strAudioOver, &item->m_strAudioClick})
                    field->clear();
            }
        }
        for (auto it = menu->m_items.rbegin(); it != menu->m_items.rend(); ++it)
            pending.push_back((*it)->m_pSubMenu.get());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--files-every")) {
        std::cerr << "usage: bench_widget ITEMS TEMPLATE.wgt OUT.wgt [--files-every N]\n";
        return 2;
    }
    try {
        const size_t items = std::strtoull(argv[1], nullptr, 10);
        const size_t every = argc == 6 ? std::strtoull(argv[5], nullptr, 10) : 1;
        const std::string out = argv[3];
        CWidgetConfig config;
        if (!config.Load(argv[2])) {
            std::cerr << argv[2] << ": cannot be read\n";
            return 1;
        }
        CBenchFolder folder;
        CAppletParameters applet;
        BuildBenchTree(applet, items, folder);
        if (every > 1)
            KeepFilesEvery(applet, every);
        CRenamingConflictResolver resolver;
        CopyResourceFiles(applet, FolderOf(out), resolver, NameOf(out));
        WriteParameters(applet, config);
        // The support-file list and the HTML segment stay the template's: the tree's list can
        // pass the 65,535 entries a file counts, and the readers build both again.
        if (!config.Save(out)) {
            std::cerr << out << ": cannot be written\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
