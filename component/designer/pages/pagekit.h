#pragma once
// Small builders for the controls of the designer's pages and dialogs: each control gets its
// design id as objectName, so tests and help find it by that id.

#include <QString>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pagekit {

// A one-line edit; digitsOnly refuses every typed character but 0 to 9.
QLineEdit* Edit(QWidget* parent, int id, bool digitsOnly = false);
// A drop-down list of fixed choices.
QComboBox* List(QWidget* parent, int id, const QStringList& choices);
QPushButton* Button(QWidget* parent, int id, const QString& text);
QRadioButton* Radio(QWidget* parent, int id, const QString& text);
// A label that gives buddy the focus through its mnemonic (none when buddy is null).
QLabel* Label(QWidget* parent, const QString& text, QWidget* buddy = nullptr);
// Sets objectName to the decimal id.
void Name(QWidget* widget, int id);
// Tightens the spacing and margins of every layout of page, so the pages fit the designer's
// pane as the dialog templates do.
void Compact(QWidget* page);

} // namespace pagekit
