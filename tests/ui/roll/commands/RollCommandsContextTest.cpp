#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/CombinedRollHost.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/tools/LFODialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace velmora::test
{
namespace
{

class RollCommandsContextTest : public RollContextFixture
{
protected:
    // Adds to the store only. A test has to call document.syncNotesFromStore() before a part that
    // reads the working copy can find the note.
    int addNote (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        return store.addNote (n);
    }

    // Reads the solo flags from the store and not from the working copy, so it proves that a
    // toggle was really written.
    std::set<int> soloed() const
    {
        std::set<int> out;
        for (const auto& n : store.copyNotes())
            if (n.solo)
                out.insert (n.id);
        return out;
    }

    // Takes effect only once a test points rollHost at it.
    StubRollHost host;
};
} // namespace

TEST_F (RollCommandsContextTest, SoloTogglesTheSelectionAndTheProcessorCountWithoutAnUndoStep)
{
    const int a = addNote (60, 0.0), b = addNote (62, 1.0), c = addNote (64, 2.0);
    rollHost = &host;
    document.syncNotesFromStore();
    // Notes a and b are selected and c is not. That decides what a solo applies to: asking for a
    // or b means both notes, asking for c means c alone.
    selection.setNoteIds ({ a, b });
    store.clearUndoHistory();
    RollNoteSolo solo { context };

    EXPECT_EQ (solo.soloMenuLabel (a), "Solo 2 notes");
    solo.toggleNoteSolo (a);
    EXPECT_EQ (soloed(), (std::set<int> { a, b }));
    EXPECT_EQ (host.soloCount, 2);
    EXPECT_EQ (services.status, "Solo 2 notes: every other note is muted. Right-click to unsolo.");
    EXPECT_EQ (solo.soloMenuLabel (b), "Unsolo 2 notes");
    EXPECT_EQ (solo.soloMenuLabel (c), "Solo Note") << "an unselected note solos alone";

    // Toggled through b although a was used to switch solo on: any note of the selection stands
    // for the whole selection, so both are released.
    solo.toggleNoteSolo (b);
    EXPECT_TRUE (soloed().empty());
    EXPECT_EQ (host.soloCount, 0);
    EXPECT_EQ (services.status, "Solo off");
    // The history was cleared after the notes were added, so 0 means that neither toggle took an
    // undo step.
    EXPECT_EQ (store.getNumUndoStates(), 0);
    // One repaint for each of the two toggles so far.
    EXPECT_EQ (services.repaints, 2);

    rollHost = nullptr;
    solo.toggleNoteSolo (c);
    EXPECT_TRUE (soloed().empty()) << "nothing is soloed without a processor";
}

TEST_F (RollCommandsContextTest, PointDeletionKeepsTheEndPointsAndTakesOneUndoStep)
{
    const int id = addNote (60, 0.0);
    {
        // The pointer from findNoteLocked() may only be used while this lock is held, and
        // publish() is called before it is released, once the points are complete. The inner scope
        // frees the mutex before the sync that follows.
        const NoteSequence::ScopedLock lock (store.getMutex());
        auto* n = store.findNoteLocked (id);
        n->pitchPoints.clear();
        // Gives points at 0, 0.25, 0.5, 0.75 and 1 with values 60 to 64, so a value tells which of
        // the points has survived.
        for (int i = 0; i < 5; ++i)
            n->pitchPoints.push_back ({ i * 0.25, 60.0 + i });
        store.publish();
    }
    document.syncNotesFromStore();
    store.clearUndoHistory();

    // No gesture is started on this object, so the deletion runs as it would with the mouse at
    // rest. The objects below hold on to one another, which fixes the order in which they are
    // declared.
    RollGesture gesture;
    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo { context, windows, lfoSide };
    RollPitchPointDeletion deletion { context, RollGestureQueries (gesture), windows, pitchLfo };

    // The first and last points ask to go too: only the inner two go, in one undo step
    deletion.deletePitchPoints ({ { id, 0 }, { id, 1 }, { id, 3 }, { id, 4 } });
    ASSERT_EQ (store.getNumUndoStates(), 1);
    const auto* n = document.findWorkingNote (id);
    ASSERT_NE (n, nullptr);
    // Of the indices 0, 1, 3 and 4, the ends 0 and 4 stay while 1 and 3 go, leaving the values 60,
    // 62 and 64. The indices name places in the original list: if 1 were removed first and 3 then
    // looked up in the shortened list, it would hit the last point.
    ASSERT_EQ (n->pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (n->pitchPoints[1].value, 62.0);
    EXPECT_EQ (services.status, "End points stay - they are the note's start and end");

    // Only end points: nothing changes and no undo step is taken
    deletion.deletePitchPointsAt (id, 0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // Looks the note up again instead of using n, which points into the working copy and may not
    // survive a change to it.
    EXPECT_EQ (document.findWorkingNote (id)->pitchPoints.size(), 3u);
    EXPECT_EQ (services.status, "End points define the note - delete the note instead");
}

TEST_F (RollCommandsContextTest, TheCountInStartsPlaybackAtTheStartBeatWhenItEnds)
{
    // A roll of its own: its owner keeps the beats playback was toggled at, its playback's timer clocks the count-in
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    TestRollOwner owner;
    roll.setHost (&owner);
    auto& transport = roll.getCommands().getSpaceTransport();
    auto& toggles = owner.playbackToggles;
    // Sets a known interval, so that the 33 found later can only come from the count-in.
    roll.getPlayback().setTimerInterval (0);

    // The Pencil plays at once from the play start beat
    transport.togglePlayback();
    // The owner notes the beat of each request to toggle playback, so the size of this list tells
    // how often playback was asked for and each entry tells from where.
    ASSERT_EQ (toggles.size(), 1u);
    EXPECT_EQ (toggles[0], 0.0);
    EXPECT_FALSE (transport.countIn.active);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 0);

    // The Perform tool counts in first: nothing plays until the count-in's last beat is due
    roll.getToolState().currentTool = RollTool::perform;
    int cancels = 0;
    transport.onCancelChordPreview = [&cancels] { ++cancels; };
    transport.togglePlayback();
    EXPECT_EQ (cancels, 1);
    ASSERT_TRUE (transport.countIn.active);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33) << "the count-in started the timer";
    EXPECT_EQ (toggles.size(), 1u);

    // Space is not handed to the host when the count-in ends: playback starts at the count-in's start beat
    EXPECT_FALSE (transport.countIn.handsToHost);
    // Makes the last beat due at once, so the single advanceCountIn() call below ends the count-in
    // without waiting for the clock or the timer.
    transport.countIn.beatsLeft = 0;
    transport.countIn.nextTickMs = 0;
    transport.advanceCountIn();
    EXPECT_FALSE (transport.countIn.active);
    ASSERT_EQ (toggles.size(), 2u);
    EXPECT_EQ (toggles[1], transport.countIn.startBeat);
    // The callback refers to the local counter, and the owner is declared after the roll and so is
    // destroyed before it. Both links are cut here so that the roll does not keep them while it is
    // torn down.
    transport.onCancelChordPreview = nullptr;
    roll.setHost (nullptr);
}

TEST_F (RollCommandsContextTest, GridMenuUnghostsInOneUndoStepAndSetsTheGrid)
{
    // Two notes become ghosts and the third stays plain, so unghosting has more than one note to
    // put into its single undo step.
    const int a = addNote (60, 0.0), b = addNote (62, 1.0);
    addNote (64, 2.0);
    NoteEdits::setNoteGhosted (store, a, true);
    NoteEdits::setNoteGhosted (store, b, true);
    document.syncNotesFromStore();
    store.clearUndoHistory();

    // The pitch points switch, Tuning Snap and the tuning commands are real parts on this context; the tool windows,
    // the computer keyboard and the panels made on first use are a real roll's, on a store of its own
    RollNoteLayerView noteLayer;
    RollTuningSnap tuningSnap { keyScale };
    // These three owners stay empty: no header, tuning panel or dialog exists in this test. They
    // are declared before tuningCommands because it is given the owners themselves and must not
    // outlive them.
    std::unique_ptr<RollHeaderChrome> headerChrome;
    std::unique_ptr<RollTuningPanels> noTuningPanels;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    RollTuningCommands tuningCommands { context,      tuningSnap,     keyScale, viewport,
                                        headerChrome, noTuningPanels, surface,  confirmDialog };
    // A store of its own keeps anything this roll does out of the undo count and the notes checked
    // below.
    NoteSequence toolStore;
    PianoRollEditor toolRoll { toolStore };
    // The getters among these calls run when the menu needs a part, not when it is built. They
    // capture toolRoll and tuningCommands by reference, so both have to outlive the menus.
    RollGridMenus menus { context,
                          surface,
                          noteLayer,
                          tuningSnap,
                          toolRoll.getToolLaunchers(),
                          toolRoll.getTools().getComputerKeyboard(),
                          RollGridMenus::RollCalls {
                              [&toolRoll]() -> RollMpeDefaults& { return toolRoll.getPanels().getMpeDefaults(); },
                              [&toolRoll]() -> RollTuningPanels& { return toolRoll.getPanels().getTuningPanels(); },
                              [&tuningCommands]() -> RollTuningCommands& { return tuningCommands; },
                              [&toolRoll] { toolRoll.showScaleHighlightDialog(); },
                              [&toolRoll] { toolRoll.showComputerKeyboardDialog(); },
                              [&toolRoll] (int id) { return toolRoll.runTimeSignatureCommand (id); } } };
    EXPECT_TRUE (menus.buildGridMenu().findItem (gridmenu::unghostAll)->enabled);

    menus.handleGridMenuResult (gridmenu::unghostAll);
    int ghosts = 0;
    for (const auto& n : store.copyNotes())
        ghosts += n.ghosted ? 1 : 0;
    EXPECT_EQ (ghosts, 0);
    // One step for two notes: unghosting them one at a time, with a step each, would give 2.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // The menu is built again for this check, since an item's enabled state is fixed when the menu
    // is built.
    EXPECT_FALSE (menus.buildGridMenu().findItem (gridmenu::unghostAll)->enabled);

    // With no ghost left, deleting the ghosts changes nothing and takes no undo step
    menus.handleGridMenuResult (gridmenu::deleteGhosts);
    // The former ghosts are plain notes by now, so all three have to survive.
    EXPECT_EQ (store.copyNotes().size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // The snap submenu's items set the grid the header names; an id of no item is left to the caller
    EXPECT_TRUE (menus.handleSnapMenuResult (gridmenu::straightFirst + 3));
    // Offsets count within their own group of ids and do not match across groups: 3 in the
    // straight group gives 1/16, while 1 in the triplet group already gives 1/16T.
    EXPECT_EQ (menus.gridDivisionLabel(), "1/16");
    EXPECT_TRUE (menus.handleSnapMenuResult (gridmenu::tripletFirst + 1));
    EXPECT_EQ (menus.gridDivisionLabel(), "1/16T");
    EXPECT_FALSE (menus.handleSnapMenuResult (gridmenu::togglePoints));

    menus.handleGridMenuResult (gridmenu::togglePoints);
    EXPECT_TRUE (noteLayer.arePitchPointsHidden());
    // The label names what a click would do next, so with the points hidden it has to offer to
    // show them.
    EXPECT_TRUE (menus.buildGridMenu().findItem (gridmenu::togglePoints)->label.startsWith ("Show Points"));
    menus.handleGridMenuResult (gridmenu::divisionFirst + 4);
    // The offset is a place in the list of divisions and not the division itself: 4 selects 24.
    EXPECT_EQ (keyScale.getEdoDivisions(), 24);
}

TEST_F (RollCommandsContextTest, PitchLfoMenuDeletesTheLfoInOneUndoStep)
{
    NoteData n;
    n.pitch = 60;
    n.length = 2.0;
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    n.lfos.push_back (lfo);
    const int id = store.addNote (n);
    document.syncNotesFromStore();
    store.clearUndoHistory();

    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo { context, windows, lfoSide };
    RollPitchLfoMenu menu { context, pitchLfo, surface };
    // Fixes the order of the items and the separator, shown here as "-".
    EXPECT_EQ (RollPitchLfoMenu::buildPitchLfoMenu().topLevelLabels(),
               juce::StringArray ({ "Edit LFO", "Bake LFO to Points", "-", "Delete LFO" }));

    // Result 0 is what JUCE reports for a menu closed without a choice, so the LFO and the undo
    // history must stay as they are.
    menu.handlePitchLfoMenuResult (id, 0, 0);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a dismissed menu changes nothing";

    // Result 3 deletes the LFO with index 0 on this note.
    menu.handlePitchLfoMenuResult (id, 0, 3);
    EXPECT_TRUE (store.copyNotes()[0].lfos.empty());
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // The same call once more: the list of LFOs is empty now, so index 0 no longer names one and
    // no second undo step may appear.
    menu.handlePitchLfoMenuResult (id, 0, 3);
    EXPECT_EQ (store.getNumUndoStates(), 1) << "an index that names no LFO does nothing";
}

TEST_F (RollCommandsContextTest, AnEditedNoteIsReadAgainAndItsLfosRefitLikeTheModelDoes)
{
    NoteData n;
    n.pitch = 60;
    n.length = 2.0;
    n.pitchPoints = { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    n.lfos.push_back (lfo);
    const int id = store.addNote (n);
    document.syncNotesFromStore();

    // A part changes the pitch curve in the store; the model's own refit of the same note is the oracle
    NoteSequence oracle;
    // Makes the same edit on a copy of the note, in a store of its own, and lets the model refit
    // the LFO there. The expected LFO thus follows the model's own rules and needs no numbers
    // written into the test.
    auto edited = store.copyNotes()[0];
    edited.pitchPoints[1].value = 4.0;
    const int oracleId = oracle.addNote (edited);
    NoteEdits::refreshPitchLfos (oracle, oracleId);
    {
        // Changes the point directly in the store, without a refit or a sync. Until noteEdited()
        // runs, the working copy still holds 2.0 and the LFO still fits the old curve.
        const NoteSequence::ScopedLock lock (store.getMutex());
        store.findNoteLocked (id)->pitchPoints[1].value = 4.0;
        store.publish();
    }

    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo { context, windows, lfoSide };
    RollSpanLfoBinding spanLfo { context, windows, pitchLfo, lfoSide };
    RollEditHooks hooks { context, windows, pitchLfo, spanLfo };
    hooks.noteEdited (id);

    ASSERT_NE (document.findWorkingNote (id), nullptr);
    // The value 4.0 can only be here if noteEdited() has read the note from the store again.
    EXPECT_DOUBLE_EQ (document.findWorkingNote (id)->pitchPoints[1].value, 4.0);
    ASSERT_EQ (store.copyNotes()[0].lfos.size(), 1u);
    // Compares the LFOs as a whole, so a difference in any field that their equality covers fails
    // the test.
    EXPECT_TRUE (store.copyNotes()[0].lfos[0] == oracle.copyNotes()[0].lfos[0]);
}

} // namespace velmora::test
