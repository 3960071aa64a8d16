// The menu designer through the real component: Config runs it modally, timers drive it by its
// controls, and the model is compared through the stored parameters of a written configuration.

#include "tests/designer/designerfixture.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace designertest {
namespace {

// Paths of the nodes of ThreeLevelParameters in the tree.
const std::initializer_list<int> kMenuA = {0};
const std::initializer_list<int> kHome = {0, 0};
const std::initializer_list<int> kProducts = {0, 1};
const std::initializer_list<int> kWidgets = {0, 1, 0};
const std::initializer_list<int> kGears = {0, 1, 0, 0};
const std::initializer_list<int> kMenuB = {1};

// Reads whether the designer's action for a command id is enabled, as its update last left it.
bool Enabled(CDesigner& d, int command) {
    return d.Action(command)->isEnabled();
}

// A new object opens the designer with only the root node. The root is selected and expanded and
// the applet sheet is shown, and accepting with no edits leaves the stored parameters unchanged.
TEST_F(DesignerTest, FreshModelOpensOnTheSelectedExpandedRoot) {
    CWidget widget = Create();
    // Stored parameters before the run. They are compared after OK to show that opening and
    // accepting write nothing new.
    const auto before = Parameters(widget);
    // Each lambda is one step, run in turn while the modal dialog is open, and the dialog's accept
    // result is returned. Tests split their work into steps wherever the dialog must handle its
    // events, such as its idle update, in between.
    bool accepted = RunDesigner(
        widget, {[](CDesigner& d) {
            EXPECT_EQ(d.Dialog()->windowTitle(), "Brimble Zephra 2.1");
            // With no parent and application modality, the dialog blocks every window while Config
            // runs.
            EXPECT_EQ(d.Dialog()->parentWidget(), nullptr);
            EXPECT_EQ(d.Dialog()->windowModality(), Qt::ApplicationModal);
            ASSERT_EQ(d.Model()->rowCount(), 1);
            EXPECT_EQ(CDesigner::Text(d.Root()), "Zephra Applet Properties");
            EXPECT_EQ(CDesigner::Image(d.Root()), kImageRoot);
            EXPECT_EQ(d.Current(), d.Root());
            EXPECT_TRUE(d.Root()->isExpanded());
            EXPECT_TRUE(d.Dialog()->findChild<QWidget*>("AppletPropertySheet")->isVisible());
            EXPECT_FALSE(d.Dialog()->findChild<QWidget*>("ItemPropertySheet")->isVisible());
            // The notice label is hidden on the root. It shows only for a top-level menu, as
            // SelectionShowsTheSheetOfTheNodeKind checks.
            EXPECT_FALSE(d.Dialog()->findChild<QLabel*>(kDesignerNoticeName)->isVisible());
            // On the root only Insert and Delete apply.
            for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_DESIGNER_VISIBLE,
                           ID_DESIGNER_MOVEUP, ID_DESIGNER_MOVEDOWN})
                EXPECT_FALSE(Enabled(d, id)) << id;
            for (int id : {ID_DESIGNER_INSERT, ID_DESIGNER_DELETE})
                EXPECT_TRUE(Enabled(d, id)) << id;
            // The tool buttons follow the enabled state of the matching actions.
            for (int id : {IDC_BUTTON_CUT, IDC_BUTTON_COPY, IDC_BUTTON_PASTE, IDC_BUTTON_MOVEUP,
                           IDC_BUTTON_MOVEDOWN})
                EXPECT_FALSE(d.Button(id)->isEnabled()) << id;
            d.Ok();
        }});
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Parameters(widget), before);
}

TEST_F(DesignerTest, ContextMenuListsTheCommandsInOrderWithSeparators) {
    CWidget widget = Create();
    RunDesigner(widget, {[](CDesigner& d) {
                    QStringList entries;
                    for (QAction* action : d.ContextMenu()->actions())
                        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
                    // Separators are listed as "-", and "&" marks each entry's keyboard mnemonic.
                    EXPECT_EQ(entries,
                              QStringList({"&Cut", "C&opy", "&Paste", "-", "&Insert Menu/Item",
                                           "Insert &After", "&Delete", "&Visible", "-", "Move &Up",
                                           "Move Do&wn", "-", "&Undo", "&Redo"}));
                    d.Cancel();
                }});
}

