/*
 * Each prompt first offers the request to the answerer through AskPromptAnswerer; a valid QVariant
 * is taken as the author's reply. An invalid QVariant means none answered, and the real Qt dialog
 * runs with the same caption, text and defaults. Message sends its buttons, icon and default as
 * plain ints, so they are Qt enum values on both sides.
 */
#include "component/server/ui/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

QString CComponentPrompt::Caption() {
    return QStringLiteral("Brimble Zephra");
}

QMessageBox::StandardButton CComponentPrompt::Message(QWidget* parent, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::Icon icon,
                                                      QMessageBox::StandardButton defaultButton) {
    const QVariant answer = AskPromptAnswerer(
        kPromptMessage,
        PromptMessageRequest(Caption(), text, static_cast<int>(buttons.toInt()),
                             static_cast<int>(icon), static_cast<int>(defaultButton)));
    // The answer must hold a StandardButton value; it is cast back without being checked.
    if (answer.isValid())
        return static_cast<QMessageBox::StandardButton>(answer.toInt());
    QMessageBox box(icon, Caption(), text, buttons, parent);
    // NoButton leaves the choice of default to QMessageBox itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns the pressed StandardButton as an int.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QColor CComponentPrompt::ChooseColor(QWidget* parent, const QColor& initial) {
    const QVariant answer =
        AskPromptAnswerer(kPromptColor, {{kPromptCaption, Caption()}, {kPromptInitial, initial}});
    if (answer.isValid())
        return answer.value<QColor>();
    // QColorDialog::getColor returns an invalid colour on cancel, matching what the header
    // promises.
    return QColorDialog::getColor(initial, parent);
}

QString CComponentPrompt::ChooseFolder(QWidget* parent, const QString& caption,
                                       const QString& folder) {
    const QVariant answer =
        AskPromptAnswerer(kPromptFolder, {{kPromptCaption, caption}, {kPromptFolderField, folder}});
    if (answer.isValid())
        return answer.toString();
    // getExistingDirectory returns "" on cancel.
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

CComponentPrompt& ComponentPrompt() {
    // The instance is built on the first call.
    static CComponentPrompt prompt;
    return prompt;
}
