/*
 * Implements the zephra subcommands: each Run function parses its arguments, binds the component
 * through CPlaquet, reads or writes a widget file and prints HTML or tab-separated records to
 * standard output. Every command body runs inside Guard, which turns a thrown CToolError,
 * CBindingException or bad_alloc into one stderr line and an exit status. The CContext handed to
 * the body carries the command name and the subject that failure lines name, so bodies update
 * m_strSubject before each step that can fail. Bind must come before OpenWidget or
 * OpenWholeWidget; what the binding says through IPrompt is gathered by CCollectingPrompt and
 * folded into the failure line. Commands() holds the table that FindCommand searches and ShowHelp
 * prints from.
 */
#include "tools/zephra/commands.h"

#include "binding/plaquet.h"
#include "binding/publishfolder.h"
#include "binding/widgetrules.h"
#include "platform/com/runtime.h"
#include "platform/file/atomicfile.h"
#include "platform/registry/registry.h"
#include "platform/text/pathutil.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// File name joined to the folder of the running binary by DefaultLibraryPath when register or
// unregister gets no LIBRARY.
constexpr const char* kLibraryName = "PlaquetZephra.so";

// Ends a command: exit status and the text for stderr (without the "zephra: " prefix).
struct CToolError {
    // The status Guard returns; kExitUsage also makes Guard put the command name into the prefix,
    // as in "zephra save: ...".
    int m_nExit;
    // Guard appends a newline when the text lacks one, so callers may pass it with or without.
    std::string m_strText;
    bool m_bHelpHint = false; // point at the command's --help
};

// General failure: exit kExitFailure, message prefixed only by "zephra: ", no help hint.
[[noreturn]] void Fail(std::string text) {
    throw CToolError{kExitFailure, std::move(text)};
}

// Usage failure: exit kExitUsage, and Guard adds the "(try 'zephra CMD --help')" hint.
[[noreturn]] void UsageError(std::string text) {
    throw CToolError{kExitUsage, std::move(text), true};
}

// A refused value, told with the editor's own message, on one line: the message's own line
// breaks become spaces.
[[noreturn]] void RefusedValue(std::string_view message) {
    // Trailing line breaks are dropped before inner ones become spaces, so "too long\r\nuse
    // letters\n" ends as "too long  use letters" with no trailing space.
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // Exit status is that of a usage error, but without the help hint, since the editor's message
    // already says what the value must be.
    throw CToolError{kExitUsage, text, false};
}

// A field of a tab-separated line: tab, CR, LF and backslash are written as \t, \r, \n and
// \\, so every record is one line and every field stays in its column.
std::string EscapeField(std::string_view field) {
    // The reserve is only the unescaped size; each escape adds one more character, so a field of
    // a, TAB, b and one backslash comes out as the six characters a\tb\\.
    std::string out;
    out.reserve(field.size());
    for (const char c : field) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Fields are escaped, joined by tabs and closed by a newline; empty fields still keep their
// column, so {"x.gif", "", ""} gives "x.gif", two tabs and a newline.
std::string Record(std::initializer_list<std::string_view> fields) {
    std::string line;
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            line += '\t';
        first = false;
        line += EscapeField(field);
    }
    return line + '\n';
}

// Prints to stderr only; the command goes on and its exit status is unchanged.
void Warn(const std::string& text) {
    std::fprintf(stderr, "zephra: warning: %s\n", text.c_str());
}

// The command line has no message box: what the binding says is kept and put into the one line
// that reports the failure.
class CCollectingPrompt : public IPrompt {
public:
    // Each message is joined to the earlier ones with "; ", so "a" then "b" are kept as "a; b".
    void Message(const std::string& text) override {
        if (!m_strText.empty())
            m_strText += "; ";
        m_strText += text;
    }
    // Hands back what was gathered and empties the buffer, so a later failure reports only the
    // messages said after this call.
    std::string Take() { return std::exchange(m_strText, std::string()); }

private:
    std::string m_strText;
};

