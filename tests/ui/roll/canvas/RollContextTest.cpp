#include "support/CombinedRollHost.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/ScopedMiddleC.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/PitchCurveCleanup.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
TEST_F (RollContextFixture, SnapsToTheGridOfTheContextsMetreAndZoom)
{
    const struct
    {
        int numerator, denominator, division;
        double beat, expected;
    } cases[] = {
        { 4, 4, 1, 2.4, 2.0 }, // beats
        { 4, 4, 0, 2.4, 4.0 }, // bars of four beats: the nearest line is bar 1 at 4
        { 3, 4, 0, 4.2, 3.0 }, // bars of three beats
        { 6, 8, 0, 4.2, 3.0 }, // 6/8: three quarter beats a bar
        { 4, 4, 2, 2.3, 2.5 }, // halves of a beat
    };

    for (const auto& c : cases)
    {
        snapping.setTimeSignature (c.numerator, c.denominator);
        snapping.setGridDivision (c.division, false, false);
        EXPECT_DOUBLE_EQ (context.snapBeat (c.beat, false), c.expected)
            << c.numerator << "/" << c.denominator << " division " << c.division;
        EXPECT_DOUBLE_EQ (context.snapBeat (c.beat, true), c.beat) << "bypass";
    }

    snapping.setGridDivision (1, false, false);
    EXPECT_DOUBLE_EQ (context.snapBeatClamped (-0.7, false), 0.0);

    snapping.setTimeSnapEnabled (false);
    EXPECT_DOUBLE_EQ (context.snapBeat (2.4, false), 2.4) << "time snapping off";
}

TEST_F (RollContextFixture, TheFreeCurvesPressesDragsAndHistoryRunOnAContextWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    RollFreeCurve curve (context);
    const float midY = viewport.getNoteArea().getCentreY();
    const float rowHeight = viewport.getRowHeight();
    ASSERT_GT (rowHeight, 0.0f);

    // A shape press off the grid lands on the nearest beat, one row above the middle; Alt keeps the beat as it is
    ASSERT_TRUE (curve.pressShapeTool (eventAt ({ xOf (2.3), midY - rowHeight }), xOf (2.3), midY - rowHeight));
    ASSERT_EQ (curve.shapeCurvePoints.size(), 1u);
    EXPECT_DOUBLE_EQ (curve.shapeCurvePoints[0].t, 2.0);
    EXPECT_NEAR (curve.shapeCurvePoints[0].value, 1.0, 1.0e-6);
    EXPECT_EQ (curve.shapePointDragIndex, 0);
    EXPECT_EQ (services.repaints, 1);
    curve.endDrag();
    EXPECT_EQ (curve.getNumUndoSteps(), 1);

    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (curve.pressShapeTool (eventAt ({ xOf (5.3), midY }, alt), xOf (5.3), midY));
    ASSERT_EQ (curve.shapeCurvePoints.size(), 2u);
    EXPECT_NEAR (curve.shapeCurvePoints[1].t, 5.3, 1.0e-5);
    EXPECT_EQ (curve.shapePointDragIndex, 1);
    curve.endDrag();
    EXPECT_EQ (curve.getNumUndoSteps(), 2);

    // A press on a point picks it up and adds nothing
    const auto onFirst = curve.pointPosition (curve.shapeCurvePoints[0]);
    ASSERT_TRUE (curve.pressShapeTool (eventAt (onFirst), onFirst.x, onFirst.y));
    EXPECT_EQ (curve.shapeCurvePoints.size(), 2u);
    EXPECT_EQ (curve.shapePointDragIndex, 0);
    curve.endDrag();
    EXPECT_EQ (curve.getNumUndoSteps(), 2) << "a press that changed nothing takes no step";

    // The history steps back through the canvas's services and the store is never touched
    const int repaintsBefore = services.repaints;
    ASSERT_TRUE (curve.stepHistory (false));
    EXPECT_EQ (curve.shapeCurvePoints.size(), 1u);
    EXPECT_GT (services.repaints, repaintsBefore);
    ASSERT_TRUE (curve.removeNearestPoint (onFirst.x, onFirst.y));
    EXPECT_TRUE (curve.shapeCurvePoints.empty());
    EXPECT_FALSE (store.canUndo());
    EXPECT_TRUE (document.notes.empty());
}

/** A processor stand-in that keeps the preview messages it is handed. */
struct RecordingRollHost : StubRollHost
{
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        sent.push_back ({ status, data1, data2 });
        return true;
    }

    int getMpeBendRange() const override { return bendRange; }

    int bendRange = 48;
    std::vector<std::array<std::uint8_t, 3>> sent;
};

TEST_F (RollContextFixture, PreviewsSoundTheSelectionThroughTheContextsProcessorLink)
{
    auto& settings = getAppSettings();
    const bool onMove = settings.getBool ("previewOnMove"), whilePlaying = settings.getBool ("auditionWhilePlaying");
    settings.setBool ("previewOnMove", true, false);
    RollPreviews previews (context);

    // No processor: nothing is sent and nothing is held
    EXPECT_FALSE (previews.sendPreviewMidi (0x90, 60, 100));
    previews.auditionNoteOn (60, 0, 100);
    EXPECT_EQ (previews.auditionNote, -1);

    RecordingRollHost host;
    rollHost = &host;

    // Two selected notes under beat 1 sound as a chord, one voice each (an unselected one stays silent)
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 2.0);
            NoteEdits::addNoteAt (s, 64, 0.5, 1.0);
            NoteEdits::addNoteAt (s, 67, 0.0, 2.0);
        });
    ASSERT_EQ (document.notes.size(), 3u);
    selection.selectNote (document.notes[0].id);
    selection.selectNote (document.notes[1].id);

    previews.auditionSelectionAt (xOf (1.0));
    ASSERT_EQ (previews.chordPreviewVoices.size(), 2u);
    std::vector<int> pitches;
    for (const auto& v : previews.chordPreviewVoices)
        pitches.push_back (v.note);
    std::sort (pitches.begin(), pitches.end());
    EXPECT_EQ (pitches, (std::vector<int> { 60, 64 }));

    int noteOns = 0;
    for (const auto& m : host.sent)
        noteOns += (m[0] & 0xf0) == 0x90 && m[2] > 0 ? 1 : 0;
    EXPECT_EQ (noteOns, 2);

    bool sentSomething = false;
    previews.releaseHeldNotes (sentSomething);
    EXPECT_TRUE (sentSomething);
    EXPECT_TRUE (previews.chordPreviewVoices.empty());

    // While the roll plays, previews wait unless the settings let them sound over playback
    settings.setBool ("auditionWhilePlaying", false, false);
    playback.setPlaybackRunning (true);
    EXPECT_FALSE (previews.previewsAllowed());
    playback.setPlaybackRunning (false);
    EXPECT_TRUE (previews.previewsAllowed());
    settings.setBool ("auditionWhilePlaying", whilePlaying, false);
    settings.setBool ("previewOnMove", onMove, false);

    // The bend units follow the processor's MPE bend range
    host.bendRange = 96;
    EXPECT_DOUBLE_EQ (context.getBendUnitsPerSemitone(), 8192.0 / 96.0);
    rollHost = nullptr;
    EXPECT_DOUBLE_EQ (context.getBendUnitsPerSemitone(), 8192.0 / 48.0);
}

