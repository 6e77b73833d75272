/*
 * Renders SampleVoice offline and checks what comes out, along with the state the voice exposes.
 * The usual path is sampleOf for the audio, makeVoice for a voice with plain settings, startNote,
 * and render, which collects both output sides block by block. Loop and level tests also rebuild
 * the sample's crossfade or levels before the voice plays. Many tests set the voice's public
 * fields directly between these steps, so it matters whether a value is written before or after
 * startNote. The last group does this with NaN, infinite and extreme values.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/sampler/SampleVoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace samplevoicetest
{
namespace
{
// Samples and voices share this rate, so at the root note the voice moves one source sample per
// output sample and output indices can be compared directly with source indices.
constexpr double rate = 44100.0;

// The default root of 69 matches the note most tests play, which leaves the pitch unchanged. The
// loop end is put at the end of the audio; tests that loop narrow it themselves.
SampleData sampleOf (const std::vector<float>& values, int rootNote = 69)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, (int) values.size());
    buffer->copyFrom (0, 0, values.data(), (int) values.size());

    SampleData sample;
    sample.setBuffer (buffer);
    sample.sourceRate = rate;
    sample.rootNote = rootNote;
    sample.loopEnd = sample.length;
    return sample;
}

struct Output
{
    // One entry per output sample for each side.
    std::vector<float> left, right;
};

/** A voice at 44.1 kHz with an instant attack, full sustain, no filter and linear reads. */
SampleVoice makeVoice (const SampleData& sample)
{
    SampleVoice voice;
    voice.prepare (rate);
    // The voice keeps only a pointer, so the SampleData must outlive it. That is why each test
    // holds the sample in a local variable of its own and never passes a temporary here.
    voice.sample = &sample;
    voice.attack = 0.0;
    voice.filter.enabled = false;
    voice.quality = SampleVoice::Quality::linear;
    return voice;
}

// Rendering in blocks makes the voice carry its state from one call to the next, as a host would.
// The last block is cut to what remains: 5000 samples are 19 blocks of 256 and one of 136. Both
// vectors start at zero, so whatever the voice leaves untouched reads as silence.
Output render (SampleVoice& voice, int numSamples, int blockSize = 256)
{
    Output out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

    for (int start = 0; start < numSamples; start += blockSize)
        voice.render (out.left.data() + start, out.right.data() + start, std::min (blockSize, numSamples - start));

    return out;
}

// Largest difference between neighbouring samples in [from, to), used to find clicks. Each value
// is compared with the one before it, so the first index looked at is at least 1.
float largestStep (const std::vector<float>& values, int from, int to)
{
    float largest = 0.0f;

    for (int i = std::max (1, from); i < to; ++i)
        largest = std::max (largest, std::abs (values[(size_t) i] - values[(size_t) i - 1]));

    return largest;
}

//==============================================================================
TEST (SampleVoicePlayback, PlaysTheSampleAtItsRootAndAnOctaveUp)
{
    const auto sine = makeSine (441.0, rate, 20000);
    const auto sample = sampleOf (sine);

    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    const auto atRoot = render (voice, 5000);

    for (int i = 0; i < 5000; i += 37)
    {
        EXPECT_NEAR (atRoot.left[(size_t) i], sine[(size_t) i], 1e-6f) << i;
        EXPECT_EQ (atRoot.right[(size_t) i], atRoot.left[(size_t) i]) << "mono: both sides alike";
    }

    voice.startNote (81, 127);
    // The voice is still sounding from the first note, so this second start fades the old sound
    // out underneath the new one, and the sum would not match the source.
    voice.tailRemaining = 0; // leave out the retrigger tail for this comparison
    voice.position = 0.0;
    const auto octaveUp = render (voice, 5000);

    // At double speed output i corresponds to source index 2 * i. The highest index needed stays
    // below 10000, well inside the 20000 samples, so the end of the sound plays no part.
    for (int i = 1000; i < 5000; i += 37)
        EXPECT_NEAR (octaveUp.left[(size_t) i], sine[(size_t) (2 * i)], 1e-5f) << i;
}

