// The editor and the component in the user's language. The same table of texts is checked under
// a German locale (ZEPHRA_EXPECT_LANGUAGE=de: the German texts) and an English one (en: the
// English texts, unchanged, though the German catalogues lie beside both). The component's
// catalogue follows its objects: it is there while one lives, gone once the last is released
// and the library unloaded, and back when the library is loaded again.

#include "editor/dialogs.h"
#include "editor/publishcommands.h"
#include "editor/resource.h"
#include "editor/translations.h"
#include "tests/editor/editorfixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>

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

// The editor's catalogue and Qt's, installed once for the whole program as main() does.
bool InstallEditorCatalogues() {
    static const bool installed =
        InstallEditorTranslators(*qApp, QStringLiteral(ZEPHRA_TRANSLATIONS_DIR));
    return installed;
}

// A label or button narrower than its text shows it cut off. Value boxes (framed labels that show
// the widget's own name and description) and labels that wrap are left out.
void ExpectNothingCutOff(QWidget& window) {
    window.show();
    QApplication::processEvents();
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->wordWrap() ||
            label->frameShape() != QFrame::NoFrame)
            continue;
        for (const QString& line : label->text().remove(QLatin1Char('&')).split(u'\n'))
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(line))
                << window.objectName().toStdString() << ": " << line.toStdString();
    }
    // A button needs at least its text and its icon.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        if (const auto* tool = qobject_cast<const QToolButton*>(button);
            tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue; // a tool bar's button shows its text only as a tip
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(text) + icon)
            << window.objectName().toStdString() << ": " << text.toStdString();
    }
}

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
    EXPECT_EQ(InstallEditorCatalogues(), ExpectGerman());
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
        {ids::ID_FILE_PUBLISH_FOLDER, "&Publish to Folder...", "&In Ordner veröffentlichen..."},
        {ids::ID_EDIT_CHECK_MENU, "C&heck Menu...", "Menü &prüfen..."},
        {ids::ID_VIEW_LIVE_PREVIEW, "&Live Preview", "Live-&Vorschau"},
    };
    for (const auto& command : commands)
        EXPECT_EQ(Frame().findChild<QAction*>(ids::Name(command.id))->text(),
                  Expected(command.english, command.german));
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

// The live preview pane of the main window: its title, width presets and their tool tips.
TEST_F(Translations, LivePreviewPaneShowsTheLocalesTexts) {
    InstallEditorCatalogues();
    ASSERT_TRUE(Start());
    auto* dock = Frame().findChild<QDockWidget*>(ids::Name(ids::ID_VIEW_LIVE_PREVIEW));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), Expected("Live Preview", "Live-Vorschau"));
    const struct {
        const char* name;
        const char* english;
        const char* german;
        const char* englishTip;
        const char* germanTip;
    } presets[] = {
        {"previewDesktop", "Desktop", "Desktop", "The menu shown whole, as on a wide screen",
         "Das ganze Menü, wie auf einem breiten Bildschirm"},
        {"previewTablet", "Tablet", "Tablet", "A page 768 pixels wide, as on a tablet",
         "Eine Seite von 768 Pixel Breite, wie auf einem Tablet"},
        {"previewPhone", "Phone", "Smartphone", "A page 390 pixels wide, as on a phone",
         "Eine Seite von 390 Pixel Breite, wie auf einem Smartphone"},
    };
    for (const auto& preset : presets) {
        auto* button = dock->findChild<QToolButton*>(QLatin1String(preset.name));
        ASSERT_NE(button, nullptr) << preset.name;
        EXPECT_EQ(button->text(), Expected(preset.english, preset.german));
        EXPECT_EQ(button->toolTip(), Expected(preset.englishTip, preset.germanTip));
    }
}

// The component reports its findings in English; the Check Menu list shows them translated,
// with the numbers in them kept. A widget with one finding of most kinds.
TEST_F(Translations, CheckMenuShowsTheFindingsInTheLocalesLanguage) {
    InstallEditorCatalogues();
    const std::string sample = Sample();
    std::string text = ReadFile(sample);
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"I2-1 = Menus,Pop-up menus for your pages,menus.html,",
              "I2-1 = Menus,Pop-up menus for your pages,javascript:x(),"},
             {"I2-2 = Buttons,Buttons with three states,buttons.html,", "I2-2 = Menus,,,"},
             {"I5-1 = FAQ,Frequently asked questions,", "I5-1 = ,,"},
             {"IStyle-5 = 8404992,16777215,", "IStyle-5 = 8404992,8404992,"},
         })
        text = ReplaceAll(text, from, to);
    WriteFile(sample, text);
    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    QAction* check = Frame().findChild<QAction*>(ids::Name(ids::ID_EDIT_CHECK_MENU));
    ASSERT_NE(check, nullptr);
    check->trigger();
    auto* dialog = Frame().findChild<CDlgCheckMenu*>(QStringLiteral("CheckMenu"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), Expected("Check Menu", "Menü prüfen"));
    QTreeWidget* list = dialog->Findings();
    EXPECT_EQ(list->headerItem()->text(2), Expected("Finding", "Befund"));

    QStringList shown;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        shown << list->topLevelItem(row)->text(1) + " | " + list->topLevelItem(row)->text(2);
    const QStringList english = {
        "- | javascript: link, which the menu does not follow",
        "- | no link and no sub menu: the item leads nowhere",
        "- | same label as item 1 of its menu",
        "- | no accessible name: no label and no description",
        "normal | text contrast 1.00:1 is below 4.50:1",
    };
    const QStringList german = {
        "- | javascript:-Verweis, dem das Menü nicht folgt",
        "- | kein Verweis und kein Untermenü: der Eintrag führt nirgendwohin",
        "- | gleiche Beschriftung wie Eintrag 1 seines Menüs",
        "- | kein zugänglicher Name: keine Beschriftung und keine Beschreibung",
        "normal | Textkontrast 1.00:1 liegt unter 4.50:1",
    };
    EXPECT_EQ(shown, ExpectGerman() ? german : english);
    dialog->close();
}

