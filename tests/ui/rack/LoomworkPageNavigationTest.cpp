/*
 * Steps a real page into and out of nested modules, clicks its header and checks where its canvas
 * starts. The host supplies a rack with one module inside another and counts the header's actions.
 * A test sets the host, polls so that the page knows the rack, and then enters modules from the
 * outside in. The breadcrumb and the header are painted into an image before their click areas are
 * used. The scale test changes settings shared by the whole program and puts them back.
 */
#include "engine/settings/AppSettings.h"
#include "ui/rack/LoomworkPage.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
/** Two modules, the second nested in the first. */
struct NestedModulesHost : LoomworkPageHost
{
    int presets = 0, multicore = 0, exits = 0;

    // Builds the same rack at every call. The definitions lie side by side in moduleDefs; the
    // nesting comes from the nodes alone: G1 names d1, and d1 holds n2, which names d2.
    LoomworkPageTypes::Snapshot getSnapshot() override
    {
        Snapshot s;
        Snapshot::Node outer;
        outer.id = "G1";
        outer.type = "module";
        outer.moduleDef = "d1";
        s.nodes.push_back (outer);
        Snapshot::ModuleDef d1, d2;
        d1.id = "d1";
        d1.name = "Outer";
        Snapshot::Node inner;
        inner.id = "n2";
        inner.type = "module";
        inner.moduleDef = "d2";
        d1.nodes.push_back (inner);
        d2.id = "d2";
        d2.name = "Inner";
        s.moduleDefs = { d1, d2 };
        return s;
    }

    void onPresetsMenu (juce::Rectangle<int>) override { ++presets; }
    void onToggleMulticore() override { ++multicore; }
    void onExitRack() override { ++exits; }
};

// A single click without a drag: the press and the present position are the same point, in the
// component's own coordinates.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                             false);
}
} // namespace

TEST (LoomworkPageNavigation, EscapeLeavesAModuleAndIsNotTakenAtTheTopLevel)
{
    NestedModulesHost host;
    LoomworkPage page;
    page.setHost (&host);
    page.pollSnapshot();

    // At the top there is no module to leave, so the key is reported as unused and remains free
    // for others.
    EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    // The order matters: n2 exists inside d1, so G1 has to be entered first.
    page.setViewValue ("G1", "d1");
    page.setViewValue ("n2", "d2");
    ASSERT_EQ (page.getModulePath().size(), 2u);
    // The node ids of the path come before the id, joined by dots.
    EXPECT_EQ (page.qualifiedNodeId ("fx"), "G1.n2.fx");
    EXPECT_EQ (page.getCrumb().labels, (juce::StringArray { "Rack", "Outer", "Inner" }));
    // Escape with Ctrl held is not the plain key and must leave the path alone; the next line then
    // goes up exactly one level.
    EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (page.getModulePath().size(), 1u);
}

TEST (LoomworkPageNavigation, TheRackCrumbReturnsToTheTopInOneStep)
{
    NestedModulesHost host;
    LoomworkPage page;
    page.setHost (&host);
    page.pollSnapshot();
    page.setViewValue ("G1", "d1");
    page.setViewValue ("n2", "d2");
    ASSERT_TRUE (page.getCrumb().isVisible());

    // The page hands its breadcrumb out as const, while painting and clicking need a mutable one.
    auto& crumb = const_cast<LoomworkPage::Crumb&> (page.getCrumb());
    // At least one pixel each way, so that a breadcrumb without a size still gives a valid image
    // to paint into.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, crumb.getWidth()), juce::jmax (1, crumb.getHeight()), true);
    juce::Graphics g (image);
    crumb.paint (g);
    ASSERT_EQ (crumb.crumbAreas.size(), 3u);
    EXPECT_EQ (crumb.crumbAt (crumb.crumbAreas[2].getCentre()), -1) << "the current level is not a link";

    // Goes through the hit test as a click would: the centre of the first area gives the crumb for
    // "Rack", and two levels are left at once.
    crumb.onCrumbClicked (crumb.crumbAt (crumb.crumbAreas[0].getCentre()));
    EXPECT_TRUE (page.getModulePath().empty());
    EXPECT_FALSE (page.getCrumb().isVisible());
}

TEST (LoomworkPageNavigation, AModuleThatIsGoneLeavesTheViewForTheTop)
{
    NestedModulesHost host;
    LoomworkPage page;
    page.setHost (&host);
    page.pollSnapshot();
    // G1 exists but names d1, so the pair of node and definition does not match the rack and the
    // path is emptied.
    page.setViewValue ("G1", "other");
    EXPECT_TRUE (page.getModulePath().empty()) << "the node now names another definition";
}

TEST (LoomworkPageNavigation, HeaderButtonsCallTheirActionsAndTheCpuCellNone)
{
    NestedModulesHost host;
    LoomworkPage page;
    page.setSize (1200, 700);
    page.setHost (&host);
    juce::Image image (juce::Image::ARGB, 1200, 700, true);
    juce::Graphics g (image);
    page.paintEntireComponent (g, false);

    // Every zone is clicked once, the CPU cell included. Three counters at exactly 1 therefore
    // also show that the cell triggers none of these actions.
    for (const auto& zone : page.getHeader().getHeaderZones())
        page.mouseUp (mouseAt (page, zone.area.getCentre()));

    EXPECT_EQ (host.presets, 1);
    EXPECT_EQ (host.multicore, 1);
    EXPECT_EQ (host.exits, 1);
    EXPECT_EQ (page.getHeader().getHeaderZones().size(), 4u) << "PRESETS, MULTICORE, EXIT LOOMWORK and the CPU cell";
}

TEST (LoomworkPageNavigation, TheCanvasStartsBelowTheHeaderAtEveryUiScale)
{
    // In logical units the header is 55 at every scale: the editor's transform scales it on screen
    auto& settings = getAppSettings();
    // The settings are shared with the other tests in the program, so the scale found here is put
    // back at the end.
    const auto before = settings.scale().getUiScalePercent();
    const std::pair<int, int> cases[] = { { 100, 55 }, { 150, 55 }, { 75, 55 }, { 200, 55 } };

    for (const auto& [percent, top] : cases)
    {
        // Set before the page is made, so the page is built and laid out under this scale.
        settings.scale().setUiScalePercent (percent);
        LoomworkPage page;
        page.setSize (1200, 700);
        EXPECT_EQ (page.getCanvas().getY(), top) << percent << " %";
        EXPECT_EQ (page.getCanvas().getBottom(), 700) << percent << " %";
    }

    settings.scale().setUiScalePercent (before);
}
