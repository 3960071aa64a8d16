// Undo and redo of the editor's own changes: Rename, a confirmed Configure, and the stack being
// emptied when the widget is replaced.

#include "editor/resource.h"
#include "tests/editor/editorfixture.h"
#include "tests/support/files.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>
#include <sstream>

using namespace editortest;

namespace {

constexpr int kDesigner = 5001;
constexpr int kDesignerInsert = 4029;
constexpr int kDesignerOk = 1;

class Undo : public CEditorTest {
protected:
    // The menu text of an action without its mnemonic.
    QString Text(int id) { return Frame().Action(id)->text().remove(QLatin1Char('&')); }
    bool Enabled(int id) { return Frame().Action(id)->isEnabled(); }

    void Rename(const QString& name, const QString& description) {
        CDialogDriver driver;
        driver.Expect(ids::IDD_RENAME_WIDGET, [=](QDialog& d) {
            SetEdit(d, ids::IDC_NAME, name);
            SetEdit(d, ids::IDC_DESCRIPTION, description);
            Click(d, ids::IDOK);
        });
        Command(ids::ID_RENAME);
    }

    // Saves the widget into a folder of its own (so no support file meets an earlier copy) and
    // answers the stored text with the save time and that folder taken out.
    std::string SaveTo(const std::string& folder) {
        const std::string dir = Path(folder);
        fs::create_directories(dir);
        EXPECT_TRUE(Doc().OnSaveDocument(QString::fromStdString(dir + "/widget.wgt")));
        std::istringstream lines(ReadFile(dir + "/widget.wgt"));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("LastUpdateTime", 0) != 0)
                kept += line + '\n';
        }
        return ReplaceAll(kept, dir, "<folder>");
    }
};

} // namespace

TEST_F(Undo, EditMenuCarriesUndoAndRedoWithTheirShortcuts) {
    ASSERT_TRUE(Start());
    QAction* undo = Frame().Action(ids::ID_EDIT_UNDO);
    QAction* redo = Frame().Action(ids::ID_EDIT_REDO);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(undo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(Undo, RenameUndoPutsBackTheOldNamesAndRedoTheNewOnes) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string oldDescription = Widget().GetDescription();
    Rename("Renamed", "New words");
    ASSERT_EQ(Widget().GetTitle(), "Renamed");
    EXPECT_EQ(Text(ids::ID_EDIT_UNDO), "Undo Rename");
    EXPECT_FALSE(Enabled(ids::ID_EDIT_REDO));

    // Undo of a saved change leaves the document modified: it differs from the file.
    Doc().SetModifiedFlag(false);
    Command(ids::ID_EDIT_UNDO);
    EXPECT_EQ(Widget().GetTitle(), "Sample");
    EXPECT_EQ(Widget().GetDescription(), oldDescription);
    EXPECT_EQ(View().NameValue()->text(), "Sample");
    EXPECT_EQ(View().DescriptionValue()->text(), QString::fromStdString(oldDescription));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Enabled(ids::ID_EDIT_UNDO));
    EXPECT_EQ(Text(ids::ID_EDIT_REDO), "Redo Rename");

    Doc().SetModifiedFlag(false);
    Command(ids::ID_EDIT_REDO);
    EXPECT_EQ(Widget().GetTitle(), "Renamed");
    EXPECT_EQ(Widget().GetDescription(), "New words");
    EXPECT_EQ(View().NameValue()->text(), "Renamed");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Text(ids::ID_EDIT_UNDO), "Undo Rename");
}

// The sample has support files: undo and redo must bring back the whole tree with its files,
// exactly as stored before and after the designer ran.
TEST_F(Undo, ConfigureUndoRestoresTheTreeBeforeAndRedoTheTreeAfter) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string before = SaveTo("before");

    // A cancelled designer is no step.
    {
        CDialogDriver driver;
        driver.Expect(kDesigner, [](QDialog& d) { Click(d, ids::IDCANCEL); });
        Command(ids::ID_CONFIGURE);
    }
    EXPECT_EQ(Doc().UndoStack().count(), 0);
    EXPECT_FALSE(Doc().IsModified());

    // A menu added at the root and confirmed.
    {
        CDialogDriver driver;
        driver.Expect(kDesigner, [](QDialog& d) {
            Click(d, kDesignerInsert);
            Click(d, kDesignerOk);
        });
        Command(ids::ID_CONFIGURE);
    }
    ASSERT_EQ(Doc().UndoStack().count(), 1);
    EXPECT_EQ(Text(ids::ID_EDIT_UNDO), "Undo Configure");
    const std::string after = SaveTo("after");
    ASSERT_NE(after, before);

    Command(ids::ID_EDIT_UNDO);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(SaveTo("undone"), before);
    EXPECT_EQ(ReadFile(Path("undone/bullet.gif")), ReadFile(Path("before/bullet.gif")));
    EXPECT_EQ(Text(ids::ID_EDIT_REDO), "Redo Configure");

    Command(ids::ID_EDIT_REDO);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(SaveTo("redone"), after);
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
}

// A saved widget keeps its own support files through Configure, and through its undo while the
// file is as it was: saving back into its folder meets no copies of the same names (the Copy
// Resources dialog would fail the test).
TEST_F(Undo, ConfigureOnASavedWidgetSavesBackWithoutConflicts) {
    const std::string sample = Sample();
    const auto stored = [&] {
        std::istringstream lines(ReadFile(sample));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("LastUpdateTime", 0) != 0)
                kept += line + '\n';
        }
        return kept;
    };
    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    ASSERT_TRUE(Doc().FileSave());
    const std::string original = stored();
    CDialogDriver driver;
    const auto addMenu = [](QDialog& d) {
        Click(d, kDesignerInsert);
        Click(d, kDesignerOk);
    };
    driver.Expect(kDesigner, addMenu);
    Command(ids::ID_CONFIGURE);
    Command(ids::ID_EDIT_UNDO);
    ASSERT_TRUE(Doc().FileSave());
    EXPECT_EQ(stored(), original);

    driver.Expect(kDesigner, addMenu);
    Command(ids::ID_CONFIGURE);
    ASSERT_TRUE(Doc().FileSave());
    EXPECT_NE(stored(), original);
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
}

TEST_F(Undo, OpenAndNewEmptyTheStack) {
    const std::string sample = Sample();
    ASSERT_TRUE(Start());
    Rename("First", "");
    ASSERT_TRUE(Enabled(ids::ID_EDIT_UNDO));

    m_answerer.Queue(kPromptMessage, int(QMessageBox::No));
    ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(sample)));
    EXPECT_EQ(Doc().UndoStack().count(), 0);
    EXPECT_FALSE(Enabled(ids::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ids::ID_EDIT_REDO));

    // An undone step (redo offered) goes too.
    Rename("Second", "");
    Command(ids::ID_EDIT_UNDO);
    ASSERT_TRUE(Enabled(ids::ID_EDIT_REDO));
    m_answerer.Queue(kPromptMessage, int(QMessageBox::No));
    CDialogDriver driver;
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) { Click(d, ids::IDCANCEL); });
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_EQ(Doc().UndoStack().count(), 0);
    EXPECT_FALSE(Enabled(ids::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ids::ID_EDIT_REDO));
}
