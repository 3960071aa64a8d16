/*
 * Builds and runs the applet parameters page: the constructor lays out the name and alignment row
 * and the Applet, Loading Message and Background groups, wires the buttons, and shows the class
 * file's local path. Values move in two steps. OnSetActive copies the applet record into the
 * page's members and UpdateData(false) shows them. OnKillActive reads the boxes back with
 * UpdateData(true) and writes all twelve fields to the record. The name box is also stored alone
 * each time it loses focus. The browse buttons and Auto-Calculate Size first read the boxes, stop
 * on a failed check, store their result in the record at once and pass a step label to the tree's
 * PageStored.
 */
#include "component/designer/pages/appletpage.h"

#include "component/designer/controls/colorbutton.h"
#include "component/designer/dialogs/webpathfiledialog.h"
#include "component/designer/pages/dataexchange.h"
#include "component/designer/pages/pagekit.h"
#include "component/designer/pages/updown.h"
#include "component/server/zephra.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace pagekit;

namespace {

// The width and height range, used both by the up-down buttons and by the checks in UpdateData, so
// the two always agree.
constexpr int32_t kMinSize = 0;
constexpr int32_t kMaxSize = 5000;
// Marked with QT_TRANSLATE_NOOP under the page's context, so the tr() calls in the browse handlers
// can translate them later.
const char* const kAudioFilter =
    QT_TRANSLATE_NOOP("CAppletParametersPage", "Audio Files(*.au) | *.au");
const char* const kClassFilter =
    QT_TRANSLATE_NOOP("CAppletParametersPage", "Java Class(*.Class) | *.Class");
// Appended to the applet's class folder to form the text of the read-only Web Path box.
const char* const kClassFileName = "zephracore.class";

} // namespace

