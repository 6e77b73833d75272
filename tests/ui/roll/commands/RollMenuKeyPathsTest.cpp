#include "ui/roll/commands/RollMenuModel.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The keys of the last menu shown count only what the arrow keys stop on: enabled items with an id and enabled
// submenus with items; separators, headers, greyed items and empty or greyed submenus are passed over
TEST (RollMenuKeyPaths, TheKeysCountOnlyTheItemsTheArrowKeysReach)
{
    RollMenu empty, greyedSub, sub;
    greyedSub.addItem (40, "Inside a greyed submenu");
    sub.addItem (50, "Greyed inside", false).addItem (51, "First inside").addSeparator().addItem (52, "Second inside");

    RollMenu menu;
    menu.addHeader ("Header")
        .addItem (1, "Copy")
        .addItem (2, "Paste", false)
        .addSeparator()
        .addItem (0, "No id")
        .addSubMenu ("Empty", empty)
        .addSubMenu ("Greyed", greyedSub, false)
        .addSubMenu ("Points", sub)
        .addItem (3, "Flip Vertical", true, true);
    menu.keepAsLastShown();

    EXPECT_EQ (RollMenu::lastShownKeyPaths(), juce::StringArray ({ "1 Copy", "2 Points", "2.1 First inside",
                                                                   "2.2 Second inside", "3 Flip Vertical" }));

    // The next menu shown replaces them
    RollMenu other;
    other.addItem (7, "Only");
    other.keepAsLastShown();
    EXPECT_EQ (RollMenu::lastShownKeyPaths(), juce::StringArray ({ "1 Only" }));
}
