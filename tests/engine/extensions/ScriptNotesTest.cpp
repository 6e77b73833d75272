/*
 * Pins how script JSON turns into NoteData and back, and how commands read and save files. Most
 * note cases go through applied, which parses a JSON text, writes its fields onto a copy of a note
 * and returns that copy, so a case can start from a default note or from one it has prepared.
 * noteToScript is the way back, and the round trip sends its result through JSON text before
 * reading it again. The last two cases cover the size limit on files read and the bytes and names
 * of a save.
 */
#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ExtensionFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scriptnotestest
{
namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

// The note is taken by value, so one prepared note can serve several calls without an earlier edit
// showing in a later one.
NoteData applied (const juce::String& fields, NoteData note = {})
{
    applyScriptNoteFields (note, json (fields));
    return note;
}
} // namespace

// Every row starts from a default note: pitch 60, velocity 100, start 0, length 1. A column that
// the row's JSON doesn't name must still show that default.
TEST (ScriptNotes, FieldsAreClampedAndConverted)
{
    struct Case
    {
        const char* fields;
        int pitch, velocity;
        double start, length;
    };

    // Velocity stops at 1 rather than 0. A fractional pitch is cut, not rounded (60.9 gives 60),
    // numeric text is converted and other text reads as 0. 1e300 has to be limited while it is
    // still a double, because converting it to int first is undefined. Length has a floor of 1/64
    // and a ceiling of 10000.
    const Case cases[] = {
        { R"({"velocity":0})", 60, 1, 0.0, 1.0 },
        { R"({"velocity":-5})", 60, 1, 0.0, 1.0 },
        { R"({"velocity":300})", 60, 127, 0.0, 1.0 },
        { R"({"pitch":60.9})", 60, 100, 0.0, 1.0 },
        { R"({"pitch":"64"})", 64, 100, 0.0, 1.0 },
        { R"({"pitch":"x"})", 0, 100, 0.0, 1.0 },
        { R"({"pitch":1e300})", 127, 100, 0.0, 1.0 },
        { R"({"length":0})", 60, 100, 0.0, 0.015625 },
        { R"({"start":-2,"length":1e9})", 60, 100, 0.0, 10000.0 },
    };

    for (const auto& c : cases)
    {
        // Puts the row's JSON into each failure message, since the four checks below don't name it
        // themselves.
        SCOPED_TRACE (c.fields);
        const auto note = applied (c.fields);
        EXPECT_EQ (note.pitch, c.pitch);
        EXPECT_EQ (note.velocity, c.velocity);
        EXPECT_EQ (note.start, c.start);
        EXPECT_EQ (note.length, c.length);
    }
}

TEST (ScriptNotes, PitchAndLanePoints)
{
    NoteData note;
    note.pitchPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 2.0) };
    note.lfos.push_back ({});

    // A value that isn't a list is ignored, so both existing points stay.
    EXPECT_EQ (applied (R"({"pitchPoints":"no"})", note).pitchPoints.size(), 2u);

    // An empty list is a real edit, unlike the text above: it clears the points and takes the
    // note's lfos with them.
    const auto emptied = applied (R"({"pitchPoints":[]})", note);
    EXPECT_TRUE (emptied.pitchPoints.empty());
    EXPECT_TRUE (emptied.lfos.empty());

    // An in handle may not reach forwards nor an out handle backwards, so inX 2 and outX -1 both
    // end at 0. The first point has no t and gets 0; 200 semitones are limited to 96.
    const auto handles = applied (R"({"pitchPoints":[{"inX":2}, {"t":0.5,"semi":200,"outX":-1}]})");
    ASSERT_EQ (handles.pitchPoints.size(), 2u);
    EXPECT_EQ (handles.pitchPoints[0].t, 0.0);
    EXPECT_EQ (handles.pitchPoints[0].inX(), 0.0);
    EXPECT_EQ (handles.pitchPoints[1].value, 96.0);
    EXPECT_EQ (handles.pitchPoints[1].outX(), 0.0);

    // Pressure differs from pitchPoints here: a value that isn't a list still counts as an edit
    // and leaves the lane empty.
    const auto pressure = applied (R"({"pressure":"x"})");
    EXPECT_TRUE (pressure.pressurePoints.empty());
    EXPECT_TRUE (pressure.pressureEdited);

    juce::Array<juce::var> many;

    // The times run backwards, from 0.9998 down to 0, to show that sorting comes before the cap.
    // Sorted first, the 4096 points kept end at 4095 / 5000 = 0.819. Capped first, they would
    // start at 904 / 5000 = 0.1808 and the check for 0 would fail. The value 2 is limited to 1.
    for (int i = 0; i < 5000; ++i)
        many.add (json ("{\"t\":" + juce::String ((4999 - i) / 5000.0) + ",\"v\":2}"));

    const auto lane = readScriptLanePoints (many);
    ASSERT_EQ (lane.size(), 4096u);
    EXPECT_EQ (lane.front().t, 0.0);
    EXPECT_EQ (lane.front().value, 1.0);
    EXPECT_LT (lane.back().t, 0.82);

    juce::Array<juce::var> pitches;

    // All points share one time, so the size below also shows that duplicates aren't merged.
    for (int i = 0; i < 5000; ++i)
        pitches.add (json ("{\"t\":0.5}"));

    // The object is reference counted and the var made from it below takes it over, so nothing
    // deletes it here.
    auto* fields = new juce::DynamicObject();
    fields->setProperty ("pitchPoints", pitches);
    NoteData big;
    applyScriptNoteFields (big, juce::var (fields));
    EXPECT_EQ (big.pitchPoints.size(), 4096u);
}

