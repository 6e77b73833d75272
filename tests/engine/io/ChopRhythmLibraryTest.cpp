// The Chop window's rhythm library on disk: rhythms read from MIDI files (pairing, tempo, length, caps), the
// rhythm file the roll writes (read back by python3-mido), the built-in rhythms and the Rhythms folder scan.

#include "engine/io/ChopRhythmLibrary.h"
#include "engine/io/FileTestSupport.h"
#include "engine/io/MidoSupport.h"
#include "engine/settings/AppFolders.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
using LibraryPieces = std::vector<ChopRhythm::Piece>;

// Compares in beats. The size check is fatal because the loop indexes both lists by the same i; it
// leaves only this helper, so the calling test carries on with its next case.
void expectLibraryPieces (const LibraryPieces& actual, const LibraryPieces& expected, const juce::String& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Beats come out of floating-point arithmetic on ticks and tempo, so they are compared
        // within a tolerance and not exactly.
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << what << " piece " << i;
        EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << what << " piece " << i;
    }
}

/** One event of a test file: at a tick, a note-on (velocity > 0), a note-off, or a tempo in BPM. */
struct RhythmTestEvent
{
    // Absolute position in the track, not a delta. At the default 480 ticks per quarter, 1920 is
    // beat 4.
    int tick;
    enum class Kind
    {
        on,
        off,
        onZero,
        tempo
    } kind;
    int note = 60;
    // Read for tempo events only. Aggregate initialisation still needs a note before it, so in {
    // 0, tempo, 60, 60.0 } the first 60 is an unused note and 60.0 is the BPM.
    double bpm = 0.0;
    int channel = 1;
};

// Builds one MIDI track per inner list. JUCE's addEvent inserts by time stamp, so a list may go
// back in time, and events at the same tick keep the order they are listed in.
juce::MidiFile makeRhythmTestFile (const std::vector<std::vector<RhythmTestEvent>>& tracks, int ticksPerQuarter = 480)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);

    for (const auto& events : tracks)
    {
        juce::MidiMessageSequence seq;

        for (const auto& e : events)
        {
            switch (e.kind)
            {
                case RhythmTestEvent::Kind::on:
                    seq.addEvent (juce::MidiMessage::noteOn (e.channel, e.note, (juce::uint8) 100), e.tick);
                    break;
                case RhythmTestEvent::Kind::off:
                    seq.addEvent (juce::MidiMessage::noteOff (e.channel, e.note, (juce::uint8) 64), e.tick);
                    break;
                case RhythmTestEvent::Kind::onZero:
                    // Stays a note-on message in the file, with velocity 0, which MIDI defines as
                    // ending the note. The reader has to treat it like a note-off.
                    seq.addEvent (juce::MidiMessage::noteOn (e.channel, e.note, (juce::uint8) 0), e.tick);
                    break;
                case RhythmTestEvent::Kind::tempo:
                    // MIDI stores tempo as microseconds per quarter note: 60 BPM becomes 1000000
                    // and 90 BPM rounds to 666667.
                    seq.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::round (60000000.0 / e.bpm)), e.tick);
                    break;
            }
        }

        file.addTrack (seq);
    }

    return file;
}

/** The file as its bytes would be read back from disk (without matching note-offs added). */
juce::MidiFile rereadRhythmTestFile (const juce::MidiFile& file)
{
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    // Reads straight from the buffer owned by out, without a copy, so out has to outlive this
    // stream.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    juce::MidiFile back;
    // The false matters: JUCE would otherwise insert a note-off wherever a sounding pitch starts
    // again, and the overlapping-notes case would no longer reach the pairing code as written.
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE (back.readFrom (in, false));
    return back;
}

using RhythmKind = RhythmTestEvent::Kind;
} // namespace

