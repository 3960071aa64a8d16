/*
 * Drives the designer's menu preview pane. Content builds what the pane shows on demand: the
 * written block of the applet, its resource files, the runtime script path and the cells of the
 * selected item. Cells are addressed as "menu number-shown index". CellPath and ItemAt walk only
 * written menus (number >= 0) and count only visible items, so the two must keep counting the same
 * way. CModelDesignerPreview ties this to a CDlgMenuDesigner: model signals and undo index changes
 * invalidate the pane, node changes mark the selected item, and cell clicks select nodes. It
 * disconnects when the dialog finishes or when it is destroyed.
 */
#include "component/designer/designerpreview.h"

#include "component/designer/designerids.h"
#include "component/designer/dlgmenudesigner.h"
#include "component/designer/menutreemodel.h"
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
#include <QUndoStack>
#include <QWebEngineView>
#include <vector>

namespace {

// k is the position among visible items only; menu 3 and k 1 give "3-1".
QString Address(const CZephraBody& menu, int k) {
    return QString::number(menu.m_nNumber) + QLatin1Char('-') + QString::number(k);
}

} // namespace

CDesignerPreview::CDesignerPreview(CZephra& owner, QWidget* parent)
    : QObject(parent), m_owner(owner) {
    // The pane gets the Qt parent, not this object.
    m_pPane = new CMenuPreview(parent);
    m_pPane->SetContentProvider([this](EPreviewPart part) { return Content(part); });
    // An address that matches no item, or a missing handler, makes the click do nothing.
    QObject::connect(m_pPane, &CMenuPreview::cellClicked, this, [this](const QString& address) {
        if (CZephraItem* item = ItemAt(m_owner.Applet(), address); item != nullptr && OnItemClicked)
            OnItemClicked(item);
    });
}

void CDesignerPreview::ModelChanged() {
    m_pPane->Invalidate();
}

// The pointer is kept so Content can work out the path again each time the block is rebuilt.
void CDesignerPreview::SetSelectedItem(const CZephraItem* item) {
    m_pSelected = item;
    m_pPane->SetSelection(CellPath(m_owner.Applet(), item));
}

CPreviewContent CDesignerPreview::Content(EPreviewPart part) {
    CPreviewContent content;
    try {
        // Only a full request writes the block; every request lists the resource files.
        if (part == EPreviewPart::Everything)
            content.strBlock = QString::fromStdString(m_owner.GetHTMLBody(kMarkupWeb));
        const int16_t count = m_owner.GetResourceNumber();
        for (int16_t i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(m_owner.GetResourceName(i));
            const QString folder = QString::fromStdString(m_owner.GetResourceLocalPath(i));
            // Joins folder and name: "img" and "a.png" give "img/a.png", "img/" gives the same,
            // and an empty folder gives just "a.png".
            content.files.push_back({QString::fromStdString(m_owner.GetResourceWebPath(i)), name,
                                     folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                                         ? folder + name
                                         : folder + QLatin1Char('/') + name});
        }
    } catch (...) {
        // A block that cannot be written shows as an empty page; the designer goes on.
        content.strBlock.clear();
    }
    // Set outside the try, so the runtime path is there even when the block fails.
    content.strRuntimePath =
        QString::fromStdString(ZephraApp().ComponentFolder()) + QStringLiteral("/zephracore.js");
    // The numbers of the pass that just wrote the block.
    content.selection = CellPath(m_owner.Applet(), m_pSelected);
    return content;
}

