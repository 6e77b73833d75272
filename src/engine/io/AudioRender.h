#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How renderNotesToAudioFile renders: the file's format, the beat range and the note engine's settings, which
    the caller copies from the processor's own.
*/
struct AudioRenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;
    double startBeat = 0.0;
    double endBeat = 16.0; ///< notes starting at or after it are left out
    double tailSeconds = 2.0; ///< rendered after endBeat, for releases and tails
    int bitsPerSample = 24; ///< FLAC takes at most 24
    bool flac = false;
    bool normalise = false; ///< to a peak of -1 dBFS

    std::atomic<float>* progress = nullptr; ///< fraction done after every block
    std::atomic<int>* eventCount = nullptr; ///< MIDI events rendered, at the end
    std::atomic<float>* peak = nullptr; ///< largest absolute sample, at the end

    int midiOutputMode = 0; ///< 1 = single channel with pitch bend
    double mpePitchBendRange = 48.0, monoBendRange = 12.0;
    int mpeManagerBendRange = 2;
    bool mpeWheelEnabled = false;

    /** Called for every block after the note engine: start beat, length in beats, samples, playing, MIDI. */
    std::function<void (double, double, int, bool, juce::MidiBuffer&)> extraMidi;
};

/** Fills a cleared 2-channel buffer with the audio of a block's MIDI. */
using AudioRenderCallback = std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>;

/** A block's MIDI: start beat, length in beats, samples, whether the song still plays, the (cleared) MIDI. */
using BlockMidiSource = std::function<void (double, double, int, bool, juce::MidiBuffer&)>;

/** The note-offs for whatever the blocks left sounding, at the end of a render. */
using ReleaseMidiSource = std::function<void (juce::MidiBuffer&)>;

/** Renders blocks offline to a stereo WAV or FLAC file: each block's MIDI from blockMidi, its audio from render.
    The audio goes to a temporary sibling that takes the file's place only when it is whole, so on false (a
    failed write, a throwing callback, a cancel) an existing file is as it was and no temporary file remains.
    cancel may be null and may be set from any thread. Whatever ended it, releaseMidi's note-offs are rendered
    last, so the instrument keeps no hanging note.
*/
bool renderBlocksToAudioFile (const juce::File& file, const AudioRenderCallback& render,
                              const BlockMidiSource& blockMidi, const ReleaseMidiSource& releaseMidi,
                              const AudioRenderSettings& settings, const std::atomic<bool>* cancel);

/** "Velmora_AudioExport" in the system's temporary folder, created when missing. */
juce::File getAudioExportFolder();

} // namespace velmora::engine
