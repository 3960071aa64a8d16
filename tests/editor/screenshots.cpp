// Renders the editor's windows into $ZEPHRA_SCREENSHOT_DIR: frame.png (the main window with the
// sample widget) and dialog-<number>.png for each dialog, in a representative state.

#include "component/componentids.h"
#include "editor/publishcommands.h"
#include "editor/resource.h"
#include "editor/translations.h"
#include "tests/editor/editorfixture.h"

#include <QDir>
#include <QListWidget>
#include <QTreeWidget>

using namespace editortest;

namespace {

QString OutputFolder() {
    const QByteArray dir = qgetenv("ZEPHRA_SCREENSHOT_DIR");
    return dir.isEmpty() ? QStringLiteral("screenshots") : QString::fromLocal8Bit(dir);
}

void Save(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    QDir().mkpath(OutputFolder());
    // ZEPHRA_SCREENSHOT_SUFFIX ("-de") goes before the extension: frame-de.png.
    QString file = name;
    file.insert(file.lastIndexOf(u'.'), qEnvironmentVariable("ZEPHRA_SCREENSHOT_SUFFIX"));
    const QString path = OutputFolder() + '/' + file;
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// The editor's catalogues as the program installs them, the component's beside its copy.
class Screenshots : public CEditorTest {
protected:
    void SetUp() override {
        CEditorTest::SetUp();
        static const bool installed =
            InstallEditorTranslators(*qApp, QStringLiteral(ZEPHRA_BIN_DIR "/translations"));
        (void)installed;
        fs::copy(ZEPHRA_BIN_DIR "/translations", m_strComponentFolder + "/translations",
                 fs::copy_options::recursive);
    }
};

} // namespace

TEST_F(Screenshots, EditorWindowsAndDialogs) {
    const std::string sample = Sample();
    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    Frame().resize(760, 600);
    Save(Frame(), "frame.png");

    CDialogDriver driver;
    driver.Expect(ids::IDD_ABOUTBOX, [](QDialog& d) {
        Save(d, "dialog-100.png");
        d.accept();
    });
    Command(ids::ID_APP_ABOUT);

    driver.Expect(ids::IDD_RENAME_WIDGET, [](QDialog& d) {
        Save(d, "dialog-131.png");
        d.reject();
    });
    Command(ids::ID_RENAME);

    driver.Expect(ids::IDD_GET_LOCAL_HTML, [](QDialog& d) {
        SetEdit(d, ids::IDC_PREVIEW_PATH, "C:/web/menus/");
        Save(d, "dialog-132.png");
        d.reject();
    });
    Command(ids::ID_GET_LOCAL_HTML);

    // Copy Resources with two clashing files, and Browse Files over the destination.
    const std::string dest = Path("dest");
    WriteFile(dest + "/bullet.gif", "theirs");
    WriteFile(dest + "/bulletover.gif", "theirs");
    WriteFile(dest + "/banner.jpg", "theirs");
    WriteFile(dest + "/click.au", "theirs");
    driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) {
        if (auto* list = Control<QTreeWidget>(d, IDC_COPY_CONFLICT_LIST))
            list->setCurrentItem(list->topLevelItem(0));
        Save(d, "dialog-4003.png");
        Click(d, IDC_COPY_BROWSE);
    });
    driver.Expect(IDD_BROWSE_FILES, [](QDialog& d) {
        Save(d, "dialog-611.png");
        d.reject();
    });
    driver.Expect(IDD_COPY_RESOURCES, [](QDialog& d) { d.reject(); });
    m_answerer.Queue(kPromptFolder, QString::fromStdString(dest));
    Command(ids::ID_COPY_SUPPORT_FILES);

    // Check Menu over the sample with a script link and a label used twice.
    {
        std::string text = ReadFile(sample);
        text = ReplaceAll(text, "I2-1 = Menus,Pop-up menus for your pages,menus.html,",
                          "I2-1 = Menus,Pop-up menus for your pages,javascript:x(),");
        text = ReplaceAll(text, "I2-2 = Buttons,Buttons with three states,buttons.html,",
                          "I2-2 = Menus,Buttons with three states,buttons.html,");
        WriteFile(sample, text);
        ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(sample)));
        Frame().findChild<QAction*>(ids::Name(ids::ID_EDIT_CHECK_MENU))->trigger();
        auto* check = Frame().findChild<QDialog*>(QStringLiteral("CheckMenu"));
        ASSERT_NE(check, nullptr);
        Save(*check, "dialog-checkmenu.png");
        check->close();
    }

    // The New dialog last: it replaces the sample. The run started with a file, so its first New
    // is the one without a dialog.
    ASSERT_TRUE(Doc().FileNew());
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) {
        SetEdit(d, ids::IDC_NAME, "Shop");
        SetEdit(d, ids::IDC_DESCRIPTION, "The shop's menu");
        Save(d, "dialog-130.png");
        d.reject();
    });
    ASSERT_TRUE(Doc().FileNew());
}
