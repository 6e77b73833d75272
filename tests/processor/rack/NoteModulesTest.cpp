#include "model/tuning/ScaleType.h"
#include "processor/rack/runtime/CompiledRouting.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
std::vector<juce::MidiMessage> run (rack::NoteModule& module, const juce::MidiBuffer& in, int root = 0,
                                    std::uint16_t mask = ScaleType::get (0).getPitchClassMask(), bool lock = true)
{
    juce::MidiBuffer out;
    module.process (in, out, root, mask, lock);
    std::vector<juce::MidiMessage> result;

    for (const auto meta : out)
        result.push_back (meta.getMessage());

    return result;
}

/** Gives a layer of the routing count transpose modules of semitones each. */
void addTransposes (rack::CompiledRouting& routing, int layer, int count, int semitones)
{
    rack::NoteModule t;
    t.kind = rack::NoteModule::transpose;
    t.semitones = semitones;

    for (int i = 0; i < count; ++i)
        routing.chains[(size_t) layer].push_back (t);
}

juce::MidiBuffer one (const juce::MidiMessage& m)
{
    juce::MidiBuffer b;
    b.addEvent (m, 0);
    return b;
}
} // namespace

TEST (NoteModules, ScaleLockSnapsUpwardFirst)
{
    const auto major = ScaleType::get (0).getPitchClassMask();
    const auto blues = ScaleType::get (11).getPitchClassMask();
    const struct
    {
        int note, root;
        std::uint16_t mask;
        int expected;
    } cases[] = {
        { 61, 0, major, 62 },   { 64, 0, blues, 65 }, { 66, 0, 0x001, 72 }, { 127, 0, 0x020, 125 },
        { 127, 0, 0x800, 127 }, { 60, 0, major, 60 }, { 61, 0, 0, 61 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rack::snapToScale (c.note, c.root, c.mask), c.expected) << c.note;

    rack::NoteModule lock;
    lock.kind = rack::NoteModule::scaleLock;
    auto out = run (lock, one (juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100)));
    EXPECT_EQ (out[0].getNoteNumber(), 62);
    out = run (lock, one (juce::MidiMessage::noteOn (3, 61, (juce::uint8) 100)), 0, major, false);
    EXPECT_EQ (out[0].getNoteNumber(), 61);
}

TEST (NoteModules, TransposeRemembersWhatItDidToEachNote)
{
    rack::NoteModule t;
    t.kind = rack::NoteModule::transpose;
    t.semitones = 12;

    EXPECT_TRUE (run (t, one (juce::MidiMessage::noteOn (2, 120, (juce::uint8) 100))).empty());
    auto off = run (t, one (juce::MidiMessage::noteOff (2, 120)));
    ASSERT_EQ (off.size(), 1u);
    EXPECT_EQ (off[0].getNoteNumber(), 120);

    auto on = run (t, one (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100)));
    ASSERT_EQ (on.size(), 1u);
    EXPECT_EQ (on[0].getNoteNumber(), 72);
    t.semitones = 5;
    off = run (t, one (juce::MidiMessage::noteOff (3, 60)));
    EXPECT_EQ (off[0].getNoteNumber(), 72);

    off = run (t, one (juce::MidiMessage::noteOff (4, 50)));
    EXPECT_EQ (off[0].getNoteNumber(), 55);
}

TEST (NoteModules, FilterDropsBlockedNotesAndTheirExpression)
{
    rack::NoteModule f;
    f.kind = rack::NoteModule::noteFilter;
    f.keyHigh = 59;

    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 0);
    in.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 1);
    in.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 100), 2);
    auto out = run (f, in);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].getNoteNumber(), 50);

    EXPECT_TRUE (run (f, one (juce::MidiMessage::noteOff (2, 64))).empty());
    EXPECT_EQ (run (f, one (juce::MidiMessage::noteOff (5, 70))).size(), 1u);
    EXPECT_TRUE (run (f, one (juce::MidiMessage::channelPressureChange (2, 50))).empty());

    rack::NoteModule white;
    white.keys = 1;
    EXPECT_TRUE (run (white, one (juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100))).empty());
    EXPECT_EQ (run (white, one (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100))).size(), 1u);
}

TEST (NoteModules, VelocityCurve)
{
    const std::pair<int, int> cases[] = { { 0, 64 }, { 5, 90 } };

    for (const auto& [curve, expected] : cases)
    {
        rack::NoteModule v;
        v.kind = rack::NoteModule::velocity;
        v.curve = curve;
        auto out = run (v, one (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 64)));
        ASSERT_EQ (out.size(), 1u);
        EXPECT_EQ (out[0].getVelocity(), expected) << curve;
    }
}

TEST (NoteModules, ChainsRunPerLayerAndMapNotes)
{
    rack::CompiledRouting routing;
    addTransposes (routing, 3, 2, 2);
    routing.prepare (512);
    EXPECT_TRUE (routing.hasNoteModules (3));
    EXPECT_FALSE (routing.hasNoteModules (2));
    EXPECT_FALSE (routing.hasNoteModules (9));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    routing.runNoteModules (midi, 0, 0, false);
    EXPECT_EQ (routing.mapNoteThroughModules (3, 2, 60), 64);
    EXPECT_EQ (routing.mapNoteThroughModules (2, 2, 60), 60);
    EXPECT_EQ (&routing.layerMidi (2, midi), &midi);
    EXPECT_EQ (routing.layerMidi (3, midi).getNumEvents(), 1);
}

TEST (NoteModules, ADenseBlockThroughTwoLayersChainsAllocatesNothing)
{
    rack::CompiledRouting routing;
    addTransposes (routing, 1, 1, 1);
    addTransposes (routing, 6, 2, 1);
    routing.prepare (512);

    // About as many events as a 512-sample block of a busy host: a note-on, a pressure and a note-off per sample.
    juce::MidiBuffer midi;

    for (int i = 0; i < 512; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1 + i % 15, 40 + i % 40, (juce::uint8) 100), i);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1 + i % 15, i % 128), i);
        midi.addEvent (juce::MidiMessage::noteOff (1 + i % 15, 40 + i % 40), i);
    }

    const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);

    // from the first block on: the buffers' room comes from prepare
    for (int block = 0; block < 8; ++block)
        routing.runNoteModules (midi, 0, 0, false);

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (routing.layerMidi (6, midi).getNumEvents(), midi.getNumEvents());
    EXPECT_EQ ((*routing.layerMidi (6, midi).begin()).getMessage().getNoteNumber(), 42);
    EXPECT_EQ ((*routing.layerMidi (1, midi).begin()).getMessage().getNoteNumber(), 41);
    EXPECT_EQ (&routing.layerMidi (3, midi), &midi);
}
