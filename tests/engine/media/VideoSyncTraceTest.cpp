// The sync trace: the ring of 8192 records, the clock codes, the records of a tick, the header and the CSV file
// (read back with python3's csv module), and two exports within one second.

#include "engine/media/VideoSyncTestSupport.h"
#include "engine/settings/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;
using namespace videosynctest;

namespace
{
/** The export's job ends well within the product's 500 ms wait on an idle machine; a loaded one may take longer,
    and these tests read the file the job writes, so they wait for it up to 20 s. */
bool vstWaitForExport()
{
    for (int attempt = 0; attempt < 40; ++attempt)
        if (waitForVideoJobs())
            return true;

    // A false means the job may still be writing, so the tests assert on the result before they
    // open the file.
    return false;
}

// The order matters: the names are compared with the file's column line by position, so a new,
// moved or renamed column needs the same change here, and a new one also in the count of 49.
const char* const vstColumns[] = {
    "tick_entry",    "beat_read",   "sync_call", "state",           "origin",         "clock",      "beat",
    "bpm",           "playing",     "target",    "engine_pos",      "engine_playing", "paused",     "ended",
    "seeking",       "ready_state", "drift",     "drift_tol",       "disc_residual",  "disc_tol",   "discontinuity",
    "cooldown_left", "reason",      "edge",      "cmd_seek",        "seek_to",        "hr_seek",    "cmd_play",
    "hr_play",       "cmd_pause",   "hr_pause",  "query_cost_ms",   "ev_metadata",    "ev_canplay", "ev_playing",
    "ev_waiting",    "ev_seeking",  "ev_seeked", "ev_error",        "ev_ratechange",  "ev_stalled", "ev_ended",
    "stat_age",      "stat_hr",     "stat_vt",   "frames_rendered", "frames_dropped", "jitter",     "frame_delay",
};

/** Reads a trace file with python3's csv module: the column names, the number of rows, the rows whose value
    count is not the column count, and the first and last rows as objects.
*/
juce::var vstReadWithPython (const juce::File& file)
{
    // Lines that begin with # are dropped first, so the column line becomes the csv header. The
    // csv module returns text, so the tests compare strings such as "8.000000", which also fixes
    // the number of decimals.
    const auto script = "import csv, json, sys\n"
                        "lines = [l for l in open(sys.argv[1], newline='') if not l.startswith('#')]\n"
                        "reader = csv.DictReader(lines)\n"
                        "rows = list(reader)\n"
                        "bad = sum(1 for r in rows if None in r or len(r) != len(reader.fieldnames))\n"
                        "print(json.dumps({'fields': reader.fieldnames, 'n': len(rows), 'bad': bad,\n"
                        "                  'first': rows[0] if rows else None, 'last': rows[-1] if rows else None}))\n";
    int exitCode = -1;
    const auto out =
        testsupport::runTool ({ "/usr/bin/python3", "-c", script, file.getFullPathName() }, &exitCode, false);
    EXPECT_EQ (exitCode, 0) << out;
    return juce::JSON::parse (out);
}

// Points the app's folders at a temporary root, so exports land there and each test starts with
// its own folder. TearDown waits for the job before it puts the root back, and temp, which lives
// longer than TearDown, keeps the folder until then.
class VideoSyncTrace : public ::testing::Test
{
protected:
    void SetUp() override { setFolderOverrideRoot (temp.folder.getChildFile ("Root")); }
    void TearDown() override
    {
        EXPECT_TRUE (vstWaitForExport());
        setFolderOverrideRoot ({});
    }

    testsupport::TemporaryFolder temp;
};
} // namespace

// Labels are compared with their case and mostly as a whole: "Playlist" and "playlist (pattern
// silent)" are other, yet "roll marker" is also known with its suffix. The empty label, not the
// word "roll", means rollLocal.
TEST_F (VideoSyncTrace, ClockCodesFollowTheEditorsLabels)
{
    StandInVideoWindow window;
    const std::pair<const char*, SyncClock> cases[] = {
        { "", SyncClock::rollLocal },
        { "playlist", SyncClock::playlist },
        { "DAW cursor", SyncClock::dawCursor },
        { "roll marker", SyncClock::rollMarker },
        { "roll marker (DAW cursor idle)", SyncClock::rollMarker },
        { "roll", SyncClock::other },
        { "Playlist", SyncClock::other },
        { "playlist (pattern silent)", SyncClock::other },
    };
    for (const auto& [label, code] : cases)
    {
        window.sync.clockLabel = label;
        EXPECT_EQ (window.sync.clockCode(), code) << label;
    }
}

