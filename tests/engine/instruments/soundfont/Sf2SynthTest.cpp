/*
 * Plays notes on synths loaded from generated fonts and checks pitch, voice state and rendered
 * samples. A font is altered where needed, loaded for output at 48000 Hz with a small voice limit,
 * then driven through note, pedal and wheel calls; results are read from the voice array or from
 * the rendered blocks. Envelopes and fades advance by the samples rendered between two calls, so
 * the order of calls and renders is part of a case. Voices are checked by slot index, which relies
 * on notes filling the array from the front.
 */
#include "engine/instruments/soundfont/Sf2Synth.h"
#include "support/Sf2TestFonts.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace sf2test;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace sf2synthtest
{
namespace
{
constexpr float rate = 48000.0f;

std::unique_ptr<Sf2Synth> load (const Font& font, int voiceLimit = 8)
{
    const auto bytes = font.build();
    auto synth = Sf2Synth::loadFromMemory (bytes.data(), (uint32_t) bytes.size());

    if (synth != nullptr)
    {
        // The output rate is set before a test can start a note, so pitch and envelope times are
        // worked out for 48000 Hz, or 48 samples per millisecond.
        synth->outSampleRate = rate;
        synth->setMaxVoices (voiceLimit);
    }

    return synth;
}

/** Left channel of n rendered samples, in blocks of 64. */
std::vector<float> renderLeft (Sf2Synth& synth, int n)
{
    std::vector<float> left, block (128);

    // Whole blocks are rendered, so n is rounded up to a multiple of 64 and the synth moves on by
    // that much. Callers whose timing matters pass exact multiples.
    for (int done = 0; done < n; done += 64)
    {
        synth.render (block.data(), 64);
        // The two channels lie one after the other in the block, not interleaved, so its first 64
        // values are the left channel.
        left.insert (left.end(), block.begin(), block.begin() + 64);
    }

    return left;
}

/** Frequency from the rising zero crossings of a steady tone. */
double frequencyOf (const std::vector<float>& x, size_t from)
{
    // Positions are never negative, so -1 can mark that no crossing has been seen.
    double first = -1, last = -1;
    int crossings = 0;

    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // The crossing is placed by a straight line between two samples: -0.25 followed by
            // 0.75 puts it a quarter of a sample after the first. Whole-sample positions would be
            // too coarse for a tolerance in cents.
            const double at = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);

            // The first crossing only opens the span, so crossings counts whole periods: three
            // crossings make two periods.
            if (first < 0)
                first = at;
            else
                ++crossings;

            last = at;
        }

    // With fewer than two crossings the result is 0, which cents turns into minus infinity, so a
    // silent render fails the pitch check.
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

double cents (double f, double reference) { return 1200.0 * std::log2 (f / reference); }
} // namespace

TEST (Sf2Synth, NotesPlayAtTheirPitchAndTheWheelBendsByItsRange)
{
    struct Case
    {
        int key;
        uint16_t wheel;
        double expectedHz;
    };

    // 8192 is the wheel's centre. The top value 16383 is one step short of a full 8192 up, which
    // leaves the bend about 0.02 cents under two semitones, well within the tolerance of 2 cents.
    const Case cases[] = {
        { 69, 8192, 440.0 },
        { 81, 8192, 880.0 },
        { 57, 8192, 220.0 },
        { 69, 16383, 440.0 * std::pow (2.0, 2.0 / 12.0) },
        { 69, 0, 440.0 * std::pow (2.0, -2.0 / 12.0) },
    };

    for (const auto& c : cases)
    {
        auto synth = load (sineFont (1));
        ASSERT_NE (synth, nullptr);
        synth->channel (0)->pitchWheel = c.wheel;
        ASSERT_TRUE (synth->channelNoteOn (0, c.key, 1.0f));
        // 9600 samples are 200 ms. Measuring starts at 2400, so the first 50 ms, where the note
        // sets in, do not disturb the result.
        const auto left = renderLeft (*synth, 9600);
        EXPECT_NEAR (cents (frequencyOf (left, 2400), c.expectedHz), 0.0, 2.0) << c.key << " " << c.wheel;
    }
}

