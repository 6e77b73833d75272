/*
 * Runs scripted extensions against a piano roll fixture and checks what they do to the panel, the
 * notes and the controller lanes. A test installs a script, runs its entry, calls finishScripts,
 * and then reads the results from the store, the lanes or the panel's controls. Control changes
 * and canvas presses go through the same cycle, so finishScripts has to come between an action and
 * the checks on it. Where undo matters, the test copies the state first, counts the undo states
 * and then undoes once.
 */
#include <algorithm>

#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/panel/CanvasField.h"
#include "ui/extensions/panel/CurveField.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace extensioncontrolsruntest
{
namespace
{
/** A file of one of the developer guide's example extensions (resources/extensions-sdk/examples). */
juce::String exampleText (const juce::String& example, const juce::String& name)
{
    // A missing file gives an empty string rather than an error, so a misspelt example name shows
    // up not here but in a later check.
    return testsupport::sourceFolder()
        .getChildFile ("resources/extensions-sdk/examples")
        .getChildFile (example)
        .getChildFile (name)
        .loadFileAsString();
}

// Builds a single, undragged click at a point in the component's own coordinates. The press
// position and time equal the event's own, so the same helper serves for both mouseDown and
// mouseUp.
juce::MouseEvent canvasPressAt (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1,
                             false);
}

/** The fill colours of a canvas's drawing list, in order. */
juce::StringArray canvasFills (const CanvasField& canvas)
{
    juce::StringArray fills;

    // Items that are not an array leave the list empty, which the callers' size checks then
    // report.
    if (const auto* list = canvas.getItems().getArray())
        for (const auto& item : *list)
            fills.add (item["fill"].toString());

    return fills;
}

class ExtensionControlsRun : public PianoRollFixture
{
protected:
    int addNote (int pitch, double start, int velocity) { return addRollNote (roll, store, pitch, start, velocity); }

    void installExample (const juce::String& id)
    {
        installApprovedExtension (roll, id, exampleText (id, "manifest.json"), exampleText (id, "main.js"));
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    // Null when no panel is open, as after Apply. The roll keeps ownership, so fetch the pointer
    // again after anything that may close the panel.
    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }

    // Finds a control by id and returns it as the asked type. Null means either that no item has
    // the id or that its component is of another kind, so a non-null result also proves the
    // control's type. The panel must be open, so tests assert panel() first.
    template <typename Field>
    Field* field (const juce::String& id)
    {
        for (const auto& item : panel()->getItems())
            if (item->id == id)
                return dynamic_cast<Field*> (item->component.get());

        return nullptr;
    }

    // Declared before folders, which takes its root from it. Members are destroyed in reverse
    // order, so temp also outlives folders.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (ExtensionControlsRun, TheVelocityShapeCurveMovesTheSelectedVelocitiesInOneUndoStep)
{
    installExample ("velocity-shape");
    const int a = addNote (60, 0.0, 100), b = addNote (62, 1.0, 100), c = addNote (64, 2.0, 100);
    const int other = addNote (67, 3.0, 90);
    roll.getSelection().setNoteIds ({ a, b, c });
    // Both baselines are taken after the notes are added, so only the extension's run counts
    // against them.
    const auto notesAtOpen = store.copyNotes();
    const int undoBefore = store.getNumUndoStates();

    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);
    ASSERT_NE (field<CurveField> ("shape"), nullptr) << "the shape is a real curve control";
    auto* low = field<juce::Slider> ("low");
    ASSERT_NE (low, nullptr);
    // The untouched curve rises from Low 30 to High 120 across the selection
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 30);
    // The middle note sits halfway along the curve: 30 + 0.5 * (120 - 30) = 75.
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 75);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 120);

    // A falling curve turns the velocities round; raising Low to 50 lifts the quiet end; the other note stays
    ASSERT_TRUE (panel()->setControlValue ("shape", juce::JSON::parse (R"([{"t":0,"v":1},{"t":1,"v":0}])")));
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 120);
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 75);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 30);
    // A synchronous notification calls the slider's listeners before setValue returns, so the
    // change is already reported when finishScripts runs.
    low->setValue (50.0, juce::sendNotificationSync);
    finishScripts (roll);
    // With Low at 50 the middle note gets 50 + 0.5 * (120 - 50) = 85, and the last note, at the
    // curve's zero, gets Low itself.
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 85);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 50);
    EXPECT_EQ (NoteEdits::findNote (store, other)->velocity, 90);

    panel()->getApplyButton().triggerClick();
    // triggerClick only posts the click, so the message loop must run before the button acts.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 120);
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 85);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 50);
    // The opening run, the curve change, the slider change and Apply together add a single state.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), notesAtOpen);
}

