// A Scrivet's rack played by the built plug-in in a host: outside instruments copied over layers, the built-in
// SoundFont player as one whole copy, a crashed plug-in's layer kept, and a MIDI layer's output.

#include "support/BuiltVelmoraPlugin.h"
#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "processor/rack/layers/PluginLoadGuard.h"
#include "support/Sf2TestFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

using namespace velmora::processor;

using namespace testsupport;

namespace
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;
constexpr const char* childVariable = "VELMORA_RACK_SCRIVET_CHILD";
const int chordNotes[] = { 48, 55, 64, 71 };

/** The built plug-in reads the user's settings (its scan folders) once per process, when it is first loaded: each
    scene runs in a child run of this executable, where it loads first. True in the child. */
bool runsInChild (const juce::String& testName)
{
    return testsupport::runsInChild (childVariable, "RackScrivetHosting." + testName);
}

juce::PluginDescription testDescription (const juce::String& name)
{
    SynthHost host;
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, testPlugin (name).getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

juce::String descriptionXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String layerXml (int i, const juce::PluginDescription& d, const juce::String& attributes,
                       const juce::String& children = {})
{
    return "<Layer i=\"" + juce::String (i) + "\" " + attributes + ">" + children + descriptionXml (d) + "</Layer>";
}

juce::String stateText (const void* data, size_t size) { return juce::MemoryBlock (data, size).toBase64Encoding(); }

/** The built plug-in at this file's rate and block size. */
struct BuiltVelmora : BuiltVelmoraPlugin
{
    BuiltVelmora()
        : BuiltVelmoraPlugin (::sampleRate, ::blockSize)
    {
    }
};

juce::MidiBuffer chord()
{
    // One MPE member channel per note, as the note playback sends them.
    juce::MidiBuffer midi;

    for (int i = 0; i < 4; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (2 + i, chordNotes[i], (juce::uint8) 100), 0);

    return midi;
}

double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** The chord note whose pitch a steady tone has, or -1. */
int chordNoteOf (double frequency)
{
    for (int note : chordNotes)
        if (std::abs (centsBetween (frequency, noteFrequency (note))) < 20.0)
            return note;

    return -1;
}

/** One host output bus (its left channel) from a sample on. */
juce::AudioBuffer<float> busFrom (const juce::AudioBuffer<float>& audio, int bus, int start)
{
    juce::AudioBuffer<float> one (1, audio.getNumSamples() - start);
    one.copyFrom (0, 0, audio, 2 * bus, start, one.getNumSamples());
    return one;
}

} // namespace

