/*
 * Tests that CWidgetConfig saves its widget file format byte for byte, loads it back, and fails
 * without side effects. Every test gets a fresh temporary folder from TempDir. It writes input
 * with WriteBytes or LoadText, calls Load or Save, and then compares whole configurations (printed
 * by PrintTo on failure) or the exact saved bytes against text built from Lines and the part
 * markers. The cases fix how lines are trimmed, split, counted and merged into what a
 * configuration already holds. They also check that parameters kept as raw text answer exactly as
 * a sorted map would. Some tests change process-wide state (folder and file modes, RLIMIT_FSIZE,
 * the SIGXFSZ handler) and put it back before they finish.
 */
#include "component/model/widgetconfig.h"
#include "platform/file/atomicfile.h"
#include "platform/file/fileexception.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// Readable failure output: texts with their line breaks shown.
void PrintTo(const CWidgetConfig& config, std::ostream* os) {
    // Prints at most the first 200 characters of a text, in quotes, with CR, LF and NUL shown as
    // escapes so a failure message stays on one line and stray line ends show up. Longer texts end
    // in ... inside the quote, so a 50 MiB value prints as 200 characters plus the ellipsis.
    auto show = [os](const std::string& text) {
        *os << '"';
        for (const char c : text.substr(0, 200)) {
            if (c == '\r')
                *os << "\\r";
            else if (c == '\n')
                *os << "\\n";
            else if (c == '\0')
                *os << "\\0";
            else
                *os << c;
        }
        *os << (text.size() > 200 ? "...\"" : "\"");
    };
    *os << "\n  descriptions:";
    // Every description pair is printed in the order the container yields it, keys and values
    // alike passing through show.
    for (const auto& [k, v] : config.GetDescriptions()) {
        *os << ' ';
        show(k);
        *os << '=';
        show(v);
    }
    *os << "\n  parameters:";
    // Parameters are printed the same way, which shows whether a merge or a duplicate key left the
    // wrong value.
    for (const auto& [k, v] : config.GetParameters()) {
        *os << ' ';
        show(k);
        *os << '=';
        show(v);
    }
    *os << "\n  resources (" << config.GetResources().size() << "):";
    // Only the first eight resources are printed, but the count shows the full size, so failures
    // in the tests with 65535 entries stay short.
    for (size_t i = 0; i < config.GetResources().size() && i < 8; ++i) {
        const CResourceEntry& e = config.GetResources()[i];
        *os << " [";
        show(e.m_strFileName);
        *os << ',';
        show(e.m_strLocalFolder);
        *os << ',';
        show(e.m_strWebPath);
        *os << ']';
    }
    *os << "\n  segments (" << config.GetSegments().size() << "):";
    // Segments are capped at eight the same way; each shows its position and then its body, with
    // the body's CR LF escaped.
    for (size_t i = 0; i < config.GetSegments().size() && i < 8; ++i) {
        *os << " [";
        show(config.GetSegments()[i].m_strPosition);
        *os << ',';
        show(config.GetSegments()[i].m_strBody);
        *os << ']';
    }
    *os << '\n';
}

namespace {

// Part markers of the format. The case table shows Load matching them without regard to letter
// case. The refused cases show that the first line must be this description-begin marker with
// nothing after it, not even a space.
const std::string kDB = "========== Description Part Begin ==========";
const std::string kDE = "========== Description Part End ==========";
const std::string kPB = "========== Parameter Part Begin ==========";
const std::string kPE = "========== Parameter Part End ==========";
const std::string kRB = "========== Resource Part Begin ==========";
const std::string kRE = "========== Resource Part End ==========";
const std::string kHB = "========== HTML Part Begin ==========";
const std::string kHE = "========== HTML Part End ==========";
// Closes one segment inside the HTML part; unlike the part markers it has five '=' on each side.
const std::string kSE = "===== Segment End =====";

// The lines, each ended by CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
    // For example Lines({"a", ""}) gives "a\r\n\r\n", so an empty string in the list makes a blank
    // line, and an empty list gives an empty text.
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Makes a unique folder under the system temporary directory by letting mkdtemp fill in the XXXXXX
// suffix, and removes it with its contents when destroyed.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "zephra-config-XXXXXX").string();
        path = ::mkdtemp(templ.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Some tests chmod the folder to 0555 or a file to 0, so owner permissions are added back
        // before removal; the error_code overloads keep the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    // Gives the path of a name inside the folder as a string, e.g. m_dir / "in.wgt", which is what
    // Load and Save take.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode and trunc write CR, LF, NUL and high bytes unchanged and replace any earlier
    // content of the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on after
    // recording the failure.
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path) {
    // Reads the whole file in binary; if the file cannot be opened the stream iterator starts at
    // its end and the result is empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts only the direct entries of the folder. The save tests use it to show that no temporary
// file is left next to the target.
size_t EntriesIn(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}

// Each test gets its own TempDir, so files written by one test are never seen by another.
class WidgetConfigTest : public ::testing::Test {
protected:
    // Writes text to a file and loads it into config.
    bool LoadText(CWidgetConfig& config, const std::string& text) {
        // Every call writes the same name, so each call replaces the text of the one before; the
        // result is whatever Load returns.
        const std::string path = m_dir / "in.wgt";
        WriteBytes(path, text);
        return config.Load(path);
    }

    TempDir m_dir;
};

// The configuration a fresh widget is saved with.
CWidgetConfig DemoConfig() {
    // The saved form of this configuration is kDemoFile. ProgID is written before Title although
    // it is set later, and the empty web path leaves a trailing '=' on the resource line.
    CWidgetConfig c;
    c.SetDescription("Title", "Demo");
    c.SetDescription("ProgID", "PlaquetServer.Zephra");
    c.AddResource("zephracore.class", "C:\\Lib\\", "");
    c.AddSegment("cursor", "<p><applet code=\"zephracore.class\"></applet></p>\r\n");
    return c;
}

// These are the exact bytes Save must produce for DemoConfig. Each part is followed by one blank
// line, and the empty parameter part still has both markers. Counts come before the entries, and a
// resource line is name=folder=web path.
const std::string kDemoFile = "========== Description Part Begin ==========\r\n"
                              "ProgID = PlaquetServer.Zephra\r\n"
                              "Title = Demo\r\n"
                              "========== Description Part End ==========\r\n"
                              "\r\n"
                              "========== Parameter Part Begin ==========\r\n"
                              "========== Parameter Part End ==========\r\n"
                              "\r\n"
                              "========== Resource Part Begin ==========\r\n"
                              "Resource Number = 1\r\n"
                              "zephracore.class=C:\\Lib\\=\r\n"
                              "========== Resource Part End ==========\r\n"
                              "\r\n"
                              "========== HTML Part Begin ==========\r\n"
                              "Segment Number = 1\r\n"
                              "Segment Position = cursor\r\n"
                              "<p><applet code=\"zephracore.class\"></applet></p>\r\n"
                              "===== Segment End =====\r\n"
                              "========== HTML Part End ==========\r\n"
                              "\r\n";

} // namespace

// Three things are checked together: exact bytes, an equal configuration after loading, and a
// folder that holds only the saved file, so Save leaves no temporary file beside it.
TEST_F(WidgetConfigTest, SavesDemoWidgetByteForByteAndReadsItBack) {
    const CWidgetConfig demo = DemoConfig();
    const std::string path = m_dir / "demo.wgt";
    ASSERT_TRUE(demo.Save(path));
    EXPECT_EQ(ReadBytes(path), kDemoFile);

    CWidgetConfig loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded, demo);
    EXPECT_EQ(EntriesIn(m_dir.path), 1u) << "no temporary file left behind";
}

