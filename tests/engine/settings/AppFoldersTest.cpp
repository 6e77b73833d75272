/*
 * Checks where the application keeps its data and documents, and how files from an older folder
 * layout are moved to the new one. A test builds a made-up user in a temporary folder by pointing
 * environment variables at it, puts files into the old or new places, runs the getters or the
 * migration, and compares the tree on disk. The layout decision is remembered per app-data root,
 * so each user needs a root of its own. Moves run under a named lock, return the number of
 * document files moved or -1 when the lock is busy, and must never overwrite or lose a file.
 */
#include <gtest/gtest.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppFoldersInternal.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora::engine;

using testsupport::ScopedEnvironmentVariable;
using testsupport::TemporaryFolder;

namespace
{
/** A lock of the tests' own, so that a real Velmora and parallel tests are never in the way. */
const FolderLockOptions testLock { "VelmoraFoldersTest", 10000 };

/** A name no earlier user had: the layout decision is remembered per app-data root, and a temporary folder's
    name can come round again.
*/
juce::String uniqueName (const char* base)
{
    // One counter serves all base names, so the first user gets config1 and home2. It isn't reset
    // between tests, which is what keeps a root from being used twice in one process.
    static int counter = 0;
    return base + juce::String (++counter);
}

/** Lifts an override root that another test may have left, for the lifetime of the object. */
struct NoOverrideRoot
{
    // The member below is initialised before this body runs, although it is declared after it, so
    // the earlier root is saved before it is lifted.
    NoOverrideRoot() { setFolderOverrideRoot ({}); }
    ~NoOverrideRoot() { setFolderOverrideRoot (previous); }

    const juce::File previous = getFolderOverrideRoot();
};

/** A fresh user: the app-data root is <temp>/config<N> and Documents is <temp>/home<N>/Documents. */
struct FreshUser
{
    // The order of the members matters. The override is lifted first, the temporary folder exists
    // before paths are built in it, and the paths exist before the variables point to them.
    // Destruction runs backwards, so the environment is restored before the folder goes.
    NoOverrideRoot noOverride;
    TemporaryFolder temp;
    juce::File config = temp.folder.getChildFile (uniqueName ("config"));
    juce::File home = temp.folder.getChildFile (uniqueName ("home"));
    juce::File documents = home.getChildFile ("Documents");
    ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", config.getFullPathName() };
    ScopedEnvironmentVariable homeVariable { "HOME", home.getFullPathName() };
    // An empty value counts as not isolated, so a value set in the shell that runs the tests can't
    // redirect the settings folder.
    ScopedEnvironmentVariable isolate { "VELMORA_ISOLATE", "" };

    // These helpers only build paths and create nothing, so a test decides which folders exist by
    // writing into them.
    juce::File oldDocs() const { return documents.getChildFile ("Velmora"); }
    juce::File oldTemplates() const { return documents.getChildFile ("Velmora Templates"); }
    juce::File oldRecordings() const { return documents.getChildFile ("Velmora Recordings"); }
    juce::File newDocs() const { return documents.getChildFile ("Harrowfen").getChildFile ("Velmora"); }
    juce::File legacy() const { return config.getChildFile ("Velmora"); }
    juce::File maker() const { return config.getChildFile ("Harrowfen").getChildFile ("Velmora"); }
};

juce::File write (const juce::File& file, const juce::String& text)
{
    // Writing a file also creates the folders above it. That counts here, because the mere
    // existence of the old or new app-data folder decides the layout.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

/** Every path under a folder, links not followed. */
juce::StringArray listTree (const juce::File& folder)
{
    juce::StringArray paths;

    // The search isn't recursive; the function calls itself instead, so that it can leave out
    // folders that are links. A link still appears in the list under its own name.
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        paths.add (entry.getRelativePathFrom (folder));

        // The inner call gives paths relative to the subfolder, so the folder's name goes in
        // front: "kick.wav" found in Kits becomes "Kits/kick.wav".
        if (entry.isDirectory() && ! entry.isSymbolicLink())
            for (const auto& below : listTree (entry))
                paths.add (entry.getFileName() + "/" + below);
    }

    // The order of a directory search isn't fixed, so the list is sorted to be comparable. The
    // sort is case-sensitive and puts "Thumbs.db" before "desktop.ini".
    paths.sort (false);
    return paths;
}
} // namespace

