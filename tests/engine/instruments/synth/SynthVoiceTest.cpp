#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/SynthVoice.h"
#include "engine/instruments/synth/SynthWavetables.h"

#include "engine/dsp/Fft.h"
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthvoicetest
{
namespace
{
constexpr double rate = 48000.0;

/** Frequency of the strongest bin of a signal (Hann window, parabolic peak interpolation). */
double dominantFrequency (const std::vector<float>& signal, double sampleRate)
{
    constexpr int order = 15;
    constexpr int size = 1 << order;
    const velmora::engine::Fft fft (order);
    std::vector<float> work ((size_t) (2 * size), 0.0f);
    const int count = std::min (size, (int) signal.size());

    for (int i = 0; i < count; ++i)
        work[(size_t) i] = signal[(size_t) i]
                           * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (count - 1)));

    fft.performMagnitudes (work.data());

    int peak = 1;

    for (int k = 2; k < size / 2 - 1; ++k)
        if (work[(size_t) k] > work[(size_t) peak])
            peak = k;

    const double a = work[(size_t) peak - 1], b = work[(size_t) peak], c = work[(size_t) peak + 1];
    const double denominator = a - 2.0 * b + c;
    const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (peak + offset) * sampleRate / size;
}

struct VoiceFixture
{
    BasicWavetables tables;
    SynthVoice voice;

    explicit VoiceFixture (BasicWaveType waveType = BasicWaveType::sine)
    {
        voice.osc[0].table = &tables.get (toIndex (waveType));
        voice.osc[1].table = &tables.get (toIndex (BasicWaveType::saw));
        voice.osc[1].enabled = false;
        voice.amp.sustain = 1.0;
        voice.prepare (rate);
    }

    std::vector<float> render (int numSamples, int blockSize = 256)
    {
        std::vector<float> left ((size_t) numSamples, 0.0f), right ((size_t) numSamples, 0.0f);

        for (int start = 0; start < numSamples; start += blockSize)
            voice.render (left.data() + start, right.data() + start, std::min (blockSize, numSamples - start));

        return left;
    }
};

bool allFinite (const std::vector<float>& data)
{
    for (float x : data)
        if (! std::isfinite (x))
            return false;

    return true;
}
} // namespace

//==============================================================================
TEST (SynthVoiceUnison, CopiesFollowCountDetuneAndBlend)
{
    SynthVoice voice;
    auto& o = voice.osc[0];
    const double r = std::pow (2.0, 25.0 / 1200.0) - 1.0;

    // One copy: centre, ratio 1, equal-power gains of the normalised centre gain.
    o.unisonCount = 1;
    voice.rebuildUnison (0);
    EXPECT_EQ (o.activeCount, 1);
    EXPECT_DOUBLE_EQ (o.unison[0].ratio, 1.0);
    EXPECT_NEAR (o.unison[0].gainLeft, 0.70711f, 1.0e-4f);
    EXPECT_NEAR (o.unison[0].gainRight, 0.70711f, 1.0e-4f);

    // Two copies: both centre copies at -1 and 0.97.
    o.unisonCount = 2;
    voice.rebuildUnison (0);
    EXPECT_TRUE (o.unison[0].isCentre && o.unison[1].isCentre);
    EXPECT_NEAR (o.unison[0].position, -1.0, 1.0e-12);
    EXPECT_NEAR (o.unison[1].position, 0.97, 1.0e-12);

    // Three copies at 25 cents: 1 - r, 1, 1 + 0.97 r.
    o.unisonCount = 3;
    o.detune = 25.0;
    voice.rebuildUnison (0);
    EXPECT_NEAR (o.unison[0].ratio, 1.0 - r, 1.0e-12);
    EXPECT_NEAR (o.unison[1].ratio, 1.0, 1.0e-12);
    EXPECT_NEAR (o.unison[2].ratio, 1.0 + 0.97 * r, 1.0e-12);

    // Blend 0: side copies at 0.044372 against the centre's 0.99785, before normalisation.
    o.blend = 0.0;
    voice.rebuildUnison (0);
    const double side = std::hypot (o.unison[0].gainLeft, o.unison[0].gainRight);
    const double centre = std::hypot (o.unison[1].gainLeft, o.unison[1].gainRight);
    EXPECT_NEAR (side / centre, 0.044372 / 0.99785, 1.0e-4);
}

