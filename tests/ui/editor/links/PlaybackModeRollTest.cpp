/*
 * Opens editor windows over a processor and checks which pattern the piano roll shows after a
 * selection, a state read, an undo or a click in the playlist's list. A selection hands the roll a
 * pattern's note store together with an offset, the song beat where the pattern's beat 0 lies. The
 * roll works on a copy of the notes, so the tests compare the store by pointer and the copy by
 * content. A state read reaches the window only at a timer tick, so the order of the two matters.
 */
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

//==============================================================================
// The roll shows the pattern the editor selects
using PlaybackModeRollTest = editortest::EditorFixture;

// The test builds its own processor because the fixture's window has already given the fixture's
// document a default pattern. The check for empty patterns makes sure that pattern 1 can only come
// from opening this window.
TEST_F (PlaybackModeRollTest, TheWindowOpensOnTheDefaultPatternOfAProcessorWithoutPatterns)
{
    VelmoraAudioProcessor fresh;
    ASSERT_TRUE (fresh.getDocument().getArrangement().patterns.empty());
    VelmoraAudioProcessorEditor window (fresh);

    const auto* first = fresh.getDocument().getArrangement().findPattern (1);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->sequence, &fresh.getDocument().getMainSequence());
    EXPECT_EQ (window.getPlaylistPage().getPlaybackModes().getEditedPatternId(), 1);
    EXPECT_EQ (fresh.getDocument().getCurrentPatternId(), 1);
    EXPECT_EQ (window.getPianoRoll().getWorkingCopy().getStore(), &fresh.getDocument().getMainSequence());
    EXPECT_EQ (window.getPianoRoll().getPatternSwitch().getPatternOffset(), 0.0);
}

TEST_F (PlaybackModeRollTest, SelectingAPatternShowsItsNotesLoopAndTriggerMarkInTheRoll)
{
    auto& arrangement = processor.getDocument().getArrangement();
    // The reference is still read after the next addPattern call, so this relies on pattern
    // storage that leaves earlier patterns in place.
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    NoteEdits::addNoteAt (*verse.sequence, 67, 1.0, 2.0);
    verse.isTrigger = true;
    verse.loop.present = true;
    verse.loop.start = 2.0;
    // The roll takes rawEnd as its loop end: start 2 and rawEnd 6 come back below as the first two
    // values of the RollPatternLoop, followed by manualEnd, ghosted and count.
    verse.loop.rawEnd = 6.0;
    verse.loop.manualEnd = true;
    verse.loop.ghosted = false;
    verse.loop.count = 3.0;
    auto& bare = arrangement.addPattern ("Bare", 4.0);
    auto& roll = editor->getPianoRoll();

    editor->getPlaylistPage().selectPattern (verse.id, 16.0);
    EXPECT_EQ (roll.getWorkingCopy().getStore(), verse.sequence);
    EXPECT_EQ (roll.getPatternSwitch().getPatternOffset(), 16.0);
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
    EXPECT_EQ (roll.getWorkingCopy().notes.front().pitch, 67);
    EXPECT_EQ (roll.getPlayback().getPatternLoop(), (RollPatternLoop { 2.0, 6.0, true, false, 3.0 }));
    EXPECT_TRUE (roll.getPlayback().isTriggerPattern());
    EXPECT_EQ (editor->getPlaylistPage().patternBeatToTimeline (2.0), std::nullopt); // no clip places it

    // A pattern without a Loop element: loop off from 0, no hand-set end, endless
    editor->getPlaylistPage().selectPattern (bare.id, 0.0);
    EXPECT_EQ (roll.getWorkingCopy().getStore(), bare.sequence);
    // Verse left a note, a loop and the trigger mark in the roll, so these checks also show that a
    // selection replaces them.
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty());
    EXPECT_EQ (roll.getPlayback().getPatternLoop(), RollPatternLoop {});
    EXPECT_FALSE (roll.getPlayback().isTriggerPattern());
}

TEST_F (PlaybackModeRollTest, AStateReadResetsTheModeAndShowsAPatternOfTheReadArrangement)
{
    auto& modes = editor->getPlaylistPage().getPlaybackModes();
    auto& roll = editor->getPianoRoll();
    auto& verse = processor.getDocument().getArrangement().addPattern ("Verse", 8.0);
    editor->getPlaylistPage().selectPattern (verse.id, 0.0);
    editor->runTimerTick(); // records the count of state reads, stores the pattern source
    ASSERT_EQ (processor.getDocument().getPlaylistViewState().source, 0);
    // The block is saved while the stored source is 0, so reading it back has to bring pattern
    // mode although the window is in timeline mode by then.
    const auto block = state();

    modes.setMode (PlaybackModeController::timelineMode);
    modes.setTimelineStartBeat (12.0);
    editor->runTimerTick();
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().timelineIsSource);
    ASSERT_EQ (processor.getDocument().getPlaylistViewState().source, 1);

    // The read retires the shown pattern; the roll keeps it until the next tick shows a live one
    processor.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_FALSE (processor.getDocument().getArrangement().retiredPatterns.empty());
    // This tick sees that the count of state reads has moved since the last one, resets the mode
    // and hands the roll a live pattern. The retired patterns may go only after that, because the
    // roll still holds a plain pointer to their notes.
    editor->runTimerTick();

    EXPECT_EQ (modes.getMode(), PlaybackModeController::patternMode);
    EXPECT_EQ (modes.getTimelineStartBeat(), 0.0);
    EXPECT_FALSE (roll.getPointerRouter().getHeaderStripPresses().timelineIsSource);
    const auto* shown =
        processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (roll.getWorkingCopy().getStore(), shown->sequence);
    EXPECT_EQ (modes.getEditedPatternId(), shown->id);
    EXPECT_TRUE (processor.getDocument().getArrangement().retiredPatterns.empty());
}