TEST (RackScrivetHosting, LayersOfCopiesAndAWholeSoundFontCopyPlayAChordOneNotePerCopy)
{
    if (! runsInChild ("LayersOfCopiesAndAWholeSoundFontCopyPlayAChordOneNotePerCopy"))
        return;

    const auto sine = testDescription ("Velmora Test Sine");
    const auto delay = testDescription ("Velmora Test Delay 64");
    const auto crasher = testDescription ("Velmora Test Multi Out");
    ASSERT_EQ (sine.name, "Velmora Test Sine");
    ASSERT_EQ (delay.name, "Velmora Test Delay 64");
    ASSERT_EQ (crasher.name, "Velmora Test Multi Out");

    // The SoundFont player's state names a sine font.
    const juce::TemporaryFile fontFile (".sf2");
    const auto font = sf2test::sineFont().build();
    ASSERT_TRUE (fontFile.getFile().replaceWithData (font.data(), font.size()));
    juce::XmlElement soundFontState ("BuiltIn");
    soundFontState.setAttribute ("file", fontFile.getFile().getFullPathName());
    const auto soundFontText = soundFontState.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    // A load of the multi-out instrument that never returned, left by an earlier run of the host.
    const auto markers = rack::getRackInflightFolder();
    ASSERT_TRUE (markers.createDirectory());
    const auto marker = markers.getChildFile (juce::Uuid().toString() + ".deadman");
    ASSERT_TRUE (marker.replaceWithText (rack::pluginLoadKey (crasher) + "\n" + crasher.name, false, false, "\r\n"));
    ASSERT_TRUE (marker.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    const float crasherValues[] = { 0.25f, 0.75f };

    // Layer 1: the test instrument below C4, each copy through its own 64-sample delay to its own output (buses 1-4);
    // layer 2: from C4 up, its copies sent to buses 5-8; layer 3: the SoundFont player, one whole copy, on bus 9;
    // layer 4: the crashed plug-in.
    juce::String copyOutputs;

    for (int k = 0; k < 4; ++k)
        copyOutputs << "<CopyAudio k=\"" << k << "\" gain=\"1.0\" pan=\"0.0\" mute=\"0\" out=\"" << 5 + k << "\"/>";

    const auto layer4 = layerXml (4, crasher,
                                  "copies=\"2\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"10\" share=\"-1\" state=\""
                                      + stateText (crasherValues, sizeof (crasherValues)) + "\"");
    const auto rack = juce::parseXML (
        "<Loomwork on=\"0\">"
        + layerXml (1, sine, "copies=\"4\" zlo=\"0\" zhi=\"59\" gain=\"1.0\" out=\"-1\" share=\"-1\"",
                    "<Fx mix=\"1.0\" perNote=\"1\">" + descriptionXml (delay) + "</Fx>")
        + layerXml (2, sine, "copies=\"4\" zlo=\"60\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\"", copyOutputs)
        + layerXml (3, builtin::Format::describe (false),
                    "copies=\"1\" whole=\"1\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"9\" share=\"-1\" state=\""
                        + stateText (soundFontText.toRawUTF8(), soundFontText.getNumBytesAsUTF8()) + "\"")
        + layer4 + "</Loomwork>");
    ASSERT_NE (rack, nullptr);

    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);
    ASSERT_GE (v.plugin->getTotalNumOutputChannels(), 22);
    EXPECT_EQ (v.plugin->getLatencySamples(), 0);
    v.restoreRack (*rack);

    // The effects are created after the restore; the host learns the rack's latency.
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == 64; }, 10000));
    EXPECT_EQ (v.plugin->getLatencySamples(), 64);
    EXPECT_FALSE (marker.exists()); // the crash was noticed once

    // The latency shows with the first copy's effect; the other copies' effects are made on the message thread
    // after it: let them all arrive before the first block.
    pumpUntil ([] { return false; }, 1500);

    juce::AudioBuffer<float> audio;
    v.play ({}, 4, audio, nullptr);
    EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f);

    v.play (chord(), 24, audio, nullptr);

    // Each copy of layers 1 and 2 plays at most one note, the layer's own: two copies of each layer sound.
    const auto notesOnBuses = [&] (int firstBus, std::multiset<int>& notes)
    {
        for (int bus = firstBus; bus < firstBus + 4; ++bus)
        {
            if (audio.getMagnitude (2 * bus, 0, audio.getNumSamples()) < 0.01f)
                continue;

            const auto tone = busFrom (audio, bus, 2 * blockSize);
            const auto note = chordNoteOf (measureFrequency (tone, 0, sampleRate));
            EXPECT_NE (note, -1) << "bus " << bus << " plays no single chord note";
            notes.insert (note);
        }
    };

    std::multiset<int> low, high;
    notesOnBuses (1, low);
    notesOnBuses (5, high);
    EXPECT_EQ (low, (std::multiset<int> { 48, 55 }));
    EXPECT_EQ (high, (std::multiset<int> { 64, 71 }));

    // Layer 1's copies sound through their delays: silent for 64 samples, then the sine (from phase 0).
    for (int bus = 1; bus <= 4; ++bus)
    {
        if (audio.getMagnitude (2 * bus, 0, audio.getNumSamples()) < 0.01f)
            continue;

        EXPECT_EQ (audio.getMagnitude (2 * bus, 0, 64), 0.0f) << "bus " << bus;
        EXPECT_GT (audio.getMagnitude (2 * bus, 64, 16), 0.0f) << "bus " << bus;
    }

    // The whole copy of the SoundFont player takes all four notes; the skipped layer stays silent.
    EXPECT_GT (audio.getMagnitude (2 * 9, 0, audio.getNumSamples()), 0.01f);
    EXPECT_EQ (audio.getMagnitude (2 * 10, 0, audio.getNumSamples()), 0.0f);

    // Saving writes the element as it was read: the skipped layer word for word, the others with their settings.
    const auto first = v.saved();
    ASSERT_NE (first, nullptr);
    const auto* written = first->getChildByName ("Loomwork");
    ASSERT_NE (written, nullptr);
    const auto layer = [] (const juce::XmlElement& r, int i) { return r.getChildByAttribute ("i", juce::String (i)); };
    ASSERT_NE (layer (*written, 4), nullptr);
    EXPECT_TRUE (layer (*written, 4)->isEquivalentTo (juce::parseXML (layer4).get(), false))
        << layer (*written, 4)->toString();

    for (int i = 1; i <= 3; ++i)
    {
        const auto* w = layer (*written, i);
        const auto* r = layer (*rack, i);
        ASSERT_NE (w, nullptr) << i;

        for (const auto* name : { "copies", "whole", "zlo", "zhi", "gain", "out", "share" })
            EXPECT_EQ (w->getStringAttribute (name), r->getStringAttribute (name)) << "layer " << i << " " << name;

        ASSERT_NE (w->getChildByName ("PLUGIN"), nullptr);
        EXPECT_EQ (w->getChildByName ("PLUGIN")->getStringAttribute ("name"),
                   r->getChildByName ("PLUGIN")->getStringAttribute ("name"));
    }

    const auto* fx = layer (*written, 1)->getChildByName ("Fx");
    ASSERT_NE (fx, nullptr);
    EXPECT_EQ (fx->getIntAttribute ("perNote"), 1);
    EXPECT_EQ (fx->getChildByName ("PLUGIN")->getStringAttribute ("name"), "Velmora Test Delay 64");

    std::map<int, int> outs;

    for (const auto* c : layer (*written, 2)->getChildWithTagNameIterator ("CopyAudio"))
        outs[c->getIntAttribute ("k")] = c->getIntAttribute ("out");

    EXPECT_EQ (outs, (std::map<int, int> { { 0, 5 }, { 1, 6 }, { 2, 7 }, { 3, 8 } }));

    // What was saved reads back into the same element.
    v.restoreRack (*written);
    EXPECT_TRUE (pumpUntil ([&] { return v.plugin->getLatencySamples() == 64; }, 10000));
    const auto second = v.saved();
    ASSERT_NE (second, nullptr);
    ASSERT_NE (second->getChildByName ("Loomwork"), nullptr);
    EXPECT_EQ (rack::graph::describeTreeDifferences (*written, *second->getChildByName ("Loomwork"), {}), "");
}

