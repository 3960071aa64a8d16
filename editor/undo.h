#pragma once
// The editor's own changes on the document's undo stack: a Rename, and a Configure the author
// confirmed. The component keeps no history of its own, so a Configure step holds the widget
// as two configuration files the component wrote: the one before the designer ran and the one
// after. Undo and redo read them back.
//
// Writing a widget copies its support files beside the file and points the widget's file
// fields at the copies. The snapshots therefore live in a scratch folder of their own, and the
// copies stay there for as long as the widget may point at them: until the widget is replaced
// (New, Open) or the document goes, not merely until the step that took them is dropped. A
// widget that is the saved document is copied through a second widget read from its file, so
// its own fields keep pointing at the document's files.
//
// Errors: a snapshot that cannot be written leaves the Configure without an undo step; a
// snapshot that cannot be read back is reported by the document, which keeps the widget as it
// was.

#include <QByteArray>
#include <QString>
#include <QUndoCommand>
#include <memory>

class CBrimbleToolDoc;
class CPlaquet;
class QAction;
class QObject;
class QTemporaryDir;
class QUndoStack;

// The scratch folder of one widget's snapshots, made on first use.
class CWidgetSnapshots {
public:
    CWidgetSnapshots();
    ~CWidgetSnapshots();
    CWidgetSnapshots(const CWidgetSnapshots&) = delete;
    CWidgetSnapshots& operator=(const CWidgetSnapshots&) = delete;

    // Writes widget into a new folder of its own under the scratch folder and answers the
    // file's path; empty when the folder or the file could not be written. Throws
    // CBindingException when the component fails the write.
    QString Take(CPlaquet& widget);
    // Removes every snapshot and its copies (the widget that used them is gone).
    void Reset();

private:
    std::unique_ptr<QTemporaryDir> m_pFolder;
    int m_nTaken = 0;
};

// Rename: the title and the description before and after.
class CRenameStep : public QUndoCommand {
public:
    CRenameStep(CBrimbleToolDoc& document, QString oldTitle, QString oldDescription,
                QString newTitle, QString newDescription);
    void undo() override;
    void redo() override;

private:
    CBrimbleToolDoc& m_document;
    QString m_strOldTitle;
    QString m_strOldDescription;
    QString m_strNewTitle;
    QString m_strNewDescription;
};

// The widget as it was when Configure began.
struct CConfigureStart {
    QString m_strSnapshot; // a snapshot of the widget; empty when none could be taken
    // When the widget was the saved document: its file and the file's bytes then. While the
    // file still holds them, undo reads the widget from there, so its support files stay the
    // document's own instead of the snapshot's copies.
    QString m_strSavedPath;
    QByteArray m_savedBytes;
};

// A confirmed Configure. The change has already been made when the step is pushed, so its first
// redo does nothing; the widget after it is written on the first undo, when it is still the
// widget in the document.
class CConfigureStep : public QUndoCommand {
public:
    CConfigureStep(CBrimbleToolDoc& document, CConfigureStart start);
    void undo() override;
    void redo() override;

private:
    CBrimbleToolDoc& m_document;
    CConfigureStart m_start;
    QString m_strAfter;
    bool m_bDone = true;
};

// Edit menu actions for the stack: "Undo <step>" (Ctrl+Z) and "Redo <step>" (Ctrl+Shift+Z,
// Ctrl+Y), named by their command numbers.
QAction* CreateUndoAction(QUndoStack& stack, QObject* parent);
QAction* CreateRedoAction(QUndoStack& stack, QObject* parent);