TEST (SynthVoiceUnison, StackModesShiftSideCopiesOnly)
{
    SynthVoice voice;
    auto& o = voice.osc[0];
    o.unisonCount = 5;
    o.detune = 0.0;

    o.stackMode = toInt (StackMode::octaveUp);
    voice.rebuildUnison (0);
    EXPECT_NEAR (o.unison[1].ratio, 2.0, 1.0e-9);
    EXPECT_NEAR (o.unison[2].ratio, 1.0, 1.0e-9); // centre
    EXPECT_NEAR (o.unison[3].ratio, 2.0, 1.0e-9);

    o.stackMode = toInt (StackMode::subCentre);
    voice.rebuildUnison (0);
    EXPECT_NEAR (o.unison[2].ratio, 0.5, 1.0e-9);
    EXPECT_NEAR (o.unison[0].ratio, 1.0, 1.0e-9);
}

//==============================================================================
TEST (SynthVoiceRender, FundamentalIsTheNoteFrequency)
{
    struct Case
    {
        BasicWaveType waveType;
        int note, unison;
        double hz;
    };

    const Case cases[] = { { BasicWaveType::sine, 69, 1, 440.0 },
                           { BasicWaveType::saw, 57, 1, 220.0 },
                           { BasicWaveType::square, 45, 1, 110.0 },
                           { BasicWaveType::sine, 81, 3, 880.0 } };

    for (const auto& c : cases)
    {
        VoiceFixture f (c.waveType);
        f.voice.osc[0].unisonCount = c.unison;
        f.voice.osc[0].detune = 1.0;
        f.voice.osc[0].unisonDirty = true;
        f.voice.noteOn (c.note, 100);
        const auto left = f.render (32768);
        EXPECT_NEAR (dominantFrequency (left, rate), c.hz, c.hz * 0.005) << "note " << c.note;
    }
}

TEST (SynthVoiceRender, PerNoteBendAndOctaveMovePitch)
{
    VoiceFixture f;
    f.voice.noteOn (69, 100);
    f.voice.setBend (12.0);
    f.voice.octave = -1;
    const auto left = f.render (32768);
    EXPECT_NEAR (dominantFrequency (left, rate), 440.0, 2.0);
}

TEST (SynthVoiceRender, NoTableOrIdleRendersNothing)
{
    VoiceFixture f;
    f.voice.osc[0].table = nullptr;
    f.voice.noteOn (60, 100);
    const auto silent = f.render (1024);

    for (float x : silent)
        ASSERT_EQ (x, 0.0f);
}

TEST (SynthVoiceNoise, EachColourHasItsTiltAndGainAndUnknownColoursAreLoudWhite)
{
    // The noise alone (oscillator A silent, filter off): its level against white, and its tilt as the level of the
    // sample-to-sample difference against the level of the noise (white: the square root of 2).
    auto play = [] (int colour)
    {
        VoiceFixture f;
        f.voice.osc[0].level = 0.0;
        f.voice.filter.enabled = false;
        f.voice.noiseEnabled = true;
        f.voice.noiseLevel = 1.0;
        f.voice.noiseColour = colour;
        f.voice.noteOn (60, 127);
        auto left = f.render (48000);
        left.erase (left.begin(), left.begin() + 2048);
        double power = 0.0, differencePower = 0.0;

        for (size_t i = 1; i < left.size(); ++i)
        {
            power += (double) left[i] * left[i];
            differencePower += (double) (left[i] - left[i - 1]) * (left[i] - left[i - 1]);
        }

        return std::pair { std::sqrt (power / (double) left.size()), std::sqrt (differencePower / power) };
    };

    const auto [white, whiteTilt] = play (0);
    ASSERT_GT (white, 0.05);
    EXPECT_NEAR (whiteTilt, std::sqrt (2.0), 0.02);

    const struct
    {
        int colour;
        double levelAgainstWhite; ///< 0: not checked
        double tiltLow, tiltHigh;
    } cases[] = {
        { 1, 0.0, 0.1, 1.2 }, // pink: falls with frequency
        { 2, 0.0, 0.0, 0.4 }, // brown: falls faster
        { 3, 0.55 * std::sqrt (2.0) * 1.29, std::sqrt (3.0) - 0.02, std::sqrt (3.0) + 0.02 }, // blue: rises
        { 7, 1.29, std::sqrt (2.0) - 0.02, std::sqrt (2.0) + 0.02 }, // white at the blue gain
    };

    for (const auto& c : cases)
    {
        const auto [level, tilt] = play (c.colour);

        if (c.levelAgainstWhite > 0.0)
            EXPECT_NEAR (level / white, c.levelAgainstWhite, 0.03) << "colour " << c.colour;

        EXPECT_GT (tilt, c.tiltLow) << "colour " << c.colour;
        EXPECT_LT (tilt, c.tiltHigh) << "colour " << c.colour;
    }
}

