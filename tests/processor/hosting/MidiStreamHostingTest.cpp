#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/MidiDump.h"

#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace velmora::engine;

using testsupport::PluginFormatKind;
using namespace enginetest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace midistreamhostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;

// At 120 BPM and 48 kHz a beat is 24000 samples. Note starts and ends sit half-way between two samples,
// so that the sample a note-on or note-off lands on never hangs on the last bit of a double.
constexpr double samplesPerBeat = 24000.0;

double beatAt (double sample) { return sample / samplesPerBeat; }

/** One hosted run: the Scrivet it loads, how many blocks of which size it plays, and its whole output. */
struct HostedCase
{
    const char* name;
    int blockSize = 256;
    int numBlocks = 0;
    std::vector<NoteData> notes;
    std::vector<std::pair<juce::String, int>> rootAttributes;
    std::function<bool (int block)> playing; ///< null: playing throughout
    Stream expected; ///< sample positions are counted from the first block
};

/** A note between two sample positions of the timeline. */
NoteData noteAt (int id, int pitch, double startSample, double endSample)
{
    return makeNote (id, pitch, beatAt (startSample), beatAt (endSample) - beatAt (startSample));
}

/** The same stream, every event moved on by some samples. */
Stream shifted (const Stream& stream, int offset)
{
    Stream result;

    for (const auto& line : stream.lines)
        result.lines.push_back (std::to_string (std::stoi (line) + offset) + line.substr (line.find (':')));

    return result;
}

/** Expression a member channel gets with a plain note's start, then its note-on. */
Stream memberNoteOn (int channel, int pitch, int exprSample, int onSample)
{
    const int n = channel - 1;
    return Stream()
        .at (exprSample, { 0xE0 + n, 0x00, 0x40 })
        .at (exprSample, { 0xD0 + n, 127 })
        .at (exprSample, { 0xB0 + n, 74, 64 })
        .at (exprSample, { 0xB0 + n, 10, 63 })
        .at (onSample, { 0x90 + n, pitch, 100 });
}

Stream bendAt (int channel, int sample, int value)
{
    const auto [lsb, msb] = bendBytes (value);
    return Stream().at (sample, { 0xE0 + channel - 1, lsb, msb });
}

/** All Notes Off on channel 1, the range on channel 1 and its centred bend: the single-channel start. */
Stream monoBendStart (int range)
{
    return Stream().at (0, { 0xB0, 123, 0 }).bendRange (1, range).append (bendAt (1, 0, 8192));
}

/** The note that rises by two semitones across 600 samples from sample 300.5 (see risingNoteBends). */
NoteData risingNote()
{
    auto note = noteAt (1, 60, 300.5, 900.5);
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
    return note;
}

/** What the rising note gives on channel 2 with a range of 48, at whatever block size: note-on at sample 300
    with its expression one sample earlier, the bends at the update points (every 32 samples) after it, and
    the note-off one sample before its end (900.5 -> 899).

    At sample s the note is 2 x (s - 300.5) / 600 semitones up, so the bend is 8192 + round ((2s - 601) x 64 / 225)
    (never a tie, always more than 0.002 away from one).
*/
Stream risingNoteStream()
{
    static const int bends[][2] = { { 320, 8203 }, { 352, 8221 }, { 384, 8240 }, { 416, 8258 }, { 448, 8276 },
                                    { 480, 8294 }, { 512, 8312 }, { 544, 8331 }, { 576, 8349 }, { 608, 8367 },
                                    { 640, 8385 }, { 672, 8403 }, { 704, 8422 }, { 736, 8440 }, { 768, 8458 },
                                    { 800, 8476 }, { 832, 8494 }, { 864, 8513 }, { 896, 8531 } };
    auto s = memberNoteOn (2, 60, 299, 300);

    for (const auto& bend : bends)
        s.append (bendAt (2, bend[0], bend[1]));

    return s.at (899, { 0x81, 60, 64 });
}

