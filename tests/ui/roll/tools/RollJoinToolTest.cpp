/*
 * Runs GoogleTest cases against a real roll editor on its own note store, joining notes and pitch
 * points by the J key, the quick action, the menus, the settings window and direct calls. Results
 * are read back mostly from the store: its version counts publishes, its undo states count steps,
 * and the sorted pitches show which notes are left. Selection and toast show what the user would
 * see. Notes written straight to the store are followed by a sync of the working copy in most
 * cases, before the selection or the tool relies on them. Settings live in the tool, so a case
 * that needs Plain or a certain voice mode sets it first.
 */
#include "ui/roll/tools/RollJoinTool.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/QuantizeDialog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolljointooltest
{
namespace
{
/** A roll on its own store with a C major chord followed by a D minor chord, all selected. */
class RollJoinToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);

        // Six one-beat notes: 60, 64, 67 at beat 0 and 62, 65, 69 at beat 1, so each chord tone
        // ends exactly where the next chord starts. Adding them this way pushes no undo step,
        // which is why the cases can count from zero.
        for (const auto& [pitch, start] :
             { std::pair { 60, 0.0 }, { 64, 0.0 }, { 67, 0.0 }, { 62, 1.0 }, { 65, 1.0 }, { 69, 1.0 } })
            ids.insert (NoteEdits::addNoteAt (store, pitch, start, 1.0));

        // The notes went into the store behind the editor's back, so the working copy is brought
        // level before the selection names their ids.
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds (ids);
        // The set is ordered, so this is the lowest id; the cases use the same expression whenever
        // they need one certain note.
        roll->getSelection().setPrimaryId (*ids.begin());
    }

    RollJoinTool& join() { return roll->getToolLaunchers().getJoinTool(); }
    // Reads the owning pointer afresh on each call and gives null once the window is closed, so a
    // case can check for closing without holding a dangling pointer.
    JoinSettingsDialog* window() { return roll->getToolWindows().joinSettingsDialog.get(); }
    // Goes through the base class, where keyPressed is public, and returns whether the editor
    // consumed the key.
    bool key (const juce::KeyPress& k) { return static_cast<juce::Component&> (*roll).keyPressed (k); }

    // Sorted, so that comparisons don't depend on the order in which the store holds the notes;
    // duplicates are kept.
    std::vector<int> pitches()
    {
        std::vector<int> result;

        for (const auto& n : store.copyNotes())
            result.push_back (n.pitch);

        std::sort (result.begin(), result.end());
        return result;
    }

    // Declared before the editor built on it, so it is destroyed after the editor.
    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    std::set<int> ids;
};
} // namespace

