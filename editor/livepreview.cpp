/*
 * Builds what the Live Preview pane shows. The dock gives the pane a provider, and each call reads
 * the document's current widget through the binding: the block whose position is "cursor", and
 * each support file with its web path, name and local path. WidgetChanged only tells the pane that
 * this content is out of date. Any binding failure clears the block and the file list, so the pane
 * gets an empty page rather than a partial one.
 */
#include "editor/livepreview.h"

#include "binding/plaquet.h"
#include "editor/document.h"
#include "editor/resource.h"
#include "preview/menupreview.h"

namespace {

// fromStdString reads the binding's bytes as UTF-8.
QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The widget's block in its web form (unless only the files are asked for) and its support files;
// an empty page when the document has no widget or the component fails a call.
CPreviewContent WidgetContent(CBrimbleToolDoc& document, EPreviewPart part) {
    CPreviewContent content;
    CPlaquet* widget = document.Widget();
    if (widget == nullptr)
        return content;
    try {
        const int16_t count = widget->GetHTMLSegmentNumber();
        for (int16_t i = 0; i < count; ++i) {
            // Only segments placed at "cursor" count; if several match, each overwrites strBlock
            // and the last one wins.
            if (part == EPreviewPart::Everything && widget->GetHTMLPosition(i) == "cursor")
                content.strBlock = FromStd(widget->GetHTMLBody(i, kHtmlFormWeb));
        }
        const int16_t files = widget->GetResourceNumber();
        for (int16_t i = 0; i < files; ++i) {
            const QString name = FromStd(widget->GetResourceName(i));
            const QString folder = FromStd(widget->GetResourceLocalPath(i));
            // The local file joins folder and name with one slash: "img" and "a.gif" give
            // "img/a.gif", "img/" gives the same, and an empty folder gives just "a.gif".
            content.files.push_back({FromStd(widget->GetResourceWebPath(i)), name,
                                     folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                                         ? folder + name
                                         : folder + QLatin1Char('/') + name});
        }
    } catch (const CBindingException&) {
        // A call that fails partway also drops the files gathered before it; the runtime path
        // below is still set.
        content.strBlock.clear();
        content.files.clear();
    }
    content.strRuntimePath = FromStd(widget->ComponentFolder()) + QStringLiteral("/zephracore.js");
    return content;
}

} // namespace

CLivePreviewDock::CLivePreviewDock(CBrimbleToolDoc& document, QWidget* parent)
    : QDockWidget(tr("Live Preview"), parent), m_document(document) {
    setObjectName(ids::Name(ids::ID_VIEW_LIVE_PREVIEW));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_pPane = new CMenuPreview(this);
    m_pPane->SetContentProvider(
        [this](EPreviewPart part) { return WidgetContent(m_document, part); });
    setWidget(m_pPane);
}

void CLivePreviewDock::WidgetChanged() {
    m_pPane->Invalidate();
}