// Feeds small files through a write and read cycle and checks the pieces and the length in beats.
TEST (ChopRhythmLibrary, MidiFilesBecomeRhythms)
{
    // Ticks go in, beats come out. In the overlap case the note-on at 480 replaces the pending
    // start at 0, the note-off at 960 gives 1 to 2, and the one at 1440 finds nothing to end. In
    // the tempo change case beat 4 is reached after 2 seconds at 120 BPM; the next 480 ticks last
    // 1 second at 60 BPM, which is two beats of the first tempo, so the piece runs from 4 to 6.
    const struct
    {
        const char* what;
        std::vector<std::vector<RhythmTestEvent>> tracks;
        LibraryPieces pieces;
        double length;
    } cases[] = {
        { "two overlapping notes of one pitch give one piece",
          { { { 0, RhythmKind::on }, { 480, RhythmKind::on }, { 960, RhythmKind::off }, { 1440, RhythmKind::off } } },
          { { 1, 2 } },
          4.0 },
        { "a last end at 4.5 gives 8 beats",
          { { { 0, RhythmKind::on },
              { 480, RhythmKind::off },
              { 1920, RhythmKind::on, 62 },
              { 2160, RhythmKind::off, 62 } } },
          { { 0, 1 }, { 4, 4.5 } },
          8.0 },
        { "a last end at exactly 4 gives 4",
          { { { 1440, RhythmKind::on }, { 1920, RhythmKind::off } } },
          { { 3, 4 } },
          4.0 },
        { "a 60 BPM file still counts quarter notes",
          { { { 0, RhythmKind::tempo, 60, 60.0 }, { 480, RhythmKind::on }, { 960, RhythmKind::off } } },
          { { 1, 2 } },
          4.0 },
        { "times after a tempo change scale by the tempo ratio",
          { { { 0, RhythmKind::tempo, 60, 120.0 },
              { 1920, RhythmKind::tempo, 60, 60.0 },
              { 1920, RhythmKind::on },
              { 2400, RhythmKind::off } } },
          { { 4, 6 } },
          8.0 },
        { "the last track with a tempo sets the beat",
          { { { 0, RhythmKind::tempo, 60, 120.0 }, { 0, RhythmKind::on }, { 480, RhythmKind::off } },
            { { 1920, RhythmKind::tempo, 60, 60.0 } } },
          { { 0, 0.5 } },
          4.0 },
        { "a note-on at velocity 0 ends a piece; pending starts cross channels and tracks",
          { { { 0, RhythmKind::on, 60, 0, 1 }, { 240, RhythmKind::onZero, 60, 0, 2 }, { 960, RhythmKind::on, 64 } },
            { { 1200, RhythmKind::off, 64, 0, 3 } } },
          { { 0, 0.5 }, { 2, 2.5 } },
          4.0 },
        { "a note-off without a start adds nothing",
          { { { 0, RhythmKind::off }, { 480, RhythmKind::on }, { 720, RhythmKind::off } } },
          { { 1, 1.5 } },
          4.0 },
        { "pieces are sorted by start, then end",
          { { { 0, RhythmKind::on, 60 },
              { 480, RhythmKind::on, 61 },
              { 720, RhythmKind::off, 61 },
              { 960, RhythmKind::off, 60 },
              { 0, RhythmKind::on, 62 },
              { 240, RhythmKind::off, 62 } } },
          { { 0, 0.5 }, { 0, 2 }, { 1, 1.5 } },
          4.0 },
        { "no notes give no pieces and 4 beats", { { { 0, RhythmKind::tempo, 60, 90.0 } } }, {}, 4.0 },
    };

    for (const auto& c : cases)
    {
        // With tempos in two tracks, the 480 ticks at 120 BPM last 0.5 seconds, and the second
        // track's 60 BPM makes a beat 1 second long, hence the expected end at 0.5.
        const auto rhythm = rhythmFromMidiFile (rereadRhythmTestFile (makeRhythmTestFile (c.tracks)));
        expectLibraryPieces (rhythm.slices, c.pieces, c.what);
        // Exact comparison is fine here: the expected lengths are whole beats, such as 8 for a
        // last end at 4.5 or at 6.
        EXPECT_EQ (rhythm.length, c.length) << c.what;
    }
}

TEST (ChopRhythmLibrary, AtMost4096PiecesAreRead)
{
    std::vector<RhythmTestEvent> events;

    // The 5000 notes never overlap: note i sounds from tick 10 * i to 10 * i + 5. Pairing
    // therefore loses none of them, and the cap alone accounts for a smaller count.
    for (int i = 0; i < 5000; ++i)
    {
        events.push_back ({ i * 10, RhythmKind::on });
        events.push_back ({ i * 10 + 5, RhythmKind::off });
    }

    const auto rhythm = rhythmFromMidiFile (rereadRhythmTestFile (makeRhythmTestFile ({ events })));
    EXPECT_EQ (rhythm.slices.size(), maxChopRhythmPieces);
    // The length has to follow the last piece that was kept, not the 5000th note in the file.
    EXPECT_EQ (rhythm.length, chopRhythmLengthFor (rhythm.slices.back().second));
}