TEST (RackScrivetHosting, AMidiLayersCopiesSendOneNoteEachOnTheirOwnChannelToTheHost)
{
    if (! runsInChild ("AMidiLayersCopiesSendOneNoteEachOnTheirOwnChannelToTheHost"))
        return;

    const auto sine = testDescription ("Velmora Test Sine");
    ASSERT_EQ (sine.name, "Velmora Test Sine");
    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (*juce::parseXML (
        "<Loomwork on=\"0\">"
        + layerXml (5, sine, "copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" midi=\"3\" share=\"-1\"")
        + "</Loomwork>"));

    juce::AudioBuffer<float> audio;
    juce::MidiMessageSequence sent;
    v.play (chord(), 4, audio, &sent);

    juce::MidiMessageSequence timed;

    for (const auto* e : sent) // ticks at 120 BPM, 960 a beat
        timed.addEvent (e->message, e->message.getTimeStamp() / (sampleRate / 2.0) * 960.0);

    const juce::TemporaryFile file (".mid");
    ASSERT_TRUE (writeMidiCapture (file.getFile(), timed));

    static constexpr const char* script = R"PY(
import sys, mido
notes = {}
for message in mido.MidiFile(sys.argv[1]):
    if message.type == 'note_on' and message.velocity > 0:
        notes.setdefault(message.channel + 1, []).append(message.note)
print(' '.join('%d:%s' % (c, ','.join(str(n) for n in notes[c])) for c in sorted(notes)))
)PY";

    // Copy n sends on channel 3 + n; each copy holds one note of the chord.
    const auto printed = runMidoScript (script, file.getFile());
    const auto lines = juce::StringArray::fromTokens (printed, " ", "");
    ASSERT_EQ (lines.size(), 4) << printed;
    std::set<int> notes;

    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ (lines[n].upToFirstOccurrenceOf (":", false, false).getIntValue(), 3 + n) << printed;
        const auto held = lines[n].fromFirstOccurrenceOf (":", false, false);
        EXPECT_FALSE (held.contains (",")) << printed;
        notes.insert (held.getIntValue());
    }

    EXPECT_EQ (notes, (std::set<int> { 48, 55, 64, 71 })) << printed;
}

