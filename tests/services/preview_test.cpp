/*
 * Exercises the widget preview. WritePreview renders a config into a page with its files beside
 * it, and Preview writes it and opens it in a browser. CPreviewFolder gives each editor a private
 * folder under a parent and removes only the files it recorded writing. PreviewParentFor picks
 * that parent, and ViewSample opens the component's own sample page. Each test installs the
 * component into a scratch folder first. Opened pages are read back from the fixture's URL
 * recorder, and messages from its scripted answerer.
 */
#include "editor/services/preview.h"
#include "tests/services/servicestest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace servicestest;

namespace {

// m_strFolder is only named in SetUp, not created; WritePreview or the test itself creates it.
class PreviewTest : public CServicesTest {
protected:
    void SetUp() override {
        CServicesTest::SetUp();
        m_strComponent = Path("component");
        InstallComponent(m_strComponent);
        m_strFolder = Path("preview");
    }

    std::string m_strComponent;
    std::string m_strFolder;
};

} // namespace

TEST_F(PreviewTest, PageHoldsTheCursorSegmentByteForByteWithFilesBesideIt) {
    // With and without the runtime script beside the component: only its line differs.
    for (const bool runtime : {false, true}) {
        SCOPED_TRACE(runtime ? "runtime" : "no runtime");
        // Written before the widget is created so the component finds the script beside it for
        // this run. The first iteration runs without it.
        if (runtime)
            WriteFile(m_strComponent + "/zephracore.js", "// menus\n");
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        const std::string sample = CopySample(Path("sample"));
        ASSERT_TRUE(widget.ReadConfigFile(sample));
        // A non-empty preview path, so the test can tell that WritePreview restores it after
        // rendering with an empty one.
        widget.SetPreviewPath("site/files/");
        // The sample config holds exactly one HTML segment, positioned at "cursor". The page
        // embeds that segment's body.
        ASSERT_EQ(widget.GetHTMLSegmentNumber(), 1);
        ASSERT_EQ(widget.GetHTMLPosition(0), "cursor");

        const std::string page = WritePreview(widget, m_strFolder);
        ASSERT_EQ(page, m_strFolder + "/preview.htm");
        EXPECT_TRUE(Messages().empty());

        // The body the component gives for an empty preview path, taken after the preview.
        EXPECT_EQ(widget.GetPreviewPath(), "site/files/");
        // Re-rendering with an empty preview path reproduces what WritePreview put in the page.
        // For example, no "site/files/" prefix may remain in the body.
        widget.SetPreviewPath("");
        const std::string body = widget.GetHTMLBody(0, kHtmlFormLocal);
        EXPECT_FALSE(Contains(body, "site/files/"));
        // A byte-exact frame with CRLF line endings, the title Preview, and two blank lines. The
        // script tag appears only when zephracore.js sat beside the component.
        const std::string expected =
            "<HTML>\r\n<HEAD>\r\n<TITLE>Preview</TITLE>\r\n\r\n\r\n" +
            std::string(runtime ? "<SCRIPT src=\"zephracore.js\" defer></SCRIPT>\r\n" : "") +
            "</HEAD>\r\n<BODY>\r\n" + body + "\r\n</BODY>\r\n</HTML>";
        EXPECT_EQ(ReadFile(page), expected);

        // The component wrote the widget and its images beside the page.
        EXPECT_TRUE(fs::is_regular_file(m_strFolder + "/preview.wgt"));
        EXPECT_TRUE(fs::is_regular_file(m_strFolder + "/bullet.gif"));
        // The runtime script is copied only when the component folder had one, and its content
        // comes through unchanged.
        EXPECT_EQ(fs::exists(m_strFolder + "/zephracore.js"), runtime);
        if (runtime) {
            EXPECT_EQ(ReadFile(m_strFolder + "/zephracore.js"), "// menus\n");
        }
        // Cleared so the runtime iteration starts without the first iteration's page or sample
        // copy.
        fs::remove_all(m_strFolder);
        fs::remove_all(Path("sample"));
    }
}

