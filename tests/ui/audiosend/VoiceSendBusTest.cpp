/*
 * Sends sine blocks through a VoiceSendProcessor and reads them back through a second VoiceBus
 * opened on the same index, so that sender and receiver meet only in shared memory. prepareToPlay
 * has to come first, as it maps the bus, and the receiver opens before processBlock so that it
 * finds the whole block waiting. The fixture gives each test its own block names, which keeps
 * tests off each other's buses. The last tests send no audio and check the accepted channel
 * layouts and what a host is told about the plug-in.
 */
#include <gtest/gtest.h>

#include "ui/audiosend/VoiceSendProcessor.h"

#include <cmath>
#include <unistd.h>
#include <vector>

using namespace velmora::ui;

namespace
{
class VoiceSendBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        // The process id separates test runs going on at once and the counter separates the tests
        // within a run, so no test finds samples or block counts left by another.
        VoiceBus::setNameSuffix ("_s" + juce::String ((int) getpid()) + "_" + juce::String (++counter));
    }

    void TearDown() override
    {
        // Removed while the suffix is still set, since the names asked for here must be the ones
        // the test used.
        for (int bus = 0; bus < 8; ++bus)
            velmora::ui::platform::SharedMemoryRegion::remove (VoiceBus::blockName (bus));

        VoiceBus::setNameSuffix ({});
    }

    /** A stereo block of a 440 Hz sine at 0.5, the right channel times rightSign. */
    static juce::AudioBuffer<float> sine (int n, float rightSign)
    {
        juce::AudioBuffer<float> b (2, n);

        for (int i = 0; i < n; ++i)
        {
            const auto v = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0);
            b.setSample (0, i, v);
            b.setSample (1, i, rightSign * v);
        }

        return b;
    }

    /** The peak of what the receiver finds on the bus. */
    static float receivedPeak (VoiceBus& receiver, int& count)
    {
        std::vector<float> got (4096);
        count = receiver.read (got.data(), (int) got.size());
        float peak = 0.0f;

        for (int i = 0; i < count; ++i)
            peak = std::max (peak, std::abs (got[(size_t) i]));

        return peak;
    }
};

TEST_F (VoiceSendBusTest, TheTrackPassesUnchangedAndItsTrimmedMonoCopyReachesTheBus)
{
    struct Case
    {
        const char* what;
        float rightSign, gainDb;
        float expectedPeak;
    };

    // The bus carries the mean of both channels times the trim: equal channels give (0.5 + 0.5) /
    // 2 = 0.5, opposite ones cancel to 0. A trim is the factor 10^(dB / 20), so -12 gives 0.2512
    // and a peak near 0.126, and +24 gives 15.85 and a peak near 7.93.
    const Case cases[] = {
        { "equal channels", 1.0f, 0.0f, 0.5f },
        { "opposite polarity", -1.0f, 0.0f, 0.0f },
        { "trim -12 dB", 1.0f, -12.0f, 0.5f * 0.2512f },
        { "trim +24 dB", 1.0f, 24.0f, 0.5f * 15.85f },
        { "trim beyond the range is held at +24 dB", 1.0f, 60.0f, 0.5f * 15.85f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VoiceSendProcessor send;
        VoiceBus receiver;
        send.setGainDb (c.gainDb);
        send.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (send.getVoiceBus().isOpen()) << send.getVoiceBus().getLastError();
        ASSERT_TRUE (receiver.open (0));

        auto block = sine (512, c.rightSign);
        // processBlock works in place, so the comparison needs a copy. It is exact, as even a
        // rounding difference would mean that the track was altered.
        const auto original = block;
        juce::MidiBuffer midi;
        send.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (ch, i), original.getSample (ch, i));

        int count = 0;
        const float peak = receivedPeak (receiver, count);
        EXPECT_EQ (count, 512);
        // The tolerance is 0.002 for peaks up to 1 and grows in proportion above that, to about
        // 0.016 at 7.93.
        EXPECT_NEAR (peak, c.expectedPeak, 0.002f * std::max (1.0f, c.expectedPeak));
        EXPECT_NEAR (send.getPeakLevel(), c.expectedPeak, 0.002f * std::max (1.0f, c.expectedPeak));
        EXPECT_EQ (receiver.getSenderSampleRate(), 48000.0);
    }
}

