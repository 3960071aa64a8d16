/*
 * Implements the scratch store for widget snapshots and the two undo commands. CWidgetSnapshots
 * creates one temporary folder on first use and a numbered subfolder for each snapshot; Reset or
 * destruction removes them all. CRenameStep applies the old or the new names through the document.
 * CConfigureStep takes its after-snapshot on the first undo. When undoing, it prefers the saved
 * document file, if that file is unchanged, over the snapshot taken at the start.
 */
#include "editor/undo.h"

#include "binding/plaquet.h"
#include "editor/document.h"
#include "editor/resource.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

QString StepText(const char* text) {
    return QCoreApplication::translate("CUndoSteps", text);
}

} // namespace

CWidgetSnapshots::CWidgetSnapshots() = default;
CWidgetSnapshots::~CWidgetSnapshots() = default;

QString CWidgetSnapshots::Take(CPlaquet& widget) {
    if (!m_pFolder) {
        // QTemporaryDir replaces the XXXXXX with unique characters and, by default, removes the
        // folder and its contents when destroyed.
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                      QStringLiteral("/brimblezephra-undo-XXXXXX"));
        // On failure m_pFolder stays null, so the next Take tries again.
        if (!folder->isValid())
            return {};
        m_pFolder = std::move(folder);
    }
    // A folder per snapshot: the copies of one never meet the copies of another.
    const QString step = QStringLiteral("step%1").arg(++m_nTaken);
    if (!QDir(m_pFolder->path()).mkdir(step))
        return {};
    const QString path = m_pFolder->filePath(step + QStringLiteral("/widget.wgt"));
    // WriteConfigFile can throw; the step folder made above then stays in the scratch folder until
    // Reset.
    if (!widget.WriteConfigFile(path.toStdString()))
        return {};
    return path;
}

void CWidgetSnapshots::Reset() {
    m_pFolder.reset();
    // After a reset, numbering starts again at "step1" in a new folder.
    m_nTaken = 0;
}

CRenameStep::CRenameStep(CBrimbleToolDoc& document, QString oldTitle, QString oldDescription,
                         QString newTitle, QString newDescription)
    : QUndoCommand(StepText(QT_TRANSLATE_NOOP("CUndoSteps", "Rename"))), m_document(document),
      m_strOldTitle(std::move(oldTitle)), m_strOldDescription(std::move(oldDescription)),
      m_strNewTitle(std::move(newTitle)), m_strNewDescription(std::move(newDescription)) {}

void CRenameStep::undo() {
    m_document.ApplyNames(m_strOldTitle, m_strOldDescription);
}

void CRenameStep::redo() {
    m_document.ApplyNames(m_strNewTitle, m_strNewDescription);
}

CConfigureStep::CConfigureStep(CBrimbleToolDoc& document, CConfigureStart start)
    : QUndoCommand(StepText(QT_TRANSLATE_NOOP("CUndoSteps", "Configure"))), m_document(document),
      m_start(std::move(start)) {}

void CConfigureStep::undo() {
    // Only the first undo writes the after-snapshot; later undos reuse it for redo.
    if (m_strAfter.isEmpty()) {
        m_strAfter = m_document.TakeSnapshot();
        // Without it there is no way back to the change: the step goes once undone.
        setObsolete(m_strAfter.isEmpty());
    }
    QFile saved(m_start.m_strSavedPath);
    // The saved file is used only while it is byte-for-byte what it was when Configure began;
    // otherwise the starting snapshot is restored.
    if (!m_start.m_strSavedPath.isEmpty() && saved.open(QIODevice::ReadOnly) &&
        saved.readAll() == m_start.m_savedBytes) {
        m_document.RestoreSnapshot(m_start.m_strSavedPath);
        return;
    }
    m_document.RestoreSnapshot(m_start.m_strSnapshot);
}

void CConfigureStep::redo() {
    // The first redo comes from the push, when the change is already in the widget, so it is
    // skipped. Later redos restore the after-snapshot.
    if (m_bDone) {
        m_bDone = false;
        return;
    }
    m_document.RestoreSnapshot(m_strAfter);
}

QAction* CreateUndoAction(QUndoStack& stack, QObject* parent) {
    QAction* action =
        stack.createUndoAction(parent, StepText(QT_TRANSLATE_NOOP("CUndoSteps", "&Undo")));
    // Named from the command id so the action can be found by name.
    action->setObjectName(ids::Name(ids::ID_EDIT_UNDO));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    action->setStatusTip(StepText(QT_TRANSLATE_NOOP("CUndoSteps", "Undo the last action")));
    return action;
}

QAction* CreateRedoAction(QUndoStack& stack, QObject* parent) {
    QAction* action =
        stack.createRedoAction(parent, StepText(QT_TRANSLATE_NOOP("CUndoSteps", "&Redo")));
    action->setObjectName(ids::Name(ids::ID_EDIT_REDO));
    action->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    action->setStatusTip(
        StepText(QT_TRANSLATE_NOOP("CUndoSteps", "Redo the previously undone action")));
    return action;
}
