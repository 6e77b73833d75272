// The program's own MIDI file reader against the framework's reader (the same events in the same order, the same
// refusals, the same imported notes) on written and damaged files, and against python3-mido's reading of the
// files the export writes.

#include "engine/io/MidiFileEvents.h"
#include "engine/io/MidiExport.h"
#include "engine/io/MidiImport.h"
#include "engine/io/MidoSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace velmora::engine;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as chunk lengths stand in a MIDI file: 480 becomes 00 00 01 e0.
Bytes be32 (std::uint32_t v)
{
    return { (std::uint8_t) (v >> 24), (std::uint8_t) (v >> 16), (std::uint8_t) (v >> 8), (std::uint8_t) v };
}

// The left side comes in by value and is appended to, so a sum such as notes + endOfTrack leaves
// the shared constants unchanged.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The type, track count and division are cut to 16 bits, which lets 0xe728 pass as the two SMPTE
// bytes e7 28. A length above 6 is announced and filled up with zeros: header (0, 1, 480, 10) is 4
// + 4 + 6 + 4 = 18 bytes.
Bytes header (int type, int tracks, int division, std::uint32_t length = 6)
{
    Bytes h { 'M', 'T', 'h', 'd' };
    h = h + be32 (length);
    h = h + Bytes { (std::uint8_t) (type >> 8),     (std::uint8_t) type,
                    (std::uint8_t) (tracks >> 8),   (std::uint8_t) tracks,
                    (std::uint8_t) (division >> 8), (std::uint8_t) division };
    return h + Bytes (length > 6 ? length - 6 : 0, 0);
}

// The default 0xffffffff stands for the body's own size. Another value is written as given, so a
// chunk can announce more than it holds: 400 over the 16 bytes of notes. The type must have at
// least four characters, since four are copied.
Bytes chunk (const char* type, const Bytes& body, std::uint32_t announced = 0xffffffff)
{
    Bytes c (type, type + 4);
    return c + be32 (announced == 0xffffffff ? (std::uint32_t) body.size() : announced) + body;
}

Bytes track (const Bytes& body) { return chunk ("MTrk", body); }

// A delta time of 0, then meta event 2f with a length of 0.
const Bytes endOfTrack { 0, 0xff, 0x2f, 0 };

std::string describe (const MidiFileEvent& e)
{
    return juce::String::formatted ("%g [%02x %02x %02x] size %d tempo %d %g", e.time, e.data[0], e.data[1], e.data[2],
                                    e.size, (int) e.isTempo, e.secondsPerQuarter())
        .toStdString();
}

/** The framework's reading of the bytes: whether it succeeded and its events. */
std::pair<bool, MidiFileEvents> readByTheFramework (const Bytes& bytes, juce::MidiFile& midi)
{
    // The stream reads the caller's bytes in place (false: no copy), so they must outlive it.
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    // With true the framework pairs note-ons with note-offs after reading, which moves some
    // note-offs and adds others. The reader under test has to give that same result.
    const bool ok = midi.readFrom (in, true);
    // The events are taken even when the read failed, so the caller can compare what a refused
    // file leaves behind.
    return { ok, midiFileEventsOf (midi) };
}

// The assertions end just this helper, so a caller's loop goes on to its next file after a
// failure. The framework's object is kept beside its events because the import at the end needs
// it.
void expectTheFrameworksReading (const Bytes& bytes, const std::string& name)
{
    juce::MidiFile midi;
    const auto [theirsOk, theirs] = readByTheFramework (bytes, midi);
    MidiFileEvents ours;
    const bool oursOk = readMidiFileEvents (bytes.data(), bytes.size(), ours);
    ASSERT_EQ (oursOk, theirsOk) << name;

    if (oursOk)
        EXPECT_EQ (ours.timeFormat, theirs.timeFormat) << name;

    // This runs for refused files too: both sides must then hold the same tracks. Equal sizes must
    // be settled before the loops use one side's indices on the other.
    ASSERT_EQ (ours.tracks.size(), theirs.tracks.size()) << name;

    for (size_t t = 0; t < ours.tracks.size(); ++t)
    {
        ASSERT_EQ (ours.tracks[t].size(), theirs.tracks[t].size()) << name << " track " << t;

        // The first difference ends the comparison, as one event too many would shift the rest and
        // report them as well.
        for (size_t k = 0; k < ours.tracks[t].size(); ++k)
            ASSERT_TRUE (ours.tracks[t][k] == theirs.tracks[t][k])
                << name << " track " << t << " event " << k << ": " << describe (ours.tracks[t][k]) << " against "
                << describe (theirs.tracks[t][k]);
    }

    if (! oursOk)
        return;

    // The two imports enter by different functions, one from the plain events and one from the
    // framework's object. Since the events are already equal, the notes are compared exactly, with
    // no tolerance.
    const auto fromOurs = importMidiEvents (ours);
    const auto fromTheirs = importMidiFile (midi);
    EXPECT_EQ (fromOurs.notes, fromTheirs.notes) << name;
    EXPECT_EQ (fromOurs.bentNoteCount, fromTheirs.bentNoteCount) << name;
    EXPECT_EQ (fromOurs.bendRange, fromTheirs.bendRange) << name;
}

