#pragma once
// Data exchange between a page's (or small dialog's) controls and its member variables, the way
// every page of the designer does it: one CDataExchange per pass, in one direction.
//
// Showing (save = false) puts the values into the controls. Reading (save = true) takes the
// controls in the order of the calls; the first check that fails shows its message through the
// prompt seam, focuses the control, records it as the page's failed control and ends the pass:
// the variable of the failing control and of every later call keep their values, except that
// a number out of range keeps the value as typed (the range is checked after it was taken).

#include <QString>
#include <cstdint>
#include <string>

class CDesignerPage;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class CColorButton;

// "Please enter an integer." and "Please enter an integer between %1 and %2."
QString IntegerMessage();
QString IntegerRangeMessage(int32_t min, int32_t max);

// Reads an integer as the exchange does: optional blanks, an optional sign, decimal digits,
// optional trailing blanks, within the 32-bit range. False for anything else (an empty text
// included).
bool ParseInteger(const QString& text, int32_t& value);

class CDataExchange {
public:
    // page receives the failed control (may be null); dialog is the parent of the message box.
    CDataExchange(QWidget* dialog, bool save, CDesignerPage* page = nullptr);

    bool Saving() const { return m_bSave; }
    // True while no check has failed.
    bool Ok() const { return !m_bFailed; }

    void Text(QLineEdit* edit, std::string& value);
    // The label box: '\n' in the control, CR LF in the value.
    void MultiLineText(QPlainTextEdit* edit, std::string& value);
    // An editable drop-down: its text.
    void ComboText(QComboBox* combo, std::string& value);
    void Int(QLineEdit* edit, int32_t& value);
    void IntRange(QLineEdit* edit, int32_t& value, int32_t min, int32_t max);
    // A drop-down list: the selected index. Showing a value outside the list selects nothing,
    // and reading no selection leaves the value as it was.
    void ListIndex(QComboBox* combo, int32_t& value);
    // A radio group given in value order; value is the index of the checked button. Showing a
    // value outside the group checks none, and reading none checked leaves the value as it was.
    void Radio(std::initializer_list<QAbstractButton*> group, int32_t& value);
    void Check(QAbstractButton* box, int32_t& value);
    void Color(CColorButton* button, int32_t& value);

    // While one lives, a failing check ends the pass without a message, focus or failed control:
    // the designer stores a page this way after each finished edit and reports the failure when
    // the page is left.
    class CQuiet {
    public:
        CQuiet() { ++s_nQuiet; }
        ~CQuiet() { --s_nQuiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;
    };

private:
    static inline int s_nQuiet = 0;
    void Fail(QWidget* control, const QString& message);
    bool Skip() const { return m_bFailed; }

    QWidget* m_pDialog;
    CDesignerPage* m_pPage;
    bool m_bSave;
    bool m_bFailed = false;
};
