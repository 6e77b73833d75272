#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionMidi.h"

using namespace velmora::engine;

using namespace extensions;

namespace
{
juce::MemoryBlock write (const juce::String& json, juce::String& error)
{
    error.clear();
    return scriptToMidiFile (juce::JSON::parse (json), error);
}

juce::String hex (const juce::MemoryBlock& bytes, size_t from, size_t count)
{
    return juce::String::toHexString (static_cast<const char*> (bytes.getData()) + from,
                                      (int) juce::jmin (count, bytes.getSize() - from), 1);
}

/** Runs python3 with a script and arguments; its standard output. */
juce::String python (const juce::String& script, const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command { pythonProgram(), "-c", script };
    command.addArray (args);

    if (! process.start (command))
        return "(python3 did not start)";

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    return output.trim();
}
} // namespace

TEST (ScriptMidiWrite, LaysOutTheFileAsSpecified)
{
    juce::String error;
    auto bytes = write (R"({"tracks":[[]]})", error);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (hex (bytes, 0, 14), "4d 54 68 64 00 00 00 06 00 00 00 01 01 e0");
    EXPECT_EQ (hex (bytes, 14, 12), "4d 54 72 6b 00 00 00 04 00 ff 2f 00");

    bytes = write (R"({"ppq":10,"tracks":[[],[]]})", error);
    EXPECT_EQ (hex (bytes, 8, 6), "00 01 00 02 00 18");
    bytes = write (R"({"ppq":100000,"tracks":[[]]})", error);
    EXPECT_EQ (hex (bytes, 12, 2), "3c 00");

    // Out of order, equal ticks in array order, a negative tick at 0, 10.9 at 10; defaults and clamps.
    bytes = write (R"({"tracks":[[{"tick":10.9,"type":"noteOff","note":61},{"tick":-10,"type":"noteOn","channel":0},
                     {"tick":10,"type":"cc","channel":17},{"tick":0,"type":"timeSignature","num":0,"den":6},
                     {"tick":0,"type":"tempo","bpm":120},{"tick":0,"type":"tempo","bpm":5000}]]})",
                   error);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (hex (bytes, 22, 100), "00 90 3c 64 00 ff 58 04 01 03 18 08 00 ff 51 03 07 a1 20 00 ff 51 03 00 ea 9c "
                                     "0a 80 3d 00 00 bf 07 00 00 ff 2f 00");

    bytes =
        write ("{\"tracks\":[[{\"type\":\"trackName\",\"text\":\"" + juce::String::repeatedString ("n", 200) + "\"}]]}",
               error);
    EXPECT_EQ (hex (bytes, 22, 4), "00 ff 03 7f");
}

TEST (ScriptMidiWrite, RefusesWithItsMessages)
{
    juce::String error;
    const std::pair<juce::String, juce::String> cases[] = {
        { R"({"tracks":[]})", "midi.write needs tracks: [[events...]]" },
        { R"({})", "midi.write needs tracks: [[events...]]" },
        { R"({"tracks":[5]})", "each track is an array of events" },
        { R"({"tracks":[[{"type":"NoteOn"}]]})",
          "unknown event type 'NoteOn' (noteOn, noteOff, pitchBend, cc, program, pressure, polyPressure, tempo, "
          "timeSignature, trackName)" },
    };

    for (const auto& [json, expected] : cases)
    {
        EXPECT_EQ (write (json, error).getSize(), 0u);
        EXPECT_EQ (error, expected) << json;
    }

    juce::StringArray many;

    for (int i = 0; i < 65; ++i)
        many.add ("[]");

    EXPECT_EQ (write ("{\"tracks\":[" + many.joinIntoString (",") + "]}", error).getSize(), 0u);
    EXPECT_EQ (error, "at most 64 tracks");
}

TEST (ScriptMidiRead, RefusesWhatIsNoFile)
{
    juce::String error;
    const char thirteen[13] = { 'M', 'T', 'h', 'd' };
    EXPECT_TRUE (midiFileToScript (thirteen, sizeof (thirteen), error).isVoid());
    EXPECT_EQ (error, "not a standard MIDI file");

    const unsigned char smpte[] = { 'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0xe7,
                                    0x28, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xff, 0x2f, 0 };
    error.clear();
    EXPECT_TRUE (midiFileToScript (smpte, sizeof (smpte), error).isVoid());
    EXPECT_EQ (error, "SMPTE-timed MIDI files are not supported");
}

class ScriptMidiFiles : public ExtensionFolders
{
};

