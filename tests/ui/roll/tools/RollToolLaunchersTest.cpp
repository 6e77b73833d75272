/*
 * Drives the piano roll's tool windows through a real roll and checks what each leaves in the note
 * store, the undo history, the selection and the snapping grid. The main fixture owns the store
 * and a roll over it, and its helpers map a Tool value to launching, previewing, applying and
 * cancelling, so that one test body can run many tools. A run goes in a fixed order: notes into
 * the store, working copy synced, selection set, launch, preview, end. Store versions count
 * publishes and undo states count steps: a preview publishes without an undo step, and an Apply
 * adds one. Later tests cover the quick actions, the toasts of refused tools, window placement,
 * and messages still queued when a window or its roll is gone.
 */
#include "ui/roll/tools/RollToolLaunchers.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/ToolRunEndings.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"
#include "ui/tuning/TuneDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace velmora::ui;

namespace
{
/** What a note test compares: the id and the timing, pitch and velocity, and the cuts of a live chop, in store
    order.
*/
using NoteKey = std::tuple<int, int, double, double, int, std::size_t>;

// Takes a snapshot by value, so a later edit of the store cannot change it and two snapshots
// compare with ==. The order of the notes counts: the same notes in another order compare as
// different.
std::vector<NoteKey> keysOf (const NoteSequence& store)
{
    std::vector<NoteKey> keys;

    // The chop is read only when hasChop is set; a note without one counts as zero cuts. A live
    // chop changes neither pitch nor timing here, so the cut count is what makes its preview show
    // up in a comparison.
    for (const auto& n : store.copyNotes())
        keys.emplace_back (n.id, n.pitch, n.start, n.length, n.velocity,
                           n.hasChop ? n.chop->slicePositions.size() : std::size_t { 0 });

    return keys;
}

// One row of the tool tests: a window together with the button that ends it. Rows that share a
// window, such as groove and grooveBake or chop and chopBake, launch and preview alike and differ
// in apply(). A new value needs a branch in each helper below, because window(), apply() and
// cancel() treat whatever they do not name as Groove.
enum class Tool
{
    unison,
    arp,
    quantize,
    groove,
    grooveBake,
    strum,
    ramp,
    exprBake, ///< the Expression window's Bake of a velocity shape
    exprRemove, ///< its "Remove group" on notes already carrying a velocity group
    joinSettings,
    chop,
    chopBake
};

// Labels a row in failure traces. For unison, arp, quantize and groove the text must also equal
// the name the launcher puts in its toast, since a test builds "Arp waits while Expression is
// open" from it.
const char* toolName (Tool t)
{
    switch (t)
    {
        case Tool::unison:
            return "Unison";
        case Tool::arp:
            return "Arp";
        case Tool::quantize:
            return "Quantize";
        case Tool::groove:
            return "Groove";
        case Tool::grooveBake:
            return "GrooveBake";
        case Tool::strum:
            return "Strum";
        case Tool::ramp:
            return "Ramp";
            break;
        case Tool::exprBake:
            return "ExpressionBake";
        case Tool::exprRemove:
            return "ExpressionRemove";
            break;
        case Tool::joinSettings:
            return "JoinSettings";
            break;
        case Tool::chop:
            return "Chop";
        case Tool::chopBake:
            return "ChopBake";
    }

    return "?";
}

/** A roll on its own store with three off-grid notes on odd sixteenths, all selected. */
class RollToolLaunchersTest : public ::testing::Test
{
protected:
    // Some tests call this again by hand to start over on the same store. It only adds to the
    // store and to ids, so both must be emptied first, or the selection would hold ids of earlier
    // notes.
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);

        // Each start lies a little off a sixteenth: 0.30 near 0.25, 0.80 near 0.75 and 1.22 near
        // 1.25. The tests count on ids rising in the order of adding, so that ids.begin() is pitch
        // 60 and ids.rbegin() is pitch 67.
        for (const auto& [pitch, start] : { std::pair { 60, 0.30 }, { 64, 0.80 }, { 67, 1.22 } })
            ids.insert (NoteEdits::addNoteAt (store, pitch, start, 0.5));

