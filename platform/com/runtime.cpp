/*
 * Gives a POSIX process an in-process COM-style runtime: a class is looked up under
 * HKEY_CLASSES_ROOT, its server library is loaded with dlopen, and the library's own exported
 * entry points are called. CRuntime holds the state all threads share: the CoInitialize count, a
 * recursive lock, and the table of libraries that export DllGetClassObject. CoGetClassObject needs
 * a positive count, and CoCreateInstance goes through it to reach an IClassFactory. Libraries
 * without DllGetClassObject are loaded only for one call and closed afterwards. Table entries stay
 * loaded until CoFreeUnusedLibraries finds that DllCanUnloadNow answers S_OK. Failures leave a
 * per-thread text that CoGetLastErrorText returns.
 */
#include "platform/com/runtime.h"

#include "platform/com/comcat.h"
#include "platform/com/comptr.h"
#include "platform/com/server.h"
#include "platform/registry/regkey.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

// The calling thread's description of its latest failure. The entry points that clear it at the
// start leave it empty on success.
thread_local std::string t_strLastError;

// Stores the text and returns hr unchanged, so a caller can write "return Fail(...)" in one step.
HRESULT Fail(HRESULT hr, std::string text) {
    t_strLastError = std::move(text);
    return hr;
}

// The path is the realpath result and serves as the table key. An entry point is null when the
// library does not define it itself.
struct CLoadedLibrary {
    std::string strPath; // canonical
    void* hLib = nullptr;
    LPFNGETCLASSOBJECT pfnGetClassObject = nullptr;
    LPFNCANUNLOADNOW pfnCanUnloadNow = nullptr;
    LPFNREGISTERSERVER pfnRegisterServer = nullptr;
    LPFNUNREGISTERSERVER pfnUnregisterServer = nullptr;
};

// Process-wide state. Never destroyed: nothing is unloaded behind the back of objects still in
// use while the process exits.
class CRuntime {
public:
    // Placement new into static storage means no destructor ever runs at exit. The function-local
    // static makes the first construction thread-safe.
    static CRuntime& Get() {
        alignas(CRuntime) static unsigned char storage[sizeof(CRuntime)];
        static CRuntime* runtime = ::new (storage) CRuntime;
        return *runtime;
    }

    // CoInitialize calls not yet matched by CoUninitialize, counted across all threads.
    std::atomic<int32_t> m_nInitCount{0};
    // Recursive: a library may create objects from DllGetClassObject or DllRegisterServer.
    std::recursive_mutex m_mutex;
    // Records are held by unique_ptr so an entry pointer handed out stays valid when the vector
    // reallocates.
    std::vector<std::unique_ptr<CLoadedLibrary>> m_libraries;
};

