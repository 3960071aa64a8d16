/*
 * Builds the pages that edit one ItemStateStyle of the current menu: the Normal, Click or Mouse
 * Over style, picked by a pointer to member of CZephraBody that each subclass passes. OnSetActive
 * copies the chosen style into the page's members and shows them; OnKillActive reads them back
 * through CDataExchange and writes them into the style. OnFont edits the font fields through a
 * font dialog. Copy from Normal and Apply to first store the page, then copy a whole style to this
 * menu or to menus found by MenusWithDepth and MenusBelow, inside a tree change when a tree
 * exists.
 */
#include "component/designer/pages/statepage.h"

#include "component/designer/controls/colorbutton.h"
#include "component/designer/dialogs/fontdialog.h"
#include "component/designer/pages/dataexchange.h"
#include "component/designer/pages/pagekit.h"
#include "component/designer/pages/updown.h"
#include "component/server/ui/prompt.h"
#include "component/server/zephra.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

using namespace pagekit;

namespace {

// Bounds the spin buttons of both offsets to -5000 to 5000.
constexpr int32_t kOffsetLimit = 5000;

// Every menu of the tree with its depth (top-level menus 0), without recursion.
std::vector<std::pair<CZephraBody*, int>> MenusWithDepth(const CAppletParameters& applet) {
    std::vector<std::pair<CZephraBody*, int>> menus;
    std::vector<std::pair<CZephraBody*, int>> pending;
    // Menus are pushed in reverse so the stack pops them in tree order, giving a pre-order list:
    // top menus A and B, with an item of A opening A1, come out as A 0, A1 1, B 0.
    for (auto it = applet.m_menus.rbegin(); it != applet.m_menus.rend(); ++it)
        pending.emplace_back(it->get(), 0);
    while (!pending.empty()) {
        const auto [menu, depth] = pending.back();
        pending.pop_back();
        menus.emplace_back(menu, depth);
        for (auto it = menu->m_items.rbegin(); it != menu->m_items.rend(); ++it)
            pending.emplace_back((*it)->m_pSubMenu.get(), depth + 1);
    }
    return menus;
}

// The sub menus below menu, at every level.
std::vector<CZephraBody*> MenusBelow(const CZephraBody& menu) {
    std::vector<CZephraBody*> below;
    std::vector<const CZephraBody*> pending{&menu};
    while (!pending.empty()) {
        const CZephraBody* next = pending.back();
        pending.pop_back();
        for (const auto& item : next->m_items) {
            // Each item's sub menu is listed and also walked, so every level below is gathered
            // while menu itself is never included.
            below.push_back(item->m_pSubMenu.get());
            pending.push_back(item->m_pSubMenu.get());
        }
    }
    return below;
}

QStringList Alignments() {
    return {QCoreApplication::translate("CItemStatePage", "Left"),
            QCoreApplication::translate("CItemStatePage", "Center"),
            QCoreApplication::translate("CItemStatePage", "Right")};
}

} // namespace

