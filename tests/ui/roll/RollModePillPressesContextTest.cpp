/*
 * Exercises the mode pills' presses with no real roll behind them. The tests build the menus
 * directly and feed item ids to the result handler, then read the outcome from the fixture's
 * shared snapping state and repaint counter. Since no pill is drawn here, the one simulated press
 * has to be refused.
 */
#include "support/RollContextFixture.h"

#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollModePills.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The grid menus' side of a canvas that runs nothing: the pills' presses only reach their grid-division menu. */
struct IdlePillGridMenuCanvas : RollGridMenuCanvas
{
    juce::Component& gridMenuSurface() override { return surface; }
    juce::String gridMenuEdoRootName() const override { return "C"; }
    bool gridMenuPitchPointsHidden() const override { return false; }
    void gridMenuTogglePitchPoints() override {}
    void gridMenuRunTimeSignature (int) override {}
    void gridMenuOpenMpeDefaults() override {}
    void gridMenuToggleTuningPanel() override {}
    void gridMenuShowGrooveDialog() override {}
    void gridMenuShowEdoRootDialog() override {}
    void gridMenuShowPitchDivisionDialog() override {}
    void gridMenuSetEdoDivisions (int) override {}

    juce::Component surface;
};

class ModePillPressesContext : public RollContextFixture
{
protected:
    // The body runs after all members are constructed, so everything passed to the presses already
    // exists.
    ModePillPressesContext() { presses = std::make_unique<RollModePillPresses> (context, pills, gridMenus, menuOwner); }

    RollModePills pills;
    IdlePillGridMenuCanvas gridSide;
    // Takes gridSide, which must therefore be declared before it.
    RollGridMenus gridMenus { context, gridSide };
    juce::Component menuOwner;
    // Declared last and so destroyed first, ahead of the objects it was given.
    std::unique_ptr<RollModePillPresses> presses;
};
} // namespace

TEST_F (ModePillPressesContext, TheSnappingMenuTogglesTheContextsSnappingAndRepaintsOnlyWhenItDid)
{
    // Opposite starting states let the labels show both wordings.
    snapping.setTimeSnapEnabled (true);
    snapping.setPitchSnapEnabled (false);
    EXPECT_EQ (presses->buildSnappingMenu().findItem (1)->label, "Time Snapping  (On)");
    EXPECT_EQ (presses->buildSnappingMenu().findItem (2)->label, "Pitch Snapping  (Off)");

    presses->handleSnappingMenuResult (1);
    EXPECT_FALSE (snapping.isTimeSnapEnabled());
    // A count of exactly 1 also shows that setting the flags and building the menus above asked
    // for no repaint.
    EXPECT_EQ (services.repaints, 1);

    presses->handleSnappingMenuResult (2);
    EXPECT_TRUE (snapping.isPitchSnapEnabled());
    EXPECT_EQ (services.repaints, 2);

    // An id that toggles nothing: both flags and the count of 2 stay as they were.
    presses->handleSnappingMenuResult (3);
    EXPECT_FALSE (snapping.isTimeSnapEnabled());
    EXPECT_TRUE (snapping.isPitchSnapEnabled());
    EXPECT_EQ (services.repaints, 2);
}

TEST_F (ModePillPressesContext, WithoutAHostTheMeterMenuTicksTheContextsMeterAndNoBarTakesNoPress)
{
    snapping.setTimeSignature (3, 4);
    const auto menu = presses->buildMeterMenu();
    EXPECT_EQ (menu.findItem (700)->label, "Auto (follow host)  -  no host meter");
    // A meter set in the context leaves Auto unticked, and the tick falls on the item that matches
    // 3/4.
    EXPECT_FALSE (menu.findItem (700)->ticked);
    EXPECT_FALSE (menu.findItem (701)->ticked);
    EXPECT_TRUE (menu.findItem (702)->ticked); // 3/4

    // The pills were never drawn: their bar is empty and takes no press
    EXPECT_FALSE (presses->pressModePills (eventAt ({ 100.0f, 100.0f }), { 100.0f, 100.0f }));
    // JUCE returns true here only if a menu was open, so false shows that the refused press opened
    // none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu opened";
}
