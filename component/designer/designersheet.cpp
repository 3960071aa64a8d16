#include "component/designer/designersheet.h"

CDesignerPage::CDesignerPage(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_pTree(tree) {}

CDesignerSheet::CDesignerSheet(CZephra& owner, IDesignerTree* tree, QWidget* parent)
    : QTabWidget(parent), m_owner(owner), m_pTree(tree) {}

CDesignerPage* CDesignerSheet::ActivePage() const {
    return qobject_cast<CDesignerPage*>(currentWidget());
}

void CDesignerSheet::SetActive() {
    if (CDesignerPage* page = ActivePage())
        page->OnSetActive();
}

bool CDesignerSheet::KillActive() {
    CDesignerPage* page = ActivePage();
    return page == nullptr || page->OnKillActive();
}

void CDesignerSheet::AddPage(CDesignerPage* page, const QString& label) { addTab(page, label); }
