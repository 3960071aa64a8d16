/*
 * Emulates the Windows registry calls on top of text hive files, one file per predefined root.
 * Each call resolves its handle to a hive index plus a list of key names, reads the hive fresh
 * from disk and answers from that tree. Each write goes through WriteHive, which locks the hive's
 * lock file, re-reads the file, applies one change and stores the whole file. The classes and
 * machine roots are read as two layers, a read-only system layer under a written one, chosen by
 * the process-wide scope. A CRegTransaction keeps one hive locked and in memory for its thread
 * until Commit writes it once.
 */
#include "platform/registry/registry.h"

#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"
#include "platform/registry/regkey.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kHiveCount = 3;
// PredefinedHive maps the handle values kPredefinedBase+0 to +2 to the hives in kHiveNames order.
// Handles from CHandleTable stay below kPredefinedBase, so the two ranges never meet.
constexpr uintptr_t kPredefinedBase = 0x80000000u;
const char* const kHiveNames[kHiveCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                            "HKEY_LOCAL_MACHINE"};

// Kept per thread so one thread's failure text never replaces another's. Only FailWith sets it; a
// later success leaves it as it was.
thread_local std::string t_strLastError;

// Process-wide: switching to System sends writes of the layered hives to the system folder in
// every thread.
std::atomic<ERegScope> g_scope{ERegScope::User};

// HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE have a system layer; HKEY_CURRENT_USER has none.
bool IsLayered(int32_t hive) {
    // Indices follow kHiveNames: 0 is the classes root and 2 the local machine root.
    return hive == 0 || hive == 2;
}

bool SystemScope(int32_t hive) {
    // In system scope a layered hive is read and written in the system folder alone, with no layer
    // under it.
    return IsLayered(hive) && g_scope.load() == ERegScope::System;
}

// The folder whose hive file this hive's writes go to.
std::string WriteFolder(int32_t hive) {
    return SystemScope(hive) ? RegGetSystemRegistryFolder() : RegGetRegistryFolder();
}

// The folder of the read-only layer under the hive; "" when it has none.
std::string LowerFolder(int32_t hive) {
    if (!IsLayered(hive) || SystemScope(hive))
        return {};
    std::string folder = RegGetSystemRegistryFolder();
    // A system folder equal to the written one would lay a file over itself, so it counts as no
    // layer. An empty system folder also gives none.
    return folder == RegGetRegistryFolder() ? std::string() : folder;
}

LONG FailWith(LONG code, std::string text) {
    t_strLastError = std::move(text);
    return code;
}

std::string_view Sv(const char* p) {
    // A null C string becomes an empty view, so a null sub key names the key itself and a null
    // value name names the default value.
    return p == nullptr ? std::string_view() : p;
}

// A key as a handle names it: the hive and the names on the way down from its root.
struct CKeyRef {
    // -1 until resolved; an empty path names the hive's root.
    int32_t nHive = -1;
    std::vector<std::string> path;
};

// The process's open handles. Constructed once and never destroyed, so a library that closes
// keys from its own static destructors at exit still finds it.
class CHandleTable {
public:
    static CHandleTable& Get() {
        alignas(CHandleTable) static unsigned char storage[sizeof(CHandleTable)];
        // Placement new into static storage gives a table whose destructor never runs, and the
        // static pointer is initialized once even under concurrent first calls.
        static CHandleTable* table = ::new (storage) CHandleTable;
        return *table;
    }

    HKEY Add(CKeyRef ref) {
        std::lock_guard lock(m_mutex);
        for (;;) {
            // Ids run up to kPredefinedBase-1 and then wrap to 1. This skips 0, which is null, and
            // any id still open, so a handle never enters the predefined range.
            m_nNext = m_nNext >= kPredefinedBase - 1 ? 1 : m_nNext + 1;
            if (m_handles.find(m_nNext) == m_handles.end())
                break;
        }
        m_handles.emplace(m_nNext, std::move(ref));
        return reinterpret_cast<HKEY>(m_nNext);
    }

    bool Find(uintptr_t id, CKeyRef& out) {
        std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(id);
        if (it == m_handles.end())
            return false;
        // The ref is copied out, so the caller can keep using it after the lock is released or the
        // handle is closed.
        out = it->second;
        return true;
    }

    bool Remove(uintptr_t id) {
        std::lock_guard lock(m_mutex);
        // false for an id never handed out or already removed; RegCloseKey reports that as an
        // invalid handle.
        return m_handles.erase(id) > 0;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<uintptr_t, CKeyRef> m_handles;
    uintptr_t m_nNext = 0;
};

int32_t PredefinedHive(HKEY hKey) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(hKey);
    // Predefined handles need no table entry and are never closed.
    if (id >= kPredefinedBase && id < kPredefinedBase + kHiveCount)
        return static_cast<int32_t>(id - kPredefinedBase);
    return -1;
}

LONG ResolveHandle(HKEY hKey, CKeyRef& out) {
    const int32_t hive = PredefinedHive(hKey);
    if (hive >= 0) {
        out.nHive = hive;
        out.path.clear();
        return ERROR_SUCCESS;
    }
    if (hKey == nullptr || !CHandleTable::Get().Find(reinterpret_cast<uintptr_t>(hKey), out))
        return ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}

