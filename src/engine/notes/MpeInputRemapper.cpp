/*
 * Gives each incoming note an MPE member channel of its own and merges the player's bend, pressure
 * and timbre with the trigger offsets into that channel's messages. While on is 0 there is no
 * re-channelling, and the pitch offset goes into the bend of channel 1 instead. Input expression
 * is kept per source channel and sounding notes as voices, so messages and the block's ramp points
 * both go through updateVoice. The send methods queue events in a batch, and flush merges it into
 * the MidiBuffer, so a public entry that queues events must flush before it returns.
 */
#include "engine/notes/MpeInputRemapper.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::engine
{
namespace
{
// Channel minus one has to fit the low four bits of a status byte, and the channel also serves as
// array index and mask bit.
int clampChannel (int channel) noexcept { return juce::jlimit (1, 16, channel); }

// Six bytes, so a three-byte note-on takes nine in the buffer.
constexpr int eventHeader = (int) (sizeof (juce::int32) + sizeof (juce::uint16)); ///< a MidiBuffer record's time, size

int eventTime (const juce::uint8* record) noexcept { return juce::readUnaligned<juce::int32> (record); }

// The full length of a record, which is also the step from its start to the next one.
int eventTotal (const juce::uint8* record) noexcept
{
    return eventHeader + (int) juce::readUnaligned<juce::uint16> (record + sizeof (juce::int32));
}

/** round (v) clamped into lo..hi; a value that is not a number gives lo. */
int roundedInto (double v, int lo, int hi) noexcept
{
    // Only a NaN differs from itself; it has to leave here, because converting it to int is
    // undefined.
    if (! (v == v))
        return lo;

    // Limited while still a double, so an infinite or huge value cannot overflow the conversion to
    // int.
    return (int) juce::jlimit ((double) lo, (double) hi, std::round (v));
}
} // namespace

//==============================================================================
void MpeInputRemapper::send2 (juce::MidiBuffer& out, int status, int channel, int a, int sample) noexcept
{
    // The status comes with its low four bits clear: 0xd0 on channel 3 becomes 0xd2.
    emit (out, (std::uint8_t) (status | (clampChannel (channel) - 1)), a, 0, 2, sample);
}

void MpeInputRemapper::send3 (juce::MidiBuffer& out, int status, int channel, int a, int b, int sample) noexcept
{
    emit (out, (std::uint8_t) (status | (clampChannel (channel) - 1)), a, b, 3, sample);
}

void MpeInputRemapper::sendBend (juce::MidiBuffer& out, int channel, int value, int sample) noexcept
{
    // Low seven bits first, then the high seven: the centre 8192 goes out as 0x00, 0x40.
    send3 (out, 0xe0, channel, value & 0x7f, (value >> 7) & 0x7f, sample);
}

void MpeInputRemapper::passOn (juce::MidiBuffer& out, const juce::MidiMessage& message, int sample) noexcept
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    // A channel message joins the batch with the length addEvent would keep; anything else goes in on its own.
    if (size >= 1 && data[0] >= 0x80 && data[0] < 0xf0)
    {
        // A message may hold fewer bytes than its status calls for; the missing ones are passed as
        // 0 but not written, since length leaves them out.
        const auto length = juce::jmin (size, juce::MidiMessage::getMessageLengthFromFirstByte (data[0]));
        emit (out, data[0], length > 1 ? data[1] : 0, length > 2 ? data[2] : 0, length, sample);
        return;
    }

    // The batch goes in first, so events queued earlier for the same sample stay ahead of this
    // message.
    flush (out);
    out.addEvent (message, sample);
}

// Queues one short message; the buffer itself does not change until flush. An event earlier than
// the last queued one closes the batch, because flush relies on ascending times.
void MpeInputRemapper::emit (juce::MidiBuffer& out, std::uint8_t status, int a, int b, int size, int sample) noexcept
{
    // A batch stays in time order, and within its room.
    if (numPending == maxPending || (numPending > 0 && sample < pending[(size_t) numPending - 1].sample))
        flush (out);

    auto& e = pending[(size_t) numPending++];
    e.sample = sample;
    e.size = size;
    e.bytes[0] = status;
    // Masked to seven bits, so a data byte can never read as a status byte.
    e.bytes[1] = (std::uint8_t) (a & 0x7f);
    e.bytes[2] = (std::uint8_t) (b & 0x7f);
}

