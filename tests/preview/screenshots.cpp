// The live preview rendered offscreen into $ZEPHRA_SCREENSHOT_DIR: designer-preview.png (the
// designer on the sample widget with a sub menu open in its preview) and frame-preview.png (the
// main window with its "Live Preview" dock).

#include "component/designer/designerids.h"
#include "editor/livepreview.h"
#include "editor/resource.h"
#include "preview/menupreview.h"
#include "tests/editor/editorfixture.h"
#include "tests/preview/pagesupport.h"

#include <QDir>
#include <QTreeView>
#include <vector>

using namespace editortest;
using namespace previewtest;

namespace {

QString OutputFolder() {
    const QByteArray dir = qgetenv("ZEPHRA_SCREENSHOT_DIR");
    return dir.isEmpty() ? QStringLiteral("screenshots") : QString::fromLocal8Bit(dir);
}

void Save(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    QDir().mkpath(OutputFolder());
    const QString path = OutputFolder() + '/' + name;
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

class PreviewScreenshots : public CEditorTest {
protected:
    void SetUp() override {
        CEditorTest::SetUp();
        fs::copy_file(ZEPHRA_BIN_DIR "/zephracore.js", m_strComponentFolder + "/zephracore.js");
    }
};

TEST_F(PreviewScreenshots, DesignerAndMainWindow) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    Frame().resize(1100, 640);
    CMenuPreview& pane = *Frame().LivePreview()->Pane();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.View() != nullptr; }, 10000));
    ASSERT_TRUE(WaitForMenu(pane.View()));
    // Settled: the loading message is gone and the images are drawn.
    QTest::qWait(500);
    Save(Frame(), QStringLiteral("frame-preview.png"));

    CDialogDriver driver;
    driver.Expect(IDD_MENU_DESIGNER, [](QDialog& d) {
        d.resize(1180, 560);
        QWebEngineView* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                view = d.findChild<QWebEngineView*>(QStringLiteral("livePreviewView"));
                return view != nullptr;
            },
            10000));
        ASSERT_TRUE(WaitForMenu(view));
        // The first item of a sub menu: the way to it opens in the preview.
        auto* tree = d.findChild<QTreeView*>(QString::number(IDC_DESIGNER_TREE));
        tree->expandAll();
        // The first node four levels down (root, menu, item, sub item), walked in tree order.
        const QAbstractItemModel* model = tree->model();
        QModelIndex target;
        std::vector<QModelIndex> stack{model->index(0, 0)};
        while (!stack.empty() && !target.isValid()) {
            const QModelIndex node = stack.back();
            stack.pop_back();
            if (node.parent().isValid() && node.parent().parent().isValid() &&
                node.parent().parent().parent().isValid()) {
                target = node;
                break;
            }
            for (int row = model->rowCount(node) - 1; row >= 0; --row)
                stack.push_back(model->index(row, 0, node));
        }
        ASSERT_TRUE(target.isValid());
        tree->setCurrentIndex(target);
        EXPECT_TRUE(WaitJs(view, QStringLiteral("zephraPreview.state().selected !== ''")));
        QTest::qWait(500);
        Save(d, QStringLiteral("designer-preview.png"));
        d.reject();
    });
    Command(ids::ID_CONFIGURE);
}

} // namespace
