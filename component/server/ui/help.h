#pragma once
// The component's help: pages shipped beside the component, opened by context number
// (131072 + the dialog id of the window asking).

class QWidget;

// Opens the help page of context. from is the window asking (may be null).
void ShowComponentHelp(QWidget* from, int context);