// Covers empty values, '=' and other punctuation inside values, an all-empty resource, an empty
// segment body and non-ASCII bytes. Saving the loaded copy must give the same bytes as the first
// save.
TEST_F(WidgetConfigTest, RoundTripKeepsEverythingAndWritesStableBytes) {
    CWidgetConfig c;
    c.SetDescription("Title", "My menu");
    c.SetDescription("Description", "a=b, c = d");
    c.SetDescription("PreviewPath", "");
    c.SetDescription("LastUpdateTime", "36526.500000000");
    c.SetParameter("Version", "2.1");
    c.SetParameter("I0-1", "Home,http://h/?a=1&b=2,_top|_#`x~@^`y");
    c.SetParameter("Misc", "");
    c.AddResource("zephracore.class", "/opt/zephra/", "");
    c.AddResource("logo.gif", "/home/me/a=b/pics/", "images/");
    // An all-empty resource is written as "==" and must still read back as three empty fields.
    c.AddResource("", "", "");
    c.AddSegment("cursor", "<p>\r\n\r\n  <applet>\r\n</p>\r\n");
    c.AddSegment("style", "");
    c.AddSegment("script", "x\r\n");
    // Non-ASCII UTF-8 bytes travel unchanged.
    c.SetDescription("Title", "Men\xc3\xbc \xe2\x86\x92 Start");

    const std::string first = m_dir / "a.wgt";
    const std::string second = m_dir / "b.wgt";
    ASSERT_TRUE(c.Save(first));
    CWidgetConfig loaded;
    ASSERT_TRUE(loaded.Load(first));
    EXPECT_EQ(loaded, c);
    ASSERT_TRUE(loaded.Save(second));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));

    // Reading the same file again merges nothing new.
    ASSERT_TRUE(loaded.Load(first));
    // The file's counts set the list sizes and its keys overwrite equal keys, so loading the same
    // file a second time leaves the configuration unchanged.
    EXPECT_EQ(loaded, c);
}

// The test shows that GetDescription of a missing key adds that key with an empty value, while
// GetParameter of a missing key only returns the given default.
TEST_F(WidgetConfigTest, ReadDescriptionKeysAreWrittenAndParameterLookupsAreNot) {
    CWidgetConfig c;
    EXPECT_EQ(c.GetDescription("BitmapFileName"), "");
    EXPECT_EQ(c.GetParameter("Misc", "none"), "none");
    // SetParameter returns true both when it adds a key and when it replaces a value.
    EXPECT_TRUE(c.SetParameter("Version", "2.0"));
    EXPECT_TRUE(c.SetParameter("Version", "2.1"));
    EXPECT_EQ(c.GetParameter("Version", ""), "2.1");

    const std::string path = m_dir / "c.wgt";
    ASSERT_TRUE(c.Save(path));
    // The key that was only looked up is written as "BitmapFileName = ", with a space after the
    // '='. Misc, which was only looked up as a parameter, is absent.
    EXPECT_EQ(ReadBytes(path),
              Lines({kDB, "BitmapFileName = ", kDE, "", kPB, "Version = 2.1", kPE, "", kRB,
                     "Resource Number = 0", kRE, "", kHB, "Segment Number = 0", kHE, ""}));
}

