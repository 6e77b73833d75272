#include "support/RollContextFixture.h"

#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/tools/RollQuickActionRail.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The extensions' side of a canvas that only counts what it is asked: no scan, no panels, no popups. */
struct RecordingExtensionsCanvas : RollInstalledExtensionsCanvas
{
    void scanExtensions (RollExtensionState&) override { ++scans; }
    void openExtensionTool (int, int) override { ++toolsOpened; }
    void closeExtensionTool() override { ++toolsClosed; }
    bool isExtensionScriptRunning() const override { return false; }
    void startExtensionCommand (int, int) override { ++commands; }
    bool blockedByExpressionTool (const juce::String&) override { return false; }
    void showExtensionsPopup (const RollMenu&, juce::Rectangle<float>, std::function<void (int)>) override { ++popups; }

    int scans = 0, toolsOpened = 0, toolsClosed = 0, commands = 0, popups = 0;
};

class InstalledExtensionsContext : public RollContextFixture
{
protected:
    InstalledExtensionsContext()
    {
        auto owned = std::make_unique<RecordingExtensionsCanvas>();
        side = owned.get();
        extensions = std::make_unique<RollInstalledExtensions> (context, rail, std::move (owned));
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    RollQuickActionRail rail;
    RecordingExtensionsCanvas* side = nullptr;
    std::unique_ptr<RollInstalledExtensions> extensions;
};
} // namespace

TEST_F (InstalledExtensionsContext, AReloadRequestShowsTheRailButtonOnceAndTheLoadScansOnlyWhenForced)
{
    EXPECT_EQ (extensions->getExtensionState(), nullptr);

    // The first request shows the rail's extensions button and repaints; a second one changes nothing on screen
    extensions->requestExtensionReload();
    EXPECT_TRUE (extensions->isExtensionReloadPending());
    EXPECT_TRUE (rail.isExtensionsButtonShown());
    EXPECT_EQ (services.repaints, 1);
    extensions->requestExtensionReload();
    EXPECT_EQ (services.repaints, 1);

    // The load closes an open tool, scans once, clears the request and starts the folder watch
    extensions->loadExtensions (false);
    ASSERT_NE (extensions->getExtensionState(), nullptr);
    EXPECT_TRUE (extensions->getExtensionState()->loaded);
    EXPECT_TRUE (extensions->getExtensionState()->watch.isTimerRunning());
    EXPECT_FALSE (extensions->isExtensionReloadPending());
    EXPECT_EQ (side->toolsClosed, 1);
    EXPECT_EQ (side->scans, 1);

    extensions->loadExtensions (false);
    EXPECT_EQ (side->scans, 1);
    extensions->loadExtensions (true);
    EXPECT_EQ (side->scans, 2);
}

TEST_F (InstalledExtensionsContext, TheMenuIdsAreTheirsAndAnEmptyLibraryOpensTheLibraryInsteadOfAMenu)
{
    EXPECT_FALSE (extensions->handleExtensionMenuResult (29999));
    EXPECT_FALSE (extensions->handleExtensionMenuResult (32000));
    EXPECT_TRUE (extensions->handleExtensionMenuResult (31500));

    // Nothing installed: the menu press goes to the Library instead of a menu; a side without a canvas has nothing
    // to show the window over (RollExtensionLibrary's tests open it on a roll)
    extensions->showExtensionsMenu ({ 10.0f, 10.0f, 1.0f, 1.0f });
    EXPECT_EQ (side->popups, 0);
    EXPECT_EQ (extensions->getExtensionState()->windows.libraryPanel, nullptr);

    // An entry of no loaded extension runs nothing
    extensions->runExtensionEntry (0, 0, {}, {});
    EXPECT_EQ (side->toolsOpened + side->commands, 0);

    // The full menu lists the Library first, then the folder and reload items
    const auto menu = extensions->buildExtensionsMenu (false);
    const auto& items = menu.getItems();
    ASSERT_GE (items.size(), 3u);
    EXPECT_EQ (items[0].id, 30995);
    EXPECT_EQ (items[1].id, 30998);
    EXPECT_EQ (items[2].id, 30999);
}
