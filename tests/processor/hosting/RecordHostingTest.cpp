#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/CCAutomationLane.h"

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

using namespace velmora::model;
using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace recordhostingtest
{
namespace
{
constexpr double recordSampleRate = 48000.0;
constexpr int recordBlockSize = 256;
constexpr double recordBeatsPerBlock = recordBlockSize / recordSampleRate * 2.0; // 120 BPM

void runXdotool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    auto command = arguments;
    command.insert (0, "/usr/bin/xdotool");

    if (process.start (command))
        process.waitForProcessToFinish (5000);
}

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** The played take's CC 11 value at a beat: a slow wave, 7-bit. */
int waveValue (double beat) { return juce::jlimit (0, 127, (int) std::lround (64.0 + 50.0 * std::sin (beat * 1.7))); }
} // namespace

// The built VST3 in JUCE's host, its editor on the desktop. xdotool arms the CC 11 lane in the Record button's
// right-click menu and clicks Record; the host plays for four beats, sending three notes and a slow CC 11 wave,
// and stops. The saved state holds the notes in the pattern and the lane's reduced take; the next playback, read
// by python3-mido, plays the recorded notes and the lane's controller.
TEST (RecordHosting, NotesAndAControllerTakePlayedFromTheHostLandInThePattern)
{
    if (std::getenv ("DISPLAY") == nullptr || ! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "the editor needs a display and xdotool";

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", recordSampleRate,
                                                  recordBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    // A CC 11 lane on channel 1, empty, in the main pattern
    {
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
        ASSERT_NE (inner, nullptr);

        if (auto* old = inner->getChildByName ("CCLanes"))
            inner->removeChildElement (old, true);

        CCAutomationLane lane;
        lane.id = 1;
        lane.cc = 11;
        lane.channel = 1;
        inner->addChildElement (lanesToXml ({ lane }).release());
        const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
        instance->setStateInformation (edited.getData(), (int) edited.getSize());
    }

    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = recordSampleRate;
    playHead.bpm = 120.0;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (recordSampleRate, recordBlockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (1500);

    // The Record button of the editor at its first size (1400 wide): the transport group's fourth button, where the
    // pointer reaches it on this display
    ASSERT_EQ (editor->getWidth(), 1400) << "the Record button's place below is that of the first size";
    const auto record = editor->getScreenPosition() + juce::Point<int> (720, 29);
    const juce::String rx (record.x), ry (record.y);

    // Its right-click menu: the lane is the last item; Up picks it, Return chooses it
    runXdotool ({ "mousemove", rx, ry, "sleep", "0.3", "click", "3" });
    pump (600);
    runXdotool ({ "key", "Up" });
    pump (200);
    runXdotool ({ "key", "Return" });
    pump (400);
    runXdotool ({ "mousemove", rx, ry, "mousedown", "1" });
    pump (300);
    runXdotool ({ "mouseup", "1" });
    pump (400);

    std::atomic<bool> playing { true }, running { true };
    std::atomic<int> blocksPlayed { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), recordBlockSize);
            int block = 0;

            while (running.load())
            {
                playHead.playing = playing.load();
                buffer.clear();
                juce::MidiBuffer midi;

                if (playHead.playing)
                {
                    const double beat = block * recordBeatsPerBlock, next = beat + recordBeatsPerBlock;

                    for (const auto& [pitch, at] : { std::pair<int, double> { 60, 0.5 }, { 64, 1.5 }, { 67, 2.5 } })
                    {
                        if (at >= beat && at < next)
                            midi.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), 0);

                        if (at + 0.5 >= beat && at + 0.5 < next)
                            midi.addEvent (juce::MidiMessage::noteOff (1, pitch), 1);
                    }

                    if (beat >= 0.2 && beat < 3.8)
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, waveValue (beat)), 2);

                    ++block;
                    blocksPlayed = block;
                }

                instance->processBlock (buffer, midi);

                if (playHead.playing)
                    playHead.advance (recordBlockSize);

                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    // Four beats, then the host stops; the take ends at the next ticks
    while (blocksPlayed.load() * recordBeatsPerBlock < 4.0)
        pump (50);

    playing = false;
    pump (800);
    running = false;
    audio.join();

    // Record off again, so that the next playback only plays
    runXdotool ({ "mousemove", rx, ry, "sleep", "0.3", "click", "1" });
    pump (400);
    editor->setVisible (false);
    editor.reset();
    pump (100);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);

    std::multiset<int> pitches;

    for (const auto& note : notesFromXml (inner->getChildByName ("Notes")))
        if (! note.ghosted)
            pitches.insert (note.pitch);

    EXPECT_EQ (pitches, (std::multiset<int> { 60, 64, 67 })) << "the recorded notes in the pattern";

    const auto lanes = lanesFromXml (inner->getChildByName ("CCLanes"));
    ASSERT_EQ (lanes.size(), 1u);
    int changes = 0;

    for (double beat = 0.2; beat < 3.8; beat += recordBeatsPerBlock)
        changes += waveValue (beat) != waveValue (beat - recordBeatsPerBlock) ? 1 : 0;

    EXPECT_GE (lanes[0].points.size(), 3u) << "the take wrote the lane";
    EXPECT_LT ((int) lanes[0].points.size(), changes / 2) << "the take was reduced from " << changes << " moves";

    // The next playback plays the recorded notes and the lane
    const auto capture = testsupport::playAndCaptureMidi (*instance, recordSampleRate, recordBlockSize, 4.0);
    const juce::TemporaryFile file (".mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file.getFile(), capture));
    const auto verdict = testsupport::runMidoScript (R"PY(
import sys, mido
notes, cc = set(), 0
for track in mido.MidiFile(sys.argv[1]).tracks:
    for m in track:
        if m.type == 'note_on' and m.velocity > 0:
            notes.add(m.note)
        elif m.type == 'control_change' and m.control == 11:
            cc += 1
missing = sorted({60, 64, 67} - notes)
if missing:
    print('not played: %s' % missing)
elif cc == 0:
    print('the lane sent no CC 11')
else:
    print('ok %d notes, %d cc' % (len(notes), cc))
)PY",
                                                     file.getFile());
    EXPECT_TRUE (verdict.startsWith ("ok")) << verdict;
    instance->releaseResources();
}
} // namespace recordhostingtest
