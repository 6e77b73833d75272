// The MIDI file import: time bases (ticks and SMPTE, and the formats that give no time), stacked keys across
// tracks, bend ranges, the curve simplifier, the tempo reader and the round trip through the MPE export.
// Fixtures are written by python3-mido at run time.

#include "engine/io/MidiImport.h"
#include "engine/io/MidiExport.h"
#include "engine/io/MidoSupport.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
// Owns a path with a random name, so that tests running side by side do not meet, and deletes the
// file at the end of the scope, also when an assertion returns early. A copy would delete the same
// file when it ended.
struct Fixture
{
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-import-" + juce::Uuid().toString() + ".mid");
    ~Fixture() { file.deleteFile(); }
};

// The body is Python that adds tracks to a file object named f. The written file can be patched
// byte by byte before it is read. An empty result without a test failure means that the file was
// refused or gave no notes.
ImportedMidi importWritten (const juce::String& body, std::function<void (juce::MemoryBlock&)> patch = {})
{
    Fixture f;

    if (! mido::writeFile (f.file, body))
    {
        // ADD_FAILURE is used because a fatal assertion cannot stand in a function that returns a
        // value.
        ADD_FAILURE() << "mido could not write the fixture";
        return {};
    }

    if (patch)
    {
        juce::MemoryBlock data;
        f.file.loadFileAsData (data);
        patch (data);
        f.file.replaceWithData (data.getData(), data.getSize());
    }

    juce::MidiFile midi;

    if (! readMidiFileFrom (f.file, midi, true))
        return {};

    return importMidiFile (midi);
}

/** Sets the header's division bytes (SMPTE: frames per second negated in the high byte, subframes in the low). */
std::function<void (juce::MemoryBlock&)> division (int high, int low)
{
    // Captured by value, since the lambda runs after division has returned.
    return [=] (juce::MemoryBlock& data)
    {
        // Bytes 12 and 13 follow the chunk's name (4), its length (4), the type (2) and the track
        // count (2). 0xe7 is -25 as a signed byte: 25 frames a second.
        data[12] = (char) high;
        data[13] = (char) low;
    };
}

// The note runs from tick 3000 to tick 4000. TEMPO is a placeholder that smpte fills in; the
// replacement minds case, so set_tempo and tempo= are left as they are.
const char* smpteBody = R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=TEMPO, time=0))
t.append(mido.Message('note_on', note=60, velocity=90, time=3000))
t.append(mido.Message('note_off', note=60, velocity=10, time=1000))
)PY";

juce::String smpte (int tempo) { return juce::String (smpteBody).replace ("TEMPO", juce::String (tempo)); }
} // namespace

//==============================================================================
TEST (MidiImport, TicksPerQuarterPlaceNotesWhateverTheTempo)
{
    REQUIRE_MIDO();

    const auto result = importWritten (R"PY(
f.ticks_per_beat = 960
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=250000, time=0))
t.append(mido.Message('note_on', note=64, velocity=80, time=480))
t.append(mido.Message('note_off', note=64, velocity=33, time=960))
)PY");

    ASSERT_EQ (result.notes.size(), 1u);
    // Tick 480 of 960 to the beat is beat 0.5, and 960 ticks make one beat. The tempo of 250000
    // (240 BPM) must not enter into it.
    EXPECT_DOUBLE_EQ (result.notes[0].start, 0.5);
    EXPECT_DOUBLE_EQ (result.notes[0].length, 1.0);
    EXPECT_EQ (result.notes[0].velocity, 80);
    EXPECT_EQ (result.notes[0].releaseVelocity, 33);
}