TEST (SynthVoiceUnison, CopiesAddedDuringANoteStartFromTheirNoteOnPhases)
{
    // A 375 Hz sine (128 samples a period) started with one copy; five undetuned copies asked for after half a period
    // or after a whole one. The four added copies start at their note-on phase (0), so after half a period they play
    // against the first copy, which has moved on, and after a whole period with it.
    auto leftLevelAfterGrowing = [] (int samplesBefore)
    {
        VoiceFixture f;
        auto& o = f.voice.osc[0];
        f.voice.phaseRandom = 0.0;
        f.voice.tuning = 375.0;
        o.detune = 0.0;
        f.voice.noteOn (69, 127);
        f.render (samplesBefore, 64);
        o.unisonCount = 5;
        o.unisonDirty = true;
        const auto left = f.render (4864, 64);
        return instrumenttests::peakOf (left.data() + 4864 - 1280, 1280);
    };

    const float against = leftLevelAfterGrowing (64), with = leftLevelAfterGrowing (128);
    ASSERT_GT (with, 0.1f);
    // Left gains of the five copies (positions -1 .. 0.97, full width): the first alone on the left is about a third
    // of all five together.
    EXPECT_NEAR (against / with, 0.34, 0.05);
}

TEST (SynthVoiceShape, FoldAtAmountZeroStillRunsAtTwiceTheRateThroughItsHalfBandFilter)
{
    // Fold at amount 0 against crush at amount 0 (a plain read through the same DC blocker): the fold's twice-rate
    // samples pass the half-band filter, whose centre tap lies three half-samples back and whose response at the
    // doubled rate is 0.5 + 0.5616 cos w - 0.0616 cos 3w.
    auto play = [] (ShapeMode mode, int note)
    {
        VoiceFixture f;
        f.voice.phaseRandom = 0.0;
        f.voice.osc[0].shapeMode = toInt (mode);
        f.voice.osc[0].shapeAmount = 0.0;
        f.voice.noteOn (note, 127);
        auto left = f.render (9600);
        left.erase (left.begin(), left.begin() + 4800);
        return left;
    };
    auto risingCrossings = [] (const std::vector<float>& x)
    {
        std::vector<double> at;

        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
                at.push_back ((double) i - 1.0 + x[i - 1] / (double) (x[i - 1] - x[i]));

        return at;
    };

    for (const int note : { 57, 127 })
    {
        const auto fold = play (ShapeMode::fold, note), plain = play (ShapeMode::crush, note);
        const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        const double w = juce::MathConstants<double>::twoPi * hz / (2.0 * rate);
        EXPECT_NEAR (instrumenttests::peakOf (fold.data(), (int) fold.size())
                         / instrumenttests::peakOf (plain.data(), (int) plain.size()),
                     0.5 + 0.5616 * std::cos (w) - 0.0616 * std::cos (3.0 * w), 0.01)
            << "note " << note;

        if (note == 57)
        {
            const auto a = risingCrossings (fold), b = risingCrossings (plain);
            ASSERT_GT (a.size(), 10u);
            double lag = 0.0;

            for (const double t : a)
            {
                double nearest = b.front();

                for (const double u : b)
                    nearest = std::abs (t - u) < std::abs (t - nearest) ? u : nearest;

                lag += t - nearest;
            }

            EXPECT_NEAR (lag / (double) a.size(), 1.5, 0.05) << "three half-samples late";
        }
    }
}

