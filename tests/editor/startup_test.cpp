// Start-up, the main window, its placement and the exit step.

#include "editor/htmlbox.h"
#include "editor/resource.h"
#include "editor/settings.h"
#include "tests/editor/editorfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

using namespace editortest;

namespace {

// Uses the base editor fixture unchanged.
class Startup : public CEditorTest {};

// Receives the file URLs the editor hands to the desktop.
class CUrlSink : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices::setUrlHandler calls a slot by name with a QUrl, so this slot is named
    // open. It records each URL in the order it arrives.
    void open(const QUrl& url) { m_urls.push_back(url); }

public:
    // Public so the test can count and inspect the recorded URLs after the commands have run.
    std::vector<QUrl> m_urls;
};

// The text of the view's body box, the HTML the widget is currently showing.
QString Body(CBrimbleToolView& view) {
    return view.BodyBox()->Text();
}

// Turns CRLF into LF so component HTML can be compared with the body box text. For example,
// "a\r\nb" becomes "a\nb".
QString Expected(const std::string& html) {
    return QString::fromStdString(html).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TEST_F(Startup, WithoutAFileCreatesTheStartDocumentWithoutADialog) {
    ASSERT_TRUE(Start());
    // Joined with '|' so a failure prints every unexpected message.
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    EXPECT_EQ(Doc().Title(), "Untitled_PlaquetServer.Zephra");
    EXPECT_EQ(ShownTitle(), "Untitled_PlaquetServer.Zephra - Brimble Zephra");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Widget().GetTitle(), "Normal");
    EXPECT_TRUE(Frame().isVisible());

    // The view shows the widget: name, the local HTML and the class file in the list.
    EXPECT_EQ(View().NameValue()->text(), "Normal");
    EXPECT_EQ(View().DescriptionValue()->text(), "");
    // The body must match the component's HTML after line ends are evened out. The next check
    // keeps two empty texts from passing as equal.
    EXPECT_EQ(Body(View()), Expected(Widget().GetHTMLBody(0, 0)));
    EXPECT_FALSE(Body(View()).isEmpty());
    EXPECT_TRUE(View().HeadBox()->isHidden());
    // The hidden head box still holds a single line break.
    EXPECT_EQ(View().HeadBox()->toPlainText(), "\n");
    QTreeWidget* list = View().ResourceList();
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "File Name");
    EXPECT_EQ(list->headerItem()->text(1), "Source File Path");
    EXPECT_EQ(list->headerItem()->text(2), "Web Path");
    // Exactly two resources, in this order: the class file, then the script.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "zephracore.class");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "zephracore.js");

    // The colours of the form.
    EXPECT_EQ(View().BkColor(), QColor(230, 230, 250));
    // The static label is found through the object name its control number gives.
    auto* label = View().findChild<CColorStatic*>(ids::Name(ids::IDC_STATIC_BODY));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->TextColor(), QColor(0, 0, 255));
    EXPECT_EQ(label->BkColor(), QColor(230, 230, 250));
    // The name field does not take the label's blue text colour.
    EXPECT_NE(View().NameValue()->TextColor(), QColor(0, 0, 255));

    // The first New of the run was the start-up one: the next asks.
    CDialogDriver driver;
    // Cancelling the New dialog, when it is expected here, shows that this second New asks.
    driver.Expect(ids::IDD_NEW_WIDGET, [](QDialog& d) { Click(d, ids::IDCANCEL); });
    Command(ids::ID_FILE_NEW);
}

TEST_F(Startup, WithAFileOpensIt) {
    const std::string sample = Sample();
    ASSERT_TRUE(Start({QString::fromStdString(sample)}));
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    EXPECT_EQ(Doc().Title(), "Sample.wgt");
    EXPECT_EQ(Doc().PathName().toStdString(), sample);
    EXPECT_EQ(View().NameValue()->text(), "Sample");
    EXPECT_EQ(Body(View()), Expected(Widget().GetHTMLBody(0, 0)));
    // The class file and the sample's images.
    EXPECT_GE(View().ResourceList()->topLevelItemCount(), 2);
    // The command is enabled once a file with support files is open.
    EXPECT_TRUE(Frame().Action(ids::ID_COPY_SUPPORT_FILES)->isEnabled());
    // The opened file heads the recent-file list, in the settings too.
    EXPECT_EQ(StoredText("Recent File List", "File1"), sample);

    // The first New after starting with a file is the one without a dialog.
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_EQ(Doc().Title(), "Untitled_PlaquetServer.Zephra");
    EXPECT_EQ(Widget().GetTitle(), "Normal");
}

