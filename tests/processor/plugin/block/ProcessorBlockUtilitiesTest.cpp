/*
 * Tests the helpers around a block mostly on their own, without a running host: tables for held
 * keys and recording voices, text and range rules, the MIDI monitor's FIFO and the click and
 * timing statistics. The monitor and the statistics are filled by the audio thread and read
 * elsewhere, so their tests follow that exchange in order: enable, capture or run a block, read,
 * hand back. Here one thread plays both parts, which makes each interleaving repeatable.
 * Allocation counters guard the operations that run inside a block, and a few tests use a full
 * processor to check that the helpers are wired in.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "processor/plugin/block/BlockStatistics.h"
#include "processor/plugin/midi/MidiMonitorTap.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"

#include <cmath>
#include <vector>

using namespace velmora::processor;

// The block's small utilities: held keys, recording voices, lane names, the pitch-bend range, the MIDI
// monitor tap and the block statistics.

namespace
{
/** Runs one block of a 440 Hz full-scale sine through the statistics, starting at sample start; jumpAt >= 0
    puts -1 at that sample of the block.
*/
void runSineBlock (BlockStatistics& stats, int start, int blockSize, int jumpAt = -1)
{
    juce::AudioBuffer<float> audio (1, blockSize);

    // The phase goes on from start, so blocks run one after another join smoothly and a block
    // border is not taken for a click.
    for (int i = 0; i < blockSize; ++i)
        audio.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (start + i) / 48000.0));

    if (jumpAt >= 0)
        audio.setSample (0, jumpAt, -1.0f);

    // The block is measured over the life of this object, so it has to be created after the buffer
    // is filled; the measurement is complete when the function returns.
    const BlockStats scope (stats, audio, 48000.0, true);
}
} // namespace

TEST (ProcessorBlockUtilities, ClicksAreFoundOnlyWhereTheSignalJumps)
{
    // -1 is the control run with a clean sine; 200 puts the jump at that sample of one block.
    for (const auto jump : { -1, 200 })
    {
        BlockStatistics stats;
        stats.setEnabled (true);
        // Comes before the first block on purpose: the record made in block 3 must not show it.
        stats.noteEvent (0x90, 60, 100);

        for (int block = 0; block < 8; ++block)
            runSineBlock (stats, block * 512, 512, block == 3 ? jump : -1);

        if (jump < 0)
        {
            EXPECT_EQ (stats.getClickRecordCount(), 0);
            EXPECT_EQ (stats.clicks.load(), 0);
        }
        else
        {
            ASSERT_EQ (stats.getClickRecordCount(), 1);
            const auto& record = stats.getClickRecord (0);
            // Counted from the start of its block: 200, not 3 * 512 + 200 = 1736.
            EXPECT_EQ (record.sampleIndex, jump);
            EXPECT_EQ (record.blockSize, 512);
            EXPECT_TRUE (record.playing);
            // The record keeps a short stretch of signal with the jumping sample at index 4.
            EXPECT_EQ (record.samples[4], -1.0f);
            EXPECT_EQ (record.eventCount, 0) << "each block starts with no events";
            // At least one: the signal leaps to -1 and back again, and the test leaves open how
            // many clicks that counts as, while the record count must be one.
            EXPECT_GE (stats.clicks.load(), 1);
        }

        EXPECT_NEAR (stats.peakMagnitude.load(), 1.0f, 1.0e-3f);
        EXPECT_EQ (stats.blocksTimed.load(), 8);
        EXPECT_EQ (stats.lastBlockSize.load(), 512);
    }
}

TEST (ProcessorBlockUtilities, StatisticsTimeBlocksOfSixteenSamplesOrMoreAndOnlyWhileOn)
{
    BlockStatistics stats;
    // Nothing is enabled yet, so this block must leave no trace.
    runSineBlock (stats, 0, 64);
    EXPECT_EQ (stats.blocksTimed.load(), 0);

    stats.setEnabled (true);
    runSineBlock (stats, 0, 15);
    EXPECT_EQ (stats.blocksTimed.load(), 0);
    runSineBlock (stats, 0, 16);
    runSineBlock (stats, 0, 64);
    // Two of the four blocks so far count: the first ran while off, and the one of 15 samples was
    // too short. The minimum of 16 confirms that the short one left no mark.
    EXPECT_EQ (stats.blocksTimed.load(), 2);
    EXPECT_EQ (stats.minBlockSize.load(), 16);
    EXPECT_GE (stats.maxBlockMs.load(), 0.0);
    EXPECT_LE (stats.load.load(), BlockStatistics::maxLoad);

    stats.reset();
    EXPECT_EQ (stats.blocksTimed.load(), 0);
    EXPECT_EQ (stats.getClickRecordCount(), 0);
}

