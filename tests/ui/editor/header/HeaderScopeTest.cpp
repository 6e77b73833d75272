// The header scope: its capture and trigger on synthetic output rings, its picture, its mouse and its settings
// menu; the output-mode pill's text, picture and click.

#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/plugin/shell/ScopeCapture.h"
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderScope.h"
#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/header/ScopeTrigger.h"
#include "ui/editor/shell/EditorDialogs.h"

#include <cmath>
#include <vector>

using namespace velmora::ui;
using velmora::processor::ScopeCapture;

namespace
{
// At this rate one 16 ms tick is exactly 768 samples, or twelve 64-sample blocks, so the tests'
// clock and their sample stream advance together.
constexpr double scopeTestRate = 48000.0;

/** Writes `count` samples of a sum of sines (equal amplitudes summing to `amplitude`) into the capture in
    64-sample blocks, continuing at sample `start`.
*/
void writeSines (ScopeCapture& capture, const std::vector<double>& hz, int count, double& start, float amplitude = 0.8f,
                 double beatOrigin = std::nan (""))
{
    std::vector<float> block (64);

    // Only whole blocks are written: a count of 100 would write 128 samples and move `start` by
    // 128. `start` is the caller's variable, so the next call continues where this one ended.
    for (int done = 0; done < count; done += 64)
    {
        // Playing at 120 BPM: beat beatOrigin at sample 0 of the stream, a beat every 24000 samples.
        if (std::isfinite (beatOrigin))
            capture.setBlockBeats (true, beatOrigin + start / 24000.0, 64.0 / 24000.0);

        // The phase comes from the position in the whole stream, not in the block, so the waves
        // run on without a jump from block to block and from call to call.
        for (int i = 0; i < 64; ++i)
        {
            double v = 0.0;

            for (const auto f : hz)
                v += std::sin (juce::MathConstants<double>::twoPi * f * (start + i) / scopeTestRate);

            // Dividing by the number of sines keeps the sum within `amplitude`: three sines at 0.8
            // get about 0.27 each. `hz` must hold at least one frequency, or this divides by zero.
            block[(size_t) i] = (float) (v * amplitude / (double) hz.size());
        }

        capture.writeBlock (block.data(), 64);
        // Moved only after the block is written, because the beat given to setBlockBeats is that
        // of the block's first sample.
        start += 64.0;
    }
}

// Keeps a capture, the trigger that reads it, one stream position and one clock in step. Lock,
// gain and hold time carry over from tick to tick, so tests use a new rig for each independent
// case.
struct ScopeRig
{
    ScopeCapture capture;
    ScopeTrigger trigger;
    ScopeSettings settings;
    // Sounding pitches on the scale of pitchOf, handed to the trigger for the chord multiple. They
    // are separate from the frequencies set on the capture, which choose the note to lock to.
    std::vector<double> pitches;
    double written = 0.0, nowMs = 0.0;
    double beatOrigin = std::nan (""); ///< playing when finite (writeSines)

