#include "ui/roll/tools/RollTuningPanels.h"
#include "engine/tuning/UserTunings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLaneLearn.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tuning/EdoRootDialog.h"
#include "ui/tuning/PitchDivisionDialog.h"
#include "ui/tuning/TuneFromPanel.h"

using namespace velmora::ui;

namespace
{
juce::MouseEvent leftPress (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    return image;
}

template <typename Window>
Window* childOf (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* w = dynamic_cast<Window*> (child))
            return w;

    return nullptr;
}

bool imagesDiffer (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;

    return false;
}

/** The fixture's roll with its folders, tunings and MTS-ESP library kept in a temporary tree. */
class TuningPanelsFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getTuningSnap().setUserTuningsFolder (root.getChildFile ("tunings"));
        roll.getTuningSnap().setMtsEspLibraryCandidates ({ root.getChildFile ("libMTS.so").getFullPathName() });
    }

    void open() { roll.getPanels().getTuningPanels().setPanelOpen (true); }
    RollTuningPanels& panels() { return roll.getPanels().getTuningPanels(); }

    testsupport::TemporaryFolder temp;
    juce::File root = temp.folder.getChildFile ("Root");
    PrivateFolders folders { root };
};
} // namespace

//==============================================================================
// The entry points open the panel through the roll's panel flag; the roll paints it over its canvas, and a press
// outside the card closes it again
TEST_F (TuningPanelsFixture, TheRollPaintsTheOpenPanelAndAPressOutsideClosesIt)
{
    const auto closed = paintRoll (roll);
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());

    open();
    EXPECT_TRUE (panels().isPanelOpen());
    EXPECT_TRUE (roll.getPanels().getTuningPanels().isPanelOpen());
    EXPECT_TRUE (roll.getTuningSnap().isPanelOpen());

    const auto opened = paintRoll (roll);
    EXPECT_TRUE (imagesDiffer (closed, opened));
    EXPECT_FALSE (panels().getPanel().getAreas().panel.isEmpty());
    EXPECT_FALSE (panels().getReferenceFieldBounds().isEmpty());

    testsupport::treeMouseDown (roll, leftPress (roll, { 2.0f, 2.0f }));
    EXPECT_FALSE (panels().isPanelOpen());
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());
    EXPECT_FALSE (roll.getTuningSnap().isPanelOpen());

    // While no tall panel is open the paint puts the shared scroll back at the top
    panels().getSharedScroll().panelScroll = 40.0f;
    paintRoll (roll);
    EXPECT_EQ (panels().getSharedScroll().panelScroll, 0.0f);
}

TEST_F (TuningPanelsFixture, APressOnThePanelsToggleFlipsTuningSnap)
{
    open();
    paintRoll (roll);

    const auto toggle = panels().getPanel().getAreas().snapRow;
    ASSERT_FALSE (toggle.isEmpty());

    for (const bool expected : { true, false })
    {
        testsupport::treeMouseDown (roll, leftPress (roll, toggle.getCentre()));
        testsupport::treeMouseUp (roll, leftPress (roll, toggle.getCentre()));
        EXPECT_EQ (roll.getTuningSnap().isOn(), expected);
        EXPECT_TRUE (panels().isPanelOpen());
    }
}

