/*
 * Dialog that takes the name and description of a new template and shows the file it will go to
 * and the templates that already exist. The constructor builds the controls, but the component
 * wrapper is bound only in Initialize, which exec runs first. Initialize fixes the save folder,
 * and OnNameChanged joins that folder with the typed name and the bound ProgID on every edit.
 * accept checks the name and refuses a path that already exists, keeping the dialog open; the
 * getters then return what was accepted.
 */
#include "editor/services/saveastemplatedialog.h"

#include "binding/widgetrules.h"
#include "editor/resource.h"
#include "editor/services/bindingtexts.h"
#include "editor/services/servicesprompt.h"
#include "editor/services/templatestore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

using namespace ids;

CDlgSaveAsTemplate::CDlgSaveAsTemplate(const QString& name, const QString& description,
                                       QWidget* parent)
    : QDialog(parent), m_strName(name), m_strDescription(description) {
    // Each control's objectName is its numeric id, so tests and help can find it.
    setObjectName(QString::number(IDD_SAVE_AS_TEMPLATE));
    setWindowTitle(tr("Save as Template"));
    setProperty("zephraHelpContext", HelpContextOfDialog(IDD_SAVE_AS_TEMPLATE));

    m_pName = new QLineEdit(name, this);
    m_pName->setObjectName(QString::number(IDC_SAVE_TEMPLATE_NAME));
    m_pDescription = new QLineEdit(description, this);
    m_pDescription->setObjectName(QString::number(IDC_SAVE_TEMPLATE_DESCRIPTION));
    m_pPath = new QLabel(this);
    m_pPath->setObjectName(QString::number(IDC_SAVE_TEMPLATE_PATH));
    m_pPath->setWordWrap(true);
    m_pPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pPath->setMinimumWidth(360);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_TEMPLATE_LIST));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumHeight(110);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Name:"), m_pName);
    fields->addRow(tr("Description:"), m_pDescription);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSaveAsTemplate::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSaveAsTemplate::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(tr("Widget's parameters will stored in:"), this));
    layout->addWidget(m_pPath);
    layout->addWidget(new QLabel(tr("Existing Templates:"), this));
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);

    // This is connected after the field was filled with name, so the initial text does not trigger
    // it; Initialize works out the first path itself.
    connect(m_pName, &QLineEdit::textChanged, this, &CDlgSaveAsTemplate::OnNameChanged);
}

CDlgSaveAsTemplate::~CDlgSaveAsTemplate() = default;

bool CDlgSaveAsTemplate::Initialize() {
    // Repeated calls do nothing, so exec can run again without binding a second wrapper or listing
    // the templates twice.
    if (m_bInitialized)
        return true;
    m_pPlaquet = BindTemplateWrapper(this, kMsgSaveTemplateBindFailure);
    if (m_pPlaquet == nullptr)
        return false;
    // The folder must be set before OnNameChanged, which joins it with the name.
    m_strFolder = TemplateSaveFolder(*m_pPlaquet);
    OnNameChanged(m_strName);
    try {
        const CTemplateList list = ListAllTemplates(*m_pPlaquet);
        for (size_t i = 0; i < list.m_titles.size(); ++i)
            m_pList->insertItem(static_cast<int>(i), QString::fromStdString(list.m_titles[i]));
    } catch (const CBindingException& e) {
        ServicesPrompt().Message(this, QString::fromUtf8(e.what()));
    }
    m_bInitialized = true;
    return true;
}

int CDlgSaveAsTemplate::exec() {
    if (!Initialize())
        return Rejected;
    return QDialog::exec();
}

void CDlgSaveAsTemplate::OnNameChanged(const QString& text) {
    m_strName = text;
    // Before Initialize there is no wrapper, so the ProgID passed is empty.
    const std::string progId = m_pPlaquet ? m_pPlaquet->BoundProgID() : std::string();
    m_strPath = QString::fromStdString(TemplatePathFor(m_strFolder, text.toStdString(), progId));
    m_pPath->setText(m_strPath);
}

void CDlgSaveAsTemplate::accept() {
    m_strName = m_pName->text();
    m_strDescription = m_pDescription->text();
    const std::string name = m_strName.toStdString();
    // An empty text means the name is allowed; any other text is shown to the author and the
    // dialog stays open.
    const std::string_view error = TemplateNameError(name);
    if (!error.empty()) {
        ServicesPrompt().Message(this, BindingText(error));
        m_pName->setFocus();
        return;
    }
    // A template of that name in the other folder would be listed twice.
    std::string existing;
    std::error_code ec;
    // symlink_status counts a link at the path even when it leads nowhere; when the status cannot
    // be read, exists gives false and the check moves on to the other folder.
    if (std::filesystem::exists(std::filesystem::symlink_status(m_strPath.toStdString(), ec)))
        existing = m_strPath.toStdString();
    else if (m_pPlaquet)
        existing = ExistingTemplatePath(*m_pPlaquet, name);
    if (!existing.empty()) {
        ServicesPrompt().Message(this, tr("%1 is already exist.Please enter a new template name.\n")
                                           .arg(QString::fromStdString(existing)));
        m_pName->setFocus();
        return;
    }
    // Only here does the dialog close with Accepted; every refusal above returns and leaves it
    // open.
    QDialog::accept();
}