TEST_F (RollContextFixture, TheClipboardCopiesAndPastesAtTheCursorOnAContextWithoutACanvas)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 1.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 2.0, 0.5);
            NoteEdits::addNoteAt (s, 67, 0.0, 2.0);
        });
    ASSERT_EQ (document.notes.size(), 3u);
    const int low = document.notes[0].id, high = document.notes[1].id, other = document.notes[2].id;
    selection.selectNote (low);
    selection.selectNote (high);

    RollClipboard clipboard (context);
    clipboard.copy();
    ASSERT_EQ (clipboard.getNotes().size(), 2u);
    EXPECT_DOUBLE_EQ (clipboard.getNotes()[0].start, 0.0) << "starts relative to the first selected note";
    EXPECT_DOUBLE_EQ (clipboard.getNotes()[1].start, 1.0);
    EXPECT_EQ (clipboard.getSourceSerial(), store.getStoreSerial());

    // Paste lands at the playback cursor as one undo step, and the copies become the selection
    playback.setCursor (8.0);
    const int stepsBefore = store.getNumUndoStates();
    clipboard.paste (false);
    ASSERT_EQ (document.notes.size(), 5u);
    EXPECT_EQ (store.getNumUndoStates(), stepsBefore + 1);
    ASSERT_EQ (selection.noteCount(), 2u);
    std::vector<std::pair<int, double>> pasted;
    for (const int id : selection.getNoteIds())
    {
        const auto* note = document.findWorkingNote (id);
        ASSERT_NE (note, nullptr);
        EXPECT_NE (id, low);
        EXPECT_NE (id, high);
        pasted.emplace_back (note->pitch, note->start);
    }
    std::sort (pasted.begin(), pasted.end());
    EXPECT_EQ (pasted, (std::vector<std::pair<int, double>> { { 60, 8.0 }, { 64, 9.0 } }));
    EXPECT_GT (services.repaints, 0);

    // A copy before a note at the song start has no room: the hint line says so and nothing changes
    selection.clearNotes();
    selection.clearPrimary();
    selection.selectNote (other);
    clipboard.duplicate (true);
    EXPECT_EQ (services.hint, "No room before the song start for a copy");
    EXPECT_EQ (document.notes.size(), 5u);

    // Delete removes the selected note with its pop and takes one undo step
    const int stepsBeforeDelete = store.getNumUndoStates();
    EXPECT_TRUE (clipboard.deleteSelection());
    EXPECT_EQ (document.findWorkingNote (other), nullptr);
    EXPECT_EQ (services.pops, (std::vector<int> { other }));
    EXPECT_EQ (store.getNumUndoStates(), stepsBeforeDelete + 1);
    EXPECT_TRUE (selection.isNothingSelected());
}

TEST_F (RollContextFixture, NoteCommandsAndCleanUpsEditTheContextsDocument)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0); // an exact duplicate of the first
            NoteEdits::addNoteAt (s, 62, 2.0, 1.0);
            NoteEdits::addNoteAt (s, 65, 4.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 4u);
    const int first = document.notes[0].id, copy = document.notes[1].id, third = document.notes[2].id,
              fourth = document.notes[3].id;

    // Delete: the notes go as one undo step with their pops, and the selection empties
    selection.selectNote (fourth);
    selection.setPrimaryId (fourth);
    const int steps = store.getNumUndoStates();
    RollNoteCommands::deleteNotes (context, { fourth, 999 });
    EXPECT_EQ (document.notes.size(), 3u);
    EXPECT_EQ (document.findWorkingNote (fourth), nullptr);
    EXPECT_EQ (services.pops, (std::vector<int> { fourth }));
    EXPECT_TRUE (selection.isNothingSelected());
    EXPECT_EQ (store.getNumUndoStates(), steps + 1);

    // The channel goes to every existing note and is remembered in the context's menu state
    RollNoteCommands::setChannel (context, { first, third }, 5, false);
    EXPECT_EQ (document.findWorkingNote (first)->channel, 5);
    EXPECT_EQ (document.findWorkingNote (third)->channel, 5);
    EXPECT_EQ (menus.lastMenuChannel, 5);
    EXPECT_EQ (menus.lastMenuChannelStore, &store);

    // The duplicate under the first note goes, reported on the status line
    services.pops.clear();
    EXPECT_EQ (PitchCurveCleanup::removeDuplicateNotes (context, {}), 1);
    EXPECT_EQ (document.notes.size(), 2u);
    EXPECT_EQ (services.pops.size(), 1u);
    EXPECT_TRUE (services.pops[0] == first || services.pops[0] == copy);
    EXPECT_EQ (services.status, "Removed 1 duplicate note");
    EXPECT_EQ (PitchCurveCleanup::removeDuplicateNotes (context, {}), 0);
    EXPECT_EQ (services.status, "No duplicates to remove");
}

namespace RollContextTesttest
{
/** The Set Pitch panel over a bare component and a context without a canvas. */
struct SetPitchHarness
{
    explicit SetPitchHarness (const RollContext& context)
        : panel (context, panels, owner, { [this] { return referenceHz; }, [this] (double hz) { referenceHz = hz; } })
    {
    }

    /** Opens the panel on the notes, types text into the note field and applies it. */
    bool apply (const std::set<int>& notes, const juce::String& text)
    {
        panel.openSetPitchPanel ({}, notes);
        panel.getNoteField()->setText (text, juce::dontSendNotification);
        return panel.applySetPitch();
    }

    double referenceHz = 440.0;
    juce::Component owner;
    const std::unique_ptr<RollExportPanel> noExportPanel;
    const std::unique_ptr<RollTuningPanels> noTuningPanels;
    RollOpenPanels panels { owner, noExportPanel, noTuningPanels };
    RollSetPitchPanel panel;
};
} // namespace RollContextTesttest