// Appends the names of subKey to path.
LONG AppendPath(std::string_view subKey, std::vector<std::string>& path) {
    // Splits on backslashes: "A\B" appends "A" and "B". An empty subKey appends nothing and names
    // the handle's own key. An empty name, as in "A\\B" or a leading '\', fails, and so does a
    // name holding a line break.
    while (!subKey.empty()) {
        const size_t sep = subKey.find('\\');
        const std::string_view name = subKey.substr(0, sep);
        if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos)
            return ERROR_INVALID_PARAMETER;
        path.emplace_back(name);
        // The depth includes the handle's own names, so a deep handle leaves less room for sub
        // keys.
        if (static_cast<int32_t>(path.size()) > kMaxRegistryKeyDepth)
            return ERROR_INVALID_PARAMETER;
        if (sep == std::string_view::npos)
            break;
        subKey.remove_prefix(sep + 1);
        if (subKey.empty())
            return ERROR_INVALID_PARAMETER; // trailing '\'
    }
    return ERROR_SUCCESS;
}

// The handle's key plus subKey.
LONG Resolve(HKEY hKey, std::string_view subKey, CKeyRef& base, CKeyRef& full) {
    const LONG r = ResolveHandle(hKey, base);
    if (r != ERROR_SUCCESS)
        return r;
    // base keeps the handle's own key, so callers can tell a vanished parent from a missing child.
    full = base;
    return AppendPath(subKey, full.path);
}

CHiveKey* Descend(CHiveKey& root, const std::vector<std::string>& path, size_t count) {
    CHiveKey* key = &root;
    // Null as soon as a name is missing. count lets callers test only a leading part of the path.
    for (size_t i = 0; i < count && key != nullptr; ++i)
        key = key->FindSubKey(path[i]);
    return key;
}

const CHiveKey* FindPath(const CHiveKey& root, const std::vector<std::string>& path, size_t count) {
    const CHiveKey* key = &root;
    for (size_t i = 0; i < count && key != nullptr; ++i)
        key = key->FindSubKey(path[i]);
    return key;
}

std::string HivePathIn(const std::string& folder, int32_t hive) {
    // For example, folder "/x" and hive 1 give "/x/HKEY_CURRENT_USER.reg".
    return folder + "/" + kHiveNames[hive] + ".reg";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A path without a slash lies in the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

LONG LoadHiveFile(const std::string& path, CHiveKey& root) {
    // Only a regular file is a hive: a FIFO would block every call and a device such as
    // /dev/zero would be read until memory runs out.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT)
            return ERROR_SUCCESS; // no file yet: an empty hive
        // ENOTDIR means some part of the folder path is a file, not a folder.
        if (err == ENOTDIR) {
            return FailWith(ERROR_CANTREAD,
                            FolderOf(path) + ": the registry folder is not a folder");
        }
        return FailWith(ERROR_CANTREAD, path + ": " + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode))
        return FailWith(ERROR_CANTREAD, path + ": not a regular file");
    std::string text;
    try {
        // Both ways of failing, a false return and a CFileException, end as ERROR_CANTREAD with a
        // text.
        if (!ReadWholeFile(path, text))
            return FailWith(ERROR_CANTREAD, path + ": " + std::strerror(errno));
    } catch (const CFileException& e) {
        return FailWith(ERROR_CANTREAD, e.what());
    }
    CHiveParseError error;
    // A parse error reports the file and line as "path:line: message".
    if (!ParseHiveText(text, root, error)) {
        return FailWith(ERROR_BADDB,
                        path + ":" + std::to_string(error.nLine) + ": " + error.strMessage);
    }
    return ERROR_SUCCESS;
}

class CLockFile {
public:
    ~CLockFile() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the flock
    }
    // Locks path exclusively. The lock file is never reached through a link and must be a
    // regular file. false with errno set.
    bool Lock(const std::string& path) {
        // O_NOFOLLOW refuses a final symbolic link with ELOOP. O_NONBLOCK stops open from waiting
        // on a FIFO, which the fstat test then rejects. The file's contents are never read or
        // written.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (m_fd < 0)
            return false;
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            errno = EINVAL;
            return false;
        }
        // Waits until other holders release the lock and retries when a signal interrupts the
        // wait. On any other failure m_fd stays open, and the destructor closes it.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }

private:
    int m_fd = -1;
};

// Deep copy of a hive tree (bounded by kMaxRegistryKeyDepth). Copied over a tree that already
// has keys, it lays from over to: values of from replace those of the same name, sub keys join.
void CopyHiveKey(const CHiveKey& from, CHiveKey& to) {
    // CreateSubKey hands back an existing sub key of that name, so the copy merges into it instead
    // of replacing it.
    for (const auto& [folded, value] : from.Values())
        to.SetValue(value);
    for (const auto& [folded, sub] : from.SubKeys()) {
        bool created = false;
        CopyHiveKey(*sub, to.CreateSubKey(sub->Name(), created));
    }
}

} // namespace

