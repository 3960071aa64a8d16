// The zephra program as scripts run it: the built binary started with a scratch registry, its
// exit status, standard output and the one line it prints on failure.

#include "binding/plaquet.h"
#include "binding/widgetrules.h"
#include "tests/binding/hostfixture.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so each child gets this process's current environment, including the
// registry variables the tests set with setenv.
extern char** environ;

using namespace hosttest;

namespace {

// The binary under test, in the build's bin folder; the same string serves as argv[0] and as the
// program posix_spawn runs.
const std::string kZephra = std::string(ZEPHRA_BIN_DIR) + "/zephra";

// exit holds the exit status, or 128 plus the signal number for a killed child. It stays -1 when
// no child was started.
struct CRun {
    int exit = -1;
    std::string out;
    std::string err;
};

class ZephraTool : public CHostTest {
protected:
    // Starts zephra with args in cwd (the scratch folder when empty), the registry of this
    // test, its output going to the files outPath and errPath. The process id, or -1.
    pid_t Start(const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath, const std::string& cwd = {}) {
        // argv[0] is the binary's own path, followed by the test's arguments unchanged.
        std::vector<std::string> argv = {kZephra};
        argv.insert(argv.end(), args.begin(), args.end());
        // posix_spawn takes a null-terminated array of char*; these pointers refer into argv's
        // strings, so argv must outlive the spawn call.
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error go to fresh files, truncated if left over from an
        // earlier run; standard input is inherited.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // This non-portable extension sets only the child's working folder, not the test's own. An
        // empty cwd means the scratch root m_root.
        posix_spawn_file_actions_addchdir_np(&actions,
                                             (cwd.empty() ? m_root.string() : cwd).c_str());
        pid_t pid = 0;
        // No spawn attributes are given, so the child inherits the parent's ignored signals and
        // resource limits; the full-disk case further down depends on this.
        const int spawned =
            posix_spawn(&pid, kZephra.c_str(), &actions, nullptr, pointers.data(), environ);
        // A failed spawn becomes a test failure and returns -1, which Finish turns into a CRun
        // with exit -1 and empty output.
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return spawned == 0 ? pid : -1;
    }

    // Waits for a started zephra and collects what it said.
    CRun Finish(pid_t pid, const std::string& outPath, const std::string& errPath) {
        CRun run;
        // With no child to wait for, exit stays -1 and out and err stay empty.
        if (pid < 0)
            return run;
        int status = 0;
        // Waits for this exact pid, so several children started with Start can be collected in any
        // order.
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        // Follows the shell's convention for a killed child: for example, signal 9 gives 137.
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(outPath);
        run.err = ReadFile(errPath);
        // The capture files are removed, so the next run can use the same names.
        fs::remove(outPath);
        fs::remove(errPath);
        return run;
    }

    // Runs zephra with args in cwd (the scratch folder when empty), the registry of this test.
    CRun Run(const std::vector<std::string>& args, const std::string& cwd = {}) {
        // Every Run uses these same two file names, so Run calls must not overlap; children that
        // run together go through Start and Finish with their own paths.
        const std::string outPath = Path("run.out");
        const std::string errPath = Path("run.err");
        return Finish(Start(args, outPath, errPath, cwd), outPath, errPath);
    }

    // A component folder with the shipped templates, registered through zephra.
    std::string RegisterWithTemplates(const std::string& folder) {
        // The templates are copied beside the library before it is registered, because the
        // templates command lists them from the registered library's folder.
        const std::string library = CopyComponent(folder);
        CopyTemplates(folder);
        const CRun run = Run({"register", library});
        // A failed registration is reported, but the library path is still returned to the caller.
        EXPECT_EQ(run.exit, 0) << run.err;
        return library;
    }

    // What the component itself answers for a widget file.
    std::string ComponentBody(const std::string& file, int16_t form,
                              const std::string* previewPath = nullptr) {
        // Loads the component in this process rather than through zephra; its result is the
        // reference the tool's output is compared with.
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        EXPECT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        EXPECT_TRUE(widget.ReadConfigFile(file));
        // When a preview path is given, it is set after the file is read, so it replaces the one
        // stored in the file.
        if (previewPath != nullptr)
            widget.SetPreviewPath(*previewPath);
        return widget.GetHTMLBody(0, form);
    }
};

std::string FolderOf(const std::string& path) {
    // Gives everything before the last slash. A path with no slash makes rfind return npos, and
    // the whole path comes back.
    return path.substr(0, path.rfind('/'));
}

// One line on stderr that holds every part.
void ExpectOneLine(const CRun& run, const std::vector<std::string>& parts) {
    // Exactly one newline means a single terminated line; an empty stderr fails here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind at position 0 only matches at the start, so this is a prefix test; the same idiom is
    // used throughout the file.
    EXPECT_EQ(run.err.rfind("zephra: ", 0), 0u) << run.err;
    for (const std::string& part : parts)
        EXPECT_TRUE(Contains(run.err, part)) << "'" << part << "' in " << run.err;
}

} // namespace