// What a running command works on, for the failure line of an automation error.
struct CContext {
    // Put into the usage-failure prefix and into the help hint by Guard.
    std::string m_strCommand;
    // Named in binding and out-of-memory failure lines; empty until the body sets it, and bodies
    // change it as they move from one file to the next.
    std::string m_strSubject;
};

// ---- arguments ----

struct COptionRule {
    // Compared exactly with the argument text before any '='.
    const char* pszName; // "--web"
    // False for flags: such an option rejects "=value" and is stored with an empty value.
    bool bTakesValue;
};

struct CParsedArguments {
    // Arguments that are not options, in the order given.
    std::vector<std::string> m_positional;
    // A flag is stored with an empty value, so Has, not Value, tells whether it was given.
    std::map<std::string, std::string> m_values; // options given, with their values
    // Set by --help or -h; parsing stops there and no other check is made.
    bool m_bHelp = false;

    bool Has(const std::string& option) const { return m_values.count(option) != 0; }
    // def is returned only when the option is absent: "--title=" yields an empty string, not def.
    std::string Value(const std::string& option, std::string def = {}) const {
        const auto it = m_values.find(option);
        return it == m_values.end() ? std::move(def) : it->second;
    }
};

// Options may come anywhere, as "--name value" or "--name=value"; "--" ends them. A later
// option replaces an earlier one of the same name.
// required names the positional arguments that must be there, in order; maxPositional counts
// the optional ones too.
CParsedArguments ParseArguments(const CArguments& args, std::initializer_list<COptionRule> rules,
                                std::initializer_list<const char*> required, size_t maxPositional) {
    // Errors are raised through UsageError as soon as they are met, so the first bad argument is
    // the one reported.
    CParsedArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument or a lone "-" counts as positional; any other argument starting with
        // '-' is looked up as an option, so "-x" is an unknown option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.m_positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returning here skips every later check, so "--help" shows help even with unknown options
        // or missing arguments around it.
        if (arg == "--help" || arg == "-h") {
            parsed.m_bHelp = true;
            return parsed;
        }
        // Without '=', eq is npos and name is the whole argument.
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const COptionRule* rule = nullptr;
        // A linear search over the few rules of one command; a name matching no rule is a usage
        // error below.
        for (const COptionRule& s : rules) {
            if (name == s.pszName)
                rule = &s;
        }
        if (rule == nullptr)
            UsageError("unknown option '" + name + "'");
        if (!rule->bTakesValue) {
            if (eq != std::string::npos)
                UsageError("option '" + name + "' takes no value");
            // Leaves an empty value; given twice, the flag stays set.
            parsed.m_values[name].clear();
        } else if (eq != std::string::npos) {
            parsed.m_values[name] = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with '-': "--title --web"
            // sets the title to "--web".
            parsed.m_values[name] = args[++i];
        } else {
            UsageError("option '" + name + "' needs a value");
        }
    }
    // Names the first missing argument: with {"FILE.wgt", "OUT.wgt"} and one positional, the
    // message is "missing OUT.wgt".
    if (parsed.m_positional.size() < required.size())
        UsageError(std::string("missing ") + required.begin()[parsed.m_positional.size()]);
    // Names the first surplus argument, the one at index maxPositional.
    if (parsed.m_positional.size() > maxPositional)
        UsageError("unexpected argument '" + parsed.m_positional[maxPositional] + "'");
    return parsed;
}

// ---- files ----

// The full path the component gets: it takes the folder of a path as the folder of the file.
// Nothing is shortened by text: "link/../x" must stay what the system makes of it.
std::string FullPath(const std::string& path) {
    // Empty and absolute paths pass unchanged; "a/b.wgt" run from /home/u becomes
    // "/home/u/a/b.wgt".
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // When the working folder cannot be found, the relative path is passed on as given.
    return ec ? path : cwd.string() + "/" + path;
}

