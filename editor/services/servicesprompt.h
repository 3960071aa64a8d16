#pragma once
// How the editor's services talk to the author. Every message box, question and file chooser of
// this module goes through CServicesPrompt, never through a modal QMessageBox or QFileDialog
// called directly, so that the editor's tests can answer them.
//
// The protocol is the component's (component/server/ui/prompt.h): a QObject* in the application
// property "zephraPromptAnswerer" whose invokable
//     QVariant answer(const QString& kind, const QVariantMap& request)
// is asked first; an invalid QVariant lets the real window be shown. Kinds used here:
//   "message"  caption, text, buttons (QMessageBox::StandardButtons as int), icon
//              (QMessageBox::Icon as int), defaultButton -> the QMessageBox::StandardButton
//              pressed, as int
//   "openFile" caption, folder, filter, executables (bool: only executable files are offered)
//              -> QString path; "" means cancelled
//
// CServicesPrompt is also the IPrompt the services give the CPlaquet wrappers they bind, so the
// binding's own message ("Create Dispatch of the ... Error!") goes the same way.
//
// Everything runs on the GUI thread.

#include "editor/binding/prompt.h"

#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <string>

class QWidget;

class CServicesPrompt : public IPrompt {
public:
    // The editor's boxes carry the program's title.
    static QString Caption();

    // A message box; returns the button pressed. With only OK it is a plain notice.
    QMessageBox::StandardButton Box(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::Icon icon = QMessageBox::Warning);
    // Asks with OK and Cancel; true for OK.
    bool Confirm(QWidget* parent, const QString& text);
    // An Open file dialog; "" when cancelled. With executables set only executable files (and
    // folders to walk into) are offered, whatever filter says.
    QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, bool executables);

    // IPrompt, for the wrappers the services bind: a plain notice without an owner window.
    void Message(const std::string& text) override;

    // The installed answerer's answer, or an invalid QVariant.
    static QVariant AskAnswerer(const QString& kind, const QVariantMap& request);
};

// The one prompt of the services.
CServicesPrompt& ServicesPrompt();