TEST_F (RollJoinToolTest, TheJoinKeyJoinsEachVoiceInOnePublishAndOneUndoStepThatBringsBackTheChords)
{
    roll->getFollow().setMode (3);
    roll->getFollow().setNoteId (*ids.begin());
    // Taken after all setup writes, so the difference below counts the join's publishes alone.
    const auto before = store.getVersion();
    ASSERT_TRUE (key (juce::KeyPress ('j', 0, 'j')));

    EXPECT_EQ (store.getVersion(), before + 1) << "remove, add and the curves in one publish";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (pitches(), std::vector<int> ({ 60, 64, 67 })) << "Smart voices: one gliding note per voice";
    EXPECT_EQ (roll->getSelection().noteCount(), 3u);
    EXPECT_TRUE (roll->getSelection().containsNote (roll->getFollow().getNoteId()))
        << "the camera follows the joined note of the followed source";

    for (const auto& n : store.copyNotes())
    {
        // One beat from each chord: the joined note runs from beat 0 to beat 2.
        EXPECT_DOUBLE_EQ (n.length, 2.0);
        // Must stop the case when empty, because back() on an empty vector is undefined.
        ASSERT_FALSE (n.pitchPoints.empty());
        // The voices go 60 to 62, 64 to 65 and 67 to 69, so the smallest rise is 1 and a bound of
        // 0.9 holds for all three.
        EXPECT_GT (n.pitchPoints.back().value, 0.9) << "each voice glides up to its second chord tone";
    }

    store.undo();
    EXPECT_EQ (pitches(), std::vector<int> ({ 60, 62, 64, 65, 67, 69 }));

    // Plain folds the whole selection into one note; the quick action runs the same join
    roll->getWorkingCopy().syncNotesFromStore();
    // The undo restores the notes under their old ids, so the fixture's set can select them again.
    roll->getSelection().setNoteIds (ids);
    join().getSettings().smartVoices = false;
    roll->getToolLaunchers().runQuickAction (3);
    EXPECT_EQ (pitches(), std::vector<int> ({ 60 }));
    // One, not two: the undo took the count back to zero before this join added its own step.
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollJoinToolTest, OneNoteJoinsNothingAndLeavesNoUndoStep)
{
    roll->getSelection().setNoteIds ({ *ids.begin() });
    // The key counts as handled even though there is nothing to join.
    ASSERT_TRUE (key (juce::KeyPress ('j', 0, 'j')));
    EXPECT_EQ (store.getNumUndoStates(), 0);

    roll->getToolLaunchers().runQuickAction (3);
    EXPECT_EQ (roll->getToast().getTitle(), "Join");
    EXPECT_EQ (roll->getToast().getText(), "Select two or more notes to join them.");
    EXPECT_EQ (NoteEdits::noteCount (store), 6);

    // joinNotes itself: fewer than two notes join nothing; two give one new note, without an undo step
    auto& launchers = roll->getToolLaunchers();
    const auto copies = store.copyNotes();
    // A result of -1 means that no note was made; a real id is above zero, as the next call shows.
    EXPECT_EQ (launchers.joinNotes ({ copies[0] }, 1), -1);
    const int joinedId = launchers.joinNotes ({ copies[0], copies[3] }, 1);
    EXPECT_GT (joinedId, 0);
    // Six notes less the two sources plus the joined one.
    EXPECT_EQ (NoteEdits::noteCount (store), 5);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    // joinNotes left no undo step to go back through, so the saved copies restore the six notes,
    // ids included.
    store.setNotes (copies);
    roll->getWorkingCopy().syncNotesFromStore();

    // Two lone voices (notes far apart in pitch and time) join nothing: the step is given back
    roll->getSelection().setNoteIds ({ *ids.begin(), *ids.rbegin() });
    // Two notes are selected, so a plain count check would let them pass; it is the split into
    // voices that leaves each one alone.
    join().getSettings().smartVoices = true;
    auto far = NoteEdits::findNote (store, *ids.rbegin());
    ASSERT_TRUE (far.has_value());
    NoteEdits::moveNote (store, far->id, 100, 0.0);
    join().quickJoin();
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (NoteEdits::noteCount (store), 6);
}

