/*
 * Drives the editor's performance trace with key presses and a clock set by hand, then checks the
 * trace file, the history in memory, the overlay's pixels and the roll's paint records. The
 * fixture hands the diagnostics a clock that reads clockMs, so a test decides when a second is
 * over without waiting. F10 starts the trace and a second F10 stops it. The first step after a
 * start only opens a second; a later step at least 1000 ms on closes it and writes an entry, which
 * is why the tests step at least twice before they look for one.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/block/BlockStatistics.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/report/EditorDiagnosticsText.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace velmora::ui;
using velmora::processor::BlockStatistics;
using velmora::processor::BlockStats;

namespace
{
struct EditorPerfTraceTest : editortest::EditorFixture
{
    // The time in milliseconds that the diagnostics see; it stands still until stepAt moves it.
    double clockMs = 0.0;
    int blockStart = 0; ///< the sine goes on from block to block

    void SetUp() override
    {
        editortest::EditorFixture::SetUp();
        editor->setSize (1400, 850);
        // The lambda reads the field at each call, so a new clockMs counts at once. The base SetUp
        // has to come first because this goes through the editor.
        diagnostics().setClock ([this] { return clockMs; });
    }

    EditorDiagnostics& diagnostics() { return editor->getDiagnostics(); }
    BlockStatistics& blockStats() { return editor->getSide().getBlockStatistics(); }
    juce::File traceFile() const { return EditorDiagnostics::perfTraceFile(); }

    bool press (const juce::KeyPress& key) { return editor->keyPressed (key); }
    bool pressF10() { return press (juce::KeyPress (juce::KeyPress::F10Key)); }

    // Sets the clock before the step, so the step takes ms as the current time. Tests pass rising
    // times.
    void stepAt (double ms)
    {
        clockMs = ms;
        diagnostics().writePerfTraceLine();
    }

    /** A block of a sine through the processor's statistics, with a jump to -1 at jumpAt when given. */
    void runBlock (int jumpAt = -1)
    {
        // In the plain sine neighbouring samples differ by at most about 0.029 (0.5 * 2 pi * 440 /
        // 48000). The sine stays within -0.5 to 0.5, so a sample at -1 is at least 0.5 away from
        // it and stands out clearly.
        juce::AudioBuffer<float> audio (1, 256);

        for (int i = 0; i < 256; ++i)
            audio.setSample (
                0, i,
                0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (blockStart + i) / 48000.0));

        // Keeps the phase going. 256 samples are about 2.35 periods, so a block that started again
        // at zero would fall from about 0.43 to 0 at the boundary, a jump no test asked for.
        blockStart += 256;

        // 0 is a valid position, so a negative value stands for no jump.
        if (jumpAt >= 0)
            audio.setSample (0, jumpAt, -1.0f);

        // Built only once the samples are final, and destroyed as the function returns, so the
        // block is complete in the statistics when the caller reads them.
        const BlockStats scope (blockStats(), audio, 48000.0, false);
    }

    // Splits at the line feed only, so each line keeps its carriage return for the tests to see.
    // With false, removeEmptyStrings drops just the strings of length zero, such as the one after
    // the last line feed; a line holding only a carriage return would still be counted.
    juce::StringArray fileLines() const
    {
        juce::StringArray lines;
        lines.addTokens (traceFile().loadFileAsString(), "\n", {});
        lines.removeEmptyStrings (false);
        return lines;
    }
};

