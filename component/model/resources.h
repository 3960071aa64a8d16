#pragma once
// The support files of a widget: the applet class file and every image and sound the menu uses.
// The list of them is derived from the model into the configuration's resource list, and a copy
// operation puts them beside a configuration file and points the model at the copies.
//
// Paths: the model holds full local paths; '/' and '\' both end a folder, so paths written on
// Windows still split correctly. Folder texts are compared byte for byte (letter case matters).
// "A file is found" means a regular file exists at the path (following symbolic links); a
// folder, a device or anything else counts as missing, and so does a path holding a NUL byte.
//
// Order of the path fields, everywhere in this file: the applet's background image and sound,
// then for every item, in the order of a full numbering pass (NumberMenus: a menu's items, then
// the sub menus of those items, depth first; hidden records included), its normal, mouse-over
// and clicked images and its mouse-over and click sounds.
//
// Nothing here shows UI; everything runs on the caller's thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CAppletParameters;
class CWidgetConfig;
class CZephraItem;

// The applet class file, looked for in CAppletParameters::m_strClassFolder.
inline constexpr std::string_view kAppletClassFile = "zephracore.class";
// The script that runs the menus in today's browsers; it lies beside the class file and goes
// wherever the class file goes.
inline constexpr std::string_view kMenuScriptFile = "zephracore.js";

// Refills config's resource list from applet. The first entries are always the class file
// ("zephracore.class", m_strClassFolder, m_strCodebase) and the menu script ("zephracore.js",
// same folder and web path), whether or not they exist. Then one entry
// per non-empty path field whose file is found: the path's file-name part, the path up to (not
// including) its last separator, and the field's web folder. A file used by several fields is
// listed once per field. A path field whose file is not found is set to "" in the model: this is
// how the model forgets files deleted from disk.
// Uses and resets the transient numbering fields of applet (m_flatItems is left empty). Returns
// the number of entries, 65535 at most (the count the configuration file can hold).
uint16_t BuildResourceList(CAppletParameters& applet, CWidgetConfig& config);

// BuildResourceList one field at a time, for a writer that walks the tree in resource order
// itself and wants each item checked just before it uses it. The constructor empties config's
// list and adds the class file, the menu script and the applet's image and sound; AddItem adds
// the five fields of the next item. Each path is looked up on disk once per builder.
class CResourceListBuilder {
public:
    CResourceListBuilder(CAppletParameters& applet, CWidgetConfig& config);
    CResourceListBuilder(const CResourceListBuilder&) = delete;
    CResourceListBuilder& operator=(const CResourceListBuilder&) = delete;
    ~CResourceListBuilder();

    void AddItem(CZephraItem& item);
    // One path field and its web folder: listed when its file is found, cleared when not.
    void AddField(std::string& path, const std::string& web);
    // The number of entries, 65535 at most.
    uint16_t Count() const;

private:
    struct CFoundFile {
        bool m_bFound = false;
        std::string m_strName;
        std::string m_strFolder;
    };
    CWidgetConfig& m_config;
    std::unordered_map<std::string, CFoundFile> m_files;
    // The paths looked up last (keys of m_files) and their files: items near each other use
    // the same few files, which are found here by comparing paths instead of hashing them.
    std::array<std::pair<const std::string*, CFoundFile*>, 8> m_recent{};
    size_t m_nNextRecent = 0;
};

// One row of the copy conflicts: a source file whose name is already taken in the destination.
struct CResourceConflict {
    std::string m_strSourcePath;        // the source file, as the fields hold it (the key)
    std::string m_strDestName;          // name of the copy in the destination; may be changed
    std::vector<std::string*> m_fields; // model path fields that hold the source path (not owned)
    // true: the copy replaces a file of that name (the Copy Resources dialog's OK). false: the
    // name is taken only while it is free; when another process takes it first, the copy gets
    // the next free "name-N" instead. CRenamingConflictResolver sets false.
    bool m_bReplace = true;
};

// The conflicts of one copy into one destination folder, one row per source path in the order in
// which each path was first recorded. The rows point into the model: they are valid only while
// the model's records stay where they are (during one CopyResourceFiles).
class CResourceConflicts {
public:
    // destFolder is used with a trailing '/' (added unless it ends with '/' or '\').
    explicit CResourceConflicts(std::string destFolder);

    // Records field under its current text: a new row (destination name: the file-name part of
    // the text) for a path not seen before, else one more field of that path's row. field must
    // outlive this record.
    void AddConflict(std::string& field);

    const std::string& DestFolder() const { return m_strDestFolder; }
    std::vector<CResourceConflict>& Rows() { return m_rows; }
    const std::vector<CResourceConflict>& Rows() const { return m_rows; }
    // The number of fields recorded (a row can hold several).
    int Count() const { return m_nCount; }

