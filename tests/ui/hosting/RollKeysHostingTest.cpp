#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/types/NoteData.h"

#include <set>
#include <vector>

using namespace velmora::engine;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollkeyshostingtest
{
// The built VST3's editor in a real window, driven like a user through the X server: the plug-in carries its
// own copy of JUCE, so its components are out of the host's reach and only take the keys that X delivers
// to them. Needs a display with the XTEST extension (xvfb-run gives one) and xdotool.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Plays one block with the transport stopped and returns what it sent. */
juce::MidiMessageSequence playBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);

    juce::MidiMessageSequence sequence;

    for (const auto metadata : midi)
        sequence.addEvent (metadata.getMessage());

    return sequence;
}

/** The channels (1 to 16) that got All Notes Off. */
std::set<int> allNotesOffChannels (const juce::MidiMessageSequence& sequence)
{
    std::set<int> channels;

    for (const auto* event : sequence)
        if (event->message.isControllerOfType (123))
            channels.insert (event->message.getChannel());

    return channels;
}

std::set<int> everyChannel()
{
    std::set<int> channels;

    for (int channel = 1; channel <= 16; ++channel)
        channels.insert (channel);

    return channels;
}

/** Has python3-mido read the sequence from a MIDI file and list the channels (1 to 16) of its All Notes Off. */
juce::String channelsReadByMido (const juce::MidiMessageSequence& sequence, const juce::File& folder)
{
    const char* script = "import sys, mido\n"
                         "channels = sorted({m.channel + 1 for t in mido.MidiFile(sys.argv[1]).tracks for m in t\n"
                         "                   if m.type == 'control_change' and m.control == 123})\n"
                         "print(' '.join(str(c) for c in channels))\n";
    return runMidoOn (sequence, folder.getChildFile ("vst3-roll-escape.mid"), script);
}
} // namespace

using RollKeysHosting = DisplayInputTest;

//==============================================================================
TEST_F (RollKeysHosting, EscapeAndEditKeysReachTheRollInTheVst3Editor)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const std::vector<NoteData> notes = { enginetest::makeNote (1, 60, 0.0, 1.0),
                                          enginetest::makeNote (2, 64, 1.0, 0.5, 90),
                                          enginetest::makeNote (3, 67, 2.0, 2.0, 110) };
    ASSERT_FALSE (testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty());
    const auto loaded = savedNotes (*instance);
    ASSERT_TRUE (loaded.contains ("<Note ")) << loaded;

    testsupport::MovingPlayHead playHead;
    playHead.playing = false;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    auto& editor = shown.editor;
    const auto pluginWindow = shown.pluginWindow;
    ASSERT_TRUE (pluginWindow.isNotEmpty()) << "the plug-in's window was not found below the host's";

    // Other tests may share the display and take the focus: each key goes out right after a middle-button
    // click on the roll's canvas (which gives the roll the focus and edits nothing) has put the X focus on the
    // plug-in's window.
    const auto keyOnRoll = [&] (const juce::String& key)
    { return editorwindow::keyOnRoll (*editor, pluginWindow, key); };

    // Quiet blocks first: whatever the start sends is over before the key.
    for (int block = 0; block < 8; ++block)
        playBlock (*instance, buffer);

    ASSERT_TRUE (allNotesOffChannels (playBlock (*instance, buffer)).empty());

    // Escape: the next block carries All Notes Off on every channel. A first key may be lost while the window
    // settles, so focus and key are tried again.
    juce::MidiMessageSequence afterEscape;

    for (int attempt = 0; attempt < 4 && allNotesOffChannels (afterEscape) != everyChannel(); ++attempt)
    {
        ASSERT_TRUE (keyOnRoll ("Escape"));
        pump (200);
        afterEscape = playBlock (*instance, buffer);
    }

    EXPECT_EQ (allNotesOffChannels (afterEscape), everyChannel());
    EXPECT_TRUE (allNotesOffChannels (playBlock (*instance, buffer)).empty()) << "one panic, one block";

    testsupport::TemporaryFolder temporary;
    EXPECT_EQ (channelsReadByMido (afterEscape, temporary.folder), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");

    // The click and the Escape left the notes as they were.
    ASSERT_EQ (savedNotes (*instance), loaded);

    // Ctrl+A, Delete: no notes; Ctrl+Z: the same notes exactly.
    ASSERT_TRUE (keyOnRoll ("ctrl+a"));
    ASSERT_TRUE (keyOnRoll ("Delete"));
    const auto deleted = waitForNotes (*instance, [] (const juce::String& text) { return ! text.contains ("<Note "); });
    EXPECT_FALSE (deleted.contains ("<Note ")) << deleted;

    ASSERT_TRUE (keyOnRoll ("ctrl+z"));
    EXPECT_EQ (waitForNotes (*instance, [&] (const juce::String& text) { return text == loaded; }), loaded);

    editor->removeFromDesktop();
    editor.reset();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
}
} // namespace rollkeyshostingtest