    /** Writes one 16 ms tick of output and runs the trigger. */
    bool tick (const std::vector<double>& hz, float amplitude = 0.8f)
    {
        // The samples go in before the trigger runs, so each tick judges the output that belongs
        // to it. The first tick therefore ends at 16 ms with 768 samples written.
        writeSines (capture, hz, 768, written, amplitude, beatOrigin);
        nowMs += 16.0;
        // The last argument is the hover flag, off here. The result tells whether the scope has
        // something to paint.
        return trigger.tick (capture, scopeTestRate, settings, pitches, nowMs, false);
    }
};

// Semitones with 69 at 440 Hz and fractions kept: 220 Hz gives 69 - 12 = 57.
double pitchOf (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

TEST (ScopeTrigger, LockedWindowsFollowTheNoteAndTheCyclesSetting)
{
    struct Case
    {
        double hz;
        // A `cycles` of 0 stands for Auto. The window is the whole cycles rounded up to samples:
        // two cycles of 440 Hz are 218.18 samples, so 219 are shown. Eight cycles of 30 Hz would
        // be 12800 samples; half of them are the 6400 expected.
        int cycles, window;
    };

    // Auto cycles: 4 at 440 Hz (ceil (4 x 109.09) = 437), 8 from 500 Hz (8 x 96 = 768), 2 at 100 Hz, 1 at 50 Hz;
    // 8 cycles asked of 440 Hz show 873 samples; 8 cycles of 30 Hz halve to 4.
    for (const auto& c :
         { Case { 440.0, 0, 437 }, Case { 500.0, 0, 768 }, Case { 100.0, 0, 960 }, Case { 50.0, 0, 960 },
           Case { 440.0, 8, 873 }, Case { 30.0, 8, 6400 }, Case { 440.0, 2, 219 } })
    {
        ScopeRig rig;
        rig.settings.cycles = c.cycles;
        rig.capture.setNoteFrequencies ((float) c.hz, (float) c.hz, (float) c.hz);
        // Two ticks write 1536 samples, fewer than the 6400 of the 30 Hz case, so the lock and the
        // window length must follow from the note and the setting, not from how much has been
        // written.
        rig.tick ({ c.hz });
        rig.tick ({ c.hz });

        EXPECT_TRUE (rig.trigger.isLocked()) << c.hz;
        EXPECT_EQ (rig.trigger.getShownLength(), c.window) << c.hz;
        // The frequencies pass through float, but all of these are whole numbers that float holds
        // exactly, so the period can be held to 1e-9.
        EXPECT_NEAR (rig.trigger.getShownPeriod(), scopeTestRate / c.hz, 1e-9) << c.hz;
    }
}

TEST (ScopeTrigger, TheLockedTraceStandsStillOnARisingZeroCrossing)
{
    ScopeRig rig;
    rig.capture.setNoteFrequencies (440.0f, 440.0f, 440.0f);
    const double period = scopeTestRate / 440.0;
    std::vector<double> phases;

    // The first ticks fill more than the locked window and its margins.
    rig.tick ({ 440.0 });
    rig.tick ({ 440.0 });

    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE (rig.tick ({ 440.0 }));
        const double start = rig.trigger.getShownStart();
        // A tick of 768 samples is 7.04 periods of 440 Hz. A window that just followed the newest
        // sample would slip by about 4.4 samples of phase per tick, and folding the start by the
        // period makes such a slip visible.
        phases.push_back (std::fmod (start, period));

        // The shown window starts on the rising half of the wave, inside the written output.
        const int index = (int) std::floor (start - rig.trigger.getCaptureStart());
        // The shown start counts from the beginning of the stream while the capture array begins
        // at getCaptureStart, hence the subtraction. Both bounds are assertions because the check
        // after them reads the array at `index` and `index + 2`.
        ASSERT_GE (index, 0);
        ASSERT_LT (index + 2, rig.trigger.getCaptureCount());
        EXPECT_GT (rig.trigger.getCapture()[index + 2], rig.trigger.getCapture()[index]);
        EXPECT_LE (start + rig.trigger.getShownLength(), (double) rig.trigger.getTotalWritten());
    }

    // The crossing is the low-passed wave's (a one-pole at 1.5 x f lags it by atan (1 / 1.5)): tick after tick
    // the trace starts at that phase of the period.
    const double lag = period * std::atan (1.0 / 1.5) / juce::MathConstants<double>::twoPi;

    // The lag comes to about 10.2 samples of a 109.09-sample period, and the stream itself starts
    // at phase 0, so the folded starts compare with it directly. At 10 samples the wave is still
    // climbing to its crest at 27, which is why the rising check above holds too.
    for (size_t i = 1; i < phases.size(); ++i)
        EXPECT_NEAR (phases[i], lag, 2.0) << i;
}

TEST (ScopeTrigger, ChordMultipleFromJustRatios)
{
    const double root = pitchOf (220.0);
    // Built from the exact ratios, not from tempered steps: the third lies 3.86 semitones above
    // the root and the fifth 7.02, instead of 4 and 7.
    const double third = root + 12.0 * std::log2 (5.0 / 4.0), fifth = root + 12.0 * std::log2 (3.0 / 2.0);

    struct Case
    {
        std::vector<double> pitches;
        int multiple;
    };

    // A 4:5:6 triad repeats after four root periods and a 2:3 fifth after two. One pitch half a
    // semitone above the root fits no such ratio and takes the whole chord back to 1; an empty
    // list and a NaN pitch also give 1.
    for (const auto& c :
         { Case { { root, third, fifth }, 4 }, Case { { root, third, fifth, root + 0.5 }, 1 },
           Case { { root, fifth }, 2 }, Case { { root }, 1 }, Case { {}, 1 }, Case { { root, std::nan ("") }, 1 } })
        EXPECT_EQ (ScopeTrigger::chordMultipleFor (c.pitches, 220.0), c.multiple) << c.pitches.size();

    // Through the tick: the triad's common period is four periods of the root.
    ScopeRig rig;
    rig.pitches = { root, third, fifth };
    rig.capture.setNoteFrequencies (220.0f, 330.0f, 330.0f);
    rig.tick ({ 220.0, 275.0, 330.0 });
    EXPECT_EQ (rig.trigger.getChordMultiple(), 4);

    // The same rig goes on with one more pitch: the multiple falls from 4 to 1 on the next tick
    // and is not held over from the last.
    rig.pitches.push_back (root + 0.5);
    rig.tick ({ 220.0, 275.0, 330.0 });
    EXPECT_EQ (rig.trigger.getChordMultiple(), 1);
}

TEST (ScopeTrigger, LockNoteChoiceFallsBackToTheLowest)
{
    struct Case
    {
        int lockNote;
        float lowest, highest, last;
        double lockedHz;
    };

    // A `lockNote` of 1 asks for the highest note and 2 for the last played. In the third case the
    // highest is 15 Hz and in the fourth the last is 0; neither is taken as a note, so the lowest,
    // 220 Hz, is locked instead.
    for (const auto& c : { Case { 1, 220.0f, 440.0f, 330.0f, 440.0 }, Case { 2, 220.0f, 440.0f, 330.0f, 330.0 },
                           Case { 1, 220.0f, 15.0f, 0.0f, 220.0 }, Case { 2, 220.0f, 440.0f, 0.0f, 220.0 } })
    {
        ScopeRig rig;
        rig.settings.lockNote = c.lockNote;
        rig.capture.setNoteFrequencies (c.lowest, c.highest, c.last);
        // The wave written is the one expected to be locked, so the signal agrees with the chosen
        // note in each case.
        rig.tick ({ c.lockedHz });
        EXPECT_NEAR (rig.trigger.getShownPeriod(), scopeTestRate / c.lockedHz, 1e-6) << c.lockNote;
    }
}

TEST (ScopeTrigger, ReleasedNotesKeepTheLockFor600MsThenScroll)
{
    ScopeRig rig;
    rig.capture.setNoteFrequencies (440.0f, 440.0f, 440.0f);
    rig.tick ({ 440.0 });
    ASSERT_TRUE (rig.trigger.isLocked());
    const double lockedAt = rig.nowMs;

    // Zero frequencies mean that no note is held. The 440 Hz output goes on below, so the end of
    // the lock can only come from the time passed and not from silence.
    rig.capture.setNoteFrequencies (0.0f, 0.0f, 0.0f);

    // The condition looks at the time the coming tick will have: 37 ticks reach 592 ms and must
    // stay locked, and the tick after the loop, at 608 ms, is the first beyond 600.
    while (rig.nowMs + 16.0 - lockedAt < 600.0)
    {
        rig.tick ({ 440.0 });
        EXPECT_TRUE (rig.trigger.isLocked()) << rig.nowMs - lockedAt;
        EXPECT_FLOAT_EQ (rig.trigger.getHeldHz(), 440.0f);
    }

    rig.tick ({ 440.0 });
    EXPECT_FALSE (rig.trigger.isLocked());
    // Without a lock there is no period and no trigger point: 0 and -1 are the values that say so.
    EXPECT_EQ (rig.trigger.getShownPeriod(), 0.0);
    EXPECT_EQ (rig.trigger.getTriggerEstimate(), -1.0);
    EXPECT_EQ (rig.trigger.getShownLength(), 2880); // the 60 ms default range

    // With the lock off a sounding note scrolls at once.
    ScopeRig off;
    off.settings.lock = false;
    off.capture.setNoteFrequencies (440.0f, 440.0f, 440.0f);
    off.tick ({ 440.0 });
    EXPECT_FALSE (off.trigger.isLocked());
}

TEST (ScopeTrigger, UnlockedRangesAndBeatFrames)
{
    struct Case
    {
        int rangeMs;
        bool beatFrames;
        int shown;
    };

    // At 48 samples per ms, 30 ms are 1440 samples. A range of 1000 ms would be 48000, but the
    // window stops at 16384 when scrolling and at 8192 when it is framed on a beat.
    for (const auto& c :
         { Case { 30, false, 1440 }, Case { 1000, false, 16384 }, Case { 1000, true, 8192 }, Case { 30, true, 1440 } })
    {
        ScopeRig rig;
        rig.settings.lock = false;
        rig.settings.rangeMs = c.rangeMs;
        // The first tick runs with `beatOrigin` still NaN, so nothing plays yet and 768 samples
        // lie before the stretch with beats.
        rig.tick ({ 100.0 });

        if (c.beatFrames)
        {
            // Playing from here with beat 1 at 1000 samples on; the frame waits until the window after it is written.
            const auto beatAt = rig.written + 1000.0;
            // Solves writeSines' beat formula for its origin: with 768 samples written, `beatAt`
            // is 1768 and the origin 1 - 1768 / 24000 = 0.926, which puts beat 1 exactly on sample
            // 1768.
            rig.beatOrigin = 1.0 - beatAt / 24000.0;

            // The count only bounds the wait. The 8192 window ends at 1768 + 7168 = 8936, so it
            // can be complete at the twelfth tick of the rig at the earliest, with 9216 samples
            // written.
            for (int i = 0; i < 80 && ! rig.trigger.isHoldingBeatFrame(); ++i)
                rig.tick ({ 100.0 });

            EXPECT_TRUE (rig.trigger.isHoldingBeatFrame()) << c.rangeMs;
            // One eighth of the window is shown before the beat and seven eighths after it: for
            // 8192 samples the frame starts 1024 ahead of the beat, at 744.
            EXPECT_NEAR (rig.trigger.getShownStart(), beatAt - c.shown / 8, 1.0) << c.rangeMs;
            EXPECT_GE (rig.trigger.getTotalWritten(), beatAt + c.shown * 7 / 8);
        }

        EXPECT_EQ (rig.trigger.getShownLength(), c.shown) << c.rangeMs;
    }
}

TEST (ScopeTrigger, AutoGainRisesSlowlyToItsFloorOf12AndDropsAtOnce)
{
    ScopeRig rig;
    rig.settings.lock = false;

    // 400 ticks are 6.4 seconds, long enough for the slow rise to finish. A peak of 0.01 would
    // call for a gain of 100, so the 12 reached is the limit and not the level's own gain.
    for (int i = 0; i < 400; ++i)
        rig.tick ({ 100.0 }, 0.01f);

    EXPECT_NEAR (rig.trigger.getAutoGain(), 12.0f, 0.01f);

    // A single loud tick is enough to bring the gain down to the inverse of the peak level; for a
    // peak of 0.5 that is 2.
    rig.tick ({ 100.0 }, 0.5f);
    EXPECT_LT (rig.trigger.getAutoGain(), 12.0f);
    EXPECT_NEAR (rig.trigger.getAutoGain(), 1.0f / rig.trigger.getPeakLevel(), 1e-4f);
}

TEST (ScopeTrigger, ASilentScopePaintsOnceAndThenRests)
{
    ScopeRig rig;
    rig.settings.lock = false;
    EXPECT_TRUE (rig.tick ({ 100.0 }, 0.0f));
    EXPECT_FALSE (rig.tick ({ 100.0 }, 0.0f));
    // Calls the trigger directly: no samples are written and the clock stands still, so the hover
    // flag alone must bring the paint.
    EXPECT_TRUE (rig.trigger.tick (rig.capture, scopeTestRate, rig.settings, {}, rig.nowMs, true)); // hovered
    EXPECT_TRUE (rig.tick ({ 100.0 }, 0.5f));
}

//==============================================================================
class HeaderScopeFace : public ::testing::Test
{
protected:
    // Declared first, so the folder object is destroyed after the scope and the capture.
    testsupport::TemporaryFolder temp;
    HeaderScope scope;
    ScopeCapture capture;

