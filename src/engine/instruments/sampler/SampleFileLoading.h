#pragma once

#include "engine/instruments/sampler/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How much of a file a loader reads; 0 means no limit of its own. */
struct SampleDecodeLimits
{
    int maxChannels = 0;
    double maxSeconds = 0.0;
    int64_t maxBytes = 0; ///< decoded float audio above this is refused ("file too large"), not cut
};

/** The audio formats the built-in instruments read: WAV, AIFF, FLAC, Ogg Vorbis and MP3. */
void registerSampleFormats (juce::AudioFormatManager& manager);

/** Decodes a sound file into a new sample record, ready to be completed by its owner: the audio
    (sample values that are not finite become 0, the rest are limited to +-64), sourceRate, name (the
    file name without its extension), rootNote 60, loop off with loopEnd = length, the default
    crossfade length. No derived buffers are built.

    The formats that claim the file's extension are tried in order; the first that opens it reads it.
    Only a regular file is opened (platform::isRegularFile). Returns null with a short message ("file not found",
    "not a regular file", "unsupported audio file", "empty audio file", "file too long", "file too large", "out of
    memory") when nothing usable was decoded. Any thread that may allocate and block.
*/
std::unique_ptr<SampleData> decodeSampleFile (const juce::File& file, const SampleDecodeLimits& limits,
                                              juce::String& error);

} // namespace velmora::engine
