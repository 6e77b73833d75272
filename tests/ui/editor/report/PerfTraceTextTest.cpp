/*
 * Pins down the wording of the performance texts: the trace with one entry per second, the lines
 * for audio clicks, the live overlay and the copied report. Two helpers give a calm starting
 * state, and each test changes just the fields it is about before comparing the formatted text.
 * Many checks go by line index, so adding or moving a line in a text shifts the numbers here. No
 * audio or window is involved; everything is computed from plain structs.
 */
#include "ui/editor/report/EditorDiagnosticsText.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using PerfClickRecord = velmora::processor::BlockStatistics::ClickRecord;

// A stopped second in which no audio block ran: the counts and times not set here keep their
// defaults, which the first entry test expects to print as zeros.
perftext::TraceSecond quietSecond()
{
    perftext::TraceSecond s;
    s.timeOfDay = "12:00:01";
    s.sampleRate = 48000.0;
    s.renderer = "Software Renderer";
    s.width = 1400;
    s.height = 850;
    return s;
}

TEST (PerfTraceText, HeaderNamesTheBuildHostAndBlockThenTheLegend)
{
    const auto header = perftext::traceHeader ("1.2.3", "Standalone", "Unknown", "Linux", 48000.0, 512);
    // The header ends with a line feed, and fromLines would turn that into an additional empty
    // line. Trimming first makes the count of 6 the real lines.
    const auto lines = juce::StringArray::fromLines (header.trimEnd());

    ASSERT_EQ (lines.size(), 6);
    EXPECT_EQ (lines[0], "Velmora perf trace - v1.2.3 Standalone in Unknown, Linux, 48000 Hz, declared block 512");
    EXPECT_EQ (lines[1], "Each line = one second. blk = worst audio block / its budget; miss = blocks over budget;");
    EXPECT_EQ (lines[5], "redrew, slowest roll paint, decaying-max pass times).");
    EXPECT_TRUE (header.endsWith ("\n"));
}

TEST (PerfTraceText, ASecondWithNoBlockShowsZeroBudgetAndMinimum)
{
    const auto entry = perftext::traceEntry (quietSecond());
    const auto first = entry.upToFirstOccurrenceOf ("\n", false, false);

    // The budget comes from the smallest block of the second. With no block there is none, so it
    // reads 0.00 even though the sample rate is known.
    EXPECT_EQ (first, "12:00:01 stop | blk 0.00/0.00 ms (0 blocks, min 0) miss 0 | rebuild 0 max 0.00 ms | clicks 0 "
                      "peak 0.00 || gap 0 ms, timer 0.0 ms, paint 0.0 ms | publishes 0");
    EXPECT_EQ (juce::StringArray::fromLines (entry).size(), 3);
}

TEST (PerfTraceText, TheMarkComesOnAMissAClickOrAGapOverOneHundredMs)
{
    struct MarkCase
    {
        double gap;
        std::int64_t misses, clicks;
        bool marked;
    };

    // The gap's limit is exclusive: 100 ms is unmarked and 101 is marked. The other two rows keep
    // the gap at 10 ms, so a single miss, or the clicks alone, must bring the mark.
    for (const auto& c : { MarkCase { 100.0, 0, 0, false }, MarkCase { 101.0, 0, 0, true },
                           MarkCase { 10.0, 1, 0, true }, MarkCase { 10.0, 0, 2, true } })
    {
        auto s = quietSecond();
        s.maxTickGapMs = c.gap;
        s.misses = c.misses;
        s.clicks = c.clicks;
        const auto first = perftext::traceEntry (s).upToFirstOccurrenceOf ("\n", false, false);

        EXPECT_EQ (first.endsWith ("  <<<"), c.marked) << first;
    }
}

TEST (PerfTraceText, TheFiguresLineShowsBudgetFramesPassesAndTheWindow)
{
    auto s = quietSecond();
    s.playing = true;
    s.worstBlockMs = 1.234;
    s.blocks = 375;
    // Together with the rate this gives the budget in the first line: 128 / 48000 s = 2.67 ms.
    s.minBlock = 128;
    s.vblankCount = 60;
    s.frames.frames = 30;
    s.frames.fps = 30.5; // halfway: to the even neighbour
    // 12.5 percent is another exact half, so it also goes to the even neighbour and prints as 12.
    s.frames.redrawAverage = 0.125;
    // The order is fixed and matches the labels in the line: notes, grid, prep, lfo, ctrl, head.
    // Six different values make a swapped pair show up.
    s.passes = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    s.displayScale = 2.0;
    const auto lines = juce::StringArray::fromLines (perftext::traceEntry (s));

    EXPECT_TRUE (lines[0].startsWith ("12:00:01 PLAY | blk 1.23/2.67 ms (375 blocks, min 128) miss 0")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("      vblank 60 Hz | wheel/pinch events 0 | frames 30 (30 fps)")) << lines[1];
    EXPECT_TRUE (lines[1].contains ("| redraw avg 12% of roll, 0 full |")) << lines[1];
    EXPECT_TRUE (lines[1].contains ("| passes notes 1.0 grid 2.0 prep 3.0 lfo 4.0 ctrl 5.0 head 6.0 | ")) << lines[1];
    EXPECT_TRUE (lines[1].endsWith ("| Software Renderer | editor 1400x850 @2.0x")) << lines[1];
}

