#pragma once
// CBrimbleToolDoc: the one widget document of the editor. Its widget is a bound CPlaquet; the
// document file is the component's configuration file, so the document itself stores nothing.
// Besides its own New, Open and Save steps it carries the framework's part of a single-document
// program: the path and title, the modified flag with the "Save changes to %1?" question, and
// the File commands that lead to the steps.
//
// Ownership: the application owns the document; the document owns its widget and releases the
// component when the widget is replaced or the document destroyed.
//
// Errors: every failure is told to the author through EditorPrompt() with the fixed texts, and
// the step answers false. A call the component fails (CBindingException) is reported with the
// component's own description and ends the command.

#include "binding/plaquet.h"
#include "editor/undo.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>

class CBrimbleToolApp;
class QWidget;

class CBrimbleToolDoc : public QObject {
    Q_OBJECT

public:
    explicit CBrimbleToolDoc(CBrimbleToolApp& app);
    ~CBrimbleToolDoc() override;

    // The widget, or null before the first New and when the last binding failed. Commands reach
    // the component only through a bound widget.
    CPlaquet* Widget() const { return HasWidget() ? m_pWidget.get() : nullptr; }
    bool HasWidget() const { return m_pWidget && m_pWidget->IsBound(); }

    // The document's own steps (false makes the framework give up the operation).
    bool OnNewDocument();
    bool OnOpenDocument(const QString& path);
    bool OnSaveDocument(const QString& path);

    // Framework state.
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);
    // The widget was changed in place (Configure, Get Local HTML, the designer from Check
    // Menu): marks the document modified and announces it.
    void MarkWidgetChanged();
    const QString& Title() const { return m_strTitle; }
    const QString& PathName() const { return m_strPathName; }
    // Sets the path and the title (the file's name), and adds it to the recent-file list.
    void SetPathName(const QString& path);
    // Forgets the path; the title becomes "Untitled_PlaquetServer.Zephra".
    void SetDefaultTitle();

    // "Save changes to %1?" for a modified document: Yes saves (false when that fails or is
    // cancelled), No discards, Cancel answers false. true at once when unmodified.
    bool SaveModified();

    // The File commands.
    // File New: asks to save, then runs the New step. false when the step failed.
    bool FileNew();
    // File Open: asks for a file, then OpenDocumentFile.
    void FileOpen();
    // Asks to save, then opens path. false when asked not to or the Open step failed (the
    // document keeps its widget, path and title then).
    bool OpenDocumentFile(const QString& path);
    // Save: to the document's path, or through Save As when it has none.
    bool FileSave();
    // Save As: asks for a path, then saves there.
    bool FileSaveAs();
    // Copy Support Files to: a folder chooser, then the copy.
    void CopySupportFiles();
    // Whether Copy Support Files is offered: the widget lists at least one support file.
    bool CanCopySupportFiles();

    // The window that owns the document's boxes (the main frame, once there is one).
    QWidget* OwnerWindow() const;

    // The file whose menus the component could not read when it was opened, "" when they were
    // read. Save over that file is refused (it would write no menus in place of the author's);
    // Save As to another file writes what was read and clears it.
    const QString& MenusUnreadFrom() const { return m_strMenusUnreadFrom; }
    // "The menus of <file> could not be read (...)." for MenusUnreadFrom().
    QString MenusUnreadText() const;
    // Undo and redo of the editor's own changes to the widget. The stack is emptied whenever
    // the widget is replaced (New, Open). Undo and redo mark the document modified, also when
    // they come back to the state last saved.
    QUndoStack& UndoStack() { return m_undoStack; }
    // Rename as an undo step: sets the title and description and marks the document modified.
    void Rename(const QString& title, const QString& description);
    // What a Rename step does and undoes.
    void ApplyNames(const QString& title, const QString& description);
    // The widget as it is now, for undo; empty when it could not be kept.
    QString TakeSnapshot();
    // Before Configure: the widget as it is now. An unmodified widget with a file is taken from
    // that file, leaving the widget itself untouched.
    CConfigureStart BeginConfigure();
    // After a confirmed Configure: the step from start to now. Without a snapshot from before
    // there is nothing to go back to, and the stack is emptied.
    void RecordConfigure(const CConfigureStart& start);
    // Reads a snapshot back into the widget, marks the document modified and refills the view.
    void RestoreSnapshot(const QString& path);

signals:
    // The widget was replaced (New, Open): the view fills itself again.
    void initialUpdate();
    // The title changed.
    void titleChanged();
    // The modified flag changed.
    void modifiedChanged(bool modified);
    // The widget was replaced (New, Open; also when that left none), changed in place, or
    // taken back to an earlier state by undo or redo.
    void widgetChanged();
    // The widget's title or description changed.
    void namesChanged();

private:
    // Creates and binds a fresh widget; on failure tells the author and answers null.
    std::unique_ptr<CPlaquet> BindNewWidget();
    // Saves to path (asking for one when empty) and takes it as the document's path.
    bool DoSave(const QString& path);
    // Reports a call the component failed.
    void ReportBindingError(const CBindingException& e);

    // The widget was replaced: no step applies to the new one.
    void ResetUndo();

    CBrimbleToolApp& m_app;
    // Declared before the widget: the snapshot folder outlives the widget that points into it.
    CWidgetSnapshots m_snapshots;
    QUndoStack m_undoStack;
    std::unique_ptr<CPlaquet> m_pWidget;
    bool m_bFirstNew = true;
    bool m_bModified = false;
    QString m_strTitle;
    QString m_strPathName;
    QString m_strMenusUnreadFrom;
};
