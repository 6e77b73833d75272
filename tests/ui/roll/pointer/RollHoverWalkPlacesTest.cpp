// The pointer over the navigation bar and its dock, the expression panel's header tab, the key column's edge, the
// header strip's buttons, the notes while the hold-to-erase key is down and a note's channel under the Pencil, where
// the roll paints them: the cursor, the hint line and what the place draws lit or changes under the pointer.

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorServices.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollNavControls.h"

#include <functional>
#include <optional>

using namespace velmora::ui;

namespace rollhoverwalkplacestest
{
namespace
{
using Cursor = juce::MouseCursor::StandardCursorType;

// Builds an event that names c as both the component it is for and the one it began on, with pos
// in c's own coordinates. Press position equals current position, the click count is 1 and the
// dragged flag is false, so the event reads as a still pointer. With mods left at 0 no button is
// down, which suits a move or a release; a press has to pass the button flag.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> pos, int mods = 0)
{
    // Event time and press time share this one value, so a press and its position carry no elapsed
    // time between them.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// Paints the roll with its child components into a new image. The tests also call it with the
// result thrown away, because hit areas such as the header's buttons are those of the last
// painting: paint first, then read an area.
juce::Image paintRoll (PianoRollEditor& roll)
{
    // The last argument clears the image, so pixels that nothing paints are transparent in two
    // pictures alike and cannot count as a difference.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    return image;
}

// Cuts r out of a picture, rounded outwards to whole pixels so that a partly covered edge column
// still counts. The note at x 108.5..171, y 328..348 becomes x 108, y 328, width 63, height 20,
// the rectangle the table of places writes out for it.
juce::Image areaOf (const juce::Image& image, juce::Rectangle<float> r)
{
    // A clipped image still refers to the pixels of the one it came from; the copy makes the part
    // stand on its own.
    return image.getClippedImage (r.getSmallestIntegerContainer()).createCopy();
}

// A roll with one note, the point tool and Auto mode as the common start. The key state and the
// pointer position that hold-to-erase asks for are replaced by answers under the test's control,
// so the result does not depend on the keyboard or mouse of the machine.
class HoverWalkPlaces : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the lines below already use the roll and the store.
        KnownViewFixture::SetUp();
        // The app settings are reached through a global accessor, not through the roll, so the
        // value is set here and put back in TearDown rather than trusted to be fresh.
        getAppSettings().setBool ("holdEraseHover", false, false);
        // The lambda reads heldKey at the moment it is asked, so a test holds or releases a key
        // just by assigning that field.
        roll.getTools().getHoldErase().keyIsDown = [this] (int code) { return code == heldKey; };
        // Answers with no position for whatever component is asked about.
        roll.getTools().getHoldErase().pointerOver = [] (const juce::Component&)
        { return std::optional<juce::Point<float>>(); };
        // The tests aim at this note with the fixed point (140, 338), which lies inside the bounds
        // given here. Changing the pitch, start, length or view means changing that point and the
        // 108, 328, 63, 20 rectangles too.
        noteId = NoteEdits::addNoteAt (store, 60, 2.0, 2.0); // x 108.5..171, y 328..348
        // An edit made straight on the store has to be synced into the roll's working copy before
        // painting or hovering; the tests repeat this after their own edits.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getToolState().currentTool = RollTool::point;
        // Mode 0 is Auto. The first header hints and the playback settings test rely on it.
        roll.getPanels().getTriggerCard().setTriggerMode (0);
    }

    // Runs also after a fatal assertion has cut a test short, so a hold left active by the erase
    // row is ended here, while the roll still exists.
    void TearDown() override
    {
        roll.getTools().getHoldEraseControl().endHoldErase();
        getAppSettings().setBool ("holdEraseHover", false, false);
        KnownViewFixture::TearDown();
    }

    /** Moves the pointer to p (from the empty middle of the note area first, so that the move is a change). */
    void hover (juce::Point<float> p)
    {
        // Without this, hovering a place twice running would deliver the same position again, for
        // example the tile before and after its note is ghosted.
        moveAway();
        testsupport::treeMouseMove (roll, eventAt (roll, p));
    }

    // The neutral spot. The reference picture in the table test is painted with the pointer here,
    // so nothing that reacts to hovering may lie at (600, 450), and the roll has to be larger than
    // that.
    void moveAway() { testsupport::treeMouseMove (roll, eventAt (roll, { 600.0f, 450.0f })); }

