/*
 * Builds the editor's dialogs in code. Each dialog and control is named after its resource id
 * through ids::Name, so they can be found by name. Small helpers give each dialog its id and
 * caption, plus an OK/Cancel box wired to accept and reject. The New dialog puts all component
 * work off until Initialize, which exec() runs first. Initialize binds a private widget only to
 * read the default title, description and template list. The dialog's accept then writes the
 * chosen template, name and description into the document's widget. Both New and Rename run
 * CheckWidgetName in accept, so an invalid name keeps the dialog open.
 */
#include "editor/dialogs.h"

#include "binding/plaquet.h"
#include "binding/widgetrules.h"
#include "editor/icons.h"
#include "editor/prompt.h"
#include "editor/resource.h"
#include "editor/services/bindingtexts.h"
#include "editor/services/templatestore.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// OK and Cancel, named 1 and 2, OK the default.
QDialogButtonBox* OkCancel(QDialog* dialog, bool withCancel = true) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(ids::Name(ids::IDOK));
    // As the default button, OK is what Enter in a line edit presses, so Enter also goes through
    // accept and its name check.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    if (withCancel) {
        QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(ids::Name(ids::IDCANCEL));
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    return box;
}

QLineEdit* Edit(QWidget* parent, int id, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(ids::Name(id));
    return edit;
}

void Prepare(QDialog* dialog, int id, const QString& caption) {
    dialog->setObjectName(ids::Name(id));
    dialog->setWindowTitle(caption);
    // Hides the title bar's context-help button.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

} // namespace

bool CheckWidgetName(QWidget* parent, const QString& name) {
    // An empty error text means the name passes; otherwise BindingText turns the error into the
    // message shown, and the caller keeps its dialog open.
    const std::string_view error = WidgetNameError(name.toStdString());
    if (error.empty())
        return true;
    EditorPrompt().Message(parent, BindingText(error));
    return false;
}

CDlgNewWidget::CDlgNewWidget(CPlaquet& widget, QWidget* parent)
    : QDialog(parent), m_widget(widget) {
    Prepare(this, ids::IDD_NEW_WIDGET, tr("New "));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    m_pName = Edit(this, ids::IDC_NAME);
    grid->addWidget(m_pName, 0, 1);
    grid->addWidget(new QLabel(tr("Description:"), this), 1, 0);
    m_pDescription = Edit(this, ids::IDC_DESCRIPTION);
    grid->addWidget(m_pDescription, 1, 1);

    m_pTemplates = new QListWidget(this);
    m_pTemplates->setObjectName(ids::Name(ids::IDC_TEMPLATE_LIST));
    // One row at most; accept also checks selectedItems, so a current row with nothing selected
    // reads no template.
    m_pTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTemplateDescription = new QLabel(this);
    m_pTemplateDescription->setObjectName(ids::Name(ids::IDC_TEMPLATE_DESCRIPTION));
    m_pTemplateDescription->setWordWrap(true);
    m_pTemplateDescription->setFrameShape(QFrame::StyledPanel);
    m_pTemplateDescription->setMinimumHeight(40);
    m_pTemplateDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each change of current row refreshes the description label; Initialize's setCurrentRow(0)
    // fires this once, so the first template's description shows on opening.
    connect(m_pTemplates, &QListWidget::currentRowChanged, this,
            &CDlgNewWidget::OnSelectionChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("Select a Template:"), this));
    layout->addWidget(m_pTemplates, 1);
    layout->addWidget(m_pTemplateDescription);
    layout->addWidget(OkCancel(this));
    resize(360, 340);
}

CDlgNewWidget::~CDlgNewWidget() = default;

bool CDlgNewWidget::Initialize() {
    // The body runs at most once; a second call, such as exec() after an explicit Initialize,
    // returns the first outcome without binding again.
    if (m_bInitialized)
        return m_bBound;
    m_bInitialized = true;
    // This private widget is separate from the document's, so reading defaults and listing
    // templates leaves the document's widget untouched.
    m_pPrivate = std::make_unique<CPlaquet>(EditorPrompt());
    try {
        // Returning here leaves m_bBound false, so exec() and later Initialize calls answer
        // failure.
        if (!m_pPrivate->CreateFromProgID(kPlaquetProgID))
            return false;
        m_pName->setText(QString::fromStdString(m_pPrivate->GetTitle()));
        m_pDescription->setText(QString::fromStdString(m_pPrivate->GetDescription()));
        // The component's templates and, where that folder is read-only, the author's own.
        CTemplateList list = ListAllTemplates(*m_pPrivate);
        m_titles = std::move(list.m_titles);
        m_descriptions = std::move(list.m_descriptions);
        m_paths = std::move(list.m_paths);
    } catch (const CBindingException& e) {
        EditorPrompt().Message(this, QString::fromStdString(e.what()));
        return false;
    }
    // Titles, descriptions and paths are all used with the same row index, so list row n picks
    // description n and path n.
    for (const std::string& title : m_titles)
        m_pTemplates->addItem(QString::fromStdString(title));
    // With no templates nothing is selected, and accept then sets only the name, description and
    // preview path on the widget's current configuration.
    if (!m_titles.empty())
        m_pTemplates->setCurrentRow(0);
    m_bBound = true;
    return true;
}

