// The document and the view: New with its dialog and templates, Open, Save, Copy Support Files,
// Rename and the two forms of the HTML.

#include "component/componentids.h"
#include "editor/htmlbox.h"
#include "editor/resource.h"
#include "tests/editor/editorfixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <sys/stat.h>

using namespace editortest;

namespace {

// The editor fixture with helpers that read the view. The HTML box text and the widget's own HTML
// are compared after line ends are made to agree.
class Document : public CEditorTest {
protected:
    QString Body() { return View().BodyBox()->Text(); }
    // The widget's HTML uses CRLF line ends, while the box text is compared with LF ones. For
    // example, "a\r\nb" becomes "a\nb".
    static QString Shown(const std::string& html) {
        return QString::fromStdString(html).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The rows of the resource list as "name|folder|web".
    QStringList ResourceRows() {
        QStringList rows;
        QTreeWidget* list = View().ResourceList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
        }
        return rows;
    }
};

// Tests compare this with EXPECT_EQ, so it must match the component's text character for
// character, including the trailing newline.
const QString kInvalidName = QStringLiteral(
    "The name of widget is not valid.It accept only alphanumeric characters.\nYou have entered an "
    "invalid character, such as '-', '_', ':', ';', '#', (), [], or ?, in the name.\n");

} // namespace

TEST_F(Document, NewFromATemplate) {
    ASSERT_TRUE(Start());
    CDialogDriver driver;
    // The driver runs the handler when a dialog with this id appears, while FileNew is still
    // inside the dialog's exec. The checks and clicks therefore happen before FileNew returns.
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) {
        // The expected title ends in a space.
        EXPECT_EQ(d.windowTitle(), "New ");
        EXPECT_EQ(Control<QLineEdit>(d, ids::IDC_NAME)->text(), "Normal");
        EXPECT_EQ(Control<QLineEdit>(d, ids::IDC_DESCRIPTION)->text(), "");
        auto* list = Control<QListWidget>(d, ids::IDC_TEMPLATE_LIST);
        auto* label = Control<QLabel>(d, ids::IDC_TEMPLATE_DESCRIPTION);
        QStringList titles;
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        // The titles are sorted before comparing because the list's own order is not checked here.
        // Only the first row being current is checked.
        titles.sort();
        EXPECT_EQ(titles.join(','), "Classic,Horizontal,Ocean");
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(label->text().isEmpty());
        // findItems(...).value(0) gives a null item if "Ocean" is missing; row(nullptr) is then -1
        // and selects nothing.
        const int ocean = int(list->row(list->findItems("Ocean", Qt::MatchExactly).value(0)));
        // Changing the current row must update the description label for that template.
        list->setCurrentRow(ocean);
        EXPECT_EQ(label->text(), "Blue gradient items in a column, light text");
        SetEdit(d, ids::IDC_NAME, "Shop2");
        SetEdit(d, ids::IDC_DESCRIPTION, "Our shop, all of it");
        Click(d, ids::IDOK);
    });
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    EXPECT_TRUE(Doc().IsModified());
    // A new, unsaved document carries this fixed title until it is saved under a name.
    EXPECT_EQ(Doc().Title(), "Untitled_PlaquetServer.Zephra");
    EXPECT_EQ(Widget().GetTitle(), "Shop2");
    EXPECT_EQ(Widget().GetDescription(), "Our shop, all of it");
    // A widget made by New has no preview path, even from a template.
    EXPECT_EQ(Widget().GetPreviewPath(), "");
    EXPECT_EQ(View().NameValue()->text(), "Shop2");
    EXPECT_EQ(View().DescriptionValue()->text(), "Our shop, all of it");
    // The template's menus are in the HTML.
    EXPECT_TRUE(Body().contains("Beaches")) << Body().toStdString();
}

