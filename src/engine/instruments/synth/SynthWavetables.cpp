/*
 * Computes the tables the oscillators play: basic shapes, factory wavetables and custom ones. A
 * factory table comes either from one spectrum per frame or from raw frames;
 * makeFactoryWavetable() asks for spectra first and turns to raw frames when it gets none, so the
 * two switches split the indices 0..17 between them. The basic set is built once per process,
 * while sharedFactoryWavetable() keeps only weak references, so a factory table lives as long as
 * somebody holds it.
 */
#include "engine/instruments/synth/SynthWavetables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr int frameSize = Wavetable::frameSize;

// The values are the indices callers pass and getFactoryWavetableName() receives, so they must
// keep their numbers. Each one belongs in exactly one of the two factory switches: spectra win if
// both know it.
enum FactoryTable
{
    shapeMorph = 0,
    pulseWidth = 1,
    harmonicBuild = 2,
    syncSweep = 3,
    fmBell = 4,
    wavefold = 5,
    vowel = 6,
    bitSteps = 7,
    oddToEven = 8,
    shapeSteps = 9,
    phaseBend = 10,
    drawbars = 11,
    formantSweep = 12,
    softClip = 13,
    ringMod = 14,
    tilt = 15,
    scatter = 16,
    rectify = 17
};

// The signs +, -, +, - over 1/j give a saw that rises from 0 at phase 0 and jumps at half a cycle,
// like the naive saw.
double sawSign (int j) noexcept { return (j & 1) != 0 ? 1.0 : -1.0; }

// Divides by the frame count less one, so that the last frame reaches exactly 1: with 64 frames,
// frame 63 gives 63/63.
double frameT (int frame) noexcept { return (double) frame / (double) (factoryWavetableFrames - 1); }

/** 64 spectra of sine-phase harmonics 1..256 with amplitude (t, j). */
std::vector<WavetableSpectrum> sineSpectra (const std::function<double (double, int)>& amplitude)
{
    auto spectra = makeSpectra (factoryWavetableFrames);

    for (int i = 0; i < factoryWavetableFrames; ++i)
        for (int j = 1; j <= Wavetable::maxLevelHarmonic; ++j)
            addSineHarmonic (spectra[(size_t) i], j, amplitude (frameT (i), j));

    return spectra;
}

std::vector<WavetableSpectrum> shapeMorphSpectra()
{
    return sineSpectra (
        [] (double t, int j)
        {
            const double e = 3.0 * t;
            // Splits t into three crossfades between shapes 0 to 3. At t = 0.5, e is 1.5, which
            // mixes shapes 1 and 2 half and half. At t = 1 the cap holds f at 2 with a blend of 1,
            // so shape 3 plays alone and no shape 4 is asked for.
            const int f = std::min ((int) e, 2);
            const double blend = e - (double) f;
            return (1.0 - blend) * basicShapeHarmonic (j, f) + blend * basicShapeHarmonic (j, f + 1);
        });
}

std::vector<WavetableSpectrum> pulseWidthSpectra()
{
    auto spectra = makeSpectra (factoryWavetableFrames);

    for (int i = 0; i < factoryWavetableFrames; ++i)
    {
        // The pulse narrows from half a cycle to 0.03 of one and never reaches zero width.
        const double w = 0.5 - 0.47 * frameT (i);

        for (int j = 1; j <= Wavetable::maxLevelHarmonic; ++j)
        {
            // (sin(j pi w) / j) cos(2 pi j x - j pi w)
            const double a = std::sin ((double) j * pi * w) / (double) j;
            // This phase shift keeps the rising edge at phase 0 for every width, so only the
            // falling edge moves from frame to frame.
            const double phi = (double) j * pi * w;

            if (a != 0.0)
                addHarmonic (spectra[(size_t) i], j, a * std::cos (phi), a * std::sin (phi));
        }
    }

    return spectra;
}

std::vector<WavetableSpectrum> harmonicBuildSpectra()
{
    return sineSpectra (
        [] (double t, int j)
        {
            // The number of harmonics grows by a constant ratio per frame: 1 at t = 0, 16 at t =
            // 0.5, 256 at t = 1.
            const double d = std::pow (256.0, t);
            const double jd = (double) j;
            // Fades the next harmonic in instead of switching it on. With d = 16.25, harmonics up
            // to 16 are full, 17 gets 0.25 and 18 gets none.
            const double gate = jd <= d ? 1.0 : (jd < d + 1.0 ? d + 1.0 - jd : 0.0);
            return sawSign (j) / jd * gate;
        });
}

