#pragma once

#include "engine/io/AudioRender.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The text that names a render's format: "24-bit 48kHz WAV", "24-bit 44.1kHz FLAC, normalized, dry (no FX)",
    "32-bit float 48kHz WAV". A FLAC render deeper than 24 bits is named at the 24 bits it is written at.
*/
juce::String describeRender (const AudioRenderSettings& settings, bool includeEffects);

/** A new export file in folder: "Velmora_render_" + local time "%Y%m%d_%H%M%S" + "_" + 8 hex digits + ".flac" or
    ".wav". Export files ("Velmora_render_*") older than 7 days are deleted first; other files are never touched.
*/
juce::File makeAudioExportFile (const juce::File& folder, bool flac, juce::Time now = juce::Time::getCurrentTime());

/** The file one render of the track for an audio scan goes to (not created): "scan-render-" + local time
    "%Y%m%d-%H%M%S-" + the first 8 characters of a new UUID + ".wav", in the "Velmora" folder of the system's
    temporary folder (made when missing), so that two renders within one second get different names.
*/
juce::File makeScanRenderFile (juce::Time now = juce::Time::getCurrentTime());

/** What the export panel's estimate line is computed from. */
struct AudioExportEstimateInput
{
    double bpm = 120.0; ///< 0 or below counts as 120
    double startBeat = 0.0, endBeat = 0.0;
    double tailSeconds = 0.0;
    double sampleRate = 48000.0;
    int bitDepth = 24;
    bool flac = false;
    bool includeEffects = true;
};

/** "16 beats · 0:08 · ~1.3 MB", then " (est.)" for FLAC (0.6 of the WAV size) and " · dry" without effects. The
    size has one decimal under 10 MB; whole numbers (beats, larger sizes) round an exact half to the even one.
*/
juce::String formatAudioExportEstimate (const AudioExportEstimateInput& input);

} // namespace velmora::engine
