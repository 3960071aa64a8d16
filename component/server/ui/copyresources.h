#pragma once
// The two windows of a support-file copy whose names clash in the destination folder:
//  - CDlgCopyResources (4003) lists the clashing source files with the name each copy will get;
//    the author renames copies in place and confirms with OK (copy as listed, overwriting what
//    has that name) or dismisses the dialog with Escape (copy nothing of them);
//  - CDlgBrowseFiles (611) shows the images and sounds already in the destination folder.
// Every control's objectName is its id (component/componentids.h).
//
// CDialogConflictResolver puts the first in front of the author whenever the process has a
// QApplication, and falls back to the renaming resolver elsewhere (the command-line host). The
// component's start-up (InstallComponentUi) installs one such resolver in the module.
//
// Messages go through ComponentPrompt() with the component's caption.

#include "component/componentids.h"
#include "component/model/resources.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgCopyResources : public QDialog {
    Q_OBJECT

public:
    // conflicts: borrowed; on OK every row's m_strDestName is set to the name in the list. A
    // top-level window without an owner.
    explicit CDlgCopyResources(CResourceConflicts& conflicts);

    // OK: takes the names from the list and closes with Accepted.
    void accept() override;

    // Rename: edits the focused row's destination name in place; without a focused row tells
    // the author to select one first.
    void OnRename();
    // Browse ...: the Browse Files dialog for the destination folder.
    void OnBrowse();

    QTreeWidget* ConflictList() const { return m_pList; }

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    CResourceConflicts& m_conflicts;
    QTreeWidget* m_pList = nullptr;
};

class CDlgBrowseFiles : public QDialog {
    Q_OBJECT

public:
    // folder: the folder to list; patterns: ';'-separated file patterns ("*.gif;*.jpg").
    CDlgBrowseFiles(const QString& folder, const QString& patterns, QWidget* parent);

    // Fills the list. false, after telling the author, for an empty folder or pattern list or a
    // folder that does not exist (exec() then closes at once).
    bool Initialize();
    int exec() override;

    QListWidget* FileList() const { return m_pFiles; }

private:
    QString m_strFolder;
    QString m_strPatterns;
    bool m_bInitialized = false;
    bool m_bListed = false;
    QListWidget* m_pFiles = nullptr;
};

// Asks the author through CDlgCopyResources when the process has a QApplication and this is its
// thread; otherwise renames as CRenamingConflictResolver does.
class CDialogConflictResolver : public IResourceConflictResolver {
public:
    bool Resolve(CResourceConflicts& conflicts) override;
};

// Installs the module's one CDialogConflictResolver as its resolver; RemoveConflictDialogs puts
// the renaming resolver back unless another resolver was installed since.
void InstallConflictDialogs();
void RemoveConflictDialogs();
