/*
 * Drives a rack layer, its copy allocator, its renderer and its zone layouts with note recorders
 * in place of synths, then reads back what each one stored or played. In most render tests MIDI
 * goes in through TwoLayerRack::block, the renderer hands it to the layers, and the counters on
 * the recorders show which copy heard what. The raw recorder pointers filled by makeRecorders are
 * only for looking: the copies themselves go to the layer through setCopies. A renderer has to be
 * prepared before it renders, and a layer needs copies before it can play. State carries over from
 * one block to the next, so the order of blocks within a test matters.
 */
#include "support/AllocationCounter.h"
#include "support/RackTestSupport.h"

#include "processor/rack/runtime/CopyAllocator.h"
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velmora::processor;

using racktest::NoteRecorder;

TEST (RackLayer, SettersClampAsDocumented)
{
    rack::Rack layer;
    // Not a plain clamp: -1 and 35 are kept as they are, while other values are held to 0..15. So
    // 40 falls to 15, not to 35, and -5 rises to 0, not to -1.
    const std::pair<int, int> outputs[] = { { 16, 15 }, { -5, 0 }, { 35, 35 }, { -1, -1 }, { 40, 15 }, { 7, 7 } };

    for (const auto& [given, stored] : outputs)
    {
        layer.setOutput (given);
        EXPECT_EQ (layer.settings.out.load(), stored) << given;
    }

    // Index 0 and index 16 both lie outside the buses that can be set: the write is ignored
    // without an error and the getter answers -2 for them.
    layer.setBusDest (0, 3);
    layer.setBusDest (16, 3);
    EXPECT_EQ (layer.getBusDest (0), -2);
    EXPECT_EQ (layer.getBusDest (16), -2);
    // -3 is a destination that is kept as given, but -1 is turned into 0.
    layer.setBusDest (4, -3);
    EXPECT_EQ (layer.getBusDest (4), -3);
    layer.setBusDest (4, -1);
    EXPECT_EQ (layer.getBusDest (4), 0);

    // The low end stops at 1, not 0, because a MIDI note-on with velocity 0 counts as a note-off.
    layer.setVelocityZone (0, 200);
    EXPECT_EQ (layer.settings.vlo.load(), 1);
    EXPECT_EQ (layer.settings.vhi.load(), 127);

    const std::uint32_t zones[] = { rack::packZone (0, 60, 1, 127), rack::packZone (61, 127, 1, 64) };
    layer.setZones (zones, 2);
    EXPECT_EQ (layer.settings.zoneCount.load(), 2);
    // Setting a single key zone throws away the zone list, so the count drops from 2 to 0. The
    // limits -3 and 300 are held to the MIDI note range 0..127.
    layer.setKeyZone (-3, 300);
    EXPECT_EQ (layer.settings.zoneCount.load(), 0);
    EXPECT_EQ (layer.settings.zlo.load(), 0);
    EXPECT_EQ (layer.settings.zhi.load(), 127);
}

TEST (RackLayer, RouteSetsPassThroughTheThreeBufferHandover)
{
    rack::Rack layer;
    rack::RouteSet set {};
    set[4].dest = rack::Route::controller;
    set[4].cc = 21;
    layer.storeRouteSet (set);
    rack::RouteSet read {};
    layer.readRouteSet (read);
    EXPECT_EQ (read[4].cc, 21);
    // A second round is needed: after one store and one read, a reader stuck on its first buffer
    // would still return 21 here.
    set[4].cc = 22;
    layer.storeRouteSet (set);
    layer.readRouteSet (read);
    EXPECT_EQ (read[4].cc, 22);
}