// No text is cut off in the main window at the size its screenshot has, in the designer or in
// the Check Menu list.
TEST_F(Translations, NoTextIsCutOff) {
    InstallEditorCatalogues();
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    Frame().resize(760, 600);
    ExpectNothingCutOff(Frame());

    CDialogDriver driver;
    driver.Expect(5001, [](QDialog& d) {
        ExpectNothingCutOff(d);
        d.reject();
    });
    Command(ids::ID_CONFIGURE);

    Frame().findChild<QAction*>(ids::Name(ids::ID_EDIT_CHECK_MENU))->trigger();
    auto* check = Frame().findChild<QDialog*>(QStringLiteral("CheckMenu"));
    ASSERT_NE(check, nullptr);
    ExpectNothingCutOff(*check);
    check->close();
}

// The designer's undo steps are named in the user's language with the node's name in them, and
// the question on Cancel is asked in it.
TEST_F(Translations, DesignerNamesItsStepsInTheLocalesLanguage) {
    InstallEditorCatalogues();
    ASSERT_TRUE(Start({QString::fromStdString(Sample())}));
    QString undoTip;
    QString deleteText;
    QString menuName;
    CDialogDriver driver;
    driver.Expect(5001, [&](QDialog& d) {
        auto* tree = d.findChild<QTreeView*>(QStringLiteral("5004"));
        ASSERT_NE(tree, nullptr);
        const QModelIndex root = tree->model()->index(0, 0);
        const QModelIndex menu = tree->model()->index(0, 0, root);
        menuName = menu.data().toString();
        const QModelIndex home = tree->model()->index(0, 0, menu);
        ASSERT_EQ(home.data().toString(), "Home");
        tree->setCurrentIndex(home);
        if (auto* action = d.findChild<QAction*>(QStringLiteral("32772")))
            deleteText = action->text();
        Click(d, 4030);
        if (auto* undo = d.findChild<QWidget*>(QStringLiteral("4033")))
            undoTip = undo->toolTip();
        Click(d, 2);
    });
    Command(ids::ID_CONFIGURE);
    // The name the model gives every top-level menu is the tree's own text.
    EXPECT_EQ(menuName, Expected("top-level Menu", "Hauptmenü"));
    EXPECT_EQ(deleteText, Expected("&Delete", "&Löschen"));
    EXPECT_EQ(undoTip, Expected("Undo Delete 'Home'", "Rückgängig: „Home“ löschen"));
    EXPECT_EQ(m_answerer.Messages(),
              QStringList({Expected("Are you sure to delete this item?",
                                    "Soll dieser Eintrag wirklich gelöscht werden?"),
                           Expected("Discard the changes made in this designer?",
                                    "Die Änderungen in diesem Designer verwerfen?")}));
}

// The live preview pane is linked into the editor and into the component's designer, and each
// program installs only its own catalogue: both catalogues translate the pane, alike.
TEST(Catalogues, BothCataloguesTranslateThePreviewPane) {
    const struct {
        const char* english;
        const char* german;
    } texts[] = {
        {"Phone", "Smartphone"},
        {"A page %1 pixels wide, as on a tablet",
         "Eine Seite von %1 Pixel Breite, wie auf einem Tablet"},
        {"The live preview needs zephracore.js beside the component.",
         "Die Live-Vorschau braucht zephracore.js neben der Komponente."},
    };
    for (const char* catalogue : {"brimble-zephra_de.qm", "brimble-zephra-component_de.qm"}) {
        QTranslator translator;
        ASSERT_TRUE(
            translator.load(QStringLiteral(ZEPHRA_TRANSLATIONS_DIR "/") + QLatin1String(catalogue)))
            << catalogue;
        for (const auto& text : texts)
            EXPECT_EQ(translator.translate("CMenuPreview", text.english),
                      QString::fromUtf8(text.german))
                << catalogue << ": " << text.english;
    }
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
        {"brimble-zephra_de.ts", {source + "/editor", source + "/binding", source + "/preview"}},
        {"brimble-zephra-component_de.ts",
         {source + "/component/server/ui", source + "/component/designer", source + "/preview"}},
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
