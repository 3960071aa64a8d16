/*
 * Each prompt first offers its request to an answerer object stored as an application property,
 * and returns that answer instead of showing anything when it is a valid QVariant. Otherwise it
 * shows a real QMessageBox or QFileDialog and returns what the user picked. A request is a kind
 * string plus a map holding the dialog's arguments. EditorPrompt() hands every caller the same
 * instance.
 */
#include "editor/prompt.h"

#include "editor/resource.h"

#include <QApplication>
#include <QFileDialog>

// Every message box gets this title, decoded as UTF-8 from texts::kAppTitle.
QString CEditorPrompt::Caption() {
    return QString::fromUtf8(texts::kAppTitle);
}

// An invalid QVariant means "show the real dialog". That happens when there is no application,
// when the property is unset or is not a QObject*, or when the object has no invokable
// answer(QString, QVariantMap) returning QVariant.
QVariant CEditorPrompt::AskAnswerer(const QString& kind, const QVariantMap& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return {};
    auto* answerer = app->property(kEditorPromptAnswerer).value<QObject*>();
    if (answerer == nullptr)
        return {};
    QVariant result;
    // DirectConnection runs answer on the calling thread, so result is filled before invokeMethod
    // returns.
    if (!QMetaObject::invokeMethod(answerer, "answer", Qt::DirectConnection,
                                   Q_RETURN_ARG(QVariant, result), Q_ARG(QString, kind),
                                   Q_ARG(QVariantMap, request)))
        return {};
    return result;
}

QMessageBox::StandardButton CEditorPrompt::Message(QWidget* parent, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::Icon icon,
                                                   QMessageBox::StandardButton defaultButton) {
    // Flags and enums travel as plain ints, so an answerer compares them with QMessageBox values:
    // Yes | No arrives as 0x4000 + 0x10000 = 0x14000.
    const QVariant answer =
        AskAnswerer(QStringLiteral("message"),
                    {{QStringLiteral("caption"), Caption()},
                     {QStringLiteral("text"), text},
                     {QStringLiteral("buttons"), static_cast<int>(buttons.toInt())},
                     {QStringLiteral("icon"), static_cast<int>(icon)},
                     {QStringLiteral("defaultButton"), static_cast<int>(defaultButton)}});
    // The answerer's int is taken as the button pressed.
    if (answer.isValid())
        return static_cast<QMessageBox::StandardButton>(answer.toInt());
    QMessageBox box(icon, Caption(), text, buttons, parent);
    // With NoButton, QMessageBox keeps its own choice of default button.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The box is parented on the active window, which is null when no window of the application has
// focus.
void CEditorPrompt::Message(const std::string& text) {
    Message(QApplication::activeWindow(), QString::fromStdString(text));
}

QString CEditorPrompt::ChooseOpenFile(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) {
    const QVariant answer =
        AskAnswerer(QStringLiteral("openFile"), {{QStringLiteral("caption"), caption},
                                                 {QStringLiteral("folder"), folder},
                                                 {QStringLiteral("filter"), filter}});
    if (answer.isValid())
        return answer.toString();
    // The dialog returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString CEditorPrompt::ChooseSaveFile(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& file,
                                      const QString& filter) {
    const QVariant answer =
        AskAnswerer(QStringLiteral("saveFile"), {{QStringLiteral("caption"), caption},
                                                 {QStringLiteral("folder"), folder},
                                                 {QStringLiteral("file"), file},
                                                 {QStringLiteral("filter"), filter}});
    if (answer.isValid())
        return answer.toString();
    // Joins the two parts only when there is a folder: "/a" and "menu.wgt" give "/a/menu.wgt",
    // while an empty folder gives just "menu.wgt".
    const QString start = folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString CEditorPrompt::ChooseFolder(QWidget* parent, const QString& caption,
                                    const QString& folder) {
    const QVariant answer =
        AskAnswerer(QStringLiteral("folder"),
                    {{QStringLiteral("caption"), caption}, {QStringLiteral("folder"), folder}});
    if (answer.isValid())
        return answer.toString();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

// The function-local static is built on the first call and shared by every caller after that.
CEditorPrompt& EditorPrompt() {
    static CEditorPrompt prompt;
    return prompt;
}
