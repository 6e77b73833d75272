#include <gtest/gtest.h>

#include "processor/hosting/ArdourExportSession.h"
#include "processor/hosting/Lv2StandInHost.h"
#include "support/HostedPluginFixture.h"

#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace lv2positionstreamshostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double patternLengthBeats = 16.0; // a new Scrivet plays four bars of 4/4, again and again

/** The host's tempo map: 120 BPM, then 150 BPM from a quarter note on. */
struct TempoMap
{
    double changeBeat;

    static constexpr double firstBpm = 120.0, secondBpm = 150.0;

    double changeSample() const noexcept { return changeBeat * sampleRate * 60.0 / firstBpm; }

    double beatAtSample (juce::int64 sample) const noexcept
    {
        if ((double) sample < changeSample())
            return (double) sample / (sampleRate * 60.0 / firstBpm);

        return changeBeat + ((double) sample - changeSample()) / (sampleRate * 60.0 / secondBpm);
    }

    double sampleAtBeat (double beat) const noexcept
    {
        if (beat < changeBeat)
            return beat * sampleRate * 60.0 / firstBpm;

        return changeSample() + (beat - changeBeat) * sampleRate * 60.0 / secondBpm;
    }

    double bpmAtSample (juce::int64 sample) const noexcept
    {
        return (double) sample < changeSample() ? firstBpm : secondBpm;
    }
};

/** The tempo changes where a block starts (quarter note 8, sample 192000), or inside one (7.5, sample 180000). */
constexpr TempoMap changeAtABlock { 8.0 }, changeInsideABlock { 7.5 };

/** The host loops back to quarter note 4 (sample 96000) at the first block that starts at sample 384000 or later, each
    time the transport gets there, as Ardour does when its cycle ends at the loop's end. */
constexpr juce::int64 loopStartSample = 96000, loopEndSample = 384000;
constexpr int numBlocks = 2812; // 15 seconds: the first pass to the loop's end, one loop, and a second's more

/** The transport's frame at the start of each block. */
std::vector<juce::int64> blockFrames()
{
    std::vector<juce::int64> frames;
    juce::int64 frame = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        if (frame >= loopEndSample)
            frame = loopStartSample;

        frames.push_back (frame);
        frame += blockSize;
    }

    return frames;
}

struct Meter
{
    int numerator, denominator;

    double quartersPerBeat() const noexcept { return 4.0 / denominator; }
    double quartersPerBar() const noexcept { return numerator * quartersPerBeat(); }
};

/** The host's tempo map and meter. */
struct Transport
{
    TempoMap tempo;
    Meter meter;
};

/** Where a block starts, exactly: the quarter note, the bar (from 0) and the meter's beats within it. */
struct ExactPosition
{
    double beat, barStart, beatInBar, bpm;
    juce::int64 bar;
};

ExactPosition exactPosition (juce::int64 frame, const Transport& transport)
{
    const auto& meter = transport.meter;
    const auto beat = transport.tempo.beatAtSample (frame);
    const auto bar = std::floor (beat / meter.quartersPerBar() + 1.0e-9);
    const auto barStart = bar * meter.quartersPerBar();
    return { beat, barStart, juce::jmax (0.0, beat - barStart) / meter.quartersPerBeat(),
             transport.tempo.bpmAtSample (frame), (juce::int64) bar };
}

/** The VST3's host: the exact position of the block that runs. */
class ExactPlayHead : public juce::AudioPlayHead
{
public:
    explicit ExactPlayHead (const Transport& t)
        : transport (t)
    {
    }

    juce::int64 frame = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto p = exactPosition (frame, transport);
        PositionInfo info;
        info.setBpm (p.bpm);
        info.setTimeSignature (TimeSignature { transport.meter.numerator, transport.meter.denominator });
        info.setTimeInSamples (frame);
        info.setTimeInSeconds ((double) frame / sampleRate);
        info.setPpqPosition (p.beat);
        info.setPpqPositionOfLastBarStart (p.barStart);
        info.setBarCount (p.bar);
        info.setIsPlaying (true);
        return info;
    }