std::vector<WavetableSpectrum> vowelSpectra()
{
    static constexpr double vowels[5][3] = { { 800, 1150, 2900 },
                                             { 400, 1600, 2700 },
                                             { 300, 2300, 3000 },
                                             { 450, 800, 2830 },
                                             { 325, 700, 2530 } };
    static constexpr double weights[3] = { 1.0, 0.6, 0.3 };

    return sineSpectra (
        [] (double t, int j)
        {
            const double e = 4.0 * t;
            const int k = std::min ((int) e, 3);
            const double blend = e - (double) k;
            // Places harmonic j as if the note were 110 Hz, so the resonances are fixed to
            // harmonic numbers and move with the played pitch.
            const double hz = 110.0 * (double) j;
            double sum = 0.0;

            for (int g = 0; g < 3; ++g)
            {
                const double centre = (1.0 - blend) * vowels[k][g] + blend * vowels[k + 1][g];
                const double width = 90.0 + 40.0 * (double) g;
                const double r = (hz - centre) / width;
                // A resonance curve that is 1 at its centre and half one width away. At t = 0,
                // harmonic 7 lies at 770 Hz, r is -30/90 for the first centre of 800, and the term
                // is 0.9.
                sum += weights[g] / (1.0 + r * r);
            }

            return sawSign (j) / (double) j * sum;
        });
}

std::vector<WavetableSpectrum> oddToEvenSpectra()
{
    return sineSpectra (
        [] (double t, int j)
        {
            // The fundamental keeps amplitude 1 in all frames while the other odd harmonics give
            // way to the even ones. At t = 0.25, harmonic 3 gets 0.75/3 and harmonic 2 gets
            // 0.25/2.
            if ((j & 1) != 0)
                return ((1.0 - t) + (j == 1 ? t : 0.0)) / (double) j;

            return t / (double) j;
        });
}

/** Replaces a table's full-band frames by the naive shapes of "Shape Steps": sine, triangle, saw, square. */
void useNaiveShapeStepsFrames (Wavetable& table)
{
    static constexpr int shapes[4] = { toIndex (BasicWaveType::sine), toIndex (BasicWaveType::triangle),
                                       toIndex (BasicWaveType::saw), toIndex (BasicWaveType::square) };
    const int count = table.getNumFrames();
    // Only the full-band frames are replaced; the band-limited levels made from the spectra stay.
    table.rawFrames.assign ((size_t) count * (size_t) frameSize, 0.0f);

    for (int i = 0; i < count; ++i)
    {
        // Integer division gives each shape a quarter of the table: frames 0 to 15 sine, 16 to 31
        // triangle, 32 to 47 saw, 48 to 63 square.
        const int shape = shapes[std::min (4 * i / factoryWavetableFrames, 3)];

        for (int n = 0; n < frameSize; ++n)
            table.rawFrames[(size_t) i * (size_t) frameSize + (size_t) n] =
                naiveBasicShape (shape, (double) n / (double) frameSize);
    }
}
} // namespace

//==============================================================================
juce::String basicShapeName (int waveType)
{
    switch (static_cast<BasicWaveType> (waveType))
    {
        case BasicWaveType::sine:
            return "Sine";
        case BasicWaveType::saw:
            return "Saw";
        case BasicWaveType::triangle:
            return "Triangle";
        case BasicWaveType::square:
            return "Square";
        case BasicWaveType::pulse:
            return "Pulse";
        default:
            return "?";
    }
}

float naiveBasicShape (int waveType, double x) noexcept
{
    switch (static_cast<BasicWaveType> (waveType))
    {
        case BasicWaveType::saw:
            return (float) (x < 0.5 ? 2.0 * x : 2.0 * x - 2.0);
        case BasicWaveType::triangle:
            return (float) (x < 0.25 ? 4.0 * x : (x < 0.75 ? 2.0 - 4.0 * x : 4.0 * x - 4.0));
        case BasicWaveType::square:
            return x < 0.5 ? 1.0f : -1.0f;
        case BasicWaveType::pulse:
            // The low part is -1/3 so that the cycle averages zero: 0.25 * 1 - 0.75 / 3 = 0.
            return x < 0.25 ? 1.0f : -1.0f / 3.0f;
        case BasicWaveType::sine:
        default:
            return (float) std::sin (twoPi * x);
    }
}

Wavetable makeBasicSynthWavetable (int waveType)
{
    // Settled once, so that generator, name and drawn frame agree: type 9 becomes a sine named
    // "Sine", not "?".
    const int type = (waveType >= 1 && waveType <= 4) ? waveType : toIndex (BasicWaveType::sine);
    Wavetable table;

    switch (static_cast<BasicWaveType> (type))
    {
        case BasicWaveType::saw:
            table = makeSawWavetable();
            break;
        case BasicWaveType::triangle:
            table = makeTriangleWavetable();
            break;
        case BasicWaveType::square:
            table = makeSquareWavetable();
            break;
        case BasicWaveType::pulse:
            table = makePulseWavetable (0.25);
            break;
        case BasicWaveType::sine:
        default:
            table = makeSineWavetable();
            break;
    }

    table.name = basicShapeName (type);
    // Must follow the switch, as the assignments there replace the whole table, its name and raw
    // frames included.
    table.rawFrames.resize ((size_t) frameSize);

    for (int n = 0; n < frameSize; ++n)
        table.rawFrames[(size_t) n] = naiveBasicShape (type, (double) n / (double) frameSize);

    return table;
}

