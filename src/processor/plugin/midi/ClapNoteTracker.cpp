/*
 * Translates a block of MIDI into CLAP note and note expression events while keeping a list of
 * sounding notes per channel. convert adds a note with a fresh id at note-on, and the later
 * note-off or expression finds that id through the list. The free functions work on the same
 * channel states, so they can end notes or send expressions outside convert too. The lists stay
 * ordered oldest first, which the choice of the note to drop depends on.
 */
#include "processor/plugin/midi/ClapNoteTracker.h"

#include <limits>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr std::int32_t tuningId = 2, pressureId = 6, brightnessId = 5, panId = 1;

// Event times are unsigned, so a negative sum is clamped: offset -8 with position 3 gives 0, not a
// huge time.
std::uint32_t timeOf (int offset, int position) noexcept { return (std::uint32_t) juce::jmax (0, offset + position); }

// Shifts the later notes down rather than swapping in the last one, which keeps the list oldest
// first: removing index 1 of A, B, C leaves A, C. The index must be below noteCount.
void removeNote (ClapChannelState& c, int index) noexcept
{
    for (int i = index; i + 1 < c.noteCount; ++i)
        c.notes[(size_t) i] = c.notes[(size_t) i + 1];

    --c.noteCount;
}
} // namespace

void pushClapNoteEvent (const platform::ClapOutputEvents& out, std::uint16_t type, std::uint32_t time,
                        std::int32_t noteId, std::int16_t channel, std::int16_t key, double velocity) noexcept
{
    platform::ClapEventNote e;
    e.header.size = sizeof (e);
    e.header.time = time;
    e.header.type = type;
    e.noteId = noteId;
    e.channel = channel;
    e.key = key;
    e.velocity = velocity;

    // Without a push function nothing is sent, yet callers still update their lists, so the
    // tracking follows the MIDI and not what the receiver accepted.
    if (out.tryPush != nullptr)
        out.tryPush (&out, &e.header); // a refused event is dropped
}

void endClapChannelNotes (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time,
                          std::int32_t channel) noexcept
{
    if (channel < 0 || channel >= (std::int32_t) channels.size())
        return;

    auto& c = channels[(size_t) channel];

    for (int i = 0; i < c.noteCount; ++i)
        pushClapNoteEvent (out, platform::clapNoteOff, time, c.notes[(size_t) i].noteId, (std::int16_t) channel,
                           c.notes[(size_t) i].key, 0.0);

    // Cleared after the loop, which still needs the ids and keys; a second call then sends
    // nothing.
    c.noteCount = 0;
}

void endAllClapNotes (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time) noexcept
{
    for (std::int32_t c = 0; c < (std::int32_t) channels.size(); ++c)
        endClapChannelNotes (channels, out, time, c);
}

void pushClapChannelExpression (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time,
                                std::int32_t channel, std::int32_t expressionId, double value) noexcept
{
    if (channel < 0 || channel >= (std::int32_t) channels.size() || out.tryPush == nullptr)
        return;

    const auto& c = channels[(size_t) channel];

    for (int i = 0; i < c.noteCount; ++i)
    {
        // Each note gets an event of its own, addressed by its id, with the same value.
        platform::ClapEventNoteExpression e;
        e.header.size = sizeof (e);
        e.header.time = time;
        e.header.type = platform::clapNoteExpression;
        e.expressionId = expressionId;
        e.noteId = c.notes[(size_t) i].noteId;
        e.channel = (std::int16_t) channel;
        e.key = c.notes[(size_t) i].key;
        e.value = value;
        out.tryPush (&out, &e.header);
    }
}

std::int32_t ClapNoteTracker::takeNoteId() noexcept
{
    const auto id = nextNoteId;
    // Wraps to 0 after the largest value, which avoids signed overflow and keeps ids non-negative;
    // CLAP reads -1 as a wildcard.
    nextNoteId = nextNoteId == std::numeric_limits<std::int32_t>::max() ? 0 : nextNoteId + 1;
    return id;
}

