#pragma once
// CDlgSaveAsTemplate: the name and description of a new template, the path it will be written
// to, and the templates that exist already (for information only).

#include "binding/plaquet.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;

class CDlgSaveAsTemplate : public QDialog {
    Q_OBJECT
public:
    CDlgSaveAsTemplate(const QString& name, const QString& description, QWidget* parent = nullptr);
    ~CDlgSaveAsTemplate() override;

    // Binds the dialog's own wrapper and fills the path and the list. false, after telling the
    // author "Save as template failure!", when the component cannot be created.
    bool Initialize();
    // Initialize, then the dialog; Rejected when Initialize failed.
    int exec() override;

    QString Name() const { return m_strName; }
    QString Description() const { return m_strDescription; }
    // The file the template goes to.
    QString Path() const { return m_strPath; }

    void accept() override;

private:
    void OnNameChanged(const QString& text);

    QString m_strName;
    QString m_strDescription;
    QString m_strPath;
    std::string m_strFolder;
    std::unique_ptr<CPlaquet> m_pPlaquet;
    bool m_bInitialized = false;
    QLineEdit* m_pName;
    QLineEdit* m_pDescription;
    QLabel* m_pPath;
    QListWidget* m_pList;
};