TEST_F (RollContextFixture, TheSetPitchPanelReadsItsNoteFieldAndSetsTheDocumentsNotes)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 62, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 1.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int a = document.notes[0].id, b = document.notes[1].id;
    const testsupport::ScopedMiddleC middleC (4, 5);
    RollContextTesttest::SetPitchHarness harness (context);
    auto& panel = harness.panel;

    panel.openSetPitchPanel ({}, { a, b });
    ASSERT_TRUE (panel.isOpen());
    ASSERT_NE (panel.getNoteField(), nullptr);
    EXPECT_EQ (panel.getNoteField()->getText(), "D4") << "starts at the first note's pitch";
    EXPECT_EQ (panel.getNoteField()->getText(), formatPitchLabel (context.keyScale, 62.0));
    EXPECT_EQ (panel.getNoteField()->getParentComponent(), &harness.owner);
    EXPECT_EQ (panel.getReferenceField()->getText(), "440.0");
    panel.closeSetPitchPanel();
    EXPECT_FALSE (panel.isOpen());
    EXPECT_EQ (harness.owner.getNumChildComponents(), 0) << "the fields go with the panel";

    // An answer that is not a pitch changes nothing and says so; a pitch goes to every note as one undo step
    const int steps = store.getNumUndoStates();
    EXPECT_FALSE (harness.apply ({ a, b }, "not a pitch"));
    EXPECT_EQ (store.getNumUndoStates(), steps);
    EXPECT_EQ (services.status, "Set Pitch: type a note name such as D#4 +25, or a frequency such as 440hz");
    EXPECT_FALSE (panel.isOpen());
    EXPECT_FALSE (harness.apply ({ a, b }, "0 Hz"));
    EXPECT_EQ (store.getNumUndoStates(), steps);
    EXPECT_TRUE (harness.apply ({ a, b }, "C4 +40"));
    EXPECT_EQ (store.getNumUndoStates(), steps + 1);

    for (const int id : { a, b })
    {
        const auto* note = document.findWorkingNote (id);
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->pitch, 60);
        EXPECT_NEAR (note->micro, 0.4, 1e-9);
    }

    // A frequency typed as the note is read against the panel's A4 = 440 Hz: 466.16 Hz is A#4, a hair flat
    EXPECT_TRUE (harness.apply ({ a, b }, "466.16 Hz"));
    EXPECT_EQ (store.getNumUndoStates(), steps + 2);

    for (const int id : { a, b })
    {
        const auto* note = document.findWorkingNote (id);
        ASSERT_NE (note, nullptr);
        EXPECT_NEAR (note->pitch + note->micro, 70.0, 0.001);
    }

    // The selection menu's facts come from the same context
    selection.setNoteIds ({ a, b });
    const RollClipboard clipboard (context);
    const auto facts = gatherSelectionMenu (context, clipboard, a);
    EXPECT_EQ (facts.count, 2);
    EXPECT_TRUE (facts.thisNoteExists);
    EXPECT_FALSE (facts.clipboardHasNotes);
    EXPECT_EQ (facts.soloLabel, "Solo Note");
}

TEST_F (RollContextFixture, CurvePointPressesPlaceAndDragAPressurePointWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    RollGesture gesture;
    RollPreviews previews (context);
    RollCurvePointPresses presses (context, gesture, previews);

    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::addNoteAt (s, 72, 8.0, 2.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int id = document.notes[0].id, other = document.notes[1].id;
    selection.setPrimaryId (id);
    selection.selectNote (id);

    const auto* note = document.findWorkingNote (id);
    const float rowHeight = viewport.getRowHeight();
    const float halfway = RollCurvePointPresses::valueToY (viewport, *note, 0.5);
    EXPECT_FLOAT_EQ (RollCurvePointPresses::baseLineY (viewport, *note) - halfway, 2.5f * rowHeight);
    ASSERT_TRUE (RollCurvePointPresses::boxContains (viewport, *note, xOf (3.3), halfway));

    // A press in the primary note's box adds a point there, snapped to beat 3 (a quarter along), and drags it
    const int repaints = services.repaints;
    presses.press (RollCurvePointPresses::pressure, eventAt ({ xOf (3.3), halfway }));
    const auto& drag = presses.getDrag (RollCurvePointPresses::pressure);
    ASSERT_TRUE (drag.active);
    EXPECT_EQ (drag.noteId, id);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::pressure);
    EXPECT_GT (services.repaints, repaints);
    EXPECT_TRUE (store.canUndo());

    note = document.findWorkingNote (id);
    ASSERT_GE (drag.index, 0);
    ASSERT_LT (drag.index, (int) note->pressurePoints.size());
    EXPECT_NEAR (note->pressurePoints[(size_t) drag.index].t, 0.25, 1.0e-9);
    EXPECT_NEAR (note->pressurePoints[(size_t) drag.index].value, 0.5, 1.0e-3);
    const auto stored = NoteEdits::findNote (store, id);
    ASSERT_TRUE (stored);
    EXPECT_EQ (stored->pressurePoints, note->pressurePoints) << "the working copy follows the store";

    // The drag moves it to beat 4 (halfway along) and value 0.8; Alt keeps the beat off the grid
    ASSERT_TRUE (presses.drag (eventAt ({ xOf (4.2), RollCurvePointPresses::valueToY (viewport, *note, 0.8) })));
    note = document.findWorkingNote (id);
    EXPECT_NEAR (note->pressurePoints[(size_t) drag.index].t, 0.5, 1.0e-9);
    EXPECT_NEAR (note->pressurePoints[(size_t) drag.index].value, 0.8, 1.0e-3);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (presses.drag (eventAt ({ xOf (4.2), RollCurvePointPresses::valueToY (viewport, *note, 0.8) }, alt)));
    EXPECT_NEAR (document.findWorkingNote (id)->pressurePoints[(size_t) drag.index].t, 0.55, 1.0e-5);
    presses.endGesture();
    EXPECT_FALSE (presses.drag (eventAt ({ xOf (5.0), halfway }))) << "no drag after the gesture ended";

    // A press in another note's box makes that note the primary one and adds nothing
    const auto* second = document.findWorkingNote (other);
    const auto pointsBefore = second->pressurePoints;
    presses.press (RollCurvePointPresses::pressure,
                   eventAt ({ xOf (9.0), RollCurvePointPresses::valueToY (viewport, *second, 0.5) }));
    EXPECT_EQ (selection.getPrimaryId(), other);
    EXPECT_TRUE (selection.isNoteSelected (other));
    EXPECT_EQ (document.findWorkingNote (other)->pressurePoints, pointsBefore);
    EXPECT_FALSE (presses.getDrag (RollCurvePointPresses::pressure).active);
}

