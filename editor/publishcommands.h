#pragma once
// File > Publish to Folder... and Edit > Check Menu...: the frame's commands that prepare a
// widget for its visitors. They work on the document's widget through the binding and ask only
// through EditorPrompt(); the frame's command table calls them.

#include <QDialog>

class CBrimbleToolDoc;
class QMainWindow;
class QTreeWidget;
class QTreeWidgetItem;

// Check Menu: shows the findings beside frame, checked again when the list is already open.
void ShowCheck(QMainWindow& frame, CBrimbleToolDoc& document);

// Publish to Folder: a folder chooser, one question when files there would be replaced, then
// the list of what was written. Errors are told and nothing more happens.
void PublishToFolder(QWidget* owner, CBrimbleToolDoc& document);

// The findings of the menu check (objectName "CheckMenu"): one row per finding with the item,
// the state, what is wrong and the ratio. Double-clicking a row opens the designer at that item
// and checks again when it closes. Not modal: the author may keep it open beside the editor.
class CDlgCheckMenu : public QDialog {
    Q_OBJECT

public:
    CDlgCheckMenu(CBrimbleToolDoc& document, QWidget* parent);

    // Runs the check and fills the list again; false when the component failed the call.
    bool Refresh();
    QTreeWidget* Findings() const { return m_pList; }
    // Opens the designer at the item of a row.
    void OpenAt(QTreeWidgetItem* row);

private:
    CBrimbleToolDoc& m_document;
    QTreeWidget* m_pList = nullptr;
};
