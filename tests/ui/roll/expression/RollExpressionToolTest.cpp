#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPatternSwitch.h"

#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteOnsetGroups.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/expression/ExprShapeChips.h"
#include "ui/roll/expression/RollExpressionGroups.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/expression/RollExpressionWriteBack.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <memory>

using namespace velmora::ui;

namespace
{
NoteData makeNote (int id, int pitch, double start, double length)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.velocity = 90;
    return n;
}

ExprLayer groupLayer (int group, int target, double from, double to)
{
    auto layer = makeExprLayer (makeDefaultExprSettings(), { from, to }, group, 1.0, { 0.0, 1.0 });
    layer.target = target;
    return layer;
}

/** A shape that changes nothing: scale with a flat line. */
ShapeSpec flatScaleShape()
{
    auto spec = makeDefaultExprSettings();
    spec.combine = toInt (ExprCombine::scale);
    spec.shape = { point (0.0, 0.0), point (1.0, 0.0) };
    return spec;
}

/** The notes without the id-independent noise: what a user compares. */
struct NoteFacts
{
    int pitch, velocity;
    double start, length;
    size_t layers;
    std::vector<int> groups;

    static NoteFacts of (const NoteData& n)
    {
        NoteFacts f { n.pitch, n.velocity, n.start, n.length, n.exprLayers.size(), {} };
        for (const auto& l : n.exprLayers)
            f.groups.push_back (l.group);
        return f;
    }

    bool operator== (const NoteFacts& o) const
    {
        return pitch == o.pitch && velocity == o.velocity && start == o.start && length == o.length
               && layers == o.layers && groups == o.groups;
    }
};

std::vector<NoteFacts> factsOf (const NoteSequence& store)
{
    std::vector<NoteFacts> facts;
    for (const auto& n : store.copyNotes())
        facts.push_back (NoteFacts::of (n));
    return facts;
}

class RollExpressionToolTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        RollExpressionTool::forgetRememberedPosition();
    }

    void TearDown() override
    {
        RollExpressionTool::forgetRememberedPosition();
        KnownViewFixture::TearDown();
    }

    /** A four-note phrase of quarter notes from beat 0, all selected. */
    std::vector<int> addPhrase (int count = 4)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
        {
            NoteData n;
            n.pitch = 60 + i;
            n.start = i * 1.0;
            n.length = 1.0;
            n.velocity = 90;
            ids.push_back (store.addNote (n));
        }
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds (std::set<int> (ids.begin(), ids.end()));
        return ids;
    }

    RollExpressionTool& tool() { return roll.getTools().getExpressionTool(); }
    ExpressionToolDialog* window() { return tool().getWindow(); }

    /** Runs an action and returns how many publishes it made. */
    template <typename Action>
    std::uint64_t publishesOf (Action&& action)
    {
        const auto before = store.getVersion();
        action();
        return store.getVersion() - before;
    }

    int layersWithGroup (int group)
    {
        int count = 0;
        for (const auto& n : store.copyNotes())
            for (const auto& l : n.exprLayers)
                count += l.group == group ? 1 : 0;
        return count;
    }
};
} // namespace

//==============================================================================
// Group plans

TEST (ExprGroupPlan, GroupsPhrasesAndParts)
{
    // Four tool notes: two in pressure group 3, two without a group
    std::vector<NoteData> notes { makeNote (1, 60, 0, 1), makeNote (2, 62, 1, 1), makeNote (3, 64, 2, 1),
                                  makeNote (4, 65, 3, 1) };
    notes[0].exprLayers = { groupLayer (3, 0, 0.0, 0.5) };
    notes[1].exprLayers = { groupLayer (3, 0, 0.5, 1.0) };

    auto plan = planExprGroup (notes, { 1, 2, 3, 4 }, 0, 0, nullptr, false);
    EXPECT_EQ (plan.group, 3);
    EXPECT_EQ (plan.memberCount, 2);
    EXPECT_EQ (plan.joiningCount, 2);
    ASSERT_EQ (plan.entries.size(), 4u);
    EXPECT_DOUBLE_EQ (plan.phraseStart, 0.0);
    EXPECT_DOUBLE_EQ (plan.phraseLength, 4.0);
    EXPECT_DOUBLE_EQ (plan.entries[0].from, 0.0);
    EXPECT_DOUBLE_EQ (plan.entries[3].to, 1.0);

    // The same notes on slide: no group, one new entry per note over their span
    plan = planExprGroup (notes, { 1, 2, 3, 4 }, 1, 0, nullptr, false);
    EXPECT_EQ (plan.group, 0);
    EXPECT_EQ (plan.entries.size(), 4u);
    EXPECT_FALSE (plan.entries[0].member);

    // Groups 3 and 5 on slide: mixed, two distinct groups, one entry per note
    notes[0].exprLayers = { groupLayer (3, 1, 0.0, 1.0) };
    notes[1].exprLayers = { groupLayer (5, 1, 0.0, 1.0) };
    plan = planExprGroup (notes, { 1, 2 }, 1, 0, nullptr, false);
    EXPECT_EQ (plan.group, 0);
    EXPECT_EQ (plan.distinctGroups, 2);
    ASSERT_EQ (plan.entries.size(), 2u);
    EXPECT_DOUBLE_EQ (plan.phraseLength, 2.0);
    EXPECT_DOUBLE_EQ (plan.entries[1].from, 0.5);
}

