/*
 * Shows the document's widget in the editor's main form: its title and description, the HTML block
 * to insert, and the resource files to copy. OnInitialUpdate recolours and clears the form, then
 * fills it through RefreshHtml and FillResourceList, which read the widget's CPlaquet getters. The
 * Configure, Rename and Get HTML handlers change the widget or the document and refresh only the
 * parts affected. A CBindingException raised by the widget's calls in these handlers is caught and
 * shown in a message box. m_nShownForm remembers whether the local or the web form is shown, so
 * changing the block kind redraws the same form.
 */
#include "editor/view.h"

#include "binding/plaquet.h"
#include "binding/widgetrules.h"
#include "editor/dialogs.h"
#include "editor/document.h"
#include "editor/htmlbox.h"
#include "editor/prompt.h"
#include "editor/resource.h"
#include "editor/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kFormColor(230, 230, 250);
const QColor kLabelTextColor(0, 0, 255);
// Which form of the block the view shows: 0 the applet block, 1 the HTML5 block.

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CColorStatic::CColorStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_clrText(palette().color(QPalette::WindowText)),
      m_clrBack(palette().color(QPalette::Button)) {
    // A QLabel paints the Window colour as its background only with auto-fill on.
    setAutoFillBackground(true);
    Apply();
}

void CColorStatic::SetTextColor(const QColor& color) {
    m_clrText = color;
    Apply();
}

void CColorStatic::SetBkColor(const QColor& color) {
    m_clrBack = color;
    Apply();
}

// Both colours are written each time, so setting one keeps the other.
void CColorStatic::Apply() {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_clrText);
    pal.setColor(QPalette::Window, m_clrBack);
    setPalette(pal);
}

CColorFormView::CColorFormView(QWidget* parent)
    : QWidget(parent), m_clrBack(palette().color(QPalette::Button)) {
    setAutoFillBackground(true);
    // Starts with the Button colour; OnInitialUpdate later replaces it with kFormColor.
    SetBkColor(m_clrBack);
}

