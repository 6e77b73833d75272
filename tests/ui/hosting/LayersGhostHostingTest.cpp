#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/NoteData.h"

#include <algorithm>
#include <vector>

using namespace velmora::engine;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// Two instances of the built VST3 in one host process share the process's instance registry: instance A's Layers
// card lists B, hidden at first (new instances start hidden), and opening B's eye there draws B's notes as faint
// ghosts in A's roll. Driven through the X server (xdotool) in A's window; the roll's geometry comes from a paint
// probe (Ctrl+Shift+Alt click), the picture from xwd read by tests/scripts/standalone-picture.py.
namespace layersghosthostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The roll's place in the plug-in's window (its origin and the scale from its logical pixels to the window's) and
    its note area, in the roll's pixels, from line 2 of paint probe reports.
*/
struct RollGeometry
{
    double originX = 0, originY = 0, scale = 1;
    int width = 0, height = 0, header = 0;
    int gridX = 0, gridY = 0, gridWidth = 0, gridHeight = 0;
    bool valid = false;

    int windowX (double x) const { return juce::roundToInt (originX + x * scale); }
    int windowY (double y) const { return juce::roundToInt (originY + y * scale); }
};

/** A paint probe at (x, y) of the plug-in's window: the report it wrote, or nothing after 10 s. */
juce::String probeAt (const juce::String& pluginWindow, int x, int y)
{
    const auto file = velmora::engine::getUserDocumentsFolder().getChildFile ("paint_probe.txt");
    file.deleteFile();

    if (! xdotool ({ "mousemove", "--window", pluginWindow, juce::String (x), juce::String (y) })
        || ! xdotool ({ "keydown", "ctrl" }) || ! xdotool ({ "keydown", "shift" }) || ! xdotool ({ "keydown", "alt" }))
        return {};

    xdotool ({ "click", "1" });
    xdotool ({ "keyup", "alt" });
    xdotool ({ "keyup", "shift" });
    xdotool ({ "keyup", "ctrl" });

    for (int waited = 0; waited < 10000 && ! file.existsAsFile(); waited += 100)
        pump (100);

    return file.loadFileAsString();
}

/** The point in the roll a probe report names. */
juce::Point<int> probedPoint (const juce::String& report)
{
    const auto point = juce::StringArray::fromLines (report)[1].fromFirstOccurrenceOf ("roll point ", false, false);
    return { point.getIntValue(), point.fromFirstOccurrenceOf (", ", false, false).getIntValue() };
}

/** Two probes a known distance apart on one line give the scale; the second report gives the sizes. */
RollGeometry geometryFrom (const juce::String& first, juce::Point<int> firstAt, const juce::String& second,
                           juce::Point<int> secondAt)
{
    // "roll point X, Y   roll size WxH   headerHeight H   grid X Y W H"
    const auto line = juce::StringArray::fromLines (second)[1];
    RollGeometry g;
    const auto a = probedPoint (first), b = probedPoint (second);

    if (a.x == b.x)
        return g;

    g.scale = (double) (secondAt.x - firstAt.x) / (double) (b.x - a.x);
    g.originX = secondAt.x - b.x * g.scale;
    g.originY = secondAt.y - b.y * g.scale;
    const auto size = line.fromFirstOccurrenceOf ("roll size ", false, false);
    g.width = size.getIntValue();
    g.height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    g.header = line.fromFirstOccurrenceOf ("headerHeight ", false, false).getIntValue();
    const auto grid = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("grid ", false, false), " ", {});

    if (grid.size() < 4 || g.width <= 0)
        return g;

    g.gridX = grid[0].getIntValue();
    g.gridY = grid[1].getIntValue();
    g.gridWidth = grid[2].getIntValue();
    g.gridHeight = grid[3].getIntValue();
    g.valid = g.gridWidth > 0 && g.gridHeight > 0 && g.scale > 0.5;
    return g;
}

/** "r g b" of one pixel of the plug-in's window. On a busy display the window server now and then refuses one
    picture of a window it has just shown or re-stacked (BadDrawable); the read is then tried again for up to 3 s.
*/
juce::String pixelOf (const juce::String& pluginWindow, int x, int y)
{
    const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/standalone-picture.py");
    juce::String pixel;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        pixel = runKeepingTheLoop ({ "bash", "-c",
                                     "xwd -silent -id " + pluginWindow + " 2>/dev/null | python3 "
                                         + script.getFullPathName().quoted() + " pixel " + juce::String (x) + " "
                                         + juce::String (y) + " 2>/dev/null" })
                    .value_or ("no picture")
                    .trim();

        if (juce::StringArray::fromTokens (pixel, " ", "").size() == 3 && pixel.containsOnly ("0123456789 "))
            return pixel;

        pump (300);
    }

    return "no picture: " + pixel;
}