TEST (ExprGroupPlan, PhraseFromTheFirstMemberAndLockedParts)
{
    // No stored phrase; the first member plays 0.25..0.5 and is 1 beat long at beat 4: the phrase is 3..7
    std::vector<NoteData> notes { makeNote (1, 60, 4, 1), makeNote (2, 62, 5, 1) };
    notes[0].exprLayers = { groupLayer (7, 0, 0.25, 0.5) };
    notes[1].exprLayers = { groupLayer (7, 0, 0.5, 0.75) };

    auto plan = planExprGroup (notes, { 1 }, 0, 0, nullptr, false);
    EXPECT_DOUBLE_EQ (plan.phraseStart, 3.0);
    EXPECT_DOUBLE_EQ (plan.phraseLength, 4.0);
    EXPECT_EQ (plan.memberCount, 2);
    EXPECT_EQ (plan.selectedMemberCount, 1);

    // Every layer locked: stored parts survive a move of the notes
    for (auto& n : notes)
    {
        n.exprLayers[0].lockToNote = true;
        n.start += 10.0;
    }

    plan = planExprGroup (notes, { 1, 2 }, 0, 0, nullptr, false);
    ASSERT_EQ (plan.entries.size(), 2u);
    EXPECT_DOUBLE_EQ (plan.entries[0].from, 0.25);
    EXPECT_DOUBLE_EQ (plan.entries[1].to, 0.75);

    // A pinned group takes its members whatever the lane
    plan = planExprGroup (notes, { 1 }, 3, 7, nullptr, false);
    EXPECT_EQ (plan.group, 7);
}

TEST (ExprGroupPlan, OnsetPlacesForPitchSpread)
{
    // Two stacks (beats 0 and 2; the second note lies within 1/64 beat of the first)
    std::vector<NoteData> notes { makeNote (1, 60, 0, 1), makeNote (2, 64, 0.01, 1), makeNote (3, 72, 0, 1),
                                  makeNote (4, 50, 2, 1) };

    struct Case
    {
        bool byOrder, perStack;
        double one, two, three, four;
    } cases[] = {
        { false, true, 0.0, 4.0 / 12.0, 1.0, 0.5 },
        { true, true, 0.0, 0.5, 1.0, 0.5 },
        { false, false, 10.0 / 22.0, 14.0 / 22.0, 1.0, 0.0 },
        { true, false, 1.0 / 3.0, 2.0 / 3.0, 1.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto places = groupNotesByOnset (notes, c.byOrder, c.perStack);
        EXPECT_NEAR (places.at (1), c.one, 1e-12) << c.byOrder << c.perStack;
        EXPECT_NEAR (places.at (2), c.two, 1e-12) << c.byOrder << c.perStack;
        EXPECT_NEAR (places.at (3), c.three, 1e-12) << c.byOrder << c.perStack;
        EXPECT_NEAR (places.at (4), c.four, 1e-12) << c.byOrder << c.perStack;
    }

    auto spec = makeDefaultExprSettings();
    spec.spread = 2;
    auto plan = applyPitchSpreadToPlan (planExprGroup (notes, { 1, 2, 3, 4 }, 0, 0, nullptr, false), notes, spec);
    EXPECT_DOUBLE_EQ (plan.entries[0].from, plan.entries[0].to);
}

TEST (ExprGroupPlan, LaneNumbers)
{
    const int targets[] = { -1, 0, 1, 2, 3, 4 }, tabs[] = { 1, 1, 2, 3, 0, 3 };

    for (size_t i = 0; i < std::size (targets); ++i)
        EXPECT_EQ (exprLaneToPanelLane (targets[i]), tabs[i]);

    const int panel[] = { -1, 0, 1, 2, 3, 4 }, lanes[] = { -1, 3, 0, 1, 2, -1 };

    for (size_t i = 0; i < std::size (panel); ++i)
        EXPECT_EQ (panelLaneToExprLane (panel[i]), lanes[i]);
}

//==============================================================================
// The write-back

TEST (ExprWriteBack, CarriesRollEditsOverAndDropsDeletedNotes)
{
    NoteSequence store;
    std::vector<int> ids;

    for (int i = 0; i < 3; ++i)
    {
        auto n = makeNote (0, 60, i, 1);
        auto layer = groupLayer (4, 0, i / 3.0, (i + 1) / 3.0);
        layer.phraseStart = 0.0;
        layer.phraseLength = 3.0;
        layer.keyPitch = 60.0;
        n.exprLayers = { layer };
        ids.push_back (store.addNote (n));
    }

    auto base = store.copyNotes();
    ASSERT_EQ (base.size(), 3u);
    ASSERT_EQ (base[0].exprLayers.size(), 1u);
    std::map<int, ExprGroupBaseline> written;

    for (const auto id : ids)
        written[id] = { 4, 0.0, 3.0, 60.0, 0.0, 1.0 };

    // On the roll: the group moved 2 beats later and up 2 semitones, one note deleted
    for (const auto id : ids)
    {
        auto n = *NoteEdits::findNote (store, id);
        ASSERT_EQ (n.exprLayers.size(), 1u) << id;
        n.start += 2.0;
        n.pitch += 2;
        n.exprLayers.at (0).phraseStart = 2.0;
        n.exprLayers.at (0).keyPitch = 62.0;
        store.replaceNoteById (n);
    }

    store.removeNoteById (ids[2]);
    const auto version = store.getVersion();
    applyShapedNotesToSequence (store, base, {}, &written);
    ASSERT_EQ (base.size(), 2u);
    ASSERT_EQ (base[0].exprLayers.size(), 1u);

    EXPECT_EQ (store.getVersion() - version, 1u);
    ASSERT_EQ (base.size(), 2u);
    EXPECT_DOUBLE_EQ (base[0].exprLayers.at (0).phraseStart, 2.0);
    EXPECT_DOUBLE_EQ (base[0].exprLayers.at (0).keyPitch, 62.0);
    EXPECT_EQ (base[0].pitch, 62);
    EXPECT_DOUBLE_EQ (base[1].start, 3.0);
}

TEST (ExprWriteBack, HandSetVelocityWins)
{
    NoteSequence store;
    auto n = makeNote (0, 60, 0, 1);
    n.velocity = 40;
    auto layer = groupLayer (2, 3, 0.0, 1.0);
    n.exprLayers = { layer };
    const int id = store.addNote (n);
    auto base = store.copyNotes();

    // The shape had set 77; the user set 100 by hand and the live note lost its velocity layer
    auto live = *NoteEdits::findNote (store, id);
    live.exprLayers.clear();
    live.velocity = 100;
    store.replaceNoteById (live);

    applyShapedNotesToSequence (store, base, { { id, 77 } }, nullptr);
    EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 100);
    EXPECT_TRUE (base[0].exprLayers.empty());
}