TEST (ProcessorBlockUtilities, HeldKeysCountEachKeyOnce)
{
    HeldKeyTable keys;
    EXPECT_FALSE (keys.anyKeyHeld());

    keys.holdKey (60, 3);
    keys.holdKey (60, 4);
    // Keys outside 0 to 127 are ignored, so 128 and -1 add nothing to the count and write nowhere.
    keys.holdKey (128, 1);
    keys.holdKey (-1, 1);
    EXPECT_EQ (keys.heldCount, 1);
    // Holding a held key again replaces its cue, here 3 by 4, and leaves the count at 1.
    EXPECT_EQ (keys.heldCue[60], 4);
    EXPECT_TRUE (keys.anyKeyHeld());

    // True only for a key that was held, so a second release or a key out of range cannot push the
    // count below zero.
    EXPECT_TRUE (keys.releaseKey (60));
    EXPECT_FALSE (keys.releaseKey (60));
    EXPECT_FALSE (keys.releaseKey (200));
    EXPECT_FALSE (keys.anyKeyHeld());

    keys.holdKey (10, 0);
    keys.latchedKey = 10;
    keys.keyDown[10] = 1;
    keys.resetHeldKeys();
    EXPECT_EQ (keys.heldCount, 0);
    // -1 means no cue, since 0 is a valid one: key 10 was held with cue 0.
    EXPECT_EQ (keys.heldCue[10], -1);
    EXPECT_EQ (keys.keyDown[10], 0);
    EXPECT_EQ (keys.latchedKey, -1);
}

TEST (ProcessorBlockUtilities, RecordingVoicesAreFoundByChannelKeyAndStart)
{
    RecordingVoices slots;
    slots.reserve (64);

    for (int i = 0; i < RecordingVoices::numVoices; ++i)
    {
        auto* slot = slots.findFreeRecordingVoice();
        // Free voices are handed out in index order, and a voice counts as taken once active is
        // set.
        ASSERT_EQ (slot, &slots[i]);
        slot->active = true;
        slot->channel = 2 + i % 2;
        slot->key = 40 + i;
        // Voice 5 starts later than all the others, so the latest voice of channel 3 is not the
        // one with the highest index.
        slot->startBeat = i == 5 ? 100.0 : (double) i;
        slot->pressurePoints.push_back ({});
    }

    EXPECT_EQ (slots.findFreeRecordingVoice(), nullptr);
    EXPECT_EQ (slots.findRecordingVoice (3, 41), &slots[1]);
    // Channel and key must both match: key 41 belongs to voice 1, which is on channel 3.
    EXPECT_EQ (slots.findRecordingVoice (2, 41), nullptr);
    EXPECT_EQ (slots.findLatestRecordingVoice (3), &slots[5]);
    // Channel 2 has the even voices, whose start beats rise with the index, so the last even one
    // wins.
    EXPECT_EQ (slots.findLatestRecordingVoice (2), &slots[30]);
    EXPECT_EQ (slots.findLatestRecordingVoice (9), nullptr);

    {
        // Clearing has to work inside a block, so it must not allocate even though the voice holds
        // curve points.
        testsupport::ScopedAllocationCounter counter;
        RecordingVoices::clearRecordingVoice (slots[7]);
        EXPECT_EQ (counter.count(), 0u);
    }

    EXPECT_FALSE (slots[7].active);
    EXPECT_TRUE (slots[7].pressurePoints.empty());
    EXPECT_EQ (slots.findFreeRecordingVoice(), &slots[7]);
}

TEST (ProcessorBlockUtilities, LaneNamesAreTrimmedAndCutToTwentyFourCharacters)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;

    // Trimming comes before the cut: cutting to 24 characters first would spend three on the
    // leading spaces and leave only the 21 letters up to u.
    p.setLaneName (1, "   abcdefghijklmnopqrstuvwxyz0123456789   ");
    EXPECT_EQ (p.getLaneName (1), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ (p.getSettings().getText (&InstanceSettings::lnPress), "abcdefghijklmnopqrstuvwx");

    p.setLaneName (3, " Pan ");
    EXPECT_EQ (p.getLaneName (3), "Pan");

    p.setLaneName (4, "ignored");
    p.setLaneName (-1, "ignored");
    // Lanes outside the valid range are ignored on write and read as empty. Lane 0 is checked too,
    // so the write to -1 did not land there.
    EXPECT_EQ (p.getLaneName (4), "");
    EXPECT_EQ (p.getLaneName (0), "");
}

