/*
 * Tests CPlaquet, the wrapper that binds to the automation component by ProgID or CLSID, reads its
 * install folder and display strings at bind time, and forwards typed calls to the component's
 * dispatch members. Each test installs the component into a scratch folder through the CHostTest
 * helpers. It then builds a CPlaquet over a CRecordingPrompt whose m_messages lets the test check
 * what was shown to the user. A bind must succeed before typed calls reach the component. On an
 * unbound wrapper those calls throw CBindingException, while ListTemplates returns an empty list.
 * Failed binds are judged by BindResult, IsBound and the recorded messages.
 */
#include "binding/plaquet.h"
#include "tests/binding/hostfixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Adds nothing to CHostTest; it only gives these tests the host fixture's helpers under one suite
// name.
class Binding : public CHostTest {};

} // namespace

// One bind fills every bound field at once: the ProgID, the CLSID, the install folder, the sample
// page and the four display strings.
TEST_F(Binding, BindsByProgIDWithFolderDisplayStringsAndAFreshTitle) {
    const std::string folder = Path("component");
    InstallComponent(folder);
    WriteFile(folder + "/Sample/sample.htm", "<html></html>\n");

    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    // ASSERT rather than EXPECT, because every later call on an unbound wrapper would throw
    // CBindingException instead of failing one check.
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    // A successful bind shows the user nothing.
    EXPECT_TRUE(prompt.m_messages.empty());
    EXPECT_TRUE(widget.IsBound());
    EXPECT_EQ(widget.BindResult(), S_OK);
    EXPECT_EQ(widget.BoundProgID(), "PlaquetServer.Zephra");
    EXPECT_EQ(widget.BoundCLSID(), kZephraClsid);
    // The folder is the one the component was installed into. The sample path is reported because
    // Sample/sample.htm was written there as a regular file before binding.
    EXPECT_EQ(widget.ComponentFolder(), folder);
    EXPECT_EQ(widget.SamplePath(), folder + "/Sample/sample.htm");
    // These four texts are the component's string resources with ids 1 to 4, as
    // TypedCallsReachTheirMembers checks through LoadString.
    EXPECT_EQ(widget.TypeText(), "Java Applet");
    EXPECT_EQ(widget.NameText(), "Brimble Zephra 2.1");
    EXPECT_EQ(widget.MenuText(), "Brimble Zephra 2.1");
    EXPECT_EQ(widget.MessageText(), "Build a perfect navigation popup menu");
    // Right after binding, the title reads "Normal" and the description is empty.
    EXPECT_EQ(widget.GetTitle(), "Normal");
    EXPECT_EQ(widget.GetDescription(), "");

    // "Normal" is the binding's doing: an object created without it has no title.
    CComDispatchDriver plain;
    // Co-creates the class directly, without CPlaquet, so the empty title that follows shows the
    // object's own default.
    ASSERT_EQ(plain.p.CoCreateInstance(kZephraClsid), S_OK);
    CComVariant title;
    ASSERT_EQ(plain.GetProperty(kDispidTitle, &title), S_OK);
    EXPECT_EQ(Utf8FromBstr(title.bstrVal), "");

    // Binding by class gives the same.
    CPlaquet byClass(prompt);
    // Binding by CLSID resolves back to the same ProgID and install folder, and it also stays
    // silent.
    ASSERT_TRUE(byClass.CreateFromCLSID(kZephraClsid));
    EXPECT_EQ(byClass.BoundProgID(), "PlaquetServer.Zephra");
    EXPECT_EQ(byClass.ComponentFolder(), folder);
    EXPECT_EQ(byClass.GetTitle(), "Normal");
    EXPECT_TRUE(prompt.m_messages.empty());
}

// The sample page is looked for at Sample/sample.htm under the install folder. A missing path and
// a directory both give an empty SamplePath.
TEST_F(Binding, SamplePageIsFoundOnlyWhenItIsAFile) {
    struct Case {
        const char* name;
        std::function<void(const std::string& sample)> make;
        bool found;
    };
    const std::vector<Case> cases = {
        {"absent", [](const std::string&) {}, false},
        {"file", [](const std::string& sample) { WriteFile(sample, "<html></html>\n"); }, true},
        {"folder", [](const std::string& sample) { fs::create_directories(sample); }, false},
    };
    // Gives each case its own folder (component0, component1, component2), so one case's sample
    // page cannot be seen by the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Path("component" + std::to_string(n++));
        InstallComponent(folder);
        const std::string sample = folder + "/Sample/sample.htm";
        // Puts nothing, a file or a directory at the sample path before the bind, so the wrapper
        // finds the page only through the bind itself.
        c.make(sample);
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        EXPECT_EQ(widget.ComponentFolder(), folder);
        // A case that is not found expects the empty string, not a missing file's path.
        EXPECT_EQ(widget.SamplePath(), c.found ? sample : "");
    }
}