TEST (SampleVoicePlayback, WithoutALoopReleasesAtTheEndAndFallsSilent)
{
    const auto sample = sampleOf (std::vector<float> (2000, 0.5f));
    auto voice = makeVoice (sample);
    // The release takes 441 samples. It starts when the audio ends at 2000, so it is over long
    // before the 4000 rendered samples are, and the voice must be inactive by then.
    voice.release = 0.01;
    voice.startNote (69, 127);

    const auto out = render (voice, 4000);
    EXPECT_TRUE (voice.reachedEnd);
    EXPECT_FALSE (voice.active);
    EXPECT_NEAR (out.left[1990], 0.5f, 1e-6f);
    // Past the end there is nothing left to read, so the output is exactly zero even while the
    // envelope is still falling.
    EXPECT_EQ (peakOf (out.left.data() + 2001, 1999), 0.0f) << "silence is read while it releases";
}

TEST (SampleVoicePlayback, AnEndPointFadesOverTwoMillisecondsThenStops)
{
    auto sample = sampleOf (std::vector<float> (10000, 0.5f));
    sample.endPosition = 5000;
    auto voice = makeVoice (sample);
    voice.startNote (69, 127);

    const auto out = render (voice, 6000);
    const int fade = (int) (0.002 * rate); // 88 samples at the root pitch

    EXPECT_NEAR (out.left[(size_t) (5000 - fade - 5)], 0.5f, 1e-6f);
    // Index 4956 is halfway through the 88-sample fade, where the gain is about one half: 0.5 *
    // 0.5 = 0.25. The check above it, at 4907, lies just before the fade and expects full level.
    EXPECT_NEAR (out.left[(size_t) (5000 - fade / 2)], 0.25f, 0.01f);
    EXPECT_LT (out.left[4999], 0.01f);
    EXPECT_EQ (peakOf (out.left.data() + 5000, 1000), 0.0f);
    EXPECT_FALSE (voice.active);
}

//==============================================================================
struct LoopCase
{
    const char* name;
    // Requested crossfade length in samples, followed by the largest step between neighbouring
    // output samples that is accepted around the jump.
    int crossfade;
    float maxStepAtWrap;
};

class ForwardLoop : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P (ForwardLoop, CrossfadeMakesTheJumpBackSeamless)
{
    const auto& c = GetParam();
    const auto sine = makeSine (100.0, rate, 40000, 0.8); // max step per sample is about 0.0114

    auto sample = sampleOf (sine);
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 10000;
    // The loop is 20037 samples long and a period is 441, so it holds 45 periods and 192 samples
    // more: the jump lands nearly half a period off.
    sample.loopEnd = 30037; // not a whole number of periods: a plain jump clicks
    sample.crossfadeLength = c.crossfade;
    sample.rebuildLoopCrossfade();

    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    // The first jump comes at 30037 and the next one 20037 samples later, at 50074. The stretch
    // from 60000 on therefore plays only if the loop keeps repeating.
    const auto out = render (voice, 75000);

    EXPECT_TRUE (voice.active) << "a loop sounds until released";
    EXPECT_LE (largestStep (out.left, 29900, 30200), c.maxStepAtWrap) << c.name;
    EXPECT_GT (peakOf (out.left.data() + 60000, 15000), 0.5f) << "still sounding in the second pass";
}

// The short crossfade has to bridge the same phase difference in 64 samples instead of 512, so it
// moves faster and is allowed larger steps.
INSTANTIATE_TEST_SUITE_P (Cases, ForwardLoop,
                          ::testing::Values (LoopCase { "with crossfade", 512, 0.02f },
                                             LoopCase { "short crossfade", 64, 0.05f }));

// Counterpart to the cases above with the same loop points: it shows that the jump does click when
// nothing hides it, so the small steps measured there come from the crossfade.
TEST (ForwardLoop, WithoutCrossfadeTheJumpIsAudible)
{
    const auto sine = makeSine (100.0, rate, 40000, 0.8);
    auto sample = sampleOf (sine);
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 10000;
    sample.loopEnd = 30037;
    sample.crossfadeLength = 0;
    sample.rebuildLoopCrossfade();

    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    const auto out = render (voice, 32000);
    EXPECT_GT (largestStep (out.left, 29900, 30200), 0.1f);
}