std::vector<HostedCase> hostedCases()
{
    std::vector<HostedCase> cases;

    {
        // The first playing block sends the configuration with the state's range, then chases the note that
        // sounds at the play head; its expression goes out again 128 samples into the block.
        HostedCase c { "MPE start: configuration, ranges of 24, centred master bend, chased note", 256, 3 };
        c.notes = { makeNote (1, 64, 0.0, 1.0) };
        c.rootAttributes = { { "midiOutputMode", 0 }, { "mpePitchBendRange", 24 } };
        c.expected = Stream::mpeStart (24).append (memberNoteOn (2, 64, 0, 1)).append (bendAt (2, 128, 8192));
        cases.push_back (c);
    }

    {
        // The note starts 44 samples into the second block and ends 131 samples into the fourth.
        HostedCase c { "MPE: a rising pitch curve across blocks of 256, then its note-off", 256, 5 };
        c.notes = { risingNote() };
        c.rootAttributes = { { "mpePitchBendRange", 48 } };
        c.expected = Stream::mpeStart (48).append (risingNoteStream());
        cases.push_back (c);
    }

    {
        // Blocks of 64 have two update points each (0 and 32), on the same samples of the timeline as those of
        // blocks of 256; the note-off lands 3 samples into the block at 896.
        HostedCase c { "MPE: the same rising curve across blocks of 64", 64, 17 };
        c.notes = { risingNote() };
        c.expected = Stream::mpeStart (48).append (risingNoteStream());
        cases.push_back (c);
    }

    {
        // Stopped in blocks 2 and 3 (the play head stays at 512): the member note ends at once with velocity 0.
        // Playing again sends the member ranges (not the configuration) and chases the note on the next channel.
        HostedCase c { "MPE: transport stop releases the note; the ranges go out again at the restart", 256, 6 };
        c.notes = { makeNote (1, 60, 0.0, 4.0) };
        c.playing = [] (int block) { return block < 2 || block > 3; };
        Stream restart;

        for (int channel = 2; channel <= 15; ++channel)
            restart.bendRange (channel, 48);

        restart.append (memberNoteOn (3, 60, 0, 1)).append (bendAt (3, 128, 8192));
        c.expected = Stream::mpeStart (48)
                         .append (memberNoteOn (2, 60, 0, 1))
                         .append (bendAt (2, 128, 8192))
                         .at (512, { 0x81, 60, 0 })
                         .append (shifted (restart, 1024));
        cases.push_back (c);
    }

    {
        // Single channel: the switch from MPE ends everything on channel 1, then the range of 24 and a centred
        // bend; the chased lead bends to its curve (3 of 24 semitones: 9216) before its note-on.
        HostedCase c { "MonoBend start: all notes off, range of 24, centred bend, the lead's bend, note-on", 256, 3 };
        auto lead = makeNote (1, 60, 0.0, 1.0);
        lead.pitchPoints = { CurvePoint (0.0, 3.0), CurvePoint (1.0, 3.0) };
        c.notes = { lead };
        c.rootAttributes = { { "midiOutputMode", 1 }, { "monoBendRange", 24 } };
        c.expected = monoBendStart (24).append (bendAt (1, 0, 9216)).at (1, { 0x90, 60, 100 });
        cases.push_back (c);
    }

    {
        // Stopped in blocks 2 and 3: the note ends and channel 1 gets All Notes Off. Playing again sends no
        // range (single channel sends it once) but bends to the chased lead again before its note-on.
        HostedCase c { "MonoBend: transport stop ends the note; the restart bends to the lead again", 256, 6 };
        auto lead = makeNote (1, 60, 0.0, 4.0);
        lead.pitchPoints = { CurvePoint (0.0, 3.0), CurvePoint (1.0, 3.0) };
        c.notes = { lead };
        c.rootAttributes = { { "midiOutputMode", 1 }, { "monoBendRange", 24 } };
        c.playing = [] (int block) { return block < 2 || block > 3; };
        c.expected = monoBendStart (24)
                         .append (bendAt (1, 0, 9216))
                         .at (1, { 0x90, 60, 100 })
                         .at (512, { 0x80, 60, 0 })
                         .at (512, { 0xB0, 123, 0 })
                         .append (bendAt (1, 1024, 9216))
                         .at (1025, { 0x90, 60, 100 });
        cases.push_back (c);
    }

    {
        // A curved note 4 semitones up (of 12: 10923) starts at 612.5 (100 of the third block) and takes the
        // lead: eight glide steps at 91..98, its target at 99, its note-on at 100. Both notes end inside a block
        // (1000.5 -> 232 of the fourth, 1200.5 -> 176 of the fifth).
        HostedCase c { "MonoBend: a new curved lead glides before its note-on", 256, 6 };
        auto glider = noteAt (2, 64, 612.5, 1200.5);
        glider.pitchPoints = { CurvePoint (0.0, 4.0), CurvePoint (1.0, 4.0) };
        c.notes = { noteAt (1, 60, 0.0, 1000.5), glider };
        c.rootAttributes = { { "midiOutputMode", 1 }, { "monoBendRange", 12 } };

        Stream glide;
        const int steps[8] = { 8495, 8798, 9102, 9405, 9709, 10012, 10316, 10619 };

        for (int j = 0; j < 8; ++j)
            glide.append (bendAt (1, 512 + 91 + j, steps[j]));

        c.expected = monoBendStart (12)
                         .append (bendAt (1, 0, 8192))
                         .at (1, { 0x90, 60, 100 })
                         .append (glide)
                         .append (bendAt (1, 512 + 99, 10923))
                         .at (512 + 100, { 0x90, 64, 100 })
                         .at (768 + 232, { 0x80, 60, 64 })
                         .at (1024 + 176, { 0x80, 64, 64 });
        cases.push_back (c);
    }

    return cases;
}