TEST (PerfTraceText, SlowestStepsListTheEightLargestLargestFirst)
{
    static const char* names[] = { "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11" };
    auto s = quietSecond();

    // The steps go in from smallest to largest, the reverse of the expected order, so the text has
    // to sort them. Of the twelve, s0 to s3 are the smallest and drop out.
    for (int i = 0; i < 12; ++i)
        s.steps.push_back ({ names[i], (float) i });

    const auto lines = juce::StringArray::fromLines (perftext::traceEntry (s));
    EXPECT_EQ (lines[2], "      slowest steps: s11 11.0 s10 10.0 s9 9.0 s8 8.0 s7 7.0 s6 6.0 s5 5.0 s4 4.0");
}

TEST (PerfTraceText, ClickLinesNameTheSamplesAndTheBlocksMessages)
{
    PerfClickRecord record;
    record.blockSize = 512;
    record.sampleIndex = 17;
    record.playing = true;
    record.samples = { 0.0f, 0.1f, 0.2f, 0.3f, 0.9f, -0.5f, 0.25f, 0.125f };
    record.eventCount = 3;
    // The three arrays are read by the same index: status 1 with 60 and 100 becomes
    // "noteOn:60/100", 0xb0 with 7 and 64 becomes "cc:7/64", and the 9 falls under "other" with
    // its two data values.
    record.status = { 1, 9, 0xb0 };
    record.data1 = { 60, 4, 7 };
    record.data2 = { 100, 5, 64 };

    EXPECT_EQ (perftext::clickLine (record),
               "      click at sample 17 of a 512-sample block (playing): samples 0.0000 0.1000 0.2000 0.3000 0.9000 "
               "-0.5000 0.2500 0.1250 | preview msgs: noteOn:60/100 other:4/5 cc:7/64\n");

    // The arrays still hold the three messages, so "none" shows that eventCount alone decides how
    // many of them are read.
    record.eventCount = 0;
    record.playing = false;
    EXPECT_TRUE (perftext::clickLine (record).endsWith ("(stopped): samples 0.0000 0.1000 0.2000 0.3000 0.9000 -0.5000 "
                                                        "0.2500 0.1250 | preview msgs: none\n"));
}