TEST_F (VideoSyncTrace, SwitchingOffKeepsTheRecordsAndOnEmptiesThem)
{
    StandInVideoWindow window;
    EXPECT_TRUE (window.trace.records.empty()) << "no ring before the trace is first switched on";
    window.sync.syncTick (1.0, false);
    EXPECT_EQ (window.trace.count, 0);

    window.sync.setTraceEnabled (true);
    EXPECT_EQ (window.trace.records.size(), (size_t) SyncTrace::capacity);
    EXPECT_EQ (window.messages[0],
               "Video sync trace ON - play the clip, then Ctrl+Shift+E in the video window to export");
    window.sync.syncTick (1.0, false);
    window.sync.syncTick (1.0, false);
    window.sync.setTraceEnabled (false);
    EXPECT_EQ (window.messages[1], "Video sync trace off");
    window.sync.syncTick (1.0, false);
    // Two records: the ticks before switching on and after switching off are not stored.
    EXPECT_EQ (window.trace.count, 2);
    EXPECT_EQ (window.statusUpdates, 2);

    window.sync.setTraceEnabled (true);
    EXPECT_EQ (window.trace.count, 0);
    EXPECT_EQ (window.trace.head, 0);
}

// Three ticks at 120 bpm: clock 100.0 with target 2.0 s, 100.1 with 2.1 s and 100.3 with 2.3 s.
// The engine is moved to 2.1 s for the second tick and left there, so the third finds it 0.2 s
// behind.
TEST_F (VideoSyncTrace, APolicyRecordHoldsTheStepAndTheEngine)
{
    StandInVideoWindow window;
    window.openReady();
    window.sync.clockLabel = "roll";
    window.trace.setEnabled (true);
    // These two times are stamped from outside the tick; the record takes them over as they are,
    // while sync_call is the sync's own clock.
    window.trace.tickEntry = 99.5;
    window.trace.beatRead = 99.75;

    window.sync.syncTick (4.0, true); // start seek and play at 2 s
    window.clockNow += 0.1;
    window.engine->position = 2.1;
    window.sync.syncTick (4.2, true); // in step: nothing sent
    window.clockNow += 0.2;
    window.sync.syncTick (4.6, true); // stat_age 0.3: queried again

    const auto& start = window.trace.records[0];
    EXPECT_EQ (start.tick_entry, 99.5);
    EXPECT_EQ (start.beat_read, 99.75);
    EXPECT_EQ (start.sync_call, 100.0);
    EXPECT_EQ (start.clock, (uint8_t) SyncClock::other);
    EXPECT_EQ (start.bpm, 120.0);
    EXPECT_DOUBLE_EQ (start.target, 2.0);
    EXPECT_EQ (start.reason, (uint8_t) SeekReason::start);
    EXPECT_EQ (start.cmd_seek, 1);
    EXPECT_EQ (start.hr_seek, 0);
    EXPECT_EQ (start.cmd_play, 1);
    EXPECT_EQ (start.hr_play, 0);
    // Kept apart from the result 0: 0 means the command was sent and succeeded, notIssued that
    // none was sent.
    EXPECT_EQ (start.hr_pause, SyncTraceRecord::notIssued);
    EXPECT_EQ (start.ready_state, 4);
    EXPECT_EQ (start.ev[0], 1) << "the loaded-metadata event";
    EXPECT_TRUE (std::isnan (start.frames_dropped)) << "this engine has no statistics";
    EXPECT_EQ (start.stat_hr, SyncTraceRecord::notIssued);
    EXPECT_EQ (start.stat_vt, -1);
    EXPECT_EQ (start.stat_age, 0.0);

    const auto& steady = window.trace.records[1];
    EXPECT_EQ (steady.cmd_seek, 0);
    EXPECT_EQ (steady.seek_to, 0.0);
    EXPECT_EQ (steady.hr_seek, SyncTraceRecord::notIssued);
    EXPECT_EQ (steady.engine_playing, 1);
    EXPECT_NEAR (steady.stat_age, 0.1, 1e-9);
    EXPECT_NEAR (steady.drift, 0.0, 1e-12);
    EXPECT_NEAR (steady.drift_tol, 0.1, 1e-12);
    EXPECT_NEAR (steady.disc_tol, 0.2, 1e-12);
    EXPECT_NEAR (window.trace.records[2].stat_age, 0.0, 1e-9);

    // Still one: the third tick's lag is above the tolerance, but the start seek is only 0.3 s old
    // and the cooldown is 1 s.
    EXPECT_EQ (window.trace.seekCounts[(int) SeekReason::start], 1);
    // Engine minus target, negative when the video lags: 2.1 - 2.3 = -0.2.
    EXPECT_NEAR (window.trace.lastPlayingDrift, 0.1 - 0.3, 1e-9) << "the engine stood still for 0.2 s";
}