TEST (PingPongLoop, BouncesInsideTheLoopEvenWithAStepLongerThanTheLoop)
{
    auto sample = sampleOf (makeSine (441.0, rate, 4000));
    sample.loopMode = SampleData::LoopMode::pingPong;
    sample.loopStart = 1000;
    sample.loopEnd = 1010;

    auto voice = makeVoice (sample);
    // 48 semitones are four octaves, and 2 to the power of 4 is 16. One step can therefore cross
    // both ends of the loop, and a single reflection would not always bring the position back
    // inside.
    voice.startNote (69 + 48, 127); // step 16, longer than the 10-sample loop

    for (int block = 0; block < 200; ++block)
    {
        render (voice, 64);

        // Positions below 1000 belong to the run-up before the loop and are not held to its
        // bounds.
        if (voice.position >= 1000.0)
        {
            EXPECT_GE (voice.position, 1000.0);
            EXPECT_LE (voice.position, 1010.0);
        }
    }

    EXPECT_TRUE (voice.active);
}

//==============================================================================
TEST (RetriggerTail, FadesTheOldSoundOverThreeMillisecondsUnderTheNewAttack)
{
    const auto sample = sampleOf (std::vector<float> (20000, 0.5f));
    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    render (voice, 1000);

    // This attack lasts 2205 samples, many times longer than the tail.
    voice.attack = 0.05; // a slow attack, so the tail is what is heard at first
    voice.startNote (69, 127);
    EXPECT_TRUE (voice.isTailRunning());

    const auto out = render (voice, 400);
    const int tailLength = (int) (SampleVoice::tailSeconds * rate);

    EXPECT_NEAR (out.left[0], 0.5f, 0.01f) << "no click at the restart";
    // The level before the restart is 0.5, so cutting the old sound off at any point early in the
    // tail would show up as a step far above 0.01.
    EXPECT_LT (largestStep (out.left, 1, tailLength + 5), 0.01f);
    EXPECT_FALSE (voice.isTailRunning());
    // Ten samples after the tail the attack has covered only a small part of its 2205 samples, so
    // anything louder than this would be left over from the old note.
    EXPECT_LT (out.left[(size_t) tailLength + 10], 0.1f) << "only the new attack remains";
}

TEST (RetriggerTail, SilentVoiceLeavesNone)
{
    const auto sample = sampleOf (std::vector<float> (20000, 0.5f));
    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    EXPECT_FALSE (voice.isTailRunning()) << "it was not sounding";

    // The voice is already active from the first start, so it is only this tiny envelope level
    // that keeps the second start from leaving a tail.
    voice.envLevel = 0.00005;
    voice.startNote (69, 127);
    EXPECT_FALSE (voice.isTailRunning()) << "at or below 0.0001";
}

//==============================================================================
TEST (CleanQuality, PitchedUpReadsTheBandLimitedLevelAndDoesNotAlias)
{
    auto sample = sampleOf (makeSine (0.4 * rate, rate, 40000)); // far above a quarter of the rate
    // Without this call the sample has no levels, and the clean quality would have nothing but the
    // sample itself to read from.
    rebuildSamplePlaybackData (sample);

    // Returns the level the voice ended on and the peak of a stretch that leaves out the first
    // 2000 samples, so the start of the note does not count.
    auto play = [&] (SampleVoice::Quality quality, int note)
    {
        auto voice = makeVoice (sample);
        voice.quality = quality;
        voice.startNote (note, 127);
        auto out = render (voice, 8000);
        return std::make_pair (voice.mipLevel, peakOf (out.left.data() + 2000, 4000));
    };

    EXPECT_EQ (play (SampleVoice::Quality::clean, 69).first, 0) << "at its own pitch: the sample itself";
    EXPECT_EQ (play (SampleVoice::Quality::clean, 57).first, 0) << "below its pitch";

    // Note 81 is an octave above the root. The tone at 0.4 of the rate would move to 0.8 of it,
    // which folds back to 0.2, or 8820 Hz. The first level no longer holds the tone, so the clean
    // read is almost silent, while the cubic read lets the folded tone through.
    const auto clean = play (SampleVoice::Quality::clean, 81);
    const auto cubic = play (SampleVoice::Quality::cubic, 81);
    EXPECT_EQ (clean.first, 1) << "one octave up reads the first level";
    EXPECT_EQ (cubic.first, 0);
    EXPECT_GT (cubic.second, 0.3f) << "the plain read folds the tone back below Nyquist";
    EXPECT_LT (clean.second, 0.01f);
}