TEST_F (ExtensionControlsRun, TheStepGridDrawsItsCanvasAndAClickAddsAStep)
{
    installExample ("step-grid");
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);
    auto* canvas = field<CanvasField> ("grid");
    ASSERT_NE (canvas, nullptr) << "the grid is a real canvas";
    // The presses below are placed as fractions of the canvas size; without a width they would all
    // fall at x = 0.
    ASSERT_GT (canvas->getWidth(), 0);
    const auto before = canvasFills (*canvas);
    ASSERT_EQ (before.size(), 8 * 16) << "8 rows of 16 steps, drawn by the script";
    EXPECT_FALSE (before.contains ("#38bdf8")) << "no step is lit yet";
    EXPECT_EQ (panel()->getStatus(), "0 steps");

    // A press in the third step of the second row from the top: the script's row 1, whose cell it draws there
    const auto at = juce::Point<float> (canvas->getWidth() * (2.5f / 16.0f), canvas->getHeight() * (1.5f / 8.0f));
    canvas->mouseDown (canvasPressAt (*canvas, at));
    canvas->mouseUp (canvasPressAt (*canvas, at));
    finishScripts (roll);
    const auto after = canvasFills (*canvas);
    ASSERT_EQ (after.size(), 8 * 16);
    // Rows and steps count from zero, so the cell is at 1 * 16 + 2 = 18 of the 128 fills.
    EXPECT_EQ (after.indexOf ("#38bdf8"), 1 * 16 + 2) << "the list is row by row, step by step";
    EXPECT_EQ (std::count (after.begin(), after.end(), juce::String ("#38bdf8")), 1) << "one step lit";
    EXPECT_EQ (panel()->getStatus(), "1 steps");

    // The cell is kept in the canvas's value: a press in the bottom row adds a second step
    const auto next = juce::Point<float> (canvas->getWidth() * (9.5f / 16.0f), canvas->getHeight() * (7.5f / 8.0f));
    canvas->mouseDown (canvasPressAt (*canvas, next));
    canvas->mouseUp (canvasPressAt (*canvas, next));
    finishScripts (roll);
    EXPECT_EQ (panel()->getStatus(), "2 steps");
    const auto both = canvasFills (*canvas);
    EXPECT_EQ (both[1 * 16 + 2], "#38bdf8");
    // The fractions 9.5 / 16 and 7.5 / 8 fall mid-cell in step 9 of row 7, which is fill 7 * 16 +
    // 9 = 121.
    EXPECT_EQ (both[7 * 16 + 9], "#38bdf8");
}

TEST_F (ExtensionControlsRun, ACommandsLanesAndShapesShareTheNotesUndoStep)
{
    // One command returns a pitch change, an expression shape and lane points together, so that
    // their undo step can be checked as a whole.
    installApprovedExtension (
        roll, "lanes", "{\"id\":\"lanes\",\"name\":\"Lanes\"}",
        "vlm.command({id:'go', title:'Go', run: function(ctx){ return {"
        " update: [{id: ctx.notes[0].id, pitch: 61}],"
        " expression: [{notes: [ctx.notes[0].id], target: 'pan', shape: 'arch'}],"
        " cc: [{cc: 74, points: [{beat: 5, v: 1}, {beat: 6, v: 0}], range: {start: 4, end: 8}}] }; }});");
    const int a = addNote (60, 0.0, 100);
    auto& lanes = store.getCCLanes();
    const int lane = lanes.addLane (74, {});
    // Only beat 5 lies inside the script's range of 4 to 8. The points on either side show whether
    // the range alone is replaced or the whole lane.
    lanes.replaceLanePoints (lane, { CurvePoint (1.0, 0.2), CurvePoint (2.0, 0.3), CurvePoint (5.0, 0.5),
                                     CurvePoint (9.0, 0.4), CurvePoint (10.0, 0.6) });
    CCLaneLfo early, inside;
    // ai0 and ai1 are indexes into the points above: 0 and 1 are beats 1 and 2, while 2 and 3 are
    // beats 5 and 9, matching t0 and t1.
    early.t0 = 1.0, early.t1 = 2.0, early.ai0 = 0, early.ai1 = 1;
    inside.t0 = 5.0, inside.t1 = 9.0, inside.ai0 = 2, inside.ai1 = 3;
    lanes.setLaneLfos (lane, { early, inside });
    const auto notesBefore = store.copyNotes();
    const auto lanesBefore = lanes.copyLanes();
    const int undoBefore = store.getNumUndoStates();

    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);

    const auto after = lanes.copyLanes();
    ASSERT_EQ (after.size(), 1u);
    std::vector<double> beats;

    for (const auto& p : after[0].points)
        beats.push_back (p.t);

    // Beat 5 appears once because the script's point takes the old one's place; 6 is new, and 1,
    // 2, 9 and 10 lie outside the range and stay.
    EXPECT_EQ (beats, (std::vector<double> { 1.0, 2.0, 5.0, 6.0, 9.0, 10.0 }));
    ASSERT_EQ (after[0].regions.size(), 1u) << "only the region overlapping 4..8 goes";
    EXPECT_EQ (after[0].regions[0].t0, 1.0);
    const auto shaped = *NoteEdits::findNote (store, a);
    EXPECT_EQ (shaped.pitch, 61);
    ASSERT_EQ (shaped.exprLayers.size(), 1u);
    // The script's target name 'pan' is stored in the layer as the number 2.
    EXPECT_EQ (shaped.exprLayers[0].target, 2);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), notesBefore);
    EXPECT_EQ (lanes.copyLanes(), lanesBefore);
}

} // namespace extensioncontrolsruntest