// Parameters read from a file stay as its text until something needs a map of them. Whatever
// the order of the file's lines, every way of reading them (look-up, visit, count, the map, the
// written file) must show what a map filled line by line would hold: the last of repeated keys,
// in key order.
TEST_F(WidgetConfigTest, ParametersReadFromAFileAnswerAsTheMapWould) {
    // One file's worth of parameter lines, written between the parameter markers exactly as given.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"in key order, as we write them", {"A = 1", "B = 2, two", "I0-1 = x", "Misc = 1,0,-0,"}},
        {"out of order", {"B = 2", "A = 1", "C = 3"}},
        {"a repeated key: the last one counts", {"A = 1", "B = 2", "B = 3", "C = 4"}},
        {"a repeated key out of order", {"A = 1", "C = 2", "A = 3"}},
        {"an empty key and empty values", {" = e", "A =", "B = b"}},
        {"other spacing between lines as we write them",
         {"A = 1", "B\t= 2", "C = 3", "D =\t4", "E  =  5", "F = 6", "G= 7 ", "H = 8"}},
        {"none", {}},
    };
    // The expected map is filled line by line with SetParameter, so later repeats of a key
    // overwrite earlier ones, just as the loader must.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidgetConfig expected;
        for (const std::string& line : c.lines) {
            // Each case line has an '='. Without one, eq would be npos, eq + 1 would wrap to 0,
            // and the whole line would become both key and value.
            const size_t eq = line.find('=');
            // Removes spaces and tabs from both ends. On an all-blank text, find_first_not_of
            // gives npos and erase(0, npos) empties it. find_last_not_of also gives npos, and npos
            // + 1 wraps to 0, so erase(0) is harmless.
            const auto trim = [](std::string text) {
                text.erase(0, text.find_first_not_of(" \t"));
                text.erase(text.find_last_not_of(" \t") + 1);
                return text;
            };
            // For example, "E  =  5" gives key E and value 5, " = e" gives an empty key, and "A ="
            // gives an empty value.
            expected.SetParameter(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        }
        std::vector<std::string> file{kPB};
        file.insert(file.end(), c.lines.begin(), c.lines.end());
        file.push_back(kPE);
        // An empty description part, then Lines({}), which adds nothing, then the parameter part.
        // The file has no resource or HTML part.
        const std::string text = Lines({kDB, kDE}) + Lines({}) + [&] {
            std::string part;
            for (const std::string& line : file)
                part.append(line).append("\r\n");
            return part;
        }();

        CWidgetConfig loaded;
        ASSERT_TRUE(LoadText(loaded, text));
        // The count must be the size after repeats collapse. In the repeated-key case four lines
        // give three parameters.
        EXPECT_EQ(loaded.ParameterCount(), expected.GetParameters().size());
        for (const auto& [key, value] : expected.GetParameters())
            EXPECT_EQ(loaded.GetParameter(key, "absent"), value) << key;
        EXPECT_EQ(loaded.GetParameter("Z", "absent"), "absent");
        std::vector<std::pair<std::string, std::string>> visited;
        // Each visited key and value is copied into strings at once, so the order and contents can
        // be compared with the map's sorted pairs.
        loaded.VisitParameters([&](std::string_view key, std::string_view value) {
            visited.emplace_back(key, value);
        });
        using Pairs = std::vector<std::pair<std::string, std::string>>;
        const Pairs inMap(expected.GetParameters().begin(), expected.GetParameters().end());
        EXPECT_EQ(visited, inMap);
        const std::string fromFile = m_dir / "from-file.wgt";
        const std::string fromMap = m_dir / "from-map.wgt";
        ASSERT_TRUE(loaded.Save(fromFile));
        ASSERT_TRUE(expected.Save(fromMap));
        // Saving the text-held parameters must give the same bytes as saving the map, so Save
        // sorts them and keeps only the last of repeated keys.
        EXPECT_EQ(ReadBytes(fromFile), ReadBytes(fromMap));
        EXPECT_EQ(loaded, expected);

        // Changing one parameter keeps the others; a second file merges into them.
        CWidgetConfig changed;
        // A fresh copy loaded from the same text shows that changing one key keeps every other
        // parameter read from the file.
        ASSERT_TRUE(LoadText(changed, text));
        EXPECT_TRUE(changed.SetParameter("B", "new"));
        expected.SetParameter("B", "new");
        EXPECT_EQ(changed.GetParameters(), expected.GetParameters());
        CWidgetConfig merged;
        ASSERT_TRUE(LoadText(merged, text));
        // The second file overrides B and adds Y. Keys it does not name keep the values from the
        // first file.
        ASSERT_TRUE(LoadText(merged, Lines({kDB, kDE, "", kPB, "B = new", "Y = y", kPE})));
        expected.SetParameter("Y", "y");
        EXPECT_EQ(merged.GetParameters(), expected.GetParameters());
        // After clearing, the count is zero and a key that was read before falls back to the
        // default.
        merged.ClearParameters();
        EXPECT_EQ(merged.ParameterCount(), 0u);
        EXPECT_EQ(merged.GetParameter("A", "absent"), "absent");
    }
}

