// Saves under failure. The preloaded fault library counts the system calls a save makes on the
// files of its folders, then a save is repeated with each of them failing in turn (EIO, ENOSPC,
// EACCES). After every failure the earlier widget file is whole and unchanged, the failure is
// reported (zephra: exit status 1 and one line on stderr; the editor: its error message) and no
// temporary file is left. A save that recovers from the failure must have written the whole file.

#include "editor/resource.h"
#include "tests/editor/editorfixture.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, which RunZephra copies for the child.
extern char** environ;

using namespace editortest;

namespace {

// Must match the shim's class names: counts are looked up by these strings, and m_counts.at throws
// for a name the report did not contain.
const char* const kClasses[] = {"open", "write",  "fsync", "rename", "link",
                                "copy", "unlink", "mkdir", "fchmod", "close"};
// Each failure point is tried once with each of these errors.
const int kErrors[] = {EIO, ENOSPC, EACCES};
const std::string kZephra = std::string(ZEPHRA_BIN_DIR) + "/zephra";

using CFolderImage = std::map<std::string, std::string>; // file name -> content

// Only the folder's top level is read. Because the map is ordered by name, two images compare
// equal only when they hold the same names with the same contents.
CFolderImage ImageOf(const std::string& folder) {
    CFolderImage image;
    for (const auto& entry : fs::directory_iterator(folder))
        image[entry.path().filename().string()] = ReadFile(entry.path().string());
    return image;
}

// Removing the folder first also deletes anything a failed save created, such as an image copied
// under a new name, so every run starts from the same files.
void Restore(const std::string& folder, const CFolderImage& image) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, content] : image)
        WriteFile(folder + "/" + name, content);
}

// Names of temporary files our writers leave when something goes wrong.
std::vector<std::string> Leftovers(const std::string& folder) {
    // Collects every entry whose name begins with ".zephra-".
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".zephra-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// A complete widget file ends with the HTML part's end line.
bool IsWholeWidget(const std::string& text) {
    // Both markers may appear anywhere in the text, so a file cut off before its end line fails
    // the check.
    return Contains(text, "========== HTML Part End ==========") &&
           Contains(text, "ProgID = PlaquetServer.Zephra");
}

// m_nStatus stays -1 when the spawn failed. m_counts and m_bFired come from the shim's exit
// report.
struct CRun {
    int m_nStatus = -1;
    std::string m_strError;
    std::map<std::string, long> m_counts;
    bool m_bFired = false;
};

class SaveFaults : public CEditorTest {
protected:
    // zephra with args, the fault library preloaded and told what to fail ("" for nothing).
    CRun RunZephra(const std::vector<std::string>& args, const std::string& scope,
                   const std::string& fault) {
        const std::string report = Path("report.txt");
        const std::string errors = Path("stderr.txt");
        // Removing the report first keeps a child that writes none from being read with the counts
        // of the previous run.
        fs::remove(report);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            // Inherited fault settings and LD_PRELOAD are dropped, so only this run's values reach
            // the child.
            if (entry.rfind("ZEPHRA_FAULT", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back(std::string("LD_PRELOAD=") + ZEPHRA_FAULT_SHIM);
        env.push_back("ZEPHRA_FAULT_SCOPE=" + scope);
        env.push_back("ZEPHRA_FAULT_REPORT=" + report);
        // Without ZEPHRA_FAULT the shim only counts, which is what the counting run needs.
        if (!fault.empty())
            env.push_back("ZEPHRA_FAULT=" + fault);
        // The pointers point into the strings of env, so env must stay alive and unchanged until
        // the spawn.
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argv = {kZephra};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdout is discarded; stderr goes to a file so its one-line message can be checked.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        CRun run;
        const int spawned =
            ::posix_spawn(&pid, kZephra.c_str(), &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0)
            return run;
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A death by signal becomes 128 plus the signal number, which is never 0 or 1, so it fails
        // both branches of the loop below.
        run.m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.m_strError = ReadFile(errors);
        std::istringstream lines(ReadFile(report));
        std::string name;
        long value = 0;
        // Reads "name value" pairs until the stream ends; "fired" sets the flag and every other
        // name becomes a count.
        while (lines >> name >> value) {
            if (name == "fired")
                run.m_bFired = value != 0;
            else
                run.m_counts[name] = value;
        }
        return run;
    }
};

// The in-process controls of the preloaded library.
struct CFaultControls {
    // Looked up at run time because the functions exist only when the shim is preloaded into this
    // process.
    void (*scope)(const char*) = nullptr;
    void (*arm)(const char*, long, int) = nullptr;
    void (*reset)() = nullptr;
    long (*count)(const char*) = nullptr;
    int (*fired)() = nullptr;

    bool Load() {
        scope =
            reinterpret_cast<void (*)(const char*)>(::dlsym(RTLD_DEFAULT, "zephra_fault_scope"));
        arm = reinterpret_cast<void (*)(const char*, long, int)>(
            ::dlsym(RTLD_DEFAULT, "zephra_fault_arm"));
        reset = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "zephra_fault_reset"));
        count =
            reinterpret_cast<long (*)(const char*)>(::dlsym(RTLD_DEFAULT, "zephra_fault_count"));
        fired = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "zephra_fault_fired"));
        // True only when all five symbols were found.
        return scope && arm && reset && count && fired;
    }
};

} // namespace

