#pragma once

#include "model/notes/types/Maths.h"

#include "engine/dsp/Wavetable.h"
#include "engine/dsp/WavetableGenerators.h"

#include <array>
#include <optional>

/** The tables the built-in synth's oscillators play: five basic shapes, 18 factory wavetables built
    on request, and custom tables built from raw frames of audio. Everything here allocates and runs
    on the message thread; the finished tables reach the audio thread through a WavetableSlot.
*/

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The basic shapes, by wave type. */
enum class BasicWaveType
{
    sine = 0,
    saw = 1,
    triangle = 2,
    square = 3,
    pulse = 4
};

constexpr int numBasicWaveTypes = 5;

/** "Sine", "Saw", "Triangle", "Square" or "Pulse" for 0..4; "?" for any other type. */
juce::String basicShapeName (int waveType);

/** The naive (not band-limited) shape at phase x in 0..1, as the panels draw it: sine sin(2 pi x);
    saw 2x, then 2x - 2 from 0.5; triangle 4x, 2 - 4x from 0.25, 4x - 4 from 0.75; square +1, then -1
    from 0.5; pulse +1, then -1/3 from 0.25. Types outside 1..4 give the sine.
*/
float naiveBasicShape (int waveType, double x) noexcept;

/** One basic table: the band-limited levels of its generator, a name, and the naive shape as its
    full-band frame for the panels. Types outside 1..4 give the sine.
*/
Wavetable makeBasicSynthWavetable (int waveType);

/** The five basic tables. The synth engines of a process share one set (shared()), built on first use and kept
    for the process's life, as they never change.
*/
struct BasicWavetables
{
    BasicWavetables();

    /** The process's set, built by the first caller (any thread; the others wait for it). */
    static const BasicWavetables& shared();

    /** The table of a wave type; the sine for any type outside 1..4. */
    const Wavetable& get (int waveType) const noexcept;

    std::array<Wavetable, numBasicWaveTypes> tables;
};

//==============================================================================
/** The raw frames (64 x 2048 samples) of a factory table made from raw frames; empty for a table made
    from spectra or an index outside 0..17.
*/
std::vector<float> makeFactoryRawFrames (int index);

/** The 64 spectra of a factory table made from spectra; empty for a table made from raw frames or
    an index outside 0..17.
*/
std::vector<WavetableSpectrum> makeFactorySpectra (int index);

/** Factory table index (clamped to 0..17), named, 64 frames. "Shape Steps" shows the naive basic
    shapes as its full-band frames.
*/
Wavetable makeFactoryWavetable (int index);

/** The factory table of an index (clamped to 0..17) as the engines of a process share it: built by the first
    caller while no engine holds it, handed to the others (any thread; a caller waits for a build under way).
*/
SharedWavetable sharedFactoryWavetable (int index);

/** A custom table from a flat list of samples: one frame per whole 2048 samples (at most 256),
    named. Nothing for fewer than 2048 samples. Samples that are not finite count as 0.
*/
std::optional<Wavetable> makeCustomWavetable (const std::vector<float>& samples, const juce::String& name);

} // namespace velmora::engine