TEST_F(Document, NewWithoutATemplateAndCancelled) {
    ASSERT_TRUE(Start());
    // The defaults are taken from the document Start opened, for the comparison after Cancel.
    const QString defaults = Body();
    CDialogDriver driver;
    // No template selected: the component's defaults with the new name.
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) {
        auto* list = Control<QListWidget>(d, ids::IDC_TEMPLATE_LIST);
        // Both steps are needed to leave no template chosen: clearing the selection alone can keep
        // a current row.
        list->clearSelection();
        list->setCurrentRow(-1);
        SetEdit(d, ids::IDC_NAME, "Plain");
        Click(d, ids::IDOK);
    });
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Widget().GetTitle(), "Plain");
    EXPECT_FALSE(Body().contains("Beaches"));

    // Cancel still gives a fresh, unmodified widget (after asking about the modified one).
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) {
        SetEdit(d, ids::IDC_NAME, "Ignored");
        Click(d, ids::IDCANCEL);
    });
    // The first New left the document modified, so the second asks to save it. The queued No
    // answers that prompt.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::No));
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_EQ(m_answerer.Messages(), QStringList{"Save changes to Untitled_PlaquetServer.Zephra?"});
    EXPECT_FALSE(Doc().IsModified());
    // After Cancel, the widget has the default name the dialog first showed, and none of the typed
    // one.
    EXPECT_EQ(Widget().GetTitle(), "Normal");
    EXPECT_EQ(Body(), defaults);
}

TEST_F(Document, NewWithNoTemplatesInstalled) {
    // Every .wgt file is removed from the component folder before Start, so the New dialog finds
    // no templates.
    for (const auto& entry : fs::directory_iterator(m_strComponentFolder)) {
        if (entry.path().extension() == ".wgt")
            fs::remove(entry.path());
    }
    ASSERT_TRUE(Start());
    CDialogDriver driver;
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) {
        EXPECT_EQ(Control<QListWidget>(d, ids::IDC_TEMPLATE_LIST)->count(), 0);
        // With no templates, the description label stays empty rather than showing a default.
        EXPECT_EQ(Control<QLabel>(d, ids::IDC_TEMPLATE_DESCRIPTION)->text(), "");
        SetEdit(d, ids::IDC_NAME, "Bare1");
        Click(d, ids::IDOK);
    });
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_EQ(Widget().GetTitle(), "Bare1");
    EXPECT_EQ(Widget().GetPreviewPath(), "");
}

// The name rule of the New and Rename dialogs: refused names keep the dialog open.
TEST_F(Document, NameRule) {
    ASSERT_TRUE(Start());
    struct Case {
        QString name;
        QString message; // empty: accepted
    };
    // A name is accepted only if every character is an ASCII letter or digit. A space, '_', '-'
    // and an accented letter are all refused, and the empty name has its own message.
    const Case cases[] = {
        {"", "You must enter a name!"},
        {"my shop", kInvalidName},
        {"my_shop", kInvalidName},
        {"my-shop", kInvalidName},
        {QString::fromUtf8("Caf\xc3\xa9"), kInvalidName},
        {"Shop", ""},
        {"ABCxyz0189", ""},
    };
    // Every case is run against both dialogs, since they share the rule.
    for (const int dialogId : {ids::IDD_NEW_WIDGET, ids::IDD_RENAME_WIDGET}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(dialogId);
            SCOPED_TRACE(c.name.toStdString());
            m_answerer.Clear();
            bool stayedOpen = false;
            CDialogDriver driver;
            driver.Expect(dialogId, [&](QDialog& d) {
                SetEdit(d, ids::IDC_NAME, c.name);
                Click(d, ids::IDOK);
                // A refused name leaves the dialog visible after OK. Cancel then closes it so that
                // the command returns.
                stayedOpen = d.isVisible();
                if (stayedOpen)
                    Click(d, ids::IDCANCEL);
            });
            // The save prompt appears in only some runs, after an earlier accepted name modified
            // the document. Its queued answer is used then, and its message is removed below
            // before comparing.
            m_answerer.Queue(kPromptMessage,
                             int(QMessageBox::No)); // "Save changes?" after a rename
            if (dialogId == ids::IDD_NEW_WIDGET)
                Doc().FileNew();
            else
                Command(ids::ID_RENAME);
            QStringList messages = m_answerer.Messages();
            messages.removeAll("Save changes to Untitled_PlaquetServer.Zephra?");
            if (c.message.isEmpty()) {
                EXPECT_FALSE(stayedOpen);
                EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
                // Accepted cases run last, so the widget's title ends up as the last accepted
                // name.
                EXPECT_EQ(Widget().GetTitle(), c.name.toStdString());
            } else {
                EXPECT_TRUE(stayedOpen);
                EXPECT_EQ(messages, QStringList{c.message});
            }
        }
    }
}

