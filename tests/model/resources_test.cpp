/*
 * Tests the menu model's resource handling against real temporary folders. BuildResourceList walks
 * the applet and its menus to rebuild a CWidgetConfig's resource list, and it empties model fields
 * whose files are gone. CopyResourceFiles copies each referenced file into a destination folder
 * and points the fields at the copies. Before anything is copied, names that are already taken are
 * grouped into CResourceConflicts rows and handed to an IResourceConflictResolver; ApplyConflicts
 * and CopyResourceFile perform the copies themselves. ConfineStoredFiles empties fields whose
 * links lead out of their folder. Trees are built with AppendTopLevel and Append, and
 * CRecordingResolver captures what the copy asked.
 */
#include "component/model/menumodel.h"
#include "component/model/resources.h"
#include "component/model/widgetconfig.h"
#include "platform/file/fileexception.h"
#include "resources_tempfolder.h"
#include "tests/support/treebuild.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Readable entries in failure messages.
void PrintTo(const CResourceEntry& e, std::ostream* out) {
    *out << "{" << e.m_strFileName << " | " << e.m_strLocalFolder << " | " << e.m_strWebPath << "}";
}

namespace {

// Remembers what it was asked, lets a step change the rows, and answers as told.
class CRecordingResolver : public IResourceConflictResolver {
public:
    // answer is what every Resolve call returns. step, if given, runs after the rows are recorded,
    // so a test can rename rows or delegate to a real resolver.
    explicit CRecordingResolver(bool answer,
                                std::function<void(CResourceConflicts&)> step = nullptr)
        : m_bAnswer(answer), m_step(std::move(step)) {}

    // Everything is recorded before the step runs, so the recorded destination names are the ones
    // the copy proposed, not the ones a delegated renamer chose.
    bool Resolve(CResourceConflicts& conflicts) override {
        ++m_nCalls;
        // Count() totals fields across all rows, not rows: three fields with two distinct sources
        // give 3 here but only two rows.
        m_nFields = conflicts.Count();
        for (const CResourceConflict& row : conflicts.Rows()) {
            m_sources.push_back(row.m_strSourcePath);
            m_destNames.push_back(row.m_strDestName);
            m_fieldsPerRow.push_back(row.m_fields.size());
        }
        // The step can edit rows in place. Whatever it changes is only used if the answer is true;
        // the declined-conflicts test shows that edits are ignored on false.
        if (m_step)
            m_step(conflicts);
        // False declines the conflicts, and the tests below expect CopyResourceFiles to throw
        // CFileException and copy nothing.
        return m_bAnswer;
    }

    bool m_bAnswer;
    std::function<void(CResourceConflicts&)> m_step;
    // Stays 0 when the copy finds no conflicts, which is how tests check that no question was
    // asked.
    int m_nCalls = 0;
    int m_nFields = 0;
    std::vector<std::string> m_sources;
    std::vector<std::string> m_destNames;
    // One entry per row, in row order: how many model fields share that row's source path.
    std::vector<size_t> m_fieldsPerRow;
};

} // namespace

// Even with menus present, no item names a file, so only the two component entries from the class
// folder remain, each using the codebase as its web path.
TEST(ResourceList, WidgetWithoutFilesListsOnlyTheClassFileAndTheScript) {
    CAppletParameters applet;
    applet.m_strClassFolder = "/opt/zephra/";
    applet.m_strCodebase = "applet/";
    // Builds a top-level menu with item a and a sub menu holding b. Neither has a file field set.
    Append(*Append(*AppendTopLevel(applet), "a")->m_pSubMenu, "b");
    CWidgetConfig config;
    // A stale entry that must vanish shows that BuildResourceList rebuilds the list rather than
    // appending to it.
    config.AddResource("stale.gif", "/old", "old/");

    // The return value equals the number of entries written.
    EXPECT_EQ(BuildResourceList(applet, config), 2);
    const std::vector<CResourceEntry> expected = {{"zephracore.class", "/opt/zephra/", "applet/"},
                                                  {"zephracore.js", "/opt/zephra/", "applet/"}};
    EXPECT_EQ(config.GetResources(), expected);
}