TEST (RackLayer, RouteValues)
{
    rack::Route r;
    rack::RouteSources sources { 0.25f, 0.5f, 0.0f, 0.8f, 0.4f, 1.0f };
    EXPECT_FLOAT_EQ (rack::routeValue (0, r, sources), 0.25f);

    // The three results fit an exponent of 4 to the power of minus curve: curve 0 leaves 0.25
    // alone, curve 1 gives 0.25^0.25, about 0.707, and curve -1 gives 0.25^4, about 0.004.
    r.curve = 1.0f;
    EXPECT_NEAR (rack::routeValue (0, r, sources), std::pow (0.25f, 0.25f), 1e-5);
    r.curve = -1.0f;
    EXPECT_NEAR (rack::routeValue (0, r, sources), std::pow (0.25f, 4.0f), 1e-6);

    // The inputs are 0.8 (source 3) and 0.4 (source 4). Op 0 shows the upper limit: their sum of
    // 1.2 comes back as 1. Op 1 gives the product 0.32, op 2 the larger and op 3 the smaller.
    const struct
    {
        int op;
        float expected;
    } ops[] = {
        { 0, 1.0f }, { 1, 0.32f }, { 2, 0.8f }, { 3, 0.4f }, { 4, 0.6f }, { 5, 0.4f }, { 6, 0.4f }, { 7, 0.6f }
    };

    for (const auto& c : ops)
    {
        rack::Route combined;
        combined.src = 3;
        combined.src2 = 4;
        combined.op = c.op;
        EXPECT_NEAR (rack::combineRouteSources (5, combined, sources), c.expected, 1e-5) << c.op;
    }

    rack::Route table;
    table.useTable = true;

    // A falling ramp, so a table that is ignored shows up at once: the source value 0.25 falls on
    // entry 32, which holds 1 - 32/128 = 0.75, where a plain route would give 0.25.
    for (int i = 0; i < rack::Route::tableSize; ++i)
        table.table[(size_t) i] = 1.0f - (float) i / 128.0f;

    EXPECT_NEAR (rack::routeValue (0, table, sources), 0.75f, 1e-5);
}

namespace
{
// Puts each note on its own channel, counting up from firstChannel, all at sample 0. With the
// default start at least one channel is left below the notes and at most 15 notes fit, since JUCE
// accepts channels 1 to 16 only.
juce::MidiBuffer chord (std::initializer_list<int> notes, int firstChannel = 2)
{
    juce::MidiBuffer midi;
    int channel = firstChannel;

    for (auto note : notes)
        midi.addEvent (juce::MidiMessage::noteOn (channel++, note, (juce::uint8) 100), 0);

    return midi;
}
} // namespace

TEST (CopyAllocatorTest, AFifthNoteTakesTheOldestCopy)
{
    rack::CopyAllocator allocator;
    rack::NoteAcceptance accept;
    auto midi = chord ({ 60, 62, 64, 65, 67 });
    allocator.allocate (midi, 4, accept, {});

    // copyOf takes the position of an event in the buffer last allocated. Notes 60, 62, 64 and 65
    // fill copies 0 to 3; 67 finds none free and takes copy 0, whose note 60 was struck first.
    const int expected[] = { 0, 1, 2, 3, 0 };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (allocator.copyOf (i), expected[i]) << i;

    // Note 64 was the third note of the chord, so it sits on channel 4 and copy 2. Its note-off
    // must go to that copy, and the new note-on then gets copy 2 because the other three still
    // hold notes.
    juce::MidiBuffer again;
    again.addEvent (juce::MidiMessage::noteOff (4, 64), 0);
    again.addEvent (juce::MidiMessage::noteOn (4, 64, (juce::uint8) 90), 10);
    allocator.allocate (again, 4, accept, {});
    EXPECT_EQ (allocator.copyOf (0), 2);
    EXPECT_EQ (allocator.copyOf (1), 2);
}

TEST (CopyAllocatorTest, ExpressionBeforeItsNoteOnLandsOnThatCopy)
{
    rack::CopyAllocator allocator;
    rack::NoteAcceptance accept;
    juce::MidiBuffer first = chord ({ 60, 62 });
    allocator.allocate (first, 4, accept, {});

    // Copies 0 and 1 are taken, so the note on channel 5 gets copy 2. The bend one sample earlier
    // has to reach the same copy, or the note would start at the wrong pitch; the allocator must
    // therefore look ahead to the note-on.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (5, 9000), 0);
    midi.addEvent (juce::MidiMessage::noteOn (5, 70, (juce::uint8) 100), 1);
    allocator.allocate (midi, 4, accept, {});
    EXPECT_EQ (allocator.copyOf (0), allocator.copyOf (1));
    EXPECT_EQ (allocator.copyOf (1), 2);

    // Note 70 is above the accepted top of 50, so no copy takes it. The bend that leads up to it
    // is refused with the same -2 rather than landing on a copy that plays something else.
    juce::MidiBuffer blocked;
    accept.zhi = 50;
    blocked.addEvent (juce::MidiMessage::pitchWheel (6, 9000), 0);
    blocked.addEvent (juce::MidiMessage::noteOn (6, 70, (juce::uint8) 100), 1);
    allocator.allocate (blocked, 4, accept, {});
    EXPECT_EQ (allocator.copyOf (0), -2);
    EXPECT_EQ (allocator.copyOf (1), -2);
}

