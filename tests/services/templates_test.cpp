/*
 * Drives the Save as Template and Manage Templates dialogs against a component installed in a
 * scratch folder. Templates live as <name>_PlaquetServer.Zephra.wgt files. They go either in the
 * component folder or, when that folder is installed or not writable, in the user's data folder,
 * and ListAllTemplates merges both. Save as Template runs modally, so RunSaveAsTemplate queues a
 * timer that works the open dialog from inside its event loop. Manage Templates is driven directly
 * after Initialize. Message boxes are answered by the fixture's scripted answerer: queued answers
 * first, then the default. Their texts are compared exactly.
 */
#include "editor/resource.h"
#include "editor/services/managetemplatesdialog.h"
#include "editor/services/saveastemplatedialog.h"
#include "editor/services/templatestore.h"
#include "tests/services/servicestest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace servicestest;

namespace {

// Compared byte for byte, so the spacing after the first period and the trailing newline must stay
// as they are.
const std::string kInvalidName =
    "The template name of widget is not valid.It accept only alphanumeric characters.\nYou have "
    "entered an invalid character, such as '-', '_', ':', ';', '#', (), [], or ?, in the name.\n";

// Controls are found by an object name equal to their decimal id. A missing one is recorded as a
// test failure naming the id.
template <class T> T* Find(QWidget* root, int id) {
    T* widget = root->findChild<T*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// Row texts in the list's display order.
std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

class TemplateTest : public CServicesTest {
protected:
    void SetUp() override {
        CServicesTest::SetUp();
        m_strComponent = Path("component");
        InstallComponent(m_strComponent);
    }
    void TearDown() override {
        // Tests may replace the writable-folder check, and resetting it here keeps that override
        // from reaching later tests.
        SetWritableFolderCheck(nullptr);
        CServicesTest::TearDown();
    }

    // A template written by the component: name, description, in folder.
    void MakeTemplate(const std::string& folder, const std::string& name,
                      const std::string& description) {
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        widget.SetTitle(name);
        widget.SetDescription(description);
        // With the ProgID set, the file counts as this component's template. The file name matches
        // TemplatePath, so tests can find what they made.
        widget.SetProgID(std::string(kPlaquetProgID));
        fs::create_directories(folder);
        ASSERT_TRUE(widget.WriteConfigFile(folder + "/" + name + "_PlaquetServer.Zephra.wgt"));
    }

    // Runs Save as Template on widget; drive() works the open dialog.
    bool RunSaveAsTemplate(CPlaquet& widget, const std::function<void(QWidget*)>& drive) {
        bool driven = false;
        // A zero-delay timer fires only once SaveAsTemplate's modal loop is running, and by then
        // the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr)
                return;
            driven = true;
            drive(dialog);
            // If drive left the dialog open, Cancel is clicked so the modal call returns and the
            // test cannot hang.
            if (dialog->isVisible())
                Find<QPushButton>(dialog, ids::IDCANCEL)->click();
        });
        const bool saved = SaveAsTemplate(widget);
        // driven proves the timer ran inside the dialog, rather than the call returning without
        // ever showing it.
        EXPECT_TRUE(driven);
        return saved;
    }

    std::string TemplatePath(const std::string& name) const {
        return m_strComponent + "/" + name + "_PlaquetServer.Zephra.wgt";
    }

    std::string m_strComponent;
};

} // namespace