// The panels' host calls reach the roll's reference pitch, pitch grid and chosen tuning
TEST_F (TuningPanelsFixture, ReferenceDivisionAndImportReachTheRoll)
{
    open();

    struct Case
    {
        double asked, expected;
    };

    for (const auto& c : { Case { 442.0, 442.0 }, Case { 1000.0, 480.0 }, Case { 100.0, 380.0 } })
    {
        panels().setReferencePitch (c.asked);
        EXPECT_DOUBLE_EQ (roll.getTuningSnap().getReferencePitchHz(), c.expected);
        EXPECT_DOUBLE_EQ (panels().getReferencePitchHz(), c.expected);
    }

    panels().setEdoDivisions (19);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);
    panels().setEdoDivisions (500);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);

    // The custom division dialog sits over the roll; its result sets the grid
    panels().showPitchDivisionDialog();
    PitchDivisionDialog* dialog = nullptr;

    for (auto* child : roll.getChildren())
        if (auto* d = dynamic_cast<PitchDivisionDialog*> (child))
            dialog = d;

    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), roll.getLocalBounds());
    dialog->finish (31);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 31);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // An imported tuning is chosen with Tuning Snap on, and the panel reads its list again
    panels().setEdoDivisions (12);
    const int index = 1;
    ASSERT_LT (index, (int) builtInTunings().size());
    panels().selectImportedTuning (index);
    EXPECT_TRUE (roll.getTuningSnap().isOn());
    EXPECT_EQ (roll.getTuningSnap().getActiveTuningIndex(), index);
    EXPECT_TRUE (roll.getTuningSnap().isTuningLoaded());
    EXPECT_EQ (panels().getPanel().getNumTunings(), (int) builtInTunings().size());
}