//==============================================================================
// The tool on the roll

TEST_F (RollExpressionToolTest, EveryEndingLeavesTheNotesAsItShould)
{
    enum class Ending
    {
        apply,
        cancel,
        escape,
        reopenHidden,
        storeSwitch,
        editorClosed,
    };

    struct Case
    {
        Ending ending;
        const char* name;
        int undoSteps; ///< undo states the visit adds
        bool shaped; ///< the notes keep the shape
    } cases[] = {
        { Ending::apply, "Apply", 1, true },
        { Ending::cancel, "Cancel", 0, false },
        { Ending::escape, "Esc", 0, false },
        { Ending::reopenHidden, "reopened hidden window", 0, false },
        { Ending::storeSwitch, "store switch", 0, false },
        { Ending::editorClosed, "editor closed", 0, false },
    };

    for (const auto& c : cases)
    {
        NoteSequence own;
        auto canvas = std::make_unique<PianoRollEditor> (own);
        canvas->setSize (1046, 588);

        std::vector<int> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back (NoteEdits::addNoteAt (own, 60 + i, i, 1.0));

        canvas->getWorkingCopy().syncNotesFromStore();
        canvas->getSelection().setNoteIds (std::set<int> (ids.begin(), ids.end()));
        const auto before = factsOf (own);
        const int undo = own.getNumUndoStates();

        canvas->getTools().getExpressionTool().showExpressionTool();
        auto* w = canvas->getTools().getExpressionTool().getWindow();
        ASSERT_NE (w, nullptr) << c.name;

        // The default swell is previewed, and each change of the window publishes once
        const auto version = own.getVersion();
        w->setAmount (0, 0.5, true);
        EXPECT_EQ (own.getVersion() - version, 1u) << c.name;
        EXPECT_NE (factsOf (own), before) << c.name;

        NoteSequence other;

        switch (c.ending)
        {
            case Ending::apply:
                w->onApply();
                break;
            case Ending::cancel:
                w->onCancel();
                break;
            case Ending::escape:
                static_cast<juce::Component&> (*canvas).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                break;
            case Ending::reopenHidden:
                w->setVisible (false);
                canvas->getTools().getExpressionTool().showExpressionTool();
                ASSERT_NE (canvas->getTools().getExpressionTool().getWindow(), nullptr);
                canvas->getTools().getExpressionTool().getWindow()->onCancel();
                break;
            case Ending::storeSwitch:
                canvas->getPatternSwitch().setSequence (other, 0.0);
                break;
            case Ending::editorClosed:
                canvas.reset();
                break;
        }

        EXPECT_EQ (own.getNumUndoStates() - undo, c.undoSteps) << c.name;
        EXPECT_EQ (factsOf (own) != before, c.shaped) << c.name;

        if (canvas != nullptr)
            EXPECT_EQ (canvas->getTools().getExpressionTool().getWindow(), nullptr) << c.name;

        if (c.ending == Ending::apply)
        {
            // One Ctrl+Z puts the notes back exactly
            own.undo();
            EXPECT_EQ (factsOf (own), before);
        }
    }
}

TEST_F (RollExpressionToolTest, RollEditsMadeMeanwhileSurviveCancel)
{
    const auto ids = addPhrase();
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (tool().getPlanIds().size(), 4u);

    // On the roll: one note transposed, as an edit with its own undo step
    store.pushUndoState();
    auto moved = *NoteEdits::findNote (store, ids[1]);
    moved.pitch = 70;
    store.replaceNoteById (moved);

    // The undo state saved meanwhile holds the notes without the preview
    store.pushUndoState();
    window()->onCancel();

    const auto note = *NoteEdits::findNote (store, ids[1]);
    EXPECT_EQ (note.pitch, 70);
    EXPECT_TRUE (note.exprLayers.empty());
    EXPECT_EQ (layersWithGroup (tool().getNewGroupId()), 0);

    store.undo();
    for (const auto& n : store.copyNotes())
        EXPECT_TRUE (n.exprLayers.empty());
}

TEST_F (RollExpressionToolTest, ShapesWriteOneLayerPerNoteAndFlatShapesNothing)
{
    addPhrase();
    roll.getTools().getExpressionTool().showExpressionTool();
    const int group = tool().getNewGroupId();
    EXPECT_EQ (layersWithGroup (group), 4);

    // Another pass rewrites the same layers
    window()->setAmount (0, 0.3, true);
    EXPECT_EQ (layersWithGroup (group), 4);
    EXPECT_TRUE (tool().getInfo().group == 0);

    // A flat Scale shape on notes without a group writes nothing, and Apply adds no undo step
    window()->loadSettings (flatScaleShape());
    EXPECT_EQ (layersWithGroup (group), 0);
    const int undo = store.getNumUndoStates();
    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), undo);
    EXPECT_FALSE (tool().hasLastLayer());
}

TEST_F (RollExpressionToolTest, ApplyRemembersTheShapeAndAnUnchangedGroupAddsNoStep)
{
    addPhrase();
    roll.getTools().getExpressionTool().showExpressionTool();
    window()->setAmount (0, 0.4, true);
    window()->onApply();
    ASSERT_TRUE (tool().hasLastLayer());
    EXPECT_DOUBLE_EQ (tool().getLastLayer().depth, 0.4);

    // Reopened on the group: its shape loads; Apply without a change is no undo step
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_GT (tool().getInfo().group, 0);
    EXPECT_DOUBLE_EQ (window()->getSettings().depth, 0.4);
    const int undo = store.getNumUndoStates();
    const auto before = factsOf (store);
    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), undo);
    EXPECT_EQ (factsOf (store), before);
}

