// A host's calls from a thread of its own while the message thread is held: an instrument prepared at a new rate
// from there plays only once the message thread has prepared it, and a save that must not wait for the message
// thread keeps an effect that asks for the message lock as it was saved, without asking it.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/platform/PluginGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::processor;

using namespace testsupport;

namespace hostthreadhostingtest
{
namespace
{
juce::MidiBuffer noteOn (int channel, int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
    return midi;
}

/** Runs fn on a thread of its own while this (the message) thread goes on dispatching messages. */
template <typename Fn>
void runOnHostThread (Fn&& fn)
{
    std::atomic<bool> done { false };
    std::thread thread (
        [&]
        {
            fn();
            done = true;
        });
    pumpUntil ([&] { return done.load(); }, 60000);
    thread.join();
}
} // namespace

TEST (HostThread, AnInstrumentPreparedAtANewRateFromAHostThreadPlaysOnlyOnceTheMessageThreadPreparedIt)
{
    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    const auto loaded = loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName());
    ASSERT_TRUE (loaded.ok) << loaded.message;
    renderPastWarmUp (host, 512);

    // The host changes its audio settings from its own thread and plays at once, while the message thread (held
    // by the lock this thread takes) has not yet run the graph's preparation of the instrument at the new rate.
    float beforePrepared = -1.0f;
    runOnHostThread (
        [&]
        {
            const juce::MessageManagerLock lock;
            host.releaseResources();
            host.prepareToPlay (44100.0, 256);
            beforePrepared = renderBlocks (host, 256, 8, noteOn (2, 69)).getMagnitude (0, 0, 8 * 256);
        });

    // Never played half prepared (at the old rate's phase steps it would sound 147 cents low).
    EXPECT_EQ (beforePrepared, 0.0f);

    // Prepared on the message thread, it plays at its pitch at the new rate.
    juce::AudioBuffer<float> audio;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            audio = renderBlocks (host, 256, 80, noteOn (2, 69));
            return audio.getMagnitude (0, 0, audio.getNumSamples()) > 0.05f;
        }));
    EXPECT_NEAR (centsBetween (measureFrequency (audio, 0, 44100.0), 440.0), 0.0, 10.0);
}

TEST (HostThread, ASaveThatMustNotWaitForTheMessageThreadKeepsAnEffectThatAsksItsLockWithoutAskingIt)
{
    SynthHost host;
    FxChain chain;
    chain.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (loadEffectAndWait (chain, 0, host, "Velmora Test Gain"));
    auto* effect = chain.getSlot (0).instance.get();
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (pluginguard::takesMessageLock (*effect));
    effect->getParameters()[0]->setValueNotifyingHost (0.25f);

    // Saved from the message thread: the effect gives its state.
    const auto saved = chain.writeState();
    const auto state = saved->getChildByName ("Slot")->getStringAttribute ("state");
    ASSERT_TRUE (state.isNotEmpty());
    effect->getParameters()[0]->setValueNotifyingHost (0.75f);

    // The message thread waits for the save (as it does, ending a load, for one that holds the processor's
    // guard): a save that asked the effect would wait for the message thread for good.
    std::unique_ptr<juce::XmlElement> whileHeld;
    std::thread save (
        [&]
        {
            const pluginguard::ScopedMessageLockRefused refused;
            whileHeld = chain.writeState();
        });
    save.join();

    ASSERT_NE (whileHeld, nullptr);
    const auto* slot = whileHeld->getChildByName ("Slot");
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->getStringAttribute ("name"), "Velmora Test Gain");
    EXPECT_EQ (slot->getStringAttribute ("state"), state);
    EXPECT_FALSE (pluginguard::hasFaulted (effect));

    // From a host's thread that may wait, the save asks it again and has its state now.
    std::unique_ptr<juce::XmlElement> later;
    runOnHostThread ([&] { later = chain.writeState(); });
    const auto now = later->getChildByName ("Slot")->getStringAttribute ("state");
    EXPECT_TRUE (now.isNotEmpty());
    EXPECT_NE (now, state);
}
} // namespace hostthreadhostingtest
