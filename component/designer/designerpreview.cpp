#include "component/designer/designerpreview.h"

#include "component/designer/designerids.h"
#include "component/model/markup.h"
#include "component/model/menumodel.h"
#include "component/server/module.h"
#include "component/server/zephra.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEngineView>
#include <vector>

namespace {

// The component links the web engine; it stays loaded when the component is unloaded.
struct CEngineKeeper {
    CEngineKeeper() { KeepPreviewEngineLoaded(); }
};
const CEngineKeeper g_engineKeeper;

QString Address(const CZephraBody& menu, int k) {
    return QString::number(menu.m_nNumber) + QLatin1Char('-') + QString::number(k);
}

} // namespace

CDesignerPreview::CDesignerPreview(CZephra& owner, QWidget* parent)
    : QObject(parent), m_owner(owner) {
    m_pPane = new CMenuPreview(parent);
    m_pPane->SetContentProvider([this] { return Content(); });
    QObject::connect(m_pPane, &CMenuPreview::cellClicked, this, [this](const QString& address) {
        if (CZephraItem* item = ItemAt(m_owner.Applet(), address); item != nullptr && OnItemClicked)
            OnItemClicked(item);
    });
}

void CDesignerPreview::ModelChanged() {
    m_pPane->Invalidate();
}

void CDesignerPreview::SetSelectedItem(const CZephraItem* item) {
    m_pSelected = item;
    m_pPane->SetSelection(CellPath(m_owner.Applet(), item));
}

CPreviewContent CDesignerPreview::Content() {
    CPreviewContent content;
    try {
        content.strBlock = QString::fromStdString(m_owner.GetHTMLBody(kMarkupWeb));
        const int16_t count = m_owner.GetResourceNumber();
        for (int16_t i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(m_owner.GetResourceName(i));
            const QString folder = QString::fromStdString(m_owner.GetResourceLocalPath(i));
            content.files.push_back({QString::fromStdString(m_owner.GetResourceWebPath(i)), name,
                                     folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                                         ? folder + name
                                         : folder + QLatin1Char('/') + name});
        }
    } catch (...) {
        // A block that cannot be written shows as an empty page; the designer goes on.
        content.strBlock.clear();
    }
    content.strRuntimePath =
        QString::fromStdString(ZephraApp().ComponentFolder()) + QStringLiteral("/zephracore.js");
    // The numbers of the pass that just wrote the block.
    content.selection = CellPath(m_owner.Applet(), m_pSelected);
    return content;
}

QStringList CDesignerPreview::CellPath(const CAppletParameters& applet, const CZephraItem* item) {
    if (item == nullptr)
        return {};
    // Depth first through the written menus, keeping the addresses of the items above; item is
    // only compared, never read, so a record that is gone finds nothing.
    struct CFrame {
        const CZephraBody* menu;
        size_t next;
        int shown;
    };
    std::vector<CFrame> stack;
    QStringList path;
    for (const auto& top : applet.m_menus) {
        if (top->m_nNumber < 0)
            continue;
        stack.push_back({top.get(), 0, 0});
        while (!stack.empty()) {
            CFrame& frame = stack.back();
            if (frame.next >= frame.menu->m_items.size()) {
                stack.pop_back();
                if (!stack.empty())
                    path.removeLast();
                continue;
            }
            const CZephraItem* candidate = frame.menu->m_items[frame.next++].get();
            if (candidate->m_bVisible == 0)
                continue;
            const QString address = Address(*frame.menu, frame.shown++);
            if (candidate == item) {
                path.append(address);
                return path;
            }
            if (candidate->m_pSubMenu->m_nNumber >= 0) {
                path.append(address);
                stack.push_back({candidate->m_pSubMenu.get(), 0, 0});
            }
        }
    }
    return {};
}

