#include <gtest/gtest.h>

#include "processor/hosting/Lv2StandInHost.h"
#include "support/HostedPluginFixture.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace lv2transporthostingtest
{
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

//==============================================================================
namespace
{
/** A MIDI event at its sample on the transport. */
struct TimedEvent
{
    juce::int64 sample;
    std::vector<juce::uint8> bytes;
};

using TimedEvents = std::vector<TimedEvent>;

std::string describe (const TimedEvent& e)
{
    auto text = std::to_string (e.sample) + ":";

    for (const auto b : e.bytes)
        text += " " + juce::String::toHexString ((int) b).paddedLeft ('0', 2).toStdString();

    return text;
}

constexpr int meterBeatUnit = 8;

/** The VST3's host: a quarter-note position with its bar, in a meter of eighths. */
class MeterPlayHead : public juce::AudioPlayHead
{
public:
    explicit MeterPlayHead (int beatsPerBar)
        : numerator (beatsPerBar)
    {
    }

    juce::int64 samplePosition = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto quartersPerBar = numerator * 4.0 / meterBeatUnit;
        const auto ppq = (double) samplePosition / samplesPerBeat;
        const auto bar = std::floor (ppq / quartersPerBar);

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, meterBeatUnit });
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (bar * quartersPerBar);
        info.setBarCount ((juce::int64) bar);
        info.setIsPlaying (true);
        return info;
    }

private:
    int numerator;
};

/** What Ardour and jalv send an LV2 plug-in: the bar and the beat within it counted in the meter's beats, the
    meter and the tempo (of quarter notes), and no time:beat.
*/
testsupport::Lv2Position barBeatPosition (juce::int64 samplePosition, int beatsPerBar)
{
    const auto meterBeats = (double) samplePosition / samplesPerBeat * meterBeatUnit / 4.0;
    const auto bar = std::floor (meterBeats / beatsPerBar);

    testsupport::Lv2Position p;
    p.frame = samplePosition;
    p.bar = (std::int64_t) bar;
    p.barBeat = (float) (meterBeats - bar * beatsPerBar);
    p.beatUnit = meterBeatUnit;
    p.beatsPerBar = (float) beatsPerBar;
    p.beatsPerMinute = (float) bpm;
    return p;
}

struct MeterCase
{
    const char* name;
    int beatsPerBar;
    bool positionEveryBlock; // Ardour sends one whenever its transport moved; jalv only at starts and jumps
};

void PrintTo (const MeterCase& c, std::ostream* os) { *os << c.name; }

std::string meterCaseName (const testing::TestParamInfo<MeterCase>& info) { return info.param.name; }

class Lv2MeterOfEighths : public testing::TestWithParam<MeterCase>
{
};

constexpr double meterSeconds = 10.0; // past the pattern's loop end at beat 16

TimedEvents renderVst3InMeter (int beatsPerBar, const std::vector<NoteData>& notes)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr
        || testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty())
        return {};

    MeterPlayHead playHead (beatsPerBar);
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    TimedEvents events;

    for (int block = 0; block < (int) (meterSeconds * sampleRate / blockSize); ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (const auto meta : midi)
            events.push_back (
                { playHead.samplePosition + meta.samplePosition, { meta.data, meta.data + meta.numBytes } });

        playHead.samplePosition += blockSize;
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    return events;
}

std::vector<NoteData> meterPattern()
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

    // Notes on the eighths of the second bar of 7/8 and across its bar line, and a long one.
    for (const auto beat : { 3.5, 4.0, 4.5, 6.75, 7.0, 10.5 })
    {
        NoteData note;
        note.id = id++;
        note.pitch = 70 + id;
        note.start = beat;
        note.length = beat == 10.5 ? 3.0 : 0.5;
        note.velocity = 90;
        notes.push_back (note);
    }

    return notes;
}
} // namespace

// Ardour and jalv count an LV2 plug-in's bars and beats in the meter's own beats: in 7/8 a bar of seven eighths is
// three and a half quarter notes. The LV2 must play the same MIDI, byte for byte and sample for sample, as the
// VST3 that gets the same transport in quarter notes.
TEST_P (Lv2MeterOfEighths, PlaysTheSameMidiAsTheVst3)
{
    const auto& c = GetParam();
    const auto notes = meterPattern();
    const auto expected = renderVst3InMeter (c.beatsPerBar, notes);
    ASSERT_GT (expected.size(), 20u);

    const auto state = testsupport::builtLv2StateWithNotes (notes, sampleRate, blockSize);
    ASSERT_TRUE (state.has_value());

    testsupport::Lv2StandInHost host (testsupport::builtLv2Bundle ("Velmora", "Velmora"), sampleRate, blockSize);
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
    ASSERT_TRUE (host.restoreState (*state));

    TimedEvents played;

    for (int block = 0; block < (int) (meterSeconds * sampleRate / blockSize); ++block)
    {
        const auto at = (juce::int64) block * blockSize;
        std::optional<testsupport::Lv2Position> position;

        if (block == 0 || c.positionEveryBlock)
            position = barBeatPosition (at, c.beatsPerBar);

        for (const auto& event : host.run (position))
            played.push_back ({ at + event.samplePosition, event.bytes });
    }

    const auto same = [] (const TimedEvent& a, const TimedEvent& b)
    { return a.bytes == b.bytes && a.sample == b.sample; };

    EXPECT_EQ (played.size(), expected.size());
    const auto differs = std::mismatch (played.begin(), played.end(), expected.begin(), expected.end(), same);

    if (differs.first != played.end() || differs.second != expected.end())
        ADD_FAILURE() << "event " << (differs.first - played.begin()) << " of " << played.size() << ": the LV2 plays \""
                      << (differs.first != played.end() ? describe (*differs.first) : "nothing") << "\", the VST3 \""
                      << (differs.second != expected.end() ? describe (*differs.second) : "nothing") << "\"";
}

INSTANTIATE_TEST_SUITE_P (Lv2Transport, Lv2MeterOfEighths,
                          testing::Values (MeterCase { "SevenEighthsEveryBlock", 7, true },
                                           MeterCase { "SevenEighthsAtTheStart", 7, false },
                                           MeterCase { "SixEighthsEveryBlock", 6, true },
                                           MeterCase { "SixEighthsAtTheStart", 6, false }),
                          meterCaseName);
} // namespace lv2transporthostingtest
