/*
 * A modal dialog over the component's templates. Initialize binds the dialog's own CPlaquet
 * wrapper and fills m_templates, whose titles, descriptions and paths are parallel vectors. Their
 * index matches the list box rows. m_nIndex is the current entry: ShowSelected copies it into the
 * edits and the list box, and OnSelectionChanged follows the author's clicks. Delete removes the
 * file and then the entry. Rename writes the template to a new file through the wrapper, then
 * removes the old file. Both act on the list box's selection through TakeSelection.
 */
#include "editor/services/managetemplatesdialog.h"

#include "binding/widgetrules.h"
#include "editor/resource.h"
#include "editor/services/bindingtexts.h"
#include "editor/services/servicesprompt.h"
#include "editor/services/templatestore.h"
#include "platform/text/pathutil.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

using namespace ids;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CDlgManageTemplates::CDlgManageTemplates(QWidget* parent) : QDialog(parent) {
    // A numeric objectName lets HelpContextOf find the dialog's context by name too; the property
    // set next is checked first and gives the same value.
    setObjectName(QString::number(IDD_MANAGE_TEMPLATES));
    setWindowTitle(tr("Manage Templates"));
    setProperty("zephraHelpContext", HelpContextOfDialog(IDD_MANAGE_TEMPLATES));

    m_pName = new QLineEdit(this);
    // Children carry control ids as names; HelpContextOf reads names only on windows, so these do
    // not affect help.
    m_pName->setObjectName(QString::number(IDC_MANAGE_NAME));
    m_pDescription = new QLineEdit(this);
    m_pDescription->setObjectName(QString::number(IDC_MANAGE_DESCRIPTION));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_MANAGE_LIST));
    // With single selection, the first selected item that ListSelection reads is the only one.
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumHeight(140);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* rename = new QPushButton(tr("Rename"), this);
    rename->setObjectName(QString::number(IDC_MANAGE_RENAME));
    // Rename and Delete never take the default role from OK, even while they have focus.
    rename->setAutoDefault(false);
    auto* remove = new QPushButton(tr("Delete"), this);
    remove->setObjectName(QString::number(IDC_MANAGE_DELETE));
    remove->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Name:"), m_pName);
    fields->addRow(tr("Description:"), m_pDescription);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(tr("Templates List:"), this));
    listColumn->addWidget(m_pList, 1);
    auto* buttonColumn = new QVBoxLayout;
    // Moves the buttons down by about one text line, so OK lines up with the list rather than with
    // its label.
    buttonColumn->addSpacing(m_pList->fontMetrics().height() + 6);
    buttonColumn->addWidget(ok);
    buttonColumn->addWidget(rename);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(listColumn, 1);
    lower->addLayout(buttonColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lower, 1);
    setMinimumWidth(480);

    // OK only closes the dialog; Rename and Delete have already changed the files on disk.
    connect(ok, &QPushButton::clicked, this, &CDlgManageTemplates::accept);
    connect(rename, &QPushButton::clicked, this, &CDlgManageTemplates::OnRename);
    connect(remove, &QPushButton::clicked, this, &CDlgManageTemplates::OnDelete);
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            &CDlgManageTemplates::OnSelectionChanged);
}

CDlgManageTemplates::~CDlgManageTemplates() = default;

bool CDlgManageTemplates::Initialize() {
    // A second call, such as exec after an explicit Initialize, neither rebinds nor fills the list
    // twice.
    if (m_bInitialized)
        return true;
    m_pPlaquet = BindTemplateWrapper(this, kMsgManageTemplatesFailure);
    // The failure text and the dialog are handed to BindTemplateWrapper; nothing more is shown
    // here.
    if (m_pPlaquet == nullptr)
        return false;
    try {
        // On a binding error the message is shown, and the dialog still opens with m_templates
        // unchanged.
        m_templates = ListAllTemplates(*m_pPlaquet);
    } catch (const CBindingException& e) {
        ServicesPrompt().Message(this, QString::fromUtf8(e.what()));
    }
    {
        // Blocked so that inserting rows cannot run OnSelectionChanged before m_nIndex is set.
        const QSignalBlocker block(m_pList);
        for (size_t i = 0; i < m_templates.m_titles.size(); ++i)
            m_pList->insertItem(static_cast<int>(i), Q(m_templates.m_titles[i]));
    }
    // The first template is current, or -1 when there are none.
    m_nIndex = m_templates.m_titles.empty() ? -1 : 0;
    ShowSelected();
    m_bInitialized = true;
    return true;
}

int CDlgManageTemplates::exec() {
    if (!Initialize())
        return Rejected;
    return QDialog::exec();
}

int CDlgManageTemplates::ListSelection() const {
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->row(selected.constFirst());
}

void CDlgManageTemplates::ShowSelected() {
    // setCurrentRow would otherwise fire OnSelectionChanged; with the block, this method alone
    // sets m_nIndex and the edits here.
    const QSignalBlocker block(m_pList);
    // An index out of range resets to -1 and empties the edits.
    if (m_nIndex >= 0 && m_nIndex < static_cast<int>(m_templates.m_titles.size())) {
        m_pName->setText(Q(m_templates.m_titles[static_cast<size_t>(m_nIndex)]));
        m_pDescription->setText(Q(m_templates.m_descriptions[static_cast<size_t>(m_nIndex)]));
        m_pList->setCurrentRow(m_nIndex);
    } else {
        m_nIndex = -1;
        m_pName->clear();
        m_pDescription->clear();
        m_pList->clearSelection();
    }
}

