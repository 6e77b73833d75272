/*
 * Feeds MIDI through single note modules and through the per-layer chains of a compiled routing,
 * and checks which events come out and with which note or velocity. Modules remember what they did
 * to earlier notes, so many tests send several buffers through the same object and the order of
 * those calls is part of the test. The chain tests fill the layers first, then call prepare, and
 * only then run blocks. One of them counts allocations, because running a block must not allocate
 * once prepare has made room.
 */
#include "model/tuning/ScaleType.h"
#include "processor/rack/runtime/CompiledRouting.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Takes the module by reference, so what it remembers carries over to the next call; the output
// buffer is new each time. The defaults stand for a root of 0, the first scale and the lock
// switched on. Event positions are dropped from the result.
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
    // In a mask, bit n stands for pitch class n above the root. Note 66 with only bit 0 set lies
    // six steps from both 60 and 72, and the upper one wins. Note 127 with bit 5 goes down to 125,
    // as nothing fits above within the MIDI range. With bit 11 the nearest is 119, eight steps
    // away, which is too far, so the note stays. An empty mask changes nothing.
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
    // With the lock switched off the module passes the note on, even though a mask is given.
    out = run (lock, one (juce::MidiMessage::noteOn (3, 61, (juce::uint8) 100)), 0, major, false);
    EXPECT_EQ (out[0].getNoteNumber(), 61);
}

TEST (NoteModules, TransposeRemembersWhatItDidToEachNote)
{
    rack::NoteModule t;
    t.kind = rack::NoteModule::transpose;
    t.semitones = 12;

    // 120 + 12 is beyond 127, so the note-on is dropped. Its note-off still passes, with the
    // original number.
    EXPECT_TRUE (run (t, one (juce::MidiMessage::noteOn (2, 120, (juce::uint8) 100))).empty());
    auto off = run (t, one (juce::MidiMessage::noteOff (2, 120)));
    ASSERT_EQ (off.size(), 1u);
    EXPECT_EQ (off[0].getNoteNumber(), 120);

    auto on = run (t, one (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100)));
    ASSERT_EQ (on.size(), 1u);
    EXPECT_EQ (on[0].getNoteNumber(), 72);
    // The shift changes while the note sounds. The note-off must still go to 72, the note that was
    // started, and not to 65, or the note would hang.
    t.semitones = 5;
    off = run (t, one (juce::MidiMessage::noteOff (3, 60)));
    EXPECT_EQ (off[0].getNoteNumber(), 72);

    // No note-on came before on this channel, so there is nothing to remember and the current
    // shift applies: 50 + 5 = 55.
    off = run (t, one (juce::MidiMessage::noteOff (4, 50)));
    EXPECT_EQ (off[0].getNoteNumber(), 55);
}

TEST (NoteModules, FilterDropsBlockedNotesAndTheirExpression)
{
    rack::NoteModule f;
    f.kind = rack::NoteModule::noteFilter;
    f.keyHigh = 59;

    juce::MidiBuffer in;
    // The bend comes before the note it belongs to. The module has to look ahead in the block to
    // see that channel 2's next note is blocked and that the bend must go too.
    in.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 0);
    in.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 1);
    in.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 100), 2);
    auto out = run (f, in);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].getNoteNumber(), 50);

    EXPECT_TRUE (run (f, one (juce::MidiMessage::noteOff (2, 64))).empty());
    // Note 70 lies outside the range, but its note-on was not seen being blocked, so the note-off
    // passes. Only note-offs of blocked notes are swallowed.
    EXPECT_EQ (run (f, one (juce::MidiMessage::noteOff (5, 70))).size(), 1u);
    EXPECT_TRUE (run (f, one (juce::MidiMessage::channelPressureChange (2, 50))).empty());

    // The kind is left at its default, which acts as a note filter here.
    rack::NoteModule white;
    white.keys = 1;
    EXPECT_TRUE (run (white, one (juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100))).empty());
    EXPECT_EQ (run (white, one (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100))).size(), 1u);
}