TEST (CopyAllocatorTest, NoteListEntriesPreferTheirPlayChannel)
{
    const std::uint8_t notes[] = { 60, 60, 60 };
    const std::uint8_t play[] = { 3, 0, 5 };
    // The calls share this array, and each one marks the entry it returns, so the same question
    // moves on to the next best entry: first the exact channel 5, then the entry with play channel
    // 0, then the one for channel 3, and -1 once all three are taken.
    bool taken[3] {};
    EXPECT_EQ (rack::findNoteListEntry (notes, play, 3, taken, 60, 5), 2);
    EXPECT_EQ (rack::findNoteListEntry (notes, play, 3, taken, 60, 5), 1);
    EXPECT_EQ (rack::findNoteListEntry (notes, play, 3, taken, 60, 5), 0);
    EXPECT_EQ (rack::findNoteListEntry (notes, play, 3, taken, 60, 5), -1);
}

TEST (RackLayer, ReplacingCopiesWhileTheAudioThreadStaysKeepsTheOldSet)
{
    rack::Rack layer;
    // Bounds how long setCopies waits for the audio side. The block opened below is closed by this
    // same thread, so a wait without an end would hang the test.
    layer.setAudioWaitLimit (20);
    std::vector<NoteRecorder*> recorders;
    layer.setCopies (racktest::makeRecorders (2, recorders), 48000.0, 256, 0.0, 2.0);
    ASSERT_TRUE (layer.isActive());
    EXPECT_EQ (layer.copyCount(), 2);

    juce::MidiBuffer midi;
    ASSERT_EQ (layer.prepareBlock (midi, nullptr, nullptr, nullptr, 256), 2); // stays busy until mixBlock

    std::vector<NoteRecorder*> more;
    layer.setCopies (racktest::makeRecorders (3, more), 48000.0, 256, 0.0, 3.0);
    // The replaced set is kept aside rather than destroyed, since the open block may still use it.
    EXPECT_EQ (layer.getRetainedSetCount(), 1);
    EXPECT_EQ (recorders[0]->blocks.load(), 0); // the old instances are still alive and untouched

    // mixBlock closes the block that prepareBlock opened; only after that are the copies released.
    juce::AudioBuffer<float> audio (2, 256);
    rack::MixTargets targets;
    targets.audio = &audio;
    layer.mixBlock (targets, midi, nullptr);
    layer.releaseCopies();
    EXPECT_FALSE (layer.isActive());
}

TEST (RackLayer, CopiesArePreparedAgainWhenTheRateOrBlockSizeMovesAndKeepTheirSettings)
{
    rack::Rack layer;
    std::vector<NoteRecorder*> recorders;
    layer.setCopies (racktest::makeRecorders (2, recorders, 44100.0, 256), 44100.0, 256, 0.0, 2.0);
    // A value set on one copy only, so that preparing again would be caught if it reset the copies
    // or replaced them by new ones.
    recorders[1]->level->setValueNotifyingHost (0.25f);

    struct Case
    {
        double rate;
        int block;
        int prepared; // copies prepared again
    };

    // Blocks longer than the copies' room (4096 samples at least) make them room for it.
    const Case cases[] = { { 44100.0, 256, 0 }, { 48000.0, 256, 2 }, { 48000.0, 8192, 2 }, { 48000.0, 8192, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block));
        EXPECT_EQ (layer.prepareCopies (c.rate, c.block), c.prepared);
        const auto* set = layer.getCopySet();
        ASSERT_NE (set, nullptr);
        EXPECT_EQ (set->sampleRate, c.rate);

        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (recorders[(size_t) i]->getSampleRate(), c.rate);
            EXPECT_EQ (recorders[(size_t) i]->getBlockSize(), c.block);
            EXPECT_GE (set->copies[(size_t) i]->buffer.getNumSamples(), juce::jmax (4096, c.block));
        }

        EXPECT_FLOAT_EQ (recorders[1]->level->get(), 0.25f);
    }
}

namespace
{
// Splits the keyboard over two layers of four copies each: layer 1 takes notes 0 to 59 and layer 2
// takes 60 to 127, while the other six layers stay without copies. The renderer is built from
// layers and workers, so they must be declared before it, to be constructed first and destroyed
// last. The workers are not started here; a test that wants them does it itself.
struct TwoLayerRack
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    std::array<std::vector<NoteRecorder*>, 8> recorders;
    juce::AudioBuffer<float> audio { 2, 256 };