// Insert adds the new node as the first child of the selected node, expands that node and selects
// the new one. Under the root it makes a top-level menu, and anywhere else an item, which turns a
// plain item into a parent item.
TEST_F(DesignerTest, InsertOnEachKindOfNode) {
    struct Case {
        const char* name;
        std::vector<int> path;
        int imageAfter; // of the selected node
    };
    const Case cases[] = {
        {"root", {}, kImageRoot},
        {"top-level menu", {0}, kImageMenuVisible},
        {"item with sub menu", {0, 1}, kImageParentItemVisible},
        {"plain item", {0, 0}, kImageParentItemVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a fresh model, so one case's insert cannot change the next case's tree.
        CWidget widget = Load(ThreeLevelParameters());
        RunDesigner(widget, {[&](CDesigner& d) {
                        CNode node = d.Root();
                        // Walks the case's child indices down from the root, one level per index.
                        for (int index : c.path)
                            node = node->child(index);
                        const int before = node->childCount();
                        d.Select(node);
                        d.Button(IDC_BUTTON_INSERT)->click();
                        EXPECT_EQ(node->childCount(), before + 1);
                        EXPECT_TRUE(node->isExpanded());
                        EXPECT_EQ(d.Current(), node->child(0));
                        EXPECT_EQ(CDesigner::Image(node), c.imageAfter);
                        if (c.path.empty()) {
                            EXPECT_EQ(CDesigner::Text(node->child(0)), "top-level Menu");
                            EXPECT_EQ(CDesigner::Image(node->child(0)), kImageMenuVisible);
                        } else {
                            EXPECT_EQ(CDesigner::Text(node->child(0)), "item");
                            EXPECT_EQ(CDesigner::Image(node->child(0)), kImagePlainItemVisible);
                            EXPECT_TRUE(
                                d.Dialog()->findChild<QWidget*>("ItemPropertySheet")->isVisible());
                        }
                        d.Ok();
                    }});
        // In a key "I<menu>-<n>", <n> counts items from 1. A node inserted first pushes the
        // existing entries one place along.
        const auto params = Parameters(widget);
        if (c.path.empty()) {
            // The new menu comes first, right of the two menus there (A ends at 120, B at 280),
            // with the style of the first menu that has items.
            EXPECT_EQ(params.at("MStyle-0"), "0,0,0,0,280,0,80,20,5,0,top-level Menu,1");
            EXPECT_EQ(params.at("I1-1").substr(0, 5), "Home,");
        } else if (c.path.size() == 1) {
            // The new item comes first in menu 0, so Home moves from I0-1 to I0-2.
            EXPECT_EQ(params.at("I0-1"), "item,,,,,,,,,1,,,,,");
            EXPECT_EQ(params.at("I0-2").substr(0, 5), "Home,");
        } else if (c.path[1] == 1) {
            // Products' sub menu is menu 2 here, and the new item goes ahead of Widgets.
            EXPECT_EQ(params.at("I2-1"), "item,,,,,,,,,1,,,,,");
            EXPECT_EQ(params.at("I2-2").substr(0, 8), "Widgets,");
        } else {
            // Home's new sub menu (menu 1) takes the style of the first menu with items at its
            // depth: Products' sub menu.
            EXPECT_EQ(params.at("MStyle-1"), "255,3,0,0,70,0,100,22,2,1,Menu,1");
            EXPECT_EQ(params.at("I1-1"), "item,,,,,,,,,1,,,,,");
        }
    }
}

TEST_F(DesignerTest, InsertUnderAPlainItemWithoutAModelAtItsDepthCopiesItsOwnMenu) {
    // Gears lies at depth 2; nothing has items at depth 3, so its sub menu takes the style of
    // Widgets' sub menu (menu 3), which holds Gears. A hidden item keeps its own visibility.
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                             // Gears is hidden first. The insert then makes it a parent item whose
                             // image keeps the hidden form.
                             d.Select(d.Node(kGears));
                             d.Command(ID_DESIGNER_VISIBLE);
                             EXPECT_EQ(CDesigner::Image(d.Node(kGears)), kImagePlainItemHidden);
                         },
                         [](CDesigner& d) {
                             d.Command(ID_DESIGNER_INSERT);
                             EXPECT_EQ(CDesigner::Image(d.Node(kGears)), kImageParentItemHidden);
                             d.Ok();
                         }});
    const auto params = Parameters(widget);
    // The new sub menu copies the style fields of the menu that holds Gears.
    EXPECT_EQ(params.at("MStyle-4"), "65280,2,1,0,9,9,60,18,1,0,Menu,1");
    EXPECT_EQ(params.at("I4-1"), "item,,,,,,,,,1,,,,,");
}

TEST_F(DesignerTest, InsertOnTheRootTwicePlacesTheNewerMenuFirstAndBesideTheOthers) {
    CWidget widget = Create();
    RunDesigner(widget, {[](CDesigner& d) {
                    d.Command(ID_DESIGNER_INSERT); // menu, selected
                    d.Command(ID_DESIGNER_INSERT); // its first item
                    d.Select(d.Root());
                    // A second root insert also goes to index 0, so the first menu, which holds
                    // one item, becomes child 1.
                    d.Command(ID_DESIGNER_INSERT);
                    EXPECT_EQ(d.Root()->childCount(), 2);
                    EXPECT_EQ(d.Current(), d.Root()->child(0));
                    EXPECT_EQ(d.Root()->child(0)->childCount(), 0);
                    EXPECT_EQ(d.Root()->child(1)->childCount(), 1);
                    d.Ok();
                }});
    const auto params = Parameters(widget);
    // The first menu made lies at 0,0 (no bounds yet); the second right of its 80-pixel box.
    EXPECT_EQ(params.at("MStyle-0"), "0,0,0,0,80,0,80,20,5,0,top-level Menu,1");
    // The fifth field is the x position. The newer menu's 80 is the first menu's x of 0 plus its
    // width of 80, and the same rule gives 280, menu B's right edge, in InsertOnEachKindOfNode.
    EXPECT_EQ(params.at("MStyle-1"), "0,0,0,0,0,0,80,20,5,0,top-level Menu,1");
}

// Delete asks a question worded for the node's kind, with OK and Cancel. Only OK removes the node
// and selects its parent, while Cancel keeps the children and the selection.
TEST_F(DesignerTest, DeleteAsksPerKindAndActsOnlyOnOk) {
    struct Case {
        const char* name;
        std::vector<int> path;
        QString question;
        QStringList childrenAfterOk; // of the parent node
    };
    const Case cases[] = {
        {"top-level menu",
         {0},
         "Are you sure to delete this top-level Zephra?",
         {"top-level Menu"}},
        {"item with sub menu",
         {0, 1},
         "Are you sure to delete this item and it's sub menu?",
         {"Home"}},
        {"plain item", {0, 0}, "Are you sure to delete this item?", {"Products"}},
    };
    for (const Case& c : cases) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ok ? " OK" : " Cancel"));
            CWidget widget = Load(ThreeLevelParameters());
            const auto before = Parameters(widget);
            // Queues the answer for the next prompt, so the question is answered without a user
            // and recorded for inspection.
            m_answerer.Clear();
            m_answerer.Queue(kPromptMessage,
                             static_cast<int>(ok ? QMessageBox::Ok : QMessageBox::Cancel));
            RunDesigner(widget, {[&](CDesigner& d) {
                            CNode node = d.Root();
                            for (int index : c.path)
                                node = node->child(index);
                            CNode parent = node->parent();
                            const QStringList children = CDesigner::Children(parent);
                            d.Select(node);
                            d.Button(IDC_BUTTON_DELETE)->click();
                            ASSERT_EQ(m_answerer.All().size(), 1u);
                            // m_request holds the message box's settings by key, here its text and
                            // its button set.
                            EXPECT_EQ(m_answerer.All()[0].m_request["text"].toString(), c.question);
                            EXPECT_EQ(m_answerer.All()[0].m_request["buttons"].toInt(),
                                      static_cast<int>(QMessageBox::Ok | QMessageBox::Cancel));
                            if (ok) {
                                EXPECT_EQ(CDesigner::Children(parent), c.childrenAfterOk);
                                EXPECT_EQ(d.Current(), parent);
                            } else {
                                EXPECT_EQ(CDesigner::Children(parent), children);
                                EXPECT_EQ(d.Current(), node);
                            }
                            d.Ok();
                        }});
            // The designer is closed with OK either way. Only a delete that was confirmed changes
            // what is stored.
            const auto after = Parameters(widget);
            if (ok)
                EXPECT_NE(after, before);
            else
                EXPECT_EQ(after, before);
        }
    }
}