// Hidden items and hidden menus still contribute files. Paths that do not name an existing regular
// file are dropped from the list and emptied in the model.
TEST(ResourceList, ListsFoundFilesInWritingOrderAndForgetsMissingOnes) {
    CTempFolder temp;
    const std::string img = temp.Folder("img");
    const std::string shared = temp.Write("img/shared.gif", "s");
    // The name is split at the last backslash too, giving file bg.gif in folder
    // temp.Path("D:\\pics").
    const std::string windowsStyle = temp.Write("D:\\pics\\bg.gif", "b");
    const std::string tune = temp.Write("snd/tune.au", "t");
    // A folder whose name looks like an image, used to show that only regular files count.
    temp.Folder("img/folder.gif");

    CAppletParameters applet;
    applet.m_strClassFolder = temp.Root();
    applet.m_strImage = windowsStyle;
    applet.m_strImageWeb = "bg/";
    // This audio file was never written, so the field must be cleared.
    applet.m_strAudio = temp.Path("snd/missing.au");
    CZephraBody* first = AppendTopLevel(applet);
    CZephraItem* a0 = Append(*first, "a0");
    a0->m_strImageNormal = shared;
    a0->m_strImageNormalWeb = "n/";
    a0->m_strImageClick = img + "folder.gif"; // a folder is not a file
    CZephraItem* a1 = Append(*first, "a1");
    a1->m_bVisible = 0;
    a1->m_strImageOver = shared;
    a1->m_strImageOverWeb = "o/";
    CZephraItem* s0 = Append(*a0->m_pSubMenu, "s0");
    s0->m_strAudioClick = tune;
    s0->m_strAudioClickWeb = "ac/";
    CZephraBody* second = AppendTopLevel(applet);
    second->m_bVisible = 0;
    CZephraItem* b0 = Append(*second, "b0");
    b0->m_strAudioOver = tune;
    b0->m_strAudioOverWeb = "ao/";

    CWidgetConfig config;
    // 7 = class + script + bg.gif + a0 + a1 + s0 + b0. The missing audio and the folder add
    // nothing.
    EXPECT_EQ(BuildResourceList(applet, config), 7);
    // s0 comes after a1 even though it sits under a0, so a menu's own items are listed before its
    // sub menus' items. Class and script get an empty web path because no codebase is set.
    const std::vector<CResourceEntry> expected = {
        {"zephracore.class", temp.Root(), ""},    {"zephracore.js", temp.Root(), ""},
        {"bg.gif", temp.Path("D:\\pics"), "bg/"}, {"shared.gif", temp.Path("img"), "n/"}, // a0
        {"shared.gif", temp.Path("img"), "o/"}, // a1, hidden
        {"tune.au", temp.Path("snd"), "ac/"},   // s0, in a0's sub menu
        {"tune.au", temp.Path("snd"), "ao/"},   // b0, in the hidden second menu
    };
    EXPECT_EQ(config.GetResources(), expected);
    // Two entries are called shared.gif, at indices 3 and 4; the lookup returns the first.
    EXPECT_EQ(config.FindResource("shared.gif"), 3);
    EXPECT_EQ(applet.m_strAudio, "");
    EXPECT_EQ(a0->m_strImageClick, "");
    EXPECT_EQ(a0->m_strImageNormal, shared);
    // The walk leaves the applet's flat item list empty afterwards.
    EXPECT_TRUE(applet.m_flatItems.empty());
}

// Each field is checked on its own: two fields naming the same path both keep it, or both lose it.
// Duplicate entries are not merged.
TEST(ResourceList, EveryFieldOfAPathGetsTheSameAnswerAndTheNextPassLooksAgain) {
    CTempFolder temp;
    const std::string gone = temp.Write("img/gone.gif", "g");
    const std::string kept = temp.Write("img/kept.gif", "k");
    CAppletParameters applet;
    applet.m_strClassFolder = temp.Root();
    applet.m_strImage = kept;
    CZephraBody* menu = AppendTopLevel(applet);
    for (const char* label : {"a", "b", "c"}) {
        CZephraItem* item = Append(*menu, label);
        item->m_strImageNormal = item->m_strImageClick = kept;
        item->m_strImageOver = item->m_strAudioClick = gone;
    }
    // The file existed when the fields were set and is removed before the pass, so its absence is
    // discovered during the pass.
    ASSERT_EQ(::unlink(gone.c_str()), 0);

    CWidgetConfig config;
    // 2 component files + the applet image + 2 kept fields on each of 3 items = 9. The 6 fields
    // naming gone.gif add nothing.
    EXPECT_EQ(BuildResourceList(applet, config), 2 + 1 + 3 * 2);
    for (const auto& item : menu->m_items) {
        EXPECT_EQ(item->m_strImageNormal, kept);
        EXPECT_EQ(item->m_strImageClick, kept);
        EXPECT_EQ(item->m_strImageOver, "");
        EXPECT_EQ(item->m_strAudioClick, "");
    }
    // Indices 0 and 1 hold the component files; every later entry is a duplicate of kept.gif.
    for (size_t i = 2; i < config.GetResources().size(); ++i)
        EXPECT_EQ(config.GetResources()[i], (CResourceEntry{"kept.gif", temp.Path("img"), ""}));

    // Nothing is remembered between passes: a file deleted since is dropped by the next one.
    ASSERT_EQ(::unlink(kept.c_str()), 0);
    // Only the two component entries remain, and every field that named kept.gif is now empty.
    EXPECT_EQ(BuildResourceList(applet, config), 2);
    EXPECT_EQ(applet.m_strImage, "");
    EXPECT_EQ(menu->m_items[0]->m_strImageNormal, "");
}

