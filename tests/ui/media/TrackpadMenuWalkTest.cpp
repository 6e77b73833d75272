// Every menu of the trackpad panel, item by item: the right-click menu over a pads region's cell and over empty
// pad, the inspector's kind, slide, key and route (source, target, depth) menus, and the layout library. Each
// enabled, unticked pick, made on a fresh panel through the panel's own result handler, edits the layout, opens a
// file browser or hands the layouts folder to the desktop's opener (a stand-in xdg-open records it).

#include "engine/media/TrackpadEngine.h"
#include "engine/media/TrackpadLayoutsFolder.h"
#include "model/media/TrackpadLayout.h"
#include "model/tuning/ScaleType.h"
#include "ui/media/trackpad/TrackpadPanel.h"

#include "support/GuiTestHelpers.h"
#include "support/StandInXdgOpen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::ui;
namespace tp = velmora::model::trackpad;

namespace trackpadmenuwalktest
{
namespace
{
tp::TrackpadRegion trackpadWalkRegion (tp::RegionKind kind, float x)
{
    tp::TrackpadRegion r;
    r.kind = kind;
    r.rect = { x, 0.0f, 0.3f, 1.0f };
    return r;
}

/** A panel over three regions: 2 x 2 pads whose cell 0 plays 62, a strip, and gestures with two routes (X to CC 1,
    Y to CC 74).
*/
struct TrackpadWalkPanel
{
    TrackpadWalkPanel()
    {
        panel.setSize (640, 420);
        tp::Layout layout;
        layout.name = "Walk";
        auto pads = trackpadWalkRegion (tp::RegionKind::Pads, 0.0f);
        pads.cols = pads.rows = 2;
        pads.cellNotes = { 62 };
        layout.regions.push_back (pads);
        layout.regions.push_back (trackpadWalkRegion (tp::RegionKind::Strip, 0.35f));
        auto gestures = trackpadWalkRegion (tp::RegionKind::Gestures, 0.7f);
        gestures.routes = { { 0, 1, 1.0f }, { 1, 74, 1.0f } };
        layout.regions.push_back (gestures);
        panel.layout = layout;
        panel.onLayoutChanged = [this] (const tp::Layout&) { ++changes; };
    }

    /** The layout as its document, and the selected region. */
    juce::String state() const
    {
        return juce::JSON::toString (tp::writeTrackpadLayout (panel.layout), true) + "|"
               + juce::String (panel.selectedRegion);
    }