//==============================================================================
TEST (AppFoldersLayout, PathsOfAFreshUserAndNothingIsCreated)
{
    FreshUser user;

    const std::pair<juce::File, juce::File> cases[] = {
        { getAppDataRoot(), user.config },
        { getLegacyAppDataFolder(), user.legacy() },
        { getMakerAppDataFolder(), user.maker() },
        { getAppDataFolder(), user.maker() },
        { getSettingsFolder(), user.maker() },
        { getAutosaveFolder(), user.maker().getChildFile ("Autosaves") },
        { getThemesFolder(), user.maker().getChildFile ("Themes") },
        { getUserDocumentsFolder(), user.newDocs() },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (cases[i].first, cases[i].second) << "case " << i;

    EXPECT_TRUE (usesMakerFolders());
    // All the getters have run by now, so a folder made by one of them would be in this list.
    EXPECT_TRUE (listTree (user.temp.folder).isEmpty()) << "a getter created something";
}

TEST (AppFoldersLayout, LayoutFollowsWhatIsOnDisk)
{
    struct Case
    {
        bool legacyExists, makerExists, expectMaker;
    };

    // The old folder is used in one case only: when it exists and the new one doesn't. With
    // neither or both, the new one wins.
    for (const auto& c : { Case { false, false, true }, Case { true, false, false }, Case { true, true, true },
                           Case { false, true, true } })
    {
        // Made inside the loop, because the decision for one root is remembered and would carry
        // over to the next case.
        FreshUser user;

        if (c.legacyExists)
            user.legacy().createDirectory();

        if (c.makerExists)
            user.maker().createDirectory();

        EXPECT_EQ (usesMakerFolders(), c.expectMaker) << c.legacyExists << c.makerExists;
        EXPECT_EQ (getAppDataFolder(), c.expectMaker ? user.maker() : user.legacy());
        EXPECT_EQ (getSettingsFolder(), getAppDataFolder());
    }
}

TEST (AppFoldersLayout, GettersNeverMoveAnything)
{
    FreshUser user;
    write (user.legacy().getChildFile ("settings.json"), "{}");
    write (user.oldDocs().getChildFile ("song.vl"), "song");
    const auto before = listTree (user.temp.folder);

    // The results are dropped on purpose; what counts is that neither these calls nor the two
    // below change the tree, even with old files ready to be moved.
    usesMakerFolders();
    getAppDataFolder();
    getSettingsFolder();
    getUserDocumentsFolder();
    relocateMovedPath (user.oldDocs().getChildFile ("song.vl").getFullPathName());
    scanOldDocumentFolders();

    EXPECT_EQ (listTree (user.temp.folder), before);
}

TEST (AppFoldersLayout, IsolationChangesOnlyTheSettingsFolder)
{
    FreshUser user;
    // Declared after the user, so it replaces the empty value set there and is undone before it.
    ScopedEnvironmentVariable isolate ("VELMORA_ISOLATE", "1");

    // Autosaves follow the isolated settings folder, while the themes and the documents stay in
    // the shared places.
    EXPECT_EQ (getSettingsFolder(), user.config.getChildFile ("Harrowfen").getChildFile ("Velmora-Isolated"));
    EXPECT_EQ (getAutosaveFolder(), getSettingsFolder().getChildFile ("Autosaves"));
    EXPECT_EQ (getAppDataFolder(), user.maker());
    EXPECT_EQ (getThemesFolder(), user.maker().getChildFile ("Themes"));
    EXPECT_EQ (getUserDocumentsFolder(), user.newDocs());
}

TEST (AppFoldersLayout, OverrideRootRedirectsAppDataAndDocuments)
{
    FreshUser user;
    TemporaryFolder root;
    setFolderOverrideRoot (root.folder);

    EXPECT_EQ (getAppDataRoot(), root.folder.getChildFile ("AppData"));
    EXPECT_EQ (getMakerAppDataFolder(), root.folder.getChildFile ("AppData/Harrowfen/Velmora"));
    EXPECT_EQ (getUserDocumentsFolder(), root.folder.getChildFile ("Documents/Harrowfen/Velmora"));

    // An empty file lifts the override, and the root from the user's environment applies again.
    setFolderOverrideRoot ({});
    EXPECT_EQ (getAppDataRoot(), user.config);
}

TEST (AppFoldersLayout, DefaultScanFoldersListTheUserFolderOnlyWhenItExists)
{
    FreshUser user;
    const juce::Array<juce::File> system { juce::File ("/usr/lib/vst3"), juce::File ("/usr/local/lib/vst3") };

    // The two system folders are expected whether or not the machine has them; the user's own
    // appears once it exists, and then comes first.
    EXPECT_EQ (getDefaultScanFolders(), system);

    user.home.getChildFile (".vst3").createDirectory();
    auto withUser = system;
    withUser.insert (0, user.home.getChildFile (".vst3"));
    EXPECT_EQ (getDefaultScanFolders(), withUser);
}

//==============================================================================
TEST (AppFoldersMigration, MovesTheOldAppDataFolderIntoPlace)
{
    FreshUser user;
    write (user.legacy().getChildFile ("settings.json"), "{}");

    EXPECT_FALSE (usesMakerFolders()) << "before the move the old folder is the one in use";
    // The result counts document files, so it is 0 here although the app-data folder itself moves.
    EXPECT_EQ (runFolderMigration (testLock), 0);

    // The same question was answered with false above, so the migration has to renew the
    // remembered decision.
    EXPECT_TRUE (usesMakerFolders());
    EXPECT_TRUE (user.maker().getChildFile ("settings.json").existsAsFile());
    EXPECT_FALSE (user.legacy().exists());
    // The new documents folder is made even when there was nothing to move into it.
    EXPECT_TRUE (user.newDocs().isDirectory());
}

TEST (AppFoldersMigration, KeepsTheOldLayoutWhenItsFolderIsALinkOrBothExist)
{
    {
        FreshUser user;
        // A user may have placed the old folder somewhere else through a link. Moving the link or
        // what it points to would undo that, so the old layout stays in use.
        const auto elsewhere = user.temp.folder.getChildFile ("elsewhere");
        write (elsewhere.getChildFile ("settings.json"), "{}");
        user.config.createDirectory();
        ASSERT_TRUE (elsewhere.createSymbolicLink (user.legacy(), false));

        runFolderMigration (testLock);
        EXPECT_FALSE (usesMakerFolders());
        EXPECT_TRUE (user.legacy().isSymbolicLink());
        EXPECT_FALSE (user.maker().exists());
    }
    {
        FreshUser user;
        write (user.legacy().getChildFile ("old.txt"), "old");
        write (user.maker().getChildFile ("new.txt"), "new");

        runFolderMigration (testLock);
        EXPECT_TRUE (usesMakerFolders());
        EXPECT_TRUE (user.legacy().getChildFile ("old.txt").existsAsFile()) << "the old folder is left alone";
    }
}

TEST (AppFoldersMigration, MovesDocumentsKeepingBothOnAClash)
{
    FreshUser user;
    write (user.oldDocs().getChildFile ("song.vl"), "old song");
    write (user.oldDocs().getChildFile ("Renders/mix.wav"), "old mix");
    write (user.oldTemplates().getChildFile ("start.vlt"), "old template");
    write (user.oldRecordings().getChildFile ("take.wav"), "old take");
    write (user.newDocs().getChildFile ("song.vl"), "new song");
    write (user.newDocs().getChildFile ("Templates/start.vlt"), "new template");

    // Four old files move: the song, the mix, the template and the recording. The two that meet a
    // taken name get a new one and still count.
    EXPECT_EQ (runFolderMigration (testLock), 4);

    const std::pair<const char*, const char*> expected[] = {
        { "song.vl", "new song" },
        { "song (from old folder).vl", "old song" },
        { "Renders/mix.wav", "old mix" },
        { "Templates/start.vlt", "new template" },
        { "Templates/start (from old folder).vlt", "old template" },
        { "Recordings/take.wav", "old take" },
    };

    for (const auto& [path, text] : expected)
        EXPECT_EQ (user.newDocs().getChildFile (path).loadFileAsString(), text) << path;

    EXPECT_FALSE (user.oldDocs().exists()) << "emptied old folders go";
    EXPECT_FALSE (user.oldTemplates().exists());
    EXPECT_FALSE (user.oldRecordings().exists());
    EXPECT_TRUE (scanOldDocumentFolders().isEmpty());
}

TEST (AppFoldersMigration, AFurtherFreeNameWhenTheOldFolderNameIsTakenToo)
{
    struct Case
    {
        const char* name;
        juce::StringArray taken;
        const char* expected;
    };

    // The addition goes before the extension, and the second try gets the number 2. The leading
    // dot of ".hidden" doesn't start an extension, so the addition goes at the end there.
    const Case cases[] = {
        { "song.vl", { "song.vl", "song (from old folder).vl" }, "song (from old folder 2).vl" },
        { "song.vl",
          { "song.vl", "song (from old folder).vl", "song (from old folder 2).vl" },
          "song (from old folder 3).vl" },
        { "notes", { "notes" }, "notes (from old folder)" },
        { ".hidden", { ".hidden" }, ".hidden (from old folder)" },
    };

    for (const auto& c : cases)
    {
        FreshUser user;
        write (user.oldDocs().getChildFile (c.name), "old");

        // Each taken file holds its own name as its text, so the check after the move can tell
        // which one was overwritten.
        for (const auto& name : c.taken)
            write (user.newDocs().getChildFile (name), name);

        EXPECT_EQ (moveOldDocumentFolders (testLock), 1) << c.name;
        EXPECT_EQ (user.newDocs().getChildFile (c.expected).loadFileAsString(), "old") << c.name;

        for (const auto& name : c.taken)
            EXPECT_EQ (user.newDocs().getChildFile (name).loadFileAsString(), name) << "overwritten: " << name;
    }
}

TEST (AppFoldersMigration, AFolderClashingWithAFileGetsAFreeName)
{
    FreshUser user;
    write (user.oldDocs().getChildFile ("Kits/a.wav"), "a");
    write (user.newDocs().getChildFile ("Kits"), "a file named Kits");

    EXPECT_EQ (moveOldDocumentFolders (testLock), 1);
    EXPECT_EQ (user.newDocs().getChildFile ("Kits").loadFileAsString(), "a file named Kits");
    // The folder gets the free name once and the file in it keeps its own, so the contents stay
    // together.
    EXPECT_EQ (user.newDocs().getChildFile ("Kits (from old folder)/a.wav").loadFileAsString(), "a");
}

TEST (AppFoldersMigration, SymbolicLinksAreNeitherFollowedNorMoved)
{
    FreshUser user;
    const auto outside = user.temp.folder.getChildFile ("outside");
    write (outside.getChildFile ("private.txt"), "private");
    write (user.oldDocs().getChildFile ("song.vl"), "song");
    ASSERT_TRUE (outside.createSymbolicLink (user.oldDocs().getChildFile ("linked"), false));
    user.documents.createDirectory();
    // Covers the other kind of link: here a whole old folder is one, while "linked" above lies
    // inside a real one.
    ASSERT_TRUE (outside.createSymbolicLink (user.oldRecordings(), false));

    const auto found = scanOldDocumentFolders();
    ASSERT_EQ (found.size(), 1) << "a linked old folder is not listed";
    EXPECT_EQ (found[0].folder, user.oldDocs());
    EXPECT_EQ (found[0].fileCount, 1) << "files behind a link are not counted";

    EXPECT_EQ (moveOldDocumentFolders (testLock), 1);
    EXPECT_EQ (listTree (outside), juce::StringArray ("private.txt"));
    // As the link stays, the old folder isn't empty and stays with it.
    EXPECT_TRUE (user.oldDocs().getChildFile ("linked").isSymbolicLink()) << "the link stays where it was";
    EXPECT_TRUE (user.oldRecordings().isSymbolicLink());
    EXPECT_FALSE (user.newDocs().getChildFile ("linked").exists());
    EXPECT_FALSE (user.newDocs().getChildFile ("Recordings/private.txt").exists());
}

TEST (AppFoldersMigration, SystemClutterIsNotCountedNorMoved)
{
    FreshUser user;

    for (const auto* name : { ".DS_Store", "desktop.ini", "Thumbs.db" })
        write (user.oldTemplates().getChildFile (name), "x");

    // With clutter alone, the old folder counts as having nothing to offer and isn't listed.
    EXPECT_TRUE (scanOldDocumentFolders().isEmpty());

    write (user.oldTemplates().getChildFile ("deep/a.vlt"), "a");
    const auto found = scanOldDocumentFolders();
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0].folder, user.oldTemplates());
    EXPECT_EQ (found[0].fileCount, 1);

    EXPECT_EQ (moveOldDocumentFolders (testLock), 1);
    // The emptied "deep" folder is gone, while the clutter is neither moved nor deleted and so
    // keeps the old folder in place.
    EXPECT_EQ (listTree (user.oldTemplates()), juce::StringArray (".DS_Store", "Thumbs.db", "desktop.ini"));
}

