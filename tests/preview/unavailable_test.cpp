// A host that never registered the preview's scheme (as any host but ours): the designer says
// in one line that there is no preview, starts no web engine, and works as before.

#include "tests/designer/designerfixture.h"

#include <QDir>
#include <QLabel>
#include <QWebEngineView>

using namespace designertest;

namespace {

// The processes this one started.
int ChildProcesses() {
    const QString self = QString::number(::getpid());
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            ++count;
    }
    return count;
}

TEST_F(DesignerTest, WithoutThePreviewSchemeThePaneSaysSoAndTheDesignerWorks) {
    CWidget widget = Load(ThreeLevelParameters());
    EXPECT_TRUE(RunDesigner(
        widget, {[](CDesigner& d) {
            auto* notice = d.Dialog()->findChild<QLabel*>(QStringLiteral("livePreviewNotice"));
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->text(),
                      QStringLiteral("The live preview is not available in this program."));
            EXPECT_EQ(d.Dialog()->findChild<QWebEngineView*>(), nullptr);
            d.Select(d.Node({0}));
            d.Command(ID_DESIGNER_INSERT);
            d.Ok();
        }}));
    EXPECT_EQ(Parameters(widget)["I0-1"].substr(0, 5), "item,") << "the new item comes first";
    EXPECT_EQ(ChildProcesses(), 0) << "no web engine was started";
    widget.Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(zephratest::IsMapped(zephratest::kComponentPath));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
