#include "component/model/resources.h"

#include "component/model/menumodel.h"
#include "component/model/widgetconfig.h"
#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"
#include "platform/text/pathutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// One path field of the model with the web folder that belongs to it.
struct CFileField {
    std::string* m_pPath;
    const std::string* m_pWeb;
};

// Every path field of the applet in resource order. Runs a full numbering pass and leaves
// m_flatItems empty again.
std::vector<CFileField> CollectFileFields(CAppletParameters& applet) {
    applet.m_nMenuCounter = 0;
    applet.m_strItemCounts.clear();
    applet.m_flatItems.clear();
    for (const auto& menu : applet.m_menus)
        applet.NumberMenus(menu.get(), applet.m_nMenuCounter);

    std::vector<CFileField> fields;
    fields.reserve(2 + 5 * applet.m_flatItems.size());
    fields.push_back({&applet.m_strImage, &applet.m_strImageWeb});
    fields.push_back({&applet.m_strAudio, &applet.m_strAudioWeb});
    for (CZephraItem* item : applet.m_flatItems) {
        fields.push_back({&item->m_strImageNormal, &item->m_strImageNormalWeb});
        fields.push_back({&item->m_strImageOver, &item->m_strImageOverWeb});
        fields.push_back({&item->m_strImageClick, &item->m_strImageClickWeb});
        fields.push_back({&item->m_strAudioOver, &item->m_strAudioOverWeb});
        fields.push_back({&item->m_strAudioClick, &item->m_strAudioClickWeb});
    }
    applet.m_flatItems.clear();
    return fields;
}

// A path holding a NUL byte names no file: the system would look at the text before the NUL.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos &&
           ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether anything at all (file, folder, dangling link) holds the name.
bool NameTaken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Where one copy goes: a folder (ending with '/') and a name in it.
struct CCopyTarget {
    std::string m_strFolder;
    std::string m_strName;
    bool m_bReplace = false;
};

// Names this pass must not take in the destination: the reserved ones and those already
// claimed.
using CNameSet = std::unordered_set<std::string>;

std::string NumberedName(const std::string& name, unsigned long n);

// A file-name part a copy may take.
bool IsPlainFileName(std::string_view name);

constexpr unsigned long kMaxTries = 100000;

// Copies source into target.m_strFolder, keeping the source's permission bits. With
// m_bReplace the copy replaces a file of that name; otherwise it takes the name only while no
// directory entry holds it, else the next free "name-N" (never one in taken). Returns the name
// the copy got and adds it to taken. Throws CFileException naming the file and the cause; the
// temporary file is removed then.
std::string CopyInto(const std::string& source, const CCopyTarget& target, CNameSet& taken) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        throw CFileException(source, std::strerror(errno));
    struct CCloser {
        int fd;
        ~CCloser() { ::close(fd); }
    } closer{in};
    struct stat st {};
    if (::fstat(in, &st) != 0)
        throw CFileException(source, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw CFileException(source, "not a regular file");

    const std::string first = target.m_strFolder + target.m_strName;
    CAtomicFile out;
    // A copy that replaces checks what it replaces; one that only claims a free name needs
    // nothing of the name now (whatever holds it by then sends it on to the next).
    const bool opened =
        target.m_bReplace ? out.Open(first, false) : out.OpenInFolder(target.m_strFolder);
    if (!opened)
        throw CFileException(first, std::strerror(errno));
    out.SetMode(st.st_mode & 07777);
    try {
        std::string buffer(1 << 16, '\0');
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw CFileException(source, std::strerror(errno));
            }
            if (n == 0)
                break;
            out.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
        }
        if (target.m_bReplace) {
            out.Commit();
            taken.insert(target.m_strName);
            return target.m_strName;
        }
        std::string name = target.m_strName;
        for (unsigned long n = 2, tries = 0; tries < kMaxTries; ++tries) {
            if (!taken.contains(name) && out.ClaimName(target.m_strFolder + name)) {
                taken.insert(name);
                return name;
            }
            name = NumberedName(target.m_strName, n++);
        }
        throw CFileException(source, "no free name for its copy in " + target.m_strFolder);
    } catch (const CFileException& e) {
        if (e.Path() == source)
            throw;
        // Writing the copy failed: the source is the file the author knows.
        throw CFileException(source, "copying to " + e.Path() + ": " + e.Cause());
    }
}

