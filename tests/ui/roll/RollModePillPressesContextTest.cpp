#include "support/RollContextFixture.h"

#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollModePills.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The pills' side of a canvas that keeps the last menu it was asked to show and counts the commands. */
struct RecordingPillCanvas : RollModePillPressCanvas
{
    void showPillMenu (const RollMenu& menu, juce::Point<float>, int, std::function<void (int)> onResult) override
    {
        shown = menu;
        choose = std::move (onResult);
    }
    RollMenu buildPillSnapMenu() const override { return RollMenu().addItem (42, "grid"); }
    void handlePillSnapMenuResult (int id) override { snapResults.push_back (id); }
    void runPillTimeSignatureCommand (int id) override { meterCommands.push_back (id); }
    void showPillScaleHighlightDialog() override { ++scaleDialogs; }
    void openPillTuningSnapPanel() override { ++tuningPanels; }

    RollMenu shown;
    std::function<void (int)> choose;
    std::vector<int> snapResults, meterCommands;
    int scaleDialogs = 0, tuningPanels = 0;
};

class ModePillPressesContext : public RollContextFixture
{
protected:
    ModePillPressesContext()
    {
        auto owned = std::make_unique<RecordingPillCanvas>();
        side = owned.get();
        presses = std::make_unique<RollModePillPresses> (context, pills, std::move (owned));
    }

    RollModePills pills;
    RecordingPillCanvas* side = nullptr;
    std::unique_ptr<RollModePillPresses> presses;
};
} // namespace

TEST_F (ModePillPressesContext, TheSnappingMenuTogglesTheContextsSnappingAndRepaintsOnlyWhenItDid)
{
    snapping.setTimeSnapEnabled (true);
    snapping.setPitchSnapEnabled (false);
    EXPECT_EQ (presses->buildSnappingMenu().findItem (1)->label, "Time Snapping  (On)");
    EXPECT_EQ (presses->buildSnappingMenu().findItem (2)->label, "Pitch Snapping  (Off)");

    presses->handleSnappingMenuResult (1);
    EXPECT_FALSE (snapping.isTimeSnapEnabled());
    EXPECT_EQ (services.repaints, 1);

    presses->handleSnappingMenuResult (2);
    EXPECT_TRUE (snapping.isPitchSnapEnabled());
    EXPECT_EQ (services.repaints, 2);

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
    EXPECT_FALSE (menu.findItem (700)->ticked);
    EXPECT_FALSE (menu.findItem (701)->ticked);
    EXPECT_TRUE (menu.findItem (702)->ticked); // 3/4

    // The pills were never drawn: their bar is empty and takes no press
    EXPECT_FALSE (presses->pressModePills (eventAt ({ 100.0f, 100.0f }), { 100.0f, 100.0f }));
    EXPECT_FALSE (side->choose);
}