BasicWavetables::BasicWavetables()
{
    for (int type = 0; type < numBasicWaveTypes; ++type)
        tables[(size_t) type] = makeBasicSynthWavetable (type);
}

const BasicWavetables& BasicWavetables::shared()
{
    static const BasicWavetables tables;
    return tables;
}

const Wavetable& BasicWavetables::get (int waveType) const noexcept
{
    return tables[(size_t) ((waveType >= 1 && waveType <= 4) ? waveType : toIndex (BasicWaveType::sine))];
}

//==============================================================================
SharedWavetable sharedFactoryWavetable (int index)
{
    static std::mutex lock;
    static std::array<std::weak_ptr<const Wavetable>, numFactoryWavetables> kept;
    const auto i = (size_t) std::clamp (index, 0, numFactoryWavetables - 1);
    // Held during the build as well, so a second caller waits and finds the finished table instead
    // of building it again. Callers asking for another index wait too.
    const std::lock_guard<std::mutex> held (lock);

    if (auto table = kept[i].lock())
        return table;

    auto table = makeSharedWavetable (makeFactoryWavetable ((int) i));
    kept[i] = table;
    return table;
}

std::vector<float> makeFactoryRawFrames (int index)
{
    switch (index)
    {
        case syncSweep:
            return renderAveragedWavetableFrames (
                [] (double t, double x)
                {
                    // The inner saw runs 1 to 8 times per cycle and restarts with each cycle. At t
                    // = 0.5 and x = 0.5, rx is 2.25, whose fraction 0.25 gives -0.5.
                    const double rx = (1.0 + 7.0 * t) * x;
                    return 2.0 * (rx - std::floor (rx)) - 1.0;
                });

        case fmBell:
            return renderAveragedWavetableFrames (
                [] (double t, double x) { return std::sin (twoPi * x + 7.0 * t * std::sin (3.0 * twoPi * x)); });

        case wavefold:
            // At t = 0 the inner swing is a quarter turn either way, so nothing folds; at t = 1 it
            // is two full turns.
            return renderAveragedWavetableFrames (
                [] (double t, double x) { return std::sin ((1.0 + 7.0 * t) * 0.5 * pi * std::sin (twoPi * x)); });

        case bitSteps:
            return renderAveragedWavetableFrames (
                [] (double t, double x)
                {
                    // Steps per unit of amplitude, from 64 down to 3, passing 14 at t = 0.5. It
                    // stays above zero, so the division below is defined.
                    const double d = std::round (64.0 * std::pow (0.046875, t));
                    return std::round (std::sin (twoPi * x) * d) / d;
                });

        case phaseBend:
            return renderAveragedWavetableFrames (
                [] (double t, double x)
                {
                    const double w = 0.5 - 0.47 * t;
                    // The first w of the cycle plays the sine's first half and the rest its second
                    // half. Both branches meet at 0.5, so the wave has no jump; at t = 0 the phase
                    // is unchanged.
                    const double bent = x < w ? 0.5 * x / w : 0.5 + 0.5 * (x - w) / (1.0 - w);
                    return std::sin (twoPi * bent);
                });

        case softClip:
            return makeSoftClipFrames();
        case ringMod:
            return makeRingModFrames();
        case rectify:
            return makeRectifyFrames();
        default:
            return {};
    }
}

std::vector<WavetableSpectrum> makeFactorySpectra (int index)
{
    switch (index)
    {
        case shapeMorph:
            return shapeMorphSpectra();
        case pulseWidth:
            return pulseWidthSpectra();
        case harmonicBuild:
            return harmonicBuildSpectra();
        case vowel:
            return vowelSpectra();
        case oddToEven:
            return oddToEvenSpectra();
        case shapeSteps:
            return buildShapeStepsSpectra();
        case drawbars:
            return buildDrawbarsTable();
        case formantSweep:
            return buildFormantSweepTable();
        case tilt:
            return buildTiltTable();
        case scatter:
            return buildScatterTable();
        default:
            // An empty result is what sends makeFactoryWavetable() to the raw frames.
            return {};
    }
}

Wavetable makeFactoryWavetable (int index)
{
    const int i = std::clamp (index, 0, numFactoryWavetables - 1);
    const auto name = getFactoryWavetableName (i);
    auto spectra = makeFactorySpectra (i);

    if (spectra.empty())
        return Wavetable::fromSamples (makeFactoryRawFrames (i), name);

    auto table = Wavetable::fromSpectra (spectra, name);

    if (i == shapeSteps)
        useNaiveShapeStepsFrames (table);

    return table;
}

std::optional<Wavetable> makeCustomWavetable (const std::vector<float>& samples, const juce::String& name)
{
    // The empty result lets loadCustomWavetable() refuse the samples before it changes anything.
    if (samples.size() < (size_t) frameSize)
        return std::nullopt;

    return Wavetable::fromSamples (samples, name);
}

} // namespace velmora::engine
