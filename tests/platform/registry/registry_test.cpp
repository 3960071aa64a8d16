/*
 * Tests the registry emulation by running its Win32-style calls and CRegKey against hive files in
 * a temporary folder, then checking both what the calls return and the exact text written. The
 * fixture points ZEPHRA_REGISTRY_DIR at a fresh "registry" subfolder for each test, and CEnvGuard
 * puts the variable back afterwards. Many checks read the hive file directly or compare its inode.
 * That shows whether a call rewrote the file, left it alone, or held its changes in a transaction
 * until Commit.
 */
#include "platform/file/atomicfile.h"
#include "platform/registry/registry.h"
#include "platform/registry/regkey.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Saves an environment variable and puts it back afterwards.
class CEnvGuard {
public:
    // The constructor records whether the variable was set at all, separately from its text, so
    // the destructor can tell an unset variable from one set to the empty string.
    explicit CEnvGuard(const char* name) : m_name(name) {
        const char* v = std::getenv(name);
        m_had = v != nullptr;
        if (m_had)
            m_value = v;
    }
    // Restores the saved text with overwrite on, or removes the variable if it was unset when the
    // guard was made, undoing any setenv or unsetenv the test did in between.
    ~CEnvGuard() {
        if (m_had)
            ::setenv(m_name, m_value.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; every caller here passes a
    // string literal.
    const char* m_name;
    // Needed because an empty m_value cannot by itself mean "was not set".
    bool m_had = false;
    std::string m_value;
};

// Each test gets its own registry folder (not created yet: the first write makes it).
class Registry : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, which is why templ is passed as writable data; a null
    // result fails the test before any registry call runs. Only m_root exists afterwards, since
    // the registry folder is left for the first write to make.
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "zephra-registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_root = templ;
        m_folder = m_root / "registry";
        ::setenv("ZEPHRA_REGISTRY_DIR", m_folder.c_str(), 1);
    }
    // Removes the whole temporary tree, including the registry folder, its hive files and lock
    // file, whatever the test left there.
    void TearDown() override { fs::remove_all(m_root); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A missing file is recorded as a failure and comes back as empty text.
    std::string HiveText(HKEY hive) {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(RegGetHiveFilePath(hive), text));
        return text;
    }

    // Constructed before SetUp overwrites ZEPHRA_REGISTRY_DIR and destroyed after TearDown, so the
    // caller's value is restored once the fixture goes away.
    CEnvGuard m_guard{"ZEPHRA_REGISTRY_DIR"};
    fs::path m_root;
    fs::path m_folder;
};

