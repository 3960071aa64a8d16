// The Copy Resources and Browse Files dialogs and the resolver that shows them, built from the
// component's own code (the editor tests reach them only through a save).

#include "component/componentids.h"
#include "component/designer/componentui.h"
#include "component/model/resources.h"
#include "component/server/module.h"
#include "component/server/ui/copyresources.h"
#include "tests/support/files.h"
#include "tests/support/scriptedanswerer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

// gtest prints a value in a failed assertion through a matching PrintTo overload. This one shows a
// QString as quoted text instead of its raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test gets a fresh temporary folder and the scripted answerer. Between SetUp and TearDown,
// the tests read what was asked of the user from the answerer's Messages and Captions lists.
class ConflictDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing six X characters in place. That is why the pattern goes
        // through a writable std::string buffer, which is then copied into m_root.
        std::string root = (fs::temp_directory_path() / "zephra-conflicts-XXXXXX").string();
        // ASSERT_NE in SetUp ends the test before its body runs if the folder could not be made.
        ASSERT_NE(::mkdtemp(root.data()), nullptr);
        m_root = root;
        // The answerer is installed only after the folder exists. TearDown undoes the two steps in
        // reverse order.
        m_answerer.Install();
    }
    void TearDown() override {
        m_answerer.Uninstall();
        fs::remove_all(m_root);
    }
    // Path only joins the name onto the test's root folder. It creates no folders; WriteFile or
    // create_directories must do that.
    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

    // The texts are collected in the order the dialog put them in the list. The tests then compare
    // them joined with commas, so that order matters.
    QStringList Listed(CDlgBrowseFiles& dialog) {
        QStringList names;
        for (int i = 0; i < dialog.FileList()->count(); ++i)
            names << dialog.FileList()->item(i)->text();
        return names;
    }

    // The component's user interface, as PlaquetZephra.so installs it when it is loaded.
    CComponentUi m_ui;
    // The test's own temporary folder. TearDown removes it with everything in it.
    fs::path m_root;
    CScriptedAnswerer m_answerer;
};

} // namespace

