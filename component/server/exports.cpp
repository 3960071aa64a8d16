// The four functions the COM runtime finds by name in PlaquetZephra.so, and the library's
// start-up. Everything else in the library stays hidden (exports.map).

#include "component/designer/componentui.h"
#include "component/server/module.h"
#include "platform/com/server.h"

namespace {
// The library's start-up and shut-down: its user interface goes into the module when the
// runtime loads the library and out again before the library is unloaded.
const CComponentUi g_componentUi;
} // namespace

ZEPHRA_SERVER_EXPORT HRESULT DllCanUnloadNow() {
    return ZephraCanUnloadNow();
}

ZEPHRA_SERVER_EXPORT HRESULT DllGetClassObject(const CLSID& rclsid, const IID& riid, void** ppv) {
    return ZephraGetClassObject(rclsid, riid, ppv);
}

ZEPHRA_SERVER_EXPORT HRESULT DllRegisterServer() {
    return ZephraRegisterServer();
}

ZEPHRA_SERVER_EXPORT HRESULT DllUnregisterServer() {
    return ZephraUnregisterServer();
}