// Deleting the root is refused with a critical message that offers only OK, and the tree keeps
// both menus.
TEST_F(DesignerTest, DeletingTheRootIsRefused) {
    CWidget widget = Load(ThreeLevelParameters());
    const auto before = Parameters(widget);
    RunDesigner(widget, {[&](CDesigner& d) {
                    d.Command(ID_DESIGNER_DELETE);
                    ASSERT_EQ(m_answerer.All().size(), 1u);
                    const QVariantMap& box = m_answerer.All()[0].m_request;
                    EXPECT_EQ(box["text"].toString(), "Can't delete root!");
                    EXPECT_EQ(box["buttons"].toInt(), static_cast<int>(QMessageBox::Ok));
                    EXPECT_EQ(box["icon"].toInt(), static_cast<int>(QMessageBox::Critical));
                    EXPECT_EQ(d.Root()->childCount(), 2);
                    d.Ok();
                }});
    EXPECT_EQ(Parameters(widget), before);
}

// Removing Gears, the only item of Widgets' sub menu, selects Widgets and makes it plain. Its
// emptied sub menu leaves no stored items.
TEST_F(DesignerTest, DeletingTheLastItemOfASubMenuMakesItsItemPlain) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[&](CDesigner& d) {
                    d.Select(d.Node(kGears));
                    d.Command(ID_DESIGNER_DELETE);
                    EXPECT_EQ(d.Current(), d.Node(kWidgets));
                    EXPECT_EQ(CDesigner::Image(d.Node(kWidgets)), kImagePlainItemVisible);
                    EXPECT_EQ(d.Node(kWidgets)->childCount(), 0);
                    d.Ok();
                }});
    // Menu 3 held Gears. No I3-1 key remains after the delete.
    EXPECT_EQ(Parameters(widget).count("I3-1"), 0u);
}

