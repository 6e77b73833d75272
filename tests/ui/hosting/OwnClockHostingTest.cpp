#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include <vector>

using namespace velmora::engine;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace ownclockhostingtest
{
// Space in the built VST3's editor, with the host's transport stopped: the plug-in plays its pattern on its own
// clock, the notes come out at their beats, the pattern wraps at its end, and Space again ends the notes. While
// the host plays, Space does not start the own clock.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double samplesPerBeat = sampleRate * 60.0 / 120.0;

/** Plays blocks, adding what they send to the capture at its sample time (the capture's clock runs on). */
void playBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, int blocks,
                 juce::MidiMessageSequence& capture, juce::int64& clock)
{
    for (int b = 0; b < blocks; ++b, clock += blockSize)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);

        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();
            message.setTimeStamp ((double) (clock + metadata.samplePosition) / samplesPerBeat * 960.0);
            capture.addEvent (message);
        }
    }
}

int countNoteOns (const juce::MidiMessageSequence& sequence)
{
    int n = 0;

    for (const auto* e : sequence)
        n += e->message.isNoteOn() ? 1 : 0;

    return n;
}

int countNoteOffs (const juce::MidiMessageSequence& sequence)
{
    int n = 0;

    for (const auto* e : sequence)
        n += e->message.isNoteOff() ? 1 : 0; // a note-on of velocity 0 too

    return n;
}
} // namespace

using OwnClockHosting = DisplayInputTest;

TEST_F (OwnClockHosting, SpacePlaysThePatternOnTheOwnClockWrapsAndStopsWithNoteOffsVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const std::vector<NoteData> notes = { enginetest::makeNote (1, 60, 0.0, 0.5),
                                          enginetest::makeNote (2, 64, 1.0, 0.5),
                                          enginetest::makeNote (3, 67, 2.0, 0.5) };
    ASSERT_FALSE (testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty());

    testsupport::MovingPlayHead playHead;
    playHead.playing = false;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    auto& editor = shown.editor;
    const auto pluginWindow = shown.pluginWindow;
    ASSERT_TRUE (pluginWindow.isNotEmpty());

    const auto spaceOnRoll = [&] { return keyOnRoll (*editor, pluginWindow, "space"); };

    juce::MidiMessageSequence quiet, played, stopped;
    juce::int64 clock = 0;
    playBlocks (*instance, buffer, 16, quiet, clock);
    ASSERT_EQ (countNoteOns (quiet), 0);

    // Space, tried again while the window settles, until the first note comes.
    for (int attempt = 0; attempt < 4 && countNoteOns (played) == 0; ++attempt)
    {
        ASSERT_TRUE (spaceOnRoll());
        pump (200);
        playBlocks (*instance, buffer, 8, played, clock);
    }

    ASSERT_GT (countNoteOns (played), 0) << "Space did not start the own clock";

    // Twenty beats from the start: the 16-beat pattern once and the start of its second pass.
    played.clear();
    clock = 0;
    playBlocks (*instance, buffer, (int) (20.0 * samplesPerBeat / blockSize) - 8, played, clock);

    testsupport::TemporaryFolder temporary;
    const char* script = "import sys, mido\n"
                         "t = 0\n"
                         "out = []\n"
                         "for m in mido.merge_tracks(mido.MidiFile(sys.argv[1]).tracks):\n"
                         "    t += m.time\n"
                         "    if m.type == 'note_on' and m.velocity > 0:\n"
                         "        out.append('%d@%d' % (m.note, round(t / 960.0 * 8)))\n"
                         "print(' '.join(out))\n";
    const auto heard = runMidoOn (played, temporary.folder.getChildFile ("own-clock.mid"), script);

    // In eighths of a beat from the capture's start (which lies within the first pass): the three pitches in
    // order one beat apart, and again sixteen beats later.
    const auto items = juce::StringArray::fromTokens (heard, " ", {});
    ASSERT_GE (items.size(), 3) << heard;
    std::vector<int> pitches, at;

    for (const auto& item : items)
    {
        pitches.push_back (item.upToFirstOccurrenceOf ("@", false, false).getIntValue());
        at.push_back (item.fromFirstOccurrenceOf ("@", false, false).getIntValue());
    }

    bool wrapped = false;

    for (size_t i = 0; i < pitches.size(); ++i)
        for (size_t j = i + 1; j < pitches.size(); ++j)
            if (pitches[i] == pitches[j] && at[j] - at[i] == 16 * 8)
                wrapped = true;

    EXPECT_TRUE (wrapped) << heard;

    for (size_t i = 0; i + 1 < pitches.size(); ++i)
        if (pitches[i] == 60 && pitches[i + 1] == 64)
            EXPECT_EQ (at[i + 1] - at[i], 8) << heard;

    // Space again: the sounding notes end and no new ones come.
    ASSERT_TRUE (spaceOnRoll());
    pump (200);
    playBlocks (*instance, buffer, 8, stopped, clock);
    juce::MidiMessageSequence after;
    playBlocks (*instance, buffer, (int) (4.0 * samplesPerBeat / blockSize), after, clock);
    EXPECT_EQ (countNoteOns (after), 0);
    EXPECT_GE (countNoteOffs (played) + countNoteOffs (stopped), countNoteOns (played) + countNoteOns (stopped));

    // While the host plays, Space leaves the own clock alone: once the host stops, nothing plays.
    playHead.playing = true;
    juce::MidiMessageSequence hostRun, afterHost;
    playBlocks (*instance, buffer, 8, hostRun, clock);
    ASSERT_TRUE (spaceOnRoll());
    pump (200);
    playBlocks (*instance, buffer, 8, hostRun, clock);
    playHead.playing = false;
    playBlocks (*instance, buffer, 8, hostRun, clock);
    playBlocks (*instance, buffer, (int) (4.0 * samplesPerBeat / blockSize), afterHost, clock);
    EXPECT_EQ (countNoteOns (afterHost), 0) << "the own clock started while the host played";

    editor->removeFromDesktop();
    editor.reset();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
}
} // namespace ownclockhostingtest
