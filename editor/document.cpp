/*
 * Implements the single editor document around a bound widget object. It creates the widget from
 * its ProgID, reads and writes it as a configuration file, and tracks the path, title and modified
 * flag, reporting each change through signals. New, Open and Save follow one sequence:
 * SaveModified asks about unsaved work, then OnNewDocument, OnOpenDocument or OnSaveDocument does
 * the work, and SetPathName records the file and updates the recent list. Component failures
 * arrive as CBindingException and are shown through EditorPrompt. A file whose menus could not be
 * read is remembered, so saving over it is refused. Undo uses a command stack whose rename and
 * configure steps call back into ApplyNames and RestoreSnapshot.
 */
#include "editor/document.h"

#include "binding/widgetrules.h"
#include "editor/app.h"
#include "editor/dialogs.h"
#include "editor/mainframe.h"
#include "editor/prompt.h"
#include "editor/resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ToStd(const QString& text) {
    return text.toStdString();
}

// Whether path is a regular file that can be opened for reading. The kind is asked of the open
// file, opened without waiting: a FIFO would otherwise hold the editor until someone writes.
bool CanOpenRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK lets opening a FIFO with no writer return at once, O_CLOEXEC keeps the descriptor
    // out of child processes, and O_NOCTTY stops a terminal device from becoming the controlling
    // terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // Directories, devices and FIFOs all answer false here, so OnOpenDocument refuses them before
    // any widget is bound.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// Whether a and b name one file (the same file through links or other spellings included).
bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    // Device and inode identify the file itself, so a link or "./x" against "x" counts as one
    // file. If either stat fails, as when the save target does not exist yet, the absolute paths
    // are compared instead.
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

CBrimbleToolDoc::CBrimbleToolDoc(CBrimbleToolApp& app) : m_app(app) {
    // Starts untitled with no widget; the first New or Open binds one.
    SetDefaultTitle();
}

CBrimbleToolDoc::~CBrimbleToolDoc() = default;

QWidget* CBrimbleToolDoc::OwnerWindow() const {
    // Null before the main frame exists, in which case messages get a null parent.
    return m_app.MainFrame();
}

void CBrimbleToolDoc::ReportBindingError(const CBindingException& e) {
    EditorPrompt().Message(OwnerWindow(), QString::fromStdString(e.what()));
}