TEST_F(TemplateTest, SaveAsTemplateWritesTheTemplateAndLeavesTheWidgetAlone) {
    MakeTemplate(m_strComponent, "Classic", "Old style");
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    widget.SetTitle("Shop");
    widget.SetDescription("Top bar");

    const bool saved = RunSaveAsTemplate(widget, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Save as Template");
        // The dialog opens filled with the widget's title and description. The path label shows
        // the file the name would produce.
        EXPECT_EQ(Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)->text(), "Shop");
        EXPECT_EQ(Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_DESCRIPTION)->text(), "Top bar");
        EXPECT_EQ(Find<QLabel>(dialog, ids::IDC_SAVE_TEMPLATE_PATH)->text().toStdString(),
                  TemplatePath("Shop"));
        EXPECT_EQ(Items(Find<QListWidget>(dialog, ids::IDC_TEMPLATE_LIST)),
                  std::vector<std::string>{"Classic"});
        // The label follows the name as it is typed. With an empty name it shows just the folder
        // and a trailing slash, e.g. <component>/.
        Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)->setText("");
        EXPECT_EQ(Find<QLabel>(dialog, ids::IDC_SAVE_TEMPLATE_PATH)->text().toStdString(),
                  m_strComponent + "/");
        Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)->setText("Menu1");
        EXPECT_EQ(Find<QLabel>(dialog, ids::IDC_SAVE_TEMPLATE_PATH)->text().toStdString(),
                  TemplatePath("Menu1"));
        Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_DESCRIPTION)->setText("First menu");
        Find<QPushButton>(dialog, ids::IDOK)->click();
    });
    ASSERT_TRUE(saved);
    // A single success message, and the file carries the names typed, while the widget keeps its
    // own title and description.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Save as the template success!"});
    const std::string text = ReadFile(TemplatePath("Menu1"));
    EXPECT_TRUE(Contains(text, "Title = Menu1")) << text;
    EXPECT_TRUE(Contains(text, "Description = First menu")) << text;
    EXPECT_EQ(widget.GetTitle(), "Shop");
    EXPECT_EQ(widget.GetDescription(), "Top bar");
}

TEST_F(TemplateTest, SaveAsTemplateRefusesBadAndTakenNames) {
    // An existing Menu1 makes that name taken.
    MakeTemplate(m_strComponent, "Menu1", "");
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));

    // Refused in turn: an empty name, a hyphen, non-ASCII bytes, and a name already on disk. Each
    // has its exact message.
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"", "You must enter a name!"},
        {"My-Menu", kInvalidName},
        {"Men\xC3\xBC", kInvalidName},
        {"Menu1", TemplatePath("Menu1") + " is already exist.Please enter a new template name.\n"},
    };
    const bool saved = RunSaveAsTemplate(widget, [&](QWidget* dialog) {
        for (const auto& [name, message] : refusals) {
            SCOPED_TRACE(name);
            // Cleared for every attempt, so each must raise exactly its own message and leave the
            // dialog open.
            m_answerer.Clear();
            Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)
                ->setText(QString::fromStdString(name));
            Find<QPushButton>(dialog, ids::IDOK)->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Messages(), std::vector<std::string>{message});
        }
        Find<QPushButton>(dialog, ids::IDCANCEL)->click();
    });
    EXPECT_FALSE(saved);
    // Cancel returns false, and the widget still has the title "Normal" it was created with.
    EXPECT_EQ(widget.GetTitle(), "Normal");
}

TEST_F(TemplateTest, AnInstalledComponentFolderSendsTemplatesToTheUsersFolder) {
    // Writable, but an uninstall would take the author's templates with it.
    WriteFile(m_strComponent + "/.install-manifest", m_strComponent + "/PlaquetZephra.so\n");
    // Under XDG_DATA_HOME, which the fixture set to Path("data").
    const std::string user = Path("data") + "/brimble-zephra/templates";
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(RunSaveAsTemplate(widget, [&](QWidget* dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, ids::IDC_SAVE_TEMPLATE_PATH)->text().toStdString(),
                  user + "/Normal_PlaquetServer.Zephra.wgt");
        Find<QPushButton>(dialog, ids::IDOK)->click();
    }));
    EXPECT_TRUE(fs::is_regular_file(user + "/Normal_PlaquetServer.Zephra.wgt"));
    EXPECT_FALSE(fs::exists(TemplatePath("Normal")));
}