TEST (MidiImport, SmpteTimeUsesTheFirstTempoAndRefusesFormatsWithoutTime)
{
    REQUIRE_MIDO();

    // 25 frames of 40 subframes: 1000 ticks a second; at 100 BPM a note at 3 seconds starts at beat 5.
    const auto timed = importWritten (smpte (600000), division (0xe7, 40));
    ASSERT_EQ (timed.notes.size(), 1u);
    EXPECT_NEAR (timed.notes[0].start, 5.0, 1.0e-9);
    // The note lasts 1000 ticks, so one second, and at 0.6 seconds a beat that is 100 / 60 beats.
    EXPECT_NEAR (timed.notes[0].length, 100.0 / 60.0, 1.0e-9);

    // A tempo of 0, no subframes, or a division of 0 give no time base: no notes, no division by 0.
    EXPECT_TRUE (importWritten (smpte (0), division (0xe7, 40)).notes.empty());
    // 25 frames of 0 subframes make 0 ticks a second.
    EXPECT_TRUE (importWritten (smpte (600000), division (0xe7, 0)).notes.empty());
    // With the top bit clear the division counts ticks per quarter, here 0, so this takes the
    // other branch of the time base.
    EXPECT_TRUE (importWritten (smpte (600000), division (0, 0)).notes.empty());
}

TEST (MidiImport, RepeatedKeysAcrossTracksCloseTheNewestNoteFirst)
{
    REQUIRE_MIDO();

    // At 480 ticks a beat the first track holds key 60 from beat 0 to 2 and the second from beat 1
    // to 3, both on the same channel. Merged by time that reads on, on, off, off.
    const auto result = importWritten (R"PY(
a = mido.MidiTrack(); f.tracks.append(a)
a.append(mido.Message('note_on', note=60, velocity=100, time=0))
a.append(mido.Message('note_off', note=60, velocity=0, time=960))
b = mido.MidiTrack(); f.tracks.append(b)
b.append(mido.Message('note_on', note=60, velocity=100, time=480))
b.append(mido.Message('note_off', note=60, velocity=0, time=960))
)PY");

    ASSERT_EQ (result.notes.size(), 2u);
    // The note-off at beat 2 closes the note begun at beat 1, and the one at beat 3 is left for
    // the note begun at beat 0. Notes are listed in the order they close, so the later start comes
    // first.
    EXPECT_DOUBLE_EQ (result.notes[0].start, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[0].length, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[1].start, 0.0);
    EXPECT_DOUBLE_EQ (result.notes[1].length, 3.0);
}

TEST (MidiImport, BendRangeComesFromRegisteredParameterZeroOrTheChannelCount)
{
    REQUIRE_MIDO();

    // The range is in semitones. A channel count of 2 adds a note on another channel, which is
    // what raises the default from 2 to 48. Controllers 101 and 100 select a registered parameter
    // (0 and 0 is the bend range) and controller 6 sets its value.
    struct Case
    {
        const char* setup;
        int channels;
        double range;
    };

    // setup: messages on the note's channel (0 in mido) before the note
    const Case cases[] {
        { "", 1, 2.0 },
        { "", 2, 48.0 },
        { "cc(101,0); cc(100,0); cc(6,12)", 1, 12.0 },
        { "cc(101,0); cc(100,0); cc(6,48)", 1, 48.0 },
        { "cc(6,12)", 1, 2.0 }, // data entry without a selected parameter
        { "cc(101,0); cc(100,0); cc(99,1); cc(98,2); cc(6,24)", 1, 2.0 }, // a non-registered parameter is selected
    };

    for (const auto& c : cases)
    {
        juce::String body = R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
def cc(n, v): t.append(mido.Message('control_change', channel=0, control=n, value=v, time=0))
)PY";
        body << juce::String (c.setup).replace ("; ", "\n") << "\n";
        // Sent before the note-on at the same tick, so the note has to pick up a bend that was
        // already in place. 8191 is the top of the wheel, one step short of the full range: at 12
        // semitones it gives 12 * 8191 / 8192, about 11.9985.
        body << "t.append(mido.Message('pitchwheel', channel=0, pitch=8191, time=0))\n";
        body << "t.append(mido.Message('note_on', channel=0, note=60, velocity=100, time=0))\n";

        // This note starts and ends at tick 0; it is there to bring a second channel into use.
        if (c.channels == 2)
            body << "t.append(mido.Message('note_on', channel=2, note=70, velocity=100, time=0))\n"
                    "t.append(mido.Message('note_off', channel=2, note=70, velocity=0, time=0))\n";

        body << "t.append(mido.Message('note_off', channel=0, note=60, velocity=0, time=480))\n";

        const auto result = importWritten (body);
        // At least one, because it does not matter here whether the note of no length is kept.
        ASSERT_GE (result.notes.size(), 1u) << c.setup;
        // Key 60 ends last, so it stands at the back whether or not the other note was imported.
        const auto& n = result.notes.back();
        EXPECT_EQ (n.pitch, 60);
        ASSERT_FALSE (n.pitchPoints.empty()) << c.setup;
        // The bend does not change during the note, so its middle shows the full value.
        EXPECT_NEAR (evalPitchCurve (n.pitchPoints, 0.5), c.range * 8191.0 / 8192.0, 1.0e-6) << c.setup;
        EXPECT_EQ (result.bendRange, c.range) << c.setup;
    }
}

