/*
 * Drives the roll's playback-settings and stretch panels as a user would and checks what reaches
 * the processor, the note store and playback. A panel test opens its panel, types into a field,
 * paints the roll, then clicks the centre of the hit area read after that paint. Playback values
 * travel between roll and processor through the editor's timer tick, which the tests run by hand
 * before they read the other side. The stretch changes the store's notes with no tick in between.
 * The loop-count test goes on to run audio blocks and counts the notes that come out.
 */
#include "support/RollComponentTree.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/tools/RollStretchBpm.h"

#include <algorithm>

using namespace velmora::ui;
using namespace editortest;

namespace
{
// The point is in the component's own coordinates. It serves as both current and mouse-down
// position, with one click and no drag, so the event reads as a plain left click.
juce::MouseEvent settingsPanelEditorMouseAt (juce::Component& c, juce::Point<float> p)
{
    // Event time and mouse-down time are the same fixed value, so no held time depends on how fast
    // the test runs.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

// Through the roll's tree: to the open panel that takes its own presses, else to the roll
void clickRollAt (PianoRollEditor& roll, juce::Point<float> p)
{
    testsupport::treeMouseDown (roll, settingsPanelEditorMouseAt (roll, p));
    testsupport::treeMouseUp (roll, settingsPanelEditorMouseAt (roll, p));
}

// The picture is thrown away; what counts is that the panels have been painted before a test reads
// their hit areas. The minimum of 1 keeps the image valid for a roll without a size.
void paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, std::max (1, roll.getWidth()), std::max (1, roll.getHeight()), true);
    juce::Graphics g (image);
    roll.paintEntireComponent (g, false);
}

// Start and length are in beats. The pitch is fixed at 60, which the loop-count test looks for
// when it counts note-ons.
NoteData settingsPanelNote (double start, double length)
{
    NoteData n;
    n.pitch = 60;
    n.start = start;
    n.length = length;
    return n;
}
} // namespace

//==============================================================================
TEST_F (EditorFixture, PlaybackSettingsReachTheProcessorAtTheNextTick)
{
    editor->setSize (1400, 900);
    auto& roll = editor->getPianoRoll();
    auto& settings = processor.getSettings();
    auto& panel = roll.getPanels().getPlaybackSettings();

    panel.openPlaybackSettings();
    panel.getStartBarField()->setText ("3");
    panel.getLoopCountField()->setText ("2");
    paintRoll (roll);
    clickRollAt (roll, panel.getHitAreas().apply.getCentre());
    ASSERT_FALSE (panel.playbackSettingsOpen());

    editor->runTimerTick();
    EXPECT_DOUBLE_EQ (settings.loopStartBar.load(), 3.0);
    EXPECT_DOUBLE_EQ (settings.loopCount.load(), 2.0);

    // A restored state's values come back into the roll at the next tick (a start bar below 1 reads as 1)
    settings.loopStartBar.store (0.0);
    // The roll still holds 3 and 2 from the panel, so reading 1 and 4 after the tick shows that
    // values also travel from the processor to the roll.
    settings.loopCount.store (4.0);
    const auto saved = state();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    editor->runTimerTick();
    EXPECT_DOUBLE_EQ (panel.playStartBar(), 1.0);
    EXPECT_DOUBLE_EQ (panel.playLoopCount(), 4.0);
    // The processor's own value reads 1 as well, not the 0 that was stored.
    EXPECT_DOUBLE_EQ (settings.loopStartBar.load(), 1.0);
}

TEST_F (EditorFixture, NewWorkspaceStartsThePatternAtBarOne)
{
    auto& settings = processor.getSettings();
    auto& panel = editor->getPianoRoll().getPanels().getPlaybackSettings();
    // A start bar other than 1 must be in place first, or the check after clearLoop would pass
    // without any reset.
    panel.setPlaybackValues (3.0, 2.0);
    editor->runTimerTick();
    ASSERT_DOUBLE_EQ (settings.loopStartBar.load(), 3.0);

    editor->getTransportView().clearLoop();
    EXPECT_DOUBLE_EQ (editor->getTransportView().loopStartBar, 1.0) << "bar 0 would start the pattern a bar early";
}

TEST_F (EditorFixture, StretchMidiToBpmOpensFromTheTempoDisplayAndStretchesInOneUndoStep)
{
    editor->setSize (1400, 900);
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    NoteEdits::clearNotes (store);
    // From 120 to 100 every beat value is multiplied by 100/120: 4.8 becomes 4.0 and 1.2 becomes
    // 1.0. The second note's 0.01 would become about 0.0083, below the 1/64 (0.015625) it is held
    // to.
    store.addNote (settingsPanelNote (4.8, 1.2));
    store.addNote (settingsPanelNote (0.0, 0.01));
    store.clearUndoHistory();
    processor.getSettings().tempoBpm.store (120.0);

    auto& request = editor->getHeader().bpmDisplay.onStretchRequest;
    ASSERT_TRUE (request != nullptr) << "the tempo display's item opens the panel";

    struct Case
    {
        const char* to;
        int depth; // undo steps the press adds
    };

    // Stretching 120 to 120 must add no undo step, while 120 to 100 adds a single step for both
    // notes together.
    for (const auto& c : { Case { "120", 0 }, Case { "100", 1 } })
    {
        const int depth = store.undoDepth();
        request();
        auto& stretch = roll.getPanels().getStretchBpm();
        ASSERT_TRUE (stretch.stretchBpmOpen());
        ASSERT_NE (stretch.getFromField(), nullptr);
        EXPECT_EQ (stretch.getFromField()->getText(), "120.00");
        stretch.getToField()->setText (c.to);
        paintRoll (roll);
        clickRollAt (roll, stretch.getHitAreas().stretch.getCentre());
        EXPECT_FALSE (stretch.stretchBpmOpen());
        EXPECT_EQ (store.undoDepth() - depth, c.depth) << c.to;
    }

    auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    // Latest start first, so notes[0] is the note moved to 4.0 and notes[1] the short one at 0.0.
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start > b.start; });
    EXPECT_NEAR (notes[0].start, 4.0, 1e-9);
    EXPECT_NEAR (notes[0].length, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ (notes[1].length, 1.0 / 64.0) << "a 0.01-beat note ends up 1/64 beat long";
}

