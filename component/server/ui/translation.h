#pragma once
// The component's texts in the host's language. The component lives in the host's
// QApplication and may be unloaded and loaded again while the host runs, so its catalogue
// (translations/brimble-zephra-component_<language>.qm beside the library) is installed into
// the application when the first object of the component is made, and removed and deleted when
// the last one is gone: nothing of the library stays registered with Qt once it can unload.
// Without an application, off the application's thread, or without a catalogue for
// QLocale::system()'s languages, the texts stay English.

#include <QString>

// The catalogue's base name and the folder below the library's that holds it.
inline constexpr const char* kComponentCatalogue = "brimble-zephra-component";
inline constexpr const char* kTranslationsFolder = "translations";

// Lets the catalogue follow the component's objects (the module's object hooks): installed
// with the first object, removed after the last. Part of the component's start-up
// (InstallComponentUi); RemoveTranslationHooks takes the hooks back and removes the catalogue.
void InstallTranslationHooks();
void RemoveTranslationHooks();

// Installs the catalogue into the running application unless it is installed already.
void InstallComponentTranslator();
// Removes the catalogue from the application (if installed) and deletes it.
void RemoveComponentTranslator();
// Whether the catalogue is installed now.
bool ComponentTranslatorInstalled();
