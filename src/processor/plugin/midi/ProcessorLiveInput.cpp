/*
 * Scans a block's MIDI and keeps the few values the editor reads, leaving the buffers unchanged.
 * Host input feeds the voice key and the controller learn, while the outgoing MIDI feeds the last
 * expression values. Messages are taken in buffer order, so when a block holds several of one
 * kind, the expression fields end up with the latest.
 */
#include "processor/plugin/midi/ProcessorLiveInput.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void ProcessorLiveInput::followVoiceKey (const juce::MidiBuffer& hostMidi) noexcept
{
    for (const auto meta : hostMidi)
    {
        const auto* d = meta.data;

        if (meta.numBytes < 3)
            continue;

        const auto status = d[0] & 0xf0;
        const auto noteOn = status == 0x90 && d[2] > 0;
        // MIDI also writes a note-off as a note-on with velocity 0, so both forms release the key.
        const auto noteOff = status == 0x80 || (status == 0x90 && d[2] == 0);

        if (voiceKeyLearnArmed.load())
        {
            if (noteOn)
            {
                voiceKeyNote.store (d[1]);
                // Disarmed after the note is stored, so a reader that sees the learn finished also
                // finds the new key.
                voiceKeyLearnArmed.store (false);
            }

            // The press that teaches the key does not start voice input.
            continue;
        }

        if (voiceKeyNote.load() < 0 || d[1] != voiceKeyNote.load())
            continue;

        if (noteOn)
        {
            voiceKeyDown.store (true);
            voiceKeyToggle.store (! voiceKeyToggle.load());
        }
        else if (noteOff)
        {
            voiceKeyDown.store (false);
        }
    }
}

void ProcessorLiveInput::recordControllerLearn (const juce::MidiBuffer& hostMidi) noexcept
{
    for (const auto meta : hostMidi)
    {
        const auto* d = meta.data;

        if (meta.numBytes < 2)
            continue;

        const auto status = d[0] & 0xf0;
        const auto channel = (d[0] & 0x0f) + 1;

        if (status == 0xb0 && meta.numBytes >= 3)
            controllerLearn.record (d[1] & 0x7f, channel);
        else if (status == 0xe0 && meta.numBytes >= 3)
            controllerLearn.record (-1, channel);
        else if (status == 0xd0)
            controllerLearn.record (-2, channel);
    }
}

void ProcessorLiveInput::captureOutputExpression (const juce::MidiBuffer& outMidi) noexcept
{
    for (const auto meta : outMidi)
    {
        const auto* d = meta.data;
        const auto channel = (d[0] & 0x0f) + 1;
        const auto status = d[0] & 0xf0;

        if (meta.numBytes < 2 || channel < 2 || channel > 15)
            continue;

        // Bend joins two 7-bit bytes, the low one first: 0 and 64 give 64 << 7 = 8192, the centre.
        if (status == 0xd0)
            lastOutPressure.store (d[1]);
        else if (status == 0xb0 && meta.numBytes >= 3 && d[1] == 74)
            lastOutSlide.store (d[2]);
        else if (status == 0xb0 && meta.numBytes >= 3 && d[1] == 10)
            lastOutPan.store (d[2]);
        else if (status == 0xe0 && meta.numBytes >= 3)
            lastOutBend.store (d[1] | (d[2] << 7));
    }
}

} // namespace velmora::processor
