#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/types/NoteData.h"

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
