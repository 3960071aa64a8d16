/*
 * Builds the Font dialog from controls named by their ids, and exchanges the five public values
 * with those controls through CDataExchange. The values reach the controls each time the program
 * shows the dialog; they are read back only on OK, and a failed read keeps the dialog open. The
 * sample label is redrawn from the current controls on each change of face, size text, style or
 * colour. Its background comes from SetSample. F1 opens the dialog's help context.
 */
#include "component/designer/dialogs/fontdialog.h"

#include "component/componentids.h"
#include "component/designer/controls/colorbutton.h"
#include "component/designer/pages/dataexchange.h"
#include "component/designer/pages/pagekit.h"
#include "component/designer/pages/updown.h"
#include "component/server/ui/help.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

using namespace pagekit;

CDlgFont::CDlgFont(QWidget* parent) : QDialog(parent) {
    // The object name is the dialog id, just as each control gets its id through Name.
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Font"));

    m_pFont = List(
        this, IDC_FONT_NAME,
        {QStringLiteral("TimesRoman"), QStringLiteral("Helvetica"), QStringLiteral("Courier")});
    m_pColor = new CColorButton(this);
    Name(m_pColor, IDC_FONT_COLOR);
    m_pSize = Edit(this, IDC_FONT_SIZE, true);
    auto* spin = new CUpDownButtons(this);
    Name(spin, IDC_FONT_SIZE_SPIN);
    // The up-down buttons act on the size box over the range 0 to 5000.
    spin->SetBuddy(m_pSize);
    spin->SetRange(0, 5000);
    m_pEffect = List(this, IDC_FONT_EFFECT,
                     {tr("Normal"), tr("Outline"), tr("Sunken"), tr("Bulge"), tr("With Shadow")});

    auto* size = new QHBoxLayout;
    size->setSpacing(0);
    size->addWidget(m_pSize);
    size->addWidget(spin);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, tr("Font Name:"), m_pFont), 0, 0);
    grid->addWidget(m_pFont, 0, 1);
    grid->addWidget(Label(this, tr("Font Color:"), m_pColor), 1, 0);
    grid->addWidget(m_pColor, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label(this, tr("Font Size:"), m_pSize), 2, 0);
    grid->addLayout(size, 2, 1);
    grid->addWidget(Label(this, tr("Special Effects:"), m_pEffect), 3, 0);
    grid->addWidget(m_pEffect, 3, 1);

    auto* style = new QGroupBox(tr("Font Style"), this);
    // This order is the one handed to the radio exchange in UpdateData, and SampleFont reads index
    // 1 as bold and index 2 as italic.
    m_pStyle[0] = Radio(style, IDC_FONT_PLAIN, tr("Plain"));
    m_pStyle[1] = Radio(style, IDC_FONT_BOLD, tr("Bold"));
    m_pStyle[2] = Radio(style, IDC_FONT_ITALIC, tr("Italic"));
    auto* styleRow = new QHBoxLayout(style);
    for (QRadioButton* radio : m_pStyle)
        styleRow->addWidget(radio);

    // Shows "item" on m_clrSampleBack until SetSample replaces both.
    m_pSample = new QLabel(QStringLiteral("item"), this);
    m_pSample->setObjectName(QStringLiteral("FontSample"));
    m_pSample->setAlignment(Qt::AlignCenter);
    m_pSample->setMinimumSize(200, 56);
    m_pSample->setFrameShape(QFrame::Box);
    // Auto fill lets the Window colour set in UpdateSample paint the label's background.
    m_pSample->setAutoFillBackground(true);

    auto* buttons = new QDialogButtonBox(this);
    Name(buttons->addButton(QDialogButtonBox::Ok), IDC_BUTTON_OK);
    Name(buttons->addButton(QDialogButtonBox::Cancel), IDC_BUTTON_CANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(style);
    layout->addWidget(m_pSample);
    layout->addWidget(buttons);

    // AskButtonColor runs before the redraw, so the sample takes the button's colour as it stands
    // afterwards.
    connect(m_pColor, &CColorButton::clicked, this, [this] {
        AskButtonColor(this, m_pColor);
        UpdateSample();
    });
    connect(m_pFont, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    connect(m_pSize, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
    for (QRadioButton* radio : m_pStyle)
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateSample(); });
    // Draws the sample once for the controls' initial state, before any values are shown.
    UpdateSample();
}

void CDlgFont::SetSample(const QString& text, int32_t background) {
    m_pSample->setText(text.isEmpty() ? QStringLiteral(" ") : text);
    m_clrSampleBack = background;
    UpdateSample();
}

QFont CDlgFont::SampleFont() const {
    // The faces the menu script maps the three names to.
    static const std::pair<const char*, QFont::StyleHint> kFaces[] = {
        {"serif", QFont::Serif}, {"sans-serif", QFont::SansSerif}, {"monospace", QFont::Monospace}};
    // The clamp keeps the index inside the table: no selection (-1) maps to the serif face, and an
    // index past 2 maps to monospace.
    const int face = std::clamp(m_pFont->currentIndex(), 0, 2);
    QFont font(QString::fromLatin1(kFaces[face].first));
    font.setStyleHint(kFaces[face].second);
    int32_t size = 0;
    // A size that does not parse, or is 0 or less, is drawn at 1 pixel. For example, "abc" or "0"
    // give 1, and "100" gives 72 after the cap below.
    if (!ParseInteger(m_pSize->text(), size) || size <= 0)
        size = 1;
    // Kept to what fits a dialog; the stored size is not limited by this.
    font.setPixelSize(std::min<int32_t>(size, 72));
    font.setBold(m_pStyle[1]->isChecked());
    font.setItalic(m_pStyle[2]->isChecked());
    return font;
}

void CDlgFont::UpdateSample() {
    m_pSample->setFont(SampleFont());
    QPalette palette = m_pSample->palette();
    // The text colour is the button's current colour, not m_clrText, so it follows clicks before
    // OK.
    palette.setColor(QPalette::Window, CColorButton::ToQColor(m_clrSampleBack));
    palette.setColor(QPalette::WindowText, CColorButton::ToQColor(m_pColor->Color()));
    m_pSample->setPalette(palette);
}

bool CDlgFont::UpdateData(bool save) {
    // One exchange object runs all five transfers in the same direction; Ok answers whether it
    // succeeded, and accept closes only then.
    CDataExchange dx(this, save);
    dx.ListIndex(m_pFont, m_nFont);
    dx.ListIndex(m_pEffect, m_nEffect);
    dx.Int(m_pSize, m_nFontSize);
    dx.Radio({m_pStyle[0], m_pStyle[1], m_pStyle[2]}, m_nFontStyle);
    dx.Color(m_pColor, m_clrText);
    return dx.Ok();
}

void CDlgFont::ShowValues() {
    // Filling the controls redraws the sample only through the face, size and style signals, not
    // for the colour, so the sample is redrawn here.
    UpdateData(false);
    UpdateSample();
}

void CDlgFont::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system and would overwrite what the user typed; only
    // a show made by the program reloads the values.
    if (!event->spontaneous())
        ShowValues();
    QDialog::showEvent(event);
}

void CDlgFont::accept() {
    // The base accept, which ends exec with OK, runs only after every value was read.
    if (UpdateData(true))
        QDialog::accept();
}

void CDlgFont::keyPressEvent(QKeyEvent* event) {
    // F1 is handled here with this dialog's context (help base plus the dialog id) and is not
    // passed on to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowComponentHelp(this, kComponentHelpBase + IDD);
        return;
    }
    QDialog::keyPressEvent(event);
}