TEST_F (ScriptMidiFiles, MidoReadsWhatScriptsWrite)
{
    juce::StringPairArray files;
    files.set ("manifest.json", manifestFor ("midi"));
    files.set ("main.js", "vlm.command({id:'go', run: function(){ return vlm.midi.write({ppq: 96, tracks: ["
                          "[{tick:0,type:'trackName',text:'Lead'},{tick:0,type:'tempo',bpm:90},"
                          "{tick:0,type:'noteOn',note:64,velocity:90,channel:2},{tick:48,type:'pitchBend',value:0},"
                          "{tick:96,type:'noteOff',note:64}],"
                          "[{tick:12,type:'cc',cc:1,value:33},{tick:24,type:'program',value:5},"
                          "{tick:30,type:'pressure',value:7},{tick:36,type:'polyPressure',note:50,value:9}]]}); }});");
    ExtensionHost host;
    juce::String error;
    ASSERT_TRUE (host.load (writePackage ("midi", files), {}, error)) << error;
    const auto bytes = host.runCommand ("go", {}, {}, error);
    ASSERT_TRUE (error.isEmpty()) << error;
    ASSERT_TRUE (bytes.isArray());

    juce::MemoryBlock data;

    for (const auto& byte : *bytes.getArray())
    {
        const char value = (char) (int) byte;
        data.append (&value, 1);
    }

    const auto file = temp.folder.getChildFile ("written.mid");
    file.replaceWithData (data.getData(), data.getSize());

    const auto printed = python ("import mido, sys\n"
                                 "m = mido.MidiFile(sys.argv[1])\n"
                                 "print(m.type, m.ticks_per_beat)\n"
                                 "for t in m.tracks:\n"
                                 "    print('|'.join(str(x) for x in t))\n",
                                 { file.getFullPathName() });
    const auto lines = juce::StringArray::fromLines (printed);
    ASSERT_EQ (lines.size(), 3) << printed;
    EXPECT_EQ (lines[0], "1 96");
    EXPECT_EQ (lines[1],
               "MetaMessage('track_name', name='Lead', time=0)|MetaMessage('set_tempo', tempo=666667, time=0)|"
               "note_on channel=1 note=64 velocity=90 time=0|pitchwheel channel=0 pitch=-8192 time=48|"
               "note_off channel=0 note=64 velocity=0 time=48|MetaMessage('end_of_track', time=0)");
    EXPECT_EQ (lines[2],
               "control_change channel=0 control=1 value=33 time=12|program_change channel=0 program=5 time=12|"
               "aftertouch channel=0 value=7 time=6|polytouch channel=0 note=50 value=9 time=6|"
               "MetaMessage('end_of_track', time=0)");
}

TEST_F (ScriptMidiFiles, ScriptsReadWhatMidoWrites)
{
    const auto file = temp.folder.getChildFile ("mido.mid");
    python ("import mido, sys\n"
            "m = mido.MidiFile(type=1, ticks_per_beat=240)\n"
            "a = mido.MidiTrack(); m.tracks.append(a)\n"
            "a.append(mido.MetaMessage('track_name', name='Keys', time=0))\n"
            "a.append(mido.MetaMessage('time_signature', numerator=3, denominator=8, time=0))\n"
            "a.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))\n"
            "a.append(mido.Message('note_on', note=60, velocity=80, channel=3, time=0))\n"
            "a.append(mido.Message('note_on', note=60, velocity=0, channel=3, time=240))\n"
            "a.append(mido.Message('control_change', control=74, value=12, channel=0, time=10))\n"
            "a.append(mido.Message('pitchwheel', pitch=100, channel=0, time=5))\n"
            "a.append(mido.Message('sysex', data=[1, 2, 3], time=0))\n"
            "m.save(sys.argv[1])\n",
            { file.getFullPathName() });
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock data;
    file.loadFileAsData (data);
    juce::String error;
    const auto value = midiFileToScript (data.getData(), data.getSize(), error);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ ((int) value["ppq"], 240);
    EXPECT_EQ ((int) value["format"], 1);

    juce::StringArray events;

    for (const auto& event : *value["tracks"][0].getArray())
        events.add (juce::JSON::toString (event, true));

    EXPECT_EQ (events, juce::StringArray ({
                           R"({"tick": 0, "type": "trackName", "text": "Keys"})",
                           R"({"tick": 0, "type": "timeSignature", "num": 3, "den": 8})",
                           R"({"tick": 0, "type": "tempo", "bpm": 120.0})",
                           R"({"tick": 0, "type": "noteOn", "note": 60, "velocity": 80, "channel": 4})",
                           R"({"tick": 240, "type": "noteOff", "note": 60, "velocity": 0, "channel": 4})",
                           R"({"tick": 250, "type": "cc", "cc": 74, "value": 12, "channel": 1})",
                           R"({"tick": 255, "type": "pitchBend", "value": 8292, "channel": 1})",
                       }))
        << events.joinIntoString ("\n");
}
