#include <gtest/gtest.h>

#include "HostedPluginFixture.h"

#include "model/NoteData.h"
#include "model/NotesXml.h"

#include <map>
#include <vector>

using testsupport::PluginFormatKind;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double bpm = 120.0;
constexpr double samplesPerBeat = sampleRate * 60.0 / bpm;
constexpr double patternLengthBeats = 16.0; // a new Scrivet plays four bars of 4/4, again and again

struct PatternNote
{
    int pitch;
    double beat;
};

const std::vector<PatternNote> patternNotes { { 60, 0.0 }, { 62, 1.0 }, { 64, 2.5 }, { 65, 3.25 }, { 67, 6.0 } };

/** A host transport that rolls from sample 0 and, if loopEnd is set, jumps back to loopStart at the first block
    boundary at or after loopEnd. Like jalv and Ardour, it hands the plug-in a position only when the transport
    starts or jumps.
*/
class SparsePlayHead : public juce::AudioPlayHead
{
public:
    juce::int64 samplePosition = 0;
    bool announce = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! announce)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);
        info.setPpqPosition ((double) samplePosition / samplesPerBeat);
        info.setIsPlaying (true);
        return info;
    }
};

struct TransportCase
{
    const char* name;
    double loopStartBeat, loopEndBeat; // no loop when the end is not after the start
    double seconds;
};

void PrintTo (const TransportCase& c, std::ostream* os) { *os << c.name; }

std::string caseName (const testing::TestParamInfo<TransportCase>& info) { return info.param.name; }

/** Gives a loaded Velmora LV2 the pattern's notes through its saved state, and returns the host state. */
juce::MemoryBlock loadPattern (juce::AudioPluginInstance& instance)
{
    std::vector<NoteData> notes;
    int id = 1;

    for (const auto& n : patternNotes)
    {
        NoteData note;
        note.id = id++;
        note.pitch = n.pitch;
        note.start = n.beat;
        note.length = 0.25;
        note.velocity = 100;
        notes.push_back (note);
    }

    return testsupport::loadNotesThroughState (instance, PluginFormatKind::lv2, {}, notes);
}

class Lv2RollingTransport : public testing::TestWithParam<TransportCase>
{
};
} // namespace

// JUCE's LV2 host sends a time:Position only in blocks where the play head gives one: here at the start and at
// each jump back to the loop's start, as jalv and Ardour do. Every pattern note-on must still come at its beat.
TEST_P (Lv2RollingTransport, PatternNoteOnsComeAtTheirBeatsWithPositionsOnlyAtStartsAndJumps)
{
    const auto& c = GetParam();
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_FALSE (loadPattern (*instance).isEmpty());

    SparsePlayHead playHead;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), blockSize);

    const auto loops = c.loopEndBeat > c.loopStartBeat;
    const auto loopStart = (juce::int64) (c.loopStartBeat * samplesPerBeat);
    const auto loopEnd = (juce::int64) (c.loopEndBeat * samplesPerBeat);

    std::map<int, std::vector<juce::int64>> expected, played; // pitch -> transport samples of note-ons
    juce::int64 segmentStart = 0;

    const auto expectSegment = [&] (juce::int64 from, juce::int64 to)
    {
        for (const auto& n : patternNotes)
            for (auto beat = n.beat; beat * samplesPerBeat < (double) to; beat += patternLengthBeats)
                if (beat * samplesPerBeat >= (double) from)
                    expected[n.pitch].push_back ((juce::int64) (beat * samplesPerBeat));
    };

    const auto numBlocks = (int) (c.seconds * sampleRate / blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        if (loops && playHead.samplePosition >= loopEnd)
        {
            expectSegment (segmentStart, playHead.samplePosition);
            playHead.samplePosition = segmentStart = loopStart;
            playHead.announce = true;
        }

        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (const auto meta : midi)
            if (const auto m = meta.getMessage(); m.isNoteOn())
                played[m.getNoteNumber()].push_back (playHead.samplePosition + meta.samplePosition);

        playHead.samplePosition += blockSize;
        playHead.announce = false;
    }

    expectSegment (segmentStart, playHead.samplePosition);
    instance->releaseResources();
    instance->setPlayHead (nullptr);

    for (const auto& n : patternNotes)
    {
        const auto& want = expected[n.pitch];
        const auto& got = played[n.pitch];
        ASSERT_EQ (got.size(), want.size()) << "note-ons of pitch " << n.pitch;

        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR ((double) got[i], (double) want[i], (double) blockSize)
                << "note-on " << i << " of pitch " << n.pitch;
    }
}

INSTANTIATE_TEST_SUITE_P (Lv2Transport, Lv2RollingTransport,
                          testing::Values (TransportCase { "Rolling", 0.0, 0.0, 10.0 },
                                           TransportCase { "HostLoop", 0.0, 7.0, 10.0 },
                                           TransportCase { "HostLoopAfterStart", 2.0, 5.0, 6.0 }),
                          caseName);