// The transaction of this thread: one hive held locked and in memory until it is committed.
struct CTransactionState {
    // The hive this transaction owns; TransactionFor compares calls against it.
    int32_t nHive = -1;
    std::string strPath;
    // Held for the whole transaction; deleting the state closes the file and releases the lock.
    CLockFile lock;
    // Only the written layer: the file as loaded at the start plus the changes made since. The
    // read-only layer is read again on each call.
    CHiveKey root;
    bool bChanged = false;
    // The result of LockAndLoad. After a failure, every read and write of this hive on the thread
    // returns it.
    LONG nStatus = ERROR_SUCCESS;
};

namespace {

// Set by the outermost CRegTransaction and cleared by its Commit or destructor. Only calls on the
// same thread see it.
thread_local CTransactionState* t_pTransaction = nullptr;

CTransactionState* TransactionFor(int32_t hive) {
    // Calls on another hive bypass the transaction and lock their own file.
    return t_pTransaction != nullptr && t_pTransaction->nHive == hive ? t_pTransaction : nullptr;
}

// Reads the read-only layer under the hive as its file is now; an empty tree when there is none.
LONG ReadLowerLayer(int32_t hive, CHiveKey& lower) {
    // Resetting lower first means no keys from an earlier use of the tree survive.
    lower = CHiveKey(kHiveNames[hive]);
    const std::string folder = LowerFolder(hive);
    if (folder.empty())
        return ERROR_SUCCESS;
    return LoadHiveFile(HivePathIn(folder, hive), lower);
}

// Reads the hive as its files are now (or as this thread's transaction holds it), the written
// layer laid over the one under it.
LONG ReadHive(int32_t hive, CHiveKey& root) {
    // The lower layer goes in first so CopyHiveKey lays the written layer over it; a value present
    // in both reads as the written one.
    LONG r = ReadLowerLayer(hive, root);
    if (r != ERROR_SUCCESS)
        return r;
    if (CTransactionState* tx = TransactionFor(hive)) {
        if (tx->nStatus != ERROR_SUCCESS)
            return tx->nStatus;
        // A read inside a transaction sees its uncommitted changes and takes no lock.
        CopyHiveKey(tx->root, root);
        return ERROR_SUCCESS;
    }
    const std::string folder = WriteFolder(hive);
    // With no folder, for instance when no home is found, the hive reads as its lower layer alone.
    if (folder.empty())
        return ERROR_SUCCESS;
    CHiveKey written(kHiveNames[hive]);
    // Plain reads take no lock.
    r = LoadHiveFile(HivePathIn(folder, hive), written);
    if (r != ERROR_SUCCESS)
        return r;
    CopyHiveKey(written, root);
    return ERROR_SUCCESS;
}

// Makes folder and the folders above it that are missing, each readable by everyone.
void CreateSharedFolders(const std::filesystem::path& folder, std::error_code& ec) {
    std::vector<std::filesystem::path> missing;
    // Walks upward, collecting each folder that does not exist, until one does.
    for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent; this ends the walk there.
        if (p == p.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Folders are made from the top down. EEXIST is accepted, since another process may create
        // the folder in between.
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
        // mkdir leaves out what the umask says; the layer must be readable by every user.
        ::chmod(it->c_str(), 0755);
    }
    // Any error left by exists is cleared once every folder has been made.
    ec.clear();
}

// The folder (created) and the locked, parsed hive file: the first half of every write.
LONG LockAndLoad(int32_t hive, CLockFile& lock, std::string& path, CHiveKey& root) {
    const bool system = SystemScope(hive);
    const std::string folder = WriteFolder(hive);
    if (folder.empty()) {
        // An empty folder means neither an override nor a home was found; the message names what
        // to set.
        return FailWith(ERROR_CANTWRITE,
                        system ? "no system registry folder: set ZEPHRA_SYSTEM_REGISTRY_DIR"
                               : "no registry folder: set ZEPHRA_REGISTRY_DIR or HOME");
    }
    std::error_code ec;
    // System folders get mode 0755 whatever the umask; user folders get create_directories'
    // defaults.
    if (system)
        CreateSharedFolders(folder, ec);
    else
        std::filesystem::create_directories(folder, ec);
    if (ec)
        return FailWith(ERROR_CANTWRITE, folder + ": " + ec.message());
    path = HivePathIn(folder, hive);
    // The lock is taken before the file is read, so this read-change-write cannot interleave with
    // another writer's.
    if (!lock.Lock(path + ".lock")) {
        const int err = errno;
        return FailWith(ERROR_CANTWRITE,
                        path + ".lock: " +
                            (err == ELOOP || err == EINVAL ? std::string("not a regular file")
                                                           : std::strerror(err)));
    }
    // The file is loaded only once the lock is held, so each change applies to the latest file.
    root = CHiveKey(kHiveNames[hive]);
    return LoadHiveFile(path, root);
}

// shared: the file is the system's and must stay readable by every user.
LONG StoreHive(const std::string& path, const CHiveKey& root, bool shared) {
    const std::string text = FormatHiveText(root);
    CAtomicFile file;
    if (!file.Open(path))
        return FailWith(ERROR_CANTWRITE, path + ": " + std::strerror(errno));
    // Mode 0644 applies only to the system layer; the per-user file keeps whatever mode
    // CAtomicFile gives it.
    if (shared)
        file.SetMode(0644);
    try {
        file.Write(text);
        file.Commit();
    } catch (const CFileException& e) {
        return FailWith(ERROR_CANTWRITE, e.what());
    }
    return ERROR_SUCCESS;
}

// One write: lock, re-read, change, replace. mutate(root, lower, changed) changes root, the
// written layer, looking at lower, the read-only layer under it (empty when there is none); it
// returns a result code and sets changed when the file needs writing. Inside a transaction of
// this thread the change is made to the transaction's hive and written with it.
template <class Mutate> LONG WriteHive(int32_t hive, Mutate&& mutate) {
    CHiveKey lower;
    // Inside a transaction there is no lock and no file write here; bChanged tells Commit that it
    // must write.
    if (CTransactionState* tx = TransactionFor(hive)) {
        if (tx->nStatus != ERROR_SUCCESS)
            return tx->nStatus;
        const LONG r = ReadLowerLayer(hive, lower);
        if (r != ERROR_SUCCESS)
            return r;
        bool changed = false;
        const LONG m = mutate(tx->root, static_cast<const CHiveKey&>(lower), changed);
        // Only a successful mutate that reports a change marks the transaction for writing.
        tx->bChanged = tx->bChanged || (m == ERROR_SUCCESS && changed);
        return m;
    }
    CLockFile lock;
    std::string path;
    CHiveKey root;
    LONG r = LockAndLoad(hive, lock, path, root);
    // The lower layer is read after the lock is taken. An error in either step returns before
    // mutate runs.
    if (r == ERROR_SUCCESS)
        r = ReadLowerLayer(hive, lower);
    if (r != ERROR_SUCCESS)
        return r;
    bool changed = false;
    r = mutate(root, static_cast<const CHiveKey&>(lower), changed);
    // When mutate reports no change, for example setting a value to what it already holds, the
    // file is not rewritten.
    if (r != ERROR_SUCCESS || !changed)
        return r;
    // The lock is still held while storing and is released when lock goes out of scope.
    return StoreHive(path, root, SystemScope(hive));
}

// Whether the first count names of path lead to a key in root.
bool HasPath(const CHiveKey& root, const std::vector<std::string>& path, size_t count) {
    return FindPath(root, path, count) != nullptr;
}

// Resolves hKey\subKey, reads its hive into root and finds the key (null when it does not
// exist). ERROR_KEY_DELETED when the key hKey names is gone.
LONG FindKey(HKEY hKey, std::string_view subKey, CHiveKey& root, CKeyRef& base, CKeyRef& full,
             const CHiveKey*& key) {
    LONG r = Resolve(hKey, subKey, base, full);
    if (r != ERROR_SUCCESS)
        return r;
    r = ReadHive(full.nHive, root);
    if (r != ERROR_SUCCESS)
        return r;
    // The base key must exist in the merged tree; without it, the key the handle names has been
    // deleted. A missing full key is no error here: key stays null.
    if (Descend(root, base.path, base.path.size()) == nullptr)
        return ERROR_KEY_DELETED;
    key = Descend(root, full.path, full.path.size());
    return ERROR_SUCCESS;
}

// The key full names in root, the written layer, created with every missing key on the way
// (those of base too, when only the layer under it, lower, has base); changed is set when a key
// was created. Null when base itself is gone from both layers.
CHiveKey* CreatePath(CHiveKey& root, const CHiveKey& lower, const CKeyRef& base,
                     const CKeyRef& full, bool& changed) {
    // The base must exist in one of the layers. When it exists only below, the loop copies its
    // names into the written layer.
    if (!HasPath(root, base.path, base.path.size()) && !HasPath(lower, base.path, base.path.size()))
        return nullptr;
    CHiveKey* key = &root;
    for (size_t i = 0; i < full.path.size(); ++i) {
        bool created = false;
        // CreateSubKey returns the key that is already there, so only missing names create
        // anything.
        key = &key->CreateSubKey(full.path[i], created);
        changed = changed || created;
    }
    return key;
}

LONG OpenOrCreate(HKEY hKey, std::string_view subKey, bool create, PHKEY phkResult,
                  DWORD* pDisposition) {
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    CKeyRef base;
    CKeyRef full;
    CHiveKey root;
    const CHiveKey* existing = nullptr;
    // This lock-free read only decides whether to create. WriteHive repeats the work under the
    // lock, because the key may appear or vanish in between.
    LONG r = FindKey(hKey, subKey, root, base, full, existing);
    if (r != ERROR_SUCCESS)
        return r;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    if (existing == nullptr) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        r = WriteHive(full.nHive,
                      [&](CHiveKey& fresh, const CHiveKey& lower, bool& changed) -> LONG {
                          if (CreatePath(fresh, lower, base, full, changed) == nullptr)
                              return ERROR_KEY_DELETED;
                          // changed stays false when another writer made the key between the read
                          // and the lock, so it reports as opened.
                          disposition = changed ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
                          return ERROR_SUCCESS;
                      });
        if (r != ERROR_SUCCESS)
            return r;
    }
    *phkResult = CHandleTable::Get().Add(std::move(full));
    if (pDisposition != nullptr)
        *pDisposition = disposition;
    return ERROR_SUCCESS;
}

