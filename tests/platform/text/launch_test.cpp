/*
 * Tests SplitCommandLine and LaunchProgram. SplitCommandLine cuts a line into words by shell
 * quoting rules: single quotes keep everything, double quotes and bare backslashes escape, and
 * variables, ~, wildcards and operators stay literal words. It fails, leaving the vector empty, on
 * an unclosed quote or a trailing backslash. LaunchProgram runs a program with arguments in an
 * optional folder and returns an empty string on success or a text saying why it failed.
 */
#include "platform/file/launch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SplitCommandLine, SplitsAsAShellWithoutExpandingAnything) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  firefox  ", {"firefox"}},
        {"chromium --no-sandbox\t--new-window", {"chromium", "--no-sandbox", "--new-window"}},
        {"'/opt/My Browser/run' -x", {"/opt/My Browser/run", "-x"}},
        {"\"/opt/My Browser/run\" \"a \\\"b\\\" \\\\ \\$HOME\"",
         {"/opt/My Browser/run", "a \"b\" \\ $HOME"}},
        {"/opt/My\\ Browser/run", {"/opt/My Browser/run"}},
        {"run $HOME ~ *.htm ; rm -rf x | y",
         {"run", "$HOME", "~", "*.htm", ";", "rm", "-rf", "x", "|", "y"}},
        {"a'b c'd\"e f\"", {"ab cde f"}},
        {"''", {""}},
        {"\"in \\n\"", {"in \\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The vector starts with a stale word to show that a call replaces its content rather than
        // appending to it.
        std::vector<std::string> words = {"stale"};
        EXPECT_TRUE(SplitCommandLine(c.text, words));
        EXPECT_EQ(words, c.words);
    }
    for (const char* broken : {"'open", "\"open", "trailing\\"}) {
        SCOPED_TRACE(broken);
        std::vector<std::string> words = {"stale"};
        EXPECT_FALSE(SplitCommandLine(broken, words));
        EXPECT_TRUE(words.empty());
    }
}

TEST(LaunchProgram, ReportsWhatFailsAtOnceAndNothingElse) {
    // The scripts below are written here and the whole folder is removed at the end.
    char templ[] = "/tmp/zephra-launch-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string dir = templ;
    auto script = [&](const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
        return path;
    };
    // The script logs its working folder and each argument on its own line, so "a b" must arrive
    // as one argument and the folder as given.
    const std::string ok = script("ok", "printf '%s\\n' \"$PWD\" \"$@\" > \"$0.log\"\n");
    // Output on standard error with exit status 0 still counts as success.
    const std::string noisy = script("noisy", "echo 'all is well' >&2\nexit 0\n");
    const std::string failing =
        script("failing", "echo >&2\necho '  Missing X server or $DISPLAY  ' >&2\nexit 3\n");
    const std::string silent = script("silent", "exit 4\n");
    const std::string killed = script("killed", "kill -9 $$\n");

    EXPECT_EQ(LaunchProgram({ok, "a b", "page.htm"}, dir, 2000), "");
    std::ifstream log(ok + ".log");
    std::string folder, first, second;
    std::getline(log, folder);
    std::getline(log, first);
    std::getline(log, second);
    EXPECT_EQ(folder, dir);
    EXPECT_EQ(first, "a b");
    EXPECT_EQ(second, "page.htm");

    EXPECT_EQ(LaunchProgram({noisy}, {}, 2000), "");
    // The failing script's standard error starts with an empty line and pads its message with
    // spaces; the result is the message alone, trimmed.
    EXPECT_EQ(LaunchProgram({failing}, {}, 2000), "Missing X server or $DISPLAY");
    // Without any standard error the result falls back to the exit status, and for a killed
    // process to the signal number.
    EXPECT_EQ(LaunchProgram({silent}, {}, 2000), "exit status 4");
    EXPECT_EQ(LaunchProgram({killed}, {}, 2000), "killed by signal 9");
    // A missing program and a missing working folder both give the system's text for that error,
    // and a folder run as a program gives "Permission denied".
    EXPECT_EQ(LaunchProgram({dir + "/none"}, {}, 2000), "No such file or directory");
    EXPECT_EQ(LaunchProgram({ok}, dir + "/no-folder", 2000), "No such file or directory");
    EXPECT_EQ(LaunchProgram({dir}, {}, 2000), "Permission denied");
    fs::remove_all(dir);
}