TEST_F(Document, OpenRefusesAnotherComponentsFileAndAMissingFile) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const QString before = Body();
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    // Each path leads to a different failure. For all except the foreign widget, the editor gives
    // the same "Open ... Error!" text.
    const Case cases[] = {
        {"another component's file", WriteForeignWidget(Path("foreign.wgt"), "Foreign"),
         "This File is not saved by Brimble Zephra!"},
        {"a missing file", Path("missing.wgt"), "Open " + Path("missing.wgt") + " Error!"},
        {"not a configuration file", Path("folder.wgt"), "Open " + Path("folder.wgt") + " Error!"},
        // Nothing writes to it: opening it for reading would wait for ever.
        {"a FIFO", Path("fifo.wgt"), "Open " + Path("fifo.wgt") + " Error!"},
        {"not text of a widget file", Path("binary.wgt"), "Open " + Path("binary.wgt") + " Error!"},
    };
    // The folder, FIFO and binary file are made only after the case table, which needs just their
    // paths.
    fs::create_directories(Path("folder.wgt"));
    ASSERT_EQ(::mkfifo(Path("fifo.wgt").c_str(), 0600), 0);
    // The prefix holds NUL bytes, so its length of 10 is passed explicitly; otherwise the string
    // would stop at the first NUL.
    WriteFile(Path("binary.wgt"),
              std::string("\x89PNG\r\n\x1a\n\0\0", 10) + ReadFile(kSampleData + "/Sample.wgt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_answerer.Clear();
        // The open-file prompt is answered with this case's path.
        m_answerer.Queue(kPromptOpenFile, QString::fromStdString(c.path));
        Command(ids::ID_FILE_OPEN);
        EXPECT_EQ(m_answerer.Messages(), QStringList{QString::fromStdString(c.message)});
        // The document stays as it was, widget included.
        EXPECT_EQ(Doc().Title(), "Sample.wgt");
        ASSERT_TRUE(Doc().HasWidget());
        EXPECT_EQ(Widget().GetTitle(), "Sample");
        EXPECT_EQ(Body(), before);
        EXPECT_FALSE(Doc().IsModified());
    }
    // The open dialog offers widget files.
    const auto requests = m_answerer.Requests("openFile");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].value("filter").toString(), "Brimble Widgets File(*.wgt) (*.wgt)");
}

TEST_F(Document, SaveThenOpenGivesTheSameWidget) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    CDialogDriver driver;
    // A backslash path is typed here. After the reopen it must come back as "site/menu/", with
    // forward slashes and a trailing one.
    driver.Expect(ids::IDD_GET_LOCAL_HTML, [](QDialog& d) {
        SetEdit(d, ids::IDC_PREVIEW_PATH, "site\\menu");
        Click(d, ids::IDOK);
    });
    // Changing the preview path marks the document modified, which is checked next.
    Command(ids::ID_GET_LOCAL_HTML);
    ASSERT_TRUE(Doc().IsModified());
    // The HTML is captured after the change, so the reopened file must reproduce it exactly.
    const QString html = Body();

    const std::string saved = Path("out/copy.wgt");
    fs::create_directories(Path("out"));
    m_answerer.Queue(kPromptSaveFile, QString::fromStdString(saved));
    Command(ids::ID_FILE_SAVE_AS);
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().Title(), "copy.wgt");
    // ShownTitle is the main window's title, made from the document title and the application
    // name.
    EXPECT_EQ(ShownTitle(), "copy.wgt - Brimble Zephra");
    const std::string text = ReadFile(saved);
    EXPECT_TRUE(Contains(text, "ProgID = PlaquetServer.Zephra")) << text;
    EXPECT_TRUE(Contains(text, "LastUpdateTime = ")) << text;
    // The images were copied beside it.
    EXPECT_TRUE(fs::exists(Path("out/bullet.gif")));

    // Save writes to the document's own path without asking.
    Doc().SetModifiedFlag(true);
    // The saved file is deleted so that its reappearance proves Save wrote again. The count of one
    // saveFile request shows that Save did not ask for a path.
    fs::remove(saved);
    Command(ids::ID_FILE_SAVE);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(m_answerer.Requests("saveFile").size(), 1u);

    // FileNew runs before opening, so the body checked next comes from the file alone. The
    // document is unmodified after the save, so no save prompt is asked.
    ASSERT_TRUE(Doc().FileNew());
    ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(saved)));
    EXPECT_EQ(Body(), html);
    EXPECT_EQ(Widget().GetPreviewPath(), "site/menu/");
    EXPECT_EQ(View().NameValue()->text(), "Sample");
}

