#pragma once
// The widget configuration: the description and parameter maps, the support-file list and the
// HTML segments of one widget, and the text file that stores them.
//
// File layout (every line ends in CR LF, the file ends with an empty line):
//
//   ========== Description Part Begin ==========
//   key = value                                   one line per description entry
//   ========== Description Part End ==========
//   (empty line)
//   ========== Parameter Part Begin ==========
//   key = value                                   one line per parameter
//   ========== Parameter Part End ==========
//   (empty line)
//   ========== Resource Part Begin ==========
//   Resource Number = n
//   file name=local folder=web path               n lines
//   ========== Resource Part End ==========
//   (empty line)
//   ========== HTML Part Begin ==========
//   Segment Number = n
//   Segment Position = position                   per segment: this line, the body as stored
//   body lines ...                                (lines ending in CR LF), then the end marker
//   ===== Segment End =====
//   ========== HTML Part End ==========
//   (empty line)
//
// Reading lines: a line ends at LF, at CR LF, or at a CR that no LF follows (so a file with
// CR-only line ends reads as lines); the line end is not part of the line, and a last line
// without a line end is still a line. Files we write never contain a lone CR.
//
// Every text is 8-bit (UTF-8) and kept byte for byte; reading is linear in the file's size.

#include "platform/memory/largepages.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CAtomicFile;

// One support file of the widget.
struct CResourceEntry {
    std::string m_strFileName;    // bare file name
    std::string m_strLocalFolder; // folder on this computer that holds the file
    std::string m_strWebPath;     // folder prefix the published page uses for it

    bool operator==(const CResourceEntry&) const = default;
};

// One block of markup for the host to insert into a page.
struct CHtmlSegment {
    std::string m_strPosition; // where it goes: "cursor", "style" or "script"
    std::string m_strBody;     // markup, every line ending in CR LF

    bool operator==(const CHtmlSegment&) const = default;
};

class CWidgetConfig {
public:
    using TextMap = std::map<std::string, std::string>;

    CWidgetConfig() = default;
    CWidgetConfig(const CWidgetConfig&) = default;
    CWidgetConfig& operator=(const CWidgetConfig&) = default;
    CWidgetConfig(CWidgetConfig&&) = default;
    CWidgetConfig& operator=(CWidgetConfig&&) = default;
    virtual ~CWidgetConfig();

    // Reads the file at path and merges it into this configuration: keys the file names are
    // inserted or replaced, others keep their values; a list whose count line is missing or 0
    // keeps its entries, any other count sets the list's size (surplus entries are dropped).
    // The four parts are read in order, each starting where the previous one stopped; a
    // missing part leaves it and every later part unread. The end of the file at any point
    // ends the read with true, keeping what was read so far.
    // Returns false, with nothing changed, when path is not a regular file that can be opened
    // for reading (missing, a directory, a FIFO or device, no permission), is larger than
    // kMaxWidgetFileSize (256 MB; errno EFBIG), or does not start with the description part's
    // begin line (errno EILSEQ; only the first line is read then). Throws
    // CFileException on a read error after opening; nothing is changed then either. Running out
    // of memory while merging throws std::bad_alloc and keeps what was merged so far.
    bool Load(const std::string& path);

    // What Load does with the text of a file it has read: merges text, in the file format, into
    // this configuration. Never fails; running out of memory throws std::bad_alloc.
    void MergeText(std::string_view text);

    // Writes the configuration to path, replacing it atomically: the text goes to a temporary
    // file beside it that is renamed over path only when everything was written, so a failed
    // save leaves the earlier file whole. Map entries are written in key order.
    // Line breaks (CR LF, lone CR or LF) inside keys, values, resource fields and segment
    // positions are written as one space each, so no text can break the line structure; a
    // non-empty segment body that does not end in a line break gets CR LF before the end marker.
    // Returns false, with nothing changed, when the temporary file cannot be created (missing
    // folder, no permission, path is a directory) or when a list holds more than 65535 entries
    // (the count lines hold 16-bit numbers). Throws CFileException on an I/O error after that.
    bool Save(const std::string& path) const;

