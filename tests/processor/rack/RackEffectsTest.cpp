#include "support/RackTestSupport.h"

#include "processor/rack/runtime/RackEffects.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace velmora::processor::rack
{
// Sets the holder's busy flag directly, so a test can act out an audio thread that stays inside a
// record without starting one.
struct RackTestAccess
{
    static void setBusy (ReturnBusHolder& h, bool busy) { h.busy.store (busy); }
};
} // namespace velmora::processor::rack

namespace
{
using ConstantEffect = racktest::TestEffect;

// The caller keeps its own shared pointer to the effect, so it can still read the block and event
// counters after the runner has processed.
std::unique_ptr<rack::EffectRunner> runner (std::shared_ptr<ConstantEffect> effect, int latency = 0)
{
    auto r = std::make_unique<rack::EffectRunner>();
    r->instance = std::move (effect);
    r->settings = std::make_shared<rack::EffectSettings>();
    r->latency = latency;
    r->prepare (512);
    return r;
}

// Sample i holds offset + i + 1 on each channel. With offset 0 no sample is zero, so silence from
// a delay line stands out, and a 6 at index 7 shows a delay of two.
void fillRamp (juce::AudioBuffer<float>& b, int offset)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, (float) (offset + i + 1));
}
} // namespace

TEST (EffectRunner, BypassFadesOutOverTenMillisecondsThenStopsRunningThePlugin)
{
    auto effect = std::make_shared<ConstantEffect> (0.0f);
    auto r = runner (effect);
    juce::AudioBuffer<float> audio (2, 512);
    // Set after `runner` has prepared with the effect on, so the level starts at 1 and there is a
    // fade to measure.
    r->settings->bypass.store (true);

    audio.clear();
    juce::FloatVectorOperations::fill (audio.getWritePointer (0), 1.0f, 512);
    juce::FloatVectorOperations::fill (audio.getWritePointer (1), 1.0f, 512);
    r->process (audio, 512, 44100.0, nullptr, nullptr);

    // wet falls by 1/441 per sample: dry is 1, wet is 0, so out = 1 - wet.
    EXPECT_NEAR (audio.getSample (0, 0), 1.0f - (1.0f - 1.0f / 441.0f), 1e-4f);
    // At index 219 the fade has made 220 of its 441 steps, so the output is 220/441, about 0.499.
    EXPECT_NEAR (audio.getSample (0, 219), 1.0f - (1.0f - 220.0f / 441.0f), 1e-3f);
    // Ten milliseconds at 44.1 kHz are 441 samples, so index 450 is past the fade and fully dry.
    EXPECT_FLOAT_EQ (audio.getSample (1, 450), 1.0f);
    EXPECT_EQ (effect->blocks, 1);

    juce::FloatVectorOperations::fill (audio.getWritePointer (0), 1.0f, 512);
    r->process (audio, 512, 44100.0, nullptr, nullptr);
    EXPECT_EQ (effect->blocks, 1); // faded out: the plug-in no longer runs
    EXPECT_FLOAT_EQ (audio.getSample (0, 100), 1.0f);
}

TEST (EffectRunner, TheDryPathIsDelayedByTheEffectsLatency)
{
    auto effect = std::make_shared<ConstantEffect> (0.0f);
    auto r = runner (effect, 4);
    r->settings->mix.store (0.5f);
    r->prepare (512); // the level starts at 1 for an effect that is on
    juce::AudioBuffer<float> audio (2, 16);
    fillRamp (audio, 0);
    r->process (audio, 16, 48000.0, nullptr, nullptr);

    // The level falls from 1 towards 0.5 by 1/480 per sample; out = (1 - level) * the dry input 4 samples ago.
    for (int i = 0; i < 16; ++i)
    {
        // A full swing takes 10 ms, 480 samples at 48 kHz, so all 16 samples lie inside the fall.
        // At i = 5 the level is 1 - 6/480 = 0.9875 and the dry value is 2, which gives 0.025.
        const auto level = 1.0f - (float) (i + 1) / 480.0f;
        const auto dry = i >= 4 ? (float) (i - 3) : 0.0f;
        EXPECT_NEAR (audio.getSample (0, i), (1.0f - level) * dry, 1e-5f) << i;
    }
}

TEST (EffectRunner, OnlyAnEffectThatTakesMidiGetsTheBlocksEvents)
{
    auto effect = std::make_shared<ConstantEffect>();
    auto r = runner (effect);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 63);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.5f), 64); // past the block

    r->process (audio, 64, 48000.0, nullptr, &midi);
    // The buffer was handed over, but the effect's MIDI setting is still off.
    EXPECT_EQ (effect->events, 0);

    r->settings->midi.store (true);
    r->process (audio, 64, 48000.0, nullptr, &midi);
    // Positions 0 and 63 lie inside the 64 samples; position 64 would be the first sample of the
    // next block.
    EXPECT_EQ (effect->events, 2);
    EXPECT_EQ (r->settings->midiEvents.load(), 2u);
}

