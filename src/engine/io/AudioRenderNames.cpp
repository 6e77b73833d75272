/*
 * Builds the texts and file names around an audio export: a format description, names for export
 * and scan files, and a size estimate. The estimate is computed from its input alone, without
 * rendering. Making a file name also touches the disk, since it creates the scan folder or clears
 * out old exports.
 */
#include "engine/io/AudioRenderNames.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Zeros go before the dot, which shields those in front of it: 48000 gives "48.000", "48.", then
// "48", and 88200 gives "88.2".
juce::String rateText (double sampleRate)
{
    if (sampleRate == 44100.0)
        return "44.1";

    // The shortest plain form: 48, 88.2, 96.
    return juce::String (sampleRate / 1000.0, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
} // namespace

juce::String describeRender (const AudioRenderSettings& settings, bool includeEffects)
{
    const auto bits = settings.flac ? juce::jmin (24, settings.bitsPerSample) : settings.bitsPerSample;
    auto text = (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit") + " "
                + rateText (settings.sampleRate) + "kHz " + (settings.flac ? "FLAC" : "WAV");

    if (settings.normalise)
        text << ", normalized";

    if (! includeEffects)
        text << ", dry (no FX)";

    return text;
}

juce::File makeAudioExportFile (const juce::File& folder, bool flac, juce::Time now)
{
    // 7 days x 86400 s x 1000 ms.
    constexpr juce::int64 weekMs = 604800000;

    // The age is the last modification compared with now, in this folder only and not in
    // subfolders.
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "Velmora_render_*"))
        if (old.getLastModificationTime().toMilliseconds() < now.toMilliseconds() - weekMs)
            old.deleteFile();

    // The UUID part keeps two exports within one second apart.
    return folder.getChildFile ("Velmora_render_" + now.formatted ("%Y%m%d_%H%M%S") + "_"
                                + juce::Uuid().toString().toLowerCase().substring (0, 8) + (flac ? ".flac" : ".wav"));
}

juce::File makeScanRenderFile (juce::Time now)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Velmora");
    folder.createDirectory();
    return folder.getChildFile ("scan-render-" + now.formatted ("%Y%m%d-%H%M%S-")
                                + juce::Uuid().toString().substring (0, 8) + ".wav");
}

juce::String formatAudioExportEstimate (const AudioExportEstimateInput& input)
{
    const auto bpm = input.bpm > 0.0 ? input.bpm : 120.0;
    const auto beats = input.endBeat - input.startBeat;
    // 16 beats at 120 bpm without a tail are 8 s; a range that ends before it starts is held at 0.
    const auto seconds = juce::jmax (0.0, beats / (bpm / 60.0) + input.tailSeconds);
    const auto bytesPerSample = juce::jmax (2, input.bitDepth / 8);
    // Two channels: 8 s at 48 kHz and 24 bits are 2304000 bytes, about 2.2 MB, or 1.3 MB after the
    // FLAC factor.
    auto megabytes = seconds * input.sampleRate * 2.0 * bytesPerSample / 1048576.0;

    if (input.flac)
        megabytes *= 0.6;

    char size[64];

    // The limit is tested before rounding, so 9.97 shows as "10.0".
    if (megabytes < 10.0)
        std::snprintf (size, sizeof (size), "%.1f", megabytes);
    else
        std::snprintf (size, sizeof (size), "%.0f", std::nearbyint (megabytes));

    // Part seconds are dropped: 125.9 s shows as 2:05.
    const auto wholeSeconds = (juce::int64) std::floor (seconds);
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    auto text = juce::String ((juce::int64) std::nearbyint (beats)) + " beats" + dot + juce::String (wholeSeconds / 60)
                + ":" + juce::String (wholeSeconds % 60).paddedLeft ('0', 2) + dot + "~" + juce::String (size) + " MB";

    if (input.flac)
        text << " (est.)";

    if (! input.includeEffects)
        text << dot << "dry";

    return text;
}

} // namespace velmora::engine
