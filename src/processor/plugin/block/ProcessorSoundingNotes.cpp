/*
 * Keeps a map of sounding notes by channel and note, with each channel's bend and the latest
 * note-on. track and noteOn fill it, releaseAll empties it into note-offs, and publish and
 * findPitchSpan turn it into display values. A key splits into channel and note by 256: 828 is
 * channel 3, note 60.
 */
#include "processor/plugin/block/ProcessorSoundingNotes.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void SoundingNotes::track (const juce::MidiMessage& m) noexcept
{
    const auto ch = m.getChannel();

    // Messages without a channel, such as SysEx, report 0.
    if (ch < 1 || ch > 16)
        return;

    // JUCE counts a note-on with velocity 0 as a note-off, so it takes the release branch.
    if (m.isNoteOn())
    {
        setKey (keyOf (ch, m.getNoteNumber()));

        if (ch <= 15)
            lastNoteOnKey = keyOf (ch, m.getNoteNumber());
    }
    else if (m.isNoteOff())
    {
        const auto key = keyOf (ch, m.getNoteNumber());

        if (notes.test (key))
        {
            resetKey (key);
        }
        else
        {
            // No such note on this channel: the note is cleared on all channels, so one that
            // started on another channel does not stay lit.
            for (int c = 1; c <= 16; ++c)
                resetKey (keyOf (c, m.getNoteNumber()));
        }
    }
    else if (m.isPitchWheel())
    {
        setBend (ch, m.getPitchWheelValue());
    }
}

void SoundingNotes::noteOn (int channel, int note) noexcept
{
    const auto key = keyOf (channel, note);

    if (key < notes.size())
    {
        setKey (key);

        if (channel >= 1 && channel <= 15)
            lastNoteOnKey = key;
    }
}

// Each key is cleared as its note-off is written, so a second call adds nothing. lastNoteOnKey
// stays, which is why findPitchSpan tests it against the map.
void SoundingNotes::releaseAll (juce::MidiBuffer& out) noexcept
{
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
        {
            const auto key = keyOf (ch, note);

            if (notes.test (key))
            {
                out.addEvent (juce::MidiMessage::noteOff (ch, note, (std::uint8_t) 0), 0);
                resetKey (key);
            }
        }
}

void SoundingNotes::publish (DisplayValues& display, int bendRange) const noexcept
{
    std::uint64_t low = 0, high = 0;
    int mask = 0;

    // Only the set bits are visited (in channel, then note order): the map is nearly empty, and mostly empty.
    int foundChannel = 0;

    for (auto key = count > 0 ? notes._Find_first() : notes.size(); key < notes.size(); key = notes._Find_next (key))
    {
        const auto ch = (int) (key / 256);
        const auto note = (int) (key % 256);

        if (ch < 1 || ch > 16 || note >= 128)
            continue;

        // Note 60 sets bit 60 of low, note 72 sets bit 8 of high.
        if (note < 64)
            low |= (std::uint64_t) 1 << note;
        else
            high |= (std::uint64_t) 1 << (note - 64);

        // Keys rise, so a channel's first hit is its lowest note: with 60 and 64 held on channel
        // 2, the pitch comes from 60 and mask bit 1 is set.
        if (ch != foundChannel)
        {
            foundChannel = ch;
            display.channelPitch[(size_t) (ch - 1)].store ((float) note + bends[(size_t) ch] * (float) bendRange);
            mask |= 1 << (ch - 1);
        }
    }

    display.noteMaskLow.store (low);
    display.noteMaskHigh.store (high);
    // Channels outside the mask keep their old pitch value, so the mask decides which ones count.
    display.channelPitchMask.store (mask);
}

SoundingNotes::PitchSpan SoundingNotes::findPitchSpan (int bendRange) const noexcept
{
    PitchSpan span;
    const auto pitchOf = [this, bendRange] (size_t key)
    { return (float) (key % 256) + bends[key / 256] * (float) bendRange; };

    for (auto key = count > 0 ? notes._Find_first() : notes.size(); key < notes.size(); key = notes._Find_next (key))
    {
        const auto ch = (int) (key / 256);

        // Channel 16 is left out of the span, just as it never sets lastNoteOnKey.
        if (ch < 1 || ch > 15 || key % 256 >= 128)
            continue;

        const auto pitch = pitchOf (key);

        // A negative lowest means that no note has been taken yet.
        if (span.lowest < 0.0f || pitch < span.lowest)
            span.lowest = pitch;

        if (pitch > span.highest)
            span.highest = pitch;
    }

    const auto lastChannel = (int) (lastNoteOnKey / 256);

    // The latest note-on may have been released since, so it counts only while its key is still
    // set.
    if (lastNoteOnKey < notes.size() && lastChannel >= 1 && lastChannel <= 15 && notes.test (lastNoteOnKey))
        span.lastPlayed = pitchOf (lastNoteOnKey);

    return span;
}

} // namespace velmora::processor
