#pragma once

#include "engine/platform/MidiPorts.h"
#include "processor/plugin/midi/MidiOutThinner.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Sends the block's MIDI to a MIDI output port on its own thread ("Velmora MIDI out").

    The audio thread copies each block's outgoing MIDI into a lock-free ring (pushFromAudio); the thread drains
    it, thins the continuous streams to `rateHz` and hands the messages to the port. System-exclusive data goes
    into a byte pool sized here, so a push never allocates. The thread runs only while a port is open; closing
    a port waits for the thread to finish its pass (it never kills it) and empties the ring from the reading
    side, so a block that is pushing meanwhile never sees its write index moved.
*/
class MidiBridgeOut : public juce::Thread
{
public:
    static constexpr std::uint32_t ringCapacity = 8192;
    static constexpr std::uint32_t sysexPoolBytes = 64 * 1024;

    MidiBridgeOut();
    ~MidiBridgeOut() override;

    /** When false, outgoing messages identical to one of the block's incoming messages are left out. */
    std::atomic<bool> passthrough { false };
    /** Messages left out by the passthrough rule (the editor warns of a MIDI loop). */
    std::atomic<int> echoSkipCount { 0 };
    /** Thinning rate in Hz ("midiOutRate"); 0 or less: no thinning. */
    std::atomic<int> rateHz { 0 };

    /** Audio thread: queues the block's outgoing MIDI; echoReference is the MIDI that came in. A full ring drops
        the rest of the block. Never locks or allocates.
    */
    void pushFromAudio (const juce::MidiBuffer& outgoing, const juce::MidiBuffer& echoReference) noexcept;

    /** Message thread: closes the current port, then opens the first output named name (an empty name only
        closes). False when no port has that name or it does not open.
    */
    bool openDevice (const juce::String& name);
    void closeDevice();
    juce::String getDeviceName() const;
    bool isPortOpen() const noexcept { return portOpen.load (std::memory_order_acquire); }

    /** Messages the ring holds now (either thread; a snapshot). */
    int queuedCount() const noexcept;

    /** One pass of the thread's loop: drains the ring and sends what thinning lets through at nowMs. The thread
        calls it; tests call it with their own times while no thread runs.
    */
    void servicePass (std::uint32_t nowMs);

    void run() override;

private:
    struct Slot
    {
        ShortMidi shortMessage;
        std::uint32_t sysexSize = 0; // > 0: the message is this many bytes of the pool, ending at poolEnd
        std::uint64_t poolEnd = 0;
        double samplePosition = 0.0;
    };

    bool pushOne (const std::uint8_t* data, int size, int samplePosition) noexcept;
    void send (const std::uint8_t* data, int size);
    void dropQueued() noexcept; // reading side only

    SpscRing<Slot, ringCapacity> ring;
    std::vector<std::uint8_t> sysexPool;
    std::uint64_t poolWrite = 0; // producer
    std::atomic<std::uint64_t> poolRead { 0 }; // consumer

    std::atomic<bool> portOpen { false };
    std::unique_ptr<platform::MidiOutputPort> device;
    juce::String deviceName;
    mutable juce::CriticalSection nameLock; // guards deviceName (message thread and savers)
    MidiOutThinner thinner;
    MidiOutThinner::Sink sink;
};

} // namespace velmora::processor