TEST (EffectMidi, ChannelMessagesPassByNoteChannelTag)
{
    // Indexed by MIDI channel 1 to 16, so entry 0 goes unused. The value is the note channel that
    // the MIDI channel was tagged with.
    int tagsNow[17] {}, tagsLast[17] {};
    tagsNow[3] = 5;
    tagsLast[4] = 5;

    const struct
    {
        juce::MidiMessage message;
        int noteChannel;
        bool useLast;
        bool passes;
    } cases[] = {
        { juce::MidiMessage::controllerEvent (1, 7, 1), 5, true, true }, // channel 1 always
        { juce::MidiMessage::controllerEvent (9, 7, 1), -2, true, true }, // -2 takes all
        { juce::MidiMessage::controllerEvent (3, 7, 1), 5, false, true }, // no last tags: this block's
        { juce::MidiMessage::controllerEvent (3, 7, 1), 5, true, false }, // last block's tags say no
        { juce::MidiMessage::controllerEvent (4, 7, 1), 5, true, true }, // last block's tags say yes
        { juce::MidiMessage::noteOn (3, 60, 0.5f), 5, true, true }, // a note-on switches to this block's
        { juce::MidiMessage::controllerEvent (2, 7, 1), 5, false, false }, // untagged channel
        { juce::MidiMessage (0xf8), -2, true, false }, // not a channel message
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer source, out;
        source.addEvent (c.message, 3);
        // A null last table makes this block's tags decide for controllers too, which is what lets
        // channel 3 pass in one case and not in the next.
        rack::buildEffectMidi (source, tagsNow, c.noteChannel, out, c.useLast ? tagsLast : nullptr);
        EXPECT_EQ (out.getNumEvents(), c.passes ? 1 : 0) << c.message.getDescription();
    }
}

TEST (ReturnBus, EachBusRunsItsEffectsOnItsPairAndIsDelayed)
{
    rack::ReturnBus record;
    auto effect = std::make_shared<ConstantEffect> (0.25f);
    record.chains[0].push_back (runner (effect));
    record.delays[3] = 2;
    record.prepare (64);

    // Eight channels make four stereo pairs: bus b sits on channels 2b and 2b + 1.
    juce::AudioBuffer<float> audio (8, 8);
    fillRamp (audio, 0);
    record.process (audio, 8, 48000.0, nullptr);

    EXPECT_FLOAT_EQ (audio.getSample (0, 5), 0.25f); // main: the effect ran
    EXPECT_FLOAT_EQ (audio.getSample (1, 5), 0.25f);
    EXPECT_FLOAT_EQ (audio.getSample (2, 5), 6.0f); // bus 1: nothing to do
    EXPECT_FLOAT_EQ (audio.getSample (6, 0), 0.0f); // bus 3 (channels 7-8): two samples late
    EXPECT_FLOAT_EQ (audio.getSample (7, 2), 1.0f);
    EXPECT_FLOAT_EQ (audio.getSample (6, 7), 6.0f);

    juce::AudioBuffer<float> mono (1, 8);
    fillRamp (mono, 0);
    record.process (mono, 8, 48000.0, nullptr);
    EXPECT_FLOAT_EQ (mono.getSample (0, 3), 0.25f);

    juce::AudioBuffer<float> tooLong (2, 5000);
    fillRamp (tooLong, 0);
    record.process (tooLong, 5000, 48000.0, nullptr); // longer than prepared: untouched
    EXPECT_FLOAT_EQ (tooLong.getSample (0, 10), 11.0f);
}

TEST (ReturnBus, WithTheHostsLayoutOnlyEnabledBusesRunFromTheirFirstChannel)
{
    rack::ReturnBus record;
    auto effect = std::make_shared<ConstantEffect> (0.25f);
    // A decoy: taken by position, channels 2 and 3 would be bus 1's pair and read 0.5.
    record.chains[1].push_back (runner (std::make_shared<ConstantEffect> (0.5f)));
    record.chains[3].push_back (runner (effect));
    record.prepare (64);

    // Buses 1 and 2 are off: bus 3 is channels 2 and 3 of the block.
    bool enabled[16] {};
    // The block channel at which each enabled bus starts. By position bus 3 would start at channel
    // 6, which this four-channel block does not have.
    int first[16] {};
    enabled[3] = true;
    first[3] = 2;
    juce::AudioBuffer<float> audio (4, 8);
    fillRamp (audio, 0);
    record.process (audio, 8, 48000.0, nullptr, {}, enabled, first);
    EXPECT_FLOAT_EQ (audio.getSample (2, 4), 0.25f); // bus 3's effect, not bus 1's
    EXPECT_FLOAT_EQ (audio.getSample (3, 4), 0.25f);
    EXPECT_FLOAT_EQ (audio.getSample (0, 4), 5.0f); // the main output has no effects
    EXPECT_EQ (effect->blocks, 1);
}

TEST (ReturnBus, ARecordTheAudioThreadStaysInIsKeptNotFreed)
{
    rack::ReturnBusHolder holder;
    // A small limit, so that `install` soon gives up on a record that stays busy.
    holder.setWaitLimit (3);
    auto effect = std::make_shared<ConstantEffect>();
    auto record = std::make_unique<rack::ReturnBus>();
    record->chains[2].push_back (runner (effect));
    holder.install (std::move (record));
    // One reference is this test's, the other belongs to the runner inside the installed record.
    EXPECT_EQ (effect.use_count(), 2);

    rack::RackTestAccess::setBusy (holder, true);
    // The busy record may still be in use, so `install` sets it aside when the wait runs out.
    // Freeing it would drop the count to 1.
    holder.install (nullptr);
    EXPECT_EQ (holder.getRetainedCount(), 1);
    EXPECT_EQ (effect.use_count(), 2); // the retained record keeps its instance

    rack::RackTestAccess::setBusy (holder, false);
    holder.install (std::make_unique<rack::ReturnBus>());
    EXPECT_NE (holder.get(), nullptr);
    holder.install (nullptr);
    EXPECT_EQ (holder.get(), nullptr);
}