// The component is installed at a path of at least 700 characters, and the folder, the sample page
// and the templates must all come back whole.
TEST_F(Binding, AComponentDeepInTheFileSystemIsStillFound) {
    // Longer than the fixed buffers install paths were once read into.
    std::string folder = Path("deep");
    // Each step appends one slash and 60 letters (61 characters). From a 30-character base, 12
    // steps give 762 characters.
    while (folder.size() < 700)
        folder += "/" + std::string(60, 'd');
    InstallComponent(folder);
    WriteFile(folder + "/Sample/sample.htm", "<html></html>\n");
    // Copies in the shipped templates, so the listing is checked at the long path too.
    CopyTemplates(folder);
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    EXPECT_EQ(widget.ComponentFolder(), folder);
    EXPECT_EQ(widget.SamplePath(), folder + "/Sample/sample.htm");
    // 3 is the number of shipped templates, the same count the ListTemplates test expects.
    EXPECT_EQ(widget.ListTemplates().m_paths.size(), 3u);
}

// Each case makes binding fail in a different way. The bind must return false, BindResult must
// give the expected HRESULT and nothing may stay bound. A message appears only when the class
// resolves but its library cannot be loaded.
TEST_F(Binding, FailsWithoutAMessageUnlessTheComponentCannotBeCreated) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string progId;
        HRESULT result;
        bool message;
    };
    const std::vector<Case> cases = {
        {"nothing registered", [] {}, "PlaquetServer.Zephra", CO_E_CLASSSTRING, false},
        {"unknown ProgID", [this] { InstallComponent(Path("c1")); }, "PlaquetServer.Nothing",
         CO_E_CLASSSTRING, false},
        {"class without a ProgID entry",
         [] {
             // Registers a ProgID whose CLSID has no class entry. The name resolves, but creation
             // then fails with REGDB_E_CLASSNOTREG.
             CRegKey root(HKEY_CLASSES_ROOT);
             ASSERT_EQ(
                 root.SetKeyValue("Lone.Widget\\CLSID", "{11111111-2222-3333-4444-555555555555}"),
                 ERROR_SUCCESS);
         },
         "Lone.Widget", REGDB_E_CLASSNOTREG, false},
        {"library deleted",
         [this] {
             const std::string library = InstallComponent(Path("c2"));
             // Unloading the copy that registering loaded lets the file be removed, so the next
             // creation has to load the library from disk.
             CoFreeUnusedLibraries(); // registering loaded it
             fs::remove(library);
         },
         "PlaquetServer.Zephra", CO_E_DLLNOTFOUND, true},
        {"library that is no server",
         [this] {
             const std::string library = InstallComponent(Path("c3"));
             CoFreeUnusedLibraries();
             fs::remove(library);
             // Leaves a text file at the library's path, so loading it fails with CO_E_ERRORINDLL
             // rather than CO_E_DLLNOTFOUND.
             WriteFile(library, "not a library\n");
         },
         "PlaquetServer.Zephra", CO_E_ERRORINDLL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the registry folder before each case, so no case sees the registrations of the
        // one before.
        fs::remove_all(RegistryFolder());
        c.setup();
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        EXPECT_FALSE(widget.CreateFromProgID(c.progId));
        // DescribeHResult only makes a mismatch readable in the failure output.
        EXPECT_EQ(widget.BindResult(), c.result) << DescribeHResult(widget.BindResult());
        // The message quotes the ProgID the bind was asked for.
        if (c.message)
            EXPECT_EQ(prompt.m_messages,
                      std::vector<std::string>{"Create Dispatch of the " + c.progId + " Error!"});
        else
            EXPECT_TRUE(prompt.m_messages.empty());
        // A failed bind leaves every bound field empty, with no partial values.
        EXPECT_FALSE(widget.IsBound());
        EXPECT_EQ(widget.BoundProgID(), "");
        EXPECT_EQ(widget.ComponentFolder(), "");
        EXPECT_EQ(widget.SamplePath(), "");
        EXPECT_EQ(widget.TypeText(), "");
    }
}