    TwoLayerRack()
    {
        renderer.prepare (256);

        for (int layer : { 1, 2 })
        {
            layers[(size_t) layer].setCopies (racktest::makeRecorders (4, recorders[(size_t) layer]), 48000.0, 256, 0.0,
                                              4.0);
            layers[(size_t) layer].setKeyZone (layer == 1 ? 0 : 60, layer == 1 ? 59 : 127);
        }
    }

    // Takes the MIDI by value because render writes into the buffer it is given, and the caller's
    // events should stay as they were. A failed ASSERT_TRUE leaves only this helper, so the test
    // that called it goes on.
    void block (juce::MidiBuffer midi, bool multicore)
    {
        rack::RackBlock b;
        b.audio = &audio;
        b.midi = &midi;
        b.multicore = multicore;
        b.sampleRate = 48000.0;
        ASSERT_TRUE (renderer.render (b));
    }
};
} // namespace

TEST (RackRender, AChordGivesOneNotePerCopyOnTheRightLayer)
{
    // The serial and the threaded path must give the same notes, the same task count and the same
    // audio.
    for (bool multicore : { false, true })
    {
        TwoLayerRack r;

        if (multicore)
            r.workers.start (3);

        r.block (chord ({ 48, 52, 60, 64, 67, 72 }), multicore);

        // 48 and 52 fall below the split at 60, the other four on or above it. Layer 1 therefore
        // has two copies without a note, which is why its copies are checked for at most one note
        // and those of layer 2 for exactly one.
        const int lowNotes = 2, highNotes = 4;
        int lowSeen = 0, highSeen = 0;

        for (auto* rec : r.recorders[1])
        {
            EXPECT_LE (rec->noteOns.load(), 1);
            lowSeen += rec->noteOns.load();

            if (rec->noteOns.load() == 1)
            {
                EXPECT_LT (rec->lastNote.load(), 60);
                // The chord arrives on channels 2 to 7, but a copy hears its note on channel 1
                // whatever channel it came in on.
                EXPECT_EQ (rec->lastChannel.load(), 1);
            }
        }

        for (auto* rec : r.recorders[2])
        {
            EXPECT_EQ (rec->noteOns.load(), 1);
            highSeen += rec->noteOns.load();
            EXPECT_GE (rec->lastNote.load(), 60);
            EXPECT_EQ (rec->lastChannel.load(), 1);
        }

        EXPECT_EQ (lowSeen, lowNotes);
        EXPECT_EQ (highSeen, highNotes);
        // All eight copies are rendered, the two without a note included: copies go to sleep only
        // after a stretch of silence.
        EXPECT_EQ (r.renderer.getLastTaskCount(), 8);
        EXPECT_NEAR (r.audio.getSample (0, 10), 0.6f, 1e-5); // six held notes at 0.1 each
    }
}

TEST (RackRender, ASourcesLaneMaskReplacesTheLayersChannelMask)
{
    // Notes without an entry in the block's note list come from source 0 on input lane 0, tag 0.
    struct Case
    {
        std::uint32_t chans, laneMaskOfSource0;
        int notesOnLayer2;
    };

    // The chord used below has two notes, 60 and 64, in the key range of layer 2, so 2 means that
    // everything got through and 0 that the masks stopped it.
    const Case cases[] = {
        { 0xffff, 0, 2 }, // no lane mask: the channel mask decides
        { 0, 0, 0 },
        { 0, 1u << 0, 2 }, // the lane mask takes lane 0 although the channel mask takes nothing
        { 0xffff, 1u << 1, 0 }, // the lane mask takes only lane 1
        { 0xffff, 0x1ffff, 2 }, // all lanes
    };

    for (const auto& c : cases)
    {
        // Built anew for each case, so the note counts start at zero and no held note carries
        // over.
        TwoLayerRack r;
        auto& s = r.layers[2].settings;
        s.chans.store (c.chans);
        s.sourceLaneMasks[0].store (c.laneMaskOfSource0);
        s.sourceLaneMasks[15].store (0x8000u); // another source's mask changes nothing here
        r.block (chord ({ 48, 60, 64 }), false);

        int seen = 0;

        for (auto* rec : r.recorders[2])
            seen += rec->noteOns.load();

        EXPECT_EQ (seen, c.notesOnLayer2) << "chans " << c.chans << ", lane mask " << c.laneMaskOfSource0;

        std::uint32_t masks[16] {};
        r.layers[2].getSourceLaneMasks (masks);
        EXPECT_EQ (masks[0], c.laneMaskOfSource0);
        EXPECT_EQ (masks[15], 0x8000u);
        EXPECT_EQ (r.layers[2].getSourceLaneMask (15), 0x8000u);
        // Source numbers outside 0 to 15 read as 0, the same value as a source without a mask.
        EXPECT_EQ (r.layers[2].getSourceLaneMask (16), 0u);
        EXPECT_EQ (r.layers[2].getSourceLaneMask (-1), 0u);
    }
}

