#pragma once
// The editor's name for the one prompt it shares with its services (editor/services/
// servicesprompt.h): every message box, question and file or folder chooser of the frame, the
// document, the view and the dialogs goes through EditorPrompt(), so a test can answer it.

#include "editor/services/servicesprompt.h"

using CEditorPrompt = CServicesPrompt;

inline CEditorPrompt& EditorPrompt() {
    return ServicesPrompt();
}