TEST (ProcessorBlockUtilities, PitchBendRangeFallsBackToFortyEight)
{
    struct Case
    {
        // An override above 0 wins. Otherwise mode 1 takes the mono range and mode 0 the mpe
        // range, and a chosen range of 0 gives 48: with mode 1 and mono 0 the result is 48, not
        // the mpe value 24.
        int overrideRange, mode, mono, mpe, expected;
    };

    for (const auto c : { Case { 0, 0, 2, 0, 48 }, Case { 0, 0, 2, 24, 24 }, Case { 0, 1, 2, 24, 2 },
                          Case { 0, 1, 0, 24, 48 }, Case { 12, 1, 2, 24, 12 }, Case { -3, 0, 2, 96, 96 } })
        EXPECT_EQ (blockutil::effectivePitchBendRange (c.overrideRange, c.mode, c.mono, c.mpe), c.expected);

    proctest::ProcessorRig rig;
    auto& s = rig.processor->getSettings();
    s.midiOutputMode.store (0);
    s.mpePitchBendRange.store (0);
    EXPECT_EQ (rig.processor->effectivePitchBendRange(), 48);
}

TEST (ProcessorBlockUtilities, SmallProcessorOperations)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;

    std::atomic<float> peak { 1.0f };
    // Writes only upwards: 0.5 leaves 1.0 alone, 2.5 replaces it.
    blockutil::raiseToMax (peak, 0.5f);
    EXPECT_EQ (peak.load(), 1.0f);
    blockutil::raiseToMax (peak, 2.5f);
    EXPECT_EQ (peak.load(), 2.5f);

    // Cleared first, so a request seen later must come from setSoloCount.
    p.getNoteEngine().retriggerRequest.store (false);
    p.setSoloCount (2, false);
    EXPECT_EQ (p.getNoteEngine().soloCount.load(), 2);
    EXPECT_FALSE (p.getNoteEngine().retriggerRequest.load());
    p.setSoloCount (0, true);
    EXPECT_TRUE (p.getNoteEngine().retriggerRequest.load());

    EXPECT_TRUE (VelmoraAudioProcessorTestAccess::dedupLeftOutputUnchanged (p));
    EXPECT_EQ (VelmoraAudioProcessorTestAccess::patternChannelOverride (p), 0);
}

TEST (ProcessorBlockUtilities, MonitorTapCopiesShortEventsWithTimesAndChannelTags)
{
    MidiMonitorTap tap;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 90), 5);
    midi.addEvent (juce::MidiMessage::controllerEvent (4, 7, 100), 9);
    midi.addEvent (juce::MidiMessage::midiClock(), 10);
    const juce::uint8 sysex[] = { 1, 2, 3, 4 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, 4), 11);

    // Events that arrive while the tap is off are dropped, not queued for later.
    tap.captureEvents (midi, 0);
    EXPECT_EQ (tap.getNumReady(), 0) << "off until enabled";

    tap.setEnabled (true);
    // Moves the tap's sample clock, which is added to the event's place in the block: 1000 + 5 =
    // 1005 for the note-on.
    tap.advance (1000);

    // Indexed by MIDI channel 1 to 16 directly, hence 17 entries with index 0 unused. The two
    // value ranges do not overlap, so a tag shows which table it came from.
    std::array<std::uint8_t, 17> tags {}, alternative {};

    for (int i = 0; i < 17; ++i)
    {
        tags[(size_t) i] = (std::uint8_t) i;
        alternative[(size_t) i] = (std::uint8_t) (100 + i);
    }

    {
        testsupport::ScopedAllocationCounter counter;
        tap.captureEvents (midi, 1, tags.data(), alternative.data());
        EXPECT_EQ (counter.count(), 0u);
    }

    std::array<MidiMonitorTap::Entry, 8> read;
    ASSERT_EQ (tap.read (read.data(), 8), 3) << "the system exclusive message is longer than three bytes";

    EXPECT_EQ (read[0].time, 1005);
    EXPECT_EQ (read[0].source, 1);
    // 0x90 for note-on plus channel 3 counted from zero.
    EXPECT_EQ (read[0].status, 0x92);
    EXPECT_EQ (read[0].data1, 60);
    EXPECT_EQ (read[0].data2, 90);
    EXPECT_EQ (read[0].channelTag, 3) << "a channel with a note-on keeps the given table";

    EXPECT_EQ (read[1].time, 1009);
    // Channel 4 has a controller but no note-on in this block, so its tag is alternative[4] = 100
    // + 4.
    EXPECT_EQ (read[1].channelTag, 104) << "a channel without one takes the alternative";

    EXPECT_EQ (read[2].status, 0xF8);
    EXPECT_EQ (read[2].data1, 0);
    // A clock message belongs to no channel, so neither table applies; its missing data bytes read
    // as 0.
    EXPECT_EQ (read[2].channelTag, MidiMonitorTap::noChannelTag);

    // A full FIFO stops the block's copy.
    juce::MidiBuffer many;

    for (int i = 0; i < MidiMonitorTap::capacity + 10; ++i)
        many.addEvent (juce::MidiMessage::controllerEvent (1, 1, i & 0x7F), 0);

    tap.captureEvents (many, 0);
    // The earlier read emptied the FIFO, and it holds one entry less than its capacity, so the
    // last 11 events are dropped rather than overwriting older ones.
    EXPECT_EQ (tap.getNumReady(), MidiMonitorTap::capacity - 1);
}