TEST (RackRender, CopiesRenderOnTheWorkers)
{
    // Copies whose blocks take real work (the pool is used only where it pays for its hand-off)
    TwoLayerRack r;
    r.workers.start (3);

    for (auto& layer : r.recorders)
        for (auto* recorder : layer)
            recorder->busyMicroseconds.store (40);

    // The calling thread takes tasks too, so on a busy machine it may finish whole blocks alone: the copies keep
    // rendering until a worker has taken one (they always do within a few blocks when they are free), for fifty
    // blocks at least. The pause between blocks lets the workers fall asleep.
    std::uint64_t kernelCalls = 0, mostInABlock = 0;
    // Taken after the workers have started, so that only wakes caused by the blocks below are
    // compared.
    const auto ringsBefore = r.workers.getSleepingRings();

    for (int i = 0; i < 2000 && (i < 50 || r.workers.getTasksRunByWorkers() == 0); ++i)
    {
        // Only the first block strikes notes. They stay held, so the copies go on working through
        // the blocks without MIDI.
        const auto midi = i == 0 ? chord ({ 60, 62, 64, 65 }) : juce::MidiBuffer();
        const testsupport::ScopedAllocationCounter counter;
        r.block (midi, true);
        // A loaded machine may keep a worker that holds one of the block's tasks off its processor: the block,
        // out of tasks of its own, then yields its processor while it waits for that one. The rest are wakes.
        const auto calls = counter.kernelCallCount() - counter.yieldCount();
        // The count was read before the pause below, so the pause adds nothing to it.
        kernelCalls += calls;
        mostInABlock = std::max (mostInABlock, calls);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    EXPECT_GT (r.workers.getTasksRunByWorkers(), 0u);

    // The block enters the kernel only to wake the first worker when it sleeps (it wakes the others it needs)
    EXPECT_LE (mostInABlock, 1u);
    // Every kernel call that is not a yield has to be matched by a wake of a sleeping worker.
    EXPECT_LE (kernelCalls, r.workers.getSleepingRings() - ringsBefore);
}

TEST (RackRender, ABlockOfCheapCopiesStaysOnTheAudioThread)
{
    // Eight copies that take next to no time: handing them to the workers would cost more than they take
    TwoLayerRack r;
    r.workers.start (3);

    std::uint64_t kernelCalls = 0;

    for (int i = 0; i < 200; ++i)
    {
        const auto midi = i == 0 ? chord ({ 48, 52, 60, 64, 67, 72 }) : juce::MidiBuffer();
        const testsupport::ScopedAllocationCounter counter;
        // Threads are running and multicore is asked for, so staying on this thread is the
        // renderer's own choice from the cost of the copies.
        r.block (midi, true);
        kernelCalls += counter.kernelCallCount();
        EXPECT_FALSE (r.renderer.didLastBlockUseWorkers()) << "block " << i;
    }

    EXPECT_EQ (r.workers.getTasksRunByWorkers(), 0u);
    EXPECT_EQ (kernelCalls, 0u); // no worker woken, nothing waited for
    // One render per block: the copy really was played each time, not skipped to keep the count of
    // kernel calls at zero.
    EXPECT_EQ (r.recorders[1][0]->blocks.load(), 200);
}

TEST (RackRender, ATransposedLayerDropsNotesPastTheTopAndReleasesWhatItStruck)
{
    TwoLayerRack r;
    auto& high = r.layers[2];
    high.settings.tr.store (12);

    r.block (chord ({ 120 }), false); // 132 is past the top: no copy hears it
    int struck = 0;

    for (auto* rec : r.recorders[2])
        struck += rec->noteOns.load();

    EXPECT_EQ (struck, 0);

    // Starts on channel 3 so that it matches the note-off below. Note 60 is struck as 60 + 12 =
    // 72.
    r.block (chord ({ 60 }, 3), false);
    // Working the note-off out from the new transposition would release 60 + 5 = 65 and leave 72
    // sounding.
    high.settings.tr.store (5); // the note-off still releases the note that was struck

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (3, 60), 0);
    r.block (off, false);

    NoteRecorder* player = nullptr;

    for (auto* rec : r.recorders[2])
        if (rec->noteOns.load() == 1)
            player = rec;

    ASSERT_NE (player, nullptr);
    EXPECT_EQ (player->lastNote.load(), 72);
    EXPECT_EQ (player->noteOffs.load(), 1);
    // -1 means that the recorder holds no note.
    EXPECT_EQ (player->held, -1);
}