// A writer that appends its parameters in key order leaves them as lines of one text until a
// map is asked for; keys out of order, repeated keys, line breaks and a map made before must
// all end as a map filled with SetParameter in the same order would hold and write them.
TEST_F(WidgetConfigTest, AppendedParametersAnswerAsTheMapWould) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The before pairs are set with SetParameter, so a map already exists when appending starts.
    struct Case {
        const char* name;
        Pairs before; // set with SetParameter first
        Pairs appended;
    };
    // Cases where appends arrive in order, out of order, repeated, with line breaks, with empty
    // fields, after a map, and with a 5 MiB value (5u << 20 is 5,242,880 bytes).
    const Case cases[] = {
        {"ascending", {}, {{"ApStyle", "a,1"}, {"I0-1", "x"}, {"I0-10", ""}, {"Misc", "1,0,-0,"}}},
        {"out of order", {}, {{"B", "2"}, {"C", "3"}, {"A", "1"}, {"D", "4"}}},
        {"a repeated key: the last one counts", {}, {{"A", "1"}, {"B", "2"}, {"B", "3"}}},
        {"line breaks become spaces when written",
         {},
         {{"A", "one\r\ntwo"}, {"B", "lone\rcr"}, {"C\nkey", "lf\n"}}},
        {"an empty key and an empty value", {}, {{"", "e"}, {"A", ""}}},
        {"after a map was made", {{"M", "m"}}, {{"A", "1"}, {"Z", "z"}}},
        {"past the size that takes huge pages",
         {},
         {{"A", "1"}, {"B", std::string(5u << 20, 'b')}, {"C", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWidgetConfig expected;
        CWidgetConfig appended;
        // The same before pairs go into both configurations, so only the appends differ in how
        // they are stored.
        for (const auto& [key, value] : c.before) {
            expected.SetParameter(key, value);
            appended.SetParameter(key, value);
        }
        for (const auto& [key, value] : c.appended) {
            expected.SetParameter(key, value);
            // AppendParameter must return true for every case, including keys out of order and
            // repeated keys.
            EXPECT_TRUE(appended.AppendParameter(key, value));
        }
        // The count must equal the map's size: for example, "A, B, B" gives two entries.
        EXPECT_EQ(appended.ParameterCount(), expected.GetParameters().size());
        for (const auto& [key, value] : expected.GetParameters())
            EXPECT_EQ(appended.GetParameter(key, "absent"), value) << key;
        Pairs visited;
        appended.VisitParameters([&](std::string_view key, std::string_view value) {
            visited.emplace_back(key, value);
        });
        // The visit must give the pairs in key order with the last values, the same as iterating
        // the map.
        EXPECT_EQ(visited, Pairs(expected.GetParameters().begin(), expected.GetParameters().end()));

        const std::string fromText = m_dir / "appended.wgt";
        const std::string fromMap = m_dir / "from-map.wgt";
        ASSERT_TRUE(appended.Save(fromText));
        ASSERT_TRUE(expected.Save(fromMap));
        // Both files must match byte for byte. In the line-break case this means CR and LF in the
        // keys and values are written the same way whether the pair came from an append or from
        // SetParameter.
        EXPECT_EQ(ReadBytes(fromText), ReadBytes(fromMap));
        EXPECT_EQ(appended, expected);

        // Appending after the map was made, and after clearing, still answers as the map.
        EXPECT_TRUE(appended.AppendParameter("\x7f", "last"));
        expected.SetParameter("\x7f", "last");
        EXPECT_EQ(appended.GetParameters(), expected.GetParameters());
        appended.ClearParameters();
        EXPECT_TRUE(appended.AppendParameter("K", "v"));
        // After ClearParameters, appending starts from nothing, so only K remains.
        EXPECT_EQ(appended.GetParameters(), (CWidgetConfig::TextMap{{"K", "v"}}));
    }
}

// Duplicate names are allowed in the list. FindResource gives the index of the first matching
// name, compares case-sensitively, and returns -1 for a name that is absent.
TEST_F(WidgetConfigTest, ResourcesAreFoundByNameAndEditableInPlace) {
    CWidgetConfig c;
    ASSERT_TRUE(c.AddResource("a.gif", "/one/", "img/"));
    ASSERT_TRUE(c.AddResource("b.gif", "/one/", ""));
    ASSERT_TRUE(c.AddResource("a.gif", "/two/", ""));
    EXPECT_EQ(c.FindResource("a.gif"), 0);
    EXPECT_EQ(c.FindResource("b.gif"), 1);
    EXPECT_EQ(c.FindResource("A.GIF"), -1);
    EXPECT_EQ(c.FindResource(""), -1);

    // GetResources gives mutable access, so these in-place edits are what Save writes and Load
    // reads back.
    for (CResourceEntry& e : c.GetResources())
        e.m_strLocalFolder = "/copied/";
    const std::string path = m_dir / "r.wgt";
    ASSERT_TRUE(c.Save(path));
    CWidgetConfig loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.GetResources().size(), 3u);
    for (const CResourceEntry& e : loaded.GetResources())
        EXPECT_EQ(e.m_strLocalFolder, "/copied/");

    // The three Clear calls are made one after another; only the resource list is checked
    // afterwards.
    c.ClearResources();
    c.ClearSegments();
    c.ClearParameters();
    EXPECT_TRUE(c.GetResources().empty());
}

// Each case: what the configuration holds before, the file, and what changes on reading it.
TEST_F(WidgetConfigTest, LoadReadsEachLineAsTheFormatSays) {
    using Edit = std::function<void(CWidgetConfig&)>;
    // A case fills the configuration with before, and applies change to a copy to get the expected
    // result, so each case states only the difference loading must make.
    struct Case {
        const char* name;
        Edit before;
        std::string file;
        Edit change;
    };
    // Used as before for an empty start, and as change where loading must leave the configuration
    // as it was.
    const Edit nothing = [](CWidgetConfig&) {};
    // Two descriptions, two parameters, three resources and one segment, so each case can show
    // what loading replaces, drops or keeps.
    const Edit populated = [](CWidgetConfig& c) {
        c.SetDescription("Title", "Old");
        c.SetDescription("Keep", "kept");
        c.SetParameter("P", "old");
        c.SetParameter("Q", "kept");
        c.AddResource("r0", "f0", "w0");
        c.AddResource("r1", "f1", "w1");
        c.AddResource("r2", "f2", "w2");
        c.AddSegment("cursor", "old\r\n");
    };

    // Cases whose change is nothing or a single line: a count of 0, or a non-number such as none
    // (which reads as 0), keeps the old lists. A missing parameter part stops reading after the
    // description part, so only Title changes. An empty file changes nothing and still loads.
    const Case cases[] = {
        {"markers and count keys ignore letter case", nothing,
         Lines({"========== description PART begin ==========", "Title = T",
                "========== DESCRIPTION PART END ==========",
                "========== parameter part begin ==========", "P = 1",
                "========== parameter part end ==========",
                "========== resource part begin ==========", "  resource NUMBER  =  1", "a=b=c",
                "========== resource part end ==========", "========== html part begin ==========",
                "SEGMENT number=1", " segment position =  cursor ", "x",
                "===== segment END =====", "========== html part end =========="}),
         [](CWidgetConfig& c) {
             // Markers match in any letter case, count keys ignore case and extra spaces, and the
             // position is trimmed. The body line x gets a CR LF added.
             c.SetDescription("Title", "T");
             c.SetParameter("P", "1");
             c.AddResource("a", "b", "c");
             c.AddSegment("cursor", "x\r\n");
         }},
        {"keys and values are trimmed, '=' stays in values", nothing,
         Lines({kDB, "Title   =   My menu  ", "\tTab\t=\tv \f\v", "Eq = a=b", " = no key",
                "Empty =", "no equals sign", kDE}),
         [](CWidgetConfig& c) {
             // Trimming removes spaces, tabs, form feeds and vertical tabs, so "v \f\v" gives v. A
             // description line without '=' is skipped, and " = no key" gives an empty key.
             c.SetDescription("Title", "My menu");
             c.SetDescription("Tab", "v");
             c.SetDescription("Eq", "a=b");
             c.SetDescription("", "no key");
             c.SetDescription("Empty", "");
         }},
        {"resource lines split at the first and last '='", nothing,
         Lines({kDB, kDE, kPB, kPE, kRB, "junk before the count", kRE, "Resource Number = 5",
                "no equals sign is skipped", "one.gif = /img/", " two.gif = /a=b/ = web/ ",
                "three.gif=/f/=http://h/?q=1", "==", "=x", kRE}),
         [](CWidgetConfig& c) {
             c.AddResource("one.gif", "/img/", "");
             c.AddResource("two.gif", "/a=b/", "web/");
             c.AddResource("three.gif", "/f/=http://h/?q", "1");
             c.AddResource("", "", "");
             c.AddResource("", "x", "");
         }},
        {"count 0 or no count keeps the lists", populated,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 0", "x=y=z", kRE, kHB,
                "Segment Number = none", "Segment Position = head", "y", kSE, kHE}),
         nothing},
        {"a smaller count drops the surplus", populated,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 2", "a=b=c", "d=e=f", kRE}),
         [](CWidgetConfig& c) {
             // A count of 2 replaces the three old resources with exactly the two that were read,
             // so the count sets the size of the list.
             c.GetResources() = {{"a", "b", "c"}, {"d", "e", "f"}};
         }},
        {"a larger count takes marker lines as entries and skips the HTML part", populated,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 5", "a=b=c", kRE, "", kHB,
                "Segment Number = 1", "Segment Position = head", "new", kSE, kHE}),
         [](CWidgetConfig& c) {
             // A count of 5 with one entry reads the next four lines that contain '='. A part
             // marker splits at its first and last '=', leaving nine '=' on each side in the
             // folder, and the blank line is skipped. The HTML markers are taken as entries, so
             // the old segment stays.
             c.GetResources() = {{"a", "b", "c"},
                                 {"", "========= Resource Part End =========", ""},
                                 {"", "========= HTML Part Begin =========", ""},
                                 {"Segment Number", "1", ""},
                                 {"Segment Position", "head", ""}};
         }},
        {"bodies keep blank lines and junk between segments is skipped", nothing,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 0", kRE, kHB, "Segment Number = 2",
                "junk", "Segment Position = head", "<p>", "", "</p>", kSE, "junk",
                "Segment Position = cursor", kSE, kHE}),
         [](CWidgetConfig& c) {
             // A blank line inside a body is kept as CR LF. A line before a segment's position
             // line is skipped, and a segment that ends at once has an empty body.
             c.AddSegment("head", "<p>\r\n\r\n</p>\r\n");
             c.AddSegment("cursor", "");
         }},
        {"a missing parameter part leaves the later parts unread", populated,
         Lines({kDB, "Title = New", kDE, kRB, "Resource Number = 1", "a=b=c", kRE, kHB,
                "Segment Number = 1", "Segment Position = head", "x", kSE, kHE}),
         [](CWidgetConfig& c) { c.SetDescription("Title", "New"); }},
        {"keys in any order; a key named again keeps its last value", populated,
         Lines({kDB, kDE, kPB, "R = 1", "P = 2", "R = 3", "A = 4", "Q = 5", "A = 6", "Z = 7",
                "P = 8", kPE}),
         [](CWidgetConfig& c) {
             // Each key keeps its last value. P and Q from before are overwritten with 8 and 5,
             // and A, R and Z are added.
             c.SetParameter("A", "6");
             c.SetParameter("P", "8");
             c.SetParameter("Q", "5");
             c.SetParameter("R", "3");
             c.SetParameter("Z", "7");
         }},
        {"an empty file changes nothing", populated, "", nothing},
        {"reading merges into what is there", populated,
         Lines({kDB, "Title = New", "Added = yes", kDE, kPB, "P = new", kPE}),
         [](CWidgetConfig& c) {
             // Keep and Q stay as they were. The resources and segments are untouched because the
             // file has no resource or HTML part.
             c.SetDescription("Title", "New");
             c.SetDescription("Added", "yes");
             c.SetParameter("P", "new");
         }},
        {"a file cut off inside a body keeps what was read", populated,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 0", kRE, kHB, "Segment Number = 1",
                "Segment Position = head", "first"}) +
             "second",
         [](CWidgetConfig& c) {
             // The cut-off last line still becomes a body line with CR LF. A count of 1 leaves one
             // segment, which replaces the old first segment.
             c.GetSegments()[0] = {"head", "first\r\nsecond\r\n"};
         }},
        {"counts read like atoi, kept to 16 bits", nothing,
         Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 65538xyz", "a=b=c", "d=e=f", kRE, kHB,
                "Segment Number = +1", "Segment Position = cursor", "x", kSE, kHE}),
         [](CWidgetConfig& c) {
             // 65538xyz reads as 65538, and kept to 16 bits that is 65538 - 65536 = 2 resources.
             // +1 reads as 1 segment.
             c.AddResource("a", "b", "c");
             c.AddResource("d", "e", "f");
             c.AddSegment("cursor", "x\r\n");
         }},
    };

    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CWidgetConfig config;
        tc.before(config);
        CWidgetConfig expected = config;
        tc.change(expected);
        EXPECT_TRUE(LoadText(config, tc.file));
        EXPECT_EQ(config, expected);
    }
}