// Rows are keyed by the text of the source path. Each row keeps pointers to the caller's strings,
// so those strings must outlive the conflicts object for later writes through the row.
TEST(ResourceConflicts, GroupsFieldsBySourcePathInFirstRecordedOrder) {
    std::string f1 = "C:\\img\\a.gif";
    std::string f2 = "/src/b.gif";
    // A distinct string with the same text as f1. It joins f1's row as a second field pointer
    // instead of making a new row.
    std::string f3 = "C:\\img\\a.gif";
    // A destination without a trailing slash; DestFolder() then shows the slash added.
    CResourceConflicts conflicts("/dest");
    conflicts.AddConflict(f1);
    conflicts.AddConflict(f2);
    conflicts.AddConflict(f3);

    EXPECT_EQ(conflicts.DestFolder(), "/dest/");
    EXPECT_EQ(conflicts.Count(), 3);
    ASSERT_EQ(conflicts.Rows().size(), 2u);
    EXPECT_EQ(conflicts.Rows()[0].m_strSourcePath, "C:\\img\\a.gif");
    // The proposed destination name is the part after the last backslash or slash of the source
    // path.
    EXPECT_EQ(conflicts.Rows()[0].m_strDestName, "a.gif");
    EXPECT_EQ(conflicts.Rows()[0].m_fields, (std::vector<std::string*>{&f1, &f3}));
    EXPECT_EQ(conflicts.Rows()[1].m_strDestName, "b.gif");
    EXPECT_EQ(conflicts.Rows()[1].m_fields, (std::vector<std::string*>{&f2}));
}

// Each test gets an empty dest folder and a component folder used as the class folder, plus one
// top-level menu to hang items on. Folder() returns a path ending in a separator, so file names
// are appended directly.
class CopyResources : public ::testing::Test {
protected:
    void SetUp() override {
        m_strDest = m_temp.Folder("dest");
        m_strComponent = m_temp.Folder("component");
        m_applet.m_strClassFolder = m_strComponent;
        m_pMenu = AppendTopLevel(m_applet);
    }

    // Appends an item labelled "i" whose normal image is the given path, and returns it so the
    // test can check the field after the copy.
    CZephraItem* Item(const std::string& normalImage) {
        CZephraItem* item = Append(*m_pMenu, "i");
        item->m_strImageNormal = normalImage;
        return item;
    }

    // Both the single-file copy and the whole copy keep the field on the source, report the
    // failure (not a conflict) and leave dest as empty as it was.
    void ExpectCopyFails(const std::string& source, const std::string& dest) {
        // The source must exist, so the failure comes from the copy itself rather than from the
        // missing-file rule, which would empty the field instead.
        struct stat st {};
        ASSERT_EQ(::stat(source.c_str(), &st), 0) << source;
        std::string field = source;
        // True here means "no name conflict", not success. The failure shows as the field staying
        // on the source.
        EXPECT_TRUE(CopyResourceFile(field, dest));
        EXPECT_EQ(field, source);

        CZephraItem* item = Item(source);
        CRecordingResolver resolver(true);
        // The resolver would accept, but it is never asked. The failure aborts the whole copy with
        // an exception.
        EXPECT_THROW(CopyResourceFiles(m_applet, dest, resolver), CFileException);
        EXPECT_EQ(item->m_strImageNormal, source);
        EXPECT_EQ(resolver.m_nCalls, 0);
        EXPECT_TRUE(FolderEntries(dest).empty());
        // Empties the menu so the fixture can call this again within the same test.
        m_pMenu->RemoveAllItems();
    }

    CTempFolder m_temp;
    std::string m_strDest;
    std::string m_strComponent;
    CAppletParameters m_applet;
    CZephraBody* m_pMenu = nullptr;
};

