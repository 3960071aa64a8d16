#include "component/server/module.h"

#include "component/model/resources.h"
#include "component/server/zephraids.h"
#include "platform/com/com.h"
#include "platform/registry/regkey.h"
#include "platform/text/pathutil.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

const CStringTableEntry kStrings[] = {
    {IDS_ZEPHRA_TYPE, "Java Applet"},
    {IDS_ZEPHRA_NAME, "Brimble Zephra 2.1"},
    {IDS_ZEPHRA_MENUTEXT, "Brimble Zephra 2.1"},
    {IDS_ZEPHRA_MESSAGETEXT, "Build a perfect navigation popup menu"},
    {IDS_ZEPHRA_TIPSTEXT, "Brimble Zephra 2.1"},
    {IDS_ZEPHRA_CLASSFILE, "zephracore.class"},
    {IDS_ZEPHRA_TITLE, "Brimble Zephra"},
};

// An address inside this library, for dladdr.
void ModuleAnchor() {}

std::string LibraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&ModuleAnchor));
}

CRenamingConflictResolver g_renamingResolver;

// Registration may be called by a host that never initialised COM; the category manager needs
// it. Balanced, so a host that did initialise keeps its own count.
class CComInitScope {
public:
    CComInitScope() { CoInitialize(nullptr); }
    ~CComInitScope() { CoUninitialize(); }
    CComInitScope(const CComInitScope&) = delete;
    CComInitScope& operator=(const CComInitScope&) = delete;
};

std::string ClassKey() {
    return "CLSID\\" + GuidToString(CLSID_Zephra);
}

// Sets the default value of HKEY_CLASSES_ROOT\key when the key is new or has none: a second
// registration keeps what the first (or an administrator) wrote there, and one over a
// registration left half done fills in what is missing.
bool SetDefaultIfMissing(const std::string& key, std::string_view value) {
    CRegKey k;
    DWORD disposition = 0;
    if (k.Create(HKEY_CLASSES_ROOT, key, &disposition) != ERROR_SUCCESS)
        return false;
    std::string current;
    if (disposition != REG_CREATED_NEW_KEY && k.QueryStringValue("", current) == ERROR_SUCCESS &&
        !current.empty())
        return true;
    return k.SetStringValue("", value) == ERROR_SUCCESS;
}

// The HRESULT for a registry transaction that could not start or be written.
HRESULT RegistryFailure(LONG r) {
    return r == ERROR_BADDB || r == ERROR_CANTREAD ? REGDB_E_READREGDB : REGDB_E_WRITEREGDB;
}

void WriteClassKeys() {
    const std::string progId(kZephraProgID);
    const std::string classKey = ClassKey();
    if (!SetDefaultIfMissing(progId, progId) || !SetDefaultIfMissing(classKey, progId))
        return;
    CRegKey root(HKEY_CLASSES_ROOT);
    root.SetKeyValue(progId + "\\CLSID", GuidToString(CLSID_Zephra));
    root.SetKeyValue(classKey + "\\ProgID", progId);
    root.SetKeyValue(classKey + "\\InProcServer32", LibraryPath());
}

HRESULT CreateCategoryManager(CComPtr<ICatRegister>& manager) {
    return manager.CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER);
}

void RegisterCategory() {
    CComPtr<ICatRegister> manager;
    if (FAILED(CreateCategoryManager(manager)))
        return;
    CATEGORYINFO info{};
    info.catid = CATID_TandrelPlaquets;
    info.lcid = kCategoryLocale;
    const std::u16string description = Utf16FromUtf8(kCategoryDescription);
    std::copy_n(description.begin(), std::min<size_t>(description.size(), 127), info.szDescription);
    manager->RegisterCategories(1, &info);
}

// Whether HKEY_CLASSES_ROOT\progId names this class: a ProgID key that another class owns is
// not ours to remove, whatever our class key claims.
bool ProgIDBelongsToUs(const std::string& progId) {
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, progId + "\\CLSID") != ERROR_SUCCESS)
        return true; // nothing there that another class could need
    std::string value;
    CLSID clsid{};
    return key.QueryStringValue("", value) != ERROR_SUCCESS ||
           (GuidFromString(value, clsid) && clsid == CLSID_Zephra);
}

} // namespace

CPlaquetZephraApp::CPlaquetZephraApp()
    : m_strings(kStrings), m_factory(CLSID_Zephra, &CZephra::CreateInstance, m_lockCount),
      m_strComponentFolder(FolderPart(LibraryPath())) {}