// The symbol only if the library itself defines it: dlsym on a handle also searches the
// library's dependencies, which must not answer for it.
void* OwnSymbol(void* hLib, const char* name) {
    void* sym = ::dlsym(hLib, name);
    if (sym == nullptr)
        return nullptr;
    struct link_map* map = nullptr;
    Dl_info info{};
    // dladdr names the file that actually holds the symbol. If that name differs from the handle's
    // own link-map name, a dependency answered and the symbol is refused.
    if (::dlinfo(hLib, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || ::dladdr(sym, &info) == 0 ||
        info.dli_fname == nullptr || map->l_name == nullptr ||
        std::strcmp(info.dli_fname, map->l_name) != 0)
        return nullptr;
    return sym;
}

// Finds the library in the table or loads it. A library that exports DllGetClassObject is kept
// in the table and *entry points at its record; any other is loaded only for the caller, who
// gets it in scratch (then *entry == &scratch) and must dlclose it. Called with the lock held.
HRESULT FindOrLoad(CRuntime& rt, const std::string& path, CLoadedLibrary& scratch,
                   CLoadedLibrary*& entry) {
    // Canonicalising lets two spellings of one file, such as a symlink or "..", find the same
    // record.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return Fail(CO_E_DLLNOTFOUND, path + ": " + std::strerror(errno));
    // A library already in the table is reused without a second dlopen.
    for (const auto& lib : rt.m_libraries) {
        if (lib->strPath == resolved) {
            entry = lib.get();
            return S_OK;
        }
    }
    // dlopen would block on a FIFO and read a device without end.
    struct stat st {};
    if (::stat(resolved, &st) != 0)
        return Fail(CO_E_DLLNOTFOUND, path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(CO_E_ERRORINDLL, path + ": not a regular file");
    ::dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than at first call. RTLD_LOCAL keeps this
    // library's symbols from answering lookups made for later libraries.
    void* hLib = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (hLib == nullptr) {
        const char* why = ::dlerror();
        return Fail(CO_E_ERRORINDLL, why != nullptr ? why : path + ": cannot be loaded");
    }
    auto lib = std::make_unique<CLoadedLibrary>();
    lib->strPath = resolved;
    lib->hLib = hLib;
    lib->pfnGetClassObject =
        reinterpret_cast<LPFNGETCLASSOBJECT>(OwnSymbol(hLib, kDllGetClassObjectName));
    lib->pfnCanUnloadNow =
        reinterpret_cast<LPFNCANUNLOADNOW>(OwnSymbol(hLib, kDllCanUnloadNowName));
    lib->pfnRegisterServer =
        reinterpret_cast<LPFNREGISTERSERVER>(OwnSymbol(hLib, kDllRegisterServerName));
    lib->pfnUnregisterServer =
        reinterpret_cast<LPFNUNREGISTERSERVER>(OwnSymbol(hLib, kDllUnregisterServerName));
    // Only the record is copied into scratch; the unique_ptr frees the original at return, while
    // the handle stays open for the caller to dlclose.
    if (lib->pfnGetClassObject == nullptr) {
        scratch = *lib;
        entry = &scratch;
        return S_OK;
    }
    entry = lib.get();
    rt.m_libraries.push_back(std::move(lib));
    return S_OK;
}

// The library path registered for a class.
HRESULT ServerPathOf(REFCLSID rclsid, std::string& path) {
    // The key's default value holds the library path.
    const std::string key = "CLSID\\" + GuidToString(rclsid) + "\\InprocServer32";
    CRegKey server;
    LONG r = server.Open(HKEY_CLASSES_ROOT, key);
    if (r == ERROR_FILE_NOT_FOUND)
        return Fail(REGDB_E_CLASSNOTREG, "HKEY_CLASSES_ROOT\\" + key + " does not exist");
    if (r == ERROR_SUCCESS)
        r = server.QueryStringValue("", path);
    // An empty default value is treated like a missing one: the class is not registered.
    if (r == ERROR_FILE_NOT_FOUND || (r == ERROR_SUCCESS && path.empty()))
        return Fail(REGDB_E_CLASSNOTREG, "HKEY_CLASSES_ROOT\\" + key + " names no library");
    if (r != ERROR_SUCCESS)
        return Fail(REGDB_E_READREGDB, RegGetLastErrorText());
    return S_OK;
}

// Loads the library, calls its register or unregister entry under the lock, and closes a scratch
// library only after the lock is released. The CoInitialize/CoUninitialize pair keeps the runtime
// initialised for objects the library creates. If this was the only initialisation, the closing
// CoUninitialize also frees unused libraries.
HRESULT CallRegistration(const std::string& path, bool unregister) {
    t_strLastError.clear();
    CRuntime& rt = CRuntime::Get();
    CoInitialize(nullptr);
    CLoadedLibrary scratch;
    HRESULT hr = S_OK;
    {
        std::lock_guard lock(rt.m_mutex);
        CLoadedLibrary* entry = nullptr;
        hr = FindOrLoad(rt, path, scratch, entry);
        if (SUCCEEDED(hr)) {
            const auto fn = unregister ? entry->pfnUnregisterServer : entry->pfnRegisterServer;
            if (fn == nullptr) {
                hr = Fail(CO_E_ERRORINDLL,
                          path + " does not export " +
                              (unregister ? kDllUnregisterServerName : kDllRegisterServerName));
            } else {
                // What the registry says about a failure names the file and the cause; a text
                // left from an earlier call must not be taken for it.
                RegClearLastErrorText();
                hr = fn();
                const std::string registry = RegGetLastErrorText();
                // The text's precedence is: the registry's text first, then any text left by calls
                // made inside fn, then a generic message naming the HRESULT.
                if (FAILED(hr) && !registry.empty())
                    t_strLastError = registry;
                else if (FAILED(hr) && t_strLastError.empty())
                    t_strLastError = path + ": registration answered " + DescribeHResult(hr);
                else if (SUCCEEDED(hr))
                    t_strLastError.clear();
            }
        }
    }
    // Closed outside the lock because the library's static destructors run during dlclose.
    if (scratch.hLib != nullptr)
        ::dlclose(scratch.hLib);
    CoUninitialize();
    return hr;
}

} // namespace

HRESULT CoInitialize(void* /*pvReserved*/) {
    // fetch_add returns the previous count, so only the call that lifts it from 0 to 1 gets S_OK;
    // later calls get S_FALSE.
    return CRuntime::Get().m_nInitCount.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitializeEx(void* pvReserved, DWORD /*dwCoInit*/) {
    return CoInitialize(pvReserved);
}

void CoUninitialize() {
    std::atomic<int32_t>& count = CRuntime::Get().m_nInitCount;
    int32_t n = count.load();
    // The decrement happens only while the count is positive, so unmatched calls cannot drive it
    // below zero. On exit, n holds the value before the decrement.
    while (n > 0 && !count.compare_exchange_weak(n, n - 1)) {
    }
    // n == 1 means this call brought the count to zero.
    if (n == 1)
        CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* /*pvReserved*/, REFIID riid,
                         void** ppv) {
    t_strLastError.clear();
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    CRuntime& rt = CRuntime::Get();
    if (rt.m_nInitCount.load() == 0)
        return Fail(CO_E_NOTINITIALIZED, "CoInitialize has not been called");
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0)
        return Fail(REGDB_E_CLASSNOTREG, "only in-process servers exist here");
    // The component categories manager is served by the runtime itself, with no registry lookup or
    // library.
    if (rclsid == CLSID_StdComponentCategoriesMgr)
        return GetStdComponentCategoriesMgrClassObject(riid, ppv);

    std::string path;
    HRESULT hr = ServerPathOf(rclsid, path);
    if (FAILED(hr))
        return hr;
    CLoadedLibrary scratch;
    {
        std::lock_guard lock(rt.m_mutex);
        CLoadedLibrary* entry = nullptr;
        hr = FindOrLoad(rt, path, scratch, entry);
        // entry != &scratch means the library exports DllGetClassObject. The call is made and the
        // function returns while the lock is still held.
        if (SUCCEEDED(hr) && entry != &scratch) {
            hr = entry->pfnGetClassObject(rclsid, riid, ppv);
            if (FAILED(hr)) {
                *ppv = nullptr;
                Fail(hr, path + ": DllGetClassObject answered " + DescribeHResult(hr));
            }
            return hr;
        }
    }
    // The library loaded but has no DllGetClassObject, so it is closed and reported.
    if (SUCCEEDED(hr)) {
        ::dlclose(scratch.hLib);
        hr = Fail(CO_E_ERRORINDLL, path + " does not export " + kDllGetClassObjectName);
    }
    return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv) {
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    CComPtr<IClassFactory> factory;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.ReceiveVoid());
    if (FAILED(hr))
        return hr;
    // pUnkOuter is passed to the factory untouched; the factory is released by CComPtr on return.
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    if (FAILED(hr)) {
        *ppv = nullptr;
        Fail(hr, "creating " + GuidToString(rclsid) + " answered " + DescribeHResult(hr));
    }
    return hr;
}