TEST (MidiImport, WithoutARangeOfItsOwnABendIsReadAtTheMpeDefaultOnlyInAnMpeFile)
{
    REQUIRE_MIDO();

    // Each file bends the channel of note 60 up by 4096, half the wheel's upper side: one semitone at +-2 and 24 (two
    // octaves) at +-48, while notes on other channels sound beside it. None sends a bend range.
    struct Case
    {
        const char* name;
        const char* messages;
        double semitones;
    };

    // What separates the files is whether a channel holds two notes at once. In the member channel
    // case, channel 1 takes key 65 at the tick where key 64 ends, which is no overlap, so the file
    // still counts as MPE. In the last case the configuration message (registered parameter 6 with
    // 15 member channels) decides, despite the chord on one channel.
    const Case cases[] {
        { "a chord on channel 1 and a bass line on channel 2: a plain multi-channel file",
          "on(0,64); on(1,36); on(0,60); bend(0); wait(); off(0,64); off(1,36); off(0,60)", 1.0 },
        { "two channels, two notes at once on the second",
          "on(0,60); on(1,36); on(1,43); bend(0); wait(); off(0,60); "
          "off(1,36); off(1,43)",
          1.0 },
        { "one channel", "on(0,60); bend(0); wait(); off(0,60)", 1.0 },
        { "member channels, one note at a time each, as MPE writes them",
          "on(0,60); on(1,64); on(2,67); bend(0); wait(); off(0,60); off(1,64); off(2,67); on(1,65); wait(); "
          "off(1,65)",
          24.0 },
        { "an MPE configuration message on channel 1, a chord on one channel",
          "cc(0,101,0); cc(0,100,6); cc(0,6,15); on(1,64); on(1,60); bend(1); wait(); off(1,64); off(1,60)", 24.0 },
    };

    for (const auto& c : cases)
    {
        // mido wants delta times, so wait() saves up 480 ticks and the next message put() takes
        // them and resets the sum; messages between two waits share a tick. After wait(),
        // off(0,64) carries 480 and off(1,36) carries 0. The sum sits in a list so that the
        // functions can change it without a global declaration.
        juce::String body = R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
pending = [0]
def put(m):
    m.time = pending[0]; pending[0] = 0; t.append(m)
def on(ch, n): put(mido.Message('note_on', channel=ch, note=n, velocity=100))
def off(ch, n): put(mido.Message('note_off', channel=ch, note=n, velocity=0))
def bend(ch): put(mido.Message('pitchwheel', channel=ch, pitch=4096))
def cc(ch, n, v): put(mido.Message('control_change', channel=ch, control=n, value=v))
def wait(): pending[0] += 480
)PY";
        body << juce::String (c.messages).replace ("; ", "\n") << "\n";

        const auto result = importWritten (body);
        // Looked up by key, as the bent note's place in the list differs from case to case.
        const auto bent =
            std::find_if (result.notes.begin(), result.notes.end(), [] (const NoteData& n) { return n.pitch == 60; });
        ASSERT_NE (bent, result.notes.end()) << c.name;
        ASSERT_FALSE (bent->pitchPoints.empty()) << c.name;
        EXPECT_NEAR (evalPitchCurve (bent->pitchPoints, 0.5), c.semitones, 1.0e-6) << c.name;
    }
}

