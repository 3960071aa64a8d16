/*
 * Builds a file-choice dialog from row specs: each row pairs a path box with a "..." browse
 * button, and an "Apply to" group picks one of three scopes. The paths and web paths live in
 * m_rows and the scope in m_nApplyTo. ShowValues copies them into the controls and ReadValues
 * copies them back, so browsing and OK read the controls first. CDlgItemImage (three rows) and
 * CDlgItemAudio (two rows) are its two configurations. The dialog id names the object and chooses
 * the help context for F1 and the Help button.
 */
#include "component/designer/dialogs/itemfilesdialog.h"

#include "component/componentids.h"
#include "component/designer/dialogs/webpathfiledialog.h"
#include "component/designer/pages/pagekit.h"
#include "component/server/ui/help.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace pagekit;

CDlgItemFiles::CDlgItemFiles(int dialogId, const QString& caption, const QString& filter,
                             const std::vector<RowSpec>& rows, QWidget* parent)
    : QDialog(parent), m_nDialogId(dialogId), m_strFilter(filter), m_rows(rows.size()) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(caption);

    auto* grid = new QGridLayout;
    for (size_t i = 0; i < rows.size(); ++i) {
        QLineEdit* edit = Edit(this, rows[i].editId);
        // Widths follow the font: about 40 average characters for a path, and the button fits
        // "...." plus 16 pixels.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        QPushButton* browse = Button(this, rows[i].browseId, QStringLiteral("..."));
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        const int row = static_cast<int>(i);
        grid->addWidget(Label(this, tr(rows[i].label), edit), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        m_edits.push_back(edit);
        // Each button captures its row index i, which indexes m_edits and m_rows in step.
        connect(browse, &QPushButton::clicked, this, [this, i] { OnBrowse(i); });
    }

    auto* apply = new QGroupBox(tr("Apply to"), this);
    // The constants name the radio positions, and m_nApplyTo holds the same index.
    m_pApply[kOnlyThisItem] = Radio(apply, IDC_FILES_ONLY_THIS_ITEM, tr("Only This Item"));
    m_pApply[kSameMenu] = Radio(apply, IDC_FILES_SAME_MENU, tr("All the Items in the Same Menu"));
    m_pApply[kAllItems] = Radio(apply, IDC_FILES_ALL_ITEMS, tr("All the Items"));
    auto* applyLayout = new QVBoxLayout(apply);
    for (QRadioButton* radio : m_pApply)
        applyLayout->addWidget(radio);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    Name(ok, IDC_BUTTON_OK);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    Name(cancel, IDC_BUTTON_CANCEL);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    Name(help, IDC_BUTTON_HELP);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowComponentHelp(this, kComponentHelpBase + m_nDialogId); });

    auto* lower = new QHBoxLayout;
    lower->addWidget(apply, 1);
    lower->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lower);
    // Fills the controls before any show event; at this point the paths are still the empty
    // defaults.
    ShowValues();
}

void CDlgItemFiles::ShowValues() {
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(QString::fromStdString(m_rows[i].path));
    for (int i = 0; i < 3; ++i)
        m_pApply[i]->setChecked(i == m_nApplyTo);
}

void CDlgItemFiles::ReadValues() {
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_rows[i].path = m_edits[i]->text().toStdString();
    // If no radio is checked, m_nApplyTo keeps its previous value.
    for (int i = 0; i < 3; ++i)
        if (m_pApply[i]->isChecked())
            m_nApplyTo = i;
}

void CDlgItemFiles::OnBrowse(size_t row) {
    // All edits are read first, because ShowValues after a choice rewrites every box from m_rows
    // and would otherwise lose typed text.
    ReadValues();
    const auto choice =
        CWebPathFileDialog::Choose(this, m_strFilter, QString::fromStdString(m_rows[row].path),
                                   QString::fromStdString(m_rows[row].webPath));
    // A cancelled browse changes nothing; the typed text is already in m_rows.
    if (!choice)
        return;
    // The choice sets both the path shown in the box and the web path kept beside it. The web path
    // has no control of its own and is handed to the row's next browse.
    m_rows[row].path = choice->path.toStdString();
    m_rows[row].webPath = choice->webPath.toStdString();
    ShowValues();
}

void CDlgItemFiles::showEvent(QShowEvent* event) {
    // Only a show made by the program reloads the controls; a spontaneous one keeps the user's
    // edits.
    if (!event->spontaneous())
        ShowValues();
    QDialog::showEvent(event);
}

void CDlgItemFiles::accept() {
    // Nothing is checked here: the controls are read into m_rows and m_nApplyTo, and the dialog
    // always closes with OK.
    ReadValues();
    QDialog::accept();
}

void CDlgItemFiles::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowComponentHelp(this, kComponentHelpBase + m_nDialogId);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The filter is translated in the CWebPathFileDialog context; the row labels are only marked here
// and are translated by tr in the constructor. The mouse-over and click browse ids are shared with
// the audio dialog.
CDlgItemImage::CDlgItemImage(QWidget* parent)
    : CDlgItemFiles(
          IDD, tr("Image"), QCoreApplication::translate("CWebPathFileDialog", kImageFilesFilter),
          {{QT_TRANSLATE_NOOP("CDlgItemFiles", "Normal:"), IDC_IMAGE_NORMAL,
            IDC_IMAGE_BROWSE_NORMAL},
           {QT_TRANSLATE_NOOP("CDlgItemFiles", "Mouse Over:"), IDC_IMAGE_MOUSE_OVER,
            IDC_FILES_BROWSE_MOUSE_OVER},
           {QT_TRANSLATE_NOOP("CDlgItemFiles", "Click:"), IDC_IMAGE_CLICK, IDC_FILES_BROWSE_CLICK}},
          parent) {}

// Two rows only, mouse over and click, so OnBrowse's row index runs from 0 to 1 here.
CDlgItemAudio::CDlgItemAudio(QWidget* parent)
    : CDlgItemFiles(
          IDD, tr("Audio"), tr("Audio Files(*.au) | *.au"),
          {{QT_TRANSLATE_NOOP("CDlgItemFiles", "Mouse Over:"), IDC_AUDIO_MOUSE_OVER,
            IDC_FILES_BROWSE_MOUSE_OVER},
           {QT_TRANSLATE_NOOP("CDlgItemFiles", "Click:"), IDC_AUDIO_CLICK, IDC_FILES_BROWSE_CLICK}},
          parent) {}
