#include "ui/editor/devices/AudioFeedbackDetector.h"
#include "engine/voice/VoiceBus.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/FeedbackHistory.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/VoiceBusTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"

#include <gtest/gtest.h>

#include <vector>

using velmora::processor::FeedbackHistory;

namespace
{
/** Fills a history with `entries` entries of noise as output, the voice input being the output `delaySamples`
    samples earlier times `inputGain` (silent where a side's gain is 0), in blocks of 512. */
void fillFeedbackHistory (FeedbackHistory& history, int entries, int delaySamples, float inputGain,
                          float outputGain = 1.0f)
{
    const int total = entries * FeedbackHistory::decimation;
    juce::Random random (42);
    std::vector<float> output ((size_t) total);

    for (auto& sample : output)
        sample = (random.nextFloat() * 2.0f - 1.0f) * outputGain;

    std::vector<float> input ((size_t) total, 0.0f);

    for (int i = delaySamples; i < total; ++i)
        input[(size_t) i] = output[(size_t) (i - delaySamples)] * inputGain;

    history.prepare (512);

    for (int start = 0; start < total; start += 512)
    {
        const int n = std::min (512, total - start);
        history.addInput (input.data() + start, n);
        history.addOutput (output.data() + start, n);
    }
}

float similarityOf (const FeedbackHistory& history, int* lag = nullptr)
{
    return AudioFeedbackDetector::findSimilarity (history.getInputRing().data(), history.getOutputRing().data(),
                                                  FeedbackHistory::ringSize, history.getCount(), lag);
}
} // namespace

TEST (AudioFeedbackDetector, OutputComingBackDelayedByFortyEightTimesMSamplesPeaksAtLagThreeM)
{
    for (const int m : { 0, 1, 7, 100, 300 })
    {
        auto history = std::make_unique<FeedbackHistory>();
        fillFeedbackHistory (*history, 3000, 48 * m, 1.0f);
        int lag = -1;
        const float best = similarityOf (*history, &lag);
        EXPECT_EQ (lag, 3 * m) << m;
        EXPECT_GT (best, 0.95f) << m;
    }
}

TEST (AudioFeedbackDetector, SilenceShortHistoryAndUnrelatedSignalsFindNoLoop)
{
    struct Case
    {
        const char* name;
        int entries;
        float inputGain, outputGain;
        float maxSimilarity;
    };

    const Case cases[] = {
        { "silent input", 3000, 0.0f, 1.0f, 0.0f },
        { "silent output", 3000, 1.0f, 0.0f, 0.0f },
        { "1932 entries", 1932, 1.0f, 1.0f, 0.0f },
        { "quiet below the energy floor", 3000, 1.0e-4f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto history = std::make_unique<FeedbackHistory>();
        fillFeedbackHistory (*history, c.entries, 0, c.inputGain, c.outputGain);
        EXPECT_LE (similarityOf (*history), c.maxSimilarity) << c.name;
    }

    // Noise on each side that is not the other's: far below the threshold
    auto history = std::make_unique<FeedbackHistory>();
    history->prepare (512);
    juce::Random a (1), b (2);
    std::vector<float> in (512), out (512);

    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            in[(size_t) i] = a.nextFloat() - 0.5f;
            out[(size_t) i] = b.nextFloat() - 0.5f;
        }

        history->addInput (in.data(), 512);
        history->addOutput (out.data(), 512);
    }

    EXPECT_LT (similarityOf (*history), AudioFeedbackDetector::threshold);
}

TEST (AudioFeedbackDetector, InvertedPolarityStillCountsAsALoop)
{
    auto history = std::make_unique<FeedbackHistory>();
    fillFeedbackHistory (*history, 3000, 480, -0.5f);
    EXPECT_GT (similarityOf (*history), 0.95f);
}