TEST_F(DesignerTest, MovesSwapNeighboursAndDoNothingAtTheEnds) {
    struct Case {
        const char* name;
        std::vector<int> path;
        int command;
        QStringList siblingsAfter;
        int selectedIndexAfter;
    };
    const Case cases[] = {
        {"first menu up", {0}, ID_DESIGNER_MOVEUP, {"top-level Menu", "top-level Menu"}, 0},
        {"last item down", {0, 1}, ID_DESIGNER_MOVEDOWN, {"Home", "Products"}, 1},
        {"first item up", {0, 0}, ID_DESIGNER_MOVEUP, {"Home", "Products"}, 0},
        {"first item down", {0, 0}, ID_DESIGNER_MOVEDOWN, {"Products", "Home"}, 1},
        {"last item up", {0, 1}, ID_DESIGNER_MOVEUP, {"Products", "Home"}, 0},
        {"only item down", {0, 1, 0}, ID_DESIGNER_MOVEDOWN, {"Widgets"}, 0},
        {"root", {}, ID_DESIGNER_MOVEUP, {"Shop"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        const auto before = Parameters(widget);
        // Only the cases that swap Home and Products change anything. A move at either end of a
        // list, or on the root, leaves the stored parameters as they were.
        const bool moves = c.siblingsAfter == QStringList({"Products", "Home"});
        RunDesigner(
            widget, {[&](CDesigner& d) {
                CNode node = d.Root();
                for (int index : c.path)
                    node = node->child(index);
                d.Select(node);
                d.Command(c.command);
                CNode selected = d.Current();
                ASSERT_NE(selected, nullptr);
                // The root has no parent, so Move Up on it just keeps it selected.
                if (selected->parent() == nullptr) {
                    EXPECT_EQ(selected, d.Root());
                } else {
                    EXPECT_EQ(CDesigner::Children(selected->parent()), c.siblingsAfter);
                    EXPECT_EQ(selected->parent()->indexOfChild(selected), c.selectedIndexAfter);
                }
                if (moves) {
                    // Products keeps its whole subtree, collapsed.
                    CNode products = d.Node(kMenuA)->child(0);
                    EXPECT_EQ(CDesigner::Image(products), kImageParentItemVisible);
                    ASSERT_EQ(products->childCount(), 1);
                    EXPECT_EQ(CDesigner::Children(products->child(0)), QStringList({"Gears"}));
                    EXPECT_FALSE(products->isExpanded());
                }
                d.Ok();
            }});
        const auto after = Parameters(widget);
        if (moves) {
            // After the swap Products is the first item of menu 0 and Home the second.
            EXPECT_EQ(after.at("I0-1").substr(0, 9), "Products,");
            EXPECT_EQ(after.at("I0-2").substr(0, 5), "Home,");
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// Moving menu B up makes it menu 0, so its only item, Contact, is stored as I0-1.
TEST_F(DesignerTest, MovingATopLevelMenuReordersTheModel) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                    d.Select(d.Node(kMenuB));
                    d.Button(IDC_BUTTON_MOVEUP)->click();
                    EXPECT_EQ(d.Current(), d.Root()->child(0));
                    EXPECT_EQ(CDesigner::Children(d.Root()->child(0)), QStringList({"Contact"}));
                    d.Ok();
                }});
    EXPECT_EQ(Parameters(widget).at("I0-1").substr(0, 8), "Contact,");
}

// Visible clears the shown flag of the selected node: field 11 of MStyle for a top-level menu, and
// field 9 of an item line. It switches the node's image to the hidden form and unchecks the
// action.
TEST_F(DesignerTest, VisibleFlipsTheFlagAndTheImageOfEachKind) {
    struct Case {
        const char* name;
        std::vector<int> path;
        int hiddenImage;
        const char* parameter;
        size_t flagField; // 0-based field of the shown flag
    };
    const Case cases[] = {
        {"top-level menu", {0}, kImageMenuHidden, "MStyle-0", 11},
        {"item with sub menu", {0, 1}, kImageParentItemHidden, "I0-2", 9},
        {"plain item", {0, 0}, kImagePlainItemHidden, "I0-1", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        const auto before = Parameters(widget);
        RunDesigner(widget, {[&](CDesigner& d) {
                                 CNode node = d.Root();
                                 for (int index : c.path)
                                     node = node->child(index);
                                 d.Select(node);
                             },
                             [&](CDesigner& d) {
                                 // Checked in a later step than the selection, so the dialog has
                                 // updated the action for the new node first.
                                 EXPECT_TRUE(d.Action(ID_DESIGNER_VISIBLE)->isChecked());
                                 d.Command(ID_DESIGNER_VISIBLE);
                             },
                             [&](CDesigner& d) {
                                 EXPECT_EQ(CDesigner::Image(d.Current()), c.hiddenImage);
                                 EXPECT_FALSE(d.Action(ID_DESIGNER_VISIBLE)->isChecked());
                                 d.Ok();
                             }});
        const auto after = Parameters(widget);
        EXPECT_EQ(Fields(after.at(c.parameter))[c.flagField], "0");
        // Nothing else changed.
        auto expected = before;
        std::vector<std::string> fields = Fields(expected.at(c.parameter));
        fields[c.flagField] = "0";
        std::string joined;
        for (size_t i = 0; i < fields.size(); ++i)
            joined += (i ? "," : "") + fields[i];
        expected[c.parameter] = joined;
        EXPECT_EQ(after, expected);
    }
}

// Pasting an item onto the item it was copied from puts the copy into that item's sub menu,
// creating the sub menu when there is none.
TEST_F(DesignerTest, CopyThenPasteOnTheSameItemGoesIntoItsOwnSubMenu) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                             d.Select(d.Node(kHome));
                             // Paste stays disabled until an item has been copied.
                             EXPECT_FALSE(d.Button(IDC_BUTTON_PASTE)->isEnabled());
                             d.Button(IDC_BUTTON_COPY)->click();
                         },
                         [](CDesigner& d) {
                             // The idle update has seen the clipboard.
                             EXPECT_TRUE(d.Button(IDC_BUTTON_PASTE)->isEnabled());
                             d.Button(IDC_BUTTON_PASTE)->click();
                             CNode home = d.Node(kHome);
                             EXPECT_EQ(CDesigner::Image(home), kImageParentItemVisible);
                             // Home now holds a copy of itself and shows as a parent item, with
                             // the copy selected.
                             EXPECT_EQ(CDesigner::Children(home), QStringList({"Home"}));
                             EXPECT_EQ(d.Current(), home->child(0));
                             d.Select(d.Node(kProducts));
                             d.Button(IDC_BUTTON_COPY)->click();
                         },
                         [](CDesigner& d) {
                             // A whole subtree pastes onto a top-level menu, at its front.
                             d.Select(d.Node(kMenuB));
                             d.Command(ID_EDIT_PASTE);
                             // The pasted Products brings its whole subtree, Widgets with Gears,
                             // to the front of menu B.
                             CNode pasted = d.Node(kMenuB)->child(0);
                             EXPECT_EQ(CDesigner::Text(pasted), "Products");
                             ASSERT_EQ(pasted->childCount(), 1);
                             EXPECT_EQ(CDesigner::Children(pasted->child(0)),
                                       QStringList({"Gears"}));
                             d.Ok();
                         }});
    // After the run the clipboard holds only the item format, with no text form.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList({kItemClipboardFormat}));
    const auto params = Parameters(widget);
    EXPECT_EQ(params.at("I1-1"), "Home,,index.html,,,,,,,1,,,,,");
    // Home's sub menu took the style of the first menu with items at depth 1.
    EXPECT_EQ(params.at("MStyle-1"), "255,3,0,0,70,0,100,22,2,1,Menu,1");
}

// Cut removes Widgets and its sub menu from Products, which becomes plain and selected. Cancel
// then drops that change, but the clipboard keeps the cut item after the dialog and the object are
// gone.
TEST_F(DesignerTest, CutThenCancelRestoresTheItemAndKeepsTheClipboard) {
    CWidget widget = Load(ThreeLevelParameters());
    const auto before = Parameters(widget);
    const bool accepted =
        RunDesigner(widget, {[](CDesigner& d) {
                        d.Select(d.Node(kWidgets));
                        d.Command(ID_EDIT_CUT);
                        EXPECT_EQ(d.Current(), d.Node(kProducts));
                        EXPECT_EQ(CDesigner::Image(d.Node(kProducts)), kImagePlainItemVisible);
                        EXPECT_EQ(d.Node(kProducts)->childCount(), 0);
                        d.Cancel();
                    }});
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Parameters(widget), before);

    // The cut item still pastes, in a later run and into another object.
    CWidget other = Create();
    EXPECT_TRUE(
        RunDesigner(other, {[](CDesigner& d) {
                        // Inserting on the root of a new object gives menu A, and the paste then
                        // goes into it.
                        d.Command(ID_DESIGNER_INSERT);
                        d.Command(ID_EDIT_PASTE);
                        EXPECT_EQ(CDesigner::Children(d.Node(kMenuA)), QStringList({"Widgets"}));
                        EXPECT_EQ(CDesigner::Children(d.Node({0, 0})), QStringList({"Gears"}));
                        d.Ok();
                    }}));
    EXPECT_EQ(Parameters(other).at("I0-1"), "Widgets,,widgets.html,,,,,,,1,,,,,");
}