std::vector<NoteData> curvedNotes (int count)
{
    std::vector<NoteData> notes;

    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.pitch = 36 + (i * 7) % 48;
        n.start = i * 0.125;
        n.length = 0.5 + (i % 4) * 0.25;
        n.velocity = 40 + i % 80;
        n.releaseVelocity = 10 + i % 100;

        for (int k = 0; k < 16; ++k)
        {
            // Dividing by 15 puts the 16 points from exactly 0 to exactly 1. Pitch swings within 2
            // either way, far inside the bend range of 48, and pressure and slide stay between 0.1
            // and 0.9, so nothing is clipped.
            const double t = k / 15.0;
            n.pitchPoints.emplace_back (t, 2.0 * std::sin (t * 6.28318 * (1 + i % 3)));
            n.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::sin (t * 9.0 + i));
            n.slidePoints.emplace_back (t, 0.5 + 0.4 * std::cos (t * 7.0 + i));
        }

        n.pressureEdited = n.slideEdited = true;
        notes.push_back (std::move (n));
    }

    return notes;
}

Bytes exported (const std::vector<NoteData>& notes, int mode)
{
    MidiExportOptions o;
    o.mode = mode;
    o.bendRange = 48;
    const auto block = exportMidiFileBytes (notes, {}, o);
    const auto* d = static_cast<const std::uint8_t*> (block.getData());
    // Copied out because the block that owns the data ends with this function.
    return Bytes (d, d + block.getSize());
}
} // namespace

// Written files (every export mode) and files made to reach every corner of the framework's reader give the very
// events the framework reads, in its order, and the same notes.
TEST (MidiFileEvents, TheReaderGivesTheFrameworksEventsInItsOrder)
{
    for (int mode = 0; mode <= 4; ++mode)
        expectTheFrameworksReading (exported (curvedNotes (40), mode), "export mode " + std::to_string (mode));

    // Key 60 on channel 1 from tick 0 to 10, then key 62 on channel 2 from tick 10 to 20. It has
    // no end-of-track event, so cases can append damaged bytes to it.
    const Bytes notes { 0, 0x90, 60, 100, 10, 0x80, 60, 0, 0, 0x91, 62, 90, 10, 0x81, 62, 40 };

    struct Case
    {
        std::string name;
        Bytes bytes;
    };

    // Some cases traced: under running status, 60 starts at tick 0 and 62 at tick 5, and both end
    // at tick 10 by velocity 0. The repeated key starts at ticks 0, 4 and 6, so note-offs are
    // added at 4 and 6 ahead of the sent ones at 9 and 10. Key byte 133 is 5 with the top bit set.
    // Division 0xe728 is -25 and 40. The long delta time takes five bytes where the format allows
    // four.
    const std::vector<Case> cases {
        { "plain", header (0, 1, 480) + track (notes + endOfTrack) },
        { "running status and a note-on of velocity 0",
          header (0, 1, 96) + track (Bytes { 0, 0x90, 60, 100, 5, 62, 90, 5, 60, 0, 0, 62, 0 } + endOfTrack) },
        { "a note-off after a note-on of the same time moves before it",
          header (0, 1, 96)
              + track (Bytes { 0, 0x90, 60, 100, 4, 0x90, 64, 90, 0, 0xb0, 74, 3, 0, 0x80, 60, 0,
                               0, 0x90, 60, 70,  0, 0xe0, 0,  64, 0, 0x80, 64, 5, 8, 0x80, 60, 0 }
                       + endOfTrack) },
        { "a repeated key gets a note-off before it",
          header (0, 1, 96)
              + track (Bytes { 0, 0x90, 60, 100, 4, 0x90, 60, 90, 2, 0x90, 60, 80, 3, 0x80, 60, 0, 1, 0x80, 60, 0 }
                       + endOfTrack) },
        { "key bytes past 127 are matched as the framework matches them",
          header (0, 1, 96)
              + track (Bytes { 0,   0x90, 5, 100,  1, 0x90, 133, 90,   1, 0x90, 5, 80,   1,    0x90,
                               133, 70,   1, 0x90, 5, 60,   1,   0x80, 5, 0,    1, 0x90, 0x90, 0x90 }
                       + endOfTrack) },
        { "meta, system exclusive and an escape",
          header (1, 2, 480)
              + track (Bytes { 0,  0xff, 0x51, 3,    7, 0xa1, 0x20, 0,    0xff, 0x58, 4, 4,    2,
                               24, 8,    0,    0xf0, 3, 1,    2,    0xf7, 0,    0xf7, 2, 0x90, 1 }
                       + endOfTrack)
              + track (notes + endOfTrack) },
        { "SMPTE time", header (0, 1, 0xe728) + track (Bytes { 0, 0xff, 0x51, 3, 7, 0xa1, 0x20 } + notes) },
        { "a RIFF wrapper", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0 }
                                + header (0, 1, 480) + track (notes) },
        { "a longer header is read from its sixth byte", header (0, 1, 480, 10) + track (notes) },
        { "an unknown chunk is passed over", header (1, 2, 480) + chunk ("XFIH", Bytes (7, 1)) + track (notes) },
        { "a data byte with no status ends the track", header (0, 1, 480) + track (Bytes { 0, 60, 100 } + notes) },
        { "a message cut by the track's end", header (0, 1, 480) + track (notes + Bytes { 0, 0x90, 61 }) },
        { "a meta event cut by the track's end", header (0, 1, 480) + track (notes + Bytes { 0, 0xff, 0x51, 9, 7 }) },
        { "a delta time too long", header (0, 1, 480) + track (notes + Bytes { 0xff, 0xff, 0xff, 0xff, 0x7f, 0x90 }) },
        { "bytes after the last chunk", header (0, 1, 480) + track (notes) + Bytes { 1, 2, 3 } },
        { "a chunk longer than the file", header (0, 1, 480) + chunk ("MTrk", notes, 400) },
        { "too few tracks for type 0", header (0, 2, 480) + track (notes) + track (notes) },
        { "type 3", header (3, 1, 480) + track (notes) },
        { "no header", Bytes { 'M', 'T', 'h' } },
        { "a division of 0", header (0, 1, 0) + track (notes) },
    };

    for (const auto& c : cases)
        expectTheFrameworksReading (c.bytes, c.name);
}