TEST_F (RollExpressionToolTest, VelocityShapesKeepTheUnshapedVelocityForCancel)
{
    const auto ids = addPhrase (2);
    roll.getExpressionPanel().showNoteLane (0);
    roll.setExpressionPanelOpen (true);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getSettings().target, 3);

    auto spec = window()->getSettings();
    spec.combine = toInt (ExprCombine::add);
    window()->loadSettings (spec);
    const auto shaped = *NoteEdits::findNote (store, ids[0]);
    ASSERT_FALSE (shaped.exprLayers.empty());
    EXPECT_EQ (shaped.exprLayers[0].baseVelocity, 90);

    window()->onCancel();
    EXPECT_EQ (NoteEdits::findNote (store, ids[0])->velocity, 90);
    EXPECT_TRUE (NoteEdits::findNote (store, ids[0])->exprLayers.empty());
}

TEST_F (RollExpressionToolTest, BakeWritesTheShapeIntoTheLaneAsItSoundsInOneStepAndOnePublish)
{
    const auto ids = addPhrase (3);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);

    auto spec = window()->getSettings();
    spec.target = 0;
    spec.combine = toInt (ExprCombine::add);
    spec.shape = { point (0.0, -0.6), point (0.5, -0.1), point (1.0, -0.4) };
    window()->loadSettings (spec);
    const auto previewed = store.copyNotes();
    const int undo = store.getNumUndoStates();

    EXPECT_EQ (publishesOf ([this] { window()->onBake(); }), 1u);
    EXPECT_EQ (window(), nullptr) << "Bake closes the tool";
    EXPECT_EQ (store.getNumUndoStates(), undo + 1);

    for (const auto& shaped : previewed)
    {
        const auto baked = *NoteEdits::findNote (store, shaped.id);
        EXPECT_TRUE (baked.exprLayers.empty());
        EXPECT_TRUE (baked.pressureEdited);
        ASSERT_GE (baked.pressurePoints.size(), 2u);

        // The note's own curve sounds as the shape did over the flat pressure at 1.0
        for (int i = 0; i <= 20; ++i)
            EXPECT_NEAR (baked.laneValueAtT (0, i / 20.0, false), shaped.laneValueAtT (0, i / 20.0, true), 0.005)
                << shaped.id << " t " << i / 20.0;
    }

    EXPECT_TRUE (tool().hasLastLayer());

    // One Ctrl+Z: the notes as they were before the tool opened
    store.undo();
    for (const int id : ids)
    {
        const auto n = *NoteEdits::findNote (store, id);
        EXPECT_FALSE (n.pressureEdited);
        EXPECT_TRUE (n.exprLayers.empty());
        EXPECT_EQ (n.pressurePoints.size(), 2u) << "the lane as it was added";
    }
}

TEST_F (RollExpressionToolTest, BakingAVelocityShapeKeepsTheShapedVelocityAndDropsTheGroup)
{
    const auto ids = addPhrase (2);
    roll.getExpressionPanel().showNoteLane (0);
    roll.setExpressionPanelOpen (true);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    auto spec = window()->getSettings();
    ASSERT_EQ (spec.target, 3);
    spec.combine = toInt (ExprCombine::add);
    spec.shape = { point (0.0, 0.2), point (1.0, 0.2) };
    window()->loadSettings (spec);
    window()->onApply();
    const auto shaped = store.copyNotes();
    ASSERT_FALSE (shaped[0].exprLayers.empty());
    const int group = shaped[0].exprLayers[0].group;
    ASSERT_GT (group, 0);

    // Reopened on the group: Bake leaves the velocity the shape gave, without the layer
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    const int undo = store.getNumUndoStates();
    window()->onBake();
    EXPECT_EQ (store.getNumUndoStates(), undo + 1);
    EXPECT_EQ (layersWithGroup (group), 0);

    for (const auto& before : shaped)
        EXPECT_EQ (NoteEdits::findNote (store, before.id)->velocity, before.velocity);

    EXPECT_NE (shaped[1].velocity, 90) << "the shape changed the velocity";
    store.undo();
    EXPECT_EQ (layersWithGroup (group), 2);
    EXPECT_EQ (NoteEdits::findNote (store, ids[1])->velocity, shaped[1].velocity);
}

TEST_F (RollExpressionToolTest, BakeWithNothingPlannedLeavesNoUndoStep)
{
    const auto ids = addPhrase (2);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);

    // Every note the tool holds is deleted on the roll meanwhile
    store.pushUndoState();
    for (const int id : ids)
        store.removeNoteById (id);

    const int undo = store.getNumUndoStates();
    window()->onBake();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), undo);
    EXPECT_EQ (store.copyNotes().size(), 0u);
}