TEST_F (RollJoinToolTest, JOnAChordWithSmartVoicesJoinsNothingAndSaysWhy)
{
    // The first chord alone: three notes that start together are three voices of one note each
    std::set<int> chord;

    // Comparing doubles exactly works here because the start was given as the literal 0.0 and not
    // computed.
    for (const auto& n : store.copyNotes())
        if (n.start == 0.0)
            chord.insert (n.id);

    roll->getSelection().setNoteIds (chord);
    join().getSettings().smartVoices = true;
    ASSERT_TRUE (key (juce::KeyPress ('j', 0, 'j')));

    EXPECT_EQ (NoteEdits::noteCount (store), 6);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (roll->getToast().getTitle(), "Nothing to join");
    // Only the key words are checked: the text must name the mode that would join the chord and
    // the shortcut to its settings, while the rest of the wording may change.
    EXPECT_TRUE (roll->getToast().getText().contains ("Plain")) << roll->getToast().getText();
    EXPECT_TRUE (roll->getToast().getText().contains ("Ctrl+J")) << roll->getToast().getText();

    // Plain joins the chord into one note
    join().getSettings().smartVoices = false;
    // The failed join kept the selection, so the same key now works on the same three notes.
    ASSERT_TRUE (key (juce::KeyPress ('j', 0, 'j')));
    // Six less three plus one.
    EXPECT_EQ (NoteEdits::noteCount (store), 4);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollJoinToolTest, TheMenusJoinNotesAndPointsAndVanishedPointsLeaveNoUndoStep)
{
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::join, *ids.begin());
    // The case leaves the settings alone, so this also relies on Smart voices being the default:
    // two chords of three give three notes.
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Three points of one note become one at their mean
    const int id = NoteEdits::addNoteAt (store, 48, 4.0, 1.0);
    NoteEdits::setPitchPoints (
        store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.2, 2.0), CurvePoint (0.4, 4.0), CurvePoint (1.0, 0.0) });
    roll->getWorkingCopy().syncNotesFromStore();
    // Points are named by note id and index. Indices 1 and 2 are the inner points at 0.2 and 0.4;
    // the end points stay out of the join.
    roll->getSelection().setPoints ({ { id, 1 }, { id, 2 } });
    NoteMenuContext clicked;
    clicked.clickedNoteId = id;
    roll->getCommands().getNoteMenu().handleNoteMenuResult (notemenu::joinPoints, clicked);
    auto joined = NoteEdits::findNote (store, id);
    ASSERT_TRUE (joined.has_value());
    // Four points less two plus the mean one: t is (0.2 + 0.4) / 2 = 0.3 and the value is (2 + 4)
    // / 2 = 3.
    ASSERT_EQ (joined->pitchPoints.size(), 3u);
    EXPECT_NEAR (joined->pitchPoints[1].t, 0.3, 1e-9);
    EXPECT_NEAR (joined->pitchPoints[1].value, 3.0, 1e-9);
    // One step from the chord join and one from the points; adding the note and setting its curve
    // in between pushed none.
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_TRUE (roll->getSelection().containsPoint (id, 1));

    // Points that no longer exist change nothing and push no undo step
    roll->getSelection().setPoints ({ { id, 1 }, { id, 7 } });
    // With the Point tool active, J acts on the selected points instead of the notes. The note now
    // has indices 0 to 2, so 7 names nothing and only one real point is left.
    roll->getToolState().currentTool = RollTool::point;
    ASSERT_TRUE (key (juce::KeyPress ('j', 0, 'j')));
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints.size(), 3u);
}

