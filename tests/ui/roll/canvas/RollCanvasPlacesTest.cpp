/*
 * Sends made-up mouse events into a whole piano roll and checks that its controls answer where
 * they were painted. A typical test paints, reads a control's rectangle back from the paint pass,
 * aims a move or press at it, then looks at the hover marks, hint text, cursor, settings or notes.
 * That order matters, since a control's place comes from a paint. Notes are added to the store
 * directly, so the working copy has to be synced before the pointer can find them. App settings
 * are shared beyond one test, so changed keys are saved first and put back.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollTimelineBar.h"

namespace rollcanvasplacestest
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

// Names c as both event component and originator, so at is in c's own coordinates. The mouse-down
// position equals the current one and the dragged flag is false, so the event reads as a click
// that did not travel. Pass mods 0 for a plain move or a release.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> at, int mods, int clicks = 1)
{
    // One reading serves as event time and mouse-down time, which makes the press zero
    // milliseconds long however slow the test runs.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, clicks, false);
}

/** The roll with a known view, painted once so the ruler's controls have their places; "rulerSound" comes back
    as it was.
*/
class CanvasPlacesFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // Saved before the write below; the other way round, TearDown would put back false
        // whatever the user's value was.
        wasOn = getAppSettings().getBool ("rulerSound");
        getAppSettings().setBool ("rulerSound", false, false);
        paint();
    }

    void TearDown() override
    {
        // Needed because tests leave the key in either state; the toggle tests, for example, end
        // with it on.
        getAppSettings().setBool ("rulerSound", wasOn, false);
        KnownViewFixture::TearDown();
    }

    // Draws the roll with its children into a new transparent image. juce::Image shares its pixels
    // when copied, so a new one per call keeps a "before" picture apart from an "after" one.
    // Callers that only need the controls laid out ignore the result.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        return image;
    }

    // Looked up through the paint pass at each call rather than kept, so a later paint that moves
    // the button is followed. The rectangle is used in the roll's coordinates and can go straight
    // into move() and press().
    juce::Rectangle<float> toggle()
    {
        return roll.getPaintPass().getHeaderChrome().getTimelineBar().getRulerSoundButtonRect();
    }

    void move (juce::Point<float> at, int mods = 0) { testsupport::treeMouseMove (roll, eventAt (roll, at, mods)); }

    // Sends button down and up at one spot. The release has mods 0, as no button is held by then,
    // but keeps the click count. With clicks = 2 this is only the second half of a double press;
    // the caller sends the first half itself.
    void press (juce::Point<float> at, int mods = leftButton, int clicks = 1)
    {
        testsupport::treeMouseDown (roll, eventAt (roll, at, mods, clicks));
        testsupport::treeMouseUp (roll, eventAt (roll, at, 0, clicks));
    }

    bool wasOn = false;
};

// Counts the positions in r where the two images differ. Right and bottom edges are exclusive. A
// position outside both images reads as transparent in each, so it counts as equal.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    int count = 0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

using rollcanvasplacestest::CanvasPlacesFixture;
using rollcanvasplacestest::differingPixels;
using rollcanvasplacestest::leftButton;
using rollcanvasplacestest::rightButton;

//==============================================================================
TEST_F (CanvasPlacesFixture, ToggleIsDrawnAtTheRulersRightEndAndShowsItsState)
{
    const auto r = toggle();
    const auto area = roll.getViewport().getNoteArea().toFloat();
    ASSERT_FALSE (r.isEmpty());
    EXPECT_GE (r.getY(), area.getY() - 40.0f) << "in the ruler band";
    // The strip lies directly above the note area, so the button must end where the strip begins;
    // half a pixel is allowed for rounding.
    EXPECT_LT (r.getBottom(), area.getY() - (float) RollTimelineBar::stripHeight + 0.5f) << "above the strip";
    EXPECT_GT (r.getRight(), area.getRight() - 24.0f);
    EXPECT_LE (r.getRight(), area.getRight());

    // SetUp switched the setting off, so this picture shows the silent state without setting it
    // again.
    const auto off = paint();
    getAppSettings().setBool ("rulerSound", true, false);
    const auto on = paint();
    // The container rounds outwards, so edge pixels the button covers only in part are compared
    // too.
    EXPECT_GT (differingPixels (off, on, r.getSmallestIntegerContainer()), 10) << "the waves show it is on";
}