// A line feed that already has its carriage return is left alone, so text that has been converted
// once can pass through again unchanged.
TEST (PerfTraceText, LineEndsBecomeCrLfOnce) { EXPECT_EQ (perftext::withCrLf ("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n"); }

//==============================================================================
perftext::LiveFigures liveFigures()
{
    perftext::LiveFigures f;
    f.sampleRate = 48000.0;
    f.blockSize = 480; // a 10 ms budget
    f.version = "1.2.3";
    f.wrapper = "Standalone";
    f.traceFilePath = "/settings/perf-trace.txt";
    return f;
}

TEST (PerfOverlayText, WithoutTraceLinesItShowsZeroSecondsAndNoNewestLine)
{
    auto f = liveFigures();
    // 6 ms of the 10 ms budget is the 60.0% in the first line. The latency lines follow in the
    // same way: 96 samples at 48000 Hz are 2.0 ms, and the fx share is what the synth leaves, 96 -
    // 32 = 64.
    f.blockMs = 6.0;
    f.latencySamples = 96;
    f.synthLatencySamples = 32;
    const auto lines = juce::StringArray::fromLines (perftext::overlayText (f));

    EXPECT_EQ (lines[0], "AUDIO 6.00 ms  (60.0% of 480smp @ 48.0k)");
    EXPECT_EQ (lines[1], "  synth  0.00 ms");
    EXPECT_EQ (lines[3], "  engine 0.00 ms");
    EXPECT_EQ (lines[5], "  overruns 0");
    EXPECT_EQ (lines[6], "PAINT   0.00 ms");
    EXPECT_EQ (lines[7], "  prep   0.00 ms");
    EXPECT_EQ (lines[17], "  dialog 0.00 ms");
    EXPECT_EQ (lines[18], "UITICK  0.00 ms");
    EXPECT_EQ (lines[21], "PDC    96smp (2.0ms)");
    EXPECT_EQ (lines[22], "  synth 32  fx 64");
    // Only the file's name is shown here; the full path stays in the report.
    EXPECT_EQ (lines[23], "trace: perf-trace.txt (0 s)");
    EXPECT_EQ (lines[24], "F10 close   C copy report");
    EXPECT_EQ (lines.size(), 25);
}

TEST (PerfOverlayText, TheNewestLineIsCutAfterItsFirstBarToSixtyCharacters)
{
    auto f = liveFigures();
    f.tracedSeconds = 3;
    f.newestTraceLine = "12:00:03 stop | blk 0.12/10.00 ms (100 blocks, min 480) miss 0 | rebuild 0 max 0.00 ms\n next";
    const auto lines = juce::StringArray::fromLines (perftext::overlayText (f));

    EXPECT_EQ (lines[23], "trace: perf-trace.txt (3 s)");
    // The time and the play state before the first bar are dropped. The 60 characters are counted
    // from "blk", so the cut falls inside the word "max" and the text after the line feed is never
    // reached.
    EXPECT_EQ (lines[24], juce::String ("blk 0.12/10.00 ms (100 blocks, min 480) miss 0 | rebuild 0 m"));
    EXPECT_EQ (lines[25], "F10 close   C copy report");
}

TEST (PerfOverlayText, AnUnknownRateShowsAQuestionMarkAndAZeroBudget)
{
    auto f = liveFigures();
    // A rate of zero would mean a division by zero in the latency, the budget and the load. Each
    // has its own way out: a question mark, 0.00 ms and 0 percent. The negative latency set next
    // is shown as 0 samples.
    f.sampleRate = 0.0;
    f.latencySamples = -5;

    EXPECT_TRUE (perftext::overlayText (f).contains ("PDC    0smp (?ms)\n"));
    EXPECT_TRUE (perftext::perfReport (f, {}).contains ("buffer 480 smp @ 0 Hz  (budget 0.00 ms)\n"));
    EXPECT_EQ (perftext::audioLoadPercent (5.0, 480, 0.0), 0.0);
}

TEST (PerfOverlayText, TheOutlineIsGreenAmberOrRed)
{
    struct ColourCase
    {
        double load;
        bool overrun;
        juce::uint32 argb;
    };

    // The green limit lies somewhere from 50 up to 60 and the red one above 60 up to 95; 50 itself
    // is still green. An overrun turns the outline red whatever the load, as the last row shows
    // with 10 percent.
    for (const auto& c : { ColourCase { 10.0, false, 0xFF22C55E }, ColourCase { 50.0, false, 0xFF22C55E },
                           ColourCase { 60.0, false, 0xFFF59E0B }, ColourCase { 95.0, false, 0xFFEF4444 },
                           ColourCase { 10.0, true, 0xFFEF4444 } })
        EXPECT_EQ (perftext::overlayOutlineArgb (c.load, c.overrun), c.argb) << c.load;
}

TEST (PerfReportText, TheReportListsTheFiguresAndEndsWithAtMost120TraceLines)
{
    auto f = liveFigures();
    f.notes = 12;
    f.voices = 3;
    f.editorWidth = 1400;
    f.editorHeight = 850;
    f.synthName = "Surge XT";
    f.overruns = 2;
    juce::StringArray history;

    // 130 entries are ten more than the report takes, so the oldest ten are dropped: the trace
    // begins with "entry 10" and ends with "entry 129".
    for (int i = 0; i < 130; ++i)
        history.add ("entry " + juce::String (i));

    const auto report = perftext::perfReport (f, history);
    const auto lines = juce::StringArray::fromLines (report.trimEnd());

    EXPECT_EQ (lines[0], "=== Velmora perf report ===");
    EXPECT_EQ (lines[1], "version 1.2.3  wrapper Standalone");
    EXPECT_EQ (lines[2], "buffer 480 smp @ 48000 Hz  (budget 10.00 ms)");
    // The report gives times with three decimals, where the overlay shows two.
    EXPECT_EQ (lines[3], "audio.block   0.000 ms");
    EXPECT_EQ (lines[8], "audio.overruns 2");
    EXPECT_EQ (lines[9], "paint.total   0.000 ms");
    EXPECT_EQ (lines[20], "paint.dialogs 0.000 ms");
    EXPECT_EQ (lines[21], "ui.tick       0.000 ms");
    EXPECT_EQ (lines[22], "session: notes 12  voices 3  editor 1400x850");
    EXPECT_EQ (lines[23], "synth: Surge XT");
    EXPECT_EQ (lines[24], "");
    EXPECT_EQ (lines[25], "TRACE (last 120 s, newest last; full file: /settings/perf-trace.txt)");
    EXPECT_EQ (lines[26], "entry 10");
    EXPECT_EQ (lines[lines.size() - 1], "entry 129");
    // The 26 lines before the trace, from the heading to the TRACE title, are followed by the 120
    // entries with nothing after them.
    EXPECT_EQ (lines.size(), 26 + 120);
}
} // namespace
