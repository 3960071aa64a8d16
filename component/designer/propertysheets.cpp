#include "component/designer/designersheet.h"

// Both sheets are still empty: the pane shows a sheet without pages.
CDesignerSheet* CreateAppletPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent) {
    auto* sheet = new CDesignerSheet(owner, tree, parent);
    sheet->setObjectName(QStringLiteral("AppletPropertySheet"));
    return sheet;
}

CDesignerSheet* CreateItemPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent) {
    auto* sheet = new CDesignerSheet(owner, tree, parent);
    sheet->setObjectName(QStringLiteral("ItemPropertySheet"));
    return sheet;
}