CAppletParametersPage::CAppletParametersPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : CDesignerPage(owner, tree, parent) {
    // The page is found by its dialog id written as text.
    setObjectName(QString::number(IDD));

    m_pName = Edit(this, IDC_APPLET_NAME);
    m_pAlign = List(this, IDC_APPLET_ALIGN, {tr("Center"), tr("Left"), tr("Right")});
    auto* top = new QHBoxLayout;
    top->addWidget(Label(this, tr("Name:"), m_pName));
    top->addWidget(m_pName, 1);
    top->addSpacing(8);
    top->addWidget(Label(this, tr("Align:"), m_pAlign));
    top->addWidget(m_pAlign);

    auto* applet = new QGroupBox(tr("Applet"), this);
    m_pWebPath = Edit(applet, IDC_APPLET_WEB_PATH);
    m_pWebPath->setReadOnly(true);
    m_pBrowseCodebase = Button(applet, IDC_APPLET_BROWSE_WEB_PATH, QStringLiteral("..."));
    m_pWidth = Edit(applet, IDC_APPLET_WIDTH, true);
    m_pWidthSpin = new CUpDownButtons(applet);
    Name(m_pWidthSpin, IDC_APPLET_WIDTH_SPIN);
    m_pHeight = Edit(applet, IDC_APPLET_HEIGHT, true);
    m_pHeightSpin = new CUpDownButtons(applet);
    Name(m_pHeightSpin, IDC_APPLET_HEIGHT_SPIN);
    m_pAutoSize = Button(applet, IDC_APPLET_AUTO_SIZE, tr("Auto-Calculate Size"));
    // Each edit is paired with its up-down buttons, which share the range that UpdateData
    // enforces.
    for (auto [edit, spin] : {std::pair{m_pWidth, m_pWidthSpin}, {m_pHeight, m_pHeightSpin}}) {
        spin->SetBuddy(edit);
        spin->SetRange(kMinSize, kMaxSize);
    }
    auto* appletGrid = new QGridLayout(applet);
    appletGrid->addWidget(Label(applet, tr("Web Path:"), m_pWebPath), 0, 0);
    appletGrid->addWidget(m_pWebPath, 0, 1, 1, 3);
    appletGrid->addWidget(m_pBrowseCodebase, 0, 4);
    auto* width = new QHBoxLayout;
    width->setSpacing(0);
    width->addWidget(m_pWidth);
    width->addWidget(m_pWidthSpin);
    auto* height = new QHBoxLayout;
    height->setSpacing(0);
    height->addWidget(m_pHeight);
    height->addWidget(m_pHeightSpin);
    appletGrid->addWidget(Label(applet, tr("Width:"), m_pWidth), 1, 0);
    appletGrid->addLayout(width, 1, 1);
    appletGrid->addWidget(Label(applet, tr("Height:"), m_pHeight), 2, 0);
    appletGrid->addLayout(height, 2, 1);
    // The Auto-Calculate Size button spans the width and height rows, centred vertically beside
    // both.
    appletGrid->addWidget(m_pAutoSize, 1, 2, 2, 3, Qt::AlignVCenter);
    appletGrid->setColumnStretch(1, 1);
    appletGrid->setColumnStretch(3, 1);

    auto* loading = new QGroupBox(tr("Loading Message"), this);
    m_pMessage = Edit(loading, IDC_APPLET_MESSAGE);
    m_pProgressBar = new QCheckBox(tr("With Progress Bar"), loading);
    Name(m_pProgressBar, IDC_APPLET_PROGRESS_BAR);
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->addWidget(Label(loading, tr("Message:"), m_pMessage));
    loadingRow->addWidget(m_pMessage, 1);
    loadingRow->addWidget(m_pProgressBar);

    auto* background = new QGroupBox(tr("Background"), this);
    m_pColor = new CColorButton(background);
    Name(m_pColor, IDC_APPLET_COLOR);
    m_pAudio = Edit(background, IDC_APPLET_AUDIO);
    m_pBrowseAudio = Button(background, IDC_APPLET_BROWSE_AUDIO, QStringLiteral("..."));
    m_pImage = Edit(background, IDC_APPLET_IMAGE);
    m_pBrowseImage = Button(background, IDC_APPLET_BROWSE_IMAGE, QStringLiteral("..."));
    auto* display = new QGroupBox(tr("Display Image"), background);
    m_pSpecifyPosition = Radio(display, IDC_APPLET_SPECIFY_POSITION, tr("Specify Position"));
    m_pTile = Radio(display, IDC_APPLET_TILE, tr("Tile"));
    m_pX = Edit(display, IDC_APPLET_X, true);
    m_pY = Edit(display, IDC_APPLET_Y, true);
    auto* displayGrid = new QGridLayout(display);
    displayGrid->addWidget(m_pSpecifyPosition, 0, 0, 1, 2);
    displayGrid->addWidget(m_pTile, 0, 2, 1, 2);
    displayGrid->addWidget(Label(display, tr("X Pos:"), m_pX), 1, 0);
    displayGrid->addWidget(m_pX, 1, 1);
    displayGrid->addWidget(Label(display, tr("Y Pos:"), m_pY), 1, 2);
    displayGrid->addWidget(m_pY, 1, 3);
    auto* backGrid = new QGridLayout(background);
    backGrid->addWidget(Label(background, tr("Color:"), m_pColor), 0, 0);
    backGrid->addWidget(m_pColor, 0, 1, Qt::AlignLeft);
    backGrid->addWidget(Label(background, tr("Audio:"), m_pAudio), 1, 0);
    backGrid->addWidget(m_pAudio, 1, 1);
    backGrid->addWidget(m_pBrowseAudio, 1, 2);
    backGrid->addWidget(Label(background, tr("Image:"), m_pImage), 2, 0);
    backGrid->addWidget(m_pImage, 2, 1);
    backGrid->addWidget(m_pBrowseImage, 2, 2);
    backGrid->addWidget(display, 3, 0, 1, 3);
    backGrid->setColumnStretch(1, 1);

    // The three "..." buttons get the same width: the text "...." plus 16 pixels.
    for (QPushButton* browse : {m_pBrowseCodebase, m_pBrowseAudio, m_pBrowseImage})
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(applet);
    page->addWidget(loading);
    page->addWidget(background);
    page->addStretch(1);

    Compact(this);
    // The class file's local path is shown, never stored.
    m_pWebPath->setText(QString::fromStdString(Owner().Applet().m_strClassFolder) +
                        QString::fromLatin1(kClassFileName));
    // Keeps the start of a long path visible in the box.
    m_pWebPath->setCursorPosition(0);

    // The filter catches the name box losing focus, so a rename reaches the record and the tree
    // without leaving the page.
    m_pName->installEventFilter(this);
    connect(m_pSpecifyPosition, &QRadioButton::clicked, this, [this] { EnablePosition(); });
    connect(m_pTile, &QRadioButton::clicked, this, [this] { EnablePosition(); });
    connect(m_pColor, &CColorButton::clicked, this, [this] { OnColor(); });
    connect(m_pBrowseImage, &QPushButton::clicked, this, [this] { OnBrowseImage(); });
    connect(m_pBrowseAudio, &QPushButton::clicked, this, [this] { OnBrowseAudio(); });
    connect(m_pBrowseCodebase, &QPushButton::clicked, this, [this] { OnBrowseCodebase(); });
    connect(m_pAutoSize, &QPushButton::clicked, this, [this] { OnAutoCalculateSize(); });
}