TEST_F(TemplateTest, AReadOnlyComponentFolderSendsTemplatesToTheUsersFolder) {
    MakeTemplate(m_strComponent, "Classic", "Shipped");
    // Only folders whose path contains "/component" count as not writable.
    SetWritableFolderCheck(
        [](const std::string& folder) { return folder.find("/component") == std::string::npos; });
    const std::string user = Path("data") + "/brimble-zephra/templates";
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(RunSaveAsTemplate(widget, [&](QWidget* dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, ids::IDC_SAVE_TEMPLATE_PATH)->text().toStdString(),
                  user + "/Normal_PlaquetServer.Zephra.wgt");
        // A name the shipped folder holds is taken, too.
        Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)->setText("Classic");
        Find<QPushButton>(dialog, ids::IDOK)->click();
        EXPECT_TRUE(dialog->isVisible());
        Find<QLineEdit>(dialog, ids::IDC_SAVE_TEMPLATE_NAME)->setText("Mine");
        Find<QPushButton>(dialog, ids::IDOK)->click();
    }));
    EXPECT_TRUE(fs::is_regular_file(user + "/Mine_PlaquetServer.Zephra.wgt"));

    CPlaquet lister(prompt);
    ASSERT_TRUE(lister.CreateFromProgID(kPlaquetProgID));
    // The listing covers both folders: the shipped Classic and the user's Mine, the second with
    // its path in the user folder.
    const CTemplateList list = ListAllTemplates(lister);
    EXPECT_EQ(list.m_titles, (std::vector<std::string>{"Classic", "Mine"}));
    EXPECT_EQ(list.m_paths[1], user + "/Mine_PlaquetServer.Zephra.wgt");

    // A shipped template cannot be renamed or deleted there; the list stays as it was.
    CDlgManageTemplates dialog;
    ASSERT_TRUE(dialog.Initialize());
    m_answerer.Clear();
    Find<QLineEdit>(&dialog, ids::IDC_MANAGE_NAME)->setText("Renamed");
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click();
    EXPECT_EQ(Messages().back(), "Rename Failure!");
    EXPECT_TRUE(fs::exists(TemplatePath("Classic")));
    EXPECT_FALSE(fs::exists(user + "/Renamed_PlaquetServer.Zephra.wgt"));
}

TEST_F(TemplateTest, ManageTemplatesRenamesATemplate) {
    MakeTemplate(m_strComponent, "Alpha", "first");
    // Initialize lists the templates, selects row 0 and fills the name and description edits from
    // it.
    CDlgManageTemplates dialog;
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_EQ(dialog.windowTitle(), "Manage Templates");
    auto* list = Find<QListWidget>(&dialog, ids::IDC_MANAGE_LIST);
    auto* name = Find<QLineEdit>(&dialog, ids::IDC_MANAGE_NAME);
    auto* description = Find<QLineEdit>(&dialog, ids::IDC_MANAGE_DESCRIPTION);
    EXPECT_EQ(Items(list), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(description->text(), "first");
    EXPECT_EQ(list->currentRow(), 0);

    // Its own name is taken, so a description alone cannot change.
    description->setText("changed");
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "The Alpha template has been there,please give a new name!"});

    // Refused names, then a question answered with Cancel: nothing changes.
    for (const auto& [bad, message] : std::vector<std::pair<std::string, std::string>>{
             {"", "You must enter a name!"}, {"a b", kInvalidName}}) {
        m_answerer.Clear();
        name->setText(QString::fromStdString(bad));
        Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click();
        EXPECT_EQ(Messages(), std::vector<std::string>{message});
    }
    m_answerer.Clear();
    name->setText("Beta");
    // The next question is answered Cancel, so the rename is dropped after asking.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::Cancel));
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Are you sure to rename \"Alpha\" template to \"Beta\"?"});
    EXPECT_TRUE(fs::exists(TemplatePath("Alpha")));

    m_answerer.Clear();
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click(); // OK this time
    // Only the confirmation question appears. The file is renamed, with the new title and the
    // changed description written into it.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(TemplatePath("Alpha")));
    const std::string text = ReadFile(TemplatePath("Beta"));
    EXPECT_TRUE(Contains(text, "Title = Beta"));
    EXPECT_TRUE(Contains(text, "Description = changed"));
    EXPECT_EQ(Items(list), std::vector<std::string>{"Beta"});
    EXPECT_EQ(list->currentRow(), 0);
    // The dialog's in-memory list follows the rename as well as the widget list.
    EXPECT_EQ(dialog.Templates().m_paths, std::vector<std::string>{TemplatePath("Beta")});
    EXPECT_EQ(dialog.Templates().m_descriptions, std::vector<std::string>{"changed"});
}