TEST_F(WidgetConfigTest, LineEndsOtherThanCrLfReadTheSame) {
    // Replaces each CR LF by the next of the given line ends, in turn.
    auto replaceCrLf = [](const std::string& text, std::vector<std::string> by) {
        std::string out;
        size_t next = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Near the end of the text compare checks only the characters that are left, so a
            // final lone CR is copied unchanged. The ++i below skips the LF of a matched pair.
            if (text.compare(i, 2, "\r\n") == 0) {
                out += by[next++ % by.size()];
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"LF only", replaceCrLf(kDemoFile, {"\n"})},
        {"CR only", replaceCrLf(kDemoFile, {"\r"})},
        {"mixed", replaceCrLf(kDemoFile, {"\n", "\r", "\r\n"})},
        {"no line end after the last marker",
         kDemoFile.substr(0, kDemoFile.size() - std::string("\r\n\r\n").size())},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        CWidgetConfig config;
        EXPECT_TRUE(LoadText(config, tc.file));
        EXPECT_EQ(config, DemoConfig());
    }
}

// Save turns CR, LF or CR LF inside a key, value, resource field or position into a space, so
// "x\r\nProgID = Other" cannot become a line of its own. A break at the end of a field is gone
// after reading.
TEST_F(WidgetConfigTest, LineBreaksInsideFieldsCannotForgeLines) {
    CWidgetConfig c;
    c.SetDescription("ProgID", "PlaquetServer.Zephra");
    c.SetDescription("Title", "x\r\nProgID = Other");
    c.SetDescription("Descr\niption", "two\rlines\n");
    c.SetParameter("Misc", "a\r\n" + kPE + "\r\nInjected = 1");
    c.AddResource("a.gif\r\nb.gif", "/my\nfolder/", "web\r");
    c.AddSegment("cur\r\nsor", "<p>no line end</p>");
    c.AddSegment("style", "<style>\r\n" + kSE + "x\r\n</style>\r");

    const std::string path = m_dir / "n.wgt";
    ASSERT_TRUE(c.Save(path));
    CWidgetConfig loaded;
    ASSERT_TRUE(loaded.Load(path));

    CWidgetConfig expected;
    expected.SetDescription("ProgID", "PlaquetServer.Zephra");
    expected.SetDescription("Title", "x ProgID = Other");
    expected.SetDescription("Descr iption", "two lines");
    expected.SetParameter("Misc", "a " + kPE + " Injected = 1");
    expected.AddResource("a.gif b.gif", "/my folder/", "web");
    // Inner line breaks in bodies are kept. A body without a final line end, or one ending in a
    // lone CR, reads back ending in CR LF. The line kSE + "x" is not the marker, so it does not
    // end the segment.
    expected.AddSegment("cur sor", "<p>no line end</p>\r\n");
    expected.AddSegment("style", "<style>\r\n" + kSE + "x\r\n</style>\r\n");
    EXPECT_EQ(loaded, expected);
}