IResourceConflictResolver& CPlaquetZephraApp::ConflictResolver() {
    return m_pResolver != nullptr ? *m_pResolver : g_renamingResolver;
}

void CPlaquetZephraApp::ObjectCreated() {
    if (m_nObjects.fetch_add(1) == 0 && m_pfnFirstObject != nullptr)
        m_pfnFirstObject();
}

void CPlaquetZephraApp::ObjectDestroyed() {
    if (m_nObjects.fetch_sub(1) == 1 && m_pfnLastObject != nullptr)
        m_pfnLastObject();
}

CPlaquetZephraApp& ZephraApp() {
    // Built on first use: the library's start-up (exports.cpp) installs the user interface into
    // it and may run before this file's objects are built.
    static CPlaquetZephraApp app;
    return app;
}

namespace {
// The module object exists from the moment the library is loaded.
[[maybe_unused]] CPlaquetZephraApp& g_moduleAtLoad = ZephraApp();
} // namespace

std::string LoadModuleString(int32_t id) {
    std::string text;
    LoadString(ZephraApp().Instance(), id, text);
    return text;
}

HRESULT ZephraGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    return ZephraApp().Factory().GetClassObject(rclsid, riid, ppv);
}

HRESULT ZephraCanUnloadNow() {
    return ZephraApp().LockCount().CanUnloadNow();
}

HRESULT ZephraRegisterServer() {
    try {
        CComInitScope com;
        // Every key of the registration is one change of the hive: a process reading it, or
        // unregistering at the same time, never sees half of it.
        CRegTransaction transaction(HKEY_CLASSES_ROOT);
        if (transaction.Status() != ERROR_SUCCESS)
            return RegistryFailure(transaction.Status());
        // Class keys that cannot be written do not decide the result: the category steps
        // below write to the same hive and report an unwritable registry.
        WriteClassKeys();
        RegisterCategory();

        CComPtr<ICatRegister> manager;
        HRESULT hr = CreateCategoryManager(manager);
        if (FAILED(hr))
            return hr;
        CATID categories[] = {CATID_TandrelPlaquets};
        hr = manager->RegisterClassImplCategories(CLSID_Zephra, 1, categories);
        if (FAILED(hr))
            return hr;
        const LONG r = transaction.Commit();
        return r == ERROR_SUCCESS ? S_OK : RegistryFailure(r);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT ZephraUnregisterServer() {
    try {
        CComInitScope com;
        CRegTransaction transaction(HKEY_CLASSES_ROOT);
        if (transaction.Status() != ERROR_SUCCESS)
            return RegistryFailure(transaction.Status());
        const std::string classKey = ClassKey();
        {
            CComPtr<ICatRegister> manager;
            if (SUCCEEDED(CreateCategoryManager(manager))) {
                CATID categories[] = {CATID_TandrelPlaquets};
                manager->UnRegisterClassImplCategories(CLSID_Zephra, 1, categories);
                RegDeleteKey(HKEY_CLASSES_ROOT, (classKey + "\\Implemented Categories").c_str());
            }
        }

        // A registration left half done (a class key without its ProgID) is cleaned up as far
        // as it goes: the ProgID this module writes stands in for the one the class key lacks.
        std::string progId;
        if (FAILED(ProgIDFromCLSID(CLSID_Zephra, progId)))
            progId = kZephraProgID;
        std::vector<std::string> keys;
        const bool ownProgID = !progId.empty() && ProgIDBelongsToUs(progId);
        if (ownProgID)
            keys.push_back(progId);
        keys.push_back(classKey);
        if (ownProgID)
            keys.push_back(progId + "\\CLSID");
        keys.push_back(classKey + "\\ProgID");
        keys.push_back(classKey + "\\InProcServer32");
        for (const std::string& key : keys) {
            // A key that still has sub keys goes later, with the last of them; one that is
            // already gone is fine.
            const LONG r = RegDeleteKeyAndEmptyParents(HKEY_CLASSES_ROOT, key.c_str());
            if (r != ERROR_SUCCESS && r != ERROR_ACCESS_DENIED && r != ERROR_FILE_NOT_FOUND)
                return RegistryFailure(r);
        }
        const LONG r = transaction.Commit();
        return r == ERROR_SUCCESS ? S_OK : RegistryFailure(r);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