TEST (AudioFeedbackDetector, ASustainedLoopWarnsOnEveryTwentiethRunAndNotBetweenRuns)
{
    auto history = std::make_unique<FeedbackHistory>();
    fillFeedbackHistory (*history, 3000, 0, 1.0f);
    AudioFeedbackDetector detector;
    std::vector<int> warnedTicks;

    for (int tick = 1; tick <= 45 * 30; ++tick)
        if (detector.tick (*history))
            warnedTicks.push_back (tick);

    // Runs 1, 21 and 41: the cooldown of 20 runs counts down from the run after a warning
    EXPECT_EQ (warnedTicks, (std::vector<int> { 30, 21 * 30, 41 * 30 }));
}

TEST (AudioFeedbackDetector, TooLittleHistoryNeverWarns)
{
    auto history = std::make_unique<FeedbackHistory>();
    fillFeedbackHistory (*history, 1932, 0, 1.0f);
    AudioFeedbackDetector detector;

    for (int tick = 0; tick < 90; ++tick)
        EXPECT_FALSE (detector.tick (*history));
}

//==============================================================================
using AudioFeedbackWindow = editortest::EditorFixture;

TEST_F (AudioFeedbackWindow, TheWindowShowsTheLoopToastOnceASecondOfTicksFindsItsOwnOutput)
{
    fillFeedbackHistory (processor.getVoiceInput().getFeedbackHistory(), 3000, 96, 0.8f);

    for (int tick = 0; tick < 29; ++tick)
        editor->runTimerTick();

    EXPECT_FALSE (
        toasts.contains (juce::String (AudioFeedbackDetector::toastTitle) + "|" + AudioFeedbackDetector::toastText));
    editor->runTimerTick();
    EXPECT_TRUE (
        toasts.contains (juce::String (AudioFeedbackDetector::toastTitle) + "|" + AudioFeedbackDetector::toastText))
        << toasts.joinIntoString ("\n");
    EXPECT_EQ (juce::String (AudioFeedbackDetector::toastText),
               "The audio reaching Velmora is its OWN output. Velmora FX is probably on the master bus - move it to "
               "the mic track only.");
}

//==============================================================================
namespace
{
/** A window in a host with voice input on, whose output an Audio Send on bus A carries back (or not). */
struct AudioFeedbackSend : editortest::EditorFixture
{
    testsupport::ScopedVoiceBusNames busNames;

    /** Plays `blocks` blocks of a test tone; with sendOutput, the Audio Send writes each block's output to the bus,
        as it does on the master bus, else it writes silence. Then runs 30 timer ticks. */
    void playThroughTheSend (bool sendOutput, int blocks)
    {
        constexpr double rate = 48000.0;
        // The send's copy comes back one block later: 480 samples, ten times the 48 samples between the lags the
        // detector compares
        constexpr int block = 480;
        processor.prepareToPlay (rate, block);
        ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen());

        VoiceBus sender;
        ASSERT_TRUE (sender.open (0)) << sender.getLastError();
        sender.setSenderSampleRate (rate);

        editor->getVoice().switchVoiceInput (true, true);
        ASSERT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
        processor.getEditorSide().startTestTone (blocks * block);

        juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        const std::vector<float> silence ((size_t) block, 0.0f);

        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            midi.clear();
            processor.processBlock (audio, midi);
            sender.write (sendOutput ? audio.getReadPointer (0) : silence.data(), block);
        }

        for (int tick = 0; tick < 30; ++tick)
            editor->runTimerTick();
    }

    // The fixture's tear-down lets the processor go with the voice input still on and singing, as a host that
    // closes a project does
    bool warned() const
    {
        return toasts.contains (juce::String (AudioFeedbackDetector::toastTitle) + "|"
                                + AudioFeedbackDetector::toastText);
    }
};
} // namespace

TEST_F (AudioFeedbackSend, AnAudioSendThatCarriesTheOutputBackBringsTheLoopToast)
{
    playThroughTheSend (true, 120);
    EXPECT_GT (processor.getVoiceInput().getFeedbackHistory().getCount(), AudioFeedbackDetector::minimumCount);
    EXPECT_TRUE (warned()) << toasts.joinIntoString ("\n");
}

TEST_F (AudioFeedbackSend, AnAudioSendOnAnotherTrackBringsNone)
{
    playThroughTheSend (false, 120);
    EXPECT_FALSE (warned()) << toasts.joinIntoString ("\n");
}