// Merges the whole batch in one pass over the buffer's raw bytes, so later events move once and
// not once per inserted message. It writes MidiBuffer's own record layout: time, size, then the
// message bytes.
void MpeInputRemapper::flush (juce::MidiBuffer& out) noexcept
{
    if (numPending == 0)
        return;

    auto& raw = out.data;
    const auto oldSize = raw.size();
    // With an empty buffer no event is earlier than this, so the whole batch is appended.
    auto lastTime = std::numeric_limits<int>::min();

    if (oldSize > 0)
    {
        // The buffer's last event: kept from the last flush unless something else changed the buffer since.
        const auto known = flushedBuffer == &out && flushedSize == oldSize && flushedLastOffset >= 0
                           && flushedLastOffset + eventHeader <= oldSize
                           && flushedLastOffset + eventTotal (raw.begin() + flushedLastOffset) == oldSize;

        // Records have varying lengths and can only be walked from the front, so the last one is
        // found by stepping through them all.
        if (! known)
            for (int offset = 0; offset < oldSize; offset += eventTotal (raw.begin() + offset))
                flushedLastOffset = offset;

        lastTime = eventTime (raw.begin() + flushedLastOffset);
    }

    // Where each event goes: after every event of the buffer no later than it, as addEvent puts it (the batch is in
    // time order). An event no earlier than the buffer's last goes at the end.
    std::array<int, maxPending> at; // filled below for every event of the batch
    int added = 0;

    // The offset carries over from one event to the next: times ascend, so no later event can
    // belong before an earlier one's place.
    for (int j = 0, offset = 0; j < numPending; ++j)
    {
        const auto& e = pending[(size_t) j];

        if (e.sample < lastTime)
            while (offset < oldSize && eventTime (raw.begin() + offset) <= e.sample)
                offset += eventTotal (raw.begin() + offset);
        else
            offset = oldSize;

        at[(size_t) j] = offset;
        added += eventHeader + e.size;
    }

    raw.insertMultiple (oldSize, 0, added);
    // Taken after the insertion, which may move the array to new memory.
    auto* base = raw.begin();
    auto source = oldSize;
    // Example: records of nine bytes at samples 0 and 100, and a three-byte event for sample 50.
    // Its place is 9 and 9 bytes are added; the second record moves from 9 to 18 and the new one
    // is written at 9.
    auto target = oldSize + added;

    // From the back: the buffer's events after each insertion place move up, then the event goes in before them.
    for (int j = numPending - 1; j >= 0; --j)
    {
        const auto& e = pending[(size_t) j];
        const auto run = source - at[(size_t) j];
        // The old and new places can overlap, which memcpy does not allow.
        std::memmove (base + target - run, base + at[(size_t) j], (size_t) run);
        target -= run + eventHeader + e.size;
        juce::writeUnaligned<juce::int32> (base + target, e.sample);
        juce::writeUnaligned<juce::uint16> (base + target + sizeof (juce::int32), (juce::uint16) e.size);
        std::memcpy (base + target + eventHeader, e.bytes, (size_t) e.size);
        source = at[(size_t) j];
    }

    const auto& last = pending[(size_t) numPending - 1];
    // If the batch's last event was appended, it is now the last record. Otherwise the whole batch
    // went in before the old last record, which moved up by all the added bytes.
    flushedLastOffset =
        at[(size_t) numPending - 1] == oldSize ? raw.size() - (eventHeader + last.size) : flushedLastOffset + added;
    flushedBuffer = &out;
    flushedSize = raw.size();
    numPending = 0;
}