TEST (Sf2Synth, ANoteWithoutAMatchingRegionStartsNoVoiceButCountsAsANote)
{
    Font font = sineFont (1);
    // The new range goes to the front because the sample id has to stay the last generator.
    // Velocity 0.5 lies below 100 of 127 and matches nothing, while 1.0 is 127 and matches.
    font.instruments[0].zones[0].gens.insert (font.instruments[0].zones[0].gens.begin(), range (44, 100, 127));
    auto synth = load (font);
    ASSERT_TRUE (synth->noteOn (0, 60, 0.5f));
    EXPECT_EQ (synth->activeVoiceCount(), 0);
    EXPECT_EQ (synth->noteCounter, 1u);
    synth->noteOn (0, 60, 1.0f);
    EXPECT_EQ (synth->activeVoiceCount(), 1);
}

TEST (Sf2Synth, AFullVoiceArrayStealsTheVoiceFurthestIntoItsReleaseOrDropsTheNote)
{
    auto synth = load (sineFont (1), 2);
    synth->noteOn (0, 60, 1.0f);
    synth->noteOn (0, 62, 1.0f);
    // Both slots hold notes that are not in release, so there is nothing to steal and key 64 is
    // dropped.
    synth->noteOn (0, 64, 1.0f);
    EXPECT_EQ (synth->voices[0].playingKey, 60);
    EXPECT_EQ (synth->voices[1].playingKey, 62);

    // Rendering between the two note-offs puts key 60 128 samples into its release while key 62
    // has just begun, so slot 0 is the one taken.
    synth->noteOff (0, 60);
    renderLeft (*synth, 128);
    synth->noteOff (0, 62);
    synth->noteOn (0, 64, 1.0f);
    EXPECT_EQ (synth->voices[0].playingKey, 64);
    EXPECT_EQ (synth->voices[1].playingKey, 62);
}

TEST (Sf2Synth, ASecondNoteOfAnExclusiveClassQuickReleasesTheFirst)
{
    Font font = sineFont (1);
    // Generator 57 is the exclusive class; both notes come from the same zone and so share class
    // 3.
    font.instruments[0].zones[0].gens.insert (font.instruments[0].zones[0].gens.begin(), gen (57, 3));
    auto synth = load (font);
    synth->noteOn (0, 60, 1.0f);
    synth->noteOn (0, 62, 1.0f);
    EXPECT_EQ (synth->voices[0].ampEnv.segment, Sf2Envelope::release);
    // The release time itself is overwritten with zero, which means the short fade timed in
    // AReleaseOfZeroFadesOutOverTenMilliseconds, not an instant stop.
    EXPECT_FLOAT_EQ (synth->voices[0].ampEnv.parameters.release, 0.0f);
    EXPECT_TRUE (synth->voices[1].isHeld());
}

TEST (Sf2Synth, TheSustainPedalHoldsReleasedNotesUntilItGoesUp)
{
    auto synth = load (sineFont (1));
    synth->channel (0);
    synth->channelNoteOn (0, 60, 1.0f);
    synth->setChannelSustain (0, true);
    synth->channelNoteOff (0, 60);
    EXPECT_TRUE (synth->voices[0].isHeld());
    EXPECT_TRUE (synth->voices[0].heldBySustain);
    // A repeated pedal-down message must leave the held voice alone; only the pedal going up lets
    // it into release.
    synth->setChannelSustain (0, true);
    EXPECT_TRUE (synth->voices[0].isHeld());
    synth->setChannelSustain (0, false);
    EXPECT_FALSE (synth->voices[0].isHeld());
}

TEST (Sf2Synth, AReleaseOfZeroFadesOutOverTenMilliseconds)
{
    Font font = sineFont (1);
    // The zone is replaced by one with just looping (54) and the sample id, so it carries no
    // release generator.
    font.instruments[0].zones[0].gens = { gen (54, 1), gen (53, 0) };
    auto synth = load (font);
    synth->noteOn (0, 69, 1.0f);
    renderLeft (*synth, 4800);
    synth->noteOff (0, 69);
    // Ten milliseconds are 480 samples. After 384 (8 ms) the voice still sounds; after 640 (13.3
    // ms) it has ended.
    renderLeft (*synth, 384);
    EXPECT_TRUE (synth->voices[0].isSounding());
    renderLeft (*synth, 256);
    EXPECT_FALSE (synth->voices[0].isSounding());
}