    void SetUp() override
    {
        // The root moves before the settings are reset, so the instance made next reads the
        // private folder and the tests start from default settings.
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
        scope.setBounds (0, 0, 240, 24);
    }

    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the instance is dropped while the private root still
        // stands, so it never lives on with the normal root.
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    /** Locks a held A into the scope and paints it. */
    juce::Image paintHeldNote()
    {
        double written = 0.0;
        capture.setNoteFrequencies (440.0f, 440.0f, 440.0f);

        // Three ticks at 16, 32 and 48 ms write 2304 samples, well over the 437 that the locked
        // window of 440 Hz shows.
        for (int i = 0; i < 3; ++i)
        {
            writeSines (capture, { 440.0 }, 768, written);
            scope.tickFrom (capture, scopeTestRate, 16.0 * (i + 1));
        }

        return headertest::paintInto (scope);
    }

    /** Pixels of the waveform area near the accent colour. */
    static int tracePixels (const juce::Image& image, int right)
    {
        const auto accent = juce::Colour (getThemeManager().getAccentColour());
        int count = 0;

        // The rows and the left margin keep clear of the edges of the 240 x 24 scope, and `right`
        // lets a caller stop before a label. Pixels are tested one by one; one that is too
        // transparent comes back as 765 and is not counted.
        for (int y = 4; y < 20; ++y)
            for (int x = 6; x < right; ++x)
                if (headertest::closestDistance (image, { x, y, 1, 1 }, accent) < 120)
                    ++count;

        return count;
    }
};

TEST_F (HeaderScopeFace, LineAndFilledStylesDrawTheTrace)
{
    const auto line = paintHeldNote();
    const int linePixels = tracePixels (line, 230);
    EXPECT_GT (linePixels, 100);

    // The style changes without another tick, so both pictures show the same samples and their
    // pixel counts can be compared.
    getAppSettings().setInt ("headerScopeStyle", 1, false);
    const auto filled = headertest::paintInto (scope);
    const int filledPixels = tracePixels (filled, 230);
    EXPECT_GT (filledPixels, linePixels + 200); // the band reaches the centre line

    // Silence draws no trace.
    HeaderScope silent;
    silent.setBounds (0, 0, 240, 24);
    // A scope that was never ticked also shows that nothing else it paints passes for the accent
    // colour, so the counts above are the trace alone.
    EXPECT_EQ (tracePixels (headertest::paintInto (silent), 230), 0);
}

TEST_F (HeaderScopeFace, LabelWithPlaybackPillAndItsHitArea)
{
    scope.label = "PLAYING PATTERN";
    scope.dotColour = juce::Colour (0xff22c55e);

    // Without the callback the whole label is plain text and there is no pill.
    EXPECT_EQ (scope.splitLabel().main, "PLAYING PATTERN");
    // Painted before the bounds are read, so they are empty because there is no pill and not
    // because nothing has been drawn yet.
    headertest::paintInto (scope);
    EXPECT_TRUE (scope.getPlaybackPillBounds().isEmpty());

    int toggles = 0, clicks = 0;
    // Setting this callback is what splits the label: its last word moves into the pill, with no
    // change to `label` itself.
    scope.onPlaybackToggle = [&] (const juce::MouseEvent&) { ++toggles; };
    scope.onClick = [&] { ++clicks; };
    EXPECT_EQ (scope.splitLabel().main, "PLAYING");
    EXPECT_EQ (scope.splitLabel().pill, "PATTERN");

    const auto image = paintHeldNote();
    const auto pill = scope.getPlaybackPillBounds();
    ASSERT_FALSE (pill.isEmpty());
    EXPECT_NEAR (pill.getHeight(), 15.0f, 1e-4f);
    EXPECT_LT (pill.getRight(), 240.0f);

    // The dot is drawn in its colour left of the text; the trace stays left of the label.
    EXPECT_LT (headertest::closestDistance (image, { 0, 8, (int) pill.getX(), 8 }, juce::Colour (0xff22c55e)), 40);
    // Stopping 60 px before the pill leaves the text beside it out of the count.
    EXPECT_GT (tracePixels (image, (int) pill.getX() - 60), 50);

    // A press 1.5 px outside the pill still switches playback; 3 px outside it is a plain click.
    scope.mouseDown (headertest::mouseAt (scope, { pill.getRight() + 1.5f, pill.getCentreY() }));
    EXPECT_EQ (toggles, 1);
    // The total of one click after both presses also shows that the press on the pill did not run
    // onClick as well.
    scope.mouseDown (headertest::mouseAt (scope, { pill.getX() - 3.0f, pill.getCentreY() }));
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (clicks, 1);

    scope.mouseMove (headertest::mouseAt (scope, pill.getCentre()));
    EXPECT_TRUE (scope.isPillHovered());
    EXPECT_EQ (scope.getTooltip(), HeaderScope::pillTooltip());
    EXPECT_EQ (scope.getTooltip(),
               "Playback: click to switch between the TIMELINE (every clip) and the PATTERN in the roll");
    scope.mouseMove (headertest::mouseAt (scope, { 20.0f, 12.0f }));
    EXPECT_FALSE (scope.isPillHovered());
    EXPECT_EQ (scope.getTooltip(),
               "Output waveform, locked to the lowest note - click: open a Visualizer (O), right-click: settings");
}

TEST_F (HeaderScopeFace, SettingsMenuAsDataAndItsChoicesAreSaved)
{
    struct Row
    {
        int id;
        juce::String text;
        bool ticked, enabled;
    };

    std::vector<Row> rows;
    juce::StringArray headers;

    // Kept in a variable because the iterator refers to the menu and must not outlive it.
    const auto menu = scope.buildSettingsMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Separators are neither section headers nor do they carry an ID, so the second test drops
        // them.
        if (item.isSectionHeader)
            headers.add (item.text);
        else if (item.itemID != 0)
            rows.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled });
    }

    EXPECT_EQ (headers.joinIntoString ("|"), "Lock to|Cycles shown (locked)|Range (unlocked)|Gain|Style");
    ASSERT_EQ (rows.size(), 24u);

    juce::StringArray texts;

    // Folds each row into one string, with `*` for ticked and `-` for disabled, so a single
    // comparison covers order, text and state.
    for (const auto& r : rows)
        texts.add (juce::String (r.id) + "=" + r.text + (r.ticked ? "*" : "") + (r.enabled ? "" : "-"));

    // The ticks show the defaults of an empty settings folder. Items 400 and 402 are disabled
    // because onClick and onTuningSnap are not set yet.
    EXPECT_EQ (texts.joinIntoString (","),
               "510=Lowest note*,511=Highest note,512=Last played note,513=Off (scrolling),520=Auto*,521=1,522=2,"
               "523=4,524=8,100=30 ms,101=60 ms*,102=100 ms,103=150 ms,104=300 ms,200=Auto*,201=1x,202=2x,203=4x,"
               "300=Line*,301=Filled,302=Colour by volume,400=Open Visualizer  (O)-,402=Tuning Snap...-,"
               "401=Hide from header");

    struct Choice
    {
        int id;
        const char* key;
        int value;
    };

    int hides = 0;
    scope.onHide = [&] { ++hides; };

    // Cycles, range and gain are stored as the quantity itself: item 203 saves 4 for 4x, not its
    // place in the group. Lock note and style are stored as numbered choices.
    for (const auto& c : { Choice { 511, "headerScopeLockNote", 1 }, Choice { 524, "headerScopeCycles", 8 },
                           Choice { 100, "headerScopeRangeMs", 30 }, Choice { 203, "headerScopeGain", 4 },
                           Choice { 301, "headerScopeStyle", 1 } })
    {
        scope.handleMenuResult (c.id);
        AppSettings::resetInstanceForTests(); // read back from the saved file
        EXPECT_EQ (getAppSettings().getInt (c.key), c.value) << c.id;
    }

    scope.handleMenuResult (513);
    scope.handleMenuResult (302);
    scope.handleMenuResult (401);
    // A popup menu answers 0 when it is closed without a choice, which must change nothing.
    scope.handleMenuResult (0);
    AppSettings::resetInstanceForTests();
    EXPECT_FALSE (getAppSettings().getBool ("headerScopeLock"));
    EXPECT_TRUE (getAppSettings().getBool ("headerScopeVolumeColour"));
    EXPECT_FALSE (getAppSettings().getBool ("headerScopeShown"));
    EXPECT_EQ (hides, 1);

    // The ticks follow the saved settings.
    const auto after = scope.buildSettingsMenu();

    for (juce::PopupMenu::MenuItemIterator it (after); it.next();)
    {
        const auto& item = it.getItem();

        // With the lock off, neither note item is ticked, although 511 was chosen earlier. Colour
        // by volume is a switch of its own and stays ticked beside the style.
        if (item.itemID == 513 || item.itemID == 524 || item.itemID == 100 || item.itemID == 203 || item.itemID == 301
            || item.itemID == 302)
            EXPECT_TRUE (item.isTicked) << item.itemID;
        else if (item.itemID == 510 || item.itemID == 511 || item.itemID == 300)
            EXPECT_FALSE (item.isTicked) << item.itemID;
    }

    // With its callbacks set, the Visualizer and Tuning Snap items work.
    int clicks = 0, tunings = 0;
    scope.onClick = [&] { ++clicks; };
    scope.onTuningSnap = [&] { ++tunings; };
    scope.handleMenuResult (400);
    scope.handleMenuResult (402);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (tunings, 1);
}