TEST_F (RollExpressionToolTest, RemoveGroupGivesTheVelocityBackAndLeavesOtherGroups)
{
    const auto ids = addPhrase (2);

    // A pressure group first, then a velocity group on the same notes
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    window()->setAmount (0, 0.5, true);
    window()->onApply();
    const int pressureGroup = store.copyNotes()[0].exprLayers.at (0).group;

    roll.getExpressionPanel().showNoteLane (0);
    roll.setExpressionPanelOpen (true);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    auto spec = window()->getSettings();
    spec.target = 3;
    spec.combine = toInt (ExprCombine::add);
    spec.shape = { point (0.0, 0.2), point (1.0, 0.2) };
    window()->loadSettings (spec);
    window()->onApply();
    ASSERT_NE (NoteEdits::findNote (store, ids[1])->velocity, 90);

    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    ASSERT_EQ (window()->getSettings().target, 3);
    const int velocityGroup = tool().getInfo().group;
    ASSERT_GT (velocityGroup, 0);
    ASSERT_NE (velocityGroup, pressureGroup);

    const int undo = store.getNumUndoStates();
    EXPECT_EQ (publishesOf ([this] { window()->onRemoveGroup(); }), 1u);
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), undo + 1);
    EXPECT_EQ (layersWithGroup (velocityGroup), 0);
    EXPECT_EQ (layersWithGroup (pressureGroup), 2) << "the pressure shape stays";

    for (const int id : ids)
        EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 90);

    store.undo();
    EXPECT_EQ (layersWithGroup (velocityGroup), 2);

    // Without a group on the lane Remove is Cancel: no undo step
    addPhrase (1);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    const int undoNow = store.getNumUndoStates();
    window()->onRemoveGroup();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), undoNow);
}

TEST_F (RollExpressionToolTest, OpeningGuardsAndPlacement)
{
    // Nothing selected, nothing pressed: a toast, no window
    addPhrase();
    roll.getSelection().clearNotes();
    roll.getTools().getExpressionTool().showExpressionTool();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll.getToast().getTitle(), "Expression");

    // The note last pressed is shaped and selected; notes in the left half put the window at the right
    const int pressed = store.copyNotes()[1].id;
    roll.getSelection().setPrimaryId (pressed);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (roll.getSelection().containsNote (pressed));
    EXPECT_EQ (tool().getNoteIds(), std::set<int> { pressed });
    const int w = window()->getWidth(), h = window()->getHeight();
    EXPECT_EQ (window()->getX(), std::min (1046 - 56 - w, std::max (1046 - w - 10, 10)));
    // Placed with the tool's 480 px height; the window then sets its own height from its layout
    const int placedH = 480;
    EXPECT_EQ (window()->getY(), std::max (30, std::min (588 - placedH - 70, std::max (588 - placedH - 10, 30))));
    EXPECT_GT (h, 0);

    // A window the user dragged is remembered (and pulled back inside a smaller roll)
    window()->setTopLeftPosition (600, 90);
    const auto dragged = window()->getPosition();
    ASSERT_EQ (dragged.x, 600);
    window()->onCancel();
    EXPECT_EQ (RollExpressionTool::getRememberedPosition(), dragged);
    roll.setSize (800, 588);
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getX(), 800 - w - 10);
    window()->onCancel();

    // A window that was not dragged keeps the remembered position
    EXPECT_EQ (RollExpressionTool::getRememberedPosition(), dragged);
}

TEST_F (RollExpressionToolTest, LaneSwitchesAskFirstWithUnappliedChanges)
{
    addPhrase();
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getSettings().target, 0);

    // Velocity without unapplied changes: the window and the panel switch
    EXPECT_TRUE (tool().requestExpressionLane (3));
    EXPECT_EQ (window()->getSettings().target, 3);
    EXPECT_EQ (roll.getExpressionPanel().getTab(), 0);
    EXPECT_FALSE (window()->edited);

    // After an edit another lane is refused with a toast naming the lane
    window()->setAmount (0, 0.2, true);
    EXPECT_TRUE (tool().isExprLaneBlocked (1));
    EXPECT_FALSE (tool().requestExpressionLane (1));
    EXPECT_EQ (roll.getToast().getTitle(), "Expression: Velocity has unapplied changes");
    EXPECT_EQ (window()->getSettings().target, 3);
    EXPECT_EQ (juce::Colour (tool().exprTargetColour()), juce::Colour (0xffff4d3a));
}

TEST_F (RollExpressionToolTest, OpensOnTheLaneAndGroupTheNotesCarry)
{
    const auto ids = addPhrase (2);

    for (const auto id : ids)
    {
        auto n = *NoteEdits::findNote (store, id);
        auto layer = groupLayer (9, 1, 0.0, 1.0);
        layer.depth = 0.6;
        n.exprLayers = { layer };
        store.replaceNoteById (n);
    }

    // The panel shows pressure: only pressure is tried, and the notes have no pressure group
    roll.getExpressionPanel().showNoteLane (1);
    roll.setExpressionPanelOpen (true);
    roll.getTools().getExpressionTool().showExpressionTool();
    EXPECT_EQ (window()->getSettings().target, 0);
    EXPECT_EQ (tool().getInfo().group, 0);
    window()->onCancel();

    // With the panel closed the slide group wins, with its shape; the lane area opens with its animation
    roll.setExpressionPanelOpen (false);
    roll.getPlayback().setTimerInterval (0);
    roll.getTools().getExpressionTool().showExpressionTool();
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen() || roll.getExpressionPanel().isOpen());
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);
    EXPECT_NE (roll.getPlayback().getAnimationStartMs(), 0u);
    EXPECT_EQ (window()->getSettings().target, 1);
    EXPECT_EQ (tool().getInfo().group, 9);
    EXPECT_DOUBLE_EQ (window()->getSettings().depth, 0.6);
    EXPECT_EQ (roll.getExpressionPanel().getTab(), 2);
    window()->onCancel();
}

TEST_F (RollExpressionToolTest, StackFollowerTargetsTheMateHoldingTheShape)
{
    const auto ids = addPhrase (2);
    auto holder = *NoteEdits::findNote (store, ids[0]);
    auto follower = *NoteEdits::findNote (store, ids[1]);
    holder.stackGroup = follower.stackGroup = 5;
    holder.exprLayers = { groupLayer (4, 0, 0.0, 1.0) };
    follower.exprLayers = { groupLayer (-4, 0, 0.0, 1.0) };
    store.replaceNoteById (holder);
    store.replaceNoteById (follower);
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getSelection().setNoteIds ({ ids[1] });
    EXPECT_EQ (tool().effectiveExprSelection(), std::set<int> { ids[0] });
}

