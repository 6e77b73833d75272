/*
 * Runs the feed that picks, block by block, between the sidechain and a shared-memory voice bus,
 * and hands the chosen audio to a recorder. The fixture opens a sender and a reader on bus 0; its
 * block() writes to the sender, sets the sidechain level and feeds once, so time advances only in
 * blocks of 512 samples. A sidechain with signal wins, holds on for a while after it falls silent,
 * and then gives way to the bus if its sender is alive. Later cases put the same choice inside a
 * whole processor and race the reader against a second process.
 */
#include "processor/plugin/voice/VoiceInputFeed.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velmora::processor;

namespace
{
// Takes the recorder's place and remembers the last block it was given. It reads channels[0][0],
// so a call needs at least one channel and one sample.
struct Pushes
{
    int calls = 0, lastChannels = 0, lastSamples = 0;
    float lastFirst = 0.0f;

    void feedBlock (const float* const* channels, int numChannels, int numSamples) noexcept
    {
        ++calls;
        lastChannels = numChannels;
        lastSamples = numSamples;
        lastFirst = channels[0][0];
    }
};

class VoiceInputFeedTest : public ::testing::Test
{
protected:
    static constexpr int n = 512;
    static constexpr double rate = 48000.0;
    // Whole blocks, rounded down: 48000 / 512 = 93.75 gives 93, and a quarter of that, 23.4, gives
    // 23. The cases below check the exact block at which each limit is reached.
    static constexpr int holdBlocks = 93; // about one second of 512-sample blocks
    static constexpr int graceBlocks = 23; // about 250 ms

    void SetUp() override
    {
        static int counter = 0;
        // Process id and counter make the shared-memory names unique, so test processes running
        // side by side don't meet on the same bus.
        VoiceBus::setNameSuffix ("_f" + juce::String ((int) getpid()) + "_" + juce::String (++counter));
        ASSERT_TRUE (sender.open (0));
        ASSERT_TRUE (reader.open (0));
        feed.prepare (n);
        sidechain.assign ((size_t) n, 0.0f);
        // Both sidechain channels point at one buffer, so a fill sets the level of both.
        pointers[0] = pointers[1] = sidechain.data();
    }

    void TearDown() override
    {
        // Has to come before the suffix is reset, so that the name still is the one this test
        // opened.
        velmora::processor::platform::SharedMemoryRegion::remove (VoiceBus::blockName (0));
        VoiceBus::setNameSuffix ({});
    }

    /** The sender writes `count` samples of value v, then one block runs with the sidechain at `level`. */
    void block (float level, int count = n, float v = 0.25f)
    {
        // A count of 0 leaves the bus untouched, which is how the cases play a sender that has
        // stopped.
        if (count > 0)
        {
            std::vector<float> samples ((size_t) count, v);
            sender.write (samples.data(), count);
        }

        std::fill (sidechain.begin(), sidechain.end(), level);
        VoiceInputView view { pointers, 2, n };
        feed.feed (reader, &view, 1, recorder, n, rate);
    }

    VoiceBus sender, reader;
    VoiceInputFeed feed;
    Pushes recorder;
    std::vector<float> sidechain;
    const float* pointers[2] {};
};

TEST_F (VoiceInputFeedTest, ASidechainWithSignalWinsAndOnePeakOfExactlyTheThresholdCountsAsSilent)
{
    block (1.0e-7f); // connects: the reader starts at the sender's newest sample
    block (1.0e-7f);
    EXPECT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus) << "silent sidechain, live sender";
    EXPECT_EQ (recorder.lastChannels, 1);
    EXPECT_EQ (recorder.lastFirst, 0.25f);

    // A peak of 1.0e-7 still counted as silence above; 2.0e-7 is over the threshold and takes the
    // voice at once, in the same block.
    block (2.0e-7f);
    EXPECT_EQ (feed.getVoiceSource(), VoiceSource::sidechain);
    EXPECT_EQ (recorder.lastChannels, 2);
    EXPECT_EQ (reader.getNumAvailable(), 0) << "the bus is flushed while the sidechain speaks";
    EXPECT_TRUE (feed.isSidechainPresent());
    EXPECT_TRUE (feed.isBusAlive());
    EXPECT_EQ (feed.getFeedBlocks(), 3);
}

TEST_F (VoiceInputFeedTest, AfterTheSidechainFallsSilentItKeepsTheVoiceForAboutASecondBeforeTheBusIsRead)
{
    block (0.5f);

    // All 93 silent blocks still belong to the sidechain; the 94th, after the loop, is the first
    // to go to the bus.
    for (int i = 0; i < holdBlocks; ++i)
    {
        block (0.0f);
        ASSERT_EQ (feed.getVoiceSource(), VoiceSource::sidechain) << "block " << i;
        ASSERT_EQ (recorder.lastChannels, 2) << "the silent sidechain keeps the recorder running";
    }

    block (0.0f);
    EXPECT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus);
    block (0.0f);
    EXPECT_EQ (recorder.lastChannels, 1);
}

