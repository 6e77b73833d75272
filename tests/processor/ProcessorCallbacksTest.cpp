/*
 * Checks how the processor's parameters look to a host: the text of the state parameter in both
 * directions, and automation sent from a foreign thread. The second test needs this thread to be
 * the message thread, because the change arrives only when its loop runs.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST (ProcessorCallbacks, TheStateParameterShowsAndReadsItsNamedState)
{
    const struct
    {
        float value;
        const char* text;
    } shown[] = {
        { 0.0f, "Off" },  { 0.0624f, "Off" }, { 0.0625f, "1" }, { 0.125f, "1" },
        { 0.3125f, "3" }, { 0.99f, "8" },     { 1.0f, "8" },    { -0.5f, "Off" },
    };

    // The value times 8 is rounded to a state: 0.0624 gives 0.499 and "Off", 0.0625 gives 0.5 and
    // "1". Values below 0 are held at "Off".
    for (const auto& c : shown)
        EXPECT_EQ (VelmoraAudioProcessor::stateValueToText (c.value), c.text) << c.value;

    const struct
    {
        const char* text;
        float value;
    } read[] = {
        { "  OFF ", 0.0f }, { "3", 0.375f }, { "12", 1.0f }, { "-4", 0.0f }, { "none", 0.0f }, { "5 of 8", 0.625f },
    };

    // A leading number is divided by 8 and limited to 0..1: "5 of 8" gives 0.625, "12" gives 1.
    for (const auto& c : read)
        EXPECT_FLOAT_EQ (VelmoraAudioProcessor::stateTextToValue (c.text), c.value) << c.text;
}

// A plug-in host may build the processor on a thread of its own: automation it sends later still reaches the
// built-in synth through the message thread.
TEST (ProcessorCallbacks, AutomationReachesTheSynthWhenAHostThreadBuiltTheProcessor)
{
    std::unique_ptr<VelmoraAudioProcessor> p;
    std::thread builder ([&p] { p = std::make_unique<VelmoraAudioProcessor>(); });
    builder.join();

    p->setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    const auto& s = p->getBuiltInSynth().getSettings();
    auto& cutoff = static_cast<juce::AudioProcessorParameter&> (*p->getMappableParameter (0));

    std::thread host ([&cutoff] { cutoff.setValue (0.0f); });
    host.join();
    // Lets the change posted by the host thread reach the synth.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NEAR (s.cutoff, 20.0, 1.0e-6);
}