    // A name in the destination that no support file may take: the configuration file being
    // written there. A row left with a reserved name fails the copy.
    void Reserve(const std::string& name);
    bool IsReserved(std::string_view name) const;

private:
    std::string m_strDestFolder;
    std::vector<CResourceConflict> m_rows;
    std::unordered_map<std::string, size_t> m_rowOfPath;
    std::vector<std::string> m_reserved;
    int m_nCount = 0;
};

// Decides what happens to the conflicts of a copy: the Copy Resources dialog in the designer, a
// headless policy elsewhere.
class IResourceConflictResolver {
public:
    virtual ~IResourceConflictResolver() = default;
    // May change rows' m_strDestName. true: copy as the rows say; false: the author declined,
    // and the write that needed the copies fails (nothing is copied).
    virtual bool Resolve(CResourceConflicts& conflicts) = 0;
};

// For hosts without a display: every row gets the first free name of the form "name-2.gif",
// "name-3.gif", ... (the number goes before the last dot of the name, or at the end when there is
// none). Free means no directory entry of that name in the destination, not reserved and not
// chosen for an earlier row, so no copy overwrites anything; the rows are marked not to replace,
// so a name another process takes meanwhile moves the copy on to the next number. Answers false
// when 100,000 names in a row are taken (a destination the file system cannot tell apart).
class CRenamingConflictResolver : public IResourceConflictResolver {
public:
    bool Resolve(CResourceConflicts& conflicts) override;
};

// Copies one image or sound file into destFolder (a folder text ending with '/'; "" is the
// current folder) and points field at the copy. Returns false only for a conflict: another file
// of that name is already in destFolder; field and the disk are then unchanged. true otherwise:
//  - field is empty: nothing to do;
//  - no file is found at field: field is set to "";
//  - the file already lies in destFolder (same folder text, or the entry of that name is the
//    same file, reached through another spelling of the folder): field names it there;
//  - a regular file of that name in destFolder holds byte for byte the same content: field
//    names it there and nothing is copied;
//  - the copy was made: field names it;
//  - the copy failed (unreadable source, destination missing, read-only or full): field keeps the
//    source path, and nothing is left behind in destFolder.
// Copies go to a temporary file in destFolder that takes its name only when complete and only
// while the name is free; they keep the source's permission bits.
bool CopyResourceFile(std::string& field, const std::string& destFolder);

// Copies every row's source to DestFolder() + m_strDestName (replacing a file of that name when
// the row says so, else under the next free name) and points every field of the row at the copy.
// A row whose copy fails keeps its fields on the source. A row whose destination name is empty,
// "." or "..", holds '/', '\' or a NUL byte, or is reserved is not copied either. Returns true
// when every row was copied.
bool ApplyConflicts(const CResourceConflicts& conflicts);

// Copies every support file of applet into destFolder and points the model at the copies.
// reservedName (when not empty) is a name in destFolder that no support file may take: the
// configuration file about to be written there.
//  1. Plan: every path field in the order above. A missing file is to be cleared; a file already
//     in destFolder (same folder text, or same device and inode under its name there) stays,
//     and so does one whose name there holds a regular file of byte for byte the same content;
//     any other takes its file-name part unless a directory entry, the reserved name or an
//     earlier file of this copy holds it, which makes it a conflict. A file that several
//     fields use is one file of the plan.
//  2. Conflicts, when there are any, go to resolver.Resolve before anything is copied.
//  3. Copies: the class file m_strClassFolder + "zephracore.class" and the menu script beside
//     it, each replacing a file of that name (one missing from that folder is skipped), then every
//     planned file, each under its name only while the name is free (another process taking it
//     first moves the copy on to "name-2", ...), and the conflict rows as they were resolved.
//  4. Only when every copy was made are the fields pointed at the copies and missing files
//     cleared.
// Throws CFileException naming the file and the cause when a copy fails, when the resolver
// declines, or when a resolved row names an unusable or reserved name; the model is then
// unchanged (files copied so far stay in destFolder). Uses and resets the transient numbering
// fields of applet (m_flatItems is left empty).
void CopyResourceFiles(CAppletParameters& applet, const std::string& destFolder,
                       IResourceConflictResolver& resolver, const std::string& reservedName = {});

// After reading a configuration file from folder: a file field that is a symbolic link stays
// only when the file it leads to, fully resolved, lies inside folder (itself fully resolved);
// any other link field is cleared, as a missing file would be. Fields that are not links are
// left alone. A configuration file someone else made could otherwise carry any file of this
// computer (a link to a secret) into the folder the widget is saved to.
void ConfineStoredFiles(CAppletParameters& applet, const std::string& folder);
