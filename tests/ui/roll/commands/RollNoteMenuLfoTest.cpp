#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
juce::MouseEvent noteMenuLfoRightEvent (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** A roll on three notes at pitch 60 (beats 0, 5 and 10, three beats long), none with pitch points. */
class RollNoteMenuLfoTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();

        for (const double start : { 0.0, 5.0, 10.0 })
            ids.push_back (NoteEdits::addNoteAt (store, 60, start, 3.0));

        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        roll.getToolWindows().lfoDialog.reset();
        KnownViewFixture::TearDown();
    }

    /** The middle of the note at that start, on the canvas. */
    juce::Point<float> middleOf (double start) const
    {
        const auto& view = roll.getViewport();
        return { view.beatToX (start + 1.5), view.pitchToY (60.0) + view.getRowHeight() * 0.5f };
    }

    RollNoteMenu& noteMenu() { return roll.getCommands().getNoteMenu(); }

    /** The facts the note's menu is built from at that point. */
    NoteMenuFacts factsAt (int id, juce::Point<float> at, NoteMenuContext& context)
    {
        NoteMenuFacts facts;
        noteMenu().gatherNoteMenu (id, at, context, facts);
        return facts;
    }

    /** "LFO..." picked on the note, then the LFO window's APPLY. */
    void giveLfo (int id, juce::Point<float> at)
    {
        NoteMenuContext context;
        const auto facts = factsAt (id, at, context);
        ASSERT_LT (facts.lfoIndex, 0);
        ASSERT_EQ (facts.lfoSpanStart, 0);
        ASSERT_NE (buildNoteMenu (facts).findItem (notemenu::newLfo), nullptr);
        noteMenu().handleNoteMenuResult (notemenu::newLfo, context);
        auto* window = roll.getToolWindows().lfoDialog.get();
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE ((bool) window->onApply);
        window->onApply();
        ASSERT_EQ (roll.getToolWindows().lfoDialog.get(), nullptr);
        const auto live = NoteEdits::findNote (store, id);
        ASSERT_TRUE (live.has_value());
        ASSERT_EQ (live->lfos.size(), 1u);
        ASSERT_GE (live->pitchPoints.size(), 2u);
    }

    /** A right-click on the canvas at that point (pressed and released): the labels of the last menu kept for the
        window report.
    */
    juce::StringArray menuLabelsAfterRightClick (juce::Point<float> at)
    {
        roll.handlePress (noteMenuLfoRightEvent (roll, at));
        testsupport::treeMouseUp (roll, noteMenuLfoRightEvent (roll, at));
        juce::StringArray labels;

        for (const auto& line : RollMenu::lastShownKeyPaths())
            labels.add (line.fromFirstOccurrenceOf (" ", false, false));

        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return labels;
    }

    std::vector<int> ids;
};
} // namespace

// A note just given an LFO offers the LFO's own items, and its points' items are enabled, at once
TEST_F (RollNoteMenuLfoTest, ANoteJustGivenAnLfoOffersItsLfoItems)
{
    const auto at = middleOf (10.0);
    giveLfo (ids[2], at);

    NoteMenuContext context;
    const auto facts = factsAt (ids[2], at, context);
    EXPECT_EQ (facts.lfoIndex, 0);
    EXPECT_TRUE (facts.anyPitchPoints);

    const auto menu = buildNoteMenu (facts);
    EXPECT_NE (menu.findItem (notemenu::editLfo), nullptr);
    EXPECT_NE (menu.findItem (notemenu::bakeLfo), nullptr);
    EXPECT_NE (menu.findItem (notemenu::deleteLfo), nullptr);
    EXPECT_EQ (menu.findItem (notemenu::newLfo), nullptr);
    ASSERT_NE (menu.findItem (notemenu::removePitchPoints), nullptr);
    EXPECT_TRUE (menu.findItem (notemenu::removePitchPoints)->enabled);
}

// Through the pointer, as a user reaches it: the note's menu is kept for the report; once the note has an LFO, a
// right-click on the LFO opens the LFO's own menu, and that menu (not the note's earlier one) is what is kept
TEST_F (RollNoteMenuLfoTest, TheMenuARightClickOnTheLfoOpensIsTheOneKeptForTheReport)
{
    const auto at = middleOf (10.0);
    const auto before = menuLabelsAfterRightClick (at);
    ASSERT_TRUE (before.contains ("LFO...  (Ctrl+L)")) << before.joinIntoString (";");

    giveLfo (ids[2], at);
    const auto labels = menuLabelsAfterRightClick (at);
    EXPECT_FALSE (labels.contains ("LFO...  (Ctrl+L)")) << labels.joinIntoString (";");
    EXPECT_TRUE (labels.contains ("Edit LFO")) << labels.joinIntoString (";");
    EXPECT_TRUE (labels.contains ("Bake LFO to Points")) << labels.joinIntoString (";");
    EXPECT_TRUE (labels.contains ("Delete LFO")) << labels.joinIntoString (";");
}

// Copy Pitch and Paste Pitch carry the cents: a note a third of a semitone sharp (its fine offset and its curve)
// copies as that pitch, and a note without a curve and one with a curve each sound it after the paste
TEST_F (RollNoteMenuLfoTest, CopyAndPastePitchKeepTheCents)
{
    NoteEdits::setNoteMicro (store, ids[0], 0.25);
    NoteEdits::setPitchPoints (store, ids[0], { CurvePoint { 0.0, 0.08 }, CurvePoint { 1.0, 0.08 } });
    NoteEdits::moveNote (store, ids[1], 62, 5.0);
    NoteEdits::setNoteMicro (store, ids[2], -0.1);
    NoteEdits::setPitchPoints (store, ids[2], { CurvePoint { 0.0, 3.0 }, CurvePoint { 1.0, 2.0 } });
    roll.getWorkingCopy().syncNotesFromStore();

    const auto pick = [this] (int id, int item)
    {
        NoteMenuContext context;
        const auto facts = factsAt (id, middleOf (NoteEdits::findNote (store, id)->start), context);
        const auto* entry = buildNoteMenu (facts).findItem (item);
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry->enabled);
        noteMenu().handleNoteMenuResult (item, context);
    };

    pick (ids[0], notemenu::copyPitch);

    for (const int id : { ids[1], ids[2] })
    {
        roll.getSelection().setNoteIds ({});
        pick (id, notemenu::pastePitch);
        const auto n = *NoteEdits::findNote (store, id);
        const double first = n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value;
        const double last = n.pitchPoints.empty() ? 0.0 : n.pitchPoints.back().value;
        EXPECT_NEAR (n.exactPitch() + first, 60.33, 1.0e-9) << "note " << id;
        EXPECT_NEAR (n.exactPitch() + last, 60.33, 1.0e-9) << "note " << id;
    }
}