// The Point tool's right press over two or more selected points offers their join, and only that; one point gives
// the press to the other right presses
TEST_F (RollJoinToolTest, ThePointToolsRightPressOffersJoinPointsOverTwoSelectedPoints)
{
    const auto menu = RollJoinTool::buildJoinPointsMenu ("J");
    EXPECT_EQ (menu.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator items (menu);
    // The iterator has no current item until next() has returned true.
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Join Points (J)");

    const int id = NoteEdits::addNoteAt (store, 48, 4.0, 1.0);
    NoteEdits::setPitchPoints (
        store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.2, 2.0), CurvePoint (0.4, 4.0), CurvePoint (1.0, 0.0) });
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().clearNotes();
    roll->getToolState().currentTool = RollTool::point;

    // Sends a right press to the editor and tells whether it opened a menu. The press position
    // doubles as the mouse-down position and the drag flag is false, so it counts as a click in
    // place.
    const auto rightPressAt = [&] (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        roll->handlePress (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, roll.get(), roll.get(), now, at, now, 1, false));
        // The answer must be taken before the message loop runs: dismissing reports whether a menu
        // was open, and the loop then lets it finish closing so that it can't count for the next
        // press.
        const bool joinMenuShown = juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        return joinMenuShown;
    };

    // On the note's body: with one point selected the note's own menu waits for the release; with two the join
    // menu opens at the press
    const auto& view = roll->getViewport();
    // The note spans beats 4 to 5, so 4.8 lies on its body, clear of the points at 4.0, 4.2, 4.4
    // and 5.0; half a row is added to leave the row's edge.
    const juce::Point<float> onNote { view.beatToX (4.8), view.pitchToY (48) + view.getRowHeight() * 0.5f };
    roll->getSelection().setPoints ({ { id, 1 } });

    // A menu an earlier test left opening or closing goes first: the presses below ask whether a menu opened
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (rightPressAt (onNote));
    // Ends the first press before the second begins. The note's own menu may open here, so it is
    // dismissed and the loop run again.
    roll->handleMouseRelease (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), onNote, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, roll.get(),
        roll.get(), juce::Time::getCurrentTime(), onNote, juce::Time::getCurrentTime(), 1, false));
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    roll->getSelection().setPoints ({ { id, 1 }, { id, 2 } });
    EXPECT_TRUE (rightPressAt (onNote));
    EXPECT_EQ (store.getNumUndoStates(), 0) << "showing the menu changes nothing";

    // Choosing it joins the points in one undo step; dismissing it changes nothing
    join().joinPointsMenuChosen (0);
    // JUCE reports 0 for a menu closed without a choice; 1 is the join item.
    EXPECT_EQ (store.getNumUndoStates(), 0);
    join().joinPointsMenuChosen (1);
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints.size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollJoinToolTest, AnEndPointAndTheNextNotesFirstPointConnectTheTwoNotesInPlainMode)
{
    NoteEdits::clearNotes (store);
    const int e = NoteEdits::addNoteAt (store, 60, 0.0, 1.0), f = NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    NoteEdits::setPitchPoints (store, e, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    NoteEdits::setPitchPoints (store, f, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    roll->getWorkingCopy().syncNotesFromStore();
    join().getSettings().smartVoices = false;
    // The last point of the first note and the first point of the second, which meet at beat 1.
    roll->getSelection().setPoints ({ { e, 1 }, { f, 0 } });

    join().joinSelectedPoints();
    ASSERT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    const auto joined = store.copyNotes()[0];
    EXPECT_DOUBLE_EQ (joined.length, 2.0);
    // Two points from each note, with the touching pair merged into one.
    ASSERT_EQ (joined.pitchPoints.size(), 3u);
    // Against the first note's pitch of 60, the second note's start lies at 2, so the joint is the
    // mean of 0 and 2.
    EXPECT_NEAR (joined.pitchPoints[1].value, 1.0, 1e-9);
    EXPECT_TRUE (roll->getSelection().containsPoint (joined.id, 1)) << "the joint point is selected";
    EXPECT_EQ (roll->getSelection().getPrimaryId(), joined.id);

    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
}

TEST_F (RollJoinToolTest, JoinSettingsPreviewsLiveAndApplyKeepsThePreviewAsOneUndoStep)
{
    ASSERT_TRUE (key (juce::KeyPress ('j', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (join().isPreviewActive());
    EXPECT_EQ (pitches(), std::vector<int> ({ 60, 64, 67 })) << "the join shows at once";
    // The preview writes to the store but pushes no undo step until Apply.
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Smart to Plain redoes the preview from the sources, in one publish
    const auto before = store.getVersion();
    // Changing the field does nothing by itself; commitSettings hands the values to the tool and
    // redoes the preview.
    window()->smartVoices = false;
    window()->commitSettings();
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_EQ (pitches(), std::vector<int> ({ 60 }));

    // Ctrl+Z steps the window's history, not the notes
    ASSERT_TRUE (key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (window()->smartVoices);
    EXPECT_EQ (pitches(), std::vector<int> ({ 60, 64, 67 }));
    EXPECT_EQ (store.getNumUndoStates(), 0);

    const auto previewed = roll->getSelection().getNoteIds();
    window()->onApply();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // Apply keeps the very notes the preview made, ids included, instead of joining again.
    EXPECT_EQ (roll->getSelection().getNoteIds(), previewed);
    EXPECT_TRUE (join().getSettings().smartVoices) << "the settings stay with the roll";

    store.undo();
    // The single step leads back to the six sources, not to a state of the preview.
    EXPECT_EQ (pitches(), std::vector<int> ({ 60, 62, 64, 65, 67, 69 }));
}

TEST_F (RollJoinToolTest, TheJoinActionWithItsWindowOpenOnlyBringsTheWindowForward)
{
    ASSERT_TRUE (key (juce::KeyPress ('j', juce::ModifierKeys::ctrlModifier, 0)));
    auto* const open = window();
    ASSERT_NE (open, nullptr);
    ASSERT_TRUE (open->isVisible());

    const auto before = store.getVersion();
    const auto previewed = pitches();
    roll->getToolLaunchers().runQuickAction (3);

    EXPECT_EQ (window(), open) << "the same window stays open";
    EXPECT_TRUE (join().isPreviewActive());
    // The version catches what the pitches can't: a second join from the sources would give the
    // same pitches but publish again.
    EXPECT_EQ (store.getVersion(), before);
    EXPECT_EQ (pitches(), previewed);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (RollJoinToolTest, JoinSettingsOnOneNoteOnlyEditsTheSettingsAndCancelKeepsThem)
{
    roll->getSelection().setNoteIds ({ *ids.begin() });
    join().getSettings().randomMin = 0.3;
    join().getSettings().randomMax = 0.1;
    roll->getToolLaunchers().openQuickActionSettings (3);
    ASSERT_NE (window(), nullptr);
    EXPECT_FALSE (join().isPreviewActive());
    // With one note there is no preview and so nothing to apply, yet the settings can still be
    // edited.
    EXPECT_FALSE (window()->getApplyButton().isEnabled());
    EXPECT_EQ (window()->minIndex, 3) << "0.3 beats opens as 1/4";
    EXPECT_EQ (window()->maxIndex, 3) << "a maximum below the minimum opens on the minimum";
    EXPECT_EQ (window()->getHeight(), 300);

    const int seed = join().getSettings().seed;
    EXPECT_EQ (window()->seed, seed) << "the launch draws the seed for both";
    window()->randomize = true;
    window()->commitSettings();
    window()->onCancel();
    EXPECT_EQ (window(), nullptr);
    EXPECT_TRUE (join().getSettings().randomize) << "Cancel keeps the settings";
    // Committing writes back the value of the chosen list entry, so the 0.3 set above has become
    // 1/4.
    EXPECT_DOUBLE_EQ (join().getSettings().randomMin, 0.25);
    EXPECT_EQ (NoteEdits::noteCount (store), 6);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (RollJoinToolTest, LayersOfDifferentGroupsAreBakedWithAToastAtApplyNotDuringThePreview)
{
    auto notes = store.copyNotes();

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        ExprLayer layer;
        // Groups 3 to 8, one for each note, so no two sources share a group and the layers can't
        // be carried over as one.
        layer.group = 3 + (int) i;
        layer.target = 0;
        layer.combine = 2;
        layer.shape = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.8) };
        // A flat curve that doesn't fit the shape; the expected value is therefore read back from
        // the store further down and not taken from here.
        layer.renderedCurve = { CurvePoint (0.0, 0.4), CurvePoint (1.0, 0.4) };
        notes[i].exprLayers = { layer };
    }

    store.setNotes (notes);
    roll->getWorkingCopy().syncNotesFromStore();
    join().getSettings().smartVoices = false;

    // The store renders each layer over its note; halfway through the first notes the lane takes that value
    const auto stored = store.copyNotes();
    ASSERT_FALSE (stored[0].exprLayers.empty());
    const double layerHalfway = evalPitchCurve (stored[0].exprLayers[0].renderedCurve, 0.5);

    join().showJoinSettingsDialog();
    ASSERT_TRUE (join().isPreviewActive());
    EXPECT_NE (roll->getToast().getTitle(), "Expression baked into the joined note") << "no toast in the preview";

    window()->onApply();
    EXPECT_EQ (roll->getToast().getTitle(), "Expression baked into the joined note");
    EXPECT_EQ (roll->getToast().getText(), "The notes had different expression groups.");
    ASSERT_EQ (NoteEdits::noteCount (store), 1);
    const auto joined = store.copyNotes()[0];
    EXPECT_TRUE (joined.exprLayers.empty());
    EXPECT_TRUE (joined.pressureEdited);
    // Half a beat is the middle of a one-beat source, though only a quarter of the way through the
    // two-beat result, so it matches the layer value taken at 0.5.
    EXPECT_NEAR (joined.pressureAt (joined.start + 0.5, false), layerHalfway, 0.01)
        << "the first notes' layer values are in the joined lane";
}

TEST_F (RollJoinToolTest, AnOpenToolWindowHoldsTheJoinBack)
{
    auto& w = roll->getToolWindows();
    w.quantizeDialog = std::make_unique<QuantizeDialog>();
    // The dialog is put in the roll's own window slot and shown, as an open tool window would be.
    roll->addAndMakeVisible (*w.quantizeDialog);

    join().showJoinSettingsDialog();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll->getToast().getText(), "Join waits while Quantize is open");

    // The quick join is held back as well, although the six selected notes could otherwise be
    // joined.
    join().quickJoin();
    EXPECT_EQ (NoteEdits::noteCount (store), 6);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    w.quantizeDialog->setVisible (false);
}
} // namespace rolljointooltest
