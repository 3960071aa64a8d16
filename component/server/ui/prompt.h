#pragma once
// How the component's windows talk to the author: message boxes, questions and choosers all go
// through ComponentPrompt(), never through a modal QMessageBox or QColorDialog called directly,
// so that a host or a test can answer them. The answerer protocol (the application property,
// the kinds of request and their fields) is protocol/promptprotocol.h, which the editor shares;
// the component asks "message", "color", "folder" and, from the designer, "webPathFile".
//
// Everything runs on the GUI thread.

#include "protocol/promptprotocol.h"

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QWidget;

class CComponentPrompt {
public:
    // The component's own boxes carry its title as caption.
    static QString Caption();

    // A message box; returns the button pressed. With only OK it is a plain notice.
    QMessageBox::StandardButton
    Message(QWidget* parent, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::Icon icon = QMessageBox::Warning,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The colour chooser; an invalid colour when cancelled.
    QColor ChooseColor(QWidget* parent, const QColor& initial);
    // A folder chooser; "" when cancelled.
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);
};

// The one prompt of the component's windows.
CComponentPrompt& ComponentPrompt();