void CoFreeUnusedLibraries() {
    CRuntime& rt = CRuntime::Get();
    std::vector<void*> unload;
    {
        std::lock_guard lock(rt.m_mutex);
        auto& libs = rt.m_libraries;
        for (auto it = libs.begin(); it != libs.end();) {
            const auto& lib = **it;
            // A library without DllCanUnloadNow is never unloaded here.
            if (lib.pfnCanUnloadNow != nullptr && lib.pfnCanUnloadNow() == S_OK) {
                unload.push_back(lib.hLib);
                // erase returns the next iterator, which keeps the loop valid while records are
                // removed.
                it = libs.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: the libraries' static destructors run now and may call back.
    for (void* hLib : unload)
        ::dlclose(hLib);
}

void* CoTaskMemAlloc(size_t cb) {
    // A zero-byte request is rounded up to one, so a null result always means out of memory.
    return std::malloc(cb == 0 ? 1 : cb);
}

void CoTaskMemFree(void* pv) {
    std::free(pv);
}

namespace {

HRESULT DupOleString(const std::u16string& text, LPOLESTR* out) {
    // The extra unit holds the NUL that the copy takes from c_str. The caller owns the block and
    // releases it with CoTaskMemFree.
    auto* p = static_cast<OLECHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (p == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    *out = p;
    return S_OK;
}

} // namespace

HRESULT CLSIDFromProgID(std::string_view progId, CLSID* pclsid) {
    t_strLastError.clear();
    if (pclsid == nullptr)
        return E_INVALIDARG;
    const std::string name(progId);
    // A backslash would let the name reach a key nested below another one.
    if (name.empty() || name.find('\\') != std::string::npos)
        return Fail(CO_E_CLASSSTRING, "\"" + name + "\" is not a ProgID");
    CRegKey key;
    std::string text;
    // For a ProgID such as "X.Y", the CLSID text is the default value of
    // HKEY_CLASSES_ROOT\X.Y\CLSID.
    LONG r = key.Open(HKEY_CLASSES_ROOT, name + "\\CLSID");
    if (r == ERROR_SUCCESS)
        r = key.QueryStringValue("", text);
    if (r == ERROR_FILE_NOT_FOUND)
        return Fail(CO_E_CLASSSTRING, "ProgID " + name + " is not registered");
    if (r != ERROR_SUCCESS)
        return Fail(REGDB_E_READREGDB, RegGetLastErrorText());
    if (!GuidFromString(text, *pclsid))
        return Fail(CO_E_CLASSSTRING, "ProgID " + name + " names the malformed CLSID " + text);
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* pclsid) {
    if (lpszProgID == nullptr)
        return E_INVALIDARG;
    return CLSIDFromProgID(Utf8FromUtf16(lpszProgID), pclsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string& progId) {
    t_strLastError.clear();
    const std::string key = "CLSID\\" + GuidToString(clsid) + "\\ProgID";
    CRegKey progKey;
    std::string text;
    LONG r = progKey.Open(HKEY_CLASSES_ROOT, key);
    if (r == ERROR_SUCCESS)
        r = progKey.QueryStringValue("", text);
    if (r == ERROR_FILE_NOT_FOUND || (r == ERROR_SUCCESS && text.empty()))
        return Fail(REGDB_E_CLASSNOTREG, "HKEY_CLASSES_ROOT\\" + key + " holds no ProgID");
    if (r != ERROR_SUCCESS)
        return Fail(REGDB_E_READREGDB, RegGetLastErrorText());
    progId = std::move(text);
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (lplpszProgID == nullptr)
        return E_INVALIDARG;
    *lplpszProgID = nullptr;
    std::string progId;
    const HRESULT hr = ProgIDFromCLSID(clsid, progId);
    // On success the ProgID is widened to UTF-16 and copied into memory from CoTaskMemAlloc.
    return FAILED(hr) ? hr : DupOleString(Utf16FromUtf8(progId), lplpszProgID);
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    if (lplpsz == nullptr)
        return E_INVALIDARG;
    *lplpsz = nullptr;
    return DupOleString(Utf16FromUtf8(GuidToString(rclsid)), lplpsz);
}

// Sets no last-error text; a failure is reported only through CO_E_CLASSSTRING.
HRESULT CLSIDFromString(std::string_view text, CLSID* pclsid) {
    if (pclsid == nullptr)
        return E_INVALIDARG;
    return GuidFromString(text, *pclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
    if (lpsz == nullptr)
        return E_INVALIDARG;
    return CLSIDFromString(Utf8FromUtf16(lpsz), pclsid);
}

HRESULT RegisterServerLibrary(const std::string& path) {
    return CallRegistration(path, false);
}

HRESULT UnregisterServerLibrary(const std::string& path) {
    return CallRegistration(path, true);
}

// Returns a copy of the calling thread's text.
std::string CoGetLastErrorText() {
    return t_strLastError;
}
