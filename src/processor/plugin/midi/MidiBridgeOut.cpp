#include "processor/plugin/midi/MidiBridgeOut.h"

#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

MidiBridgeOut::MidiBridgeOut()
    : juce::Thread ("Velmora MIDI out")
    , sysexPool (sysexPoolBytes)
{
    sink = [this] (const std::uint8_t* data, int size) { send (data, size); };
}

MidiBridgeOut::~MidiBridgeOut() { closeDevice(); }

bool MidiBridgeOut::pushOne (const std::uint8_t* data, int size, int samplePosition) noexcept
{
    Slot slot;
    slot.samplePosition = (double) samplePosition;

    if (size <= 3)
    {
        slot.shortMessage.size = (std::uint8_t) size;
        std::memcpy (slot.shortMessage.bytes, data, (size_t) size);
        return ring.push (slot);
    }

    // Longer messages (system exclusive) go into the pool, contiguous: a message that would cross the pool's end
    // starts again at its beginning, and the skipped tail counts as used until the message is read.
    const auto length = (std::uint64_t) size;

    if (length > sysexPoolBytes)
        return true; // can never fit: left out, the block goes on

    auto start = poolWrite;
    const auto offset = start % sysexPoolBytes;

    if (offset + length > sysexPoolBytes)
        start += sysexPoolBytes - offset;

    if (start + length - poolRead.load (std::memory_order_acquire) > sysexPoolBytes)
        return false;

    std::memcpy (sysexPool.data() + (start % sysexPoolBytes), data, (size_t) size);
    slot.sysexSize = (std::uint32_t) size;
    slot.poolEnd = start + length;

    if (! ring.push (slot))
        return false;

    poolWrite = slot.poolEnd;
    return true;
}

void MidiBridgeOut::pushFromAudio (const juce::MidiBuffer& outgoing, const juce::MidiBuffer& echoReference) noexcept
{
    if (! portOpen.load (std::memory_order_acquire) || outgoing.isEmpty())
        return;

    const bool checkEcho = ! passthrough.load (std::memory_order_relaxed) && ! echoReference.isEmpty();
    // Echoes leave in the order their messages came in: the search for one starts after the last one found and
    // wraps round, so a block that plays a flood through compares each message about once, not with every other
    auto from = echoReference.cbegin();

    for (const auto meta : outgoing)
    {
        if (checkEcho)
        {
            auto findIn = [&meta, &from] (juce::MidiBufferIterator it, juce::MidiBufferIterator end)
            {
                for (; it != end; ++it)
                {
                    const auto in = *it;

                    if (in.numBytes == meta.numBytes && std::memcmp (in.data, meta.data, (size_t) meta.numBytes) == 0)
                    {
                        from = ++it;
                        return true;
                    }
                }

                return false;
            };

            const auto wrapAt = from;

            if (findIn (from, echoReference.cend()) || findIn (echoReference.cbegin(), wrapAt))
            {
                echoSkipCount.fetch_add (1, std::memory_order_relaxed);
                continue;
            }
        }

        if (! pushOne (meta.data, meta.numBytes, meta.samplePosition))
            break;
    }
}

void MidiBridgeOut::send (const std::uint8_t* data, int size)
{
    if (device != nullptr && size > 0)
        device->sendNow (juce::MidiMessage (data, size));
}

void MidiBridgeOut::servicePass (std::uint32_t nowMs)
{
    const int rate = rateHz.load (std::memory_order_relaxed);
    Slot slot;

    while (ring.pop (slot))
    {
        if (slot.sysexSize > 0)
        {
            const auto start = slot.poolEnd - slot.sysexSize;

            if (device != nullptr)
            {
                const juce::MidiMessage message (sysexPool.data() + (start % sysexPoolBytes), (int) slot.sysexSize);
                poolRead.store (slot.poolEnd, std::memory_order_release);
                device->sendNow (message);
            }
            else
            {
                poolRead.store (slot.poolEnd, std::memory_order_release);
            }

            continue;
        }

        if (device != nullptr)
            thinner.handle (slot.shortMessage.bytes, slot.shortMessage.size, nowMs, rate, sink);
    }

    if (rate > 0 && device != nullptr)
        thinner.sendDue (nowMs, rate, sink);
}

void MidiBridgeOut::run()
{
    // Polls instead of waiting for a signal from the audio thread: a signal would take the event's lock there.
    while (! threadShouldExit())
    {
        servicePass (juce::Time::getMillisecondCounter());
        wait (1);
    }
}

void MidiBridgeOut::dropQueued() noexcept
{
    Slot slot;

    while (ring.pop (slot))
        if (slot.sysexSize > 0)
            poolRead.store (slot.poolEnd, std::memory_order_release);
}

int MidiBridgeOut::queuedCount() const noexcept { return (int) ring.size(); }

bool MidiBridgeOut::openDevice (const juce::String& name)
{
    closeDevice();

    if (name.isEmpty())
        return true;

    auto& ports = platform::getMidiPorts();
    platform::MidiPortInfo info;

    if (! platform::MidiPorts::findByName (ports.listOutputs(), name, info))
        return false;

    auto opened = ports.openOutput (info.identifier);

    if (opened == nullptr)
        return false;

    // The thread is stopped: the message thread is the only reader of the ring and the thinner now.
    dropQueued();
    thinner.reset();
    device = std::move (opened);

    {
        const juce::ScopedLock sl (nameLock);
        deviceName = name;
    }

    portOpen.store (true, std::memory_order_release);

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::high);

    return true;
}

void MidiBridgeOut::closeDevice()
{
    // Blocks stop queueing first; one that is pushing now finishes into the ring, whose write index stays theirs.
    portOpen.store (false, std::memory_order_release);

    if (isThreadRunning())
    {
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1); // a pass is short (one drain); the thread is never killed
    }

    if (device != nullptr)
        device->clearPending();

    device.reset();
    dropQueued();

    const juce::ScopedLock sl (nameLock);
    deviceName = {};
}

juce::String MidiBridgeOut::getDeviceName() const
{
    const juce::ScopedLock sl (nameLock);
    return deviceName;
}

} // namespace velmora::processor