TEST (ChopRhythmLibrary, WrittenRhythmReadsBackInMido)
{
    REQUIRE_MIDO();
    iotest::Folder folder;
    // Sub does not exist yet, so the write also has to create the parent folder.
    const auto target = folder.dir.getChildFile ("Sub").getChildFile ("Kept.mid");

    // At 960 ticks per quarter the second start, 0.00005 beats, is 0.048 ticks and rounds to 0,
    // the tick of the first piece. The first piece keeps the tick with its full length and the
    // second is dropped, which the single note in the dump shows.
    ASSERT_TRUE (writeRhythmMidiFile (target, { { 0.0, 1.0 }, { 0.00005, 0.5 } }));
    // Counts every entry, so a temporary file left beside the target would make this 2.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto dump = mido::readFile (target);
    ASSERT_TRUE (dump.isObject());
    EXPECT_EQ ((int) dump["ticks"], 960);
    EXPECT_EQ ((int) dump["type"], 1);
    ASSERT_EQ (dump["tracks"].size(), 1);

    juce::StringArray seen;

    // Collects tempo and note messages and passes over other events, so extra meta events do not
    // affect the comparison.
    for (const auto& m : *dump["tracks"][0].getArray())
    {
        const auto type = m["type"].toString();

        if (type == "set_tempo")
            seen.add ("tempo " + m["tempo"].toString() + " @" + m["tick"].toString());
        else if (type == "note_on" || type == "note_off")
            seen.add (type + " " + m["channel"].toString() + " " + m["note"].toString() + " " + m["velocity"].toString()
                      + " @" + m["tick"].toString());
    }

    // 500000 microseconds per quarter is 120 BPM, and the one-beat piece ends at tick 960.
    EXPECT_EQ (seen.joinIntoString (", "), "tempo 500000 @0, note_on 1 60 100 @0, note_off 1 60 0 @960");

    // An end running past the next start is cut there, and the file reads back as the same rhythm.
    ASSERT_TRUE (writeRhythmMidiFile (target, { { 0.0, 2.0 }, { 1.0, 1.5 } }));
    ChopRhythm back;
    ASSERT_TRUE (readChopRhythmFile (target, back));
    // If both pieces share a pitch, an uncut first note would still be pending at beat 1, and the
    // second note-on would replace its start, as in the overlap case above.
    expectLibraryPieces (back.slices, { { 0, 1 }, { 1, 1.5 } }, "read back");
}

TEST (ChopRhythmLibrary, NothingToWriteOrNowhereToWriteIsFalse)
{
    iotest::Folder folder;
    const auto target = folder.dir.getChildFile ("Empty.mid");

    EXPECT_FALSE (writeRhythmMidiFile (target, {}));
    // 0.0005 beats is 0.48 ticks at 960 per quarter, so start and end both round to tick 960 and
    // no length remains.
    EXPECT_FALSE (writeRhythmMidiFile (target, { { 1.0, 1.0005 } }));
    // Ends before beat 0, so moving the start up to 0 leaves nothing to play.
    EXPECT_FALSE (writeRhythmMidiFile (target, { { -5.0, -4.0 } }));
    // 1.0e9 beats would be 9.6e11 ticks, far beyond a 32-bit tick count.
    EXPECT_FALSE (writeRhythmMidiFile (target, { { 0.0, 1.0e9 } }));
    EXPECT_FALSE (target.exists());

    // A start before beat 0 starts at 0.
    ASSERT_TRUE (writeRhythmMidiFile (target, { { -0.5, 1.0 }, { 2.0, 1.0e9 } }));
    ChopRhythm back;
    ASSERT_TRUE (readChopRhythmFile (target, back));
    // The piece with the huge end is dropped by itself; the usable one beside it is still written.
    expectLibraryPieces (back.slices, { { 0.0, 1.0 } }, "clamped");
    // Removed so that the list of names at the end of the test holds Old.mid alone.
    ASSERT_TRUE (target.deleteFile());

    // A folder in the target's place is left alone.
    const auto taken = folder.dir.getChildFile ("Taken.mid");
    ASSERT_TRUE (taken.createDirectory());
    EXPECT_FALSE (writeRhythmMidiFile (taken, { { 0.0, 1.0 } }));
    EXPECT_TRUE (taken.isDirectory());

    // The old file stays when the new one cannot replace it; no temporary file is left behind.
    const auto old = folder.dir.getChildFile ("Old.mid");
    ASSERT_TRUE (writeRhythmMidiFile (old, { { 0.0, 1.0 } }));
    const auto before = old.getSize();
    EXPECT_FALSE (writeRhythmMidiFile (old, {}));
    EXPECT_EQ (old.getSize(), before);
    // names() lists files and not folders, so the Taken.mid folder does not show up here.
    EXPECT_EQ (folder.names().joinIntoString (","), "Old.mid");
}

