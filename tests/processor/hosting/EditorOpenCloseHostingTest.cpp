#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"

#include "model/notes/types/NoteData.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::PluginFormatKind;
using namespace enginetest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace editoropenclosehostingtest
{
namespace
{
constexpr double openCloseSampleRate = 48000.0;
constexpr int openCloseBlockSize = 256;
constexpr double openCloseSamplesPerTick = 48000.0 * 60.0 / 120.0 / 960.0; // 120 BPM, 960 ticks a beat

/** Every note-on matched by a note-off (or an all-notes-off on its channel), nothing sounding at the end; with
    wantPreview, a preview note on channel 16 among them, ended by its own note-off before the transport stopped
    (at stopTick).
*/
juce::String checkedOpenCloseByMido (const juce::File& file, bool wantPreview, double stopTick)
{
    const juce::String script = juce::String (wantPreview ? "want_preview = True\n" : "want_preview = False\n")
                                + "stop_tick = " + juce::String (stopTick) + "\n" + R"PY(
import sys, mido
sounding = {}
seen = set()
ons = 0
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        if m.channel == 15 if hasattr(m, 'channel') else False:
            # The preview channel: only a note-off sent before the transport stopped ends a preview
            if m.type == 'note_on' and m.velocity > 0:
                ons += 1
                seen.add((15, m.note))
                sounding[(15, m.note)] = sounding.get((15, m.note), 0) + 1
            elif (m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0)) and now < stop_tick:
                if sounding.get((15, m.note), 0) > 0:
                    sounding[(15, m.note)] -= 1
            continue
        if m.type == 'note_on' and m.velocity > 0:
            ons += 1
            seen.add((m.channel, m.note))
            sounding[(m.channel, m.note)] = sounding.get((m.channel, m.note), 0) + 1
        elif m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0):
            key = (m.channel, m.note)
            if sounding.get(key, 0) > 0:
                sounding[key] -= 1
        elif m.type == 'control_change' and m.control in (120, 123):
            for key in list(sounding):
                if key[0] == m.channel:
                    sounding[key] = 0
left = sorted(k for k, n in sounding.items() if n > 0)
previews = sum(1 for k in seen if k[0] == 15)
if ons == 0:
    print('no note was played')
elif want_preview and previews == 0:
    print('the key strip sounded no preview on channel 16')
elif left:
    print('still sounding after the last close: %s' % left)
else:
    print('ok %d' % ons)
)PY";

    return testsupport::runMidoScript (script.toRawUTF8(), file);
}
} // namespace

// The built VST3 in JUCE's host, its editor opened on the desktop and closed 20 times while the transport plays the
// pattern on the audio thread, one editor closed while its key strip is held down (a preview sounding); then the
// transport stops. The MIDI it put out, read by python3-mido, ends every note it started.
TEST (EditorOpenCloseHosting, TwentyOpensAndClosesWhileThePatternPlaysLeaveNothingSounding)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor needs a display";

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", openCloseSampleRate,
                                                  openCloseBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    std::vector<NoteData> notes;

    for (int i = 0; i < 16; ++i)
        notes.push_back (makeNote (i + 1, 60 + i % 12, i * 0.5, 0.75));

    ASSERT_FALSE (testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty());

    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = openCloseSampleRate;
    playHead.bpm = 120.0;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (openCloseSampleRate, openCloseBlockSize);

    std::mutex captureLock;
    juce::MidiMessageSequence capture;
    std::atomic<bool> playing { true }, running { true };
    std::atomic<juce::int64> audioSample { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), openCloseBlockSize);
            juce::int64 sample = 0;

            while (running.load())
            {
                playHead.playing = playing.load();
                buffer.clear();
                juce::MidiBuffer midi;
                instance->processBlock (buffer, midi);

                {
                    const std::lock_guard<std::mutex> guard (captureLock);

                    for (const auto metadata : midi)
                        capture.addEvent (metadata.getMessage(),
                                          (double) (sample + metadata.samplePosition) / openCloseSamplesPerTick);
                }

                if (playHead.playing)
                    playHead.advance (openCloseBlockSize);

                sample += openCloseBlockSize;
                audioSample = sample;
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

    // xdotool presses the roll's key strip in one round: the key's preview still sounds when that editor closes
    const bool canPress = juce::File ("/usr/bin/xdotool").existsAsFile();
    const auto xdotool = [] (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        auto command = arguments;
        command.insert (0, "/usr/bin/xdotool");

        if (process.start (command))
            process.waitForProcessToFinish (5000);
    };

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);

        const bool pressKey = canPress && round == 10;

        if (pressKey)
        {
            // The key strip runs down the roll's left edge, below the header (a 1400 x 850 editor at scale 1)
            const auto at = editor->getScreenPosition() + juce::Point<int> (28, 500);
            xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y), "mousedown", "1" });
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        }

        editor->setVisible (false);
        editor.reset();

        if (pressKey)
            xdotool ({ "mouseup", "1" });

        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The transport stops; a few more blocks carry the note-offs out
    const double stopTick = (double) audioSample.load() / openCloseSamplesPerTick;
    playing = false;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    running = false;
    audio.join();
    instance->releaseResources();

    capture.updateMatchedPairs();
    const juce::TemporaryFile file (".mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file.getFile(), capture));
    const auto verdict = checkedOpenCloseByMido (file.getFile(), canPress, stopTick);
    EXPECT_TRUE (verdict.startsWith ("ok")) << verdict;
}
} // namespace editoropenclosehostingtest
