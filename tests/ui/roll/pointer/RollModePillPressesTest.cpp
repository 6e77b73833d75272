/*
 * Drives the mode pills of a whole roll, first by mouse presses and then through their menus. A
 * press needs a painted roll, because painting gives the pills the rectangles that the test aims
 * at. The effects are read back from the snapping state, the open menus, the scale dialog, the
 * tuning panel and the note store. The menu test feeds result ids to the roll one after another,
 * so each expected row builds on the state the row before it left, and a stub host with a fixed
 * 6/8 meter shows how following the host and picking a meter affect each other.
 */
#include "ui/roll/pointer/RollModePillPresses.h"
#include "model/notes/types/TimeSignature.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollScaleHighlight.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tuning/ScaleHighlightDialog.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollmodepillpressestest
{
namespace
{
// The position serves as both the current and the mouse-down point, and both times are equal, so
// the event reads as a single click without movement. The component is both the event's target and
// its originator, so pos is in its coordinates.
juce::MouseEvent press (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys::Flags button)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (button), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// The image is thrown away: the paint is run for its side effect of placing the pills' bar and
// rectangles for the tool and state of the moment.
void paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
}

/** A host whose meter is 6/8 and that follows it or not as told. */
struct MeterHost : StubRollHost
{
    bool follows = false;
    int getHostTimeSignaturePacked() const override { return packTimeSignature (6, 8); }
    bool isTimeSignatureFollowingHost() const override { return follows; }
    // The assignment yields the value it stored, so the caller gets the new state: the first
    // toggle returns true, the second false.
    bool toggleTimeSignatureFollowsHost() override { return follows = ! follows; }
};

// Flattens a menu into id and text pairs in display order, so a whole menu can be compared at
// once. Separators are counted too, as entries of their own.
std::vector<std::pair<int, juce::String>> itemsOf (const RollMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;

    // Kept in a local because the iterator walks this menu's own items, so it must outlive the
    // loop. The iterator's true makes it enter submenus as well.
    const auto popup = menu.toPopupMenu();

    for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text);

    return items;
}
} // namespace

//==============================================================================
// Presses on the pills' own rectangles: a snapping pill toggles (its right press opens the Snapping menu),
// the grid and meter pills open their menus, the key and scale pill opens its dialog, the tuning pill the Tuning
// Snap panel
TEST_F (PianoRollFixture, PressesOnTheModePillsRunTheirPills)
{
    using Pill = RollModePills::Id;
    const auto left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier;

    // Both snaps are switched on before each case, so a false in the last two columns marks the
    // one flag the press turned off. A left press on the time snap pill gives false and true with
    // no menu; a right press on it opens the menu and leaves both on.
    const struct
    {
        // 0 stands for a spot on the bar between two pills, where the press is swallowed but runs
        // nothing.
        int pill;
        juce::ModifierKeys::Flags button;
        bool opensMenu, timeSnapAfter, pitchSnapAfter;
    } cases[] = { { Pill::timeSnap, left, false, false, true },   { Pill::timeSnap, right, true, true, true },
                  { Pill::pitchSnap, left, false, true, false },  { Pill::pitchSnap, right, true, true, true },
                  { Pill::gridDivision, left, true, true, true }, { Pill::meter, left, true, true, true },
                  { Pill::meter, right, true, true, true },       { Pill::tuningGrid, left, false, true, true },
                  { Pill::keyScale, left, false, true, true },    { 0, left, false, true, true } };

    // A menu an earlier test of the process left open is not one of these presses'
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissed menus finish closing through posted messages, so the loop runs briefly to deliver
    // them before the first case.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pill) + (c.button == right ? " right" : " left"));
        roll.getSnapping().setTimeSnapEnabled (true);
        roll.getSnapping().setPitchSnapEnabled (true);
        // Must come before the rectangles are read, as they are set by painting.
        paintRoll (roll);

        const auto& pills = roll.getPaintPass().getCanvasChrome().getModePills();
        juce::Point<float> at;

        if (c.pill != 0)
        {
            ASSERT_FALSE (pills.getPillBounds (c.pill).isEmpty());
            at = pills.getPillBounds (c.pill).getCentre();
        }
        else
        {
            // Between the time snap and grid pills, on the bar
            at = { (pills.getPillBounds (Pill::timeSnap).getRight() + pills.getPillBounds (Pill::gridDivision).getX())
                       * 0.5f,
                   pills.getPillBounds (Pill::timeSnap).getCentreY() };
            ASSERT_EQ (pills.pillAt (at), 0);
            ASSERT_TRUE (pills.getBarBounds().contains (at));
        }

        ASSERT_TRUE (roll.getViewport().getNoteArea().contains (at)) << "the bar lies over the canvas";
        roll.handlePress (press (roll, at, c.button));

        // One call does two jobs: its result tells whether a menu was open, and it closes that
        // menu so the next case starts with none.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensMenu);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (roll.getSnapping().isTimeSnapEnabled(), c.timeSnapAfter);
        EXPECT_EQ (roll.getSnapping().isPitchSnapEnabled(), c.pitchSnapAfter);
        EXPECT_TRUE (store.copyNotes().empty()) << "the bar takes the press: no note is placed under it";

        // The key and scale pill opens the scale highlight dialog, the tuning pill the Tuning Snap panel
        EXPECT_EQ (roll.getCommands().getScaleHighlight().getWindow() != nullptr, c.pill == Pill::keyScale);
        EXPECT_EQ (roll.getPanels().getTuningPanels().isPanelOpen(), c.pill == Pill::tuningGrid);
        // Both are put away again, since the checks above expect them closed in every case but
        // their own.
        releaseChildAsync (roll, roll.getToolWindows().scaleHighlightDialog);
        roll.getPanels().getTuningPanels().setPanelOpen (false);
    }

    // A hidden bar (the Perform tool) has no rectangles and takes no press
    const auto where = roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (Pill::meter).getCentre();
    // The spot was taken while the bar was still drawn. The repaint under the new tool then clears
    // the rectangles, so the press lands where the meter pill stood and is refused.
    roll.getToolState().currentTool = RollTool::perform;
    paintRoll (roll);
    EXPECT_FALSE (roll.getCommands().getModePillPresses().pressModePills (press (roll, where, left), where));
}

