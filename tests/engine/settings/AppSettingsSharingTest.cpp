/*
 * Runs several writers against one settings file and checks that saving merges their changes
 * instead of overwriting them. The writers are two AppSettings objects in one process, then this
 * process and two child processes writing at the same time. Other tests read from three threads
 * while one thread writes, and check that getAppSettings() hands out one object until
 * resetInstanceForTests() is called. Tests that read back from disk do so through a fresh object
 * or the raw JSON, so they see what was saved and not what a writer holds in memory.
 */
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettingsTestSupport.h"

#include "model/platform/PlatformFolders.h"

#include <atomic>
#include <thread>

using namespace velmora::engine;

using settingstest::json;
using settingstest::object;
using settingstest::SettingsFolder;

namespace
{
// The parent passes the file path and writer name to a child through these two variables. The
// child test skips itself when either is empty.
constexpr const char* childFileVariable = "VELMORA_SETTINGS_CHILD_FILE";
constexpr const char* childNameVariable = "VELMORA_SETTINGS_CHILD_NAME";
constexpr int writesPerWriter = 15;

/** Each writer stores its own theme names in one shared map, saving after every write. */
void writeOwnEntries (AppSettings& settings, const juce::String& writer)
{
    for (int i = 0; i < writesPerWriter; ++i)
        settings.look().setThemeGridTone (writer + "-" + juce::String (i), 0.5f);
}

// Counts the entries whose name starts with the writer's name and a dash, such as "childA-0" to
// "childA-14". A missing map, or one that is not an object, counts as 0.
int countEntries (const juce::var& file, const juce::String& writer)
{
    int count = 0;

    if (auto* map = file["themeGridTone"].getDynamicObject())
        for (auto& entry : map->getProperties())
            count += entry.name.toString().startsWith (writer + "-") ? 1 : 0;

    return count;
}
} // namespace

//==============================================================================
TEST (AppSettingsSharing, TwoWritersOfDifferentKeysLoseNeither)
{
    SettingsFolder folder;
    AppSettings first (folder.file);
    AppSettings second (folder.file); // read before the first one wrote anything

    // The two objects take turns, so each save is made by an object whose copy is out of date.
    // Writing that copy out whole would lose data: the second object's rackFlow save would drop
    // the gridOpacity of 0.3.
    first.setDouble ("gridOpacity", 0.3);
    second.setBool ("rackFlow", false);
    first.look().setThemeNoteShading ("Dark", 3);
    second.look().setThemeNoteShading ("Light", 1);
    second.setSynthTierOverride ("Vital", 1);
    first.setSynthTierOverride ("Surge", 0);

    const AppSettings reader (folder.file);
    EXPECT_DOUBLE_EQ (reader.getDouble ("gridOpacity"), 0.3);
    EXPECT_FALSE (reader.getBool ("rackFlow"));
    EXPECT_EQ (reader.look().getThemeNoteShading ("Dark"), 3) << "entries of one map merge by theme name";
    EXPECT_EQ (reader.look().getThemeNoteShading ("Light"), 1);
    EXPECT_EQ (reader.getSynthTierOverride ("vital"), 1);
    EXPECT_EQ (reader.getSynthTierOverride ("surge"), 0);

    // A writer takes in what others wrote, so its next save does not bring old values back.
    EXPECT_FALSE (first.getBool ("rackFlow")) << "the first writer saved last and read the second's change";
    first.setInt ("uiScale", 150);
    EXPECT_FALSE (AppSettings (folder.file).getBool ("rackFlow"));
    EXPECT_EQ (AppSettings (folder.file).getInt ("uiScale"), 150);
}