TEST (AppFoldersMigration, AFileThatCannotMoveStaysAndIsStillListed)
{
    FreshUser user;
    write (user.oldDocs().getChildFile ("song.vl"), "song");
    write (user.oldTemplates().getChildFile ("a.vlt"), "a");
    write (user.oldTemplates().getChildFile ("b.vlt"), "b");
    write (user.newDocs().getChildFile ("Templates"), "a file where the folder should be");

    // The 1 is the song. The file named Templates blocks the target of both templates, and unlike
    // a clashing folder from inside the old one, Templates gets no other name. The failure in one
    // old folder doesn't hold up the others.
    EXPECT_EQ (moveOldDocumentFolders (testLock), 1);
    EXPECT_EQ (user.oldTemplates().getChildFile ("a.vlt").loadFileAsString(), "a");
    EXPECT_EQ (user.oldTemplates().getChildFile ("b.vlt").loadFileAsString(), "b");

    // The old documents folder was emptied and is gone, so the one entry left is the templates
    // folder with its two files.
    const auto found = scanOldDocumentFolders();
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0].fileCount, 2);
}

TEST (AppFoldersMigration, BusyLockGivesMinusOneAndMovesNothing)
{
    FreshUser user;
    write (user.oldDocs().getChildFile ("song.vl"), "song");

    // fcntl locks belong to a process, so the holder must be another one.
    const juce::String lockName ("VelmoraFoldersTestHeld");
    const juce::File tempRoot (juce::File ("/var/tmp").isDirectory() ? "/var/tmp" : "/tmp");
    // This has to be the very file that a lock of this name uses in the code under test. With
    // another path the child would hold a lock that blocks nothing.
    const auto lockFile = tempRoot.getChildFile (lockName);
    ASSERT_TRUE (lockFile.create().wasOk());
    const auto lockPath = lockFile.getFullPathName().toStdString();

    // The child reports through "ready" whether it holds the lock, and then waits on "release"
    // until the test lets go.
    int ready[2], release[2];
    ASSERT_EQ (::pipe (ready), 0);
    ASSERT_EQ (::pipe (release), 0);

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    // The child closes the ends it doesn't use. If it kept its copy of the writing end of
    // "release", its read would never see the pipe close and it would not exit. It leaves through
    // _exit, so neither the rest of the test nor its destructors run a second time.
    if (child == 0)
    {
        ::close (ready[0]);
        ::close (release[1]);
        // The path was made before the fork, so the child needs no allocation. A write lock
        // requires a descriptor open for writing.
        const int fd = ::open (lockPath.c_str(), O_RDWR);
        // Start and length stay zero, and a length of zero locks up to the end of the file, so the
        // range covers all of it.
        struct flock range = {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        // F_SETLK returns at once when the lock is taken elsewhere, so the child reports a 0 then
        // and the test doesn't hang.
        const char held = (fd >= 0 && ::fcntl (fd, F_SETLK, &range) == 0) ? 1 : 0;
        char ignored = 0;
        (void) ::write (ready[1], &held, 1);
        (void) ::read (release[0], &ignored, 1);
        ::_exit (0);
    }

    struct ReleaseChild
    {
        int releaseFd, readyFd;
        pid_t pid;

        // Runs on every way out of the test, including a failed ASSERT. The pipe has to close
        // before the wait, or both processes would wait for each other.
        ~ReleaseChild()
        {
            ::close (releaseFd); // the holder exits when this pipe closes
            ::close (readyFd);
            ::waitpid (pid, nullptr, 0);
        }
    } releaseChild { release[1], ready[0], child };

    ::close (release[0]);
    ::close (ready[1]);
    char held = 0;
    // Waits until the child has tried for the lock, so the moves below can't start too early. The
    // test has closed its own writing end, so a child that died would end this read with 0 bytes.
    ASSERT_EQ (::read (ready[0], &held, 1), 1);
    ASSERT_EQ (held, 1);

    const FolderLockOptions busy { lockName, 100 };
    // Both ways to start a move report the busy lock as -1, which keeps it apart from 0, a run
    // that found nothing to move.
    EXPECT_EQ (moveOldDocumentFolders (busy), -1);
    EXPECT_EQ (runFolderMigration (busy), -1);
    EXPECT_TRUE (user.oldDocs().getChildFile ("song.vl").existsAsFile());
    EXPECT_FALSE (user.newDocs().exists());
}

TEST (AppFoldersMigration, NoticeMarkerIsLeftOnceAndTakenOnce)
{
    FreshUser user;
    write (user.oldDocs().getChildFile ("song.vl"), "song");

    EXPECT_EQ (runFolderMigration (testLock), 1);
    EXPECT_TRUE (user.maker().getChildFile (".documents-moved-notice").existsAsFile());
    // Asking takes the notice: the first call returns true and uses it up, so the second returns
    // false.
    EXPECT_TRUE (hasFolderMovedNotice());
    EXPECT_FALSE (hasFolderMovedNotice()) << "only one editor shows the notice";

    // The automatic move runs once; later leftovers wait for the user's own move.
    write (user.oldDocs().getChildFile ("later.vl"), "later");
    EXPECT_EQ (runFolderMigration (testLock), 0);
    EXPECT_FALSE (hasFolderMovedNotice());
    // The leftover is still offered by the scan, and the explicit move takes it although the
    // automatic one passed it by.
    EXPECT_EQ (scanOldDocumentFolders().size(), 1);
    EXPECT_EQ (moveOldDocumentFolders (testLock), 1);
}

TEST (AppFoldersMigration, NoNoticeWhenNothingMoved)
{
    FreshUser user;
    EXPECT_EQ (runFolderMigration (testLock), 0);
    EXPECT_FALSE (user.maker().getChildFile (".documents-moved-notice").exists());
    // The record that the move has run is written even when there was nothing to move. The notice
    // is a separate marker, left only for files that moved.
    EXPECT_TRUE (user.maker().getChildFile (".documents-moved").exists());
}

//==============================================================================
TEST (AppFoldersMove, NeverReplacesAndKeepsTheSourceOnFailure)
{
    TemporaryFolder here;

    // /dev/shm is usually another file system than the temporary folder, which exercises the copy path.
    juce::Array<juce::File> places { here.folder };
    struct stat a, b;
    const juce::File shm ("/dev/shm");

    // Compares device numbers, so the second place is added only when it really is another file
    // system. Elsewhere the test still runs with the temporary folder alone.
    if (::stat (shm.getFullPathName().toRawUTF8(), &a) == 0
        && ::stat (here.folder.getFullPathName().toRawUTF8(), &b) == 0 && a.st_dev != b.st_dev)
        places.add (shm.getChildFile ("velmora-move-test-" + here.folder.getFileName()));

    for (const auto& place : places)
    {
        place.createDirectory();
        // Written again for each place, because the last move of a pass takes the source away.
        const auto source = write (here.folder.getChildFile ("source.txt"), "source");
        const auto taken = write (place.getChildFile ("taken.txt"), "taken");
        const auto free = place.getChildFile ("free.txt");

        EXPECT_EQ (appfolders::moveWithoutReplacing (source, taken), appfolders::MoveOutcome::nameTaken);
        EXPECT_EQ (taken.loadFileAsString(), "taken");
        EXPECT_EQ (source.loadFileAsString(), "source");

        // The move doesn't create a missing target folder. It reports this as failed and not as
        // nameTaken, so a caller won't go on trying other names.
        EXPECT_EQ (appfolders::moveWithoutReplacing (source, place.getChildFile ("missing/free.txt")),
                   appfolders::MoveOutcome::failed);
        EXPECT_EQ (source.loadFileAsString(), "source") << "a failed move keeps its source";

        EXPECT_EQ (appfolders::moveWithoutReplacing (source, free), appfolders::MoveOutcome::moved);
        EXPECT_EQ (free.loadFileAsString(), "source");
        EXPECT_FALSE (source.exists());

        // The first place belongs to the TemporaryFolder, which cleans up after itself; the one in
        // shared memory has no owner but this test.
        if (place != here.folder)
            place.deleteRecursively();
    }
}

//==============================================================================
TEST (AppFoldersRelocate, MapsOnlyIntoTheNewFolders)
{
    FreshUser user;
    const auto existing = write (user.temp.folder.getChildFile ("here.sf2"), "x");
    write (user.newDocs().getChildFile ("Kits/kick.wav"), "x");
    write (user.newDocs().getChildFile ("Templates/start.vlt"), "x");
    write (user.maker().getChildFile ("tunings/a.vltune"), "x");
    // This file and the next lie where ".." and "~" would lead from the new folder. The cases with
    // such parts therefore come back unchanged although a file exists there, and not because the
    // target is missing.
    write (user.documents.getChildFile ("Harrowfen/secret.txt"), "x");
    write (user.home.getChildFile ("secret.txt"), "x");

    const auto oldDocs = user.oldDocs().getFullPathName();
    const auto newDocs = user.newDocs().getFullPathName();

    struct Case
    {
        juce::String stored, expected;
    };

    // A path is mapped when it lies in an old folder and the file exists in the new one, so
    // missing.wav keeps its old path. Extra "/" and "." parts are tidied away. "Velmora Extra"
    // merely starts like an old folder's name, and a relative path belongs to no folder, so both
    // stay as they were.
    const Case cases[] = {
        { "", "" },
        { existing.getFullPathName(), existing.getFullPathName() },
        { oldDocs + "/Kits/kick.wav", newDocs + "/Kits/kick.wav" },
        { oldDocs + "//./Kits/kick.wav", newDocs + "/Kits/kick.wav" },
        { user.oldTemplates().getFullPathName() + "/start.vlt", newDocs + "/Templates/start.vlt" },
        { user.legacy().getFullPathName() + "/tunings/a.vltune", user.maker().getFullPathName() + "/tunings/a.vltune" },
        { oldDocs + "/Kits/missing.wav", oldDocs + "/Kits/missing.wav" },
        { user.documents.getFullPathName() + "/Velmora Extra/Kits/kick.wav",
          user.documents.getFullPathName() + "/Velmora Extra/Kits/kick.wav" },
        { "Velmora/Kits/kick.wav", "Velmora/Kits/kick.wav" },
        { oldDocs + "/../secret.txt", oldDocs + "/../secret.txt" },
        { oldDocs + "/Kits/../../secret.txt", oldDocs + "/Kits/../../secret.txt" },
        { oldDocs + "/~/secret.txt", oldDocs + "/~/secret.txt" },
    };

    const auto before = listTree (user.temp.folder);

    for (const auto& c : cases)
        EXPECT_EQ (relocateMovedPath (c.stored), c.expected) << c.stored;

    EXPECT_EQ (listTree (user.temp.folder), before) << "relocating must not create or move anything";
}