TEST_F(Binding, TypedCallsReachTheirMembers) {
    const std::string folder = Path("component");
    InstallComponent(folder);
    // CopySample returns the path of a sample widget file under the widget folder. Its images are
    // later expected in that same folder.
    const std::string sample = CopySample(Path("widget"));
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));

    // The display string ids name strings of the module whose handle the component gives.
    EXPECT_EQ(widget.GetPlaquetTypeID(), 1);
    EXPECT_EQ(widget.GetPlaquetNameID(), 2);
    EXPECT_EQ(widget.GetMenuTextID(), 3);
    EXPECT_EQ(widget.GetMessageTextID(), 4);
    // The texts are loaded from the module whose handle GetResourceInstance returns. Loading id 4
    // from it gives the same text as MessageText.
    const HINSTANCE module = widget.GetResourceInstance();
    EXPECT_NE(module, 0);
    std::string text;
    ASSERT_TRUE(LoadString(module, widget.GetMessageTextID(), text));
    EXPECT_EQ(text, "Build a perfect navigation popup menu");

    // Properties, with text that is neither ASCII nor free of the field separators.
    const std::string odd = "Überblick, mit Komma";
    widget.SetProgID("Some.Other");
    EXPECT_EQ(widget.GetProgID(), "Some.Other");
    widget.SetTitle(odd);
    EXPECT_EQ(widget.GetTitle(), odd);
    widget.SetDescription(odd + "!");
    EXPECT_EQ(widget.GetDescription(), odd + "!");
    widget.SetPreviewPath("pre/");
    EXPECT_EQ(widget.GetPreviewPath(), "pre/");

    // Reading a widget.
    EXPECT_FALSE(widget.ReadConfigFile(Path("missing.wgt")));
    EXPECT_EQ(widget.GetTitle(), odd) << "a failed read changes nothing";
    // A successful read replaces ProgID, title and preview path with the file's values. The
    // preview path set just before becomes empty.
    ASSERT_TRUE(widget.ReadConfigFile(sample));
    EXPECT_EQ(widget.GetProgID(), "PlaquetServer.Zephra");
    EXPECT_EQ(widget.GetTitle(), "Sample");
    EXPECT_EQ(widget.GetPreviewPath(), "");

    // Segments and both forms of the body.
    EXPECT_EQ(widget.GetHTMLSegmentNumber(), 1);
    EXPECT_EQ(widget.GetHTMLPosition(0), "cursor");
    // The local form names the images bare and has no codebase. The web form puts images/ before
    // each image and adds codebase "applet/".
    const std::string local = widget.GetHTMLBody(0, kHtmlFormLocal);
    const std::string web = widget.GetHTMLBody(0, kHtmlFormWeb);
    EXPECT_TRUE(Contains(local, ",bullet.gif,bulletover.gif,")) << local;
    EXPECT_FALSE(Contains(local, "codebase=")) << local;
    EXPECT_TRUE(Contains(web, ",images/bullet.gif,images/bulletover.gif,")) << web;
    EXPECT_TRUE(Contains(web, "codebase=\"applet/\"")) << web;
    EXPECT_TRUE(Contains(web, "\r\n")) << "the body keeps its line ends";
    // Once a preview path is set, the local form puts it before each image and uses it as the
    // codebase.
    widget.SetPreviewPath("preview/");
    const std::string preview = widget.GetHTMLBody(0, kHtmlFormLocal);
    EXPECT_TRUE(Contains(preview, ",preview/bullet.gif,")) << preview;
    EXPECT_TRUE(Contains(preview, "codebase=\"preview/\"")) << preview;

    // The support files: the class file and the menu script, then three images for each of the
    // four bar items.
    ASSERT_EQ(widget.GetResourceNumber(), 14);
    EXPECT_EQ(widget.GetResourceName(0), "zephracore.class");
    EXPECT_EQ(widget.GetResourceName(1), "zephracore.js");
    for (const SHORT index : {SHORT{0}, SHORT{1}}) {
        // The local path is the install folder with a trailing slash. The web path is the same
        // applet/ folder the codebase names.
        EXPECT_EQ(widget.GetResourceLocalPath(index), folder + "/");
        EXPECT_EQ(widget.GetResourceWebPath(index), "applet/");
    }
    EXPECT_EQ(widget.GetResourceName(2), "bullet.gif");
    EXPECT_EQ(widget.GetResourceLocalPath(2), Path("widget"));
    EXPECT_EQ(widget.GetResourceWebPath(2), "images/");
    EXPECT_EQ(widget.GetResourceName(3), "bulletover.gif");
    // -1 and 14 lie just outside 0 to 13. Each getter returns an empty string rather than
    // throwing.
    for (const int16_t outside : {int16_t(-1), int16_t(14)}) {
        EXPECT_EQ(widget.GetResourceName(outside), "");
        EXPECT_EQ(widget.GetResourceLocalPath(outside), "");
        EXPECT_EQ(widget.GetResourceWebPath(outside), "");
    }

    // Writing: the stamp and the support files land beside the file.
    widget.SetLastUpdateTime(36526.5);
    fs::create_directories(Path("out"));
    ASSERT_TRUE(widget.WriteConfigFile(Path("out/Copy.wgt")));
    const std::string written = ReadFile(Path("out/Copy.wgt"));
    EXPECT_TRUE(Contains(written, "LastUpdateTime = 36526.500000000\r\n")) << written;
    EXPECT_TRUE(Contains(written, "PreviewPath = preview/\r\n")) << written;
    // Writing copies each image resource from the widget folder into the target file's folder.
    EXPECT_EQ(ReadFile(Path("out/bullet.gif")), ReadFile(Path("widget/bullet.gif")));
    EXPECT_EQ(ReadFile(Path("out/bulletover.gif")), ReadFile(Path("widget/bulletover.gif")));
    // A target folder that does not exist makes the write return false.
    EXPECT_FALSE(widget.WriteConfigFile(Path("no/such/folder/Copy.wgt")));
}

