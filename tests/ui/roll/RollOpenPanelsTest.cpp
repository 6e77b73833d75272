#include "ui/roll/RollOpenPanels.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct FlagPanels : RollOpenPanelsCanvas
{
    bool isExportPanelOpen() const override { return exportOpen; }
    bool isTuningSnapPanelOpen() const override { return tuningOpen; }

    bool exportOpen = false, tuningOpen = false;
};
} // namespace

// Each panel opens and closes alone; the overlay guard is on while any of them, the Export panel or the Tuning
// Snap panel is open; the count is no panel
TEST (RollOpenPanels, PanelsOpenAndCloseOneByOneAndTheGuardSeesEveryPanel)
{
    using Panel = RollOpenPanels::Panel;
    FlagPanels canvas;
    RollOpenPanels panels { canvas };
    EXPECT_FALSE (panels.isOverlayOpen());

    panels.setOpen (Panel::setPitch, true);
    panels.setOpen (Panel::preferences, true);
    EXPECT_TRUE (panels.isOpen (Panel::setPitch));
    EXPECT_TRUE (panels.isOpen (Panel::preferences));
    EXPECT_FALSE (panels.isOpen (Panel::adjustTiming));
    EXPECT_TRUE (panels.isAnyOpen());
    EXPECT_TRUE (panels.isOverlayOpen());

    panels.setOpen (Panel::setPitch, false);
    EXPECT_FALSE (panels.isOpen (Panel::setPitch));
    EXPECT_TRUE (panels.isOverlayOpen());
    panels.setOpen (Panel::preferences, false);
    EXPECT_FALSE (panels.isAnyOpen());
    EXPECT_FALSE (panels.isOverlayOpen());

    panels.setOpen (Panel::count, true);
    EXPECT_FALSE (panels.isOpen (Panel::count));
    EXPECT_FALSE (panels.isAnyOpen());

    canvas.exportOpen = true;
    EXPECT_TRUE (panels.isOverlayOpen());
    EXPECT_FALSE (panels.isAnyOpen());
    canvas.exportOpen = false;
    canvas.tuningOpen = true;
    EXPECT_TRUE (panels.isTuningSnapPanelOpen());
    EXPECT_TRUE (panels.isOverlayOpen());
}