TEST_F(WidgetConfigTest, LoadKeepsNulAndBinaryBytes) {
    // Five bytes: a NUL between letters and two high bytes, which a C-string would cut short at
    // the NUL.
    const std::string nulValue("a\0b\xff\x80", 5);
    CWidgetConfig loaded;
    ASSERT_TRUE(
        LoadText(loaded, Lines({kDB, "Title = " + nulValue, std::string("\0=\0", 3), kDE})));
    EXPECT_EQ(loaded.GetDescriptions().at("Title"), nulValue);
    // A line made of NUL, '=' and NUL gives a one-byte NUL key with a one-byte NUL value.
    EXPECT_EQ(loaded.GetDescriptions().at(std::string(1, '\0')), std::string(1, '\0'));

    // Whatever a file of random bytes and format pieces reads as is saved so that it reads back
    // the same, and saving that again gives the same bytes.
    const std::string pieces[] = {kDB + "\r\n",
                                  kDE + "\r\n",
                                  kPB + "\r\n",
                                  kPE + "\r\n",
                                  kRB + "\r\n",
                                  kRE + "\r\n",
                                  kHB + "\r\n",
                                  kHE + "\r\n",
                                  kSE + "\r\n",
                                  "Resource Number = 3\r\n",
                                  "Segment Number = 2\r\n",
                                  "Segment Position = ",
                                  "=",
                                  " ",
                                  "\t",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  std::string(1, '\0'),
                                  "\v",
                                  "key",
                                  "a=b=c"};
    // A fixed seed makes every run build the same 300 files, so a failing round given by
    // SCOPED_TRACE can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Files that start as widget files do; anything may follow.
        std::string text = kDB + "\r\n";
        const int count = static_cast<int>(random() % 200);
        for (int i = 0; i < count; ++i) {
            // About one addition in four is a random byte; the rest are marker lines, count lines,
            // separators or fragments.
            if (random() % 4 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % std::size(pieces)];
        }
        CWidgetConfig first;
        ASSERT_TRUE(LoadText(first, text));
        const std::string saved = m_dir / "saved.wgt";
        ASSERT_TRUE(first.Save(saved));
        CWidgetConfig second;
        ASSERT_TRUE(second.Load(saved));
        // Whatever the first load yields, Save must write it so that Load returns an equal
        // configuration, and saving that copy must give the same bytes again.
        ASSERT_EQ(second, first);
        const std::string again = m_dir / "again.wgt";
        ASSERT_TRUE(second.Save(again));
        ASSERT_EQ(ReadBytes(again), ReadBytes(saved));
    }
}