TEST_F (RollContextFixture, LanePressesAddAPointOnEverySelectedNoteAndDragItWithoutACanvas)
{
    RollGesture gesture;
    RollPointHold hold (context, gesture);
    RollMenuState menuState;
    RollLanePressSiblings siblings { context };
    RollLanePresses presses = siblings.makeLanePresses (context, gesture, hold, menuState);
    tools.mpeAutoExpression = { -1.0, -1.0, -1.0 };

    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::addNoteAt (s, 64, 2.0, 4.0);
        });
    const int a = document.notes[0].id, b = document.notes[1].id;
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);
    const auto pressureOf = [this] (int id) { return NoteEdits::findNote (store, id)->pressurePoints; };
    const auto before = pressureOf (a);

    RollLanePresses::View view;
    view.tab = 1; // pressure
    view.body = { 40.0f, 400.0f, 1000.0f, 150.0f };
    const auto at = [&view] (double beat, double value) {
        return juce::Point<float> { xOf (beat), rolllanes::laneValueToY (value, view.body) };
    };

    // A plain press off the points adds one a quarter along the primary note, and its copy on the other note
    ASSERT_TRUE (presses.press (view, eventAt (at (3.0, 0.5))));
    ASSERT_TRUE (presses.noteLanePoint.active);
    EXPECT_EQ (presses.noteLanePoint.target, a);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::lanePoint);
    EXPECT_EQ (menuState.exprPointOwner, a);
    EXPECT_EQ (menuState.exprPointSelection, (std::vector<int> { presses.noteLanePoint.index }));
    const int index = presses.noteLanePoint.index;
    auto curve = pressureOf (a);
    ASSERT_EQ (curve.size(), before.size() + 1);
    EXPECT_NEAR (curve[(size_t) index].t, 0.25, 1.0e-6);
    EXPECT_NEAR (curve[(size_t) index].value, 0.5, 1.0e-2);
    ASSERT_EQ (presses.addedLanePoints.size(), 1u);
    EXPECT_EQ (presses.addedLanePoints[0].first, b);
    EXPECT_EQ (pressureOf (b).size(), curve.size());
    EXPECT_TRUE (store.canUndo());

    // The drag takes the point and its copy to halfway along at 0.75, and hands the value to the MPE expression
    ASSERT_TRUE (presses.drag (view, eventAt (at (4.0, 0.75), juce::ModifierKeys::leftButtonModifier)));
    curve = pressureOf (a);
    EXPECT_NEAR (curve[(size_t) index].t, 0.5, 1.0e-6);
    EXPECT_NEAR (curve[(size_t) index].value, 0.75, 1.0e-2);
    const auto copy = pressureOf (b)[(size_t) presses.addedLanePoints[0].second];
    EXPECT_NEAR (copy.t, 0.5, 1.0e-6);
    EXPECT_NEAR (copy.value, 0.75, 1.0e-2);
    EXPECT_NEAR (tools.mpeAutoExpression[0], curve[(size_t) index].value, 1.0e-9);

    // A pressure LFO on the note whose span ends are stale: the edit hook after an expression edit lays it on the
    // lane again
    ExprLfo lfo;
    lfo.type = 0;
    lfo.v0 = lfo.v1 = -1.0;
    ASSERT_TRUE (NoteEdits::setExprLfos (store, a, { lfo }));

    // The release reports the edit to the edit hooks and the gesture ends; no menu or window opened
    presses.release (view, eventAt (at (4.0, 0.75)), 40);
    presses.endGesture();
    EXPECT_FALSE (presses.isGestureActive());
    const auto refitted = NoteEdits::findNote (store, a)->exprLfos.front();
    EXPECT_NE (refitted.v0, -1.0) << "the release refits the lane LFOs of the edited note";
    EXPECT_NE (refitted.v1, -1.0);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (siblings.windows.lfoDialog, nullptr);
    EXPECT_EQ (pressureOf (a), document.findWorkingNote (a)->pressurePoints) << "the working copy follows the store";
}

TEST_F (RollContextFixture, APointToolRubberBandSelectsThePitchPointsInsideItWithoutACanvas)
{
    RollGesture gesture;
    RollBoxGestures boxGestures;
    RollKeyScale keyScale;
    RollPreviews previews (context);
    // The Pencil's band selects notes with a razor, a drag ends through real note drags that scroll the view at its
    // edges; the edit hooks and the curve end badges are a roll's (a band reports no edit and asks for no badge)
    RollRazor razor (context);
    RollPitchSnapping pitchSnapping (context);
    RollNoteDragSiblings noteDragSiblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags noteDrags (context, gesture, previews, noteDragSiblings.parts(), {});
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    RollSelectionBoxes boxes (context, gesture, boxGestures, keyScale, previews, razor, noteDrags,
                              roll.getCommands().getEditHooks(), roll.getHitTest(), pitchSnapping);
    tools.currentTool = RollTool::point;

    // A note with a curve through pitch 62 at beat 4, and a flat note on pitch 62 under the band
    int bandNoteId = -1;
    document.commit (
        [&bandNoteId] (NoteSequence& s)
        {
            const int id = NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::setPitchPoints (s, id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) });
            bandNoteId = NoteEdits::addNoteAt (s, 62, 3.5, 1.0);
        });
    ASSERT_NE (document.findWorkingNote (bandNoteId), nullptr);
    const auto& note = document.notes.front();
    ASSERT_EQ (note.pitchPoints.size(), 3u);
    const float half = viewport.getRowHeight() * 0.5f;
    // The view scrolled so that the band ends 20 px above the note area's bottom, where a drag scrolls down
    const float bottom = viewport.getNoteArea().getBottom();
    viewport.setScrollRow (viewport.getScrollRow()
                           + (viewport.pitchToY (62.0) + half + 10.0f - (bottom - 20.0f)) / viewport.getRowHeight());
    const juce::Point<float> middle { xOf (4.0), viewport.pitchToY (62.0) + half };
    ASSERT_NEAR (middle.y + 10.0f, bottom - 20.0f, 0.01f);
    const float rowBeforeBand = viewport.getScrollRow();

    // A band from 10 px above and left of the middle point to 10 px below and right of it
    const juce::Point<float> from = middle - juce::Point<float> (10.0f, 10.0f);
    auto& band = gesture.box();
    band.startBeat = viewport.xToBeat (from.x);
    band.startRow = (from.y - viewport.getNoteArea().getY()) / viewport.getRowHeight() + viewport.getScrollRow();
    boxes.dragRubberBand (eventAt (middle + juce::Point<float> (10.0f, 10.0f)));

    EXPECT_TRUE (selection.containsPoint (note.id, 1));
    EXPECT_FALSE (selection.containsPoint (note.id, 0));
    EXPECT_FALSE (selection.containsPoint (note.id, 2));
    EXPECT_TRUE (boxGestures.pointsFromBox);
    EXPECT_FALSE (selection.isNoteSelected (bandNoteId)) << "the Point tool's band takes points, not notes";
    const float rowAfterBand = viewport.getScrollRow();
    EXPECT_GT (rowAfterBand, rowBeforeBand);

    // The box around the selected point: its beat and its pitch
    std::array<double, 4> box {};
    ASSERT_TRUE (boxes.getSelectedPointsBox (box));
    EXPECT_NEAR (box[0], 4.0, 1.0e-9);
    EXPECT_NEAR (box[1], 4.0, 1.0e-9);
    EXPECT_NEAR (box[2], 62.0, 1.0e-9);
    EXPECT_NEAR (box[3], 62.0, 1.0e-9);

    // With the Pencil the band is the razor's note box
    tools.currentTool = RollTool::pencil;
    band.selectsPoints = false;
    boxes.dragRubberBand (eventAt (middle + juce::Point<float> (10.0f, 10.0f)));
    EXPECT_TRUE (selection.isNoteSelected (bandNoteId));
    EXPECT_GT (viewport.getScrollRow(), rowAfterBand);
}

