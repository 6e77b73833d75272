#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The trigger modulation offsets of one block: each at the block's start and at its end (pitch in semitones,
    pressure and slide on the 0..127 scale). A value at block fraction x is start + (end - start) * x.
*/
struct TriggerModOffsets
{
    double pitchStart = 0.0, pitchEnd = 0.0;
    double pressureStart = 0.0, pressureEnd = 0.0;
    double slideStart = 0.0, slideEnd = 0.0;

    /** True when any of the six values is non-zero or not a number. */
    bool isActive() const noexcept;

    double pitchAt (double x) const noexcept { return at (pitchStart, pitchEnd, x); }
    double pressureAt (double x) const noexcept { return at (pressureStart, pressureEnd, x); }
    double slideAt (double x) const noexcept { return at (slideStart, slideEnd, x); }

private:
    /** The ramp's value; an end that is not a finite number counts as 0. */
    static double at (double start, double end, double x) noexcept;
};

//==============================================================================
/** Re-channels live MIDI input onto MPE member channels (audio thread only; fixed arrays, no allocation).

    Switched on, every incoming note gets a member channel of its own, and the channel-wide pitch bend, channel
    pressure and CC 74 of the channel it came from, plus the trigger modulation offsets, go out per note on that
    member channel. Switched off, messages pass unchanged except a channel-1 pitch bend, which is merged with the
    trigger pitch offset. rampBlock smooths the offsets across a block either way.
*/
class MpeInputRemapper
{
public:
    struct Voice
    {
        bool active = false;
        int sourceChannel = 0;
        int note = 0;
        int outputChannel = 0;
        int polyPressure = -1; ///< -1: none, the source channel's pressure applies
        int lastBend = 0;
        int lastPressure = -1;
        int lastTimbre = 0;
    };

    /** A note whose voice was stolen: its later note-off is swallowed. */
    struct StolenNote
    {
        int sourceChannel = 0;
        int note = -1;
    };

    static constexpr int numVoices = 16;

    MpeInputRemapper() noexcept { reset(); }

    int on = 1; ///< 0: pass-through mode
    int firstMemberChannel = 2;
    int memberChannelCount = 14; ///< member channels 2..15
    double memberBendRange = 48.0; ///< semitones of a member channel's pitch bend, in and out
    double managerBendRange = 2.0; ///< semitones of incoming pitch bend on channel 1
    double outputBendRange = 48.0; ///< semitones of channel-1 pitch bend in pass-through mode

    std::array<Voice, numVoices> voices {};
    std::array<double, 17> inputBend {}; ///< per source channel 1..16, semitones
    std::array<int, 17> inputPressure {};
    std::array<int, 17> inputTimbre {}; ///< CC 74
    std::array<std::uint64_t, 17> releaseStamps {}; ///< per output channel: the running number of its last release
    std::uint64_t releaseCounter = 1;
    double lastGlobalBend = 0.0;
    bool modulationWasActive = false;
    std::array<StolenNote, numVoices> stolenNotes {};
    int stolenWriteIndex = 0;

    /** Panic and transport resets: no voice, no stolen note, neutral input expression. */
    void reset() noexcept;

    /** Handles one live message: what it becomes is appended to output at sampleOffset. fraction is the offset's
        place in the block (0..1), avoidChannels a mask of channels (bit n = channel n) a new note must not take,
        suspend is set while trigger playback holds the channel-1 bend. Returns the output channel of a note
        message (switched off: the message's own channel), else 0.
    */
    int process (const juce::MidiMessage& message, int sampleOffset, double fraction, juce::MidiBuffer& output,
                 std::uint32_t avoidChannels, const TriggerModOffsets& offsets, bool suspend = false) noexcept;

    /** Once per block: the active voices (or, switched off, the channel-1 bend) follow the offsets at four points
        of the block.
    */
    void rampBlock (juce::MidiBuffer& output, int blockLength, const TriggerModOffsets& offsets, bool suspend) noexcept;

    /** Ends every active voice with a note-off at sampleOffset, then resets. */
    void releaseAll (juce::MidiBuffer& output, int sampleOffset) noexcept;

    bool holdsVoices() const noexcept;

    /** The output channels of the active voices (bit n = channel n). */
    std::uint32_t heldChannelMask() const noexcept;

private:
    /** One short message of the batch that the next flush puts into the output. */
    struct PendingEvent
    {
        int sample = 0;
        int size = 0;
        std::uint8_t bytes[3] {};
    };

    static constexpr int maxPending = 256;

    /** The messages of one call go out as a batch: addEvent searches the buffer from its start for every event,
        which makes a busy block cost the square of its events, while one flush walks the buffer at most once. */
    std::array<PendingEvent, maxPending> pending {};
    int numPending = 0;
    const juce::MidiBuffer* flushedBuffer = nullptr; ///< where the last flush went, its size then, its last event
    int flushedSize = -1, flushedLastOffset = 0;

    void send2 (juce::MidiBuffer& out, int status, int channel, int a, int sample) noexcept;
    void send3 (juce::MidiBuffer& out, int status, int channel, int a, int b, int sample) noexcept;
    void sendBend (juce::MidiBuffer& out, int channel, int value, int sample) noexcept;
    void passOn (juce::MidiBuffer& out, const juce::MidiMessage& message, int sample) noexcept;
    void emit (juce::MidiBuffer& out, std::uint8_t status, int a, int b, int size, int sample) noexcept;
    void flush (juce::MidiBuffer& out) noexcept;

    int processMessage (const juce::MidiMessage& message, int sampleOffset, double fraction, juce::MidiBuffer& output,
                        std::uint32_t avoidChannels, const TriggerModOffsets& offsets, bool suspend) noexcept;
    void rampPoints (juce::MidiBuffer& output, int blockLength, const TriggerModOffsets& offsets,
                     bool suspend) noexcept;
    static int sourceChannelOf (const juce::MidiMessage& message) noexcept;
    int startNote (const juce::MidiMessage& message, int source, int sampleOffset, double fraction,
                   juce::MidiBuffer& output, std::uint32_t avoidChannels, const TriggerModOffsets& offsets) noexcept;
    int endNote (const juce::MidiMessage& message, int source, int sampleOffset, juce::MidiBuffer& output) noexcept;
    int allocateChannel (juce::MidiBuffer& output, int sampleOffset, std::uint32_t avoidChannels) noexcept;
    void releaseVoice (Voice& voice) noexcept;
    void updateVoice (Voice& voice, int sampleOffset, double fraction, juce::MidiBuffer& output,
                      const TriggerModOffsets& offsets, bool force) noexcept;
    void updateSourceVoices (int source, int sampleOffset, double fraction, juce::MidiBuffer& output,
                             const TriggerModOffsets& offsets) noexcept;
    int passThrough (const juce::MidiMessage& message, int sampleOffset, double fraction, juce::MidiBuffer& output,
                     const TriggerModOffsets& offsets, bool suspend) noexcept;
    static int bendValue (double semitones, double range) noexcept;
};

} // namespace velmora::engine