// Returns 0 when stat fails. The tests treat an unchanged inode as a sign that the hive file was
// not replaced by a newly written one.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Each text case gets its own key under Software\Test. Together they cover quotes, backslashes,
// equals signs, non-ASCII UTF-8 bytes, brackets, CR and LF, leading and trailing spaces, a leading
// semicolon, and an empty value.
TEST_F(Registry, ValuesAndAwkwardTextsRoundTripThroughTheFile) {
    struct TextCase {
        const char* key;
        const char* name;
        const char* text;
    };
    const TextCase texts[] = {
        {"Plain", "", "default text"},
        {"Quotes \"q\"", "say \"hi\"", "she said \"no\""},
        {"Paths", "C:\\Path\\", "C:\\Temp\\a.htm\\"},
        {"Eq=key", "a=b", "x=y=z"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93",
         "\xE6\x97\xA5\xE6\x9C\xAC", "\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80"},
        {"[Bracket] key]", "]", "[Section]"},
        {"Lines", "multi\nline", "a\r\nb\nc\r"},
        {"Spaces ", " lead", "  both  "},
        {";Semi", ";not a comment", "@"},
        {"Empty", "empty", ""},
    };
    // line is the exact text expected in the file: "dword:" followed by eight lowercase hex
    // digits, so 10 becomes 0000000a and 0xFFFFFFFF becomes ffffffff.
    struct NumberCase {
        const char* name;
        DWORD value;
        const char* line;
    };
    const NumberCase numbers[] = {
        {"Zero", 0, "\"Zero\"=dword:00000000"},
        {"Ten", 10, "\"Ten\"=dword:0000000a"},
        {"High", 0x80000000u, "\"High\"=dword:80000000"},
        {"Max", 0xFFFFFFFFu, "\"Max\"=dword:ffffffff"},
    };
    for (const TextCase& c : texts) {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, std::string("Software\\Test\\") + c.key),
                  ERROR_SUCCESS)
            << c.key;
        // The name and text are written unchanged; any escaping happens only in the file, as the
        // line checks below show.
        ASSERT_EQ(key.SetStringValue(c.name, c.text), ERROR_SUCCESS) << c.key;
    }
    {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Test\\Numbers"), ERROR_SUCCESS);
        for (const NumberCase& c : numbers)
            ASSERT_EQ(key.SetDWORDValue(c.name, c.value), ERROR_SUCCESS);
    }

    // Every read parses the file again, so this checks what the file holds.
    for (const TextCase& c : texts) {
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, std::string("Software\\Test\\") + c.key),
                  ERROR_SUCCESS)
            << c.key;
        std::string value;
        EXPECT_EQ(key.QueryStringValue(c.name, value), ERROR_SUCCESS) << c.key;
        EXPECT_EQ(value, c.text) << c.key;
    }
    CRegKey numbersKey;
    ASSERT_EQ(numbersKey.Open(HKEY_CURRENT_USER, "Software\\Test\\Numbers"), ERROR_SUCCESS);
    for (const NumberCase& c : numbers) {
        // Starting at 1 rather than 0 means the Zero case only passes if QueryDWORDValue really
        // wrote the 0.
        DWORD value = 1;
        EXPECT_EQ(numbersKey.QueryDWORDValue(c.name, value), ERROR_SUCCESS);
        EXPECT_EQ(value, c.value) << c.name;
    }

    // Each number line is searched with a newline on both sides, so it must stand as a whole line
    // and not as part of a longer one.
    const std::string file = HiveText(HKEY_CURRENT_USER);
    for (const NumberCase& c : numbers)
        EXPECT_NE(file.find(std::string("\n") + c.line + "\n"), std::string::npos) << c.line;
    // Expected escapes: a quote becomes \", a backslash is doubled, LF becomes \n and CR becomes
    // \r. The bracket key appears unescaped in its section header, ending with its own ']' and
    // then the header's ']'.
    for (const char* line :
         {"\n@=\"default text\"\n", "\n\"say \\\"hi\\\"\"=\"she said \\\"no\\\"\"\n",
          "\n\"C:\\\\Path\\\\\"=\"C:\\\\Temp\\\\a.htm\\\\\"\n",
          "\n[HKEY_CURRENT_USER\\Software\\Test\\[Bracket] key]]\n",
          "\n\"multi\\nline\"=\"a\\r\\nb\\nc\\r\"\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << "\nin\n" << file;
    }
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the REGEDIT4 header.
    EXPECT_EQ(file.rfind("REGEDIT4\n", 0), 0u);

    // Writing what is already there leaves the file alone.
    const ino_t before = InodeOf(RegGetHiveFilePath(HKEY_CURRENT_USER));
    // Reopening with a different case must report REG_OPENED_EXISTING_KEY. Setting "TEN" to 10,
    // the value "Ten" already holds, must match case-insensitively and leave both the inode and
    // the text unchanged, keeping the spelling "Ten".
    CRegKey again;
    DWORD disposition = 0;
    ASSERT_EQ(again.Create(HKEY_CURRENT_USER, "software\\test\\numbers", &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(again.SetDWORDValue("TEN", 10), ERROR_SUCCESS);
    EXPECT_EQ(InodeOf(RegGetHiveFilePath(HKEY_CURRENT_USER)), before);
    EXPECT_EQ(HiveText(HKEY_CURRENT_USER), file);
}

TEST_F(Registry, LookupIgnoresCaseAndKeepsTheFirstSpelling) {
    CRegKey key;
    DWORD disposition = 0;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Tandrel\\Brimble Zephra", &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(key.SetStringValue("LastFile", "a.wgt"), ERROR_SUCCESS);

    CRegKey upper;
    // The all-caps path reaches the same key, and "LASTFILE" replaces "LastFile". The read through
    // the first handle and the file text below show the value changes while the stored name keeps
    // its first spelling.
    ASSERT_EQ(upper.Open(HKEY_CURRENT_USER, "SOFTWARE\\tandrel\\BRIMBLE ZEPHRA"), ERROR_SUCCESS);
    ASSERT_EQ(upper.SetStringValue("LASTFILE", "b.wgt"), ERROR_SUCCESS);
    std::string value;
    ASSERT_EQ(key.QueryStringValue("lastfile", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "b.wgt");

    CRegKey sub;
    // Creating Frame through a differently cased path adds only the new key; its parents keep the
    // spellings from the first Create.
    ASSERT_EQ(sub.Create(HKEY_CURRENT_USER, "software\\TANDREL\\brimble zephra\\Frame"),
              ERROR_SUCCESS);

    std::vector<std::string> names;
    CRegKey software;
    ASSERT_EQ(software.Open(HKEY_CURRENT_USER, "software"), ERROR_SUCCESS);
    ASSERT_EQ(software.EnumKeyNames(names), ERROR_SUCCESS);
    EXPECT_EQ(names, std::vector<std::string>{"Tandrel"});
    // Every key on the path gets its own section, even a key with no values. Parents come before
    // children and a blank line ends each section.
    EXPECT_EQ(HiveText(HKEY_CURRENT_USER),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Tandrel]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Tandrel\\Brimble Zephra]\n"
              "\"LastFile\"=\"b.wgt\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Tandrel\\Brimble "
              "Zephra\\Frame]\n\n");
    // The hives are separate files.
    CRegKey other;
    // Only HKEY_CURRENT_USER was written, so the HKEY_LOCAL_MACHINE file does not exist and the
    // open reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(other.Open(HKEY_LOCAL_MACHINE, "Software"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, Win32CallsFollowTheirBufferAndNameRules) {
    // With a sub key path, RegSetValue makes Zephra.Test and CLSID as needed and sets the default
    // value of CLSID.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Zephra.Test\\CLSID", REG_SZ, "{ABC}", 0),
              ERROR_SUCCESS);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "zephra.test", 0, KEY_READ, &hKey), ERROR_SUCCESS);

    // The default value of a key that has none reads as "" through RegQueryValue, and is
    // missing for RegQueryValueEx.
    char buffer[16] = "junk";
    // The returned size counts the terminating NUL, so the empty default reads as a size of 1.
    LONG cb = sizeof buffer;
    EXPECT_EQ(RegQueryValue(hKey, nullptr, buffer, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(RegQueryValueEx(hKey, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    // A null buffer only asks for the size: "{ABC}" has 5 characters plus a NUL, giving 6.
    // Offering 5 returns ERROR_MORE_DATA and still reports the 6 needed.
    cb = 0;
    EXPECT_EQ(RegQueryValue(hKey, "CLSID", nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, 6);
    cb = 5;
    EXPECT_EQ(RegQueryValue(hKey, "CLSID", buffer, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 6);
    cb = 6;
    EXPECT_EQ(RegQueryValue(hKey, "clsid", buffer, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "{ABC}");

    const DWORD n = 0x1234;
    // A REG_DWORD must come as exactly 4 bytes, so the 2-byte call is refused. The same 4 bytes
    // given as type 3 are also refused.
    ASSERT_EQ(RegSetValueEx(hKey, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(hKey, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(hKey, "B", 0, 3 /* REG_BINARY */, reinterpret_cast<const BYTE*>(&n), 4),
              ERROR_INVALID_PARAMETER);
    // REG_SZ data stops at its NUL.
    ASSERT_EQ(RegSetValueEx(hKey, "S", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer returns only the type and size: the stored "ab" plus its NUL gives 3.
    EXPECT_EQ(RegQueryValueEx(hKey, "s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 3u);
    DWORD out = 0;
    size = sizeof out;
    EXPECT_EQ(RegQueryValueEx(hKey, "n", nullptr, &type, reinterpret_cast<BYTE*>(&out), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(out, n);
    std::string text;
    // The wrapper reads and deletes through the same handle. A string read of a DWORD value fails
    // with ERROR_INVALID_DATA rather than converting it, and a second delete finds nothing.
    CRegKey wrapper(hKey);
    EXPECT_EQ(wrapper.QueryStringValue("N", text), ERROR_INVALID_DATA);
    EXPECT_EQ(wrapper.DeleteValue("n"), ERROR_SUCCESS);
    EXPECT_EQ(wrapper.DeleteValue("n"), ERROR_FILE_NOT_FOUND);

    // Enumeration is in folded-name order with the stored spelling.
    for (const char* name : {"beta", "Alpha", "gamma"})
        ASSERT_EQ(wrapper.SetKeyValue(name, "x"), ERROR_SUCCESS);
    // On success cch comes back without the NUL, so "Alpha" gives 5. CLSID sorts after beta
    // because names are compared folded.
    char name[8];
    DWORD cch = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(wrapper, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Alpha");
    EXPECT_EQ(cch, 5u);
    EXPECT_EQ(RegEnumKey(wrapper, 1, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "beta");
    EXPECT_EQ(RegEnumKey(wrapper, 2, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "CLSID");
    // Index 3 is "gamma", which needs 6 bytes with its NUL, so a 5-byte buffer gives
    // ERROR_MORE_DATA. There are four sub keys, so index 4 is past the end.
    EXPECT_EQ(RegEnumKey(wrapper, 3, name, 5), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKey(wrapper, 4, name, sizeof name), ERROR_NO_MORE_ITEMS);

    // Names the file could not hold, or paths with empty names, are refused.
    HKEY bad = nullptr;
    // A doubled, trailing or leading backslash makes an empty name, and CR or LF could not be
    // stored on a section line.
    for (const char* path : {"a\\\\b", "a\\", "\\a", "line\nbreak", "cr\rkey"})
        EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, path, &bad), ERROR_INVALID_PARAMETER) << path;
    // The loop runs kMaxRegistryKeyDepth + 1 times and pop_back drops the last backslash. A limit
    // of 2 would give "k\k\k": three names, one more than allowed.
    std::string deep;
    for (int i = 0; i <= kMaxRegistryKeyDepth; ++i)
        deep += "k\\";
    deep.pop_back();
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, deep.c_str(), &bad), ERROR_INVALID_PARAMETER);

    // A closed or made-up handle is reported, not followed.
    HKEY closed = wrapper.Detach();
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValue(closed, "x", REG_SZ, "y", 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKey(reinterpret_cast<HKEY>(uintptr_t{0x80000003}), "x", &bad),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST_F(Registry, DeleteKeyRefusesKeysThatHaveSubKeys) {
    // The parent App is made along with Sub, so App has a sub key while the first delete is tried.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "App\\Sub", REG_SZ, "v", 0), ERROR_SUCCESS);
    const std::string before = HiveText(HKEY_CLASSES_ROOT);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "App"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(HiveText(HKEY_CLASSES_ROOT), before);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "App\\Missing"), ERROR_FILE_NOT_FOUND);
    // An empty path names the hive root itself, which is refused.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);

    // The upper-case path finds the stored App\Sub; deleting it leaves App, which can then be
    // deleted because it has no sub key left.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "APP\\SUB"), ERROR_SUCCESS);
    CRegKey app;
    ASSERT_EQ(app.Open(HKEY_CLASSES_ROOT, "App"), ERROR_SUCCESS) << "the parent stays";
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "App"), ERROR_SUCCESS);

    // A handle whose key went away says so instead of acting on a missing key.
    std::string value;
    // The handle was opened before App was deleted. Reads, writes, creating a child under it, and
    // deleting it with a null sub key all report ERROR_KEY_DELETED.
    EXPECT_EQ(app.QueryStringValue("", value), ERROR_KEY_DELETED);
    EXPECT_EQ(app.SetStringValue("", "again"), ERROR_KEY_DELETED);
    CRegKey child;
    EXPECT_EQ(child.Create(app, "Child"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(app, nullptr), ERROR_KEY_DELETED);
}

// What unregistering an in-process server does: remove its class keys one after the other,
// letting each take its emptied parents along.
TEST_F(Registry, DeleteKeyAndEmptyParentsClimbsUntilAKeyStillHasSubKeys) {
    const char* const clsid = "CLSID\\{3673BDD0-F2E8-11D2-9EA9-0000E8E0AEB1}";
    const std::string classKey = clsid;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "PlaquetServer.Zephra", REG_SZ, "P", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, clsid, REG_SZ, "P", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "PlaquetServer.Zephra\\CLSID", REG_SZ, "{..}", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (classKey + "\\ProgID").c_str(), REG_SZ, "P", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (classKey + "\\InProcServer32").c_str(), REG_SZ,
                          "/lib/x.so", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}",
                          REG_SZ, "another class", 0),
              ERROR_SUCCESS);

    struct Step {
        std::string key;
        LONG result;
    };
    // The order matters. The first two are refused because their keys still have sub keys. The
    // third removes CLSID under the ProgID key, then the emptied ProgID key. The fourth leaves the
    // class key because InProcServer32 remains. The fifth, in lower case, removes InProcServer32
    // and then the class key, while CLSID stays for the other class.
    const Step steps[] = {
        {"PlaquetServer.Zephra", ERROR_ACCESS_DENIED}, // still has CLSID below it
        {classKey, ERROR_ACCESS_DENIED},
        {"PlaquetServer.Zephra\\CLSID", ERROR_SUCCESS}, // takes PlaquetServer.Zephra along
        {classKey + "\\ProgID", ERROR_SUCCESS},         // parent keeps InProcServer32
        {classKey + "\\inprocserver32", ERROR_SUCCESS}, // takes the class key along
    };
    for (const Step& s : steps)
        EXPECT_EQ(RegDeleteKeyAndEmptyParents(HKEY_CLASSES_ROOT, s.key.c_str()), s.result) << s.key;
    EXPECT_EQ(HiveText(HKEY_CLASSES_ROOT),
              "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID]\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}]\n"
              "@=\"another class\"\n\n");

    // Never above the handle's own key, even when that key is left empty.
    CRegKey clsidKey;
    // Climbing starts below clsidKey's own key, so CLSID is left with no sub keys rather than
    // deleted.
    ASSERT_EQ(clsidKey.Open(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyAndEmptyParents(clsidKey, "{00000000-0000-0000-0000-000000000001}"),
              ERROR_SUCCESS);
    std::vector<std::string> names;
    EXPECT_EQ(clsidKey.EnumKeyNames(names), ERROR_SUCCESS);
    EXPECT_TRUE(names.empty());
    // From the hive root, an emptied CLSID goes too.
    ASSERT_EQ(RegSetValue(clsidKey, "{X}\\InprocServer32", REG_SZ, "p", 0), ERROR_SUCCESS);
    // From the root, the climb removes InprocServer32, {X} and CLSID, leaving a hive that still
    // keeps its REGEDIT4 header with no sections.
    EXPECT_EQ(RegDeleteKeyAndEmptyParents(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32"),
              ERROR_SUCCESS);
    EXPECT_EQ(HiveText(HKEY_CLASSES_ROOT), "REGEDIT4\n\n");
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    // The child writes under Race\child and the parent under Race\parent, 150 keys each, into the
    // same hive at once. Lost writes would show up as missing keys.
    constexpr int kWrites = 150;
    // Both start from an existing file so every write is a read-modify-replace.
    ASSERT_EQ(RegSetValue(HKEY_CURRENT_USER, "Start", REG_SZ, "x", 0), ERROR_SUCCESS);
    // Once ok is false, the && skips every later registry call, so the first failure ends the
    // work.
    auto writeMany = [](const char* who) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = std::string("Race\\") + who + "\\" + std::to_string(i);
            CRegKey k;
            ok = ok && k.Create(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
            ok = ok && k.SetDWORDValue("i", static_cast<DWORD>(i)) == ERROR_SUCCESS;
        }
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running gtest's remaining steps or atexit handlers. In
    // particular the fixture's TearDown never runs there, so the child cannot remove the shared
    // folder.
    if (child == 0)
        ::_exit(writeMany("child") ? 0 : 1);
    const bool parentOk = writeMany("parent");
    int status = 0;
    // WIFEXITED rules out a crash or signal, and exit status 0 means every child write succeeded.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentOk);

    for (const char* who : {"parent", "child"}) {
        CRegKey race;
        ASSERT_EQ(race.Open(HKEY_CURRENT_USER, std::string("Race\\") + who), ERROR_SUCCESS);
        std::vector<std::string> names;
        ASSERT_EQ(race.EnumKeyNames(names), ERROR_SUCCESS);
        EXPECT_EQ(names.size(), static_cast<size_t>(kWrites)) << who;
        // Samples keys 0, 37, 74, 111 and 148, the last being 149 at most.
        for (int i = 0; i < kWrites; i += 37) {
            CRegKey k;
            DWORD v = 0;
            ASSERT_EQ(k.Open(race, std::to_string(i)), ERROR_SUCCESS);
            EXPECT_EQ(k.QueryDWORDValue("i", v), ERROR_SUCCESS);
            EXPECT_EQ(v, static_cast<DWORD>(i));
        }
    }
    // No temporary files are left behind: the hive, its lock file, nothing else.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_folder))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST_F(Registry, DamagedHiveIsReportedWithItsLineAndNeverOverwritten) {
    // Writing HKEY_CURRENT_USER first gives a working hive to check afterwards, next to the
    // damaged one.
    ASSERT_EQ(RegSetValue(HKEY_CURRENT_USER, "Good", REG_SZ, "kept", 0), ERROR_SUCCESS);
    const std::string path = RegGetHiveFilePath(HKEY_CLASSES_ROOT);
    const std::string damaged = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"x\"=\"C:\\dir\"\n";
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path));
        f.Write(damaged);
        f.Commit();
    }
    HKEY hKey = nullptr;
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A", &hKey), ERROR_BADDB);
    EXPECT_EQ(RegGetLastErrorText(), path + ":4: value data: unknown escape \\d (write a "
                                            "backslash as \\\\)");
    // Every write to the damaged hive fails with ERROR_BADDB rather than writing a new file over
    // it, as the unchanged text below shows.
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "New", &hKey), ERROR_BADDB);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A", REG_SZ, "y", 0), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_BADDB);
    std::string text;
    // RegCheckHive reports the same fault, and its text names the file and line.
    EXPECT_EQ(RegCheckHive(HKEY_CLASSES_ROOT, &text), ERROR_BADDB);
    EXPECT_NE(text.find("HKEY_CLASSES_ROOT.reg:4:"), std::string::npos) << text;

    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, damaged);

    // The other hives go on working.
    CRegKey good;
    ASSERT_EQ(good.Open(HKEY_CURRENT_USER, "good"), ERROR_SUCCESS);
    EXPECT_EQ(good.SetStringValue("more", "fine"), ERROR_SUCCESS);
    EXPECT_EQ(RegCheckHive(HKEY_CURRENT_USER, nullptr), ERROR_SUCCESS);
}

// Order of choice: ZEPHRA_REGISTRY_DIR, with its trailing slash dropped. Then an absolute
// XDG_CONFIG_HOME plus brimble-zephra/registry. A relative XDG_CONFIG_HOME is ignored, so the last
// choice is HOME/.config/brimble-zephra/registry. The guards restore XDG_CONFIG_HOME and HOME
// afterwards.
TEST_F(Registry, FolderFollowsTheEnvironmentAndIsMadeByTheFirstWrite) {
    CEnvGuard xdg("XDG_CONFIG_HOME");
    CEnvGuard home("HOME");
    const std::string root = m_root.string();

    ::setenv("ZEPHRA_REGISTRY_DIR", (root + "/explicit/").c_str(), 1);
    EXPECT_EQ(RegGetRegistryFolder(), root + "/explicit");
    ::unsetenv("ZEPHRA_REGISTRY_DIR");
    ::setenv("XDG_CONFIG_HOME", (root + "/xdg").c_str(), 1);
    EXPECT_EQ(RegGetRegistryFolder(), root + "/xdg/brimble-zephra/registry");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    EXPECT_EQ(RegGetRegistryFolder(), root + "/home/.config/brimble-zephra/registry");

    // Reading creates nothing; the first write makes the folders.
    HKEY hKey = nullptr;
    // The failed open must not create the home folder; only the RegSetValue that follows makes the
    // whole folder chain.
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &hKey), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(root + "/home"));
    ASSERT_EQ(RegSetValue(HKEY_CURRENT_USER, "Software", REG_SZ, "v", 0), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(root + "/home/.config/brimble-zephra/registry/HKEY_CURRENT_USER.reg"));

    // A folder that cannot be made is a write error with a text to show.
    ::setenv("ZEPHRA_REGISTRY_DIR",
             (root + "/home/.config/brimble-zephra/registry/"
                     "HKEY_CURRENT_USER.reg/sub")
                 .c_str(),
             1);
    // The folder would lie below a regular file, so it cannot be made. The result is
    // ERROR_CANTWRITE, and the last error text names the path.
    EXPECT_EQ(RegSetValue(HKEY_CURRENT_USER, "Software", REG_SZ, "v", 0), ERROR_CANTWRITE);
    EXPECT_NE(RegGetLastErrorText().find("HKEY_CURRENT_USER.reg/sub"), std::string::npos);
}

TEST_F(Registry, ATransactionIsOneWriteOfItsHiveOrNone) {
    CRegKey root(HKEY_CLASSES_ROOT);
    ASSERT_EQ(root.SetKeyValue("Before", "1"), ERROR_SUCCESS);
    const std::string path = RegGetHiveFilePath(HKEY_CLASSES_ROOT);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        // Dropped without Commit: the file is not touched, and the calls saw their own changes.
        CRegTransaction tx(HKEY_CLASSES_ROOT);
        ASSERT_EQ(tx.Status(), ERROR_SUCCESS);
        // Made through root, not the transaction, because every call on this hive joins the open
        // transaction until it ends.
        ASSERT_EQ(root.SetKeyValue("A\\B", "b"), ERROR_SUCCESS);
        std::string value;
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CLASSES_ROOT, "A\\B"), ERROR_SUCCESS);
        EXPECT_EQ(key.QueryStringValue("", value), ERROR_SUCCESS);
        EXPECT_EQ(value, "b");
        // Other hives are not part of it.
        EXPECT_EQ(CRegKey(HKEY_CURRENT_USER).SetKeyValue("U", "u"), ERROR_SUCCESS);
    }
    EXPECT_FALSE(HiveText(HKEY_CLASSES_ROOT).find("[HKEY_CLASSES_ROOT\\A") != std::string::npos);
    EXPECT_NE(HiveText(HKEY_CURRENT_USER).find("[HKEY_CURRENT_USER\\U]"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Same inode: the dropped transaction wrote nothing. The HKEY_CURRENT_USER write inside it
    // went to its own file at once.
    EXPECT_EQ(after.st_ino, before.st_ino) << "no write at all";

    {
        CRegTransaction tx(HKEY_CLASSES_ROOT);
        ASSERT_EQ(root.SetKeyValue("A\\B", "b"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Before"), ERROR_SUCCESS);
        {
            // A nested transaction's Commit only folds its change into the outer one; the file
            // changes only at the outer Commit.
            CRegTransaction nested(HKEY_CLASSES_ROOT);
            ASSERT_EQ(root.SetKeyValue("C", "c"), ERROR_SUCCESS);
            EXPECT_EQ(nested.Commit(), ERROR_SUCCESS);
        }
        EXPECT_EQ(HiveText(HKEY_CLASSES_ROOT).find("\\C]"), std::string::npos) << "not yet";
        EXPECT_EQ(tx.Commit(), ERROR_SUCCESS);
    }
    const std::string text = HiveText(HKEY_CLASSES_ROOT);
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\A\\B]"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\C]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Before"), std::string::npos) << text;

    // A damaged hive cannot be the ground of a transaction.
    std::ofstream(path) << "REGEDIT4\n[Elsewhere]\n";
    // With the hive unreadable, Status, every later write and Commit all report ERROR_BADDB.
    CRegTransaction damaged(HKEY_CLASSES_ROOT);
    EXPECT_EQ(damaged.Status(), ERROR_BADDB);
    EXPECT_EQ(root.SetKeyValue("D", "d"), ERROR_BADDB);
    EXPECT_EQ(damaged.Commit(), ERROR_BADDB);
}