TEST (Sf2Synth, AVoiceInReleaseIgnoresLaterWheelPanAndVolume)
{
    auto synth = load (sineFont (1));
    synth->channel (0);
    synth->channelNoteOn (0, 69, 1.0f);
    synth->channelNoteOn (0, 72, 1.0f);
    synth->channelNoteOff (0, 69);
    // This is a copy of the voice as it was right after its note-off, so the exact comparisons
    // below show that none of the three values moved.
    const auto released = synth->voices[0];
    synth->channels[0].pitchWheel = 16383;
    synth->applyChannelPitch (0);
    synth->setChannelPan (0, 1.0f);
    synth->setChannelVolume (0, 0.25f);
    EXPECT_EQ (synth->voices[0].pitchInputTimecents, released.pitchInputTimecents);
    EXPECT_EQ (synth->voices[0].panFactorLeft, released.panFactorLeft);
    EXPECT_EQ (synth->voices[0].noteGainDb, released.noteGainDb);
    // The voice still held is the counter-check: panned fully right, its left factor drops to
    // zero, so the pan call did reach the channel.
    EXPECT_FLOAT_EQ (synth->voices[1].panFactorLeft, 0.0f);
}

TEST (Sf2Synth, TheModulationEnvelopeAttackShortensWithVelocity)
{
    Sf2Envelope e;
    Sf2Region::Envelope p;
    // At 14400 samples a second a one-second attack is 14400 samples. Both results agree with a
    // factor of (145 - velocity) / 144: velocity 127 gives 18/144, or 1800 samples, and velocity 1
    // gives the full length.
    p.attack = 1.0f;
    p.sustain = 1.0f;
    sf2detail::envelopeSetup (e, p, 60, 127, false, 14400.0f);
    EXPECT_EQ (e.samplesUntilNextSegment, 1800);
    sf2detail::envelopeSetup (e, p, 60, 1, false, 14400.0f);
    EXPECT_EQ (e.samplesUntilNextSegment, 14400);
}

TEST (Sf2Synth, ARegionWhoseStartIsAtItsEndPlaysNothingAndFreesItsVoice)
{
    Font font = sineFont (1);
    // Generator 0 moves the start by single points, and 5000 lies beyond the sample's 4400.
    font.instruments[0].zones[0].gens.insert (font.instruments[0].zones[0].gens.begin(), gen (0, 5000));
    auto synth = load (font);
    synth->noteOn (0, 60, 1.0f);
    const auto left = renderLeft (*synth, 64);
    EXPECT_FALSE (synth->voices[0].isSounding());

    for (float x : left)
        EXPECT_EQ (x, 0.0f);
}

TEST (Sf2Synth, VoicesRenderedTogetherSumToTheVoicesRenderedOneByOne)
{
    // Filtered with a cutoff moved by the LFO, six voices (a group of four and a part group), blocks of 100 (a
    // full sub-block and a short one): the mix matches the sum of each voice on its own synth.
    Font font = sineFont (1);
    auto& gens = font.instruments[0].zones[0].gens;
    // Cutoff 7000 cents is about 466 Hz, resonance 6 dB, the LFO moves the cutoff by up to an
    // octave and runs at about 9.7 Hz. They go in front of the zone's own generators, which keeps
    // the sample id last.
    gens.insert (gens.begin(), { gen (8, 7000), gen (9, 60), gen (10, 1200), gen (22, 300) });
    const int keys[] = { 40, 52, 60, 67, 76, 88 };
    constexpr int blockLength = 100, blocks = 20;

    const auto renderStereo = [] (Sf2Synth& synth)
    {
        std::vector<float> mix, block (2 * blockLength);

        for (int b = 0; b < blocks; ++b)
        {
            synth.render (block.data(), blockLength);
            mix.insert (mix.end(), block.begin(), block.end());
        }

        return mix;
    };

    auto together = load (font);
    std::vector<float> sum (2 * blockLength * blocks, 0.0f);

    for (int key : keys)
    {
        // All notes start on the shared synth before it renders, and each lone synth renders from
        // its own start, so the same index means the same moment in both.
        ASSERT_TRUE (together->noteOn (0, key, 0.8f));
        auto alone = load (font);
        ASSERT_TRUE (alone->noteOn (0, key, 0.8f));
        const auto part = renderStereo (*alone);

        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += part[i];
    }

    const auto mix = renderStereo (*together);
    float peak = 0.0f;

    for (size_t i = 0; i < mix.size(); ++i)
    {
        // The tolerance leaves room for rounding, as floats added in another order need not give
        // identical bits.
        EXPECT_NEAR (mix[i], sum[i], 1.0e-5f) << "at " << i;
        peak = std::max (peak, std::abs (mix[i]));
    }

    // Two silent mixes would match as well, so the peak proves that there was something to
    // compare.
    EXPECT_GT (peak, 0.1f);
    EXPECT_EQ (together->activeVoiceCount(), 6);
}