TEST_F (VideoSyncTrace, AnEmptyTraceExportsNothing)
{
    StandInVideoWindow window;
    window.sync.exportTrace();
    EXPECT_EQ (window.messages, juce::StringArray ("Video sync trace is empty - turn it on first (Ctrl+Shift+T)"));
    // The export returns before it starts a job, so there is nothing to wait for.
    EXPECT_EQ (pendingVideoJobs.load(), 0);
}

// 8200 ticks into 8192 places overwrite the oldest 8, beats 0 to 7, so the file runs from beat 8
// to beat 8199. The export has to write from the oldest record on, not from the start of the ring,
// where the newest ones now lie.
TEST_F (VideoSyncTrace, TheRingKeepsTheLast8192RecordsAndTheFileStartsWithTheNinth)
{
    StandInVideoWindow window;
    window.headerLines = { "Velmora 1.2.3", "Linux" };
    window.sync.setTraceEnabled (true);
    window.messages.clear();

    for (int n = 0; n < 8200; ++n)
        window.sync.syncTick ((double) n, false); // nothing loaded: one state record each

    EXPECT_EQ (window.trace.count, SyncTrace::capacity);
    window.sync.exportTrace();
    ASSERT_TRUE (vstWaitForExport());

    ASSERT_EQ (window.messages.size(), 1);
    ASSERT_TRUE (window.messages[0].startsWith ("Video sync trace -> "));
    const juce::File file (window.messages[0].fromFirstOccurrenceOf ("Video sync trace -> ", false, false));
    EXPECT_TRUE (file.getFileName().startsWith ("video_sync_trace_"));
    EXPECT_EQ (file.getFileExtension(), ".csv");
    EXPECT_EQ (file.getParentDirectory(), getAppDataFolder());
    EXPECT_TRUE (file.getFileName().matchesWildcard ("video_sync_trace_????????_??????.csv", false));

    juce::StringArray lines;
    file.readLines (lines);
    ASSERT_GT (lines.size(), 12);
    EXPECT_EQ (lines[0], "# Velmora video sync trace - diagnostic only (F-107); times are monotonic seconds");
    EXPECT_EQ (lines[1], "# records 8192 of 8192");
    EXPECT_EQ (lines[3], "# file Clip one.mp4");
    // No engine was opened, so size and duration are 0; the frame time comes from the clip, 1 / 25
    // = 0.04 s.
    EXPECT_EQ (lines[4],
               "# native 0x0 | fps_model 25.0000 | frame_dur 0.040000 | duration 0.0000 | time_offset 0.000000");
    EXPECT_EQ (lines[5], "# anchor beat 0.0000 = 0.0000 s | muted 1 | clock_now roll/local");
    EXPECT_EQ (lines[6], "# policy driftTolFrames 2.50 driftTolMin 0.060 driftCooldown 1.00 scrubMinGap 0.060 "
                         "discontinuitySlack 0.200");
    // The window's report lines follow the seven fixed ones, at 7 and 8. The four legend lines
    // then take 9 to 12, which puts the column line at 13 and the first record at 14.
    EXPECT_EQ (lines[7], "# Velmora 1.2.3");
    EXPECT_EQ (lines[8], "# Linux");
    // The legend names the media engine that counts the events: GStreamer plays the video here
    EXPECT_EQ (lines[12], "# ev_*: cumulative GStreamer playback event counts (16-bit, wraps); overlapping seeks "
                          "cannot be matched to one request");
    EXPECT_EQ (file.loadFileAsString().indexOf ("Media Foundation"), -1);
    EXPECT_EQ (lines[13], SyncTrace::columnLine());
    // Both outside times are 0 because the test sets none; then come the clock at 100, state 1,
    // origin 0, the rollLocal clock code 0 and beat 8 at 120 bpm, not playing.
    EXPECT_TRUE (lines[14].startsWith ("0.000000,0.000000,100.000000,1,0,0,8.000000,120.000,0,")) << lines[14];

    const auto read = vstReadWithPython (file);
    ASSERT_TRUE (read.isObject());
    const auto* fields = read["fields"].getArray();
    ASSERT_NE (fields, nullptr);
    ASSERT_EQ (fields->size(), 49);
    for (int n = 0; n < 49; ++n)
        EXPECT_EQ ((*fields)[n].toString(), vstColumns[n]);
    EXPECT_EQ ((int) read["n"], 8192);
    EXPECT_EQ ((int) read["bad"], 0);
    EXPECT_EQ (read["first"]["beat"].toString(), "8.000000");
    EXPECT_EQ (read["last"]["beat"].toString(), "8199.000000");
    EXPECT_EQ (read["first"]["state"].toString(), "1");
    // The largest signed 32-bit number marks a command that was not sent, so it cannot be taken
    // for the result 0.
    EXPECT_EQ (read["first"]["hr_seek"].toString(), "2147483647");
    EXPECT_EQ (read["first"]["frames_rendered"].toString(), "0");
    // No engine was asked, so the age is -1 and the frame count is 0, not the NaN of an engine
    // that has no statistics.
    EXPECT_EQ (read["first"]["stat_age"].toString(), "-1.000");
    EXPECT_EQ (read["first"]["query_cost_ms"].toString(), "0.000");
}

