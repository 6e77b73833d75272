#pragma once

#include "engine/dsp/Wavetable.h"

#include <cstdint>
#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Generators of the built-in synth's wavetables: the five one-frame basic tables and the factory
    tables that are built from the harmonic series of this file. All run on the message thread.

    Factory tables have 64 frames; frame i has the position t = i / 63.
*/
constexpr int numFactoryWavetables = 18;
constexpr int factoryWavetableFrames = 64;

/** The factory table's name, by index 0..17 ("Shape Morph" ... "Rectify"); empty outside. */
juce::String getFactoryWavetableName (int index);

/** 64 x 2048 samples, each the mean of 8 sub-samples at x = (n + k/8) / 2048 of sample (t, x), where
    t = i / 63 is the frame position and x the phase 0..1.
*/
std::vector<float> renderAveragedWavetableFrames (const std::function<double (double t, double x)>& sample);

/** Adds a sine-phase harmonic (a*sin(2 pi h x)); an amplitude of exactly 0 is not placed. */
void addSineHarmonic (WavetableSpectrum& spectrum, int h, double amplitude) noexcept;

/** The fixed pseudo-random value 0..1 of the "Scatter" table for harmonic h and registration c. */
double scatterHarmonicValue (uint32_t h, uint32_t c) noexcept;

//==============================================================================
/** One-frame basic tables, built additively into every level that holds each harmonic, then
    normalised so that level 0 peaks at 1. They have no full-band frame.
*/
Wavetable makeSineWavetable();
Wavetable makeSawWavetable();
Wavetable makeTriangleWavetable();
Wavetable makeSquareWavetable();

/** A pulse of the given width (0..1; 0.25 for the synth's basic pulse). */
Wavetable makePulseWavetable (double width = 0.25);

//==============================================================================
/** Spectra of the factory tables generated here (64 frames each). */
std::vector<WavetableSpectrum> buildShapeStepsSpectra(); ///< 9 "Shape Steps": sine, triangle, saw, square
std::vector<WavetableSpectrum> buildDrawbarsTable(); ///< 11 "Drawbars"
std::vector<WavetableSpectrum> buildFormantSweepTable(); ///< 12 "Formant Sweep"
std::vector<WavetableSpectrum> buildTiltTable(); ///< 15 "Tilt"
std::vector<WavetableSpectrum> buildScatterTable(); ///< 16 "Scatter"

/** Raw frames of the factory tables generated here (64 x 2048 samples each). */
std::vector<float> makeSoftClipFrames(); ///< 13 "Soft Clip"
std::vector<float> makeRingModFrames(); ///< 14 "Ring Mod"
std::vector<float> makeRectifyFrames();

} // namespace velmora::engine