//==============================================================================
// The Snapping and time signature menus and their results
TEST_F (PianoRollFixture, SnappingAndMeterMenusReadAndSetTheRoll)
{
    roll.getSnapping().setTimeSnapEnabled (true);
    roll.getSnapping().setPitchSnapEnabled (false);
    const std::vector<std::pair<int, juce::String>> snapping { { 1, "Time Snapping  (On)" },
                                                               { 2, "Pitch Snapping  (Off)" } };
    EXPECT_EQ (itemsOf (roll.getCommands().getModePillPresses().buildSnappingMenu()), snapping);

    // The results are applied in turn from time on and pitch off: 1 turns time off, 2 turns pitch
    // on, and 3 and 0 change nothing. 0 is what a pop-up menu returns when it is closed without a
    // choice.
    const struct
    {
        int id;
        bool time, pitch;
    } snappingResults[] = { { 1, false, false }, { 2, false, true }, { 3, false, true }, { 0, false, true } };

    for (const auto& r : snappingResults)
    {
        roll.getCommands().getModePillPresses().handleSnappingMenuResult (r.id);
        EXPECT_EQ (roll.getSnapping().isTimeSnapEnabled(), r.time) << r.id;
        EXPECT_EQ (roll.getSnapping().isPitchSnapEnabled(), r.pitch) << r.id;
    }

    // Without a host: no host meter; the roll's meter is ticked
    const auto noHost = roll.getCommands().getModePillPresses().buildMeterMenu();
    EXPECT_EQ (noHost.findItem (700)->label, "Auto (follow host)  -  no host meter");
    EXPECT_TRUE (noHost.findItem (701)->ticked);
    EXPECT_EQ (itemsOf (noHost).size(), 14u); // 700, a separator, 701..712

    MeterHost host;
    roll.setRollHost (&host);

    // The rows run in order on one roll. 705 sets 6/4 without following; 700 starts following and
    // takes the host's 6/8; 700 again stops following but keeps 6/8; 712 sets 12/8.
    const struct
    {
        int id;
        bool followsAfter;
        int numerator, denominator;
    } meterResults[] = { { 705, false, 6, 4 }, { 700, true, 6, 8 }, { 700, false, 6, 8 }, { 712, false, 12, 8 } };

    for (const auto& r : meterResults)
    {
        roll.runTimeSignatureCommand (r.id);
        EXPECT_EQ (host.follows, r.followsAfter) << r.id;
        EXPECT_EQ (roll.getSnapping().getTimeSigNumerator(), r.numerator) << r.id;
        EXPECT_EQ (roll.getSnapping().getTimeSigDenominator(), r.denominator) << r.id;

        const auto menu = roll.getCommands().getModePillPresses().buildMeterMenu();
        EXPECT_EQ (menu.findItem (700)->label, "Auto (follow host)  -  host is 6/8");
        EXPECT_EQ (menu.findItem (700)->ticked, r.followsAfter) << r.id;

        for (int id = 701; id <= 712; ++id)
        {
            // Menu ids run in step with the meter table from 701 on, so id 705 reads entry 4, the
            // 6/4 that the first row expects.
            const auto& meter = gridmenu::meters[id - 701];
            EXPECT_EQ (menu.findItem (id)->label,
                       juce::String (meter.numerator) + "/" + juce::String (meter.denominator));
            // While the host is followed no fixed meter is ticked, even one equal to the host's;
            // the tick is on Auto alone. After 705 it sits on the 6/4 row.
            EXPECT_EQ (menu.findItem (id)->ticked,
                       ! r.followsAfter && meter.numerator == r.numerator && meter.denominator == r.denominator)
                << id;
        }
    }

    // The host is a local that dies before the fixture's roll does, so the roll has to let go of
    // it here.
    roll.setRollHost (nullptr);
}
} // namespace rollmodepillpressestest
