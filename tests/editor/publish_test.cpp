// File > Publish to Folder... and Edit > Check Menu... in the editor, over the real component.

#include "component/designer/designerids.h"
#include "editor/htmlbox.h"
#include "editor/publishcommands.h"
#include "editor/resource.h"
#include "editor/view.h"
#include "tests/editor/editorfixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace editortest;

namespace {

// Fixture for the publish and check tests: each test gets the base editor fixture plus a copy of
// zephracore.js in the component folder.
class Publish : public CEditorTest {
protected:
    // The base SetUp runs first, so the script is copied into the folder the base fixture has just
    // prepared.
    void SetUp() override {
        CEditorTest::SetUp();
        // The menu script lies beside the component, as the build and installations put it.
        fs::copy_file(std::string(ZEPHRA_BIN_DIR) + "/zephracore.js",
                      m_strComponentFolder + "/zephracore.js");
    }

    // Looks the action up by the object name ids::Name gives its command number. A failed ASSERT
    // here returns only from Trigger, not from the calling test, so the test carries on after a
    // missing action.
    void Trigger(int id) {
        auto* action = Frame().findChild<QAction*>(ids::Name(id));
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }
};

TEST_F(Publish, WritesTheFolderAndAsksOnceBeforeReplacing) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string site = Path("site");
    // Answers are queued before the command runs, because the command asks for the folder while it
    // is being triggered.
    m_answerer.Queue("folder", QString::fromStdString(site));
    Trigger(ids::ID_FILE_PUBLISH_FOLDER);
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), ReadFile(Path("sample/bullet.gif")));
    EXPECT_TRUE(fs::exists(site + "/applet/zephracore.js"));
    EXPECT_TRUE(Contains(ReadFile(site + "/Sample.html"), "<nav aria-label=\"Sample\""));
    // A fresh folder still gives exactly one message, and it must name images/bulletover.gif.
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    EXPECT_TRUE(m_answerer.Messages()[0].contains("images/bulletover.gif"))
        << m_answerer.Messages()[0].toStdString();

    // Two files with other content: one question naming both; No writes nothing.
    WriteFile(site + "/images/bullet.gif", "mine");
    // Two published files now differ from what publishing would write, so the next run must ask
    // before replacing them.
    WriteFile(site + "/Sample.html", "mine too");
    // Cleared before each round so the message counts cover only that round.
    m_answerer.Clear();
    m_answerer.Queue("folder", QString::fromStdString(site));
    // This No answers the single replace question, so neither changed file may be touched.
    m_answerer.Queue("message", int(QMessageBox::No));
    Trigger(ids::ID_FILE_PUBLISH_FOLDER);
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    EXPECT_TRUE(m_answerer.Messages()[0].contains("images/bullet.gif"));
    EXPECT_TRUE(m_answerer.Messages()[0].contains("Sample.html"));
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), "mine");
    EXPECT_EQ(ReadFile(site + "/Sample.html"), "mine too");

    // Yes replaces them.
    m_answerer.Clear();
    m_answerer.Queue("folder", QString::fromStdString(site));
    // No message answer is queued this time. The expectations show the files replaced and two
    // messages: the question and one more.
    Trigger(ids::ID_FILE_PUBLISH_FOLDER);
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), ReadFile(Path("sample/bullet.gif")));
    EXPECT_EQ(m_answerer.Messages().size(), 2);

    // A web path leading out of the folder is refused and said.
    WriteFile(Path("sample/Sample.wgt"),
              ReplaceAll(ReadFile(Path("sample/Sample.wgt")), ",images/,images/,images/,",
                         ",../up/,../up/,../up/,"));
    // Reopened so the document carries the web paths rewritten from images/ to ../up/.
    ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(Path("sample/Sample.wgt"))));
    m_answerer.Clear();
    m_answerer.Queue("folder", QString::fromStdString(Path("site2")));
    Trigger(ids::ID_FILE_PUBLISH_FOLDER);
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    EXPECT_TRUE(m_answerer.Messages()[0].contains("'..'"))
        << m_answerer.Messages()[0].toStdString();
    // Neither site2 nor a sibling "up" folder exists, so the path is refused before anything is
    // written.
    EXPECT_FALSE(fs::exists(Path("site2")));
    EXPECT_FALSE(fs::exists(Path("up")));
}

TEST_F(Publish, CheckListsFindingsAndOpensTheDesignerAtTheItem) {
    const std::string sample = Sample();
    // Only the link of item I2-1 becomes a script link, so the check should find exactly one
    // problem.
    WriteFile(sample,
              ReplaceAll(ReadFile(sample), "I2-1 = Menus,Pop-up menus for your pages,menus.html,",
                         "I2-1 = Menus,Pop-up menus for your pages,javascript:x(),"));
    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    Trigger(ids::ID_EDIT_CHECK_MENU);
    // The check dialog is found by its object name among the frame's children.
    auto* dialog = Frame().findChild<CDlgCheckMenu*>(QStringLiteral("CheckMenu"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTreeWidget* list = dialog->Findings();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Column 0 holds the item's position and path. Column 2 holds the finding, which must mention
    // the script scheme.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "1.2.1 Products > Menus");
    EXPECT_TRUE(list->topLevelItem(0)->text(2).contains("javascript:"));

    // The designer opens with that item selected; Cancel changes nothing.
    QString selected;
    CDialogDriver driver;
    // The handler records the designer tree's current item and then rejects, which is the Cancel
    // the test then checks.
    driver.Expect(IDD_MENU_DESIGNER, [&](QDialog& d) {
        // If the designer has no tree view, selected stays empty, and the check below fails
        // instead of crashing.
        if (auto* tree = d.findChild<QTreeView*>(); tree != nullptr)
            selected = tree->currentIndex().data().toString();
        d.reject();
    });
    dialog->OpenAt(list->topLevelItem(0));
    EXPECT_EQ(selected, "Menus");
    EXPECT_FALSE(Doc().IsModified());
    // After the designer closes, the list is rebuilt and still holds the one finding.
    ASSERT_EQ(list->topLevelItemCount(), 1) << "checked again";
    dialog->close();
}

TEST_F(Publish, TheViewShowsTheChosenFormAndKeepsTheChoice) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    QComboBox* form = View().BlockFormBox();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->currentIndex(), 0);
    EXPECT_TRUE(View().BodyBox()->Text().contains("<applet"));
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is emitted by hand to reach the view's handler.
    form->setCurrentIndex(1);
    emit form->activated(1);
    EXPECT_TRUE(View().BodyBox()->Text().contains("<nav aria-label=\"Sample\""));
    EXPECT_FALSE(View().BodyBox()->Text().contains("<applet"));

    // A later start shows the same form.
    m_pApp.reset();
    // The reopened file is the published sample, and the form box must come back at index 1.
    ASSERT_TRUE(Start({QString::fromStdString(Path("sample/Sample.wgt"))}));
    EXPECT_EQ(View().BlockFormBox()->currentIndex(), 1);
    EXPECT_TRUE(View().BodyBox()->Text().contains("data-zephra"));
}

} // namespace
