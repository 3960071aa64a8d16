// The start-up of the component's user interface: what InstallComponentUi puts into the module
// and what RemoveComponentUi takes back. main installs it for the whole run, as
// PlaquetZephra.so does when it is loaded; each test leaves it installed again.

#include "component/designer/componentui.h"
#include "component/designer/dlgmenudesigner.h"
#include "component/model/resources.h"
#include "component/server/module.h"
#include "component/server/ui/copyresources.h"

#include <gtest/gtest.h>

namespace {

bool DialogResolverInstalled() {
    return dynamic_cast<CDialogConflictResolver*>(&ZephraApp().ConflictResolver()) != nullptr;
}

bool RenamingResolverInstalled() {
    return dynamic_cast<CRenamingConflictResolver*>(&ZephraApp().ConflictResolver()) != nullptr;
}

TEST(ComponentUi, StartUpInstallsTheDesignerAndTheConflictDialogsAndShutDownRemovesThem) {
    EXPECT_EQ(ZephraApp().DesignerFactory(), &CreateMenuDesigner);
    EXPECT_TRUE(DialogResolverInstalled());

    RemoveComponentUi();
    EXPECT_EQ(ZephraApp().DesignerFactory(), nullptr);
    EXPECT_TRUE(RenamingResolverInstalled());

    // Installing twice is the same as once, and one removal takes all of it back.
    InstallComponentUi();
    InstallComponentUi();
    EXPECT_EQ(ZephraApp().DesignerFactory(), &CreateMenuDesigner);
    EXPECT_TRUE(DialogResolverInstalled());
    RemoveComponentUi();
    EXPECT_EQ(ZephraApp().DesignerFactory(), nullptr);
    EXPECT_TRUE(RenamingResolverInstalled());
    InstallComponentUi();
}

TEST(ComponentUi, ShutDownLeavesWhatAnotherPartInstalledSince) {
    struct CDecliningResolver : IResourceConflictResolver {
        bool Resolve(CResourceConflicts&) override { return false; }
    } declining;
    const auto designer = [](CZephra&) -> std::unique_ptr<IZephraDesigner> { return nullptr; };
    const PFNCREATEDESIGNER other = designer;
    ZephraApp().SetConflictResolver(&declining);
    ZephraApp().SetDesignerFactory(other);

    RemoveComponentUi();
    EXPECT_EQ(&ZephraApp().ConflictResolver(), &declining);
    EXPECT_EQ(ZephraApp().DesignerFactory(), other);

    ZephraApp().SetConflictResolver(nullptr);
    ZephraApp().SetDesignerFactory(nullptr);
    InstallComponentUi();
    EXPECT_EQ(ZephraApp().DesignerFactory(), &CreateMenuDesigner);
}

} // namespace