TEST (AppSettingsSharing, ALaterChangeOfTheSameKeyWins)
{
    SettingsFolder folder;
    AppSettings first (folder.file);
    AppSettings second (folder.file);

    // The second object still holds the value from before 20 was written. Its own new value must
    // win over the one it finds in the file, or the merge would undo the user's latest choice.
    first.setInt ("autosaveKeep", 20);
    second.setInt ("autosaveKeep", 30);
    EXPECT_EQ (AppSettings (folder.file).getInt ("autosaveKeep"), 30);

    // Removing an entry is a change too.
    first.look().setThemeNoteShading ("Gone", 2);
    // The second object has nothing of its own to store here. This save makes it take in the
    // "Gone" entry, so the next line removes an entry it knows about.
    second.save();
    second.look().clearThemeLook ("Gone", true);
    EXPECT_EQ (AppSettings (folder.file).look().getThemeLook ("Gone").getDynamicObject()->getProperties().size(), 0);
}

TEST (AppSettingsSharing, SeparateProcessesWritingAtOnceLoseNothing)
{
    SettingsFolder folder;
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // A child inherits the environment as it is when start() runs. The path stays set for the
    // whole test, while the name is set anew in each turn of the loop so that the two children
    // differ.
    testsupport::ScopedEnvironmentVariable fileVariable (childFileVariable, folder.file.getFullPathName());
    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (auto name : { "childA", "childB" })
    {
        testsupport::ScopedEnvironmentVariable nameVariable (childNameVariable, name);
        children.push_back (std::make_unique<juce::ChildProcess>());
        // Each child is this same test program, filtered down to the one writer test below. Stream
        // flags of 0 leave its output unpiped, so it cannot stall on a pipe that nobody reads.
        ASSERT_TRUE (children.back()->start (
            juce::StringArray { executable.getFullPathName(), "--gtest_filter=AppSettingsChildProcess.*" }, 0));
    }

    {
        AppSettings parent (folder.file);
        writeOwnEntries (parent, "parent");
    }

    for (auto& child : children)
    {
        ASSERT_TRUE (child->waitForProcessToFinish (120000));
        // A skipped test also exits with 0, so this shows only that the child did not fail. The
        // counts below prove that it wrote its 15 entries.
        EXPECT_EQ (child->getExitCode(), 0u);
    }

    const auto file = folder.read();

    for (auto writer : { "parent", "childA", "childB" })
        EXPECT_EQ (countEntries (file, writer), writesPerWriter) << writer;
}

/** The writer that SeparateProcessesWritingAtOnceLoseNothing starts in child processes. */
TEST (AppSettingsChildProcess, WritesItsOwnEntries)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (childFileVariable, {});
    const auto name = juce::SystemStats::getEnvironmentVariable (childNameVariable, {});

    if (path.isEmpty() || name.isEmpty())
        GTEST_SKIP() << "runs only as a child of the sharing test";

    AppSettings settings { juce::File (path) };
    writeOwnEntries (settings, name);
}

//==============================================================================
TEST (AppSettingsSharing, ReadersOnOtherThreadsSeeWholeValues)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };

    std::vector<std::thread> readers;

    for (int t = 0; t < 3; ++t)
        readers.emplace_back (
            [&]
            {
                while (! stop.load())
                {
                    const auto recent = settings.paths().getRecentScrivets();
                    const auto scale = settings.scale().getUiScalePercent();
                    const auto look = settings.look().getThemeLook ("Dark");

                    // The writer keeps the scale between 75 and 134 (75 + 59) and the list holds
                    // at most 8 paths, so a value outside these limits would come from a half-made
                    // change. The threads only count bad reads; the check itself runs after they
                    // are joined.
                    if (recent.size() > 8 || scale < 75 || scale > 200 || look.getDynamicObject() == nullptr)
                        ++badReads;
                }
            });

    for (int i = 0; i < 60; ++i)
    {
        // Eleven paths rotate through eight places, so from the ninth add on each one pushes an
        // old entry out while the readers look at the list.
        settings.paths().addRecentScrivet ("/songs/" + juce::String (i % 11));
        settings.look().setThemeNoteShading ("Dark", i % 4, false);
        settings.setInt ("uiScale", 75 + i % 126, false);
    }

    // Must come before the joins, because the readers loop until they see it.
    stop = true;

    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ (badReads.load(), 0);
}

