/*
 * Shows dialogs that settle clashing file names when resources are copied into a destination
 * folder. CDlgCopyResources lists each CResourceConflicts row as a destination name beside its
 * source path, lets the user edit the names, and on OK writes them back into the rows.
 * CDlgBrowseFiles lists the files already in the destination folder that match semicolon-separated
 * patterns. CDialogConflictResolver shows the copy dialog only on the GUI thread of a QApplication
 * and otherwise hands the rows to the renaming resolver. InstallConflictDialogs and
 * RemoveConflictDialogs put that resolver into the module object and take it out again.
 */
#include "component/server/ui/copyresources.h"

#include "component/server/module.h"
#include "component/server/ui/prompt.h"
#include "platform/text/pathutil.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The previous name lets an edit that empties a name be undone, and the row index ties each item
// to its entry in conflicts.Rows(), so writing back does not depend on the order of the items in
// the tree.
constexpr int kPreviousNameRole = Qt::UserRole + 1;
constexpr int kRowRole = Qt::UserRole + 2;

// Object names are the numeric dialog and control ids as text, so an id of 42 becomes "42".
QString Name(int id) {
    return QString::number(id);
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Files sort by name as the author reads them: letter case does not split the list.
class CFileItem : public QListWidgetItem {
public:
    CFileItem(const QIcon& icon, const QString& name) : QListWidgetItem(icon, name) {}
    // A tie under the case-insensitive compare falls back to a case-sensitive one, so the order
    // stays strict: "A.gif" and "a.gif" compare equal at first, and then "A.gif" sorts first.
    bool operator<(const QListWidgetItem& other) const override {
        const int order = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

} // namespace

// The dialog keeps a reference to conflicts, which must outlive it. The flags give a title bar
// without the usual title-bar buttons.
CDlgCopyResources::CDlgCopyResources(CResourceConflicts& conflicts)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_conflicts(conflicts) {
    setObjectName(Name(IDD_COPY_RESOURCES));
    setWindowTitle(tr("Copy Resources"));

    // Plain text keeps any character in the folder path from being read as markup, and the extra
    // height leaves room for the sunken frame.
    auto* destination =
        new QLabel(tr("Destination Directory: %1").arg(FromStd(conflicts.DestFolder())), this);
    destination->setObjectName(Name(IDC_COPY_DESTINATION));
    destination->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    destination->setTextFormat(Qt::PlainText);
    destination->setMinimumHeight(destination->sizeHint().height() + 4);

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(Name(IDC_COPY_CONFLICT_LIST));
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    const QStringList headings = {tr("Destination File Name"), tr("Resource File")};
    m_pList->setHeaderLabels(headings);
    const QFontMetrics metrics(m_pList->header()->font());
    // Each column is as wide as its heading plus padding, with more room for the longer source
    // paths.
    m_pList->setColumnWidth(0, metrics.horizontalAdvance(headings[0]) + 20);
    m_pList->setColumnWidth(1, metrics.horizontalAdvance(headings[1]) + 140);
    int index = 0;
    for (const CResourceConflict& row : conflicts.Rows()) {
        auto* item = new QTreeWidgetItem(m_pList);
        const QString source = FromStd(row.m_strSourcePath);
        // A row with no destination name shows the file name of its source, so "/res/logo.gif"
        // shows as "logo.gif". accept writes that shown name back, so such a row leaves with the
        // name filled in.
        const QString name = FromStd(row.m_strDestName.empty() ? FileNamePart(row.m_strSourcePath)
                                                               : row.m_strDestName);
        item->setText(0, name);
        item->setText(1, source);
        item->setData(0, kPreviousNameRole, name);
        item->setData(0, kRowRole, index++);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The connection is made after the rows are filled, so filling them never reaches
    // OnItemChanged.
    connect(m_pList, &QTreeWidget::itemChanged, this, &CDlgCopyResources::OnItemChanged);
    // Only the destination name can be edited.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int column) {
                if (column == 0)
                    m_pList->editItem(item, 0);
            });

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(Name(IDC_BUTTON_OK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* browse = new QPushButton(tr("Browse ..."), this);
    browse->setObjectName(Name(IDC_COPY_BROWSE));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CDlgCopyResources::OnBrowse);
    auto* rename = new QPushButton(tr("Rename"), this);
    rename->setObjectName(Name(IDC_COPY_RENAME));
    rename->setAutoDefault(false);
    connect(rename, &QPushButton::clicked, this, &CDlgCopyResources::OnRename);

    auto* note =
        new QLabel(tr("These files' names have already been used in the destination directory. "
                      "If you don't rename the destination file's name, the files with same name "
                      "will be overwritten."),
                   this);
    note->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(browse);
    buttons->addWidget(rename);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_pList, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(destination);
    layout->addLayout(middle, 1);
    layout->addWidget(note);
    resize(560, 300);
}

// Only the destination name column is tracked. Emptying "logo.gif" puts "logo.gif" back, and the
// signal blocker keeps that restoring setText from calling this handler again. A non-empty text
// becomes the name the next empty edit returns to.
void CDlgCopyResources::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (column != 0)
        return;
    // An empty name keeps the one before.
    const QString text = item->text(0);
    if (text.isEmpty()) {
        const QSignalBlocker block(m_pList);
        item->setText(0, item->data(0, kPreviousNameRole).toString());
        return;
    }
    item->setData(0, kPreviousNameRole, text);
}

// With no current item there is nothing to rename, so the user is warned and no editor opens.
void CDlgCopyResources::OnRename() {
    QTreeWidgetItem* item = m_pList->currentItem();
    if (item == nullptr) {
        ComponentPrompt().Message(this, tr("Please select a file to rename first!"),
                                  QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    m_pList->setFocus();
    m_pList->editItem(item, 0);
}

// Shows the GIF, JPEG and AU files already in the destination folder, so the user can see which
// names are taken.
void CDlgCopyResources::OnBrowse() {
    QString folder = FromStd(m_conflicts.DestFolder());
    CDlgBrowseFiles browse(folder, QStringLiteral("*.gif;*.jpg;*.jpeg;*.au"), this);
    browse.exec();
}

void CDlgCopyResources::accept() {
    // A name still being edited counts as entered.
    if (QWidget* editor = m_pList->focusWidget(); editor != nullptr && editor != m_pList)
        m_pList->setFocus();
    // Each item writes its name back to the row its stored index names, and an index outside
    // Rows() is skipped.
    std::vector<CResourceConflict>& rows = m_conflicts.Rows();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        const int row = item->data(0, kRowRole).toInt();
        if (row >= 0 && row < static_cast<int>(rows.size()))
            rows[size_t(row)].m_strDestName = item->text(0).toStdString();
    }
    QDialog::accept();
}

CDlgBrowseFiles::CDlgBrowseFiles(const QString& folder, const QString& patterns, QWidget* parent)
    : QDialog(parent), m_strFolder(folder), m_strPatterns(patterns) {
    setObjectName(Name(IDD_BROWSE_FILES));
    setWindowTitle(tr("Browse Files"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* label = new QLabel(tr("Files Existing in the Destination Directory:"), this);
    m_pFiles = new QListWidget(this);
    m_pFiles->setObjectName(Name(IDC_BROWSE_FILE_LIST));
    m_pFiles->setViewMode(QListView::ListMode);
    m_pFiles->setFlow(QListView::TopToBottom);
    m_pFiles->setWrapping(true);
    m_pFiles->setResizeMode(QListView::Adjust);
    m_pFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, the items added in Initialize fall into CFileItem order as they are added.
    m_pFiles->setSortingEnabled(true);
    m_pFiles->sortItems(Qt::AscendingOrder);
    auto* hidden = new QListWidget(this);
    hidden->setObjectName(Name(IDC_BROWSE_HIDDEN_LIST));
    hidden->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pFiles, 1);
    resize(420, 260);
}

// The listing runs once. Later calls give back whether the first call listed the folder, and they
// show no second warning.
bool CDlgBrowseFiles::Initialize() {
    if (m_bInitialized)
        return m_bListed;
    m_bInitialized = true;
    if (m_strFolder.isEmpty() || m_strPatterns.isEmpty()) {
        ComponentPrompt().Message(this, tr("The directory and file type can not be blank!"),
                                  QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    QString folder = m_strFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    QString patterns = m_strPatterns;
    if (!patterns.endsWith(QLatin1Char(';')))
        patterns += QLatin1Char(';');
    // The directory is the folder without the separator added above, or "/" when nothing is left:
    // "/" becomes "" and then "/", while "/tmp/res/" becomes "/tmp/res".
    const QDir dir(folder.left(folder.size() - 1).isEmpty() ? QStringLiteral("/")
                                                            : folder.left(folder.size() - 1));
    if (!dir.exists()) {
        ComponentPrompt().Message(this, tr("Directory %1 does not exist!").arg(folder),
                                  QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }

    const QFileIconProvider icons;
    // The icons are half the style's large icon size.
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize) / 2;
    m_pFiles->setIconSize(QSize(side, side));
    // Each pattern is queried on its own, and empty parts such as those from ";;" are skipped.
    // Hidden and system files are listed as well.
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QFileInfoList found =
            dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // Every file of one pattern shows the icon of the first.
        QIcon icon;
        for (const QFileInfo& file : found) {
            if (icon.isNull()) {
                icon = icons.icon(file);
                if (icon.isNull())
                    icon = style()->standardIcon(QStyle::SP_FileIcon);
            }
            m_pFiles->addItem(new CFileItem(icon, file.fileName()));
        }
    }
    m_bListed = true;
    return true;
}

// When Initialize fails, the warning has already been shown and the dialog is rejected without
// appearing.
int CDlgBrowseFiles::exec() {
    if (!Initialize())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CDialogConflictResolver::Resolve(CResourceConflicts& conflicts) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Qt widgets can only be used on the GUI thread of a QApplication. Without one, or off that
    // thread, the clashes are resolved by renaming and no dialog appears.
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        CRenamingConflictResolver renaming;
        return renaming.Resolve(conflicts);
    }
    CDlgCopyResources dialog(conflicts);
    // Resolving succeeds only when the user accepts; rejecting, for example with Escape, answers
    // false.
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// A function-local static gives one resolver for the library's lifetime, so the pointer the module
// object keeps without owning it stays valid.
CDialogConflictResolver& DialogResolver() {
    static CDialogConflictResolver resolver;
    return resolver;
}

} // namespace

void InstallConflictDialogs() {
    ZephraApp().SetConflictResolver(&DialogResolver());
}

void RemoveConflictDialogs() {
    // The resolver is cleared only when the dialog resolver is the one installed, so a resolver
    // installed by other code stays in place.
    if (&ZephraApp().ConflictResolver() == &DialogResolver())
        ZephraApp().SetConflictResolver(nullptr);
}