        // The notes went straight into the store, so the roll's working copy is synced before the
        // selection names their ids.
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds (ids);
        roll->getSelection().setPrimaryId (*ids.begin());
    }

    // Opens the row's window by the same call the roll uses and checks nothing itself. A launch
    // can be refused while another tool is open, so callers test window() for null before they
    // touch it.
    void launch (Tool t)
    {
        switch (t)
        {
            case Tool::unison:
                roll->getToolLaunchers().showUnisonDialog();
                break;
            case Tool::arp:
                roll->getToolLaunchers().showArpDialog();
                break;
            case Tool::quantize:
                roll->getToolLaunchers().showQuantizeDialog();
                break;
            case Tool::groove:
            case Tool::grooveBake:
                roll->getToolLaunchers().showGrooveDialog();
                break;
            case Tool::strum:
                roll->getToolLaunchers().showStrumDialog();
                break;
            case Tool::ramp:
                roll->getToolLaunchers().showRampDialog();
                break;
            case Tool::exprBake:
            case Tool::exprRemove:
                // On the velocity lane, so that the shape shows in the notes' velocities
                roll->getExpressionPanel().showNoteLane (0);
                roll->setExpressionPanelOpen (true);
                roll->getTools().getExpressionTool().showExpressionTool();
                break;
            case Tool::joinSettings:
                roll->getToolLaunchers().showJoinSettingsDialog();
                break;
            case Tool::chop:
            case Tool::chopBake:
                roll->getToolLaunchers().showChopDialog (-1, -1);
                break;
        }
    }

    /** The three notes as one chord at beat 1 (the strum works on chords), with no undo step. */
    void makeChord()
    {
        // Replacing by id keeps the ids, so the fixture's selection still points at the same
        // notes. Pitches 60, 64 and 67 then all start at 1.0 and keep their length of 0.5.
        for (const int id : ids)
        {
            auto note = *NoteEdits::findNote (store, id);
            note.start = 1.0;
            store.replaceNoteById (note);
        }

        store.clearUndoHistory();
        roll->getWorkingCopy().syncNotesFromStore();
    }

    /** The Remove row starts on notes that carry a velocity group, applied with the window at full depth. */
    void giveTheNotesAVelocityGroup()
    {
        // Goes through the real window rather than writing the group by hand, so the notes carry
        // just what an Apply leaves. It needs the fixture's selection in place and no other tool
        // open.
        launch (Tool::exprRemove);
        auto& w = *roll->getToolWindows().expressionTool;
        auto spec = w.getSettings();
        spec.combine = 1; // add
        w.loadSettings (spec);
        // Apply empties the window's slot, so w must not be used after this call.
        w.onApply();
        // Drops the undo step that this Apply took; the row under test then counts its steps from
        // a clean history.
        store.clearUndoHistory();
    }

    // Gives null when the row's window is not open, which the tests use both for a refused launch
    // and for a window that has ended. The pointer belongs to the roll's tool windows and is valid
    // only until the tool ends.
    juce::Component* window (Tool t) const
    {
        auto& w = roll->getToolWindows();
        if (t == Tool::chop || t == Tool::chopBake)
            return w.chopDialog.get();

        // The casts give every branch the common type juce::Component*, since pointers to
        // unrelated dialog classes do not convert to each other inside a conditional expression.
        // Both groove rows fall through to the last branch.
        return t == Tool::unison                              ? (juce::Component*) w.unisonDialog.get()
               : t == Tool::arp                               ? (juce::Component*) w.arpDialog.get()
               : t == Tool::quantize                          ? (juce::Component*) w.quantizeDialog.get()
               : t == Tool::strum                             ? (juce::Component*) w.strumDialog.get()
               : t == Tool::ramp                              ? (juce::Component*) w.rampDialog.get()
               : t == Tool::exprBake || t == Tool::exprRemove ? (juce::Component*) w.expressionTool.get()
               : t == Tool::joinSettings                      ? (juce::Component*) w.joinSettingsDialog.get()
                                                              : (juce::Component*) w.grooveDialog.get();
    }

    /** One change in the window, as a control moved: the window previews through its callback. */
    void previewStep (Tool t, int step)
    {
        // Each call must change a value the window does not hold yet, because callers expect
        // exactly one publish from it. Steps 0 and 1 therefore give different settings: 5 then 6
        // slices, 4 then 5 voices, a quantize strength of 0.5 then 0.75. The window must already
        // be open; its pointer is not checked.
        auto& w = roll->getToolWindows();

        // The sliders notify synchronously, so the preview is in the store when setValue returns.
        // An asynchronous notice would arrive only once the message loop runs, after the caller
        // has read the version.
        if (t == Tool::chop || t == Tool::chopBake)
            w.chopDialog->getSlicesSlider().setValue (5.0 + step, juce::sendNotificationSync);
        else if (t == Tool::unison)
            w.unisonDialog->getVoicesSlider().setValue (4.0 + step, juce::sendNotificationSync);
        else if (t == Tool::arp)
            w.arpDialog->setKnob (ArpDialog::Knob::rate, 1.0 + step);
        else if (t == Tool::ramp)
        {
            // Extend MIDI first (the starts move earlier), then a deeper ramp
            auto& ramp = *w.rampDialog;
            const auto box = ramp.getLayout().extendBox.getCentre();
            // A hand-built single press at the centre of the box, with the window as both event
            // and originating component, so the position is in the window's own coordinates. It
            // takes the layout the window has at that moment.
            const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), box, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &ramp, &ramp, juce::Time::getCurrentTime(), box,
                                          juce::Time::getCurrentTime(), 1, false);

            if (step == 0)
                ramp.mouseDown (press);
            else
                ramp.getDepthSlider().setValue (12.0, juce::sendNotificationSync);
        }
        else if (t == Tool::quantize)
        {
            // Writing the field alone previews nothing; settingsChanged() is what announces it.
            // Step 2, used by the quick-quantize and undo tests, gives 0.5 + 0.25 * 2 = 1.0, full
            // strength.
            w.quantizeDialog->settings.startStrength = 0.5f + 0.25f * (float) step;
            w.quantizeDialog->settingsChanged();
        }
        else if (t == Tool::strum)
            w.strumDialog->chooseAmountPreset (3 + step);
        else if (t == Tool::exprBake || t == Tool::exprRemove)
            w.expressionTool->setAmount (0, 0.3 + 0.3 * step, true);
        else if (t == Tool::joinSettings)
        {
            *w.joinSettingsDialog->transitionLength = 0.125 * (step + 1);
            // The transition length is set through the pointer the window hands out, 0.125 and
            // then 0.25, and reaches the notes only with this commit.
            w.joinSettingsDialog->commitSettings();
        }
        else
        {
            w.grooveDialog->settings.swing = 0.5f + 0.5f * (float) step;
            w.grooveDialog->settings.tail = 0.0f;
            w.grooveDialog->settingsChanged();
        }
    }

    // Calls the callback a button would call, without a click. The window is gone when it returns,
    // so pointers or references to it taken earlier must not be used afterwards.
    void apply (Tool t)
    {
        auto& w = roll->getToolWindows();

        if (t == Tool::chop)
            w.chopDialog->onApply();
        else if (t == Tool::chopBake)
            w.chopDialog->onBake();
        else if (t == Tool::unison)
            w.unisonDialog->onApply();
        else if (t == Tool::arp)
            w.arpDialog->onApply();
        else if (t == Tool::quantize)
            w.quantizeDialog->onApply();
        else if (t == Tool::ramp)
            w.rampDialog->onApply();
        else if (t == Tool::groove)
            w.grooveDialog->onApply();
        else if (t == Tool::strum)
            w.strumDialog->onApply();
        else if (t == Tool::exprBake)
            w.expressionTool->onBake();
        else if (t == Tool::exprRemove)
            w.expressionTool->onRemoveGroup();
        else if (t == Tool::joinSettings)
            w.joinSettingsDialog->onApply();
        else
            w.grooveDialog->onBake();
    }

    // Ends the row as its Cancel button does, through the callback. Bake and Remove rows cancel
    // like their sibling rows, since they share the window.
    void cancel (Tool t)
    {
        auto& w = roll->getToolWindows();

        if (t == Tool::chop || t == Tool::chopBake)
            w.chopDialog->onCancel();
        else if (t == Tool::unison)
            w.unisonDialog->onCancel();
        else if (t == Tool::arp)
            w.arpDialog->onCancel();
        else if (t == Tool::quantize)
            w.quantizeDialog->onCancel();
        else if (t == Tool::strum)
            w.strumDialog->onCancel();
        else if (t == Tool::ramp)
            w.rampDialog->onCancel();
        else if (t == Tool::exprBake || t == Tool::exprRemove)
            w.expressionTool->onCancel();
        else if (t == Tool::joinSettings)
            w.joinSettingsDialog->onCancel();
        else
            w.grooveDialog->onCancel();
    }

    // The stores are declared before the roll because members are destroyed in reverse order: the
    // roll, which is built on store and may be switched to other, goes first while both still
    // exist.
    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    std::set<int> ids;
};

