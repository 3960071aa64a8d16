// Undo and redo in the designer, drag and drop in its tree, Insert After and labels edited in
// place. Every change is checked against the whole configuration file written from the model:
// after undo it is the file from before, byte for byte, after redo the file with the change.

#include "tests/designer/designerfixture.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace designertest {
namespace {

// Child-row paths from the root into the three-level tree: menu A with Home and Products, Widgets
// under Products, Gears under Widgets, and menu B with Contact.
const std::initializer_list<int> kMenuA = {0};
const std::initializer_list<int> kHome = {0, 0};
const std::initializer_list<int> kProducts = {0, 1};
const std::initializer_list<int> kWidgets = {0, 1, 0};
const std::initializer_list<int> kGears = {0, 1, 0, 0};
const std::initializer_list<int> kMenuB = {1};
const std::initializer_list<int> kContact = {1, 0};

// Runs action on the next modal dialog named id once it is up (it must close it).
void OnModal(const QString& id, std::function<void(QDialog*)> action) {
    // The timer polls every 5 ms from whatever event loop is running, so it also fires inside the
    // nested loop of a modal dialog that a step has just opened.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, id, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Any other modal dialog, the designer included, is passed over and tried again at the
        // next tick.
        if (dialog == nullptr || dialog->objectName() != id)
            return;
        // Stopping before action runs keeps a loop that action spins from firing this lambda
        // again; deleteLater defers the delete, since the lambda is running from this timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

template <typename T> T* Child(QWidget* parent, int id) {
    // Controls carry their numeric id as object name. A missing one records a non-fatal failure
    // naming the id and yields null.
    T* child = parent->findChild<T*>(QString::number(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

struct UndoCase {
    const char* name;
    // Makes the change; the last step leaves it stored in the model as one undo step.
    std::vector<Step> change;
};

class UndoTest : public DesignerTest {
protected:
    // Makes the change, then undoes, redoes and undoes it again through the tool button, the
    // keys and the context menu entry, comparing the stored file each time, and ends with OK.
    void RunUndoCase(const UndoCase& c) {
        // Each test runs many cases through this method, so every failure is tagged with the
        // case's name.
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        // Read before the designer opens; it is the byte-for-byte target after each undo.
        const std::string original = Stored(widget);
        std::string changed;
        // The check steps are added after the case's own steps, and each step runs in a later idle
        // turn of the designer's loop.
        std::vector<Step> steps = c.change;
        // Capturing by reference holds because RunDesigner runs every step before it returns,
        // while widget and changed are still alive.
        steps.push_back([&](CDesigner& d) {
            changed = Stored(widget);
            EXPECT_NE(changed, original);
            // A count of 1 shows that the whole change was pushed as a single undo command.
            EXPECT_EQ(d.Stack()->count(), 1) << "one step per change";
            ASSERT_TRUE(d.Button(IDC_BUTTON_UNDO)->isEnabled());
            EXPECT_FALSE(d.Button(IDC_BUTTON_REDO)->isEnabled());
            d.Button(IDC_BUTTON_UNDO)->click();
        });
        steps.push_back([&](CDesigner& d) {
            EXPECT_EQ(Stored(widget), original);
            EXPECT_FALSE(d.Button(IDC_BUTTON_UNDO)->isEnabled());
            // Shortcuts act on the focus widget in the active window, so the tree gets the focus
            // before Ctrl+Y (redo) is sent.
            d.FocusTree();
            QTest::keyClick(d.Tree(), Qt::Key_Y, Qt::ControlModifier);
        });
        steps.push_back([&](CDesigner& d) {
            EXPECT_EQ(Stored(widget), changed);
            d.FocusTree();
            QTest::keyClick(d.Tree(), Qt::Key_Z, Qt::ControlModifier);
        });
        steps.push_back([&](CDesigner& d) {
            EXPECT_EQ(Stored(widget), original);
            d.FocusTree();
            // Ctrl+Shift+Z is a second redo key; after it the stored file must be the changed one
            // again.
            QTest::keyClick(d.Tree(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        });
        steps.push_back([&](CDesigner& d) {
            EXPECT_EQ(Stored(widget), changed);
            // Command triggers only an enabled action, so the comparison that follows also shows
            // that Undo was enabled in the context menu.
            d.Command(ID_DESIGNER_UNDO);
            EXPECT_EQ(Stored(widget), original);
            // OK is given with the change undone, so the file stored after the designer closes
            // must equal the original.
            d.Ok();
        });
        EXPECT_TRUE(RunDesigner(widget, steps));
        EXPECT_EQ(Stored(widget), original);
    }
};

// Selects node, then runs command.
Step Do(std::initializer_list<int> path, int command) {
    // An initializer_list's elements live only as long as the list the call was made with, and the
    // step runs later, so the path is copied into a vector.
    const std::vector<int> nodes(path);
    return [nodes, command](CDesigner& d) {
        CNode node = d.Root();
        for (int index : nodes)
            node = node->child(index);
        d.Select(node);
        d.Command(command);
    };
}

// Each case loads a fresh widget from the three-level file, so no case sees the changes of
// another.
TEST_F(UndoTest, EveryCommandUndoesToTheExactFile) {
    const UndoCase cases[] = {
        {"insert on the root", {Do({}, ID_DESIGNER_INSERT)}},
        {"insert on a menu", {Do(kMenuA, ID_DESIGNER_INSERT)}},
        // The plain item's sub menu takes a model menu's look: undone with the insert.
        {"insert on a plain item", {Do(kHome, ID_DESIGNER_INSERT)}},
        {"insert after an item", {Do(kHome, ID_DESIGNER_INSERT_AFTER)}},
        {"insert after a menu", {Do(kMenuA, ID_DESIGNER_INSERT_AFTER)}},
        {"delete a menu", {Do(kMenuA, ID_DESIGNER_DELETE)}},
        {"delete an item with its sub menu", {Do(kProducts, ID_DESIGNER_DELETE)}},
        {"cut", {Do(kWidgets, ID_EDIT_CUT)}},
        {"paste onto a plain item", {Do(kProducts, ID_EDIT_COPY), Do(kHome, ID_EDIT_PASTE)}},
        {"move an item up", {Do(kProducts, ID_DESIGNER_MOVEUP)}},
        {"move a menu down", {Do(kMenuA, ID_DESIGNER_MOVEDOWN)}},
        {"hide an item", {Do(kGears, ID_DESIGNER_VISIBLE)}},
        {"hide a menu", {Do(kMenuB, ID_DESIGNER_VISIBLE)}},
        {"drop an item onto another",
         {[](CDesigner& d) { EXPECT_TRUE(d.DropAt(d.Node(kHome), d.Node(kContact), 0)); }}},
        {"drop a copy between items", {[](CDesigner& d) {
             // where 1 aims at the lower edge of Contact's row and copy adds Ctrl, so a copy of
             // Products lands after Contact in menu B.
             EXPECT_TRUE(d.DropAt(d.Node(kProducts), d.Node(kContact), 1, true));
         }}},
        {"rename in place", {[](CDesigner& d) {
             // Goes straight to the model's setData, where an in-place label edit also ends, and
             // must still make one undo step.
             EXPECT_TRUE(d.Model()->setData(d.Node(kHome).Index(), "Start", Qt::EditRole));
         }}},
    };
    for (const UndoCase& c : cases)
        RunUndoCase(c);
}

// Page edits are stored when another node is selected, so each case ends by leaving the edited
// node. That gives the check steps one stored step to undo.
TEST_F(UndoTest, EveryPageStoreIsOneStepThatUndoesToTheExactFile) {
    const UndoCase cases[] = {
        {"General page", {[](CDesigner& d) {
             d.Select(d.Node(kHome));
             d.Tab("ItemPropertySheet", "General");
             // The General page's controls are searched for in the whole dialog, not in the tab
             // page that Tab returns.
             Child<QPlainTextEdit>(d.Dialog(), IDC_ITEM_LABEL)->setPlainText("Start");
             Child<QLineEdit>(d.Dialog(), IDC_ITEM_LINK)->setText("start.html");
             d.Select(d.Node(kMenuA));
         }}},
        {"Style page of an item", {[](CDesigner& d) {
             d.Select(d.Node(kWidgets));
             QWidget* page = d.Tab("ItemPropertySheet", "Style");
             Child<QLineEdit>(page, IDC_STYLE_ITEM_WIDTH)->setText("99");
             Child<QLineEdit>(page, IDC_STYLE_X)->setText("-3");
             d.Select(d.Node(kHome));
         }}},
        {"Mouse Over page", {[](CDesigner& d) {
             d.Select(d.Node(kHome));
             QWidget* page = d.Tab("ItemPropertySheet", "Mouse Over");
             Child<QRadioButton>(page, IDC_STATE_BORDER_SUNKEN)->setChecked(true);
             Child<QLineEdit>(page, IDC_STATE_TEXT_OFFSET)->setText("7");
             d.Select(d.Node(kProducts));
         }}},
        {"Style page of a top-level menu", {[](CDesigner& d) {
             d.Select(d.Node(kMenuB));
             QWidget* page = d.Tab("MenuPropertySheet", "Style");
             Child<QLineEdit>(page, IDC_STYLE_ITEM_HEIGHT)->setText("31");
             d.Select(d.Root());
         }}},
        {"Applet Parameters page", {[](CDesigner& d) {
             d.Select(d.Root());
             Child<QLineEdit>(d.Dialog(), IDC_APPLET_NAME)->setText("Store");
             Child<QLineEdit>(d.Dialog(), IDC_APPLET_WIDTH)->setText("640");
             d.Select(d.Node(kMenuA));
         }}},
        {"Font dialog", {[](CDesigner& d) {
             d.Select(d.Node(kHome));
             QWidget* page = d.Tab("ItemPropertySheet", "Normal");
             // Armed before the click, because the click opens the font dialog modally and returns
             // only once it is closed; the timer acts inside the font dialog's loop.
             OnModal(QString::number(IDD_FONT), [](QDialog* font) {
                 Child<QLineEdit>(font, IDC_FONT_SIZE)->setText("22");
                 Child<QRadioButton>(font, IDC_FONT_BOLD)->setChecked(true);
                 font->accept();
             });
             Child<QPushButton>(page, IDC_STATE_FONT)->click();
         }}},
        {"Audio dialog for all the items", {[this](CDesigner& d) {
             // The sound file is written first, so the audio dialog is given a path that exists.
             const std::string sound = Path("click.au");
             WriteFile(sound, "sound");
             d.Select(d.Node(kHome));
             d.Tab("ItemPropertySheet", "General");
             OnModal(QString::number(IDD_ITEM_AUDIO), [sound](QDialog* audio) {
                 Child<QLineEdit>(audio, IDC_AUDIO_CLICK)->setText(QString::fromStdString(sound));
                 Child<QRadioButton>(audio, IDC_FILES_ALL_ITEMS)->setChecked(true);
                 Child<QPushButton>(audio, IDC_BUTTON_OK)->click();
             });
             Child<QPushButton>(d.Dialog(), IDC_ITEM_AUDIO)->click();
         }}},
    };
    for (const UndoCase& c : cases)
        RunUndoCase(c);
}

TEST_F(UndoTest, CopyFromNormalAndApplyToAreOneStepEach) {
    CWidget widget = Load(ThreeLevelParameters());
    std::string stored, copied;
    // Queued before the designer opens, because the apply-to prompt comes from inside it. Choice 2
    // is the one that ApplyToReachesTheChosenMenus shows reaching every other menu.
    m_answerer.Queue(kPromptApplyStyleTo, 2);
    RunDesigner(widget, {[&](CDesigner& d) {
                    d.Select(d.Node(kHome));
                    QWidget* normal = d.Tab("ItemPropertySheet", "Normal");
                    Child<QLineEdit>(normal, IDC_STATE_TEXT_OFFSET)->setText("6");
                    // Leaving Home stores its Normal page edit as the first step; stored is the
                    // file after that step.
                    d.Select(d.Node(kProducts));
                    stored = Stored(widget);
                    d.Select(d.Node(kHome));
                    QWidget* over = d.Tab("ItemPropertySheet", "Mouse Over");
                    // Copying from Normal sets the Mouse Over offset to 6 and stores it as the
                    // second step; Apply To adds the third.
                    Child<QPushButton>(over, IDC_STATE_COPY_FROM_NORMAL)->click();
                    EXPECT_EQ(Child<QLineEdit>(over, IDC_STATE_TEXT_OFFSET)->text(), "6");
                    EXPECT_EQ(d.Stack()->count(), 2);
                    copied = Stored(widget);
                    EXPECT_NE(copied, stored);
                    Child<QPushButton>(over, IDC_STATE_APPLY_TO)->click();
                    EXPECT_EQ(d.Stack()->count(), 3);
                    EXPECT_NE(Stored(widget), copied);
                    // Two undos step back through the apply and the copy in turn, showing that
                    // each one was a single step.
                    d.Command(ID_DESIGNER_UNDO);
                    EXPECT_EQ(Stored(widget), copied);
                    d.Command(ID_DESIGNER_UNDO);
                    EXPECT_EQ(Stored(widget), stored);
                    // The Normal page has no copy of itself.
                    QWidget* normalPage = d.Tab("ItemPropertySheet", "Normal");
                    EXPECT_EQ(normalPage->findChild<QPushButton*>(
                                  QString::number(IDC_STATE_COPY_FROM_NORMAL)),
                              nullptr);
                    d.Ok();
                }});
}

TEST_F(UndoTest, ApplyToReachesTheChosenMenus) {
    // Menus of the three-level tree: 0 A, 1 under Home, 2 under Products, 3 under Widgets,
    // 4 under Gears, 5 B, 6 under Contact. Home's menu A is at depth 0.
    struct Case {
        int choice;
        std::vector<int> reached;
    };
    // choice 0 reaches menus 1 to 4, those below Home's top-level menu A; choice 1 reaches only
    // menu 5, the other top-level menu, not its sub menu 6; choice 2 reaches every menu.
    const Case cases[] = {{0, {1, 2, 3, 4}}, {1, {5}}, {2, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        CWidget widget = Load(ThreeLevelParameters());
        m_answerer.Queue(kPromptApplyStyleTo, c.choice);
        RunDesigner(widget, {[](CDesigner& d) {
                        d.Select(d.Node(kHome));
                        QWidget* over = d.Tab("ItemPropertySheet", "Mouse Over");
                        Child<QLineEdit>(over, IDC_STATE_TEXT_OFFSET)->setText("9");
                        Child<QPushButton>(over, IDC_STATE_APPLY_TO)->click();
                        // The page's own values first, then the apply: two steps.
                        EXPECT_EQ(d.Stack()->count(), 2);
                        d.Ok();
                    }});
        // Read after OK. A menu counts as reached when its IStyle equals IStyle-0, the item style
        // of Home's own menu, which is left out of the loop as the source.
        const auto params = Parameters(widget);
        for (int menu = 1; menu <= 6; ++menu) {
            const bool reached =
                std::find(c.reached.begin(), c.reached.end(), menu) != c.reached.end();
            EXPECT_EQ(params.at("IStyle-" + std::to_string(menu)) == params.at("IStyle-0"), reached)
                << menu;
        }
    }
}

TEST_F(UndoTest, FontDialogShowsTheLabelInTheChosenFace) {
    // What the sample shows, not what fontconfig calls the face: a monospaced face gives a narrow
    // and a wide letter the same advance (some installed Courier stand-ins do not report
    // themselves as fixed pitch).
    const auto monospaced = [](const QFont& font) {
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(QLatin1Char('i')) ==
               metrics.horizontalAdvance(QLatin1Char('W'));
    };
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[&monospaced](CDesigner& d) {
                    d.Select(d.Node(kHome));
                    QWidget* page = d.Tab("ItemPropertySheet", "Normal");
                    OnModal(QString::number(IDD_FONT), [&monospaced](QDialog* font) {
                        auto* sample = font->findChild<QLabel*>("FontSample");
                        ASSERT_NE(sample, nullptr);
                        EXPECT_EQ(sample->text(), "Home");
                        // The indices pick the faces named in the trailing comments, and the
                        // sample must follow each choice at once.
                        Child<QComboBox>(font, IDC_FONT_NAME)->setCurrentIndex(2); // Courier
                        Child<QLineEdit>(font, IDC_FONT_SIZE)->setText("18");
                        Child<QRadioButton>(font, IDC_FONT_BOLD)->setChecked(true);
                        EXPECT_TRUE(monospaced(sample->font()));
                        // The size box's 18 shows up as the sample font's pixel size.
                        EXPECT_EQ(sample->font().pixelSize(), 18);
                        EXPECT_TRUE(sample->font().bold());
                        Child<QComboBox>(font, IDC_FONT_NAME)->setCurrentIndex(0); // TimesRoman
                        Child<QRadioButton>(font, IDC_FONT_ITALIC)->setChecked(true);
                        EXPECT_FALSE(monospaced(sample->font()));
                        EXPECT_TRUE(sample->font().italic());
                        // Bold and Italic are radio buttons, so choosing Italic clears Bold.
                        EXPECT_FALSE(sample->font().bold());
                        // Cancelling the font dialog must store nothing, which the count of 0
                        // below shows.
                        font->reject();
                    });
                    Child<QPushButton>(page, IDC_STATE_FONT)->click();
                    EXPECT_EQ(d.Stack()->count(), 0);
                    d.Ok();
                }});
}

TEST_F(UndoTest, FinishedEditsReachTheModelBeforeTheNodeIsLeft) {
    // Each way of finishing an edit on a page stores it at once as one step, so the preview
    // shows it while the node stays selected.
    struct Case {
        const char* name;
        std::function<void(QWidget* style)> edit;
    };
    const Case cases[] = {
        {"box left",
         [](QWidget* style) {
             auto* x = Child<QLineEdit>(style, IDC_STYLE_X);
             x->setText("37");
             // Emitted by hand, so the store happens without moving the focus out of the box.
             emit x->editingFinished();
         }},
        {"list chosen",
         [](QWidget* style) {
             auto* back = Child<QComboBox>(style, IDC_STYLE_BACK_STYLE);
             // Toggles between entries 0 and 1, so the choice always changes. activated is emitted
             // by hand because setCurrentIndex alone emits only currentIndexChanged.
             back->setCurrentIndex(back->currentIndex() == 0 ? 1 : 0);
             emit back->activated(back->currentIndex());
         }},
        {"choice clicked",
         [](QWidget* style) {
             auto* horizontal = Child<QRadioButton>(style, IDC_STYLE_HORIZONTAL);
             auto* vertical = Child<QRadioButton>(style, IDC_STYLE_VERTICAL);
             (horizontal->isChecked() ? vertical : horizontal)->click();
         }},
        {"colour chosen",
         [](QWidget* style) { Child<QAbstractButton>(style, IDC_STYLE_COLOR)->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        const std::string original = Stored(widget);
        // Queued before each run; the colour case's click asks for a colour and gets 0x123456.
        m_answerer.Queue(kPromptColor, QColor(0x12, 0x34, 0x56));
        RunDesigner(widget, {[&](CDesigner& d) {
                                 d.Select(d.Node(kHome));
                                 c.edit(d.Tab("ItemPropertySheet", "Style"));
                             },
                             [&](CDesigner& d) {
                                 EXPECT_NE(Stored(widget), original);
                                 EXPECT_EQ(d.Stack()->count(), 1);
                                 // The one step is undone through the tool button and must give
                                 // back the original file.
                                 d.Button(IDC_BUTTON_UNDO)->click();
                                 EXPECT_EQ(Stored(widget), original);
                                 d.Ok();
                             }});
    }
}

TEST_F(UndoTest, AFinishedEditWithABadNumberStoresTheRestAndComplainsOnLeaving) {
    CWidget widget = Load(ThreeLevelParameters());
    const std::string original = Stored(widget);
    std::string stored;
    RunDesigner(widget, {[&](CDesigner& d) {
                             d.Select(d.Node(kHome));
                             QWidget* style = d.Tab("ItemPropertySheet", "Style");
                             // A valid border width goes in before the bad X, to show that the
                             // valid box is stored even though the other is refused.
                             Child<QLineEdit>(style, IDC_STYLE_BORDER)->setText("4");
                             auto* x = Child<QLineEdit>(style, IDC_STYLE_X);
                             x->setText("abc");
                             emit x->editingFinished();
                         },
                         [&](CDesigner& d) {
                             // The answerer records each message box; none may come while Home is
                             // still selected.
                             EXPECT_TRUE(m_answerer.Messages().isEmpty())
                                 << "no message while the node stays selected";
                             stored = Stored(widget);
                             EXPECT_NE(stored, original) << "the border before the bad box";
                             EXPECT_EQ(d.Stack()->count(), 1);
                             // Leaving the node is what brings the complaint about the bad box.
                             d.Select(d.Node(kContact));
                         },
                         [&](CDesigner& d) {
                             // The answerer's reply closes the message box; the designer stays
                             // open, and the bad value is still not stored.
                             EXPECT_EQ(m_answerer.Messages(),
                                       QStringList{"Please enter an integer."});
                             EXPECT_EQ(Stored(widget), stored) << "the bad box stored nothing";
                             d.Ok();
                         }});
}

TEST_F(UndoTest, ButtonsNameTheStepAndCancelAsksOnlyWhenThereAreSteps) {
    CWidget widget = Load(ThreeLevelParameters());
    const std::string original = Stored(widget);
    // Replies for message prompts are queued before the designer opens, because the prompts come
    // from inside its loop.
    m_answerer.Queue(kPromptMessage, static_cast<int>(QMessageBox::Ok));
    m_answerer.Queue(kPromptMessage, static_cast<int>(QMessageBox::No));
    const bool accepted = RunDesigner(
        widget, {[](CDesigner& d) {
                     // With an empty stack the tooltip is the bare verb; after a delete it names
                     // the command and its label.
                     EXPECT_EQ(d.Button(IDC_BUTTON_UNDO)->toolTip(), "Undo");
                     d.Select(d.Node(kProducts));
                     d.Command(ID_DESIGNER_DELETE);
                     EXPECT_EQ(d.Button(IDC_BUTTON_UNDO)->toolTip(), "Undo Delete 'Products'");
                     EXPECT_TRUE(d.Action(ID_DESIGNER_UNDO)->isEnabled());
                 },
                 [this](CDesigner& d) {
                     // Escape with a step made: the question, answered No, keeps the designer.
                     m_answerer.Clear();
                     d.FocusTree();
                     QTest::keyClick(d.Tree(), Qt::Key_Escape);
                     // All() holds each prompt request recorded since Clear(); Escape must have
                     // raised exactly one.
                     ASSERT_EQ(m_answerer.All().size(), 1u);
                     const QVariantMap& box = m_answerer.All()[0].m_request;
                     EXPECT_EQ(box["text"].toString(),
                               "Discard the changes made in this designer?");
                     EXPECT_EQ(box["buttons"].toInt(),
                               static_cast<int>(QMessageBox::Yes | QMessageBox::No));
                     EXPECT_EQ(box["defaultButton"].toInt(), static_cast<int>(QMessageBox::No));
                     EXPECT_TRUE(d.Dialog()->isVisible());
                     // Undoing the only step leaves nothing to discard and moves the step's name
                     // to the Redo tooltip.
                     d.Command(ID_DESIGNER_UNDO);
                     EXPECT_EQ(d.Button(IDC_BUTTON_REDO)->toolTip(), "Redo Delete 'Products'");
                 },
                 [this](CDesigner& d) {
                     // Every step undone: nothing to discard, the close box closes at once.
                     m_answerer.Clear();
                     // close() takes the same path as the window's close box.
                     d.Dialog()->close();
                     EXPECT_TRUE(m_answerer.All().empty());
                 }});
    // The designer ended without OK, so Config answers false and the stored file is the original.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Stored(widget), original);
}

TEST_F(UndoTest, DropsMoveOrCopyWhereTheyLand) {
    struct Case {
        const char* name;
        std::vector<int> source, target;
        int where;
        bool copy;
        QStringList menuA, menuB; // the labels of both menus' items after the drop
        QStringList underContact; // Contact's sub items after the drop
    };
    // The first case drops Home onto the middle of Contact's row: A keeps only Products, B keeps
    // Contact, and Contact gets a sub menu holding Home. The third puts Products below Contact, so
    // B reads Contact, Products.
    const Case cases[] = {
        {"onto an item: its first sub item",
         {0, 0},
         {1, 0},
         0,
         false,
         {"Products"},
         {"Contact"},
         {"Home"}},
        {"onto a menu: its first item",
         {0, 0},
         {1},
         0,
         false,
         {"Products"},
         {"Home", "Contact"},
         {}},
        {"below an item of another menu",
         {0, 1},
         {1, 0},
         1,
         false,
         {"Home"},
         {"Contact", "Products"},
         {}},
        {"above a sibling", {0, 1}, {0, 0}, -1, false, {"Products", "Home"}, {"Contact"}, {}},
        {"with Ctrl: a copy",
         {0, 1},
         {1, 0},
         -1,
         true,
         {"Home", "Products"},
         {"Products", "Contact"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        RunDesigner(widget, {[&](CDesigner& d) {
                        CNode source = d.Root();
                        for (int index : c.source)
                            source = source->child(index);
                        CNode target = d.Root();
                        for (int index : c.target)
                            target = target->child(index);
                        // The label is read before the drop; afterwards the current node must
                        // carry it, which shows that the dropped node is the one selected.
                        const QString label = CDesigner::Text(source);
                        EXPECT_TRUE(d.DropAt(source, target, c.where, c.copy));
                        EXPECT_EQ(CDesigner::Children(d.Node(kMenuA)), c.menuA);
                        EXPECT_EQ(CDesigner::Children(d.Node(kMenuB)), c.menuB);
                        // Contact is found by its text, since drops placed above it shift its row
                        // in menu B.
                        CNode contact;
                        for (int i = 0; i < d.Node(kMenuB)->childCount(); ++i)
                            if (CDesigner::Text(d.Node(kMenuB)->child(i)) == "Contact")
                                contact = d.Node(kMenuB)->child(i);
                        EXPECT_EQ(CDesigner::Children(contact), c.underContact);
                        EXPECT_EQ(CDesigner::Text(d.Current()), label);
                        EXPECT_EQ(d.Stack()->count(), 1);
                        d.Ok();
                    }});
        if (std::string(c.name).starts_with("onto an item")) {
            // Contact's new sub menu took the look of the first menu with items at its depth.
            const auto params = Parameters(widget);
            // The expected text is MStyle-2 of the three-level file, the style of Products' sub
            // menu, which is the first menu with items at that depth.
            EXPECT_EQ(params.at("MStyle-5"), "255,3,0,0,70,0,100,22,2,1,Menu,1");
        }
    }
}

TEST_F(UndoTest, DropsThatWouldBreakTheTreeAreRefused) {
    CWidget widget = Load(ThreeLevelParameters());
    const std::string original = Stored(widget);
    RunDesigner(widget, {[](CDesigner& d) {
                    // Expanding everything first gives each target row a place in the view to drop
                    // onto.
                    d.Tree()->expandAll();
                    // Into itself or below itself, a menu into an item, an item onto the root,
                    // a node onto its own place.
                    EXPECT_FALSE(d.DropAt(d.Node(kProducts), d.Node(kGears), 0));
                    EXPECT_FALSE(d.DropAt(d.Node(kProducts), d.Node(kProducts), 0));
                    EXPECT_FALSE(d.DropAt(d.Node(kMenuB), d.Node(kHome), 0));
                    EXPECT_FALSE(d.DropAt(d.Node(kHome), d.Root(), 0));
                    // The upper edge of Products is the gap between Home and Products, which is
                    // Home's own place.
                    EXPECT_FALSE(d.DropAt(d.Node(kHome), d.Node(kProducts), -1));
                    // None of the refused drops may have pushed a step.
                    EXPECT_EQ(d.Stack()->count(), 0);
                    d.Ok();
                }});
    EXPECT_EQ(Stored(widget), original);

    // At the deepest level nothing more may go below an item.
    CWidget deep = Load(DeepChainParameters());
    const std::string deepOriginal = Stored(deep);
    RunDesigner(deep, {[](CDesigner& d) {
                    // Walks first children down to the deepest item of the chain, L<kMaxMenuDepth
                    // - 1>.
                    CNode last = d.Node(kMenuA)->child(0);
                    while (last->childCount() > 0)
                        last = last->child(0);
                    d.Select(last);
                    // A Ctrl copy of the chain's top item onto the deepest one would place items
                    // below the deepest menu that may hold them.
                    EXPECT_FALSE(d.DropAt(d.Node(kMenuA)->child(0), last, 0, true));
                    EXPECT_EQ(d.Stack()->count(), 0);
                    d.Ok();
                }});
    EXPECT_EQ(Stored(deep), deepOriginal);
}

TEST_F(UndoTest, InsertAfterAddsASiblingAndEditsItsLabelInPlace) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget,
                {[](CDesigner& d) {
                     d.Select(d.Node(kHome));
                     d.FocusTree();
                     // Ctrl+Insert is Insert After: a new "item" goes in after Home, becomes
                     // current and opens its label editor at once.
                     QTest::keyClick(d.Tree(), Qt::Key_Insert, Qt::ControlModifier);
                     EXPECT_EQ(CDesigner::Children(d.Node(kMenuA)),
                               QStringList({"Home", "item", "Products"}));
                     EXPECT_EQ(d.Current(), d.Node({0, 1}));
                     QLineEdit* editor = d.LabelEditor();
                     ASSERT_NE(editor, nullptr);
                     editor->setText("About");
                     // Return commits the in-place edit; the next step, in a later idle turn, sees
                     // the new label.
                     QTest::keyClick(editor, Qt::Key_Return);
                 },
                 [](CDesigner& d) {
                     EXPECT_EQ(CDesigner::Text(d.Node({0, 1})), "About");
                     // The General page shows the label given in the tree.
                     EXPECT_EQ(Child<QPlainTextEdit>(d.Dialog(), IDC_ITEM_LABEL)->toPlainText(),
                               "About");
                     // F2 edits a label in place too.
                     d.Select(d.Node({0, 2}));
                     d.FocusTree();
                     QTest::keyClick(d.Tree(), Qt::Key_F2);
                     QLineEdit* editor = d.LabelEditor();
                     ASSERT_NE(editor, nullptr);
                     EXPECT_EQ(editor->text(), "Products");
                     editor->setText("Shop");
                     QTest::keyClick(editor, Qt::Key_Return);
                 },
                 [](CDesigner& d) {
                     EXPECT_EQ(CDesigner::Text(d.Node({0, 2})), "Shop");
                     // Three steps: the insert and the two renames made in place.
                     EXPECT_EQ(d.Stack()->count(), 3);
                     d.Ok();
                 }});
    const auto params = Parameters(widget);
    // The new item is menu 0's second item, with only its label set. Products keeps its link, so
    // only the renamed label at the start of its fields is checked.
    EXPECT_EQ(params.at("I0-2"), "About,,,,,,,,,1,,,,,");
    EXPECT_EQ(params.at("I0-3").substr(0, 5), "Shop,");
}

} // namespace
} // namespace designertest