// Sets a value of hKey\subKey, creating the sub key when needed.
LONG SetValueCore(HKEY hKey, std::string_view subKey, CHiveValue value) {
    CKeyRef base;
    CKeyRef full;
    const LONG r = Resolve(hKey, subKey, base, full);
    if (r != ERROR_SUCCESS)
        return r;
    // No read happens before the lock; under it, CreatePath checks the base and makes the missing
    // keys.
    return WriteHive(full.nHive, [&](CHiveKey& root, const CHiveKey& lower, bool& changed) -> LONG {
        CHiveKey* key = CreatePath(root, lower, base, full, changed);
        if (key == nullptr)
            return ERROR_KEY_DELETED;
        // changed stays set when keys were created, even if the value was already equal.
        changed = key->SetValue(std::move(value)) || changed;
        return ERROR_SUCCESS;
    });
}

// Reads a value of hKey\subKey. A missing default value reads as "" when defaultIsEmpty.
LONG QueryValueCore(HKEY hKey, std::string_view subKey, std::string_view name, bool defaultIsEmpty,
                    CHiveValue& out) {
    CKeyRef base;
    CKeyRef full;
    CHiveKey root;
    const CHiveKey* key = nullptr;
    const LONG r = FindKey(hKey, subKey, root, base, full, key);
    if (r != ERROR_SUCCESS)
        return r;
    // A missing sub key reads as not found; a vanished base has already returned ERROR_KEY_DELETED
    // from FindKey.
    if (key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    const CHiveValue* value = key->FindValue(name);
    if (value == nullptr) {
        // Only RegQueryValue asks for this, so a key without a default value reads as a
        // default-constructed value there.
        if (!(defaultIsEmpty && name.empty()))
            return ERROR_FILE_NOT_FOUND;
        out = CHiveValue();
        return ERROR_SUCCESS;
    }
    out = *value;
    return ERROR_SUCCESS;
}

LONG EnumKeysCore(HKEY hKey, std::vector<std::string>& names) {
    names.clear();
    CKeyRef ref;
    LONG r = ResolveHandle(hKey, ref);
    if (r != ERROR_SUCCESS)
        return r;
    CHiveKey root;
    r = ReadHive(ref.nHive, root);
    if (r != ERROR_SUCCESS)
        return r;
    const CHiveKey* key = Descend(root, ref.path, ref.path.size());
    if (key == nullptr)
        return ERROR_KEY_DELETED;
    // Each enumeration reads the hive again, so an index keeps its meaning only while no sub key
    // is added or removed.
    names.reserve(key->SubKeys().size());
    for (const auto& [folded, sub] : key->SubKeys())
        names.push_back(sub->Name());
    return ERROR_SUCCESS;
}

LONG DeleteValueCore(HKEY hKey, std::string_view name) {
    CKeyRef ref;
    const LONG r = ResolveHandle(hKey, ref);
    if (r != ERROR_SUCCESS)
        return r;
    return WriteHive(ref.nHive, [&](CHiveKey& root, const CHiveKey& lower, bool& changed) -> LONG {
        CHiveKey* key = Descend(root, ref.path, ref.path.size());
        // Only the written layer can lose a value.
        if (key != nullptr && key->RemoveValue(name)) {
            changed = true;
            return ERROR_SUCCESS;
        }
        // Not the written layer's: the layer under it may hold the key, and the value.
        const CHiveKey* below = FindPath(lower, ref.path, ref.path.size());
        if (key == nullptr && below == nullptr)
            return ERROR_KEY_DELETED;
        // A value held only by the lower layer cannot be deleted, which reads as access denied; a
        // value in neither layer is not found.
        return below != nullptr && below->FindValue(name) != nullptr ? ERROR_ACCESS_DENIED
                                                                     : ERROR_FILE_NOT_FOUND;
    });
}

LONG DeleteKeyCore(HKEY hKey, std::string_view subKey, bool emptyParents) {
    CKeyRef base;
    CKeyRef full;
    const LONG r = Resolve(hKey, subKey, base, full);
    if (r != ERROR_SUCCESS)
        return r;
    if (full.path.empty())
        return ERROR_ACCESS_DENIED; // a hive root stays
    return WriteHive(full.nHive, [&](CHiveKey& root, const CHiveKey& lower, bool& changed) -> LONG {
        // chain[i] is the key i levels below the root on the way to the one to delete.
        std::vector<CHiveKey*> chain{&root};
        for (const std::string& name : full.path) {
            CHiveKey* next = chain.back()->FindSubKey(name);
            if (next == nullptr) {
                // The written layer does not have it: the layer under it may, read-only.
                if (HasPath(lower, full.path, full.path.size()))
                    return ERROR_ACCESS_DENIED;
                // have counts the names matched in the written layer. When it covers base, base
                // exists and only a key below it is missing.
                const size_t have = chain.size() - 1;
                const bool baseThere =
                    have >= base.path.size() || HasPath(lower, base.path, base.path.size());
                return baseThere ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
            }
            chain.push_back(next);
        }
        const size_t depth = full.path.size();
        // Only sub keys of the written layer block the delete; sub keys that exist only in the
        // lower layer do not.
        if (!chain[depth]->SubKeys().empty())
            return ERROR_ACCESS_DENIED;
        chain[depth - 1]->RemoveSubKey(full.path[depth - 1]);
        changed = true;
        if (emptyParents) {
            // Walks up from the parent of the deleted key and stops above base. With base A and
            // full A\B\C, B is removed after C once it has no sub keys; values do not keep it.
            for (size_t i = depth - 1; i > base.path.size(); --i) {
                if (!chain[i]->SubKeys().empty())
                    break;
                chain[i - 1]->RemoveSubKey(full.path[i - 1]);
            }
        }
        return ERROR_SUCCESS;
    });
}

LONG CopyOut(const std::string& data, BYTE* lpData, DWORD* lpcbData) {
    if (lpcbData == nullptr)
        return lpData == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    const DWORD need = static_cast<DWORD>(data.size());
    // When the buffer is too small, the needed size is reported and nothing is copied: a 3-byte
    // buffer for "abc" plus its terminator gets ERROR_MORE_DATA and 4.
    if (lpData != nullptr && *lpcbData < need) {
        *lpcbData = need;
        return ERROR_MORE_DATA;
    }
    if (lpData != nullptr)
        std::memcpy(lpData, data.data(), data.size());
    *lpcbData = need;
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD /*Reserved*/, char* /*lpClass*/,
                    DWORD /*dwOptions*/, REGSAM /*samDesired*/,
                    const void* /*lpSecurityAttributes*/, PHKEY phkResult, DWORD* lpdwDisposition) {
    // The class, options, access mask and security arguments are ignored.
    return OpenOrCreate(hKey, Sv(lpSubKey), true, phkResult, lpdwDisposition);
}

LONG RegCreateKey(HKEY hKey, const char* lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, Sv(lpSubKey), true, phkResult, nullptr);
}