TEST_F (VoiceInputFeedTest, AReaderFarBehindDropsABlockAtATimeUntilNoMoreThan4096Wait)
{
    block (0.0f); // connected: the first block starts at the newest sample
    ASSERT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus);
    const auto calls = recorder.calls;

    block (0.0f, 20000, 0.5f);
    // Worked through: 20000 waiting less 31 blocks of 512 is 4128, still above 4096, so a 32nd
    // block goes and 3616 remain. The feed then reads one block of 512, which leaves 3104.
    EXPECT_EQ (feed.getDroppedTotal(), 32 * n);
    // Taking the dropped count resets it, while the total stays as it is.
    EXPECT_EQ (feed.takeDropped(), 32 * n);
    EXPECT_EQ (feed.takeDropped(), 0);
    EXPECT_EQ (recorder.calls, calls + 1);
    EXPECT_EQ (recorder.lastSamples, n);
    EXPECT_EQ (reader.getNumAvailable(), 3616 - n);

    float sum = 0.0f;
    int count = 0;
    // The level comes as a sum and a sample count: 512 samples of 0.5 give 256.
    feed.takeLevel (sum, count);
    EXPECT_EQ (count, n) << "the connecting block read nothing";
    EXPECT_FLOAT_EQ (sum, 0.5f * (float) n);
}

TEST_F (VoiceInputFeedTest, ASenderThatStopsCountsAsGoneAfterAQuarterSecondAndItsBacklogIsDropped)
{
    block (0.0f);
    ASSERT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus);

    // 22 blocks without a write keep the bus alive; the 23rd, after the loop, ends it.
    for (int i = 0; i < graceBlocks - 1; ++i)
    {
        block (0.0f, 0);
        ASSERT_TRUE (feed.isBusAlive()) << "block " << i;
    }

    block (0.0f, 0);
    EXPECT_FALSE (feed.isBusAlive());
    EXPECT_EQ (feed.getVoiceSource(), VoiceSource::none);

    std::vector<float> late ((size_t) n, 1.0f);
    sender.write (late.data(), n);
    VoiceInputView none {};
    // The view has no channels, so only the bus can supply a voice here.
    feed.feed (reader, &none, 1, recorder, n, rate);
    EXPECT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus) << "a new sender block makes it alive again";
    EXPECT_FALSE (feed.isSidechainPresent()) << "a view without channels is no sidechain";
}
} // namespace

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"

namespace
{
TEST_F (VoiceInputFeedTest, TheProcessorsReaderFollowsTheChosenBusAndTheSavedOne)
{
    VelmoraAudioProcessor first;
    first.prepareToPlay (48000.0, 512);
    EXPECT_EQ (first.getVoiceInput().getBusReader().getBusIndex(), 0) << "a prepared processor in a host maps its bus";

    // An index beyond the last bus ends up on bus 7, the highest.
    first.setVoiceBus (12);
    EXPECT_EQ (first.getVoiceInput().getBusReader().getBusIndex(), 7);
    first.setVoiceBus (3);
    EXPECT_EQ (first.getVoiceInput().getBusReader().getBusIndex(), 3);
    EXPECT_FALSE (first.isSuspended());

    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    VelmoraAudioProcessor second;
    second.prepareToPlay (48000.0, 512);
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    // Lets the message loop run for 50 ms before the check, so that work the restored state leaves
    // to the message thread can finish.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (second.getVoiceInput().getBusReader().getBusIndex(), 3) << "a read state re-opens the reader on its bus";
    second.releaseResources();
    first.releaseResources();

    // TearDown removes the block of bus 0 only, so the two other buses opened here are removed by
    // hand.
    for (int bus : { 3, 7 })
        velmora::processor::platform::SharedMemoryRegion::remove (VoiceBus::blockName (bus));
}

TEST_F (VoiceInputFeedTest, TheProcessorsRecorderRunsOnlyWhileAVoiceInputAsksForIt)
{
    VelmoraAudioProcessor processor;
    auto& recorder = processor.getVoiceInput().getRecorder();
    std::fill (sidechain.begin(), sidechain.end(), 0.25f);
    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    const auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // The processor writes its output into the same buffer, so the input signal is filled
            // in again for each block.
            for (int c = 0; c < audio.getNumChannels(); ++c)
                juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.25f, 512);