// Component files are copied from the class folder. A file that is already in the destination
// keeps its path, a missing file is emptied, and the sources stay in place.
TEST_F(CopyResources, CopiesFilesOnceAndPointsTheModelAtTheCopies) {
    m_temp.Write("component/zephracore.class", "CAFEBABE");
    m_temp.Write("component/zephracore.js", "menus();");
    // An existing class file in the destination is replaced without a question, as the zero call
    // count below shows.
    m_temp.Write("dest/zephracore.class", "old");
    const std::string bg = m_temp.Write("src/bg.gif", "background");
    const std::string shared = m_temp.Write("src/a.gif", "shared");
    // Already in the destination, so its field keeps the same path and the file is neither copied
    // nor renamed.
    const std::string inPlace = m_temp.Write("dest/tune.au", "tune");
    m_applet.m_strImage = bg;
    CZephraItem* i0 = Item(shared);
    CZephraItem* i1 = Item(shared);
    i1->m_strAudioClick = inPlace;
    CZephraItem* i2 = Item(m_temp.Path("src/gone.gif"));
    CZephraItem* sub = Append(*i0->m_pSubMenu, "sub");
    sub->m_strImageOver = shared;

    CRecordingResolver resolver(true);
    EXPECT_NO_THROW(CopyResourceFiles(m_applet, m_strDest, resolver));
    // Three fields name a.gif, but they share one source, which is one claim and no conflict.
    EXPECT_EQ(resolver.m_nCalls, 0);
    EXPECT_EQ(m_applet.m_strImage, m_strDest + "bg.gif");
    // Every field that used the shared file names the one copy.
    EXPECT_EQ(i0->m_strImageNormal, m_strDest + "a.gif");
    EXPECT_EQ(i1->m_strImageNormal, m_strDest + "a.gif");
    EXPECT_EQ(sub->m_strImageOver, m_strDest + "a.gif");
    EXPECT_EQ(i1->m_strAudioClick, inPlace);
    EXPECT_EQ(i2->m_strImageNormal, "");
    EXPECT_EQ(FolderEntries(m_strDest), (std::set<std::string>{"zephracore.class", "zephracore.js",
                                                               "bg.gif", "a.gif", "tune.au"}));
    EXPECT_EQ(ReadFileText(m_strDest + "zephracore.class"), "CAFEBABE");
    EXPECT_EQ(ReadFileText(m_strDest + "zephracore.js"), "menus();");
    EXPECT_EQ(ReadFileText(m_strDest + "a.gif"), "shared");
    EXPECT_EQ(ReadFileText(bg), "background"); // the source stays
    EXPECT_TRUE(m_applet.m_flatItems.empty());
}

// Within one pass, the first source to claim a name gets it, and later sources with that name
// become conflicts alongside names that existing files already hold.
TEST_F(CopyResources, TakenNamesAreRenamedWithoutOverwritingAnything) {
    // No class file in the component folder: the copy goes on without it.
    const std::string one = m_temp.Write("src1/a.gif", "one");
    const std::string two = m_temp.Write("src2/a.gif", "two");
    const std::string three = m_temp.Write("src3/a.gif", "three");
    // A folder whose name differs from the destination only in letter case is another folder.
    const std::string upper = m_temp.Write("Dest/b.gif", "upper");
    m_temp.Write("dest/b.gif", "lower");
    // Holding b-2.gif forces the renamer past it to b-3.gif.
    m_temp.Write("dest/b-2.gif", "lower-2");
    CZephraItem* i0 = Item(one);
    CZephraItem* i1 = Item(two);
    i1->m_strImageOver = two;
    CZephraItem* i2 = Item(three);
    CZephraItem* i3 = Item(upper);

    CRenamingConflictResolver renamer;
    // The recorded names are taken before the renamer runs, so they show the clashing names a.gif
    // and b.gif.
    CRecordingResolver resolver(true, [&](CResourceConflicts& c) { renamer.Resolve(c); });
    EXPECT_NO_THROW(CopyResourceFiles(m_applet, m_strDest, resolver));
    EXPECT_EQ(resolver.m_nCalls, 1);
    // 4 fields in 3 rows: two's row holds both of i1's fields.
    EXPECT_EQ(resolver.m_nFields, 4);
    EXPECT_EQ(resolver.m_sources, (std::vector<std::string>{two, three, upper}));
    EXPECT_EQ(resolver.m_destNames, (std::vector<std::string>{"a.gif", "a.gif", "b.gif"}));
    EXPECT_EQ(resolver.m_fieldsPerRow, (std::vector<size_t>{2, 1, 1}));

    // Each field names a file with its own content; nothing was overwritten.
    const std::pair<const std::string*, const char*> fields[] = {
        {&i0->m_strImageNormal, "one"},   {&i1->m_strImageNormal, "two"},
        {&i1->m_strImageOver, "two"},     {&i2->m_strImageNormal, "three"},
        {&i3->m_strImageNormal, "upper"},
    };
    for (const auto& [field, content] : fields) {
        // rfind with position 0 tests that the field starts with the destination folder.
        EXPECT_EQ(field->rfind(m_strDest, 0), 0u) << *field;
        EXPECT_EQ(ReadFileText(*field), content) << *field;
    }
    EXPECT_EQ(i1->m_strImageNormal, m_strDest + "a-2.gif");
    EXPECT_EQ(i2->m_strImageNormal, m_strDest + "a-3.gif");
    EXPECT_EQ(i3->m_strImageNormal, m_strDest + "b-3.gif");
    EXPECT_EQ(ReadFileText(m_strDest + "b.gif"), "lower");
    EXPECT_EQ(ReadFileText(m_strDest + "b-2.gif"), "lower-2");
    EXPECT_EQ(ReadFileText(one), "one");
}