TEST (MidiImport, PressureAtTheNoteOnCountsAndPanNeedsSeveralChannels)
{
    REQUIRE_MIDO();

    // Pressure is sent at tick 0; pan, slide and the note-on follow together at tick 240. Whether
    // a value counts therefore depends on its time for pressure, and on the number of channels for
    // pan.
    const auto single = importWritten (R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.Message('aftertouch', channel=0, value=100, time=0))
t.append(mido.Message('control_change', channel=0, control=10, value=20, time=240))
t.append(mido.Message('control_change', channel=0, control=74, value=30, time=0))
t.append(mido.Message('note_on', channel=0, note=60, velocity=100, time=0))
t.append(mido.Message('note_off', channel=0, note=60, velocity=0, time=480))
)PY");

    ASSERT_EQ (single.notes.size(), 1u);
    EXPECT_TRUE (single.notes[0].pressurePoints.empty()); // sent half a beat before the note
    EXPECT_FALSE (single.notes[0].pressureEdited);
    ASSERT_FALSE (single.notes[0].slidePoints.empty()); // sent at the note-on's own time
    EXPECT_NEAR (single.notes[0].slidePoints.front().value, 30.0 / 127.0, 1.0e-9);
    EXPECT_TRUE (single.notes[0].slideEdited);
    // Controller 10 came at the note-on's time just as controller 74 did, yet in a file with a
    // single channel it gives the note no pan.
    EXPECT_TRUE (single.notes[0].panPoints.empty());

    const auto multi = importWritten (R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.Message('control_change', channel=1, control=10, value=20, time=0))
t.append(mido.Message('note_on', channel=1, note=60, velocity=100, time=0))
t.append(mido.Message('note_on', channel=2, note=62, velocity=100, time=0))
t.append(mido.Message('note_off', channel=1, note=60, velocity=0, time=480))
t.append(mido.Message('note_off', channel=2, note=62, velocity=0, time=0))
)PY");

    ASSERT_EQ (multi.notes.size(), 2u);
    // The same pan value now counts, because a second channel carries a note.
    ASSERT_FALSE (multi.notes[0].panPoints.empty());
    EXPECT_NEAR (multi.notes[0].panPoints.front().value, 20.0 / 127.0, 1.0e-9);
}

TEST (MidiImport, ShortAndUnfinishedNotes)
{
    REQUIRE_MIDO();

    // Key 60 lasts 2 ticks, 1/240 of a beat, and comes in with the shortest length of 0.25. Key 62
    // gets no note-off and is left out rather than given a made-up end.
    const auto result = importWritten (R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.Message('note_on', note=60, velocity=100, time=0))
t.append(mido.Message('note_off', note=60, velocity=0, time=2))
t.append(mido.Message('note_on', note=62, velocity=100, time=0))
)PY");

    ASSERT_EQ (result.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (result.notes[0].length, 0.25);
    EXPECT_EQ (result.bentNoteCount, 0);
}

//==============================================================================
namespace
{
// Turns the simplifier's pairs into curve points, so the tests judge the drawn curve between the
// points and not just which points were kept.
double valueAt (const std::vector<std::pair<double, double>>& curve, double t)
{
    CurvePointList points;

    for (auto& [x, y] : curve)
        points.emplace_back (x, y);

    return evaluatePointCurve (points, t);
}
} // namespace