TEST_F(Document, SaveFailureIsReportedAndTheDocumentStaysModified) {
    ASSERT_TRUE(Start());
    CDialogDriver driver;
    driver.Expect(ids::IDD_RENAME_WIDGET, [](QDialog& d) {
        SetEdit(d, ids::IDC_NAME, "Kept");
        Click(d, ids::IDOK);
    });
    // The rename modifies the untitled document, so Save must ask for a path.
    Command(ids::ID_RENAME);
    ASSERT_TRUE(Doc().IsModified());
    // None of these folders exist, so writing the file fails.
    const std::string target = Path("no/such/folder/w.wgt");
    m_answerer.Queue(kPromptSaveFile, QString::fromStdString(target));
    Command(ids::ID_FILE_SAVE);
    EXPECT_EQ(m_answerer.Messages(),
              QStringList{QString::fromStdString("Save to " + target + " Error!")});
    // A failed save leaves the document modified and untitled, with the renamed widget kept.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().Title(), "Untitled_PlaquetServer.Zephra");
    EXPECT_EQ(Widget().GetTitle(), "Kept");
}

TEST_F(Document, RenameChangesTheWidgetNotTheFile) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    CDialogDriver driver;
    driver.Expect(ids::IDD_RENAME_WIDGET, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Rename");
        EXPECT_EQ(Control<QLineEdit>(d, ids::IDC_NAME)->text(), "Sample");
        EXPECT_EQ(Control<QLineEdit>(d, ids::IDC_DESCRIPTION)->text(),
                  "The sample widget: a bar with images and two drop-down menus");
        SetEdit(d, ids::IDC_NAME, "Renamed");
        SetEdit(d, ids::IDC_DESCRIPTION, "New words");
        Click(d, ids::IDOK);
    });
    Command(ids::ID_RENAME);
    EXPECT_EQ(Widget().GetTitle(), "Renamed");
    EXPECT_EQ(Widget().GetDescription(), "New words");
    EXPECT_EQ(View().NameValue()->text(), "Renamed");
    EXPECT_EQ(View().DescriptionValue()->text(), "New words");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().Title(), "Sample.wgt");

    // Cancel changes nothing.
    Doc().SetModifiedFlag(false);
    // With the flag cleared first, a cancelled rename must leave both the title and the modified
    // state alone.
    driver.Expect(ids::IDD_RENAME_WIDGET, [](QDialog& d) {
        SetEdit(d, ids::IDC_NAME, "Other");
        Click(d, ids::IDCANCEL);
    });
    Command(ids::ID_RENAME);
    EXPECT_EQ(Widget().GetTitle(), "Renamed");
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(Document, LocalAndWebHtml) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Backslashes become slashes and one trailing slash is added if missing: "a\\b\\" and "a/b"
    // both store "a/b/". An empty entry stays empty, with no slash added.
    const Case cases[] = {{"a\\b\\", "a/b/"}, {"a/b", "a/b/"}, {"C:\\web", "C:/web/"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The flag is cleared each time, so every case shows that OK alone sets it again.
        Doc().SetModifiedFlag(false);
        CDialogDriver driver;
        driver.Expect(ids::IDD_GET_LOCAL_HTML, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Get Local HTML");
            SetEdit(d, ids::IDC_PREVIEW_PATH, c.typed);
            Click(d, ids::IDOK);
        });
        Command(ids::ID_GET_LOCAL_HTML);
        EXPECT_EQ(Widget().GetPreviewPath(), c.stored);
        // After Get Local HTML, the box shows the widget's HTML with second argument 0. The web
        // form checked below uses 1.
        EXPECT_EQ(Body(), Shown(Widget().GetHTMLBody(0, 0)));
        EXPECT_TRUE(Doc().IsModified());
    }
    // The dialog opens with the stored path.
    Widget().SetPreviewPath("images/");
    CDialogDriver driver;
    driver.Expect(ids::IDD_GET_LOCAL_HTML, [](QDialog& d) {
        EXPECT_EQ(Control<QLineEdit>(d, ids::IDC_PREVIEW_PATH)->text(), "images/");
        Click(d, ids::IDCANCEL);
    });
    // Cancel on a dialog opened with "images/" changes nothing; only the shown path is checked.
    Command(ids::ID_GET_LOCAL_HTML);

    // Web form: the files through their web paths; the document is left alone.
    Doc().SetModifiedFlag(false);
    // Get Web HTML only changes what the box shows, so the document stays unmodified.
    Command(ids::ID_GET_WEB_HTML);
    EXPECT_EQ(Body(), Shown(Widget().GetHTMLBody(0, 1)));
    EXPECT_NE(Body(), Shown(Widget().GetHTMLBody(0, 0)));
    EXPECT_FALSE(Doc().IsModified());
    // Configure opens the designer; Cancel changes nothing, web form included.
    CDialogDriver designer;
    // IDD_MENU_DESIGNER comes from the component's ids, not the editor's ids namespace.
    designer.Expect(IDD_MENU_DESIGNER, [](QDialog& d) { Click(d, ids::IDCANCEL); });
    Command(ids::ID_CONFIGURE);
    EXPECT_FALSE(Doc().IsModified());
    // The web form is still shown after the designer is cancelled, so Cancel did not refresh the
    // box into the local form.
    EXPECT_EQ(Body(), Shown(Widget().GetHTMLBody(0, 1)));
}