TEST (ScriptNotes, ColourText)
{
    // One or two leading hash signs, surrounding blanks and either letter case are accepted, and
    // the alpha is set to ff.
    for (const auto* text : { "#A1B2C3", "a1b2c3", "  ##a1b2c3 " })
    {
        std::uint32_t colour = 0;
        EXPECT_TRUE (parseColourText (juce::String (text), colour)) << text;
        EXPECT_EQ (colour, 0xffa1b2c3u) << text;
    }

    // The 7 is a marker: a text that fails to parse must leave the caller's colour as it was.
    std::uint32_t untouched = 7;
    EXPECT_FALSE (parseColourText (juce::String ("#abc"), untouched));
    EXPECT_FALSE (parseColourText (12, untouched));
    EXPECT_EQ (untouched, 7u);
    // A number is read through its digits as hex text, not by its value: 123456 becomes
    // 0xff123456, while 12 above has too few digits.
    EXPECT_TRUE (parseColourText (123456, untouched));
    EXPECT_EQ (untouched, 0xff123456u);
    // The alpha is dropped and leading zeros are kept, so the text has six digits.
    EXPECT_EQ (colourToText (0x80000a0bu), "#000a0b");

    NoteData note;
    // The note starts with three colour stops to show that setting a single colour removes them.
    note.colourStops = { {}, {}, {} };
    const auto coloured = applied (R"({"color":"#102030"})", note);
    EXPECT_TRUE (coloured.customColours);
    EXPECT_EQ (coloured.colourBottom, 0xff102030u);
    EXPECT_TRUE (coloured.colourStops.empty());

    const auto script = noteToScript (coloured, false);
    EXPECT_EQ (script["color"].toString(), "#102030");
    EXPECT_FALSE (script.hasProperty ("colorEnd"));

    // An explicit null hands the colour back to the design, and the note then reports a void
    // colour to scripts.
    const auto backToDesign = applied (R"({"color":null})", coloured);
    EXPECT_TRUE (backToDesign.designDefault);
    EXPECT_TRUE (noteToScript (backToDesign, false)["color"].isVoid());
    // A malformed colour is ignored and the earlier one stays.
    EXPECT_EQ (applied (R"({"color":"#123"})", coloured).colourTop, coloured.colourTop);
}

TEST (ScriptNotes, NoteObjectsRoundTripTheirPlainFields)
{
    NoteData note;
    note.id = 9;
    note.pitch = 61;
    note.micro = 0.25;
    note.start = 2.5;
    note.length = 0.75;
    note.velocity = 33;
    note.releaseVelocity = 12;
    note.channel = 3;
    note.ghosted = true;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, -2.0) };
    note.pressurePoints = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.5) };
    ExprLfo laneLfo;
    laneLfo.depth = 6.0;
    note.exprLfos.push_back (laneLfo);

    const auto script = noteToScript (note, true);
    // Properties keep the order in which they were set, so the joined names pin both the set of
    // keys and their order. Adding or moving a key in noteToScript means changing the expected
    // text as well.
    const auto keys = [&]
    {
        juce::StringArray names;

        for (const auto& property : script.getDynamicObject()->getProperties())
            names.add (property.name.toString());

        return names.joinIntoString (",");
    }();
    EXPECT_EQ (keys, "id,pitch,micro,start,length,velocity,release,channel,selected,ghost,solo,pitchPoints,pressure,"
                     "slide,pan,color,lfos,laneLfos,layers,chop");
    // The depth is scaled on the way out: 6.0 in the note is 0.5 in the script.
    EXPECT_EQ ((double) script["laneLfos"][0]["depth"], 0.5);
    // The key is present, as the list above shows, but it holds no value when the note has no
    // chop.
    EXPECT_TRUE (script["chop"].isVoid());

    NoteData back;
    back.id = 9;
    // Going through text drops the native objects, so only what survives as JSON can reach the
    // second note.
    applyScriptNoteFields (back, juce::JSON::parse (juce::JSON::toString (script)));
    EXPECT_EQ (back.pitch, 61);
    EXPECT_EQ (back.micro, 0.25);
    EXPECT_EQ (back.start, 2.5);
    EXPECT_EQ (back.velocity, 33);
    EXPECT_EQ (back.releaseVelocity, 12);
    EXPECT_EQ (back.channel, 3);
    EXPECT_TRUE (back.ghosted);
    EXPECT_EQ (back.pitchPoints, note.pitchPoints);
    EXPECT_EQ (back.pressurePoints, note.pressurePoints);
    EXPECT_TRUE (back.designDefault);
}