TEST_F(PreviewTest, LeavesTheWidgetAsItWasAndOpensThePage) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    widget.SetTitle("Shop");
    widget.SetDescription("Top bar");
    widget.SetPreviewPath("images/");

    // True means the page was written and handed to the default browser path exactly once, as a
    // file URL.
    ASSERT_TRUE(Preview(widget, m_strFolder, CBrowserChoice{}));
    // Preview changes the widget's fields while rendering and must put them back. All three are
    // checked against their values before the call.
    EXPECT_EQ(widget.GetPreviewPath(), "images/");
    EXPECT_EQ(widget.GetTitle(), "Shop");
    EXPECT_EQ(widget.GetDescription(), "Top bar");
    ASSERT_EQ(m_urls.m_urls.size(), 1u);
    EXPECT_EQ(m_urls.m_urls[0],
              QUrl::fromLocalFile(QString::fromStdString(m_strFolder + "/preview.htm")));

    // A second preview overwrites the first.
    widget.SetTitle("Other");
    ASSERT_TRUE(Preview(widget, m_strFolder, CBrowserChoice{}));
    // The second run replaces preview.wgt, so the new title shows up there.
    EXPECT_TRUE(Contains(ReadFile(m_strFolder + "/preview.wgt"), "Title = Other"));
}

TEST_F(PreviewTest, APageThatCannotBeWrittenIsReportedAndNothingOpens) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    widget.SetPreviewPath("images/");
    // A directory occupying the page's name makes writing the page fail.
    fs::create_directories(m_strFolder + "/preview.htm"); // a folder where the page belongs

    EXPECT_FALSE(Preview(widget, m_strFolder, CBrowserChoice{}));
    // Exactly one message on failure, and no URL handed out. The preview path is restored even on
    // this path.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Preview Failure!"});
    EXPECT_TRUE(m_urls.m_urls.empty());
    EXPECT_EQ(widget.GetPreviewPath(), "images/");
}

TEST_F(PreviewTest, FoldersAreMadeBesideTheProgramOrInTheRuntimeOrCacheFolder) {
    // While the component folder passes the writable check, previews go right beside it.
    EXPECT_EQ(PreviewParentFor(m_strComponent), m_strComponent);
    // Every folder now fails the check, forcing the runtime-folder and cache-folder fallbacks.
    SetWritableFolderCheck([](const std::string&) { return false; });
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved =
        runtime ? std::optional<std::string>(runtime) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    // An absolute XDG_RUNTIME_DIR is used, with a brimble-zephra subfolder.
    EXPECT_EQ(PreviewParentFor(m_strComponent), Path("run") + "/brimble-zephra");
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(PreviewParentFor(m_strComponent), Path("cache") + "/brimble-zephra");
    // The variable and the writable check are restored so later tests see the process as it was.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    SetWritableFolderCheck(nullptr);
}