// Runs every tool with every ending, 12 by 6 or 72 runs, against one rule: afterwards the store
// holds the launch notes again, plus any edit made by someone else meanwhile. For Apply, one undo
// has to lead there.
TEST_F (RollToolLaunchersTest, EveryToolEndsWithTheLaunchNotesOrOneUndoStepBackToThem)
{
    for (const auto t :
         { Tool::unison, Tool::arp, Tool::quantize, Tool::groove, Tool::grooveBake, Tool::strum, Tool::ramp,
           Tool::exprBake, Tool::exprRemove, Tool::joinSettings, Tool::chop, Tool::chopBake })
        for (const auto e :
             { ToolRunEnding::apply, ToolRunEnding::cancel, ToolRunEnding::relaunch, ToolRunEnding::storeSwitch,
               ToolRunEnding::editorClosed, ToolRunEnding::rollEditMeanwhile })
        {
            SCOPED_TRACE (std::string (toolName (t)) + " ending " + std::to_string ((int) e));
            TearDown();
            // The fixture adds nothing to TearDown, so the reset is done here: notes, history and
            // ids are emptied, then SetUp puts a new roll in place of the last one. After an
            // editorClosed run there is no roll left to replace.
            NoteEdits::clearNotes (store);
            store.clearUndoHistory();
            ids.clear();
            SetUp();

            if (t == Tool::strum)
                makeChord();
            if (t == Tool::exprRemove)
                giveTheNotesAVelocityGroup();

            // Taken after the chord or the velocity group has been prepared, so that these count
            // as part of the launch state and not as something the tool did.
            const auto atLaunch = keysOf (store);
            const int undoAtLaunch = store.getNumUndoStates();

            launch (t);
            ASSERT_NE (window (t), nullptr);
            EXPECT_EQ (store.getNumUndoStates(), undoAtLaunch) << "a launch takes no undo step";

            // Each preview step is one publish, and the notes change
            for (int step = 0; step < 2; ++step)
            {
                // Read anew for each step: a version that rises by two means the notes were
                // published in a half-finished state, and one that stays means the control did not
                // reach the store.
                const auto before = store.getVersion();
                previewStep (t, step);
                EXPECT_EQ (store.getVersion(), before + 1) << "step " << step;
            }

            EXPECT_NE (keysOf (store), atLaunch);
            EXPECT_EQ (store.getNumUndoStates(), undoAtLaunch) << "previews take no undo step";

            // The store an ending must leave, and the undo steps it may add to those at launch.
            // The launch notes and zero hold for all endings but the edit made meanwhile, which
            // adjusts both.
            auto expected = atLaunch;
            int edits = 0;

            switch (e)
            {
                case ToolRunEnding::apply:
                {
                    // The last preview is kept for comparison, since most Applies must leave the
                    // notes exactly as shown. Removing a group and baking a chop are the two that
                    // end with something else.
                    const auto previewed = keysOf (store);
                    const auto before = store.getVersion();
                    apply (t);
                    EXPECT_EQ (store.getVersion(), before + 1) << "Apply publishes once";
                    EXPECT_EQ (window (t), nullptr);
                    if (t == Tool::exprRemove)
                    {
                        // The velocities the group's shape was laid on come back
                        auto unshaped = atLaunch;

                        // Field 4 of the key is the velocity, and 100 is what addNoteAt gives a
                        // note. The launch notes of this row already carry the shaped velocities,
                        // so the expected result has to be set back by hand.
                        for (auto& key : unshaped)
                            std::get<4> (key) = 100;

                        EXPECT_EQ (keysOf (store), unshaped) << "Remove takes the shape off";
                    }
                    else if (t == Tool::chopBake)
                    {
                        // The second preview step left the slider at 5 + 1 = 6 slices, so three
                        // notes become 18 pieces.
                        EXPECT_EQ (NoteEdits::noteCount (store), 3 * 6) << "BAKE: the pieces of every note";
                    }
                    else
                    {
                        EXPECT_EQ (keysOf (store), previewed) << "Apply keeps what the last preview showed";
                    }

                    EXPECT_EQ (store.getNumUndoStates(), undoAtLaunch + 1);
                    // Since previews took no undo step, the state that Apply pushed must hold the
                    // launch notes and not the last preview. Undoing here lets the shared checks
                    // below compare against atLaunch and the launch count.
                    store.undo();
                    break;
                }
                case ToolRunEnding::cancel:
                    cancel (t);
                    break;
                case ToolRunEnding::relaunch:
                    // The store holds previewed notes at this point. A second launch must not take
                    // those as its starting notes: the cancel that follows still has to bring back
                    // atLaunch.
                    launch (t);
                    ASSERT_NE (window (t), nullptr);
                    previewStep (t, 1);
                    cancel (t);
                    break;
                case ToolRunEnding::storeSwitch:
                    // The roll moves to another sequence while the preview is still in the old
                    // one. The switch has to end the tool first, so that the launch notes go back
                    // to store and not to other.
                    roll->getPatternSwitch().setSequence (other, 0.0);
                    EXPECT_EQ (window (t), nullptr);
                    break;
                case ToolRunEnding::editorClosed:
                    // Destroying the roll with the window open must put the notes back as a Cancel
                    // would. From here roll is null, which the checks at the end of the loop allow
                    // for.
                    roll.reset();
                    break;
                case ToolRunEnding::rollEditMeanwhile:
                {
                    // An edit made while the window shows, with its own undo step. Cancel may take
                    // back only the tool's own notes: the added note and its step must survive, so
                    // a cancel that restored a whole snapshot of the store would fail here.
                    store.pushUndoState();
                    const int added = NoteEdits::addNoteAt (store, 72, 8.0, 1.0);
                    expected.emplace_back (added, 72, 8.0, 1.0, 100, std::size_t { 0 });
                    edits = 1;
                    cancel (t);
                    break;
                }
            }

            EXPECT_EQ (keysOf (store), expected);
            EXPECT_EQ (store.getNumUndoStates(), undoAtLaunch + edits);

            // Apply is left out because a groove Apply keeps the grid grooved on purpose, and
            // undoing the store does not bring the old selection back into the roll.
            if (roll != nullptr && e != ToolRunEnding::apply)
            {
                EXPECT_FALSE (roll->getSnapping().getGroove().isActive()) << "the launch groove is back";

                // Unison works on the primary note alone
                const auto sources = t == Tool::unison ? std::set<int> { *ids.begin() } : ids;

                // After a store switch the roll shows the other sequence, so the ids of the launch
                // notes mean nothing in its selection.
                if (e != ToolRunEnding::storeSwitch)
                    EXPECT_EQ (roll->getSelection().getNoteIds(), sources) << "the sources are selected again";
            }
        }
}