TEST (ChopRhythmLibrary, BuiltInRhythmsInListOrder)
{
    const auto& list = builtInChopRhythms();
    juce::StringArray names;

    for (const auto& r : list)
        names.add (r.name);

    EXPECT_EQ (names.joinIntoString (","), "Dotted 8th,Swing,Off-Beat,Tresillo,Clave,Trap,Waltz,Euclidean,Skip");
    // Fatal, because the checks below index the list up to 8 and walk two arrays of nine entries.
    ASSERT_EQ (list.size(), 9u);

    // Steps of 0.75 and 0.25 beats alternate and each sounds for 85 percent of its step: 0.75 *
    // 0.85 = 0.6375, and 0.75 + 0.25 * 0.85 = 0.9625.
    expectLibraryPieces (list[0].rhythm.slices,
                         { { 0, 0.6375 },
                           { 0.75, 0.9625 },
                           { 1, 1.6375 },
                           { 1.75, 1.9625 },
                           { 2, 2.6375 },
                           { 2.75, 2.9625 },
                           { 3, 3.6375 },
                           { 3.75, 3.9625 } },
                         "Dotted 8th");
    expectLibraryPieces (list[2].rhythm.slices, { { 0.5, 0.9 }, { 1.5, 1.9 }, { 2.5, 2.9 }, { 3.5, 3.9 } }, "Off-Beat");
    // Five pulses spread over eight half-beat steps, at steps 0, 1, 3, 4 and 6, each sounding for
    // 0.5 * 0.85 = 0.425 beats.
    expectLibraryPieces (list[7].rhythm.slices,
                         { { 0, 0.425 }, { 0.5, 0.925 }, { 1.5, 1.925 }, { 2, 2.425 }, { 3, 3.425 } }, "Euclidean");
    // Each beat has a piece at its start and one 0.625 later. The last beat adds a shorter one,
    // 3.3125 to 3.5, between them.
    expectLibraryPieces (list[8].rhythm.slices,
                         { { 0, 0.25 },
                           { 0.625, 0.875 },
                           { 1, 1.25 },
                           { 1.625, 1.875 },
                           { 2, 2.25 },
                           { 2.625, 2.875 },
                           { 3, 3.25 },
                           { 3.3125, 3.5 },
                           { 3.625, 3.875 } },
                         "Skip");

    // Both arrays run parallel to the list order. The waltz, at index 6, is 3 beats long, while
    // the lengths taken from files above come out as multiples of 4.
    const double lengths[] = { 4, 4, 4, 4, 4, 4, 3, 4, 4 };
    const size_t counts[] = { 8, 8, 4, 6, 5, 13, 3, 5, 9 };

    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].rhythm.length, lengths[i]) << list[i].name;
        EXPECT_EQ (list[i].rhythm.slices.size(), counts[i]) << list[i].name;
    }
}

