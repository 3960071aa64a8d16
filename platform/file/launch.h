#pragma once
// Starting a program the author chose (a browser) without a shell, and telling whether it failed
// at once. No Qt here: the editor and the component both launch browsers.

#include <string>
#include <string_view>
#include <vector>

// Splits text into words as a POSIX shell splits a simple command, without running one: blanks
// separate words; '...' keeps everything literally; "..." keeps everything but \" \\ \$ \` and
// a backslash-newline; outside quotes a backslash keeps the next character. Nothing is expanded
// ($, ~, *, ; and | are plain characters). false when a quote is not closed or text ends with a
// lone backslash; words is then empty.
bool SplitCommandLine(std::string_view text, std::vector<std::string>& words);

// Starts argv[0] with the arguments argv (a name without '/' is looked for on $PATH) in
// workingFolder (the current folder when empty), with its standard error going to a private
// file, and waits up to graceMs milliseconds for it to end. The program is not waited for
// beyond that; it is reaped when it ends.
// Returns "" when it started and did not end with an error within the wait (ended with status 0,
// or still running); otherwise one line: the cause it could not be started (strerror), or the
// first non-empty line of its error output, or "exit status N" / "killed by signal N".
std::string LaunchProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                          int graceMs);