LONG RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/,
                  PHKEY phkResult) {
    return OpenOrCreate(hKey, Sv(lpSubKey), false, phkResult, nullptr);
}

LONG RegOpenKey(HKEY hKey, const char* lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, Sv(lpSubKey), false, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
    // Predefined handles always close successfully and stay usable.
    if (PredefinedHive(hKey) >= 0)
        return ERROR_SUCCESS;
    if (hKey == nullptr || !CHandleTable::Get().Remove(reinterpret_cast<uintptr_t>(hKey)))
        return ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD /*Reserved*/, DWORD dwType,
                   const BYTE* lpData, DWORD cbData) {
    CHiveValue value;
    value.m_strName = Sv(lpValueName);
    value.m_dwType = dwType;
    if (dwType == REG_SZ) {
        if (lpData == nullptr && cbData > 0)
            return ERROR_INVALID_PARAMETER;
        const char* text = reinterpret_cast<const char*>(lpData);
        // The text ends at the first NUL within cbData, so a counted terminator is not stored;
        // without a NUL, all cbData bytes are taken.
        const size_t len = cbData == 0 ? 0 : ::strnlen(text, cbData);
        value.m_strText.assign(text == nullptr ? "" : text, len);
    } else if (dwType == REG_DWORD) {
        // A DWORD needs exactly four bytes.
        if (lpData == nullptr || cbData != sizeof(DWORD))
            return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.m_dwNumber, lpData, sizeof(DWORD));
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    // An empty sub key puts the value on the handle's own key.
    return SetValueCore(hKey, {}, std::move(value));
}

