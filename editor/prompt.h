#pragma once
// How the editor talks to the author: every message box, question and file or folder chooser
// goes through EditorPrompt(), never through a QMessageBox or QFileDialog called directly, so a
// test can answer it.
//
// The answerer protocol is the component's: a QObject* in the application property
// "zephraPromptAnswerer" whose invokable
//     QVariant answer(const QString& kind, const QVariantMap& request)
// is called (Qt::DirectConnection) before any window is shown; a valid answer is taken instead of
// the window, an invalid QVariant lets the real window appear. One answerer thus serves the
// editor and the component in one test.
//
// Kinds the editor asks (request fields -> answer):
//   "message"   caption, text, buttons (QMessageBox::StandardButtons as int), icon
//               (QMessageBox::Icon as int), defaultButton -> the StandardButton pressed, as int
//   "openFile"  caption, folder, filter -> QString path; "" means cancelled
//   "saveFile"  caption, folder, file (the proposed name), filter -> QString path; "" means
//               cancelled
//   "folder"    caption, folder -> QString path; "" means cancelled
//
// Everything runs on the GUI thread.

#include "editor/binding/prompt.h"

#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QWidget;

inline constexpr const char* kEditorPromptAnswerer = "zephraPromptAnswerer";

class CEditorPrompt : public IPrompt {
public:
    // The editor's boxes carry the program's title as caption.
    static QString Caption();

    // A message box owned by parent (may be null); returns the button pressed.
    QMessageBox::StandardButton
    Message(QWidget* parent, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::Icon icon = QMessageBox::Warning,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The binding's messages: a plain box with OK.
    void Message(const std::string& text) override;

    // File choosers; "" when cancelled.
    QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter);
    QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& file, const QString& filter);
    // The folder chooser; "" when cancelled.
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);

    // The installed answerer's answer, or an invalid QVariant when there is none or it left this
    // one to the real window.
    static QVariant AskAnswerer(const QString& kind, const QVariantMap& request);
};

// The one prompt of the editor.
CEditorPrompt& EditorPrompt();