TEST (RackRender, ALayerWhoseNotesAreSwitchedOffSilencesItsCopiesOnce)
{
    TwoLayerRack r;
    r.block (chord ({ 70, 72 }), false);
    r.layers[2].settings.notes.store (false);
    r.block ({}, false);

    for (auto* rec : r.recorders[2])
    {
        // The recorder packs a controller as its number times 1000 plus its value. All four copies
        // get the message, the two that held no note included.
        EXPECT_EQ (rec->lastController.load(), 123000); // CC 123, value 0
        // Reset to a value no controller message can produce, so a repeat in the next block would
        // show.
        rec->lastController.store (-1);
    }

    r.block ({}, false);

    for (auto* rec : r.recorders[2])
        EXPECT_EQ (rec->lastController.load(), -1);
}

TEST (RackRender, GlideTurnsABendOfMoreThanAStepAwayIntoTheNextNote)
{
    TwoLayerRack r;
    r.layers[2].settings.glide.store (true);
    r.block (chord ({ 70 }), false);

    NoteRecorder* player = nullptr;

    for (auto* rec : r.recorders[2])
        if (rec->noteOns.load() == 1)
            player = rec;

    ASSERT_NE (player, nullptr);

    // Bends in semitones over the source range of 48: half a step stays, 0.7 strikes the next note
    const struct
    {
        double semitones;
        int noteOns, note;
    } cases[] = { { 0.5, 1, 70 }, { 0.7, 2, 71 } };

    for (const auto& c : cases)
    {
        juce::MidiBuffer bend;
        // 8192 is the wheel's centre. Half a semitone is 0.5 / 48 * 8192, rounded to 85, and 0.7
        // is rounded to 119. The bend goes out on channel 2, where chord put the note.
        bend.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + (int) std::lround (c.semitones / 48.0 * 8192.0)), 0);
        r.block (bend, false);
        // The count runs on from the first note, so 2 means one more strike, not two. The copy
        // stays the same: the glide must not move the note to another one.
        EXPECT_EQ (player->noteOns.load(), c.noteOns) << c.semitones;
        EXPECT_EQ (player->lastNote.load(), c.note) << c.semitones;
    }
}

TEST (RackRender, SilentCopiesWithoutMidiSleepAndANoteWakesThem)
{
    TwoLayerRack r;
    // 48000 * 0.3 / 256 is 56.25, rounded up to 57 blocks. The two extra blocks below leave a
    // margin around the moment the copies fall asleep.
    const auto blocksFor300Ms = (int) std::ceil (48000.0 * 0.3 / 256.0);

    for (int i = 0; i < blocksFor300Ms + 2; ++i)
        r.block ({}, false);

    const auto before = r.recorders[2][0]->blocks.load();

    for (int i = 0; i < 10; ++i)
        r.block ({}, false);

    EXPECT_EQ (r.recorders[2][0]->blocks.load(), before);
    // No copy of either layer is rendered any more, not just the one whose blocks were counted.
    EXPECT_EQ (r.renderer.getLastTaskCount(), 0);

    r.block (chord ({ 70 }), false);
    // Only the copy that gets the note wakes; its three neighbours and the whole of layer 1 sleep
    // on.
    EXPECT_EQ (r.renderer.getLastTaskCount(), 1);
    int woken = 0;

    for (auto* rec : r.recorders[2])
        woken += rec->noteOns.load();

    EXPECT_EQ (woken, 1);
}