TEST_F(ZephraTool, HelpAndUsageErrors) {
    // Each command, and the top level, prints usage on stdout and exits 0 for --help. The html
    // case shows that --help still wins after a file argument, and x.wgt need not exist.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"register", "--help"},
                                               {"unregister", "--help"},
                                               {"new", "--help"},
                                               {"html", "x.wgt", "--help"},
                                               {"save", "--help"},
                                               {"resources", "--help"},
                                               {"templates", "--help"}}) {
        const CRun run = Run(args);
        EXPECT_EQ(run.exit, 0) << args[0];
        EXPECT_EQ(run.out.rfind("Usage: zephra", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Usage errors exit 2 with nothing on stdout, and each expected text is only a prefix, since
    // some lines go on with a hint. The empty-title case includes the newline, so nothing may
    // follow on that line. The invalid-name case is built from the shared message: its last
    // character is cut off, its line breaks become spaces, and one newline ends it.
    const std::vector<Case> cases = {
        {{}, "zephra: missing command"},
        {{"bogus"}, "zephra: unknown command 'bogus'"},
        {{"new"}, "zephra new: missing OUT.wgt"},
        {{"new", "a.wgt", "--colour", "red"}, "zephra new: unknown option '--colour'"},
        {{"new", "a.wgt", "--title"}, "zephra new: option '--title' needs a value"},
        {{"new", "a.wgt", "--title", ""}, "zephra new: You must enter a name!\n"},
        {{"new", "a.wgt", "--title=My_Menu"},
         "zephra new: " +
             ReplaceAll(
                 std::string(kMsgInvalidWidgetName.substr(0, kMsgInvalidWidgetName.size() - 1)),
                 "\n", " ") +
             "\n"},
        {{"save", "a.wgt", ""}, "zephra save: OUT.wgt is empty"},
        {{"html", "a.wgt", "b.wgt"}, "zephra html: unexpected argument 'b.wgt'"},
        {{"html", "a.wgt", "--web=yes"}, "zephra html: option '--web' takes no value"},
        {{"save", "a.wgt"}, "zephra save: missing OUT.wgt"},
        {{"resources"}, "zephra resources: missing FILE.wgt"},
        {{"templates", "extra"}, "zephra templates: unexpected argument 'extra'"},
        {{"register", "a.so", "b.so"}, "zephra register: unexpected argument 'b.so'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    // No usage error may create the output file or even the registry folder.
    EXPECT_FALSE(fs::exists(Path("a.wgt")));
    EXPECT_FALSE(fs::exists(RegistryFolder())) << "usage errors touch nothing";
}

TEST_F(ZephraTool, RegisterAndUnregister) {
    // By default the component beside the program.
    CRun run = Run({"register"});
    // With no library argument, the component built beside the binary is registered.
    ASSERT_EQ(run.exit, 0) << run.err;
    CRegKey key;
    std::string server;
    ASSERT_EQ(key.Open(HKEY_CLASSES_ROOT,
                       "CLSID\\{3673BDD0-F2E8-11D2-9EA9-0000E8E0AEB1}\\InprocServer32"),
              ERROR_SUCCESS);
    ASSERT_EQ(key.QueryStringValue("", server), ERROR_SUCCESS);
    // Both sides are canonical paths, so relative parts and links in kBuiltComponent do not make
    // the comparison fail.
    EXPECT_EQ(server, fs::canonical(kBuiltComponent).string());
    key.Close();

    // A named library, given relative to the current folder; registering twice is harmless.
    const std::string library = CopyComponent(Path("component"));
    CopyTemplates(Path("component"));
    // Run from the copy's own folder with a bare file name, twice; the second registration must
    // also exit 0.
    for (int i = 0; i < 2; ++i) {
        run = Run({"register", "PlaquetZephra.so"}, Path("component"));
        ASSERT_EQ(run.exit, 0) << run.err;
    }
    run = Run({"templates"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // templates prints tab-separated title, description and path, one line per template; only the
    // path column is checked here.
    EXPECT_TRUE(Contains(run.out, "\t" + Path("component") + "/Ocean_PlaquetServer.Zephra.wgt\n"))
        << run.out;

    run = Run({"unregister", library});
    ASSERT_EQ(run.exit, 0) << run.err;
    run = Run({"templates"});
    EXPECT_EQ(run.exit, 1);
    // Once the only registration is removed, templates fails with exit 1 and a single line.
    ExpectOneLine(run, {"not registered"});

    // Unregistering what is not registered removes nothing and succeeds; a library that is not
    // there, or not a file, fails before anything is loaded.
    run = Run({"unregister", library});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Opening a FIFO for reading would wait for a writer, so this one, named like a library, must
    // be refused as not a regular file.
    ASSERT_EQ(::mkfifo(Path("fifo.so").c_str(), 0644), 0);
    run = Run({"register", Path("fifo.so")});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {Path("fifo.so"), "not a regular file"});
    // For a library that does not exist, the error comes from the registration call, and the line
    // must also carry the error's name.
    run = Run({"register", Path("nowhere/PlaquetZephra.so")});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(
        run, {Path("nowhere/PlaquetZephra.so"), "DllRegisterServer failed", "CO_E_DLLNOTFOUND"});
}

TEST_F(ZephraTool, RegisterForEveryUserComesUnderTheUsersOwn) {
    // The system-wide registry lives in the scratch root; the children pick up the variable
    // through environ.
    const std::string system = Path("system-registry");
    ::setenv("ZEPHRA_SYSTEM_REGISTRY_DIR", system.c_str(), 1);
    // The destructor unsets the variable on every way out of the test, a failed ASSERT included,
    // so later tests see no system registry.
    struct CUnset {
        ~CUnset() { ::unsetenv("ZEPHRA_SYSTEM_REGISTRY_DIR"); }
    } unset;
    const std::string machineCopy = CopyComponent(Path("machine"));
    CopyTemplates(Path("machine"));
    const std::string ownCopy = CopyComponent(Path("own"));
    CopyTemplates(Path("own"));
    // True when templates lists the Ocean template from folder; which copy is listed shows which
    // registration is in effect.
    const auto listsFrom = [&](const std::string& folder) {
        const CRun run = Run({"templates"});
        EXPECT_EQ(run.exit, 0) << run.err;
        return Contains(run.out, "\t" + folder + "/Ocean_PlaquetServer.Zephra.wgt\n");
    };

    // With --system, only the system folder is written; the user's registry folder must not even
    // be created.
    CRun run = Run({"register", machineCopy, "--system"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_FALSE(fs::exists(RegistryFolder())) << "the user's registry was written";
    EXPECT_TRUE(listsFrom(Path("machine")));

    // The user's own registration comes first, and its removal uncovers the system's.
    run = Run({"register", ownCopy});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(listsFrom(Path("own")));
    run = Run({"unregister", ownCopy});
    EXPECT_EQ(run.exit, 0);
    // Removing the user's copy still exits 0 and notes on stderr that the system registration
    // remains.
    EXPECT_TRUE(Contains(run.err, "still registered for every user in " + system)) << run.err;
    EXPECT_TRUE(listsFrom(Path("machine")));

    // What only the system holds is not the user's to remove.
    run = Run({"unregister", machineCopy});
    // Without --system, the system's registration is left in place and the call still exits 0.
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(listsFrom(Path("machine")));
    run = Run({"unregister", machineCopy, "--system"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    run = Run({"templates"});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {"not registered"});

    // An option that takes no value is a usage error (exit 2); the whole line, hint included, is
    // compared here rather than a prefix.
    run = Run({"register", "--system=yes"});
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.err, "zephra register: option '--system' takes no value (try 'zephra register "
                       "--help')\n");
}

TEST_F(ZephraTool, CommandsNeedTheComponent) {
    const std::string sample = CopySample(Path("widget"));
    // Every command that needs the component. The first argument, when there is one, must be named
    // in the error line.
    const std::vector<std::vector<std::string>> commands = {
        {"new", Path("out.wgt")}, {"html", sample}, {"save", sample, Path("out.wgt")},
        {"resources", sample},    {"templates"},
    };
    // Not registered.
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const CRun run = Run(args);
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.out, "");
        // templates takes no file, so its error line is checked for the command name instead.
        ExpectOneLine(run,
                      {args.size() > 1 ? args[1] : "templates",
                       "Create the dispatch of the PlaquetServer.Zephra Error!", "not registered"});
    }
    // Registered, but the library is gone.
    fs::remove(InstallComponent(Path("component")));
    // InstallComponent registers a copy and returns its path; once that file is removed, each
    // command must fail and name the path it could not load.
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const CRun run = Run(args);
        EXPECT_EQ(run.exit, 1);
        ExpectOneLine(run, {"Create Dispatch of the PlaquetServer.Zephra Error!",
                            Path("component/PlaquetZephra.so")});
    }
    // Neither state may leave an output file behind.
    EXPECT_FALSE(fs::exists(Path("out.wgt")));
}

TEST_F(ZephraTool, NewWritesAFreshWidgetOrOneFromATemplate) {
    RegisterWithTemplates(Path("component"));

    // The component's defaults, titled "Normal", stamped now.
    const DATE before = CurrentLocalDate();
    // The clock is read before and after the run, and the stamp written must fall between the two,
    // with a small tolerance for the rounding of the text form.
    CRun run = Run({"new", "plain.wgt"});
    const DATE after = CurrentLocalDate();
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string plain = ReadFile(Path("plain.wgt"));
    for (const char* line : {"\r\nTitle = Normal\r\n", "\r\nDescription = \r\n",
                             "\r\nPreviewPath = \r\n", "\r\nProgID = PlaquetServer.Zephra\r\n"})
        EXPECT_TRUE(Contains(plain, line)) << line;
    const size_t stamp = plain.find("LastUpdateTime = ");
    ASSERT_NE(stamp, std::string::npos);
    // 17 is the length of "LastUpdateTime = ", so strtod starts at the number itself.
    const double written = std::strtod(plain.c_str() + stamp + 17, nullptr);
    EXPECT_GE(written, before - 1e-6);
    EXPECT_LE(written, after + 1e-6);

    // From a template, under a new name: the template's menus, the new title and description.
    run = Run({"new", Path("sea.wgt"), "--template", "Ocean", "--title", "Sea", "--description",
               "Waves, and more"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The written file is read back in process, so title, description and menus are checked
    // through the component rather than as text.
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(widget.ReadConfigFile(Path("sea.wgt")));
    EXPECT_EQ(widget.GetTitle(), "Sea");
    EXPECT_EQ(widget.GetDescription(), "Waves, and more");
    EXPECT_EQ(widget.GetPreviewPath(), "");
    const std::string sea = widget.GetHTMLBody(0, kHtmlFormLocal);
    // The new widget's menus are the template's own: its body equals the template file's body.
    EXPECT_EQ(sea, ComponentBody(Path("component/Ocean_PlaquetServer.Zephra.wgt"), 0));
    EXPECT_TRUE(Contains(sea, "Islands")) << sea;

    // A template that is not there, and a file that cannot be written.
    run = Run({"new", Path("x.wgt"), "--template", "Desert"});
    // A title that no template has fails with exit 1 and names the output file.
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {Path("x.wgt"), "no template titled 'Desert'"});
    run = Run({"new", Path("no/such/folder/x.wgt")});
    EXPECT_EQ(run.exit, 1);
    // The line carries the system's own text for the missing folder, and the earlier failure left
    // no x.wgt behind.
    ExpectOneLine(
        run, {"Save to " + Path("no/such/folder/x.wgt") + " Error!", "No such file or directory"});
    EXPECT_FALSE(fs::exists(Path("x.wgt")));
}

TEST_F(ZephraTool, HtmlIsTheComponentsBodyByteForByte) {
    InstallComponent(Path("component"));
    const std::string sample = CopySample(Path("widget"));

    // Compared byte for byte with the component's local form, CRLF line ends included.
    CRun run = Run({"html", sample});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, ComponentBody(sample, kHtmlFormLocal));
    EXPECT_TRUE(Contains(run.out, "</applet>\r\n</p>\r\n")) << "line ends are kept";
    EXPECT_EQ(run.err, "");

    run = Run({"html", sample, "--web"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, ComponentBody(sample, kHtmlFormWeb));
    EXPECT_TRUE(Contains(run.out, "images/bullet.gif"));

    // The preview path is stored as the editor's dialog stores it.
    const std::string stored = "site/img/";
    // Options may come before the file, and the relative file is found from the scratch root. The
    // given site\img is stored as site/img/, with forward slashes and a trailing slash.
    run = Run({"html", "--preview-path", "site\\img", "widget/Sample.wgt"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, ComponentBody(sample, kHtmlFormLocal, &stored));
    EXPECT_TRUE(Contains(run.out, "codebase=\"site/img/\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, ",site/img/bullet.gif,")) << run.out;
    // A preview path given to html is used for the output only; the file on disk is not rewritten.
    EXPECT_EQ(ReadFile(sample), ReadFile(kSampleData + "/Sample.wgt")) << "the file is not touched";
}

TEST_F(ZephraTool, FilesThatCannotBeUsed) {
    InstallComponent(Path("component"));
    const std::string foreign = WriteForeignWidget(Path("foreign.wgt"), "Foreign");
    fs::create_directories(Path("folder.wgt"));
    // Refused by its size before a byte is read, and refused after its first line.
    WriteFile(Path("huge.wgt"), ReadFile(foreign));
    // A sparse truncate makes the file one byte over 256 MiB (268435457 bytes) without writing it,
    // so only a check of the size can refuse it.
    ASSERT_EQ(::truncate(Path("huge.wgt").c_str(), (off_t{256} << 20) + 1), 0);
    // The explicit length of 9 keeps the two NUL bytes that a plain C string would cut off; the
    // widget text follows the picture header.
    WriteFile(Path("picture.wgt"), std::string("GIF89a\x01\0\0", 9) + ReadFile(foreign));
    struct Case {
        std::string file;
        std::vector<std::string> parts;
    };
    // A relative name is reported as given, without a folder. /proc/self/mem exists, but reading
    // it is expected to fail with an input/output error.
    const std::vector<Case> cases = {
        {Path("missing.wgt"), {"Open " + Path("missing.wgt") + " Error!", "No such file"}},
        {"missing.wgt", {"Open missing.wgt Error!"}},
        {Path("folder.wgt"), {"Open " + Path("folder.wgt") + " Error!", "Is a directory"}},
        {foreign, {foreign + ": This File is not saved by Brimble Zephra!"}},
        {"/proc/self/mem", {"/proc/self/mem", "Input/output error"}},
        {Path("huge.wgt"), {"Open " + Path("huge.wgt") + " Error!", "larger than the 256 MB"}},
        {Path("picture.wgt"), {"Open " + Path("picture.wgt") + " Error!", "not a widget file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file is tried with all three commands that read a widget, and each must fail with
        // exit 1, nothing on stdout and one matching line.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"html", c.file}, {"resources", c.file}, {"save", c.file, Path("out.wgt")}}) {
            const CRun run = Run(args);
            EXPECT_EQ(run.exit, 1) << args[0];
            EXPECT_EQ(run.out, "");
            ExpectOneLine(run, c.parts);
        }
    }
    EXPECT_FALSE(fs::exists(Path("out.wgt")));
}

TEST_F(ZephraTool, SaveCopiesSupportFilesAndRenamesOnAClash) {
    InstallComponent(Path("component"));
    const std::string sample = CopySample(Path("widget"));
    // Another picture of the same name already lies in the target folder.
    WriteFile(Path("site/bullet.gif"), "GIF89a someone else's picture");

    // The target folder already holds a different bullet.gif, so the save has to pick a new name
    // for the widget's picture.
    const CRun run = Run({"save", sample, Path("site/Menu.wgt")});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The stranger's picture is kept; the widget's copy gets -2 before the extension, and the
    // saved widget refers to bullet-2.gif.
    EXPECT_EQ(ReadFile(Path("site/bullet.gif")), "GIF89a someone else's picture");
    EXPECT_EQ(ReadFile(Path("site/bullet-2.gif")), ReadFile(Path("widget/bullet.gif")));
    EXPECT_EQ(ReadFile(Path("site/bulletover.gif")), ReadFile(Path("widget/bulletover.gif")));

    const std::string saved = ReadFile(Path("site/Menu.wgt"));
    EXPECT_TRUE(Contains(saved, "\r\nProgID = PlaquetServer.Zephra\r\n"));
    EXPECT_TRUE(Contains(saved, "\r\nTitle = Sample\r\n"));
    EXPECT_TRUE(Contains(saved, "\r\nLastUpdateTime = ")) << "stamped on save";
    const std::string body = ComponentBody(Path("site/Menu.wgt"), kHtmlFormLocal);
    // The saved widget's own body names the renamed picture next to the unrenamed one.
    EXPECT_TRUE(Contains(body, ",bullet-2.gif,bulletover.gif,")) << body;
    EXPECT_EQ(ReadFile(sample), ReadFile(kSampleData + "/Sample.wgt")) << "the source stays";
}

TEST_F(ZephraTool, ResourcesListsTheSupportFilesAsTheEditorShowsThem) {
    const std::string folder = Path("component");
    InstallComponent(folder);
    const std::string sample = CopySample(Path("widget"));

    CRun run = Run({"resources", sample});
    ASSERT_EQ(run.exit, 0) << run.err;
    // Each line gives name, source folder and web folder, tab-separated; the two fixed lines come
    // from the component folder and go to applet/.
    const std::string fixed = "zephracore.class\t" + folder + "/\tapplet/\n" + "zephracore.js\t" +
                              folder + "/\tapplet/\n";
    std::string expected = fixed;
    // Four items, each adding one bullet.gif line and two bulletover.gif lines, in that order.
    for (int item = 0; item < 4; ++item) {
        expected += "bullet.gif\t" + Path("widget") + "\timages/\n";
        expected += "bulletover.gif\t" + Path("widget") + "\timages/\n";
        expected += "bulletover.gif\t" + Path("widget") + "\timages/\n";
    }
    EXPECT_EQ(run.out, expected);

    // The list comes from the widget as it is now, not from the file: a picture deleted since
    // the save drops out.
    fs::remove(Path("widget/bulletover.gif"));
    // With bulletover.gif gone, only the bullet.gif lines remain: a missing picture is dropped,
    // not listed.
    run = Run({"resources", sample});
    ASSERT_EQ(run.exit, 0) << run.err;
    expected = fixed;
    for (int item = 0; item < 4; ++item)
        expected += "bullet.gif\t" + Path("widget") + "\timages/\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(ZephraTool, TemplatesListsTitleDescriptionAndPath) {
    const std::string folder = Path("component");
    RegisterWithTemplates(folder);
    // A foreign widget in the templates folder must not appear in the listing.
    WriteForeignWidget(folder + "/Foreign_PlaquetServer.Other.wgt", "Foreign");

    const CRun run = Run({"templates"});
    ASSERT_EQ(run.exit, 0) << run.err;
    CRecordingPrompt prompt;
    CPlaquet lister(prompt);
    ASSERT_TRUE(lister.CreateFromProgID(kPlaquetProgID));
    const CTemplateList list = lister.ListTemplates();
    // The in-process list gives three templates, and the tool's lines must match them field for
    // field, in order.
    ASSERT_EQ(list.m_titles.size(), 3u);
    std::string expected;
    for (size_t i = 0; i < list.m_titles.size(); ++i)
        expected +=
            list.m_titles[i] + "\t" + list.m_descriptions[i] + "\t" + list.m_paths[i] + "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(Contains(run.out, "Foreign"));
}

namespace {

// The support files a widget file names, as the component lists them after reading it: the
// bytes of each file other than the class file, in list order.
std::vector<std::string> SupportFileContents(const std::string& file) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    EXPECT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    EXPECT_TRUE(widget.ReadConfigFile(file)) << file;
    // The body is built before the resources are read, so the list is the one the component holds
    // after producing it.
    widget.GetHTMLBody(0, kHtmlFormLocal);
    std::vector<std::string> contents;
    // The loop starts at index 1, leaving out the class file at index 0, and reads each file from
    // its local folder.
    for (int16_t i = 1; i < widget.GetResourceNumber(); ++i)
        contents.push_back(
            ReadFile(widget.GetResourceLocalPath(i) + "/" + widget.GetResourceName(i)));
    return contents;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // Keeps the permission bits, setuid, setgid and sticky included; gives 0 when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST_F(ZephraTool, StoredFilesNeverCarryAFileFromOutsideTheirFolder) {
    InstallComponent(Path("component"));
    const std::string sample = CopySample(Path("widget"));
    // A widget folder received from someone: one image is a link to a secret elsewhere, the
    // other a link to a picture inside the folder, readable by its owner only.
    WriteFile(Path("secret"), "TOP SECRET");
    ::chmod(Path("secret").c_str(), 0600);
    fs::remove(Path("widget/bullet.gif"));
    // bullet.gif now links to a file outside the widget's folder that only its owner may read.
    fs::create_symlink(Path("secret"), Path("widget/bullet.gif"));
    WriteFile(Path("widget/art/over.gif"), ReadFile(kSampleData + "/bulletover.gif"));
    ::chmod(Path("widget/art/over.gif").c_str(), 0600);
    fs::remove(Path("widget/bulletover.gif"));
    // bulletover.gif is a relative link that resolves inside the folder, to a copy of the sample
    // picture with mode 0600.
    fs::create_symlink("art/over.gif", Path("widget/bulletover.gif"));

    fs::create_directories(Path("site"));
    CRun run = Run({"html", sample});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The picture linked from outside the folder is left out of the body, while the one linked
    // from inside is kept.
    EXPECT_FALSE(Contains(run.out, "bullet.gif")) << run.out;
    EXPECT_TRUE(Contains(run.out, "bulletover.gif")) << run.out;

    run = Run({"save", sample, Path("site/Menu.wgt")});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The outside file is not copied under its own name, and its content appears under no name at
    // all.
    EXPECT_FALSE(fs::exists(Path("site/bullet.gif")));
    for (const auto& entry : fs::directory_iterator(Path("site")))
        EXPECT_FALSE(Contains(ReadFile(entry.path().string()), "TOP SECRET")) << entry.path();
    // The copy keeps the permission bits of its source.
    EXPECT_EQ(ReadFile(Path("site/bulletover.gif")), ReadFile(kSampleData + "/bulletover.gif"));
    // The mode 0600 of the file the link leads to is carried over to the copy.
    EXPECT_EQ(ModeOf(Path("site/bulletover.gif")), 0600u);
}

TEST_F(ZephraTool, PathsMeanWhatTheSystemMakesOfThem) {
    InstallComponent(Path("component"));
    CopySample(Path("real"));
    fs::create_directories(Path("real/inner"));
    fs::create_symlink(Path("real/inner"), Path("lnk"));

    // "lnk/.." is real/, not the scratch folder a textual shortening would make of it.
    CRun run = Run({"html", "lnk/../Sample.wgt"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, ComponentBody(Path("real/Sample.wgt"), kHtmlFormLocal));
    // The output path is resolved the same way, so Out.wgt is written in real/ and not in the
    // scratch root.
    run = Run({"save", "real/Sample.wgt", "lnk/../Out.wgt"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(fs::exists(Path("real/Out.wgt")));
    EXPECT_FALSE(fs::exists(Path("Out.wgt")));

    // A backslash in a host path is part of a name.
    fs::copy_file(Path("real/Sample.wgt"), Path("real/a\\b.wgt"));
    // Run from real/, the backslash name is found as one file there, and its pictures are listed
    // from real/.
    run = Run({"resources", "a\\b.wgt"}, Path("real"));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "bullet.gif\t" + Path("real") + "\timages/\n")) << run.out;
    fs::create_directories(Path("site"));
    // Run from site/, the support pictures land in site/, beside the output file.
    run = Run({"save", Path("real/Sample.wgt"), "we\\Out.wgt"}, Path("site"));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(fs::exists(Path("site/we\\Out.wgt")));
    EXPECT_EQ(ReadFile(Path("site/bullet.gif")), ReadFile(kSampleData + "/bullet.gif"));
    EXPECT_FALSE(fs::exists(Path("site/we\\bullet.gif")));
}

TEST_F(ZephraTool, ASaveThatCannotBeCompletedSaysSoAndLosesNothing) {
    InstallComponent(Path("component"));
    const std::string sample = CopySample(Path("widget"));
    fs::create_directories(Path("site"));

    // A support file that cannot be copied (the file size limit stands in for a full disk):
    // exit 1, one line naming the file and the cause, the earlier widget untouched.
    WriteFile(Path("widget/bullet.gif"), std::string(200000, 'g'));
    WriteFile(Path("site/Menu.wgt"), "the earlier widget");
    {
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // process. The child keeps both the ignored signal and the limit through posix_spawn.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN); // inherited by the child
        struct rlimit limit = old;
        // The picture is 200000 bytes, twice this 100000-byte soft limit, so copying it must fail
        // part way. The widget file itself is small enough to pass.
        limit.rlim_cur = 100000;
        // The lower limit is set only around Start and restored right after it, before the wait,
        // so the test's own later writes are not bound by it.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const pid_t pid =
            Start({"save", sample, Path("site/Menu.wgt")}, Path("full.out"), Path("full.err"));
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        const CRun run = Finish(pid, Path("full.out"), Path("full.err"));
        EXPECT_EQ(run.exit, 1);
        // The line must name the output, say "support file", name the source picture and carry the
        // system's text for EFBIG.
        ExpectOneLine(run, {Path("site/Menu.wgt"), "support file", Path("widget/bullet.gif"),
                            std::strerror(EFBIG)});
    }
    // The earlier file at the output path is kept whole, and no picture was copied.
    EXPECT_EQ(ReadFile(Path("site/Menu.wgt")), "the earlier widget");
    EXPECT_FALSE(fs::exists(Path("site/bullet.gif")));
    CopySample(Path("widget2"));

    // The widget's own name is taken for it: the image of that name goes elsewhere.
    CRun run = Run({"save", Path("widget2/Sample.wgt"), Path("own/bullet.gif")});
    // The output is named like one of the widget's pictures; this first run fails only because
    // own/ does not exist yet.
    EXPECT_EQ(run.exit, 1) << "the folder does not exist";
    fs::create_directories(Path("own"));
    run = Run({"save", Path("widget2/Sample.wgt"), Path("own/bullet.gif")});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The widget file takes the name bullet.gif and starts with its own header, so the picture of
    // that name moves to bullet-2.gif.
    EXPECT_EQ(ReadFile(Path("own/bullet.gif")).rfind("========== Description Part Begin", 0), 0u);
    EXPECT_EQ(ReadFile(Path("own/bullet-2.gif")), ReadFile(kSampleData + "/bullet.gif"));

    // Checked before any support file is copied: a folder in the way, a read-only file, a name
    // too long. A long name the file system accepts is written.
    struct Case {
        std::string out;
        std::string cause;
    };
    // In t1 the output path is a folder, and in t2 it is a file with mode 0444. In t3 the name is
    // 252 n's plus ".wgt", 256 bytes, one more than a file name may have on common Linux file
    // systems.
    fs::create_directories(Path("t1/Menu.wgt"));
    fs::create_directories(Path("t2"));
    WriteFile(Path("t2/Menu.wgt"), "read-only widget");
    ::chmod(Path("t2/Menu.wgt").c_str(), 0444);
    fs::create_directories(Path("t3"));
    const std::vector<Case> cases = {
        {Path("t1/Menu.wgt"), "Is a directory"},
        {Path("t2/Menu.wgt"), "read-only"},
        {Path("t3/" + std::string(252, 'n') + ".wgt"), "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        run = Run({"save", Path("widget2/Sample.wgt"), c.out});
        EXPECT_EQ(run.exit, 1);
        ExpectOneLine(run, {c.cause});
        // No support file may appear beside any refused output.
        EXPECT_FALSE(fs::exists(FolderOf(c.out) + "/bullet.gif"));
    }
    EXPECT_EQ(ReadFile(Path("t2/Menu.wgt")), "read-only widget");
    // 251 n's with no extension stays within the limit, so this save succeeds.
    run = Run({"save", Path("widget2/Sample.wgt"), Path("t3/" + std::string(251, 'n'))});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(fs::exists(Path("t3/" + std::string(251, 'n'))));

    // Saving over a link writes the file it leads to; the support files go beside that file.
    fs::create_directories(Path("linked"));
    WriteFile(Path("target/Real.wgt"), "old");
    // The link is relative to linked/ and leads to target/Real.wgt.
    fs::create_symlink("../target/Real.wgt", Path("linked/Menu.wgt"));
    run = Run({"save", Path("widget2/Sample.wgt"), Path("linked/Menu.wgt")});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The link itself is still a link; the file it leads to holds the new widget, and the pictures
    // go to target/.
    EXPECT_TRUE(fs::is_symlink(Path("linked/Menu.wgt")));
    EXPECT_TRUE(Contains(ReadFile(Path("target/Real.wgt")), "Title = Sample"));
    EXPECT_EQ(ReadFile(Path("target/bullet.gif")), ReadFile(kSampleData + "/bullet.gif"));
    // Read through the link, the saved widget names pictures with the same contents as the source
    // widget's.
    EXPECT_EQ(SupportFileContents(Path("linked/Menu.wgt")),
              SupportFileContents(Path("widget2/Sample.wgt")));
}

TEST_F(ZephraTool, MenusThatCannotBeReadAreNeverSavedOverAsEmpty) {
    RegisterWithTemplates(Path("component"));
    const std::string sample = CopySample(Path("widget"));
    const std::string text = ReadFile(sample);
    const size_t item = text.find("I0-2 = ");
    ASSERT_NE(item, std::string::npos);
    // Cuts the I0-2 line, up to and including its newline, out of the widget's menu data.
    WriteFile(sample, text.substr(0, item) + text.substr(text.find('\n', item) + 1));

    // html still succeeds and prints the applet, with one warning line on stderr.
    CRun run = Run({"html", sample});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("zephra: warning: " + sample + ": its menus could not be read", 0), 0u)
        << run.err;
    EXPECT_TRUE(Contains(run.out, "<applet")) << run.out;

    WriteFile(Path("site/Menu.wgt"), "the earlier widget");
    // save fails rather than write the damaged menus over the existing file, which keeps its
    // content.
    run = Run({"save", sample, Path("site/Menu.wgt")});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {sample, "its menus could not be read", Path("site/Menu.wgt")});
    EXPECT_EQ(ReadFile(Path("site/Menu.wgt")), "the earlier widget");

    // A new widget from a damaged template is refused rather than written without menus.
    const std::string ocean = Path("component/Ocean_PlaquetServer.Zephra.wgt");
    const std::string oceanText = ReadFile(ocean);
    const size_t oceanItem = oceanText.find("I0-1 = ");
    ASSERT_NE(oceanItem, std::string::npos);
    // The template's I0-1 line is cut the same way; new must refuse and leave no file.
    WriteFile(ocean, oceanText.substr(0, oceanItem) +
                         oceanText.substr(oceanText.find('\n', oceanItem) + 1));
    run = Run({"new", Path("site/Sea.wgt"), "--template", "Ocean"});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {ocean, "its menus could not be read", Path("site/Sea.wgt")});
    EXPECT_FALSE(fs::exists(Path("site/Sea.wgt")));
}

TEST_F(ZephraTool, ListedFieldsEscapeTabsLineBreaksAndBackslashes) {
    const std::string folder = Path("component");
    RegisterWithTemplates(folder);
    // The description holds a real tab and a real backslash.
    CRun run = Run({"new", folder + "/Odd_PlaquetServer.Zephra.wgt", "--title", "Odd",
                    "--description", "tab\there, back\\slash"});
    ASSERT_EQ(run.exit, 0) << run.err;
    run = Run({"templates"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // In the listing, a tab becomes \t and a backslash becomes \\, so a field can never split the
    // three tab-separated columns.
    EXPECT_TRUE(Contains(run.out, "\nOdd\ttab\\there, back\\\\slash\t" + folder +
                                      "/Odd_PlaquetServer.Zephra.wgt\n"))
        << run.out;

    CopySample(Path("wid\\get"));
    run = Run({"resources", Path("wid\\get/Sample.wgt")});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The folder path in a resources line is escaped the same way, each backslash doubled.
    EXPECT_TRUE(Contains(run.out, "\nbullet.gif\t" + ReplaceAll(Path("wid\\get"), "\\", "\\\\") +
                                      "\timages/\n"))
        << run.out;
    run = Run({"resources", "--help"});
    // The help text names the escapes the listings use.
    EXPECT_TRUE(Contains(run.out, "\\t, \\r, \\n and \\\\")) << run.out;
}

TEST_F(ZephraTool, ConcurrentSavesIntoOneFolderKeepEachWidgetsOwnFiles) {
    InstallComponent(Path("component"));
    // Two widgets whose different pictures have the same names.
    const std::string a = CopySample(Path("a"));
    // Each folder's pictures hold their own letter and name, so their contents show whose pictures
    // a saved widget refers to.
    const std::string b = CopySample(Path("b"));
    for (const char* name : {"bullet.gif", "bulletover.gif"}) {
        WriteFile(Path(std::string("a/") + name), std::string("A ") + name);
        WriteFile(Path(std::string("b/") + name), std::string("B ") + name);
    }
    // b gets another title, so when both saves share one output, the title shows which one was
    // written last.
    WriteFile(b, ReplaceAll(ReadFile(b), "Title = Sample", "Title = Other"));
    const std::vector<std::string> ownA = SupportFileContents(a);
    const std::vector<std::string> ownB = SupportFileContents(b);
    ASSERT_NE(ownA, ownB);

    // Six rounds, each in a fresh folder, give the overlapping saves more chances to collide.
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string dst = Path("dst" + std::to_string(round));
        fs::create_directories(dst);
        // Into one folder under two names, then both under one name.
        for (const bool sameTarget : {false, true}) {
            const std::string outA = dst + (sameTarget ? "/Same.wgt" : "/A.wgt");
            const std::string outB = dst + (sameTarget ? "/Same.wgt" : "/B.wgt");
            // Both children start before either is waited on, so the two saves run at the same
            // time, each with its own capture files.
            const pid_t pa = Start({"save", a, outA}, dst + ".a.out", dst + ".a.err");
            const pid_t pb = Start({"save", b, outB}, dst + ".b.out", dst + ".b.err");
            const CRun ra = Finish(pa, dst + ".a.out", dst + ".a.err");
            const CRun rb = Finish(pb, dst + ".b.out", dst + ".b.err");
            ASSERT_EQ(ra.exit, 0) << ra.err;
            ASSERT_EQ(rb.exit, 0) << rb.err;
            if (!sameTarget) {
                EXPECT_EQ(SupportFileContents(outA), ownA);
                EXPECT_EQ(SupportFileContents(outB), ownB);
            } else {
                // Whichever save came last, the widget names its own pictures.
                const bool isB = Contains(ReadFile(outA), "Title = Other");
                // Whichever widget file ended up at the shared output, the pictures it names must
                // be its own, not the other's.
                EXPECT_EQ(SupportFileContents(outA), isB ? ownB : ownA);
            }
        }
    }
}

TEST_F(ZephraTool, SameFileThroughAnotherSpellingIsNotCopiedAgain) {
    InstallComponent(Path("component"));
    const std::string sample = CopySample(Path("widget"));
    // alias is a link to widget/, and widget/.// is the same folder spelled out, so both outputs
    // land in the source's own folder.
    fs::create_symlink(Path("widget"), Path("alias"));
    for (const std::string& out : {Path("alias/Out.wgt"), Path("widget/.//Out2.wgt")}) {
        SCOPED_TRACE(out);
        const CRun run = Run({"save", sample, out});
        ASSERT_EQ(run.exit, 0) << run.err;
    }
    // No name with -2 appears, so pictures that were already the same file were not copied again
    // under new names.
    for (const auto& entry : fs::directory_iterator(Path("widget")))
        EXPECT_FALSE(Contains(entry.path().filename().string(), "-2")) << entry.path();
}

TEST_F(ZephraTool, ParallelRegistrationsLeaveAllOrNothing) {
    const std::string library = CopyComponent(Path("component"));
    constexpr int kRuns = 20;
    std::vector<pid_t> pids;
    // Twenty runs start at once, alternating register and unregister for the same library, and
    // each must exit 0.
    for (int i = 0; i < kRuns; ++i) {
        const std::string tag = Path("reg" + std::to_string(i));
        pids.push_back(
            Start({i % 2 == 0 ? "register" : "unregister", library}, tag + ".out", tag + ".err"));
    }
    for (int i = 0; i < kRuns; ++i) {
        const std::string tag = Path("reg" + std::to_string(i));
        const CRun run = Finish(pids[static_cast<size_t>(i)], tag + ".out", tag + ".err");
        EXPECT_EQ(run.exit, 0) << run.err;
    }
    const std::string classKey = "CLSID\\{3673BDD0-F2E8-11D2-9EA9-0000E8E0AEB1}";
    const std::vector<std::string> keys = {"PlaquetServer.Zephra", "PlaquetServer.Zephra\\CLSID",
                                           classKey, classKey + "\\ProgID",
                                           classKey + "\\InProcServer32"};
    size_t present = 0;
    for (const std::string& key : keys) {
        CRegKey k;
        present += k.Open(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS ? 1 : 0;
    }
    // Counts which of the five keys exist; either none or all five must be present after the race.
    EXPECT_TRUE(present == 0 || present == keys.size()) << present << " of the keys";

    // A final unregister must remove every key, whatever the race left.
    const CRun run = Run({"unregister", library});
    EXPECT_EQ(run.exit, 0) << run.err;
    for (const std::string& key : keys) {
        CRegKey k;
        EXPECT_EQ(k.Open(HKEY_CLASSES_ROOT, key), ERROR_FILE_NOT_FOUND) << key;
    }
}

TEST_F(ZephraTool, RegistryFilesThatAreNotFilesAreRefused) {
    const std::string library = CopyComponent(Path("component"));
    fs::create_directories(RegistryFolder());
    const std::string hive = RegistryFolder() + "/HKEY_CLASSES_ROOT.reg";

    // A FIFO would block every command, a link to /dev/zero would be read without end.
    ASSERT_EQ(::mkfifo(hive.c_str(), 0644), 0);
    CRun run = Run({"templates"});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {hive, "not a regular file"});
    fs::remove(hive);
    // A link to /dev/zero in place of the registry file is refused the same way, by register.
    fs::create_symlink("/dev/zero", hive);
    run = Run({"register", library});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {hive, "not a regular file"});
    fs::remove(hive);

    // The lock file is not followed through a link.
    WriteFile(Path("victim"), "untouched");
    fs::remove(hive + ".lock");
    // With the lock file a link to an ordinary file, register fails, and the file the link leads
    // to keeps its content.
    fs::create_symlink(Path("victim"), hive + ".lock");
    run = Run({"register", library});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {hive + ".lock", "not a regular file"});
    EXPECT_EQ(ReadFile(Path("victim")), "untouched");
    fs::remove(hive + ".lock");

    // A registry folder that is a file is said to be one, not "not registered".
    WriteFile(Path("plain"), "x");
    ::setenv("ZEPHRA_REGISTRY_DIR", Path("plain").c_str(), 1);
    // The registry variable points at a plain file for this one run and is set back to the test's
    // registry folder right after.
    run = Run({"templates"});
    ::setenv("ZEPHRA_REGISTRY_DIR", RegistryFolder().c_str(), 1);
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {Path("plain"), "not a folder"});
    EXPECT_FALSE(Contains(run.err, "not registered")) << run.err;
}

// ---- publish, check and the HTML5 block

class ZephraPublish : public ZephraTool {
protected:
    void SetUp() override {
        ZephraTool::SetUp();
        // The menu script lies beside the component, as the build and installations put it.
        const std::string library = InstallComponent(Path("component"));
        // The menu script is copied beside the installed library; publish copies it from there
        // into applet/.
        fs::copy_file(std::string(ZEPHRA_BIN_DIR) + "/zephracore.js",
                      FolderOf(library) + "/zephracore.js");
        m_sample = CopySample(Path("widget"));
    }

    // The sample with the web folder of its item images replaced.
    std::string SampleWithImagesAt(const std::string& webFolder) {
        // Every occurrence of the three images/ web folders is replaced with webFolder; the sample
        // is rewritten in place and its path returned.
        WriteFile(m_sample, ReplaceAll(ReadFile(m_sample), ",images/,images/,images/,",
                                       "," + webFolder + "," + webFolder + "," + webFolder + ","));
        return m_sample;
    }

    std::string Html5Body(const std::string& file, int16_t form) {
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        EXPECT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        EXPECT_TRUE(widget.ReadConfigFile(file));
        // The component's HTML5 body for the file, computed in this process, for comparison with
        // publish and html --html5.
        return widget.GetHTML5Body(form);
    }

    // Every regular file under folder, relative to it, sorted.
    std::vector<std::string> FilesUnder(const std::string& folder) {
        std::vector<std::string> files;
        std::error_code ec;
        // An error, such as a missing folder, ends the walk and returns what was found so far.
        // Links are listed as files, and links to folders are not followed.
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() || it->is_symlink())
                files.push_back(fs::relative(it->path(), folder).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string m_sample;
};

TEST_F(ZephraPublish, WritesAFolderThatMirrorsTheWebPathsAndSkipsWhatIsThere) {
    const std::string site = Path("site");
    CRun run = Run({"publish", m_sample, site});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The site mirrors the web paths: the page at the top, the script under applet/ and the
    // pictures under images/.
    EXPECT_EQ(FilesUnder(site),
              (std::vector<std::string>{"Sample.html", "applet/zephracore.js", "images/bullet.gif",
                                        "images/bulletover.gif"}));
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), ReadFile(kSampleData + "/bullet.gif"));
    EXPECT_EQ(ReadFile(site + "/applet/zephracore.js"),
              ReadFile(std::string(ZEPHRA_BIN_DIR) + "/zephracore.js"));
    EXPECT_TRUE(Contains(run.out, "written\timages/bullet.gif\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "written\tSample.html\n")) << run.out;

    const std::string page = ReadFile(site + "/Sample.html");
    for (const std::string part :
         {"<!DOCTYPE html>", "<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "<title>Sample</title>", "<script src=\"applet/zephracore.js\" defer></script>"})
        EXPECT_TRUE(Contains(page, part)) << part << "\n" << page;
    // The page holds the component's HTML5 web body and no applet element.
    EXPECT_TRUE(Contains(page, Html5Body(m_sample, kHtmlFormWeb))) << page;
    EXPECT_FALSE(Contains(page, "<applet"));

    // Publishing again finds everything in place.
    run = Run({"publish", m_sample, site});
    // The second publish writes nothing and reports each file as unchanged.
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_FALSE(Contains(run.out, "written")) << run.out;
    EXPECT_TRUE(Contains(run.out, "unchanged\timages/bulletover.gif\n")) << run.out;

    // Another file under a published name is kept unless the author says so.
    WriteFile(site + "/images/bullet.gif", "mine");
    // With a changed picture and the page removed, publish refuses as a whole, so even the missing
    // page is not written.
    fs::remove(site + "/Sample.html");
    run = Run({"publish", m_sample, site});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {"images/bullet.gif", "--replace", "nothing was written"});
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), "mine");
    EXPECT_FALSE(fs::exists(site + "/Sample.html")) << "nothing is written when one file clashes";

    // --replace overwrites the changed picture, while the script, still the same, is reported as
    // unchanged.
    run = Run({"publish", m_sample, site, "--replace"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(ReadFile(site + "/images/bullet.gif"), ReadFile(kSampleData + "/bullet.gif"));
    EXPECT_TRUE(Contains(run.out, "written\timages/bullet.gif\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "unchanged\tapplet/zephracore.js\n")) << run.out;
}

TEST_F(ZephraPublish, NeverWritesOutsideTheFolder) {
    struct Case {
        const char* name;
        std::string webFolder;
        std::function<void(const std::string& site)> prepare;
        std::string said;
    };
    const std::string outside = Path("outside");
    fs::create_directories(outside);
    // The first three cases fail on the web path alone, before site exists. The link cases prepare
    // site/images as a link to outside, or put a link at the picture's own name.
    const Case cases[] = {
        {"dot-dot", "../images/", [](const std::string&) {}, "'..'"},
        {"dot-dot inside", "images/../../x/", [](const std::string&) {}, "'..'"},
        {"absolute", outside + "/", [](const std::string&) {}, "absolute"},
        {"link to a folder outside", "images/",
         [&](const std::string& site) {
             fs::create_directories(site);
             fs::create_directory_symlink(outside, site + "/images");
         },
         "leads out of the folder"},
        {"link at the file", "images/",
         [&](const std::string& site) {
             fs::create_directories(site + "/images");
             WriteFile(outside + "/victim.gif", "keep");
             fs::create_symlink(outside + "/victim.gif", site + "/images/bullet.gif");
         },
         "a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string site = Path(std::string("site-") + c.name);
        CopySample(Path(std::string("w-") + c.name));
        m_sample = Path(std::string("w-") + c.name + "/Sample.wgt");
        SampleWithImagesAt(c.webFolder);
        // The site is prepared before the run, and its listing before the run is what it must
        // still hold afterwards.
        c.prepare(site);
        const std::vector<std::string> before = FilesUnder(site);
        const CRun run = Run({"publish", m_sample, site, "--replace"});
        EXPECT_EQ(run.exit, 1) << run.out;
        ExpectOneLine(run, {c.said});
        EXPECT_EQ(FilesUnder(site), before) << "nothing is written";
        // The outside folder must stay empty, except for the victim file of the last case, whose
        // content must be unchanged.
        EXPECT_EQ(FilesUnder(outside), (c.name == std::string("link at the file")
                                            ? std::vector<std::string>{"victim.gif"}
                                            : std::vector<std::string>{}));
        if (fs::exists(outside + "/victim.gif")) {
            EXPECT_EQ(ReadFile(outside + "/victim.gif"), "keep");
        }
        // Relative web paths such as ../images/ must not create folders in the scratch root
        // either.
        EXPECT_FALSE(fs::exists(Path("images"))) << run.out;
        EXPECT_FALSE(fs::exists(Path("x"))) << run.out;
    }
}

TEST_F(ZephraPublish, FullUrlsAreLeftToTheirSiteAndUsageIsChecked) {
    // A full URL is left to its own site: the picture is reported as not copied, and the page
    // links to it unchanged.
    SampleWithImagesAt("https://cdn.example.com/img/");
    const std::string site = Path("site");
    CRun run = Run({"publish", m_sample, site});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "not copied\thttps://cdn.example.com/img/bullet.gif\n"))
        << run.out;
    EXPECT_EQ(FilesUnder(site), (std::vector<std::string>{"Sample.html", "applet/zephracore.js"}));
    EXPECT_TRUE(
        Contains(ReadFile(site + "/Sample.html"), "https://cdn.example.com/img/bullet.gif"));

    // A missing folder argument and an unknown option are usage errors, exit 2.
    EXPECT_EQ(Run({"publish", m_sample}).exit, 2);
    EXPECT_EQ(Run({"publish", m_sample, site, "--force"}).exit, 2);
    WriteFile(Path("plain"), "x");
    // A target that is a file fails with exit 1 and one line saying it is not a folder.
    run = Run({"publish", m_sample, Path("plain")});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {"plain", "not a folder"});
}

TEST_F(ZephraPublish, HtmlPrintsTheHtml5FormOfTheComponent) {
    // --html5 prints the component's HTML5 body, in the local form or, with --web, in the web
    // form; --web alone still prints the applet form.
    for (const auto& [flags, form] : std::vector<std::pair<std::vector<std::string>, int16_t>>{
             {{"--html5"}, kHtmlFormLocal}, {{"--html5", "--web"}, kHtmlFormWeb}}) {
        std::vector<std::string> args = {"html", m_sample};
        args.insert(args.end(), flags.begin(), flags.end());
        const CRun run = Run(args);
        ASSERT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(run.out, Html5Body(m_sample, form));
        EXPECT_TRUE(Contains(run.out, "<nav aria-label=\"Sample\" data-zephra")) << run.out;
    }
    // The design's form is untouched by the other one being asked for.
    EXPECT_EQ(Run({"html", m_sample, "--web"}).out, ComponentBody(m_sample, kHtmlFormWeb));
}

TEST_F(ZephraPublish, CheckListsFindingsAndTellsThemByItsExitStatus) {
    // White on the sample's blue reads well; a link to a script and a grey mouse-over do not.
    CRun run = Run({"check", m_sample});
    // The unchanged sample has no findings: exit 0 and nothing on stdout.
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    std::string text = ReadFile(m_sample);
    // Item 1 gets a javascript: link, and item 2 takes item 1's label.
    text = ReplaceAll(text, "I0-1 = Home,Back to the start page,index.html,",
                      "I0-1 = Home,Back to the start page,javascript:go(),");
    text = ReplaceAll(text, "I0-2 = Products,", "I0-2 = Home,");
    WriteFile(m_sample, text);
    run = Run({"check", m_sample});
    EXPECT_EQ(run.exit, 1) << run.err;
    // Each finding is one tab-separated line: item number and label, a column shown as -, the
    // finding, and a last column shown as -. Findings make the exit status 1 with nothing on
    // stderr.
    EXPECT_EQ(run.out, "1.1 Home\t-\tjavascript: link, which the menu does not follow\t-\n"
                       "1.2 Home\t-\tsame label as item 1 of its menu\t-\n");
    EXPECT_EQ(run.err, "");

    // A missing or extra argument exits 2, and an unreadable file exits 1 with one line naming it.
    EXPECT_EQ(Run({"check"}).exit, 2);
    EXPECT_EQ(Run({"check", m_sample, "extra"}).exit, 2);
    run = Run({"check", Path("missing.wgt")});
    EXPECT_EQ(run.exit, 1);
    ExpectOneLine(run, {"missing.wgt"});
}
