#pragma once
// The designer as a host meets it: the built component registered in a scratch registry, an
// object created by ProgID and Config called through IDispatch while scripted steps drive the
// modal dialog from timers. Prompts are answered by an answerer object on the application.
// The test program links neither the component nor its designer; it finds the dialog's controls
// by their ids.

#include "component/designer/designerids.h"
#include "component/model/menumodel.h"
#include "tests/designer/threelevel.h"
#include "tests/server/componentfixture.h"
#include "tests/support/scriptedanswerer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QVariant>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace designertest {

using zephratest::CWidget;

// A node of the designer's tree, reached through the view's model: a persistent index with the
// few calls the tests make (pointer syntax kept, so a node reads like a tree item).
class CNode {
public:
    CNode() = default;
    CNode(const QModelIndex& index, QTreeView* view) : m_index(index), m_pView(view) {}
    const CNode* operator->() const { return this; }
    QModelIndex Index() const { return m_index; }
    bool IsNull() const { return !m_index.isValid(); }
    CNode child(int row) const {
        return IsNull() ? CNode() : CNode(m_index.model()->index(row, 0, m_index), m_pView);
    }
    int childCount() const { return IsNull() ? 0 : m_index.model()->rowCount(m_index); }
    CNode parent() const { return IsNull() ? CNode() : CNode(m_index.parent(), m_pView); }
    int indexOfChild(const CNode& child) const {
        return child.parent() == *this ? child.m_index.row() : -1;
    }
    bool isExpanded() const { return m_pView != nullptr && m_pView->isExpanded(m_index); }
    friend bool operator==(const CNode& a, const CNode& b) { return a.m_index == b.m_index; }
    friend bool operator==(const CNode& a, std::nullptr_t) { return a.IsNull(); }
    friend std::ostream& operator<<(std::ostream& out, const CNode& node) {
        return out << (node.IsNull() ? std::string("(none)")
                                     : node.m_index.data().toString().toStdString());
    }

private:
    QPersistentModelIndex m_index;
    QTreeView* m_pView = nullptr;
};

// The open designer, reached through its controls.
class CDesigner {
public:
    explicit CDesigner(QDialog* dialog) : m_pDialog(dialog) {}

    QDialog* Dialog() const { return m_pDialog; }
    QTreeView* Tree() const {
        return m_pDialog->findChild<QTreeView*>(QString::number(IDC_DESIGNER_TREE));
    }
    QAbstractItemModel* Model() const { return Tree()->model(); }
    CNode Root() const { return CNode(Model()->index(0, 0), Tree()); }
    // The node reached from the root by child indices.
    CNode Node(std::initializer_list<int> path) const {
        CNode node = Root();
        for (int index : path)
            node = node->child(index);
        return node;
    }
    CNode Current() const { return CNode(Tree()->currentIndex(), Tree()); }
    void Select(const CNode& node) const { Tree()->setCurrentIndex(node.Index()); }
    static int Image(const CNode& node) { return node.Index().data(kNodeImageRole).toInt(); }
    static QString Text(const CNode& node) { return node.Index().data().toString(); }
    // The texts of node's children, in order.
    static QStringList Children(const CNode& node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << Text(node->child(i));
        return texts;
    }

