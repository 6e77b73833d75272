#include "processor/plugin/midi/MidiIo.h"

#include "processor/plugin/midi/MidiBridgeOut.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
/** Messages that end a sound or put a channel back: dropping one would leave a note hanging, or the channel's
    next note bent by the last note's bend.
*/
bool isRelease (const ShortMidi& m) noexcept
{
    const int status = m.bytes[0] & 0xf0;

    if (status == 0x80 && m.size == 3)
        return true;

    if (status == 0xe0 && m.size == 3 && m.bytes[1] == 0x00 && m.bytes[2] == 0x40)
        return true; // the centred bend

    if (status == 0x90 && m.size == 3 && m.bytes[2] == 0)
        return true;

    if (status == 0xb0 && m.size == 3)
        return m.bytes[1] == 120 || m.bytes[1] == 123 || (m.bytes[1] == 64 && m.bytes[2] < 64);

    return false;
}

/** A message of one to three bytes as a ring entry; false for any other size. */
bool toShortMidi (const juce::MidiMessage& message, ShortMidi& item) noexcept
{
    const int size = message.getRawDataSize();

    if (size <= 0 || size > 3)
        return false;

    const auto* data = message.getRawData();

    for (int i = 0; i < size; ++i)
        item.bytes[i] = data[i];

    item.size = (std::uint8_t) size;
    return true;
}
} // namespace

MidiIo::MidiIo()
    : midiBridgeOut (std::make_unique<MidiBridgeOut>())
{
}

MidiIo::~MidiIo() = default;

void MidiIo::destroyBridge() { midiBridgeOut.reset(); }

bool MidiIo::openMidiOutput (const juce::String& name) { return midiBridgeOut->openDevice (name); }

int MidiIo::millisSinceMidiInput (const juce::String& name, ProcessorMidiInputs::Activity kind) const
{
    return inputs.millisSince (name, kind, juce::Time::getMillisecondCounter());
}

void MidiIo::handleIncoming (const juce::String& portName, const juce::MidiMessage& message) noexcept
{
    inputs.handleIncoming (portName, message, juce::Time::getMillisecondCounter());
}

bool MidiIo::pushUiMidi (const juce::MidiMessage& message)
{
    ShortMidi item;

    if (! toShortMidi (message, item))
        return false;

    // While releases wait, everything else is refused and further releases queue behind them: the order is kept
    if (uiReleaseRing.isEmpty() && uiMidiRing.push (item))
        return true;

    return isRelease (item) && uiReleaseRing.push (item);
}

bool MidiIo::pushKeyMidi (const juce::MidiMessage& message)
{
    ShortMidi item;
    return toShortMidi (message, item) && recordKeyRing.push (item);
}

bool MidiIo::pushTimedMidi (const juce::MidiMessage& message)
{
    return liveRings.pushTimed (message, juce::MessageManager::existsAndIsCurrentThread());
}

} // namespace velmora::processor
