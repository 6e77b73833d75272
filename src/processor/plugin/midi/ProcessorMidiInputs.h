#pragma once

#include "engine/notes/NoteOnTable.h"
#include "engine/notes/SpscRing.h"
#include "engine/platform/MidiPorts.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The MIDI input devices the processor listens to itself, and the block's bookkeeping of where notes came from.

    Message thread: which ports are enabled and open, and the port table (the ports the editor lists, whose
    index i gives source number 4 + i). MIDI threads: incoming messages stamp the port's activity times, remember
    which port played each note and queue the message for the block; when several ports are open their callbacks
    push one at a time. Audio thread: the queue's drain, the source marks of the block's note-ons, the played-note
    list and the live scale lock.

    Source numbers: 1 the roll's record keys, 2 the trackpad panel, 3 the host, 4..15 the ports 1..12.
*/
class ProcessorMidiInputs
{
public:
    static constexpr int maxPorts = 16;
    static constexpr int routedPorts = 12;

    /** The ring the devices' messages wait in for the block, and how many it holds at most. */
    using DeviceRing = SpscRing<ShortMidi, 4096>;
    static constexpr int deviceRingCapacity = (int) DeviceRing::capacity();

    ProcessorMidiInputs();
    ~ProcessorMidiInputs();

    /** Stops and closes every open input (the processor's destructor). */
    void closeAll();

    //==============================================================================
    // Message thread.
    /** Enables (opens and starts) or disables (stops and closes) the input named name; see the .cpp. */
    bool setMidiInputEnabled (const juce::String& name, bool enable);
    /** Replaces the enabled names without opening anything. */
    void setEnabledMidiInputs (const juce::StringArray& names);
    juce::StringArray getEnabledMidiInputs() const;
    /** The enabled names joined by "|" (any thread: the state's save). */
    juce::String getEnabledMidiInputsJoined() const;

    /** Set by a state read until its ports are opened on the message thread; a save meanwhile keeps the read names. */
    std::atomic<bool> readPending { false };
    bool anyOpen() const noexcept { return anyInputOpen.load (std::memory_order_acquire); }
    /** Whether device messages wait for an audio block to take them (a look from any thread). */
    bool hasDeviceMidiWaiting() const noexcept { return ! deviceInputRing.isEmpty(); }

    /** Rebuilds the port table from names (at most 16), with zeroed activity times. */
    void setPortTable (const juce::StringArray& names);
    /** 4 + i for the first of the first 12 table entries named name, else -1. */
    int sourceOfPort (const juce::String& name) const;

    enum class Activity
    {
        channelMessage = 0,
        anyMessage = 1
    };

    /** Milliseconds from the port's last message (of the kind) to nowMs; -1 when the name is not enabled or
        the port never sent one.
    */
    int millisSince (const juce::String& name, Activity kind, std::uint32_t nowMs) const;

    //==============================================================================
    // MIDI threads.
    void handleIncoming (const juce::String& portName, const juce::MidiMessage& message, std::uint32_t nowMs) noexcept;
    std::uint32_t getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

    //==============================================================================
    // Audio thread.
    /** Adds what the devices queued to midi at sample 0, each note-on marked as coming from the host (3). */
    void drainInto (juce::MidiBuffer& midi) noexcept;
    /** Marks the host's note-ons: the port that played a note when one did (4 + p), else the host. */
    void markHostNotes (const juce::MidiBuffer& midi) noexcept;
    void markNote (const std::uint8_t* data, int size, int source) noexcept;
    /** Appends a note-on to table: channel clamped 0..16, source -1 takes the note's mark. */
    void recordNoteSource (NoteOnTable& table, const std::uint8_t* data, int size, int channel, int source) noexcept;
    /** The source of a sounding note: mark - 1, or 3 (the host) without a mark. */
    int sourceOfNote (int channel, int note) const noexcept;

    /** Snaps incoming note-ons to the scale (root, 12-bit mask) while enabled, and moves their note-offs and
        pressure with them, also after the lock is switched off. midi is rewritten only when a message changed.
    */
    void applyInputScaleLock (juce::MidiBuffer& midi, bool enabled, int root, std::uint16_t mask) noexcept;
    /** Before processing: gives the scale lock's rewrite room for a block's input of this many bytes. */
    void prepareScaleLock (int inputBytes) { scaleScratch.ensureSize ((size_t) inputBytes); }

    std::atomic<std::uint32_t> lastBlockMs { 0 };

private:
    static size_t noteIndex (int channel, int note) noexcept { return (size_t) ((channel + 1) * 128 + (note & 0x7f)); }

    struct PortEntry
    {
        juce::String name;
        std::atomic<std::uint32_t> channelTime { 0 }, anyTime { 0 };
    };

    // Message thread (the MIDI threads read the port names under portLock, a save the enabled names under namesLock).
    mutable juce::SpinLock namesLock;
    juce::StringArray enabledNames;
    std::vector<std::unique_ptr<platform::MidiInputPort>> openInputs;
    std::atomic<bool> anyInputOpen { false };
    mutable juce::SpinLock portLock; // never taken on the audio thread
    std::array<PortEntry, maxPorts> ports;
    int numPorts = 0;

    // MIDI threads to the block.
    std::atomic_flag pushing = ATOMIC_FLAG_INIT;
    DeviceRing deviceInputRing;
    std::atomic<std::uint32_t> dropped { 0 };
    std::array<std::atomic<std::uint8_t>, 17 * 128> portOfNote {};

    // Audio thread.
    std::array<std::atomic<std::uint8_t>, 17 * 128> sourceMarks {};
    std::array<std::uint8_t, 16 * 128> remap {};
    bool anyRemapActive = false;
    juce::MidiBuffer scaleScratch;
};

} // namespace velmora::processor