    // The designer's undo stack (a Qt object, found as the dialog's child).
    QUndoStack* Stack() const { return m_pDialog->findChild<QUndoStack*>(); }
    // Drags source over target and drops it there: where < 0 in the upper edge of target's row,
    // > 0 in its lower edge, 0 onto its middle; with Ctrl when copy. True when the tree took it.
    bool DropAt(const CNode& source, const CNode& target, int where, bool copy = false) const {
        Tree()->scrollTo(target.Index());
        const QRect row = Tree()->visualRect(target.Index());
        const QPoint at(row.center().x(), where < 0   ? row.top() + 1
                                          : where > 0 ? row.bottom() - 1
                                                      : row.center().y());
        std::unique_ptr<QMimeData> data(Model()->mimeData({source.Index()}));
        if (!data)
            return false;
        const Qt::KeyboardModifiers keys = copy ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QWidget* viewport = Tree()->viewport();
        QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(viewport, &drop);
        return move.isAccepted() && drop.isAccepted();
    }
    // The in-place editor of the tree while a label is being edited, else null.
    QLineEdit* LabelEditor() const {
        for (QLineEdit* edit : Tree()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // A tab of a sheet ("ItemPropertySheet", "MenuPropertySheet") made current; its page.
    QWidget* Tab(const char* sheet, const QString& label) const {
        auto* tabs = m_pDialog->findChild<QTabWidget*>(QLatin1String(sheet));
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
            if (tabs->tabText(i) == label) {
                tabs->setCurrentIndex(i);
                return tabs->widget(i);
            }
        ADD_FAILURE() << "no tab " << label.toStdString();
        return nullptr;
    }

    QPushButton* Button(int id) const {
        return m_pDialog->findChild<QPushButton*>(QString::number(id));
    }
    QAction* Action(int id) const { return m_pDialog->findChild<QAction*>(QString::number(id)); }
    QMenu* ContextMenu() const {
        return m_pDialog->findChild<QMenu*>(QString::number(IDR_DESIGNER_CONTEXT));
    }
    // Runs a command as its context menu entry does (only when it is enabled).
    void Command(int id) const {
        QAction* action = Action(id);
        if (action != nullptr && action->isEnabled())
            action->trigger();
    }
    // Gives w the focus in the active window (shortcuts act on the focus widget).
    void Focus(QWidget* w) const {
        m_pDialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pDialog));
        w->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    void FocusTree() const { Focus(Tree()); }
    void Ok() const { Button(IDC_BUTTON_OK)->click(); }
    void Cancel() const { Button(IDC_BUTTON_CANCEL)->click(); }

private:
    QDialog* m_pDialog;
};

using Step = std::function<void(CDesigner&)>;

class DesignerTest : public zephratest::ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        m_answerer.Install();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        m_answerer.Uninstall();
        ComponentTest::TearDown();
    }

    // Calls Config on widget and runs steps one by one from the event loop of the designer, the
    // loop going idle between two steps. The last step ends the dialog; a dialog still open
    // after it is cancelled and fails the test.
    bool RunDesigner(CWidget& widget, std::vector<Step> steps) {
        m_steps = std::move(steps);
        m_nextStep = 0;
        ScheduleStep();
        const CComVariant result = widget.Call(DISPID_ZEPHRA_CONFIG, {});
        EXPECT_EQ(m_nextStep, m_steps.size()) << "the designer ended before every step ran";
        EXPECT_EQ(result.vt, VT_BOOL);
        return result.vt == VT_BOOL && result.boolVal == VARIANT_TRUE;
    }

    // The parameter part of the configuration written from the model now: name -> value.
    std::map<std::string, std::string> Parameters(CWidget& widget) {
        const std::string path = Path("params-" + std::to_string(m_nWrites++) + ".wgt");
        EXPECT_TRUE(widget.WriteConfigFile(path));
        std::map<std::string, std::string> values;
        const std::string text = ReadFile(path);
        const size_t begin = text.find("========== Parameter Part Begin ==========");
        const size_t end = text.find("========== Parameter Part End ==========");
        if (begin == std::string::npos || end == std::string::npos)
            return values;
        size_t pos = text.find('\n', begin) + 1;
        while (pos < end) {
            size_t eol = text.find('\n', pos);
            std::string line = text.substr(pos, eol - pos);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t eq = line.find(" = ");
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 3);
            pos = eol + 1;
        }
        return values;
    }

    // The whole configuration file written from the widget now.
    std::string Stored(CWidget& widget) {
        const std::string path = Path("stored.wgt");
        EXPECT_TRUE(widget.WriteConfigFile(path));
        return ReadFile(path);
    }

    // A widget read from a configuration holding parameters.
    CWidget Load(const std::vector<std::string>& parameters) {
        const std::string path = Path("start-" + std::to_string(m_nWrites++) + ".wgt");
        WriteFile(path, zephratest::ConfigText({"ProgID = PlaquetServer.Zephra"}, parameters));
        CWidget widget = Create();
        EXPECT_TRUE(widget.ReadConfigFile(path));
        return widget;
    }

    CScriptedAnswerer m_answerer;

private:
    void ScheduleStep() {
        QTimer::singleShot(5, qApp, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no designer is open";
                return;
            }
            if (m_nextStep >= m_steps.size()) {
                ADD_FAILURE() << "the designer is still open after the last step";
                dialog->reject();
                return;
            }
            CDesigner designer(dialog);
            m_steps[m_nextStep++](designer);
            if (dialog->isVisible() || m_nextStep < m_steps.size())
                ScheduleStep();
        });
    }

    std::vector<Step> m_steps;
    size_t m_nextStep = 0;
    int m_nWrites = 0;
};

// A chain of items, one per menu, from depth 0 down to the deepest menu that may hold items:
// labels L0 ... L<kMaxMenuDepth - 1>.
inline std::vector<std::string> DeepChainParameters() {
    std::vector<std::string> lines{"Version = 2.1",
                                   "ApStyle = Deep,0,400,200,0,0,,0,0,0,,,,,1,Loading Image..."};
    std::string misc = std::to_string(kMaxMenuDepth + 1) + ",";
    for (int depth = 0; depth < kMaxMenuDepth; ++depth)
        misc += "1,";
    misc += "0,-0,";
    for (int depth = 0; depth < kMaxMenuDepth; ++depth) {
        lines.push_back("MStyle-" + std::to_string(depth) + " = 0,0,0,0,40,15,80,20,5,0," +
                        (depth == 0 ? "top-level Menu" : "Menu") + ",1");
        lines.push_back("IStyle-" + std::to_string(depth) + " = 0");
        lines.push_back("I" + std::to_string(depth) + "-1 = L" + std::to_string(depth) +
                        ",,,,,,,,,1,,,,,");
        misc += std::to_string(depth) + "-" + std::to_string(depth + 1) + ",";
    }
    lines.push_back("MStyle-" + std::to_string(kMaxMenuDepth) +
                    " = 0,0,0,0,40,15,80,20,5,0,Menu,1");
    lines.push_back("IStyle-" + std::to_string(kMaxMenuDepth) + " = 0");
    lines.push_back("Misc = " + misc);
    return lines;
}

// The fields of a comma-separated parameter value.
inline std::vector<std::string> Fields(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = value.find(','); comma != std::string::npos;
         comma = value.find(',', start)) {
        fields.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(value.substr(start));
    return fields;
}

} // namespace designertest
