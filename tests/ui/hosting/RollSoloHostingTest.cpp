#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/types/NoteData.h"

#include <functional>
#include <vector>

using namespace velmora::engine;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollsolohostingtest
{
// The selection menu of the built VST3's editor solos the selected notes: boxed, right-clicked and the menu's
// Solo item clicked through the X server (xdotool), then the host transport plays and
// python3-mido reads what came out. Needs a display with the XTEST extension (xvfb-run gives one) and xdotool.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double samplesPerBeat = sampleRate * 60.0 / 120.0;

// Every note sits on pitch 72, and the view shows that one row over the whole roll: any height inside the roll
// is on it, so only the beats need the roll's horizontal layout.
constexpr int pitch = 72;
constexpr float keyWidth = 46.0f;
constexpr float visibleBeats = 32.0f;

// From the selection menu's bottom up: Save as Chop Rhythm, Save as Stamp, a separator, the Channel submenu,
// then Solo; its middle lies this far above the menu window's bottom (items are 27 px high, separators 13)
constexpr int soloItemAboveTheBottom = 110;

/** Plays the first beats (inside the pattern's first loop) with the host transport running from the start; the note-ons as a MIDI file. */
juce::MidiMessageSequence playFromTheStart (juce::AudioPluginInstance& instance, testsupport::MovingPlayHead& playHead,
                                            double beats)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiMessageSequence played;
    playHead.samplePosition = 0;
    playHead.playing = true;

    for (int block = 0; block < (int) (beats * samplesPerBeat) / blockSize; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        const auto blockStart = playHead.samplePosition;
        instance.processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (const auto meta : midi)
            played.addEvent (juce::MidiMessage (meta.getMessage(),
                                                (double) (blockStart + meta.samplePosition) / samplesPerBeat * 960.0));
    }

    playHead.playing = false;
    buffer.clear();
    juce::MidiBuffer stopped;
    instance.processBlock (buffer, stopped);
    return played;
}

/** Has python3-mido list the note-ons of the sequence as "beat:note:velocity", in time order. */
juce::String noteOnsReadByMido (const juce::MidiMessageSequence& sequence, const juce::File& file)
{
    const char* script = "import sys, mido\n"
                         "ons = []\n"
                         "for track in mido.MidiFile(sys.argv[1]).tracks:\n"
                         "    now = 0\n"
                         "    for m in track:\n"
                         "        now += m.time\n"
                         "        if m.type == 'note_on' and m.velocity > 0:\n"
                         "            ons.append('%g:%d:%d' % (round(now / 960.0, 2), m.note, m.velocity))\n"
                         "print(' '.join(ons))\n";
    return runMidoOn (sequence, file, script);
}
} // namespace

// The menu item is found by its place at the plug-in's own scale: the case runs in a child of its own, where the
// plug-in is loaded on fresh settings, not on a scale an earlier case chose
using RollSoloHosting = ChildDisplayInputTest;