// A failing dispatch call reaches the caller as a CBindingException. It carries the member name,
// the HRESULT DISP_E_EXCEPTION and the component's own description text, which what() also
// returns.
TEST_F(Binding, AFailedAutomationCallReachesTheCallerWithTheComponentsText) {
    InstallComponent(Path("component"));
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));

    // The file opens, then reading it fails.
    try {
        widget.ReadConfigFile("/proc/self/mem");
        // Reached only if no exception was thrown, because a read error must never look like a
        // result.
        ADD_FAILURE() << "a read error must not pass for an answer";
    } catch (const CBindingException& e) {
        EXPECT_EQ(e.Member(), "ReadConfigFile");
        EXPECT_EQ(e.Result(), DISP_E_EXCEPTION);
        // The component's text names the file that failed.
        EXPECT_TRUE(Contains(e.Description(), "/proc/self/mem")) << e.Description();
        EXPECT_EQ(std::string(e.what()), e.Description());
    }
    // The exception does not unbind: the same wrapper still answers, and nothing was shown to the
    // user.
    EXPECT_EQ(widget.GetTitle(), "Normal") << "the component stays usable";
    EXPECT_TRUE(prompt.m_messages.empty());

    // An unbound wrapper reaches nothing.
    CPlaquet unbound(prompt);
    // Without a bind, getters and WriteConfigFile throw, ListTemplates returns an empty list and
    // no file is written.
    EXPECT_THROW(unbound.GetTitle(), CBindingException);
    EXPECT_THROW(unbound.WriteConfigFile(Path("x.wgt")), CBindingException);
    EXPECT_TRUE(unbound.ListTemplates().m_paths.empty());
    EXPECT_FALSE(fs::exists(Path("x.wgt")));
}