CItemStatePage::CItemStatePage(int dialogId, ItemStateStyle CZephraBody::*style, bool gradientFirst,
                               CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CDesignerPage(owner, tree, parent), m_nDialogId(dialogId), m_pStyle(style),
      m_bGradientFirst(gradientFirst) {
    setObjectName(QString::number(dialogId));

    m_pColor = new CColorButton(this);
    Name(m_pColor, IDC_STATE_COLOR);
    auto* font = Button(this, IDC_STATE_FONT, tr("Font..."));
    auto* top = new QHBoxLayout;
    top->addWidget(Label(this, tr("Background Color:"), m_pColor));
    top->addWidget(m_pColor);
    top->addStretch(1);
    top->addWidget(font);
    // Styling many states and menus at once.
    auto* share = new QHBoxLayout;
    // The Normal page has no Copy from Normal button, as it would copy the style onto itself.
    if (style != &CZephraBody::m_styleNormal) {
        auto* copy = Button(this, IDC_STATE_COPY_FROM_NORMAL, tr("Copy from Normal"));
        share->addWidget(copy);
        connect(copy, &QPushButton::clicked, this, [this] { OnCopyFromNormal(); });
    }
    share->addStretch(1);
    auto* apply = Button(this, IDC_STATE_APPLY_TO, tr("Apply to..."));
    share->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyTo(); });

    auto* align = new QGroupBox(tr("Align"), this);
    m_pTextAlign = List(align, IDC_STATE_TEXT_ALIGN, Alignments());
    m_pTextOffset = Edit(align, IDC_STATE_TEXT_OFFSET);
    auto* textSpin = new CUpDownButtons(align);
    Name(textSpin, IDC_STATE_TEXT_OFFSET_SPIN);
    m_pImageAlign = List(align, IDC_STATE_IMAGE_ALIGN, Alignments());
    m_pImageOffset = Edit(align, IDC_STATE_IMAGE_OFFSET);
    auto* imageSpin = new CUpDownButtons(align);
    Name(imageSpin, IDC_STATE_IMAGE_OFFSET_SPIN);
    auto* alignGrid = new QGridLayout(align);
    int row = 0;
    for (auto [text, list, edit, spin] :
         {std::tuple{QT_TR_NOOP("Text:"), m_pTextAlign, m_pTextOffset, textSpin},
          std::tuple{QT_TR_NOOP("Image:"), m_pImageAlign, m_pImageOffset, imageSpin}}) {
        spin->SetBuddy(edit);
        spin->SetRange(-kOffsetLimit, kOffsetLimit);
        // Wide enough for a sign and six digits, plus 12 pixels.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) +
                              12);
        auto* offset = new QHBoxLayout;
        // Compact keeps this zero spacing, so the edit and its spin buttons touch.
        offset->setSpacing(0);
        offset->addWidget(edit);
        offset->addWidget(spin);
        alignGrid->addWidget(Label(align, tr(text), list), row, 0);
        alignGrid->addWidget(list, row, 1);
        // The test runs on the untranslated QT_TR_NOOP source, so it tells the Text row from the
        // Image row in any language.
        alignGrid->addWidget(
            Label(align, text[0] == 'T' ? tr("Text Offset:") : tr("Image Offset:"), edit), row, 2);
        alignGrid->addLayout(offset, row, 3);
        ++row;
    }
    alignGrid->setColumnStretch(1, 1);

    // The entry order is the stored nBackground value: 0 transparent, 1 filled with the color,
    // then the eight gradients.
    m_pBackground = List(
        this, IDC_STATE_BACKGROUND,
        {tr("Transparent "), tr("Fullfilled with Color"),
         tr("Horizontal Gradient from Black to Color"),
         tr("Horizontal Gradient from White to Color"),
         tr("Horizontal Gradient from Color to Black"),
         tr("Horizontal Gradient from Color to White"), tr("Vertical Gradient from Black to Color"),
         tr("Vertical Gradient from White to Color"), tr("Vertical Gradient from Color to Black"),
         tr("Vertical Gradient from Color to White")});

    auto* gradient = new QGroupBox(tr("Gradient Direction"), this);
    m_pGradient[0] = Radio(gradient, IDC_STATE_GRADIENT_SINGLE, tr("Single Direction"));
    m_pGradient[1] = Radio(gradient, IDC_STATE_GRADIENT_BOTH, tr("Bi-direction"));
    auto* gradientRow = new QHBoxLayout(gradient);
    for (QRadioButton* radio : m_pGradient)
        gradientRow->addWidget(radio);

    auto* border = new QGroupBox(tr("Border"), this);
    m_pBorder[0] = Radio(border, IDC_STATE_BORDER_PLAIN, tr("Plain"));
    m_pBorder[1] = Radio(border, IDC_STATE_BORDER_RAISED, tr("Raised"));
    m_pBorder[2] = Radio(border, IDC_STATE_BORDER_SUNKEN, tr("Sunken"));
    auto* borderRow = new QHBoxLayout(border);
    for (QRadioButton* radio : m_pBorder)
        borderRow->addWidget(radio);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(align);
    page->addWidget(Label(this, tr("Item's Background:"), m_pBackground));
    page->addWidget(m_pBackground);
    page->addWidget(gradient);
    page->addWidget(border);
    page->addLayout(share);
    page->addStretch(1);

    Compact(this);
    connect(m_pColor, &CColorButton::clicked, this, [this] { OnColor(); });
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
}