TEST_F(WidgetConfigTest, FiftyMegabyteLinesReadInOnePass) {
    // 50u << 20 is 52,428,800 bytes, the length of each long line below.
    const size_t big = 50u << 20;
    {
        CWidgetConfig c;
        const std::string value(big, 'v');
        ASSERT_TRUE(LoadText(c, Lines({kDB, "Title = " + value, kDE})));
        EXPECT_EQ(c.GetDescriptions().at("Title").size(), big);
    }
    {
        // A parameter line: kept as the file has it, saved and read back the same.
        CWidgetConfig c;
        const std::string value(big, 'p');
        ASSERT_TRUE(LoadText(c, Lines({kDB, kDE, kPB, "A = a", "Big = " + value, "C = c", kPE})));
        // The long line counts as one of three parameters; the lines around it must still be read
        // on their own.
        EXPECT_EQ(c.ParameterCount(), 3u);
        EXPECT_EQ(c.GetParameter("Big", "").size(), big);
        EXPECT_EQ(c.GetParameter("C", ""), "c");
        const std::string saved = m_dir / "big-parameter.wgt";
        ASSERT_TRUE(c.Save(saved));
        CWidgetConfig again;
        ASSERT_TRUE(again.Load(saved));
        EXPECT_EQ(again, c);
    }
    {
        // One entry line made almost entirely of '='.
        CWidgetConfig c;
        // Apart from its first and last characters the line is all '=', so the split at the first
        // and last '=' gives name a and web path w.
        ASSERT_TRUE(LoadText(c, Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 1",
                                       "a" + std::string(big, '=') + "w", kRE})));
        ASSERT_EQ(c.GetResources().size(), 1u);
        EXPECT_EQ(c.GetResources()[0].m_strFileName, "a");
        // The two outer '=' are the separators, which leaves big - 2 of them in the folder.
        EXPECT_EQ(c.GetResources()[0].m_strLocalFolder.size(), big - 2);
        EXPECT_EQ(c.GetResources()[0].m_strWebPath, "w");
    }
    {
        // A body line, and a file of one line with no line end and no marker.
        CWidgetConfig c;
        ASSERT_TRUE(LoadText(c, Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 0", kRE, kHB,
                                       "Segment Number = 1", "Segment Position = cursor",
                                       std::string(big, '<'), kSE})));
        ASSERT_EQ(c.GetSegments().size(), 1u);
        // The stored body is the long line plus the CR LF that is added to each body line.
        EXPECT_EQ(c.GetSegments()[0].m_strBody.size(), big + 2);
        const CWidgetConfig before = c;
        // Not a widget file: refused after its first line.
        EXPECT_FALSE(LoadText(c, std::string(big, '=')));
        EXPECT_EQ(c, before);
    }
}

