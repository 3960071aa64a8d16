/*
 * Builds the three designer property sheets. Each function creates a CDesignerSheet, names it, and
 * adds its pages in tab order, with titles translated in the CDesignerSheet context. The item
 * sheet and the menu sheet use the same style and state page kinds. Only the menu sheet switches
 * them to menu-only, so that they edit the current menu while no item is selected.
 */
#include "component/designer/designersheet.h"
#include "component/designer/pages/appletpage.h"
#include "component/designer/pages/itempage.h"
#include "component/designer/pages/statepage.h"
#include "component/designer/pages/stylepage.h"

#include <QCoreApplication>

CDesignerSheet* CreateAppletPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent) {
    auto* sheet = new CDesignerSheet(owner, tree, parent);
    sheet->setObjectName(QStringLiteral("AppletPropertySheet"));
    sheet->AddPage(new CAppletParametersPage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "Applet Parameters"));
    return sheet;
}

CDesignerSheet* CreateItemPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent) {
    auto* sheet = new CDesignerSheet(owner, tree, parent);
    sheet->setObjectName(QStringLiteral("ItemPropertySheet"));
    sheet->AddPage(new CItemPage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "General"));
    sheet->AddPage(new CMenuStylePage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "Style"));
    sheet->AddPage(new CItemNormalPage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "Normal"));
    sheet->AddPage(new CItemClickPage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "Clicked"));
    sheet->AddPage(new CItemMouseOverPage(owner, tree),
                   QCoreApplication::translate("CDesignerSheet", "Mouse Over"));
    return sheet;
}

CDesignerSheet* CreateMenuPropertySheet(CZephra& owner, IDesignerTree* tree, QWidget* parent) {
    auto* sheet = new CDesignerSheet(owner, tree, parent);
    sheet->setObjectName(QStringLiteral("MenuPropertySheet"));
    auto* style = new CMenuStylePage(owner, tree);
    style->SetMenuOnly(true);
    sheet->AddPage(style, QCoreApplication::translate("CDesignerSheet", "Style"));
    // QT_TRANSLATE_NOOP only marks the titles for the translation tools; they are translated when
    // added below, in the same context as the item sheet's titles, so both sheets show the same
    // tab names.
    const std::pair<CItemStatePage*, const char*> states[] = {
        {new CItemNormalPage(owner, tree), QT_TRANSLATE_NOOP("CDesignerSheet", "Normal")},
        {new CItemClickPage(owner, tree), QT_TRANSLATE_NOOP("CDesignerSheet", "Clicked")},
        {new CItemMouseOverPage(owner, tree), QT_TRANSLATE_NOOP("CDesignerSheet", "Mouse Over")}};
    for (const auto& [page, label] : states) {
        // Set before the page is added, so the page is menu-only from its first activation.
        page->SetMenuOnly(true);
        sheet->AddPage(page, QCoreApplication::translate("CDesignerSheet", label));
    }
    return sheet;
}