//==============================================================================
TEST (OutputModePill, TextFollowsTheOutputMode)
{
    struct Case
    {
        bool pitchWheel, multi;
        int range, master;
        const char* text;
    };

    // One pill serves all cases, which works because each case sets all four fields.
    VelmoraAudioProcessorEditor::OutputModePill pill;

    // The master range gets its own PW part only in MPE mode and only above 0; in the pitch-wheel
    // and multi-channel cases it is 2 and does not appear.
    for (const auto& c :
         { Case { false, false, 48, 0, "MPE: 48st" }, Case { false, false, 48, 2, "PW: 2st   MPE: 48st" },
           Case { true, false, 12, 2, "PW: 12st" }, Case { false, true, 24, 2, "MULTI 1-8: 24st" } })
    {
        pill.usePitchWheel = c.pitchWheel;
        pill.multiChannel = c.multi;
        pill.bendRange = c.range;
        pill.masterBendRange = c.master;
        EXPECT_EQ (pill.getLabelText(), c.text);
    }

    pill.usePitchWheel = false;
    pill.multiChannel = false;
    pill.masterBendRange = 2;
    const auto segments = pill.getSegments();
    ASSERT_EQ (segments.size(), 4u);
    EXPECT_FLOAT_EQ (segments[0].alpha, 0.62f); // the PW half is dimmer
    EXPECT_FLOAT_EQ (segments[3].alpha, 1.0f);
}