// Data under the item format that does not decode as an item keeps Paste disabled. The shortcut
// and the button both leave Home unchanged.
TEST_F(DesignerTest, ClipboardDataThatIsNoItemPastesNothing) {
    const QByteArray kCases[] = {
        QByteArray("not an archive"),
        QByteArray(),
        // A valid start (class tag, schema, name) with the fields cut off.
        QByteArray::fromHex("ffff01000b00435a657068726149746500"),
    };
    for (const QByteArray& bytes : kCases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        // QClipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
        // here.
        auto* data = new QMimeData;
        data->setData(kItemClipboardFormat, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        CWidget widget = Load(ThreeLevelParameters());
        const auto before = Parameters(widget);
        RunDesigner(widget, {[](CDesigner& d) {
                        d.Select(d.Node(kHome));
                        d.FocusTree();
                        EXPECT_FALSE(d.Action(ID_EDIT_PASTE)->isEnabled());
                        EXPECT_FALSE(d.Button(IDC_BUTTON_PASTE)->isEnabled());
                        // The shortcut and the button are both tried while disabled, and neither
                        // may paste.
                        QTest::keyClick(d.Tree(), Qt::Key_V, Qt::ControlModifier);
                        d.Button(IDC_BUTTON_PASTE)->click();
                        EXPECT_EQ(d.Node(kHome)->childCount(), 0);
                        d.Ok();
                    }});
        EXPECT_EQ(Parameters(widget), before);
    }
}

// When the clipboard changes outside the designer, Paste is disabled again at the next update.
TEST_F(DesignerTest, PasteFollowsClipboardChangesMadeElsewhere) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                             d.Select(d.Node(kHome));
                             d.Command(ID_EDIT_COPY);
                         },
                         [](CDesigner& d) {
                             EXPECT_TRUE(d.Button(IDC_BUTTON_PASTE)->isEnabled());
                             // Another program takes the clipboard.
                             QGuiApplication::clipboard()->setText("plain text");
                         },
                         [](CDesigner& d) {
                             EXPECT_FALSE(d.Button(IDC_BUTTON_PASTE)->isEnabled());
                             EXPECT_FALSE(d.Action(ID_EDIT_PASTE)->isEnabled());
                             d.Ok();
                         }});
}

TEST_F(DesignerTest, NoCommandBuildsATreeDeeperThanTheReadersAccept) {
    CWidget widget = Load(DeepChainParameters());
    const auto before = Parameters(widget);
    // The chain must reach its last allowed depth, kMaxMenuDepth - 1 counted from 0, for the
    // limits below to be tested.
    ASSERT_EQ(before.count("I" + std::to_string(kMaxMenuDepth - 1) + "-1"), 1u);
    RunDesigner(widget, {[](CDesigner& d) {
                             std::vector<CNode> chain; // chain[k]: item at depth k
                             for (CNode node = d.Node(kMenuA)->child(0); node != nullptr;
                                  node = node->child(0))
                                 chain.push_back(node);
                             ASSERT_EQ(chain.size(), static_cast<size_t>(kMaxMenuDepth));
                             d.Select(chain[kMaxMenuDepth - 1]);
                             // At the last allowed depth Insert is disabled, and pressing the
                             // Insert key adds nothing either.
                             EXPECT_FALSE(d.Action(ID_DESIGNER_INSERT)->isEnabled());
                             EXPECT_FALSE(d.Button(IDC_BUTTON_INSERT)->isEnabled());
                             d.FocusTree();
                             QTest::keyClick(d.Tree(), Qt::Key_Insert);
                             EXPECT_EQ(chain.back()->childCount(), 0);
                             // One level up a new item may still go in; copy that level.
                             d.Select(chain[kMaxMenuDepth - 2]);
                             EXPECT_TRUE(d.Action(ID_DESIGNER_INSERT)->isEnabled());
                             // The copy holds this item and its one child, so pasting it needs two
                             // free levels below the target.
                             d.Command(ID_EDIT_COPY);
                         },
                         [](CDesigner& d) {
                             // The selection has not moved, so the current node is the item that
                             // was just copied.
                             CNode deepest = d.Current();
                             // Pasted onto itself, its child would land at depth 1000.
                             EXPECT_FALSE(d.Action(ID_EDIT_PASTE)->isEnabled());
                             // The button is clicked even though Paste is disabled, and the item
                             // must still have only its one child.
                             d.Button(IDC_BUTTON_PASTE)->click();
                             EXPECT_EQ(deepest->childCount(), 1);
                             // One level higher it fits.
                             d.Select(deepest->parent());
                             EXPECT_TRUE(d.Action(ID_EDIT_PASTE)->isEnabled());
                             d.Command(ID_EDIT_PASTE);
                             // One level higher, the copy lands at depth kMaxMenuDepth - 2 and its
                             // child at the last allowed depth, so the paste goes through.
                             EXPECT_EQ(d.Current()->parent()->childCount(), 2);
                             d.Ok();
                         }});
    // What the designer left can be stored and read back whole.
    const auto after = Parameters(widget);
    const std::string path = Path("deep.wgt");
    // A fresh object reads back exactly the same parameters, so every depth the designer allowed
    // is accepted by the reader.
    ASSERT_TRUE(widget.WriteConfigFile(path));
    CWidget reread = Create();
    ASSERT_TRUE(reread.ReadConfigFile(path));
    EXPECT_EQ(Parameters(reread), after);
    EXPECT_NE(after, before);
}

// One top-level menu holding "Big", whose sub menu holds count plain items.
std::vector<std::string> WideItemParameters(int count) {
    std::vector<std::string> lines{"Version = 2.1",
                                   "ApStyle = Wide,0,400,200,0,0,,0,0,0,,,,,1,Loading Image...",
                                   "I0-1 = Big,,,,,,,,,1,,,,,"};
    const int menus = count + 2;
    std::string misc = std::to_string(menus) + ",1," + std::to_string(count) + ",";
    for (int menu = 0; menu < menus; ++menu) {
        lines.push_back("MStyle-" + std::to_string(menu) + " = 0,0,0,0,40,15,80,20,5,0,Menu,1");
        lines.push_back("IStyle-" + std::to_string(menu) + " = 0");
    }
    for (int i = 1; i <= count; ++i) {
        lines.push_back("I1-" + std::to_string(i) + " = w" + std::to_string(i) + ",,,,,,,,,1,,,,,");
        misc += "0,";
    }
    misc += "-0,0-1,";
    for (int j = 1; j <= count; ++j)
        misc += std::to_string(j) + "-" + std::to_string(j + 1) + ",";
    lines.push_back("Misc = " + misc);
    return lines;
}

