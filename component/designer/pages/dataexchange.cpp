/*
 * Moves values between Qt controls and a page's member variables, in one direction per
 * CDataExchange chosen by save: showing writes each value into its control, and reading parses the
 * controls back into the values. Every exchange method first asks Skip, so after the first Fail of
 * a reading pass all later calls leave their values untouched. Fail shows a warning through the
 * component prompt, marks the page's failed control and focuses it. When a CQuiet is alive, Fail
 * only sets the failed flag. ParseInteger backs the checks of Int and IntRange.
 */
#include "component/designer/pages/dataexchange.h"

#include "component/designer/controls/colorbutton.h"
#include "component/designer/designersheet.h"
#include "component/server/ui/prompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

QString IntegerMessage() {
    return QCoreApplication::translate("CDataExchange", "Please enter an integer.");
}

QString IntegerRangeMessage(int32_t min, int32_t max) {
    return QCoreApplication::translate("CDataExchange",
                                       "Please enter an integer between %1 and %2.")
        .arg(min)
        .arg(max);
}

bool ParseInteger(const QString& text, int32_t& value) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // The sign is consumed only when present; a lone sign leaves nothing to read and fails below,
    // as does an empty or all-blank text.
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+'))
        negative = trimmed[i++] == u'-';
    if (i == trimmed.size())
        return false;
    int64_t number = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
        // The bound is one above the int32 maximum so the magnitude of the minimum still fits:
        // "-2147483648" reaches 2147483648, passes here and becomes the minimum after negation,
        // while "2147483648" passes here but fails the check below; the 64-bit accumulator stops
        // before it could overflow.
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int32_t>::max() ||
        number < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

CDataExchange::CDataExchange(QWidget* dialog, bool save, CDesignerPage* page)
    : m_pDialog(dialog), m_pPage(page), m_bSave(save) {}

void CDataExchange::Fail(QWidget* control, const QString& message) {
    // The flag is set before the quiet check so a quiet pass still reports failure through Ok and
    // stops the later calls.
    m_bFailed = true;
    if (s_nQuiet > 0)
        return;
    ComponentPrompt().Message(m_pDialog, message, QMessageBox::Ok, QMessageBox::Warning);
    if (m_pPage != nullptr)
        m_pPage->SetFailedControl(control);
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void CDataExchange::Text(QLineEdit* edit, std::string& value) {
    if (Skip())
        return;
    if (m_bSave)
        value = edit->text().toStdString();
    else
        edit->setText(QString::fromStdString(value));
}

void CDataExchange::MultiLineText(QPlainTextEdit* edit, std::string& value) {
    if (Skip())
        return;
    if (m_bSave) {
        QString text = edit->toPlainText();
        // Every "\n" becomes CR LF in the value, so "a\nb" is stored as "a\r\nb".
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        value = text.toStdString();
    } else {
        QString text = QString::fromStdString(value);
        // CR LF is folded first; replacing lone CR first would turn "a\r\nb" into "a\n\nb" instead
        // of "a\nb".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        edit->setPlainText(text);
    }
}

void CDataExchange::ComboText(QComboBox* combo, std::string& value) {
    if (Skip())
        return;
    if (m_bSave)
        value = combo->currentText().toStdString();
    else
        combo->setEditText(QString::fromStdString(value));
}

void CDataExchange::Int(QLineEdit* edit, int32_t& value) {
    if (Skip())
        return;
    if (!m_bSave) {
        edit->setText(QString::number(value));
        return;
    }
    int32_t read = 0;
    if (!ParseInteger(edit->text(), read)) {
        Fail(edit, IntegerMessage());
        return;
    }
    value = read;
}

void CDataExchange::IntRange(QLineEdit* edit, int32_t& value, int32_t min, int32_t max) {
    // Int stores the typed number before the range is tested, so 150 typed for a range of 0 to 100
    // stays 150 in the variable while the check fails.
    Int(edit, value);
    if (Skip() || !m_bSave)
        return;
    if (value < min || value > max)
        Fail(edit, IntegerRangeMessage(min, max));
}

void CDataExchange::ListIndex(QComboBox* combo, int32_t& value) {
    if (Skip())
        return;
    // Reading with no selection (index -1) leaves value alone; showing an index outside 0 to
    // count-1 passes -1, which clears the selection.
    if (m_bSave) {
        if (combo->currentIndex() >= 0)
            value = combo->currentIndex();
    } else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void CDataExchange::Radio(std::initializer_list<QAbstractButton*> group, int32_t& value) {
    if (Skip())
        return;
    int32_t index = 0;
    if (m_bSave) {
        // With no button checked (a value outside the group was shown) the value stays.
        for (QAbstractButton* button : group) {
            // If several buttons are checked the last one wins, since each match overwrites value.
            if (button->isChecked())
                value = index;
            ++index;
        }
        return;
    }
    for (QAbstractButton* button : group) {
        // Exclusive groups refuse to uncheck their checked button directly.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(index == value);
        button->setAutoExclusive(exclusive);
        ++index;
    }
}

void CDataExchange::Check(QAbstractButton* box, int32_t& value) {
    if (Skip())
        return;
    if (m_bSave)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void CDataExchange::Color(CColorButton* button, int32_t& value) {
    if (Skip())
        return;
    if (m_bSave)
        value = button->Color();
    else
        button->SetColor(value);
}