// For an item shown at k 0 in sub menu 4, which is opened by visible item 1 of top menu 2, the
// result is ["2-1", "4-0"]: the addresses leading down, then the item's own.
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
        // Menus with a negative number are not written and are skipped.
        if (top->m_nNumber < 0)
            continue;
        stack.push_back({top.get(), 0, 0});
        while (!stack.empty()) {
            CFrame& frame = stack.back();
            // A finished sub menu drops the address that led into it. A top menu added no address,
            // so nothing is removed when the stack empties.
            if (frame.next >= frame.menu->m_items.size()) {
                stack.pop_back();
                if (!stack.empty())
                    path.removeLast();
                continue;
            }
            const CZephraItem* candidate = frame.menu->m_items[frame.next++].get();
            // Hidden items take no address, and their sub menus are not entered.
            if (candidate->m_bVisible == 0)
                continue;
            const QString address = Address(*frame.menu, frame.shown++);
            if (candidate == item) {
                path.append(address);
                return path;
            }
            // frame is not used after this push, which may reallocate the stack and leave the
            // reference dangling.
            if (candidate->m_pSubMenu->m_nNumber >= 0) {
                path.append(address);
                stack.push_back({candidate->m_pSubMenu.get(), 0, 0});
            }
        }
    }
    return {};
}

// Parses "number-k". A number too large for int fails toInt and yields null.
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
    // Visits menus in stack order, not CellPath's order. The match is by menu number, so the order
    // decides only when numbers repeat: the first menu popped wins.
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

// The wiring to the designer: every change of the menus there is a change of its tree model or
// a step on its undo stack (a page stores what it holds as one step), so both re-render the
// pane; the selected node is marked, and a click on a cell selects its node.
class CModelDesignerPreview : public CDesignerPreview {
public:
    CModelDesignerPreview(CDlgMenuDesigner& designer, CZephra& owner)
        : CDesignerPreview(owner, &designer), m_designer(designer) {
        OnItemClicked = [this](CZephraItem* item) { SelectNodeOf(item); };
        CMenuTreeModel* model = designer.TreeModel();
        // Any of these signals, and any undo index change, re-renders the pane.
        const auto changed = [this] { ModelChanged(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(designer.UndoStack(), &QUndoStack::indexChanged, this, changed);
        connect(&designer, &CDlgMenuDesigner::currentNodeChanged, this,
                [this](const QModelIndex& index) { OnCurrentNode(index); });
        // Once the dialog has finished, no more changes reach the pane.
        connect(&designer, &QDialog::finished, this, [this] { Detach(); });
    }

    ~CModelDesignerPreview() override { Detach(); }

private:
    // Can run more than once, from finished and again from the destructor; the flag makes the
    // second call do nothing.
    void Detach() {
        if (m_bDetached)
            return;
        m_bDetached = true;
        m_designer.TreeModel()->disconnect(this);
        if (QUndoStack* stack = m_designer.UndoStack())
            stack->disconnect(this);
        m_designer.disconnect(this);
    }

    // The pane is invalidated first; only item nodes mark a cell, and any other node kind clears
    // the mark.
    void OnCurrentNode(const QModelIndex& index) {
        ModelChanged();
        CMenuTreeModel* model = m_designer.TreeModel();
        const auto kind = model->Kind(index);
        SetSelectedItem(kind == CMenuTreeModel::ENodeKind::ParentItem ||
                                kind == CMenuTreeModel::ENodeKind::PlainItem
                            ? model->Item(index)
                            : nullptr);
    }

    void SelectNodeOf(CZephraItem* item) {
        // An item that the designer could not select leaves the focus where it is.
        if (!m_designer.SelectItem(item))
            return;
        // The designer hands the focus to the page; keys stay with the menu clicked.
        if (QWebEngineView* view = Pane()->View())
            view->setFocus();
    }

    CDlgMenuDesigner& m_designer;
    bool m_bDetached = false;
};

} // namespace

// The preview object is a child of the designer, so it lives as long as the dialog; the caller
// gets only the pane.
QWidget* AddDesignerPreview(CDlgMenuDesigner& designer, CZephra& owner) {
    auto* preview = new CModelDesignerPreview(designer, owner);
    preview->Pane()->setMinimumSize(420, 390);
    return preview->Pane();
}
