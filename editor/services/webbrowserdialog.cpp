/*
 * A modal dialog that edits a CBrowserChoice through three radio buttons: default browser, a known
 * browser, or a user-specified program. The button ids 0, 1 and 2 serve both as RadioIndex and as
 * the case in Choice. The constructor builds the layout, fills the list of known browsers and
 * selects the controls from the choice. Choice starts from the original choice and overwrites only
 * the fields of the checked button. accept refuses OK when the user-specified button is checked
 * and the path is empty. ChooseWebBrowser runs the dialog and copies the result back only on OK.
 */
#include "editor/services/webbrowserdialog.h"

#include "editor/resource.h"
#include "editor/services/servicesprompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ids;

namespace {

// Radio button index <-> browser mode.
int RadioOfMode(int32_t mode) {
    // Any mode other than known or specified, kBrowserDefault and unexpected values alike, selects
    // button 0.
    switch (mode) {
    case kBrowserKnown:
        return 1;
    case kBrowserSpecified:
        return 2;
    default:
        return 0;
    }
}

} // namespace

CDlgWebBrowser::CDlgWebBrowser(const CBrowserChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice) {
    setObjectName(QString::number(IDD_WEB_BROWSER));
    setWindowTitle(tr("Web Browser"));
    setProperty("zephraHelpContext", HelpContextOfDialog(IDD_WEB_BROWSER));

    auto* group = new QGroupBox(tr("Web Browser"), this);
    auto* useDefault = new QRadioButton(tr("Use default browser"), group);
    useDefault->setObjectName(QString::number(IDC_BROWSER_DEFAULT));
    auto* useKnown = new QRadioButton(tr("Choose from known browsers"), group);
    useKnown->setObjectName(QString::number(IDC_BROWSER_KNOWN));
    auto* useProgram = new QRadioButton(tr("User specified browser"), group);
    useProgram->setObjectName(QString::number(IDC_BROWSER_USER));
    m_pRadios = new QButtonGroup(this);
    // These ids are what checkedId returns, so they must stay 0, 1 and 2 to match RadioOfMode,
    // Choice and accept.
    m_pRadios->addButton(useDefault, 0);
    m_pRadios->addButton(useKnown, 1);
    m_pRadios->addButton(useProgram, 2);

    m_pKnown = new QComboBox(group);
    m_pKnown->setObjectName(QString::number(IDC_BROWSER_LIST));
    m_pKnown->setEditable(false);
    // The list and the path field share a minimum width of 240 so their rows line up.
    m_pKnown->setMinimumWidth(240);
    m_pPath = new QLineEdit(group);
    m_pPath->setObjectName(QString::number(IDC_BROWSER_PATH));
    m_pPath->setMinimumWidth(240);
    auto* browse = new QPushButton(QStringLiteral("..."), group);
    browse->setObjectName(QString::number(IDC_BROWSER_BROWSE));
    // Without autoDefault the "..." button never becomes the default button when it has focus, so
    // Enter still presses OK.
    browse->setAutoDefault(false);
    // The button is as wide as its text plus 24 pixels of padding.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);

    // The 24-pixel indent places the list, the label and the path under the radio buttons they
    // belong to.
    const int indent = 24;
    auto* knownRow = new QHBoxLayout;
    knownRow->addSpacing(indent);
    knownRow->addWidget(m_pKnown, 1);
    auto* labelRow = new QHBoxLayout;
    labelRow->addSpacing(indent);
    labelRow->addWidget(new QLabel(tr("Execute File:"), group));
    auto* pathRow = new QHBoxLayout;
    pathRow->addSpacing(indent);
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(browse);

    auto* inner = new QVBoxLayout(group);
    inner->addWidget(useDefault);
    inner->addWidget(useKnown);
    inner->addLayout(knownRow);
    inner->addWidget(useProgram);
    inner->addLayout(labelRow);
    inner->addLayout(pathRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgWebBrowser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgWebBrowser::reject);
    connect(browse, &QPushButton::clicked, this, &CDlgWebBrowser::OnBrowse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // The list is filled from a fresh CKnownBrowsers, and the stored index is checked against that
    // same object's Count.
    const CKnownBrowsers known;
    for (const std::string& name : known.Names())
        m_pKnown->addItem(QString::fromStdString(name));
    // An index that names no entry shows no selection.
    m_pKnown->setCurrentIndex(choice.m_nKnownIndex >= 0 && choice.m_nKnownIndex < known.Count()
                                  ? choice.m_nKnownIndex
                                  : -1);
    // RadioOfMode only returns 0, 1 or 2, and each was added to the group, so button() is never
    // null here.
    m_pRadios->button(RadioOfMode(choice.m_nMode))->setChecked(true);
    m_pPath->setText(QString::fromStdString(choice.m_strSpecifiedPath));
}

int CDlgWebBrowser::RadioIndex() const {
    // The group is exclusive and the constructor checks one button, so after construction a button
    // is checked; the default case in Choice also covers -1.
    return m_pRadios->checkedId();
}

CBrowserChoice CDlgWebBrowser::Choice() const {
    // Starting from the copy keeps the fields that the checked button does not own. Choosing the
    // default browser keeps the old path and index, so switching back later finds them again.
    CBrowserChoice choice = m_choice;
    switch (RadioIndex()) {
    case 1:
        choice.m_nMode = kBrowserKnown;
        // This is -1 when the list is empty or has no selection.
        choice.m_nKnownIndex = m_pKnown->currentIndex();
        break;
    case 2:
        choice.m_nMode = kBrowserSpecified;
        choice.m_strSpecifiedPath = m_pPath->text().toStdString();
        break;
    default:
        choice.m_nMode = kBrowserDefault;
        break;
    }
    return choice;
}

void CDlgWebBrowser::OnBrowse() {
    const QString path =
        ServicesPrompt().ChooseOpenFile(this, tr("Open"), QString(), tr(kBrowserFileFilter), true);
    // A cancelled chooser returns an empty path and leaves the field as it was.
    if (!path.isEmpty())
        m_pPath->setText(path);
}

void CDlgWebBrowser::accept() {
    // Only an empty path is refused; this check does not otherwise test the text.
    if (RadioIndex() == 2 && m_pPath->text().isEmpty()) {
        ServicesPrompt().Message(this, tr(kMsgSpecifyBrowser));
        m_pPath->setFocus();
        // Returning without QDialog::accept keeps the dialog open with the path field focused.
        return;
    }
    QDialog::accept();
}

bool ChooseWebBrowser(CBrowserChoice& choice, QWidget* parent) {
    CDlgWebBrowser dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On cancel the function returns before this line, so choice keeps its old value.
    choice = dialog.Choice();
    return true;
}