// Two results of an Apply that the note comparison above cannot see: which notes end up selected,
// and whether the snapping grid and the store keep the groove.
TEST_F (RollToolLaunchersTest, ApplySelectsTheArpeggioAndGrooveKeepsOrStraightensTheGrid)
{
    launch (Tool::arp);
    previewStep (Tool::arp, 1);
    // Copied before Apply, while the preview ids are still the launcher's current ones. The
    // previewed notes themselves become the result, so their ids must be the selected ones, with
    // the first as primary.
    const auto preview = roll->getToolLaunchers().getArpPreviewIds();
    ASSERT_FALSE (preview.empty());
    apply (Tool::arp);
    EXPECT_EQ (roll->getSelection().getNoteIds(), std::set<int> (preview.begin(), preview.end()));
    EXPECT_EQ (roll->getSelection().getPrimaryId(), preview.front());

    // The order of the rows matters: the first leaves the grid grooved, so the second shows that
    // Bake straightens a grid that already had a groove. Bake writes the timing into the notes,
    // and a grooved grid would no longer be needed.
    for (const auto [t, gridStaysGrooved] : { std::pair { Tool::groove, true }, { Tool::grooveBake, false } })
    {
        launch (t);
        previewStep (t, 1);
        EXPECT_TRUE (roll->getSnapping().getGroove().isActive()) << "the grid follows the window live";
        EXPECT_TRUE (roll->getToolLaunchers().isGrooveWindowOpen());
        apply (t);
        EXPECT_EQ (roll->getSnapping().getGroove().isActive(), gridStaysGrooved);
        EXPECT_FALSE (roll->getToolLaunchers().isGrooveWindowOpen());
        EXPECT_EQ (store.getGroove().active, gridStaysGrooved) << "the store keeps the grid's groove";
    }
}

TEST_F (RollToolLaunchersTest, UnisonWorksOnThePrimaryNoteAndItsApplyFeedsTheQuickAction)
{
    // A larger selection: only the primary note (here the last) leaves the store
    const int primary = *ids.rbegin();
    // The fixture makes the first note primary; choosing the last one shows that the window
    // follows the primary id and not the first of the selection.
    roll->getSelection().setPrimaryId (primary);
    roll->getToolLaunchers().showUnisonDialog();
    auto* window = roll->getToolWindows().unisonDialog.get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->sourceNote.id, primary);
    EXPECT_EQ (window->getPosition(), RollToolLaunchers::placeBottomRight (1046, 588, 420, 352).getPosition());
    EXPECT_FALSE (NoteEdits::hasNote (store, primary));
    // Two untouched notes and three voices make 5. The source note itself is out of the store
    // while its voices stand in for it.
    EXPECT_EQ (NoteEdits::noteCount (store), 2 + 3) << "the first preview is in: three voices";

    // A second launch only raises the window
    roll->getToolLaunchers().showUnisonDialog();
    EXPECT_EQ (roll->getToolWindows().unisonDialog.get(), window);

    window->getVoicesSlider().setValue (5.0, juce::sendNotificationSync);
    // A copy of the ids, needed because they are compared after onApply() has closed the window.
    // From then on the window pointer is stale as well.
    const auto voices = roll->getToolLaunchers().getUnisonPreviewIds();
    ASSERT_EQ (voices.size(), 5u);
    window->onApply();
    EXPECT_EQ (roll->getSelection().getNoteIds(), std::set<int> (voices.begin(), voices.end()));
    EXPECT_EQ (roll->getSelection().getPrimaryId(), voices.front());
    ASSERT_TRUE (roll->getToolLaunchers().hasLastUnison());
    EXPECT_EQ (roll->getToolLaunchers().getLastUnisonVoices(), 5);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // With an empty selected-id set the primary note is the source; once applied, the quick action repeats
    roll->getSelection().clearNotes();
    roll->getSelection().setPrimaryId (*ids.begin());
    roll->getToolLaunchers().runQuickAction (5);
    EXPECT_EQ (roll->getToolWindows().unisonDialog, nullptr) << "applied settings run without a window";
    EXPECT_FALSE (NoteEdits::hasNote (store, *ids.begin()));
    // One note never touched, five voices from the window and five from the quick action make 11.
    // The quick action took its voice count from the last Apply; the default of three would give
    // 9.
    EXPECT_EQ (NoteEdits::noteCount (store), 1 + 5 + 5);
    EXPECT_EQ (store.getNumUndoStates(), 2);
}

// Goes through the key, the quick action and the selection menu in turn. Each round ends in
// Cancel, so no settings are ever applied and the quick action has nothing to repeat: it must open
// the window too.
TEST_F (RollToolLaunchersTest, TheUnisonKeyMenusAndQuickActionOpenTheWindowBeforeAnyApply)
{
    // Called through juce::Component, where keyPressed is public; the virtual call still reaches
    // the roll's own handler.
    ASSERT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (juce::KeyPress ('u', 0, 'u')));
    ASSERT_NE (roll->getToolWindows().unisonDialog, nullptr);
    roll->getToolWindows().unisonDialog->onCancel();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);

    roll->getToolLaunchers().runQuickAction (5);
    ASSERT_NE (roll->getToolWindows().unisonDialog, nullptr);
    roll->getToolWindows().unisonDialog->onCancel();

    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::unison, *ids.begin());
    ASSERT_NE (roll->getToolWindows().unisonDialog, nullptr);
    roll->getToolWindows().unisonDialog->onCancel();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (RollToolLaunchersTest, GrooveOnTheSelectionMovesOnlyTheLaunchSelectionAndLeavesTheGrid)
{
    // The extra note lies on an odd sixteenth (2.25 / 0.25 = 9), where swing would move it if the
    // groove worked on the whole pattern. It is added after the selection was made, so the tool's
    // sources stay at three.
    const int outside = NoteEdits::addNoteAt (store, 72, 2.25, 0.5);
    roll->getWorkingCopy().syncNotesFromStore();
    launch (Tool::groove);
    auto& w = *roll->getToolWindows().grooveDialog;
    EXPECT_EQ (w.selectionLabel, "Selection - 3 notes");
    // The scope is switched before the swing changes, so that the preview step already runs in
    // selection mode. In the whole-pattern mode the same step would groove the grid as well.
    w.onScopeChanged (true);
    previewStep (Tool::groove, 1);
    EXPECT_FALSE (roll->getSnapping().getGroove().isActive());
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, outside)->start, 2.25);
    EXPECT_NE (NoteEdits::findNote (store, *ids.begin())->start, 0.30);
    apply (Tool::groove);
    EXPECT_FALSE (roll->getSnapping().getGroove().isActive()) << "selection mode leaves the launch groove";
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, outside)->start, 2.25);
}