// A declined answer aborts the copy before any file, even the class file, is written. Names set by
// the resolver are discarded.
TEST_F(CopyResources, DeclinedConflictsFailTheCopyBeforeAnythingIsCopied) {
    const std::string one = m_temp.Write("src1/a.gif", "one");
    const std::string two = m_temp.Write("src2/a.gif", "two");
    const std::string other = m_temp.Write("src2/c.gif", "c");
    m_temp.Write("component/zephracore.class", "CAFEBABE");
    CZephraItem* i0 = Item(one);
    CZephraItem* i1 = Item(two);
    CZephraItem* i2 = Item(other);
    CZephraItem* i3 = Item(m_temp.Path("src/gone.gif"));

    CRecordingResolver resolver(false,
                                [](CResourceConflicts& c) { c.Rows()[0].m_strDestName = "z.gif"; });
    try {
        CopyResourceFiles(m_applet, m_strDest, resolver);
        ADD_FAILURE() << "a declined conflict must fail the copy";
    } catch (const CFileException& e) {
        // The exception names the source of the first conflicting row, and its cause says which
        // name is taken where.
        EXPECT_EQ(e.Path(), two);
        EXPECT_NE(e.Cause().find("a.gif is taken in " + m_strDest), std::string::npos) << e.Cause();
    }
    EXPECT_EQ(resolver.m_nCalls, 1);
    // The model is exactly as it was, the missing file included, and nothing was copied.
    EXPECT_EQ(i0->m_strImageNormal, one);
    EXPECT_EQ(i1->m_strImageNormal, two);
    EXPECT_EQ(i2->m_strImageNormal, other);
    // Missing files are only emptied when the copy goes ahead, so a declined copy leaves even this
    // path untouched.
    EXPECT_EQ(i3->m_strImageNormal, m_temp.Path("src/gone.gif"));
    EXPECT_TRUE(FolderEntries(m_strDest).empty());
}

TEST_F(CopyResources, FailedCopiesKeepTheSourcePathAndLeaveNothingBehind) {
    {
        SCOPED_TRACE("destination folder missing");
        // The destination folder does not exist, so creating the copy fails.
        ExpectCopyFails(m_temp.Write("src/a.gif", "a"), m_temp.Path("nowhere/"));
    }
    {
        // Reading our own memory at offset 0 fails with EIO after the open succeeded, so the
        // temporary copy has been created by then.
        SCOPED_TRACE("read error in the middle of the copy");
        ExpectCopyFails("/proc/self/mem", m_strDest);
    }
}

TEST_F(CopyResources, FailedCopiesForLackOfPermission) {
    // Permission bits do not stop root, so these cases could not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes regardless of permissions";
    {
        SCOPED_TRACE("unreadable source");
        const std::string path = m_temp.Write("src/locked.gif", "x");
        ::chmod(path.c_str(), 0);
        ExpectCopyFails(path, m_strDest);
        ::chmod(path.c_str(), 0644);
    }
    {
        SCOPED_TRACE("read-only destination");
        ::chmod(m_strDest.c_str(), 0555);
        ExpectCopyFails(m_temp.Write("src/b.gif", "b"), m_strDest);
        ::chmod(m_strDest.c_str(), 0755);
    }
}

// Each row is applied on its own. A row whose name is held by a folder, climbs out with "..", or
// is empty keeps its fields on the source. Good rows are still copied, and the result is false
// because some rows failed.
TEST_F(CopyResources, ApplyingConflictsKeepsFieldsOfRowsThatCannotBeCopied) {
    m_temp.Folder("dest/dir.gif"); // a folder holds the name
    std::string blocked = m_temp.Write("src/x.gif", "x");
    std::string escaping = m_temp.Write("src/y.gif", "y");
    std::string unnamed = m_temp.Write("src/z.gif", "z");
    std::string good = m_temp.Write("src/w.gif", "w");
    // Same text as good, so it joins good's row and both strings are rewritten together.
    std::string good2 = good;
    const std::vector<std::string> before = {blocked, escaping, unnamed, good};

    CResourceConflicts conflicts(m_strDest);
    for (std::string* field : {&blocked, &escaping, &unnamed, &good, &good2})
        conflicts.AddConflict(*field);
    auto& rows = conflicts.Rows();
    rows[0].m_strDestName = "dir.gif";
    rows[1].m_strDestName = "../escape.gif";
    rows[2].m_strDestName = "";
    rows[3].m_strDestName = "w-new.gif";

    // False because three of the four rows could not be copied, even though one was.
    EXPECT_FALSE(ApplyConflicts(conflicts));
    EXPECT_EQ(blocked, before[0]);
    EXPECT_EQ(escaping, before[1]);
    EXPECT_EQ(unnamed, before[2]);
    EXPECT_EQ(good, m_strDest + "w-new.gif");
    EXPECT_EQ(good2, m_strDest + "w-new.gif");
    EXPECT_EQ(ReadFileText(good), "w");
    EXPECT_EQ(FolderEntries(m_strDest), (std::set<std::string>{"dir.gif", "w-new.gif"}));
    // The ".." name did not write anything above the destination.
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path("escape.gif")));
}

