// The header's "Grid & Feel" button opens the Grid & Feel menu: its items name the roll's tuning, snapping, groove
// and time signature as they are now, and picking them with the keyboard in the open menu changes that.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollMenuKeys.h"

#include "model/notes/types/GrooveSettings.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/GrooveDialog.h"

using namespace velmora::ui;

namespace rollgridfeelmenutest
{
namespace
{
// Builds a plain single click: press position equals current position, both times are the same,
// the click count is 1 and the dragged flag is false, so the roll can't take it for a drag or a
// double-click.
juce::MouseEvent leftButtonAt (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

// Gives each test a roll with both snaps on, a stub host and no menu left open, so the titles in
// the menu start from a known state.
class GridFeelMenu : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // A menu still open from an earlier test would be found by newestMenuWindow() and would
        // end the wait in openMenu() before this test's own menu is up.
        juce::PopupMenu::dismissAllActiveMenus();
        roll.setRollHost (&host);
        // The expected "Time + Pitch" title and the step table of the snapping test both start
        // from these two being on, so they are set here and not assumed.
        roll.getSnapping().setTimeSnapEnabled (true);
        roll.getSnapping().setPitchSnapEnabled (true);
    }

    // The host is a member of this class and is destroyed before the base class's members, so the
    // roll has to let go of it here, before the base teardown.
    void TearDown() override
    {
        roll.getToolWindows().grooveDialog.reset();
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    /** Paints the roll and presses its Grid & Feel button: the lines of the menu it opens ("keys label"). */
    juce::StringArray openMenu()
    {
        // The picture is thrown away. The paint runs before the button's area is read below, and
        // that area must not be empty, or its centre would be no point on the button.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        const auto button = roll.getPointerRouter().getHeaderStripPresses().areas.gridFeel;
        EXPECT_FALSE (button.isEmpty()) << "the header shows its Grid & Feel button";
        testsupport::treeMouseDown (roll, leftButtonAt (roll, button.getCentre()));
        testsupport::treeMouseUp (roll, leftButtonAt (roll, button.getCentre()));
        // The menu window comes up through the message loop, so messages are run until it exists.
        // A timeout fails the test but doesn't stop it: the lines returned may then be those of an
        // earlier menu.
        EXPECT_TRUE (testsupport::runMessagesUntil ([] { return testsupport::newestMenuWindow() != nullptr; }));
        return RollMenu::lastShownKeyPaths();
    }

    // The label is the item's text without its key path, "3/4" for instance, and may belong to an
    // item in a submenu.
    void openAndPick (const juce::String& label)
    {
        openMenu();
        testsupport::pickFromOpenRollMenu (label);
    }

    // Cuts the key path off each line at the first space, so "9 Time Signature  (3/4)" becomes
    // "Time Signature  (3/4)" and a test can look for an item wherever it stands. A line without a
    // space would become empty.
    static juce::StringArray labels (const juce::StringArray& lines)
    {
        juce::StringArray out;

        for (const auto& line : lines)
            out.add (line.fromFirstOccurrenceOf (" ", false, false));

        return out;
    }

    StubRollHost host;
};
} // namespace

TEST_F (GridFeelMenu, ItsItemsComeInOrderAndNameTheRollsState)
{
    const auto lines = openMenu();
    // An assertion and not an expectation, because the next line dereferences the window.
    ASSERT_NE (testsupport::newestMenuWindow(), nullptr);
    EXPECT_GE (testsupport::newestMenuWindow()->getWidth(), 150);
    juce::PopupMenu::dismissAllActiveMenus();
    const juce::StringArray top ({ "1 Tuning...", "2 Snapping:  Time + Pitch", "3 Groove...        Shift+G",
                                   "4 Scale...", "5 MPE Defaults  (Auto)", "6 Computer Keyboard",
                                   "7 Hide Points        Shift+P", "8 Grid Division", "9 Time Signature  (4/4)",
                                   "10 Pitch Division  (12-TET)" });
    // Keeps the top level only. The dot is looked for in the key path before the first space: "2.1
    // Time Snapping" is dropped, while "1 Tuning..." stays although its label has dots.
    juce::StringArray shownTop;

    for (const auto& line : lines)
        if (! line.upToFirstOccurrenceOf (" ", false, false).containsChar ('.'))
            shownTop.add (line);

    EXPECT_EQ (shownTop, top) << "without a selection or ghost notes their items are not reachable";
    EXPECT_TRUE (lines.contains ("2.1 Time Snapping")) << lines.joinIntoString ("; ");
    EXPECT_TRUE (lines.contains ("2.2 Pitch Snapping"));
    EXPECT_TRUE (lines.contains ("9.1 Auto (follow host)  -  no host meter"));

    // The ghost items stay in the menu, disabled, the count left out while there is none
    const auto menu = roll.getCommands().getGridMenus().buildGridMenu();
    // Disabled items don't appear among the lines above, so this one is looked up by its id in a
    // freshly built menu. It must exist before its label and state are read.
    ASSERT_NE (menu.findItem (gridmenu::deleteGhosts), nullptr);
    EXPECT_EQ (menu.findItem (gridmenu::deleteGhosts)->label, "Delete All Ghost Notes");
    EXPECT_FALSE (menu.findItem (gridmenu::deleteGhosts)->enabled);
}

TEST_F (GridFeelMenu, TheSnappingSubmenuSwitchesEachKindAndItsTitleFollows)
{
    // The rows build on each other and can't be reordered: from Time + Pitch, picking Time leaves
    // Pitch, picking Pitch leaves Off, and picking Time again brings Time back.
    const struct
    {
        const char* pick;
        const char* titleAfter;
        bool time, pitch;
    } steps[] = {
        { "Time Snapping", "2 Snapping:  Pitch", false, true },
        { "Pitch Snapping", "2 Snapping:  Off", false, false },
        { "Time Snapping", "2 Snapping:  Time", true, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.titleAfter);
        openAndPick (step.pick);
        EXPECT_EQ (roll.getSnapping().isTimeSnapEnabled(), step.time);
        EXPECT_EQ (roll.getSnapping().isPitchSnapEnabled(), step.pitch);
        EXPECT_TRUE (openMenu().contains (step.titleAfter)) << RollMenu::lastShownKeyPaths().joinIntoString ("; ");
        juce::PopupMenu::dismissAllActiveMenus();
        // Waits until the dismissed window is really gone. Otherwise the next openMenu() could
        // find the old window and pick from it.
        testsupport::runMessagesUntil ([] { return testsupport::newestMenuWindow() == nullptr; });
    }
}

TEST_F (GridFeelMenu, TheTimeSignatureSubmenuSetsTheMeterAndTheTitleNamesIt)
{
    openAndPick ("3/4");
    EXPECT_EQ (host.meter, (std::pair<int, int> { 3, 4 })) << "the processor takes the meter";
    // The pick is checked at the stub host, which records the meter. The roll's own time signature
    // is then set by hand, so the title check doesn't depend on a host passing the meter back.
    roll.getSnapping().setTimeSignature (3, 4);
    EXPECT_TRUE (labels (openMenu()).contains ("Time Signature  (3/4)"));
}

TEST_F (GridFeelMenu, TheTuningAndGrooveItemsNameWhatIsOnAndTheGrooveItemOpensItsWindow)
{
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));
    GrooveSettings groove;
    groove.enabled = true;
    // The swing is a fraction here and a rounded percentage in the label: 0.62 is shown as "62%".
    groove.swing = 0.62f;
    roll.getContext().setGrooveSettings (groove);

    const auto shown = labels (openMenu());
    EXPECT_TRUE (shown.contains ("Tuning:  5-Limit Major...")) << shown.joinIntoString ("; ");
    EXPECT_TRUE (shown.contains ("Groove:  swing 62%...        Shift+G")) << shown.joinIntoString ("; ");

    // The picker gets the label just as shown, with the spaces and the shortcut text at its end,
    // since these are part of the item's text.
    testsupport::pickFromOpenRollMenu ("Groove:  swing 62%...        Shift+G");
    EXPECT_NE (roll.getToolWindows().grooveDialog, nullptr) << "the Groove window opens";
}
} // namespace rollgridfeelmenutest