// Two failures in one test: first a file that does not exist, then a component that cannot be
// created.
TEST_F(Startup, EndsWhenTheFileCannotBeOpenedOrTheComponentIsMissing) {
    const std::string missing = Path("nowhere/w.wgt");
    EXPECT_FALSE(Start({QString::fromStdString(missing)}));
    // The only message is the open error naming the full missing path.
    EXPECT_EQ(m_answerer.Messages(),
              QStringList{QString::fromStdString("Open " + missing + " Error!")});
    // The failed editor is ended before the second start.
    m_pApp.reset();

    m_answerer.Clear();
    // Unregistering the library makes creating the component's dispatch fail at the next start.
    // The call must return S_OK.
    ASSERT_EQ(UnregisterServerLibrary(m_strComponentFolder + "/PlaquetZephra.so"), S_OK);
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_answerer.Messages(),
              QStringList{"Create the dispatch of the PlaquetServer.Zephra Error!"});
}

// Checks, for each command, the action's object name, its menu text with the accelerator after a
// tab, its status prompt and its shortcut.
TEST_F(Startup, MenusToolbarAndPromptsCarryTheCommandNumbers) {
    ASSERT_TRUE(Start());
    struct Case {
        int id;
        const char* text;
        const char* prompt;
        const char* keys;
    };
    // Where the text reads Alt+Enter, the shortcut is expected as "Alt+Return", the name
    // QKeySequence::toString gives that key. Entries with empty text and prompt, such as ID_HELP,
    // are checked only for their shortcut.
    const Case cases[] = {
        {ids::ID_FILE_NEW, "&New...\tCtrl+N", "Create a new document", "Ctrl+N"},
        {ids::ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document", "Ctrl+O"},
        {ids::ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document", "Ctrl+S"},
        {ids::ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name", ""},
        {ids::ID_SAVE_AS_TEMPLATE, "Save as &Template...\tCtrl+T",
         "Save the document as a template", "Ctrl+T"},
        {ids::ID_COPY_SUPPORT_FILES, "&Copy Support Files to...",
         "Copy the files using by the widget to a specified directory", ""},
        {ids::ID_FILE_PUBLISH_FOLDER, "&Publish to Folder...",
         "Write a folder ready to upload: the support files at their web paths and a page", ""},
        {ids::ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", ""},
        {ids::ID_CONFIGURE, "&Configure ...\tAlt+Enter",
         "Configure the widget to fit your requirment", "Alt+Return"},
        {ids::ID_RENAME, "Re&name ...", "Give the widget a new name", ""},
        {ids::ID_GET_LOCAL_HTML, "Get &Local HTML ...",
         "Change the HTML according to the files' local relative directory", ""},
        {ids::ID_GET_WEB_HTML, "Get &Web HTML", "Change the HTML according to the files' web path",
         ""},
        {ids::ID_PREVIEW, "Pre&view\tCtrl+F5", "Preview the widget", "Ctrl+F5"},
        {ids::ID_EDIT_CHECK_MENU, "C&heck Menu...",
         "List what visitors would stumble over: contrast, names, links, labels, depth", ""},
        {ids::ID_WEB_BROWSER, "&Web Browser...", "Specify your favorite web browser", ""},
        {ids::ID_MANAGE_TEMPLATES, "&Template...", "Manage the templates", ""},
        {ids::ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar", ""},
        {ids::ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar", ""},
        {ids::ID_HELP_INDEX, "&Help Topics", "List Help topics", ""},
        {ids::ID_HELP_TUTORIAL, "&Tutorial", "Tutorial to guide you working", ""},
        {ids::ID_HELP_SEARCH, "&Search for Help on ...", "Search the keyword", ""},
        {ids::ID_VIEW_SAMPLE, "&View Sample", "View this widget's sample", ""},
        {ids::ID_HELP_FAQ, "&Frequently Asked Questions", "User frequently asked questions", ""},
        {ids::ID_APP_ABOUT, "&About Brimble Zephra...", "", ""},
        {ids::ID_HELP, "", "", "F1"},
        {ids::ID_CONTEXT_HELP, "", "", "Shift+F1"},
    };
    // SCOPED_TRACE tags every failure inside the loop with the command number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = Frame().Action(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QString::number(c.id));
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->statusTip(), c.prompt);
        EXPECT_EQ(action->shortcut().toString(), c.keys);
    }
    // Toolbar tooltips are the short command names, not the menu texts.
    EXPECT_EQ(Frame().Action(ids::ID_FILE_NEW)->toolTip(), "New");
    EXPECT_EQ(Frame().Action(ids::ID_CONFIGURE)->toolTip(), "Configure");

    // The toolbar: New, Open, Save, Save as Template | Configure | Preview.
    QStringList buttons;
    for (QAction* action : Frame().ToolBar()->actions())
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    // Toolbar actions are listed by object name, with "|" for each separator. The order follows
    // the comment above.
    EXPECT_EQ(buttons.join(' '), "57600 57601 57603 32777 | 32771 | 32774");
    for (QAction* action : Frame().ToolBar()->actions()) {
        if (!action->isSeparator()) {
            // Every toolbar button that is not a separator must have an icon.
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }

    // Top-level menus.
    QStringList menus;
    for (QAction* action : Frame().menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus.join('|'), "&File|&Edit|Option|&View|&Help");
    // Their entries by number, separators as "|".
    QStringList entries;
    // Each menu bar action is expected to carry a menu. Its entries are joined by number, with
    // separators shown as "|".
    for (QAction* menu : Frame().menuBar()->actions()) {
        QStringList numbers;
        for (QAction* action : menu->menu()->actions())
            numbers << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        entries << numbers.join(' ');
    }
    EXPECT_EQ(entries,
              QStringList({"57600 57601 57603 57604 32777 32775 32795 | 57616 | 57665",
                           "57643 57644 | 32771 32776 | 32772 32773 | 32774 32796", "32781 32778",
                           "59392 59393 32797", "57667 32793 32792 32794 | 32790 | 57664"}));

    // The commands of the editor's services leave the document alone: their pages go to a
    // recorder instead of a browser, their dialogs are closed without a choice.
    CUrlSink urls;
    // From here, every file URL the editor opens goes to urls.open instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
    {
        // The driver lives only inside this block. Each expected dialog is answered with the
        // button given here.
        CDialogDriver driver;
        driver.Expect(ids::IDD_WEB_BROWSER,
                      [](QDialog& d) { Click(d, ids::IDCANCEL); }); // Web Browser
        driver.Expect(ids::IDD_MANAGE_TEMPLATES,
                      [](QDialog& d) { Click(d, ids::IDOK); }); // Manage Templates
        driver.Expect(ids::IDD_SAVE_AS_TEMPLATE,
                      [](QDialog& d) { Click(d, ids::IDCANCEL); }); // Save as Template
        for (const int id :
             {ids::ID_PREVIEW, ids::ID_VIEW_SAMPLE, ids::ID_WEB_BROWSER, ids::ID_MANAGE_TEMPLATES,
              ids::ID_SAVE_AS_TEMPLATE, ids::ID_HELP_INDEX, ids::ID_HELP_TUTORIAL,
              ids::ID_HELP_SEARCH, ids::ID_HELP_FAQ, ids::ID_HELP})
            Command(id);
    }
    // The handler is removed again so no later file URL in the process reaches this local sink.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The preview page and five help pages (the component here has no sample page).
    EXPECT_EQ(urls.m_urls.size(), 6u);
    // None of these commands may mark the document modified or show a message.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(m_answerer.Messages().isEmpty());

    // A widget listing only the class file still has a support file to copy.
    EXPECT_TRUE(Frame().Action(ids::ID_COPY_SUPPORT_FILES)->isEnabled());
}

// The document announces its changes; the commands and the title follow them, with no menu
// opened and no command run through the frame.
TEST_F(Startup, CommandStatesAndTitleFollowTheDocument) {
    // needWidget commands must be enabled exactly when a widget is loaded. The always list must
    // stay enabled in both states.
    ASSERT_TRUE(Start());
    const int needWidget[] = {ids::ID_FILE_SAVE,
                              ids::ID_FILE_SAVE_AS,
                              ids::ID_SAVE_AS_TEMPLATE,
                              ids::ID_COPY_SUPPORT_FILES,
                              ids::ID_FILE_PUBLISH_FOLDER,
                              ids::ID_CONFIGURE,
                              ids::ID_RENAME,
                              ids::ID_GET_LOCAL_HTML,
                              ids::ID_GET_WEB_HTML,
                              ids::ID_PREVIEW,
                              ids::ID_EDIT_CHECK_MENU,
                              ids::ID_VIEW_SAMPLE};
    const int always[] = {ids::ID_FILE_NEW,    ids::ID_FILE_OPEN,        ids::ID_APP_EXIT,
                          ids::ID_WEB_BROWSER, ids::ID_MANAGE_TEMPLATES, ids::ID_HELP_INDEX};
    // The lambda takes the expected state of the widget commands.
    const auto expectStates = [&](bool widget) {
        for (const int id : needWidget)
            EXPECT_EQ(Frame().Action(id)->isEnabled(), widget) << id;
        for (const int id : always)
            EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    };
    expectStates(true);

    // The modified mark comes and goes with the flag; the texts around it stay.
    Doc().SetModifiedFlag(true);
    EXPECT_TRUE(Frame().isWindowModified());
    // With the flag set, "*" follows the document title and comes before " - Brimble Zephra".
    EXPECT_EQ(ShownTitle(), "Untitled_PlaquetServer.Zephra* - Brimble Zephra");
    const QString saved = QString::fromStdString(Path("marked.wgt"));
    // The save path is queued before FileSaveAs asks for it. Saving clears both the mark and the
    // star.
    m_answerer.Queue(kPromptSaveFile, saved);
    ASSERT_TRUE(Doc().FileSaveAs());
    EXPECT_FALSE(Frame().isWindowModified());
    EXPECT_EQ(ShownTitle(), "marked.wgt - Brimble Zephra");

    // A New that cannot bind the component leaves no widget: its commands go off.
    const std::string library = m_strComponentFolder + "/PlaquetZephra.so";
    // Unregistering makes the next FileNew fail to bind the component, so no widget remains and
    // needWidget goes off.
    ASSERT_EQ(UnregisterServerLibrary(library), S_OK);
    EXPECT_FALSE(Doc().FileNew());
    EXPECT_FALSE(Doc().HasWidget());
    expectStates(false);
    // After the failed New, the title falls back to the untitled name with no star.
    EXPECT_EQ(ShownTitle(), "Untitled_PlaquetServer.Zephra - Brimble Zephra");

    // Opening a file brings them back.
    ASSERT_EQ(RegisterServerLibrary(library), S_OK);
    m_answerer.Clear();
    ASSERT_TRUE(Doc().OpenDocumentFile(saved));
    EXPECT_TRUE(m_answerer.Messages().isEmpty()) << m_answerer.Messages().join('|').toStdString();
    expectStates(true);
    EXPECT_EQ(ShownTitle(), "marked.wgt - Brimble Zephra");
}

TEST_F(Startup, AboutBox) {
    ASSERT_TRUE(Start());
    CDialogDriver driver;
    driver.Expect(ids::IDD_ABOUTBOX, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "About Brimble Zephra");
        bool found = false;
        // found stays true once any label matches the version text.
        for (QLabel* label : d.findChildren<QLabel*>())
            found = found || label->text() == QLatin1String("Brimble Zephra Version 2.1");
        EXPECT_TRUE(found);
        Click(d, ids::IDOK);
    });
    Command(ids::ID_APP_ABOUT);
}

// Placement: what "Frame" holds decides where the window opens.
TEST_F(Startup, PlacementIsSavedAndRestored) {
    // work is the screen's available area; whole is the full screen. The cases below use both.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    const QRect whole = screen->geometry();

    // First start: no "Frame" section, the default placement; closing writes it.
    ASSERT_TRUE(Start());
    // Status reads -1 before any close has stored a placement.
    EXPECT_EQ(StoredInt("Frame", "Status"), -1);
    const QSize defaultSize = Frame().size();
    // Set at 40,30 inside the work area with size 600x500. The stored values are relative to the
    // work area: Left 40, Top 30, Right 40+600=640, Bottom 30+500=530.
    Frame().setGeometry(work.left() + 40, work.top() + 30, 600, 500);
    ASSERT_TRUE(Frame().close());
    EXPECT_EQ(StoredInt("Frame", "Status"), kShowNormal);
    EXPECT_EQ(StoredInt("Frame", "Left"), 40);
    EXPECT_EQ(StoredInt("Frame", "Top"), 30);
    EXPECT_EQ(StoredInt("Frame", "Right"), 640);
    EXPECT_EQ(StoredInt("Frame", "Bottom"), 530);
    m_pApp.reset();

    // Reopened where it was.
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().geometry(), QRect(work.left() + 40, work.top() + 30, 600, 500));
    // Closed maximized: reopens maximized with the restored rectangle kept.
    Frame().showMaximized();
    // Lets the maximized state take effect before close, so Status is stored as kShowMaximized.
    QApplication::processEvents();
    ASSERT_TRUE(Frame().close());
    EXPECT_EQ(StoredInt("Frame", "Status"), kShowMaximized);
    EXPECT_EQ(StoredInt("Frame", "Left"), 40);
    // While the window is maximized, the stored edges are still the normal rectangle's.
    EXPECT_EQ(StoredInt("Frame", "Right"), 640);
    m_pApp.reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isMaximized());
    // NormalRect gives the rectangle that un-maximizing would restore.
    EXPECT_EQ(Frame().NormalRect(), QRect(work.left() + 40, work.top() + 30, 600, 500));
    m_pApp.reset();

    // The fields are in the order status, top, left, bottom, right. The stores below set each key
    // by name, so this order does not matter there.
    struct Case {
        const char* name;
        int status, top, left, bottom, right;
        QRect expected; // null: the default placement
    };
    // A far-off coordinate is pulled back so that IconExtent pixels stay on the full screen. For
    // Left 100000 and Right 100600, x becomes whole.left()+whole.width()-icon, and the width stays
    // 100600-100000=600.
    const int icon = IconExtent();
    // Only -1 marks a value as unset, in the status or a coordinate, and it brings the default
    // placement. For top -2 and bottom 498, the window opens at work.top()-2 with height 500.
    const Case cases[] = {
        {"left edge far beyond the screen", 1, 10, 100000, 510, 100600,
         QRect(whole.left() + whole.width() - icon, work.top() + 10, 600, 500)},
        {"top far below the screen", 1, 90000, 5, 90500, 605,
         QRect(work.left() + 5, whole.top() + whole.height() - icon, 600, 500)},
        {"a -1 coordinate", 1, -1, 5, 500, 605, QRect()},
        {"a -1 status", -1, 10, 5, 500, 605, QRect()},
        {"a coordinate of -2 is a position", 1, -2, 5, 498, 605,
         QRect(work.left() + 5, work.top() - 2, 600, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreInt("Frame", "Status", c.status);
        StoreInt("Frame", "Top", c.top);
        StoreInt("Frame", "Left", c.left);
        StoreInt("Frame", "Bottom", c.bottom);
        StoreInt("Frame", "Right", c.right);
        ASSERT_TRUE(Start());
        // A null expectation means the default placement, compared by the size from the first
        // start.
        if (c.expected.isNull())
            EXPECT_EQ(Frame().size(), defaultSize);
        else
            EXPECT_EQ(Frame().geometry(), c.expected);
        // Status 1 and the -1 cases never open maximized.
        EXPECT_FALSE(Frame().isMaximized());
        m_pApp.reset();
    }
}

// Settings an earlier run left in the registry are read as they are, and written back in the
// same form.
TEST_F(Startup, StoredSettingsAreReadAndWrittenInTheirStoredForm) {
    // Raw values written as an earlier run would have left them, before any editor starts.
    StoreInt("Frame", "Status", kShowMaximized);
    StoreInt("Frame", "Top", 20);
    StoreInt("Frame", "Left", 10);
    StoreInt("Frame", "Bottom", 420);
    StoreInt("Frame", "Right", 610);
    StoreText("Recent File List", "File1", "/srv/widgets/a.wgt");
    StoreText("Recent File List", "File2", "");
    StoreText("Recent File List", "File3", "/srv/widgets/b.wgt");
    StoreInt("Web Browser", "Use Default", kBrowserKnown);
    StoreText("Web Browser", "Specify Browser", "/opt/web/run --new");
    StoreInt("Web Browser", "Known Browser", 3);
    StoreInt("View", "Block Form", 1);

    // The rectangle is rebuilt from the edges: x 10, y 20, width 610-10=600, height 420-20=400.
    EXPECT_EQ(CEditorSettings::FramePlacement(),
              (CFramePlacement{kShowMaximized, QRect(10, 20, 600, 400)}));
    // The empty File2 is skipped, so the list closes up to two entries.
    const QStringList recent{"/srv/widgets/a.wgt", "/srv/widgets/b.wgt"};
    EXPECT_EQ(CEditorSettings::RecentFiles(), recent);
    const CBrowserChoice browser{kBrowserKnown, "/opt/web/run --new", 3};
    EXPECT_EQ(CEditorSettings::BrowserChoice(), browser);
    // The stored number 1 reads as EBlockForm::Html5.
    EXPECT_EQ(CEditorSettings::BlockForm(), EBlockForm::Html5);

    // The editor starts with them.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_EQ(m_pApp->RecentFiles(), recent);
    EXPECT_EQ(m_pApp->BrowserChoice(), browser);
    EXPECT_EQ(View().findChild<QComboBox*>(QStringLiteral("BlockForm"))->currentIndex(), 1);
    m_pApp.reset();

    // Written back: numbers stay numbers, and recent entries beyond the list go.
    ASSERT_TRUE(CEditorSettings::SetRecentFiles({"/srv/widgets/c.wgt"}));
    EXPECT_EQ(StoredText("Recent File List", "File1"), "/srv/widgets/c.wgt");
    for (const char* entry : {"File2", "File3", "File4"}) {
        CRegKey key;
        std::string value;
        // Each removed entry is checked directly in the registry: the key opens, and the value is
        // not found.
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, SettingsKey("Recent File List")), ERROR_SUCCESS);
        EXPECT_EQ(key.QueryStringValue(entry, value), ERROR_FILE_NOT_FOUND) << entry;
    }
    ASSERT_TRUE(CEditorSettings::SetBrowserChoice({kBrowserSpecified, "/usr/bin/web", 1}));
    EXPECT_EQ(StoredInt("Web Browser", "Use Default"), kBrowserSpecified);
    EXPECT_EQ(StoredText("Web Browser", "Specify Browser"), "/usr/bin/web");
    EXPECT_EQ(StoredInt("Web Browser", "Known Browser"), 1);
    ASSERT_TRUE(CEditorSettings::SetBlockForm(EBlockForm::Applet));
    // Applet is written as the number 0.
    EXPECT_EQ(StoredInt("View", "Block Form"), 0);
    // The edges are written back from the rectangle: Right 5+300=305, Bottom 6+200=206.
    ASSERT_TRUE(CEditorSettings::SetFramePlacement({kShowNormal, QRect(5, 6, 300, 200)}));
    EXPECT_EQ(StoredInt("Frame", "Status"), kShowNormal);
    EXPECT_EQ(StoredInt("Frame", "Left"), 5);
    EXPECT_EQ(StoredInt("Frame", "Top"), 6);
    EXPECT_EQ(StoredInt("Frame", "Right"), 305);
    EXPECT_EQ(StoredInt("Frame", "Bottom"), 206);
}

TEST_F(Startup, ExitLeavesAloneWhatThisEditorDidNotWrite) {
    // "tmp" beside the program is no longer the editor's: whatever is in it stays.
    const std::string tmp = m_strProgramFolder + "/tmp";
    WriteFile(tmp + "/preview.htm", "<html></html>");
    WriteFile(tmp + "/bullet.gif", "GIF89a");
    ASSERT_TRUE(Start());
    // ExitInstance is called directly, running the exit step without closing the window.
    m_pApp->ExitInstance();
    EXPECT_EQ(ReadFile(tmp + "/preview.htm"), "<html></html>");
    EXPECT_EQ(ReadFile(tmp + "/bullet.gif"), "GIF89a");
    // An editor that never previewed made no folder.
    for (const auto& entry : fs::directory_iterator(m_strProgramFolder))
        EXPECT_EQ(entry.path().filename().string().rfind("tmp-", 0), std::string::npos)
            << entry.path();
}

TEST_F(Startup, ClosingAModifiedDocumentAsksToSaveIt) {
    ASSERT_TRUE(Start());
    Doc().SetModifiedFlag(true);
    // Cancel keeps the document and the window: close returns false.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::Cancel));
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(m_answerer.Messages(), QStringList{"Save changes to Untitled_PlaquetServer.Zephra?"});
    // Yes on an untitled document asks where to save; cancelling that keeps the window open.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::Yes));
    EXPECT_FALSE(Frame().close());
    ASSERT_EQ(m_answerer.Requests("saveFile").size(), 1u);
    // The suggested file name is the document title with ".wgt" added.
    EXPECT_EQ(m_answerer.Requests("saveFile")[0].value("file").toString(),
              "Untitled_PlaquetServer.Zephra.wgt");
    // Yes and a path saves, then closes.
    const QString path = QString::fromStdString(Path("closing.wgt"));
    // Both answers are queued in the order they are asked: the question first, then the save path.
    m_answerer.Queue(kPromptMessage, int(QMessageBox::Yes));
    m_answerer.Queue(kPromptSaveFile, path);
    EXPECT_TRUE(Frame().close());
    EXPECT_TRUE(fs::exists(path.toStdString()));
}

TEST_F(Startup, RecentFileListKeepsFourAndOpensItsEntries) {
    const std::string sample = Sample();
    ASSERT_TRUE(Start());
    std::vector<std::string> files;
    // Five opens, w1 to w5, each pushing the previous files down the list.
    for (int i = 1; i <= 5; ++i) {
        const std::string path = Path("w" + std::to_string(i) + ".wgt");
        fs::copy_file(sample, path);
        files.push_back(path);
        ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(path)));
    }
    // Newest first, four of them, in the menu and in the settings.
    ASSERT_EQ(m_pApp->RecentFiles().size(), 4);
    EXPECT_EQ(m_pApp->RecentFiles()[0].toStdString(), files[4]);
    EXPECT_EQ(m_pApp->RecentFiles()[3].toStdString(), files[1]);
    EXPECT_EQ(StoredText("Recent File List", "File4"), files[1]);
    // Entries replaced by a rebuild go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fourth entry's command number is ID_FILE_MRU_FILE1+3, and it is named by that number.
    QAction* fourth = Frame().findChild<QAction*>(QString::number(ids::ID_FILE_MRU_FILE1 + 3));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->text(), "&4 w2.wgt");
    EXPECT_EQ(fourth->statusTip(), "Open this document");
    fourth->trigger();
    // The open is handled through the event loop, so events are processed before checking the
    // path.
    QApplication::processEvents();
    EXPECT_EQ(Doc().PathName().toStdString(), files[1]);
    // Opening an entry moves it to the front: the list becomes w2, w5, w4, w3.
    EXPECT_EQ(m_pApp->RecentFiles()[0].toStdString(), files[1]);

    // Read back at the next start; an entry whose file is gone leaves the list when chosen.
    m_pApp.reset();
    // w5 is deleted while it sits second in the stored list.
    fs::remove(files[4]);
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_pApp->RecentFiles().size(), 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QAction* second = Frame().findChild<QAction*>(QString::number(ids::ID_FILE_MRU_FILE1 + 1));
    ASSERT_NE(second, nullptr);
    // After the restart the stored order is kept: w5 is still entry 2.
    EXPECT_EQ(second->text(), "&2 w5.wgt");
    second->trigger();
    QApplication::processEvents();
    // Choosing the missing file shows the open error, and the entry leaves the list, which shrinks
    // from 4 to 3.
    EXPECT_EQ(m_answerer.Messages(),
              QStringList{QString::fromStdString("Open " + files[4] + " Error!")});
    EXPECT_EQ(m_pApp->RecentFiles().size(), 3);
    EXPECT_FALSE(m_pApp->RecentFiles().contains(QString::fromStdString(files[4])));
}

#include "startup_test.moc"
