#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "support/TestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/CCAutomationLane.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace laneplaybackhostingtest
{
// A pattern's CC lane and pitch-bend lane play through the built VST3 with the host transport running; the
// MIDI goes into a file that python3-mido reads and checks.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

CCAutomationLane rampLane (int cc, int channel, double fromValue, double toValue)
{
    CCAutomationLane lane;
    lane.id = cc == lanecc::pitchBend ? 2 : 1;
    lane.cc = cc;
    lane.channel = channel;
    CurvePoint a, b;
    a.t = 0.0;
    a.value = fromValue;
    b.t = 4.0;
    b.value = toValue;
    lane.points = { a, b };
    return lane;
}

/** Gives the instance's main pattern the lanes through its saved state. */
void loadLanes (juce::AudioPluginInstance& instance, const std::vector<CCAutomationLane>& lanes)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);

    if (auto* old = inner->getChildByName ("CCLanes"))
        inner->removeChildElement (old, true);

    inner->addChildElement (lanesToXml (lanes).release());
    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
}

/** Runs python3-mido on the file; the script prints "ok" or what is wrong. */
juce::String checkedByMido (const juce::File& file)
{
    // Ticks: 960 per beat, a beat is 24000 samples. The CC lane (controller 11, channel 2) ramps 0..1 and
    // the bend lane (channel 1) 0.5..1 over beats 0..4; each value is the lane's at its own time.
    const char* script = R"PY(
import sys, mido
cc, bend = [], []
for track in mido.MidiFile(sys.argv[1]).tracks:
    now = 0
    for m in track:
        now += m.time
        beat = now / 960.0
        if m.type == 'control_change' and m.control == 11:
            cc.append((beat, m.channel, m.value))
        elif m.type == 'pitchwheel':
            bend.append((beat, m.channel, m.pitch))
problems = []
if len(cc) < 100 or len(bend) < 100:
    problems.append('too few messages: %d cc, %d bend' % (len(cc), len(bend)))
for beat, channel, value in cc:
    if channel != 1:
        problems.append('cc on channel %d' % (channel + 1))
    expected = int(min(beat, 4.0) / 4.0 * 127 + 0.5)
    if abs(value - expected) > 1:
        problems.append('cc %d at beat %.4f, expected %d' % (value, beat, expected))
for beat, channel, pitch in bend:
    if channel != 0:
        problems.append('bend on channel %d' % (channel + 1))
    expected = int((0.5 + 0.5 * min(beat, 4.0) / 4.0) * 16383) - 8192
    if abs(pitch - expected) > 4:
        problems.append('bend %d at beat %.4f, expected %d' % (pitch, beat, expected))
values = [v for _, _, v in cc]
if values != sorted(values) or len(set(values)) != len(values):
    problems.append('cc values repeat or fall')
if cc and cc[-1][2] != 127:
    problems.append('the ramp ends at %d' % cc[-1][2])
print('ok' if not problems else '; '.join(problems[:5]))
)PY";

    return testsupport::runMidoScript (script, file);
}
} // namespace

TEST (LanePlaybackHosting, CcRampAndBendLanesPlayInTimeThroughTheVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    ASSERT_NO_FATAL_FAILURE (
        loadLanes (*instance, { rampLane (11, 2, 0.0, 1.0), rampLane (lanecc::pitchBend, 1, 0.5, 1.0) }));

    // Five beats: the ramps and a beat after them.
    const auto played = testsupport::playAndCaptureMidi (*instance, sampleRate, blockSize, 5.0,
                                                         [] (const juce::MidiMessage& m)
                                                         { return m.isControllerOfType (11) || m.isPitchWheel(); });
    int ccCount = 0, bendCount = 0;

    for (const auto* event : played)
    {
        ccCount += event->message.isController() ? 1 : 0;
        bendCount += event->message.isPitchWheel() ? 1 : 0;
    }

    // 4 sub-blocks of 64 samples a block, a new value at nearly each over the ramp.
    EXPECT_GT (ccCount, 120);
    EXPECT_GT (bendCount, 300);

    testsupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("vst3-lanes.mid");
    ASSERT_TRUE (testsupport::writeMidiCapture (file, played));

    EXPECT_EQ (checkedByMido (file), "ok");
}
} // namespace laneplaybackhostingtest
