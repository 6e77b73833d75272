#include "processor/plugin/shell/MetronomeSounds.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace velmora::processor;

TEST (MetronomeSounds, TonesHaveTheirLengthAndFades)
{
    struct Case
    {
        double rate;
        int samples;
    };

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
    EXPECT_LT (peakOf (0, 60), 0.3f);
    EXPECT_NEAR (peakOf (2000, 200), 0.55f, 0.01f);
    EXPECT_LT (peakOf (6615 - 300, 300), 0.15f);

    // The same rate again keeps the buffer and writes the same samples.
    juce::AudioBuffer<float> copy (tone);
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
    sounds.loadMetronomeSounds();
    EXPECT_EQ (sounds.accentClick.getNumSamples(), 4500);
    EXPECT_EQ (sounds.beatClick.getNumSamples(), 4500);
    EXPECT_EQ (sounds.accentClick.getNumChannels(), 1);
    EXPECT_DOUBLE_EQ (sounds.clickSampleRate, 48000.0);
    EXPECT_GT (sounds.accentClick.getMagnitude (0, 0, 4500), sounds.beatClick.getMagnitude (0, 0, 4500));
    EXPECT_EQ (sounds.accentTone.getNumSamples(), 6615);
}

namespace
{
/** The power of one frequency in the first channel (Goertzel's filter over the whole buffer). */
double powerAt (const juce::AudioBuffer<float>& buffer, double frequency, double rate)
{
    const double w = juce::MathConstants<double>::twoPi * frequency / rate, c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double s0 = buffer.getSample (0, i) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
} // namespace

// The click files are at 48 kHz: at any other rate they are converted, so they keep their length and pitch
TEST (MetronomeSounds, TheClicksKeepTheirLengthAndPitchAtTheHostsRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        MetronomeSounds sounds;
        sounds.loadClicks (rate);
        EXPECT_DOUBLE_EQ (sounds.clickSampleRate, rate);
        EXPECT_NEAR (sounds.accentClick.getNumSamples(), 4500.0 * rate / 48000.0, 1.0) << rate;
        EXPECT_NEAR (sounds.beatClick.getNumSamples(), 4500.0 * rate / 48000.0, 1.0) << rate;
        EXPECT_NEAR (sounds.clickPeak, sounds.accentClick.getMagnitude (0, 0, sounds.accentClick.getNumSamples()),
                     1.0e-6f);

        // The accent's body partial is at 1760 Hz at the host's rate, where a click played unconverted is not
        const double unconverted = 1760.0 * 48000.0 / rate;
        EXPECT_GT (powerAt (sounds.accentClick, 1760.0, rate), 20.0 * powerAt (sounds.accentClick, 1620.0, rate))
            << rate;

        if (rate != 48000.0)
            EXPECT_GT (powerAt (sounds.accentClick, 1760.0, rate),
                       20.0 * powerAt (sounds.accentClick, unconverted, rate))
                << rate;
    }

    // The processor converts them when the host prepares it
    proctest::ProcessorRig rig (256, 96000.0);
    const auto& sounds = rig.processor->getMetronome().sounds;
    EXPECT_DOUBLE_EQ (sounds.clickSampleRate, 96000.0);
    EXPECT_NEAR (sounds.accentClick.getNumSamples(), 9000, 1);
}

namespace
{
/** The processor's output over `seconds` from beat 0 (the accent) at 120 BPM with the metronome on, the set and
    volume given and, with chord, a C major chord held from beat 0 on the built-in synth at a level of -8 dB (loud
    enough to reach near the clicks' ceiling).
*/
juce::AudioBuffer<float> renderWithMetronome (int metroSound, float volume, bool chord, double seconds = 2.5)
{
    constexpr int block = 256;
    proctest::ProcessorRig rig (block);
    auto& s = rig.processor->getSettings();
    s.metroSound.store (metroSound);
    s.metroVol.store (volume);
    rig.processor->getMetronome().setOn (true);

    if (chord)
    {
        rig.processor->getSoundSources().getBuiltInSynth().setLevelDb (-8.0f);

        for (const int pitch : { 60, 64, 67 })
            rig.processor->getDocument().getMainSequence().addNote (proctest::noteAt (pitch, 0.0, 8.0));
    }

    rig.head.playing = true;
    rig.head.ppq = 0.0;
    const int blocks = (int) (seconds * 48000.0) / block;
    juce::AudioBuffer<float> out (2, blocks * block);

    for (int b = 0; b < blocks; ++b)
    {
        rig.run();

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * block, rig.audio, ch, 0, block);

        rig.advance();
    }

    return out;
}

