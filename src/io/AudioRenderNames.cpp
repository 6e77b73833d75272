/*
 * Builds the text that names a render's format and the path of a new export file, deleting old
 * exports on the way.
 */
#include "io/AudioRenderNames.h"

namespace
{
// Zeros come off before the point, which shields the whole part: 120000 gives "120.000", "120.",
// then "120".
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
    // FLAC turns 32 into 24 here, so the float wording is used only for WAV.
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
    // 7 x 24 x 3600 x 1000 ms; a file of exactly this age stays.
    constexpr juce::int64 weekMs = 604800000;

    for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "Velmora_render_*"))
        if (old.getLastModificationTime().toMilliseconds() < now.toMilliseconds() - weekMs)
            old.deleteFile();

    // The random digits tell apart two exports made within the same second.
    return folder.getChildFile ("Velmora_render_" + now.formatted ("%Y%m%d_%H%M%S") + "_"
                                + juce::Uuid().toString().toLowerCase().substring (0, 8) + (flac ? ".flac" : ".wav"));
}