void ClapNoteTracker::endAll (const platform::ClapOutputEvents& out, int offset) noexcept
{
    endAllClapNotes (channels, out, timeOf (offset, 0));
}

void ClapNoteTracker::convert (const juce::MidiBuffer& midi, const platform::ClapOutputEvents& out, int offset,
                               int bendRangeSemitones) noexcept
{
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        const auto ch = m.getChannel() - 1;

        // JUCE reports channel 0 for messages without a channel, such as SysEx, which gives -1
        // here and would index outside the array.
        if (ch < 0 || ch > 15)
            continue;

        auto& c = channels[(size_t) ch];
        const auto time = timeOf (offset, metadata.samplePosition);
        const auto key = (std::int16_t) m.getNoteNumber();

        // JUCE's isNoteOn is false for velocity 0, so such a message takes the note-off branch
        // with release velocity 0.
        if (m.isNoteOn())
        {
            // A note already sounding on the key ends first; so does the oldest when 16 sound.
            for (int i = 0; i < c.noteCount; ++i)
                if (c.notes[(size_t) i].key == key)
                {
                    pushClapNoteEvent (out, platform::clapNoteOff, time, c.notes[(size_t) i].noteId, (std::int16_t) ch,
                                       key, 0.0);
                    removeNote (c, i);
                    break;
                }

            // Checked after the same-key removal, so replaying a held key with 16 notes sounding
            // does not cost another note. It also guarantees a free slot for the write below.
            if (c.noteCount == (int) c.notes.size())
            {
                pushClapNoteEvent (out, platform::clapNoteOff, time, c.notes[0].noteId, (std::int16_t) ch,
                                   c.notes[0].key, 0.0);
                removeNote (c, 0);
            }

            const auto id = takeNoteId();
            pushClapNoteEvent (out, platform::clapNoteOn, time, id, (std::int16_t) ch, key, m.getVelocity() / 127.0);
            c.notes[(size_t) c.noteCount++] = { id, key };
        }
        else if (m.isNoteOff())
        {
            // A note-on removes an earlier note of its key, so a key is listed at most once and
            // the first match is enough. An unknown key sends nothing.
            for (int i = 0; i < c.noteCount; ++i)
                if (c.notes[(size_t) i].key == key)
                {
                    pushClapNoteEvent (out, platform::clapNoteOff, time, c.notes[(size_t) i].noteId, (std::int16_t) ch,
                                       key, m.getVelocity() / 127.0);
                    removeNote (c, i);
                    break;
                }
        }
        else if (m.isAllSoundOff() || m.isAllNotesOff())
        {
            // Ends the notes of this channel alone; the other channels keep sounding.
            endClapChannelNotes (channels, out, time, ch);
        }
        else if (m.isPitchWheel())
        {
            // The centre 8192 gives 0. With a range of 48 semitones, wheel value 12288 gives 4096
            // / 8192 * 48 = 24. The result is limited to 120 semitones either way.
            c.bend = juce::jlimit (-120.0, 120.0, (m.getPitchWheelValue() - 8192) / 8192.0 * bendRangeSemitones);
            pushClapChannelExpression (channels, out, time, ch, tuningId, c.bend);
        }
        else if (m.isChannelPressure())
        {
            // The value is stored even when no note sounds and no event goes out; pressureSet
            // tells a received 0 from the initial 0.
            c.pressure = m.getChannelPressureValue() / 127.0;
            c.pressureSet = true;
            pushClapChannelExpression (channels, out, time, ch, pressureId, c.pressure);
        }
        else if (m.isControllerOfType (74))
        {
            c.brightness = m.getControllerValue() / 127.0;
            c.brightnessSet = true;
            pushClapChannelExpression (channels, out, time, ch, brightnessId, c.brightness);
        }
        else if (m.isControllerOfType (10))
        {
            c.pan = m.getControllerValue() / 127.0;
            c.panSet = true;
            pushClapChannelExpression (channels, out, time, ch, panId, c.pan);
        }
    }
}

} // namespace velmora::processor
