/*
 * Creates the designer's standard controls, each named by its numeric design id through Name, and
 * tightens the layouts of a finished page in Compact.
 */
#include "component/designer/pages/pagekit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace pagekit {

void Name(QWidget* widget, int id) {
    widget->setObjectName(QString::number(id));
}

QLineEdit* Edit(QWidget* parent, int id, bool digitsOnly) {
    auto* edit = new QLineEdit(parent);
    Name(edit, id);
    // The pattern accepts any run of digits, empty included, so a minus sign or blank cannot be
    // typed.
    if (digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox* List(QWidget* parent, int id, const QStringList& choices) {
    auto* combo = new QComboBox(parent);
    Name(combo, id);
    combo->addItems(choices);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    Name(button, id);
    // Keeps the button from becoming the default and reacting to Enter when it takes focus in a
    // dialog.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* Radio(QWidget* parent, int id, const QString& text) {
    auto* radio = new QRadioButton(text, parent);
    Name(radio, id);
    return radio;
}

QLabel* Label(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

void Compact(QWidget* page) {
    const QList<QLayout*> layouts = page->findChildren<QLayout*>();
    for (QLayout* layout : layouts) {
        // A spacing of 0, such as the offset rows of the state pages, is kept; any other becomes
        // 4.
        if (layout->spacing() != 0)
            layout->setSpacing(4);
        // A layout whose QObject parent is another layout differs from its parentWidget, which
        // marks it as nested.
        if (layout->parent() != layout->parentWidget())
            continue; // nested layouts take no margins of their own
        if (layout->parentWidget() == page)
            layout->setContentsMargins(6, 6, 6, 6);
        else if (qobject_cast<QGroupBox*>(layout->parentWidget()) != nullptr)
            layout->setContentsMargins(6, 2, 6, 4);
    }
}

} // namespace pagekit