TEST_F(DesignerTest, AnItemTooLargeForTheClipboardIsNeitherCopiedNorCut) {
    // The archive numbers objects with 15 bits: Big and its sub items are one too many.
    CWidget widget = Load(WideItemParameters(static_cast<int>(kMaxArchivedItems)));
    const auto before = Parameters(widget);
    ASSERT_EQ(before.count("I1-" + std::to_string(kMaxArchivedItems)), 1u);
    // Text already on the clipboard must survive a copy or cut that is refused.
    auto* previous = new QMimeData;
    previous->setText("kept");
    QGuiApplication::clipboard()->setMimeData(previous);
    RunDesigner(widget, {[&](CDesigner& d) {
                    // In this model kHome is Big, the first item of the only top-level menu.
                    d.Select(d.Node(kHome));
                    for (int command : {ID_EDIT_COPY, ID_EDIT_CUT}) {
                        m_answerer.Clear();
                        // Each refused command shows exactly one message and changes neither the
                        // selection nor Big's items.
                        d.Command(command);
                        ASSERT_EQ(m_answerer.All().size(), 1u) << command;
                        EXPECT_EQ(m_answerer.All()[0].m_request["text"].toString(),
                                  "This item holds too many items to be put on the clipboard.");
                        EXPECT_EQ(d.Current(), d.Node(kHome));
                        EXPECT_EQ(d.Node(kHome)->childCount(), static_cast<int>(kMaxArchivedItems));
                    }
                    d.Ok();
                }});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(Parameters(widget), before);
}

// Each way of closing without OK returns false, and after many kinds of edits the stored
// parameters stay as before.
TEST_F(DesignerTest, CancelAfterManyEditsLeavesTheModelAsBefore) {
    struct Case {
        const char* name;
        std::function<void(CDesigner&)> close;
    };
    const Case cases[] = {
        {"Cancel button", [](CDesigner& d) { d.Cancel(); }},
        {"Escape", [](CDesigner& d) { QTest::keyClick(d.Tree(), Qt::Key_Escape); }},
        {"close box", [](CDesigner& d) { d.Dialog()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidget widget = Load(ThreeLevelParameters());
        const auto before = Parameters(widget);
        const bool accepted = RunDesigner(widget, {[](CDesigner& d) {
                                                       // Paths are read again after each command, because
                                                       // the moves and deletes shift which node each index
                                                       // finds.
                                                       d.Select(d.Node(kMenuB));
                                                       d.Command(ID_DESIGNER_MOVEUP);
                                                       d.Command(ID_DESIGNER_VISIBLE);
                                                       d.Select(d.Node({1, 1}));
                                                       d.Command(ID_DESIGNER_INSERT);
                                                       d.Select(d.Node({1, 0}));
                                                       d.Command(ID_DESIGNER_INSERT);
                                                       d.Select(d.Node({1, 1, 0}));
                                                       d.Command(ID_DESIGNER_DELETE);
                                                       d.Select(d.Node({0}));
                                                       d.Command(ID_DESIGNER_DELETE);
                                                       d.Select(d.Root());
                                                       d.Command(ID_DESIGNER_INSERT);
                                                       EXPECT_EQ(d.Root()->childCount(), 2);
                                                   },
                                                   c.close});
        EXPECT_FALSE(accepted);
        EXPECT_EQ(Parameters(widget), before);
    }
}

// OK stores the edits in the model, but the resource list stays as it was until the next
// GetHTMLBody builds it again.
TEST_F(DesignerTest, OkKeepsTheEditsAndLeavesTheResourcesUntilTheNextBody) {
    const std::string file = WriteHomeMenu();
    CWidget widget = Create();
    ASSERT_TRUE(widget.ReadConfigFile(file));
    // Resources listed for the file as read, before any edit.
    const std::vector<std::string> resources = widget.Resources();
    EXPECT_TRUE(RunDesigner(widget, {[](CDesigner& d) {
                                d.Select(d.Node(kHome));
                                d.Command(ID_DESIGNER_DELETE);
                                d.Ok();
                            }}));
    EXPECT_EQ(widget.Resources(), resources);
    widget.GetHTMLBody(0);
    EXPECT_NE(widget.Resources(), resources);
    EXPECT_EQ(Parameters(widget).count("I0-1"), 0u);
}

// Calling Config while the designer is open returns VARIANT_FALSE, and the first dialog stays the
// active modal window.
TEST_F(DesignerTest, ASecondConfigWhileTheDesignerRunsIsRefused) {
    CWidget widget = Load(ThreeLevelParameters());
    const auto before = Parameters(widget);
    RunDesigner(widget, {[&](CDesigner& d) {
                    const CComVariant inner = widget.Call(DISPID_ZEPHRA_CONFIG, {});
                    EXPECT_EQ(inner.vt, VT_BOOL);
                    EXPECT_EQ(inner.boolVal, VARIANT_FALSE);
                    EXPECT_EQ(QApplication::activeModalWidget(), d.Dialog());
                    d.Cancel();
                }});
    EXPECT_EQ(Parameters(widget), before);
}

// The root shows the applet sheet and an item shows the item sheet. A top-level menu shows the
// notice together with the menu sheet, never with the other two sheets.
TEST_F(DesignerTest, SelectionShowsTheSheetOfTheNodeKind) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                    auto* applet = d.Dialog()->findChild<QWidget*>("AppletPropertySheet");
                    auto* item = d.Dialog()->findChild<QWidget*>("ItemPropertySheet");
                    auto* menu = d.Dialog()->findChild<QWidget*>("MenuPropertySheet");
                    auto* notice = d.Dialog()->findChild<QLabel*>(kDesignerNoticeName);
                    EXPECT_EQ(notice->text(), "No properties for the Top-level Zephra!");
                    // A top-level menu shows its own sheet under the notice.
                    struct Expect {
                        std::vector<int> path;
                        bool applet, item, notice;
                    };
                    const Expect expects[] = {{{0}, false, false, true},
                                              {{0, 1, 0}, false, true, false},
                                              {{}, true, false, false},
                                              {{1, 0}, false, true, false}};
                    for (const Expect& e : expects) {
                        CNode node = d.Root();
                        for (int index : e.path)
                            node = node->child(index);
                        d.Select(node);
                        EXPECT_EQ(applet->isVisible(), e.applet);
                        EXPECT_EQ(item->isVisible(), e.item);
                        EXPECT_EQ(notice->isVisible(), e.notice);
                        EXPECT_EQ(menu->isVisible(), e.notice);
                    }
                    d.Ok();
                }});
}