TEST_F(PreviewTest, EachEditorPreviewsInAFolderOfItsOwnAndRemovesOnlyWhatItWrote) {
    const std::string parent = Path("program");
    // What an earlier version used, a link to the author's files: nobody goes through it.
    WriteFile(Path("mine/keep.gif"), "mine");
    fs::create_directories(parent);
    // A tmp link inside the parent points at mine. The test expects mine/keep.gif to come through
    // untouched.
    fs::create_symlink(Path("mine"), parent + "/tmp");

    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(widget.ReadConfigFile(CopySample(Path("sample"))));
    // Two folders on the same parent, as two editors would hold. Each must get a distinct folder.
    CPreviewFolder first(parent);
    CPreviewFolder second(parent);
    ASSERT_TRUE(Preview(widget, first, CBrowserChoice{}));
    CPlaquet other(prompt);
    ASSERT_TRUE(other.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(other.ReadConfigFile(CopySample(Path("sample2"))));
    ASSERT_TRUE(Preview(other, second, CBrowserChoice{}));
    const std::string a = first.Folder();
    const std::string b = second.Folder();
    ASSERT_NE(a, b);
    for (const std::string& folder : {a, b}) {
        struct stat st {};
        // lstat, so a link at that name would not pass as a directory. Each folder must be a real
        // directory, mode 0700, directly under parent.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(parent));
        EXPECT_TRUE(fs::is_regular_file(folder + "/preview.htm"));
        EXPECT_TRUE(fs::is_regular_file(folder + "/bullet.gif"));
    }
    // Written() records the bare names of the files this folder put there. Remove() works from
    // that set.
    EXPECT_TRUE(first.Written().contains("bullet.gif"));
    EXPECT_TRUE(first.Written().contains("preview.wgt"));

    // The first editor ends while the second one's page is shown; a file someone else put in
    // the first one's folder stays, and so does the folder then.
    WriteFile(a + "/notes.txt", "not ours");
    // Remove deletes only recorded files. The foreign notes.txt keeps the folder alive, and the
    // second folder's files are untouched.
    first.Remove();
    EXPECT_EQ(ReadFile(a + "/notes.txt"), "not ours");
    EXPECT_FALSE(fs::exists(a + "/preview.htm"));
    EXPECT_FALSE(fs::exists(a + "/bullet.gif"));
    EXPECT_TRUE(fs::is_regular_file(b + "/preview.htm"));
    EXPECT_TRUE(fs::is_regular_file(b + "/bullet.gif"));
    // Nothing foreign is left in the second folder, so Remove takes the folder itself too.
    second.Remove();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(ReadFile(Path("mine/keep.gif")), "mine");
    EXPECT_TRUE(m_answerer.Messages().empty());
}

TEST_F(PreviewTest, APreviewNeverWritesThroughALinkInItsFolder) {
    WriteFile(Path("victim/page.htm"), "victim");
    WriteFile(Path("victim/script.js"), "victim");
    WriteFile(Path("victim/config.wgt"), "victim");
    WriteFile(m_strComponent + "/zephracore.js", "// menus\n");
    fs::create_directories(m_strFolder);
    // Each name the preview will write already exists as a link to a file outside the folder.
    fs::create_symlink(Path("victim/page.htm"), m_strFolder + "/preview.htm");
    fs::create_symlink(Path("victim/script.js"), m_strFolder + "/zephracore.js");
    fs::create_symlink(Path("victim/config.wgt"), m_strFolder + "/preview.wgt");
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    // WritePreview returns the page path, so an empty string means it failed.
    ASSERT_FALSE(WritePreview(widget, m_strFolder).empty());
    // The link targets keep their content, and the folder now holds regular files under those
    // names instead of links.
    for (const char* name : {"page.htm", "script.js", "config.wgt"})
        EXPECT_EQ(ReadFile(Path("victim/") + name), "victim") << name;
    for (const char* name : {"preview.htm", "zephracore.js", "preview.wgt"})
        EXPECT_FALSE(fs::is_symlink(m_strFolder + "/" + name)) << name;
}

TEST_F(PreviewTest, ASecondPreviewNeverAsksAndKeepsTheImagesTheWidgetUses) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    const std::string sample = CopySample(Path("sample"));
    ASSERT_TRUE(widget.ReadConfigFile(sample));
    CPreviewFolder store(Path("program"));
    // The first preview points the widget at image copies inside store. The second then copies
    // from and to the same files and must keep bullet.gif.
    ASSERT_TRUE(Preview(widget, store, CBrowserChoice{}));
    // The preview pointed the widget at its copies; a second preview keeps them.
    ASSERT_TRUE(Preview(widget, store, CBrowserChoice{}));
    EXPECT_TRUE(fs::is_regular_file(store.Folder() + "/bullet.gif"));
    // Saved elsewhere, with an image changed there: the next preview starts clean and asks
    // nothing (the Copy Resources dialog would fail this test by opening).
    fs::create_directories(Path("saved"));
    // After saving to another folder, bullet.gif is resolved from there. Its changed content must
    // replace the copy in store under the same name, with no bullet-2.gif variant.
    ASSERT_TRUE(widget.WriteConfigFile(Path("saved/w.wgt")));
    WriteFile(Path("saved/bullet.gif"), "GIF89a changed");
    ASSERT_TRUE(Preview(widget, store, CBrowserChoice{}));
    EXPECT_EQ(ReadFile(store.Folder() + "/bullet.gif"), "GIF89a changed");
    EXPECT_FALSE(fs::exists(store.Folder() + "/bullet-2.gif"));
    EXPECT_TRUE(m_answerer.Messages().empty());
    // Three previews, three opened URLs.
    EXPECT_EQ(m_urls.m_urls.size(), 3u);
}

