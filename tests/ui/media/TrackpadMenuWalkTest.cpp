// Every menu of the trackpad panel, item by item: the right-click menu over a pads region's cell and over empty
// pad, the inspector's kind, slide, key and route (source, target, depth) menus, and the layout library. Each
// enabled, unticked pick, made on a fresh panel through the panel's own result handler, edits the layout, opens a
// file browser or hands the layouts folder to the desktop's opener (a stand-in xdg-open records it).

#include "engine/media/TrackpadEngine.h"
#include "engine/media/TrackpadLayoutsFolder.h"
#include "engine/tuning/NoteNames.h"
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

namespace trackpadmenuwalktest
{
namespace
{
/** A menu as lines: "id text", " (off)" when disabled, " [x]" when ticked; "# header", "---", and "> title" with
    the sub-menu's lines indented by two spaces. */
juce::StringArray trackpadWalkLines (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            lines.add (indent + "# " + item.text);
        else if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "> " + item.text + (item.isTicked ? " [x]" : ""));
            lines.addArray (trackpadWalkLines (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                       + (item.isTicked ? " [x]" : ""));
    }

    return lines;
}
} // namespace

TEST (TrackpadMenuWalk, TheInspectorsMenusListTheirItemsWithTheirIdsAndTicks)
{
    TrackpadWalkPanel walk;
    auto& panel = walk.panel;
    panel.getRollKeyName = [] { return juce::String ("D Dor"); };
    auto& gestures = panel.layout.regions[2];
    auto& strip = panel.layout.regions[1];

    struct MenuCase
    {
        const char* name;
        std::function<void()> prepare;
        std::function<juce::PopupMenu()> build;
        int from, count; ///< the lines compared: `count` lines from line `from`
        juce::StringArray expected;
    };

    const MenuCase cases[] = {
        { "depth of a CC route",
          [&] {
              gestures.routes[0] = { 0, 1, 1.0f };
          },
          [&] { return panel.buildRouteMenu (9, 2, 0); },
          0,
          4,
          { "1 25%", "2 50%", "3 100% [x]", "4 Invert" } },
        { "depth of a bend route, no choice at 0.25",
          [&] {
              gestures.routes[0] = { 0, 128, 0.25f };
          },
          [&] { return panel.buildRouteMenu (9, 2, 0); },
          0,
          7,
          { "2 0.5 st", "3 1 st", "5 2 st", "6 7 st", "7 12 st", "8 24 st", "9 48 st" } },
        { "depth of an inverted route",
          [&] {
              gestures.routes[0] = { 0, 74, -1.0f };
          },
          [&] { return panel.buildRouteMenu (9, 2, 0); },
          3,
          1,
          { "4 Invert [x]" } },
        { "targets: the keyboard notes, the wheels, the common CCs, then any CC",
          [&] {
              gestures.routes[0] = { 0, 74, 1.0f };
          },
          [&] { return panel.buildRouteMenu (8, 2, 0); },
          0,
          14,
          { "131 Keyboard notes: bend", "132 Keyboard notes: slide", "133 Keyboard notes: pressure", "---",
            "129 Pitch wheel", "130 Channel pressure", "2 CC 1 (mod)", "75 CC 74 (slide) [x]", "12 CC 11 (expression)",
            "72 CC 71", "3 CC 2", "65 CC 64", "> Any CC", "  1 CC 0" } },
        { "any CC ticks the same target",
          [] {},
          [&] { return panel.buildRouteMenu (8, 2, 0); },
          87,
          1,
          { "  75 CC 74 [x]" } },
        { "sources",
          [&] { gestures.routes[0].source = 6; },
          [&] { return panel.buildRouteMenu (7, 2, 0); },
          5,
          3,
          { "6 2-finger drag X", "7 2-finger drag Y [x]", "8 Centre X" } },
        { "kinds",
          [&] { panel.selectedRegion = 1; },
          [&] { return panel.buildRegionKindMenu (1); },
          0,
          3,
          { "1 Pads - a grid of notes", "2 Strip - an MPE keyboard [x]", "3 Gestures - XY, pinch, rotate, drag" } },
        { "slides",
          [&] { strip.slide = 2; },
          [&] { return panel.buildSlideMenu (1); },
          0,
          3,
          { "1 Free - bends smoothly between notes (snap zone keeps them in tune)",
            "2 Snap to notes - steps from note to note", "3 Off - a finger holds the note it landed on [x]" } },
        { "keys: the roll's key named, a key set here",
          [&]
          {
              strip.keyMode = 2;
              strip.keyMask = 0x5AD;
          },
          [&] { return panel.buildKeyMenu (1); },
          0,
          5,
          { "1 Every semitone", "2 The roll's key  (D Dor)", "> A key set here [x]", "  10 Major (Ionian)",
            "  11 Natural Minor [x]" } },
        { "keys: every semitone",
          [&] { strip.keyMode = 0; },
          [&] { return panel.buildKeyMenu (1); },
          0,
          3,
          { "1 Every semitone [x]", "2 The roll's key  (D Dor)", "> A key set here" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.prepare();
        const auto lines = trackpadWalkLines (c.build());
        ASSERT_GE (lines.size(), c.from + c.count) << lines.joinIntoString ("\n");
        juce::StringArray part;

        for (int i = c.from; i < c.from + c.count; ++i)
            part.add (lines[i]);

        EXPECT_EQ (part.joinIntoString ("\n"), c.expected.joinIntoString ("\n"));
    }
}
} // namespace trackpadmenuwalktest

namespace trackpadmenuwalktest
{
TEST (TrackpadMenuWalk, TheRegionMenuOffersTheAddsAndForAPadCellItsNote)
{
    TrackpadWalkPanel walk;
    auto& panel = walk.panel;
    const auto name = [] (int note) { return velmora::engine::midiNoteName (note, true); };

    // Empty pad: only the four add items
    EXPECT_EQ (trackpadWalkLines (panel.buildRegionMenu (-1, -1)).joinIntoString ("|"),
               "1 Add Pads here|2 Add a Strip here|3 Add Gestures here|6 Add a single note here");

    // Cell 0 of the pads region plays 62: its note is ticked in its octave, and it can go back to its default
    const auto withOverride = trackpadWalkLines (panel.buildRegionMenu (0, 0));
    EXPECT_TRUE (withOverride.contains ("> Note for this pad"));
    EXPECT_TRUE (withOverride.contains ("  > " + name (0) + " - " + name (11)));
    EXPECT_TRUE (withOverride.contains ("  > " + name (120) + " - " + name (127)));
    EXPECT_TRUE (withOverride.contains ("    1062 " + name (62) + " [x]"));
    EXPECT_TRUE (withOverride.contains ("7 This pad: back to its default note"));
    EXPECT_EQ (withOverride[withOverride.size() - 2], "4 Bring to front");
    EXPECT_EQ (withOverride[withOverride.size() - 1], "5 Remove this region");

    // Cell 1 has no override: no tick, no way back
    const auto plain = trackpadWalkLines (panel.buildRegionMenu (0, 1));
    EXPECT_FALSE (plain.joinIntoString ("|").contains ("[x]"));
    EXPECT_FALSE (plain.contains ("7 This pad: back to its default note"));

    // A strip: no note menu, but bring to front and remove
    const auto strip = trackpadWalkLines (panel.buildRegionMenu (1, -1));
    EXPECT_FALSE (strip.contains ("> Note for this pad"));
    EXPECT_TRUE (strip.contains ("5 Remove this region"));
}
} // namespace trackpadmenuwalktest
