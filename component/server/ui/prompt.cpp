#include "component/server/ui/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QObject>

QString CComponentPrompt::Caption() { return QStringLiteral("Brimble Zephra"); }

QVariant CComponentPrompt::AskAnswerer(const QString& kind, const QVariantMap& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return {};
    auto* answerer = app->property(kPromptAnswererProperty).value<QObject*>();
    if (answerer == nullptr)
        return {};
    QVariant result;
    if (!QMetaObject::invokeMethod(answerer, "answer", Qt::DirectConnection,
                                   Q_RETURN_ARG(QVariant, result), Q_ARG(QString, kind),
                                   Q_ARG(QVariantMap, request)))
        return {};
    return result;
}

QMessageBox::StandardButton CComponentPrompt::Message(QWidget* parent, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::Icon icon,
                                                      QMessageBox::StandardButton defaultButton) {
    const QVariant answer = AskAnswerer(
        QStringLiteral("message"),
        {{QStringLiteral("caption"), Caption()},
         {QStringLiteral("text"), text},
         {QStringLiteral("buttons"), static_cast<int>(buttons.toInt())},
         {QStringLiteral("icon"), static_cast<int>(icon)},
         {QStringLiteral("defaultButton"), static_cast<int>(defaultButton)}});
    if (answer.isValid())
        return static_cast<QMessageBox::StandardButton>(answer.toInt());
    QMessageBox box(icon, Caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QColor CComponentPrompt::ChooseColor(QWidget* parent, const QColor& initial) {
    const QVariant answer =
        AskAnswerer(QStringLiteral("color"),
                    {{QStringLiteral("caption"), Caption()}, {QStringLiteral("initial"), initial}});
    if (answer.isValid())
        return answer.value<QColor>();
    return QColorDialog::getColor(initial, parent);
}

QString CComponentPrompt::ChooseFolder(QWidget* parent, const QString& caption,
                                       const QString& folder) {
    const QVariant answer =
        AskAnswerer(QStringLiteral("folder"),
                    {{QStringLiteral("caption"), caption}, {QStringLiteral("folder"), folder}});
    if (answer.isValid())
        return answer.toString();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

CComponentPrompt& ComponentPrompt() {
    static CComponentPrompt prompt;
    return prompt;
}