TEST_F(SaveFaults, ZephraSaveOverAWidgetWithSupportFiles) {
    const std::string source = CopySample(Path("src"));
    const std::string out = Path("out");
    fs::create_directories(out);
    const std::string target = out + "/w.wgt";
    // Both folders end with '/' and are joined with ':', the form SetScopes expects.
    const std::string scope = Path("src") + "/:" + out + "/";
    // The widget saved there before, with its support files beside it; then the author changed
    // an image, so the next save copies it under a new name.
    ASSERT_EQ(RunZephra({"save", source, target}, scope, "").m_nStatus, 0);
    WriteFile(Path("src/bullet.gif"), "GIF89a changed since the last save");
    const CFolderImage before = ImageOf(out);
    ASSERT_TRUE(IsWholeWidget(before.at("w.wgt")));

    // The counting run starts from the same files as every failing run, so its counts are the
    // calls each later run makes up to its armed one.
    Restore(out, before);
    const CRun counting = RunZephra({"save", source, target}, scope, "");
    ASSERT_EQ(counting.m_nStatus, 0) << counting.m_strError;
    ASSERT_GT(counting.m_counts.at("write"), 0);
    // Guards that the save really wrote, and replaced or linked, files in scope; otherwise the
    // loop would try nothing useful.
    ASSERT_GT(counting.m_counts.at("rename") + counting.m_counts.at("link"), 0);

    // Tries every scoped call of every class with each error. A write count of 4, for example,
    // gives 12 runs.
    int points = 0;
    for (const char* cls : kClasses) {
        for (long n = 1; n <= counting.m_counts.at(cls); ++n) {
            for (const int err : kErrors) {
                ++points;
                const std::string fault =
                    std::string(cls) + ":" + std::to_string(n) + ":" + std::to_string(err);
                SCOPED_TRACE(fault);
                Restore(out, before);
                const CRun run = RunZephra({"save", source, target}, scope, fault);
                // A run that never reached its n-th call would prove nothing, so the fault must
                // have fired.
                EXPECT_TRUE(run.m_bFired);
                // The streamed message, and so front(), is evaluated only when the list is not
                // empty.
                EXPECT_TRUE(Leftovers(out).empty()) << Leftovers(out).front();
                EXPECT_TRUE(Leftovers(Path("src")).empty());
                const std::string now = ReadFile(target);
                if (run.m_nStatus == 0) {
                    // Recovered (a failed removal of a temporary name, ...): the whole new file.
                    EXPECT_TRUE(IsWholeWidget(now));
                    EXPECT_TRUE(run.m_strError.empty()) << run.m_strError;
                    continue;
                }
                EXPECT_EQ(run.m_nStatus, 1);
                // Any failure the save reports must leave the earlier file byte for byte.
                EXPECT_TRUE(now == before.at("w.wgt")) << run.m_strError;
                // One line naming the cause.
                ASSERT_FALSE(run.m_strError.empty());
                // The first newline must be the last character, so the message is exactly one
                // line.
                EXPECT_EQ(run.m_strError.find('\n'), run.m_strError.size() - 1) << run.m_strError;
            }
        }
    }
    std::cout << "zephra save: " << points << " failure points tried\n";
    RecordProperty("zephra_failure_points", points);
}

