/*
 * Drives EngineDebugLog through start, write, flush and stop in temporary folders, then reads the
 * file back to check which lines arrived and in what order. A started log writes a banner first
 * and a stopped one a closing line last, so the line counts below are the written lines plus one
 * or two. Start and stop can also come from marker files that a poll finds. The NoteEngine test
 * uses the shared instance; the others own their log.
 */
#include "engine/notes/EngineDebugLog.h"
#include "support/NoteEngineTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

using namespace velmora::engine;

using namespace enginetest;

namespace
{
// Empty lines are dropped, so the newline at the end of the file does not count as a line. A
// missing file gives an empty array.
juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (EngineDebugLog, WritesNothingBeforeAStartAndCreatesNoFile)
{
    testsupport::TemporaryFolder temp;
    EngineDebugLog log;

    log.write ("ENG path=MPE");
    log.flush();
    log.pollMarkerFiles (temp.folder, temp.folder);

    EXPECT_FALSE (log.isEnabled());
    EXPECT_FALSE (temp.folder.getChildFile (EngineDebugLog::logFileName).exists());
}

TEST (EngineDebugLog, LinesStartWithTheMillisecondsSinceStart)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile (EngineDebugLog::logFileName);
    EngineDebugLog log;

    ASSERT_TRUE (log.start (file));
    // Puts the start 1500.2 ms into the past, so the next line is stamped 1500. The pattern below
    // leaves room for a stall: up to 1509 still matches.
    log.setStartTime (std::chrono::steady_clock::now() - std::chrono::microseconds (1500200));
    log.write ("ENG path=MPE");
    log.flush();

    const auto lines = linesOf (file);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "=== MPE Record Log Started ===");
    // Whole milliseconds, truncated: 1500 unless the machine stalled between the two calls.
    EXPECT_TRUE (lines[1].matchesWildcard ("150?ms  ENG path=MPE", false)) << lines[1];
}

TEST (EngineDebugLog, StopClosesTheFileAndDropsLaterWrites)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile (EngineDebugLog::logFileName);
    EngineDebugLog log;

    ASSERT_TRUE (log.start (file));
    log.write (juce::String ("queued before the stop"));
    // Nothing was flushed before this: stop() itself writes what is still queued ahead of its
    // closing line, which makes the three lines banner, text, STOPPED.
    log.stop();
    log.write ("after the stop");
    log.flush();

    const auto lines = linesOf (file);
    ASSERT_EQ (lines.size(), 3);
    EXPECT_TRUE (lines[1].endsWith ("ms  queued before the stop"));
    EXPECT_EQ (lines[2], "=== STOPPED ===");
}

TEST (EngineDebugLog, DesktopMarkersStartAndStopAndAreDeleted)
{
    testsupport::TemporaryFolder desktop;
    testsupport::TemporaryFolder appData;
    const auto startMarker = desktop.folder.getChildFile (EngineDebugLog::startMarkerName);
    const auto stopMarker = desktop.folder.getChildFile (EngineDebugLog::stopMarkerName);
    const auto file = appData.folder.getChildFile (EngineDebugLog::logFileName);
    EngineDebugLog log;

    // An old file is replaced.
    file.replaceWithText ("old text\n");
    ASSERT_TRUE (startMarker.create().wasOk());
    log.pollMarkerFiles (desktop.folder, appData.folder);

    EXPECT_TRUE (log.isEnabled());
    EXPECT_FALSE (startMarker.exists());
    // Read without a flush: the banner is in the file by the time the poll returns.
    EXPECT_EQ (linesOf (file), juce::StringArray ("=== MPE Record Log Started ==="));

    // A stop marker while running stops; a start marker is ignored while running.
    ASSERT_TRUE (stopMarker.create().wasOk());
    log.pollMarkerFiles (desktop.folder, appData.folder);
    EXPECT_FALSE (log.isEnabled());
    EXPECT_FALSE (stopMarker.exists());
    EXPECT_EQ (linesOf (file).joinIntoString ("|"), "=== MPE Record Log Started ===|=== STOPPED ===");

    // A stop marker while off stays where it is.
    ASSERT_TRUE (stopMarker.create().wasOk());
    log.pollMarkerFiles (desktop.folder, appData.folder);
    EXPECT_TRUE (stopMarker.exists());
}

TEST (EngineDebugLog, NoteEngineTracesItsNoteOnsWhileTheLogIsOn)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile (EngineDebugLog::logFileName);
    auto& log = EngineDebugLog::instance();
    ASSERT_TRUE (log.start (file));

    NoteEngine engine;
    engine.prepare (48000.0);
    std::vector<NoteData> notes { makeNote (7, 62, 0.5, 1.0) };
    // The note starts at beat 0.5, the open end of this block, so it belongs to the next block and
    // is traced there at sample 0.
    render (engine, notes, 0.0, 0.5, 512);
    render (engine, notes, 0.5, 1.0, 512);
    // Stopping writes out the queued lines before the file is read, and turns the shared log off
    // for tests that run later in the process.
    log.stop();

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("ms  ENG note-on id=7 note=62 ch=2 smp=0 startBeat=0.5000 block=[0.5000,1.0000)"))
        << text;
}

TEST (EngineDebugLog, LinesFromManyThreadsAllArriveWhole)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile (EngineDebugLog::logFileName);
    EngineDebugLog log;
    ASSERT_TRUE (log.start (file));

    constexpr int numThreads = 4;
    constexpr int linesPerThread = 1000; // 4000 lines fit the queue even without a flush
    std::vector<std::thread> writers;

    for (int w = 0; w < numThreads; ++w)
    {
        writers.emplace_back (
            [&log, w]
            {
                // Overwritten on the next turn, so write() must have taken the text by the time it
                // returns; otherwise the order check below would fail.
                char text[64];

                for (int i = 0; i < linesPerThread; ++i)
                {
                    std::snprintf (text, sizeof (text), "writer %d line %d", w, i);
                    log.write (text);
                }
            });
    }

    for (int i = 0; i < 50; ++i)
        log.flush();

    for (auto& t : writers)
        t.join();

    // Comes after the joins because a line written after the stop is dropped and would be missing
    // from the 4002 expected.
    log.stop();

    const auto lines = linesOf (file);
    ASSERT_EQ (lines.size(), numThreads * linesPerThread + 2);
    EXPECT_EQ (log.getDroppedLineCount(), 0u);

    // Each writer's lines keep their order.
    int next[numThreads] = {};

    for (int i = 1; i < lines.size() - 1; ++i)
    {
        const auto text = lines[i].fromFirstOccurrenceOf ("ms  ", false, false);
        const int w = text.fromFirstOccurrenceOf ("writer ", false, false).getIntValue();
        const int n = text.fromFirstOccurrenceOf (" line ", false, false).getIntValue();
        ASSERT_TRUE (w >= 0 && w < numThreads) << text;
        EXPECT_EQ (n, next[w]) << text;
        // Going on from the number found makes one lost line fail once, not for the rest of that
        // writer's lines.
        next[w] = n + 1;
    }
}