// The page protocol with the real pages: the label typed on an item's General page reaches the
// model and the node being left when the selection moves on, and on OK.
TEST_F(DesignerTest, PagesStoreWhenTheSelectionLeavesTheirNodeAndOnOk) {
    CWidget widget = Load(ThreeLevelParameters());
    // The outcome is recorded in a flag, because GTEST_SKIP inside a step would only leave the
    // lambda. The skip is made after the run.
    bool pages = true;
    RunDesigner(widget, {[&](CDesigner& d) {
                             d.Select(d.Node(kHome));
                             auto* label = d.Dialog()->findChild<QPlainTextEdit*>(
                                 QString::number(IDC_ITEM_LABEL));
                             pages = label != nullptr && label->isVisible();
                             if (!pages)
                                 return;
                             EXPECT_EQ(label->toPlainText(), "Home");
                             label->setPlainText("Start");
                             // Moving the selection off Home stores its typed label into Home's
                             // node. Menu A's own text stays unchanged.
                             d.Select(d.Node(kMenuA));
                             EXPECT_EQ(CDesigner::Text(d.Node(kHome)), "Start");
                             EXPECT_EQ(CDesigner::Text(d.Node(kMenuA)), "top-level Menu");
                             d.Select(d.Node(kProducts));
                             // Typed on Products and not followed by another selection, so only OK
                             // can store it.
                             label->setPlainText("Shop items");
                         },
                         [](CDesigner& d) { d.Ok(); }});
    if (!pages)
        GTEST_SKIP() << "the item sheet has no General page in this build";
    const auto params = Parameters(widget);
    EXPECT_EQ(params.at("I0-1").substr(0, 6), "Start,");
    EXPECT_EQ(params.at("I0-2").substr(0, 11), "Shop items,");
}

// Insert, Ctrl+C, Ctrl+V, Ctrl+X, Delete and the context-menu key each reach their commands from
// the tree.
TEST_F(DesignerTest, EveryCommandIsReachableFromTheKeyboard) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(
        widget,
        {[](CDesigner& d) {
             d.Select(d.Node(kHome));
             d.FocusTree();
             QTest::keyClick(d.Tree(), Qt::Key_Insert);
             EXPECT_EQ(CDesigner::Children(d.Node(kHome)), QStringList({"item"}));
             d.Select(d.Node(kProducts));
             QTest::keyClick(d.Tree(), Qt::Key_C, Qt::ControlModifier);
             d.Select(d.Node(kMenuB));
         },
         [](CDesigner& d) {
             QTest::keyClick(d.Tree(), Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(CDesigner::Children(d.Node(kMenuB)), QStringList({"Products", "Contact"}));
             // After the paste, menu B holds Products then Contact, so {1, 1} is Contact.
             d.Select(d.Node({1, 1}));
             QTest::keyClick(d.Tree(), Qt::Key_X, Qt::ControlModifier);
             EXPECT_EQ(CDesigner::Children(d.Node(kMenuB)), QStringList({"Products"}));
             d.Select(d.Node({1, 0}));
             QTest::keyClick(d.Tree(), Qt::Key_Delete);
             EXPECT_EQ(d.Node(kMenuB)->childCount(), 0);
         },
         [](CDesigner& d) {
             // The context-menu key opens the menu at the dialog's corner;
             // its entries reach Visible and the moves.
             QTimer::singleShot(0, [d] {
                 QMenu* menu = d.ContextMenu();
                 EXPECT_TRUE(menu->isVisible());
                 EXPECT_EQ(menu->pos(), d.Dialog()->mapToGlobal(QPoint(5, 5)));
                 // With menu B still selected, Move Up makes it the first top-level menu.
                 menu->setActiveAction(d.Action(ID_DESIGNER_MOVEUP));
                 QTest::keyClick(menu, Qt::Key_Return);
             });
             QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
             QApplication::sendEvent(d.Tree()->viewport(), &event);
             EXPECT_EQ(d.Current(), d.Root()->child(0));
             EXPECT_EQ(CDesigner::Children(d.Root()->child(0)), QStringList());
             d.Ok();
         }});
    // B (now first, empty) is menu 0, A menu 1 and Home's sub menu, holding the new item, 2.
    const auto params = Parameters(widget);
    EXPECT_EQ(params.at("I2-1").substr(0, 5), "item,");
}

TEST_F(DesignerTest, ArrowKeysWalkTheTreeAndKeepItsFocus) {
    CWidget widget = Load(ThreeLevelParameters());
    RunDesigner(widget, {[](CDesigner& d) {
                    d.FocusTree();
                    // Down to menu A, Right opens it, Down to Home and Products.
                    const std::vector<std::pair<Qt::Key, CNode>> steps = {
                        {Qt::Key_Down, d.Node(kMenuA)},
                        {Qt::Key_Right, d.Node(kMenuA)},
                        {Qt::Key_Down, d.Node(kHome)},
                        {Qt::Key_Down, d.Node(kProducts)}};
                    for (const auto& [key, node] : steps) {
                        QTest::keyClick(d.Tree(), key);
                        EXPECT_EQ(d.Current(), node);
                        EXPECT_EQ(QApplication::focusWidget(), d.Tree());
                    }
                    d.Ok();
                }});
}

