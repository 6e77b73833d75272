#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/PitchCurveCleanup.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollClipboard.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollMenuState.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSelectionMenu.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
/** Canvas services that only count what the parts ask for. */
struct RecordingServices : RollCanvasServices
{
    void repaintCanvas() override { ++repaints; }
    void repaintCanvasArea (juce::Rectangle<int> area) override { areas.push_back (area); }
    void setCanvasCursor (const juce::MouseCursor&) override { ++cursorChanges; }
    void showStatusMessage (const juce::String& text, int) override { status = text; }
    void showToast (const juce::String& title, const juce::String&, float) override { toast = title; }
    void spawnDeletePops (const std::vector<int>& ids) override { pops.insert (pops.end(), ids.begin(), ids.end()); }
    void setHintLine (const juce::String& text) override { hint = text; }
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String&,
                            const juce::String& initialText, const juce::String&,
                            std::function<void (const juce::String&)> onConfirm) override
    {
        dialogTitle = title;
        dialogMessage = message;
        dialogText = initialText;
        confirm = std::move (onConfirm);
    }

    int repaints = 0, cursorChanges = 0;
    std::vector<juce::Rectangle<int>> areas;
    std::vector<int> pops;
    juce::String status, toast, hint, dialogTitle, dialogMessage, dialogText;
    std::function<void (const juce::String&)> confirm;
};

/** A context over parts of its own: no canvas anywhere. The view maps beat b to x 40 + 31.25 b. */
class RollContextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewport.setCanvasSize (1040, 600);
        viewport.setKeyWidth (40);
        viewport.setHeaderHeight (0);
        viewport.setTimelineBeats (32);
        viewport.setZoomX (1.0f);
        viewport.setScroll (0.0f, 0.0f);
        ASSERT_FLOAT_EQ (viewport.getPixelsPerBeat(), 31.25f);
    }

    juce::MouseEvent eventAt (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &surface, &surface, now, p, now, 1, false);
    }

    static float xOf (double beat) { return 40.0f + (float) beat * 31.25f; }

    NoteSequence store;
    RollDocument document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    RecordingServices services;
    RollHost* rollHost = nullptr;
    RollPlayback playback;
    RollMenuState menus;
    RollKeyScale keyScale;
    RollContext context {
        document, viewport, selection, snapping, tools, services, rollHost, playback, menus, keyScale
    };
    juce::Component surface; ///< only the events' source: nothing is drawn on it
};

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
    playback.setRunning (true);
    EXPECT_FALSE (previews.previewsAllowed());
    playback.setRunning (false);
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

TEST_F (RollContextFixture, TheSetPitchPromptAsksThroughTheServicesAndSetsTheDocumentsNotes)
{
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 62, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 1.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int a = document.notes[0].id, b = document.notes[1].id;

    showSetPitchPrompt (context, { a, b });
    ASSERT_TRUE (services.confirm != nullptr);
    EXPECT_EQ (services.dialogTitle, "Set Pitch");
    EXPECT_TRUE (services.dialogMessage.contains ("2 notes"));
    EXPECT_EQ (services.dialogText, services.getRowLabel (62)) << "starts at the first note's pitch";

    // An answer that is not a pitch changes nothing; a pitch goes to every note as one undo step
    const int steps = store.getNumUndoStates();
    services.confirm ("not a pitch");
    EXPECT_EQ (store.getNumUndoStates(), steps);
    services.confirm ("C4 +40");
    EXPECT_EQ (store.getNumUndoStates(), steps + 1);

    for (const int id : { a, b })
    {
        const auto* note = document.findWorkingNote (id);
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->pitch, 60);
        EXPECT_NEAR (note->micro, 0.4, 1e-9);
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

/** The canvas is its parts' services and builds their context over its own parts. */
using RollCanvasContextTest = PianoRollFixture;

TEST_F (RollCanvasContextTest, TheCanvasServesItsPartsAndTheirContextIsItsOwnParts)
{
    const auto& context = roll.getContext();
    EXPECT_EQ (&context.document, &roll.getDocument());
    EXPECT_EQ (&context.viewport, &roll.getViewport());
    EXPECT_EQ (&context.selection, &roll.getSelection());
    EXPECT_EQ (&context.snapping, &roll.getSnapping());
    EXPECT_EQ (&context.tools, &roll.getToolState());
    EXPECT_EQ (&context.services, static_cast<RollCanvasServices*> (&roll));
    EXPECT_EQ (context.rollHost, nullptr);
    EXPECT_EQ (&context.playback, &roll.getPlayback());
    EXPECT_EQ (&context.menus, &roll.getMenuState());
    EXPECT_EQ (&context.keyScale, &roll.getKeyScale());

    // The processor link is read through the canvas's slot: a host set later is the one the parts use
    StubRollHost host;
    roll.setRollHost (&host);
    EXPECT_EQ (context.rollHost, &host);
    roll.setRollHost (nullptr);

    // The metre the canvas is given is the one its parts snap to
    roll.setTimeSignature (3, 4);
    roll.getSnapping().setGridDivision (0, false, false);
    EXPECT_DOUBLE_EQ (context.snapBeat (4.2, false), roll.snapBeat (4.2, false));
    EXPECT_DOUBLE_EQ (context.snapBeat (4.2, false), 3.0);

    RollCanvasServices& services = roll;
    services.showStatusMessage ("From a part", 2000);
    EXPECT_EQ (roll.getStatusMessage(), "From a part");
    services.showToast ("Part toast", "text");
    EXPECT_GT (roll.getToastOpacity(), 0.0f);
    EXPECT_EQ (roll.getToast().getTitle(), "Part toast");
    services.setHintLine ("A hint from a part");
    EXPECT_EQ (roll.getKeys().hintLine, "A hint from a part");
    EXPECT_EQ (services.getRowLabel (60), roll.getRowLabel (60));
    EXPECT_EQ (services.formatPitchName (60.4), roll.formatPitchName (60.4));
    EXPECT_EQ (services.soloMenuLabel (-1), roll.soloMenuLabel (-1));
}
} // namespace