TEST_F (RollExpressionToolTest, ReplacedPatternClosesWithoutWriting)
{
    addPhrase();
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);

    NoteSequence::NoteList replacement { makeNote (0, 40, 0, 2) };
    store.replaceAllNotes (replacement);
    EXPECT_FALSE (tool().shapeExpressionNotes());
    EXPECT_EQ (window(), nullptr);
    ASSERT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_TRUE (store.copyNotes()[0].exprLayers.empty());
}

TEST_F (RollExpressionToolTest, AddedNotesJoinTheGroup)
{
    const auto ids = addPhrase (4);
    roll.getSelection().setNoteIds ({ ids[0], ids[1] });
    roll.getTools().getExpressionTool().showExpressionTool();
    window()->onApply();
    const int group = NoteEdits::findNote (store, ids[0])->exprLayers.at (0).group;

    roll.getSelection().setNoteIds ({ ids[0] });
    roll.getTools().getExpressionTool().showExpressionTool();
    EXPECT_EQ (tool().getInfo().group, group);
    const auto publishes = publishesOf ([&] { tool().addNotesToExpressionTool ({ ids[2], ids[3] }, true); });
    EXPECT_EQ (publishes, 1u);
    EXPECT_EQ (tool().getInfo().joiningCount, 2);
    EXPECT_EQ (layersWithGroup (group), 4);
    EXPECT_EQ (tool().getUndoLog().back(), 'A');

    const int undo = store.getNumUndoStates();
    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (layersWithGroup (group), 4);
}

TEST_F (RollExpressionToolTest, UndoKeysStepRollEditsWindowEditsAndAddedNotesInTheirOrder)
{
    const auto ids = addPhrase (4);
    roll.getSelection().setNoteIds ({ ids[0], ids[1] });
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_NE (window(), nullptr);
    const auto key = [this] (bool redo)
    {
        return static_cast<juce::Component&> (roll).keyPressed (
            redo ? juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)
                 : juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    };
    const auto pitchOf = [this] (int id) { return NoteEdits::findNote (store, id)->pitch; };
    const auto depthBefore = window()->getSettings().depth;

    // Two edits on the roll, each with its own undo step, then one in the window
    for (const int pitch : { 70, 72 })
    {
        store.pushUndoState();
        auto moved = *NoteEdits::findNote (store, ids[1]);
        moved.pitch = pitch;
        store.replaceNoteById (moved);
    }

    window()->setAmount (0, 0.3, false);
    ASSERT_NE (window()->getSettings().depth, depthBefore);
    const int group = tool().getNewGroupId();

    // The first Ctrl+Z steps the window's settings, the next two the roll's edits; the shape stays on the notes
    ASSERT_TRUE (key (false));
    EXPECT_EQ (window()->getSettings().depth, depthBefore);
    EXPECT_EQ (pitchOf (ids[1]), 72);
    ASSERT_TRUE (key (false));
    EXPECT_EQ (pitchOf (ids[1]), 70);
    ASSERT_TRUE (key (false));
    EXPECT_EQ (pitchOf (ids[1]), 61);
    EXPECT_EQ (layersWithGroup (group), 2);
    ASSERT_NE (window(), nullptr);

    // An empty history takes the key and changes nothing
    const auto facts = factsOf (store);
    ASSERT_TRUE (key (false));
    EXPECT_EQ (factsOf (store), facts);

    // Ctrl+Y makes them again in the same order
    ASSERT_TRUE (key (true));
    EXPECT_EQ (pitchOf (ids[1]), 70);
    ASSERT_TRUE (key (true));
    EXPECT_EQ (pitchOf (ids[1]), 72);
    ASSERT_TRUE (key (true));
    EXPECT_DOUBLE_EQ (window()->getSettings().depth, 0.3);
    EXPECT_EQ (layersWithGroup (group), 2);

    // Notes added to the tool leave it and the preview on Ctrl+Z, and come back on Ctrl+Y
    tool().addNotesToExpressionTool ({ ids[2], ids[3] }, true);
    EXPECT_EQ (layersWithGroup (group), 4);
    ASSERT_TRUE (key (false));
    EXPECT_EQ (layersWithGroup (group), 2);
    EXPECT_EQ (tool().getNoteIds().count (ids[2]), 0u);
    EXPECT_TRUE (NoteEdits::findNote (store, ids[3])->exprLayers.empty());
    ASSERT_TRUE (key (true));
    EXPECT_EQ (layersWithGroup (group), 4);
    EXPECT_EQ (tool().getNoteIds().count (ids[2]), 1u);

    // Cancel still leaves the notes as the roll left them
    window()->onCancel();
    EXPECT_EQ (layersWithGroup (group), 0);
    EXPECT_EQ (pitchOf (ids[1]), 72);
}