void clickAt (const juce::String& pluginWindow, int x, int y)
{
    xdotool ({ "mousemove", "--window", pluginWindow, juce::String (x), juce::String (y) });
    xdotool ({ "click", "1" });
    pump (200);
    xdotool ({ "mousemove", "--window", pluginWindow, "5", "5" });
    pump (800);
}
} // namespace

using LayersGhostHosting = DisplayInputTest;

//==============================================================================
TEST_F (LayersGhostHosting, TheLayersCardListsTheOtherInstanceHiddenAndItsEyeDrawsItsNotes)
{
    juce::String error;
    auto a = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (a, nullptr) << error;
    auto b = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (b, nullptr) << error;

    // Both show pitch 72 alone over the whole roll, beats 0 to 32; B's note lies at beats 16 to 24, A has none
    const std::vector<std::pair<juce::String, int>> view = { { "viewScrollX", 0 },
                                                             { "viewScrollY", 55 },
                                                             { "viewZoomX", 2 },
                                                             { "viewZoomY", 128 } };
    ASSERT_FALSE (testsupport::loadNotesThroughState (*a, PluginFormatKind::vst3, view, {}).isEmpty());
    ASSERT_FALSE (testsupport::loadNotesThroughState (*b, PluginFormatKind::vst3, view,
                                                      { enginetest::makeNote (1, 72, 16.0, 8.0, 100) })
                      .isEmpty());
    ASSERT_TRUE (savedNotes (*b).contains ("<Note "));

    auto shown = showEditor (*a);
    ASSERT_NE (shown.editor, nullptr) << "A's editor did not show";
    const auto window = shown.pluginWindow;
    ASSERT_TRUE (window.isNotEmpty()) << "A's plug-in window was not found below the host's";
    raiseToTheTop (*shown.editor);

    const juce::Point<int> firstAt (shown.editor->getWidth() / 3, shown.editor->getHeight() / 2),
        secondAt (shown.editor->getWidth() * 2 / 3, shown.editor->getHeight() / 2);
    const auto first = probeAt (window, firstAt.x, firstAt.y);
    const auto second = probeAt (window, secondAt.x, secondAt.y);
    const auto roll = geometryFrom (first, firstAt, second, secondAt);
    ASSERT_TRUE (roll.valid) << "no roll geometry in the paint probes: " << first << second;

    const int rowY = roll.windowY (roll.gridY + roll.gridHeight * 2.0 / 3.0);
    const int ghostX = roll.windowX (roll.gridX + roll.gridWidth * 18.5 / 32.0);
    const int emptyX = roll.windowX (roll.gridX + roll.gridWidth * 26.5 / 32.0);

    // Beat 18.5 (under B's note) and beat 26.5 (under no note) before the card is opened
    const auto before = pixelOf (window, ghostX, rowY);
    const auto empty = pixelOf (window, emptyX, rowY);

    // The Layers corner button (its centre 68 px above the bottom of the note area or 20 px above the roll's foot)
    // opens the card
    const int base = std::min (roll.gridY + roll.gridHeight, roll.height - 20);
    clickAt (window, roll.windowX (roll.gridX + roll.gridWidth - 20), roll.windowY (base - 68));

    // The card stands 276 px and 52 px at the user's scale left of the roll's right edge, 8 px below the header; in
    // a plug-in its name line and the OTHER VELMORAS label put B's row 78 px down it (26 high); a press on the
    // row's name toggles its eye
    const double cardX = roll.width - 276.0 - 52.0 * roll.scale, cardY = roll.header + 8.0;
    const int rowX = roll.windowX (cardX + 100.0), instanceRowY = roll.windowY (cardY + 91.0);
    const auto onRow = probeAt (window, rowX, instanceRowY);
    ASSERT_TRUE (onRow.contains ("* drawLinkPanel")) << "the Layers button opened no card: " << onRow;
    EXPECT_EQ (pixelOf (window, ghostX, rowY), before) << "B is listed hidden: no ghost under its note";

    clickAt (window, rowX, instanceRowY);

    // B's note shows as a ghost at beat 18.5; beat 26.5 stays as it was
    juce::String ghost;

    for (int waited = 0; waited < 3000 && (ghost = pixelOf (window, ghostX, rowY)) == before; waited += 300)
        pump (300);

    EXPECT_NE (ghost, before) << "B's notes were not drawn in A's roll";
    EXPECT_EQ (pixelOf (window, emptyX, rowY), empty);

    // Its eye closed again, the ghost goes
    clickAt (window, rowX, instanceRowY);
    EXPECT_EQ (pixelOf (window, ghostX, rowY), before);

    shown.editor->removeFromDesktop();
    shown.editor.reset();
}
} // namespace layersghosthostingtest
