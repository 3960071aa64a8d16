#pragma once
// The editor's own icons (data/icons, compiled in), rendered without the SVG icon plugin.

#include <QIcon>
#include <QString>

// The program icon.
QIcon AppIcon();
// A toolbar icon by file name without ".svg": "new", "open", "save", "savetemplate",
// "configure", "preview".
QIcon ToolbarIcon(const QString& name);