    velmora::engine::TrackpadEngine engine;
    TrackpadPanel panel { engine };
    int changes = 0;
};

/** One menu of the panel: how a panel builds it and answers it. */
struct TrackpadWalkMenu
{
    juce::String name;
    std::function<juce::PopupMenu (TrackpadPanel&)> build;
    std::function<void (TrackpadPanel&, int)> pick;
    size_t count; ///< the enabled, unticked items it shows
};
} // namespace

TEST (TrackpadMenuWalk, EveryEnabledItemOfEveryMenuAnswers)
{
    testsupport::StandInXdgOpen xdg;
    const auto folder = velmora::engine::getTrackpadLayoutsFolder();
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    tp::Layout mine;
    mine.name = "Mine";
    mine.regions.push_back (trackpadWalkRegion (tp::RegionKind::Strip, 0.0f));
    ASSERT_TRUE (tp::writeTrackpadLayoutFile (mine, folder.getChildFile ("Mine.vltrackpad")));

    const auto builtIns = tp::builtInTrackpadLayouts();
    const auto users = velmora::engine::listUserTrackpadLayouts();
    ASSERT_EQ (users.size(), 1u);

    const TrackpadWalkMenu menus[] = {
        // 4 adds, 127 other notes for the cell, its default note, to the front, remove
        { "region (pads cell)", [] (TrackpadPanel& p) { return p.buildRegionMenu (0, 0); },
          [] (TrackpadPanel& p, int id) { p.applyRegionMenuChoice (id, 0, 0.1f, 0.1f, 0); }, 4 + 127 + 3 },
        { "region (empty pad)", [] (TrackpadPanel& p) { return p.buildRegionMenu (-1, -1); },
          [] (TrackpadPanel& p, int id) { p.applyRegionMenuChoice (id, -1, 0.5f, 0.5f, -1); }, 4 },
        { "kind", [] (TrackpadPanel& p) { return p.buildRegionKindMenu (0); },
          [] (TrackpadPanel& p, int id) { p.applyKindChoice (0, id); }, 2 },
        { "slide", [] (TrackpadPanel& p) { return p.buildSlideMenu (1); },
          [] (TrackpadPanel& p, int id) { p.applySlideChoice (1, id); }, 2 },
        { "key", [] (TrackpadPanel& p) { return p.buildKeyMenu (1); },
          [] (TrackpadPanel& p, int id) { p.applyKeyChoice (1, id); }, 1 + (size_t) ScaleType::numScales },
        { "route source", [] (TrackpadPanel& p) { return p.buildRouteMenu (7, 2, 0); },
          [] (TrackpadPanel& p, int id) { p.applyRouteChoice (7, 2, 0, id); }, 9 },
        // 11 named targets and 128 CCs, less the two ticks of CC 1 (named and in Any CC)
        { "route target", [] (TrackpadPanel& p) { return p.buildRouteMenu (8, 2, 0); },
          [] (TrackpadPanel& p, int id) { p.applyRouteChoice (8, 2, 0, id); }, 11 + 128 - 2 },
        { "route depth", [] (TrackpadPanel& p) { return p.buildRouteMenu (9, 2, 0); },
          [] (TrackpadPanel& p, int id) { p.applyRouteChoice (9, 2, 0, id); }, 3 },
        { "layouts", [&] (TrackpadPanel& p) { return p.buildLayoutMenu (builtIns, users); },
          [&] (TrackpadPanel& p, int id) { p.applyLayoutMenuChoice (id, builtIns, users); },
          builtIns.size() + users.size() + 5 },
    };

    int browsers = 0;

    for (const auto& menu : menus)
    {
        std::vector<std::pair<int, juce::String>> items;
        {
            TrackpadWalkPanel built;
            items = testsupport::walkableMenuItems (menu.build (built.panel));
        }

        EXPECT_EQ (items.size(), menu.count) << menu.name;
        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            const int windows = juce::Desktop::getInstance().getNumComponents();
            const int opened = xdg.opened().size();
            auto walk = std::make_unique<TrackpadWalkPanel>();
            const auto before = walk->state();

            menu.pick (walk->panel, id);

            // The desktop's opener is another process: its record arrives a little later
            const bool edited = walk->state() != before && walk->changes > 0;
            const bool browser = juce::Desktop::getInstance().getNumComponents() > windows;
            const bool shown =
                ! edited && ! browser && testsupport::waitUntil ([&] { return xdg.opened().size() > opened; }, 2000);
            browsers += browser ? 1 : 0;

            if (! edited && ! browser && ! shown)
                silent.add (juce::String (id) + " " + text);

            walk.reset(); // a file browser goes with its panel
        }

        EXPECT_TRUE (silent.isEmpty()) << menu.name << " items that did nothing: " << silent.joinIntoString ("; ");
    }

    EXPECT_EQ (browsers, 3) << "Save, Export and Import ask for a file";
    EXPECT_EQ (xdg.opened (1), juce::StringArray { folder.getFullPathName() });
    folder.deleteRecursively();
}

TEST (TrackpadMenuWalk, AMenuOfARegionOrRouteThatIsGoneIsEmpty)
{
    TrackpadWalkPanel walk;
    EXPECT_EQ (walk.panel.buildRegionKindMenu (3).getNumItems(), 0);
    EXPECT_EQ (walk.panel.buildSlideMenu (-1).getNumItems(), 0);
    EXPECT_EQ (walk.panel.buildKeyMenu (9).getNumItems(), 0);
    EXPECT_EQ (walk.panel.buildRouteMenu (7, 2, 2).getNumItems(), 0);
    EXPECT_EQ (walk.panel.buildRouteMenu (8, 0, 0).getNumItems(), 0);
}
} // namespace trackpadmenuwalktest