TEST (NoteModules, VelocityCurve)
{
    // Curve 0 leaves the velocity as it is, while curve 5 raises 64 to 90.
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
    // Two transposes of 2 in a row: 60 becomes 62 and then 64. Layer 2 has no chain, so its notes
    // map to themselves.
    EXPECT_EQ (routing.mapNoteThroughModules (3, 2, 60), 64);
    EXPECT_EQ (routing.mapNoteThroughModules (2, 2, 60), 60);
    // A layer without modules gets the incoming buffer itself and not a copy, which is why the
    // addresses are compared.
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
        // Notes stay between 40 and 79, so even two steps up none leaves the MIDI range. No event
        // is dropped, and the counts can be compared below.
        midi.addEvent (juce::MidiMessage::noteOn (1 + i % 15, 40 + i % 40, (juce::uint8) 100), i);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1 + i % 15, i % 128), i);
        midi.addEvent (juce::MidiMessage::noteOff (1 + i % 15, 40 + i % 40), i);
    }

    // Counting starts only after the input is built and prepare has run, since both of them may
    // allocate.
    const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);

    // from the first block on: the buffers' room comes from prepare
    for (int block = 0; block < 8; ++block)
        routing.runNoteModules (midi, 0, 0, false);

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (routing.layerMidi (6, midi).getNumEvents(), midi.getNumEvents());
    // The first event is note 40. Layer 6 has two modules of one semitone and gives 42, layer 1
    // has one and gives 41, so each layer starts from the original input.
    EXPECT_EQ ((*routing.layerMidi (6, midi).begin()).getMessage().getNoteNumber(), 42);
    EXPECT_EQ ((*routing.layerMidi (1, midi).begin()).getMessage().getNoteNumber(), 41);
    EXPECT_EQ (&routing.layerMidi (3, midi), &midi);
}

TEST (NoteModules, FilterAndModuleRowsOverConsecutiveBlocks)
{
    using M = juce::MidiMessage;
    const auto on = [] (int ch, int note, int vel) { return M::noteOn (ch, note, (juce::uint8) vel); };

    struct Case
    {
        const char* what;
        rack::NoteModule module;
        std::vector<std::vector<M>> blocks; ///< run one after the other through the same module
        std::vector<int> lastBlockNotes; ///< note number (or -1 for a message without one) of each output event
    };

    rack::NoteModule blackKeys;
    blackKeys.keys = 2;
    rack::NoteModule loudOnly;
    loudOnly.velocityLow = 50;
    rack::NoteModule lowKeys;
    lowKeys.keyHigh = 59;
    rack::NoteModule up12;
    up12.kind = rack::NoteModule::transpose;
    up12.semitones = 12;

    const Case cases[] = {
        { "black keys only", blackKeys, { { on (2, 60, 100), on (3, 61, 100) } }, { 61 } },
        { "too soft", loudOnly, { { on (2, 60, 40), on (3, 60, 50) } }, { 60 } },
        // The channel's earlier block was blocked, but the bend comes before a note-on that passes.
        { "bend before a passing note",
          lowKeys,
          { { on (2, 64, 100) }, { M::pitchWheel (2, 9000), on (2, 50, 100) } },
          { -1, 50 } },
        // Channel 1 is not an MPE note channel: its expression is never held back.
        { "channel 1 bend", lowKeys, { { on (1, 64, 100) }, { M::pitchWheel (1, 9000) } }, { -1 } },
        // A note transposed out of range: its pressure is dropped, its note-off passes as it came.
        { "aftertouch of a dropped note",
          up12,
          { { on (2, 120, 100) }, { M::aftertouchChange (2, 120, 30), M::noteOff (2, 120) } },
          { 120 } },
    };

    for (const auto& c : cases)
    {
        // Each case works on a copy, as the table is const and processing changes the module. The
        // copy lives through all blocks of the case, so later blocks see what earlier ones left
        // behind.
        auto module = c.module;
        std::vector<M> out;

        for (const auto& block : c.blocks)
        {
            juce::MidiBuffer in;

            for (int i = 0; i < (int) block.size(); ++i)
                in.addEvent (block[(size_t) i], i);

            // Overwritten for each block, so only the output of the last one is compared.
            out = run (module, in);
        }

        std::vector<int> notes;

        for (const auto& m : out)
            notes.push_back (m.isNoteOnOrOff() || m.isAftertouch() ? m.getNoteNumber() : -1);

        EXPECT_EQ (notes, c.lastBlockNotes) << c.what;
    }

    rack::NoteModule scaled;
    scaled.kind = rack::NoteModule::velocity;
    scaled.outLow = 20;
    scaled.outHigh = 100;

    // The lowest and highest note-on velocities, 1 and 127, land exactly on outLow and outHigh.
    for (const auto& [in, expected] : { std::pair { 1, 20 }, std::pair { 127, 100 } })
    {
        const auto out = run (scaled, one (on (2, 60, in)));
        ASSERT_EQ (out.size(), 1u);
        EXPECT_EQ (out[0].getVelocity(), expected) << in;
    }
}
