// The saved-shapes menu, item by item, in the two windows that show it: over a library of two shapes, each row
// loads its shape into the LFO window's showing curve and into the expression tool's shape, and the LFO window's
// "Import shape from file..." and "Export current shape..." open a file browser.

#include "model/notes/curves/ShapePresets.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace shapelibrarymenuwalktest
{
namespace
{
// Fills the shapes folder with two shapes before each test, lists them into entries and builds the
// saved-shapes menu from that list. The tests hand each item's id, together with the same entries,
// to a window's savedShapesMenuResult and look at what changed in the window or on the desktop.
// Ids from 1 up stand for the entries in order, so the menu and the result call must use the same
// list.
struct ShapeLibraryMenuWalk : ::testing::Test
{
    std::vector<shapefiles::SavedShapeEntry> entries;

    void SetUp() override
    {
        getAppSettings().scale().setUiScalePercent (100);
        shapelib::getShapesFolder().deleteRecursively();
        juce::File written;
        ASSERT_TRUE (
            shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), makeSawShapePoints(), false, "Shape", written)
                .wasOk());
        // Saved under the first shape's name: the count of 2 below holds only if this save gets
        // its own file instead of replacing the first.
        CurvePointList steps { { 0.0, -1.0 }, { 0.5, 1.0 }, { 1.0, -0.5 } };
        ASSERT_TRUE (
            shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), steps, false, "Shape", written).wasOk());
        entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
        ASSERT_EQ (entries.size(), 2u);
    }

    void TearDown() override { shapelib::getShapesFolder().deleteRecursively(); }

    /** The menu as a window builds it over the library, with the window's own extra items. */
    juce::PopupMenu menu (const std::vector<std::pair<int, juce::String>>& extraItems) const
    {
        return shapelib::buildSavedShapesMenu (nullptr, "No saved shapes yet", extraItems, entries, {});
    }
};

// Writes the points as text, which gives a snapshot that stays as it was when the canvas loads
// another shape.
juce::String shapeLibraryPoints (const CurvePointList& points)
{
    juce::StringArray values;

    for (const auto& p : points)
        values.add (juce::String (p.t) + "," + juce::String (p.value));

    return values.joinIntoString (";");
}
} // namespace

TEST_F (ShapeLibraryMenuWalk, EveryEnabledItemOfTheLfoWindowsMenuAnswers)
{
    const auto items =
        testsupport::walkableMenuItems (menu ({ { LFODialog::importWaveformItem, "Import shape from file..." },
                                                { LFODialog::exportWaveformItem, "Export current shape..." } }));
    ASSERT_EQ (items.size(), 4u);
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        // Each item gets a new window, so a shape loaded by one can't pass for the effect of the
        // next.
        auto window = std::make_unique<LFODialog>();
        window->setSize (window->scaledWidth(), window->scaledHeight());
        // The starting curve must differ from both library shapes, since a load is recognised by
        // the change.
        window->chooseShape (0);
        const auto before = shapeLibraryPoints (window->getControls().shapeCanvas.points);
        // Counted once the window exists, so a higher count after the call means a file browser
        // was opened.
        const int windows = juce::Desktop::getInstance().getNumComponents();

        window->savedShapesMenuResult (id, entries);

        const bool loaded = shapeLibraryPoints (window->getControls().shapeCanvas.points) != before;
        const bool browserOpened = juce::Desktop::getInstance().getNumComponents() > windows;

        // Ids are one above the index, so id 2 loads entries[1]; the window's own items have ids
        // beyond the list.
        if (id <= (int) entries.size())
        {
            EXPECT_TRUE (loaded) << text;
            EXPECT_EQ (window->getControls().shapeCanvas.points, entries[(size_t) id - 1].points) << text;
        }
        else
        {
            EXPECT_TRUE (browserOpened) << text;
        }

        if (! loaded && ! browserOpened)
            silent.add (juce::String (id) + " " + text);

        window.reset(); // its file browser goes with it
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows) << text;
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (ShapeLibraryMenuWalk, EveryEnabledItemOfTheExpressionToolsMenuAnswers)
{
    const auto items = testsupport::walkableMenuItems (menu ({}));
    ASSERT_EQ (items.size(), 2u);

    for (const auto& [id, text] : items)
    {
        ExpressionToolDialog window;
        window.setSize (360, 480);
        // Starting from a preset gives the later -1 a meaning: loading a saved shape clears the
        // preset choice.
        window.chooseShape (5);
        int changes = 0;
        // Set after chooseShape, so that only the menu result is counted.
        window.onChange = [&changes] { ++changes; };

        window.savedShapesMenuResult (id, entries);

        EXPECT_EQ (window.getSettings().shape, entries[(size_t) id - 1].points) << text;
        EXPECT_EQ (window.getState().shapePreset, -1) << text;
        EXPECT_GE (changes, 1) << text;
    }
}

TEST_F (ShapeLibraryMenuWalk, AnEmptyLibraryOffersOnlyTheWindowsOwnItems)
{
    // Only the list is emptied. The two files stay in the folder, because the menu is built from
    // entries and not from the disk.
    entries.clear();
    const auto built = menu ({ { LFODialog::importWaveformItem, "Import shape from file..." } });
    EXPECT_EQ (
        testsupport::walkableMenuItems (built),
        (std::vector<std::pair<int, juce::String>> { { LFODialog::importWaveformItem, "Import shape from file..." } }));
    // The text for an empty library is not an item that can be chosen.
    EXPECT_TRUE (testsupport::walkableMenuItems (menu ({})).empty());
}
} // namespace shapelibrarymenuwalktest
