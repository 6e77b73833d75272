#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The trigger keys' table of held keys: the cue each held key launched (-1 while the key is up), the
    count of held keys, the key-down and swallowed note-off flags, and the latched key with its release
    flag. Audio thread only.
*/
struct HeldKeyTable
{
    static constexpr int numKeys = 128;

    HeldKeyTable() noexcept { resetHeldKeys(); }

    /** Every key up, no flags, no latched key. */
    void resetHeldKeys() noexcept;

    bool anyKeyHeld() const noexcept { return heldCount > 0; }

    /** Stores the value a key holds (keys outside 0..127 are ignored); a key that was up adds to the count. */
    void holdKey (int key, std::int32_t value) noexcept;

    /** True when a held key (0..127) went up; false for a key that was up or out of range. */
    bool releaseKey (int key) noexcept;

    std::array<std::int32_t, numKeys> heldCue {};
    int heldCount = 0;
    std::array<std::uint8_t, numKeys> keyDown {};
    std::array<std::uint8_t, numKeys> swallowOff {};
    std::int32_t latchedKey = -1;
    bool latchedRelease = false;
};

//==============================================================================
/** One note being recorded live, from its note-on to its note-off: its channel, key, velocity, start
    beat and its channel's last bend, and the pitch, pressure, slide and pan points taken so far.
*/
struct RecordingVoice
{
    bool active = false;
    std::int32_t channel = 0;
    std::int32_t key = 0;
    std::int32_t velocity = 100;
    double startBeat = 0.0;
    double channelBend = 0.0; ///< the last pitch bend of the note's own channel, in semitones
    CurvePointList pitchPoints, pressurePoints, slidePoints, panPoints;
};

/** The MIDI capture's 32 recording voices. The lookups and clearRecordingVoice run on the audio thread and never
    allocate (clearing keeps the point lists' storage); reserve runs before playback.
*/
class RecordingVoices
{
public:
    static constexpr int numVoices = 32;

    /** Gives each voice's point lists room for that many points (message thread, before the audio thread uses them). */
    void reserve (int pointsPerList);

    /** Clears the active flag, channel, key and channel bend and empties the four point lists. */
    static void clearRecordingVoice (RecordingVoice& voice) noexcept;

    /** The first active voice with that channel and key, or null. */
    RecordingVoice* findRecordingVoice (int channel, int key) noexcept;

    /** The active voice on that channel with the latest start beat, or null. */
    RecordingVoice* findLatestRecordingVoice (int channel) noexcept;

    /** The first inactive voice, or null when all are taken. */
    RecordingVoice* findFreeRecordingVoice() noexcept;

    RecordingVoice& operator[] (int index) noexcept { return voices[(size_t) index]; }
    const RecordingVoice& operator[] (int index) const noexcept { return voices[(size_t) index]; }

private:
    std::array<RecordingVoice, numVoices> voices;
};

//==============================================================================
namespace blockutil
{
/** The pitch-bend range in semitones: a positive override, else the single-channel range in output
    mode 1 and the MPE member range otherwise; 48 when that is 0 or less.
*/
int effectivePitchBendRange (int overrideRange, int outputMode, int monoBendRange, int mpeBendRange) noexcept;

/** A built-in lane name as it is kept: white space trimmed, at most 24 characters. */
juce::String trimmedLaneName (const juce::String& name);

static constexpr int maxLaneNameLength = 24;

/** Stores value when it is greater than the slot's value. */
void raiseToMax (std::atomic<float>& slot, float value) noexcept;
} // namespace blockutil

} // namespace velmora::processor