TEST (ScriptNotes, CommandFilesAreCapped)
{
    testsupport::TemporaryFolder temp;
    juce::String error;

    // A folder gives neither a value nor an error text, so a caller can't rely on the error alone
    // to tell that nothing was read.
    EXPECT_TRUE (readCommandFile (temp.folder, false, error).isVoid());
    EXPECT_TRUE (error.isEmpty());

    const auto small = temp.folder.getChildFile ("b.bin");
    // The explicit length of 2 keeps the literal's terminating zero out of the file. The byte 0xff
    // must come back as 255, not as -1.
    small.replaceWithData ("\x01\xff", 2);
    const auto bytes = readCommandFile (small, true, error);
    EXPECT_EQ (juce::JSON::toString (bytes["bytes"], true), "[1, 255]");

    const auto big = temp.folder.getChildFile ("big.bin");
    {
        // The inner block closes the stream, and so flushes it, before the file is read below.
        juce::FileOutputStream out (big);
        // 4 * 1024 * 1024 + 1 bytes, one more than the limit allows.
        juce::MemoryBlock block (4194305, true);
        out.write (block.getData(), block.getSize());
    }
    EXPECT_TRUE (readCommandFile (big, true, error).isVoid());
    EXPECT_EQ (error, "the file is larger than 4 MB");

    // The message from the refused read has to go first. The same file is then accepted as text,
    // so the 4 MB limit belongs to reading as bytes.
    error.clear();
    EXPECT_TRUE (readCommandFile (big, false, error).hasProperty ("text"));
    EXPECT_TRUE (error.isEmpty());
}

TEST (ScriptNotes, SavedBytesAndNames)
{
    juce::MemoryBlock bytes;
    juce::String error;

    // Numbers wrap to their low eight bits: 256 becomes 0 and -1 becomes 255. For 1e300 only the
    // size is checked, which shows that it still takes up one byte.
    EXPECT_TRUE (commandSaveBytes (juce::JSON::parse (R"({"data":[65, 256, -1, 1e300]})"), bytes, error));
    ASSERT_EQ (bytes.getSize(), 4u);
    EXPECT_EQ ((int) static_cast<const std::uint8_t*> (bytes.getData())[0], 65);
    EXPECT_EQ ((int) static_cast<const std::uint8_t*> (bytes.getData())[1], 0);
    EXPECT_EQ ((int) static_cast<const std::uint8_t*> (bytes.getData())[2], 255);

    auto* text = new juce::DynamicObject();
    // Four characters but five bytes, since the last one takes two in UTF-8. The same block is
    // passed again, so the size also shows that the earlier four bytes were replaced and not added
    // to.
    text->setProperty ("data", juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_TRUE (commandSaveBytes (juce::var (text), bytes, error));
    EXPECT_EQ (bytes.getSize(), 5u);
    EXPECT_TRUE (error.isEmpty());

    EXPECT_EQ (commandSaveName (juce::JSON::parse ("{}")), "export.txt");
    // Only the part after the last dot is compared, which leaves open what becomes of the slash
    // and the colon.
    EXPECT_EQ (
        commandSaveName (juce::JSON::parse (R"({"name":"a/b:c.json"})")).fromLastOccurrenceOf (".", false, false),
        "json");

    // A name that is a folder's would offer the save over the Documents folder or its parent.
    for (const auto* folderName : { R"({"name":".."})", R"({"name":"."})", R"({"name":"/.."})" })
        EXPECT_EQ (commandSaveName (juce::JSON::parse (folderName)), juce::String ("export.txt")) << folderName;
}
} // namespace scriptnotestest