/** The peak in dBFS that sox's "stats" reads from the audio written as a 32-bit float WAV (sox reads a sample
    past full scale as full scale, 0 dBFS); NaN when it could not be read.
*/
double soxPeakDb (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    {
        file.deleteFile();
        auto stream = file.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream == nullptr ? nullptr : wav.createWriterFor (stream.get(), 48000.0, 2, 32, {}, 0));

        if (writer == nullptr)
            return std::nan ("");

        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    const auto stats = testsupport::runTool ({ "sox", file.getFullPathName(), "-n", "stats" });
    const auto line =
        stats.fromFirstOccurrenceOf ("Pk lev dB", false, false).upToFirstOccurrenceOf ("\n", false, false);
    auto fields = juce::StringArray::fromTokens (line, " \t", "");
    fields.removeEmptyStrings();
    return fields.isEmpty() ? std::nan ("") : fields[0].getDoubleValue();
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

// Each set's loudest sample sits at the volume's share of the ceiling: -1 dBFS at the top (200 %), 6 dB less at
// each halving, nothing when muted.
TEST (MetronomeSounds, TheBlockPlaysTheChosenSetAtTheVolumesShareOfTheCeiling)
{
    for (const int set : { 0, 1 })
    {
        for (const float volume : { 2.0f, 1.0f, 0.5f })
        {
            const auto audio = renderWithMetronome (set, volume, false, 1.0);
            EXPECT_NEAR (audio.getMagnitude (0, 0, audio.getNumSamples()),
                         ProcessorMetronome::ceiling * volume / ProcessorMetronome::maxVolume, 1.0e-3f)
                << "set " << set << ", volume " << volume;
        }

        EXPECT_EQ (renderWithMetronome (set, 0.0f, false, 1.0).getMagnitude (0, 0, 48000), 0.0f) << set;
        EXPECT_NEAR (renderWithMetronome (set, 9.0f, false, 1.0).getMagnitude (0, 0, 48000),
                     ProcessorMetronome::ceiling, 1.0e-3f)
            << "a volume past the top counts as the top";
    }
}

// The rendered output read by sox: the clicks and the tones follow their volume and stay below full scale, at the
// default volume and at the top, alone and over the instrument's chord.
TEST (MetronomeSounds, SoxReadsTheClicksPeakBelowFullScaleFollowingTheVolume)
{
    testsupport::TemporaryFolder temp;
    const auto wav = temp.folder.getChildFile ("metronome.wav");
    const double ceilingDb = decibels (ProcessorMetronome::ceiling);

    struct Case
    {
        int set;
        float volume;
        bool chord;
    };

    // The chord alone: the instrument sounds under the clicks
    const auto chordPeak = soxPeakDb (renderWithMetronome (0, 0.0f, true), wav);
    EXPECT_GT (chordPeak, -20.0) << chordPeak;

    for (const auto c :
         { Case { 0, 1.0f, false }, Case { 0, 2.0f, false }, Case { 0, 0.5f, false }, Case { 1, 1.0f, false },
           Case { 1, 2.0f, false }, Case { 0, 2.0f, true }, Case { 1, 2.0f, true } })
    {
        const auto peak = soxPeakDb (renderWithMetronome (c.set, c.volume, c.chord), wav);
        ASSERT_FALSE (std::isnan (peak)) << "sox read no peak";
        const auto what = "set " + std::to_string (c.set) + ", volume " + std::to_string (c.volume)
                          + (c.chord ? ", over the chord" : "");

        EXPECT_LE (peak, ceilingDb + 0.01) << what;

        if (! c.chord)
            EXPECT_NEAR (peak, ceilingDb + decibels (c.volume / ProcessorMetronome::maxVolume), 0.1) << what;
    }
}

// A click never takes a sample past the ceiling; a louder sample of the instrument's keeps its own level as limit.
TEST (MetronomeSounds, AClickOverALoudInstrumentStaysWithinTheCeiling)
{
    MetronomeSounds sounds;
    sounds.loadMetronomeSounds();
    InstanceSettings settings;
    juce::MidiBuffer midi;

    for (const float level : { 0.0f, 0.8f, -0.8f, 1.2f })
    {
        ProcessorMetronome metronome;
        metronome.setOn (true);
        metronome.run ({ 0.0, 0.01, 120.0, 4, 4 }, 4096, 48000.0, settings, midi); // beat 0: the accent

        juce::AudioBuffer<float> audio (2, 4096);
        audio.clear();
        juce::FloatVectorOperations::fill (audio.getWritePointer (0), level, 4096);
        juce::FloatVectorOperations::fill (audio.getWritePointer (1), level, 4096);
        metronome.mixSamples (audio, 4096, sounds, 0, ProcessorMetronome::maxVolume);

        const auto limit = juce::jmax (ProcessorMetronome::ceiling, std::abs (level));
        EXPECT_LE (audio.getMagnitude (0, 4096), limit + 1.0e-6f) << level;

        float heard = 0.0f;

        for (int i = 0; i < 4096; ++i)
            heard = juce::jmax (heard, std::abs (audio.getSample (1, i) - level));

        EXPECT_GT (heard, 0.5f) << "the click sounds over " << level;
    }
}

// The metronome's samples, a running key learn and the roll's keys waiting in the UI ring cost no allocation.
TEST (MetronomeSounds, TheBlockMixesClicksAndWatchesALearnWithoutAllocating)
{
    proctest::ProcessorRig rig (64);
    auto& p = *rig.processor;
    p.getSettings().metroSound.store (0);
    p.getMetronome().setOn (true);
    p.getTriggers().getTriggerCues().getCues().resize (2);
    p.getTriggers().publishTriggerState();
    rig.head.playing = true;

    for (int i = 0; i < 20; ++i)
        rig.run();

    std::uint64_t allocations = 0;
    float peak = 0.0f;

    for (int block = 0; block < 2000; ++block)
    {
        if (block % 500 == 0)
            p.getTriggers().getTriggerCues().beginTriggerLearn (block % 1000 == 0 ? 0 : 1); // the message thread's side

        rig.midi.clear();
        rig.audio.clear();
        rig.head.ppq += 2.0 * 64.0 / 48000.0;

        testsupport::ScopedAllocationCounter counter;
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();
        peak = juce::jmax (peak, rig.audio.getMagnitude (0, 0, 64));
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (peak, 0.1f);
}
