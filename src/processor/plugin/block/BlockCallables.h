#pragma once

#include "model/notes/types/NoteData.h"
#include "processor/rack/runtime/CompiledRouting.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
class NoteEngine;
} // namespace velmora::engine

namespace velmora::processor
{

/** True when the note sounds somewhere in [rangeStart, rangeEnd). */
inline bool noteOverlaps (double rangeStart, double rangeEnd, const NoteData& note) noexcept
{
    return rangeStart < note.start + note.length && note.start < rangeEnd;
}

/** The note id a member channel 2..15 plays now, or INT_MIN when the channel is idle or not a member channel. */
int noteOnMemberChannel (const NoteEngine& engine, int channel) noexcept;

/** A list of note copies the block collects; its room is reserved on the message thread, so the block never
    allocates (a full list drops further notes).
*/
struct CollectedNotes
{
    void reserve (size_t count) { notes.reserve (count); }
    void clear() noexcept { notes.clear(); }

    /** Audio thread: appends a copy of a note without curves; false when the reserved room is used up. */
    bool collectNote (const NoteData& note) noexcept;

    std::vector<NoteData> notes;
};

/** A second copy of the block's output MIDI for a reader beside the host, made while its switch is on. */
struct OutputMidiCopy
{
    void prepare (size_t bytes) { copy.ensureSize (bytes); }
    void copyOutputMidi (const juce::MidiBuffer& outMidi) noexcept;

    std::atomic<bool> enabled { false };
    juce::MidiBuffer copy;
};

/**
    The voice kit's one-shots: nine sounds and eight playbacks mixed into the block's output. The voice settings
    panel auditions a sound, the voice tracker's hits start theirs.

    Sounds are set on the message thread under a spin lock; the block only tries it, and skips mixing that block
    when the lock is busy.
*/
class VoiceKitShots
{
public:
    static constexpr int numSounds = 9, numPlaybacks = 8;

    struct Playback
    {
        int sound = -1; ///< -1 free
        int position = 0; ///< samples already played
        float gain = 0.0f;
    };

    /** Message thread: replaces one sound (mono samples). */
    void setSound (int sound, std::vector<float> samples);

    /** Starts one playback of sound 0..8; with choke, the sound's running playbacks stop first. When all eight
        play, the one furthest on is taken (the lowest index on a tie).
    */
    void startVoiceKitShot (int sound, float gain, bool choke) noexcept;

    /** Audio thread: the audition request (exchanged with -1, capped at 8) at gain 0.9 with choke; then every hit
        noted since the last call (the newest sixteen), oldest first, starts its sound (clamped to 0..7) at
        0.25 + 0.75 x velocity / 127 with the hit's choke flag.
    */
    void takeRequests() noexcept;

    /** Audio thread: adds every busy playback into each channel of audio and frees the finished ones. */
    void mix (juce::AudioBuffer<float>& audio) noexcept;

    /** Any thread: requests for the next block. */
    void requestAudition (int sound) noexcept { auditionRequest.store (sound); }
    /** One thread at a time (the voice analysis thread): queues a hit for the next block; several hits between
        two blocks all play.
    */
    void noteHit (int sound, int velocity, bool choke) noexcept
    {
        const auto n = hitCounter.load (std::memory_order_relaxed);
        const auto packed = (std::uint32_t) juce::jlimit (0, 7, sound)
                            | ((std::uint32_t) juce::jlimit (0, 127, velocity) << 3) | (choke ? 1u << 10 : 0u);
        hits[(size_t) (n % hitQueueSize)].store (packed, std::memory_order_relaxed);
        hitCounter.store (n + 1, std::memory_order_release);
    }

    const Playback& getPlayback (int index) const noexcept { return playbacks[(size_t) index]; }
    int soundLength (int sound) const noexcept
    {
        return juce::isPositiveAndBelow (sound, numSounds) ? (int) sounds[(size_t) sound].size() : 0;
    }

private:
    std::array<Playback, numPlaybacks> playbacks {};
    std::array<std::vector<float>, numSounds> sounds;
    juce::SpinLock soundLock;
    std::atomic<int> auditionRequest { -1 };
    static constexpr std::uint32_t hitQueueSize = 16;
    std::array<std::atomic<std::uint32_t>, hitQueueSize> hits {}; ///< sound | velocity << 3 | choke << 10
    std::atomic<std::uint32_t> hitCounter { 0 };
    std::uint32_t lastHitCounter = 0;
};

/** The controls the block received, for the rack's controller routes and for the rack page's learn functions. */
struct ReceivedControls
{
    static constexpr int firstControllerSlot = 100; ///< slot of CC 0 in the rack's control-value table

    /** Audio thread: each controller stores value / 127 into its slot of values (when given); a controller, pitch
        wheel or channel pressure becomes the last received control.
    */
    void follow (const juce::MidiBuffer& hostMidi, rack::ControllerValues* values) noexcept;

    /** The number of the last controller received, -1 when the last control was none or not a controller. */
    int lastControllerNumber() const noexcept
    {
        const auto number = lastNumber.load();
        return counter.load() > 0 && number >= 0 ? number : -1;
    }

    std::atomic<int> lastNumber { 0 }; ///< the controller number, -1 pitch wheel, -2 channel pressure
    std::atomic<int> lastChannel { 0 }; ///< 1..16
    std::atomic<int> counter { 0 }; ///< bumped with every control received
};

} // namespace velmora::processor