LONG RegSetValue(HKEY hKey, const char* lpSubKey, DWORD dwType, const char* lpData,
                 DWORD /*cbData*/) {
    // cbData is ignored, so lpData must end with a NUL. The text becomes the default value of
    // lpSubKey, which is created when missing.
    if (dwType != REG_SZ || lpData == nullptr)
        return ERROR_INVALID_PARAMETER;
    CHiveValue value;
    value.m_strText = lpData;
    return SetValueCore(hKey, Sv(lpSubKey), std::move(value));
}

LONG RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* /*lpReserved*/, DWORD* lpType,
                     BYTE* lpData, DWORD* lpcbData) {
    if (lpData != nullptr && lpcbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    CHiveValue value;
    const LONG r = QueryValueCore(hKey, {}, Sv(lpValueName), false, value);
    if (r != ERROR_SUCCESS)
        return r;
    if (lpType != nullptr)
        *lpType = value.m_dwType;
    if (value.m_dwType == REG_DWORD) {
        // A DWORD comes out as its four bytes in host order.
        return CopyOut(std::string(reinterpret_cast<const char*>(&value.m_dwNumber), sizeof(DWORD)),
                       lpData, lpcbData);
    }
    // Text comes out with a terminating NUL, which the size counts.
    return CopyOut(value.m_strText + '\0', lpData, lpcbData);
}

LONG RegQueryValue(HKEY hKey, const char* lpSubKey, char* lpData, LONG* lpcbData) {
    if (lpData != nullptr && lpcbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    // A negative size is refused before it would turn into a huge DWORD.
    if (lpcbData != nullptr && *lpcbData < 0)
        return ERROR_INVALID_PARAMETER;
    CHiveValue value;
    const LONG r = QueryValueCore(hKey, Sv(lpSubKey), {}, true, value);
    if (r != ERROR_SUCCESS)
        return r;
    if (value.m_dwType != REG_SZ)
        return ERROR_INVALID_DATA;
    // The size passes through a DWORD copy so that CopyOut's result can be written back into the
    // LONG.
    DWORD size = lpcbData == nullptr ? 0 : static_cast<DWORD>(*lpcbData);
    const LONG c = CopyOut(value.m_strText + '\0', reinterpret_cast<BYTE*>(lpData),
                           lpcbData == nullptr ? nullptr : &size);
    if (lpcbData != nullptr)
        *lpcbData = static_cast<LONG>(size);
    return c;
}

LONG RegDeleteValue(HKEY hKey, const char* lpValueName) {
    return DeleteValueCore(hKey, Sv(lpValueName));
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* /*lpReserved*/,
                  char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
    if (lpName == nullptr || lpcchName == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> names;
    const LONG r = EnumKeysCore(hKey, names);
    if (r != ERROR_SUCCESS)
        return r;
    if (dwIndex >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& name = names[dwIndex];
    // On input the count must leave room for the terminator, so a 3-letter name needs 4. On return
    // it excludes the terminator, and it is left unchanged when too small.
    if (*lpcchName <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    *lpcchName = static_cast<DWORD>(name.size());
    // No class names or write times are kept: the class comes back empty and the time zero.
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0)
        *lpClass = '\0';
    if (lpcchClass != nullptr)
        *lpcchClass = 0;
    if (lpftLastWriteTime != nullptr)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, char* lpName, DWORD cchName) {
    // cchName is a local copy, so the returned length is dropped.
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegDeleteKey(HKEY hKey, const char* lpSubKey) {
    return DeleteKeyCore(hKey, Sv(lpSubKey), false);
}

LONG RegDeleteKeyAndEmptyParents(HKEY hKey, const char* lpSubKey) {
    return DeleteKeyCore(hKey, Sv(lpSubKey), true);
}

std::string RegGetRegistryFolder() {
    auto trimmed = [](std::string s) {
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    };
    const char* dir = std::getenv("ZEPHRA_REGISTRY_DIR");
    // An override folder is used as given, with trailing slashes trimmed; "/" stays "/".
    if (dir != nullptr && *dir != '\0')
        return trimmed(dir);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/') // relative values are to be ignored
        return trimmed(xdg) + "/brimble-zephra/registry";
    std::string home;
    // Without HOME, the password database supplies the user's home folder.
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        home = h;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            home = found->pw_dir;
    }
    if (home.empty())
        return {};
    home = trimmed(home);
    // A home of "/" gives "/.config/..." rather than "//.config/...".
    return (home == "/" ? std::string() : home) + "/.config/brimble-zephra/registry";
}

std::string RegGetHiveFilePath(HKEY hive) {
    const int32_t index = PredefinedHive(hive);
    if (index < 0)
        return {};
    const std::string folder = WriteFolder(index);
    // The file this hive's writes go to now; for a layered hive it depends on the scope.
    return folder.empty() ? std::string() : HivePathIn(folder, index);
}

std::string RegGetSystemRegistryFolder() {
    const char* dir = std::getenv("ZEPHRA_SYSTEM_REGISTRY_DIR");
    std::string folder;
    // A user override with no system override gives an empty result, which turns the lower layer
    // off. Otherwise the built-in folder is used.
    if (dir != nullptr && *dir != '\0')
        folder = dir;
    else if (const char* own = std::getenv("ZEPHRA_REGISTRY_DIR"); own != nullptr && *own != '\0')
        return {};
    else
        folder = ZEPHRA_SYSTEM_REGISTRY_FOLDER;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void RegSetScope(ERegScope scope) {
    // Takes effect on the next call in every thread; Commit reads the scope again to choose the
    // stored file's mode.
    g_scope.store(scope);
}

ERegScope RegGetScope() {
    return g_scope.load();
}

LONG RegCheckHive(HKEY hive, std::string* errorText) {
    const int32_t index = PredefinedHive(hive);
    if (index < 0)
        return ERROR_INVALID_HANDLE;
    CHiveKey root;
    // Reads both layers, or this thread's transaction tree, only to see whether they load and
    // parse.
    const LONG r = ReadHive(index, root);
    if (r != ERROR_SUCCESS && errorText != nullptr)
        *errorText = t_strLastError;
    return r;
}

std::string RegGetLastErrorText() {
    return t_strLastError;
}

void RegClearLastErrorText() {
    t_strLastError.clear();
}

CRegTransaction::CRegTransaction(HKEY hive) {
    const int32_t index = PredefinedHive(hive);
    if (index < 0) {
        m_nStatus = ERROR_INVALID_HANDLE;
        return;
    }
    if (t_pTransaction != nullptr) {
        // Nested: the outer transaction holds the lock and writes everything.
        m_nStatus = t_pTransaction->nHive == index ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
        return;
    }
    auto state = std::make_unique<CTransactionState>();
    state->nHive = index;
    // The lock is taken and the written layer loaded now. On failure the state stays installed, so
    // every call on this hive returns that error until the transaction ends.
    state->nStatus = LockAndLoad(index, state->lock, state->strPath, state->root);
    m_nStatus = state->nStatus;
    m_pState = state.release();
    t_pTransaction = m_pState;
}

CRegTransaction::~CRegTransaction() {
    if (m_pState == nullptr)
        return;
    t_pTransaction = nullptr;
    delete m_pState; // unlocks; an uncommitted change is dropped
}

LONG CRegTransaction::Commit() {
    if (m_pState == nullptr || m_nStatus != ERROR_SUCCESS)
        return m_nStatus;
    CTransactionState* state = m_pState;
    // The state is detached before storing, so even a failed store ends the transaction, and later
    // Commit calls return its result.
    t_pTransaction = nullptr;
    m_pState = nullptr;
    // The file is written only when some write changed the tree; the lock is held until the delete
    // below.
    const LONG r = state->bChanged
                       ? StoreHive(state->strPath, state->root, SystemScope(state->nHive))
                       : ERROR_SUCCESS;
    delete state;
    m_nStatus = r;
    return r;
}

// CRegKey ----------------------------------------------------------------------------------------

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept {
    // Guards against self-move, which would otherwise close the handle and then take null.
    if (this != &other) {
        Close();
        m_hKey = other.Detach();
    }
    return *this;
}

LONG CRegKey::Create(HKEY hKeyParent, std::string_view subKey, DWORD* pDisposition) {
    HKEY hKey = nullptr;
    const LONG r = OpenOrCreate(hKeyParent, subKey, true, &hKey, pDisposition);
    // The new key is opened before the old handle closes, so the current handle can serve as the
    // parent. On failure m_hKey becomes null.
    Close();
    m_hKey = hKey;
    return r;
}

LONG CRegKey::Open(HKEY hKeyParent, std::string_view subKey) {
    HKEY hKey = nullptr;
    const LONG r = OpenOrCreate(hKeyParent, subKey, false, &hKey, nullptr);
    Close();
    m_hKey = hKey;
    return r;
}

LONG CRegKey::Close() {
    if (m_hKey == nullptr)
        return ERROR_SUCCESS;
    const LONG r = RegCloseKey(m_hKey);
    m_hKey = nullptr;
    return r;
}

void CRegKey::Attach(HKEY hKey) {
    Close();
    m_hKey = hKey;
}

HKEY CRegKey::Detach() noexcept {
    // The caller takes over the handle and must close it.
    return std::exchange(m_hKey, nullptr);
}

LONG CRegKey::QueryStringValue(std::string_view valueName, std::string& value) const {
    CHiveValue found;
    const LONG r = QueryValueCore(m_hKey, {}, valueName, false, found);
    if (r != ERROR_SUCCESS)
        return r;
    if (found.m_dwType != REG_SZ)
        return ERROR_INVALID_DATA;
    value = std::move(found.m_strText);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryDWORDValue(std::string_view valueName, DWORD& value) const {
    CHiveValue found;
    const LONG r = QueryValueCore(m_hKey, {}, valueName, false, found);
    if (r != ERROR_SUCCESS)
        return r;
    if (found.m_dwType != REG_DWORD)
        return ERROR_INVALID_DATA;
    value = found.m_dwNumber;
    return ERROR_SUCCESS;
}

LONG CRegKey::SetStringValue(std::string_view valueName, std::string_view value) {
    // A string value is SetKeyValue on the key itself.
    return SetKeyValue({}, value, valueName);
}

LONG CRegKey::SetDWORDValue(std::string_view valueName, DWORD value) {
    CHiveValue v;
    v.m_strName = valueName;
    v.m_dwType = REG_DWORD;
    v.m_dwNumber = value;
    return SetValueCore(m_hKey, {}, std::move(v));
}

LONG CRegKey::SetKeyValue(std::string_view subKey, std::string_view value,
                          std::string_view valueName) {
    CHiveValue v;
    v.m_strName = valueName;
    // The text is cut at its first embedded NUL before it is stored.
    v.m_strText = value.substr(0, value.find('\0'));
    return SetValueCore(m_hKey, subKey, std::move(v));
}

LONG CRegKey::DeleteValue(std::string_view valueName) {
    return DeleteValueCore(m_hKey, valueName);
}

LONG CRegKey::DeleteSubKey(std::string_view subKey) {
    // An empty sub key would name this key itself, so it is refused.
    if (subKey.empty())
        return ERROR_INVALID_PARAMETER;
    return DeleteKeyCore(m_hKey, subKey, false);
}

LONG CRegKey::EnumKeyNames(std::vector<std::string>& names) const {
    return EnumKeysCore(m_hKey, names);
}
