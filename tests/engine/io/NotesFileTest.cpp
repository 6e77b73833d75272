// The ".mpe" notes document: what is read of it (and what is skipped), the writer it round-trips with, the
// capped reader, the choice between it and a MIDI file by extension, and the sanitising of file notes.

#include "engine/io/NotesFile.h"
#include "engine/io/MidoSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
// Gives each instance a folder of its own, so the file can keep exactly the name and extension a
// test asks for. The destructor deletes the folder with everything a test left in it.
struct TempFile
{
    explicit TempFile (const juce::String& name)
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("velmora-notes-" + juce::Uuid().toString())
                    .getChildFile (name))
    {
        file.getParentDirectory().createDirectory();
    }

    ~TempFile() { file.getParentDirectory().deleteRecursively(); }

    juce::File file;
};

std::vector<NoteData> readText (const juce::String& name, const juce::String& text)
{
    // The notes are read and returned by value before the destructor of f removes the file.
    TempFile f (name);
    f.file.replaceWithText (text);
    return readNotesFile (f.file.getFullPathName());
}
} // namespace

TEST (MpeNotesFile, ReadsNotesAndSkipsWhatIsNotANote)
{
    // The upper-case extension must still select the notes document. The input mixes full notes, a
    // note with a pitch alone, and array entries that are not objects.
    const auto notes = readText ("take.MPE", R"({
        "format": "Velmora-MPE", "version": 2,
        "notes": [
            { "noteNumber": 64 },
            7, "text",
            { "noteNumber": 61.9, "startBeat": 2.5, "lengthBeats": 1.5, "velocity": 90, "releaseVelocity": 12,
              "ghosted": true, "prEd": true,
              "pitchPoints": [ { "time": 0.5 }, 3, { "time": 1, "pitchOffset": 2, "handleInX": -0.1, "handleInY": 0.2,
                                "handleOutX": 0.3, "handleOutY": 0.4, "handlesBroken": true } ],
              "pressurePoints": [ { "t": 0, "v": 0.7 }, { "t": 1, "v": 0.2, "broken": true } ],
              "slidePoints": [ { "t": 0.5, "v": 0.1, "hix": -0.2, "hiy": 0, "hox": 0.2, "hoy": 0.1, "broken": true } ] }
        ] })");

    // The number 7 and the string are passed over, which leaves the two objects in their order.
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].pitch, 64);
    // A note that gives only its pitch takes the reader's defaults: start 0, length 0, velocity
    // 100, release velocity 64.
    EXPECT_EQ (notes[0].start, 0.0);
    EXPECT_EQ (notes[0].length, 0.0);
    EXPECT_EQ (notes[0].velocity, 100);
    EXPECT_EQ (notes[0].releaseVelocity, 64);
    EXPECT_FALSE (notes[0].pressureEdited);

    const auto& n = notes[1];
    EXPECT_EQ (n.pitch, 61); // truncated
    EXPECT_EQ (n.start, 2.5);
    EXPECT_EQ (n.length, 1.5);
    EXPECT_EQ (n.velocity, 90);
    EXPECT_EQ (n.releaseVelocity, 12);
    // "prEd" marks the pressure as edited. Slide stays unedited although the note has slide
    // points: the flag is not derived from them.
    EXPECT_TRUE (n.ghosted && n.pressureEdited && ! n.slideEdited && ! n.panEdited);
    ASSERT_EQ (n.pitchPoints.size(), 2u);
    // A point without "pitchOffset" reads as 0, and the bare 3 between the two points is skipped.
    // Pitch points use long key names, pressure and slide points short ones.
    EXPECT_EQ (n.pitchPoints[0], CurvePoint (0.5, 0.0));
    EXPECT_EQ (n.pitchPoints[1], CurvePoint (1.0, 2.0, -0.1, 0.2, 0.3, 0.4, true));
    ASSERT_EQ (n.pressurePoints.size(), 2u);
    EXPECT_EQ (n.pressurePoints[1], CurvePoint (1.0, 0.2, 0, 0, 0, 0, true));
    ASSERT_EQ (n.slidePoints.size(), 1u);
    EXPECT_EQ (n.slidePoints[0], CurvePoint (0.5, 0.1, -0.2, 0.0, 0.2, 0.1, true));
    EXPECT_TRUE (n.panPoints.empty());
}

TEST (MpeNotesFile, DocumentsWithoutNotesGiveNothing)
{
    // In turn: an empty list, no "notes" key, an array as the root, text that is not JSON, "notes"
    // as an object instead of an array, and an empty file.
    for (const char* text : { R"({ "notes": [] })", R"({ "format": "Velmora-MPE" })", R"([ { "noteNumber": 60 } ])",
                              "not json", R"({ "notes": { "noteNumber": 60 } })", "" })
        EXPECT_TRUE (readText ("a.mpe", text).empty()) << text;

    // Nesting deeper than the capped reader allows is refused, not followed down.
    const auto deep = "{ \"notes\": [ { \"noteNumber\": 60, \"x\": " + juce::String::repeatedString ("[", 100000)
                      + juce::String::repeatedString ("]", 100000) + " } ] }";
    EXPECT_TRUE (readText ("deep.mpe", deep).empty());
}