ItemStateStyle* CItemStatePage::CurrentStyle() const {
    CZephraBody* menu = Owner().CurrentMenu();
    // Item pages need both a current item and a current menu; when m_bMenuOnly is set a current
    // menu alone suffices.
    if ((!m_bMenuOnly && Owner().CurrentItem() == nullptr) || menu == nullptr)
        return nullptr;
    return &(menu->*m_pStyle);
}

bool CItemStatePage::UpdateData(bool save) {
    CDataExchange dx(this, save, this);
    // Only Int can fail here; after a failing offset the later calls are skipped and their members
    // keep what they held, so the order decides which fields still come from the controls.
    dx.Radio({m_pBorder[0], m_pBorder[1], m_pBorder[2]}, m_nBorder);
    dx.ListIndex(m_pImageAlign, m_nImageAlign);
    dx.ListIndex(m_pTextAlign, m_nTextAlign);
    dx.Int(m_pImageOffset, m_nImageOffset);
    dx.Int(m_pTextOffset, m_nTextOffset);
    // The Normal page reads the gradient radios before the background list, the other pages after
    // it.
    if (m_bGradientFirst)
        dx.Radio({m_pGradient[0], m_pGradient[1]}, m_nGradient);
    dx.ListIndex(m_pBackground, m_nBackground);
    if (!m_bGradientFirst)
        dx.Radio({m_pGradient[0], m_pGradient[1]}, m_nGradient);
    dx.Color(m_pColor, m_clrBack);
    return dx.Ok();
}

void CItemStatePage::OnSetActive() {
    const ItemStateStyle* style = CurrentStyle();
    // Without a style the controls keep whatever they showed before.
    if (style == nullptr)
        return;
    m_clrBack = style->clrBack;
    m_nBorder = style->nBorder;
    m_nImageAlign = style->nImageAlign;
    m_nTextAlign = style->nTextAlign;
    m_nImageOffset = style->nImageOffset;
    m_nTextOffset = style->nTextOffset;
    m_nBackground = style->nBackground;
    m_nGradient = style->nGradient;
    UpdateData(false);
}

bool CItemStatePage::OnKillActive() {
    const bool ok = UpdateData(true);
    ItemStateStyle* style = CurrentStyle();
    if (style == nullptr)
        return ok;
    // The style is written even when a check failed; members skipped by that pass carry the values
    // loaded by OnSetActive or an earlier read.
    style->clrBack = m_clrBack;
    style->nBorder = m_nBorder;
    style->nImageAlign = m_nImageAlign;
    style->nTextAlign = m_nTextAlign;
    style->nImageOffset = m_nImageOffset;
    style->nTextOffset = m_nTextOffset;
    style->nBackground = m_nBackground;
    style->nGradient = m_nGradient;
    return ok;
}

void CItemStatePage::OnColor() {
    AskButtonColor(this, m_pColor);
}

void CItemStatePage::OnFont() {
    // The page's boxes are only read here; a failing one stops the button with its message.
    if (!UpdateData(true))
        return;
    ItemStateStyle* style = CurrentStyle();
    if (style == nullptr)
        return;
    CDlgFont dialog(this);
    // The current item's label, with CR LF turned into '\n', is the font sample; with no item the
    // sample is the word item.
    QString sample = QStringLiteral("item");
    if (const CZephraItem* item = Owner().CurrentItem())
        sample = QString::fromStdString(item->m_strLabel)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The sample is drawn on the background color just read from the page, not the stored one.
    dialog.SetSample(sample, m_clrBack);
    dialog.m_nFont = style->nFont;
    dialog.m_clrText = style->clrText;
    dialog.m_nFontSize = style->nFontSize;
    dialog.m_nFontStyle = style->nFontStyle;
    dialog.m_nEffect = style->nEffect;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog may have run a nested event loop: look the style up again.
    style = CurrentStyle();
    if (style == nullptr)
        return;
    style->nFont = dialog.m_nFont;
    style->clrText = dialog.m_clrText;
    style->nFontSize = dialog.m_nFontSize;
    style->nFontStyle = dialog.m_nFontStyle;
    style->nEffect = dialog.m_nEffect;
    // Reports the font change to the tree under the name Font.
    if (Tree() != nullptr)
        Tree()->PageStored(tr("Font"));
}