// "Loop count" of PLAYBACK SETTINGS, applied where the panel paints it, is how many passes of the roll's loop its own
// playback (the header's Play) plays before it stops by itself: 1 plays once, 2 repeats once, "∞" never stops.
TEST_F (EditorFixture, TheLoopCountPlaysItsPassesOfTheLoopAndThenPlaybackStops)
{
    editor->setSize (1400, 900);
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    auto& panel = roll.getPanels().getPlaybackSettings();
    auto& play = editor->getHeader().playButton;
    NoteEdits::clearNotes (store);
    store.addNote (settingsPanelNote (0.0, 1.0)); // at the loop's start: no pass plays it twice
    processor.getSettings().tempoBpm.store (120.0);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    // A loop over the first bar: one pass is 2 s, about 188 blocks
    editor->runTimerTick(); // the window's first tick takes the processor's loop in
    roll.getPlayback().setPatternLoop (RollPatternLoop { 0.0, 4.0, true, false, 0.0 });
    // This tick follows the loop's change, so the processor has the new loop before the first
    // Play.
    editor->runTimerTick();

    // The same press starts playback when it is stopped and stops it when it runs; the endless
    // case relies on both.
    const auto pressPlay = [&]
    {
        const auto at = play.getLocalBounds().toFloat().getCentre();
        play.mouseDown (settingsPanelEditorMouseAt (play, at));
        play.mouseUp (settingsPanelEditorMouseAt (play, at));
    };

    struct Case
    {
        const char* typed;
        int notesPlayed; ///< the note's starts heard before playback stopped; -1: it never stops
    };

    for (const auto& c : { Case { "1", 1 }, Case { "2", 2 }, Case { "3", 3 }, Case { "", -1 } })
    {
        SCOPED_TRACE (juce::String ("loop count \"") + c.typed + "\"");
        panel.openPlaybackSettings();
        ASSERT_NE (panel.getLoopCountField(), nullptr);
        panel.getLoopCountField()->setText (c.typed);
        paintRoll (roll);
        clickRollAt (roll, panel.getHitAreas().apply.getCentre());
        ASSERT_FALSE (panel.playbackSettingsOpen());
        // Each case starts from the loop's first beat, wherever the one before it stopped;
        // otherwise the first pass could miss the note at 0.0.
        roll.getPlayback().setCursor (0.0);
        editor->runTimerTick();

        pressPlay();
        ASSERT_TRUE (processor.getTransport().isInternalClockRunning()) << "Play starts the roll's playback";

        // Six passes' worth of blocks, or until playback stops by itself
        int starts = 0, blocks = 0;

        // The limit of 1128 blocks lies well beyond the longest finite case, about 563, so a
        // finite count leaves the loop by stopping and not by running out of blocks.
        for (; blocks < 6 * 188 && processor.getTransport().isInternalClockRunning(); ++blocks)
        {
            audio.clear();
            // processBlock leaves its output in this buffer, so a note-on kept from an earlier
            // block could be counted twice.
            midi.clear();
            processor.processBlock (audio, midi);

            for (const auto meta : midi)
                if (const auto m = meta.getMessage(); m.isNoteOn() && m.getNoteNumber() == 60)
                    ++starts;
        }

        if (c.notesPlayed < 0)
        {
            EXPECT_TRUE (processor.getTransport().isInternalClockRunning()) << "an endless loop plays on";
            // Six passes hold at least six starts; asking for five leaves a margin.
            EXPECT_GE (starts, 5);
            pressPlay();
            EXPECT_FALSE (processor.getTransport().isInternalClockRunning()) << "Play again stops it";
        }
        else
        {
            EXPECT_FALSE (processor.getTransport().isInternalClockRunning()) << "playback stops after its passes";
            EXPECT_EQ (starts, c.notesPlayed);
            // A pass is 96000 samples, or 187.5 blocks of 512. Three passes take 562.5, so
            // playback ends in block 563 against the 564 computed here; the tolerance of 2 covers
            // this rounding.
            EXPECT_NEAR (blocks, 188 * c.notesPlayed, 2) << "it stops at the end of the last pass";
        }

        // The window gets a tick with the clock stopped before the next case opens the panel.
        editor->runTimerTick();
    }

    processor.releaseResources();
}
