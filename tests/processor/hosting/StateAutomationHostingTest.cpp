#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "support/TestSupport.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequence.h"
#include "model/notes/NotesXml.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace stateautomationhostingtest
{
// The host automates the built VST3's "State" parameter while its transport plays: with "DAW switch" on "Next bar"
// the second named state starts playing on the next bar line, never before; python3-mido reads the MIDI it put out.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double samplesPerBeat = sampleRate * 60.0 / 120.0;

/** Eight half-beat notes of one pitch, one on every beat. */
NoteSequence::NoteList everyBeat (int pitch)
{
    NoteSequence::NoteList notes;

    for (int beat = 0; beat < 8; ++beat)
    {
        NoteData n;
        n.id = beat + 1;
        n.pitch = pitch;
        n.start = (double) beat;
        n.length = 0.5;
        notes.push_back (n);
    }

    return notes;
}

/** Gives the instance two named states (A: pitch 60, B: pitch 72) with A current, and "Next bar" as the timing. */
void loadTwoStates (juce::AudioPluginInstance& instance)
{
    NoteSequence store;
    store.setNotes (everyBeat (60));
    const int a = NoteEdits::logState (store, {});
    store.setNotes (everyBeat (72));
    ASSERT_NE (NoteEdits::logState (store, {}), 0);
    ASSERT_TRUE (NoteEdits::switchStateNow (store, a));
    const auto book = store.getNamedStates();

    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);

    for (const char* tag : { "Notes", "States" })
        if (auto* old = inner->getChildByName (tag))
            inner->removeChildElement (old, true);

    inner->addChildElement (notesToXml (everyBeat (60)).release());
    inner->addChildElement (statesToXml (book.list.get(), book.current, book.nextId).release());
    inner->setAttribute ("stateAutoTiming", 1);
    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
}

juce::AudioProcessorParameter* stateParameter (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == "State")
            return parameter;

    return nullptr;
}

/** Plays blocks, adding what they send to the capture in ticks (960 a beat); the message thread runs between. */
void playBlocks (juce::AudioPluginInstance& instance, testsupport::MovingPlayHead& head,
                 juce::AudioBuffer<float>& buffer, double untilBeat, juce::MidiMessageSequence& capture)
{
    while ((double) head.samplePosition / samplesPerBeat < untilBeat)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);

        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();
            message.setTimeStamp ((double) (head.samplePosition + metadata.samplePosition) / samplesPerBeat * 960.0);
            capture.addEvent (message);
        }

        head.advance (blockSize);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}
} // namespace

TEST (StateAutomationHosting, AutomatedStateLandsOnTheNextBarLineVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_NO_FATAL_FAILURE (loadTwoStates (*instance));
    auto* state = stateParameter (*instance);
    ASSERT_NE (state, nullptr) << "no \"State\" parameter";

    testsupport::MovingPlayHead head;
    instance->setPlayHead (&head);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    juce::MidiMessageSequence played;

    // A beat and a half of A, then "State" moves from Off to 0.25 (row 2, B); the host's transport keeps playing
    playBlocks (*instance, head, buffer, 1.5, played);
    state->setValueNotifyingHost (0.25f);
    playBlocks (*instance, head, buffer, 1.6, played);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    playBlocks (*instance, head, buffer, 6.0, played);
    instance->releaseResources();

    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-state-next-bar.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));

    const char* script = R"PY(
import sys, mido
ons = []
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        if m.type == 'note_on' and m.velocity > 0:
            ons.append((now, m.note))
a = [t for t, n in ons if n == 60]
b = [t for t, n in ons if n == 72]
problems = []
if not b:
    problems.append('B never played')
elif abs(b[0] - 3840) > 2:
    problems.append('B started at tick %d, not on the bar line (3840)' % b[0])
if any(t >= 3840 for t in a):
    problems.append('A played after the bar line: %s' % a)
if sorted(set(t // 960 for t in a)) != [0, 1, 2, 3]:
    problems.append('A did not play beats 0 to 3: %s' % a)
print('; '.join(problems) or 'ok')
)PY";

    EXPECT_EQ (testsupport::runMidoScript (script, file), "ok");
}
} // namespace stateautomationhostingtest