TEST_F (EditorPerfTraceTest, F10StartsTheTraceWithTheHeaderAloneAndF10AgainStopsIt)
{
    ASSERT_TRUE (pressF10());

    EXPECT_TRUE (diagnostics().isPerfOverlayOn());
    EXPECT_TRUE (blockStats().isEnabled());
    EXPECT_TRUE (editor->getSide().getStageCosts().enabled.load());
    EXPECT_TRUE (editor->getPianoRoll().getPaintPass().getFrames().perf.recording);

    const auto header = traceFile().loadFileAsString();
    const auto lines = fileLines();
    // The header is six lines long. The other tests build on this: the first entry starts at
    // lines[6].
    ASSERT_EQ (lines.size(), 6);

    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWith ("\r")) << line;

    EXPECT_TRUE (lines[0].startsWith ("Velmora perf trace - v")) << lines[0];
    EXPECT_TRUE (lines[0].contains (juce::String (" ")
                                    + juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType) + " in "))
        << lines[0];
    EXPECT_TRUE (lines[0].trimEnd().endsWith (", declared block " + juce::String (processor.getBlockSize())));

    ASSERT_TRUE (pressF10());

    EXPECT_FALSE (diagnostics().isPerfOverlayOn());
    EXPECT_FALSE (blockStats().isEnabled());
    EXPECT_FALSE (editor->getSide().getStageCosts().enabled.load());
    EXPECT_FALSE (editor->getPianoRoll().getPaintPass().getFrames().perf.recording);
    EXPECT_FALSE (diagnostics().hasVBlankAttachment());
    // Start and stop without a step between them leave the file exactly as the header was written.
    EXPECT_EQ (traceFile().loadFileAsString(), header);
}

TEST_F (EditorPerfTraceTest, ClosingTheWindowEndsTheTraceAndKeepsTheFile)
{
    // Fetched before the reset, because the fixture's helpers go through editor, which is null
    // afterwards. The side is still there to be asked whether the recording was switched off.
    auto& side = editor->getSide();
    pressF10();
    stepAt (1000.0);
    stepAt (2000.0);
    // Holds the header and one entry, so the comparison below shows that closing neither removes
    // nor adds text.
    const auto written = traceFile().loadFileAsString();

    editor.reset();

    EXPECT_FALSE (side.getBlockStatistics().isEnabled());
    EXPECT_FALSE (side.getStageCosts().enabled.load());
    EXPECT_EQ (traceFile().loadFileAsString(), written);
}

TEST_F (EditorPerfTraceTest, TheFirstEntryComesOnTheFirstStepAtLeastOneSecondAfterTheStart)
{
    pressF10();
    stepAt (5000.0); // starts the second
    EXPECT_TRUE (diagnostics().hasVBlankAttachment());
    // 999 ms after the opening step the second is still running: no entry, and the file has its
    // header alone. The step at 6000 makes it exactly 1000 ms, which is enough.
    stepAt (5999.0);
    EXPECT_TRUE (diagnostics().getTraceHistory().isEmpty());
    EXPECT_EQ (fileLines().size(), 6);

    stepAt (6000.0);
    ASSERT_EQ (diagnostics().getTraceHistory().size(), 1);
    const auto lines = fileLines();
    // Six header lines and three for the entry: the figures, the vblank line and the slowest
    // steps.
    ASSERT_EQ (lines.size(), 9);
    EXPECT_TRUE (lines[6].contains (" | blk ")) << lines[6];
    EXPECT_TRUE (lines[7].startsWith ("      vblank ")) << lines[7];
    EXPECT_TRUE (lines[8].startsWith ("      slowest steps:")) << lines[8];
    // The longest gap between the steps was 999 ms: a second worth a look
    EXPECT_TRUE (lines[6].trimEnd().endsWith ("<<<")) << lines[6];
}

