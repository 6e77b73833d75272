#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The framework's reader for an audio file, or null when it can't be read. Only a regular file is opened (a FIFO
    or a device could block the open or never end). A WAV file whose chunks (other than its data) claim more bytes
    than the file holds is refused before the framework reads it: it would allocate what a damaged chunk size says,
    up to 4 GiB.
*/
std::unique_ptr<juce::AudioFormatReader> createAudioFileReader (juce::AudioFormatManager& formats,
                                                                const juce::File& file);

/** The most channels an audio file may have to be read; a damaged header can claim tens of thousands. */
constexpr unsigned int maxAudioFileChannels = 64;

/** The number of frames a reader can really give from its file; 0 when it has no channels or more than
    maxAudioFileChannels. A WAV file's data chunk and an AIFF file's COMM chunk state their own length, and a
    truncated or damaged file can state far more than it holds (up to 4 GiB in a few bytes); JUCE reads the missing
    part as silence. For WAV and AIFF files this is the stated length cut to what the file's bytes past the start of
    its data can hold, and 0 for a sample size other than 8, 16, 24, 32 or 64 bits; other formats keep their stated
    length.
*/
juce::int64 readableFrames (const juce::AudioFormatReader& reader, const juce::File& file);

} // namespace velmora::engine
