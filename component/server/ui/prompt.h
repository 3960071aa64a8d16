#pragma once
// How the component's windows talk to the author: message boxes, questions and choosers all go
// through ComponentPrompt(), never through a modal QMessageBox or QColorDialog called directly,
// so that a host or a test can answer them.
//
// The seam crosses library boundaries without linking anything: a host (or a test) may put a
// QObject* into the application property kPromptAnswererProperty. When one is there, every
// prompt calls its invokable
//     QVariant answer(const QString& kind, const QVariantMap& request)
// with Qt::DirectConnection and takes the result instead of showing a window. The kinds and the
// fields of each request and answer are listed below; an answerer that returns an invalid
// QVariant lets the real window be shown. The editor program answers its own prompts through
// the same property, so one answerer object serves a whole test.
//
// Kinds (request fields -> answer):
//   "message"   caption, text, buttons (QMessageBox::StandardButtons as int), icon (QMessageBox::Icon
//               as int), defaultButton -> the QMessageBox::StandardButton pressed, as int
//   "color"     caption, initial (QColor) -> QColor; an invalid QColor means cancelled
//   "openFile"  caption, folder, filter -> QString path; "" means cancelled
//   "folder"    caption, folder -> QString path; "" means cancelled
//   "webPathFile" (the designer's Open File dialog with its "Web Path:" panel) filter, path (the
//               initial file), webPath (the initial web path) -> QVariantMap {path, webPath}: the
//               chosen file's full path and the panel's text as typed (the designer normalises
//               it); an empty map or path means cancelled
// Modules add kinds of their own (documented where they are asked); unknown kinds are answered
// with an invalid QVariant by answerers that do not know them.
//
// Everything runs on the GUI thread.

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QWidget;

inline constexpr const char* kPromptAnswererProperty = "zephraPromptAnswerer";

class CComponentPrompt {
public:
    // The component's own boxes carry its title as caption.
    static QString Caption();

    // A message box; returns the button pressed. With only OK it is a plain notice.
    QMessageBox::StandardButton Message(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::Warning,
                                        QMessageBox::StandardButton defaultButton =
                                            QMessageBox::NoButton);
    // The colour chooser; an invalid colour when cancelled.
    QColor ChooseColor(QWidget* parent, const QColor& initial);
    // A folder chooser; "" when cancelled.
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);

    // Asks the installed answerer, if any: the answer, or an invalid QVariant when there is no
    // answerer or it left this one to the real window.
    static QVariant AskAnswerer(const QString& kind, const QVariantMap& request);
};

// The one prompt of the component's windows.
CComponentPrompt& ComponentPrompt();