//==============================================================================
TEST_F (RollSoloHosting, SelectionMenuSolosTheBoxedNotesInTheVst3Editor)
{
    if (! runsInChild())
        return;

    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const std::vector<NoteData> notes = { enginetest::makeNote (1, pitch, 1.0, 3.0, 100),
                                          enginetest::makeNote (2, pitch, 6.0, 3.0, 90),
                                          enginetest::makeNote (3, pitch, 11.0, 3.0, 110) };
    ASSERT_FALSE (testsupport::loadNotesThroughState (
                      *instance, PluginFormatKind::vst3,
                      { { "viewScrollX", 0 }, { "viewScrollY", 55 }, { "viewZoomX", 2 }, { "viewZoomY", 128 } }, notes)
                      .isEmpty());
    const auto loaded = savedNotes (*instance);
    ASSERT_TRUE (loaded.contains ("<Note ")) << loaded;
    ASSERT_FALSE (loaded.contains ("solo")) << loaded;

    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    playHead.playing = false;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);

    testsupport::TemporaryFolder temporary;
    const auto allThree = juce::String ("1:72:100 6:72:90 11:72:110");
    ASSERT_EQ (
        noteOnsReadByMido (playFromTheStart (*instance, playHead, 15.0), temporary.folder.getChildFile ("all.mid")),
        allThree);

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    auto& editor = shown.editor;
    const auto pluginWindow = shown.pluginWindow;
    ASSERT_TRUE (pluginWindow.isNotEmpty()) << "the plug-in's window was not found below the host's";

    const auto pixelsPerBeat = ((float) editor->getWidth() - keyWidth) / visibleBeats;
    const auto xAt = [&] (double beat)
    { return juce::String (juce::roundToInt (keyWidth + (float) beat * pixelsPerBeat)); };
    const auto middle = editor->getHeight() / 2;
    const auto yAt = [&] (int offset) { return juce::String (middle + offset); };

    // A middle click on empty canvas gives the roll the focus (and edits nothing); other tests may share the
    // display, so the X focus is checked
    const auto focusRoll = [&]
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            raiseToTheTop (*editor);

            if (! xdotool ({ "mousemove", "--window", pluginWindow, xAt (24.0), yAt (0) })
                || ! xdotool ({ "click", "2" }))
                continue;

            const auto focus = runKeepingTheLoop ({ "xdotool", "getwindowfocus" });

            if (focus.has_value() && focus->trim() == pluginWindow)
                return true;
        }

        return false;
    };

    // The menu opens on the right press over a selected note and its Solo (or Unsolo) item is clicked
    const auto soloThroughTheMenu = [&]
    {
        if (! focusRoll())
            return false;

        // Ctrl+drag from empty canvas boxes the first two notes
        const bool boxed = xdotool ({ "mousemove", "--window", pluginWindow, xAt (0.5), yAt (-40) })
                           && xdotool ({ "keydown", "ctrl" }) && xdotool ({ "mousedown", "1" })
                           && xdotool ({ "mousemove", "--window", pluginWindow, xAt (3.0), yAt (0) })
                           && xdotool ({ "mousemove", "--window", pluginWindow, xAt (6.5), yAt (20) })
                           && xdotool ({ "mousemove", "--window", pluginWindow, xAt (10.0), yAt (40) })
                           && xdotool ({ "mouseup", "1" }) && xdotool ({ "keyup", "ctrl" });

        if (! boxed || ! xdotool ({ "mousemove", "--window", pluginWindow, xAt (2.5), yAt (0) })
            || ! xdotool ({ "click", "3" }))
            return false;

        // The menu is a window of its own; the item is clicked as soon as it is mapped
        const auto menu = waitForMenuWindow();

        const auto geometry = runKeepingTheLoop ({ "xdotool", "getwindowgeometry", menu }).value_or (juce::String());
        const auto height = geometry.fromFirstOccurrenceOf ("Geometry:", false, false)
                                .fromFirstOccurrenceOf ("x", false, false)
                                .getIntValue();

        if (menu.isEmpty() || height < 200)
            return false;

        pump (300);
        return xdotool (juce::StringArray { "mousemove", "--window", menu, "60",
                                            juce::String (height - soloItemAboveTheBottom) })
               && xdotool ({ "click", "1" });
    };

    // Another window on a shared display can take a click: a round that changed nothing is tried again
    const auto soloUntil = [&] (const std::function<bool (const juce::String&)>& done)
    {
        auto text = savedNotes (*instance);

        for (int attempt = 0; attempt < 3 && ! done (text); ++attempt)
            if (soloThroughTheMenu())
                text = waitForNotes (*instance, done);

        return text;
    };

    const auto soloed = soloUntil ([] (const juce::String& text) { return text.contains ("solo"); });
    EXPECT_TRUE (soloed.contains ("solo")) << soloed;
    EXPECT_EQ (
        noteOnsReadByMido (playFromTheStart (*instance, playHead, 15.0), temporary.folder.getChildFile ("solo.mid")),
        "1:72:100 6:72:90");

    // The same item, now Unsolo, brings every note back
    EXPECT_EQ (soloUntil ([&] (const juce::String& text) { return text == loaded; }), loaded);
    EXPECT_EQ (
        noteOnsReadByMido (playFromTheStart (*instance, playHead, 15.0), temporary.folder.getChildFile ("unsolo.mid")),
        allThree);

    editor->removeFromDesktop();
    editor.reset();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
}
} // namespace rollsolohostingtest