//==============================================================================
TEST (SampleVoiceFilter, LowPassTakesTheEdgeOffABrightSample)
{
    // 5000 Hz lies about four octaves above the 300 Hz cutoff used below, so a steep low-pass
    // leaves next to nothing of it.
    const auto sample = sampleOf (makeSine (5000.0, rate, 20000));

    auto play = [&] (bool filtered)
    {
        auto voice = makeVoice (sample);
        voice.filter.enabled = filtered;
        voice.filter.type = toIndex (FilterType::lowPass24);
        voice.setCutoff (300.0);
        voice.startNote (69, 127);
        const auto out = render (voice, 10000);
        // Only the second half is measured, which leaves the filter time to settle after the note
        // starts.
        return peakOf (out.left.data() + 5000, 5000);
    };

    EXPECT_GT (play (false), 0.45f);
    EXPECT_LT (play (true), 0.01f);
}

TEST (SampleVoiceExpression, ValuesReceivedBeforeTheNoteOnSurviveIt)
{
    const auto sample = sampleOf (std::vector<float> (1000, 0.5f));
    auto voice = makeVoice (sample);

    // Pressure and pitch are marked as received and slide is not, so startNote has to keep the
    // first two and reset slide to zero.
    voice.pressure = 0.7;
    voice.pressureReceived = true;
    voice.slide = 0.4;
    voice.pitchInput = 3.0;
    voice.pitchReceived = true;
    voice.startNote (60, 100);

    EXPECT_DOUBLE_EQ (voice.pressure, 0.7);
    EXPECT_DOUBLE_EQ (voice.slide, 0.0) << "slide was not marked as received";
    EXPECT_DOUBLE_EQ (voice.pitchInput, 3.0);
    EXPECT_FALSE (voice.pressureReceived);

    // The first start used up the received marks. A second one without new values must therefore
    // go back to zero and not inherit the expression of the previous note.
    voice.startNote (60, 100);
    EXPECT_DOUBLE_EQ (voice.pressure, 0.0);
    EXPECT_DOUBLE_EQ (voice.pitchInput, 0.0);
}

TEST (SampleVoiceSteppedPitch, ANewStepRestartsTheSoundInRetriggerMode)
{
    const auto sample = sampleOf (makeSine (441.0, rate, 40000));
    auto voice = makeVoice (sample);
    voice.stepMode = SampleVoice::StepMode::retrigger;
    voice.stepSize = 1.0;
    voice.startNote (69, 127);
    render (voice, 2000);
    EXPECT_GT (voice.position, 1500.0);

    // Half a step does not change the step index, so playback goes on from about 2000 and must be
    // beyond it after another block.
    voice.pitchInput = 0.5; // within the hysteresis: no new step
    render (voice, 256);
    EXPECT_GT (voice.position, 2000.0);

    // A full step restarts the sound. One block at a semitone up covers at most 256 * 1.06, about
    // 271 source samples, so a position below 300 can only follow from a restart.
    voice.pitchInput = 1.0;
    render (voice, 256);
    EXPECT_LT (voice.position, 300.0) << "restarted";
    EXPECT_EQ (voice.stepIndex, 1);
}

//==============================================================================
struct HostileCase
{
    const char* name;
    // Changes the voice after startNote and before rendering, so the bad value is in place when
    // the audio is computed and startNote has no chance to replace it.
    std::function<void (SampleVoice&)> spoil;
};

class HostileSettings : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P (HostileSettings, NeverReachTheOutputAsNaNOrInfinity)
{
    const auto& c = GetParam();
    // The sample gets a loop, a crossfade and levels, and the voice below gets its filter and the
    // clean quality, so that a bad value meets as many of the rendering paths as possible.
    auto sample = sampleOf (makeSine (441.0, rate, 20000));
    sample.loopMode = SampleData::LoopMode::forward;
    sample.loopStart = 500;
    sample.loopEnd = 19000;
    sample.rebuildLoopCrossfade();
    rebuildSamplePlaybackData (sample);

    auto voice = makeVoice (sample);
    voice.filter.enabled = true;
    voice.quality = SampleVoice::Quality::clean;
    voice.startNote (72, 127);
    c.spoil (voice);