TEST (MidiImportCurves, ARepeatedValueKeepsALaterJumpAStep)
{
    // 0.5 from beat 0.1, repeated every 0.1 beat up to 0.5, then 1.0 at 0.6: the curve holds 0.5 until just
    // before the jump instead of ramping from 0.1 to 0.6.
    std::vector<std::pair<double, double>> samples { { 0.1, 0.5 }, { 0.2, 0.5 }, { 0.3, 0.5 },
                                                     { 0.4, 0.5 }, { 0.5, 0.5 }, { 0.6, 1.0 } };
    // The span is one beat from 0, so times in beats and positions from 0 to 1 are the same
    // numbers here and the result can be evaluated directly.
    const auto curve = simplifyTimedCurve (0.0, 1.0, 0.0, samples, 0.006);
    // A straight line from (0.1, 0.5) to (0.6, 1.0) would give 0.9 here and 0.7 at 0.3, so
    // dropping the repeats as redundant would fail both checks.
    EXPECT_NEAR (valueAt (curve, 0.5), 0.5, 1.0e-9);
    EXPECT_NEAR (valueAt (curve, 0.3), 0.5, 1.0e-9);
    EXPECT_NEAR (valueAt (curve, 0.8), 1.0, 1.0e-9);
}

TEST (MidiImportCurves, TheEndHoldsTheLastValueSent)
{
    // A rise sampled every 0.1 beat up to 0.9: the end stays 0.9 rather than running on to 1.0.
    std::vector<std::pair<double, double>> samples;

    for (int i = 1; i <= 9; ++i)
        samples.emplace_back (i * 0.1, i * 0.1);

    const auto curve = simplifyTimedCurve (0.0, 1.0, 0.0, samples, 0.006);
    ASSERT_GE (curve.size(), 2u);
    // No sample sits at 1.0, so the simplifier itself has to add the closing point, with the value
    // of the last sample.
    EXPECT_DOUBLE_EQ (curve.back().first, 1.0);
    EXPECT_NEAR (curve.back().second, 0.9, 1.0e-9);
    // Halfway between the samples at 0.4 and 0.5: the added end must not bend the rise before it.
    EXPECT_NEAR (valueAt (curve, 0.45), 0.45, 1.0e-9);
}

TEST (MidiImportCurves, ThinningKeepsCornersAndDropsPointsOnALine)
{
    std::vector<std::pair<double, double>> samples;

    // A triangle that climbs to 0.5 at i = 50 and falls to 0.01 at i = 99.
    for (int i = 1; i < 100; ++i)
        samples.emplace_back (i * 0.01, i <= 50 ? i * 0.01 : 0.5 - (i - 50) * 0.01);

    const auto curve = simplifyTimedCurve (0.0, 1.0, 0.0, samples, 0.006);
    // Four points would draw it: the start, the peak, the last sample and the held end. The limit
    // leaves room for one more.
    EXPECT_LE (curve.size(), 5u);
    // The error allowed is the 0.006 handed to the simplifier. The peak is the point that thinning
    // would flatten first.
    EXPECT_NEAR (valueAt (curve, 0.5), 0.5, 0.006);
    EXPECT_NEAR (valueAt (curve, 0.25), 0.25, 0.006);
}

//==============================================================================
TEST (MidiImport, TempoOfTheFirstTrack)
{
    REQUIRE_MIDO();

    // The tempo is 60000000 / micros, held between 20 and 999: 2000000 gives 30, 50000 would give
    // 1200 and is read as 999, and 5000000 would give 12 and is read as 20. A tempo of 0 counts as
    // not found, with 0 for the value.
    struct Case
    {
        int micros;
        double bpm;
        bool found;
    };

    for (const auto& c : { Case { 2000000, 30.0, true }, Case { 50000, 999.0, true }, Case { 500000, 120.0, true },
                           Case { 5000000, 20.0, true }, Case { 0, 0.0, false } })
    {
        Fixture f;
        ASSERT_TRUE (mido::writeFile (f.file, "t = mido.MidiTrack(); f.tracks.append(t)\n"
                                              "t.append(mido.MetaMessage('set_tempo', tempo="
                                                  + juce::String (c.micros) + ", time=0))\n"));
        const auto [bpm, found] = readMidiFileTempo (f.file.getFullPathName());
        EXPECT_EQ (found, c.found) << c.micros;
        EXPECT_NEAR (bpm, c.bpm, 1.0e-9) << c.micros;

        // The same bytes under another extension must not be read, so the file's name counts as
        // well as its content.
        const auto text = f.file.withFileExtension ("txt");
        f.file.copyFileTo (text);
        EXPECT_FALSE (readMidiFileTempo (text.getFullPathName()).second);
        // The copy has no Fixture to delete it. The checks before it are EXPECTs, which let the
        // loop get this far after a failure.
        text.deleteFile();
    }
}

