#include <gtest/gtest.h>

#include "processor/hosting/Lv2StandInHost.h"
#include "support/HostedPluginFixture.h"

#include "support/NoteEngineTestSupport.h"

#include <map>
#include <vector>

using namespace velmora::engine;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace positionlessrollhostingtest
{
// A host whose transport rolls but gives no beat position (JACK's transport without a timebase master, as jalv
// plays it): the plug-in counts its own position from the samples played since the roll started, so the
// pattern plays once through, loops at its end, and a sounding note is never struck again.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double samplesPerBeat = sampleRate * 60.0 / 120.0; // the plug-in's own tempo
constexpr double loopBeats = 8.0;
constexpr double rollSeconds = 6.0;

struct PatternNote
{
    int pitch;
    double beat, length;
};

// A long first note that sounds over many blocks, and a note that ends at the loop's end.
const std::vector<PatternNote> pattern { { 60, 0.0, 3.0 },
                                         { 62, 1.0, 0.5 },
                                         { 64, 2.5, 0.25 },
                                         { 65, 5.0, 1.0 },
                                         { 67, 7.5, 0.5 } };

std::vector<NoteData> patternNotes()
{
    std::vector<NoteData> notes;

    for (const auto& n : pattern)
        notes.push_back (enginetest::makeNote ((int) notes.size() + 1, n.pitch, n.beat, n.length));

    return notes;
}

const std::vector<std::pair<juce::String, int>> eightBeatLoop { { "loopEndManual", 1 },
                                                                { "loopEndBeat", (int) loopBeats },
                                                                { "loopEndEffective", (int) loopBeats } };

/** A transport that rolls and tells nothing else: no position, no tempo, no meter. */
class RollingOnlyPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        return info;
    }
};

using NoteOns = std::map<int, std::vector<juce::int64>>; // pitch -> samples since the roll started

NoteOns expectedNoteOns()
{
    NoteOns expected;
    const auto rollBeats = rollSeconds * sampleRate / samplesPerBeat;

    for (double passStart = 0.0; passStart < rollBeats; passStart += loopBeats)
        for (const auto& n : pattern)
            if (passStart + n.beat < rollBeats)
                expected[n.pitch].push_back ((juce::int64) ((passStart + n.beat) * samplesPerBeat));

    return expected;
}

void addNoteOns (NoteOns& played, juce::int64 blockStart, int samplePosition, const juce::MidiMessage& m)
{
    if (m.isNoteOn())
        played[m.getNoteNumber()].push_back (blockStart + samplePosition);
}

NoteOns rollVst3()
{
    NoteOns played;
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr
        || testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, eightBeatLoop, patternNotes())
               .isEmpty())
        return played;

    RollingOnlyPlayHead playHead;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    for (int block = 0; block < (int) (rollSeconds * sampleRate / blockSize); ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (const auto meta : midi)
            addNoteOns (played, (juce::int64) block * blockSize, meta.samplePosition, meta.getMessage());
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    return played;
}

/** jalv on JACK's transport without a timebase master: a position of only the frame and the speed when the
    transport starts, nothing after.
*/
NoteOns rollLv2()
{
    NoteOns played;
    juce::String error;
    auto loader =
        testsupport::loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (loader, nullptr) << error;

    if (loader == nullptr)
        return played;

    const auto state = testsupport::lv2PluginStateText (
        testsupport::loadNotesThroughState (*loader, PluginFormatKind::lv2, eightBeatLoop, patternNotes()));
    EXPECT_TRUE (state.has_value());

    testsupport::Lv2StandInHost host (testsupport::builtLv2Bundle ("Velmora", "Velmora"), sampleRate, blockSize);
    EXPECT_TRUE (host.getError().isEmpty()) << host.getError();

    if (! state.has_value() || ! host.restoreState (*state))
        return played;

    for (int block = 0; block < (int) (rollSeconds * sampleRate / blockSize); ++block)
    {
        std::optional<testsupport::Lv2Position> position;

        if (block == 0)
        {
            position.emplace();
            position->frame = 0;
        }

        for (const auto& event : host.run (position))
            addNoteOns (played, (juce::int64) block * blockSize, event.samplePosition,
                        juce::MidiMessage (event.bytes.data(), (int) event.bytes.size()));
    }

    return played;
}

struct RollCase
{
    const char* name;
    NoteOns (*roll)();
};

void PrintTo (const RollCase& c, std::ostream* os) { *os << c.name; }

class PositionlessRoll : public testing::TestWithParam<RollCase>
{
};
} // namespace

TEST_P (PositionlessRoll, PlaysThePatternOnceThroughAndLoopsOnTheSamplesPlayed)
{
    const auto played = GetParam().roll();
    const auto expected = expectedNoteOns();

    for (const auto& n : pattern)
    {
        const auto& want = expected.at (n.pitch);
        const auto found = played.find (n.pitch);
        const auto got = found != played.end() ? found->second : std::vector<juce::int64>();
        ASSERT_EQ (got.size(), want.size())
            << "note-ons of pitch " << n.pitch << ", the first at " << (got.empty() ? -1 : got.front())
            << ", the last at " << (got.empty() ? -1 : got.back());

        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR ((double) got[i], (double) want[i], (double) blockSize)
                << "note-on " << i << " of pitch " << n.pitch;
    }

    EXPECT_EQ (played.size(), expected.size()) << "note-ons of pitches outside the pattern";
}

INSTANTIATE_TEST_SUITE_P (HostTransport, PositionlessRoll,
                          testing::Values (RollCase { "Vst3", rollVst3 }, RollCase { "Lv2", rollLv2 }),
                          [] (const testing::TestParamInfo<RollCase>& info) { return std::string (info.param.name); });
} // namespace positionlessrollhostingtest