// Copy Support Files into a folder where a name is taken: the conflict dialog decides.
TEST_F(Document, CopySupportFilesThroughTheConflictDialog) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string dest = Path("dest");
    // Only bullet.gif clashes with a support file of the sample. other.jpg and notes.txt are there
    // to test the Browse Files filter.
    WriteFile(dest + "/bullet.gif", "theirs");
    WriteFile(dest + "/other.jpg", "theirs");
    WriteFile(dest + "/notes.txt", "theirs");
    // The sample's own bullet.gif, for checking that the renamed copy holds it.
    const std::string ours = ReadFile(Path("sample/bullet.gif"));

    // Rename without a row, Browse, then rename the copy and confirm.
    CDialogDriver driver;
    driver.Expect(IDD_COPY_RESOURCES, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Copy Resources");
        EXPECT_EQ(Control<QLabel>(d, IDC_COPY_DESTINATION)->text().toStdString(),
                  "Destination Directory: " + dest + "/");
        auto* list = Control<QTreeWidget>(d, IDC_COPY_CONFLICT_LIST);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->headerItem()->text(0), "Destination File Name");
        EXPECT_EQ(list->headerItem()->text(1), "Resource File");
        EXPECT_EQ(list->topLevelItem(0)->text(0), "bullet.gif");
        EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), Path("sample/bullet.gif"));
        // With no current row, Rename must put up its message instead of editing.
        list->setCurrentItem(nullptr);
        Click(d, IDC_COPY_RENAME);
        EXPECT_EQ(m_answerer.Messages().value(0), "Please select a file to rename first!");
        // The Browse Files handler registered below runs inside this click, before the next line.
        Click(d, IDC_COPY_BROWSE); // the Browse Files dialog, handled below
        // An empty name keeps the one before; another name is taken.
        list->topLevelItem(0)->setText(0, "");
        // Setting an empty name is undone by the dialog: the row shows the name it had.
        EXPECT_EQ(list->topLevelItem(0)->text(0), "bullet.gif");
        list->topLevelItem(0)->setText(0, "bullet2.gif");
        Click(d, ids::IDOK);
    });
    driver.Expect(IDD_BROWSE_FILES, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Browse Files");
        auto* files = Control<QListWidget>(d, IDC_BROWSE_FILE_LIST);
        QStringList names;
        for (int i = 0; i < files->count(); ++i)
            names << files->item(i)->text();
        // Clashes are settled before anything is copied: only what was there before is listed.
        EXPECT_EQ(names.join(','), "bullet.gif,other.jpg");
        // Closing Browse Files with reject returns to the Copy Resources dialog.
        d.reject();
    });
    // The folder chooser is answered with the destination.
    m_answerer.Queue(kPromptFolder, QString::fromStdString(dest));
    Command(ids::ID_COPY_SUPPORT_FILES);
    const auto folders = m_answerer.Requests("folder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].value("caption").toString(), "Choose a directory");
    // Message 0 is the Rename refusal and message 1 is the success report, so no other message
    // came between them.
    EXPECT_EQ(m_answerer.Messages().value(1).toStdString(),
              "Copy support files to " + dest + " success!");
    // The existing file keeps its content, while the sample's copy is written under the new name.
    EXPECT_EQ(ReadFile(dest + "/bullet.gif"), "theirs");
    EXPECT_EQ(ReadFile(dest + "/bullet2.gif"), ours);
    // bulletover.gif did not clash, so it is copied under its own name.
    EXPECT_TRUE(fs::exists(dest + "/bulletover.gif"));
    // No copyres.wgt is left in the destination after the copy.
    EXPECT_FALSE(fs::exists(dest + "/copyres.wgt"));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(Document, CopySupportFilesDeclinedAndCancelled) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string dest = Path("dest");
    WriteFile(dest + "/bullet.gif", "theirs");
    // The author's own copyres.wgt is not the scratch file.
    WriteFile(dest + "/copyres.wgt", "mine");

    CDialogDriver driver;
    // reject stands in for Escape: the author declines the conflicts.
    driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) { d.reject(); }); // Escape
    m_answerer.Queue(kPromptFolder, QString::fromStdString(dest));
    Command(ids::ID_COPY_SUPPORT_FILES);
    EXPECT_EQ(ReadFile(dest + "/bullet.gif"), "theirs");
    EXPECT_EQ(ReadFile(dest + "/copyres.wgt"), "mine");
    // The destination must not be empty: the files written here are still there.
    EXPECT_EQ(fs::directory_iterator(dest) == fs::directory_iterator(), false);
    // Any name outside this set fails the check. A declined copy may leave the non-clashing
    // support files, but nothing else.
    for (const auto& entry : fs::directory_iterator(dest)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "bullet.gif" || name == "bulletover.gif" || name == "copyres.wgt" ||
                    name == "zephracore.class" || name == "zephracore.js")
            << name;
    }
    // The component's cause, then the editor's own message.
    const QStringList messages = m_answerer.Messages();
    // Exactly two messages: the component's cause naming the clashing file, then the editor's own
    // error.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("bullet.gif")) << messages[0].toStdString();
    EXPECT_EQ(messages[1].toStdString(), "Copy support files to " + dest + " Error!");

    // Cancelling the folder chooser does nothing.
    m_answerer.Clear();
    // Nothing is queued for the folder prompt this time. The test expects that to act as a cancel,
    // with no message shown.
    Command(ids::ID_COPY_SUPPORT_FILES);
    EXPECT_TRUE(m_answerer.Messages().isEmpty());
}

