#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionInstall.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteData.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/paint/RollPaintPass.h"

#include <cstdlib>
#include <vector>

using namespace velmora::ui;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollextensionhostingtest
{
// An extension installed from a zip and approved (as the review writes trust.json) lists its command in the roll's
// Extensions menu of the built VST3's editor; the command is picked there through the X server (xdotool) and
// transposes the selected notes an octave, and one Ctrl+Z brings them back. Needs a display with the XTEST
// extension (xvfb-run gives one) and xdotool.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr const char* childVariable = "VELMORA_ROLL_EXTENSION_CHILD";

/** The built plug-in finds the Extensions folder and trust.json under the user's folders: the test runs again in
    a child run of this executable, which the test main gives a fresh home and config folder of its own. True in
    the child.
*/
bool runsInChild (const juce::String& testName)
{
    return testsupport::runsInChild (childVariable, "RollExtensionHosting." + testName);
}

/** Builds a zip holding one package folder "octave" with a command that moves the selected notes up an octave,
    installs it the way the Library does, and approves it as the review does. Empty text, or what went wrong.
*/
juce::String installOctaveExtension (const juce::File& folder)
{
    const juce::String manifest = "{\"id\":\"octave\",\"name\":\"Octave\",\"version\":\"1.0.0\"}";
    const juce::String script =
        "vlm.command({id:'up', title:'Octave Up', run: function(ctx){\n"
        "  var picked = {};\n"
        "  ctx.selection.forEach(function(id){ picked[id] = true; });\n"
        "  return {update: ctx.notes.filter(function(n){ return picked[n.id]; })\n"
        "                          .map(function(n){ return {id: n.id, pitch: n.pitch + 12}; })};\n"
        "}});\n";
    const auto zip = folder.getChildFile ("octave.zip");

    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9,
                          "octave/manifest.json", juce::Time::getCurrentTime());
        builder.addEntry (new juce::MemoryInputStream (script.toRawUTF8(), script.getNumBytesAsUTF8(), true), 9,
                          "octave/main.js", juce::Time::getCurrentTime());
        juce::FileOutputStream out (zip);

        if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
            return "could not write the zip";
    }

    PackageInfo info;

    if (const auto refused = inspectExtensionZip (zip, info); refused.isNotEmpty())
        return "inspection: " + refused;

    if (const auto failed = installExtensionZip (zip, info); failed.isNotEmpty())
        return "install: " + failed;

    ExtensionLibrary library;
    library.scan ({});

    if (library.pending.size() != 1)
        return "expected one package for review, found " + juce::String ((int) library.pending.size());

    if (! library.approve (library.pending.front()))
        return "the approval was refused";

    if (! velmora::ui::extensions::getTrustFile().existsAsFile())
        return "trust.json was not written";

    // Starred, so the quick menu lists its command
    auto settings = velmora::ui::extensions::loadLibrarySettings();

    if (! velmora::ui::extensions::toggleStarredExtension (settings, "octave")
        || ! velmora::ui::extensions::saveLibrarySettings (settings))
        return "the extension could not be starred";

    return {};
}

/** Where the rail's extensions button lies in an editor of this size: an editor of the same build, laid out and
    painted in this process on the same folders, shows its roll where the plug-in's does. */
juce::Point<int> extensionsButtonCentre (int editorWidth, int editorHeight)
{
    VelmoraAudioProcessor twin;
    VelmoraAudioProcessorEditor editor (twin);
    editor.setSize (editorWidth, editorHeight);
    auto& roll = editor.getPianoRoll();

    // The rail asks for the extensions on its first paint and shows the button from the next one
    for (int paint = 0; paint < 2; ++paint)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, roll.getWidth()), juce::jmax (1, roll.getHeight()), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }

    const auto button = roll.getPaintPass().getCanvasChrome().getQuickActionRail().getButtonRect (
        RollQuickActionRail::extensionsButton);

    if (button.isEmpty())
        return { -1, -1 };

    return editor.getLocalPoint (&roll, button.getCentre()).roundToInt();
}