TEST_F(SaveFaults, EditorSaveOverAWidgetWithSupportFiles) {
    CFaultControls faults;
    // The functions are found only when the test binary itself runs with the shim preloaded.
    ASSERT_TRUE(faults.Load()) << "run with LD_PRELOAD=" << ZEPHRA_FAULT_SHIM;
    WriteFile(m_strComponentFolder + "/zephracore.js", "// menus\n");
    const std::string out = Path("out");
    CopySample(out);
    const std::string target = out + "/Sample.wgt";
    // The scope covers the output folder and the component folder, where zephracore.js was written
    // before the editor started.
    const std::string scope = out + "/:" + m_strComponentFolder + "/";
    const CFolderImage before = ImageOf(out);
    ASSERT_TRUE(Start({QString::fromStdString(target)}));

    // Scope is set only after Start. Counts are reset right before each save anyway.
    faults.scope(scope.c_str());
    Doc().SetModifiedFlag(false);
    Restore(out, before);
    // Opening again after Restore makes the document match the restored files.
    ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(target)));
    Doc().SetModifiedFlag(true);
    // Resetting after the open leaves counts for the save alone.
    faults.reset();
    ASSERT_TRUE(Doc().FileSave());
    std::map<std::string, long> counts;
    for (const char* cls : kClasses)
        counts[cls] = faults.count(cls);
    ASSERT_GT(counts["write"], 0);
    ASSERT_GT(counts["rename"], 0);

    int points = 0;
    for (const char* cls : kClasses) {
        for (long n = 1; n <= counts[cls]; ++n) {
            for (const int err : kErrors) {
                ++points;
                SCOPED_TRACE(std::string(cls) + ":" + std::to_string(n) + ":" +
                             std::to_string(err));
                // Opening the widget again goes through the same calls: counting starts after.
                Doc().SetModifiedFlag(false); // no "Save changes?" before the open
                Restore(out, before);
                ASSERT_TRUE(Doc().OpenDocumentFile(QString::fromStdString(target)));
                Doc().SetModifiedFlag(true);
                m_answerer.Clear();
                faults.reset();
                // Armed after the reset, so n counts from the save's first scoped call of the
                // class.
                faults.arm(cls, n, err);
                const bool saved = Doc().FileSave();
                // Disarmed at once so the checks and the next open cannot fail. The fired flag
                // stays readable.
                faults.arm(nullptr, 0, 0);
                EXPECT_TRUE(faults.fired());
                EXPECT_TRUE(Leftovers(out).empty()) << Leftovers(out).front();
                const std::string now = ReadFile(target);
                if (saved) {
                    EXPECT_TRUE(IsWholeWidget(now));
                    EXPECT_TRUE(m_answerer.Messages().isEmpty());
                    // A save that recovered must also clear the modified flag.
                    EXPECT_FALSE(Doc().IsModified());
                    continue;
                }
                const QStringList messages = m_answerer.Messages();
                EXPECT_TRUE(now == before.at("Sample.wgt")) << messages.join('|').toStdString();
                // A failed save keeps the document modified, so its changes are still marked
                // unsaved.
                EXPECT_TRUE(Doc().IsModified());
                ASSERT_FALSE(messages.isEmpty());
                // The last message must be exactly this text, with the target path included.
                EXPECT_EQ(messages.back(), QString::fromStdString("Save to " + target + " Error!"));
            }
        }
    }
    // An empty list leaves no scopes, so nothing in the rest of the process is counted.
    faults.scope("");
    std::cout << "editor save: " << points << " failure points tried\n";
    RecordProperty("editor_failure_points", points);
}
