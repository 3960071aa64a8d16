#pragma once
// The component's user interface as the module knows it. The library's start-up (exports.cpp)
// installs it when the runtime loads PlaquetZephra.so and removes it before the library is
// unloaded; nothing else does it behind that call:
//  - the menu designer that Config runs (the module's designer factory);
//  - the Copy Resources dialog that resolves clashing support-file names;
//  - the catalogue of the user's language, following the component's objects;
//  - the web engine's libraries, kept loaded from then on (see KeepPreviewEngineLoaded).
// None of it shows a window or needs a display, so the headless host loads the library alike.
// Programs that link the designer and the dialogs in directly (tests, screenshot programs) make
// the same call, for example with a CComponentUi in main or in a test fixture.

void InstallComponentUi();
// Takes back what InstallComponentUi put into the module (what another part installed since
// stays) and removes the catalogue from the application.
void RemoveComponentUi();

// InstallComponentUi for the lifetime of the object.
class CComponentUi {
public:
    CComponentUi() { InstallComponentUi(); }
    ~CComponentUi() { RemoveComponentUi(); }
    CComponentUi(const CComponentUi&) = delete;
    CComponentUi& operator=(const CComponentUi&) = delete;
};