private:
    Transport transport;
};

enum class Stream
{
    exact, ///< the bar, the beat within it (a float) and the running beat (a double), every block
    carla, ///< the bar and the beat within it with a whole-number time:beat (the beat within the bar), in a blank object
    ardour, ///< the beat within the bar in whole ticks of 1920 a quarter note: in x/8 its fraction runs to 0.5
};

/** The time:Position a host of that kind sends at the start of a block (each of them sends one every block). */
testsupport::Lv2Position hostPosition (Stream stream, juce::int64 frame, const Transport& transport)
{
    const auto& meter = transport.meter;
    const auto exact = exactPosition (frame, transport);

    testsupport::Lv2Position p;
    p.frame = frame;
    p.bar = exact.bar;
    p.beatUnit = meter.denominator;
    p.beatsPerBar = (float) meter.numerator;
    p.beatsPerMinute = (float) exact.bpm;
    p.barBeat = (float) exact.beatInBar;

    if (stream == Stream::exact)
    {
        p.beat = (double) exact.bar * meter.numerator + exact.beatInBar;
    }
    else if (stream == Stream::carla)
    {
        p.beat = std::floor (exact.beatInBar + 1.0e-9);
        p.blank = true;
    }
    else if (stream == Stream::ardour)
    {
        // Ardour's bar-beat-tick time counts its ticks in quarter notes whatever the meter's beat.
        const auto wholeBeats = std::floor (exact.beatInBar + 1.0e-9);
        const auto ticks = std::floor ((exact.beatInBar - wholeBeats) * meter.quartersPerBeat() * 1920.0 + 1.0e-6);
        p.barBeat = (float) wholeBeats + (float) ticks / 1920.0f;
    }

    return p;
}

struct NoteOn
{
    int block, offset;
    std::vector<juce::uint8> bytes;
};

using Events = std::vector<NoteOn>;

std::string describe (const NoteOn& e)
{
    auto text = std::to_string (e.block) + "+" + std::to_string (e.offset) + ":";

    for (const auto b : e.bytes)
        text += " " + juce::String::toHexString ((int) b).paddedLeft ('0', 2).toStdString();

    return text;
}

bool isNoteOn (const std::vector<juce::uint8>& bytes)
{
    return bytes.size() == 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0;
}

/** Notes on the beat, off it, at the tempo change (quarter note 8), where the loop lands (4) and at the pattern's
    own loop point (0), and a long one. */
std::vector<NoteData> patternNotes()
{
    std::vector<NoteData> notes;
    int id = 1;

    for (const auto beat : { 0.0, 1.0, 2.5, 3.25, 3.5, 4.0, 4.5, 6.0, 6.75, 7.0, 8.0, 10.5, 12.25, 15.5 })
    {
        NoteData note;
        note.id = id;
        note.pitch = 58 + id++;
        note.start = beat;
        note.length = beat == 10.5 ? 3.0 : 0.25;
        note.velocity = 100;
        notes.push_back (note);
    }

    return notes;
}

/** Where an exact host's transport puts each note-on: the transport frames, in the order they play. */
std::vector<double> exactNoteOnFrames (const std::vector<NoteData>& notes, const TempoMap& tempo)
{
    const auto frames = blockFrames();
    std::vector<double> expected;
    size_t block = 0;

    // Each run of blocks whose frames follow on plays the beats from its first block's to its end's.
    while (block < frames.size())
    {
        auto end = block + 1;

        while (end < frames.size() && frames[end] == frames[end - 1] + blockSize)
            ++end;

        const auto from = tempo.beatAtSample (frames[block]);
        const auto to = tempo.beatAtSample (frames[end - 1] + blockSize);
        std::vector<double> run;

        for (const auto& note : notes)
            for (auto beat = note.start; beat < to - 1.0e-9; beat += patternLengthBeats)
                if (beat >= from - 1.0e-9)
                    run.push_back (tempo.sampleAtBeat (beat));

        std::sort (run.begin(), run.end());
        expected.insert (expected.end(), run.begin(), run.end());
        block = end;
    }

    return expected;
}