// A save whose conflict the author declines: whatever the component answers, the editor says so
// and the document's state follows it.
TEST_F(Document, SaveIntoAFolderWithATakenName) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    const std::string dest = Path("dest");
    WriteFile(dest + "/bullet.gif", "theirs");
    // The flag is set so that the later check shows the failed save left the document modified.
    Doc().SetModifiedFlag(true);
    CDialogDriver driver;
    driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) { d.reject(); });
    // The target is inside dest, so the support files go there and bullet.gif clashes.
    const std::string target = dest + "/w.wgt";
    m_answerer.Queue(kPromptSaveFile, QString::fromStdString(target));
    Command(ids::ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadFile(dest + "/bullet.gif"), "theirs");
    // Declining fails the save: the component's cause, then the editor's own message; nothing
    // is written and the document stays as it was.
    const QStringList messages = m_answerer.Messages();
    // A declined conflict writes no widget file at all.
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("bullet.gif")) << messages[0].toStdString();
    EXPECT_EQ(messages[1].toStdString(), "Save to " + target + " Error!");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().Title(), "Sample.wgt");
}

// The component can be unloaded and loaded again while the editor's process lives: its conflict
// dialog is installed again and nothing of the first load is left behind.
TEST_F(Document, ConflictDialogAfterTheComponentWasUnloaded) {
    const std::string library = m_strComponentFolder + "/PlaquetZephra.so";
    // The library counts as loaded while its path appears in this process's memory maps, read from
    // /proc/self/maps.
    auto loaded = [&] { return Contains(ReadFile("/proc/self/maps"), library); };
    const std::string dest = Path("dest");
    const std::string sample = Sample();
    // The second round shows that a reloaded component shows its conflict dialog again and copies
    // correctly.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Start({QString::fromStdString(sample)}));
        EXPECT_TRUE(loaded());
        // The clashing file is written each round so that the dialog appears both times.
        WriteFile(dest + "/bullet.gif", "theirs");
        CDialogDriver driver;
        driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) {
            // The one row is renamed to mine.gif before OK.
            Control<QTreeWidget>(d, IDC_COPY_CONFLICT_LIST)
                ->topLevelItem(0)
                ->setText(0, "mine.gif");
            Click(d, ids::IDOK);
        });
        m_answerer.Queue(kPromptFolder, QString::fromStdString(dest));
        Command(ids::ID_COPY_SUPPORT_FILES);
        EXPECT_EQ(ReadFile(dest + "/mine.gif"), ReadFile(Path("sample/bullet.gif")));
        // The copy is removed so the next round must write it afresh.
        fs::remove(dest + "/mine.gif");
        // Destroying the editor must unmap the library, which the next line checks.
        m_pApp.reset();
        EXPECT_FALSE(loaded());
    }
}