TEST_F (VideoSyncTrace, StatisticsThatTheEngineLacksAreWrittenNaN)
{
    StandInVideoWindow window;
    window.openReady();
    window.trace.setEnabled (true);
    window.sync.syncTick (1.0, false);
    window.sync.exportTrace();
    ASSERT_TRUE (vstWaitForExport());

    const juce::File file (window.messages[window.messages.size() - 1].fromFirstOccurrenceOf ("-> ", false, false));
    const auto read = vstReadWithPython (file);
    EXPECT_EQ ((int) read["n"], 1);
    // The text NaN keeps an absent number apart from a real 0.
    for (auto* column : { "frames_rendered", "frames_dropped", "jitter", "frame_delay" })
        EXPECT_EQ (read["first"][column].toString(), "NaN") << column;
    EXPECT_EQ (read["first"]["stat_vt"].toString(), "-1");
    EXPECT_EQ (read["first"]["cmd_seek"].toString(), "1");
    EXPECT_EQ (read["first"]["reason"].toString(), "2");

    juce::StringArray lines;
    file.readLines (lines);
    EXPECT_EQ (lines[4], "# native 1920x1080 | fps_model 25.0000 | frame_dur 0.040000 | duration 10.0000 | "
                         "time_offset 0.000000");
}

TEST_F (VideoSyncTrace, TwoExportsInOneSecondWriteTwoFiles)
{
    StandInVideoWindow window;
    window.sync.setTraceEnabled (true);
    for (int n = 0; n < 3000; ++n)
        window.sync.syncTick ((double) n, false);
    window.messages.clear();

    window.sync.exportTrace();
    // Called without waiting, so the first file may not exist yet when the second name is chosen;
    // the names still have to differ.
    window.sync.exportTrace();
    ASSERT_TRUE (vstWaitForExport());

    ASSERT_EQ (window.messages.size(), 2);
    const juce::File first (window.messages[0].fromFirstOccurrenceOf ("-> ", false, false));
    const juce::File second (window.messages[1].fromFirstOccurrenceOf ("-> ", false, false));
    // If the clock's second changes between the two calls, the names differ by themselves and the
    // check of the _2 ending below is skipped.
    EXPECT_NE (first, second);

    for (const auto& file : { first, second })
    {
        SCOPED_TRACE (file.getFullPathName());
        juce::StringArray lines;
        file.readLines (lines);
        EXPECT_EQ (lines[1], "# records 3000 of 8192");
        // headerLines is empty here; each report line of the window would add one to the 7.
        EXPECT_EQ (lines.size(), 3000 + 7 + 4 + 1 + 1) << "header, legend, columns, records and the last line feed";
    }

    // Exported within one second, the second name is the first with a number appended.
    if (second.getFileNameWithoutExtension().startsWith (first.getFileNameWithoutExtension()))
        EXPECT_EQ (second.getFileNameWithoutExtension(), first.getFileNameWithoutExtension() + "_2");

    // Looks at every file in the folder, whatever its ending; the fixture's own root makes 2 the
    // exact number.
    juce::Array<juce::File> left;
    getAppDataFolder().findChildFiles (left, juce::File::findFiles, false, "*");
    EXPECT_EQ (left.size(), 2) << "no temporary file is left";
}