CZephraItem* CDesignerPreview::ItemAt(const CAppletParameters& applet, const QString& address) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        return nullptr;
    bool menuOk = false, itemOk = false;
    const int number = match.captured(1).toInt(&menuOk);
    const int k = match.captured(2).toInt(&itemOk);
    if (!menuOk || !itemOk)
        return nullptr;
    std::vector<const CZephraBody*> pending;
    for (const auto& top : applet.m_menus) {
        if (top->m_nNumber >= 0)
            pending.push_back(top.get());
    }
    while (!pending.empty()) {
        const CZephraBody* menu = pending.back();
        pending.pop_back();
        int shown = 0;
        for (const auto& candidate : menu->m_items) {
            if (candidate->m_bVisible == 0)
                continue;
            if (menu->m_nNumber == number && shown == k)
                return candidate.get();
            ++shown;
            if (candidate->m_pSubMenu->m_nNumber >= 0)
                pending.push_back(candidate->m_pSubMenu.get());
        }
    }
    return nullptr;
}

namespace {

// The wiring to the tree-widget designer. Every change of the model there shows in the tree
// (nodes added, removed, renamed, their images), or is a page storing what it holds when the
// selection, a tab or OK moves on; input anywhere in the dialog covers the rest.
class CTreeDesignerPreview : public CDesignerPreview {
public:
    CTreeDesignerPreview(QDialog& dialog, CZephra& owner, QTreeWidget& tree)
        : CDesignerPreview(owner, &dialog), m_dialog(dialog), m_tree(tree) {
        OnItemClicked = [this](CZephraItem* item) { SelectNodeOf(item); };
        QAbstractItemModel* model = tree.model();
        const auto changed = [this] { ModelChanged(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(&tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* current) { OnCurrentNode(current); });
        // The sheets, their tabs and the command buttons are made after the tree.
        QTimer::singleShot(0, this, [this] { WatchControls(); });
        connect(&dialog, &QDialog::finished, this, [this] { Detach(); });
        qApp->installEventFilter(this);
    }

    ~CTreeDesignerPreview() override { Detach(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == &m_dialog)
                ModelChanged();
        }
        return false;
    }

private:
    void WatchControls() {
        if (m_bDetached)
            return;
        const auto changed = [this] { ModelChanged(); };
        for (QTabWidget* tabs : m_dialog.findChildren<QTabWidget*>())
            connect(tabs, &QTabWidget::currentChanged, this, changed);
        for (QAction* action : m_dialog.findChildren<QAction*>())
            connect(action, &QAction::triggered, this, changed);
        for (QAbstractButton* button : m_dialog.findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::clicked, this, changed);
    }

    void Detach() {
        if (m_bDetached)
            return;
        m_bDetached = true;
        qApp->removeEventFilter(this);
        m_tree.disconnect(this);
        if (QAbstractItemModel* model = m_tree.model())
            model->disconnect(this);
    }

    // The designer keeps each node's record under Qt::UserRole and its kind in its image.
    static CZephraItem* ItemOf(const QTreeWidgetItem* node) {
        if (node == nullptr)
            return nullptr;
        const int image = node->data(0, kNodeImageRole).toInt();
        if (image < kImageParentItemVisible)
            return nullptr;
        return reinterpret_cast<CZephraItem*>(node->data(0, Qt::UserRole).value<quintptr>());
    }

    void OnCurrentNode(QTreeWidgetItem* current) {
        ModelChanged();
        SetSelectedItem(ItemOf(current));
    }

    void SelectNodeOf(CZephraItem* item) {
        for (QTreeWidgetItemIterator it(&m_tree); *it != nullptr; ++it) {
            if (ItemOf(*it) == item) {
                m_tree.scrollToItem(*it);
                m_tree.setCurrentItem(*it);
                // The designer hands the focus to the page; keys stay with the menu clicked.
                if (QWebEngineView* view = Pane()->View())
                    view->setFocus();
                return;
            }
        }
    }

    QDialog& m_dialog;
    QTreeWidget& m_tree;
    bool m_bDetached = false;
};

} // namespace

QWidget* AddDesignerPreview(QDialog& dialog, CZephra& owner, QTreeWidget& tree) {
    auto* preview = new CTreeDesignerPreview(dialog, owner, tree);
    preview->Pane()->setMinimumSize(420, 390);
    return preview->Pane();
}
