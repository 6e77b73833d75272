#pragma once

#include "io/AudioRender.h"

#include <juce_core/juce_core.h>

/** The text that names a render's format: "24-bit 48kHz WAV", "24-bit 44.1kHz FLAC, normalized, dry (no FX)",
    "32-bit float 48kHz WAV". A FLAC render deeper than 24 bits is named at the 24 bits it is written at.
*/
juce::String describeRender (const AudioRenderSettings& settings, bool includeEffects);

/** A new export file in folder: "Velmora_render_" + local time "%Y%m%d_%H%M%S" + "_" + 8 hex digits + ".flac" or
    ".wav". Export files ("Velmora_render_*") older than 7 days are deleted first; other files are never touched.
*/
juce::File makeAudioExportFile (const juce::File& folder, bool flac, juce::Time now = juce::Time::getCurrentTime());