void CDlgManageTemplates::OnSelectionChanged() {
    const int row = ListSelection();
    // Ignores deselection and a click on the current row, so text the author typed into Name and
    // Description survives.
    if (row < 0 || row == m_nIndex)
        return;
    m_nIndex = row;
    // The item's text equals m_titles[row], because the list is always filled from the titles.
    m_pName->setText(m_pList->item(row)->text());
    m_pDescription->setText(Q(m_templates.m_descriptions[static_cast<size_t>(row)]));
}

void CDlgManageTemplates::Fail(const QString& text) {
    ServicesPrompt().Message(this, text);
}

int CDlgManageTemplates::TakeSelection() {
    const int index = ListSelection();
    if (index < 0) {
        Fail(QCoreApplication::translate("Templates", kMsgSelectTemplateFirst));
        return -1;
    }
    // Adopted so that ShowSelected, after the action, starts from the row the action applied to.
    m_nIndex = index;
    return index;
}

void CDlgManageTemplates::OnDelete() {
    const int index = TakeSelection();
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    const std::string title = m_templates.m_titles[i];
    if (!ServicesPrompt().Confirm(this,
                                  tr("Are you sure to delete \"%1\" template?").arg(Q(title))))
        return;
    // A template that cannot be removed (a read-only installation) stays listed.
    if (std::remove(m_templates.m_paths[i].c_str()) != 0) {
        // The entry stays listed and selected, since nothing has been erased yet.
        Fail(tr(kMsgDeleteTemplateFailure));
        return;
    }
    // All three vectors lose the same index, so they stay parallel with the list rows.
    m_templates.m_titles.erase(m_templates.m_titles.begin() + index);
    m_templates.m_descriptions.erase(m_templates.m_descriptions.begin() + index);
    m_templates.m_paths.erase(m_templates.m_paths.begin() + index);
    {
        const QSignalBlocker block(m_pList);
        // takeItem only detaches the row; delete frees it. The block keeps OnSelectionChanged from
        // running with indexes that have shifted.
        delete m_pList->takeItem(index);
    }
    // Deleting the last row moves back one: with 3 entries and row 2 deleted, the size is 2 and 2
    // > 1, so m_nIndex becomes 1; with one entry it goes from 0 to -1. Otherwise the same index
    // now shows the entry that followed.
    if (m_nIndex > static_cast<int>(m_templates.m_titles.size()) - 1)
        --m_nIndex;
    ShowSelected();
}

void CDlgManageTemplates::OnRename() {
    const int index = TakeSelection();
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    const std::string name = m_pName->text().toStdString();
    const std::string description = m_pDescription->text().toStdString();
    // An empty result means the name passes the binding's rules; the English error is shown
    // through BindingText.
    const std::string_view error = TemplateNameError(name);
    if (!error.empty()) {
        Fail(BindingText(error));
        return;
    }
    // The renamed template stays in the folder it was found in.
    const std::string oldPath = m_templates.m_paths[i];
    const std::string folder = FolderPart(oldPath);
    // The new file goes into the old file's folder, named from the new name and the bound ProgID.
    const std::string newPath = TemplatePathFor(folder, name, m_pPlaquet->BoundProgID());
    std::error_code ec;
    // symlink_status makes even a dangling link at newPath count as taken. A template of that name
    // anywhere ExistingTemplatePath looks blocks the rename too.
    if (std::filesystem::exists(std::filesystem::symlink_status(newPath, ec)) ||
        !ExistingTemplatePath(*m_pPlaquet, name).empty()) {
        Fail(tr("The %1 template has been there,please give a new name!").arg(Q(name)));
        return;
    }
    const std::string oldTitle = m_templates.m_titles[i];
    if (!ServicesPrompt().Confirm(
            this,
            tr("Are you sure to rename \"%1\" template to \"%2\"?").arg(Q(oldTitle), Q(name))))
        return;

    // The old file must go once the new one is written; where it cannot, nothing is started.
    bool renamed = IsWritableFolder(folder);
    // ReadConfigFile loads the old template into the wrapper; only then are title and description
    // set, so the file written carries the old content with the new texts.
    try {
        renamed = renamed && m_pPlaquet->ReadConfigFile(oldPath);
        if (renamed) {
            m_pPlaquet->SetTitle(name);
            m_pPlaquet->SetDescription(description);
            renamed = m_pPlaquet->WriteConfigFile(newPath);
        }
    } catch (const CBindingException&) {
        // A binding error ends in the same rename-failure message, and the old file is kept.
        renamed = false;
    }
    if (!renamed) {
        Fail(QCoreApplication::translate("Templates", kMsgRenameFailure));
        return;
    }
    std::remove(oldPath.c_str());
    // The entry now points at newPath, and the edits' texts become its title and description.
    m_templates.m_titles[i] = name;
    m_templates.m_descriptions[i] = description;
    m_templates.m_paths[i] = newPath;
    {
        const QSignalBlocker block(m_pList);
        // The list is rebuilt from the titles under a block; ShowSelected then reselects m_nIndex,
        // which TakeSelection set to the renamed row.
        m_pList->clear();
        for (const std::string& title : m_templates.m_titles)
            m_pList->addItem(Q(title));
    }
    ShowSelected();
}