TEST (Sf2ZoneSwitch, TheCrossfadeLawFollowsTheCorrelationAndTheTimeHasAFloor)
{
    Sf2Voice v;
    v.crossfadeDirection = 1;
    // Fully correlated signals use a straight line, where gains of 0.25 and 0.75 add up to 1.
    // Uncorrelated ones use a sine: 0.383 going in and 0.924 going out, whose squares add up to 1
    // and keep the power level.
    v.correlation = 1.0f;
    EXPECT_FLOAT_EQ (v.crossfadeGain (0.25f), 0.25f);
    v.correlation = 0.0f;
    EXPECT_NEAR (v.crossfadeGain (0.25f), std::sin (0.25 * M_PI / 2), 1e-6);
    v.crossfadeDirection = -1;
    EXPECT_NEAR (v.crossfadeGain (0.25f), std::sin (0.75 * M_PI / 2), 1e-6);

    auto synth = load (sineFont (1));
    // One millisecond is asked for and five are kept.
    synth->setCrossfade (true, 0.001);
    EXPECT_FLOAT_EQ (synth->crossfadeSeconds, 0.005f);
}

TEST (Sf2ZoneSwitch, AFarBentNoteMovesToTheNearestZoneOnlyWhenThereIsOne)
{
    enum Layout
    {
        oneZone,
        octaveApart, ///< keys 0..65 recorded at 60, keys 66..127 at 72
        closeBy ///< keys 0..60 recorded at 60, keys 61..127 at 61 tuned 40 cents up: natural key 60.6
    };

    struct Case
    {
        const char* what;
        Layout layout;
        int wheel; ///< at a 12-semitone range: 8192 + 682.67 per semitone
        int voiceLimit;
        bool switches;
    };

    // Distances run from the bent key to a zone's natural key. 4233 steps are 6.2 semitones: 66.2
    // is 6.2 from 60 and 5.8 from 72, a gain of 0.4, so the note stays. At 6.4 the distances are
    // 6.4 and 5.6, a gain of 0.8, and it moves. In closeBy a bend of 0.6 stays put although the
    // other zone fits exactly, because 0.6 is within 0.75. With one voice slot there is no room
    // for a second voice.
    const Case cases[] = {
        { "a single-zone preset", oneZone, 16383, 8, false },
        { "a bend under half a semitone", octaveApart, 8192 + 300, 8, false },
        { "an octave up onto the upper zone", octaveApart, 16383, 8, true },
        { "every voice slot busy", octaveApart, 16383, 1, false },
        { "6.2 up: the upper zone is not half a semitone closer", octaveApart, 8192 + 4233, 8, false },
        { "6.4 up: the upper zone is more than half a semitone closer", octaveApart, 8192 + 4369, 8, true },
        { "0.6 up: still within 0.75 of the own zone's natural key", closeBy, 8192 + 410, 8, false },
        { "0.9 up: past 0.75, and the other zone is closer", closeBy, 8192 + 614, 8, true },
    };

    for (const auto& c : cases)
    {
        Font font = sineFont (1);

        if (c.layout == octaveApart)
            font.instruments[0].zones = { Zone { { range (43, 0, 65), gen (58, 60), gen (54, 1), gen (53, 0) } },
                                          Zone { { range (43, 66, 127), gen (58, 72), gen (54, 1), gen (53, 0) } } };
        else if (c.layout == closeBy)
            font.instruments[0].zones = { Zone { { range (43, 0, 60), gen (58, 60), gen (54, 1), gen (53, 0) } },
                                          Zone { { range (43, 61, 127), gen (58, 61), gen (52, 40), gen (54, 1),
                                                   gen (53, 0) } } };

        auto synth = load (font, c.voiceLimit);
        synth->setCrossfade (true, 0.05);
        auto* channel = synth->channel (0);
        channel->pitchRange = 12.0f;
        synth->channelNoteOn (0, 60, 1.0f);
        // Writing the wheel alone does not reach the sounding note; applyChannelPitch passes it
        // on, and this is where a switch can begin.
        channel->pitchWheel = (uint16_t) c.wheel;
        synth->applyChannelPitch (0);
        // 200 ms are rendered for a crossfade of 50 ms, so a switch has had time to finish before
        // the voices are looked at.
        renderLeft (*synth, 9600);

        int fadingIn = 0;

        // Key 60 lies in the first zone of every layout, so the note starts on regions[0], and a
        // sounding voice on another region can only come from a switch.
        for (const auto& v : synth->voices)
            fadingIn += v.isSounding() && v.region != &synth->presets[0].regions[0] ? 1 : 0;

        EXPECT_EQ (fadingIn > 0, c.switches) << c.what;
    }
}
} // namespace sf2synthtest
