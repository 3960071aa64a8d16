// HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE read as the user's hive over the system's: which
// layer a read answers from, where writes and deletes go, and what the system scope does.

#include "platform/file/atomicfile.h"
#include "platform/registry/registry.h"
#include "platform/registry/regkey.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemClasses = "REGEDIT4\n"
                                       "\n"
                                       "[HKEY_CLASSES_ROOT\\Shared]\n"
                                       "@=\"system default\"\n"
                                       "\"Both\"=\"system\"\n"
                                       "\"SystemOnly\"=\"system\"\n"
                                       "\"Number\"=dword:00000007\n"
                                       "\n"
                                       "[HKEY_CLASSES_ROOT\\Shared\\Alpha]\n"
                                       "\n"
                                       "[HKEY_CLASSES_ROOT\\Shared\\Gamma]\n"
                                       "\n"
                                       "[HKEY_CLASSES_ROOT\\SystemOnly\\Leaf]\n"
                                       "@=\"leaf\"\n";

constexpr const char* kUserClasses = "REGEDIT4\n"
                                     "\n"
                                     "[HKEY_CLASSES_ROOT\\Shared]\n"
                                     "\"Both\"=\"user\"\n"
                                     "\"Number\"=\"seven\"\n"
                                     "\n"
                                     "[HKEY_CLASSES_ROOT\\SHARED\\alpha]\n"
                                     "\n"
                                     "[HKEY_CLASSES_ROOT\\Shared\\Beta]\n"
                                     "\n"
                                     "[HKEY_CLASSES_ROOT\\UserOnly]\n"
                                     "@=\"mine\"\n";

class CEnvironment {
public:
    explicit CEnvironment(const char* name) : m_name(name) {
        if (const char* v = std::getenv(name))
            m_value = v;
    }
    ~CEnvironment() {
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

class RegistryLayers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "zephra-layers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_root = templ;
        ::setenv("ZEPHRA_REGISTRY_DIR", (m_root / "user").c_str(), 1);
        ::setenv("ZEPHRA_SYSTEM_REGISTRY_DIR", (m_root / "system").c_str(), 1);
    }
    void TearDown() override {
        RegSetScope(ERegScope::User);
        fs::remove_all(m_root);
    }

    std::string SystemFile(const char* hive = "HKEY_CLASSES_ROOT") const {
        return (m_root / "system" / (std::string(hive) + ".reg")).string();
    }
    std::string UserFile(const char* hive = "HKEY_CLASSES_ROOT") const {
        return (m_root / "user" / (std::string(hive) + ".reg")).string();
    }
    static void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::string text;
        ReadWholeFile(path, text);
        return text;
    }
    void WriteBothLayers() {
        Write(SystemFile(), kSystemClasses);
        Write(UserFile(), kUserClasses);
    }

    // The text value of HKEY_CLASSES_ROOT\key, or "<error N>".
    static std::string Text(const std::string& key, const std::string& name = "") {
        CRegKey k;
        LONG r = k.Open(HKEY_CLASSES_ROOT, key);
        std::string value;
        if (r == ERROR_SUCCESS)
            r = k.QueryStringValue(name, value);
        return r == ERROR_SUCCESS ? value : "<error " + std::to_string(r) + ">";
    }
    static std::vector<std::string> SubKeys(const std::string& key) {
        CRegKey k;
        std::vector<std::string> names;
        if (k.Open(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS)
            k.EnumKeyNames(names);
        return names;
    }

    CEnvironment m_own{"ZEPHRA_REGISTRY_DIR"};
    CEnvironment m_system{"ZEPHRA_SYSTEM_REGISTRY_DIR"};
    fs::path m_root;
};

} // namespace