void CColorFormView::SetBkColor(const QColor& color) {
    m_clrBack = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

CBrimbleToolView::CBrimbleToolView(CBrimbleToolDoc& document, QWidget* parent)
    : CColorFormView(parent), m_document(document) {
    setObjectName(ids::Name(ids::IDD_BRIMBLETOOL_FORM));
    auto label = [this](int id, const QString& text) {
        auto* l = new CColorStatic(text, this);
        // Object names come from the command ids so each control can be found by id.
        l->setObjectName(ids::Name(id));
        return l;
    };
    m_pNameLabel = label(ids::IDC_STATIC_NAME, tr("Name:"));
    m_pName = label(ids::IDC_NAME_VALUE, QString());
    m_pName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pDescriptionLabel = label(ids::IDC_STATIC_DESCRIPTION, tr("Description:"));
    m_pDescription = label(ids::IDC_DESCRIPTION_VALUE, QString());
    m_pDescription->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pBodyLabel =
        label(ids::IDC_STATIC_BODY,
              tr("Insert these HTML into the position where you want to display widget:"));
    m_pBody = new CHtmlBox(this);
    m_pBody->setObjectName(ids::Name(ids::IDC_BODY));
    // The box has no label buddy, so the label's text becomes its accessible name.
    m_pBody->View()->setAccessibleName(m_pBodyLabel->text());
    // The HEAD box and its label exist and are filled, but are never shown.
    m_pHeadLabel = label(ids::IDC_STATIC_HEAD, tr("Insert these HTML into <HEAD></HEAD>:"));
    m_pHeadLabel->setTextFormat(Qt::PlainText);
    m_pHeadLabel->hide();
    m_pHead = new QPlainTextEdit(this);
    m_pHead->setObjectName(ids::Name(ids::IDC_HEAD));
    m_pHead->hide();
    m_pFilesLabel =
        label(ids::IDC_STATIC_FILES, tr("You must copy these files into the preview path you "
                                        "setting:"));
    m_pResources = new QTreeWidget(this);
    m_pResources->setObjectName(ids::Name(ids::IDC_RESOURCE_LIST));
    m_pResources->setRootIsDecorated(false);
    // No columns and no header until the first OnInitialUpdate, where AddColumns adds three.
    m_pResources->setColumnCount(0);
    m_pResources->setHeaderHidden(true);

    auto* grid = new QGridLayout;
    grid->addWidget(m_pNameLabel, 0, 0);
    grid->addWidget(m_pName, 0, 1);
    grid->addWidget(m_pDescriptionLabel, 1, 0);
    grid->addWidget(m_pDescription, 1, 1);
    grid->setColumnStretch(1, 1);
    // A minimum width of 110 for the label column keeps the two values aligned.
    grid->setColumnMinimumWidth(0, 110);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(grid);
    layout->addSpacing(6);
    // The block's form, beside the label: the applet block, or the HTML5 one with real links.
    m_pBlockForm = new QComboBox(this);
    m_pBlockForm->setObjectName(QStringLiteral("BlockForm"));
    m_pBlockForm->addItems({tr("Applet block"), tr("HTML5 with links")});
    // The combo's indexes match the enum: 0 is Applet and 1 is Html5.
    m_pBlockForm->setCurrentIndex(static_cast<int>(CEditorSettings::BlockForm()));
    // activated fires only on the user's choice, not on setCurrentIndex above, so building the
    // view does not write the setting.
    connect(m_pBlockForm, &QComboBox::activated, this, [this](int index) {
        CEditorSettings::SetBlockForm(index == 1 ? EBlockForm::Html5 : EBlockForm::Applet);
        // Redraws the form already shown, local or web, with the new block kind.
        RefreshHtml(m_nShownForm);
    });
    auto* bodyRow = new QHBoxLayout;
    // Beside the choice the label wraps rather than being cut off in a narrow window.
    m_pBodyLabel->setWordWrap(true);
    bodyRow->addWidget(m_pBodyLabel, 1);
    bodyRow->addWidget(m_pBlockForm);
    layout->addLayout(bodyRow);
    layout->addWidget(m_pBody, 3);
    layout->addSpacing(4);
    layout->addWidget(m_pFilesLabel);
    layout->addWidget(m_pResources, 2);
    setMinimumSize(480, 350);
    // Rename and its undo show the names without touching the rest of the form.
    connect(&m_document, &CBrimbleToolDoc::namesChanged, this, [this] {
        // The document may have no widget; there is then nothing to show.
        CPlaquet* widget = m_document.Widget();
        if (widget == nullptr)
            return;
        try {
            m_pName->setText(FromStd(widget->GetTitle()));
            m_pDescription->setText(FromStd(widget->GetDescription()));
            emit widgetChanged();
        } catch (const CBindingException& e) {
            Report(e);
        }
    });
}

void CBrimbleToolView::Report(const CBindingException& e) {
    EditorPrompt().Message(window(), FromStd(e.what()));
}

void CBrimbleToolView::AddColumns() {
    const QStringList titles = {tr("File Name"), tr("Source File Path"), tr("Web Path")};
    // Extra pixels added to each header text's width, one value per column.
    const int extra[] = {50, 140, 120};
    m_pResources->setColumnCount(3);
    m_pResources->setHeaderLabels(titles);
    m_pResources->setHeaderHidden(false);
    const QFontMetrics metrics(m_pResources->header()->font());
    for (int i = 0; i < 3; ++i) {
        m_pResources->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
        // For example, a "File Name" header 60 pixels wide gets a column of 60 + 50 = 110.
        m_pResources->setColumnWidth(i, metrics.horizontalAdvance(titles[i]) + extra[i]);
    }
}

void CBrimbleToolView::OnInitialUpdate() {
    // Columns are added only once; later calls, such as after New or Open, only clear the rows.
    if (m_bFirstUpdate) {
        AddColumns();
        m_bFirstUpdate = false;
    }
    SetBkColor(kFormColor);
    // The hidden HEAD label is recoloured too, so it matches the form if shown.
    for (CColorStatic* l : {m_pBodyLabel, m_pHeadLabel, m_pFilesLabel, m_pName, m_pDescription,
                            m_pNameLabel, m_pDescriptionLabel})
        l->SetBkColor(kFormColor);
    for (CColorStatic* l :
         {m_pBodyLabel, m_pHeadLabel, m_pFilesLabel, m_pNameLabel, m_pDescriptionLabel})
        l->SetTextColor(kLabelTextColor);

    // Cleared before any read, so a missing widget or a failed read leaves an empty form rather
    // than the previous widget's values.
    m_pName->clear();
    m_pDescription->clear();
    m_pBody->Clear();
    m_pHead->clear();
    m_pResources->clear();

    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        m_pName->setText(FromStd(widget->GetTitle()));
        m_pDescription->setText(FromStd(widget->GetDescription()));
    } catch (const CBindingException& e) {
        Report(e);
        // A failure reading the names also skips the HTML and the resources.
        return;
    }
    // A new widget always opens on the local form.
    RefreshHtml(kHtmlFormLocal);
    FillResourceList();
}