int CDlgNewWidget::exec() {
    // Answering Rejected without showing the dialog means a widget that could not bind is handled
    // like Cancel by the caller.
    if (!Initialize())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CDlgNewWidget::OnSelectionChanged() {
    const int row = m_pTemplates->currentRow();
    // Skips the -1 row Qt reports when no row is current.
    if (row >= 0 && row < static_cast<int>(m_descriptions.size()))
        m_pTemplateDescription->setText(QString::fromStdString(m_descriptions[size_t(row)]));
}

void CDlgNewWidget::accept() {
    const QString name = m_pName->text();
    // The name is checked before anything touches the document's widget, so a refused name changes
    // nothing.
    if (!CheckWidgetName(this, name))
        return;
    try {
        const int row = m_pTemplates->currentRow();
        if (row >= 0 && row < static_cast<int>(m_paths.size()) &&
            !m_pTemplates->selectedItems().isEmpty()) {
            const std::string& path = m_paths[size_t(row)];
            // The template is read straight into the document's widget, before the title and
            // description are set on it.
            m_widget.ReadConfigFile(path);
            // A new widget from it would have no menus and look as if the template had none.
            if (m_widget.GetMenuReadError()) {
                const QString unread =
                    texts::Tr(texts::kMenusUnread).arg(QString::fromStdString(path));
                EditorPrompt().Message(this, texts::Tr(texts::kMenusUnreadTemplate).arg(unread));
                // Returning keeps the dialog open so another template can be picked.
                return;
            }
        }
        m_widget.SetTitle(name.toStdString());
        m_widget.SetDescription(m_pDescription->text().toStdString());
        m_widget.SetPreviewPath("");
    } catch (const CBindingException& e) {
        EditorPrompt().Message(this, QString::fromStdString(e.what()));
        return;
    }
    // Reached only when every component call succeeded; the dialog then closes with Accepted.
    QDialog::accept();
}

CDlgRenameWidget::CDlgRenameWidget(const QString& name, const QString& description, QWidget* parent)
    : QDialog(parent) {
    Prepare(this, ids::IDD_RENAME_WIDGET, tr("Rename"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    m_pName = Edit(this, ids::IDC_NAME, name);
    grid->addWidget(m_pName, 0, 1);
    grid->addWidget(new QLabel(tr("Description:"), this), 1, 0);
    m_pDescription = Edit(this, ids::IDC_DESCRIPTION, description);
    grid->addWidget(m_pDescription, 1, 1);
    // A minimum width on the edit column keeps the fields wide, since this dialog sets no size of
    // its own.
    grid->setColumnMinimumWidth(1, 340);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(OkCancel(this));
}

QString CDlgRenameWidget::Name() const {
    return m_pName->text();
}
QString CDlgRenameWidget::Description() const {
    return m_pDescription->text();
}

void CDlgRenameWidget::accept() {
    // The dialog closes only on a valid name; the caller then reads Name() and Description() to
    // apply them.
    if (CheckWidgetName(this, m_pName->text()))
        QDialog::accept();
}

CDlgGetLocalHtml::CDlgGetLocalHtml(const QString& previewPath, QWidget* parent) : QDialog(parent) {
    Prepare(this, ids::IDD_GET_LOCAL_HTML, tr("Get Local HTML"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Current Preview Path:"), this));
    // The field starts at the current preview path; PreviewPath returns whatever the author left
    // there.
    m_pPath = Edit(this, ids::IDC_PREVIEW_PATH, previewPath);
    m_pPath->setMinimumWidth(300);
    layout->addWidget(m_pPath);
    layout->addWidget(OkCancel(this));
}

QString CDlgGetLocalHtml::PreviewPath() const {
    return m_pPath->text();
}

CDlgAbout::CDlgAbout(QWidget* parent) : QDialog(parent) {
    Prepare(this, ids::IDD_ABOUTBOX, tr("About Brimble Zephra"));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(new QLabel(tr("Brimble Zephra Version 2.1"), this), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // About has only OK, which closes it through accept.
    layout->addWidget(OkCancel(this, false));
    setMinimumWidth(300);
}
