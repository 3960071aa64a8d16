#include "component/designer/componentui.h"

#include "component/designer/dlgmenudesigner.h"
#include "component/server/module.h"
#include "component/server/ui/copyresources.h"
#include "component/server/ui/translation.h"
#include "preview/menupreview.h"

void InstallComponentUi() {
    // The component links the web engine; it stays loaded when the component is unloaded.
    KeepPreviewEngineLoaded();
    ZephraApp().SetDesignerFactory(&CreateMenuDesigner);
    InstallConflictDialogs();
    InstallTranslationHooks();
}

void RemoveComponentUi() {
    RemoveTranslationHooks();
    RemoveConflictDialogs();
    if (ZephraApp().DesignerFactory() == &CreateMenuDesigner)
        ZephraApp().SetDesignerFactory(nullptr);
}