/** Gives a loaded instance the case's notes and root attributes through its saved state. */
void loadScrivet (juce::AudioPluginInstance& instance, const HostedCase& c)
{
    ASSERT_FALSE (
        testsupport::loadNotesThroughState (instance, PluginFormatKind::vst3, c.rootAttributes, c.notes).isEmpty());
}

/** Where two streams part, for a readable failure. */
std::string firstDifference (const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    for (size_t i = 0; i < std::min (got.size(), expected.size()); ++i)
        if (got[i] != expected[i])
            return "event " + std::to_string (i) + ": got \"" + got[i] + "\", expected \"" + expected[i] + "\"";

    return std::to_string (got.size()) + " events, expected " + std::to_string (expected.size());
}

} // namespace

//==============================================================================
TEST (MidiStreamHosting, ByteExactStreamsThroughTheVst3)
{
    testsupport::TemporaryFolder temporary;
    const auto folder = mididump::dumpFolder (temporary);
    int caseIndex = 0;

    for (const auto& c : hostedCases())
    {
        SCOPED_TRACE (c.name);

        juce::String error;
        auto instance =
            testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, c.blockSize, error);
        ASSERT_NE (instance, nullptr) << error;

        loadScrivet (*instance, c);

        testsupport::MovingPlayHead playHead;
        playHead.sampleRate = sampleRate;
        playHead.bpm = 120.0;
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, c.blockSize);

        juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), c.blockSize);
        std::vector<std::string> captured;
        juce::MidiMessageSequence sequence;

        // The timeline counts every block; the play head moves only while the transport plays.
        for (int block = 0; block < c.numBlocks; ++block)
        {
            const auto blockStart = block * c.blockSize;
            playHead.playing = c.playing == nullptr || c.playing (block);

            buffer.clear();
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);

            for (const auto metadata : midi)
            {
                captured.push_back (eventText (blockStart + metadata.samplePosition, metadata.data, metadata.numBytes));
                sequence.addEvent (metadata.getMessage(), (double) blockStart); // + its own sample position
            }

            if (playHead.playing)
                playHead.advance (c.blockSize);
        }

        instance->releaseResources();
        instance->setPlayHead (nullptr);

        const auto expected = sortedBySample (c.expected.lines);
        EXPECT_EQ (captured, expected) << firstDifference (captured, expected);
        mididump::writeMidiFile (folder.getChildFile ("vst3-midi-stream-" + juce::String (caseIndex++) + ".mid"),
                                 sequence);
    }
}
} // namespace midistreamhostingtest
