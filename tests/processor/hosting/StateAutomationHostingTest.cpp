#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NamedStatesPluginState.h"

#include "support/TestSupport.h"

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
} // namespace

TEST (StateAutomationHosting, AutomatedStateLandsOnTheNextBarLineVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_NO_FATAL_FAILURE (testsupport::loadTwoNamedStates (*instance));
    auto* state = testsupport::findStateParameter (*instance);
    ASSERT_NE (state, nullptr) << "no \"State\" parameter";

    testsupport::MovingPlayHead head;
    instance->setPlayHead (&head);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    juce::MidiMessageSequence played;

    // A beat and a half of A, then "State" moves from Off to 0.25 (row 2, B); the host's transport keeps playing
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 1.5, played);
    state->setValueNotifyingHost (0.25f);
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 1.6, played);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 6.0, played);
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