/** The pitches of a saved Notes element, in the order saved. */
std::vector<int> pitchesOf (const juce::String& notesText)
{
    std::vector<int> pitches;
    const auto element = juce::parseXML (notesText);

    for (const auto& note : notesFromXml (element.get()))
        pitches.push_back (note.pitch);

    return pitches;
}
} // namespace

class RollExtensionHosting : public DisplayInputTest
{
protected:
    // The display is taken only by the child run, which drives it
    void SetUp() override
    {
        if (std::getenv (childVariable) != nullptr)
            DisplayInputTest::SetUp();
        else if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";
    }
};

//==============================================================================
TEST_F (RollExtensionHosting, AMenuCommandTransposesTheSelectionInOneUndoStepInTheVst3Editor)
{
    if (! runsInChild ("AMenuCommandTransposesTheSelectionInOneUndoStepInTheVst3Editor"))
        return;

    testsupport::TemporaryFolder temporary;
    ASSERT_EQ (installOctaveExtension (temporary.folder), "");

    // The plug-in and the editor laid out here draw at the same scale: the plug-in otherwise fits its scale to
    // the display, and the editor here takes the one of the program's own window
    getAppSettings().setInt ("uiScale", 100);
    getAppSettings().setBool ("uiScaleChosen", true);
    getAppSettings().setInt ("uiScalePlugin", 100);

    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const std::vector<NoteData> notes = { enginetest::makeNote (1, 60, 0.0, 1.0),
                                          enginetest::makeNote (2, 64, 1.0, 0.5, 90),
                                          enginetest::makeNote (3, 67, 2.0, 2.0, 110) };
    ASSERT_FALSE (testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty());
    const auto loaded = savedNotes (*instance);
    ASSERT_EQ (pitchesOf (loaded), (std::vector<int> { 60, 64, 67 })) << loaded;

    testsupport::MovingPlayHead playHead;
    playHead.playing = false;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    auto& editor = shown.editor;
    const auto pluginWindow = shown.pluginWindow;
    ASSERT_TRUE (pluginWindow.isNotEmpty()) << "the plug-in's window was not found below the host's";

    const auto button = extensionsButtonCentre (editor->getWidth(), editor->getHeight());
    ASSERT_GE (button.x, 0) << "the rail shows no extensions button";

    // Ctrl+A selects every note; the rail's extensions button opens the quick menu, whose first item (the starred
    // extension's one entry) is the command. Another window on a shared display can take a click: a round that
    // changed nothing is tried again.
    const auto pickTheCommand = [&]
    {
        if (! keyOnRoll (*editor, pluginWindow, "ctrl+a"))
            return false;

        if (! xdotool ({ "mousemove", "--window", pluginWindow, juce::String (button.x), juce::String (button.y) })
            || ! xdotool ({ "click", "1" }))
            return false;

        const auto menu = waitForMenuWindow();

        if (menu.isEmpty())
            return false;

        // Under the "Starred" header the first item is the command: Down selects it
        pump (300);
        return xdotool ({ "key", "--delay", "120", "Down", "Return" });
    };

    const auto transposed = [] (const juce::String& text) {
        return pitchesOf (text) == std::vector<int> { 72, 76, 79 };
    };
    auto text = savedNotes (*instance);

    for (int attempt = 0; attempt < 3 && ! transposed (text); ++attempt)
        if (pickTheCommand())
            text = waitForNotes (*instance, transposed);

    ASSERT_TRUE (transposed (text)) << text;

    // One Ctrl+Z: the notes exactly as loaded, every one of them
    ASSERT_TRUE (keyOnRoll (*editor, pluginWindow, "ctrl+z"));
    EXPECT_EQ (waitForNotes (*instance, [&] (const juce::String& t) { return t == loaded; }), loaded);

    editor->removeFromDesktop();
    editor.reset();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
}
} // namespace rollextensionhostingtest