Events renderVst3 (const Transport& transport, const std::vector<NoteData>& notes)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr
        || testsupport::loadNotesThroughState (*instance, PluginFormatKind::vst3, {}, notes).isEmpty())
        return {};

    ExactPlayHead playHead (transport);
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    const auto frames = blockFrames();
    Events events;

    for (int block = 0; block < numBlocks; ++block)
    {
        playHead.frame = frames[(size_t) block];
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (const auto meta : midi)
            events.push_back ({ block, meta.samplePosition, { meta.data, meta.data + meta.numBytes } });
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    return events;
}

Events renderLv2 (Stream stream, const Transport& transport, const juce::String& state)
{
    testsupport::Lv2StandInHost host (testsupport::builtLv2Bundle ("Velmora", "Velmora"), sampleRate, blockSize);
    EXPECT_TRUE (host.getError().isEmpty()) << host.getError();

    if (! host.getError().isEmpty() || ! host.restoreState (state))
        return {};

    const auto frames = blockFrames();
    Events events;

    for (int block = 0; block < numBlocks; ++block)
        for (auto& event : host.run (hostPosition (stream, frames[(size_t) block], transport)))
            events.push_back ({ block, event.samplePosition, std::move (event.bytes) });

    return events;
}

Events noteOnsOf (const Events& events)
{
    Events noteOns;
    std::copy_if (events.begin(), events.end(), std::back_inserter (noteOns),
                  [] (const NoteOn& e) { return isNoteOn (e.bytes); });
    return noteOns;
}

struct StreamCase
{
    const char* name;
    Stream stream;
    Transport transport;
    int slack = 0; ///< samples by which an event of the LV2 may differ from the VST3's
};

void PrintTo (const StreamCase& c, std::ostream* os) { *os << c.name; }

std::string streamCaseName (const testing::TestParamInfo<StreamCase>& info) { return info.param.name; }

class Lv2HostPositionStreams : public testing::TestWithParam<StreamCase>
{
};
} // namespace

// Carla sends a position every block with a whole-number time:beat beside the fractional bar beat; Ardour sends one
// every block whose beat, in a meter of eighths, counts its fraction in quarter notes. Through either, with a tempo
// change and a loop that jumps back across it, the LV2 must play the MIDI of the VST3 that an exact host drives,
// byte for byte and sample for sample, and the VST3 the note-ons the exact host's tempo map puts on its transport.
TEST_P (Lv2HostPositionStreams, PlaysTheNotesAnExactHostPuts)
{
    const auto& c = GetParam();
    const auto notes = patternNotes();
    const auto reference = renderVst3 (c.transport, notes);
    const auto referenceNoteOns = noteOnsOf (reference);

    // The exact host's note-ons: every one where its beat is due on the transport, none again.
    const auto due = exactNoteOnFrames (notes, c.transport.tempo);
    const auto frames = blockFrames();
    ASSERT_GT (due.size(), 25u);
    ASSERT_EQ (referenceNoteOns.size(), due.size());

    for (size_t i = 0; i < due.size(); ++i)
        EXPECT_NEAR ((double) (frames[(size_t) referenceNoteOns[i].block] + referenceNoteOns[i].offset), due[i], 1.0)
            << "note-on " << i << " of the VST3: " << describe (referenceNoteOns[i]);

    const auto state = testsupport::builtLv2StateWithNotes (notes, sampleRate, blockSize);
    ASSERT_TRUE (state.has_value());
    const auto played = renderLv2 (c.stream, c.transport, *state);

    EXPECT_EQ (noteOnsOf (played).size(), due.size());
    EXPECT_EQ (played.size(), reference.size());

    const auto same = [&c] (const NoteOn& a, const NoteOn& b)
    { return a.block == b.block && std::abs (a.offset - b.offset) <= c.slack && a.bytes == b.bytes; };
    const auto differs = std::mismatch (played.begin(), played.end(), reference.begin(), reference.end(), same);

    if (differs.first != played.end() || differs.second != reference.end())
        ADD_FAILURE() << "event " << (differs.first - played.begin()) << " of " << played.size() << ": the LV2 plays \""
                      << (differs.first != played.end() ? describe (*differs.first) : "nothing") << "\", the VST3 \""
                      << (differs.second != reference.end() ? describe (*differs.second) : "nothing") << "\"";
}