TEST (MpeNotesFile, WrittenNotesReadBackTheSame)
{
    NoteData a;
    a.pitch = 70;
    a.start = 1.25;
    a.length = 0.75;
    a.velocity = 33;
    a.releaseVelocity = 99;
    a.ghosted = true;
    // Covers a point with default handles next to one with all four handles and the broken flag.
    // The points are later compared as a whole, so every field has to survive the trip through
    // text.
    a.pitchPoints = { { 0.0, 0.0 }, { 0.4, 1.5, -0.1, 0.0, 0.1, 0.2, true }, { 1.0, -3.0 } };
    a.pressurePoints = { { 0.0, 1.0 }, { 1.0, 0.25 } };
    a.panPoints = { { 0.0, 0.5, 0, 0, 0.2, 0.1, true } };
    a.pressureEdited = a.panEdited = true;
    NoteData b;

    TempFile f ("take.mpe");
    // b is written with its defaults, to show which keys the writer leaves out.
    ASSERT_TRUE (writeMpeNotesFile (f.file, { a, b }, { 16.0, true, 2 }));

    // Parsed here without the notes reader, so that an error shared by writer and reader cannot
    // hide.
    juce::var root;
    ASSERT_TRUE (juce::JSON::parse (f.file.loadFileAsString(), root).wasOk());
    EXPECT_EQ (root["format"].toString(), "Velmora-MPE");
    EXPECT_EQ ((int) root["version"], 2);
    EXPECT_EQ ((double) root["loopEndBeat"], 16.0);
    // Empty curves and false flags are omitted instead of being written as empty or false values.
    EXPECT_FALSE (root["notes"][1].hasProperty ("pressurePoints"));
    EXPECT_FALSE (root["notes"][1].hasProperty ("ghosted"));

    const auto back = readNotesFile (f.file.getFullPathName());
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].pitch, a.pitch);
    EXPECT_EQ (back[0].start, a.start);
    EXPECT_EQ (back[0].length, a.length);
    EXPECT_EQ (back[0].velocity, a.velocity);
    EXPECT_EQ (back[0].releaseVelocity, a.releaseVelocity);
    EXPECT_TRUE (back[0].ghosted);
    EXPECT_EQ (back[0].pitchPoints, a.pitchPoints);
    EXPECT_EQ (back[0].pressurePoints, a.pressurePoints);
    EXPECT_EQ (back[0].panPoints, a.panPoints);
    EXPECT_TRUE (back[0].pressureEdited && back[0].panEdited && ! back[0].slideEdited);

    // The dropped-file reading shifts the notes to beat 0.
    const auto dropped = readMpeNotesFile (f.file);
    // The spacing is kept: b sits at beat 0 and a stays 1.25 beats after it.
    ASSERT_EQ (dropped.size(), 2u);
    EXPECT_EQ (dropped[0].start, 1.25);
    EXPECT_EQ (dropped[1].start, 0.0);
}

TEST (MpeNotesFile, OtherExtensionsAreReadAsMidiFiles)
{
    REQUIRE_MIDO();

    // Only the last extension counts, so "take.mpe.mid" is a MIDI file, and so is a name with no
    // extension.
    for (const char* name : { "take.mpe.mid", "take" })
    {
        TempFile f (name);
        ASSERT_TRUE (mido::writeFile (f.file, "t = mido.MidiTrack(); f.tracks.append(t)\n"
                                              "t.append(mido.Message('note_on', note=60, velocity=100, time=0))\n"
                                              "t.append(mido.Message('note_off', note=60, velocity=0, time=480))\n"));
        const auto notes = readNotesFile (f.file.getFullPathName());
        ASSERT_EQ (notes.size(), 1u) << name;
        EXPECT_EQ (notes[0].pitch, 60);
    }

    // A valid notes document under a .mid name gives nothing, as the content is not used to pick
    // the reader.
    EXPECT_TRUE (readText ("take.mid", R"({ "notes": [ { "noteNumber": 60, "lengthBeats": 1 } ] })").empty());
}

TEST (FileNotes, SanitisingDropsUnplayableNotesAndClampsTheRest)
{
    const double nan = std::nan ("");
    // Each note breaks one kind of rule, except wild, which is out of range in every field that
    // can be clamped.
    NoteData good, zero, negative, notANumber, wild;
    good.pitchPoints = { { 0.0, 0.0 }, { nan, 1.0 }, { 1.0, 2.0 } };
    zero.length = 0.0;
    negative.length = -1.0;
    notANumber.start = nan;
    wild.pitch = 300;
    wild.velocity = 0;
    wild.releaseVelocity = 500;
    wild.start = -2.0;
    wild.micro = 4.0;

    const auto out = sanitiseFileNotes ({ good, zero, negative, notANumber, wild });
    // zero, negative and notANumber are dropped; good and wild remain in their order. A NaN start
    // has no sensible clamp, whereas a start of -2 can move to 0.
    ASSERT_EQ (out.size(), 2u);
    // Only the point with the NaN time goes; its note and the two points around it stay.
    EXPECT_EQ (out[0].pitchPoints.size(), 2u);
    EXPECT_EQ (out[1].pitch, 127);
    // Velocity stops at 1, not 0, because a MIDI note-on with velocity 0 means note-off.
    EXPECT_EQ (out[1].velocity, 1);
    EXPECT_EQ (out[1].releaseVelocity, 127);
    EXPECT_EQ (out[1].start, 0.0);
    EXPECT_EQ (out[1].micro, 0.5);
}
