#pragma once
// The main window's "Live Preview" dock: the document's widget as a visitor's browser shows it
// (CMenuPreview over the web form of the block and the widget's support files). It follows the
// document: a new or opened widget, Configure and Rename render it again. Hidden, it costs
// nothing; the web engine starts the first time the dock is shown.

#include <QDockWidget>

class CBrimbleToolDoc;
class CMenuPreview;

class CLivePreviewDock : public QDockWidget {
    Q_OBJECT

public:
    CLivePreviewDock(CBrimbleToolDoc& document, QWidget* parent);

    CMenuPreview* Pane() const { return m_pPane; }
    // The widget changed: render again.
    void WidgetChanged();

private:
    CBrimbleToolDoc& m_document;
    CMenuPreview* m_pPane = nullptr;
};