TEST_F (EditorPerfTraceTest, ASecondReadsAndResetsTheBlocksAndWritesItsClicksAfterTheEntry)
{
    pressF10();
    // Opens the second before any block runs, so that all three blocks fall into it.
    stepAt (1000.0);

    runBlock();
    runBlock (100);
    runBlock();
    // Only the middle block has a jump, so one record for three blocks also shows that the block
    // boundaries count as no click.
    ASSERT_EQ (blockStats().getClickRecordCount(), 1);

    stepAt (1020.0);
    // 1020 ms after the second opened, so this step closes it; the one at 1020 fell inside it.
    stepAt (2020.0);

    const auto lines = fileLines();
    // Six header lines, three lines of the entry, then one line for the click.
    ASSERT_EQ (lines.size(), 6 + 3 + 1);
    EXPECT_TRUE (lines[6].contains ("(3 blocks, min 256) miss ")) << lines[6];
    EXPECT_TRUE (lines[6].contains (" | clicks ")) << lines[6];
    EXPECT_FALSE (lines[6].contains (" | clicks 0 ")) << lines[6];
    EXPECT_TRUE (lines[9].startsWith ("      click at sample ")) << lines[9];
    EXPECT_TRUE (lines[9].contains ("-sample block (stopped): samples")) << lines[9];

    // The next second starts from nothing: the click records read were handed back, and the audio thread's next
    // block drops them (a second without blocks reads none of them again)
    EXPECT_TRUE (blockStats().isClickHandBackPending());
    EXPECT_EQ (blockStats().blocksTimed.load(), 0);
    stepAt (3020.0);
    EXPECT_TRUE (diagnostics().getTraceHistory()[1].contains ("(0 blocks, min 0) miss 0"))
        << diagnostics().getTraceHistory()[1];
    // Reads the whole file again, so the count below covers both entries: a click written a second
    // time would make it 2.
    const auto after = fileLines();
    int clickLines = 0;

    for (const auto& line : after)
        clickLines += line.startsWith ("      click at sample ") ? 1 : 0;

    EXPECT_GT (after.size(), lines.size()) << "the second entry";
    EXPECT_EQ (clickLines, 1) << "the click is written once";
    runBlock();
    EXPECT_FALSE (blockStats().isClickHandBackPending());
    EXPECT_EQ (blockStats().getClickRecordCount(), 0);
}

TEST_F (EditorPerfTraceTest, AnEntryCountsTheMainPatternsPublishesOfItsSecond)
{
    // A store that published before: the count starts from a reference (a first count of 0 is no reference)
    auto& store = editor->getSide().getDocument().getMainSequence();
    NoteEdits::addNoteAt (store, 48, 0.0, 1.0);
    pressF10();
    stepAt (1000.0);

    // One edit before the step at 1030 and two before the step at 1060 make 1 + 2 = 3 publishes.
    // The two edits between neighbouring steps must count as two, not as one change. The note
    // added before F10 is not part of it.
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    stepAt (1030.0);
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    NoteEdits::addNoteAt (store, 67, 2.0, 1.0);
    stepAt (1060.0);
    stepAt (2060.0);
    // Closes a second in which nothing was edited, so its entry has to show 0 and not the earlier
    // 3.
    stepAt (3060.0);

    const auto& history = diagnostics().getTraceHistory();
    ASSERT_EQ (history.size(), 2);
    // An entry has several lines and only the first ends with the publish count. The text before
    // the line feed ends in the marks themselves, so the history has no carriage returns, unlike
    // the file.
    EXPECT_TRUE (history[0].upToFirstOccurrenceOf ("\n", false, false).endsWith (" | publishes 3  <<<")) << history[0];
    EXPECT_TRUE (history[1].upToFirstOccurrenceOf ("\n", false, false).endsWith (" | publishes 0  <<<")) << history[1];
}

TEST_F (EditorPerfTraceTest, TheHistoryKeepsTheLatest900EntriesAndTheFileKeepsThemAll)
{
    pressF10();
    stepAt (1000.0);

    for (int i = 1; i <= 901; ++i)
        stepAt (1000.0 + 1000.0 * i);

    // The loop closes 901 seconds, one more than the history holds, so one entry has to go. The
    // file drops nothing: 6 + 901 * 3 = 2709 lines.
    EXPECT_EQ (diagnostics().getTraceHistory().size(), 900);
    EXPECT_EQ (fileLines().size(), 6 + 901 * 3);

    // A new start replaces the file and empties the history
    pressF10();
    // The press before this one stopped the running trace; this one starts the new trace.
    pressF10();
    EXPECT_EQ (fileLines().size(), 6);
    EXPECT_TRUE (diagnostics().getTraceHistory().isEmpty());
}

