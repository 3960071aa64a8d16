// The editor and the component in the user's language. The same table of texts is checked under
// a German locale (ZEPHRA_EXPECT_LANGUAGE=de: the German texts) and an English one (en: the
// English texts, unchanged, though the German catalogues lie beside both). The component's
// catalogue follows its objects: it is there while one lives, gone once the last is released
// and the library unloaded, and back when the library is loaded again.

#include "editor/dialogs.h"
#include "editor/resource.h"
#include "editor/translations.h"
#include "tests/editor/editorfixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace editortest;

namespace {

bool ExpectGerman() {
    return qEnvironmentVariable("ZEPHRA_EXPECT_LANGUAGE") == QLatin1String("de");
}

// One text as the editor or the component shows it, in English and in German.
struct CText {
    const char* context;
    const char* english;
    const char* german;
};

// A few texts of the component's windows, asked the way its code asks for them.
const CText kComponentTexts[] = {
    {"CDlgCopyResources", "Copy Resources", "Ressourcen kopieren"},
    {"CDesignerSheet", "Applet Parameters", "Applet-Parameter"},
    {"CDataExchange", "Please enter an integer.", "Bitte geben Sie eine ganze Zahl ein."},
    {"CDlgFont", "Italic", "Kursiv"},
};

class Translations : public CEditorTest {
protected:
    void SetUp() override {
        CEditorTest::SetUp();
        // The component's catalogue where an installed component has it: beside the library.
        const QString folder = QString::fromStdString(m_strComponentFolder) + "/translations";
        QDir().mkpath(folder);
        const QString name = QStringLiteral("brimble-zephra-component_de.qm");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ZEPHRA_TRANSLATIONS_DIR "/") + name, folder + '/' + name));
    }

    static QString Expected(const char* english, const char* german) {
        return QString::fromUtf8(ExpectGerman() ? german : english);
    }

    static void ExpectComponentTexts(bool translated) {
        for (const CText& text : kComponentTexts) {
            EXPECT_EQ(QCoreApplication::translate(text.context, text.english),
                      QString::fromUtf8(translated ? text.german : text.english))
                << text.english;
        }
    }
};

} // namespace

// Installed once for the whole program, as main() does; Qt's own catalogue comes with it.
TEST_F(Translations, EditorShowsTheLocalesTexts) {
    static const bool installed =
        InstallEditorTranslators(*qApp, QStringLiteral(ZEPHRA_TRANSLATIONS_DIR));
    EXPECT_EQ(installed, ExpectGerman());
    ASSERT_TRUE(Start());

    QStringList menus;
    for (QAction* menu : Frame().menuBar()->actions())
        menus << menu->text();
    const QStringList german = {"&Datei", "&Bearbeiten", "Optionen", "&Ansicht", "&Hilfe"};
    const QStringList english = {"&File", "&Edit", "Option", "&View", "&Help"};
    EXPECT_EQ(menus, ExpectGerman() ? german : english);
    const struct {
        int id;
        const char* english;
        const char* german;
    } commands[] = {
        {ids::ID_FILE_SAVE_AS, "Save &As...", "Speichern &unter..."},
        {ids::ID_FILE_NEW, "&New...\tCtrl+N", "&Neu...\tStrg+N"},
        {ids::ID_APP_EXIT, "E&xit", "&Beenden"},
    };
    for (const auto& command : commands)
        EXPECT_EQ(Frame().Action(command.id)->text(), Expected(command.english, command.german));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), Expected("Ready", "Bereit"));
    EXPECT_EQ(ShownTitle(), Expected("Untitled_PlaquetServer.Zephra - Brimble Zephra",
                                     "Unbenannt_PlaquetServer.Zephra - Brimble Zephra"));

    // A message put together from a text and a path keeps the path whole.
    const QString missing = QString::fromStdString(Path("missing.wgt"));
    EXPECT_FALSE(Doc().OpenDocumentFile(missing));
    ASSERT_FALSE(m_answerer.Messages().isEmpty());
    EXPECT_EQ(m_answerer.Messages().back(),
              Expected("Open %1 Error!", "Fehler beim Öffnen von %1!").arg(missing));

    // The standard buttons come from Qt's catalogue.
    CDlgAbout about;
    EXPECT_EQ(about.windowTitle(), Expected("About Brimble Zephra", "Info über Brimble Zephra"));
    QDialogButtonBox box;
    EXPECT_EQ(box.addButton(QDialogButtonBox::Cancel)->text(), Expected("Cancel", "Abbrechen"));
}

TEST_F(Translations, ComponentCatalogueLivesWithTheComponentsObjects) {
    ExpectComponentTexts(false);
    ASSERT_TRUE(Start());
    ExpectComponentTexts(ExpectGerman());

    // The editor releases its widget and frees the library: nothing of it stays with Qt.
    m_pApp.reset();
    CoFreeUnusedLibraries();
    ExpectComponentTexts(false);

    // Loaded again, it brings its catalogue again.
    ASSERT_TRUE(Start());
    ExpectComponentTexts(ExpectGerman());
    m_pApp.reset();
    ExpectComponentTexts(false);
}

// Every text the code shows has a finished German translation: lupdate, run over the code into
// copies of the catalogues, finds nothing new or unfinished.
TEST(Catalogues, EveryTextHasAGermanTranslation) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString source = QStringLiteral(ZEPHRA_SOURCE_DIR);
    const struct {
        const char* catalogue;
        QStringList folders;
    } catalogues[] = {
        {"brimble-zephra_de.ts", {source + "/editor", source + "/binding"}},
        {"brimble-zephra-component_de.ts",
         {source + "/component/server/ui", source + "/component/designer"}},
    };
    for (const auto& entry : catalogues) {
        const QString copy = scratch.filePath(QString::fromLatin1(entry.catalogue));
        ASSERT_TRUE(QFile::copy(source + "/translations/" + entry.catalogue, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(ZEPHRA_LUPDATE),
                      QStringList{"-silent", "-locations", "none", "-no-obsolete", "-extensions",
                                  "cpp,h", "-I", source}
                          << entry.folders << QStringList{"-ts", copy});
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_GT(text.count(QStringLiteral("<message>")), 100) << entry.catalogue;
        EXPECT_EQ(text.count(QStringLiteral("type=\"unfinished\"")), 0)
            << entry.catalogue << ": texts without a German translation; run "
            << "`make translations` and translate them";
    }
}