// Accepting without renaming lets the second source overwrite the first copy, so both fields end
// up naming one file with the later content.
TEST_F(CopyResources, KeepingTheNameReplacesTheFileInTheDestination) {
    // What the dialog's OK without renaming does: the later file wins, both fields name it.
    const std::string one = m_temp.Write("src1/a.gif", "one");
    const std::string two = m_temp.Write("src2/a.gif", "two");
    CZephraItem* i0 = Item(one);
    CZephraItem* i1 = Item(two);
    CRecordingResolver resolver(true);
    EXPECT_NO_THROW(CopyResourceFiles(m_applet, m_strDest, resolver));
    EXPECT_EQ(i0->m_strImageNormal, m_strDest + "a.gif");
    EXPECT_EQ(i1->m_strImageNormal, m_strDest + "a.gif");
    EXPECT_EQ(ReadFileText(m_strDest + "a.gif"), "two");
    EXPECT_EQ(FolderEntries(m_strDest), (std::set<std::string>{"a.gif"}));
}

// Resolve returns false when no free name is found, so the renamer's search is bounded.
TEST(RenamingResolver, GivesUpWhenEveryNameLooksTaken) {
    // The text after a NUL is invisible to the file system, so every candidate name in this
    // "folder" is the existing file itself: the search must end, copying nothing.
    CTempFolder temp;
    const std::string file = temp.Write("x/file", "f");
    // The folder text continues past an embedded NUL with a slash. Every candidate built from it
    // reaches the file system as the existing file's path.
    CResourceConflicts conflicts(file + std::string(1, '\0') + "/");
    std::string field = temp.Write("src/a.gif", "a");
    conflicts.AddConflict(field);
    CRenamingConflictResolver renamer;
    EXPECT_FALSE(renamer.Resolve(conflicts));
}

// The first file copies, then the second fails with EIO. No field is updated, so the model is
// changed only after every copy has succeeded.
TEST_F(CopyResources, AFailedCopyLeavesTheWholeModelOnItsSources) {
    // The first file copies, the second cannot be read: neither field moves, and the failure
    // names the file that could not be copied.
    const std::string good = m_temp.Write("src/a.gif", "a");
    CZephraItem* i0 = Item(good);
    CZephraItem* i1 = Item("/proc/self/mem");
    CZephraItem* i2 = Item(m_temp.Path("src/gone.gif"));
    CRecordingResolver resolver(true);
    try {
        CopyResourceFiles(m_applet, m_strDest, resolver);
        ADD_FAILURE() << "the copy must fail";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.Path(), "/proc/self/mem");
        // The cause is the system's message for EIO, from the failed read.
        EXPECT_EQ(e.Cause(), std::strerror(EIO));
    }
    EXPECT_EQ(i0->m_strImageNormal, good);
    EXPECT_EQ(i1->m_strImageNormal, "/proc/self/mem");
    EXPECT_EQ(i2->m_strImageNormal, m_temp.Path("src/gone.gif"));
    // a.gif stays as a finished copy, but no temporary from the failed read is left.
    EXPECT_EQ(FolderEntries(m_strDest), (std::set<std::string>{"a.gif"}))
        << "copies already made may stay; nothing half written does";
}