//==============================================================================
bool TriggerModOffsets::isActive() const noexcept
{
    // One end away from zero is enough, since the ramp then leaves zero somewhere in the block.
    for (const auto v : { pitchStart, pitchEnd, pressureStart, pressureEnd, slideStart, slideEnd })
        if (v != 0.0) // a NaN compares unequal too
            return true;

    return false;
}

// A straight line from start at x = 0 to end at x = 1: 0 to 2 at 0.25 gives 0.5. An end that is
// not finite counts as 0.
double TriggerModOffsets::at (double start, double end, double x) noexcept
{
    const auto s = std::isfinite (start) ? start : 0.0;
    const auto e = std::isfinite (end) ? end : 0.0;
    return s + (e - s) * x;
}

//==============================================================================
void MpeInputRemapper::reset() noexcept
{
    // Voices are forgotten without note-offs; releaseAll sends those first.
    for (auto& v : voices)
        v = Voice {};

    for (auto& s : stolenNotes)
        s = StolenNote {};

    inputBend.fill (0.0);
    inputPressure.fill (0);
    // The middle of 0..127, the neutral timbre until a source channel sends its own.
    inputTimbre.fill (64);
    // releaseCounter runs on, since only the order of the stamps matters.
    releaseStamps.fill (0);
    stolenWriteIndex = 0;
    lastGlobalBend = 0.0;
    modulationWasActive = false;
}

bool MpeInputRemapper::holdsVoices() const noexcept
{
    for (const auto& v : voices)
        if (v.active)
            return true;

    return false;
}

// Bit c stands for channel c, the same layout as avoidChannels: voices on channels 2 and 5 give
// 0x24.
std::uint32_t MpeInputRemapper::heldChannelMask() const noexcept
{
    std::uint32_t mask = 0;

    for (const auto& v : voices)
        if (v.active)
            mask |= 1u << clampChannel (v.outputChannel);

    return mask;
}

void MpeInputRemapper::releaseAll (juce::MidiBuffer& output, int sampleOffset) noexcept
{
    // The note-offs have to be queued before reset, which wipes the notes and channels they are
    // made from.
    for (const auto& v : voices)
        if (v.active)
            send3 (output, 0x80, v.outputChannel, v.note, 0, sampleOffset);

    flush (output);
    reset();
}

int MpeInputRemapper::sourceChannelOf (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();

    // System messages carry no channel in their status byte and count as channel 1.
    if (message.getRawDataSize() < 1 || data[0] >= 0xf0)
        return 1;

    return (data[0] & 0x0f) + 1;
}

// Maps -range..range onto the 14-bit wheel: 12 semitones in a range of 48 give 10240. A full
// upward bend would be 16384 and is limited to 16383. A range that is zero, negative or NaN gives
// the centre.
int MpeInputRemapper::bendValue (double semitones, double range) noexcept
{
    if (! (range > 0.0))
        return 8192;

    return roundedInto (semitones / range * 8192.0 + 8192.0, 0, 16383);
}

//==============================================================================
int MpeInputRemapper::process (const juce::MidiMessage& message, int sampleOffset, double fraction,
                               juce::MidiBuffer& output, std::uint32_t avoidChannels, const TriggerModOffsets& offsets,
                               bool suspend) noexcept
{
    const auto channel = processMessage (message, sampleOffset, fraction, output, avoidChannels, offsets, suspend);
    flush (output);
    return channel;
}

