#include "component/server/ui/help.h"

// The help pages are not shipped yet: a request does nothing.
void ShowComponentHelp(QWidget* /*from*/, int /*context*/) {}