TEST_F (CanvasPlacesFixture, HoverOverTheToggleShowsTheHandAndTheSettingsState)
{
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "heard" : "silent");
        getAppSettings().setBool ("rulerSound", on, false);
        // The second round moves to the same point as the first, so the hint has to follow the
        // setting even though the pointer never left the button.
        move (toggle().getCentre());
        EXPECT_TRUE (roll.getHover().marks().rulerSoundHovered);
        EXPECT_EQ (roll.getHover().getDragHintText(), RollHoverHints::rulerSound (on));
        EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    // 40 px to the left is off the button; the mark must go out again and not stay from the last
    // round.
    move (toggle().getCentre().translated (-40.0f, 0.0f));
    EXPECT_FALSE (roll.getHover().marks().rulerSoundHovered);
}

TEST_F (CanvasPlacesFixture, LeftPressFlipsTheSettingAndRightPressLeavesIt)
{
    struct Case
    {
        const char* what;
        int mods;
        bool before, after;
    };

    const Case cases[] = {
        { "left press turns it on", leftButton, false, true },
        { "left press turns it off", leftButton, true, false },
        { "right press leaves it off", rightButton, false, false },
        { "right press leaves it on", rightButton, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case sets its own starting value, so the result of the case before does not matter.
        getAppSettings().setBool ("rulerSound", c.before, false);
        // Taken just before the press: the toggle sits in the ruler, and these show whether the
        // press also acted on playback.
        const double cursor = roll.getPlayback().getCursor();
        const bool loopWasOn = roll.getPlayback().isLoopOn();
        press (toggle().getCentre(), c.mods);
        EXPECT_EQ (getAppSettings().getBool ("rulerSound"), c.after);

        if (c.mods == leftButton)
        {
            EXPECT_EQ (roll.getPlayback().getCursor(), cursor) << "the press on the toggle moves no playhead";
            EXPECT_EQ (roll.getPlayback().isLoopOn(), loopWasOn);
        }

        // Returns true when a menu was open. The 20 ms of message loop let it finish closing, so
        // that it can't take the next case's press.
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

//==============================================================================
TEST_F (CanvasPlacesFixture, PointPressOnACurveTailRemembersItsNote)
{
    NoteData n;
    n.pitch = 60;
    n.start = 2.0;
    n.length = 4.0;
    // The last point lies at 0.5 of the note, beat 2 + 0.5 x 4 = 4, which leaves a tail from beat
    // 4 to the note's end at 6.
    n.pitchPoints = { point (0.0, 0.0), point (0.5, 0.0) };
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getToolState().currentTool = RollTool::point;
    auto& presses = roll.getPointerRouter().getCanvasPresses();
    ASSERT_EQ (presses.getCurveTailPressNoteId(), -1);

    const auto& note = roll.getWorkingCopy().notes.front();
    // Index 1 is the second and last point. The result is a plain position, so the presses below
    // don't depend on the note reference.
    const auto last = pitchPointScreenPos (roll.getViewport(), note, 1, false);

    // Beside the last point but not on its tail: nothing is remembered
    move ({ last.x + 4.0f, last.y });
    EXPECT_EQ (roll.getHover().marks().curveTailNoteId, -1);
    press ({ last.x + 4.0f, last.y });
    EXPECT_EQ (presses.getCurveTailPressNoteId(), -1);

    // 16 px along is past the reach of the point itself, and 3 px down is still close enough to
    // count as on the tail.
    move ({ last.x + 16.0f, last.y + 3.0f });
    ASSERT_EQ (roll.getHover().marks().curveTailNoteId, id);
    press ({ last.x + 16.0f, last.y + 3.0f });
    EXPECT_EQ (presses.getCurveTailPressNoteId(), id);
}

//==============================================================================
TEST_F (CanvasPlacesFixture, RightDoublePressAfterARightPressThatClearedASelectionStartsNoGhostSweep)
{
    NoteData n;
    n.pitch = 60;
    n.start = 2.0;
    n.length = 4.0;
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    // Fixed pixels that fit the fixture's known view: the first lies on the note at pitch 60,
    // beats 2 to 6, the second on no note.
    const juce::Point<float> onNote { 150.0f, 338.0f }, empty { 700.0f, 200.0f };
    // (the first click on empty canvas opens the Grid & Feel menu at its release; the second press goes on)

    struct Case
    {
        const char* what;
        bool selectedBefore;
        bool ghostedAfter;
    };

    const Case cases[] = {
        { "the first press cleared a selection", true, false },
        { "the first press found nothing selected", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // (the cases run in this order: the first leaves the note visible)
        roll.getSelection().clearNotes();

        if (c.selectedBefore)
            roll.getSelection().selectNote (id);

        // Click counts 1 and 2 make the two presses one double press, although they land in
        // different places. Only the second one is on the note.
        press (empty, rightButton, 1);
        press (onNote, rightButton, 2);
        roll.getWorkingCopy().syncNotesFromStore();
        // Stops the test on a missing note, as the next line dereferences the pointer.
        ASSERT_NE (roll.getWorkingCopy().findWorkingNote (id), nullptr);
        EXPECT_EQ (roll.getWorkingCopy().findWorkingNote (id)->ghosted, c.ghostedAfter);

        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

TEST_F (CanvasPlacesFixture, SelectionClearButtonStaysBesideTheToggle)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);

    // Only the selection's end changes between rounds; wherever it puts the clear button, the two
    // buttons must not overlap.
    for (const double end : { 200.0, 31.8, 20.0 })
    {
        SCOPED_TRACE (end);
        // A new bar each round, so no rectangle from the round before can pass for this one's.
        RollTimelineBar bar;
        RollTimelineBar::Input in;
        in.selectionOn = true;
        in.selectionStart = 0.0;
        in.selectionEnd = end;
        bar.paint (roll.getViewport(), g, in, {});
        // An empty rectangle intersects nothing, so without these two checks the last expectation
        // would pass for a button that was not laid out.
        ASSERT_FALSE (bar.getRulerSoundButtonRect().isEmpty());
        ASSERT_FALSE (bar.getSelectionClearRect().isEmpty());
        EXPECT_FALSE (bar.getSelectionClearRect().intersects (bar.getRulerSoundButtonRect()));
    }
}

//==============================================================================
TEST_F (CanvasPlacesFixture, HoverOverTheQuickActionRailTellsWhatAClickDoes)
{
    const bool wasCollapsed = getAppSettings().getBool ("quickBarCollapsed");
    NoteData n;
    n.pitch = 60;
    n.start = 2.0;
    n.length = 4.0;
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().selectNote (id);
    // Painted again now that a note is selected, so the rail's rectangles belong to this state.
    paint();
    auto& rail = roll.getPaintPass().getCanvasChrome().getQuickActionRail();
    ASSERT_FALSE (rail.getButtonRect (3).isEmpty());
    ASSERT_FALSE (rail.getChevronRect().isEmpty());

    move (rail.getButtonRect (3).getCentre());
    EXPECT_EQ (rail.getHoveredIndex(), 3);
    EXPECT_EQ (roll.getHover().getHoverHintText(), RollHoverHints::quickAction (3, true));
    EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    ASSERT_FALSE (rail.getFlipRect().isEmpty());
    move (rail.getFlipRect().getCentre());
    EXPECT_EQ (roll.getHover().getHoverHintText(), RollHoverHints::flipButton (0, rail.getFlipVariant(), true));

    roll.getSelection().clearNotes();
    // No paint() comes between emptying the selection and this move, so the hint must be taken
    // from the selection as it is now.
    move (rail.getButtonRect (3).getCentre().translated (0.0f, 1.0f));
    EXPECT_EQ (roll.getHover().getHoverHintText(), RollHoverHints::quickAction (3, false)) << "asks for a selection";

    move (rail.getChevronRect().getCentre());
    // The chevron is not one of the indexed buttons: button 3 lets go and the chevron has a flag
    // of its own.
    EXPECT_EQ (rail.getHoveredIndex(), -1);
    EXPECT_TRUE (rail.isChevronHovered());
    EXPECT_EQ (roll.getHover().getHoverHintText(), RollHoverHints::toolbarToggle (rail.isCollapsed()));

    move ({ 600.0f, 400.0f });
    EXPECT_FALSE (rail.isChevronHovered());
    EXPECT_EQ (rail.getHoveredIndex(), -1);
    getAppSettings().setBool ("quickBarCollapsed", wasCollapsed, false);
}

// The tool buttons keep their places when a paint redraws only the notes: hovering one after such a paint tells
// its tool in the hint line and brightens its icon
TEST_F (CanvasPlacesFixture, ToolButtonsTellTheirToolAfterAPaintOfTheNotesAlone)
{
    // Copied once from SetUp's full paint and used for all rounds, so the aim does not depend on
    // what the partial paints do.
    const auto layout = roll.getPaintPass().getCanvasChrome().getToolButtonLayout();
    // Lists the colours of r row by row, so two lists of the same rectangle can be compared
    // directly. BitmapData does not check bounds in release builds, so r must lie inside the
    // image.
    const auto buttonPixels = [this] (const juce::Image& image, juce::Rectangle<float> r)
    {
        std::vector<juce::uint32> pixels;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = (int) r.getY(); y < (int) r.getBottom(); ++y)
            for (int x = (int) r.getX(); x < (int) r.getRight(); ++x)
                pixels.push_back (data.getPixelColour (x, y).getARGB());
        return pixels;
    };

    // In button order: entry i belongs to layout.button (i), and i is also compared with the
    // current tool's number. A new tool button needs its entry at the same index.
    const struct
    {
        const char* tool;
        const char* does;
    } cases[] = { { "Pencil", "LClick: Draw" },         { "Point", "DblClick: Add pt" },
                  { "Select", "Drag: Select" },         { "Cut", "Drag: Slice" },
                  { "Brush", "Click+Drag: Paint" },     { "Stamp", "Scroll: Chord" },
                  { "Perform", "Play then click+drag" } };

    for (int i = 0; i < layout.count; ++i)
    {
        const auto button = layout.button (i);
        // Takes the pointer off the previous button first, so "before" shows this one unhovered.
        move ({ 600.0f, 400.0f });
        const auto before = buttonPixels (paint(), button);

        // A paint of the note area alone, as the playhead's and the status line's repaints are
        {
            juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
            juce::Graphics g (image);
            g.reduceClipRegion (0, roll.getHeight() / 2, roll.getWidth(), roll.getHeight() / 2);
            roll.paintEntireComponent (g, false);
        }

        move (button.getCentre());
        const auto hint = roll.getCommands().getReadouts().getStatusText();
        // The tool's name may follow a ") " or open the line; both forms pass.
        EXPECT_TRUE (hint.contains (juce::String (") ") + cases[i].tool) || hint.startsWith (cases[i].tool))
            << i << ": " << hint;
        EXPECT_TRUE (hint.contains (cases[i].does)) << i << ": " << hint;
        EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << i;
        // The current tool's button (the Pencil's) is lit already
        if (i != (int) roll.getToolState().currentTool)
            EXPECT_NE (buttonPixels (paint(), button), before) << "the hovered " << cases[i].tool << " button lights";
    }

    move ({ 600.0f, 400.0f });
    EXPECT_FALSE (roll.getCommands().getReadouts().getStatusText().contains ("LClick: Draw"));
}
} // namespace rollcanvasplacestest