TEST_F (RollToolLaunchersTest, QuickQuantizeOpensTheWindowUntilAnApplyThenRepeatsItInOneStep)
{
    roll->getToolLaunchers().quickQuantize();
    ASSERT_NE (roll->getToolWindows().quantizeDialog, nullptr);
    // Step 2 sets full strength, so the repeat further down uses settings that came from this
    // Apply and not from a freshly opened window.
    previewStep (Tool::quantize, 2);
    apply (Tool::quantize);
    ASSERT_TRUE (roll->getToolLaunchers().hasLastQuantize());
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Off the grid again, then Q: quantized at once with the applied settings, one more undo step, no window
    const int moved = *ids.begin();
    auto note = *NoteEdits::findNote (store, moved);
    note.start = 0.30;
    // A direct replacement pushes no undo state, so the second step counted below can only come
    // from the quick quantize. The sync lets the roll see the moved note.
    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    // The slot is emptied so that the null check after the quick action shows that no window was
    // opened.
    roll->getToolWindows().quantizeDialog.reset();
    roll->getToolLaunchers().quickQuantize();
    EXPECT_EQ (roll->getToolWindows().quantizeDialog, nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_NE (NoteEdits::findNote (store, moved)->start, 0.30);
    EXPECT_EQ (roll->getSelection().getNoteIds(), ids);
}

// Unlike the window, which works on the primary note alone, the quick action takes every selected
// note: 3 notes of 3 voices make 9, all selected, in a single publish.
TEST_F (RollToolLaunchersTest, QuickUnisonGivesEveryNoteItsVoicesInOneUndoStep)
{
    const auto before = store.getVersion();
    roll->getToolLaunchers().quickUnison();
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_EQ (NoteEdits::noteCount (store), 9);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (roll->getSelection().noteCount(), 9u);
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
}

TEST_F (RollToolLaunchersTest, AnOpenExpressionToolHoldsEveryLauncherBackWithAToast)
{
    auto& expression = roll->getToolWindows().expressionTool;
    // The window is put in place by hand and made visible, with no launch. The launchers look at
    // whether it shows, so this is enough to hold them back.
    expression = std::make_unique<ExpressionToolDialog>();
    roll->addAndMakeVisible (*expression);
    const auto notes = keysOf (store);

    for (const auto t : { Tool::unison, Tool::arp, Tool::quantize, Tool::groove })
    {
        launch (t);
        EXPECT_EQ (window (t), nullptr);
        EXPECT_EQ (roll->getToast().getTitle(), juce::String (toolName (t)) + " waits while Expression is open");
        EXPECT_EQ (roll->getToast().getText(), "Apply or Cancel first.");
    }

    // The quick action has no window whose absence could be checked, so the unchanged notes and
    // the empty undo history show that it was refused.
    roll->getToolLaunchers().quickUnison();
    EXPECT_EQ (keysOf (store), notes);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

// Compares the same offsets at different tempos, which works only because the offsets repeat from
// one launch to the next for the same notes.
TEST_F (RollToolLaunchersTest, QuantizeHumanizeAndTheExpressionToolFollowTheHostTempo)
{
    // The humanize offsets are times: in beats they grow with the tempo
    const auto startsWith = [this] (RollHost* host, bool humanize)
    {
        // The host is set before the window opens. The starts are read while the preview is in the
        // store, and the cancel then puts the notes back, so that each of the four runs begins
        // with the same notes.
        roll->setRollHost (host);
        roll->getToolLaunchers().showQuantizeDialog();
        auto& window = *roll->getToolWindows().quantizeDialog;
        window.settings.humanize = humanize;
        window.settings.humanizeJitterMs = 20.0f;
        window.settingsChanged();
        std::vector<double> starts;
        for (const auto& n : store.copyNotes())
            starts.push_back (n.start);
        window.onCancel();
        return starts;
    };

    StubRollHost slow, none;
    slow.tempo = 60.0;
    none.tempo = 0.0;
    const auto plain = startsWith (nullptr, false);
    const auto atSixty = startsWith (&slow, true), bare = startsWith (nullptr, true),
               unknown = startsWith (&none, true);
    ASSERT_EQ (plain.size(), 3u);

    // Without a real offset the ratio check would hold for zeros, 0 = 2 * 0, so at least one note
    // has to have moved by a measurable amount.
    bool anyOffset = false;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        anyOffset = anyOffset || std::abs (atSixty[i] - plain[i]) > 1.0e-6;
        // A beat lasts 1000 ms at tempo 60 and 500 ms at 120, so 20 ms is 0.02 beats against 0.04.
        // The same offset in time is thus twice as large in beats in a roll with no host.
        EXPECT_NEAR (bare[i] - plain[i], 2.0 * (atSixty[i] - plain[i]), 1.0e-9) << "a bare roll follows 120";
        EXPECT_DOUBLE_EQ (unknown[i], bare[i]) << "a host with no tempo counts as 120";
    }
    EXPECT_TRUE (anyOffset);

    // The Expression window shows its times at the host's tempo
    slow.tempo = 90.0;
    roll->setRollHost (&slow);
    roll->getTools().getExpressionTool().showExpressionTool();
    auto* expression = roll->getToolWindows().expressionTool.get();
    ASSERT_NE (expression, nullptr);
    EXPECT_DOUBLE_EQ (expression->getState().tempoBpm, 90.0);
    expression->onCancel();
    // The hosts are locals and the roll outlives them, so it has to let go of the pointer before
    // this test returns.
    roll->setRollHost (nullptr);
}

TEST_F (RollToolLaunchersTest, QuantizeMovesTheLockedLanesPointsWithTheNotesInTheOneUndoStep)
{
    const int lane = store.getCCLanes().addLane (74, "Cutoff");
    const int first = *ids.begin();

    // The unlocked round comes first and shows that the point at 0.55 stays put by itself; the
    // locked round then shows that the lock moves it. The points and the history are reset in each
    // round, so both count one undo step.
    for (const bool locked : { false, true })
    {
        store.getCCLanes().replaceLanePoints (lane, { CurvePoint (0.55, 0.5), CurvePoint (5.0, 0.2) });
        store.clearUndoHistory();
        auto& panel = roll->getExpressionPanel();
        panel.setOpen (true);
        panel.showCCLane (lane);
        panel.setLockOn (locked);

        roll->getToolLaunchers().showQuantizeDialog();
        // Applied with the settings the window opens with, without a preview step; these must
        // already move the first note, which the assertion on its start confirms before the lane
        // is compared.
        apply (Tool::quantize);

        const auto moved = *NoteEdits::findNote (store, first);
        ASSERT_NE (moved.start, 0.30);
        CCAutomationLane after;
        ASSERT_TRUE (store.getCCLanes().getLane (lane, after));
        ASSERT_EQ (after.points.size(), 2u);
        // A locked point keeps its relative place in the note. It starts at (0.55 - 0.30) / 0.5 =
        // 0.5, the middle, so with a note moved to 0.25 and still 0.5 long it would land on 0.50.
        // The point at 5.0 lies beyond the last note, which ends at 1.72.
        const double expected = locked ? moved.start + (0.55 - 0.30) / 0.5 * moved.length : 0.55;
        EXPECT_NEAR (after.points[0].t, expected, 1.0e-9) << locked;
        EXPECT_DOUBLE_EQ (after.points[1].t, 5.0) << "a point under no note stays";

        // One undo step brings the notes and the lane back
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        ASSERT_TRUE (store.getCCLanes().getLane (lane, after));
        EXPECT_DOUBLE_EQ (after.points[0].t, 0.55);
        EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, first)->start, 0.30);
        // The undo was made on the store itself, so the working copy is synced before the next
        // round launches from it.
        roll->getWorkingCopy().syncNotesFromStore();
        panel.setLockOn (false);
        panel.setOpen (false);
    }
}