TEST_F(TemplateTest, ManageTemplatesDeletesWithTheIndexSteppingBack) {
    MakeTemplate(m_strComponent, "One", "1");
    MakeTemplate(m_strComponent, "Two", "2");
    MakeTemplate(m_strComponent, "Three", "3");
    // Another component's file is not listed.
    WriteForeignWidget(m_strComponent + "/Other_PlaquetServer.Other.wgt", "Other");

    CDlgManageTemplates dialog;
    ASSERT_TRUE(dialog.Initialize());
    auto* list = Find<QListWidget>(&dialog, ids::IDC_MANAGE_LIST);
    auto* name = Find<QLineEdit>(&dialog, ids::IDC_MANAGE_NAME);
    auto* description = Find<QLineEdit>(&dialog, ids::IDC_MANAGE_DESCRIPTION);
    // Titles are taken in the dialog's order, so the test does not depend on how the list is
    // sorted.
    const std::vector<std::string> titles = Items(list);
    ASSERT_EQ(titles.size(), 3u);

    // The last entry: the selection moves to the one before it.
    list->setCurrentRow(2);
    EXPECT_EQ(name->text().toStdString(), titles[2]);
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_DELETE)->click();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Are you sure to delete \"" + titles[2] + "\" template?"});
    EXPECT_FALSE(fs::exists(TemplatePath(titles[2])));
    EXPECT_EQ(Items(list), (std::vector<std::string>{titles[0], titles[1]}));
    EXPECT_EQ(dialog.SelectedIndex(), 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(name->text().toStdString(), titles[1]);
    EXPECT_EQ(description->text().toStdString(), dialog.Templates().m_descriptions[1]);

    // Cancel keeps it.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::Cancel));
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_DELETE)->click();
    EXPECT_EQ(list->count(), 2);

    // The first entry: the next one takes its place.
    list->setCurrentRow(0);
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_DELETE)->click();
    EXPECT_EQ(Items(list), std::vector<std::string>{titles[1]});
    EXPECT_EQ(name->text().toStdString(), titles[1]);

    // The only entry: empty edits, no selection, and both buttons ask for one.
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_DELETE)->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(dialog.SelectedIndex(), -1);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(description->text(), "");
    m_answerer.Clear();
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_DELETE)->click();
    name->setText("Fresh");
    Find<QPushButton>(&dialog, ids::IDC_MANAGE_RENAME)->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select a template first!",
                                                    "Please select a template first!"}));
    EXPECT_TRUE(fs::exists(m_strComponent + "/Other_PlaquetServer.Other.wgt"));
}

TEST_F(TemplateTest, DialogsCloseWhenTheComponentCannotBeCreated) {
    // With the library unregistered, the component cannot be created. Each dialog then rejects
    // from exec and shows one failure message.
    ASSERT_EQ(UnregisterServerLibrary(m_strComponent + "/PlaquetZephra.so"), S_OK);
    CDlgSaveAsTemplate save("Normal", "");
    EXPECT_EQ(save.exec(), QDialog::Rejected);
    CDlgManageTemplates manage;
    EXPECT_EQ(manage.exec(), QDialog::Rejected);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Save as template failure!", "Manage templates failure!"}));
}
