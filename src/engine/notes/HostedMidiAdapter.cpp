/*
 * Turns a stream of notes and bends on up to 16 channels into one channel with one pitch wheel.
 * process() keeps a table of sounding notes, each with the key it was actually sent on, and a key
 * offset per channel; the wheel carries the part of the lead channel's bend that the offset does
 * not cover. Note and wheel events update this state first and then call followLead(), which sends
 * the wheel or moves the notes to new keys. Input ranges and the output set-up should be in place
 * before events are processed, since bends are converted to semitones as they arrive.
 */
#include "engine/notes/HostedMidiAdapter.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

HostedMidiAdapter::HostedMidiAdapter() noexcept
{
    inRange.fill (2.0);
    reset();
}

void HostedMidiAdapter::setInputRange (int channelIndex, double semitones) noexcept
{
    if (channelIndex >= 0 && channelIndex < 16 && std::isfinite (semitones))
        inRange[(size_t) channelIndex] = juce::jlimit (0.01, 96.0, semitones);
}

void HostedMidiAdapter::setOutput (int channel, double bendRangeSemitones) noexcept
{
    outChannel = juce::jlimit (1, 16, channel);
    outRange = std::isfinite (bendRangeSemitones) ? juce::jlimit (0.01, 96.0, bendRangeSemitones) : 2.0;
    // No wheel value is -1, so the next followLead() sends the wheel even if its value has not
    // changed.
    sentWheel = -1;
}

// The input ranges and the output channel and range are kept; only the playing state is cleared.
void HostedMidiAdapter::reset() noexcept
{
    inBend.fill (0.0);
    keyOffset.fill (0);
    notes.fill (Note {});
    keyHolders.fill (0);
    lead = -1;
    sentWheel = -1;
}

// The centre is 8192: 1 semitone at a range of 2 gives 4096 + 8192 = 12288. A full upward bend
// would give 16384 and is limited to 16383; a result that is not finite becomes the centre.
int HostedMidiAdapter::wheelValue (double semitones, double range) noexcept
{
    const auto value = std::round (semitones / juce::jmax (0.01, range) * 8192.0) + 8192.0;
    return (int) juce::jlimit (0.0, 16383.0, std::isfinite (value) ? value : 8192.0);
}

double HostedMidiAdapter::wheelSemitones (int value, double range) noexcept
{
    return (juce::jlimit (0, 16383, value) - 8192) / 8192.0 * range;
}

double HostedMidiAdapter::bendOf (int channelIndex) const noexcept
{
    const auto own = inBend[(size_t) channelIndex];
    // Channel 1 is the manager itself, so its bend must not be added to it twice.
    return channelIndex == 0 ? own : own + inBend[0];
}

bool HostedMidiAdapter::channelSounds (int channelIndex) const noexcept
{
    for (const auto& n : notes)
        if (n.active && n.channel == channelIndex)
            return true;

    return false;
}

// Order numbers only grow, so the highest one among the active notes marks the latest. Lead stays
// -1 when nothing sounds.
void HostedMidiAdapter::chooseLead() noexcept
{
    lead = -1;
    std::int64_t latest = -1;

    for (const auto& n : notes)
    {
        if (n.active && n.order > latest)
        {
            latest = n.order;
            lead = n.channel;
        }
    }
}

void HostedMidiAdapter::sendKeyOn (juce::MidiBuffer& out, int sample, int key, int velocity) noexcept
{
    // Counts the notes that share an output key. Note 60 with offset 2 and note 62 with offset 0
    // both play key 62, and the first to end must not silence the other.
    if (keyHolders[(size_t) key] < 255)
        ++keyHolders[(size_t) key];

    out.addEvent (juce::MidiMessage::noteOn (outChannel, key, (juce::uint8) juce::jlimit (1, 127, velocity)), sample);
}

void HostedMidiAdapter::sendKeyOff (juce::MidiBuffer& out, int sample, int key) noexcept
{
    if (keyHolders[(size_t) key] > 0 && --keyHolders[(size_t) key] > 0)
        return; // another note still holds the key

    out.addEvent (juce::MidiMessage::noteOff (outChannel, key, (juce::uint8) 0), sample);
}

// A negative channelIndex releases every channel. The lead is left as it was, so the caller has to
// choose a new one.
void HostedMidiAdapter::releaseChannel (juce::MidiBuffer& out, int sample, int channelIndex) noexcept
{
    for (auto& n : notes)
    {
        if (n.active && (channelIndex < 0 || n.channel == channelIndex))
        {
            n.active = false;
            sendKeyOff (out, sample, n.key);
        }
    }
}