// Each helper gets the roll's size and then the window's. In a roll that is too small the window
// keeps its size and its top left corner is held at a minimum, (10, 30) or (0, 0), so the corner
// never gets a negative position. With room, the low placement centres x, (1200 - 568) / 2 = 316,
// and leaves 8 below: 800 - 300 - 8 = 492.
TEST (RollToolLaunchersPlacement, WindowsKeepInsideTheRoll)
{
    EXPECT_EQ (RollToolLaunchers::placeCentredRight (1200, 800, 460, 342), juce::Rectangle<int> (570, 229, 460, 342));
    EXPECT_EQ (RollToolLaunchers::placeCentredRight (400, 300, 460, 342), juce::Rectangle<int> (10, 30, 460, 342));
    EXPECT_EQ (RollToolLaunchers::placeCentredLow (1200, 800, 568, 300), juce::Rectangle<int> (316, 492, 568, 300));
    EXPECT_EQ (RollToolLaunchers::placeCentredLow (400, 200, 568, 300), juce::Rectangle<int> (0, 0, 568, 300));
}
} // namespace

namespace
{
TEST_F (RollToolLaunchersTest, KeysOpenQuantizeAndGrooveAndUndoStepsTheOpenWindowNotTheNotes)
{
    const auto shiftQ = juce::KeyPress ('Q', juce::ModifierKeys::shiftModifier, 'Q');
    const auto ctrlZ = juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0);
    store.pushUndoState(); // an older edit the key must not reach while a window is open
    const int undoStates = store.getNumUndoStates();

    ASSERT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (shiftQ));
    auto* quantize = roll->getToolWindows().quantizeDialog.get();
    ASSERT_NE (quantize, nullptr);
    // The window's history asks whether a mouse button is held; answering no keeps the commits
    // below independent of the real mouse.
    quantize->history.isMouseButtonDown = [] { return false; };
    // The starting state has to be committed before the change, or the undo key would have nothing
    // to step back to. The second commit records the changed state as a step of its own.
    quantize->history.commitPending(); // the starting state
    const float launchStrength = quantize->settings.startStrength;
    previewStep (Tool::quantize, 2);
    quantize->history.commitPending();
    const auto previewed = keysOf (store);

    EXPECT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (ctrlZ));
    EXPECT_EQ (store.getNumUndoStates(), undoStates) << "the store's history is not stepped";
    EXPECT_FLOAT_EQ (quantize->settings.startStrength, launchStrength);
    // Restoring the settings is not enough: the window has to preview them again, or the notes
    // would still show full strength.
    EXPECT_NE (keysOf (store), previewed) << "the restored settings preview again";

    // The quick action applies the open window
    roll->getToolLaunchers().runQuickAction (7);
    EXPECT_EQ (roll->getToolWindows().quantizeDialog, nullptr);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);

    ASSERT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (
        juce::KeyPress ('G', juce::ModifierKeys::shiftModifier, 'G')));
    EXPECT_NE (roll->getToolWindows().grooveDialog, nullptr);
}
} // namespace

namespace
{
TEST_F (RollToolLaunchersTest, AKnobNoticeQueuedForAClosedWindowNeverReachesAGoneRoll)
{
    for (auto t : { Tool::arp, Tool::unison })
    {
        SCOPED_TRACE (toolName (t));
        // The old roll goes before its notes are cleared, and SetUp then starts over on the same
        // store for both rounds.
        roll.reset();
        NoteEdits::clearNotes (store);
        ids.clear();
        SetUp();
        launch (t);
        auto& w = roll->getToolWindows();
        auto& knob =
            t == Tool::arp ? w.arpDialog->getKnobSlider (ArpDialog::Knob::rate) : w.unisonDialog->getVoicesSlider();
        // The value has to differ from the current one, since a slider sends no notice for a value
        // it already holds. Sent asynchronously, the notice is still waiting in the message queue
        // when the roll is destroyed.
        knob.setValue (knob.getValue() + 1.0, juce::sendNotificationAsync);

        // Teardown cancels the window and defers its deletion behind the queued notice
        roll.reset();
        // Taken after the teardown, when the launch notes are back, so that any difference can
        // only come from the messages delivered next.
        const auto before = keysOf (store);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (keysOf (store), before);
    }
}
} // namespace

TEST (RollToolLaunchersArp, AClosedWindowsQueuedKnobChangeReachesNoRoll)
{
    // The window's knobs announce their first values on the message loop; a window closed at once, in a roll
    // gone before the loop runs, must call nothing back
    NoteSequence store;
    auto roll = std::make_unique<PianoRollEditor> (store);
    roll->setSize (1046, 588);
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ id });
    roll->getToolLaunchers().showArpDialog();
    ASSERT_NE (roll->getToolWindows().arpDialog, nullptr);
    roll->getToolWindows().arpDialog->onCancel();
    roll.reset();
    // Runs the messages the closed window left behind. The store outlives the roll, so a late
    // preview would show as extra or replaced notes; one note with the same id means nothing came
    // through.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.copyNotes()[0].id, id);
}