// Why a file cannot be read, as far as the file system tells.
std::string ReadFailureCause(const std::string& path) {
    // Checks run from the broadest to the narrowest: existence, kind, read permission, size and
    // then the header, and the first that fails is reported.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    // A file larger than kMaxWidgetFileSize is reported with ReadTextFileCause's text for EFBIG.
    if (st.st_size > kMaxWidgetFileSize)
        return ReadTextFileCause(EFBIG);
    // The readers take only files that start as widget files do.
    if (std::FILE* file = std::fopen(path.c_str(), "rbe")) {
        // Only the first 4096 bytes are read; the first line ends at the first CR or LF and is
        // compared ignoring case, so the header check works on both line-ending styles.
        char head[4096];
        const size_t n = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        const std::string_view text(head, n);
        const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
        std::string lower(first);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An empty file (n == 0) skips the header test and falls through to the generic cause.
        if (n > 0 && lower != "========== description part begin ==========")
            return ReadTextFileCause(EILSEQ);
    }
    return "cannot be opened";
}

// Why a file cannot be created at path, as far as the file system tells.
std::string WriteFailureCause(const std::string& path) {
    // Links are followed first, so each cause describes the file a link leads to, which is the one
    // the write would touch.
    std::string target;
    if (!FollowLinks(path, target))
        return std::strerror(errno);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return std::strerror(EISDIR);
        if (!S_ISREG(st.st_mode))
            return "not a regular file";
        // A file with no write bits at all is called read-only even when access() would allow
        // writing, as for root.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return "the file is read-only";
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    const size_t slash = target.rfind('/');
    // "/out/w.wgt" gives "/out", "/w.wgt" gives "/", and a bare "w.wgt" gives ".".
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    if (::stat(folder.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return std::strerror(ENOTDIR);
    if (::access(folder.c_str(), W_OK) != 0)
        return std::strerror(errno);
    return "cannot be created";
}

// ---- widget steps, as the editor's document takes them ----

std::unique_ptr<CPlaquet> Bind(CCollectingPrompt& prompt, const std::string& subject) {
    // On success the prompt keeps any messages; on failure the line is "subject: what the binding
    // said, or the default message (cause)".
    auto widget = std::make_unique<CPlaquet>(prompt);
    if (widget->CreateFromProgID(kPlaquetProgID))
        return widget;
    // Read only after the failed create, since it reports the result of that attempt.
    const HRESULT hr = widget->BindResult();
    const std::string said = prompt.Take();
    std::string cause;
    // CO_E_CLASSSTRING means the prog ID is unknown, so the cause points at 'zephra register'
    // rather than giving the HRESULT text.
    if (hr == CO_E_CLASSSTRING) {
        cause = std::string(kPlaquetProgID) + " is not registered; run 'zephra register'";
    } else {
        cause = DescribeHResult(hr);
        const std::string detail = CoGetLastErrorText();
        if (!detail.empty())
            cause += ": " + detail;
    }
    Fail(subject + ": " + (said.empty() ? CreateDispatchErrorMessage(kPlaquetProgID) : said) +
         " (" + cause + ")");
}

// Reads a widget file and refuses files of other components.
void OpenWidget(CPlaquet& widget, const std::string& path) {
    // The component gets the absolute path, while messages show the path as typed.
    const std::string full = FullPath(path);
    if (!widget.ReadConfigFile(full))
        Fail(OpenErrorMessage(path) + " (" + ReadFailureCause(full) + ")");
    // Checked after reading, since the prog ID comes from the file; a file of another component is
    // refused even though it was read.
    if (widget.GetProgID() != kPlaquetProgID)
        Fail(path + ": " + NotSavedByMessage());
}

// Shared by commands that fail, or only warn, when a widget's menus could not be read.
constexpr const char* kMenusUnread = "its menus could not be read (an item is missing or they "
                                     "nest too deep)";

// Binds a component to file and reads it, for commands that need every menu: a widget whose
// menus could not be read fails the command, saying what was not done.
std::unique_ptr<CPlaquet> OpenWholeWidget(CCollectingPrompt& prompt, CContext& context,
                                          const std::string& file, const std::string& notDone) {
    // Set before binding so that a binding failure or exception also names the file.
    context.m_strSubject = file;
    std::unique_ptr<CPlaquet> widget = Bind(prompt, file);
    OpenWidget(*widget, file);
    // A menu read error fails here; notDone tells the user what the command then left undone.
    if (widget->GetMenuReadError())
        Fail(file + ": " + kMenusUnread + "; " + notDone);
    return widget;
}

// Stamps the widget and has the component write it (copying its support files beside it).
void SaveWidget(CPlaquet& widget, const std::string& path) {
    const std::string full = FullPath(path);
    // The prog ID and the current date are set on every save, so the written file is marked as
    // this component's even when it was read from a template.
    widget.SetProgID(std::string(kPlaquetProgID));
    widget.SetLastUpdateTime(CurrentLocalDate());
    if (!widget.WriteConfigFile(full))
        Fail(SaveErrorMessage(path) + " (" + WriteFailureCause(full) + ")");
}

void WriteOut(const std::string& text) {
    // An empty string is never written; a short write fails the command with errno's text.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        Fail(std::string("standard output: ") + std::strerror(errno));
}

void FlushOut() {
    // Guard runs this after the body, so an error in buffered output, such as a full disk, still
    // turns into a failure line and status.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        Fail(std::string("standard output: ") + std::strerror(errno));
}

// Runs body with the command's error handling: prints the one failure line and gives the exit
// status.
int Guard(const char* command, const std::function<void(CContext&)>& body) {
    // The subject starts empty; a failure before the body sets it prints an empty subject.
    CContext context{command, {}};
    try {
        body(context);
        // Inside the try so that a flush failure is caught like any other failure.
        FlushOut();
        return kExitSuccess;
    } catch (const CToolError& e) {
        std::string text = e.m_nExit == kExitUsage
                               ? "zephra " + context.m_strCommand + ": " + e.m_strText
                               : "zephra: " + e.m_strText;
        if (text.empty() || text.back() != '\n')
            text += '\n';
        // The hint goes before the final newline: UsageError("missing OUT.wgt") in save prints
        // "zephra save: missing OUT.wgt (try 'zephra save --help')".
        if (e.m_bHelpHint) {
            text.pop_back();
            text += " (try 'zephra " + context.m_strCommand + " --help')\n";
        }
        // Exceptions of other types are not caught here and leave Guard.
        std::fputs(text.c_str(), stderr);
        return e.m_nExit;
    } catch (const CBindingException& e) {
        std::fprintf(stderr, "zephra: %s: %s\n", context.m_strSubject.c_str(), e.what());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zephra: %s: out of memory\n", context.m_strSubject.c_str());
        return kExitFailure;
    }
}

bool ShowHelp(const CParsedArguments& parsed, const char* command) {
    if (!parsed.m_bHelp)
        return false;
    // The command must be a name in Commands(), as FindCommand's result is dereferenced without a
    // check; help goes to stdout and the command ends with success.
    std::fputs(FindCommand(command)->pszHelp, stdout);
    return true;
}

// ---- commands ----

std::string DefaultLibraryPath() {
    // The address of a static in this file serves as a point inside the running binary, from which
    // ModuleFolderOf gets the binary's folder.
    static const int anchor = 0;
    return ModuleFolderOf(&anchor) + kLibraryName;
}

int RunRegistration(const CArguments& args, bool unregister) {
    // One body serves both commands; only the call made, the verb in messages and the closing
    // warning differ.
    const char* command = unregister ? "unregister" : "register";
    return Guard(command, [&](CContext& context) {
        const CParsedArguments parsed = ParseArguments(args, {{"--system", false}}, {}, 1);
        if (ShowHelp(parsed, command))
            return;
        // A given LIBRARY is made absolute before it is loaded and named in messages.
        const std::string library =
            parsed.m_positional.empty() ? DefaultLibraryPath() : FullPath(parsed.m_positional[0]);
        context.m_strSubject = library;
        const bool system = parsed.Has("--system");
        // The scope is set before the registration call, so the entries go to the system registry.
        if (system)
            RegSetScope(ERegScope::System);
        const HRESULT hr =
            unregister ? UnregisterServerLibrary(library) : RegisterServerLibrary(library);
        // The failure line names the library, the entry point called and the HRESULT, with the
        // component's last error text in parentheses when it has one.
        if (FAILED(hr)) {
            std::string text = library + ": " +
                               (unregister ? "DllUnregisterServer" : "DllRegisterServer") +
                               " failed: " + DescribeHResult(hr);
            const std::string detail = CoGetLastErrorText();
            if (!detail.empty())
                text += " (" + detail + ")";
            Fail(text);
        }
        // The user's registration is gone, but the class may still be found under it.
        CLSID clsid{};
        // After removing the user's own entries, a prog ID that still resolves must come from the
        // system scope; this only warns and the exit status stays success.
        if (unregister && !system && SUCCEEDED(CLSIDFromProgID(kPlaquetProgID, &clsid))) {
            Warn(std::string(kPlaquetProgID) + " is still registered for every user in " +
                 RegGetSystemRegistryFolder() + " ('zephra unregister --system' removes that)");
        }
    });
}

} // namespace

int RunRegister(const CArguments& args) {
    return RunRegistration(args, false);
}

int RunUnregister(const CArguments& args) {
    return RunRegistration(args, true);
}

// Arguments and the title are checked before any component is bound, so a refused title fails
// without loading it.
int RunNew(const CArguments& args) {
    return Guard("new", [&](CContext& context) {
        const CParsedArguments parsed =
            ParseArguments(args, {{"--template", true}, {"--title", true}, {"--description", true}},
                           {"OUT.wgt"}, 1);
        if (ShowHelp(parsed, "new"))
            return;
        const std::string out = parsed.m_positional[0];
        // Only an absent --title gets the default; "--title=" passes an empty title on to
        // WidgetNameError.
        const std::string title = parsed.Value("--title", std::string(kDefaultWidgetTitle));
        const std::string description = parsed.Value("--description");
        const std::string_view nameError = WidgetNameError(title);
        if (!nameError.empty())
            RefusedValue(nameError);

        CCollectingPrompt prompt;
        context.m_strSubject = out;
        std::unique_ptr<CPlaquet> widget = Bind(prompt, out);
        if (parsed.Has("--template")) {
            const std::string wanted = parsed.Value("--template");
            std::string templatePath;
            {
                // Listing leaves its component holding the last file it read: use another one.
                context.m_strSubject = "templates";
                std::unique_ptr<CPlaquet> lister = Bind(prompt, out);
                const CTemplateList list = lister->ListTemplates();
                // The first template whose title equals NAME exactly is taken; the loop stops once
                // a path is found.
                for (size_t i = 0; i < list.m_titles.size() && templatePath.empty(); ++i) {
                    if (list.m_titles[i] == wanted)
                        templatePath = list.m_paths[i];
                }
                // The line names the component's folder, where the templates were looked for.
                if (templatePath.empty())
                    Fail(out + ": no template titled '" + wanted + "' in " +
                         lister->ComponentFolder() + " (see 'zephra templates')");
            }
            context.m_strSubject = templatePath;
            // The template is read at the path the listing gave, without FullPath.
            if (!widget->ReadConfigFile(templatePath))
                Fail(OpenErrorMessage(templatePath) + " (" + ReadFailureCause(templatePath) + ")");
            // A damaged template would give an empty widget under the new name.
            if (widget->GetMenuReadError())
                Fail(templatePath + ": " + kMenusUnread + "; " + out + " was not written");
        }
        // Back to the output file, so failures in saving name it.
        context.m_strSubject = out;
        widget->SetTitle(title);
        widget->SetDescription(description);
        // The new widget starts without a preview path, even when its template had one.
        widget->SetPreviewPath("");
        SaveWidget(*widget, out);
    });
}

// Unlike save, check and publish, a menu read error only warns here: the block is still printed,
// without menus.
int RunHtml(const CArguments& args) {
    return Guard("html", [&](CContext& context) {
        const CParsedArguments parsed =
            ParseArguments(args, {{"--web", false}, {"--html5", false}, {"--preview-path", true}},
                           {"FILE.wgt"}, 1);
        if (ShowHelp(parsed, "html"))
            return;
        const std::string file = parsed.m_positional[0];
        CCollectingPrompt prompt;
        context.m_strSubject = file;
        std::unique_ptr<CPlaquet> widget = Bind(prompt, file);
        OpenWidget(*widget, file);
        if (widget->GetMenuReadError())
            Warn(file + ": " + kMenusUnread + "; the block shows no menus");
        if (parsed.Has("--preview-path"))
            widget->SetPreviewPath(NormalizePreviewPath(parsed.Value("--preview-path")));
        const int16_t form = parsed.Has("--web") ? kHtmlFormWeb : kHtmlFormLocal;
        // The classic body is asked for segment 0, the whole block, in the chosen form.
        WriteOut(parsed.Has("--html5") ? widget->GetHTML5Body(form) : widget->GetHTMLBody(0, form));
    });
}

int RunSave(const CArguments& args) {
    return Guard("save", [&](CContext& context) {
        // Both arguments are required, and no third is accepted.
        const CParsedArguments parsed = ParseArguments(args, {}, {"FILE.wgt", "OUT.wgt"}, 2);
        if (ShowHelp(parsed, "save"))
            return;
        const std::string file = parsed.m_positional[0];
        const std::string out = parsed.m_positional[1];
        // Refused as a usage error before anything is bound or read.
        if (out.empty())
            UsageError("OUT.wgt is empty");
        CCollectingPrompt prompt;
        // Saving would replace a damaged widget by an empty one.
        std::unique_ptr<CPlaquet> widget =
            OpenWholeWidget(prompt, context, file, out + " was not written");
        // From here failures name the output, since the input was read successfully.
        context.m_strSubject = out;
        SaveWidget(*widget, out);
    });
}

int RunResources(const CArguments& args) {
    return Guard("resources", [&](CContext& context) {
        const CParsedArguments parsed = ParseArguments(args, {}, {"FILE.wgt"}, 1);
        if (ShowHelp(parsed, "resources"))
            return;
        const std::string file = parsed.m_positional[0];
        CCollectingPrompt prompt;
        context.m_strSubject = file;
        std::unique_ptr<CPlaquet> widget = Bind(prompt, file);
        OpenWidget(*widget, file);
        // The editor's view shows the list after generating the page body, which rebuilds it
        // from the widget (files gone from the disk drop out).
        for (int16_t i = 0; i < widget->GetHTMLSegmentNumber(); ++i) {
            const std::string position = widget->GetHTMLPosition(i);
            // Only segments at these three positions are generated.
            if (position == "cursor" || position == "style" || position == "script")
                widget->GetHTMLBody(i, kHtmlFormLocal);
        }
        for (int16_t i = 0; i < widget->GetResourceNumber(); ++i) {
            // One record per support file: name, local folder, web path.
            WriteOut(Record({widget->GetResourceName(i), widget->GetResourceLocalPath(i),
                             widget->GetResourceWebPath(i)}));
        }
    });
}

int RunCheck(const CArguments& args) {
    // Set inside the lambda and read after Guard returns, so findings can change the exit status.
    bool found = false;
    const int status = Guard("check", [&](CContext& context) {
        const CParsedArguments parsed = ParseArguments(args, {}, {"FILE.wgt"}, 1);
        if (ShowHelp(parsed, "check"))
            return;
        const std::string file = parsed.m_positional[0];
        CCollectingPrompt prompt;
        std::unique_ptr<CPlaquet> widget =
            OpenWholeWidget(prompt, context, file, "there is nothing to check");
        // The component's lines start with the item's key, which only the editor needs.
        const std::string findings = widget->CheckMenu();
        size_t start = 0;
        // Splitting at '\n': a trailing newline yields no empty line, because start then passes
        // the end.
        while (start < findings.size()) {
            size_t end = findings.find('\n', start);
            if (end == std::string::npos)
                end = findings.size();
            const std::string line = findings.substr(start, end - start);
            const size_t tab = line.find('\t');
            // Everything up to and including the first tab is dropped: "k1\tmenu/a\tnormal" prints
            // "menu/a\tnormal"; a line without a tab is printed whole.
            WriteOut((tab == std::string::npos ? line : line.substr(tab + 1)) + "\n");
            found = true;
            start = end + 1;
        }
    });
    // Findings turn success into kExitFailure; failure and usage statuses pass unchanged, and help
    // leaves found false.
    return status == kExitSuccess && found ? kExitFailure : status;
}

int RunPublish(const CArguments& args) {
    return Guard("publish", [&](CContext& context) {
        const CParsedArguments parsed =
            ParseArguments(args, {{"--replace", false}}, {"FILE.wgt", "DIR"}, 2);
        if (ShowHelp(parsed, "publish"))
            return;
        const std::string file = parsed.m_positional[0];
        const std::string dir = parsed.m_positional[1];
        if (dir.empty())
            UsageError("DIR is empty");
        CCollectingPrompt prompt;
        std::unique_ptr<CPlaquet> widget =
            OpenWholeWidget(prompt, context, file, "nothing was published");
        // With no '/' rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept; a dot
        // at position 0 is not cut, so "dir/site.menu.wgt" gives "site.menu" and ".wgt" stays
        // ".wgt".
        std::string base = file.substr(file.rfind('/') + 1);
        if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
            base.resize(dot);
        // A CPublishError from planning or writing becomes an ordinary failure line with its
        // message.
        try {
            CPublishPlan plan(dir, PublishSources(*widget, base));
            // Records come in three groups, written first, then unchanged, then not copied, not in
            // the order the files were handled.
            const CPublishReport report = plan.Write(parsed.Has("--replace"));
            for (const std::string& path : report.m_written)
                WriteOut(Record({"written", path}));
            for (const std::string& path : report.m_skipped)
                WriteOut(Record({"unchanged", path}));
            for (const std::string& path : report.m_notCopied)
                WriteOut(Record({"not copied", path}));
        } catch (const CPublishError& e) {
            Fail(e.what());
        }
    });
}

int RunTemplates(const CArguments& args) {
    return Guard("templates", [&](CContext& context) {
        // No positional argument is accepted.
        const CParsedArguments parsed = ParseArguments(args, {}, {}, 0);
        if (ShowHelp(parsed, "templates"))
            return;
        CCollectingPrompt prompt;
        context.m_strSubject = "templates";
        std::unique_ptr<CPlaquet> lister = Bind(prompt, "templates");
        const CTemplateList list = lister->ListTemplates();
        // The three lists are read at the same index, driven by the length of the title list.
        for (size_t i = 0; i < list.m_titles.size(); ++i)
            WriteOut(Record({list.m_titles[i], list.m_descriptions[i], list.m_paths[i]}));
    });
}

const std::vector<CCommand>& Commands() {
    // Built on first use and kept; each entry pairs a name and handler with a usage line, a
    // summary and the help text that ShowHelp prints.
    static const std::vector<CCommand> commands = {
        {"register", RunRegister, "register [LIBRARY] [--system]", "register the component",
         "Usage: zephra register [LIBRARY] [--system]\n"
         "\n"
         "Registers the component library (default: PlaquetZephra.so beside zephra) by calling\n"
         "its DllRegisterServer. Registering again rewrites the entries; it is safe to repeat.\n"
         "--system registers it for every user of the machine, in the system registry\n"
         "($ZEPHRA_SYSTEM_REGISTRY_DIR, else /var/lib/brimble-zephra/registry; usually as\n"
         "root). Each user's own registration comes first.\n"},
        {"unregister", RunUnregister, "unregister [LIBRARY] [--system]", "remove its registration",
         "Usage: zephra unregister [LIBRARY] [--system]\n"
         "\n"
         "Removes the registration of the component library (default: PlaquetZephra.so beside\n"
         "zephra) by calling its DllUnregisterServer: the user's own, or with --system the one\n"
         "for every user. A warning says when the component is still registered for every user.\n"},
        {"new", RunNew, "new OUT.wgt [--template NAME] [--title NAME] [--description TEXT]",
         "write a new widget",
         "Usage: zephra new OUT.wgt [--template NAME] [--title NAME] [--description TEXT]\n"
         "\n"
         "Writes a new widget to OUT.wgt: the template titled NAME (see 'zephra templates'), or\n"
         "the component's defaults, with the given title (default \"Normal\"; letters A-Z, a-z\n"
         "and digits only) and description. The template's support files are copied beside\n"
         "OUT.wgt.\n"},
        {"html", RunHtml, "html FILE.wgt [--web] [--html5] [--preview-path TEXT]",
         "print its HTML block",
         "Usage: zephra html FILE.wgt [--web] [--html5] [--preview-path TEXT]\n"
         "\n"
         "Prints the HTML block that puts the widget on a page, exactly as the component writes\n"
         "it. Local form by default: the code base and every file go through the widget's\n"
         "preview path (--preview-path replaces it for this run; '\\' becomes '/' and a '/' is\n"
         "added). --web prints the form for the published page, through the files' web paths.\n"
         "--html5 prints the HTML5 form instead: a nav holding the same parameters as JSON and\n"
         "the shown items as a list of links, for visitors without scripts and for validators.\n"},
        {"publish", RunPublish, "publish FILE.wgt DIR [--replace]", "write a folder to upload",
         "Usage: zephra publish FILE.wgt DIR [--replace]\n"
         "\n"
         "Writes into DIR (made when missing) every support file at its web path, the menu\n"
         "script zephracore.js beside the class file's web path, and DIR/NAME.html, a small\n"
         "HTML5 page holding the widget's HTML5 block (NAME: the widget's title). Prints one\n"
         "line per file: 'written', 'unchanged' (same content was there) or 'not copied' (a\n"
         "web path that is a full URL), a tab, and the path. Web paths that would leave DIR\n"
         "('..', an absolute path, a link inside DIR leading out) are refused and nothing is\n"
         "written. Files in DIR with other content are replaced only with --replace; without\n"
         "it they are listed and nothing is written.\n"},
        {"check", RunCheck, "check FILE.wgt", "check its menu for its visitors",
         "Usage: zephra check FILE.wgt\n"
         "\n"
         "Reports what visitors would stumble over, one finding per line: item path, state\n"
         "(normal, mouse-over, clicked, or - ), what is wrong and the measured contrast ratio\n"
         "(or - ), separated by tabs. Checked: text contrast below 4.5:1 (3:1 for bold text of\n"
         "14 px and up) against the item's background (the worst point of a gradient; images\n"
         "are left out), items without a label and description, items whose link is empty or\n"
         "javascript:, two items of one menu with the same label, and menus deeper than three\n"
         "levels. Exit status 0 with no findings, 1 with findings or on failure, 2 for usage\n"
         "errors.\n"},
        {"save", RunSave, "save FILE.wgt OUT.wgt", "save it elsewhere, with its files",
         "Usage: zephra save FILE.wgt OUT.wgt\n"
         "\n"
         "Saves the widget in FILE.wgt as OUT.wgt, copying its support files beside OUT.wgt.\n"
         "A support file whose name is taken there by another file is copied under a new name\n"
         "(name-2.gif, ...); nothing is overwritten. When OUT.wgt is a link, the file it leads\n"
         "to is written; a read-only OUT.wgt is refused. A support file that cannot be copied\n"
         "fails the save, and OUT.wgt is then left as it was; so does FILE.wgt when its menus\n"
         "cannot be read.\n"},
        {"resources", RunResources, "resources FILE.wgt", "list its support files",
         "Usage: zephra resources FILE.wgt\n"
         "\n"
         "Lists the support files the widget needs, one per line: file name, local folder and\n"
         "web path, separated by tabs. Inside a field a tab, CR, LF and backslash are written\n"
         "as \\t, \\r, \\n and \\\\.\n"},
        {"templates", RunTemplates, "templates", "list the installed templates",
         "Usage: zephra templates\n"
         "\n"
         "Lists the templates installed with the component, one per line: title, description\n"
         "and path, separated by tabs. Inside a field a tab, CR, LF and backslash are written\n"
         "as \\t, \\r, \\n and \\\\.\n"},
    };
    return commands;
}

// Exact, case-sensitive match on the name; an unknown name gives nullptr.
const CCommand* FindCommand(std::string_view name) {
    for (const CCommand& command : Commands()) {
        if (name == command.pszName)
            return &command;
    }
    return nullptr;
}
