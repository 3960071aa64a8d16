#pragma once
// CDlgWebBrowser: the browser that opens previews, samples and help. Three choices: the
// desktop's default browser, one of the browsers found on this machine (CKnownBrowsers), or any
// executable file the author names.

#include "editor/services/browser.h"

#include <QDialog>
#include <QtGlobal>

class QButtonGroup;
class QComboBox;
class QLineEdit;

inline constexpr const char* kMsgSpecifyBrowser =
    QT_TRANSLATE_NOOP("CDlgWebBrowser", "You must specify the web browser's execute file!");
// The "..." chooser's filter. Programs here have no ".EXE": the chooser offers executable files.
inline constexpr const char* kBrowserFileFilter =
    QT_TRANSLATE_NOOP("CDlgWebBrowser", "Web Browser (executable files) (*)");

class CDlgWebBrowser : public QDialog {
    Q_OBJECT
public:
    // Opens on choice; lists a fresh CKnownBrowsers.
    explicit CDlgWebBrowser(const CBrowserChoice& choice, QWidget* parent = nullptr);

    // The choice after OK: the chosen radio button sets the mode; the known index (-1 when the
    // list has no selection) and the path change only with the button they belong to.
    CBrowserChoice Choice() const;
    // 0 default, 1 known, 2 user specified.
    int RadioIndex() const;

    void accept() override;

private:
    void OnBrowse();

    CBrowserChoice m_choice;
    QButtonGroup* m_pRadios;
    QComboBox* m_pKnown;
    QLineEdit* m_pPath;
};

// The Web Browser command: runs the dialog on choice and, after OK, takes the new choice into
// choice; the caller keeps it. Returns whether OK was pressed.
bool ChooseWebBrowser(CBrowserChoice& choice, QWidget* parent = nullptr);