TEST_F (EditorPerfTraceTest, CCopiesTheReportWhileTheTraceRunsOnly)
{
    // A known text to begin with, so that a copy made without a running trace would show.
    juce::SystemClipboard::copyTextToClipboard ("before");
    const auto c = juce::KeyPress ('c', {}, 'c');
    press (c);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before");
    EXPECT_FALSE (statuses.contains ("Perf report copied to clipboard"));

    pressF10();
    stepAt (1000.0);
    stepAt (2000.0);
    ASSERT_TRUE (press (c));

    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (copied.startsWith ("=== Velmora perf report ===\n")) << copied;
    EXPECT_TRUE (copied.contains ("  editor 1400x850\n")) << copied;
    EXPECT_TRUE (
        copied.contains ("\nTRACE (last 120 s, newest last; full file: " + traceFile().getFullPathName() + ")\n"));
    // Only one second was closed, so history[0] is also the newest entry and must end the report.
    // Both sides are trimmed because line ends at the very end do not matter here.
    EXPECT_TRUE (copied.trimEnd().endsWith (diagnostics().getTraceHistory()[0].trimEnd()));
    EXPECT_TRUE (statuses.contains ("Perf report copied to clipboard"));

    // Ctrl+C stays the roll's copy
    EXPECT_FALSE (diagnostics().isTraceKey (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 'c')));
    EXPECT_TRUE (diagnostics().isTraceKey (c));
}

TEST_F (EditorPerfTraceTest, TheOverlayOutlineFollowsTheAudioLoad)
{
    // 480 samples at 48000 Hz last 10 ms, so the peaks of 6, 9.5 and 1 ms below are 60, 95 and 10
    // percent of a block's time.
    processor.prepareToPlay (48000.0, 480);
    pressF10();

    struct LoadCase
    {
        double blockMs;
        juce::uint32 outline;
    };

    for (const auto& c : { LoadCase { 6.0, 0xFFF59E0B }, LoadCase { 9.5, 0xFFEF4444 }, LoadCase { 1.0, 0xFF22C55E } })
    {
        // The values are stored directly, with no block run. Block size and load are the same in
        // each case, so only the peak can change the outline's colour.
        blockStats().lastBlockSize.store (480);
        blockStats().smoothedPeakMs.store (c.blockMs);
        blockStats().load.store (0.0f);

        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        const auto box = diagnostics().getOverlayBounds();
        ASSERT_FALSE (box.isEmpty());
        EXPECT_EQ (box.getWidth(), 260);
        EXPECT_LE (box.getRight(), editor->getWidth());

        // The outline's left edge, halfway down the box
        const auto pixel = image.getPixelAt (box.getX(), box.getCentreY());
        const auto expected = juce::Colour (c.outline);
        // The closest two colours, 0xFFF59E0B and 0xFFEF4444, are 90 apart in green (158 and 68).
        // A tolerance of 40 allows for blending at the edge and still cannot take one for the
        // other.
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 40) << c.blockMs;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 40) << c.blockMs;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 40) << c.blockMs;

        // The box's inside is the dark fill
        const auto inside = image.getPixelAt (box.getX() + 3, box.getY() + 3);
        EXPECT_LT (inside.getBrightness(), 0.2f);
    }

    // With an entry its newest line shows too, on one row of the box: nothing is drawn below the box
    stepAt (1000.0);
    stepAt (2000.0);
    juce::Image before (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Image after (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (before);
        editor->paintEntireComponent (g, false);
    }
    const auto box = diagnostics().getOverlayBounds();
    // Switches the overlay off between the two paints, so the images should differ only where the
    // overlay was drawn. The box has to be read before this, as its bounds are empty afterwards.
    pressF10();
    {
        juce::Graphics g (after);
        editor->paintEntireComponent (g, false);
    }

    EXPECT_TRUE (diagnostics().getOverlayBounds().isEmpty());

    // getBottom() is already the first row outside the box; the comparison starts one row further
    // down and covers up to 29 rows, fewer at the editor's lower edge. The assert ends the test at
    // the first pixel that differs.
    for (int y = box.getBottom() + 1; y < juce::jmin (editor->getHeight(), box.getBottom() + 30); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << "," << y;
}

TEST_F (EditorPerfTraceTest, TheRollRecordsItsPaintsWhileTheTraceRuns)
{
    auto& roll = editor->getPianoRoll();
    // A reference to the live record, so the checks below see it fill and empty in place.
    auto& perf = roll.getPaintPass().getFrames().perf;
    juce::Image image (juce::Image::ARGB, juce::jmax (1, roll.getWidth()), juce::jmax (1, roll.getHeight()), true);

    const auto paintRoll = [&]
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);
    };

    // A paint before the trace starts must leave no record.
    paintRoll();
    EXPECT_TRUE (perf.paints.empty());

    pressF10();
    paintRoll();
    paintRoll();

    ASSERT_EQ (perf.paints.size(), 2u);
    // The whole roll is painted, so the paint covers all of its area.
    EXPECT_NEAR (perf.paints[0].fraction, 1.0f, 1e-6f);
    EXPECT_FALSE (perf.steps.empty());
    EXPECT_GT (perf.getSection (RollPaintSection::notes) + perf.getSection (RollPaintSection::grid), 0.0f);

    // The second's entry takes them and starts the next second empty
    stepAt (1000.0);
    // Both paints came before the step that opened the second, and its entry still counts them.
    stepAt (2000.0);
    EXPECT_TRUE (diagnostics().getTraceHistory()[0].contains (", 2 paint calls, "))
        << diagnostics().getTraceHistory()[0];
    EXPECT_TRUE (perf.paints.empty());
    EXPECT_TRUE (perf.steps.empty());
}
TEST_F (EditorPerfTraceTest, F11SwitchesFullScreenAndEscapeLeavesItInTheStandaloneProgram)
{
    // The Standalone program's window: full screen is its own (inside a host F11 is taken and does nothing)
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    // The type is taken up when a processor is built, so it is put back at once; otherwise
    // processors built later would count as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    VelmoraAudioProcessorEditor standalone (standaloneProcessor);
    juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
    // The editor is a local object, so the window must not own it and delete it.
    window.setContentNonOwned (&standalone, true);
    auto& fit = standalone.getWindowFrame().getFit();

    struct KeyCase
    {
        int code;
        bool fullScreenAfter;
    };

    // The cases build on each other: F11 turns full screen on, off and on again, so that Escape
    // has a full screen to leave.
    for (const auto& c : { KeyCase { juce::KeyPress::F11Key, true }, KeyCase { juce::KeyPress::F11Key, false },
                           KeyCase { juce::KeyPress::F11Key, true }, KeyCase { juce::KeyPress::escapeKey, false } })
    {
        EXPECT_TRUE (standalone.keyPressed (juce::KeyPress (c.code)));
        EXPECT_EQ (fit.isFullscreen(), c.fullScreenAfter) << c.code;
    }

    // The roll, which holds the keyboard focus, leaves the window's keys to the window
    for (const auto code : { (int) juce::KeyPress::F10Key, (int) juce::KeyPress::F11Key })
        EXPECT_FALSE (static_cast<juce::Component&> (standalone.getPianoRoll()).keyPressed (juce::KeyPress (code)))
            << code;

    window.clearContentComponent();
}
} // namespace