//==============================================================================
// "Tune from..." ties E to C at 5/4 in one undo step; E follows when C moves
TEST_F (TuningPanelsFixture, TuneFromTiesNotesByRatiosAndTheyFollowTheirRoot)
{
    const int c = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
    const int e = NoteEdits::addNoteAt (store, 64, 0.0, 2.0);
    roll.getSelection().setNoteIds ({ c, e });

    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::tuneFrom, c);
    auto* card = panels().getJiRatioDialog();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), &roll);
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getBounds(), roll.getLocalBounds());
    ASSERT_EQ (card->getRows().size(), 2u);
    EXPECT_EQ (card->getRows()[0].noteId, c);
    EXPECT_EQ (card->getRows()[0].fromRow, -1);
    EXPECT_EQ (card->getRows()[1].fromRow, 0);
    EXPECT_EQ (card->getRows()[1].ratioText, "5/4");
    EXPECT_EQ (card->getRows()[1].name, roll.getContext().services.getRowLabel (64));

    const int undo = store.getNumUndoStates();
    card->apply();
    EXPECT_EQ (panels().getJiRatioDialog(), nullptr);
    EXPECT_EQ (card->getParentComponent(), nullptr);
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (roll.getStatusLine().read(), "1 note tuned by ratio");

    NoteEdits::moveNote (store, c, 62, 0.0);
    const auto third = *NoteEdits::findNote (store, e);
    EXPECT_NEAR (third.pitch + third.micro, 66.0 - 0.136863, 1e-4);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // Cancel changes nothing; the card goes
    roll.getPanels().getTuningPanels().showJiRatioDialog ({ c, e });
    ASSERT_NE (panels().getJiRatioDialog(), nullptr);
    const auto before = store.getVersion();
    panels().getJiRatioDialog()->cancel();
    EXPECT_EQ (panels().getJiRatioDialog(), nullptr);
    EXPECT_EQ (store.getVersion(), before);

    // A lone note opens as a root: Apply changes nothing and takes no undo step
    const int alone = NoteEdits::addNoteAt (store, 72, 8.0, 1.0);
    roll.getPanels().getTuningPanels().showJiRatioDialog ({ alone });
    ASSERT_NE (panels().getJiRatioDialog(), nullptr);
    EXPECT_EQ (panels().getJiRatioDialog()->getRows()[0].fromRow, -1);
    const int undoBefore = store.getNumUndoStates();
    panels().getJiRatioDialog()->apply();
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (roll.getStatusLine().read(), "0 notes tuned by ratio");

    // No listed note: nothing opens
    roll.getPanels().getTuningPanels().showJiRatioDialog ({ 9999 });
    EXPECT_EQ (panels().getJiRatioDialog(), nullptr);

    // Switching to another pattern closes an open card without applying
    roll.getPanels().getTuningPanels().showJiRatioDialog ({ c });
    ASSERT_NE (panels().getJiRatioDialog(), nullptr);
    NoteSequence other;
    roll.getPatternSwitch().setSequence (other, 0.0);
    EXPECT_EQ (panels().getJiRatioDialog(), nullptr);
    roll.getPatternSwitch().setSequence (store, 0.0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (TuningPanelsFixture, TuneFromShowsTheFirst24NotesAndRemoveRatioItemsConform)
{
    std::set<int> ids;

    for (int i = 0; i < 30; ++i)
        ids.insert (NoteEdits::addNoteAt (store, 60 + i % 12, (double) i, 1.0));

    roll.getPanels().getTuningPanels().showJiRatioDialog (ids);
    ASSERT_NE (panels().getJiRatioDialog(), nullptr);
    EXPECT_EQ (panels().getJiRatioDialog()->getRows().size(), 24u);
    EXPECT_EQ (roll.getStatusLine().read(), "Tune from... shows the first 24 notes");
    roll.getPanels().getTuningPanels().closeJiRatioDialog();
    EXPECT_EQ (panels().getJiRatioDialog(), nullptr);

    // The note menu's remove items take the ratio off, keeping the pitch or snapping to the grid
    const int c = *ids.begin();
    const int g = *std::next (ids.begin());
    roll.getCommands().getTuningCommands().applyRatioEdits ({ { g, c, 3, 2, 0.0, {} } });
    ASSERT_GE (NoteEdits::findNote (store, g)->ratioFrom, 1);
    roll.getSelection().setNoteIds ({ g });
    NoteMenuContext context;
    context.clickedNoteId = g;
    roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::removeRatioSnap, context);
    EXPECT_LT (NoteEdits::findNote (store, g)->ratioFrom, 1);
    EXPECT_EQ (roll.getStatusLine().read(), "1 note back on the 12-TET grid");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// The grid menu opens the grid root and custom division windows; a preset division offers to conform
TEST_F (TuningPanelsFixture, GridMenuOpensTheGridRootAndDivisionWindows)
{
    // Only an equal-division grid has a root to move
    ASSERT_NE (roll.getCommands().getGridMenus().buildGridMenu().findItem (gridmenu::gridRoot), nullptr);
    EXPECT_FALSE (roll.getCommands().getGridMenus().buildGridMenu().findItem (gridmenu::gridRoot)->enabled);
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::divisionFirst + 2);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);
    ASSERT_NE (roll.getPanels().getConfirmDialog(), nullptr);

    const auto menu = roll.getCommands().getGridMenus().buildGridMenu();
    const auto* item = menu.findItem (gridmenu::gridRoot);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->label, "Grid starts on...   (C)");
    EXPECT_TRUE (item->enabled);

    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::gridRoot);
    auto* root = childOf<EdoRootDialog> (roll);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getBounds(), roll.getLocalBounds());
    root->finish (61.3);
    EXPECT_NEAR (roll.getKeyScale().getEdoReferencePitch(), 61.3, 1e-9);
    EXPECT_EQ (formatEdoRootName (roll.getContext()), "C# +30.0 c");
    ASSERT_NE (roll.getPanels().getConfirmDialog(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // A cancel leaves the grid where it is
    roll.getPanels().getTuningPanels().showEdoRootDialog();
    root = childOf<EdoRootDialog> (roll);
    ASSERT_NE (root, nullptr);
    root->finish (std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR (roll.getKeyScale().getEdoReferencePitch(), 61.3, 1e-9);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::customDivision);
    auto* division = childOf<PitchDivisionDialog> (roll);
    ASSERT_NE (division, nullptr);
    division->finish (-1);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (TuningPanelsFixture, RatioRowLabelsCarryTheCentsOffTheNearestKey)
{
    const juce::String cent (juce::CharPointer_UTF8 ("\xc2\xa2"));

    struct Case
    {
        double pitch;
        juce::String expected;
    };

    for (const auto& c : { Case { 60.0, roll.getContext().services.getRowLabel (60) },
                           Case { 60.004, roll.getContext().services.getRowLabel (60) },
                           Case { 60.25, roll.getContext().services.getRowLabel (60) + " +25" + cent },
                           Case { 59.8, roll.getContext().services.getRowLabel (60) + " -20" + cent } })
        EXPECT_EQ (formatRatioRowLabel (roll.getContext(), c.pitch), c.expected) << c.pitch;

    // On an equal-division grid a row is named by its step
    roll.getKeyScale().setEdoGrid (19, 60.0);
    EXPECT_EQ (formatRatioRowLabel (roll.getContext(), 60.3), roll.getContext().services.formatPitchName (60.3));
}

//==============================================================================
// A Scala scale imported with the default root, BASS (AUTO): each note of a one-voice melody is its own chord's
// bass, so it is the root and RETUNE keeps its pitch. The panel says so where the root is chosen, RETUNE says so and
// takes no undo step; with SCALE KEY the melody takes the scale's pitches from the key's root.
TEST_F (TuningPanelsFixture, WithTheBassAsRootAOneVoiceMelodyKeepsItsPitchesAndThePanelSaysWhy)
{
    ASSERT_TRUE (getTuningsFolder().isAChildOf (temp.folder));
    roll.getTuningSnap().setUserTuningsFolder (getTuningsFolder());
    const auto scale = temp.folder.getChildFile ("just12.scl");
    ASSERT_TRUE (scale.replaceWithText ("! just12.scl\n5-limit just twelve\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n"
                                        "3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n"));

    std::vector<int> ids;

    for (const int pitch : { 60, 62, 64, 65, 67 })
        ids.push_back (NoteEdits::addNoteAt (store, pitch, (double) ids.size(), 1.0));

    open();
    panels().getImportChooser().importChosenFile (scale);
    auto& snap = roll.getTuningSnap();
    ASSERT_TRUE (snap.isOn());
    ASSERT_TRUE (snap.isTuningLoaded());
    EXPECT_EQ (snap.getLoadedTuning().name, "5-limit just twelve");
    EXPECT_TRUE (snap.getLoadedTuning().rootDependent);
    EXPECT_EQ (snap.getRootMode(), RollTuningSnap::rootFromBass);

    const auto& areas = panels().getPanel().getAreas();
    paintRoll (roll);
    EXPECT_FALSE (areas.rootRule.isEmpty()) << "the panel tells what the bass root does";
    EXPECT_EQ (TuningSnapPanel::rootRuleText (0, &snap.getLoadedTuning()),
               "Root: bass of each chord: a one-voice melody keeps its pitches");

    const auto press = [this] (juce::Rectangle<float> area)
    {
        ASSERT_FALSE (area.isEmpty());
        testsupport::treeMouseDown (roll, leftPress (roll, area.getCentre()));
        testsupport::treeMouseUp (roll, leftPress (roll, area.getCentre()));
        paintRoll (roll);
    };
    const auto offsetOf = [this] (int id)
    {
        const auto note = NoteEdits::findNote (store, id);
        return note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value;
    };

    const auto before = store.copyNotes();
    const int undoStates = store.getNumUndoStates();
    press (areas.action);
    EXPECT_EQ (roll.getStatusLine().read(), "Root: bass of each chord: a one-voice melody keeps its pitches");
    EXPECT_EQ (store.getNumUndoStates(), undoStates) << "a retune that changed nothing leaves no step";

    for (const int id : ids)
        EXPECT_EQ (offsetOf (id), 0.0) << id;

    EXPECT_EQ (store.copyNotes().size(), before.size());

    // SCALE KEY, the key on C: the third and the second take the scale's 5/4 and 9/8, the root keeps its pitch
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    press (areas.scaleKey);
    EXPECT_EQ (snap.getRootMode(), RollTuningSnap::rootFromKey);
    EXPECT_TRUE (areas.rootRule.isEmpty());
    EXPECT_EQ (TuningSnapPanel::rootRuleText (1, &snap.getLoadedTuning()), juce::String());

    press (areas.action);
    EXPECT_EQ (roll.getStatusLine().read(), "Retuned 5 notes to 5-limit just twelve");
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    EXPECT_NEAR (offsetOf (ids[0]), 0.0, 1.0e-6);
    EXPECT_NEAR (offsetOf (ids[1]), 0.039100, 1.0e-5);
    EXPECT_NEAR (offsetOf (ids[2]), -0.136863, 1.0e-5);

    // Once more changes nothing: it says so and leaves no step
    press (areas.action);
    EXPECT_EQ (roll.getStatusLine().read(), "The notes are already tuned to 5-limit just twelve");
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);

    // Back to the bass, with a C held under the melody: every note has that bass, so the retune keeps the scale's
    // pitches and says nothing of one-voice melodies
    NoteEdits::addNoteAt (store, 48, 0.0, 5.0);
    press (areas.bassAuto);
    EXPECT_FALSE (areas.rootRule.isEmpty());
    press (areas.action);
    // (they already have them, so the retune changes nothing and says that instead)
    EXPECT_EQ (roll.getStatusLine().read(), "The notes are already tuned to 5-limit just twelve");
    EXPECT_NEAR (offsetOf (ids[2]), -0.136863, 1.0e-5);

    // A tuning that needs no root has nothing to say about it
    EXPECT_EQ (TuningSnapPanel::rootRuleText (0, nullptr), juce::String());
    auto equal = makeEdoTuning (12);
    EXPECT_EQ (TuningSnapPanel::rootRuleText (0, &equal), juce::String());
}

// The panel hides what lies under it: with the expression panel's lane tabs and a playing playhead beneath the card,
// every pixel inside it is the one the card shows over an empty roll
TEST_F (TuningPanelsFixture, ThePanelIsOpaqueOverLaneTabsAndThePlayhead)
{
    roll.setSize (1046, 700);
    open();
    const auto empty = paintRoll (roll);
    const auto card = panels().getPanel().getAreas().panel.toNearestInt().reduced (2);
    ASSERT_FALSE (card.isEmpty());

    // A CC lane added as the "+" tab adds it (its tab is chosen) and the panel's mode buttons showing
    roll.setExpressionPanelOpen (true);
    RollLaneLearn::handleAddLaneResult (roll.getContext(), 1, nullptr);
    store.getCCLanes().addLane (7, "Volume");
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (roll.getViewport().xToBeat ((float) card.getCentreX()));

    const auto covered = paintRoll (roll);
    ASSERT_EQ (panels().getPanel().getAreas().panel.toNearestInt().reduced (2), card);

    // The lane tabs row and the playhead do lie under the card
    roll.getPanels().getTuningPanels().setPanelOpen (false);
    const auto under = paintRoll (roll);
    roll.getPanels().getTuningPanels().setPanelOpen (true);
    const auto closedEmpty = [&]
    {
        roll.setExpressionPanelOpen (false);
        roll.getPlayback().setPlaybackRunning (false);
        roll.getPanels().getTuningPanels().setPanelOpen (false);
        auto image = paintRoll (roll);
        roll.getPanels().getTuningPanels().setPanelOpen (true);
        return image;
    }();
    EXPECT_GT (testsupport::differingPixels (under.getClippedImage (card), closedEmpty.getClippedImage (card)), 1000);

    int differing = 0, largest = 0;

    for (int y = card.getY(); y < card.getBottom(); ++y)
        for (int x = card.getX(); x < card.getRight(); ++x)
        {
            const auto a = empty.getPixelAt (x, y), b = covered.getPixelAt (x, y);
            const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                      std::abs (a.getBlue() - b.getBlue()) });
            differing += d > 0 ? 1 : 0;
            largest = std::max (largest, d);
        }

    EXPECT_EQ (differing, 0) << "largest difference " << largest;
}
