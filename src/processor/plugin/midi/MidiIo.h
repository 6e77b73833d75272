#pragma once

#include "engine/notes/MpeInputRemapper.h"
#include "engine/notes/SpscRing.h"
#include "processor/plugin/midi/ProcessorLiveRings.h"
#include "processor/plugin/midi/ProcessorMidiInputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class MidiBridgeOut;

/** The processor's MIDI paths: the output port bridge, the input devices, the rings other threads fill for the
    block (the trackpad's, the roll's preview and record keys', the timed live messages and the recorded lane points
    and notes) and the MPE channel allocator of live input.

    The rings are single-producer: the trackpad's and the roll's are pushed on the message thread, and only the block
    pops them. A release (note-off, a note-on of velocity 0, all-notes-off, all-sound-off, sustain up, a centred bend)
    pushed while the preview ring is full waits in a second ring (511 of them) that the block drains right after the
    first, so it goes out with the next block, whether or not an editor is open to tick. While releases wait there, a
    message that is no release is refused, so nothing overtakes them.
*/
class MidiIo
{
public:
    using TrackpadRing = SpscRing<ShortMidi, 2048>;
    using UiMidiRing = SpscRing<ShortMidi, 32>;
    /** Room for many times the releases of any burst the roll sends (every preview channel, every typing key), yet
        few enough that one block takes them all within the room its output buffer was given.
    */
    using UiReleaseRing = SpscRing<ShortMidi, 512>;
    using RecordKeyRing = SpscRing<ShortMidi, 32>;

    MidiIo();
    ~MidiIo();

    //==============================================================================
    // Ports (message thread unless said).
    MidiBridgeOut& getBridge() noexcept { return *midiBridgeOut; }
    /** Closes the bridge's port and ends its thread (the processor's destructor, after the inputs closed). */
    void destroyBridge();
    /** Opens the named output port through the bridge (an empty name closes it); false when it does not open. */
    bool openMidiOutput (const juce::String& name);

    ProcessorMidiInputs& getInputs() noexcept { return inputs; }
    const ProcessorMidiInputs& getInputs() const noexcept { return inputs; }
    /** Enables (opens) or disables (closes) an input device by name; false for an unknown or unopenable one. */
    bool setMidiInputEnabled (const juce::String& name, bool enable)
    {
        return inputs.setMidiInputEnabled (name, enable);
    }
    int millisSinceMidiInput (const juce::String& name, ProcessorMidiInputs::Activity kind) const;
    /** A message from an input port (the ports' MIDI threads; several ports push one at a time). */
    void handleIncoming (const juce::String& portName, const juce::MidiMessage& message) noexcept;

    //==============================================================================
    // The roll's preview MIDI (pushed on the message thread, popped by the block).
    /** Queues one short message (at most three bytes) for the next block; false when it is dropped (longer than
        three bytes, or the ring is full, or releases wait, and it is no release). A release that finds the ring full
        waits in the release ring, which the next block drains after the ring.
    */
    bool pushUiMidi (const juce::MidiMessage& message);
    /** How many releases wait in the release ring for the next block. */
    int getUiMidiOverflowCount() const noexcept { return (int) uiReleaseRing.size(); }
    static constexpr int uiMidiCapacity = (int) UiMidiRing::capacity();
    int getUiMidiCount() const noexcept { return (int) uiMidiRing.size(); }
    /** Audio thread: the next queued message, the ring's first and then the waiting releases; false when none
        waits.
    */
    bool popUiMidi (ShortMidi& message) noexcept { return uiMidiRing.pop (message) || uiReleaseRing.pop (message); }
    /** Audio thread: visits the queued messages in the order popUiMidi gives them without taking them, until visit
        returns true.
    */
    template <typename Visit>
    void peekUiMidi (Visit&& visit) noexcept
    {
        bool stopped = false;
        uiMidiRing.peekEach ([&] (const ShortMidi& m) { return stopped = visit (m); });

        if (! stopped)
            uiReleaseRing.peekEach (std::forward<Visit> (visit));
    }
    /** Audio thread: drops what waits (the output is off). */
    void clearUiMidi() noexcept
    {
        uiMidiRing.clear();
        uiReleaseRing.clear();
    }

    //==============================================================================
    // The roll's record keys and the trackpad.
    /** Queues a note of the roll's record keys for the next block (false when it is longer than three bytes or the
        ring is full). */
    bool pushKeyMidi (const juce::MidiMessage& message);
    bool popKeyMidi (ShortMidi& message) noexcept { return recordKeyRing.pop (message); }
    static constexpr int recordKeyCapacity = (int) RecordKeyRing::capacity();

    /** Queues a trackpad message for the next block; false when the ring is full. */
    bool pushTrackpadMidi (const ShortMidi& message) noexcept { return trackpadRing.push (message); }
    bool popTrackpadMidi (ShortMidi& message) noexcept { return trackpadRing.pop (message); }
    bool isTrackpadEmpty() const noexcept { return trackpadRing.isEmpty(); }
    static constexpr int trackpadCapacity = (int) TrackpadRing::capacity();

    //==============================================================================
    // Timed live messages, recorded lane points and notes.
    /** Queues a live message stamped now for the next block; dropped when its ring is full. The message thread
        and one other thread (the voice analysis) may call it, each with a ring of its own.
    */
    bool pushTimedMidi (const juce::MidiMessage& message);
    double getTimedMidiLatencyMs() const noexcept { return liveRings.timedQueueLatencyMs.load(); }
    ProcessorLiveRings& getLiveRings() noexcept { return liveRings; }

    //==============================================================================
    /** The MPE channel allocator of live input (audio thread). */
    MpeInputRemapper& getMpeAllocator() noexcept { return mpeAllocator; }

private:
    std::unique_ptr<MidiBridgeOut> midiBridgeOut;
    ProcessorMidiInputs inputs;
    ProcessorLiveRings liveRings;
    MpeInputRemapper mpeAllocator;

    TrackpadRing trackpadRing;
    UiMidiRing uiMidiRing;
    RecordKeyRing recordKeyRing;
    UiReleaseRing uiReleaseRing; // releases that found uiMidiRing full

    JUCE_DECLARE_NON_COPYABLE (MidiIo)
};

} // namespace velmora::processor