TEST (MidiImport, FilesBeyondTheSizeLimitAreNotRead)
{
    Fixture f;
    juce::MemoryBlock data (16, true);
    const unsigned char header[] { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 1, 0xe0 };
    // Replaces the 16 zero bytes with the 14 of the header: type 1, no tracks, 480 ticks a
    // quarter.
    data.replaceAll (header, sizeof (header));
    // One byte over the limit, the smallest size that must be refused. The added bytes are set to
    // zero, so the file's content is the same in each run.
    data.setSize ((size_t) maxMidiFileBytes + 1, true);
    ASSERT_TRUE (f.file.replaceWithData (data.getData(), data.getSize()));

    juce::MidiFile midi;
    EXPECT_FALSE (readMidiFileFrom (f.file, midi, true));
    // The two ways in report the refusal differently: false from one, an empty list from the
    // other.
    EXPECT_TRUE (readMidiFileNotes (f.file).empty());
}

TEST (MidiImport, MidiFileNotesStartAtBeatZero)
{
    REQUIRE_MIDO();

    Fixture f;
    ASSERT_TRUE (mido::writeFile (f.file, R"PY(
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.Message('note_on', note=60, velocity=100, time=3840))
t.append(mido.Message('note_off', note=60, velocity=0, time=480))
t.append(mido.Message('note_on', note=62, velocity=100, time=480))
t.append(mido.Message('note_off', note=62, velocity=0, time=480))
)PY"));

    const auto notes = readMidiFileNotes (f.file);
    ASSERT_EQ (notes.size(), 2u);
    // The notes start at ticks 3840 and 4800, beats 8 and 10. The first start is taken off both,
    // which leaves 0 and 2 and keeps the gap between them.
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (notes[1].start, 2.0);
}

