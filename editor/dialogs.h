#pragma once
// The editor's own dialogs: New (130), Rename (131), Get Local HTML (132) and About (100). Each
// control's objectName is its number; OK is "1", Cancel "2".
//
// The name checks of New and Rename tell the author through EditorPrompt() and keep the dialog
// open. A call the component fails ends the dialog's step with the component's description.

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

class CPlaquet;
class QLabel;
class QLineEdit;
class QListWidget;

// New: a name, a description and a template for the document's widget.
class CDlgNewWidget : public QDialog {
    Q_OBJECT

public:
    // widget: the document's widget (borrowed); on OK it reads the chosen template and takes the
    // name and description, with an empty preview path.
    CDlgNewWidget(CPlaquet& widget, QWidget* parent = nullptr);
    ~CDlgNewWidget() override;

    // Binds the private widget and lists the templates; false when it could not bind (exec()
    // then answers Rejected at once).
    bool Initialize();
    int exec() override;
    void accept() override;

private:
    void OnSelectionChanged();

    CPlaquet& m_widget;
    std::unique_ptr<CPlaquet> m_pPrivate;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_descriptions;
    std::vector<std::string> m_paths;
    bool m_bInitialized = false;
    bool m_bBound = false;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QListWidget* m_pTemplates = nullptr;
    QLabel* m_pTemplateDescription = nullptr;
};

// Rename: a new name and description for the widget.
class CDlgRenameWidget : public QDialog {
    Q_OBJECT

public:
    CDlgRenameWidget(const QString& name, const QString& description, QWidget* parent = nullptr);
    QString Name() const;
    QString Description() const;
    void accept() override;

private:
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pDescription = nullptr;
};

// Get Local HTML: the preview path the local form of the HTML is written for.
class CDlgGetLocalHtml : public QDialog {
    Q_OBJECT

public:
    explicit CDlgGetLocalHtml(const QString& previewPath, QWidget* parent = nullptr);
    QString PreviewPath() const;

private:
    QLineEdit* m_pPath = nullptr;
};

// About Brimble Zephra.
class CDlgAbout : public QDialog {
    Q_OBJECT

public:
    explicit CDlgAbout(QWidget* parent = nullptr);
};

// Whether name passes the widget name rule; tells the author why not (the dialog stays open).
bool CheckWidgetName(QWidget* parent, const QString& name);