/** The parts the note and pitch point menus reach, real: the LFO binding (no LFO window shows) and its menu, the Set
    Pitch panel, a point deletion, solo and the note design over the fixture's context, and an expression panel on
    the CC tab with no lane shown; the note layer, the hit test, the tuning commands, the Save as Stamp card, Free Transform and the tool launchers are a real roll's (on a store of its own: no duplicate is hidden
    there). */
struct RealMenuParts
{
    RealMenuParts (const RollContext& context, PianoRollEditor& toolRoll)
        : pitchLfo { context, windows, lfoSide }
        , pitchLfoMenu { context, pitchLfo, target }
        , setPitch { context, toolRoll.getPanels().getOpenPanels(), target, { [] { return 440.0; }, [] (double) {} } }
        , pointDeletion { context, RollGestureQueries (gesture), windows, pitchLfo }
        , noteSolo { context }
        , noteDesign { context }
        , roll (toolRoll)
    {
        panel.showCCLane (-1);
    }

    RollNoteMenu::Parts noteMenuParts()
    {
        return { target,
                 panel,
                 follow,
                 roll.getPaintPass().getNoteLayer(),
                 roll.getHitTest(),
                 pitchLfo,
                 pitchLfoMenu,
                 setPitch,
                 roll.getTools().getSaveStampCard(),
                 noteSolo,
                 roll.getCommands().getTuningCommands(),
                 noteDesign,
                 roll.getTools().getFreeTransform() };
    }

    RollPitchPointMenuParts pointMenuParts()
    {
        return { target, boxGestures, windows, pitchLfo, pointDeletion, setPitch, roll.getToolLaunchers() };
    }

    juce::Component target; ///< only what the menus open over: nothing is shown in a test
    RollExpressionPanel panel;
    RollFollow follow;
    RollToolWindows windows;
    QuietLfoBindingCanvas lfoSide;
    RollPitchLfoBinding pitchLfo;
    RollPitchLfoMenu pitchLfoMenu;
    RollSetPitchPanel setPitch;
    RollGesture gesture;
    RollBoxGestures boxGestures;
    RollPitchPointDeletion pointDeletion;
    RollNoteSolo noteSolo;
    RollNoteDesign noteDesign;
    PianoRollEditor& roll;
};

TEST_F (RollContextFixture, TheNoteMenusItemsEditTheContextsDocumentOneUndoStepEachWithoutACanvas)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 1.0, 1.0);
            NoteEdits::addNoteAt (s, 67, 2.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 3u);
    const int a = document.notes[0].id, b = document.notes[1].id, c = document.notes[2].id;
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);
    store.clearUndoHistory();

    RollClipboard clipboard (context);
    RollLinkedNotes linkedNotes (context);
    // The tool windows, the trigger cues and the extensions are a real roll's, on a store of its own with a selected
    // note for the tools to open on
    NoteSequence toolStore;
    PianoRollEditor toolRoll (toolStore);
    toolRoll.setSize (1046, 588);
    toolRoll.getSelection().setNoteIds ({ NoteEdits::addNoteAt (toolStore, 60, 1.0, 1.0) });
    toolRoll.getWorkingCopy().syncNotesFromStore();
    const auto& toolWindows = toolRoll.getToolWindows();
    RealMenuParts real (context, toolRoll);
    RollNoteMenu menu (
        context, clipboard, linkedNotes, toolRoll.getToolLaunchers(), toolRoll.getTriggers(),
        toolRoll.getInstalledExtensions(), real.noteMenuParts(),
        { [&toolRoll] (const std::set<int>& ids) { toolRoll.getPanels().getTuningPanels().showJiRatioDialog (ids); } });
    const auto noConformOrRatioWindow = [&toolRoll]
    {
        return toolRoll.getPanels().getTuningPanels().getJiRatioDialog() == nullptr
               && ! toolRoll.getStatusLine().read().contains ("back");
    };

    // What the menu opened on the unselected note c, halfway along it, captures and offers
    NoteMenuContext clicked;
    NoteMenuFacts facts;
    menu.gatherNoteMenu (c, { xOf (2.5), 100.0f }, clicked, facts);
    EXPECT_EQ (clicked.clickedNoteId, c);
    EXPECT_DOUBLE_EQ (clicked.beatAtPointer, 2.5);
    EXPECT_TRUE (clicked.needsCurve);
    EXPECT_EQ (std::make_pair (clicked.lfoSpanStart, clicked.lfoSpanEnd), std::make_pair (0, 1));
    EXPECT_EQ (facts.count, 2);
    EXPECT_EQ (facts.soloTargets, 1) << "an unselected note solos alone";
    EXPECT_FALSE (facts.clipboardHasNotes);
    EXPECT_EQ (facts.holdName, services.getRowLabel (67));

    // An opacity goes to the selection and the clicked note as one undo step and one publish
    const auto version = store.getVersion();
    menu.handleNoteMenuResult (notemenu::opacity50, clicked);
    for (const int id : { a, b, c })
        EXPECT_FLOAT_EQ (document.findWorkingNote (id)->opacity, 0.5f) << id;
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (store.getVersion() - version, 1u);

    // A tool dialog selects the clicked note first; its window, solo and the LFO window are the menu's parts'
    menu.handleNoteMenuResult (notemenu::quantize, clicked);
    EXPECT_EQ (selection.getNoteIds(), std::set<int> { c });
    StubRollHost soloHost;
    rollHost = &soloHost;
    menu.handleNoteMenuResult (notemenu::solo, clicked);
    rollHost = nullptr;
    for (const int id : { a, b, c })
        EXPECT_EQ (NoteEdits::findNote (store, id)->solo, id == c) << id;
    EXPECT_EQ (soloHost.soloCount, 1);
    menu.handleNoteMenuResult (notemenu::newLfo, clicked);
    EXPECT_NE (real.windows.lfoDialog, nullptr);
    EXPECT_EQ (real.windows.lfoDialogNoteId, c);
    EXPECT_EQ (real.pitchLfo.getLfoSpanTable(), (std::vector<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_FALSE (document.findWorkingNote (c)->pitchPoints.empty()) << "a new LFO gives a flat note its start point";
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_NE (toolWindows.quantizeDialog, nullptr) << "the tool launchers opened Quantize";
    EXPECT_TRUE (noConformOrRatioWindow());

    // "Set Pitch..." hands the Set Pitch panel the clicked note (the selection then holds it alone) and no points
    menu.handleNoteMenuResult (notemenu::setPitch, clicked);
    EXPECT_TRUE (real.setPitch.isOpen());
    EXPECT_TRUE (real.setPitch.getState().setPitchPoints.empty());
    EXPECT_EQ (real.setPitch.getState().setPitchNotes, std::set<int> { c });

    // Ramp opens on the selection the same way (once Quantize's window is gone: an open tool blocks another)
    toolRoll.getToolLaunchers().cancelOpenTools();
    ASSERT_EQ (toolWindows.quantizeDialog, nullptr);
    selection.setNoteIds ({ a });
    menu.handleNoteMenuResult (notemenu::ramp, clicked);
    EXPECT_EQ (selection.getNoteIds(), std::set<int> { c }) << "the clicked note outside the selection is taken";
    EXPECT_NE (toolWindows.rampDialog, nullptr) << "the tool launchers opened Ramp";
    EXPECT_TRUE (noConformOrRatioWindow());

    // The selection menu's Delete takes the selected notes away with their pops, as one undo step
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);
    menu.handleSelectionMenuResult (selectionmenu::deleteNotes, a);
    EXPECT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.findWorkingNote (a), nullptr);
    EXPECT_EQ (document.findWorkingNote (b), nullptr);
    EXPECT_EQ (services.pops.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), 3);

    // A menu built on a note deleted while it was open changes nothing
    auto gone = clicked;
    gone.clickedNoteId = a;
    selection.clearNotes();
    menu.handleNoteMenuResult (notemenu::opacity25, gone);
    menu.handleNoteMenuResult (notemenu::ghost, gone);
    EXPECT_EQ (store.getNumUndoStates(), 3);
    EXPECT_FLOAT_EQ (document.findWorkingNote (c)->opacity, 0.5f);

    store.undo();
    document.syncNotesFromStore();
    EXPECT_EQ (document.notes.size(), 3u);
}