TEST (RackRender, NoActiveLayerStepsAsideAfterFlushingMidiLayers)
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer (layers, workers);
    renderer.prepare (256);
    std::vector<NoteRecorder*> recorders;
    // Sends the layer's notes out as MIDI from channel 15 upwards, one channel per copy, going
    // round from 16 to 1. The chord comes in on channels 2 to 4, so none of the channels expected
    // below can be left over from the input.
    layers[3].settings.midi.store (15);
    layers[3].setCopies (racktest::makeRecorders (3, recorders), 48000.0, 256, 0.0, 3.0);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi = chord ({ 60, 61, 62 });
    rack::RackBlock b;
    b.audio = &audio;
    b.midi = &midi;
    ASSERT_TRUE (renderer.render (b));

    std::set<int> channels;

    // render has rewritten this buffer in place, so it now holds what the layer sends out.
    for (const auto meta : midi)
        if (meta.getMessage().isNoteOn())
            channels.insert (meta.getMessage().getChannel());

    EXPECT_EQ (channels, (std::set<int> { 15, 16, 1 }));

    layers[3].releaseCopies();
    juce::MidiBuffer after;
    b.midi = &after;
    // No layer is active, so render returns false, yet it still has to write the note-offs first:
    // with the copies gone nothing else would end the notes sent out before.
    EXPECT_FALSE (renderer.render (b));
    EXPECT_EQ (after.getNumEvents(), 3); // an all-notes-off on each channel the layer used
}

#include "processor/rack/zones/ZoneLayout.h"

TEST (ZoneLayoutTest, CompactFusesAlignedLeavesAndRenumbersZones)
{
    rack::ZoneLayout layout;
    // The first two leaves touch at 59/60, have equal velocity ranges and belong to the same zone
    // 2, so they fuse into 0..127. The third covers the same area but belongs to zone 0 and stays
    // apart.
    layout.leaves = { { 0, 59, 1, 127 }, { 60, 127, 1, 127 }, { 0, 127, 1, 127 } };
    layout.leafZone = { 2, 2, 0 };
    layout.zones = { { 1 }, { 4 }, { 2, 3 } };
    layout.unlinked = { { 0, 0, 2 }, { 0, 2, 0 }, { 1, 1, 2 } };
    rack::compactZones (layout);
    EXPECT_EQ (layout.leaves.size(), 2u);
    EXPECT_EQ (layout.leaves[0], (rack::ZoneLeaf { 0, 127, 1, 127 }));
    EXPECT_EQ (layout.leafZone, (std::vector<int> { 1, 0 }));
    // No leaf uses zone 1, so it goes and zone 2 moves down to 1; the leaf's zone number must
    // follow.
    EXPECT_EQ (layout.zones, (std::vector<std::vector<int>> { { 1 }, { 2, 3 } }));
    // With zone 2 now 1, { 0, 0, 2 } reads { 0, 0, 1 }. { 0, 2, 0 } names the same two zones the
    // other way round and is merged into it, and { 1, 1, 2 } names the zone that went.
    EXPECT_EQ (layout.unlinked, (std::vector<rack::UnlinkedPair> { { 0, 0, 1 } }));
    // A zone without leaves gets bounds turned inside out, low above high, so nothing can fall
    // inside them.
    EXPECT_EQ (layout.zoneBounds (5), (rack::ZoneLeaf { 127, 0, 127, 1 }));
}