// Whether a and b are the same file (device and inode), following links.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether the regular file at target (itself, not through a link) holds byte for byte what the
// file at source holds. A copy over such a file would change nothing, so it is no conflict.
bool SameContent(const std::string& source, const std::string& target) {
    struct stat ts {};
    if (::lstat(target.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode))
        return false;
    const int a = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (a < 0)
        return false;
    const int b = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (b < 0) {
        ::close(a);
        return false;
    }
    struct stat sa {};
    struct stat sb {};
    bool same = ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) &&
                S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    std::string ba(1 << 16, '\0');
    std::string bb(1 << 16, '\0');
    while (same) {
        const ssize_t n = ::read(a, ba.data(), ba.size());
        if (n <= 0) {
            same = n == 0 && ::read(b, bb.data(), 1) == 0;
            break;
        }
        size_t got = 0;
        while (got < static_cast<size_t>(n)) {
            const ssize_t m = ::read(b, bb.data() + got, static_cast<size_t>(n) - got);
            if (m <= 0)
                break;
            got += static_cast<size_t>(m);
        }
        same = got == static_cast<size_t>(n) && std::memcmp(ba.data(), bb.data(), got) == 0;
    }
    ::close(a);
    ::close(b);
    return same;
}

// A destination name that stays inside the destination folder and that a path field can be
// resolved by again.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// "name.gif" with n gives "name-n.gif"; a name without a dot (or with only a leading one) gets
// the number at its end.
std::string NumberedName(const std::string& name, unsigned long n) {
    const size_t dot = name.find_last_of('.');
    const std::string suffix = "-" + std::to_string(n);
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

} // namespace

CResourceListBuilder::CResourceListBuilder(CAppletParameters& applet, CWidgetConfig& config)
    : m_config(config) {
    config.ClearResources();
    config.AddResource(std::string(kAppletClassFile), applet.m_strClassFolder,
                       applet.m_strCodebase);
    config.AddResource(std::string(kMenuScriptFile), applet.m_strClassFolder, applet.m_strCodebase);
    AddField(applet.m_strImage, applet.m_strImageWeb);
    AddField(applet.m_strAudio, applet.m_strAudioWeb);
}

CResourceListBuilder::~CResourceListBuilder() = default;

void CResourceListBuilder::AddItem(CZephraItem& item) {
    AddField(item.m_strImageNormal, item.m_strImageNormalWeb);
    AddField(item.m_strImageOver, item.m_strImageOverWeb);
    AddField(item.m_strImageClick, item.m_strImageClickWeb);
    AddField(item.m_strAudioOver, item.m_strAudioOverWeb);
    AddField(item.m_strAudioClick, item.m_strAudioClickWeb);
}

void CResourceListBuilder::AddField(std::string& path, const std::string& web) {
    if (path.empty())
        return;
    // Each path is looked up on disk and split once: menus use a few images on many items, and
    // the stat call costs more than everything else done for a field.
    CFoundFile* found = nullptr;
    for (const auto& [key, recent] : m_recent) {
        if (key != nullptr && *key == path) {
            found = recent;
            break;
        }
    }
    if (found == nullptr) {
        auto [it, inserted] = m_files.try_emplace(path);
        found = &it->second;
        if (inserted && IsRegularFile(path)) {
            found->m_bFound = true;
            found->m_strName = FileNamePart(path);
            found->m_strFolder = FolderPart(path);
        }
        // Nodes of the map stay where they are as it grows.
        m_recent[m_nNextRecent] = {&it->first, found};
        m_nNextRecent = (m_nNextRecent + 1) % m_recent.size();
    }
    const CFoundFile& file = *found;
    if (!file.m_bFound) {
        path.clear();
        return;
    }
    m_config.AddResource(file.m_strName, file.m_strFolder, web);
}

uint16_t CResourceListBuilder::Count() const {
    const size_t count = m_config.GetResources().size();
    return static_cast<uint16_t>(std::min<size_t>(count, std::numeric_limits<uint16_t>::max()));
}

uint16_t BuildResourceList(CAppletParameters& applet, CWidgetConfig& config) {
    // Fields in resource order: the applet's (taken by the builder), then the items of a full
    // numbering pass.
    applet.m_nMenuCounter = 0;
    applet.m_strItemCounts.clear();
    applet.m_flatItems.clear();
    for (const auto& menu : applet.m_menus)
        applet.NumberMenus(menu.get(), applet.m_nMenuCounter);
    CResourceListBuilder builder(applet, config);
    for (CZephraItem* item : applet.m_flatItems)
        builder.AddItem(*item);
    applet.m_flatItems.clear();
    return builder.Count();
}

CResourceConflicts::CResourceConflicts(std::string destFolder)
    : m_strDestFolder(EnsureTrailingSeparator(destFolder)) {}

