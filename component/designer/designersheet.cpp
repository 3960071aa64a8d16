#include "component/designer/designersheet.h"

#include "component/designer/controls/colorbutton.h"
#include "component/server/ui/help.h"
#include "component/server/zephra.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

bool IsHelpKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier;
}

} // namespace

CDesignerPage::CDesignerPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_pTree(tree) {}

bool CDesignerPage::event(QEvent* event) {
    // F1 belongs to the page even where a window-wide shortcut wants it, so the help opened is
    // the page's own; the edits pass it on to us unhandled.
    if (event->type() == QEvent::ShortcutOverride && IsHelpKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CDesignerPage::keyPressEvent(QKeyEvent* event) {
    if (IsHelpKey(event)) {
        if (HelpContext() != 0)
            ShowComponentHelp(this, HelpContext());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

CDesignerSheet::CDesignerSheet(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : QTabWidget(parent), m_owner(owner), m_pTree(tree) {
    connect(this, &QTabWidget::currentChanged, this, &CDesignerSheet::OnCurrentChanged);
}

CDesignerPage* CDesignerSheet::ActivePage() const {
    return qobject_cast<CDesignerPage*>(currentWidget());
}

void CDesignerSheet::SetActive() {
    m_pActive = ActivePage();
    if (m_pActive)
        m_pActive->OnSetActive();
}

bool CDesignerSheet::KillActive() {
    CDesignerPage* page = ActivePage();
    return page == nullptr || page->OnKillActive();
}

void CDesignerSheet::AddPage(CDesignerPage* page, const QString& label) {
    // The first page becomes current without a set-active: the designer runs that step when it
    // shows the sheet for a node. Until then no page has anything to store.
    const bool wasReverting = m_bReverting;
    m_bReverting = true;
    addTab(page, label);
    m_bReverting = wasReverting;
    WatchEdits(page);
}

void CDesignerSheet::WatchEdits(CDesignerPage* page) {
    // Only what the user does: programmatic changes (showing a node) emit none of these.
    const auto edited = [this, page] {
        if (m_pTree != nullptr && page == ActivePage())
            m_pTree->PageEdited();
    };
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        // An editable drop-down's own line edit is covered by its activated signal.
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
            connect(edit, &QLineEdit::editingFinished, this, edited);
    }
    for (QComboBox* combo : page->findChildren<QComboBox*>())
        connect(combo, &QComboBox::activated, this, edited);
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        // Choices and colours (the page's own handler has asked for the colour by then); other
        // push buttons open dialogs that store through PageStored themselves.
        if (qobject_cast<QRadioButton*>(button) != nullptr ||
            dynamic_cast<CColorButton*>(button) != nullptr ||
            qobject_cast<QCheckBox*>(button) != nullptr ||
            (qobject_cast<QToolButton*>(button) != nullptr && button->isCheckable()))
            connect(button, &QAbstractButton::clicked, this, edited);
    }
}

void CDesignerSheet::OnCurrentChanged(int /*index*/) {
    if (m_bReverting)
        return;
    CDesignerPage* entering = ActivePage();
    CDesignerPage* leaving = m_pActive;
    if (leaving != nullptr && leaving != entering && !leaving->OnKillActive()) {
        // The leaving page's check failed: stay on it, with the failing control focused.
        m_bReverting = true;
        setCurrentWidget(leaving);
        m_bReverting = false;
        if (QWidget* control = leaving->FailedControl())
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_pActive = entering;
    if (entering != nullptr)
        entering->OnSetActive();
}

void CDesignerSheet::keyPressEvent(QKeyEvent* event) {
    // Help asked of the sheet itself (no page took it) is accepted and goes nowhere.
    if (IsHelpKey(event)) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

QSize CDesignerSheet::DialogUnits(const QFont& font, int cx, int cy) {
    const QFontMetrics metrics(font);
    static const QString kAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = (metrics.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QSize((cx * baseX + 2) / 4, (cy * baseY + 4) / 8);
}

QSize CDesignerSheet::PaneSize(const QFont& font) {
    return DialogUnits(font, 221, 240);
}

CZephraBody* FindHoldingMenu(const CAppletParameters& applet, const CZephraItem* item) {
    if (item == nullptr)
        return nullptr;
    for (const auto& menu : applet.m_menus)
        if (CZephraBody* holder = FindParentMenu(menu.get(), item))
            return holder;
    return nullptr;
}

void SelectCurrentItem(CZephra& owner, CZephraItem* item) {
    CZephraBody* menu = FindHoldingMenu(owner.Applet(), item);
    owner.SetCurrentItem(menu != nullptr ? item : nullptr);
    owner.SetCurrentMenu(menu);
}
