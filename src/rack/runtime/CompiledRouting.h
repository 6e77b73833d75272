#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace rack
{

/** One note module of a layer's chain: scale lock, note filter, transposer or velocity curve. It remembers what it
    did to every note-on, so the matching note-off and aftertouch get the same treatment. */
struct NoteModule
{
    enum Kind
    {
        scaleLock = 0,
        noteFilter = 1,
        transpose = 2,
        velocity = 3
    };

    int kind = noteFilter;
    int keyLow = 0, keyHigh = 127, velocityLow = 1, velocityHigh = 127;
    int keys = 0;
    int semitones = 0;
    int curve = 0;
    int outLow = 1, outHigh = 127;
    std::array<std::array<std::int8_t, 128>, 16> noteMap;
    std::array<std::uint8_t, 16> channelBlocked {};

    NoteModule();

    /** The kind a graph node type names ("scalelock", "ntranspose", "nvelocity"; anything else filters). */
    static int kindForType (const juce::String& type) noexcept;

    bool passesFilter (const juce::MidiMessageMetadata& message) const noexcept;
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int root, std::uint16_t scaleMask,
                  bool scaleLock) noexcept;

private:
    int fresh (int note, int root, std::uint16_t mask, bool lock) const noexcept;
};

/** Snaps a note into the scale (within 6 semitones, upward first); a note already in it, or with none near, stays. */
int snapToScale (int note, int root, std::uint16_t mask) noexcept;

/** The rack routing the audio thread runs: each layer's note-module chain and the capture slots that layers and
    copies can send to. Built and prepared on the message thread, then published as a whole. */
class CompiledRouting
{
public:
    static constexpr int numLayers = 8;
    static constexpr int numCaptureSlots = 8;

    std::array<std::vector<NoteModule>, numLayers> chains;
    std::uint32_t moduleMask = 0;
    std::uint32_t captureMask = 0;

    /** Sizes the MIDI and capture buffers for blocks up to max(b, 4096) samples; sets the module mask. */
    void prepare (int b);

    int getMaximumBlockLength() const noexcept { return maximum; }

    void runNoteModules (const juce::MidiBuffer& midi, int root, std::uint16_t scaleMask, bool scaleLock) noexcept;
    bool hasNoteModules (int layer) const noexcept;
    const juce::MidiBuffer& layerMidi (int layer, const juce::MidiBuffer& fallback) const noexcept;
    int mapNoteThroughModules (int layer, int channel, int note) const noexcept;

    void clearCaptureSlots (int n) noexcept;

    /** Capture slot k's buffer when it is in use (and marks it not clear), else null. */
    juce::AudioBuffer<float>* captureSlot (int k) noexcept;

private:
    int maximum = 4096;
    std::array<juce::MidiBuffer, numLayers> layerBuffers;
    juce::MidiBuffer scratch;
    std::array<juce::AudioBuffer<float>, numCaptureSlots> captures;
    std::array<bool, numCaptureSlots> captureClear {};
};

} // namespace rack