namespace {

// The sample with one item line taken out: "Misc" then names an item the file lacks, and the
// component gives up the menus (the descriptions and the applet settings are still read).
std::string WithoutAnItemLine(const std::string& text) {
    // The line starting at "I0-2 = " is cut out through its CRLF: "x\r\nI0-2 = a\r\ny" becomes
    // "x\r\ny". end + 2 skips the two characters of the line break.
    const size_t at = text.find("I0-2 = ");
    const size_t end = text.find("\r\n", at);
    return text.substr(0, at) + text.substr(end + 2);
}

} // namespace

TEST_F(Document, AWidgetWhoseMenusCouldNotBeReadIsNeverSavedOver) {
    const std::string sample = Sample();
    // The sample is rewritten in place. The next line reads it back as the content that must never
    // change.
    WriteFile(sample, WithoutAnItemLine(ReadFile(sample)));
    const std::string original = ReadFile(sample);
    // The symlink names the same file under another path, for the Save As case below.
    fs::create_symlink(sample, Path("sample/alias.wgt"));

    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    // Only the start of the message is compared, since the component may add more after it.
    const QString unread =
        QStringLiteral(
            "The menus of %1 could not be read (an item is missing or they nest too deep).")
            .arg(QString::fromStdString(sample));
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    EXPECT_TRUE(m_answerer.Messages()[0].startsWith(unread))
        << m_answerer.Messages()[0].toStdString();
    // The document remembers which file's menus could not be read. That path is what Save is
    // refused against.
    EXPECT_EQ(Doc().MenusUnreadFrom(), QString::fromStdString(sample));

    // Configure does not open the designer on an empty tree.
    m_answerer.Clear();
    // Configure shows the same cause instead of opening the designer.
    Command(ids::ID_CONFIGURE);
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    EXPECT_TRUE(m_answerer.Messages()[0].startsWith(unread));

    // Save, and Save As onto the same file under another spelling, are refused with the cause.
    Doc().SetModifiedFlag(true);
    // The empty target stands for plain Save. The other two spell the same file as a symlink and
    // through "..", and all three must be refused.
    for (const std::string& target :
         {std::string(), Path("sample/alias.wgt"), Path("sample/../sample/Sample.wgt")}) {
        SCOPED_TRACE(target);
        m_answerer.Clear();
        if (target.empty()) {
            Command(ids::ID_FILE_SAVE);
        } else {
            m_answerer.Queue("saveFile", QString::fromStdString(target));
            Command(ids::ID_FILE_SAVE_AS);
        }
        ASSERT_EQ(m_answerer.Messages().size(), 1);
        // For Save As, the message names the path as typed, not the file it resolves to.
        const std::string named = target.empty() ? sample : target;
        EXPECT_TRUE(m_answerer.Messages()[0].startsWith(
            QString::fromStdString("Save to " + named + " Error!")))
            << m_answerer.Messages()[0].toStdString();
        EXPECT_TRUE(m_answerer.Messages()[0].contains(unread));
        // The file on disk must still hold what was read before the refusals.
        EXPECT_EQ(ReadFile(sample), original);
        EXPECT_TRUE(Doc().IsModified());
    }

    // Save As to another file keeps what was read; that file is the document's from then on.
    m_answerer.Clear();
    // Saving to a different file is allowed. Afterwards the document no longer records the unread
    // menus.
    const std::string kept = Path("sample/kept.wgt");
    m_answerer.Queue("saveFile", QString::fromStdString(kept));
    Command(ids::ID_FILE_SAVE_AS);
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    EXPECT_TRUE(Contains(ReadFile(kept), "Title = Sample"));
    EXPECT_TRUE(Doc().MenusUnreadFrom().isEmpty());
    EXPECT_EQ(ReadFile(sample), original);
}