TEST (OutputModePill, PitchWheelModeDrawsGreenAndAPressRunsOnClick)
{
    VelmoraAudioProcessorEditor::OutputModePill pill;
    pill.setBounds (0, 0, 90, 24);
    pill.usePitchWheel = true;
    pill.bendRange = 12;
    const auto green = headertest::paintInto (pill);
    // The wide limit of 90 lets a green blended with the background count.
    EXPECT_LT (headertest::closestDistance (green, { 0, 0, 90, 24 }, juce::Colour (0xff22c55e)), 90);

    pill.mouseDown (headertest::mouseAt (pill, { 40.0f, 12.0f })); // no callback: nothing happens
    int clicks = 0;
    pill.onClick = [&] { ++clicks; };
    // A point near the bottom left corner: the whole pill takes the press, not just its text.
    pill.mouseDown (headertest::mouseAt (pill, { 3.0f, 20.0f }));
    EXPECT_EQ (clicks, 1);
}

class OutputPillInEditor : public editortest::EditorFixture
{
};

TEST_F (OutputPillInEditor, AClickOpensMidiSettingsAndRetiresTheCallout)
{
    VelmoraAudioProcessorEditor::OutputModePill* pill = nullptr;

    // Found by type among the header's children, and left null if there is none, which the
    // assertion below catches before the pill is used.
    for (auto* child : editor->getHeader().getChildren())
        if (auto* p = dynamic_cast<VelmoraAudioProcessorEditor::OutputModePill*> (child))
            pill = p;

    ASSERT_NE (pill, nullptr);
    EXPECT_EQ (pill->getLabelText(), "MPE: 48st");
    ASSERT_EQ (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);

    pill->mouseDown (headertest::mouseAt (*pill, { 4.0f, 4.0f }));
    EXPECT_NE (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);
    EXPECT_TRUE (getAppSettings().getBool ("pillCalloutDismissed"));
}