TEST (RackScrivetHosting, AChordOnChannelOneReachesAnMpeLayerOneNotePerMemberChannelWithItsBend)
{
    if (! runsInChild ("AChordOnChannelOneReachesAnMpeLayerOneNotePerMemberChannelWithItsBend"))
        return;

    const auto sine = testDescription ("Velmora Test Sine");
    ASSERT_EQ (sine.name, "Velmora Test Sine");
    BuiltVelmora v;
    ASSERT_NE (v.plugin, nullptr);
    v.restoreRack (
        *juce::parseXML ("<Loomwork on=\"0\">"
                         + layerXml (1, sine, "copies=\"1\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\"")
                         + "</Loomwork>"));

    // A keyboard's chord on channel 1, then its wheel up by 1 semitone of the 2-semitone range, then the release.
    juce::AudioBuffer<float> audio;
    juce::MidiMessageSequence sent;
    juce::MidiBuffer input;

    for (const auto note : { 60, 64, 67 })
        input.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    input.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 4096), blockSize / 2);

    for (const auto note : { 60, 64, 67 })
        input.addEvent (juce::MidiMessage::noteOff (1, note), blockSize - 1);

    v.play (input, 2, audio, &sent);
    EXPECT_GT (audio.getMagnitude (0, 0, blockSize), 0.0f); // the layer's sine sounds

    juce::MidiMessageSequence timed;

    for (const auto* e : sent) // ticks at 120 BPM, 960 a beat
        timed.addEvent (e->message, e->message.getTimeStamp() / (sampleRate / 2.0) * 960.0);

    const juce::TemporaryFile file (".mid");
    ASSERT_TRUE (writeMidiCapture (file.getFile(), timed));

    static constexpr const char* script = R"PY(
import sys, mido
ons, offs, bends = {}, {}, {}
for message in mido.MidiFile(sys.argv[1]):
    if message.type == 'note_on' and message.velocity > 0:
        ons[message.note] = message.channel + 1
    elif message.type == 'note_off' or message.type == 'note_on':
        offs[message.note] = message.channel + 1
    elif message.type == 'pitchwheel':
        bends.setdefault(message.channel + 1, []).append(message.pitch + 8192)
print('on ' + ' '.join('%d:%d' % (n, ons[n]) for n in sorted(ons)))
print('off ' + ' '.join('%d:%d' % (n, offs[n]) for n in sorted(offs)))
print('bend ' + ' '.join('%d:%d' % (c, bends[c][-1]) for c in sorted(bends) if c != 1))
print('wheel ' + ' '.join(sorted(set(str(v) for v in bends.get(1, [])))))
)PY";

    // Each note on a member channel of its own, from channel 2 on; the wheel re-sent on each at the 48-semitone
    // range (1 / 48 of 8192 above centre), never as the keyboard's own channel-1 wheel; each note-off on its note's
    // channel.
    const auto printed = runMidoScript (script, file.getFile());
    const auto lines = juce::StringArray::fromLines (printed.trim());
    ASSERT_EQ (lines.size(), 4) << printed;
    EXPECT_EQ (lines[0], "on 60:2 64:3 67:4") << printed;
    EXPECT_EQ (lines[1], "off 60:2 64:3 67:4") << printed;
    EXPECT_EQ (lines[2], "bend 2:8363 3:8363 4:8363") << printed;
    EXPECT_FALSE (lines[3].contains (juce::String (8192 + 4096))) << printed;
}
