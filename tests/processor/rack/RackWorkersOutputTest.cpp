// The rack's output on the worker pool against the audio thread alone: every block's samples the same, bit for
// bit, whatever the number of workers.

#include "support/RackSynthCopies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
/** The notes of block i: chords that start, end and overlap, a bend and a controller now and then. */
juce::MidiBuffer notesOfBlock (int i)
{
    juce::MidiBuffer m;

    if (i == 0)
        for (int ch = 2; ch <= 5; ++ch)
            m.addEvent (juce::MidiMessage::noteOn (ch, 48 + ch * 3, (juce::uint8) 100), ch * 7);

    if (i == 20)
    {
        m.addEvent (juce::MidiMessage::pitchWheel (3, 10000), 5);
        m.addEvent (juce::MidiMessage::controllerEvent (2, 1, 90), 9);
    }

    if (i == 30)
    {
        m.addEvent (juce::MidiMessage::noteOff (2, 54), 3);
        m.addEvent (juce::MidiMessage::noteOff (4, 60), 40);
    }

    if (i == 45)
        for (int ch = 6; ch <= 8; ++ch)
            m.addEvent (juce::MidiMessage::noteOn (ch, 40 + ch * 5, (juce::uint8) (60 + ch * 5)), ch * 11);

    return m;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;

    return true;
}
} // namespace

TEST (RackWorkersOutput, EveryBlockOnTheWorkersEqualsTheAudioThreadAloneBitForBit)
{
    constexpr int blocks = 90, blockSize = 128;

    for (const int workerCount : { 1, 2, 4, 7 })
    {
        racktest::SynthRack alone (0, blockSize), pool (workerCount, blockSize);
        int blocksOnWorkers = 0;

        for (int i = 0; i < blocks; ++i)
        {
            auto a = notesOfBlock (i), p = notesOfBlock (i);
            alone.block (false, a);
            pool.block (true, p);
            blocksOnWorkers += pool.renderer.didLastBlockUseWorkers() ? 1 : 0;
            ASSERT_TRUE (sameSamples (alone.audio, pool.audio)) << workerCount << " workers, block " << i;
        }

        // On a loaded machine the audio thread may have taken every task itself so far (it runs what no worker
        // has picked up): the held notes play on until a worker has run one, compared the same way
        for (int i = blocks; i < blocks + 4000 && pool.workers.getTasksRunByWorkers() == 0u; ++i)
        {
            auto a = notesOfBlock (i), p = notesOfBlock (i);
            alone.block (false, a);
            pool.block (true, p);
            ASSERT_TRUE (sameSamples (alone.audio, pool.audio)) << workerCount << " workers, block " << i;
            std::this_thread::yield();
        }

        // The copies are heavy enough for the pool to take them, and workers ran some: the comparison is of real
        // batches.
        EXPECT_GT (blocksOnWorkers, 0) << workerCount << " workers";
        EXPECT_GT (pool.workers.getTasksRunByWorkers(), 0u) << workerCount << " workers";
        EXPECT_GT (alone.audio.getMagnitude (0, 0, blockSize), 0.0f);
    }
}

TEST (RackWorkersOutput, ARackTooSmallForThePoolRendersAloneAndEveryRackSoundsTheSameEitherWay)
{
    // The pool is judged by the work a block holds: its copies times its length at the cost measured. A few copies
    // at short blocks hold too little to pay for waking a worker and render on the audio thread by themselves once
    // the first blocks (the notes' starts) are past; the full rack at long blocks goes to the workers (on a loaded
    // machine at least while it tries them). Either way the samples are those of the audio thread alone.
    struct Case
    {
        int layers, copies, blockSize;
        bool onWorkers;
    };

    for (const auto& c : { Case { 1, 2, 64, false }, Case { 2, 2, 32, false }, Case { 8, 4, 512, true } })
    {
        racktest::SynthRack alone (0, c.blockSize, c.layers, c.copies), pool (4, c.blockSize, c.layers, c.copies);
        constexpr int settled = 30, blocks = 90;
        int blocksOnWorkers = 0;
        std::uint64_t tasksOnWorkersBefore = 0;

        for (int i = 0; i < blocks; ++i)
        {
            if (i == settled)
                tasksOnWorkersBefore = pool.workers.getTasksRunByWorkers();

            auto a = notesOfBlock (i), p = notesOfBlock (i);
            alone.block (false, a);
            pool.block (true, p);
            blocksOnWorkers += (i >= settled || c.onWorkers) && pool.renderer.didLastBlockUseWorkers() ? 1 : 0;
            ASSERT_TRUE (sameSamples (alone.audio, pool.audio))
                << c.layers << "x" << c.copies << " at " << c.blockSize << ", block " << i;
        }

        EXPECT_GT (alone.audio.getMagnitude (0, 0, c.blockSize), 0.0f);

        if (c.onWorkers)
        {
            EXPECT_GT (blocksOnWorkers, 0) << c.layers << "x" << c.copies << " at " << c.blockSize;
        }
        else
        {
            EXPECT_EQ (blocksOnWorkers, 0) << c.layers << "x" << c.copies << " at " << c.blockSize;
            EXPECT_EQ (pool.workers.getTasksRunByWorkers(), tasksOnWorkersBefore);
        }
    }
}