// An exact host's stream also with a tempo change inside a block: the block after it carries the host's new position,
// which both formats take. From there on the positions are no binary fractions of a beat, and the LV2, which counts
// on from the host's last position, may round their last bit otherwise than the play head that computes each: an
// event that falls on a whole sample may come a sample before the VST3's.
INSTANTIATE_TEST_SUITE_P (
    Lv2PositionStreams, Lv2HostPositionStreams,
    testing::Values (
        StreamCase { "ExactFourFour", Stream::exact, { changeAtABlock, { 4, 4 } } },
        StreamCase { "ExactSevenEighths", Stream::exact, { changeAtABlock, { 7, 8 } } },
        StreamCase { "ExactFourFourTempoChangeInsideABlock", Stream::exact, { changeInsideABlock, { 4, 4 } }, 1 },
        StreamCase { "ExactSevenEighthsTempoChangeInsideABlock", Stream::exact, { changeInsideABlock, { 7, 8 } }, 1 },
        StreamCase { "CarlaFourFour", Stream::carla, { changeAtABlock, { 4, 4 } } },
        StreamCase { "CarlaThreeFour", Stream::carla, { changeAtABlock, { 3, 4 } } },
        StreamCase { "CarlaSevenEighths", Stream::carla, { changeAtABlock, { 7, 8 } } },
        StreamCase { "ArdourFourFour", Stream::ardour, { changeAtABlock, { 4, 4 } } },
        StreamCase { "ArdourFiveFour", Stream::ardour, { changeAtABlock, { 5, 4 } } },
        StreamCase { "ArdourSevenEighths", Stream::ardour, { changeAtABlock, { 7, 8 } } },
        StreamCase { "ArdourSixEighths", Stream::ardour, { changeAtABlock, { 6, 8 } } }),
    streamCaseName);

//==============================================================================
namespace
{
struct ArdourCase
{
    const char* name;
    const char* meter;
};

void PrintTo (const ArdourCase& c, std::ostream* os) { *os << c.name; }

std::string ardourCaseName (const testing::TestParamInfo<ArdourCase>& info) { return info.param.name; }

class ArdourPositionStream : public testing::TestWithParam<ArdourCase>
{
};

/** How many of the pattern's note-ons, the pattern repeating, fall before `seconds`; `secondsAt` times a beat. */
size_t noteOnsDueBefore (const std::vector<NoteData>& notes, double seconds,
                         const std::function<double (double)>& secondsAt)
{
    size_t due = 0;

    for (const auto& note : notes)
        for (auto beat = note.start; secondsAt (beat) < seconds; beat += patternLengthBeats)
            ++due;

    return due;
}

/** The built VST3's component state (what a VST3 host hands its setState) holding the notes; empty, with a test
    failure, when the plug-in did not load. */
juce::MemoryBlock builtVst3ComponentWithNotes (const std::vector<NoteData>& notes)
{
    juce::String error;
    auto loader = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, 1024, error);
    EXPECT_NE (loader, nullptr) << error;

    if (loader == nullptr)
        return {};

    return testsupport::vst3ComponentState (
        testsupport::loadNotesThroughState (*loader, PluginFormatKind::vst3, {}, notes));
}
} // namespace