void CBrimbleToolDoc::SetModifiedFlag(bool modified) {
    // Emits only on a real change, so listeners see one signal per transition.
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

void CBrimbleToolDoc::MarkWidgetChanged() {
    SetModifiedFlag(true);
    emit widgetChanged();
}

void CBrimbleToolDoc::SetPathName(const QString& path) {
    // The absolute path is stored so the recent list and SameFile see one spelling; the title is
    // the bare file name.
    m_strPathName = QFileInfo(path).absoluteFilePath();
    m_strTitle = QFileInfo(path).fileName();
    m_app.AddToRecentFileList(m_strPathName);
    emit titleChanged();
}

void CBrimbleToolDoc::SetDefaultTitle() {
    m_strPathName.clear();
    m_strTitle = texts::Tr(texts::kDefaultDocName);
    emit titleChanged();
}

std::unique_ptr<CPlaquet> CBrimbleToolDoc::BindNewWidget() {
    // A null return has already been reported: the exception text, if any, and then the creation
    // failure.
    auto widget = std::make_unique<CPlaquet>(EditorPrompt());
    bool bound = false;
    try {
        bound = widget->CreateFromProgID(kPlaquetProgID);
    } catch (const CBindingException& e) {
        ReportBindingError(e);
    }
    if (!bound) {
        EditorPrompt().Message(
            OwnerWindow(),
            tr("Create the dispatch of the %1 Error!").arg(QString::fromUtf8(kPlaquetProgID)));
        return nullptr;
    }
    return widget;
}

bool CBrimbleToolDoc::OnNewDocument() {
    // The framework's part: an empty, unmodified, untitled document.
    SetModifiedFlag(false);
    m_strMenusUnreadFrom.clear();
    // Unlike Open, the old widget is released before the new one is bound, so a failed bind leaves
    // the document with no widget.
    m_pWidget.reset();
    ResetUndo();
    m_pWidget = BindNewWidget();
    if (!m_pWidget)
        return false;
    // While m_bFirstNew is set, the New dialog is skipped and the flag cleared, so only one New
    // keeps the component's defaults without asking.
    if (m_bFirstNew) {
        m_bFirstNew = false;
        SetModifiedFlag(false);
        return true;
    }
    CDlgNewWidget dialog(*m_pWidget, OwnerWindow());
    // OK marks the document modified, since the dialog wrote names and possibly a template into
    // the widget; Cancel, or a dialog that could not bind, leaves it unmodified.
    SetModifiedFlag(dialog.exec() == QDialog::Accepted);
    return true;
}

bool CBrimbleToolDoc::OnOpenDocument(const QString& path) {
    // The framework opens the file for reading first: a file it cannot open, or anything but a
    // regular file, is refused before anything changes.
    if (!CanOpenRegularFile(path)) {
        EditorPrompt().Message(OwnerWindow(), tr("Open %1 Error!").arg(path));
        return false;
    }

    // The new widget replaces the current one only once it has read the file: a failed Open
    // leaves the document as it was, widget included.
    std::unique_ptr<CPlaquet> widget = BindNewWidget();
    if (!widget)
        return false;
    bool unread = false;
    try {
        if (!widget->ReadConfigFile(ToStd(path))) {
            EditorPrompt().Message(OwnerWindow(), tr("Open %1 Error!").arg(path));
            return false;
        }
        // Compares the ProgID stored in the file with the editor's own; a file written by another
        // program is refused with nothing replaced.
        if (widget->GetProgID() != kPlaquetProgID) {
            EditorPrompt().Message(
                OwnerWindow(),
                tr("This File is not saved by %1!").arg(QString::fromUtf8(texts::kAppTitle)));
            return false;
        }
        // Unread menus do not fail the open; the flag is kept and acted on once the widget is
        // installed.
        unread = widget->GetMenuReadError();
    } catch (const CBindingException& e) {
        ReportBindingError(e);
        EditorPrompt().Message(OwnerWindow(), tr("Open %1 Error!").arg(path));
        return false;
    }
    m_pWidget = std::move(widget);
    ResetUndo();
    SetModifiedFlag(false);
    // OnSaveDocument checks this absolute path before writing; empty means every menu was read.
    m_strMenusUnreadFrom = unread ? QFileInfo(path).absoluteFilePath() : QString();
    // Opened all the same: the descriptions and applet settings were read, and Save As keeps them.
    if (unread)
        EditorPrompt().Message(OwnerWindow(),
                               texts::Tr(texts::kMenusUnreadOnOpen).arg(MenusUnreadText()));
    return true;
}

QString CBrimbleToolDoc::MenusUnreadText() const {
    return texts::Tr(texts::kMenusUnread).arg(QDir::toNativeSeparators(m_strMenusUnreadFrom));
}

bool CBrimbleToolDoc::OnSaveDocument(const QString& path) {
    CPlaquet* widget = Widget();
    // With no widget there is nothing to write, and the call reports success.
    if (widget == nullptr)
        return true;
    // The file whose menus could not be read keeps them: writing would leave it with none.
    if (!m_strMenusUnreadFrom.isEmpty() && SameFile(path, m_strMenusUnreadFrom)) {
        EditorPrompt().Message(OwnerWindow(),
                               tr("Save to %1 Error!").arg(path) + QStringLiteral("\n") +
                                   texts::Tr(texts::kMenusUnreadOnSave).arg(MenusUnreadText()));
        return false;
    }
    bool written = false;
    try {
        // The ProgID and last update date are set before every write, so a file saved here passes
        // the ProgID check in OnOpenDocument.
        widget->SetProgID(std::string(kPlaquetProgID));
        widget->SetLastUpdateTime(CurrentLocalDate());
        written = widget->WriteConfigFile(ToStd(path));
    } catch (const CBindingException& e) {
        ReportBindingError(e);
    }
    if (!written) {
        EditorPrompt().Message(OwnerWindow(), tr("Save to %1 Error!").arg(path));
        return false;
    }
    // What was read is now a file of its own; the unreadable one is left as it was.
    m_strMenusUnreadFrom.clear();
    SetModifiedFlag(false);
    return true;
}

bool CBrimbleToolDoc::SaveModified() {
    if (!IsModified())
        return true;
    // The question names the file by its file name, or by the title while untitled.
    const QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
    const QMessageBox::StandardButton answer =
        EditorPrompt().Message(OwnerWindow(), texts::Tr(texts::kAskToSave).arg(name),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                               QMessageBox::Question, QMessageBox::Yes);
    // Yes continues only if the save succeeds; No continues without saving; Cancel or closing the
    // box stops the caller.
    switch (answer) {
    case QMessageBox::Yes:
        return FileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool CBrimbleToolDoc::FileNew() {
    if (!SaveModified())
        return false;
    // The title is reset before OnNewDocument, so even a failed New leaves the document untitled;
    // the signals go out either way so views refresh.
    SetDefaultTitle();
    const bool created = OnNewDocument();
    emit initialUpdate();
    emit widgetChanged();
    emit titleChanged();
    return created;
}

void CBrimbleToolDoc::FileOpen() {
    const QString path = EditorPrompt().ChooseOpenFile(
        OwnerWindow(), tr("Open"), QDir::currentPath(), texts::Tr(texts::kFileFilter));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CBrimbleToolDoc::OpenDocumentFile(const QString& path) {
    if (!SaveModified())
        return false;
    if (!OnOpenDocument(path))
        return false;
    // Reached only after a successful open, so a failed Open leaves the path, title and recent
    // list unchanged.
    SetPathName(path);
    emit initialUpdate();
    emit widgetChanged();
    emit titleChanged();
    return true;
}

bool CBrimbleToolDoc::DoSave(const QString& path) {
    QString target = path;
    if (target.isEmpty()) {
        QString proposed;
        if (m_strPathName.isEmpty()) {
            // The title up to the first character a file name should not have, with the extension.
            proposed = m_strTitle;
            // For example, the title "My clock #2" is cut at the space to "My", giving "My.wgt"; a
            // title without space, #, %, ;, / or backslash keeps its whole text.
            const qsizetype bad =
                proposed.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (bad >= 0)
                proposed.truncate(bad);
            proposed += QStringLiteral(".wgt");
        } else {
            proposed = QFileInfo(m_strPathName).fileName();
        }
        const QString folder =
            m_strPathName.isEmpty() ? QDir::currentPath() : QFileInfo(m_strPathName).absolutePath();
        target = EditorPrompt().ChooseSaveFile(OwnerWindow(), tr("Save As"), folder, proposed,
                                               texts::Tr(texts::kFileFilter));
        if (target.isEmpty())
            return false;
        // A name typed without an extension gets the widget's, as the dialog's filter shows:
        // File > Open lists only "*.wgt".
        if (QFileInfo(target).suffix().isEmpty()) {
            // Typing "clock" saves as "clock.wgt", while a name with any suffix, even "clock.txt",
            // is kept as typed.
            target += QStringLiteral(".wgt");
            // The dialog asked about the name as typed, not about this one.
            if (QFileInfo::exists(target) &&
                EditorPrompt().Message(OwnerWindow(),
                                       tr("%1 already exists.\nDo you want to replace it?")
                                           .arg(QDir::toNativeSeparators(target)),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                                       QMessageBox::No) != QMessageBox::Yes)
                return false;
        }
    }
    if (!OnSaveDocument(target))
        return false;
    // Every successful save, Save included, sets the path again, which moves it to the front of
    // the recent list.
    SetPathName(target);
    return true;
}

bool CBrimbleToolDoc::FileSave() {
    if (!HasWidget())
        return false;
    return DoSave(m_strPathName);
}

bool CBrimbleToolDoc::FileSaveAs() {
    if (!HasWidget())
        return false;
    return DoSave(QString());
}

bool CBrimbleToolDoc::CanCopySupportFiles() {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return false;
    try {
        // Any nonzero resource count enables copying; a component error disables it.
        return widget->GetResourceNumber() != 0;
    } catch (const CBindingException&) {
        return false;
    }
}

void CBrimbleToolDoc::CopySupportFiles() {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return;
    const QString folder = EditorPrompt().ChooseFolder(
        OwnerWindow(), texts::Tr(texts::kChooseDirectory), QDir::currentPath());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // The component copies the support files beside the configuration file it writes; the file
    // itself is thrown away. A copyres.wgt of the author's own in that folder is left alone.
    const QDir dir(folder);
    QString scratch = dir.filePath(QStringLiteral("copyres.wgt"));
    // Picks the first free name: copyres.wgt, then copyres1.wgt, copyres2.wgt and so on.
    for (int n = 1; QFileInfo::exists(scratch); ++n)
        scratch = dir.filePath(QStringLiteral("copyres%1.wgt").arg(n));
    bool written = false;
    try {
        written = widget->WriteConfigFile(ToStd(scratch));
    } catch (const CBindingException& e) {
        ReportBindingError(e);
    }
    // The scratch file is removed whether or not the write succeeded, since only the support files
    // beside it are wanted.
    QFile::remove(scratch);
    const QString shown = QDir::toNativeSeparators(folder);
    if (written) {
        EditorPrompt().Message(OwnerWindow(), tr("Copy support files to %1 success!").arg(shown),
                               QMessageBox::Ok, QMessageBox::Information);
    } else {
        EditorPrompt().Message(OwnerWindow(), tr("Copy support files to %1 Error!").arg(shown));
    }
}

void CBrimbleToolDoc::ResetUndo() {
    m_undoStack.clear();
    // The command stack and the snapshot store are cleared together whenever the widget is
    // replaced or reset.
    m_snapshots.Reset();
}

void CBrimbleToolDoc::Rename(const QString& title, const QString& description) {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return;
    QString oldTitle;
    QString oldDescription;
    try {
        oldTitle = QString::fromStdString(widget->GetTitle());
        oldDescription = QString::fromStdString(widget->GetDescription());
    } catch (const CBindingException& e) {
        ReportBindingError(e);
        return;
    }
    // Rename itself changes nothing in the widget; the pushed step gets both the old and the new
    // names, and changes go through ApplyNames.
    m_undoStack.push(new CRenameStep(*this, oldTitle, oldDescription, title, description));
}

void CBrimbleToolDoc::ApplyNames(const QString& title, const QString& description) {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return;
    try {
        widget->SetTitle(title.toStdString());
        widget->SetDescription(description.toStdString());
    } catch (const CBindingException& e) {
        ReportBindingError(e);
    }
    // The signals and the modified flag follow even when the component refused a name, after the
    // error was shown.
    emit namesChanged();
    SetModifiedFlag(true);
    emit widgetChanged();
}

QString CBrimbleToolDoc::TakeSnapshot() {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return {};
    try {
        // An empty answer means no snapshot, which RecordConfigure treats as a reason to clear
        // undo.
        return m_snapshots.Take(*widget);
    } catch (const CBindingException&) {
        // The same failure stops the next Save, which tells the author; here only undo is lost.
        return {};
    }
}

CConfigureStart CBrimbleToolDoc::BeginConfigure() {
    CConfigureStart start;
    // For an unmodified, saved document, the snapshot comes from a fresh copy read from the file
    // on disk, and the file's bytes are kept too, so undo can return to the saved state exactly.
    if (!IsModified() && !m_strPathName.isEmpty()) {
        QFile saved(m_strPathName);
        std::unique_ptr<CPlaquet> copy;
        if (saved.open(QIODevice::ReadOnly)) {
            start.m_savedBytes = saved.readAll();
            copy = BindNewWidget();
        }
        try {
            if (copy && copy->ReadConfigFile(ToStd(m_strPathName))) {
                start.m_strSnapshot = m_snapshots.Take(*copy);
                start.m_strSavedPath = m_strPathName;
            }
        } catch (const CBindingException&) {
            start.m_strSnapshot.clear();
        }
        if (!start.m_strSnapshot.isEmpty())
            return start;
        // Drops saved bytes from a failed attempt, so the fallback carries only the live widget's
        // snapshot.
        start = CConfigureStart();
    }
    start.m_strSnapshot = TakeSnapshot();
    return start;
}

void CBrimbleToolDoc::RecordConfigure(const CConfigureStart& start) {
    if (start.m_strSnapshot.isEmpty()) {
        // Without a snapshot this change cannot be undone, so earlier steps are dropped too rather
        // than undo onto a different state.
        m_undoStack.clear();
        return;
    }
    m_undoStack.push(new CConfigureStep(*this, start));
}

void CBrimbleToolDoc::RestoreSnapshot(const QString& path) {
    CPlaquet* widget = Widget();
    if (widget == nullptr)
        return;
    bool read = false;
    try {
        // A failed read is reported, yet the document is still marked modified and views are
        // refreshed.
        read = widget->ReadConfigFile(ToStd(path));
    } catch (const CBindingException& e) {
        ReportBindingError(e);
    }
    if (!read)
        EditorPrompt().Message(OwnerWindow(), tr("Open %1 Error!").arg(path));
    SetModifiedFlag(true);
    emit initialUpdate();
    emit widgetChanged();
}