//==============================================================================
TEST (AppSettingsSingleton, LivesInTheSettingsFolderAndIsMadeOnce)
{
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.folder.getFullPathName());
    testsupport::ScopedEnvironmentVariable isolate ("VELMORA_ISOLATE", "");
    // The reset comes after the variables are set, so the next getAppSettings() builds its object
    // in the temporary folder.
    AppSettings::resetInstanceForTests();

    // The vector has its full size before the threads start, so each thread writes its own slot
    // without a lock. The index is captured by value because the loop goes on changing it.
    std::vector<AppSettings*> seen (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &getAppSettings(); });

    for (auto& thread : threads)
        thread.join();

    for (auto* settings : seen)
        EXPECT_EQ (settings, seen.front());

    const auto expected = getSettingsFolder().getChildFile ("settings.json");
    EXPECT_TRUE (expected.isAChildOf (temp.folder));
    EXPECT_EQ (getAppSettings().getSettingsFile(), expected);
    EXPECT_TRUE (getAppSettings().isFirstLaunch());
    EXPECT_EQ (juce::JSON::parse (expected.loadFileAsString())["sessionId"].toString(),
               getAppSettings().getSessionId());
    EXPECT_FLOAT_EQ (getAppSettings().scale().getUiScale(), 1.0f);

    // Drops the object tied to the temporary folder, so a later test does not get it.
    AppSettings::resetInstanceForTests();
}

// A thread that took the object before a reset (a plug-in scan still running when a test ends) keeps a working
// object with its own file; the next getAppSettings() is a new one in the folder of its time
TEST (AppSettingsSingleton, AReferenceTakenBeforeAResetKeepsWorkingOnItsOwnFile)
{
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", temp.folder.getFullPathName());
    testsupport::ScopedEnvironmentVariable isolate ("VELMORA_ISOLATE", "");
    AppSettings::resetInstanceForTests();
    auto& before = getAppSettings();
    before.setString ("scanNote", "first");

    std::atomic<bool> reset { false };
    juce::String readAfter;
    std::thread scan (
        [&]
        {
            // Waits until the reset is done, so both the read and the write below go through a
            // reference to an object that getAppSettings() no longer returns.
            while (! reset.load())
                std::this_thread::yield();

            readAfter = before.getString ("scanNote");
            before.setString ("scanNote", "late");
        });

    AppSettings::resetInstanceForTests();
    reset.store (true);
    scan.join();

    EXPECT_EQ (readAfter, "first");

    // The next object is a new one, which reads what the old one wrote to the file
    auto& after = getAppSettings();
    EXPECT_NE (&after, &before);
    EXPECT_EQ (after.getSettingsFile(), before.getSettingsFile());
    EXPECT_EQ (after.getString ("scanNote"), "late");

    AppSettings::resetInstanceForTests();
}

TEST (AppSettingsSingleton, ColourHookAndResolve)
{
    // The hook is shared state, so the test empties it at the end. It maps a role to a colour, and
    // resolveUiColour() uses its second argument when the hook is empty or returns 0.
    auto& hook = getColourOverrideHook();
    EXPECT_EQ (resolveUiColour (2, 0xffffc93cu), 0xffffc93cu) << "empty hook: the default";

    hook = [] (int role) { return role == 3 ? 0xff010203u : 0u; };
    EXPECT_TRUE ((bool) hook);
    EXPECT_EQ (resolveUiColour (3, 0xff3ff0a0u), 0xff010203u);
    EXPECT_EQ (resolveUiColour (4, 0xff5fe0ffu), 0xff5fe0ffu) << "0 from the hook: the default";

    hook.reset();
    EXPECT_FALSE ((bool) hook);
}
