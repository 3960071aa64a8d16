#pragma once
// How the editor and its services talk to the author. Every message box, question and file or
// folder chooser goes through ServicesPrompt() (EditorPrompt() in the editor's own code, see
// editor/prompt.h), never through a QMessageBox or QFileDialog called directly, so a test can
// answer it.
//
// The answerer protocol is the one the component uses too (protocol/promptprotocol.h: the
// application property, the kinds of request and their fields); one answerer thus serves the
// editor, its services and the component in one test. The editor asks "message", "openFile",
// "saveFile" and "folder".
//
// CServicesPrompt is also the IPrompt given to the CPlaquet wrappers the editor and the services
// bind, so the binding's own message ("Create Dispatch of the ... Error!") goes the same way.
//
// Everything runs on the GUI thread.

#include "binding/prompt.h"
#include "protocol/promptprotocol.h"

#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <string>

class QWidget;

class CServicesPrompt : public IPrompt {
public:
    // The boxes carry the program's title as caption.
    static QString Caption();

    // A message box owned by parent (may be null); returns the button pressed. With only OK it
    // is a plain notice.
    QMessageBox::StandardButton
    Message(QWidget* parent, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::Icon icon = QMessageBox::Warning,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // IPrompt, for the bound wrappers: a plain box with OK over the active window.
    void Message(const std::string& text) override;
    // Asks with OK and Cancel; true for OK.
    bool Confirm(QWidget* parent, const QString& text);

    // File choosers; "" when cancelled. With executables set only executable files (and folders
    // to walk into) are offered, whatever filter says.
    QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, bool executables = false);
    QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& file, const QString& filter);
    // The folder chooser; "" when cancelled.
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);
};

// The one prompt of the editor and its services.
CServicesPrompt& ServicesPrompt();