    const auto out = render (voice, 6000);
    EXPECT_TRUE (allFinite (out.left.data(), 6000)) << c.name;
    EXPECT_TRUE (allFinite (out.right.data(), 6000)) << c.name;
    // Being finite is not enough: the bound on the peak also catches a filter or gain that runs
    // away without reaching infinity.
    EXPECT_LE (peakOf (out.left.data(), 6000), 64.0f) << c.name;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The cases cover the envelope, pitch, gains, filter and playback position. The octave of
// 2000000000 is finite, but multiplied by the twelve semitones of an octave it no longer fits in
// an int.
INSTANTIATE_TEST_SUITE_P (
    Cases, HostileSettings,
    ::testing::Values (HostileCase { "NaN attack and decay",
                                     [] (SampleVoice& v)
                                     {
                                         v.attack = nan;
                                         v.decay = nan;
                                     } },
                       HostileCase { "NaN sustain", [] (SampleVoice& v) { v.sustain = nan; } },
                       HostileCase { "infinite release",
                                     [] (SampleVoice& v)
                                     {
                                         v.release = inf;
                                         // Putting the envelope straight into its release makes
                                         // the infinite time count at once, with no need for the
                                         // note to end first.
                                         v.envState = SampleVoice::EnvelopeState::release;
                                     } },
                       HostileCase { "NaN bend", [] (SampleVoice& v) { v.bendTarget = nan; } },
                       HostileCase { "infinite bend", [] (SampleVoice& v) { v.bendTarget = inf; } },
                       HostileCase { "NaN per-note pitch", [] (SampleVoice& v) { v.pitchInput = nan; } },
                       HostileCase { "huge tune offset", [] (SampleVoice& v) { v.tuneOffset = 1e6; } },
                       HostileCase { "NaN pan", [] (SampleVoice& v) { v.pan = nan; } },
                       HostileCase { "NaN pressure and slide",
                                     [] (SampleVoice& v)
                                     {
                                         v.pressure = nan;
                                         v.slide = nan;
                                     } },
                       HostileCase { "infinite cutoff scales",
                                     [] (SampleVoice& v)
                                     {
                                         v.pressureToCutoff = inf;
                                         // The pressure has to be non-zero for the infinite scale
                                         // to act as an infinite cutoff change.
                                         v.pressure = 1;
                                     } },
                       HostileCase { "NaN cutoff", [] (SampleVoice& v) { v.setCutoff (nan); } },
                       HostileCase { "NaN resonance and drive",
                                     [] (SampleVoice& v)
                                     {
                                         v.filter.setResonance (nan);
                                         v.filter.setDrive (nan);
                                     } },
                       HostileCase { "NaN filter mix", [] (SampleVoice& v) { v.filterMix = nan; } },
                       HostileCase { "infinite output gain", [] (SampleVoice& v) { v.targetGain[0] = (float) inf; } },
                       HostileCase { "drop with zero time",
                                     [] (SampleVoice& v)
                                     {
                                         v.dropAmount = 12;
                                         // A rate of change found by dividing by this time would
                                         // not be finite.
                                         v.dropTime = 0;
                                     } },
                       HostileCase { "NaN glide", [] (SampleVoice& v) { v.glideTime = nan; } },
                       HostileCase { "zero step size in stepped mode",
                                     [] (SampleVoice& v)
                                     {
                                         v.stepMode = SampleVoice::StepMode::smoothed;
                                         v.stepSize = 0;
                                         // With a step size of zero, dividing this pitch by it
                                         // gives no usable step number, so the stepped modes need
                                         // an answer of their own for that size.
                                         v.pitchInput = 2;
                                     } },
                       HostileCase { "NaN position", [] (SampleVoice& v) { v.position = nan; } },
                       HostileCase { "absurd octave", [] (SampleVoice& v) { v.octave = 2000000000; } },
                       HostileCase { "resonant comb at the top",
                                     [] (SampleVoice& v)
                                     {
                                         v.filter.type = toIndex (FilterType::combMinus);
                                         v.filter.setResonance (1.0);
                                         // Full resonance and a cutoff close to half the sample
                                         // rate put the comb's feedback at an extreme. All values
                                         // here are finite, so this case rests mostly on the peak
                                         // bound.
                                         v.setCutoff (20000.0);
                                     } }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (HostileSettings, NonFiniteSampleRateRendersNothing)
{
    const auto sample = sampleOf (std::vector<float> (1000, 0.5f));
    auto voice = makeVoice (sample);
    voice.startNote (69, 127);
    // The rate is overwritten after prepare and startNote, so only render itself can notice it.
    // The expected result is exact silence, not just finite output.
    voice.sampleRate = nan;
    const auto out = render (voice, 500);
    EXPECT_EQ (peakOf (out.left.data(), 500), 0.0f);
}
} // namespace
} // namespace samplevoicetest