    // What Save writes, into a file the caller opened and commits. false, with nothing written,
    // when a list holds more than 65535 entries. Throws CFileException on an I/O error.
    bool WriteTo(CAtomicFile& file) const;

    // The description value of key. An absent key is first inserted with an empty value, so
    // every key that was read is written to the next file.
    std::string GetDescription(const std::string& key);
    // Inserts or replaces a description value.
    void SetDescription(const std::string& key, const std::string& value);
    const TextMap& GetDescriptions() const { return m_mapDescriptions; }

    // The parameter value of key, or def when it is absent. Never inserts.
    std::string GetParameter(const std::string& key, const std::string& def) const;
    // Inserts or replaces a parameter. Returns false, with nothing changed, only when memory
    // runs out.
    bool SetParameter(const std::string& key, const std::string& value);
    // SetParameter for a writer that goes through its keys in ascending order: a key that sorts
    // after every key held takes constant time (any other key still goes where it belongs, at
    // the usual cost).
    bool SetParameterInOrder(std::string key, std::string value);
    // The same without texts of the caller's own: while the keys ascend and no map has been
    // made, the parameters are kept as Load keeps a file's (one text of their lines and an
    // index), so a configuration written from the model and saved never makes a map. Returns
    // false, with nothing changed, only when memory runs out.
    bool AppendParameter(std::string_view key, std::string_view value);
    void ClearParameters();
    const TextMap& GetParameters() const;
    // Calls visit(key, value) for every parameter in key order. Unlike GetParameters, it works
    // on the parameters as a file left them, without making a map of them (which takes several
    // times the size of the text). The views are valid until the parameters change.
    void
    VisitParameters(const std::function<void(std::string_view, std::string_view)>& visit) const;
    // The number of parameters, without making the map.
    size_t ParameterCount() const;

    // The support-file list in insertion order. Callers may read entries by index and
    // overwrite their fields in place.
    void ClearResources();
    // Appends an entry. Returns false, with nothing changed, only when memory runs out.
    bool AddResource(const std::string& fileName, const std::string& localFolder,
                     const std::string& webPath);
    std::vector<CResourceEntry>& GetResources() { return m_vecResources; }
    const std::vector<CResourceEntry>& GetResources() const { return m_vecResources; }
    // Index of the first entry whose file name equals fileName byte for byte, or -1.
    int32_t FindResource(std::string_view fileName) const;

    // The segment list in insertion order.
    void ClearSegments();
    void AddSegment(const std::string& position, const std::string& body);
    std::vector<CHtmlSegment>& GetSegments() { return m_vecSegments; }
    const std::vector<CHtmlSegment>& GetSegments() const { return m_vecSegments; }

    bool operator==(const CWidgetConfig& other) const;

private:
    // Where one parameter lies in m_strStoredText, which holds the parameters' lines as a file
    // has them ("key = value" CR LF): the key, its length and the value's (the value starts
    // three bytes after the key).
    struct CStoredParameter {
        size_t m_nKey = 0;
        uint32_t m_nKeyLength = 0;
        uint32_t m_nValueLength = 0;
    };

    // Moves the parameters read from a file into the map, for the calls that need one.
    void MakeParameterMap() const;
    void ReleaseStored() const;
    std::string_view StoredKey(const CStoredParameter& p) const;
    std::string_view StoredValue(const CStoredParameter& p) const;
    // Appends one line to the stored form; false when the map must take the parameter instead.
    bool AppendStored(std::string_view key, std::string_view value);

    TextMap m_mapDescriptions;
    // The parameters are in the map, or, as a file left them and until something needs the map,
    // in m_strStoredText and m_vecStored (keys ascending, each once); never in both.
    mutable TextMap m_mapParameters;
    // Both are most of a big widget's memory and are filled once: large ones take huge pages.
    mutable CLargePageText m_strStoredText;
    mutable std::vector<CStoredParameter, CLargePageAllocator<CStoredParameter>> m_vecStored;
    // Whether a key or value in m_strStoredText holds a CR or LF (only an appended one can: the
    // lines of a file cannot), so that its lines cannot be written as they are.
    mutable bool m_bStoredBreaks = false;
    std::vector<CResourceEntry> m_vecResources;
    std::vector<CHtmlSegment> m_vecSegments;
};