// Returns the output channel of a note-on or note-off, and 0 for other messages or for a note-off
// that is swallowed.
int MpeInputRemapper::processMessage (const juce::MidiMessage& message, int sampleOffset, double fraction,
                                      juce::MidiBuffer& output, std::uint32_t avoidChannels,
                                      const TriggerModOffsets& offsets, bool suspend) noexcept
{
    if (on == 0)
        return passThrough (message, sampleOffset, fraction, output, offsets, suspend);

    const auto source = sourceChannelOf (message);

    // A note-on with velocity 0 does not match here; the next test takes it as a note-off.
    if (message.isNoteOn (false))
        return startNote (message, source, sampleOffset, fraction, output, avoidChannels, offsets);

    if (message.isNoteOff (true))
        return endNote (message, source, sampleOffset, output);

    if (message.isPitchWheel())
    {
        const auto range = source == 1 ? managerBendRange : memberBendRange;
        // Kept in semitones, even when no voice is sounding, so a bend that arrives ahead of its
        // note is there when the note starts. At a range of 48, wheel value 12288 gives 24.
        inputBend[(size_t) source] = (message.getPitchWheelValue() - 8192) / 8192.0 * range;
        updateSourceVoices (source, sampleOffset, fraction, output, offsets);
        return 0;
    }

    if (message.isChannelPressure())
    {
        inputPressure[(size_t) source] = message.getChannelPressureValue();
        updateSourceVoices (source, sampleOffset, fraction, output, offsets);
        return 0;
    }

    if (message.isAftertouch())
    {
        for (auto& v : voices)
        {
            if (v.active && v.sourceChannel == source && v.note == message.getNoteNumber())
            {
                // From now on this value replaces the channel pressure for this voice; see
                // updateVoice.
                v.polyPressure = message.getAfterTouchValue();
                updateVoice (v, sampleOffset, fraction, output, offsets, false);
                break;
            }
        }

        return 0;
    }

    // Controller 74 is MPE's timbre. Other controllers pass on below, on the channel they came in
    // on.
    if (message.isController() && message.getControllerNumber() == 74)
    {
        inputTimbre[(size_t) source] = message.getControllerValue();
        updateSourceVoices (source, sampleOffset, fraction, output, offsets);
        return 0;
    }

    passOn (output, message, sampleOffset);
    return 0;
}

int MpeInputRemapper::startNote (const juce::MidiMessage& message, int source, int sampleOffset, double fraction,
                                 juce::MidiBuffer& output, std::uint32_t avoidChannels,
                                 const TriggerModOffsets& offsets) noexcept
{
    // Comes before the search for a free voice: it may take a channel from a sounding note, which
    // frees that voice and queues its note-off ahead of the new note.
    const auto channel = allocateChannel (output, sampleOffset, avoidChannels);

    if (channel <= 0)
    {
        // With no channel to give, the note goes out unchanged on its own channel and no voice
        // tracks it.
        passOn (output, message, sampleOffset);
        return message.getChannel();
    }

    auto* voice = &voices[0];

    for (auto& v : voices)
    {
        if (! v.active)
        {
            voice = &v;
            break;
        }
    }

    *voice = Voice {};
    voice->active = true;
    voice->sourceChannel = source;
    voice->note = message.getNoteNumber();
    voice->outputChannel = channel;
    // Negative means no poly aftertouch yet, so the source's channel pressure applies.
    voice->polyPressure = -1;
    // All three values are forced out before the note-on, so the note does not begin with the
    // bend, pressure or timbre an earlier note left on the channel.
    updateVoice (*voice, sampleOffset, fraction, output, offsets, true);
    send3 (output, 0x90, channel, voice->note, juce::jmin (127, (int) message.getVelocity()), sampleOffset);
    return channel;
}

int MpeInputRemapper::endNote (const juce::MidiMessage& message, int source, int sampleOffset,
                               juce::MidiBuffer& output) noexcept
{
    const auto note = message.getNoteNumber();
    Voice* voice = nullptr;

    for (auto& v : voices)
    {
        if (v.active && v.sourceChannel == source && v.note == note)
        {
            voice = &v;
            break;
        }
    }

    if (voice == nullptr)
    {
        for (auto& s : stolenNotes)
        {
            // The note-off of a stolen note went out when its channel was taken, so this one is
            // swallowed. Tested before the looser match below, which could otherwise end the same
            // note held from another channel.
            if (s.note == note && s.sourceChannel == source)
            {
                s = StolenNote {};
                return 0;
            }
        }

        for (auto& v : voices)
        {
            // A note-off from another channel than its note-on still ends the first voice with
            // that note.
            if (v.active && v.note == note)
            {
                voice = &v;
                break;
            }
        }
    }

    if (voice == nullptr)
    {
        passOn (output, message, sampleOffset);
        return message.getChannel();
    }

    const auto channel = clampChannel (voice->outputChannel);
    const auto velocity = message.isNoteOn (true) ? 0 : (int) message.getVelocity();
    send3 (output, 0x80, channel, note, velocity, sampleOffset);
    releaseVoice (*voice);
    return channel;
}