TEST_F (RollExpressionToolTest, TheAddChipOffersSelectedNotesOutsideTheShapeAndAddsThemOnAClick)
{
    const auto ids = addPhrase (4);
    roll.getSelection().setNoteIds ({ ids[0], ids[1] });
    roll.getTools().getExpressionTool().showExpressionTool();
    window()->onApply();
    const int group = NoteEdits::findNote (store, ids[0])->exprLayers.at (0).group;
    roll.getTools().getExpressionTool().showExpressionTool();
    ASSERT_EQ (tool().getInfo().group, group);

    // The shape's own notes get no chip
    roll.getHeartbeat().tick();
    EXPECT_EQ (tool().getAddChip(), nullptr);

    // One extra note: "Add to Group n" in the pressure colour, 6 pixels above it
    roll.getSelection().setNoteIds ({ ids[0], ids[2] });
    roll.getHeartbeat().tick();
    auto* chip = tool().getAddChip();
    ASSERT_NE (chip, nullptr);
    EXPECT_EQ (chip->getLabel(), "Add to Group " + juce::String (group));
    EXPECT_EQ (chip->getParentComponent(), &roll);
    const auto& view = roll.getViewport();
    EXPECT_EQ (chip->getY(), juce::roundToInt (view.noteNumberToY (62) - (float) chip->getHeight() - 6.0f));
    EXPECT_EQ (chip->getX(), (int) std::lround (view.beatToX (2.0)));
    const auto picture = testsupport::paintComponent (*chip);
    EXPECT_EQ (picture.getPixelAt (chip->getWidth() / 2, 0).getRed(), juce::Colour (0xffffc93c).getRed());

    // An unchanged view keeps the chip; a scroll of the wheel lays it out again beside the note
    roll.getHeartbeat().tick();
    EXPECT_EQ (tool().getAddChip(), chip);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.5f;
    static_cast<juce::Component&> (roll).mouseWheelMove (testsupport::moveEventAt (roll, { 600.0f, 300.0f }), wheel);
    ASSERT_NE (view.noteNumberToY (62), (float) chip->getBottom() + 6.0f);
    roll.getHeartbeat().tick();
    chip = tool().getAddChip();
    ASSERT_NE (chip, nullptr);
    EXPECT_EQ (chip->getY(), juce::roundToInt (view.noteNumberToY (62) - (float) chip->getHeight() - 6.0f));

    // A click adds the note to the shape (one step of the tool's history); the chip goes at the next tick
    chip->mouseDown (testsupport::mouseEventAt (*chip, chip->getLocalBounds().getCentre().toFloat()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (layersWithGroup (group), 3);
    EXPECT_EQ (tool().getUndoLog().back(), 'A');
    roll.getHeartbeat().tick();
    EXPECT_EQ (tool().getAddChip(), nullptr);

    // Ctrl+Z takes the note out again and the chip offers it once more
    ASSERT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (layersWithGroup (group), 2);
    roll.getHeartbeat().tick();
    ASSERT_NE (tool().getAddChip(), nullptr);

    // Notes that carry another group on the lane are moved; closing the tool takes the chip away
    auto other = *NoteEdits::findNote (store, ids[3]);
    other.exprLayers.push_back (groupLayer (group + 5, 0, 0.0, 1.0));
    store.replaceNoteById (other);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ ids[0], ids[2], ids[3] });
    roll.getHeartbeat().tick();
    ASSERT_NE (tool().getAddChip(), nullptr);
    EXPECT_EQ (tool().getAddChip()->getLabel(), "Move 2 notes to Group " + juce::String (group));
    window()->onCancel();
    roll.getHeartbeat().tick();
    EXPECT_EQ (tool().getAddChip(), nullptr);
}

TEST_F (RollExpressionToolTest, JoinAndUnlinkAreOneStepEachAndSurviveCancel)
{
    const auto ids = addPhrase (4);
    roll.getSelection().setNoteIds ({ ids[0], ids[1], ids[2] });
    roll.getTools().getExpressionTool().showExpressionTool();
    window()->onApply();
    const int group = NoteEdits::findNote (store, ids[0])->exprLayers.at (0).group;

    // Unlink one of the three
    roll.getSelection().setNoteIds ({ ids[0], ids[1], ids[2] });
    roll.getTools().getExpressionTool().showExpressionTool();
    roll.getSelection().setNoteIds ({ ids[2] });
    int undo = store.getNumUndoStates();
    tool().unlinkExprGroup (true);
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (roll.getToast().getTitle(), "Unlinked 1 note");
    const int fresh = NoteEdits::findNote (store, ids[2])->exprLayers.at (0).group;
    EXPECT_NE (fresh, group);
    window()->onCancel();
    EXPECT_EQ (NoteEdits::findNote (store, ids[2])->exprLayers.at (0).group, fresh);
    EXPECT_EQ (NoteEdits::findNote (store, ids[0])->exprLayers.at (0).group, group);

    // The fourth note joins the first group through the menu's action
    roll.getSelection().setNoteIds ({ ids[3] });
    roll.getTools().getExpressionTool().showExpressionTool();
    const auto rows = tool().listOtherGroups();
    ASSERT_FALSE (rows.empty());
    EXPECT_TRUE (rows.front().second.startsWith ("Group " + juce::String (std::min (group, fresh))));
    undo = store.getNumUndoStates();
    tool().joinExprGroup (group);
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (roll.getToast().getTitle(), "Joined Group " + juce::String (group));
    window()->onCancel();
    EXPECT_EQ (NoteEdits::findNote (store, ids[3])->exprLayers.at (0).group, group);
    EXPECT_EQ (layersWithGroup (group), 3);
}

// The group menu, item by item, over two groups and a note in neither: each group, picked through the menu's own
// answer, takes the note in (one undo step) and says so
TEST_F (RollExpressionToolTest, EveryItemOfTheGroupMenuJoinsItsGroup)
{
    const auto ids = addPhrase (5);
    std::vector<int> groups;

    for (const auto& members : { std::set<int> { ids[0], ids[1] }, std::set<int> { ids[2], ids[3] } })
    {
        roll.getSelection().setNoteIds (members);
        tool().showExpressionTool();
        window()->onApply();
        groups.push_back (NoteEdits::findNote (store, *members.begin())->exprLayers.at (0).group);
    }

    ASSERT_NE (groups[0], groups[1]);
    roll.getSelection().setNoteIds ({ ids[4] });
    tool().showExpressionTool();
    const auto items = testsupport::walkableMenuItems (tool().buildExprGroupMenu());
    window()->onCancel();
    ASSERT_EQ (items.size(), 2u);

    for (const auto& [id, text] : items)
    {
        roll.getSelection().setNoteIds ({ ids[4] });
        tool().showExpressionTool();
        const int undo = store.getNumUndoStates();
        tool().joinExprGroup (id);
        EXPECT_EQ (store.getNumUndoStates() - undo, 1) << text;
        EXPECT_EQ (roll.getToast().getTitle(), "Joined Group " + juce::String (id)) << text;
        window()->onCancel();
        EXPECT_EQ (NoteEdits::findNote (store, ids[4])->exprLayers.at (0).group, id) << text;
    }
}