TEST (ProcessorBlockUtilities, ProcessorFeedsTheTapWithItsOutputAndItsSampleClock)
{
    proctest::ProcessorRig rig;
    rig.processor->getEditorSide().getMidiMonitor().setEnabled (true);
    VelmoraAudioProcessorTestAccess::blockStatistics (*rig.processor).setEnabled (true);

    for (int block = 0; block < 10; ++block)
        rig.run (block == 4 ? proctest::messages ({ juce::MidiMessage::controllerEvent (1, 64, 127) })
                            : juce::MidiBuffer());

    auto& tap = rig.processor->getEditorSide().getMidiMonitor();
    // Ten blocks of 64 samples; the clock runs on through blocks without events.
    EXPECT_EQ (tap.getSampleCount(), 640);

    std::vector<MidiMonitorTap::Entry> entries ((size_t) tap.getNumReady());
    tap.read (entries.data(), (int) entries.size());
    EXPECT_FALSE (entries.empty());

    bool sustainSeen = false;

    for (const auto& e : entries)
        if (e.status == 0xB0 && e.data1 == 64)
            sustainSeen = sustainSeen || e.time == 4 * 64;

    EXPECT_TRUE (sustainSeen) << "the input passes through to the output";
    EXPECT_EQ (VelmoraAudioProcessorTestAccess::blockStatistics (*rig.processor).blocksTimed.load(), 10);
}

// The message thread reads the click records once a second and hands back what it read: a click the audio thread
// records between that read and the hand-back is reported once, at the next read, and no record twice
TEST (ProcessorBlockUtilities, AClickRecordedWhileTheRecordsAreReadIsReportedOnceLater)
{
    BlockStatistics stats;
    stats.setEnabled (true);
    runSineBlock (stats, 0, 512, 100);

    // The message thread reads one record; a second click comes before it hands that one back
    const int read = stats.getClickRecordCount();
    ASSERT_EQ (read, 1);
    EXPECT_EQ (stats.getClickRecord (0).sampleIndex, 100);
    runSineBlock (stats, 512, 512, 300);
    // Only asks for the removal of the records that were read. The list itself changes in the next
    // block, so the audio thread alone edits it and the second click cannot be lost.
    stats.clearClickRecords (read);
    EXPECT_TRUE (stats.isClickHandBackPending());

    // The next block takes the hand-back: the second click alone remains, at the front
    runSineBlock (stats, 1024, 512);
    EXPECT_FALSE (stats.isClickHandBackPending());
    ASSERT_EQ (stats.getClickRecordCount(), 1);
    // 300 without an entry for 100: the record already read was removed from the front and the
    // newer one moved up.
    EXPECT_EQ (stats.getClickRecord (0).sampleIndex, 300);

    // Handed back too, the records are gone; a hand-back of none changes nothing
    stats.clearClickRecords (1);
    runSineBlock (stats, 1536, 512);
    EXPECT_EQ (stats.getClickRecordCount(), 0);
    stats.clearClickRecords (0);
    EXPECT_FALSE (stats.isClickHandBackPending());

    // reset drops a pending hand-back with the records
    runSineBlock (stats, 2048, 512, 50);
    stats.clearClickRecords (1);
    stats.reset();
    EXPECT_FALSE (stats.isClickHandBackPending());
    EXPECT_EQ (stats.getClickRecordCount(), 0);
}