TEST (ChopRhythmLibrary, FolderScanSkipsWhatItCannotUse)
{
    iotest::Folder root;
    const auto folder = root.dir.getChildFile ("Rhythms");

    // A missing folder is made and gives nothing.
    EXPECT_TRUE (readUserRhythms (folder).empty());
    EXPECT_TRUE (folder.isDirectory());

    // Relies on the scan above having made the folder, since opening the stream does not create
    // it. The stream closes when the lambda returns, so the bytes are on disk before the next
    // scan.
    const auto writeMidi = [&] (const juce::String& name, const juce::MidiFile& file)
    {
        juce::FileOutputStream out (folder.getChildFile (name));
        ASSERT_TRUE (out.openedOk());
        file.writeTo (out, 1);
    };

    const auto oneNote = makeRhythmTestFile ({ { { 0, RhythmKind::on }, { 480, RhythmKind::off } } });
    // Written out of order and in mixed case: the scan has to sort without regard to case, giving
    // A, b, C, and to accept the .MIDI ending as well.
    writeMidi ("b.mid", oneNote);
    writeMidi ("A.mid", oneNote);
    writeMidi ("C.MIDI", makeRhythmTestFile ({ { { 960, RhythmKind::on }, { 1200, RhythmKind::off } } }));
    writeMidi ("NoNotes.mid", makeRhythmTestFile ({ { { 0, RhythmKind::tempo, 60, 100.0 } } }));
    // Valid MIDI content under another extension: the file name decides whether a file is
    // considered.
    writeMidi ("Other.txt", oneNote);
    ASSERT_TRUE (folder.getChildFile ("Garbage.mid").replaceWithText ("not a MIDI file at all"));
    ASSERT_TRUE (folder.getChildFile ("Folder.mid").createDirectory());

    // Larger than 1 MiB: a valid file, padded after its track with bytes the reader never reaches.
    {
        juce::MemoryOutputStream bytes;
        oneNote.writeTo (bytes, 1);
        juce::MemoryBlock padded (bytes.getData(), bytes.getDataSize());
        // The new space is zeroed. JUCE would read the padded file without trouble, so its size is
        // the one reason to skip it.
        padded.ensureSize ((size_t) maxChopRhythmFileBytes + 16, true);
        ASSERT_TRUE (folder.getChildFile ("Huge.mid").replaceWithData (padded.getData(), padded.getSize()));
    }

    const auto rhythms = readUserRhythms (folder);
    juce::StringArray names;

    for (const auto& r : rhythms)
        names.add (r.name);

    EXPECT_EQ (names.joinIntoString (","), "A,b,C");
    ASSERT_EQ (rhythms.size(), 3u);
    expectLibraryPieces (rhythms[2].rhythm.slices, { { 2, 2.5 } }, "C");
}

TEST (ChopRhythmLibrary, FoldersLieInTheAppDataAndDocumentsFolders)
{
    iotest::Folder root;
    // The override is process-wide state, so it is cleared at the end, before root deletes the
    // folder it points to.
    setFolderOverrideRoot (root.dir);

    EXPECT_EQ (getRhythmsFolder(), getAppDataFolder().getChildFile ("Rhythms"));
    EXPECT_TRUE (getRhythmsFolder().isAChildOf (root.dir));
    // Asking for this path does not create the folder, whereas getChopPresetsFolder below does
    // create its own.
    EXPECT_FALSE (getRhythmsFolder().exists());

    const auto presets = getChopPresetsFolder();
    EXPECT_EQ (presets, getUserDocumentsFolder().getChildFile ("Chop Presets"));
    EXPECT_TRUE (presets.isDirectory());

    setFolderOverrideRoot ({});
}

TEST (ChopRhythmLibrary, OpenMakesTheRhythmsFolderAndHandsItToTheDesktop)
{
    iotest::Folder root;
    // Root is not created here, so opening has to make the whole path down to the rhythms folder.
    setFolderOverrideRoot (root.dir.getChildFile ("Root"));

    // A stand-in xdg-open first on PATH records the folder it was given.
    const auto bin = root.dir.getChildFile ("bin");
    const auto record = root.dir.getChildFile ("opened.txt");
    ASSERT_TRUE (bin.createDirectory());
    // The script writes to a .tmp file and then renames it, so once the record exists its content
    // is complete. The text is saved without a byte order mark, as the #! has to be the first
    // bytes of the file.
    ASSERT_TRUE (bin.getChildFile ("xdg-open")
                     .replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.getFullPathName() + ".tmp\"\nmv \""
                                           + record.getFullPathName() + ".tmp\" \"" + record.getFullPathName() + "\"\n",
                                       false, false, "\n"));
    ASSERT_TRUE (bin.getChildFile ("xdg-open").setExecutePermission (true));
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // The old PATH stays behind the new folder because the script still needs to find mv.
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    EXPECT_TRUE (openRhythmsFolder());
    EXPECT_TRUE (getRhythmsFolder().isDirectory());

    // The script runs in a process of its own, so its record may appear after openRhythmsFolder
    // has returned. The wait is at most 1000 sleeps of 10 ms, about 10 seconds.
    for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    // If the wait ran out, the missing file loads as an empty string and the comparison fails
    // here.
    EXPECT_EQ (record.loadFileAsString(), getRhythmsFolder().getFullPathName());

    setenv ("PATH", oldPath.toRawUTF8(), 1);
    setFolderOverrideRoot ({});
}