// Ctrl+Z in the roll (and the playlist, which hands its keys to the roll) steps whichever history holds the newer
// step: a clip placed after a note edit is undone first; redo brings them back in the order they were made.
TEST_F (PlaybackModeRollTest, UndoAndRedoStepTheNewerOfTheNoteAndPlaylistHistories)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    auto& track = arrangement.tracks.empty() ? arrangement.addTrack ("MAIN") : arrangement.tracks.front();
    // The lambda looks the track up by id on each call, so it doesn't depend on the reference
    // surviving an undo or redo. A missing track gives -1, which can't be mistaken for a track
    // without clips.
    const auto trackId = track.id;
    const auto clipsOnTrack = [&]
    {
        const auto* t = arrangement.findTrack (trackId);
        return t == nullptr ? -1 : (int) t->clips.size();
    };

    // The undo state is pushed before the note goes in, so the step leads back to an empty store.
    // The edit bypasses the roll, which is why its working copy is synced by hand afterwards.
    store.pushUndoState();
    NoteEdits::addNoteAt (store, 64, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    // Captured before the clip is added and committed after it, this becomes one playlist step,
    // newer than the note step. Undo therefore takes the clip and then the note, and redo returns
    // the note and then the clip.
    auto before = arrangement.captureUndoState();
    arrangement.addClip (track, 1, 4.0, 4.0);
    ASSERT_TRUE (arrangement.commitUndoState (std::move (before)));
    ASSERT_EQ (clipsOnTrack(), 1);

    const auto undo = [&] { return roll.getCommands().getHistory().undoOrRedo (false); };
    const auto redo = [&] { return roll.getCommands().getHistory().undoOrRedo (true); };

    ASSERT_TRUE (undo());
    EXPECT_EQ (clipsOnTrack(), 0) << "the clip came last";
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 1u);
    ASSERT_TRUE (undo());
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty());

    ASSERT_TRUE (redo());
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 1u) << "the note edit came first";
    EXPECT_EQ (clipsOnTrack(), 0);
    ASSERT_TRUE (redo());
    EXPECT_EQ (clipsOnTrack(), 1);
    EXPECT_FALSE (redo());
}

TEST_F (PlaybackModeRollTest, APatternOpenedFromThePlaylistsListLinesUpWithItsFirstClip)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    auto& chorus = arrangement.addPattern ("Chorus", 4.0);
    auto& track = arrangement.addTrack ("A");
    arrangement.addClip (track, verse.id, 24.0, 8.0).patternOffset = 2.0;
    // Going by this clip would give 40, so the expected 22 shows that the first clip decides.
    arrangement.addClip (track, verse.id, 40.0, 8.0);
    auto& roll = editor->getPianoRoll();
    auto& playlist = editor->getPlaylistPage().playlistView;
    playlist.setSize (1000, 400);

    struct Case
    {
        int patternId;
        double offset; // the song beat of the pattern's beat 0 in the roll
    };

    // The first clip of Verse starts at 24, two beats into the pattern; no clip plays Chorus
    const Case cases[] = { { verse.id, 22.0 }, { chorus.id, 0.0 } };

    // Verse comes first on purpose of the check: Chorus has no clip, so its 0.0 also shows that
    // the 22.0 of Verse is not carried over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.patternId);

        // A click on the pattern's row of the list, where the list's last paint put it
        playlist.createComponentSnapshot (playlist.getLocalBounds());
        auto& list = playlist.getPatternList();
        juce::Rectangle<float> row;

        for (const auto& area : list.getRowAreas())
            if (area.patternId == c.patternId)
                row = area.bounds;

        ASSERT_FALSE (row.isEmpty());
        const auto at = row.getCentre().translated (-30.0f, 0.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), at,
                                      juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                      0.0f, 0.0f, 0.0f, 0.0f, &list, &list, now, at, now, 1, false);
        // Press and release share one position, so the list gets a click and not a drag.
        list.mouseDown (press);
        list.mouseUp (press.withNewPosition (at));

        EXPECT_EQ (roll.getWorkingCopy().getStore(), arrangement.findPattern (c.patternId)->sequence);
        EXPECT_EQ (roll.getPatternSwitch().getPatternOffset(), c.offset);
    }
}