// Windows are placed in their slots by hand here, because a real launch would be refused while
// another tool is open. The order it pins down: Expression and Tune each come before Simplify, and
// Simplify before Adjust Timing.
TEST_F (RollToolLaunchersTest, AnOpenToolWindowOrTheAdjustTimingPanelRefusesASecondToolInTheirOrder)
{
    auto& launchers = roll->getToolLaunchers();
    auto& w = roll->getToolWindows();
    EXPECT_FALSE (launchers.blockedByOpenTool ("Join"));

    roll->getServices().showAdjustTiming (0);
    ASSERT_TRUE (roll->getPanels().getAdjustTiming().isOpen());
    EXPECT_TRUE (launchers.blockedByOpenTool ("Join"));
    // This toast has the advice as its title and the reason as its text, the other way round from
    // the one blockedByExpressionTool shows.
    EXPECT_EQ (roll->getToast().getTitle(), "Apply or Cancel first.");
    EXPECT_EQ (roll->getToast().getText(), "Join waits while Adjust Timing is open");

    // Each window opened above the last one that is open takes the name: the earlier in the order wins
    w.pitchSimplifyDialog = std::make_unique<PitchSimplifyDialog>();
    roll->addAndMakeVisible (*w.pitchSimplifyDialog);
    EXPECT_TRUE (launchers.blockedByOpenTool ("Join"));
    EXPECT_EQ (roll->getToast().getText(), "Join waits while Simplify is open");

    w.tuneDialog = std::make_unique<TuneDialog>();
    roll->addAndMakeVisible (*w.tuneDialog);
    EXPECT_EQ (launchers.firstOpenToolName(), "Tune");

    // Hidden but still in its slot: a tool counts as open only while its window shows, so the name
    // falls back to the next one in the order.
    w.tuneDialog->setVisible (false);
    EXPECT_EQ (launchers.firstOpenToolName(), "Simplify");

    w.expressionTool = std::make_unique<ExpressionToolDialog>();
    roll->addAndMakeVisible (*w.expressionTool);
    EXPECT_TRUE (launchers.blockedByOpenTool ("Slice"));
    EXPECT_EQ (roll->getToast().getText(), "Slice waits while Expression is open");

    w.expressionTool->setVisible (false);
    w.pitchSimplifyDialog->setVisible (false);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    EXPECT_FALSE (launchers.blockedByOpenTool ("Join"));
}

namespace
{
// Follows the strum from its first opening to the repeat without a window. The chord is prepared
// first because notes that start apart give a strum nothing to spread.
TEST_F (RollToolLaunchersTest, StrumOpensFromTheMenuAndTheRailThenTheRailRepeatsTheLastApplyInOneStep)
{
    makeChord();
    auto& launchers = roll->getToolLaunchers();
    auto& w = roll->getToolWindows();

    // The selection menu's Strum item opens the window at the bottom right, with nothing written yet
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::strum, *ids.begin());
    ASSERT_NE (w.strumDialog, nullptr);
    EXPECT_EQ (w.strumDialog->getBounds(), RollToolLaunchers::placeBottomRight (1046, 588, 480, 430));
    EXPECT_EQ (store.getNumUndoStates(), 0);
    w.strumDialog->onCancel();

    // Before any Apply the rail's click opens the window; a click while it shows only raises it
    launchers.runQuickAction (2);
    auto* window = w.strumDialog.get();
    ASSERT_NE (window, nullptr);
    launchers.runQuickAction (2);
    EXPECT_EQ (w.strumDialog.get(), window);
    window->chooseDirection (1);
    window->chooseEndMode (1);
    window->chooseAmountPreset (3);
    window->onApply();
    EXPECT_EQ (w.strumDialog, nullptr);
    ASSERT_TRUE (launchers.getStrumLauncher().hasLastStrum());
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Down, Extend, 1/4 beat: the highest note first, every length kept
    const std::vector<std::pair<int, double>> strummed { { *ids.rbegin(), 1.0 }, { *ids.begin(), 1.25 } };
    for (const auto& [id, start] : strummed)
    {
        EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->start, start);
        EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->length, 0.5);
    }

    // Back to the chord, then the rail strums at once with the applied settings: one more undo step, one publish
    store.undo();
    roll->getWorkingCopy().syncNotesFromStore();
    const auto chord = keysOf (store);
    const auto before = store.getVersion();
    launchers.runQuickAction (2);
    EXPECT_EQ (w.strumDialog, nullptr);
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, *ids.begin())->start, 1.25);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (keysOf (store), chord);

    // A quick strum of one note changes nothing and leaves no undo step
    const int undoSteps = store.getNumUndoStates();
    // One note has nothing to be spread against. The quick strum must notice this before it pushes
    // an undo state, or the history would gain an empty step.
    roll->getSelection().setNoteIds ({ *ids.begin() });
    launchers.quickStrum();
    EXPECT_EQ (keysOf (store), chord);
    EXPECT_EQ (store.getNumUndoStates(), undoSteps);

    // Its settings action always opens the window
    roll->getSelection().setNoteIds (ids);
    // Settings have been applied by now, so the plain quick action would strum at once; the
    // settings action has to open the window regardless.
    launchers.openQuickActionSettings (2);
    ASSERT_NE (w.strumDialog, nullptr);
    w.strumDialog->onCancel();
    EXPECT_EQ (keysOf (store), chord);
}

TEST_F (RollToolLaunchersTest, UndoStepsTheOpenStrumWindowAndAnotherOpenToolHoldsTheQuickStrumBack)
{
    makeChord();
    const auto ctrlZ = juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0);
    store.pushUndoState(); // an older edit the key must not reach while the window is open
    const int undoStates = store.getNumUndoStates();

    roll->getToolLaunchers().showStrumDialog();
    auto* window = roll->getToolWindows().strumDialog.get();
    ASSERT_NE (window, nullptr);
    window->history.isMouseButtonDown = [] { return false; };
    window->history.commitPending();
    // A wider amount than the window opened with, committed as a second state so that the undo key
    // has a step to take back.
    window->chooseAmountPreset (4);
    window->history.commitPending();
    const auto wide = keysOf (store);

    EXPECT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (ctrlZ));
    EXPECT_EQ (store.getNumUndoStates(), undoStates) << "the store's history is not stepped";
    EXPECT_DOUBLE_EQ (window->amount, 0.125);
    EXPECT_NE (keysOf (store), wide) << "the restored settings preview again";
    // Back at the opening amount of 0.125, the highest note comes last: 1.0 + 0.125 = 1.125.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, *ids.rbegin())->start, 1.125);

    // While it is open a quick strum waits, with the open-tool toast
    const auto previewed = keysOf (store);
    // The direct quick strum is refused even by its own window, whereas the rail's click,
    // runQuickAction (2), only raises it.
    roll->getToolLaunchers().quickStrum();
    EXPECT_EQ (roll->getToast().getText(), "Strum waits while Strum is open");
    EXPECT_EQ (keysOf (store), previewed);
    window->onCancel();
    EXPECT_EQ (store.getNumUndoStates(), undoStates);
}

