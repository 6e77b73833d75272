// Right presses on the empty note canvas: the erase stroke they start, the Grid & Feel menu a click opens at its
// release, and the base-note menu of a click on a bent note's base line.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteEdits.h"

#include <functional>
#include <vector>

using namespace velmora::ui;

namespace rollrightpresstest
{
namespace
{
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

/** The texts of every item of the pop-up menus now open on the desktop (headers included). */
juce::StringArray openMenuTexts()
{
    juce::StringArray texts;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler())
            if (const auto title = handler->getTitle(); title.isNotEmpty())
                texts.add (title);

        for (auto* child : c.getChildren())
            visit (*child);
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing())
            visit (*c);

    return texts;
}

void closeOpenMenus()
{
    if (juce::PopupMenu::dismissAllActiveMenus())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace

/** The known view's roll, driven by whole mouse gestures. */
class RightPressFixture : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        closeOpenMenus();
        roll.getToolState().currentTool = RollTool::pencil;
        KnownViewFixture::TearDown();
    }

    juce::MouseEvent eventAt (juce::Point<float> at, juce::Point<float> downAt, int mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, downAt, pressTime, 1, false);
    }

    void down (juce::Point<float> at)
    {
        pressTime = juce::Time::getCurrentTime();
        downAt = at;
        testsupport::treeMouseDown (roll, eventAt (at, at, rightButton));
    }

    void dragTo (juce::Point<float> at) { testsupport::treeMouseDrag (roll, eventAt (at, downAt, rightButton)); }

    void up (juce::Point<float> at) { testsupport::treeMouseUp (roll, eventAt (at, downAt, 0)); }

    juce::Point<float> onRow (double beat, int pitch) const
    {
        const auto& view = roll.getViewport();
        return { view.beatToX (beat), view.pitchToY (pitch) + view.getRowHeight() * 0.5f };
    }

    int addNote (int pitch, double start, double length)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    juce::Time pressTime;
    juce::Point<float> downAt;
};

//==============================================================================
// A right drag from empty canvas across two notes deletes both in one undo step; a drag that crosses nothing leaves
// no step and opens no menu
TEST_F (RightPressFixture, RightDragFromEmptyCanvasErasesWhatItCrossesInOneUndoStep)
{
    const int a = addNote (60, 4.0, 1.0);
    const int b = addNote (60, 8.0, 1.0);
    const int kept = addNote (64, 6.0, 1.0);
    const int undoBefore = store.undoDepth();

    down (onRow (2.0, 60));
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().erase().strokeActive);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "the press opens no menu";

    for (double beat = 2.5; beat <= 10.0; beat += 0.5)
        dragTo (onRow (beat, 60));

    up (onRow (10.0, 60));

    EXPECT_FALSE (NoteEdits::hasNote (store, a));
    EXPECT_FALSE (NoteEdits::hasNote (store, b));
    EXPECT_TRUE (NoteEdits::hasNote (store, kept));
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().erase().strokeActive);
    EXPECT_TRUE (openMenuTexts().isEmpty()) << "a drag is no click";

    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, a));
    EXPECT_TRUE (NoteEdits::hasNote (store, b));

    // Across empty rows only
    const int undoAfter = store.undoDepth();
    down (onRow (2.0, 70));

    for (double beat = 2.5; beat <= 10.0; beat += 0.5)
        dragTo (onRow (beat, 70));

    up (onRow (10.0, 70));
    EXPECT_EQ (store.undoDepth(), undoAfter);
    EXPECT_EQ (store.copyNotes().size(), 3u);
    EXPECT_TRUE (openMenuTexts().isEmpty());
}

//==============================================================================
// With each tool that erases, a right click on empty canvas clears the selection and opens the Grid & Feel menu at
// its release; it deletes nothing and leaves no undo step. Moved past the click's 4 px it opens nothing
TEST_F (RightPressFixture, RightClickOnEmptyCanvasOpensTheGridMenuAtTheRelease)
{
    const int id = addNote (60, 4.0, 1.0);
    const auto empty = onRow (12.0, 66);

    for (const auto tool :
         { RollTool::pencil, RollTool::point, RollTool::highlight, RollTool::brush, RollTool::perform })
    {
        SCOPED_TRACE ((int) tool);
        roll.getToolState().currentTool = tool;
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        const int undoBefore = store.undoDepth();

        down (empty);
        EXPECT_TRUE (openMenuTexts().isEmpty()) << "nothing opens at the press";
        EXPECT_TRUE (roll.getPointerRouter().inspectRecords().rightPress().deselected);
        EXPECT_FALSE (roll.getSelection().hasNotes());

        up (empty + juce::Point<float> (2.0f, 1.0f));
        const auto texts = openMenuTexts();
        EXPECT_TRUE (texts.contains ("Grid & Feel")) << texts.joinIntoString (" | ");
        EXPECT_TRUE (texts.contains ("Grid Division"));
        EXPECT_EQ (store.undoDepth(), undoBefore);
        EXPECT_TRUE (NoteEdits::hasNote (store, id));
        closeOpenMenus();

        // A wander of 6 px that comes back is no click
        down (empty);
        dragTo (empty + juce::Point<float> (6.0f, 0.0f));
        up (empty);
        EXPECT_TRUE (openMenuTexts().isEmpty());
        closeOpenMenus();
    }
}

//==============================================================================
// A right press on a bent note's base line (no note selected), released on it, gives the selection back and opens
// the base-note menu (not the Grid & Feel menu)
TEST_F (RightPressFixture, RightClickOnABaseLineOpensTheBaseNoteMenu)
{
    NoteData bent;
    bent.pitch = 60;
    bent.start = 2.0;
    bent.length = 4.0;
    bent.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 7.0) };
    const int id = store.addNote (bent);
    const int other = addNote (50, 8.0, 1.0);
    roll.getSelection().setPrimaryId (other);
    roll.getSelection().selectPoint (id, 1);
    const int undoBefore = store.undoDepth();

    const auto line = onRow (5.6, 60);
    ASSERT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (line.x, line.y), id);

    down (line);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().baseLinePress().noteId, id);
    EXPECT_FALSE (roll.getSelection().hasPrimary()) << "the press cleared the selection";
    EXPECT_FALSE (roll.getSelection().hasPoints());

    up (line);
    const auto texts = openMenuTexts();
    EXPECT_TRUE (texts.contains ("Manual")) << texts.joinIntoString (" | ");
    EXPECT_FALSE (texts.contains ("Grid & Feel"));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), other) << "the selection before the press is back";
    EXPECT_TRUE (roll.getSelection().containsPoint (id, 1));
    EXPECT_EQ (store.undoDepth(), undoBefore);
}

} // namespace rollrightpresstest
