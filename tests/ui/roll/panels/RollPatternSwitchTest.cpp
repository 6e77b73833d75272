#include "ui/roll/panels/RollPatternSwitch.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/ArpDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

/** Records the preview messages the roll sends. */
struct RecordingRollHost : StubRollHost
{
    std::vector<std::vector<int>> sent;
    bool pushPreviewMidi (std::uint8_t a, std::uint8_t b, std::uint8_t c) override
    {
        sent.push_back ({ a, b, c });
        return true;
    }
};

/** Records the sides of the TIMELINE | PATTERN switch that were clicked. */
struct SwitchOwner : PianoRollEditor::NullHost
{
    std::vector<bool> clicks;
    void onPlaybackScopeChanged (bool timeline) override { clicks.push_back (timeline); }
};

juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    return image;
}

/** The fixture's roll on store A (one note at pitch 60, selected and sounding, an open tool window); store B
    holds one note at 64 and has published as often as A.
*/
class RollPatternSwitchTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&rollHost);
        noteA = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        noteB = NoteEdits::addNoteAt (other, 64, 2.0, 1.0);
        ASSERT_EQ (store.getVersion(), other.getVersion());
        roll.getWorkingCopy().syncNotesFromStore();
        arm();
    }

    // The host is declared after the roll: it is cleared before the roll, whose close silences what it sounds
    void TearDown() override
    {
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    /** Selects A's note, sounds it, keeps a tool's copy of the notes and opens a tool window. */
    void arm()
    {
        roll.getSelection().selectNote (noteA);
        roll.getSelection().setPrimaryId (noteA);
        roll.getPointerRouter().getPreviews().auditionNote = 60;
        roll.getToolLaunchers().getQuantizeSourceNotes() = store.copyNotes();
        roll.getToolWindows().arpDialog = std::make_unique<ArpDialog>();
        roll.addAndMakeVisible (*roll.getToolWindows().arpDialog);
    }

    bool editsUntouched()
    {
        return roll.getSelection().containsNote (noteA) && roll.getPointerRouter().getPreviews().auditionNote == 60
               && roll.getToolWindows().arpDialog != nullptr
               && ! roll.getToolLaunchers().getQuantizeSourceNotes().empty();
    }

    RecordingRollHost rollHost;
    NoteSequence other;
    int noteA = -1, noteB = -1;
};
} // namespace

//==============================================================================
TEST_F (RollPatternSwitchTest, AnotherStoreOrOffsetEndsTheOldStoresEditsAndShowsTheNewNotes)
{
    // The same store at the same offset changes nothing
    roll.getPatternSwitch().setSequence (store, 0.0);
    EXPECT_TRUE (editsUntouched());
    EXPECT_TRUE (rollHost.sent.empty());

    const struct
    {
        bool otherStore;
        double offset;
    } cases[] = { { false, 16.0 }, { true, 16.0 }, { true, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.otherStore ? "other store" : "same store") + " at " + juce::String (c.offset));
        arm();
        auto& shown = c.otherStore ? other : store;
        juce::Component::SafePointer<juce::Component> window (roll.getToolWindows().arpDialog.get());
        rollHost.sent.clear();

        roll.getPatternSwitch().setSequence (shown, c.offset);

        EXPECT_EQ (roll.getWorkingCopy().getStore(), &shown);
        EXPECT_EQ (roll.getPatternSwitch().getPatternOffset(), c.offset);
        EXPECT_TRUE (roll.getSelection().getNoteIds().empty());
        EXPECT_FALSE (roll.getSelection().hasPrimary());
        EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, -1);
        EXPECT_EQ (rollHost.sent.front(), (std::vector<int> { 0x8f, 60, 0 }));
        EXPECT_TRUE (roll.getToolLaunchers().getQuantizeSourceNotes().empty());
        EXPECT_EQ (roll.getToolWindows().arpDialog, nullptr);
        EXPECT_EQ (roll.getIndexOfChildComponent (window.getComponent()), -1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (window.getComponent(), nullptr);

        // The working copy is the shown store's, even where both stores published equally often
        ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
        EXPECT_EQ (roll.getWorkingCopy().notes.front().pitch, c.otherStore ? 64 : 60);
        roll.getPatternSwitch().setSequence (store, 0.0);
    }
}

TEST_F (RollPatternSwitchTest, EditsAfterASwitchGoToTheNewStoreAndItsHistory)
{
    roll.getPatternSwitch().setSequence (other, 8.0);
    store.clearUndoHistory();
    other.clearUndoHistory();

    // A Pencil click on empty canvas adds a note to the shown store, one undo step
    roll.handlePress (leftPress (roll, { roll.getViewport().beatToX (6.0), 338.0f }));
    EXPECT_EQ (other.copyNotes().size(), 2u);
    EXPECT_EQ (other.getNumUndoStates(), 1);
    EXPECT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    EXPECT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_EQ (other.copyNotes().size(), 1u);
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
    EXPECT_EQ (roll.getWorkingCopy().notes.front().id, noteB);
}