    // The areas inside are read live through this reference, so they follow the latest painting;
    // copy a rectangle to keep an older one.
    RollNavControls& nav() { return roll.getPointerRouter().getNavControls(); }

    /** The header strip's buttons as last painted. */
    const RollHeaderStripPresses::HitAreas& header() { return roll.getPointerRouter().getHeaderStripPresses().areas; }

    /** Presses and lets go of a place, as a click of the user. */
    void click (juce::Point<float> p)
    {
        // The press carries the left button and the release carries none. Nothing is repainted
        // here, so a caller that needs the areas of what the click opened has to paint afterwards.
        testsupport::treeMouseDown (roll, eventAt (roll, p, juce::ModifierKeys::leftButtonModifier));
        testsupport::treeMouseUp (roll, eventAt (roll, p));
    }

    // Key code the replaced keyIsDown reports as held; -1 stands for none.
    int heldKey = -1;
    // The note made in SetUp. The table test gives it a new value when it has to add the note
    // again.
    int noteId = -1;
};

// One row of the table test. Positions, cursors and areas are functions rather than values because
// they depend on the roll's state after prepare and on its last painting, neither of which exists
// when the table is built.
struct Place
{
    const char* name;
    std::function<void()> prepare; ///< after the roll's first paint, before the one compared with
    // Asked after the reference painting, so it sees the areas as prepare left them.
    std::function<juce::Point<float>()> at;
    std::function<juce::MouseCursor()> cursor;
    juce::String hoverHint, dragHint; ///< the two hint lines; the status line shows the first that is not empty
    // An empty rectangle is a stricter demand, not a missing one: the whole roll then has to look
    // the same with and without the pointer.
    std::function<juce::Rectangle<float>()> changedArea; ///< drawn otherwise under the pointer
};

// Two cursors made from the same standard type compare equal, so the result can be checked against
// the roll's cursor with ==. The roll's own drawn cursors have to come from its painters instead.
juce::MouseCursor standard (Cursor c) { return juce::MouseCursor (c); }
} // namespace

