/*
 * Checks the metronome's sounds on their own and as the processor mixes them. Tones are rendered
 * for a given rate, clicks are decoded from built-in WAV data, and `load()` fills both sets. The
 * block tests then drive a whole processor with a moving play head, first for the level of each
 * set and then for heap use in `processBlock`.
 */
#include "processor/MetronomeSounds.h"
#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

TEST (MetronomeSounds, TonesHaveTheirLengthAndFades)
{
    struct Case
    {
        double rate;
        int samples;
    };

    // A tone lasts 0.15 s: 44100 * 0.15 = 6615 and 48000 * 0.15 = 7200. A rate of zero or below
    // gives the 44100 Hz length.
    for (const auto& c : { Case { 44100.0, 6615 }, Case { 48000.0, 7200 }, Case { 0.0, 6615 }, Case { -5.0, 6615 } })
    {
        juce::AudioBuffer<float> tone;
        renderMetronomeTone (tone, c.rate, 440.0);
        ASSERT_EQ (tone.getNumChannels(), 1) << c.rate;
        EXPECT_EQ (tone.getNumSamples(), c.samples) << c.rate;
        EXPECT_EQ (tone.getSample (0, 0), 0.0f);
        EXPECT_LE (tone.getMagnitude (0, 0, tone.getNumSamples()), 0.55f + 1.0e-6f);
    }

    // At 44100 Hz: a 132-sample fade-in and a 1323-sample fade-out around a flat middle at 0.55.
    juce::AudioBuffer<float> tone;
    renderMetronomeTone (tone, 44100.0, 659.26);
    const auto peakOf = [&] (int from, int n) { return tone.getMagnitude (0, from, n); };
    // On a linear fade, sample 60 of 132 would reach 0.45 of 0.55, about 0.25. Likewise the last
    // 300 of 1323 samples would start near 0.12, hence the limit of 0.15 below.
    EXPECT_LT (peakOf (0, 60), 0.3f);
    EXPECT_NEAR (peakOf (2000, 200), 0.55f, 0.01f);
    EXPECT_LT (peakOf (6615 - 300, 300), 0.15f);

    // The same rate again keeps the buffer and writes the same samples.
    juce::AudioBuffer<float> copy (tone);
    // The pointer shows that a second render of equal length does not reallocate.
    const auto* before = tone.getReadPointer (0);
    renderMetronomeTone (tone, 44100.0, 659.26);
    EXPECT_EQ (tone.getReadPointer (0), before);

    for (int i = 0; i < tone.getNumSamples(); i += 97)
        EXPECT_EQ (tone.getSample (0, i), copy.getSample (0, i));
}

TEST (MetronomeSounds, TheBuiltInClicksDecodeFromTheirWavData)
{
    for (const bool accent : { true, false })
    {
        const auto wav = builtInClickWav (accent);
        ASSERT_GE (wav.getSize(), 9044u) << accent; // a header and 4500 16-bit frames
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) wav.getData(), 4), "RIFF");
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) wav.getData() + 8, 4), "WAVE");
    }

    MetronomeSounds sounds;
    sounds.load();
    EXPECT_EQ (sounds.accentClick.getNumSamples(), 4500);
    EXPECT_EQ (sounds.beatClick.getNumSamples(), 4500);
    EXPECT_EQ (sounds.accentClick.getNumChannels(), 1);
    EXPECT_DOUBLE_EQ (sounds.clickSampleRate, 48000.0);
    EXPECT_GT (sounds.accentClick.getMagnitude (0, 0, 4500), sounds.beatClick.getMagnitude (0, 0, 4500));
    // The tones have their 44100 Hz length after `load()`, although the clicks are at 48000 Hz.
    EXPECT_EQ (sounds.accentTone.getNumSamples(), 6615);
}

// With the click sounds chosen the metronome is heard in the output, with the tones too, and not at all muted.
TEST (MetronomeSounds, TheBlockPlaysTheChosenSet)
{
    const auto loudness = [] (int metroSound, float volume)
    {
        proctest::ProcessorRig rig (256);
        auto& s = rig.processor->getSettings();
        s.metroSound.store (metroSound);
        s.metroVol.store (volume);
        rig.processor->setMetronomeOn (true);
        rig.head.playing = true;
        // At two quarter notes a second this is 100 samples before beat 1, so the beat falls
        // inside the first block of 256.
        rig.head.ppq = 1.0 - 100.0 * 2.0 / 48000.0;
        float peak = 0.0f;

        // 40 blocks of 256 are 10240 samples, longer than a 7200-sample tone at 48000 Hz.
        for (int block = 0; block < 40; ++block)
        {
            rig.run();
            peak = juce::jmax (peak, rig.audio.getMagnitude (0, 0, rig.audio.getNumSamples()));
            rig.advance();
        }

        return peak;
    };

    EXPECT_GT (loudness (0, 1.0f), 0.1f);
    // Full volume is a gain of 1.5, so the tone peaks at 0.825. Half volume gives half of that,
    // about 0.41.
    EXPECT_NEAR (loudness (1, 1.0f), 1.5f * 0.55f, 0.05f);
    EXPECT_NEAR (loudness (1, 0.5f), 0.75f * 0.55f, 0.05f);
    EXPECT_EQ (loudness (1, 0.0f), 0.0f);
}

// The metronome's samples, a running key learn and the roll's keys waiting in the UI ring cost no allocation.
TEST (MetronomeSounds, TheBlockMixesClicksAndWatchesALearnWithoutAllocating)
{
    proctest::ProcessorRig rig (64);
    auto& p = *rig.processor;
    p.getSettings().metroSound.store (0);
    p.setMetronomeOn (true);
    p.getTriggerCues().getCues().resize (2);
    p.publishTriggerState();
    rig.head.playing = true;

    // These blocks run outside the counter, so one-time work at the start is not counted.
    for (int i = 0; i < 20; ++i)
        rig.run();

    std::uint64_t allocations = 0;
    float peak = 0.0f;

    for (int block = 0; block < 2000; ++block)
    {
        // Learning starts at blocks 0, 500, 1000 and 1500, for cues 0, 1, 0 and 1. It comes before
        // the counter exists, so what it allocates does not count.
        if (block % 500 == 0)
            p.getTriggerCues().beginTriggerLearn (block % 1000 == 0 ? 0 : 1); // the message thread's side

        rig.midi.clear();
        rig.audio.clear();
        // 2000 blocks of 64 samples move the head by about 5.3 quarter notes, enough to cross
        // several beats.
        rig.head.ppq += 2.0 * 64.0 / 48000.0;

        testsupport::ScopedAllocationCounter counter;
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();
        peak = juce::jmax (peak, rig.audio.getMagnitude (0, 0, 64));
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (peak, 0.1f);
}
