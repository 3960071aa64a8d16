/*
 * Builds the item page's controls and keeps the current item's label, description, link and target
 * frame in step with them. OnSetActive copies the item into the member strings and shows them,
 * while OnKillActive, StoreLabel and the label box's focus-out filter read the controls back
 * through CDataExchange and write the item. StoreLabel also renames the selected tree node, with
 * CR LF turned into '\n' by LabelForTree. The Image and Audio buttons open file dialogs prefilled
 * from the item and hand a confirmed dialog to ApplyItemImages or ApplyItemAudio, inside a tree
 * change when a tree exists.
 */
#include "component/designer/pages/itempage.h"

#include "component/designer/dialogs/itemfilesdialog.h"
#include "component/designer/pages/dataexchange.h"
#include "component/designer/pages/pagekit.h"
#include "component/server/zephra.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pagekit;

namespace {

QString LabelForTree(const std::string& label) {
    QString text = QString::fromStdString(label);
    // CR LF is folded before lone CR, so "a\r\nb" gives one break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

CItemPage::CItemPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CDesignerPage(owner, tree, parent) {
    setObjectName(QString::number(IDD));

    m_pLabel = new QPlainTextEdit(this);
    Name(m_pLabel, IDC_ITEM_LABEL);
    // Tab moves to the next control instead of being typed into the label.
    m_pLabel->setTabChangesFocus(true);
    m_pLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Three text lines plus 12 pixels; with a 16-pixel line spacing the box is 60 pixels high.
    m_pLabel->setFixedHeight(m_pLabel->fontMetrics().lineSpacing() * 3 + 12);
    m_pDescription = Edit(this, IDC_ITEM_DESCRIPTION);
    m_pLink = Edit(this, IDC_ITEM_LINK);
    m_pTarget = new QComboBox(this);
    Name(m_pTarget, IDC_ITEM_TARGET);
    m_pTarget->setEditable(true);
    // Typed text stays as the edit text and is not added as a list entry, so the four frame names
    // remain the only entries offered.
    m_pTarget->setInsertPolicy(QComboBox::NoInsert);
    m_pTarget->addItems({QStringLiteral("_self"), QStringLiteral("_parent"), QStringLiteral("_top"),
                         QStringLiteral("_blank")});
    auto* image = Button(this, IDC_ITEM_IMAGE, tr("Image..."));
    auto* audio = Button(this, IDC_ITEM_AUDIO, tr("Audio..."));

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, tr("Item Label:"), m_pLabel), 0, 0, Qt::AlignTop);
    grid->addWidget(m_pLabel, 0, 1);
    grid->addWidget(Label(this, tr("Description:"), m_pDescription), 1, 0);
    grid->addWidget(m_pDescription, 1, 1);
    grid->addWidget(Label(this, tr("Link to:"), m_pLink), 2, 0);
    grid->addWidget(m_pLink, 2, 1);
    grid->addWidget(Label(this, tr("Target Frame:"), m_pTarget), 3, 0);
    grid->addWidget(m_pTarget, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* files = new QGridLayout;
    const std::pair<const char*, QPushButton*> rows[] = {
        {QT_TR_NOOP("You can specify the image to display for each states of the item:"), image},
        {QT_TR_NOOP("You can specify the audio to play for each states of the item:"), audio}};
    int row = 0;
    for (const auto& [text, button] : rows) {
        // The strings were only marked with QT_TR_NOOP in the table, so tr translates them here at
        // run time.
        auto* note = new QLabel(tr(text), this);
        note->setWordWrap(true);
        files->addWidget(note, row, 0);
        files->addWidget(button, row, 1, Qt::AlignBottom);
        // Each row is at least twice the button's height, with the button at the bottom of it
        // beside the wrapped note.
        files->setRowMinimumHeight(row, button->sizeHint().height() * 2);
        ++row;
    }
    files->setColumnStretch(0, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addSpacing(16);
    page->addLayout(files);
    page->addStretch(1);

    Compact(this);
    // Routes the label box's events through eventFilter, which stores the label on focus-out.
    m_pLabel->installEventFilter(this);
    connect(image, &QPushButton::clicked, this, [this] { OnImage(); });
    connect(audio, &QPushButton::clicked, this, [this] { OnAudio(); });
}

void CItemPage::UpdateData(bool save) {
    // None of these exchanges parses a number, so this pass has no failing check and every member
    // is refreshed from its control.
    CDataExchange dx(this, save, this);
    dx.ComboText(m_pTarget, m_strTarget);
    dx.Text(m_pDescription, m_strDescription);
    dx.MultiLineText(m_pLabel, m_strLabel);
    dx.Text(m_pLink, m_strLink);
}

void CItemPage::OnSetActive() {
    if (const CZephraItem* item = Owner().CurrentItem()) {
        m_strDescription = item->m_strDescription;
        m_strLabel = item->m_strLabel;
        m_strLink = item->m_strLink;
        m_strTarget = item->m_strTarget;
    } else {
        m_strDescription.clear();
        m_strLabel.clear();
        m_strLink.clear();
        m_strTarget.clear();
    }
    UpdateData(false);
}

bool CItemPage::OnKillActive() {
    UpdateData(true);
    if (CZephraItem* item = Owner().CurrentItem()) {
        item->m_strDescription = m_strDescription;
        item->m_strLabel = m_strLabel;
        item->m_strLink = m_strLink;
        item->m_strTarget = m_strTarget;
    }
    // The label is read and stored again here so the selected tree node gets the new text; the
    // page always agrees to be left.
    StoreLabel();
    return true;
}

void CItemPage::StoreLabel() {
    UpdateData(true);
    CZephraItem* item = Owner().CurrentItem();
    if (item == nullptr)
        return;
    item->m_strLabel = m_strLabel;
    if (Tree() != nullptr)
        Tree()->SetSelectedNodeText(LabelForTree(m_strLabel));
}

bool CItemPage::eventFilter(QObject* watched, QEvent* event) {
    // Focus can leave the box while the designer is between two selections; only an item that
    // is still in the tree takes the label.
    if (watched == m_pLabel && event->type() == QEvent::FocusOut &&
        FindHoldingMenu(Owner().Applet(), Owner().CurrentItem()) != nullptr)
        StoreLabel();
    // The event always continues to the base filter, so the box still handles its own focus-out.
    return CDesignerPage::eventFilter(watched, event);
}

void CItemPage::OnImage() {
    // Reads the boxes first so the page's members match what is shown before the dialog opens;
    // with no current item nothing else happens.
    UpdateData(true);
    CZephraItem* item = Owner().CurrentItem();
    if (item == nullptr)
        return;
    CDlgItemImage dialog(this);
    dialog.Rows() = {{item->m_strImageNormal, item->m_strImageNormalWeb},
                     {item->m_strImageOver, item->m_strImageOverWeb},
                     {item->m_strImageClick, item->m_strImageClickWeb}};
    // The dialog starts on the choice that touches only this item.
    dialog.ApplyTo() = CDlgItemFiles::kOnlyThisItem;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The lambda captures the local dialog and item by reference, so it is valid only until this
    // method returns.
    auto apply = [&] { ApplyItemImages(Owner().Applet(), *item, dialog); };
    if (Tree() != nullptr)
        Tree()->ChangeTree(tr("Images"), apply);
    else
        apply();
}

void CItemPage::OnAudio() {
    UpdateData(true);
    CZephraItem* item = Owner().CurrentItem();
    if (item == nullptr)
        return;
    CDlgItemAudio dialog(this);
    dialog.Rows() = {{item->m_strAudioOver, item->m_strAudioOverWeb},
                     {item->m_strAudioClick, item->m_strAudioClickWeb}};
    dialog.ApplyTo() = CDlgItemFiles::kOnlyThisItem;
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto apply = [&] { ApplyItemAudio(Owner().Applet(), *item, dialog); };
    if (Tree() != nullptr)
        Tree()->ChangeTree(tr("Sounds"), apply);
    else
        apply();
}

void ApplyItemImages(CAppletParameters& applet, CZephraItem& item, CDlgItemFiles& dialog) {
    const auto& rows = dialog.Rows();
    // A dialog with other than three rows (Normal, Mouse Over, Click) changes nothing.
    if (rows.size() != 3)
        return;
    switch (dialog.ApplyTo()) {
    case CDlgItemFiles::kSameMenu:
        // The same-menu choice hands the holding menu to ApplyImages with false; the all-items
        // choice calls it with true for each top-level menu in applet.m_menus.
        ApplyImages(rows[0].path, rows[0].webPath, rows[1].path, rows[1].webPath, rows[2].path,
                    rows[2].webPath, FindHoldingMenu(applet, &item), false);
        break;
    case CDlgItemFiles::kAllItems:
        for (const auto& menu : applet.m_menus)
            ApplyImages(rows[0].path, rows[0].webPath, rows[1].path, rows[1].webPath, rows[2].path,
                        rows[2].webPath, menu.get(), true);
        break;
    // Any other choice, including kOnlyThisItem, writes the three path pairs into item alone.
    default:
        item.m_strImageNormal = rows[0].path;
        item.m_strImageNormalWeb = rows[0].webPath;
        item.m_strImageOver = rows[1].path;
        item.m_strImageOverWeb = rows[1].webPath;
        item.m_strImageClick = rows[2].path;
        item.m_strImageClickWeb = rows[2].webPath;
        break;
    }
}

void ApplyItemAudio(CAppletParameters& applet, CZephraItem& item, CDlgItemFiles& dialog) {
    const auto& rows = dialog.Rows();
    // Two rows are expected, Mouse Over then Click; any other count changes nothing.
    if (rows.size() != 2)
        return;
    switch (dialog.ApplyTo()) {
    case CDlgItemFiles::kSameMenu:
        ApplyAudio(rows[0].path, rows[0].webPath, rows[1].path, rows[1].webPath,
                   FindHoldingMenu(applet, &item), false);
        break;
    case CDlgItemFiles::kAllItems:
        // Every item of the tree, as "All the Items" says and the Image dialog does.
        for (const auto& menu : applet.m_menus)
            ApplyAudio(rows[0].path, rows[0].webPath, rows[1].path, rows[1].webPath, menu.get(),
                       true);
        break;
    default:
        item.m_strAudioOver = rows[0].path;
        item.m_strAudioOverWeb = rows[0].webPath;
        item.m_strAudioClick = rows[1].path;
        item.m_strAudioClickWeb = rows[1].webPath;
        break;
    }
}
