#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The voice tracker's note-offs that found the timed MIDI ring full. A dropped note-off would leave the
    voice's note sounding, so each one waits here (at most `capacity`) and is offered again before the
    tracker's next hop and before its next message, in the order it came. Other messages of a full ring are
    dropped as they are.

    Lock-free: the analysis thread and the message thread (a release run at once) may both hold and retry.
*/
class VoiceHeldNoteOffs
{
public:
    static constexpr int capacity = 16;
    using Push = std::function<bool (const juce::MidiMessage&)>;

    /** Whether a message ends a note (a note-off, or a note-on at velocity 0). */
    static bool isNoteOff (const juce::MidiMessage& message) noexcept { return message.isNoteOff (true); }

    /** Keeps a note-off for later; false when every slot is taken. */
    bool hold (const juce::MidiMessage& message) noexcept;

    /** Offers the held note-offs to push, oldest first, until one is refused (it stays held). */
    void retry (const Push& push) noexcept;

    /** How many note-offs wait. */
    int count() const noexcept;

private:
    std::array<std::atomic<std::uint32_t>, capacity> slots {}; ///< 0 empty, else 0x1000000 | the three bytes
    std::atomic<std::uint32_t> nextTicket { 1 };
    std::array<std::atomic<std::uint32_t>, capacity> tickets {};
};

} // namespace velmora::processor