void CResourceConflicts::AddConflict(std::string& field) {
    auto [it, inserted] = m_rowOfPath.try_emplace(field, m_rows.size());
    if (inserted)
        m_rows.push_back({field, FileNamePart(field), {}});
    m_rows[it->second].m_fields.push_back(&field);
    ++m_nCount;
}

void CResourceConflicts::Reserve(const std::string& name) {
    if (!name.empty())
        m_reserved.push_back(name);
}

bool CResourceConflicts::IsReserved(std::string_view name) const {
    return std::find(m_reserved.begin(), m_reserved.end(), name) != m_reserved.end();
}

bool CRenamingConflictResolver::Resolve(CResourceConflicts& conflicts) {
    // A folder in which every candidate name seems taken (a path the file system cannot hold)
    // must not keep us searching forever: past this many tries nothing is copied.
    std::unordered_set<std::string> chosen;
    // Rows with the same name continue where the previous one stopped, so many rows of one
    // name cost one search, not one per row.
    std::unordered_map<std::string, unsigned long> next;
    for (CResourceConflict& row : conflicts.Rows()) {
        const std::string base = row.m_strDestName;
        unsigned long& n = next.try_emplace(base, 2).first->second;
        for (unsigned long tries = 0;; ++n, ++tries) {
            if (tries == kMaxTries)
                return false;
            std::string candidate = NumberedName(base, n);
            if (!chosen.contains(candidate) && !conflicts.IsReserved(candidate) &&
                !NameTaken(conflicts.DestFolder() + candidate)) {
                row.m_strDestName = candidate;
                row.m_bReplace = false;
                chosen.insert(std::move(candidate));
                ++n;
                break;
            }
        }
    }
    return true;
}

bool CopyResourceFile(std::string& field, const std::string& destFolder) {
    if (field.empty())
        return true;
    if (!IsRegularFile(field)) {
        field.clear();
        return true;
    }
    const std::string dest = EnsureTrailingSeparator(destFolder);
    if (FolderWithSeparator(field) == dest)
        return true;
    const std::string target = dest + FileNamePart(field);
    if (SameFile(field, target) || SameContent(field, target)) {
        field = target;
        return true;
    }
    if (NameTaken(target))
        return false;
    CNameSet taken;
    try {
        CopyInto(field, {dest, FileNamePart(field), false}, taken);
    } catch (const CFileException&) {
        return true; // the field stays on the source
    }
    field = dest + *taken.begin();
    return true;
}

bool ApplyConflicts(const CResourceConflicts& conflicts) {
    bool all = true;
    CNameSet taken;
    for (const CResourceConflict& row : conflicts.Rows()) {
        if (!IsPlainFileName(row.m_strDestName) || conflicts.IsReserved(row.m_strDestName)) {
            all = false;
            continue;
        }
        std::string name;
        try {
            name = CopyInto(row.m_strSourcePath,
                            {conflicts.DestFolder(), row.m_strDestName, row.m_bReplace}, taken);
        } catch (const CFileException&) {
            all = false;
            continue;
        }
        for (std::string* field : row.m_fields)
            *field = conflicts.DestFolder() + name;
    }
    return all;
}

namespace {

// One source file of a copy pass and what becomes of the fields that hold it.
struct CPlannedFile {
    enum Kind { kMissing, kStays, kCopy, kConflict } m_kind = kStays;
    std::string m_strSource;
    std::string m_strName;   // kCopy: the name wanted; then the name the copy got
    std::string m_strTarget; // kStays: what the fields are to name
    std::vector<std::string*> m_fields;
};

} // namespace