TEST (SynthVoiceNotes, LegatoRetriggerAndEarlyExpression)
{
    VoiceFixture f;

    // Pressure before the note survives into it; a bend not received resets to 0.
    f.voice.setPressure (0.6);
    f.voice.perNoteBend = 3.0;
    f.voice.noteOn (60, 127);
    EXPECT_DOUBLE_EQ (f.voice.pressure, 0.6);
    EXPECT_DOUBLE_EQ (f.voice.perNoteBend, 0.0);
    f.render (2048);

    // Legato: a sounding voice only changes its note.
    const double levelBefore = f.voice.amp.level;
    const auto stateBefore = f.voice.amp.state;
    f.voice.noteOn (64, 10);
    EXPECT_EQ (f.voice.note, 64);
    EXPECT_EQ (f.voice.amp.state, stateBefore);
    EXPECT_DOUBLE_EQ (f.voice.amp.level, levelBefore);

    // Soft retrigger from release keeps the level.
    f.voice.noteOff();
    f.render (64);
    const double releasing = f.voice.amp.level;
    ASSERT_GT (releasing, 0.0);
    f.voice.noteOn (67, 100);
    EXPECT_EQ (f.voice.amp.state, SynthEnvelopeState::attack);
    EXPECT_DOUBLE_EQ (f.voice.amp.level, releasing);

    // A fast stop ends the voice within a few milliseconds.
    f.voice.stopFast();
    f.render (2048);
    EXPECT_FALSE (f.voice.isActive());
}

TEST (SynthVoiceRender, ExtremeSettingsStayFinite)
{
    for (int shape = 0; shape <= 6; ++shape)
    {
        for (int cross = 0; cross <= 4; ++cross)
        {
            VoiceFixture f (BasicWaveType::saw);
            auto& v = f.voice;

            for (auto& o : v.osc)
            {
                o.enabled = true;
                o.unisonCount = 16;
                o.detune = 100.0;
                o.shapeMode = shape;
                o.shapeAmount = 1.0;
                o.crossMode = cross;
                o.crossAmount = 1.0;
                o.wtSpread = 1.0;
                o.unisonDirty = true;
            }

            v.osc[0].octave = 4;
            v.subEnabled = true;
            v.subTable = &f.tables.get (toIndex (BasicWaveType::square));
            v.noiseEnabled = true;
            v.noiseColour = shape % 5;
            v.noiseLevel = 1.0;
            v.filter.type = (shape + cross) % numFilterTypes;
            v.setFilterResonance (1.0);
            v.setFilterDrive (1.0);
            v.setFilterCutoff (20.0);
            v.glideTime = std::numeric_limits<double>::quiet_NaN();
            v.noteOn (127, 127);
            v.setBend (96.0);

            const auto left = f.render (4096, 100);
            ASSERT_TRUE (allFinite (left)) << "shape " << shape << " cross " << cross;
        }
    }
}

TEST (SynthVoiceRender, BlockWiseAndSampleWiseOscillatorsAgree)
{
    // A vanishing cross amount sends oscillator A down the sample-by-sample path; without it the
    // copies run a chunk at a time. Both must give the same sound.
    auto renderWith = [] (double crossAmount, int unison, bool wavetable)
    {
        VoiceFixture f (BasicWaveType::saw);
        const Wavetable factory = makeFactoryWavetable (9);

        if (wavetable)
        {
            f.voice.osc[0].table = &factory;
            f.voice.osc[0].wtPosition = 0.37;
            f.voice.osc[0].wtSpread = 0.5;
        }

        f.voice.osc[0].unisonCount = unison;
        f.voice.osc[0].unisonDirty = true;
        f.voice.osc[0].crossMode = toInt (CrossMode::am);
        f.voice.osc[0].crossAmount = crossAmount;
        f.voice.osc[0].phaseRandom = 0.0;
        f.voice.phaseRandom = 0.0;
        f.voice.noteOn (50, 100);
        return f.render (3000, 300);
    };

    for (int unison : { 1, 5 })
    {
        for (bool wavetable : { false, true })
        {
            const auto fast = renderWith (0.0, unison, wavetable);
            const auto slow = renderWith (1.0e-12, unison, wavetable);

            for (size_t i = 0; i < fast.size(); ++i)
                ASSERT_NEAR (fast[i], slow[i], 1.0e-4f) << "sample " << i << " unison " << unison;
        }
    }
}
} // namespace synthvoicetest
