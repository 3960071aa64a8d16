// The live preview's cost (not a test; `make bench-preview`, offscreen):
//   - time from a stored change of the model to the preview's next frame, for trees of 10^2 and
//     10^3 items, against the same change on a one-item tree measured in the same run (the
//     pause before rendering, the engine's round trip and one frame);
//   - memory of the editor on the sample widget with its preview shown, against the editor
//     without a preview (a host that did not register the preview's scheme: the dock says so
//     and no engine starts), each in a process of its own: proportional set size of the
//     process and every process it started;
//   - with --open N: a widget of N items (default 10^5) opened by the editor, a whole process
//     from its start to the open document's first idle moment, against `zephra html --web` of
//     the same file, also a whole process; five pairs, the median of the per-pair ratios.
// Medians of 15 changes; the ratio table is printed at the end.

#include "component/model/markup.h"
#include "component/model/menumodel.h"
#include "component/model/parameters.h"
#include "component/model/widgetconfig.h"
#include "editor/app.h"
#include "platform/com/runtime.h"
#include "preview/menupreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A bar of ten, menus of ten below, filled breadth first up to items.
void FillTree(CAppletParameters& applet, int items) {
    CZephraBody* top = applet.InsertNewTopLevelMenu();
    top->m_nOrientation = 1;
    std::vector<CZephraBody*> open{top};
    int made = 0;
    for (size_t next = 0; made < items && next < open.size(); ++next) {
        CZephraBody* menu = open[next];
        for (int i = 0; i < 10 && made < items; ++i, ++made) {
            CZephraItem* item = menu->InsertNewItem();
            item->m_strLabel = "Item " + std::to_string(made);
            item->m_strLink = "page" + std::to_string(made) + ".html";
            open.push_back(item->m_pSubMenu.get());
        }
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds from a change of the model to the frame that shows it, median of runs.
double ChangeToFrame(int items, int runs) {
    CAppletParameters applet;
    CWidgetConfig config;
    applet.m_nWidth = 1000;
    applet.m_nHeight = 300;
    FillTree(applet, items);
    CMenuPreview pane;
    pane.SetContentProvider([&](EPreviewPart part) {
        CPreviewContent content;
        if (part == EPreviewPart::Everything)
            content.strBlock = QString::fromStdString(BuildHtmlBody(applet, config, kMarkupWeb));
        content.strRuntimePath = QStringLiteral(ZEPHRA_BIN_DIR "/zephracore.js");
        return content;
    });
    pane.resize(1100, 400);
    QSignalSpy rendered(&pane, &CMenuPreview::rendered);
    pane.show();
    if (!rendered.wait(30000)) {
        std::fprintf(stderr, "no first frame at %d items\n", items);
        return 0;
    }
    std::vector<double> times;
    CZephraItem* first = applet.m_menus.front()->m_items.front().get();
    for (int run = 0; run < runs; ++run) {
        rendered.clear();
        QElapsedTimer clock;
        clock.start();
        first->m_strLabel = "Changed " + std::to_string(run);
        pane.Invalidate();
        if (!rendered.wait(30000))
            break;
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        QTest::qWait(50);
    }
    return Median(times);
}

// Proportional set size in KiB of pid and every process below it.
long TreePss(qint64 pid) {
    long total = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLong();
        }
    }
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                total += TreePss(child.trimmed().toLongLong());
        }
    }
    return total;
}

