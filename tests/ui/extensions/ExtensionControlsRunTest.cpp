#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/NoteEdits.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/panel/CurveField.h"
#include "ui/roll/RollExtensionState.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollToolWindows.h"

using namespace velmora::ui;

namespace extensioncontrolsruntest
{
namespace
{
juce::String fixtureText (const juce::String& name)
{
    return testsupport::sourceFolder()
        .getChildFile ("tests/ui/extensions/fixtures/velocity-shape")
        .getChildFile (name)
        .loadFileAsString();
}

class ExtensionControlsRun : public PianoRollFixture
{
protected:
    int addNote (int pitch, double start, int velocity) { return addRollNote (roll, store, pitch, start, velocity); }

    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (ExtensionControlsRun, TheVelocityShapeCurveMovesTheSelectedVelocitiesInOneUndoStep)
{
    const auto manifest = fixtureText ("manifest.json");
    ASSERT_TRUE (manifest.contains ("velocity-shape"));
    installApprovedExtension (roll, "velocity-shape", manifest, fixtureText ("main.js"));
    ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);

    const int a = addNote (60, 0.0, 100), b = addNote (62, 1.0, 100), c = addNote (64, 2.0, 100);
    const int other = addNote (67, 3.0, 90);
    roll.getSelection().setNoteIds ({ a, b, c });
    const auto notesAtOpen = store.copyNotes();
    const int undoBefore = store.getNumUndoStates();

    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);

    const CurveField* curve = nullptr;

    for (const auto& item : panel()->getItems())
        if (item->id == "curve")
            curve = dynamic_cast<CurveField*> (item->component.get());

    ASSERT_NE (curve, nullptr) << "the curve is a real curve control";
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 40);
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 80);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 120);

    // Drawing a falling curve moves the selected velocities with it; the other note stays
    ASSERT_TRUE (panel()->setControlValue ("curve", juce::JSON::parse (R"([{"t":0,"v":127},{"t":1,"v":27}])")));
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 127);
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 77);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 27);
    EXPECT_EQ (NoteEdits::findNote (store, other)->velocity, 90);

    panel()->getApplyButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    finishScripts (roll);
    EXPECT_EQ (panel(), nullptr);
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 77);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), notesAtOpen);
}

TEST_F (ExtensionControlsRun, ACommandsLanesAndShapesShareTheNotesUndoStep)
{
    installApprovedExtension (
        roll, "lanes", "{\"id\":\"lanes\",\"name\":\"Lanes\"}",
        "vlm.command({id:'go', title:'Go', run: function(ctx){ return {"
        " update: [{id: ctx.notes[0].id, pitch: 61}],"
        " expression: [{notes: [ctx.notes[0].id], target: 'pan', shape: 'arch'}],"
        " cc: [{cc: 74, points: [{beat: 5, v: 1}, {beat: 6, v: 0}], range: {start: 4, end: 8}}] }; }});");
    const int a = addNote (60, 0.0, 100);
    auto& lanes = store.getCCLanes();
    const int lane = lanes.addLane (74, {});
    lanes.replaceLanePoints (lane, { CurvePoint (1.0, 0.2), CurvePoint (2.0, 0.3), CurvePoint (5.0, 0.5),
                                     CurvePoint (9.0, 0.4), CurvePoint (10.0, 0.6) });
    CCLaneLfo early, inside;
    early.t0 = 1.0, early.t1 = 2.0, early.ai0 = 0, early.ai1 = 1;
    inside.t0 = 5.0, inside.t1 = 9.0, inside.ai0 = 2, inside.ai1 = 3;
    lanes.setLaneLfoRegions (lane, { early, inside });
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

    EXPECT_EQ (beats, (std::vector<double> { 1.0, 2.0, 5.0, 6.0, 9.0, 10.0 }));
    ASSERT_EQ (after[0].regions.size(), 1u) << "only the region overlapping 4..8 goes";
    EXPECT_EQ (after[0].regions[0].t0, 1.0);
    const auto shaped = *NoteEdits::findNote (store, a);
    EXPECT_EQ (shaped.pitch, 61);
    ASSERT_EQ (shaped.exprLayers.size(), 1u);
    EXPECT_EQ (shaped.exprLayers[0].target, 2);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    EXPECT_EQ (store.copyNotes(), notesBefore);
    EXPECT_EQ (lanes.copyLanes(), lanesBefore);
}

} // namespace extensioncontrolsruntest