TEST_F (RollContextFixture, ThePitchPointAndCcLaneMenusEditTheContextsDocumentWithoutACanvas)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 67, 2.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int bent = document.notes[0].id, flat = document.notes[1].id;
    RollNoteCommands::editLiveNote (store, bent,
                                    [] (NoteData& n)
                                    {
                                        n.pitchPoints = { point (0.0, 0.0), point (0.5, 2.0), point (1.0, 2.0) };
                                        return true;
                                    });
    document.syncNotesFromStore();
    store.clearUndoHistory();
    NoteSequence toolStore;
    PianoRollEditor toolRoll (toolStore);
    RealMenuParts real (context, toolRoll);
    const auto canvasSide = real.pointMenuParts();

    // Copy Pitch remembers the point's pitch in the context's menu state; nothing is an undo step
    auto choice = RollPitchPointMenu::gather (context, canvasSide, bent, 1);
    RollPitchPointMenu::handlePointMenuResult (context, canvasSide, choice, choice.ids.copyPitch);
    EXPECT_DOUBLE_EQ (menus.copiedPitch, 62.0);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Paste Pitch sets the selected points to it as one undo step; again, nothing changes and no step is taken
    selection.setPoints ({ { bent, 0 } });
    choice = RollPitchPointMenu::gather (context, canvasSide, bent, 0);
    EXPECT_TRUE (RollPitchPointMenu::build (choice.facts).findItem (choice.ids.pastePitch)->enabled);
    RollPitchPointMenu::handlePointMenuResult (context, canvasSide, choice, choice.ids.pastePitch);
    EXPECT_DOUBLE_EQ (document.findWorkingNote (bent)->pitchPoints[0].value, 2.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    RollPitchPointMenu::handlePointMenuResult (context, canvasSide, choice, choice.ids.pastePitch);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Delete goes to the point deletion with the clicked point: the inner point goes, as one undo step
    choice = RollPitchPointMenu::gather (context, canvasSide, bent, 1);
    RollPitchPointMenu::handlePointMenuResult (context, canvasSide, choice, choice.ids.deleteClicked);
    ASSERT_EQ (document.findWorkingNote (bent)->pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (document.findWorkingNote (bent)->pitchPoints[1].t, 1.0);
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_NE (document.findWorkingNote (flat), nullptr);

    // A CC lane's channel item sets the lane's channel in the store and the document, with no undo step
    const int laneId = store.getCCLanes().addLane (74, "CC74");
    const RollLaneTabMenuParts laneTabParts { real.target, real.panel, nullptr, nullptr };
    RollLaneTabMenus::handleCcLaneResult (context, laneTabParts, laneId, RollLaneTabMenus::channelFirstItem + 4, {});
    CCAutomationLane lane;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));
    EXPECT_EQ (lane.channel, 5);
    ASSERT_EQ (document.ccLanes.size(), 1u);
    EXPECT_EQ (document.ccLanes[0].channel, 5);
    EXPECT_EQ (store.getNumUndoStates(), 2) << "the paste's and the deletion's steps alone";

    // Delete Lane takes it from the store and the document
    RollLaneTabMenus::handleCcLaneResult (context, laneTabParts, laneId, RollLaneTabMenus::deleteLaneItem, {});
    EXPECT_FALSE (store.getCCLanes().getLane (laneId, lane));
    EXPECT_TRUE (document.ccLanes.empty());
}

TEST_F (RollContextFixture, TheNotePainterPaintsANoteWhereTheContextsViewPutsItWithoutACanvas)
{
    const int pitch = viewport.yToNoteNumber (300.0f); // a row in the middle of the view
    document.commit ([pitch] (NoteSequence& s) { NoteEdits::addNoteAt (s, pitch, 4.0, 4.0); });
    auto note = document.notes.front();
    note.customColours = true;
    note.colourTop = note.colourBottom = 0xff2060c0;

    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas canvasSide;
    RollNotePainter painter (context, RollGestureQueries (gesture), hover, pictures, canvasSide);

    const auto paint = [&] (bool selected)
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        painter.drawNote (g, note, selected);
        return image;
    };

    // The bar fills the view's rectangle of the note (beats 4 to 8 from x 40, the note's row)
    const auto image = paint (false);
    const int left = (int) xOf (4.0), right = (int) xOf (8.0);
    const int yc = (int) (viewport.pitchToY (pitch) + viewport.getRowHeight() * 0.5f);
    ASSERT_GT (right - left, 100);
    EXPECT_EQ (image.getPixelAt ((left + right) / 2, yc).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (left + 3, yc).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (right - 4, yc).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (left - 3, yc).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (right + 3, yc).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt ((left + right) / 2, (int) viewport.pitchToY (pitch + 4)).getAlpha(), 0);

    // Selected, the same note paints its selected look in the same place
    const auto selected = paint (true);
    int differing = 0;
    for (int x = left; x < right; ++x)
        for (int y = (int) viewport.pitchToY (pitch); y < (int) viewport.pitchToY (pitch - 1); ++y)
            differing += selected.getPixelAt (x, y) != image.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 0);
    EXPECT_EQ (selected.getPixelAt (right + 3, yc).getAlpha(), 0);
}