// Registers the built component in a registry of its own in scratch, which this process and
// the ones it starts use from here on.
bool RegisterInScratch(const fs::path& scratch) {
    ::setenv("ZEPHRA_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
    CoInitialize(nullptr);
    const bool registered = RegisterServerLibrary(ZEPHRA_BIN_DIR "/PlaquetZephra.so") == S_OK;
    CoUninitialize();
    return registered;
}

// The editor on the sample, in this process; prints its memory.
int MeasureEditor(bool preview) {
    const fs::path scratch =
        fs::temp_directory_path() / ("zephra-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "program");
    fs::create_directories(scratch / "sample");
    for (const auto& entry : fs::directory_iterator(ZEPHRA_DATA_DIR "/sample"))
        fs::copy_file(entry.path(), scratch / "sample" / entry.path().filename());
    if (!RegisterInScratch(scratch))
        return 1;
    long pss = 0;
    {
        CBrimbleToolApp app(QString::fromStdString((scratch / "program").string()));
        if (!app.InitInstance(
                {QString::fromStdString((scratch / "sample" / "Sample.wgt").string())}))
            return 1;
        // Long enough for the engine to start and draw; the same wait without it.
        QTest::qWait(8000);
        pss = TreePss(QCoreApplication::applicationPid());
        std::printf("%s %ld\n", preview ? "with" : "without", pss);
        app.ExitInstance();
    }
    fs::remove_all(scratch);
    return 0;
}

// The editor opening file in this process, with its preview, as a user starts it; ends at the
// first moment the event loop is idle after the open.
// The registry is the parent's, named in the environment it passed on; the program folder lies
// beside it.
int OpenInEditor(const QString& file, const QString& registry) {
    const QString program = QDir(registry).filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    CBrimbleToolApp app(program);
    if (!app.InitInstance({file}))
        return 1;
    QCoreApplication::processEvents();
    // The document's name in a window title: the file was opened, not refused.
    const QString name = QFileInfo(file).fileName();
    bool opened = false;
    for (const QWidget* window : QApplication::topLevelWidgets())
        opened = opened || (window->isVisible() && window->windowTitle().contains(name));
    app.ExitInstance();
    return opened ? 0 : 1;
}

// Wall-clock milliseconds of one whole process.
double TimeProcess(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return 0;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

int MeasureOpen(int items) {
    const fs::path scratch =
        fs::temp_directory_path() / ("zephra-bench-open-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    if (!RegisterInScratch(scratch))
        return 1;
    const QString registry = QString::fromStdString((scratch / "registry").string());
    const std::string widget = (scratch / "open.wgt").string();
    {
        CAppletParameters applet;
        FillTree(applet, items);
        CWidgetConfig config;
        WriteParameters(applet, config);
        config.SetDescription("ProgID", "PlaquetServer.Zephra");
        config.SetDescription("Title", "Open");
        if (!config.Save(widget))
            return 1;
    }
    const QString file = QString::fromStdString(widget);
    std::vector<double> html, open, ratios;
    for (int pair = 0; pair < 5; ++pair) {
        html.push_back(TimeProcess(QStringLiteral(ZEPHRA_BIN_DIR "/zephra"),
                                   {QStringLiteral("html"), QStringLiteral("--web"), file}));
        open.push_back(TimeProcess(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--open-one"), file, registry}));
        if (html.back() > 0 && open.back() > 0)
            ratios.push_back(open.back() / html.back());
    }
    std::printf("\n| Measure, %d items (%.1f MB) | Time | Ratio to baseline |\n|---|--:|--:|\n",
                items, static_cast<double>(fs::file_size(widget)) / 1e6);
    std::printf("| zephra html --web (baseline) | %.0f ms | 1.00 |\n", Median(html));
    std::printf("| the editor opening it | %.0f ms | %.2f |\n", Median(open), Median(ratios));
    fs::remove_all(scratch);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--open-one") {
        RegisterPreviewScheme();
        PrepareApplicationForPreview();
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return OpenInEditor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc >= 2 && QByteArray(argv[1]) == "--open") {
        QCoreApplication application(argc, argv);
        return MeasureOpen(argc > 2 ? std::atoi(argv[2]) : 100000);
    }
    const bool memory = argc > 2 && QByteArray(argv[1]) == "--memory";
    const bool preview = !memory || QByteArray(argv[2]) == "on";
    if (preview) {
        RegisterPreviewScheme();
        PrepareApplicationForPreview();
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (memory)
        return MeasureEditor(preview);

    constexpr int kRuns = 15;
    const double base = ChangeToFrame(1, kRuns);
    const double hundred = ChangeToFrame(100, kRuns);
    const double thousand = ChangeToFrame(1000, kRuns);

    long with = 0, without = 0;
    for (const char* mode : {"off", "on"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory"), QString::fromLatin1(mode)});
        child.waitForFinished(120000);
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() == 2)
            (words[0] == "with" ? with : without) = words[1].toLong();
    }

    std::printf("\n| Measure | Value | Ratio to baseline |\n|---|--:|--:|\n");
    std::printf("| change to next frame, 1 item (baseline) | %.0f ms | 1.00 |\n", base);
    std::printf("| change to next frame, 100 items | %.0f ms | %.2f |\n", hundred, hundred / base);
    std::printf("| change to next frame, 1,000 items | %.0f ms | %.2f |\n", thousand,
                thousand / base);
    std::printf("| of which the pause before rendering | %d ms | |\n", CMenuPreview::kDebounceMs);
    std::printf("| editor on the sample, no preview (baseline) | %ld MiB | 1.00 |\n",
                without / 1024);
    std::printf("| editor on the sample, preview shown | %ld MiB | %.2f |\n", with / 1024,
                without > 0 ? static_cast<double>(with) / static_cast<double>(without) : 0.0);
    return 0;
}