TEST_F (OutputPillInEditor, TheCalloutDismissesWithin3PxOfItsMark)
{
    VelmoraAudioProcessorEditor::PillCalloutHit hit (*editor);
    hit.setBounds (0, 0, 200, 60);
    hit.dismissArea = { 180.0f, 4.0f, 14.0f, 14.0f };

    // The miss must come first, because a dismissal is kept in the settings. Both presses are at y
    // = 10, inside the mark's 4 to 18, so only the distance to its left edge at 180 counts.
    hit.mouseDown (headertest::mouseAt (hit, { 176.0f, 10.0f })); // 4 px outside: nothing
    EXPECT_FALSE (getAppSettings().getBool ("pillCalloutDismissed"));

    hit.mouseDown (headertest::mouseAt (hit, { 178.0f, 10.0f })); // 2 px outside: dismissed
    EXPECT_TRUE (getAppSettings().getBool ("pillCalloutDismissed"));
}

TEST_F (OutputPillInEditor, TheScopeTogglesPlaybackAndStopsCapturingWhenHidden)
{
    auto& scope = editor->getHeader().headerScope;
    ASSERT_NE (scope.onPlaybackToggle, nullptr);
    ASSERT_NE (scope.getSoundingPitches, nullptr);

    scope.setAnimating (true);
    scope.tickFrom (processor.getScopeCapture(), 48000.0, 16.0);
    EXPECT_TRUE (processor.getScopeCapture().scopeWanted.load());
    // The wish for samples is withdrawn by this call itself; no further tick is needed to clear
    // the flag.
    scope.setAnimating (false);
    EXPECT_FALSE (processor.getScopeCapture().scopeWanted.load());
}
} // namespace