// The boxes are exchanged in the order of these calls, which is the order the boxes are checked,
// so keep that order in mind when adding a box.
bool CAppletParametersPage::UpdateData(bool save) {
    CDataExchange dx(this, save, this);
    dx.IntRange(m_pHeight, m_nHeight, kMinSize, kMaxSize);
    dx.ListIndex(m_pAlign, m_nAlign);
    dx.Text(m_pName, m_strName);
    dx.IntRange(m_pWidth, m_nWidth, kMinSize, kMaxSize);
    dx.Int(m_pX, m_nImageX);
    // The stored mode is the index in this list, so the order of the two buttons fixes its value.
    dx.Radio({m_pSpecifyPosition, m_pTile}, m_nImageMode);
    dx.Text(m_pImage, m_strImage);
    dx.Int(m_pY, m_nImageY);
    dx.Text(m_pAudio, m_strAudio);
    dx.Check(m_pProgressBar, m_bProgressBar);
    dx.Text(m_pMessage, m_strLoadingMessage);
    dx.Color(m_pColor, m_clrBack);
    return dx.Ok();
}

// Copies the record into the members, shows them, then sets the X and Y boxes to match the
// placement shown.
void CAppletParametersPage::OnSetActive() {
    const CAppletParameters& applet = Owner().Applet();
    m_strAudio = applet.m_strAudio;
    m_clrBack = applet.m_clrBack;
    m_strImage = applet.m_strImage;
    m_nAlign = applet.m_nAlign;
    m_nHeight = applet.m_nHeight;
    m_strName = applet.m_strName;
    m_nWidth = applet.m_nWidth;
    m_strLoadingMessage = applet.m_strLoadingMessage;
    m_bProgressBar = applet.m_bProgressBar;
    m_nImageMode = applet.m_nImageMode;
    m_nImageX = applet.m_nImageX;
    m_nImageY = applet.m_nImageY;
    UpdateData(false);
    EnablePosition();
}

// The fields are written back even when a check failed; the caller gets ok and decides whether the
// page may be left.
bool CAppletParametersPage::OnKillActive() {
    const bool ok = UpdateData(true);
    CAppletParameters& applet = Owner().Applet();
    applet.m_strAudio = m_strAudio;
    applet.m_clrBack = m_clrBack;
    applet.m_strImage = m_strImage;
    applet.m_nAlign = m_nAlign;
    applet.m_nHeight = m_nHeight;
    applet.m_strName = m_strName;
    applet.m_nWidth = m_nWidth;
    applet.m_strLoadingMessage = m_strLoadingMessage;
    applet.m_bProgressBar = m_bProgressBar;
    applet.m_nImageMode = m_nImageMode;
    applet.m_nImageX = m_nImageX;
    applet.m_nImageY = m_nImageY;
    // The tree is optional; without it the root's text is not updated.
    if (Tree() != nullptr)
        Tree()->SetSelectedNodeText(QString::fromStdString(applet.m_strName));
    return ok;
}

// Only the name is read, so this never triggers the checks on the other boxes.
void CAppletParametersPage::StoreName() {
    // Only the name box is read here: leaving it must not raise messages about other boxes.
    m_strName = m_pName->text().toStdString();
    Owner().Applet().m_strName = m_strName;
    if (Tree() != nullptr)
        Tree()->SetSelectedNodeText(QString::fromStdString(m_strName));
}

// Every event, including the focus-out, is passed on to the base filter, so none is swallowed
// here.
bool CAppletParametersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pName && event->type() == QEvent::FocusOut)
        StoreName();
    return CDesignerPage::eventFilter(watched, event);
}

