#include "editor/services/preview.h"
#include "tests/services/servicestest.h"

#include <gtest/gtest.h>

using namespace servicestest;

namespace {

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
        if (runtime)
            WriteFile(m_strComponent + "/zephracore.js", "// menus\n");
        CRecordingPrompt prompt;
        CPlaquet widget(prompt);
        ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
        const std::string sample = CopySample(Path("sample"));
        ASSERT_TRUE(widget.ReadConfigFile(sample));
        widget.SetPreviewPath("site/files/");
        ASSERT_EQ(widget.GetHTMLSegmentNumber(), 1);
        ASSERT_EQ(widget.GetHTMLPosition(0), "cursor");

        const std::string page = WritePreview(widget, m_strFolder);
        ASSERT_EQ(page, m_strFolder + "/preview.htm");
        EXPECT_TRUE(Messages().empty());

        // The body the component gives for an empty preview path, taken after the preview.
        EXPECT_EQ(widget.GetPreviewPath(), "site/files/");
        widget.SetPreviewPath("");
        const std::string body = widget.GetHTMLBody(0, kHtmlFormLocal);
        EXPECT_FALSE(Contains(body, "site/files/"));
        const std::string expected =
            "<HTML>\r\n<HEAD>\r\n<TITLE>Preview</TITLE>\r\n\r\n\r\n" +
            std::string(runtime ? "<SCRIPT src=\"zephracore.js\" defer></SCRIPT>\r\n" : "") +
            "</HEAD>\r\n<BODY>\r\n" + body + "\r\n</BODY>\r\n</HTML>";
        EXPECT_EQ(ReadFile(page), expected);

        // The component wrote the widget and its images beside the page.
        EXPECT_TRUE(fs::is_regular_file(m_strFolder + "/preview.wgt"));
        EXPECT_TRUE(fs::is_regular_file(m_strFolder + "/bullet.gif"));
        EXPECT_EQ(fs::exists(m_strFolder + "/zephracore.js"), runtime);
        if (runtime) {
            EXPECT_EQ(ReadFile(m_strFolder + "/zephracore.js"), "// menus\n");
        }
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

    ASSERT_TRUE(Preview(widget, m_strFolder, CBrowserChoice{}));
    EXPECT_EQ(widget.GetPreviewPath(), "images/");
    EXPECT_EQ(widget.GetTitle(), "Shop");
    EXPECT_EQ(widget.GetDescription(), "Top bar");
    ASSERT_EQ(m_urls.m_urls.size(), 1u);
    EXPECT_EQ(m_urls.m_urls[0],
              QUrl::fromLocalFile(QString::fromStdString(m_strFolder + "/preview.htm")));

    // A second preview overwrites the first.
    widget.SetTitle("Other");
    ASSERT_TRUE(Preview(widget, m_strFolder, CBrowserChoice{}));
    EXPECT_TRUE(Contains(ReadFile(m_strFolder + "/preview.wgt"), "Title = Other"));
}

TEST_F(PreviewTest, APageThatCannotBeWrittenIsReportedAndNothingOpens) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    widget.SetPreviewPath("images/");
    fs::create_directories(m_strFolder + "/preview.htm"); // a folder where the page belongs

    EXPECT_FALSE(Preview(widget, m_strFolder, CBrowserChoice{}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Preview Failure!"});
    EXPECT_TRUE(m_urls.m_urls.empty());
    EXPECT_EQ(widget.GetPreviewPath(), "images/");
}

TEST_F(PreviewTest, FolderFallsBackToTheCacheWhenTheProgramFolderIsReadOnly) {
    EXPECT_EQ(PreviewFolderFor(m_strComponent), m_strComponent + "/tmp");
    SetWritableFolderCheck([](const std::string&) { return false; });
    EXPECT_EQ(PreviewFolderFor(m_strComponent), Path("cache") + "/brimble-zephra/tmp");
    SetWritableFolderCheck(nullptr);
}

TEST_F(PreviewTest, ExitStepRemovesThePreviewFiles) {
    CRecordingPrompt prompt;
    CPlaquet widget(prompt);
    ASSERT_TRUE(widget.CreateFromProgID(kPlaquetProgID));
    ASSERT_FALSE(WritePreview(widget, m_strFolder).empty());
    WriteFile(m_strFolder + "/left.gif", "x");
    RemovePreviewFolder(m_strFolder);
    EXPECT_FALSE(fs::exists(m_strFolder));
    RemovePreviewFolder(m_strFolder); // a missing folder is no error
}

TEST_F(PreviewTest, ViewSampleOpensTheComponentsSamplePage) {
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
    EXPECT_FALSE(ViewSample(bare, CBrowserChoice{}));
    EXPECT_EQ(m_urls.m_urls.size(), 1u);
}