TEST (ZoneLayoutTest, ApplyingWritesEachListedLayerAndKeepsTheFirstEightLeavesOfAZone)
{
    std::array<rack::Rack, 8> layers;
    rack::ZoneLayout layout;
    layout.leaves = { { 0, 59, 1, 127 }, { 60, 127, 1, 64 } };
    layout.leafZone = { 0, 1 };
    // Layer 9 does not exist in an array of eight, so applying must skip it instead of writing
    // past the end.
    layout.zones = { { 1, 9 }, { 2 } };
    rack::applyZoneLayout (layout, layers.data(), 8);
    EXPECT_EQ (layers[1].settings.zhi.load(), 59);
    EXPECT_EQ (layers[1].settings.zoneCount.load(), 1);
    EXPECT_EQ (layers[2].settings.zlo.load(), 60);
    EXPECT_EQ (layers[2].settings.vhi.load(), 64);

    // Ten leaves in zone 0: the bounds cover all ten, the layer keeps the first eight. Zone 1 has none.
    rack::ZoneLayout ten;
    ten.zones = { { 3 }, { 4 } };

    for (int i = 0; i < 10; ++i)
    {
        // Leaf i covers keys 10i + 5 to 10i + 9 and velocities from 20 + i to 100 + i. The last
        // one starts at velocity 0, so it alone sets the low velocity bound, and its tops of 99
        // and 109 show that leaves past the eighth still count for the bounds.
        ten.leaves.push_back ({ i * 10 + 5, i * 10 + 9, i == 9 ? 0 : 20 + i, 100 + i });
        ten.leafZone.push_back (0);
    }

    // Narrow ranges set beforehand, so that the return to the full range is visible: a layer whose
    // zone has no leaves is opened up, not left as it was.
    layers[4].setKeyZone (40, 50);
    layers[4].setVelocityZone (30, 40);
    rack::applyZoneLayout (ten, layers.data(), 8);

    const auto& s3 = layers[3].settings;
    EXPECT_EQ (s3.zlo.load(), 5);
    EXPECT_EQ (s3.zhi.load(), 99);
    EXPECT_EQ (s3.vlo.load(), 1); // the tenth leaf's velocity 0 becomes 1
    EXPECT_EQ (s3.vhi.load(), 109);
    ASSERT_EQ (s3.zoneCount.load(), 8);
    std::uint32_t zones[8] {};
    ASSERT_EQ (layers[3].getZones (zones), 8);
    // The last leaf kept is i = 7: keys 75 to 79, velocities 27 to 107.
    EXPECT_EQ (zones[7], rack::packZone (75, 79, 27, 107));

    const auto& s4 = layers[4].settings;
    EXPECT_EQ (s4.zlo.load(), 0);
    EXPECT_EQ (s4.zhi.load(), 127);
    EXPECT_EQ (s4.vlo.load(), 1);
    EXPECT_EQ (s4.vhi.load(), 127);
    EXPECT_EQ (s4.zoneCount.load(), 0);
}

TEST (RackLayer, EachCopysPerNoteEffectFollowsItsTemplateUnlessARouteDrivesIt)
{
    rack::Rack layer;
    std::vector<racktest::NoteRecorder*> recorders;
    layer.setCopies (racktest::makeRecorders (2, recorders), 48000.0, 256, 0.0, 2.0);

    auto templateEffect = std::make_shared<racktest::NoteRecorder>();
    std::vector<std::shared_ptr<racktest::NoteRecorder>> copyEffects;
    auto effects = std::make_unique<rack::LayerEffects>();
    // An effect id and its template belong together by position, and the id is what a route names
    // in its fx field.
    effects->effectIds.push_back (2); // the third effect of the layer's chain
    effects->templates.push_back (templateEffect);
    // One chain per copy, to match the two copies given to the layer above.
    effects->copyChains.resize (2);

    for (auto& chain : effects->copyChains)
    {
        copyEffects.push_back (std::make_shared<racktest::NoteRecorder>());
        auto runner = std::make_unique<rack::EffectRunner>();
        runner->instance = copyEffects.back();
        runner->settings = std::make_shared<rack::EffectSettings>();
        chain.push_back (std::move (runner));
    }

    // Prepared before the layer takes it over; the shared pointers kept here still reach the
    // instances after the move.
    effects->prepare (256);
    layer.setEffects (std::move (effects));

    templateEffect->level->setValueNotifyingHost (0.8f);
    // Changing the template does not reach the copies by itself; this call carries the value over.
    layer.mirrorLeaderParameters();

    for (const auto& e : copyEffects)
        EXPECT_FLOAT_EQ (e->level->get(), 0.8f);

    // A route on that effect's parameter owns it: the copies keep what the route gives them.
    rack::RouteSet routes {};
    routes[0].dest = rack::Route::parameter;
    routes[0].fx = 2;
    routes[0].param = 0;
    layer.storeRouteSet (routes);
    // The copies now differ, 0.3 and 0.8, and the template is at 0.1. If mirroring ignored the
    // route, both would read 0.1 afterwards.
    copyEffects[0]->level->setValueNotifyingHost (0.3f);
    templateEffect->level->setValueNotifyingHost (0.1f);
    layer.mirrorLeaderParameters();
    EXPECT_FLOAT_EQ (copyEffects[0]->level->get(), 0.3f);
    EXPECT_FLOAT_EQ (copyEffects[1]->level->get(), 0.8f);

    // Once the route lets go the template's value reaches every copy again.
    layer.storeRouteSet (rack::RouteSet {});
    // The template has not moved since the last call, so comparing it with its own previous value
    // would not be enough: the copies have to be brought from 0.3 and 0.8 to 0.1 all the same.
    layer.mirrorLeaderParameters();

    for (const auto& e : copyEffects)
        EXPECT_FLOAT_EQ (e->level->get(), 0.1f);
}