TEST_F(PreviewTest, AFolderLeftByAnEditorThatEndedIsCleanedOnlyWhenNobodyHoldsIt) {
    const std::string parent = Path("program");
    // running keeps its folder locked for the whole test, so the sweep below must leave held
    // alone.
    CPreviewFolder running(parent);
    const std::string held = running.Folder();
    ASSERT_FALSE(held.empty());
    WriteFile(held + "/page.htm", "shown");
    // A crashed run: its lock is there, nobody holds it.
    const std::string stale = parent + "/tmp-AbC123";
    WriteFile(stale + "/.lock", "");
    WriteFile(stale + "/preview.htm", "old");
    // Files inside subfolders are not removed, so this folder itself must survive the sweep.
    WriteFile(stale + "/inner/kept.gif", "sub folders are not ours");
    const std::string staleEmpty = parent + "/tmp-Zz9999";
    // Holding only an unheld lock, this folder ends up empty and is removed entirely.
    WriteFile(staleEmpty + "/.lock", "");
    // Not ours: no lock, another name, a link to someone's folder of the right name.
    WriteFile(parent + "/tmp-NoLock/file", "x");
    WriteFile(parent + "/tmp-other-name/.lock", "");
    WriteFile(Path("victim/.lock"), "");
    WriteFile(Path("victim/file"), "x");
    fs::create_symlink(Path("victim"), parent + "/tmp-Linked");

    // Creating a new CPreviewFolder is what triggers the sweep of the parent.
    CPreviewFolder next(parent);
    ASSERT_FALSE(next.Folder().empty());
    // Top-level files of the stale folder, its lock included, are removed; the inner subfolder
    // stays.
    EXPECT_FALSE(fs::exists(stale + "/preview.htm"));
    EXPECT_FALSE(fs::exists(stale + "/.lock"));
    EXPECT_TRUE(fs::exists(stale + "/inner/kept.gif"));
    EXPECT_FALSE(fs::exists(staleEmpty));
    EXPECT_EQ(ReadFile(held + "/page.htm"), "shown");
    EXPECT_TRUE(fs::exists(held + "/.lock"));
    EXPECT_TRUE(fs::exists(parent + "/tmp-NoLock/file"));
    EXPECT_TRUE(fs::exists(parent + "/tmp-other-name/.lock"));
    EXPECT_TRUE(fs::exists(Path("victim/file")));
    EXPECT_TRUE(fs::exists(Path("victim/.lock")));
}

TEST_F(PreviewTest, ViewSampleOpensTheComponentsSamplePage) {
    // The sample page is looked up at Sample/sample.htm inside the component's folder.
    WriteFile(m_strComponent + "/Sample/sample.htm", "<html></html>\n");
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_TRUE(ViewSample(widget, CBrowserChoice{}));
    ASSERT_EQ(m_urls.m_urls.size(), 1u);
    EXPECT_EQ(m_urls.m_urls[0].toLocalFile().toStdString(), m_strComponent + "/Sample/sample.htm");

    // Without a sample page nothing is opened.
    fs::remove_all(m_strComponent + "/Sample");
    CPlaquet bare(prompt);
    ASSERT_TRUE(bare.CreateFromProgID(kPlaquetProgID));
    // Without that file ViewSample returns false and opens nothing, so the count stays at the
    // earlier 1.
    EXPECT_FALSE(ViewSample(bare, CBrowserChoice{}));
    EXPECT_EQ(m_urls.m_urls.size(), 1u);
}