// Copies keep the source's permission bits. The fourth argument reserves a name that counts as
// taken even though no file holds it.
TEST_F(CopyResources, CopiesKeepPermissionBitsAndTheReservedNameStaysFree) {
    const std::string secret = m_temp.Write("src/w.wgt", "private picture");
    ::chmod(secret.c_str(), 0600);
    const std::string open = m_temp.Write("src/open.gif", "open");
    ::chmod(open.c_str(), 0755);
    CZephraItem* i0 = Item(secret);
    CZephraItem* i1 = Item(open);

    CRenamingConflictResolver renamer;
    CRecordingResolver resolver(true, [&](CResourceConflicts& c) { renamer.Resolve(c); });
    // With "w.wgt" reserved, the renamer moves the first source to w-2.wgt, and the reserved name
    // itself is never created.
    CopyResourceFiles(m_applet, m_strDest, resolver, "w.wgt");
    // The configuration file's own name is a conflict even though nothing holds it yet.
    EXPECT_EQ(resolver.m_destNames, (std::vector<std::string>{"w.wgt"}));
    EXPECT_EQ(i0->m_strImageNormal, m_strDest + "w-2.wgt");
    EXPECT_EQ(i1->m_strImageNormal, m_strDest + "open.gif");
    struct stat st {};
    ASSERT_EQ(::stat(i0->m_strImageNormal.c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(i1->m_strImageNormal.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_FALSE(std::filesystem::exists(m_strDest + "w.wgt"));

    // A read-only class file copied earlier is replaced by the next copy, and stays read-only.
    const std::string classFile = m_temp.Write("component/zephracore.class", "CAFEBABE");
    ::chmod(classFile.c_str(), 0444);
    // The first run copies the read-only class file into the destination.
    CopyResourceFiles(m_applet, m_strDest, resolver, "w.wgt");
    m_temp.Write("component/zephracore.class", "CAFEBABE 2");
    // The second run replaces that read-only copy with the new content, and the copy is read-only
    // again.
    CopyResourceFiles(m_applet, m_strDest, resolver, "w.wgt");
    EXPECT_EQ(ReadFileText(m_strDest + "zephracore.class"), "CAFEBABE 2");
    ASSERT_EQ(::stat((m_strDest + "zephracore.class").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    // A resolver that leaves a row on the reserved name fails the copy.
    m_pMenu->RemoveAllItems();
    // The same source again, but the resolver accepts without renaming, which leaves the row on
    // the reserved name.
    CZephraItem* again = Item(secret);
    CRecordingResolver keeping(true);
    // The row still names the reserved file, so the copy fails, the field stays on its source and
    // dest2 stays empty.
    EXPECT_THROW(CopyResourceFiles(m_applet, m_temp.Folder("dest2"), keeping, "w.wgt"),
                 CFileException);
    EXPECT_EQ(again->m_strImageNormal, secret);
    EXPECT_TRUE(FolderEntries(m_temp.Path("dest2")).empty());
}

// Equality is judged by file identity rather than by path text, so a symlinked folder, "./" and
// doubled slashes all reach dest/a.gif without a conflict. The field takes the spelling of the
// folder that was passed in.
TEST_F(CopyResources, TheSameFileUnderAnotherSpellingOfTheFolderIsNotCopiedAgain) {
    const std::string inDest = m_temp.Write("dest/a.gif", "a");
    std::filesystem::create_symlink(m_temp.Path("dest"), m_temp.Path("alias"));
    for (const std::string& dest :
         {m_temp.Path("alias/"), m_temp.Path("dest/./"), m_temp.Root() + "/dest//"}) {
        SCOPED_TRACE(dest);
        CZephraItem* item = Item(inDest);
        CRecordingResolver resolver(true);
        CopyResourceFiles(m_applet, dest, resolver);
        EXPECT_EQ(resolver.m_nCalls, 0);
        // The field is built from the destination text exactly as passed, not from a normalised
        // path.
        EXPECT_EQ(item->m_strImageNormal, dest + "a.gif");
        m_pMenu->RemoveAllItems();
    }
    // A hard link of the source under its name in the destination is the same file too; a
    // different file of that name is a conflict.
    const std::string linked = m_temp.Write("src/h.gif", "h");
    // A hard link puts the same file at the target name, so h.gif needs no copy and raises no
    // conflict.
    std::filesystem::create_hard_link(linked, m_strDest + "h.gif");
    const std::string other = m_temp.Write("src2/a.gif", "other a");
    CZephraItem* same = Item(linked);
    CZephraItem* clash = Item(other);
    // The resolver declines, so the run throws; only the truly different a.gif was offered as a
    // conflict.
    CRecordingResolver resolver(false);
    EXPECT_THROW(CopyResourceFiles(m_applet, m_strDest, resolver), CFileException);
    EXPECT_EQ(resolver.m_sources, (std::vector<std::string>{other}));
    EXPECT_EQ(same->m_strImageNormal, linked);
    std::string field = linked;
    // Outside the declined run, the single-file copy accepts the hard link and points the field at
    // it.
    EXPECT_TRUE(CopyResourceFile(field, m_strDest));
    EXPECT_EQ(field, m_strDest + "h.gif");
    EXPECT_EQ(FolderEntries(m_strDest), (std::set<std::string>{"a.gif", "h.gif"}));
    (void)clash;
}

// A regular file at the target with byte-for-byte the same content counts as the copy itself. A
// different or longer content is a conflict, and so is a symlink even when it leads to identical
// content.
TEST_F(CopyResources, AFileOfTheSameContentAtTheTargetIsNoConflict) {
    // What an earlier copy (a second preview, a second save) left there: no question, no copy.
    const std::string same = m_temp.Write("src/a.gif", "GIF89a same");
    const std::string differs = m_temp.Write("src/b.gif", "GIF89a new");
    // Its content starts with the target's content but is longer, so a matching prefix is not
    // enough.
    const std::string longer = m_temp.Write("src/c.gif", "GIF89a same plus");
    const std::string earlier = m_temp.Write("dest/a.gif", "GIF89a same");
    m_temp.Write("dest/b.gif", "GIF89a old");
    m_temp.Write("dest/c.gif", "GIF89a same");
    // A link of the same content is not taken for the file: it may lead anywhere later.
    const std::string linkedSource = m_temp.Write("src/d.gif", "GIF89a same");
    // A symlink in the destination pointing at a file with equal content is still a conflict.
    std::filesystem::create_symlink(earlier, m_strDest + "d.gif");
    CZephraItem* i0 = Item(same);
    CZephraItem* i1 = Item(differs);
    CZephraItem* i2 = Item(longer);
    CZephraItem* i3 = Item(linkedSource);
    struct stat before {};
    // Records the inode so the test can prove later that the target was not rewritten.
    ASSERT_EQ(::stat(earlier.c_str(), &before), 0);

    CRecordingResolver resolver(false);
    EXPECT_THROW(CopyResourceFiles(m_applet, m_strDest, resolver), CFileException);
    // Only the three clashing sources are offered, in item order; the identical a.gif is not.
    EXPECT_EQ(resolver.m_sources, (std::vector<std::string>{differs, longer, linkedSource}));

    m_pMenu->RemoveAllItems();
    i0 = Item(same);
    CRecordingResolver none(false);
    // With only the identical file left, the copy completes with no question, even though the
    // resolver would decline.
    EXPECT_NO_THROW(CopyResourceFiles(m_applet, m_strDest, none));
    EXPECT_EQ(none.m_nCalls, 0);
    EXPECT_EQ(i0->m_strImageNormal, m_strDest + "a.gif");
    struct stat after {};
    ASSERT_EQ(::stat(earlier.c_str(), &after), 0);
    // The same inode means the existing file was reused and not replaced by a fresh copy.
    EXPECT_EQ(after.st_ino, before.st_ino); // not copied again
    EXPECT_EQ(FolderEntries(m_strDest),
              (std::set<std::string>{"a.gif", "b.gif", "c.gif", "d.gif"}));

    std::string field = same;
    EXPECT_TRUE(CopyResourceFile(field, m_strDest));
    EXPECT_EQ(field, m_strDest + "a.gif");
    field = differs;
    // False reports a conflict, and the field keeps its source path.
    EXPECT_FALSE(CopyResourceFile(field, m_strDest));
    EXPECT_EQ(field, differs);
    (void)i1;
    (void)i2;
    (void)i3;
}

// A field stays only if it names a plain file or a link that resolves inside the folder, including
// a relative link that leaves the folder and comes back. Links leading outside, absolute links
// outside, and dangling links are emptied.
TEST(StoredFiles, LinksCountOnlyWhenTheyLeadInsideTheirFolder) {
    CTempFolder temp;
    const std::string folder = temp.Folder("widget");
    temp.Write("secret", "secret");
    temp.Write("widget/art/inside.gif", "inside");
    const std::string plain = temp.Write("widget/plain.gif", "plain");
    std::filesystem::create_symlink(temp.Path("secret"), folder + "out.gif");
    std::filesystem::create_symlink("art/inside.gif", folder + "in.gif");
    // This relative link leaves the folder and re-enters it, so it ends inside and is kept.
    std::filesystem::create_symlink("../widget/art/inside.gif", folder + "round.gif");
    std::filesystem::create_symlink("/etc/passwd", folder + "passwd");
    // The target does not exist, so the link leads nowhere and the field is emptied.
    std::filesystem::create_symlink("nowhere.gif", folder + "dangling.gif");

    CAppletParameters applet;
    applet.m_strImage = folder + "out.gif";
    applet.m_strAudio = folder + "passwd";
    CZephraBody* menu = AppendTopLevel(applet);
    CZephraItem* item = Append(*menu, "a");
    item->m_strImageNormal = folder + "in.gif";
    item->m_strImageOver = folder + "round.gif";
    item->m_strImageClick = plain;
    item->m_strAudioOver = folder + "dangling.gif";
    // The fields are checked against the folder where the links are stored.
    ConfineStoredFiles(applet, folder);
    EXPECT_EQ(applet.m_strImage, "");
    EXPECT_EQ(applet.m_strAudio, "");
    EXPECT_EQ(item->m_strImageNormal, folder + "in.gif");
    EXPECT_EQ(item->m_strImageOver, folder + "round.gif");
    EXPECT_EQ(item->m_strImageClick, plain);
    EXPECT_EQ(item->m_strAudioOver, "");

    // Reached through a link to the folder itself, the same rule holds.
    std::filesystem::create_symlink(folder, temp.Path("alias"));
    item->m_strImageNormal = temp.Path("alias/in.gif");
    applet.m_strImage = temp.Path("alias/out.gif");
    // The folder is given through a link to it. Links inside still count as inside, and the
    // outside link is still emptied.
    ConfineStoredFiles(applet, temp.Path("alias/"));
    EXPECT_EQ(item->m_strImageNormal, temp.Path("alias/in.gif"));
    EXPECT_EQ(applet.m_strImage, "");
}