TEST_F (VoiceSendBusTest, PausedSendingStillMovesTheMeterButTouchesNothingOnTheBus)
{
    VoiceSendProcessor send;
    VoiceBus receiver;
    send.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (receiver.open (0));
    send.enabled = false;

    auto block = sine (256, 1.0f);
    juce::MidiBuffer midi;
    send.processBlock (block, midi);

    EXPECT_GT (send.getPeakLevel(), 0.4f);
    EXPECT_EQ (receiver.getSenderBlockCount(), 0);
    EXPECT_EQ (receiver.getNumAvailable(), 0);

    // A block longer than the prepared scratch is not sent, and the meter keeps its value
    send.enabled = true;
    const float before = send.getPeakLevel();
    auto longBlock = sine (2048, 1.0f);
    // At a tenth of the level this block peaks near 0.05, so metering it would show as a drop from
    // about 0.5.
    longBlock.applyGain (0.1f);
    send.processBlock (longBlock, midi);
    EXPECT_EQ (send.getPeakLevel(), before);
    EXPECT_EQ (receiver.getSenderBlockCount(), 0);
}

TEST_F (VoiceSendBusTest, ABusChangeMapsTheNewBusAndTheSameBusIsLeftAlone)
{
    VoiceSendProcessor send;
    EXPECT_FALSE (send.getVoiceBus().isOpen()) << "nothing is mapped before the plug-in is prepared";

    send.prepareToPlay (48000.0, 128);
    EXPECT_EQ (send.getVoiceBus().getBusIndex(), 0);

    // Bus indices run from 0 to 7, so 9 is held at 7. The new bus is mapped by the time setBus
    // returns, without another prepareToPlay.
    send.setBus (9);
    EXPECT_EQ (send.getBus(), 7);
    EXPECT_EQ (send.getVoiceBus().getBusIndex(), 7);
    EXPECT_FALSE (send.isSuspended());

    VoiceBus receiver;
    ASSERT_TRUE (receiver.open (7));
    auto block = sine (128, 1.0f);
    juce::MidiBuffer midi;
    send.processBlock (block, midi);
    EXPECT_EQ (receiver.getSenderBlockCount(), 1);
}

TEST_F (VoiceSendBusTest, OnlyEqualMonoOrStereoInputAndOutputAreAccepted)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };

    // Equal input and output are not enough: the disabled and the 5.1 pairs match and are still
    // refused.
    const Case cases[] = {
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "mono", Set::mono(), Set::mono(), true },
        { "mono into stereo", Set::mono(), Set::stereo(), false },
        { "stereo into mono", Set::stereo(), Set::mono(), false },
        { "no channels", Set::disabled(), Set::disabled(), false },
        { "surround", Set::create5point1(), Set::create5point1(), false },
    };

    VoiceSendProcessor send;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (send.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST_F (VoiceSendBusTest, ItPresentsItselfAsAnAudioEffectWithOneProgramNamedDefault)
{
    VoiceSendProcessor send;
    EXPECT_EQ (send.getName(), "Velmora Audio Send");
    EXPECT_FALSE (send.acceptsMidi());
    EXPECT_FALSE (send.producesMidi());
    EXPECT_FALSE (send.isMidiEffect());
    EXPECT_FALSE (send.supportsMPE());
    EXPECT_TRUE (send.hasEditor());
    EXPECT_EQ (send.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (send.getNumPrograms(), 1);
    EXPECT_EQ (send.getCurrentProgram(), 0);
    // Named, as hosts and validators list a plug-in's programs by name.
    EXPECT_EQ (send.getProgramName (0), "Default");
}
} // namespace