// Runs all rows on one roll, in table order. The loop resets the hold, the tool, the dock and a
// missing note before a row; anything else a prepare step changes stays for the rows after it.
TEST_F (HoverWalkPlaces, EachPlaceShowsItsCursorItsHintAndItsLook)
{
    const auto noArea = [] { return juce::Rectangle<float>(); };
    const auto nothing = [] {};
    // Opens the dock as a user would, then paints, since the dock's areas are filled by painting.
    // The button's area comes from the painting the loop does just before prepare. A failed ASSERT
    // leaves this lambda, not the whole test.
    const auto openDock = [this]
    {
        click (nav().navAreas.barDockButton.getCentre());
        paintRoll (roll);
        ASSERT_TRUE (nav().navDockOpen);
        ASSERT_FALSE (nav().navAreas.dockClose.isEmpty()) << "the dock is painted";
    };
    // Makes a prepare step for the wanted panel state. The inner lambda copies open, because the
    // argument is gone by the time the loop runs the step.
    const auto expression = [this] (bool open)
    {
        return [this, open]
        {
            roll.setExpressionPanelOpen (open);
            paintRoll (roll);
            ASSERT_FALSE (roll.getExpressionPanel().getLayout().exprHeaderTabBounds.isEmpty()) << "the tab is painted";
        };
    };
    const juce::String keyColumnHint ("Drag: resize key column  |  Double-click: auto-fit");
    // Makes a prepare step that gives the note a channel, 0 being the automatic one, and takes the
    // Pencil. The loop puts the point tool back before the next row.
    const auto pencilOnChannel = [this] (int channel)
    {
        return [this, channel]
        {
            NoteEdits::setNoteChannel (store, noteId, channel);
            roll.getWorkingCopy().syncNotesFromStore();
            roll.getToolState().currentTool = RollTool::pencil;
        };
    };
    // The key's name is read from the current key map, so the expected hint follows a changed
    // binding: a key text of P gives a line that begins "(P) Pencil".
    const juce::String pencilNote ("(" + getKeyBindingMap().getKeyText (KeyMap::toolPencil)
                                   + ") Pencil  |  Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add "
                                     "pitch point");

    // Empty braces in the hint columns mean that the line must be empty, not that it goes
    // unchecked. Order matters for the header rows: the loop does not reset the trigger mode, so
    // rows after the one that sets mode 1 run in that mode, and rows expecting Auto have to stand
    // before it.
    const Place places[] = {
        { "navigation bar: step back",
          nothing,
          [this] { return nav().navAreas.barStepBack.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          {},
          [this] { return nav().navAreas.barStepBack; } },
        { "navigation bar: step forward",
          nothing,
          [this] { return nav().navAreas.barStepForward.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          {},
          [this] { return nav().navAreas.barStepForward; } },
        { "navigation bar: inside the viewport box",
          nothing,
          [this] { return nav().navAreas.barViewBox.getCentre(); },
          [] { return standard (Cursor::DraggingHandCursor); },
          {},
          {},
          noArea },
        { "navigation bar: the viewport box's right edge",
          nothing,
          [this] {
              // Two pixels inside the right edge, where the resize cursor takes over from the
              // dragging hand shown at the box's centre.
              return juce::Point<float> (nav().navAreas.barViewBox.getRight() - 2.0f,
                                         nav().navAreas.barViewBox.getCentreY());
          },
          [] { return standard (Cursor::LeftRightResizeCursor); },
          {},
          {},
          noArea },
        { "navigation bar: the mini-map beside the box",
          nothing,
          [this] {
              // Thirty pixels past the box's right edge, so the view has to leave at least that
              // much of the map free on this side.
              return juce::Point<float> (nav().navAreas.barViewBox.getRight() + 30.0f,
                                         nav().navAreas.barMap.getCentreY());
          },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          {},
          noArea },
        { "navigation bar: the dock button",
          nothing,
          [this] { return nav().navAreas.barDockButton.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          {},
          noArea },
        { "navigation dock: its close button",
          openDock,
          [this] { return nav().navAreas.dockClose.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          {},
          noArea },
        { "navigation dock: inside its viewport box",
          openDock,
          [this] { return nav().navAreas.dockViewBox.getCentre(); },
          [] { return standard (Cursor::DraggingHandCursor); },
          {},
          {},
          noArea },
        { "navigation dock: its viewport box's bottom edge",
          openDock,
          [this] {
              // One pixel above the bottom edge, which is still within the box.
              return juce::Point<float> (nav().navAreas.dockViewBox.getCentreX(),
                                         nav().navAreas.dockViewBox.getBottom() - 1.0f);
          },
          [] { return standard (Cursor::UpDownResizeCursor); },
          {},
          {},
          noArea },
        { "expression header tab, panel open",
          expression (true),
          [this] { return roll.getExpressionPanel().getLayout().exprHeaderTabBounds.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          "Expression  |  Click to collapse the panel",
          noArea },
        { "expression header tab, panel closed",
          expression (false),
          [this] { return roll.getExpressionPanel().getLayout().exprHeaderTabBounds.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          {},
          "Expression  |  Click to expand the panel",
          noArea },
        { "key column edge",
          nothing,
          [this] { return juce::Point<float> ((float) roll.getViewport().getKeyWidth() - 3.0f, 400.0f); },
          [] { return standard (Cursor::LeftRightResizeCursor); },
          keyColumnHint,
          {},
          noArea },
        { "a note while the hold-to-erase key is down",
          [this]
          {
              // Setting, held key and key press come in this order, so that the hold finds both
              // the setting on and the key down when the press arrives. The hold is active before
              // the pointer reaches the note.
              getAppSettings().setBool ("holdEraseHover", true, false);
              heldKey = 'x';
              // Called through the juce::Component base, where keyPressed is public.
              static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('x', {}, 'x'));
              ASSERT_TRUE (roll.getTools().getHoldErase().isActive());
          },
          [] { return juce::Point<float> (140.0f, 338.0f); },
          [this] { return roll.getPainters().getCursors().eraseCursor; },
          {},
          {},
          [] { return juce::Rectangle<float> (108.0f, 328.0f, 63.0f, 20.0f); } },
        { "header: the trigger mode button",
          nothing,
          [this] { return header().trigger.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          "Trigger mode OFF (Auto: plays with the transport)  |  Click so MIDI keys start patterns",
          {},
          [this] { return header().trigger; } },
        { "header: the playback settings button",
          nothing,
          [this] { return header().triggerSettings.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          "Playback Settings  |  Configure start bar and loop count",
          {},
          [this] { return header().triggerSettings; } },
        { "header: the trigger mode button in trigger mode",
          [this] { roll.getPanels().getTriggerCard().setTriggerMode (1); },
          [this] { return header().trigger.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          "Trigger mode ON  |  MIDI keys start patterns - click for Auto (plays with the transport)",
          {},
          [this] { return header().trigger; } },
        { "header: the trigger settings button in trigger mode",
          [this] { roll.getPanels().getTriggerCard().setTriggerMode (1); },
          [this] { return header().triggerSettings.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          "Configure Triggers  |  Set up MIDI note cues for trigger mode",
          {},
          [this] { return header().triggerSettings; } },
        { "header: the grid settings button",
          nothing,
          [this] { return header().gridFeel.getCentre(); },
          [] { return standard (Cursor::PointingHandCursor); },
          "Grid settings  |  Current: Auto 1/4",
          {},
          noArea },
        { "a note on channel 3 under the Pencil, with no rack routing by channel",
          pencilOnChannel (3),
          [] { return juce::Point<float> (140.0f, 338.0f); },
          [this] { return roll.getPainters().getCursors().moveCursor; },
          {},
          "Channel 3 picks a synth in Loomwork (NOTES: PER CHANNEL) - nothing uses it now  |  " + pencilNote,
          [] { return juce::Rectangle<float> (108.0f, 328.0f, 63.0f, 20.0f); } },
        { "a note on the automatic channel under the Pencil",
          pencilOnChannel (0),
          [] { return juce::Point<float> (140.0f, 338.0f); },
          [this] { return roll.getPainters().getCursors().moveCursor; },
          {},
          pencilNote,
          [] { return juce::Rectangle<float> (108.0f, 328.0f, 63.0f, 20.0f); } },
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.name);
        // The resets come before the first painting, so that the areas prepare uses belong to a
        // clean state and not to the row before.
        roll.getTools().getHoldEraseControl().endHoldErase();
        heldKey = -1;
        roll.getToolState().currentTool = RollTool::point;
        // The dock was painted during the row that opened it, so its close button's area is still
        // valid for this click.
        if (nav().navDockOpen)
            click (nav().navAreas.dockClose.getCentre());
        // The erase row can take the note away. It is put back with the same pitch and times, so
        // the fixed point and rectangles still fit it.
        if (! NoteEdits::hasNote (store, noteId))
        {
            noteId = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
            roll.getWorkingCopy().syncNotesFromStore();
        }

        // Refreshes the areas after the resets; openDock clicks one of them.
        paintRoll (roll);
        place.prepare();
        // A click in prepare leaves the pointer on the button. Moving off before the reference
        // painting keeps hover looks out of it.
        moveAway();
        const auto before = paintRoll (roll);
        const auto at = place.at();
        ASSERT_TRUE (roll.getLocalBounds().toFloat().contains (at)) << "the place is painted";

        hover (at);
        const auto after = paintRoll (roll);
        EXPECT_TRUE (roll.getMouseCursor() == place.cursor());
        // The two hint lines are checked apart, so a text that lands in the wrong one fails even
        // though the status line would look the same.
        EXPECT_EQ (roll.getHover().getHoverHintText(), place.hoverHint);
        EXPECT_EQ (roll.getHover().getDragHintText(), place.dragHint);
        // The key column row has a hover hint, so the status line shows that. The expression tab
        // rows have just a drag hint, which is shown instead. For the navigation rows both are
        // empty and so must the status line be.
        EXPECT_EQ (roll.getCommands().getReadouts().getStatusText(),
                   place.hoverHint.isNotEmpty() ? place.hoverHint : place.dragHint);

        // With an area given, one differing pixel inside it is enough and the rest of the roll is
        // not compared.
        if (const auto area = place.changedArea(); ! area.isEmpty())
            EXPECT_GT (testsupport::differingPixels (areaOf (before, area), areaOf (after, area)), 0)
                << "the place is drawn otherwise under the pointer";
        else
            EXPECT_EQ (testsupport::differingPixels (before, after), 0) << "nothing else changes";
    }
}

// Checks the two ways the light has to go out: moving to another part of the bar, and leaving the
// roll, where no further move event arrives to clear it.
TEST_F (HoverWalkPlaces, TheLitStepButtonGoesDarkWhenThePointerLeavesItOrTheRoll)
{
    // Reference painted before the pointer has been moved anywhere.
    const auto plain = paintRoll (roll);
    const auto back = nav().navAreas.barStepBack;
    ASSERT_FALSE (back.isEmpty()) << "the navigation bar is painted";

    // Paints anew at each call, since the lit state can be seen only in a fresh picture, and
    // compares just the button's own area.
    const auto unchanged = [&]
    { return testsupport::differingPixels (areaOf (plain, back), areaOf (paintRoll (roll), back)) == 0; };

    // The button must be seen to light up first; otherwise the later checks would also pass for a
    // button that never reacts.
    hover (back.getCentre());
    EXPECT_FALSE (unchanged());
    hover (nav().navAreas.barViewBox.getCentre());
    EXPECT_TRUE (unchanged()) << "moving on along the bar";

    // Lights the button again, because the move along the bar has just put it out.
    hover (back.getCentre());
    // Sent straight to the roll, with a position beyond its top left corner.
    static_cast<juce::Component&> (roll).mouseExit (eventAt (roll, { -5.0f, -5.0f }));
    EXPECT_TRUE (unchanged()) << "leaving the roll";
}

TEST_F (HoverWalkPlaces, WhileTheSetPitchPanelIsOpenItsButtonsShowTheHandAndTheRestOfTheRollTheArrow)
{
    roll.getSelection().setNoteIds ({ noteId });
    roll.getPanels().getSetPitchPanel().openSetPitchPanel ({}, { noteId });
    paintRoll (roll);
    // A copy of the areas from the painting above; the cases below are built from it.
    const auto areas = roll.getPanels().getSetPitchPanel().getHitAreas();
    ASSERT_FALSE (areas.apply.isEmpty()) << "the panel is painted";

    // The body is tested 4 pixels in from the panel's left and bottom edges, away from the
    // buttons: for a panel 100 high that is 96 below its top. The last case is the fixture's note,
    // outside the panel.
    const struct
    {
        const char* place;
        juce::Point<float> at;
        Cursor cursor;
    } cases[] = {
        { "Apply", areas.apply.getCentre(), Cursor::PointingHandCursor },
        { "Cancel", areas.cancel.getCentre(), Cursor::PointingHandCursor },
        { "the panel's body", areas.panel.getTopLeft().translated (4.0f, areas.panel.getHeight() - 4.0f),
          Cursor::NormalCursor },
        { "a note beside the panel", { 140.0f, 338.0f }, Cursor::NormalCursor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place);
        hover (c.at);
        // The open panel lies over the roll: its cursor is the one that shows
        EXPECT_TRUE (testsupport::deepestComponentAt (roll, c.at).getMouseCursor() == standard (c.cursor));
        // Holds for the note beside the panel as well: the open panel silences the roll's own
        // hints, not just its cursors.
        EXPECT_EQ (roll.getHover().getDragHintText(), juce::String());
    }

    roll.getPanels().getSetPitchPanel().closeSetPitchPanel();
}

TEST_F (HoverWalkPlaces, OverTheAdjustTimingPanelItsStripDragsItsControlsTakeAClickAndTheRollBesideItIsTheArrow)
{
    roll.getSelection().setNoteIds ({ noteId });
    roll.getServices().showAdjustTiming (0);
    // Checked before the areas are read, so that a panel that did not open is told apart from one
    // that opened but was not painted.
    ASSERT_TRUE (roll.getPanels().getAdjustTiming().isOpen());
    paintRoll (roll);
    const auto areas = roll.getPanels().getAdjustTiming().getHitAreas();
    ASSERT_FALSE (areas.apply.isEmpty()) << "the panel is painted";

    const struct
    {
        const char* place;
        juce::Point<float> at;
        Cursor cursor;
    } cases[] = {
        { "its top strip", areas.dragStrip.getCentre(), Cursor::DraggingHandCursor },
        { "APPLY", areas.apply.getCentre(), Cursor::PointingHandCursor },
        { "CANCEL", areas.cancel.getCentre(), Cursor::PointingHandCursor },
        { "its close box", areas.closeBox.getCentre(), Cursor::PointingHandCursor },
        { "a note beside the panel", { 140.0f, 338.0f }, Cursor::NormalCursor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place);
        ASSERT_TRUE (roll.getLocalBounds().toFloat().contains (c.at));
        // If the panel covered the note, the last case would test the panel and not the roll
        // beside it.
        ASSERT_FALSE (areas.panel.contains (140.0f, 338.0f)) << "the note lies beside the panel";
        hover (c.at);
        // The open panel lies over the roll: its cursor is the one that shows
        EXPECT_TRUE (testsupport::deepestComponentAt (roll, c.at).getMouseCursor() == standard (c.cursor));
    }

    roll.getPanels().getAdjustTiming().closeAdjustTiming (false);
}

TEST_F (HoverWalkPlaces, TheDragOutTileShowsItsTooltipWhileThePointerIsOverIt)
{
    paintRoll (roll);
    const auto tile = roll.getPainters().getDragOutButton().getBounds();
    ASSERT_FALSE (tile.isEmpty()) << "the drag-out tile is painted";

    // Looks the tooltip up on the deepest component under p. A component that is no tooltip client
    // gives an empty string, so it cannot be told from a client whose text is empty.
    const auto tooltipAt = [&] (juce::Point<float> p)
    {
        auto* client = dynamic_cast<juce::TooltipClient*> (&testsupport::deepestComponentAt (roll, p));
        return client != nullptr ? client->getTooltip() : juce::String();
    };

    hover (tile.getCentre());
    EXPECT_EQ (tooltipAt (tile.getCentre()), "Drag MIDI into your DAW - uses your last export settings (or the "
                                             "defaults). Click for all export options.");

    // Away from the tile the lookup has to come back empty, which shows that the text belongs to
    // the tile and not to the roll as a whole.
    moveAway();
    EXPECT_EQ (tooltipAt ({ 600.0f, 450.0f }), juce::String());

    // Over the tile: the dragging hand and the tile's text while there is something to drag, the pointing hand
    // and the nothing-to-export text once the only note is ghosted
    hover (tile.getCentre());
    EXPECT_TRUE (roll.getMouseCursor() == standard (Cursor::DraggingHandCursor));
    // Just the start of the text is compared; what follows the comma is left open, and the full
    // text is printed on failure.
    EXPECT_TRUE (roll.getHover().getHoverHintText().startsWith ("Drag into your DAW: the whole scrivet, "))
        << roll.getHover().getHoverHintText();

    // The store holds a single note, so ghosting it leaves nothing to drag. Hovering again after
    // the sync makes the roll work out the cursor and hint anew.
    ASSERT_TRUE (NoteEdits::setNoteGhosted (store, noteId, true));
    roll.getWorkingCopy().syncNotesFromStore();
    hover (tile.getCentre());
    EXPECT_TRUE (roll.getMouseCursor() == standard (Cursor::PointingHandCursor));
    EXPECT_EQ (roll.getHover().getHoverHintText(), "DRAG MIDI  |  Nothing to export yet  |  Click: export options");
}

TEST_F (HoverWalkPlaces, ThePlaybackSettingsFieldsSayWhatTheyDoUnderThePointer)
{
    paintRoll (roll);
    ASSERT_FALSE (header().triggerSettings.isEmpty()) << "the header's settings button is painted";
    // Two paintings are needed in this test: one for the button's area that is clicked here,
    // another after the panel opens for its field boxes.
    click (header().triggerSettings.getCentre());
    auto& panel = roll.getPanels().getPlaybackSettings();
    ASSERT_TRUE (panel.playbackSettingsOpen()) << "in Auto mode the settings button opens the playback settings";
    paintRoll (roll);

    const struct
    {
        juce::Rectangle<float> box;
        const char* tooltip;
    } cases[] = {
        { panel.getHitAreas().startBarBox,
          "Start At Bar  |  Sets when Velmora's playback begins relative to the DAW timeline" },
        { panel.getHitAreas().loopCountBox, "Loop Count  |  How many times Velmora loops during DAW playback" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip);
        // The box is checked before its centre is used, since the centre of an unpainted box would
        // point at some unrelated component.
        ASSERT_FALSE (c.box.isEmpty());
        // No hover is needed: the component is found by position and asked for its tooltip
        // directly.
        auto* client = dynamic_cast<juce::TooltipClient*> (&testsupport::deepestComponentAt (roll, c.box.getCentre()));
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE (client, nullptr);
        EXPECT_EQ (client->getTooltip(), c.tooltip);
    }

    panel.closePlaybackSettings (false);
}

} // namespace rollhoverwalkplacestest