TEST_F(WidgetConfigTest, HugeCountsWithFewLinesStayBounded) {
    CWidgetConfig c;
    ASSERT_TRUE(
        LoadText(c, Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 65535", "a=b=c", "d=e=f"})));
    // The list still takes the full count. Entries beyond what the file held are default, empty
    // CResourceEntry values.
    ASSERT_EQ(c.GetResources().size(), 65535u);
    EXPECT_EQ(c.GetResources()[1], (CResourceEntry{"d", "e", "f"}));
    EXPECT_EQ(c.GetResources()[65534], CResourceEntry{});

    // -1 is 65535 as a 16-bit count; a million lines without "=" or a position are passed once.
    std::string filler;
    // Each lone CR ends a line, so the filler is a million lines with neither '=' nor a position.
    for (int i = 0; i < 1000000; ++i)
        filler += "x\r";
    CWidgetConfig d;
    ASSERT_TRUE(LoadText(d, Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = -1"}) + filler));
    // -1 kept to 16 bits is -1 + 65536 = 65535.
    EXPECT_EQ(d.GetResources().size(), 65535u);

    CWidgetConfig e;
    ASSERT_TRUE(
        LoadText(e, Lines({kDB, kDE, kPB, kPE, kRB, "Resource Number = 0", kRE, kHB,
                           "Segment Number = -1", "Segment Position = cursor", "body", kSE}) +
                        filler));
    // The segment count -1 also gives 65535. Only the first segment has a body; the rest are
    // default.
    ASSERT_EQ(e.GetSegments().size(), 65535u);
    EXPECT_EQ(e.GetSegments()[0], (CHtmlSegment{"cursor", "body\r\n"}));
    EXPECT_EQ(e.GetSegments()[1], CHtmlSegment{});
}

TEST_F(WidgetConfigTest, LoadFailsWithoutChangesWhenTheFileCannotBeRead) {
    CWidgetConfig c = DemoConfig();
    const CWidgetConfig before = c;

    // Load must return false for a missing file, a folder, an empty path, a FIFO and /dev/zero,
    // leaving the configuration equal to before.
    EXPECT_FALSE(c.Load(m_dir / "missing.wgt"));
    EXPECT_FALSE(c.Load(m_dir.path.string()));
    EXPECT_FALSE(c.Load(""));
    const std::string fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(c.Load(fifo)) << "must neither block nor read a FIFO";
    EXPECT_FALSE(c.Load("/dev/zero")) << "must not read an endless device";
    EXPECT_EQ(c, before);

    // Refused before (or right after its first line is) read, whatever follows.
    const struct {
        const char* name;
        std::string text;
        int err;
    } refused[] = {
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             kDemoFile,
         EILSEQ},
        {"a line before the first part", "# my notes\r\n" + kDemoFile, EILSEQ},
        {"a first line without end", std::string(5000, 'x'), EILSEQ},
        {"NULs", std::string(100000, '\0'), EILSEQ},
        {"a first marker with a trailing space",
         Lines({kDB + " ", "Title = T", kDE, kPB, "P = 1", kPE}), EILSEQ},
        {"no markers", Lines({"Title = New", "Resource Number = 1", "a=b=c"}), EILSEQ},
    };
    // errno is reset before each load so the check sees the value this load set.
    for (const auto& tc : refused) {
        SCOPED_TRACE(tc.name);
        errno = 0;
        EXPECT_FALSE(LoadText(c, tc.text));
        EXPECT_EQ(errno, tc.err);
    }
    // A sparse file past the limit is refused by its size, without a byte read.
    const std::string huge = m_dir / "huge.wgt";
    WriteBytes(huge, kDemoFile);
    // truncate grows the file to one byte past kMaxWidgetFileSize without writing data. Load must
    // refuse it by its size with EFBIG.
    ASSERT_EQ(::truncate(huge.c_str(), kMaxWidgetFileSize + 1), 0);
    errno = 0;
    EXPECT_FALSE(c.Load(huge));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(c, before);
    // Cut back to its own size, it reads again.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kDemoFile.size())), 0);
    CWidgetConfig fresh;
    EXPECT_TRUE(fresh.Load(huge));
    EXPECT_EQ(fresh, DemoConfig());

    // A read error after the file was opened: reading this file at offset 0 fails with EIO.
    if (fs::exists("/proc/self/mem")) {
        // Opening succeeds but the read fails, so Load throws CFileException instead of returning
        // false, and the configuration stays unchanged. The check runs only where /proc/self/mem
        // exists.
        EXPECT_THROW(c.Load("/proc/self/mem"), CFileException);
        EXPECT_EQ(c, before);
    }
}

TEST_F(WidgetConfigTest, LoadFailsForAFileWithoutReadPermission) {
    // Root reads the file despite mode 0, so the check would not hold there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const std::string path = m_dir / "locked.wgt";
    WriteBytes(path, kDemoFile);
    ::chmod(path.c_str(), 0);
    CWidgetConfig c;
    // With every permission removed Load returns false and the configuration stays default.
    EXPECT_FALSE(c.Load(path));
    EXPECT_EQ(c, CWidgetConfig{});
}

TEST_F(WidgetConfigTest, SaveFailsWithoutTouchingAnythingWhenItCannotCreateTheFile) {
    const CWidgetConfig c = DemoConfig();
    // Save must fail for a path in a missing folder, for a path that is a folder, and for an empty
    // path.
    EXPECT_FALSE(c.Save(m_dir / "no/such/folder/x.wgt"));
    EXPECT_FALSE(c.Save(m_dir.path.string()));
    EXPECT_FALSE(c.Save(""));
    // The folder stays empty, so none of the failed saves created or left a temporary file.
    EXPECT_EQ(EntriesIn(m_dir.path), 0u);
}

TEST_F(WidgetConfigTest, SaveFailsInAReadOnlyFolderAndKeepsTheEarlierFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string path = m_dir / "w.wgt";
    WriteBytes(path, "earlier");
    ::chmod(m_dir.path.c_str(), 0555);
    // Both the replacement of an existing file and a new name must fail.
    EXPECT_FALSE(DemoConfig().Save(path));
    EXPECT_FALSE(DemoConfig().Save(m_dir / "new.wgt"));
    ::chmod(m_dir.path.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "earlier");
    EXPECT_EQ(EntriesIn(m_dir.path), 1u);
}

namespace {
// Makes writes to regular files fail with EFBIG beyond limit bytes while it lives.
class CFileSizeLimit {
public:
    // Lowers only the soft file-size limit and ignores SIGXFSZ, so a write past the limit fails
    // with EFBIG instead of ending the process. The destructor restores the old limit and the old
    // handler.
    explicit CFileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

TEST_F(WidgetConfigTest, AWriteErrorThrowsAndLeavesTheEarlierFileWhole) {
    const std::string path = m_dir / "w.wgt";
    ASSERT_TRUE(DemoConfig().Save(path));

    CWidgetConfig bigger = DemoConfig();
    // A 1 MiB value, 1 << 20 bytes, makes the file far larger than the 4096-byte limit below.
    bigger.SetParameter("Misc", std::string(1 << 20, 'm'));
    {
        CFileSizeLimit limit(4096);
        // The failed write makes Save throw CFileException, and the limit is lifted again when the
        // block ends.
        EXPECT_THROW(bigger.Save(path), CFileException);
    }
    // The earlier file keeps the bytes of kDemoFile, and the folder holds only that file, so the
    // partly written temporary file was removed.
    EXPECT_EQ(ReadBytes(path), kDemoFile);
    EXPECT_EQ(EntriesIn(m_dir.path), 1u) << "the temporary file is removed";
}

TEST_F(WidgetConfigTest, SaveRefusesListsTheCountLineCannotHold) {
    const std::string path = m_dir / "w.wgt";
    ASSERT_TRUE(DemoConfig().Save(path));

    CWidgetConfig c;
    // 65535 is the largest count the count line holds; a list of that size saves and loads back
    // equal.
    for (int i = 0; i < 65535; ++i)
        ASSERT_TRUE(c.AddResource("f" + std::to_string(i), "/d/", ""));
    const std::string full = m_dir / "full.wgt";
    ASSERT_TRUE(c.Save(full));
    CWidgetConfig loaded;
    ASSERT_TRUE(loaded.Load(full));
    EXPECT_EQ(loaded, c);

    // One more would be written as a count of 0 and read back as nothing.
    c.AddResource("one-too-many", "/d/", "");
    // Save must return false for 65536 resources, and also for 65536 segments below.
    EXPECT_FALSE(c.Save(path));
    CWidgetConfig segments;
    for (int i = 0; i < 65536; ++i)
        segments.AddSegment("cursor", "");
    EXPECT_FALSE(segments.Save(path));
    // The failed saves leave w.wgt with its earlier bytes; only w.wgt and full.wgt remain in the
    // folder.
    EXPECT_EQ(ReadBytes(path), kDemoFile);
    EXPECT_EQ(EntriesIn(m_dir.path), 2u);
}