// The test walks the focus chain from the tree, skips widgets that do not take Tab focus and
// collects the object names of visible ones. The walk stops after 1000 steps in case the chain
// never returns to the tree.
TEST_F(DesignerTest, TabMovesFromTheTreeThroughTheToolButtonsToThePaneAndOk) {
    CWidget widget = Create();
    RunDesigner(widget, {[](CDesigner& d) {
                    QStringList order;
                    QWidget* widget = d.Tree();
                    for (int i = 0; i < 1000 && widget != nullptr; ++i) {
                        if (widget->isVisible())
                            order << widget->objectName();
                        widget = widget->nextInFocusChain();
                        while (widget != nullptr && widget != d.Tree() &&
                               !(widget->focusPolicy() & Qt::TabFocus))
                            widget = widget->nextInFocusChain();
                    }
                    // Controls with an id are named by the decimal form of that id.
                    const auto name = [](int id) { return QString::number(id); };
                    const QStringList expected = {
                        name(IDC_DESIGNER_TREE), name(IDC_BUTTON_CUT),      name(IDC_BUTTON_COPY),
                        name(IDC_BUTTON_PASTE),  name(IDC_BUTTON_INSERT),   name(IDC_BUTTON_DELETE),
                        name(IDC_BUTTON_MOVEUP), name(IDC_BUTTON_MOVEDOWN), name(IDC_BUTTON_UNDO),
                        name(IDC_BUTTON_REDO),   "AppletPropertySheet"};
                    // The first stops must be the tree, the tool buttons in order, then the applet
                    // sheet. OK follows somewhere after the sheet.
                    EXPECT_EQ(order.mid(0, expected.size()), expected);
                    EXPECT_TRUE(order.contains(name(IDC_BUTTON_OK)));
                    EXPECT_LT(order.indexOf("AppletPropertySheet"),
                              order.indexOf(name(IDC_BUTTON_OK)));
                    d.Ok();
                }});
}

// The flat tool buttons light up only under the pointer, sink while pressed and ignore the
// pointer while disabled; OK and Cancel are raised and framed in black when focused.
TEST_F(DesignerTest, IconButtonsDrawTheirStates) {
    CWidget widget = Create();
    RunDesigner(
        widget, {[](CDesigner& d) {
            const QPalette palette = d.Dialog()->palette();
            // The pixel at (0, 0) of the grabbed button lies on its edge, so its colour shows
            // which edge is drawn.
            auto corner = [](QWidget* w) { return w->grab().toImage().pixel(0, 0); };
            auto enter = [](QWidget* w) {
                QEnterEvent event(QPointF(4, 4), QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)));
                QApplication::sendEvent(w, &event);
            };
            auto leave = [](QWidget* w) {
                QEvent event(QEvent::Leave);
                QApplication::sendEvent(w, &event);
            };
            QPushButton* insert = d.Button(IDC_BUTTON_INSERT);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Button).rgb())
                << "flat, not hot: no edge";
            enter(insert);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Light).rgb())
                << "hot: raised thin edge";
            insert->setDown(true);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Dark).rgb())
                << "pressed: sunken edge";
            insert->setDown(false);
            leave(insert);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Button).rgb()) << "left: no edge";
            auto move = [](QWidget* w, Qt::MouseButtons buttons) {
                QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                                  Qt::NoButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(w, &event);
            };
            // Moving in with the left button already held, as in a drag from elsewhere, does not
            // light the button.
            move(insert, Qt::LeftButton);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Button).rgb())
                << "a drag from elsewhere does not light it";
            move(insert, Qt::NoButton);
            EXPECT_EQ(corner(insert), palette.color(QPalette::Light).rgb()) << "hot again";
            leave(insert);

            QPushButton* cut = d.Button(IDC_BUTTON_CUT);
            ASSERT_FALSE(cut->isEnabled());
            const QImage before = cut->grab().toImage();
            enter(cut);
            // A disabled button draws the same image when the pointer enters.
            EXPECT_EQ(cut->grab().toImage(), before) << "disabled buttons ignore the pointer";
            // The root is selected again so Insert is enabled, and the disabled Cut image is
            // compared with Insert's enabled one.
            d.Select(d.Root());
            EXPECT_NE(before, d.Button(IDC_BUTTON_INSERT)->grab().toImage())
                << "the disabled icon differs from an enabled one";

            QPushButton* ok = d.Button(IDC_BUTTON_OK);
            EXPECT_EQ(corner(ok), palette.color(QPalette::Light).rgb()) << "raised edge";
            d.Focus(ok);
            // Giving OK focus turns its corner pixel black.
            EXPECT_EQ(corner(ok), QColor(Qt::black).rgb()) << "focused: black frame";
            d.Ok();
        }});
}

// After the object is released and unused libraries are freed, the component's library is
// unmapped. A second run loads it again and can still paste the Gears item copied in the first
// run.
TEST_F(DesignerTest, TheComponentUnloadsAfterADesignerRunAndDesignsAgain) {
    {
        CWidget widget = Load(ThreeLevelParameters());
        EXPECT_TRUE(RunDesigner(widget, {[](CDesigner& d) {
                                    d.Select(d.Node(kGears));
                                    d.Command(ID_EDIT_COPY);
                                    d.Ok();
                                }}));
        // Drops the wrapper's reference, so nothing holds the component library loaded once unused
        // libraries are freed.
        widget.Release();
    }
    CoFreeUnusedLibraries();
    EXPECT_FALSE(zephratest::IsMapped(zephratest::kComponentPath));

    CWidget widget = Create();
    EXPECT_TRUE(RunDesigner(widget, {[](CDesigner& d) {
                                d.Command(ID_DESIGNER_INSERT);
                                d.Command(ID_EDIT_PASTE);
                                EXPECT_EQ(CDesigner::Children(d.Node(kMenuA)),
                                          QStringList({"Gears"}));
                                d.Ok();
                            }}));
    EXPECT_EQ(Parameters(widget).at("I0-1"), "Gears,,gears.html,,,,,,,1,,,,,");
    widget.Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(zephratest::IsMapped(zephratest::kComponentPath));
}

} // namespace
} // namespace designertest

int main(int argc, char** argv) {
    // The QApplication must exist before any test runs, because the designer's widgets and the
    // clipboard need it.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
