#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The most channels an audio file may have to be read; a damaged header can claim tens of thousands. */
constexpr unsigned int maxAudioFileChannels = 64;

/** The number of frames a reader can really give from its file; 0 when it has no channels or more than
    maxAudioFileChannels. A WAV file's data chunk states its own length, and a truncated or damaged file can state
    far more than it holds (up to 4 GiB in a few bytes); JUCE reads the missing part as silence. For WAV files
    this is the stated length cut to what the file's bytes can hold; other formats keep their stated length.
*/
juce::int64 readableFrames (const juce::AudioFormatReader& reader, const juce::File& file);
