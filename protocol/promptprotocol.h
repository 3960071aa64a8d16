#pragma once
// The prompt seam: how the windows of the component and of the editor let someone else answer
// their message boxes, questions and choosers (a host, or a test), so that no logic ever waits
// on a modal window nobody can see.
//
// Both sides include this header and link nothing of each other: the seam is an application
// property and one invokable method, found by name at run time. Whoever answers puts a QObject*
// into the application property kPromptAnswererProperty; the object has the invokable
//     QVariant answer(const QString& kind, const QVariantMap& request)
// which AskPromptAnswerer calls (Qt::DirectConnection) before a window is shown. A valid answer
// is taken instead of the window; an invalid QVariant lets the real window appear. One answerer
// thus serves the editor, its services and the component in one process.
//
// Kinds (request fields -> answer):
//   message      caption, text, buttons (QMessageBox::StandardButtons as int), icon
//                (QMessageBox::Icon as int), defaultButton -> the StandardButton pressed, as int
//   color        caption, initial (QColor) -> QColor; an invalid QColor means cancelled
//   openFile     caption, folder, filter, executables (bool: only executable files are offered)
//                -> QString path; "" means cancelled
//   saveFile     caption, folder, file (the proposed name), filter -> QString path; "" means
//                cancelled
//   folder       caption, folder -> QString path; "" means cancelled
//   webPathFile  (the designer's Open File dialog with its "Web Path:" panel) filter, path (the
//                initial file), webPath (the initial web path) -> QVariantMap {path, webPath}:
//                the chosen file's full path and the panel's text as typed; an empty map or
//                path means cancelled
// The component asks message, color, folder and webPathFile; the editor message, openFile,
// saveFile and folder. An answerer that meets a kind it does not know answers with an invalid
// QVariant.
//
// Everything runs on the GUI thread.

#include <QCoreApplication>
#include <QLatin1String>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The application property that holds the answerer (a QObject*), if any.
inline constexpr const char* kPromptAnswererProperty = "zephraPromptAnswerer";

// Kinds.
inline constexpr QLatin1String kPromptMessage("message");
inline constexpr QLatin1String kPromptColor("color");
inline constexpr QLatin1String kPromptOpenFile("openFile");
inline constexpr QLatin1String kPromptSaveFile("saveFile");
inline constexpr QLatin1String kPromptFolder("folder");
inline constexpr QLatin1String kPromptWebPathFile("webPathFile");
// The designer's "Apply to..." choice: the request holds "choices", the answer is an index.
inline constexpr QLatin1String kPromptApplyStyleTo("applyStyleTo");

// Fields of requests and answers.
inline constexpr QLatin1String kPromptCaption("caption");
inline constexpr QLatin1String kPromptText("text");
inline constexpr QLatin1String kPromptButtons("buttons");
inline constexpr QLatin1String kPromptIcon("icon");
inline constexpr QLatin1String kPromptDefaultButton("defaultButton");
inline constexpr QLatin1String kPromptInitial("initial");
inline constexpr QLatin1String kPromptFolderField("folder");
inline constexpr QLatin1String kPromptFilter("filter");
inline constexpr QLatin1String kPromptExecutables("executables");
inline constexpr QLatin1String kPromptFile("file");
inline constexpr QLatin1String kPromptPath("path");
inline constexpr QLatin1String kPromptWebPath("webPath");
inline constexpr QLatin1String kPromptChoices("choices");
// Whether a web-path file chooser takes only an existing file.
inline constexpr QLatin1String kPromptMustExist("mustExist");

// The installed answerer's answer to a request, or an invalid QVariant when there is no
// application, no answerer, no invokable answer on it, or it left this one to the real window.
inline QVariant AskPromptAnswerer(QLatin1String kind, const QVariantMap& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return {};
    auto* answerer = app->property(kPromptAnswererProperty).value<QObject*>();
    if (answerer == nullptr)
        return {};
    QVariant result;
    if (!QMetaObject::invokeMethod(answerer, "answer", Qt::DirectConnection,
                                   Q_RETURN_ARG(QVariant, result), Q_ARG(QString, QString(kind)),
                                   Q_ARG(QVariantMap, request)))
        return {};
    return result;
}

// The request of a message box, from its parts (QMessageBox's types as int, so that this
// header needs no widgets).
inline QVariantMap PromptMessageRequest(const QString& caption, const QString& text, int buttons,
                                        int icon, int defaultButton) {
    return {{kPromptCaption, caption},
            {kPromptText, text},
            {kPromptButtons, buttons},
            {kPromptIcon, icon},
            {kPromptDefaultButton, defaultButton}};
}