TEST_F (EditorPerfTraceTest, AScenarioInTheEnvironmentPansTheRollOnEveryTickUntilF10StopsIt)
{
    ::setenv ("VELMORA_PERF_SCENARIO", "2", 1);
    auto& roll = editor->getPianoRoll();
    const float before = roll.getViewport().getScrollBeat();

    ASSERT_TRUE (pressF10());
    // Scenario 2 runs step kind 0, the pan.
    EXPECT_EQ (diagnostics().getTraceScenario().getKind(), 0);

    for (int i = 0; i < 5; ++i)
        const EditorDiagnostics::TimerTick tick (diagnostics());

    // Each TimerTick lives for one round of the loop and advances the scenario by one frame.
    EXPECT_EQ (diagnostics().getTraceScenario().getFrame(), 5);
    EXPECT_GT (roll.getViewport().getScrollBeat(), before);

    ASSERT_TRUE (pressF10());
    ::unsetenv ("VELMORA_PERF_SCENARIO");
    EXPECT_FALSE (diagnostics().getTraceScenario().isRunning());
    const float stopped = roll.getViewport().getScrollBeat();
    // One more tick after the stop: the view must stay where it was.
    const EditorDiagnostics::TimerTick tick (diagnostics());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), stopped);

    // Without the variable the trace drives nothing
    ASSERT_TRUE (pressF10());
    EXPECT_FALSE (diagnostics().getTraceScenario().isRunning());
    ASSERT_TRUE (pressF10());
}