TEST_F(RegistryLayers, ReadsTakeTheUsersEntryFirstAndTheSystemsBelowIt) {
    WriteBothLayers();
    struct ValueCase {
        const char* key;
        const char* name;
        const char* expected;
    };
    const ValueCase values[] = {
        {"Shared", "Both", "user"},         // the user's hides the system's
        {"Shared", "SystemOnly", "system"}, // the system's shows where the user has none
        {"Shared", "", "system default"},   // default values likewise
        {"Shared", "Number", "seven"},      // the user's type comes with the user's value
        {"SystemOnly\\Leaf", "", "leaf"},   // keys only the system has
        {"UserOnly", "", "mine"},           // and only the user has
        {"shared\\ALPHA", "", "<error 2>"}, // there, without a default in either layer
        {"Nowhere", "", "<error 2>"},
    };
    for (const ValueCase& c : values)
        EXPECT_EQ(Text(c.key, c.name), c.expected) << c.key << " / " << c.name;

    // Sub keys of both layers, each name once, in the order of their folded names.
    EXPECT_EQ(SubKeys("Shared"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    std::vector<std::string> top;
    CRegKey(HKEY_CLASSES_ROOT).EnumKeyNames(top);
    EXPECT_EQ(top, (std::vector<std::string>{"Shared", "SystemOnly", "UserOnly"}));

    // The Win32 calls see the same view.
    char text[64];
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "SystemOnly\\Leaf", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "leaf");
    size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Shared\\Gamma", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "");

    // HKEY_LOCAL_MACHINE is layered too; HKEY_CURRENT_USER is the user's alone.
    Write(SystemFile("HKEY_LOCAL_MACHINE"), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\V]\n"
                                            "\"Path\"=\"/opt/v\"\n");
    Write(SystemFile("HKEY_CURRENT_USER"), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n"
                                           "\"Path\"=\"/opt/v\"\n");
    CRegKey machine;
    std::string path;
    ASSERT_EQ(machine.Open(HKEY_LOCAL_MACHINE, "Software\\V"), ERROR_SUCCESS);
    EXPECT_EQ(machine.QueryStringValue("Path", path), ERROR_SUCCESS);
    EXPECT_EQ(path, "/opt/v");
    CRegKey user;
    EXPECT_EQ(user.Open(HKEY_CURRENT_USER, "Software\\V"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryLayers, WritesGoToTheUsersHiveAndLeaveTheSystemsAlone) {
    WriteBothLayers();
    const std::string systemBefore = Read(SystemFile());

    // Opening or "creating" a key that the system has writes nothing.
    fs::remove(UserFile());
    CRegKey key;
    DWORD disposition = 0;
    ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, "SystemOnly\\Leaf", &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_FALSE(fs::exists(UserFile()));

    // A value set through that handle makes the key in the user's hive and hides the system's.
    ASSERT_EQ(key.SetStringValue("", "user leaf"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue("Extra", 3), ERROR_SUCCESS);
    EXPECT_EQ(Text("SystemOnly\\Leaf"), "user leaf");
    EXPECT_EQ(Read(UserFile()), "REGEDIT4\n"
                                "\n"
                                "[HKEY_CLASSES_ROOT\\SystemOnly]\n"
                                "\n"
                                "[HKEY_CLASSES_ROOT\\SystemOnly\\Leaf]\n"
                                "@=\"user leaf\"\n"
                                "\"Extra\"=dword:00000003\n"
                                "\n");

    // A new sub key below a key that only the system has.
    CRegKey child;
    ASSERT_EQ(child.Create(HKEY_CLASSES_ROOT, "Shared\\Gamma\\New", &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_NE(Read(UserFile()).find("[HKEY_CLASSES_ROOT\\Shared\\Gamma\\New]"), std::string::npos);

    // Inside a transaction the same rules hold, and the one write is the user's.
    {
        CRegTransaction transaction(HKEY_CLASSES_ROOT);
        ASSERT_EQ(transaction.Status(), ERROR_SUCCESS);
        EXPECT_EQ(Text("Shared", "SystemOnly"), "system");
        ASSERT_EQ(
            CRegKey(HKEY_CLASSES_ROOT).SetKeyValue("Shared", "in a transaction", "SystemOnly"),
            ERROR_SUCCESS);
        EXPECT_EQ(Text("Shared", "SystemOnly"), "in a transaction");
        ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(Text("Shared", "SystemOnly"), "in a transaction");
    EXPECT_EQ(Read(SystemFile()), systemBefore);
}

TEST_F(RegistryLayers, DeletesRemoveTheUsersEntriesAndTheSystemsShowThrough) {
    WriteBothLayers();
    const std::string systemBefore = Read(SystemFile());
    CRegKey shared;
    ASSERT_EQ(shared.Open(HKEY_CLASSES_ROOT, "Shared"), ERROR_SUCCESS);

    struct ValueCase {
        const char* name;
        LONG result;
        const char* after; // what the value reads as afterwards
    };
    const ValueCase values[] = {
        {"Both", ERROR_SUCCESS, "system"},             // the system's is back
        {"SystemOnly", ERROR_ACCESS_DENIED, "system"}, // read-only
        {"", ERROR_ACCESS_DENIED, "system default"},
        {"Missing", ERROR_FILE_NOT_FOUND, "<error 2>"},
    };
    for (const ValueCase& c : values) {
        EXPECT_EQ(shared.DeleteValue(c.name), c.result) << c.name;
        EXPECT_EQ(Text("Shared", c.name), c.after) << c.name;
    }
    // Through a key the user's hive does not have at all.
    CRegKey leaf;
    ASSERT_EQ(leaf.Open(HKEY_CLASSES_ROOT, "SystemOnly\\Leaf"), ERROR_SUCCESS);
    EXPECT_EQ(leaf.DeleteValue(""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(leaf.DeleteValue("Missing"), ERROR_FILE_NOT_FOUND);

    struct KeyCase {
        const char* key;
        LONG result;
        bool thereAfter;
    };
    const KeyCase keys[] = {
        {"Shared\\Alpha", ERROR_SUCCESS, true},       // the user's goes, the system's stays
        {"Shared\\Beta", ERROR_SUCCESS, false},       // the user's alone
        {"Shared\\Gamma", ERROR_ACCESS_DENIED, true}, // the system's alone
        {"SystemOnly\\Leaf", ERROR_ACCESS_DENIED, true},
        {"Shared\\Nothing", ERROR_FILE_NOT_FOUND, false},
    };
    for (const KeyCase& c : keys) {
        EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, c.key), c.result) << c.key;
        CRegKey k;
        EXPECT_EQ(k.Open(HKEY_CLASSES_ROOT, c.key) == ERROR_SUCCESS, c.thereAfter) << c.key;
    }
    // Whether a key still has sub keys is asked of the user's key: Shared has none left there,
    // so it goes (its values with it) while the system's Shared, with its sub keys, stays.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Shared"), ERROR_SUCCESS);
    EXPECT_EQ(Text("Shared", "Number"), "<error 13>"); // the system's number again
    DWORD number = 0;
    ASSERT_EQ(shared.QueryDWORDValue("Number", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
    // Climbing stops at the user's hive: the empty parents left are the user's.
    ASSERT_EQ(CRegKey(HKEY_CLASSES_ROOT).SetKeyValue("SystemOnly\\Leaf\\Deep\\Deeper", "x"),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyAndEmptyParents(HKEY_CLASSES_ROOT, "SystemOnly\\Leaf\\Deep\\Deeper"),
              ERROR_SUCCESS);
    EXPECT_EQ(SubKeys("SystemOnly\\Leaf"), std::vector<std::string>{});
    EXPECT_EQ(Text("SystemOnly\\Leaf"), "leaf");
    EXPECT_EQ(Read(UserFile()).find("SystemOnly"), std::string::npos) << Read(UserFile());
    EXPECT_EQ(Read(SystemFile()), systemBefore);
}

TEST_F(RegistryLayers, TheSystemScopeWritesTheSystemsHiveReadableByEveryone) {
    Write(UserFile(), kUserClasses);
    const mode_t mask = ::umask(077);
    RegSetScope(ERegScope::System);
    EXPECT_EQ(RegGetHiveFilePath(HKEY_CLASSES_ROOT), SystemFile());
    // Only the system's entries are seen, and written.
    EXPECT_EQ(Text("UserOnly"), "<error 2>");
    const LONG written = CRegKey(HKEY_CLASSES_ROOT).SetKeyValue("Machine\\Class", "for everyone");
    // The user's own settings stay the user's.
    const LONG settings = CRegKey(HKEY_CURRENT_USER).SetKeyValue("Software\\Own", "mine");
    ::umask(mask);
    ASSERT_EQ(written, ERROR_SUCCESS) << RegGetLastErrorText();
    ASSERT_EQ(settings, ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(UserFile("HKEY_CURRENT_USER")));
    EXPECT_FALSE(fs::exists(SystemFile("HKEY_CURRENT_USER")));

    struct stat st {};
    ASSERT_EQ(::stat(SystemFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat((m_root / "system").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    RegSetScope(ERegScope::User);
    EXPECT_EQ(Text("Machine\\Class"), "for everyone");
    EXPECT_EQ(Text("UserOnly"), "mine");
    EXPECT_EQ(Read(UserFile()), kUserClasses) << "the user's hive was not written";

    // Without a system folder the system scope has nowhere to write.
    ::unsetenv("ZEPHRA_SYSTEM_REGISTRY_DIR");
    RegSetScope(ERegScope::System);
    RegClearLastErrorText();
    EXPECT_EQ(CRegKey(HKEY_CLASSES_ROOT).SetKeyValue("X", "y"), ERROR_CANTWRITE);
    EXPECT_NE(RegGetLastErrorText().find("ZEPHRA_SYSTEM_REGISTRY_DIR"), std::string::npos);
}

TEST_F(RegistryLayers, ADamagedSystemHiveFailsItsHiveAndIsNeverHidden) {
    Write(SystemFile(), "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Broken\n");
    const std::string damaged = Read(SystemFile());
    CRegKey key;
    RegClearLastErrorText();
    EXPECT_EQ(key.Open(HKEY_CLASSES_ROOT, "Anything"), ERROR_BADDB);
    EXPECT_EQ(RegGetLastErrorText().rfind(SystemFile() + ":3: ", 0), 0u) << RegGetLastErrorText();
    EXPECT_EQ(CRegKey(HKEY_CLASSES_ROOT).SetKeyValue("Mine", "x"), ERROR_BADDB);
    std::string text;
    EXPECT_EQ(RegCheckHive(HKEY_CLASSES_ROOT, &text), ERROR_BADDB);
    EXPECT_NE(text.find(SystemFile()), std::string::npos);
    EXPECT_FALSE(fs::exists(UserFile()));
    EXPECT_EQ(Read(SystemFile()), damaged);
    // The other hives are not affected.
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER).SetKeyValue("Software\\Own", "mine"), ERROR_SUCCESS);

    // A system hive that is no file is reported, not taken for an empty one.
    fs::remove(SystemFile());
    fs::create_directories(SystemFile());
    EXPECT_EQ(key.Open(HKEY_CLASSES_ROOT, "Anything"), ERROR_CANTREAD);
}

TEST_F(RegistryLayers, WhereTheSystemLayerIsRead) {
    Write(SystemFile(), kSystemClasses);
    EXPECT_EQ(RegGetSystemRegistryFolder(), (m_root / "system").string());
    EXPECT_EQ(Text("SystemOnly\\Leaf"), "leaf");

    // A registry of its own (tests, scratch set-ups) reads no system layer unless named.
    ::unsetenv("ZEPHRA_SYSTEM_REGISTRY_DIR");
    EXPECT_EQ(RegGetSystemRegistryFolder(), "");
    EXPECT_EQ(Text("SystemOnly\\Leaf"), "<error 2>");

    // The user's usual registry reads the one fixed at build time.
    ::unsetenv("ZEPHRA_REGISTRY_DIR");
    EXPECT_EQ(RegGetSystemRegistryFolder(), ZEPHRA_SYSTEM_REGISTRY_FOLDER);

    // Both naming one folder: one layer, so a delete really deletes.
    ::setenv("ZEPHRA_REGISTRY_DIR", (m_root / "system/").c_str(), 1);
    ::setenv("ZEPHRA_SYSTEM_REGISTRY_DIR", (m_root / "system").c_str(), 1);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "SystemOnly\\Leaf"), ERROR_SUCCESS);
    EXPECT_EQ(Text("SystemOnly\\Leaf"), "<error 2>");
}
