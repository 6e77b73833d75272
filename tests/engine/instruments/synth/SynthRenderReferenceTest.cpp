/*
 * Renders a fixed set of synth patches and holds them sample by sample against stored renders, so
 * that a change to the engine that alters their sound fails the test. A patch is a name plus a
 * set-up function: render() builds a new engine, takes the common settings, lets the set-up
 * function change them and plays a three-note chord block by block. The test then either writes
 * the result to the path made from the name, or loads that path and compares. This works only
 * while a render is repeatable, which is why render() sets phase randomness to 0.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthrenderreferencetest
{
// Representative patches rendered and compared with reference renders kept in fixtures/. The
// references hold the left then the right channel as raw little-endian floats. Setting
// VELMORA_WRITE_SYNTH_REFERENCES=1 writes them again from the current build (only ever do that from a
// build whose sound is known to be right).
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 4;
// 512 * 4 = 2048 samples per channel, about 43 ms at 48 kHz. Changing one factor alone changes the
// length, and the size check in the test then fails until the references are written again.
constexpr int numSamples = blockSize * numBlocks;

struct RenderCase
{
    // Goes into the fixture's file name as well as the failure messages, so a renamed case no
    // longer finds its reference.
    const char* name;
    // Changes to the engine argument act on the engine directly. Changes to the settings argument
    // go into render()'s copy and count only once that copy is applied.
    std::function<void (BuiltInSynthEngine&, BuiltInSynthSettings&)> setUp;
};

void useSaw (BuiltInSynthEngine& e, int oscillator)
{
    e.wavetables().setWaveform (toIndex (BasicWaveType::saw), oscillator);
}

void useFactory (BuiltInSynthEngine& e, int oscillator, int index)
{
    // The table is built on the calling thread and published ready-made, so the first block can
    // already play it instead of depending on when a background build ends.
    e.wavetables().publishTable (oscillator, nullptr, makeSharedWavetable (makeFactoryWavetable (index)));
}

void routeLfo (BuiltInSynthEngine& e, ModTarget target, double depth)
{
    e.lfos().setLfoShape (toInt (SynthLfoShape::sine), 0);
    // With sync off the LFO runs at its own rate. Read as hertz, 25.0 makes a cycle of 40 ms or
    // 1920 samples, so the 2048 samples rendered hold a full swing. The LFO with index 0 is the
    // one the route names as lfo1.
    e.lfos().setLfoSync (false, 0);
    e.lfos().setLfoRate (25.0, 0);
    e.modulation().addModRoute (toIndex (ModSource::lfo1), toIndex (target), depth, true);
}

const std::vector<RenderCase>& renderCases()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<RenderCase> cases {
        { "open-lowpass", [] (auto& e, auto&) { useSaw (e, 0); } },
        { "lowpass24-resonant-unison",
          [] (auto& e, auto& s)
          {
              useSaw (e, 0);
              e.oscillators().setUnisonVoices (8, 0);
              e.oscillators().setUnisonDetune (25.0, 0);
              e.oscillators().setUnisonBlend (0.75, 0);
              e.oscillators().setStereoWidth (1.0, 0);
              s.filterType = toIndex (FilterType::lowPass24);
              s.cutoff = 900.0;
              s.resonance = 0.8;
          } },
        { "highpass-bandpass-two-oscillators",
          [] (auto& e, auto& s)
          {
              useSaw (e, 0);
              e.wavetables().setWaveform (toIndex (BasicWaveType::square), 1);
              // Oscillator 1 has to be switched on before it can add to the sound. No case does
              // this for oscillator 0, so they all count on that one being on from the start.
              e.oscillators().setOscEnabled (true, 1);
              e.oscillators().setUnisonVoices (5, 1);
              e.oscillators().setUnisonDetune (40.0, 1);
              e.oscillators().setUnisonBlend (0.6, 1);
              e.oscillators().setStereoWidth (1.0, 1);
              s.filterType = toIndex (FilterType::bandPass24);
              s.cutoff = 2500.0;
              s.resonance = 0.4;
          } },
        { "highpass24-drive",
          [] (auto& e, auto& s)
          {
              useSaw (e, 0);
              s.filterType = toIndex (FilterType::highPass24);
              s.cutoff = 600.0;
              s.resonance = 0.5;
              s.drive = 0.7;
          } },
        { "notch-peak-envelope",
          [] (auto& e, auto& s)
          {
              useSaw (e, 0);
              s.filterType = toIndex (FilterType::peak);
              s.cutoff = 300.0;
              s.resonance = 0.6;
              s.filterEnvAmount = 4.0; // the top of its range
              s.filterEnvDecay = 0.02;
          } },
        { "comb-unison",
          [] (auto& e, auto& s)
          {
              useSaw (e, 0);
              e.oscillators().setUnisonVoices (4, 0);
              e.oscillators().setUnisonDetune (15.0, 0);
              e.oscillators().setUnisonBlend (0.5, 0);
              e.oscillators().setStereoWidth (0.8, 0);
              s.filterType = toIndex (FilterType::combPlus);
              s.cutoff = 440.0;
              s.resonance = 0.7;
          } },
        { "wavetable-position-lfo",
          [] (auto& e, auto& s)
          {
              useFactory (e, 0, 9);
              e.oscillators().setUnisonVoices (8, 0);
              e.oscillators().setUnisonDetune (25.0, 0);
              e.oscillators().setUnisonBlend (0.75, 0);
              e.oscillators().setStereoWidth (1.0, 0);
              e.oscillators().setWavetablePosition (0.3, 0);
              e.oscillators().setWavetableSpread (0.4, 0);
              routeLfo (e, ModTarget::oscAPosition, 0.5);
              s.cutoff = 5000.0;
              s.resonance = 0.3;
          } },
        { "cutoff-lfo-cross-shape",
          [] (auto& e, auto& s)
          {
              useFactory (e, 0, 4);
              useSaw (e, 1);
              e.oscillators().setOscEnabled (true, 1);
              e.oscillators().setUnisonVoices (3, 0);
              e.oscillators().setUnisonDetune (20.0, 0);
              e.oscillators().setUnisonBlend (0.7, 0);
              e.oscillators().setStereoWidth (1.0, 0);
              e.oscillators().setOscShape (toInt (ShapeMode::bend), 0.5, 0);
              e.oscillators().setOscCross (toInt (CrossMode::phase), 0.4, 1);
              routeLfo (e, ModTarget::cutoff, 0.6);
              s.filterType = toIndex (FilterType::lowPass12);
              s.cutoff = 3000.0;
              s.resonance = 0.9;
              s.subEnabled = true;
          } },
    };

    return cases;
}

/** The case rendered from a fresh engine: three notes held for four blocks, left then right. */
std::vector<float> render (const RenderCase& c)
{
    // A new engine per call keeps voices, LFO phases and tables of one case out of the next.
    BuiltInSynthEngine engine;
    auto settings = engine.getSettings();
    settings.sustain = 1.0;
    settings.phaseRandom = 0.0;
    // The references were made with the filter on (LP 12), no random start phase on oscillator A and the output
    // at -8 dB.
    settings.filterEnabled = true;
    settings.levelDb = -8.0;
    // Only a starting value: a case that sets its own filterType replaces it, while "open-lowpass"
    // leaves it alone and is rendered through this filter.
    settings.filterType = toIndex (FilterType::lowPass12);
    engine.oscillators().setOscPhaseRandom (0.0, 0);
    // Has to stand between the common settings and applySettings(). Earlier, the lines above would
    // overwrite the case's values; later, its changes to the settings copy would never reach the
    // engine.
    c.setUp (engine, settings);
    engine.applySettings (settings);
    engine.prepareToPlay (rate, blockSize);

    juce::MidiBuffer midi;

    // The three notes start together at sample 0 and get no note-off, so no release is part of the
    // references.
    for (int note : { 45, 57, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out ((size_t) (2 * numSamples));

    for (int b = 0; b < numBlocks; ++b)
    {
        // The note-ons go in with block 0 only; passing them again would strike the chord anew in
        // each block.
        engine.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());

        // The channels lie one after the other in the result, not interleaved: channel 1 of block
        // 2 starts at 1 * 2048 + 2 * 512 = 3072.
        for (int ch = 0; ch < 2; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize,
                       out.begin() + ch * numSamples + b * blockSize);
    }

    return out;
}

// Shared by writing and reading, so both agree on the place: "open-lowpass" gives
// engine/instruments/fixtures/synth-open-lowpass.f32.
juce::String fixturePath (const RenderCase& c)
{
    return juce::String ("engine/instruments/fixtures/synth-") + c.name + ".f32";
}
} // namespace