// ListTemplates keeps only the readable regular files in the install folder named
// <title>_<ProgID>.wgt for this component's ProgID. They come in directory iteration order, with
// each file's title and description.
TEST_F(Binding, ListTemplatesKeepsTheReadableTemplatesOfThisComponentInFolderOrder) {
    const std::string folder = Path("component");
    InstallComponent(folder);
    CopyTemplates(folder);
    // Each of these entries must be left out: another ProgID, a directory, a dangling link, an
    // unreadable link target, a .bak copy and a name without the ProgID suffix.
    WriteForeignWidget(folder + "/Foreign_PlaquetServer.Other.wgt", "Foreign");
    fs::create_directory(folder + "/Folder_PlaquetServer.Zephra.wgt");
    fs::create_symlink(folder + "/gone", folder + "/Dangling_PlaquetServer.Zephra.wgt");
    fs::create_symlink("/proc/self/mem", folder + "/Unreadable_PlaquetServer.Zephra.wgt");
    fs::copy_file(folder + "/Ocean_PlaquetServer.Zephra.wgt", folder + "/Ocean.wgt.bak");
    WriteFile(folder + "/Bare.wgt", "");

    std::vector<std::string> expected;
    // The expected order is taken from directory_iterator itself, so the test matches whatever
    // order the file system gives.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        for (const char* title : {"Classic", "Horizontal", "Ocean"}) {
            if (name == std::string(title) + "_PlaquetServer.Zephra.wgt")
                expected.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(expected.size(), 3u) << "the shipped templates";

    CRecordingPrompt prompt;
    CPlaquet lister(prompt);
    ASSERT_TRUE(lister.CreateFromProgID(kPlaquetProgID));
    const CTemplateList list = lister.ListTemplates();
    EXPECT_EQ(list.m_paths, expected);
    ASSERT_EQ(list.m_titles.size(), expected.size());
    ASSERT_EQ(list.m_descriptions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string file = ReadFile(expected[i]);
        // Each shipped template's title matches the stem of its file name before the _ProgID
        // suffix.
        EXPECT_EQ(fs::path(expected[i]).filename().string(),
                  list.m_titles[i] + "_PlaquetServer.Zephra.wgt");
        EXPECT_FALSE(list.m_descriptions[i].empty());
        // Each description must match the file's Description line exactly, between CRLF line ends.
        EXPECT_TRUE(Contains(file, "\r\nDescription = " + list.m_descriptions[i] + "\r\n"));
    }
    EXPECT_TRUE(prompt.m_messages.empty());
}

// Listing reads each template on its own. A template without a title or description gives empty
// strings, not the values the lister read from an earlier file.
TEST_F(Binding, ListTemplatesLendsNoValuesOfTheFileReadBefore) {
    const std::string folder = Path("component");
    InstallComponent(folder);
    WriteFile(folder + "/Bare.wgt", "");
    // The template's only entry is its ProgID, so it has neither a title nor a description.
    WriteFile(folder + "/Untitled_PlaquetServer.Zephra.wgt",
              DescriptionOnlyConfig({"ProgID = PlaquetServer.Zephra"}));

    CRecordingPrompt prompt;
    CPlaquet lister(prompt);
    ASSERT_TRUE(lister.CreateFromProgID(kPlaquetProgID));
    // The lister last read a widget of this component, with a title and a description.
    lister.SetTitle("Leftover");
    lister.SetDescription("from the file before");
    // Writing and reading back leaves the lister holding a title and description that came from a
    // file.
    ASSERT_TRUE(lister.WriteConfigFile(Path("before.wgt")));
    ASSERT_TRUE(lister.ReadConfigFile(Path("before.wgt")));

    const CTemplateList list = lister.ListTemplates();
    // Bare.wgt lacks the _ProgID suffix, so only the untitled template is listed.
    EXPECT_EQ(list.m_paths,
              std::vector<std::string>{folder + "/Untitled_PlaquetServer.Zephra.wgt"});
    // Both lists hold one empty string, not "Leftover" or the earlier description.
    EXPECT_EQ(list.m_titles, std::vector<std::string>{""});
    EXPECT_EQ(list.m_descriptions, std::vector<std::string>{""});
}

TEST_F(Binding, ListTemplatesOfAComponentWithoutTemplatesIsEmpty) {
    InstallComponent(Path("component"));
    CRecordingPrompt prompt;
    CPlaquet lister(prompt);
    ASSERT_TRUE(lister.CreateFromProgID(kPlaquetProgID));
    // No templates were copied in, so all three lists are empty and still the same length.
    const CTemplateList list = lister.ListTemplates();
    EXPECT_TRUE(list.m_titles.empty());
    EXPECT_TRUE(list.m_descriptions.empty());
    EXPECT_TRUE(list.m_paths.empty());
}