// X and Y stay enabled unless Tile is checked, including when neither button is checked.
void CAppletParametersPage::EnablePosition() {
    const bool specify = !m_pTile->isChecked();
    m_pX->setEnabled(specify);
    m_pY->setEnabled(specify);
}

void CAppletParametersPage::OnColor() {
    AskButtonColor(this, m_pColor);
}

void CAppletParametersPage::OnBrowseImage() {
    // A box that fails its check stops the button: showing the boxes again afterwards would
    // throw away what was typed.
    if (!UpdateData(true))
        return;
    CAppletParameters& applet = Owner().Applet();
    // The image filter comes from the dialog's own translation context, unlike the audio and class
    // filters, which use this page's context.
    const auto choice = CWebPathFileDialog::Choose(
        this, QCoreApplication::translate("CWebPathFileDialog", kImageFilesFilter),
        QString::fromStdString(m_strImage), QString::fromStdString(applet.m_strImageWeb));
    // A cancelled dialog leaves both the page and the record unchanged.
    if (!choice)
        return;
    // The local path goes to the page member and reaches the record only at kill-active, while the
    // web path is written to the record at once.
    m_strImage = choice->path.toStdString();
    applet.m_strImageWeb = choice->webPath.toStdString();
    // Shows the new image path in its box.
    UpdateData(false);
    if (Tree() != nullptr)
        Tree()->PageStored(tr("Background Image"));
}

void CAppletParametersPage::OnBrowseAudio() {
    if (!UpdateData(true))
        return;
    CAppletParameters& applet = Owner().Applet();
    const auto choice =
        CWebPathFileDialog::Choose(this, tr(kAudioFilter), QString::fromStdString(m_strAudio),
                                   QString::fromStdString(applet.m_strAudioWeb));
    if (!choice)
        return;
    // The same split as for the image: the local audio path waits for kill-active, the web path is
    // stored now.
    m_strAudio = choice->path.toStdString();
    applet.m_strAudioWeb = choice->webPath.toStdString();
    UpdateData(false);
    if (Tree() != nullptr)
        Tree()->PageStored(tr("Background Sound"));
}

void CAppletParametersPage::OnBrowseCodebase() {
    if (!UpdateData(true))
        return;
    CAppletParameters& applet = Owner().Applet();
    // Only the web folder is taken: the class file always comes from the component's folder,
    // and need not be there (it is not shipped), so any name confirms the choice.
    const auto choice =
        CWebPathFileDialog::Choose(this, tr(kClassFilter), m_pWebPath->text(),
                                   QString::fromStdString(applet.m_strCodebase), false);
    if (!choice)
        return;
    // Only the codebase changes; the Web Path box keeps showing the local class file.
    applet.m_strCodebase = choice->webPath.toStdString();
    // Shows the boxes again after reading them earlier, so nothing typed before the dialog opened
    // is lost.
    UpdateData(false);
    if (Tree() != nullptr)
        Tree()->PageStored(tr("Applet Web Path"));
}

void CAppletParametersPage::OnAutoCalculateSize() {
    if (!UpdateData(true))
        return;
    CAppletParameters& applet = Owner().Applet();
    // The extent is reset before the visible menus add their rectangles, so a previous calculation
    // does not carry over.
    applet.m_rcExtent = CRect{};
    for (const auto& menu : applet.m_menus)
        if (menu->m_bVisible != 0)
            applet.AccumulateExtent(menu.get(), 0, 0);
    const CRect& extent = applet.m_rcExtent;
    // Computed in 64 bits and clamped to the int32 range, so a very wide extent cannot overflow.
    // For example, left 10 and right 210 give 210 - 10 + 4 = 204.
    m_nWidth = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(extent.right) - extent.left + 4, INT32_MIN, INT32_MAX));
    m_nHeight = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(extent.bottom) - extent.top + 4, INT32_MIN, INT32_MAX));
    // Written to the record as well as the members, so the size is stored even if the page is not
    // left through kill-active.
    applet.m_nWidth = m_nWidth;
    applet.m_nHeight = m_nHeight;
    // Shows the new width and height in their boxes.
    UpdateData(false);
    if (Tree() != nullptr)
        Tree()->PageStored(tr("Auto-Calculate Size"));
}