            sender.write (sidechain.data(), 512);
            midi.clear();
            processor.processBlock (audio, midi);
        }
    };

    // Prepared and playing with a signal at the input and on the bus, nothing asked for voice input: the recorder takes no block and
    // runs no analysis
    processor.prepareToPlay (48000.0, 512);
    play (8);
    EXPECT_FALSE (recorder.isArmed());
    EXPECT_FALSE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getReadouts().getFedSamples(), 0);

    // Asked for before the host prepared the plug-in: the recorder starts with the host's rate
    VelmoraAudioProcessor early;
    // The call returns false because there is no sample rate yet, but the request is remembered:
    // prepareToPlay then arms the recorder at 44100.
    EXPECT_FALSE (early.getVoiceInput().getRecorder().startCapture (early.getSampleRate(), true));
    early.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (early.getVoiceInput().getRecorder().isArmed());
    EXPECT_TRUE (early.getVoiceInput().getRecorder().isAnalysisRunning());
    EXPECT_DOUBLE_EQ (early.getVoiceInput().getRecorder().getSampleRate(), 44100.0);
    early.releaseResources();

    // Asked for: it takes every block with analysis and follows a new rate
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    play (4);
    // Asks for three of the four blocks played, which leaves room for one that is not counted.
    EXPECT_GE (recorder.getReadouts().getFedSamples(), 3 * 512);
    EXPECT_TRUE (recorder.isAnalysisRunning());
    processor.prepareToPlay (44100.0, 512);
    EXPECT_DOUBLE_EQ (recorder.getSampleRate(), 44100.0);
    EXPECT_TRUE (recorder.isArmed());

    // Stopped: no block reaches it, and a new prepare does not start it again
    recorder.stopFeeding();
    // Taken after the stop, so an equal count after four more blocks shows that none of them was
    // fed.
    const auto fed = recorder.getReadouts().getFedSamples();
    processor.prepareToPlay (48000.0, 512);
    play (4);
    EXPECT_FALSE (recorder.isArmed());
    EXPECT_FALSE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getReadouts().getFedSamples(), fed);
    processor.releaseResources();
}
} // namespace

TEST_F (VoiceInputFeedTest, ASenderThatKeepsTheWritePositionAheadNeverMakesABlockReadMoreThanItsLength)
{
    block (0.0f);
    ASSERT_EQ (feed.getVoiceSource(), VoiceSource::voiceBus);

    // Another process of the user, racing: it keeps the write position a ring and more ahead of the reader
    velmora::processor::platform::SharedMemoryRegion raw;
    // A second mapping of the block the sender has created; the child process writes the header
    // through it.
    ASSERT_TRUE (raw.open (VoiceBus::blockName (0), VoiceBus::blockBytes,
                           velmora::processor::platform::SharedMemoryRegion::Mode::openExisting));
    auto* header = static_cast<VoiceBusHeader*> (raw.getData());
    const pid_t racer = fork();

    if (racer == 0)
    {
        // The child never leaves this loop, so it cannot run on into the rest of the test. It
        // touches nothing but atomics in the shared block.
        for (std::uint32_t k = 0;; ++k)
        {
            const auto r = __atomic_load_n (&header->readPos, __ATOMIC_ACQUIRE);
            __atomic_store_n (&header->writePos, r + 40000u + (k & 1023u), __ATOMIC_RELEASE);
            // A rising block count makes the sender look alive; without it the feed would give up
            // the bus after the grace time.
            __atomic_fetch_add (&header->senderBlockCount, (std::int64_t) 1, __ATOMIC_ACQ_REL);
        }
    }

    ASSERT_GT (racer, 0);
    const auto started = juce::Time::getMillisecondCounter();

    // Waits until the child's writes show up in the reader, for ten seconds at most.
    while (reader.getNumAvailable() < VoiceBus::ringSize && juce::Time::getMillisecondCounter() - started < 10000)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    int largest = 0;

    for (int i = 0; i < 100; ++i)
    {
        const auto before = reader.getSamplesCopied();
        // Writes nothing from the fixture's sender, so the write position is moved by the child
        // alone.
        block (0.0f, 0);
        largest = std::max (largest, (int) (reader.getSamplesCopied() - before));
        // An EXPECT rather than an ASSERT: a failed ASSERT would return from the test and leave
        // the child running.
        EXPECT_LE (recorder.lastSamples, n);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // The kill has to come before waitpid, which would otherwise wait forever for a child that
    // does not exit. The remaining checks follow once it is gone.
    kill (racer, SIGKILL);
    int status = 0;
    waitpid (racer, &status, 0);

    EXPECT_LE (largest, n) << "each block copies at most its own length out of the bus";
    EXPECT_GT (largest, 0) << "and it still reads the voice";
    EXPECT_GT (feed.getDroppedTotal(), 0) << "what runs ahead is dropped";
}