TEST_F(Document, ATemplateWhoseMenusCouldNotBeReadIsNotUsed) {
    const std::string templ = m_strComponentFolder + "/Ocean_PlaquetServer.Zephra.wgt";
    std::string text = ReadFile(templ);
    // The cut runs from the CRLF before "I0-1 = " up to the CRLF that ends that line: "A\r\nI0-1 =
    // x\r\nB" becomes "A\r\nB". The search starts at at + 2 to skip the leading CRLF.
    const size_t at = text.find("\r\nI0-1 = ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find("\r\n", at + 2) - at);
    WriteFile(templ, text);

    ASSERT_TRUE(Start());
    CDialogDriver driver;
    driver.Expect(ids::IDD_NEW_WIDGET, [&](QDialog& d) {
        auto* list = Control<QListWidget>(d, ids::IDC_TEMPLATE_LIST);
        list->setCurrentRow(int(list->row(list->findItems("Ocean", Qt::MatchExactly).value(0))));
        Click(d, ids::IDOK);
        // The dialog stays for another choice.
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(m_answerer.Messages().size(), 1);
        EXPECT_EQ(m_answerer.Messages()[0],
                  QString::fromStdString(
                      "The menus of " + templ +
                      " could not be read (an item is missing or they nest too deep).\n\n"
                      "Choose another template."));
        Click(d, ids::IDCANCEL);
    });
    // The return value is not checked. The handler cancels, and the test only needs the checks
    // made inside it.
    Doc().FileNew();
}

TEST_F(Document, SaveAsAddsTheExtensionToANameTypedWithoutOne) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    // A name without an extension gains ".wgt". A name ending in ".wgt" or in another extension is
    // written as typed.
    const struct {
        std::string typed;
        std::string written;
    } cases[] = {
        {Path("sample/plain"), Path("sample/plain.wgt")},
        {Path("sample/kept.wgt"), Path("sample/kept.wgt")},
        {Path("sample/other.menu"), Path("sample/other.menu")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_answerer.Queue("saveFile", QString::fromStdString(c.typed));
        Command(ids::ID_FILE_SAVE_AS);
        EXPECT_TRUE(fs::exists(c.written));
        // The document's path follows the file actually written, with any added extension.
        EXPECT_EQ(Doc().PathName(), QString::fromStdString(c.written));
    }
    // No file is left at the bare name as typed.
    EXPECT_FALSE(fs::exists(Path("sample/plain")));
    // The name with the extension added was not the one the dialog asked about.
    m_answerer.Clear();
    // "plain" becomes plain.wgt, which already exists. The editor asks about that name itself, and
    // the queued No keeps the file's content.
    WriteFile(Path("sample/plain.wgt"), "mine");
    m_answerer.Queue("saveFile", QString::fromStdString(Path("sample/plain")));
    m_answerer.Queue("message", int(QMessageBox::No));
    Command(ids::ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadFile(Path("sample/plain.wgt")), "mine");
    ASSERT_EQ(m_answerer.Messages().size(), 1);
    // The only message is the question about the existing file.
    EXPECT_TRUE(m_answerer.Messages()[0].contains("already exists"));
}

TEST_F(Document, SaveAsTemplateFailureSaysSoThenGivesTheCause) {
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    // A folder holds the name of a support file in the template folder; the author declines.
    fs::create_directories(m_strComponentFolder + "/bullet.gif");
    CDialogDriver driver;
    driver.Expect(ids::IDD_SAVE_AS_TEMPLATE, [](QDialog& d) {
        SetEdit(d, 1004, "Broken");
        Click(d, ids::IDOK);
    });
    // Declining the conflict makes saving as a template fail.
    driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) { d.reject(); });
    Command(ids::ID_SAVE_AS_TEMPLATE);
    const QStringList messages = m_answerer.Messages();
    // Both the editor's text and the cause come in a single message, editor's text first.
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Save as the template failure!\n"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("bullet.gif")) << messages[0].toStdString();
    // No template file is written, and the widget keeps its name.
    EXPECT_FALSE(fs::exists(m_strComponentFolder + "/Broken_PlaquetServer.Zephra.wgt"));
    EXPECT_EQ(Widget().GetTitle(), "Sample");
}
