#include "processor/plugin/VelmoraAudioProcessor.h"

namespace
{
/** Messages that end a sound: dropping one of them would leave a note hanging. */
bool isRelease (const ShortMidi& m) noexcept
{
    const int status = m.bytes[0] & 0xf0;

    if (status == 0x80 && m.size == 3)
        return true;

    if (status == 0x90 && m.size == 3 && m.bytes[2] == 0)
        return true;

    if (status == 0xb0 && m.size == 3)
        return m.bytes[1] == 120 || m.bytes[1] == 123 || (m.bytes[1] == 64 && m.bytes[2] < 64);

    return false;
}

/** More releases than this can't be outstanding in any real burst; past it the oldest is given up. */
constexpr size_t maxWaitingReleases = 16 * 128 + 64;
} // namespace

bool VelmoraAudioProcessor::pushUiMidi (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();

    if (size <= 0 || size > 3)
        return false;

    ShortMidi item;
    const auto* data = message.getRawData();

    for (int i = 0; i < size; ++i)
        item.bytes[i] = data[i];

    item.size = (std::uint8_t) size;

    // Waiting releases go first, so that the order of the messages is kept
    flushUiMidiOverflow();

    if (uiMidiOverflow.empty() && uiMidiRing.push (item))
        return true;

    if (! isRelease (item))
        return false;

    if (uiMidiOverflow.size() >= maxWaitingReleases)
        uiMidiOverflow.pop_front();

    uiMidiOverflow.push_back (item);
    return true;
}

void VelmoraAudioProcessor::flushUiMidiOverflow()
{
    while (! uiMidiOverflow.empty() && uiMidiRing.push (uiMidiOverflow.front()))
        uiMidiOverflow.pop_front();
}

bool VelmoraAudioProcessor::changeBitwigPerNote (bool on)
{
    auto& s = scrivetState.settings;
    s.bitwigPerNote.store (on);
    setBitwigPerNote (on);

    if (on)
    {
        if (! s.internalAudioEnabled.exchange (false))
            return false;

        s.iaOffBitwig.store (true);
        return true;
    }

    if (! s.iaOffBitwig.exchange (false))
        return false;

    s.internalAudioEnabled.store (true);
    return true;
}

void VelmoraAudioProcessor::setBitwigPerNote (bool on)
{
    outputCopies.livePerNoteExpression.store (on && isBitwigHost());
}
