#pragma once
// CItemPage, the "General" page of the item sheet (dialog 146): the current item's label,
// description, link and target frame, and the Image... and Audio... buttons.
//
// Set-active shows the current item's texts (empty boxes without one); kill-active reads target,
// description, label, link, stores them into the current item and renames the selected node.
// The label box also stores the label and renames the node when it loses the focus. Labels
// keep CR LF line breaks in the model; the box and the tree see '\n'.

#include "component/componentids.h"
#include "component/designer/designersheet.h"
#include "component/server/ui/help.h"

#include <string>

class CAppletParameters;
class CDlgItemFiles;
class CZephraItem;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CItemPage : public CDesignerPage {
    Q_OBJECT
public:
    static constexpr int IDD = IDD_ITEM_GENERAL;

    CItemPage(CZephra& owner, IDesignerTree* tree, QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;
    int HelpContext() const override { return kComponentHelpBase + IDD; }

    void OnImage();
    void OnAudio();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateData(bool save);
    void StoreLabel();

    QPlainTextEdit* m_pLabel;
    QLineEdit* m_pDescription;
    QLineEdit* m_pLink;
    QComboBox* m_pTarget;

    std::string m_strTarget;
    std::string m_strDescription;
    std::string m_strLabel;
    std::string m_strLink;
};

// Stores the rows of a confirmed Image dialog (Normal, Mouse Over, Click) by its "Apply to"
// choice: into item alone; into every item directly in the menu holding item; or into every
// item of the tree. Hidden items change like shown ones.
void ApplyItemImages(CAppletParameters& applet, CZephraItem& item, CDlgItemFiles& dialog);
// The same for a confirmed Audio dialog (Mouse Over, Click).
void ApplyItemAudio(CAppletParameters& applet, CZephraItem& item, CDlgItemFiles& dialog);