// Ardour itself, exporting a session in the meter with the tempo change, plays each format through its own position
// stream: both must put out each of the pattern's note-ons that its tempo map makes due in the export, and no more,
// and in a sanitizer's build (scripts/asan-ardour-export.sh) neither has a report whose stack runs through it.
TEST_P (ArdourPositionStream, EachFormatPlaysTheNoteOnsDueInTheExport)
{
    if (! testsupport::ArdourExportSession::isAvailable())
        GTEST_SKIP() << "no Ardour session tool (ardour7-lua) for these plug-ins";

    constexpr int seconds = 13; // to quarter note 30.5, clear of any note
    const auto notes = patternNotes();
    const auto due =
        noteOnsDueBefore (notes, seconds, [] (double beat) { return changeAtABlock.sampleAtBeat (beat) / sampleRate; });

    testsupport::ArdourExportSession ardour;
    ASSERT_TRUE (ardour.getError().isEmpty()) << ardour.getError();
    ardour.setTempoMap (GetParam().meter, juce::String ((int) changeAtABlock.changeBeat) + ":"
                                              + juce::String ((int) TempoMap::secondBpm));

    const auto state = testsupport::builtLv2StateWithNotes (notes, sampleRate, blockSize);
    ASSERT_TRUE (state.has_value());
    const auto uris = testsupport::lv2PluginUris (testsupport::builtLv2Bundle ("Velmora", "Velmora"));
    ASSERT_FALSE (uris.isEmpty());
    const auto lv2 = ardour.exportLv2 (uris[0], *state, seconds);
    ASSERT_TRUE (lv2.ran) << lv2.output;
    EXPECT_TRUE (lv2.faultReports.isEmpty()) << lv2.faultReports.joinIntoString ("\n") << "\n" << lv2.output;
    EXPECT_EQ ((size_t) lv2.noteOns, due) << "the LV2";

    const auto component = builtVst3ComponentWithNotes (notes);
    ASSERT_FALSE (component.isEmpty());
    const auto vst3 = ardour.exportVst3 (component, seconds);
    ASSERT_TRUE (vst3.ran) << vst3.output;
    EXPECT_TRUE (vst3.faultReports.isEmpty()) << vst3.faultReports.joinIntoString ("\n") << "\n" << vst3.output;
    EXPECT_EQ ((size_t) vst3.noteOns, due) << "the VST3";
}

// Ardour exports the VST3 at a tempo whose beats and bars fall on no whole sample (97.3 quarter notes a minute), in
// 5/4, at three of its block sizes: each export plays each of the pattern's note-ons due in it, and in a sanitizer's
// build (scripts/asan-ardour-export.sh) the sanitizer reports nothing whose stack runs through the plug-in. The
// C library's heap aborts that Ardour 7.3's own export causes (a session without the plug-in has them too,
// scripts/ardour-export-heap-control.sh) are only printed; an export one ended before its result is run again.
TEST (ArdourOddTempoExport, TheVst3PlaysEachNoteOnDueAt97Point3BpmInFiveFour)
{
    if (! testsupport::ArdourExportSession::isAvailable())
        GTEST_SKIP() << "no Ardour session tool (ardour7-lua) for these plug-ins";

    constexpr int seconds = 13;
    constexpr double bpm = 97.3;
    const auto notes = patternNotes();
    const auto due = noteOnsDueBefore (notes, seconds, [] (double beat) { return beat * 60.0 / bpm; });

    const auto component = builtVst3ComponentWithNotes (notes);
    ASSERT_FALSE (component.isEmpty());

    testsupport::ArdourExportSession ardour;
    ASSERT_TRUE (ardour.getError().isEmpty()) << ardour.getError();
    ardour.setTempoMap ("5/4", "0:97.3");

    for (const int block : { 1024, 256, 64 })
    {
        SCOPED_TRACE (block);
        ardour.setBlockSize (block);
        const auto vst3 = ardour.exportVst3 (component, seconds);
        ASSERT_TRUE (vst3.ran) << vst3.output;
        EXPECT_TRUE (vst3.faultReports.isEmpty()) << vst3.faultReports.joinIntoString ("\n") << "\n" << vst3.output;
        EXPECT_EQ ((size_t) vst3.noteOns, due);

        if (! vst3.heapAborts.isEmpty())
            std::cout << "Ardour's heap abort at block size " << block << ": " << vst3.heapAborts[0] << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P (Lv2PositionStreams, ArdourPositionStream,
                          testing::Values (ArdourCase { "FourFour", "4/4" }, ArdourCase { "SevenEighths", "7/8" },
                                           ArdourCase { "SixEighths", "6/8" }),
                          ardourCaseName);
} // namespace lv2positionstreamshostingtest
