#pragma once
// The widget view: the form that shows the widget's name and description, the HTML to paste into
// a page and the support files, and carries the commands that change the widget (Configure,
// Rename, Get Local HTML, Get Web HTML).
//
// The view reaches the widget through its document and marks the document modified after every
// change it makes. A call the component fails is told to the author with the component's own
// description; the command ends there.

#include <QColor>
#include <QLabel>
#include <QWidget>

class CBrimbleToolDoc;
class CBindingException;
class CHtmlBox;
class QComboBox;
class QPlainTextEdit;
class QTreeWidget;

// A label with its own text and background colours.
class CColorStatic : public QLabel {
    Q_OBJECT

public:
    explicit CColorStatic(const QString& text = {}, QWidget* parent = nullptr);
    void SetTextColor(const QColor& color);
    void SetBkColor(const QColor& color);
    QColor TextColor() const { return m_clrText; }
    QColor BkColor() const { return m_clrBack; }

private:
    void Apply();
    QColor m_clrText;
    QColor m_clrBack;
};

// A form with a background colour of its own.
class CColorFormView : public QWidget {
    Q_OBJECT

public:
    explicit CColorFormView(QWidget* parent = nullptr);
    void SetBkColor(const QColor& color);
    QColor BkColor() const { return m_clrBack; }

private:
    QColor m_clrBack;
};

class CBrimbleToolView : public CColorFormView {
    Q_OBJECT

public:
    CBrimbleToolView(CBrimbleToolDoc& document, QWidget* parent = nullptr);

    CBrimbleToolDoc& Document() const { return m_document; }

    // Fills the form from the document's widget (after every New and Open).
    void OnInitialUpdate();
    // Shows the widget's HTML: form 0 local, 1 web; the applet block or the HTML5 one, as the
    // box beside the label says (kept in the registry, section "View", "Block Form").
    void RefreshHtml(int form);
    // Lists the widget's support files.
    void FillResourceList();

    // Commands.
    void OnConfigure();
    void OnRename();
    void OnGetLocalHtml();
    void OnGetWebHtml();

signals:
    // Configure or Rename changed the widget.
    void widgetChanged();

public:
    // The controls, for the frame and for tests.
    CHtmlBox* BodyBox() const { return m_pBody; }
    QPlainTextEdit* HeadBox() const { return m_pHead; }
    QTreeWidget* ResourceList() const { return m_pResources; }
    QComboBox* BlockFormBox() const { return m_pBlockForm; }
    CColorStatic* NameValue() const { return m_pName; }
    CColorStatic* DescriptionValue() const { return m_pDescription; }

private:
    void Report(const CBindingException& e);
    void AddColumns();

    CBrimbleToolDoc& m_document;
    bool m_bFirstUpdate = true;
    CColorStatic* m_pNameLabel = nullptr;
    CColorStatic* m_pName = nullptr;
    CColorStatic* m_pDescriptionLabel = nullptr;
    CColorStatic* m_pDescription = nullptr;
    CColorStatic* m_pBodyLabel = nullptr;
    CHtmlBox* m_pBody = nullptr;
    CColorStatic* m_pHeadLabel = nullptr;
    QPlainTextEdit* m_pHead = nullptr;
    CColorStatic* m_pFilesLabel = nullptr;
    QTreeWidget* m_pResources = nullptr;
    QComboBox* m_pBlockForm = nullptr;
    int m_nShownForm = 0;
};