//==============================================================================
TEST (MidiRoundTrip, MpeExportImportsBackWithinOneBendStepAndOneStepOf127)
{
    // Curves whose corners sit on the export's sampling grid (every 0.025 beat) so that the straight lines the
    // import draws between samples are the curves themselves.
    std::vector<NoteData> notes;

    // Pitches 48, 51 and so on up to 69 are all different, because the comparison below finds each
    // note's partner by pitch. With starts half a beat apart and lengths of 2 beats, up to four
    // notes sound at once, so their curves must stay on separate channels.
    for (int i = 0; i < 8; ++i)
    {
        NoteData n;
        n.pitch = 48 + i * 3;
        n.start = i * 0.5;
        n.length = 2.0;
        n.velocity = 40 + i * 10;
        n.releaseVelocity = 20 + i;
        // In a note of 2 beats the corner at 0.25 falls on beat 0.5, which is 20 steps of 0.025.
        n.pitchPoints = { { 0.0, 0.0 }, { 0.25, 3.0 + i }, { 0.5, -2.0 }, { 1.0, 0.5 * i } };
        n.pressurePoints = { { 0.0, 0.1 }, { 0.5, 0.9 }, { 1.0, 0.3 } };
        n.slidePoints = { { 0.0, 0.8 }, { 0.75, 0.2 }, { 1.0, 0.2 } };
        n.pressureEdited = n.slideEdited = true;
        notes.push_back (n);
    }

    MidiExportOptions o;
    o.mode = (int) MidiExportMode::mpe;
    o.bendRange = 48;
    o.includePan = false;
    const juce::File file (buildExportMidiFile (o, notes, {}, "Velmora_export"));
    ASSERT_TRUE (file.existsAsFile());

    juce::MidiFile midi;
    ASSERT_TRUE (readMidiFileFrom (file, midi, true));
    // The events are in memory by now, so the file can go before the checks that might return
    // early.
    file.deleteFile();
    const auto imported = importMidiFile (midi);
    ASSERT_EQ (imported.notes.size(), notes.size());
    EXPECT_EQ (imported.bendRange, 48.0);
    // The first note counts too, although its pitch curve begins and ends at 0.
    EXPECT_EQ (imported.bentNoteCount, (int) notes.size());

    // The wheel has 8192 steps to a side, so a step at 48 semitones is about 0.0059 semitones.
    const double bendStep = 48.0 / 8192.0;

    for (const auto& back : imported.notes)
    {
        const auto original =
            std::find_if (notes.begin(), notes.end(), [&] (const NoteData& n) { return n.pitch == back.pitch; });
        ASSERT_NE (original, notes.end());
        EXPECT_NEAR (back.start, original->start, 1.0e-9);
        EXPECT_NEAR (back.length, original->length, 1.0e-9);
        EXPECT_EQ (back.velocity, original->velocity);
        EXPECT_EQ (back.releaseVelocity, original->releaseVelocity);
        EXPECT_TRUE (back.panPoints.empty());

        for (int k = 0; k <= 80; ++k)
        {
            // The positions stop 1/960 short of the end, which is 1/480 beat before the note-off.
            // The import holds the last value sent up to the end, while the curve may still be
            // moving: for i = 7 the pitch climbs 5.5 over the second half, about 0.0115 in that
            // last stretch, or two bend steps.
            const double t = k / 80.0 * (1.0 - 1.0 / 960.0);
            EXPECT_NEAR (evalPitchCurve (back.pitchPoints, t), evalPitchCurve (original->pitchPoints, t),
                         bendStep + 1.0e-9)
                << "pitch " << back.pitch << " t " << t;
            // Pressure and slide travel as 7-bit values, hence one step of 127; the small addition
            // allows for floating-point rounding.
            EXPECT_NEAR (evaluatePointCurve (back.pressurePoints, t), evalLaneCurve (original->pressurePoints, t),
                         1.0 / 127.0 + 1.0e-9);
            EXPECT_NEAR (evaluatePointCurve (back.slidePoints, t), evalLaneCurve (original->slidePoints, t),
                         1.0 / 127.0 + 1.0e-9);
        }
    }
}

TEST (MidiImport, DataBytesWithTheTopBitSetAreNoNotes)
{
    // A damaged note-on whose key byte is 200 on channel 1 must not stand for key 72 of channel 2.
    const unsigned char bytes[] { 'M',  'T',  'h',  'd',  0,    0, 0, 6,  0,    1,    0,    1,    0x01, 0xe0,
                                  'M',  'T',  'r',  'k',  0,    0, 0, 17, 0x00, 0x90, 0xc8, 0x40, // key 200, channel 1
                                  0x00, 0x91, 0x48, 0x40, // key 72, channel 2
                                  0x83, 0x60, 0x81, 0x48, 0x00, // its note-off a beat later
                                  0x00, 0xff, 0x2f, 0x00 };
    juce::MemoryInputStream in (bytes, sizeof (bytes), false);
    juce::MidiFile midi;
    // The framework accepts the damaged note-on, so it falls to the import to leave it out.
    ASSERT_TRUE (midi.readFrom (in, true));

    const auto result = importMidiFile (midi);
    ASSERT_EQ (result.notes.size(), 1u);
    EXPECT_EQ (result.notes[0].pitch, 72);
    EXPECT_DOUBLE_EQ (result.notes[0].length, 1.0);
}