// The files mix cases and extensions, and include one that matches nothing. The expectations show
// that "*.gif" also matches "C.GIF". They also show that the whole list is sorted without regard
// to case rather than grouped by pattern: a.gif, b.jpg, C.GIF, song.au, x.jpeg.
TEST_F(ConflictDialogs, BrowseFilesListsTheMatchingFiles) {
    for (const char* name : {"b.jpg", "a.gif", "C.GIF", "notes.txt", "song.au", "x.jpeg"})
        WriteFile(Path(std::string("dest/") + name), "x");
    // A folder whose name matches "*.gif" must not appear among the files.
    fs::create_directories(Path("dest/folder.gif"));
    struct Case {
        const char* name;
        QString patterns;
        QString listed;
    };
    // The third case ends in ';', which adds an empty pattern; it still lists nothing. The second
    // shows that a.gif, matched by both patterns, appears once for each.
    const Case cases[] = {
        {"the Copy Resources patterns", "*.gif;*.jpg;*.jpeg;*.au",
         "a.gif,b.jpg,C.GIF,song.au,x.jpeg"},
        {"a file matching two patterns is listed twice", "*.gif;a.*", "a.gif,a.gif,C.GIF"},
        {"nothing matches", "*.png;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog is built for each case, so no list is carried over from the case before.
        CDlgBrowseFiles dialog(QString::fromStdString(Path("dest")), c.patterns, nullptr);
        EXPECT_EQ(dialog.objectName(), QString::number(IDD_BROWSE_FILES));
        EXPECT_EQ(dialog.windowTitle(), "Browse Files");
        // Initialize fills the list without exec, so these cases need no event loop.
        ASSERT_TRUE(dialog.Initialize());
        QStringList listed = Listed(dialog);
        EXPECT_EQ(listed.join(','), c.listed);
        // Every listed item must carry an icon.
        for (int i = 0; i < dialog.FileList()->count(); ++i)
            EXPECT_FALSE(dialog.FileList()->item(i)->icon().isNull());
    }
    // An empty result is not reported: no case here puts up a message box.
    EXPECT_TRUE(m_answerer.Messages().isEmpty());
}

TEST_F(ConflictDialogs, BrowseFilesRefusesABlankOrMissingFolder) {
    struct Case {
        QString folder;
        QString patterns;
        QString message;
    };
    const QString missing = QString::fromStdString(Path("missing"));
    // Either blank field gives the same message. A missing folder is named with exactly one
    // trailing slash, whether it was given with or without one.
    const Case cases[] = {
        {"", "*.gif", "The directory and file type can not be blank!"},
        {QString::fromStdString(m_root.string()), "",
         "The directory and file type can not be blank!"},
        {missing, "*.gif", "Directory " + missing + "/ does not exist!"},
        {missing + "/", "*.gif", "Directory " + missing + "/ does not exist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Messages are cleared per case, so the equality check below sees only this case's
        // message.
        m_answerer.Clear();
        CDlgBrowseFiles dialog(c.folder, c.patterns, nullptr);
        // exec() closes at once instead of showing an empty list.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(m_answerer.Messages(), QStringList{c.message});
        // Captions().last() is the caption of the most recent message box, the one just checked.
        EXPECT_EQ(m_answerer.Captions().last(), "Brimble Zephra");
    }
}

TEST_F(ConflictDialogs, CopyResourcesTakesTheNamesFromTheList) {
    // The first two conflicts name the same source path. The dialog must merge them into one row,
    // which is why two rows are expected from three calls.
    std::string first = "/src/a/logo.gif", second = "/src/a/logo.gif", third = "/src/b/click.au";
    CResourceConflicts conflicts(Path("dest"));
    conflicts.AddConflict(first);
    conflicts.AddConflict(second); // the same file: one row for both fields
    conflicts.AddConflict(third);

    // Row order follows the order of AddConflict. The name column holds the file-name part of the
    // source path, and the second column holds the full path.
    CDlgCopyResources dialog(conflicts);
    EXPECT_EQ(dialog.objectName(), QString::number(IDD_COPY_RESOURCES));
    EXPECT_EQ(dialog.windowTitle(), "Copy Resources");
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QTreeWidget* list = dialog.ConflictList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "logo.gif");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "/src/a/logo.gif");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "click.au");

    // Rename of the focused row edits its name in place.
    dialog.show();
    // OnRename works on the current item, so a row is made current first. Without one, it would
    // report that no file is selected.
    list->setCurrentItem(list->topLevelItem(1));
    dialog.OnRename();
    EXPECT_TRUE(m_answerer.Messages().isEmpty());
    // The in-place editor is a QLineEdit child of the tree that starts with the row's current
    // name.
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "click.au");
    // The editor is closed before hiding, and the new name is then set on the item directly.
    list->closePersistentEditor(list->topLevelItem(1), 0);
    dialog.hide();
    list->topLevelItem(1)->setText(0, "click2.au");

    // OK without renaming the first keeps its name; Escape would leave the rows alone.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // On accept, the names from the list are written back to the rows. Row 0 keeps its name, and
    // it still holds both fields that named the same file.
    EXPECT_EQ(conflicts.Rows()[0].m_strDestName, "logo.gif");
    EXPECT_EQ(conflicts.Rows()[1].m_strDestName, "click2.au");
    EXPECT_EQ(conflicts.Rows()[0].m_fields.size(), 2u);
}

TEST_F(ConflictDialogs, TheResolverShowsTheDialogOnlyOnTheGuiThread) {
    // Installed by the component's start-up.
    EXPECT_NE(dynamic_cast<CDialogConflictResolver*>(&ZephraApp().ConflictResolver()), nullptr);

    // The destination already holds logo.gif, so copying src/logo.gif there is a conflict.
    WriteFile(Path("dest/logo.gif"), "taken");
    std::string field = Path("src/logo.gif");
    WriteFile(field, "ours");

    // Another thread: renamed without asking.
    CResourceConflicts background(Path("dest"));
    background.AddConflict(field);
    bool resolved = false;
    // The thread is joined before resolved is read. Off the GUI thread, Resolve succeeds by
    // choosing a free name, here "logo-2.gif", without showing anything.
    std::thread([&] { resolved = ZephraApp().ConflictResolver().Resolve(background); }).join();
    EXPECT_TRUE(resolved);
    EXPECT_EQ(background.Rows()[0].m_strDestName, "logo-2.gif");

    // The GUI thread: the dialog decides; Escape declines.
    CResourceConflicts asked(Path("dest"));
    asked.AddConflict(field);
    // This timer has no context object and fires in the GUI loop once Resolve's dialog is the
    // active modal widget. The qobject_cast guard skips the reject if no dialog is up.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // A rejected dialog makes Resolve return false and leaves the row's name as it was.
    EXPECT_FALSE(ZephraApp().ConflictResolver().Resolve(asked));
    EXPECT_EQ(asked.Rows()[0].m_strDestName, "logo.gif");
}