// The reader reads every channel message and tempo of the files the export writes as python3-mido reads them:
// the same messages at the same ticks, track by track.
TEST (MidiFileEvents, TheExportsFilesReadAsMidoReadsThem)
{
    REQUIRE_MIDO();

    // mido gives times as deltas, so the script adds them up to ticks from the track's start. The
    // sum comes before the type check: skipped meta and system exclusive messages still move the
    // clock.
    const char* script = R"PY(
import sys, json, mido
f = mido.MidiFile(sys.argv[1])
out = []
for track in f.tracks:
    now = 0
    msgs = []
    for m in track:
        now += m.time
        if m.type == 'set_tempo':
            msgs.append([now, 'tempo', m.tempo])
        elif not m.is_meta and m.type != 'sysex':
            msgs.append([now, 'bytes'] + m.bytes())
    out.append(msgs)
print(json.dumps(out))
)PY";

    for (int mode = 0; mode <= 4; ++mode)
    {
        // These 24 notes repeat no pitch. A repeated one could make our reader add a note-off that
        // mido does not report.
        const auto bytes = exported (curvedNotes (24), mode);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("velmora-events-" + juce::Uuid().toString() + ".mid");
        file.replaceWithData (bytes.data(), bytes.size());
        bool ok = false;
        const auto text = mido::run (script, { file.getFullPathName() }, ok);
        // Deleted ahead of the assertion, which would otherwise leave the file behind on failure.
        file.deleteFile();
        ASSERT_TRUE (ok) << text;

        const auto theirs = juce::JSON::parse (text);
        MidiFileEvents ours;
        ASSERT_TRUE (readMidiFileEvents (bytes.data(), bytes.size(), ours));
        ASSERT_EQ ((int) ours.tracks.size(), theirs.size()) << mode;

        for (size_t t = 0; t < ours.tracks.size(); ++t)
        {
            // Each list as (tick, what) in the order read; ours after the framework's order, so both are sorted.
            std::multimap<double, std::vector<int>> fromMido, fromOurs;

            for (const auto& m : *theirs[(int) t].getArray())
            {
                std::vector<int> what;

                // The tag becomes a number no MIDI byte can be, -1 for a tempo and -2 for a
                // message: [480, "bytes", 144, 60, 100] is filed under 480 as { -2, 144, 60, 100
                // }.
                for (int k = 1; k < m.size(); ++k)
                    what.push_back (k == 1 ? (m[1].toString() == "tempo" ? -1 : -2) : (int) m[k]);

                fromMido.emplace ((double) m[0], what);
            }

            for (const auto& e : ours.tracks[t])
            {
                // mido reports whole microseconds per quarter, so the seconds are scaled back and
                // rounded; a plain cast could turn 499999.99 into 499999.
                if (e.isTempo)
                    fromOurs.emplace (e.time,
                                      std::vector<int> { -1, (int) std::lround (e.secondsPerQuarter() * 1.0e6) });
                else if (e.isChannelMessage())
                {
                    std::vector<int> what { -2 };

                    for (int k = 0; k < e.size; ++k)
                        what.push_back (e.data[k]);

                    fromOurs.emplace (e.time, what);
                }
            }

            // Keeps two empty lists from passing as equal.
            ASSERT_GT (fromMido.size(), 0u);
            // A multimap orders by tick alone and keeps equal ticks in the order they were added.
            // Sorting the pairs orders them by content too, so order within a tick does not count
            // here.
            std::vector<std::pair<double, std::vector<int>>> a (fromMido.begin(), fromMido.end()),
                b (fromOurs.begin(), fromOurs.end());
            std::sort (a.begin(), a.end());
            std::sort (b.begin(), b.end());
            EXPECT_EQ (a, b) << "mode " << mode << " track " << t;
        }
    }
}