/** The note layer's and the note painter's sides of a canvas: no tool window, no preview, no hold; reveal as set;
    the painter reads the layer's lists of this paint.
*/
struct PlainNoteLayerCanvas
    : RollNoteLayerCanvas
    , RollNotePaintCanvas
{
    juce::Rectangle<int> noteLayerBounds() const override { return { 0, 0, 1040, 600 }; }
    float noteLayerPointSize() const noexcept override { return 8.0f; }
    bool noteLayerPointsHidden() const noexcept override { return false; }
    bool noteLayerRevealMode() const noexcept override { return reveal; }
    double noteLayerTransientMarkBeat() const noexcept override { return -1.0; }
    bool noteLayerLfoWindowShown() const override { return false; }
    const std::map<int, std::vector<NoteLfo>>& noteLayerLfoPreviews() const override { return noPreviews; }
    const std::set<int>* noteLayerExpressionPlan() const override { return nullptr; }
    juce::Colour noteLayerExpressionColour() const override { return {}; }
    bool noteLayerEndGrip (const NoteData&, juce::Rectangle<float>&, juce::Rectangle<float>&) const override
    {
        return false;
    }
    const std::vector<NoteData>* noteLayerOldPositions() const override { return nullptr; }
    juce::uint32 noteLayerHoldNow() const override { return 0; }
    juce::Rectangle<float> noteLayerExpressionPanelBounds() const override { return {}; }

    int notePaintFrame() const noexcept override { return 1; }
    std::uint32_t noteInstanceTint() const noexcept override { return 0; }
    float notePointSize() const noexcept override { return 8.0f; }
    juce::Rectangle<int> notePaintBounds() const override { return noteLayerBounds(); }
    bool noteHasLfoPreview (int) const override { return false; }
    const std::vector<const NoteData*>& noteLayerNotes (bool selected) const override
    {
        return selected ? layer->layerSelected : layer->layerUnselected;
    }
    void drawNotePitchPoints (juce::Graphics& g, const NoteData& note,
                              const RollNotePainter::PointLayout& layout) override
    {
        layer->drawPitchPoints (g, note, layout, false);
    }

    bool reveal = false;
    RollNoteLayer* layer = nullptr;
    std::map<int, std::vector<NoteLfo>> noPreviews;
};

TEST_F (RollContextFixture, TheNoteLayerPaintsTheSelectedNoteOnTopInsideTheNoteAreaAndRevealsUpToThePlayPosition)
{
    // One row, a blue note over beats 0 to 10 and a red selected one over beats 6 to 14; beat 0 lies left of
    // the key column
    viewport.setScroll (1.0f, 0.0f);
    const int pitch = viewport.yToNoteNumber (300.0f);
    document.commit (
        [pitch] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, pitch, 0.0, 10.0);
            NoteEdits::addNoteAt (s, pitch, 6.0, 8.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);

    for (auto& note : document.notes)
    {
        note.customColours = true;
        note.colourTop = note.colourBottom = note.start == 0.0 ? 0xff2040d0 : 0xffd02020;
    }

    document.markWorkingCopyEdited();
    selection.selectNote (document.notes[1].id);

    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNoteLayerCanvas canvasSide;
    RollNotePainter painter (context, RollGestureQueries (gesture), hover, pictures, canvasSide);
    RollNoteLayer layer (context, RollGestureQueries (gesture), hover, painter, pictures, canvasSide);
    canvasSide.layer = &layer;

    const int yc = (int) (viewport.pitchToY (pitch) + viewport.getRowHeight() * 0.5f);
    const auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        layer.drawNotes (g);
        return image;
    };
    const auto at = [&] (const juce::Image& image, double beat)
    { return image.getPixelAt ((int) viewport.beatToX (beat), yc); };
    const auto blue = [] (juce::Colour c) { return c.getAlpha() == 255 && c.getBlue() > c.getRed() + 60; };
    const auto red = [] (juce::Colour c) { return c.getAlpha() == 255 && c.getRed() > c.getBlue() + 60; };

    const auto image = paint();
    EXPECT_TRUE (blue (at (image, 3.0))) << at (image, 3.0).toDisplayString (true);
    EXPECT_TRUE (red (at (image, 8.0))) << at (image, 8.0).toDisplayString (true); // the selected note on top
    EXPECT_TRUE (red (at (image, 12.0))) << at (image, 12.0).toDisplayString (true);
    EXPECT_EQ (at (image, 15.0).getAlpha(), 0);
    ASSERT_LT (viewport.beatToX (0.0), 30.0f);
    EXPECT_EQ (image.getPixelAt (30, yc).getAlpha(), 0); // the key column stays clear of the notes
    EXPECT_TRUE (blue (image.getPixelAt (42, yc)));

    // In reveal mode while playing at beat 10, nothing shows right of the play position
    canvasSide.reveal = true;
    playback.setPlayheadBeat (10.0);
    playback.setPlaybackRunning (true);
    const auto revealed = paint();
    EXPECT_TRUE (blue (at (revealed, 3.0)));
    EXPECT_TRUE (red (at (revealed, 8.0)));
    EXPECT_EQ (at (revealed, 10.5).getAlpha(), 0);
    EXPECT_EQ (at (revealed, 12.0).getAlpha(), 0);
    playback.setPlaybackRunning (false);
}