TEST_F (RollExpressionToolTest, AClosedWindowWaitingForDeletionCallsNothingBack)
{
    NoteSequence own;
    auto canvas = std::make_unique<PianoRollEditor> (own);
    canvas->setSize (1046, 588);
    const int id = NoteEdits::addNoteAt (own, 60, 0.0, 1.0);
    canvas->getWorkingCopy().syncNotesFromStore();
    canvas->getSelection().setNoteIds ({ id });
    canvas->getTools().getExpressionTool().showExpressionTool();
    auto* closed = canvas->getTools().getExpressionTool().getWindow();
    ASSERT_NE (closed, nullptr);
    closed->onCancel();

    // Its deletion is posted: until then its timer or a menu may still call back, even after the roll is gone
    const auto facts = factsOf (own);
    closed->setAmount (0, 0.3, true);
    closed->commitHistory (true);
    EXPECT_TRUE (canvas->getTools().getExpressionTool().getUndoLog().empty());
    canvas.reset();
    closed->setAmount (0, 0.6, true);
    closed->commitHistory (true);
    closed->onApply();
    EXPECT_EQ (factsOf (own), facts);
}

TEST (RollExpressionWriteBack, MovedNotesReplaceTheirIdsInOnePublish)
{
    NoteSequence store;
    std::vector<int> ids;

    for (int i = 0; i < 4; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 60 + i, i * 1.0, 0.5));

    // Two notes of a link group go through the store's replace, the others are moved in
    for (const int id : { ids[2], ids[3] })
    {
        auto note = *NoteEdits::findNote (store, id);
        note.stackGroup = 7;
        store.replaceNoteById (id, note);
    }

    NoteSequence::NoteList shaped;

    for (const int id : ids)
    {
        auto note = *NoteEdits::findNote (store, id);
        note.velocity = 30 + id % 50;
        note.exprLayers.emplace_back();
        note.exprLayers.back().group = 3;
        shaped.push_back (note);
    }

    shaped.push_back (NoteData {}); // an id the store does not hold
    shaped.back().id = 99999;
    const auto expected = shaped;

    const auto before = store.getVersion();
    EXPECT_EQ (moveNotesIntoSequence (store, std::move (shaped)), 4);
    EXPECT_EQ (store.getVersion() - before, 1u);
    EXPECT_EQ (NoteEdits::noteCount (store), 4);

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto live = NoteEdits::findNote (store, ids[i]);
        ASSERT_TRUE (live.has_value());
        EXPECT_EQ (live->velocity, expected[i].velocity);
        EXPECT_EQ (live->exprLayers, expected[i].exprLayers);
        EXPECT_EQ (live->stackGroup, i >= 2 ? 7 : 0) << i;
    }
}

//==============================================================================
namespace
{
/** The Expression tool on a context: the fixture's surface as the window's parent, with a hover and an
    expression panel of its own.
*/
class ExpressionToolOnAContext : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
        RollExpressionTool::forgetRememberedPosition();
    }

    void TearDown() override { RollExpressionTool::forgetRememberedPosition(); }

    std::vector<int> groupsOn (int id)
    {
        const auto note = NoteEdits::findNote (store, id);
        std::vector<int> groups;
        for (const auto& layer : note->exprLayers)
            groups.push_back (layer.group);
        return groups;
    }

    RollHover hover;
    RollExpressionPanel panel;
    RollToolWindows windows;
    RollExpressionTool tool { context, windows, playback, surface, hover, panel, viewport };
};
} // namespace

TEST_F (ExpressionToolOnAContext, AShapeAppliedToTheSelectedNotesIsOneUndoStepWithoutACanvas)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 60 + i, i, 1.0));

    document.syncNotesFromStore();
    selection.setNoteIds ({ ids[0], ids[2] });
    const auto before = factsOf (store);
    const int undo = store.getNumUndoStates();

    // The tool opens on the selection, its window on the surface, the lane panel opened on its lane
    tool.showExpressionTool();
    auto* w = tool.getWindow();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getParentComponent(), &surface);
    EXPECT_TRUE (panel.isOpen());
    EXPECT_EQ (viewport.getDockSlide(), 1.0f);
    EXPECT_EQ (tool.getNoteIds(), (std::set<int> { ids[0], ids[2] }));

    // The preview shapes exactly the selected notes, one publish per change
    const int group = tool.getNewGroupId();
    const auto version = store.getVersion();
    w->setAmount (0, 0.5, true);
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (groupsOn (ids[0]), std::vector<int> { group });
    EXPECT_TRUE (groupsOn (ids[1]).empty());
    EXPECT_EQ (groupsOn (ids[2]), std::vector<int> { group });

    // Apply keeps the shape as one undo step and closes the window; the working copy follows the store
    hover.marks().modePill = 2;
    w->onApply();
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (tool.getWindow(), nullptr);
    EXPECT_EQ (surface.getNumChildComponents(), 0);
    EXPECT_EQ (hover.marks().modePill, -1);
    EXPECT_EQ (groupsOn (ids[2]), std::vector<int> { group });
    EXPECT_EQ (document.notes.size(), 3u);
    for (const auto& note : document.notes)
        EXPECT_EQ (note.exprLayers.size(), note.id == ids[1] ? 0u : 1u);

    // One undo puts the notes back exactly
    store.undo();
    EXPECT_EQ (factsOf (store), before);
}
