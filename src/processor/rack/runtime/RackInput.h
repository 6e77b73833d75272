#pragma once

#include "processor/rack/runtime/CopyAllocator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Stores value as the latest, and as the peak when it is larger in magnitude or the peak holds no value yet (NaN).
    Audio thread; the readers take and clear the peak. */
void notePeakValue (std::atomic<float>& latest, std::atomic<float>& peak, float value) noexcept;

/** One continuous input value for display, with the value of largest magnitude since the reader last cleared it. */
struct HeldValue
{
    std::atomic<float> value { 0.0f }, peak { 0.0f };
};

/** What the rack saw last on one MIDI channel (for display; written by the audio thread, read anywhere). */
struct ChannelInput
{
    std::atomic<int> note { -1 }, velocity { 0 }, tag { 0 };
    HeldValue bend, pressure, brightness, pan; ///< bend -1..1, pressure 0..1, CC 74 0..1, CC 10 -1..1
};

/** The rack's view of the notes that arrive: each channel's last input for display, the channel tags of the
    block's note-ons (this block's and the last one's, for effects that take one note channel's MIDI), and the
    activity masks of the rack page. The audio thread writes it once per block; readers clear the masks. */
struct RackInputState
{
    static constexpr int noTag = -1;

    std::array<ChannelInput, 17> channels; ///< index = MIDI channel (1 to 16)
    std::array<int, 17> tagsNow {}, tagsLast {}; ///< audio thread only; noTag until a note-on carried one

    std::array<std::atomic<std::uint32_t>, 16> inputChannelsSeen {}; ///< per source: bit c = input channel c
    std::atomic<std::uint32_t> tagsSeen { 0 }, sourcesSeen { 0 };

    RackInputState();

    /** Keeps this block's tags as the last block's, then reads the block's MIDI: note-ons (their tags from the
        note list), note-offs of the last note, bend, pressure, CC 74 and CC 10; CC 120 and CC 123 end the note. */
    void scanBlock (const juce::MidiBuffer& midi, const NoteColumns& notes) noexcept;

    /** Adds the note list's input channels, tags and sources to the activity masks. */
    void publishActivity (const NoteColumns& notes) noexcept;
};

} // namespace rack

} // namespace velmora::processor