// Only the Normal page passes true, putting its gradient radios before the background list in
// UpdateData.
CItemNormalPage::CItemNormalPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CItemStatePage(IDD, &CZephraBody::m_styleNormal, true, owner, tree, parent) {}

CItemClickPage::CItemClickPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CItemStatePage(IDD, &CZephraBody::m_styleClick, false, owner, tree, parent) {}

CItemMouseOverPage::CItemMouseOverPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CItemStatePage(IDD, &CZephraBody::m_styleOver, false, owner, tree, parent) {}

QStringList CItemStatePage::ApplyChoices() {
    // The index of each entry is the choice OnApplyTo acts on: 0 sub menus, 1 same depth, 2 whole
    // tree.
    return {tr("The sub menus below this menu"), tr("Every menu at this depth"),
            tr("The whole tree")};
}

void CItemStatePage::OnCopyFromNormal() {
    ItemStateStyle* style = CurrentStyle();
    if (style == nullptr)
        return;
    // What the page shows is stored first, as a step of its own.
    OnKillActive();
    if (Tree() != nullptr)
        Tree()->PageStored(QString());
    CZephraBody* menu = Owner().CurrentMenu();
    // Assigns the whole Normal style, font fields included, to this page's style of the current
    // menu.
    auto copy = [&] { *style = menu->m_styleNormal; };
    if (Tree() != nullptr)
        Tree()->ChangeTree(tr("Copy from Normal"), copy);
    else
        copy();
    // Shows the copied values, since the controls still hold the ones stored above.
    OnSetActive();
}

void CItemStatePage::OnApplyTo() {
    ItemStateStyle* style = CurrentStyle();
    if (style == nullptr)
        return;
    const QStringList choices = ApplyChoices();
    int choice = -1;
    // An answer supplied through AskPromptAnswerer replaces the dialog; only when it gives no
    // valid value is the user asked.
    const QVariant answer = AskPromptAnswerer(kPromptApplyStyleTo, {{kPromptChoices, choices}});
    if (answer.isValid()) {
        choice = answer.toInt();
    } else {
        bool ok = false;
        // A non-editable list starting at the first entry; cancelling gives -1.
        const QString chosen =
            QInputDialog::getItem(this, tr("Apply to"), tr("Apply to:"), choices, 0, false, &ok);
        choice = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    }
    // Out-of-range answers, from the answerer or a cancelled dialog, leave every style as it is.
    if (choice < 0 || choice >= choices.size())
        return;
    OnKillActive();
    if (Tree() != nullptr)
        Tree()->PageStored(QString());
    CZephraBody* menu = Owner().CurrentMenu();
    // The values are copied once before the walk, so every target receives the style as
    // OnKillActive stored it.
    const ItemStateStyle values = *style;
    const auto field = m_pStyle;
    auto apply = [&] {
        std::vector<CZephraBody*> targets;
        // Choice 0 takes only the menus below the current one, never the current menu itself.
        if (choice == 0) {
            targets = MenusBelow(*menu);
        } else {
            const auto all = MenusWithDepth(Owner().Applet());
            // If the current menu is not found, depth stays -1 and the same-depth choice matches
            // no menu; the whole-tree choice ignores depth and includes the current menu.
            int depth = -1;
            for (const auto& [candidate, level] : all)
                if (candidate == menu)
                    depth = level;
            for (const auto& [candidate, level] : all)
                if (choice == 2 || level == depth)
                    targets.push_back(candidate);
        }
        // Only the field chosen by m_pStyle changes, so applying the Click style leaves the
        // targets' Normal and Mouse Over styles alone.
        for (CZephraBody* target : targets)
            target->*field = values;
    };
    if (Tree() != nullptr)
        Tree()->ChangeTree(tr("Apply to"), apply);
    else
        apply();
}
