#pragma once
// The editor in the user's language: its own catalogue (translations/brimble-zephra_<language>.qm
// beside the program) and Qt's (the standard buttons and choosers), for the languages of
// QLocale::system(), so LANGUAGE=de or LANG=de_DE.UTF-8 both select German. A language without
// a catalogue keeps the English texts.

#include <QString>

class QCoreApplication;

inline constexpr const char* kEditorCatalogue = "brimble-zephra";

// Installs the catalogues found into app; the translators are children of app. folder is the
// one holding the editor's catalogue. Returns whether the editor's own catalogue was installed.
bool InstallEditorTranslators(QCoreApplication& app, const QString& folder);
