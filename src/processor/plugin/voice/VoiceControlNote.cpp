/*
 * Scans a block's MIDI for one key, which either becomes the control note or switches the caller's
 * gate. A pending learn takes the press before it is compared with the current note.
 */
#include "processor/plugin/voice/VoiceControlNote.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void VoiceControlNote::handleIncoming (const juce::MidiBuffer& midi, std::atomic<bool>& gate) noexcept
{
    for (const auto meta : midi)
    {
        if (meta.numBytes < 3)
            continue;

        const int status = meta.data[0] & 0xF0;
        const int number = meta.data[1] & 0x7F;
        const bool on = status == 0x90 && meta.data[2] > 0;
        const bool off = status == 0x80 || (status == 0x90 && meta.data[2] == 0);

        // Testing on first keeps a note-off from using up the learn; the exchange lets one press
        // take it.
        if (on && learn.exchange (false))
        {
            note.store (number);
            continue; // the press that teaches the key switches nothing
        }

        // The number lies in 0 to 127, so a note of -1 matches nothing.
        if (number != note.load() || ! (on || off))
            continue;

        if (mode.load() == (int) Mode::toggles)
        {
            if (on)
                gate.store (! gate.load());
        }
        else
        {
            gate.store (on);
        }
    }
}

void VoiceControlNote::armLatencyProbe (double sampleRate) noexcept
{
    // 48000 gives 9600 samples; a rate of zero or less counts as 44100.
    latencyProbeCountdown.store ((int) (0.2 * (sampleRate > 0.0 ? sampleRate : 44100.0)));
}

} // namespace velmora::processor