void MpeInputRemapper::releaseVoice (Voice& voice) noexcept
{
    // The stamp comes first, since clearing the voice also clears its channel.
    releaseStamps[(size_t) clampChannel (voice.outputChannel)] = releaseCounter++;
    voice = Voice {};
}

int MpeInputRemapper::allocateChannel (juce::MidiBuffer& output, int sampleOffset, std::uint32_t avoidChannels) noexcept
{
    const auto held = heldChannelMask();
    const auto first = juce::jlimit (1, 16, firstMemberChannel);
    // First 2 and count 14 end at 15. A count of zero or less gives first - 1, an empty range.
    const auto last = juce::jlimit (first - 1, 16, first + memberChannelCount - 1);
    int best = -1;

    for (int channel = first; channel <= last; ++channel)
    {
        if (((avoidChannels | held) & (1u << channel)) != 0)
            continue;

        // Picks the channel released longest ago, giving recently ended notes time to fade before
        // new expression reaches their channel. Equal stamps keep the lower channel, so after a
        // reset notes take the first channel, then the next.
        if (best < 0 || releaseStamps[(size_t) channel] < releaseStamps[(size_t) best])
            best = channel;
    }

    if (best > 0)
        return best;

    // Every member channel is taken: the voice on the channel released longest ago makes way.
    Voice* oldest = nullptr;

    for (auto& v : voices)
    {
        if (! v.active)
            continue;

        // A held channel's stamp dates from its release before the present note. Channels never
        // released since reset tie at 0, and the lowest goes first.
        const auto stamp = releaseStamps[(size_t) clampChannel (v.outputChannel)];

        if (oldest == nullptr || stamp < releaseStamps[(size_t) clampChannel (oldest->outputChannel)]
            || (stamp == releaseStamps[(size_t) clampChannel (oldest->outputChannel)]
                && v.outputChannel < oldest->outputChannel))
            oldest = &v;
    }

    // Nothing sounds, so the range is empty or all of it is to be avoided; startNote then passes
    // the note on.
    if (oldest == nullptr)
        return -1;

    const auto channel = clampChannel (oldest->outputChannel);
    send3 (output, 0x80, channel, oldest->note, 0, sampleOffset);
    // Noted before releaseVoice clears the voice, so endNote can recognise the late note-off. When
    // the ring is full the oldest entry is overwritten.
    stolenNotes[(size_t) (stolenWriteIndex % numVoices)] = { oldest->sourceChannel, oldest->note };
    stolenWriteIndex = (stolenWriteIndex + 1) % numVoices;
    releaseVoice (*oldest);
    return channel;
}

//==============================================================================
void MpeInputRemapper::updateVoice (Voice& voice, int sampleOffset, double fraction, juce::MidiBuffer& output,
                                    const TriggerModOffsets& offsets, bool force) noexcept
{
    const auto source = (size_t) clampChannel (voice.sourceChannel);
    const auto channel = voice.outputChannel;

    // Both parts are in semitones and leave in the member range, whatever range the input used: 2
    // semitones in a range of 48 give 8533.
    const auto bend = bendValue (offsets.pitchAt (fraction) + inputBend[source], memberBendRange);
    const auto basePressure = voice.polyPressure >= 0 ? voice.polyPressure : inputPressure[source];
    const auto pressure = roundedInto (basePressure + offsets.pressureAt (fraction), 0, 127);
    const auto timbre = roundedInto (inputTimbre[source] + offsets.slideAt (fraction), 0, 127);

    // Compared as the wheel value that would be sent, so a movement smaller than one step sends
    // nothing.
    if (force || bend != voice.lastBend)
    {
        sendBend (output, channel, bend, sampleOffset);
        voice.lastBend = bend;
    }

    if (force || pressure != voice.lastPressure)
    {
        send2 (output, 0xd0, channel, pressure, sampleOffset);
        voice.lastPressure = pressure;
    }

    if (force || timbre != voice.lastTimbre)
    {
        send3 (output, 0xb0, channel, 74, timbre, sampleOffset);
        voice.lastTimbre = timbre;
    }
}

