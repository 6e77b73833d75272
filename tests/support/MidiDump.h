#pragma once

// Captured MIDI streams as files, for python3-mido to read (tests/scripts/midi-streams-are-valid.sh).

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace mididump
{
/** The folder VELMORA_MIDI_DUMP_DIR names (made when missing), else the temporary folder. */
inline juce::File dumpFolder (testsupport::TemporaryFolder& temporary)
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_MIDI_DUMP_DIR", {});

    if (fromEnvironment.isNotEmpty() && juce::File::isAbsolutePath (fromEnvironment))
    {
        juce::File folder (fromEnvironment);
        folder.createDirectory();
        return folder;
    }

    return temporary.folder;
}

/** Writes a captured stream as a one-track MIDI file, one tick per sample. */
inline void writeMidiFile (const juce::File& file, const juce::MidiMessageSequence& sequence)
{
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (960);
    midiFile.addTrack (sequence);

    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (midiFile.writeTo (stream)) << file.getFullPathName();
}
} // namespace mididump
