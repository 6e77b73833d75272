// The expression tool's target chip menu, item by item: on an unedited window each other lane is asked for through
// the window's own answer (the roll's request when it listens, else its switch); an edited window offers none.

#include "ui/tools/ExpressionToolDialog.h"

#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace expressiontooltargetmenuwalktest
{
TEST (ExpressionToolTargetMenuWalk, EveryEnabledItemAsksForItsLane)
{
    getAppSettings().scale().setUiScalePercent (100);

    for (const bool viaRequest : { true, false })
    {
        for (const int current : { 3, 0, 1, 2 })
        {
            ExpressionToolDialog window;
            window.setSize (360, 480);
            window.setTarget (current);
            window.edited = false; // as the roll opens it: nothing changed yet
            std::vector<int> asked;

            if (viaRequest)
                window.onTargetRequest = [&asked] (int target) { asked.push_back (target); };
            else
                window.onTargetSwitch = [&asked] (int target) { asked.push_back (target); };

            const auto items = testsupport::walkableMenuItems (buildExpressionTargetMenu (window));
            ASSERT_EQ (items.size(), 3u) << current;

            for (const auto& [id, text] : items)
            {
                const auto before = asked.size();
                applyExpressionTargetMenuResult (window, id);
                ASSERT_EQ (asked.size(), before + 1) << text;
                EXPECT_EQ (asked.back(), id - 1) << text;
                EXPECT_NE (asked.back(), current) << text;
            }

            applyExpressionTargetMenuResult (window, current + 1); // the lane it shows: nothing to ask
            applyExpressionTargetMenuResult (window, 0); // dismissed
            EXPECT_EQ (asked.size(), 3u);

            window.edited = true;
            EXPECT_TRUE (testsupport::walkableMenuItems (buildExpressionTargetMenu (window)).empty())
                << "an edited window is applied or cancelled first";
        }
    }
}
} // namespace expressiontooltargetmenuwalktest