void MpeInputRemapper::updateSourceVoices (int source, int sampleOffset, double fraction, juce::MidiBuffer& output,
                                           const TriggerModOffsets& offsets) noexcept
{
    for (auto& v : voices)
        if (v.active && v.sourceChannel == source)
            updateVoice (v, sampleOffset, fraction, output, offsets, false);
}

int MpeInputRemapper::passThrough (const juce::MidiMessage& message, int sampleOffset, double fraction,
                                   juce::MidiBuffer& output, const TriggerModOffsets& offsets, bool suspend) noexcept
{
    if (message.isPitchWheel() && message.getChannel() == 1)
    {
        // Stored even while suspended, so later ramps start from the player's real bend; the
        // message itself then passes on unchanged.
        inputBend[1] = (message.getPitchWheelValue() - 8192) / 8192.0 * outputBendRange;

        if (! suspend)
        {
            const auto g = offsets.pitchAt (fraction) + inputBend[1];
            sendBend (output, 1, bendValue (g, outputBendRange), sampleOffset);
            // The sum just sent, which rampPoints compares with to avoid repeating it.
            lastGlobalBend = g;
            modulationWasActive = offsets.isActive();
            return 0;
        }
    }

    passOn (output, message, sampleOffset);
    return message.isNoteOnOrOff() ? message.getChannel() : 0;
}

//==============================================================================
void MpeInputRemapper::rampBlock (juce::MidiBuffer& output, int blockLength, const TriggerModOffsets& offsets,
                                  bool suspend) noexcept
{
    rampPoints (output, blockLength, offsets, suspend);
    flush (output);
}

void MpeInputRemapper::rampPoints (juce::MidiBuffer& output, int blockLength, const TriggerModOffsets& offsets,
                                   bool suspend) noexcept
{
    if (blockLength <= 0)
        return;

    if (on == 0)
    {
        if (suspend)
        {
            // The next block with active offsets then sends its first point whatever the last bend
            // was.
            modulationWasActive = false;
            return;
        }

        const auto active = offsets.isActive();

        // The block after the offsets end still runs, to bring the bend back to the player's own
        // value.
        if (! active && ! modulationWasActive)
            return;

        for (int k = 0; k < 4; ++k)
        {
            // Four points a quarter block apart: 0, 128, 256 and 384 for 512 samples. A block of 2
            // gives 0, 0, 1, 1.
            const auto position = juce::jmin (k * blockLength / 4, blockLength - 1);
            const auto g = offsets.pitchAt ((double) position / blockLength) + inputBend[1];

            // The first point after an unmodulated block goes out regardless; later ones need a
            // change of more than 0.0001 semitone.
            if (! modulationWasActive || std::abs (g - lastGlobalBend) > 1.0e-4)
            {
                sendBend (output, 1, bendValue (g, outputBendRange), position);
                lastGlobalBend = g;
                modulationWasActive = true;
            }
        }

        // Set to this block's own state, so once the offsets are zero the following block sends
        // nothing.
        modulationWasActive = active;
        return;
    }

    // Points outside, voices inside: the events are queued in time order. The other way round,
    // each further voice would step back in time and force a flush.
    for (int k = 0; k < 4; ++k)
    {
        const auto position = juce::jmin (k * blockLength / 4, blockLength - 1);
        const auto fraction = (double) position / blockLength;

        for (auto& v : voices)
            if (v.active)
                updateVoice (v, position, fraction, output, offsets, false);
    }
}

} // namespace velmora::engine
