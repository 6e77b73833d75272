// The rack canvas's view settings: what the user chooses is kept in the settings and read by the next page.

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "support/TestSupport.h"
#include "ui/rack/LoomworkPage.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The two pages live in separate scopes, so the first is gone before the settings are read back,
// and the second can learn the choices only from what was stored.
TEST (LoomworkPageViewSettings, ChoicesAreKeptInRangeAndTheNextPageStartsWithThem)
{
    testsupport::TemporaryFolder temp;
    // The override is set before the reset, so the settings instance made next works in the
    // temporary folder.
    setFolderOverrideRoot (temp.folder);
    AppSettings::resetInstanceForTests();
    {
        LoomworkPage page;
        auto& canvas = page.getCanvas();
        // 7 lies past the last style and is stored as 2; the 0 chosen next replaces it. A
        // brightness of 1.5 is likewise held to 1.0.
        canvas.getCallbacks().onBackgroundChanged (7);
        EXPECT_EQ (getAppSettings().getInt ("rackBackground"), 2);
        canvas.getCallbacks().onBackgroundChanged (0);
        canvas.getCallbacks().onBrightnessChanged (1.5f);
        canvas.getCallbacks().onFlowToggled (false);
        EXPECT_EQ (canvas.getBackgroundStyle(), 0);
        EXPECT_FLOAT_EQ (canvas.getBrightness(), 1.0f);
        EXPECT_FALSE (canvas.isLiveDisplay());
    }

    AppSettings::resetInstanceForTests(); // read back from the saved file
    EXPECT_EQ (getAppSettings().getInt ("rackBackground"), 0);
    EXPECT_DOUBLE_EQ (getAppSettings().getDouble ("rackBackgroundBrightness"), 1.0);
    EXPECT_FALSE (getAppSettings().getBool ("rackFlow"));
    {
        LoomworkPage page;
        EXPECT_EQ (page.getCanvas().getBackgroundStyle(), 0);
        EXPECT_FLOAT_EQ (page.getCanvas().getBrightness(), 1.0f);
        EXPECT_FALSE (page.getCanvas().isLiveDisplay());
    }

    // Drops this test's settings and the override, so later tests do not start from them.
    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
}