void HostedMidiAdapter::followLead (juce::MidiBuffer& out, int sample) noexcept
{
    if (lead < 0)
        return;

    const auto bend = bendOf (lead);
    auto left = bend - keyOffset[(size_t) lead];

    // The small tolerance keeps a bend of exactly the full range from causing a new strike through
    // rounding.
    if (std::abs (left) > outRange + 1.0e-9)
    {
        // Struck again on the key that leaves the wheel the most room onward.
        const auto headroom = juce::jmax (0.0, std::floor (outRange) - 1.0);
        // With a range of 2 and a bend of 5 from offset 0, headroom is 1 and the offset becomes 6.
        // The wheel then carries -1 semitone (value 4096), leaving 3 semitones of travel upward
        // before the next strike.
        const auto offset = (int) std::round (bend + (left > 0.0 ? headroom : -headroom));

        // The note-offs need the old keys, so they go out before the keys are rewritten below. The
        // wheel moves between the two loops, so that the new strikes start at the right pitch.
        for (auto& n : notes)
            if (n.active && n.channel == lead)
                sendKeyOff (out, sample, n.key);

        keyOffset[(size_t) lead] = offset;
        left = bend - offset;
        const auto wheel = wheelValue (left, outRange);
        out.addEvent (juce::MidiMessage::pitchWheel (outChannel, wheel), sample);
        sentWheel = wheel;

        for (auto& n : notes)
        {
            if (n.active && n.channel == lead)
            {
                n.key = (std::uint8_t) juce::jlimit (0, 127, n.note + offset);
                sendKeyOn (out, sample, n.key, n.velocity);
            }
        }

        return;
    }

    const auto wheel = wheelValue (left, outRange);

    if (wheel != sentWheel)
    {
        out.addEvent (juce::MidiMessage::pitchWheel (outChannel, wheel), sample);
        sentWheel = wheel;
    }
}

void HostedMidiAdapter::process (const juce::MidiBuffer& in, juce::MidiBuffer& out) noexcept
{
    for (const auto metadata : in)
    {
        const auto message = metadata.getMessage();
        const auto sample = metadata.samplePosition;

        // Messages without a channel have no place in the note table and pass through unchanged.
        if (message.isSysEx() || message.getChannel() == 0)
        {
            out.addEvent (message, sample);
            continue;
        }

        const auto c = message.getChannel() - 1;

        if (message.isNoteOn())
        {
            const auto number = message.getNoteNumber();

            // A note already sounding on this channel and key is struck again: release the old one first.
            for (auto& n : notes)
            {
                if (n.active && n.channel == c && n.note == number)
                {
                    n.active = false;
                    sendKeyOff (out, sample, n.key);
                }
            }

            // The offset is chosen only while the channel is silent, because notes already
            // sounding there were struck with the old one. A bend of 1.7 gives offset 2: note 60
            // plays key 62, and the wheel carries -0.3.
            if (! channelSounds (c))
                keyOffset[(size_t) c] = (int) std::round (bendOf (c));

            Note* slot = nullptr;

            for (auto& n : notes)
            {
                if (! n.active)
                {
                    slot = &n;
                    break;
                }
            }

            if (slot == nullptr)
                continue; // 128 notes sound already

            slot->active = true;
            slot->channel = (std::int8_t) c;
            slot->note = (std::uint8_t) number;
            slot->key = (std::uint8_t) juce::jlimit (0, 127, number + keyOffset[(size_t) c]);
            slot->velocity = message.getVelocity();
            slot->order = nextOrder++;
            lead = c;
            // The wheel goes out ahead of the key, so that the note does not start at the previous
            // note's bend.
            followLead (out, sample);
            sendKeyOn (out, sample, slot->key, slot->velocity);
        }
        else if (message.isNoteOff())
        {
            const auto number = message.getNoteNumber();

            for (auto& n : notes)
            {
                if (n.active && n.channel == c && n.note == number)
                {
                    n.active = false;
                    sendKeyOff (out, sample, n.key);
                }
            }

            // The lead moves on only when its channel's last note has ended; the wheel then takes
            // up the bend of the new lead.
            if (lead == c && ! channelSounds (c))
            {
                chooseLead();
                followLead (out, sample);
            }
        }
        else if (message.isPitchWheel())
        {
            // Stored for every channel, even one that is not leading, so that its bend is known if
            // it becomes the lead later.
            inBend[(size_t) c] = wheelSemitones (message.getPitchWheelValue(), inRange[(size_t) c]);

            if (lead >= 0 && (c == lead || c == 0))
                followLead (out, sample);
            else if (lead < 0 && c == 0)
                followLead (out, sample);
        }
        else if (message.isController())
        {
            const auto number = message.getControllerNumber();

            if (number == 6 || number == 38 || number == 98 || number == 99 || number == 100 || number == 101)
                continue; // zone and range set-up for an MPE receiver

            if (message.isAllNotesOff() || message.isAllSoundOff())
            {
                releaseChannel (out, sample, c);

                if (lead == c)
                    chooseLead();

                // The output channel is shared, so a member channel's message is held back while
                // another channel leads; passed on, it would cut that channel's notes too.
                if (c == 0 || c == lead || lead < 0)
                    out.addEvent (juce::MidiMessage::controllerEvent (outChannel, number, message.getControllerValue()),
                                  sample);
                continue;
            }

            // One output channel can carry one set of controller values, so those of member
            // channels that do not lead are dropped.
            if (c == 0 || c == lead)
                out.addEvent (juce::MidiMessage::controllerEvent (outChannel, number, message.getControllerValue()),
                              sample);
        }
        else if (message.isChannelPressure())
        {
            if (c == 0 || c == lead)
                out.addEvent (juce::MidiMessage::channelPressureChange (outChannel, message.getChannelPressureValue()),
                              sample);
        }
        else if (message.isAftertouch())
        {
            // Addressed to the key the note was sent on, which differs from the incoming number
            // when the channel has an offset.
            for (const auto& n : notes)
                if (n.active && n.channel == c && n.note == message.getNoteNumber())
                    out.addEvent (juce::MidiMessage::aftertouchChange (outChannel, n.key, message.getAfterTouchValue()),
                                  sample);
        }
        else if (c == 0)
        {
            auto copy = message;
            copy.setChannel (outChannel);
            out.addEvent (copy, sample);
        }
    }
}

} // namespace velmora::engine