TEST (SynthRenderReference, PatchesSoundAsTheirReferencesWithin90Decibels)
{
    const bool writing = juce::SystemStats::getEnvironmentVariable ("VELMORA_WRITE_SYNTH_REFERENCES", {}) == "1";
    // 10^-4.5, about 0.0000316. The limit is absolute, so a quiet patch is held to the same
    // difference as a loud one.
    const double limit = std::pow (10.0, -90.0 / 20.0); // relative to full scale (1.0)

    for (const auto& c : renderCases())
    {
        const auto rendered = render (c);

        if (writing)
        {
            // Writing goes to the source tree and skips the comparison, so a passing run in this
            // mode says nothing about the sound.
            const auto file = testsupport::sourceFolder().getChildFile ("tests").getChildFile (fixturePath (c));
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (rendered.data(), rendered.size() * sizeof (float))) << c.name;
            continue;
        }

        const auto reference = testsupport::testDataFile (fixturePath (c));
        // Must come before the loop, which indexes the reference by the render's length. The
        // expected size is 2 * 2048 floats of 4 bytes, 16384 bytes.
        ASSERT_EQ (reference.getSize(), rendered.size() * sizeof (float)) << c.name;
        const auto* expected = static_cast<const float*> (reference.getData());
        double largestDifference = 0.0, peak = 0.0;

        for (size_t i = 0; i < rendered.size(); ++i)
        {
            largestDifference = std::max (largestDifference, (double) std::abs (rendered[i] - expected[i]));
            peak = std::max (peak, (double) std::abs (expected[i]));
        }

        // Without this check a silent render would match a silent reference and pass.
        EXPECT_GT (peak, 0.01) << c.name << ": the reference is silent";
        EXPECT_LT (largestDifference, limit)
            << c.name << ": " << juce::Decibels::gainToDecibels (largestDifference, -300.0) << " dB";
    }
}
} // namespace synthrenderreferencetest