void CBrimbleToolView::RefreshHtml(int form) {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    // Stored before the reads, so the block-kind combo redraws this form even after a failed read.
    m_nShownForm = form;
    CComBSTR place;
    std::string style, script;
    try {
        const int16_t count = widget->GetHTMLSegmentNumber();
        for (int16_t i = 0; i < count; ++i) {
            // The segments are sorted by position: "cursor" goes to the body box, and "style" and
            // "script" go to the hidden head box. Other positions are ignored, and a later segment
            // of the same position replaces an earlier one.
            const std::string position = widget->GetHTMLPosition(i);
            if (position == "cursor")
                place = m_pBlockForm->currentIndex() == 1
                            ? widget->GetHTML5BodyUtf16(static_cast<int16_t>(form))
                            : widget->GetHTMLBodyUtf16(i, static_cast<int16_t>(form));
            else if (position == "style")
                style = widget->GetHTMLBody(i, static_cast<int16_t>(form));
            else if (position == "script")
                script = widget->GetHTMLBody(i, static_cast<int16_t>(form));
        }
    } catch (const CBindingException& e) {
        Report(e);
        return;
    }
    // The UTF-16 text is passed as a pointer and a length.
    m_pBody->SetText(HtmlBoxText({place.m_str, place.Length()}));
    // Style and script are joined with CRLF into one text.
    m_pHead->setPlainText(FromStd(style + "\r\n" + script));
}

void CBrimbleToolView::FillResourceList() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        const int16_t count = widget->GetResourceNumber();
        for (int16_t i = 0; i < count; ++i) {
            // Rows are appended to the tree, so callers clear it first, as OnInitialUpdate and
            // OnConfigure do.
            auto* row = new QTreeWidgetItem(m_pResources);
            row->setText(0, FromStd(widget->GetResourceName(i)));
            row->setText(1, FromStd(widget->GetResourceLocalPath(i)));
            row->setText(2, FromStd(widget->GetResourceWebPath(i)));
        }
    } catch (const CBindingException& e) {
        // Rows added before the failure stay in the list.
        Report(e);
    }
}

void CBrimbleToolView::OnConfigure() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    // An empty tree here would look like a widget without menus, which this one is not.
    if (!m_document.MenusUnreadFrom().isEmpty()) {
        EditorPrompt().Message(
            window(), texts::Tr(texts::kMenusUnreadOnConfigure).arg(m_document.MenusUnreadText()));
        return;
    }
    // Taken before Config so the state before the designer's changes is captured.
    const CConfigureStart start = m_document.BeginConfigure();
    bool accepted = false;
    try {
        accepted = widget->Config();
    } catch (const CBindingException& e) {
        Report(e);
        return;
    }
    // On a cancel nothing is recorded and the document is not marked as changed.
    if (!accepted)
        return;
    // Pushes the undo step; as the step defines it, its first redo does nothing because the change
    // is already made.
    m_document.RecordConfigure(start);
    // Cleared because FillResourceList appends its rows.
    m_pResources->clear();
    RefreshHtml(kHtmlFormLocal);
    FillResourceList();
    m_document.MarkWidgetChanged();
    emit widgetChanged();
}

void CBrimbleToolView::OnRename() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        CDlgRenameWidget dialog(FromStd(widget->GetTitle()), FromStd(widget->GetDescription()),
                                window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The document applies the names; its namesChanged signal updates the labels through the
        // connection in the constructor.
        m_document.Rename(dialog.Name(), dialog.Description());
    } catch (const CBindingException& e) {
        Report(e);
    }
}

void CBrimbleToolView::OnGetLocalHtml() {
    CPlaquet* widget = m_document.Widget();
    if (widget == nullptr)
        return;
    try {
        CDlgGetLocalHtml dialog(FromStd(widget->GetPreviewPath()), window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The dialog's path is normalized before it is stored on the widget.
        widget->SetPreviewPath(NormalizePreviewPath(dialog.PreviewPath().toStdString()));
    } catch (const CBindingException& e) {
        Report(e);
        return;
    }
    // The preview path feeds the local form, which is redrawn here.
    RefreshHtml(kHtmlFormLocal);
    m_document.MarkWidgetChanged();
}

void CBrimbleToolView::OnGetWebHtml() {
    // Only redraws in the web form; the document is not marked as changed.
    RefreshHtml(kHtmlFormWeb);
}