//==============================================================================
TEST (RollPlaybackPatternLoop, EachLoopFactIsKeptOnce)
{
    const struct
    {
        RollPatternLoop loop;
        bool on;
        double end; ///< the loop's end after the pattern's loop was taken (the last end was 12)
    } cases[] = {
        { {}, false, 12.0 },
        { { 2.0, 6.0, true, false, 3.0 }, true, 6.0 },
        { { 2.0, 6.0, false, false, 0.0 }, true, 12.0 },
        { { 1.0, -1.0, true, true, 2.0 }, false, 12.0 },
    };

    for (const auto& c : cases)
    {
        RollPlayback playback;
        playback.setLoop (true, 0.0, 12.0);
        playback.setPatternLoop (c.loop);
        EXPECT_EQ (playback.getPatternLoop(), c.loop);
        EXPECT_EQ (playback.isLoopOn(), c.on);
        EXPECT_EQ (playback.getLoopStart(), c.loop.start);
        EXPECT_EQ (playback.getLoopEnd(), c.end);
    }

    // While the end is set by hand, a loop set moves the hand-set end; otherwise the hand-set end stays
    RollPlayback playback;
    playback.setPatternLoop ({ 2.0, 6.0, true, false, 0.0 });
    playback.setLoop (false, 1.0, 9.0);
    EXPECT_EQ (playback.getPatternLoop(), (RollPatternLoop { 1.0, 9.0, true, true, 0.0 }));
    playback.setPatternLoop ({ 2.0, 6.0, false, false, 0.0 });
    playback.setLoop (true, 1.0, 5.0);
    EXPECT_EQ (playback.getPatternLoop().handSetEnd, 6.0);
    EXPECT_EQ (playback.getLoopEnd(), 5.0);
    EXPECT_EQ (playback.wrapIntoLoop (6.0), 2.0);
}

TEST_F (PianoRollFixture, TheRollTakesThePatternsLoopAndTriggerMarkAndPlaysFromItsMarker)
{
    roll.getPatternSwitch().setPatternLoop ({ 4.0, 8.0, true, false, 2.0 });
    roll.getPatternSwitch().setTriggerPatternMark (true);
    roll.getPlayback().setCursor (5.5);
    EXPECT_EQ (roll.getPlayback().getPatternLoop(), (RollPatternLoop { 4.0, 8.0, true, false, 2.0 }));
    EXPECT_TRUE (roll.getPlayback().isTriggerPattern());
    EXPECT_EQ (roll.getPlayback().getPlayStartBeat(), 5.5);

    // The loop is the ruler's time selection: a cursor outside it starts pattern playback at the loop's start
    roll.getPlayback().setCursor (10.0);
    EXPECT_EQ (roll.getPlayback().getPlayStartBeat(), 4.0);
}

//==============================================================================
TEST_F (PianoRollFixture, TheSourceSwitchShowsTheChosenSideAndHandsClicksToTheOwner)
{
    SwitchOwner owner;
    roll.setHost (&owner);
    const auto& areas = roll.getPointerRouter().getHeaderStripPresses().areas;
    std::vector<juce::Colour> lit;

    for (const bool timeline : { false, true })
    {
        roll.getPointerRouter().getHeaderStripPresses().setTimelineSwitch (timeline);
        const auto image = paintRoll (roll);
        ASSERT_FALSE (areas.source[0].isEmpty());
        ASSERT_FALSE (areas.source[1].isEmpty());
        EXPECT_EQ (areas.source[0].getRight(), areas.source[1].getX());
        EXPECT_LT (areas.source[0].getBottom(), (float) roll.getViewport().getHeaderHeight());

        // The chosen side is lit: its face differs from the other side's at the same spot
        const auto face = [&] (int side)
        {
            const auto r = areas.source[side];
            return image.getPixelAt ((int) r.getX() + 4, (int) r.getY() + 4);
        };
        EXPECT_NE (face (timeline ? 0 : 1), face (timeline ? 1 : 0));
        lit.push_back (face (timeline ? 0 : 1));
    }

    EXPECT_EQ (lit[0], lit[1]);

    for (const int side : { 0, 1 })
    {
        const auto p = areas.source[side].getCentre();
        testsupport::treeMouseDown (roll, leftPress (roll, p));
        testsupport::treeMouseUp (roll, leftPress (roll, p));
    }

    EXPECT_EQ (owner.clicks, (std::vector<bool> { true, false }));
    roll.setHost (nullptr);
}