TEST (RollToolLaunchersStrum, AClosedWindowsQueuedSliderNoticeReachesNoRoll)
{
    // The amount slider announces its first value on the message loop: a window closed at once, in a roll gone
    // before the loop runs, calls nothing back
    NoteSequence store;
    auto roll = std::make_unique<PianoRollEditor> (store);
    roll->setSize (1046, 588);
    std::set<int> chord;
    for (const int pitch : { 60, 64, 67 })
        chord.insert (NoteEdits::addNoteAt (store, pitch, 0.0, 1.0));
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds (chord);
    // Taken before the launch, so the comparison covers both the teardown, which has to put the
    // chord back without a Cancel, and the slider notice delivered after it.
    const auto before = keysOf (store);
    roll->getToolLaunchers().showStrumDialog();
    ASSERT_NE (roll->getToolWindows().strumDialog, nullptr);
    roll.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (keysOf (store), before);
}
} // namespace

// Calls strumNotes on a bare store with no roll or window. The return value says whether it
// published, and the notes passed in, not those in the store, are where the strum starts from.
TEST (RollStrumNotes, OnePublishCurvesKeepTheirBeatsAndNothingWhenNothingMoves)
{
    NoteSequence store;
    std::vector<int> ids;
    for (const int pitch : { 60, 64, 67 })
        ids.push_back (NoteEdits::addNoteAt (store, pitch, 1.0, 1.0));

    // The highest note bends at beat 1.5
    auto bent = *NoteEdits::findNote (store, ids[2]);
    // Point positions are fractions of the note: 0.5 of a note from 1.0 to 2.0 is beat 1.5.
    bent.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) };
    store.replaceNoteById (bent);

    StrumOptions options;
    options.amount = 0.25;
    const auto notes = store.copyNotes();
    const std::set<int> all (ids.begin(), ids.end());
    auto before = store.getVersion();
    EXPECT_TRUE (strumNotes (store, notes, all, options));
    EXPECT_EQ (store.getVersion(), before + 1);
    const auto strummed = *NoteEdits::findNote (store, ids[2]);
    // The spread of 0.25 moves the highest note from 1.0 to 1.25, and its end stays at 2.0, so the
    // length drops to 0.75. To stay on beat 1.5 the bend's fraction has to become (1.5 - 1.25) /
    // 0.75, a third.
    EXPECT_DOUBLE_EQ (strummed.start, 1.25);
    EXPECT_DOUBLE_EQ (strummed.length, 0.75);
    ASSERT_EQ (strummed.pitchPoints.size(), 3u);
    EXPECT_NEAR (strummed.start + strummed.pitchPoints[1].t * strummed.length, 1.5, 1.0e-9)
        << "the bend keeps its beat";

    // A shape at -1 moves nothing: no publish; an id gone from the store is skipped
    options.shape = { CurvePoint (0.0, -1.0), CurvePoint (1.0, -1.0) };
    // Read again so that the strum compares with what the store now holds; with the older notes,
    // unmoved starts would still differ from the store.
    const auto now = store.copyNotes();
    before = store.getVersion();
    EXPECT_FALSE (strumNotes (store, now, all, options));
    EXPECT_EQ (store.getVersion(), before) << "a strum that moves nothing publishes nothing";

    options.shape.clear();
    store.removeNoteById (ids[1]);
    // The older snapshot is passed on purpose. Its notes still start at 1.0, so the highest lands
    // on 1.25 again rather than 1.50, and the removed middle note, still in the snapshot, must not
    // come back into the store.
    EXPECT_TRUE (strumNotes (store, notes, all, options));
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, ids[2])->start, 1.25);
}

// The card is hidden by the window opening and not by the attempt to launch, so a refused launch
// has to leave it alone.
TEST_F (RollToolLaunchersTest, ALaunchThatOpensItsWindowHidesTheQuickStartCardAndARefusedOneLeavesIt)
{
    for (const auto t : { Tool::strum, Tool::ramp, Tool::chop, Tool::joinSettings })
    {
        SCOPED_TRACE (toolName (t));
        auto& card = roll->getPanels().getQuickStartCard();
        card.show();
        ASSERT_TRUE (card.isVisible());

        launch (t);
        EXPECT_TRUE (window (t) != nullptr);
        EXPECT_FALSE (card.isVisible());

        // With that window open a second tool is refused and the card, shown again, stays (Join Settings holds no
        // other tool back)
        if (t != Tool::joinSettings)
        {
            card.show();
            // Picks a tool other than the open one: Ramp against an open Strum, and Strum against
            // Ramp or Chop.
            launch (t == Tool::strum ? Tool::ramp : Tool::strum);
            EXPECT_TRUE (card.isVisible());
        }

        // Closes the window before the next round, whose launch would otherwise be refused; the
        // notes go back to their launch state with it.
        roll->getToolLaunchers().cancelOpenTools();
        card.hide();
    }
}

TEST_F (RollToolLaunchersTest, TheLfoWindowOnAPitchSpanHidesTheQuickStartCard)
{
    const int id = *ids.begin();
    auto note = *NoteEdits::findNote (store, id);
    // The fixture's notes come without pitch points, so two are added at the ends of the note,
    // fractions 0 and 1, to give the LFO a span to work on. The sync makes them known to the roll
    // before the window opens.
    note.pitchPoints.push_back (CurvePoint (0.0, 0.0));
    note.pitchPoints.push_back (CurvePoint (1.0, 0.0));
    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();

    roll->getPanels().getQuickStartCard().show();
    roll->getTools().getPitchLfoBinding().showLfoDialog (id, 0, 1);

    EXPECT_TRUE (roll->getToolWindows().lfoDialog != nullptr);
    EXPECT_FALSE (roll->getPanels().getQuickStartCard().isVisible());
}