void CopyResourceFiles(CAppletParameters& applet, const std::string& destFolder,
                       IResourceConflictResolver& resolver, const std::string& reservedName) {
    const std::string dest = EnsureTrailingSeparator(destFolder);
    CResourceConflicts conflicts(dest);
    conflicts.Reserve(reservedName);

    // 1. The plan, one entry per source path, deciding nothing on disk yet.
    std::vector<CPlannedFile> plan;
    std::unordered_map<std::string, size_t> planOf;
    CNameSet wanted; // names the planned copies want, so a second file of a name conflicts
    for (const CFileField& field : CollectFileFields(applet)) {
        std::string& path = *field.m_pPath;
        if (path.empty())
            continue;
        const auto [it, inserted] = planOf.try_emplace(path, plan.size());
        if (!inserted) {
            plan[it->second].m_fields.push_back(&path);
            continue;
        }
        CPlannedFile file;
        file.m_strSource = path;
        file.m_fields.push_back(&path);
        if (!IsRegularFile(path)) {
            file.m_kind = CPlannedFile::kMissing;
        } else if (FolderWithSeparator(path) == dest) {
            file.m_strTarget = path;
        } else {
            file.m_strName = FileNamePart(path);
            const std::string target = dest + file.m_strName;
            if (SameFile(path, target)) {
                file.m_strTarget = target; // the same file, through another spelling
            } else if (!wanted.contains(file.m_strName) && !conflicts.IsReserved(file.m_strName) &&
                       SameContent(path, target)) {
                file.m_strTarget = target; // an earlier copy of it: nothing to ask, nothing to copy
            } else if (wanted.contains(file.m_strName) || conflicts.IsReserved(file.m_strName) ||
                       NameTaken(target)) {
                file.m_kind = CPlannedFile::kConflict;
            } else {
                file.m_kind = CPlannedFile::kCopy;
                wanted.insert(file.m_strName);
            }
        }
        plan.push_back(std::move(file));
    }

    // 2. Conflicts are decided before anything is copied.
    for (CPlannedFile& file : plan) {
        if (file.m_kind == CPlannedFile::kConflict) {
            for (std::string* field : file.m_fields)
                conflicts.AddConflict(*field);
        }
    }
    if (conflicts.Count() > 0) {
        if (!resolver.Resolve(conflicts)) {
            const CResourceConflict& row = conflicts.Rows().front();
            throw CFileException(row.m_strSourcePath,
                                 "its name " + FileNamePart(row.m_strSourcePath) + " is taken in " +
                                     dest + " and no other name was chosen");
        }
        for (const CResourceConflict& row : conflicts.Rows()) {
            if (!IsPlainFileName(row.m_strDestName))
                throw CFileException(row.m_strSourcePath,
                                     "\"" + row.m_strDestName + "\" is not a file name");
            if (conflicts.IsReserved(row.m_strDestName))
                throw CFileException(dest + row.m_strDestName,
                                     "the name is the configuration file's own");
        }
    }

    // 3. The copies. Names claimed here are not given to later copies.
    CNameSet taken;
    if (!reservedName.empty())
        taken.insert(reservedName);
    // The class file and the menu script beside it; either may be missing from the component.
    for (const std::string_view name : {kAppletClassFile, kMenuScriptFile}) {
        const std::string classFile =
            EnsureTrailingSeparator(applet.m_strClassFolder) + std::string(name);
        const std::string classCopy = dest + std::string(name);
        if (IsRegularFile(classFile) && classFile != classCopy && !SameFile(classFile, classCopy))
            CopyInto(classFile, {dest, std::string(name), true}, taken);
    }
    for (CPlannedFile& file : plan) {
        if (file.m_kind == CPlannedFile::kCopy)
            file.m_strName = CopyInto(file.m_strSource, {dest, file.m_strName, false}, taken);
    }
    std::vector<std::string> rowNames;
    for (const CResourceConflict& row : conflicts.Rows()) {
        rowNames.push_back(
            CopyInto(row.m_strSourcePath, {dest, row.m_strDestName, row.m_bReplace}, taken));
    }

    // 4. Every copy exists: the model moves over to them.
    for (CPlannedFile& file : plan) {
        if (file.m_kind == CPlannedFile::kConflict)
            continue;
        std::string value;
        if (file.m_kind == CPlannedFile::kCopy)
            value = dest + file.m_strName;
        else if (file.m_kind == CPlannedFile::kStays)
            value = file.m_strTarget;
        for (std::string* field : file.m_fields)
            *field = value;
    }
    for (size_t i = 0; i < rowNames.size(); ++i) {
        for (std::string* field : conflicts.Rows()[i].m_fields)
            *field = dest + rowNames[i];
    }
}

void ConfineStoredFiles(CAppletParameters& applet, const std::string& folder) {
    std::string root;
    bool rootKnown = false;
    // Menus use a few files on many items: each path is looked at once.
    std::unordered_map<std::string, bool> keep;
    for (const CFileField& field : CollectFileFields(applet)) {
        std::string& path = *field.m_pPath;
        if (path.empty())
            continue;
        const auto [it, inserted] = keep.try_emplace(path, true);
        if (inserted) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                if (!rootKnown) {
                    if (char* resolved =
                            ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
                        root = resolved;
                        std::free(resolved);
                    }
                    rootKnown = true;
                }
                char* resolved = ::realpath(path.c_str(), nullptr);
                const std::string target = resolved != nullptr ? resolved : std::string();
                std::free(resolved);
                const std::string inside = root == "/" ? root : root + "/";
                it->second = !root.empty() && !target.empty() &&
                             target.compare(0, inside.size(), inside) == 0;
            }
        }
        if (!it->second)
            path.clear();
    }
}
