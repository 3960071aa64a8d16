#pragma once
// CDlgManageTemplates: the templates of the component, with Rename (a new name and
// description, written through the component) and Delete. OK or Escape closes it; nothing is
// done after it closes.

#include "binding/plaquet.h"

#include <QDialog>
#include <QtGlobal>
#include <memory>

class QLineEdit;
class QListWidget;

inline constexpr const char* kMsgDeleteTemplateFailure =
    QT_TRANSLATE_NOOP("CDlgManageTemplates", "Delete Failure!");

class CDlgManageTemplates : public QDialog {
    Q_OBJECT
public:
    explicit CDlgManageTemplates(QWidget* parent = nullptr);
    ~CDlgManageTemplates() override;

    // Binds the dialog's own wrapper, lists the templates and selects the first. false, after
    // telling the author "Manage templates failure!", when the component cannot be created.
    bool Initialize();
    // Initialize, then the dialog; Rejected when Initialize failed.
    int exec() override;

    // The lists as they stand (titles, descriptions, paths).
    const CTemplateList& Templates() const { return m_templates; }
    int SelectedIndex() const { return m_nIndex; }

private:
    void OnSelectionChanged();
    void OnRename();
    void OnDelete();
    // The list box's selected row, -1 for none.
    int ListSelection() const;
    // The selected row, made the current entry; -1, after telling the author to select one, when
    // none is selected.
    int TakeSelection();
    // Shows the entry at m_nIndex in the edits and the list box, or empty edits.
    void ShowSelected();
    void Fail(const QString& text);

    CTemplateList m_templates;
    int m_nIndex = -1;
    std::unique_ptr<CPlaquet> m_pPlaquet;
    bool m_bInitialized = false;
    QLineEdit* m_pName;
    QLineEdit* m_pDescription;
    QListWidget* m_pList;
};
