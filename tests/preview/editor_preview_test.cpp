// The editor's "Live Preview" dock over the real component: shown by default, following open,
// Configure and Rename, toggled from View.

#include "component/designer/designerids.h"
#include "editor/livepreview.h"
#include "editor/resource.h"
#include "preview/menupreview.h"
#include "tests/editor/editorfixture.h"
#include "tests/preview/pagesupport.h"

#include <QSignalSpy>
#include <QTreeView>

using namespace editortest;
using namespace previewtest;

namespace {

class EditorPreviewTest : public CEditorTest {
protected:
    void SetUp() override {
        CEditorTest::SetUp();
        // The menu script lies beside the component, as the build puts it.
        fs::copy_file(ZEPHRA_BIN_DIR "/zephracore.js", m_strComponentFolder + "/zephracore.js");
    }

    CMenuPreview& Pane() { return *Frame().LivePreview()->Pane(); }
    QWebEngineView* WaitForView() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return Pane().View() != nullptr; }, 10000))
            << Pane().Notice().toStdString();
        EXPECT_TRUE(WaitForMenu(Pane().View()));
        return Pane().View();
    }
    // The cells shown (sub menus built while the page is idle hold cells too).
    int Cells() { return static_cast<int>(ShownLabels(Pane().View()).size()); }
};

TEST_F(EditorPreviewTest, TheDockShowsTheWidgetAndFollowsConfigureAndRename) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    QAction* toggle = Frame().Action(ids::ID_VIEW_LIVE_PREVIEW);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(Frame().LivePreview()->isVisible());
    QWebEngineView* view = WaitForView();
    ASSERT_NE(view, nullptr);
    const int before = Cells();
    EXPECT_GT(before, 0);

    // Configure: a new item in the first top-level menu, OK.
    CDialogDriver driver;
    driver.Expect(IDD_MENU_DESIGNER, [](QDialog& d) {
        auto* tree = d.findChild<QTreeView*>(QString::number(IDC_DESIGNER_TREE));
        const QModelIndex root = tree->model()->index(0, 0);
        tree->setCurrentIndex(tree->model()->index(0, 0, root));
        d.findChild<QAction*>(QString::number(ID_DESIGNER_INSERT))->trigger();
        d.accept();
    });
    QSignalSpy rendered(&Pane(), &CMenuPreview::rendered);
    Command(ids::ID_CONFIGURE);
    ASSERT_TRUE(rendered.wait(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cells() == before + 1; }, 20000));
    EXPECT_TRUE(ShownLabels(view).contains(QStringLiteral("item")));

    // Rename changes no cell: the page keeps what it shows.
    const int serial = Pane().RenderSerial();
    driver.Expect(ids::IDD_RENAME_WIDGET, [](QDialog& d) {
        SetEdit(d, ids::IDC_NAME, QStringLiteral("Other"));
        d.accept();
    });
    Command(ids::ID_RENAME);
    QTest::qWait(4 * CMenuPreview::kDebounceMs);
    EXPECT_EQ(Pane().RenderSerial(), serial);

    // View > Live Preview hides and shows the dock.
    toggle->trigger();
    EXPECT_FALSE(Frame().LivePreview()->isVisible());
    toggle->trigger();
    EXPECT_TRUE(Frame().LivePreview()->isVisible());
}

TEST_F(EditorPreviewTest, OpeningAnotherWidgetRendersIt) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    QWebEngineView* view = WaitForView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ShownLabels(view).contains(QStringLiteral("Home")));
    // The sample again, its first item renamed.
    const std::string other = Path("other/Other.wgt");
    CopySample(Path("other"));
    fs::rename(Path("other/Sample.wgt"), other);
    WriteFile(other, ReplaceAll(ReadFile(other), "I0-1 = Home,", "I0-1 = Start,"));
    ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(other)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ShownLabels(view).contains(QStringLiteral("Start")); }, 10000))
        << ShownLabels(view).join(',').toStdString();
    EXPECT_FALSE(ShownLabels(view).contains(QStringLiteral("Home")));
}

} // namespace