TEST_F (RollContextFixture, TheKeysRunTheSelectionAndClipboardCommandsOnTheContextsDocumentWithoutACanvas)
{
    // The key routing of a real roll on its own notes; its owner keeps the beats playback was toggled at
    NoteSequence rollStore;
    TestRollOwner owner;
    PianoRollEditor roll { rollStore };
    roll.setHost (&owner);
    // On screen, so that the deleted notes pop
    roll.setSize (1046, 588);
    roll.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    roll.setVisible (true);
    RollKeys& keys = roll.getCommands().getKeys();
    auto& rollSelection = roll.getSelection();
    NoteEdits::addNoteAt (rollStore, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (rollStore, 64, 1.0, 1.0);
    NoteEdits::addNoteAt (rollStore, 67, 2.0, 1.0);
    rollStore.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    const auto rollPress = [&] (int code, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0)
    { return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (code, mods, text)); };
    // The overlay's keys, routed on this context (its services count the repaints)
    const auto press = [&] (int code, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0)
    { return keys.route (context, juce::KeyPress (code, mods, text)); };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    // Ctrl+A selects every note; Delete takes them away with their pops as one undo step
    EXPECT_TRUE (rollPress ('A', ctrl, 'a'));
    EXPECT_EQ (rollSelection.noteCount(), 3u);
    EXPECT_TRUE (rollPress (juce::KeyPress::deleteKey));
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty());
    EXPECT_EQ (roll.getPainters().getDeletePopAnimation().getPops().size(), 3u);
    EXPECT_EQ (rollStore.getNumUndoStates(), 1);

    // Ctrl+Z and Ctrl+Y step the roll's history; Space plays through the roll's owner
    EXPECT_TRUE (rollPress ('Z', ctrl, 'z'));
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 3u);
    EXPECT_TRUE (rollPress ('Y', ctrl, 'y'));
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty());
    EXPECT_TRUE (rollPress (' ', {}, ' '));
    EXPECT_EQ (owner.playbackToggles.size(), 1u);

    // A panel that takes every key (Adjust Timing) leaves the commands alone
    rollStore.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 3u);
    rollSelection.setNoteIds ({ roll.getWorkingCopy().notes[0].id });
    rollSelection.setPrimaryId (roll.getWorkingCopy().notes[0].id);
    roll.getServices().showAdjustTiming (0);
    ASSERT_TRUE (roll.getPanels().getAdjustTiming().isOpen());
    rollSelection.clearNotes();
    EXPECT_TRUE (rollPress ('A', ctrl, 'a'));
    EXPECT_EQ (rollSelection.noteCount(), 0u);
    roll.getPanels().getAdjustTiming().closeAdjustTiming (false);
    rollSelection.clearNotes();
    rollSelection.setPrimaryId (-1);

    // With the help overlay open, typed text goes to its filter and repaints; Escape closes it
    keys.toggleHelpOverlay();
    const int repaints = services.repaints;
    EXPECT_TRUE (press ('q', {}, 'q'));
    EXPECT_EQ (keys.helpFilter, "q");
    EXPECT_GT (services.repaints, repaints);
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (keys.helpOverlayOpen);

    // Without a processor and with nothing open, Escape is not taken
    EXPECT_FALSE (rollPress (juce::KeyPress::escapeKey));

    // J joins more than one selected note, or the selected points with the Point tool; J with one note does
    // nothing; Ctrl+J opens Join Settings even with nothing selected. The tool keys run on the roll's own parts,
    // so these run on the roll's notes and selection
    NoteEdits::clearNotes (rollStore);
    const int first = NoteEdits::addNoteAt (rollStore, 60, 0.0, 1.0);
    const int second = NoteEdits::addNoteAt (rollStore, 62, 1.0, 1.0);
    const int third = NoteEdits::addNoteAt (rollStore, 64, 3.0, 1.0);
    const int fourth = NoteEdits::addNoteAt (rollStore, 66, 4.0, 1.0);
    NoteEdits::setPitchPoints (rollStore, third, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    NoteEdits::setPitchPoints (rollStore, fourth, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    rollStore.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getToolLaunchers().getJoinTool().getSettings().smartVoices = false;
    rollSelection.setNoteIds ({ first });
    EXPECT_TRUE (rollPress ('j', {}, 'j'));
    EXPECT_EQ (NoteEdits::noteCount (rollStore), 4);
    EXPECT_EQ (rollStore.getNumUndoStates(), 0);
    rollSelection.setNoteIds ({ first, second });
    EXPECT_TRUE (rollPress ('j', {}, 'j'));
    EXPECT_EQ (NoteEdits::noteCount (rollStore), 3);
    EXPECT_EQ (rollStore.getNumUndoStates(), 1);
    roll.getToolState().currentTool = RollTool::point;
    rollSelection.clearNotes();
    rollSelection.setPoints ({ { third, 1 }, { fourth, 0 } });
    EXPECT_TRUE (rollPress ('j', {}, 'j'));
    EXPECT_EQ (NoteEdits::noteCount (rollStore), 2);
    EXPECT_EQ (rollStore.getNumUndoStates(), 2);
    rollSelection.clearNotes();
    rollSelection.clearPoints();
    EXPECT_EQ (roll.getToolWindows().joinSettingsDialog, nullptr);
    EXPECT_TRUE (rollPress ('J', ctrl, 0));
    EXPECT_NE (roll.getToolWindows().joinSettingsDialog, nullptr);
}

/** The canvas is its parts' services and builds their context over its own parts. */
using RollCanvasContextTest = PianoRollFixture;

TEST_F (RollCanvasContextTest, TheCanvasServesItsPartsAndTheirContextIsItsOwnParts)
{
    const auto& context = roll.getContext();
    EXPECT_EQ (&context.document, &roll.getWorkingCopy());
    EXPECT_EQ (&context.viewport, &roll.getViewport());
    EXPECT_EQ (&context.selection, &roll.getSelection());
    EXPECT_EQ (&context.snapping, &roll.getSnapping());
    EXPECT_EQ (&context.tools, &roll.getToolState());
    EXPECT_EQ (&context.services, &roll.getServices());
    EXPECT_EQ (context.rollHost, nullptr);
    EXPECT_EQ (&context.playback, &roll.getPlayback());
    EXPECT_EQ (&context.menus, &roll.getContext().menus);
    EXPECT_EQ (&context.keyScale, &roll.getKeyScale());

    // The processor link is read through the canvas's slot: a host set later is the one the parts use
    StubRollHost host;
    roll.setRollHost (&host);
    EXPECT_EQ (context.rollHost, &host);
    roll.setRollHost (nullptr);

    // The metre the canvas is given is the one its parts snap to
    roll.getSnapping().setTimeSignature (3, 4);
    roll.getSnapping().setGridDivision (0, false, false);
    EXPECT_DOUBLE_EQ (context.snapBeat (4.2, false), roll.getContext().snapBeat (4.2, false));
    EXPECT_DOUBLE_EQ (context.snapBeat (4.2, false), 3.0);

    RollCanvasServices& services = roll.getServices();
    services.showStatusMessage ("From a part", 2000);
    EXPECT_EQ (roll.getStatusLine().read(), "From a part");
    services.showToast ("Part toast", "text");
    EXPECT_GT (roll.getToast().getOpacity(), 0.0f);
    EXPECT_EQ (roll.getToast().getTitle(), "Part toast");
    services.setHintLine ("A hint from a part");
    EXPECT_EQ (roll.getCommands().getKeys().hintLine, "A hint from a part");
    EXPECT_EQ (services.getRowLabel (60), roll.getContext().services.getRowLabel (60));
    EXPECT_EQ (services.formatPitchName (60.4), roll.getContext().services.formatPitchName (60.4));
    EXPECT_EQ (services.soloMenuLabel (-1), roll.getCommands().getNoteSolo().soloMenuLabel (-1));
}

} // namespace
