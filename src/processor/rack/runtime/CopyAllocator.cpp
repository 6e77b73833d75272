/*
 * Assigns the MIDI events of a block to numbered copies, so that the expression on a channel
 * follows the note played there. allocate reads the block twice in the same order: first it
 * classifies events and judges note-ons, with findNoteListEntry looking up their details, then it
 * picks copies, through takeCopyFor when a free or stolen one is needed. In between, a backward
 * scan tells channel messages whether the next note-on is accepted. Bindings, held notes and age
 * stamps last from block to block, so blocks must come in playing order.
 */
#include "processor/rack/runtime/CopyAllocator.h"

#include "processor/rack/Rack.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
enum Kind : std::uint8_t
{
    other = 0,
    noteOn = 1,
    noteOff = 2,
    channelMessage = 3
};

// Neither accepted (1) nor rejected (0). A channel message gets it when no note-on follows on its
// channel, and then still reaches a bound copy.
constexpr std::uint8_t noVerdict = 255;
} // namespace

// Three passes rank the matches: same play channel, no play channel (0), then any. With notes {60,
// 60}, play channels {0, 3} and channel 3, the first call takes entry 1 and the next takes entry
// 0.
int findNoteListEntry (const std::uint8_t* notes, const std::uint8_t* playChannels, int count, bool* taken, int note,
                       int channel) noexcept
{
    if (notes == nullptr || taken == nullptr)
        return -1;

    int found = -1;

    for (int pass = 0; pass < 3 && found < 0; ++pass)
    {
        for (int i = 0; i < count; ++i)
        {
            if (taken[i] || notes[i] != note)
                continue;

            const auto play = playChannels != nullptr ? (int) playChannels[i] : 0;

            if ((pass == 0 && play == channel) || (pass == 1 && play == 0) || pass == 2)
            {
                found = i;
                break;
            }
        }
    }

    if (found >= 0)
        taken[found] = true;

    return found;
}

void CopyAllocator::reset() noexcept
{
    lastCopy.fill (-1);
    copyChannel.fill (-1);
    copyNote.fill (-1);
    copyAge.fill (0);
    ageCounter = 0;
}

// Ties go to the lowest index. The result is -1 only when there are no copies. The caller has to
// set the note, since a stolen copy still shows its old one.
int CopyAllocator::takeCopyFor (int channel) noexcept
{
    const auto n = storedCopies;
    int best = -1;

    for (int c = 0; c < n; ++c)
        if (copyNote[(size_t) c] < 0 && (best < 0 || copyAge[(size_t) c] < copyAge[(size_t) best]))
            best = c;

    if (best < 0)
        for (int c = 0; c < n; ++c)
            if (best < 0 || copyAge[(size_t) c] < copyAge[(size_t) best])
                best = c;

    if (best < 0)
        return -1;

    const auto previous = copyChannel[(size_t) best];

    if (previous >= 0 && previous != channel && lastCopy[(size_t) previous] == best)
        lastCopy[(size_t) previous] = -1;

    copyChannel[(size_t) best] = channel;
    lastCopy[(size_t) channel] = best;
    return best;
}

void CopyAllocator::allocate (const juce::MidiBuffer& midi, int numCopies, const NoteAcceptance& accept,
                              const NoteColumns& list) noexcept
{
    const auto n = juce::jlimit (0, maxCopies, numCopies);

    if (storedCopies < 0)
        reset();

    // Going from 8 copies to 5 unbinds copies 5 to 7 and clears each lastCopy that points there;
    // the rest keep their notes.
    if (storedCopies != n)
    {
        for (int c = n; c < maxCopies; ++c)
        {
            copyChannel[(size_t) c] = -1;
            copyNote[(size_t) c] = -1;
        }

        for (auto& last : lastCopy)
            if (last >= n)
                last = -1;

        storedCopies = n;
    }

    numEvents = 0;
    std::array<bool, 256> taken {};

    // Classify.
    for (const auto meta : midi)
    {
        if (numEvents >= maxEvents)
            break;

        const auto i = (size_t) numEvents++;
        assigned[i] = -1;
        verdicts[i] = noVerdict;
        kinds[i] = other;
        channels[i] = 0;

        // System messages and data without a status byte stay on channel 0, which the second
        // reading skips.
        if (meta.numBytes < 1 || meta.data[0] >= 0xf0 || meta.data[0] < 0x80)
            continue;

        const auto status = meta.data[0] & 0xf0;
        const auto channel = (meta.data[0] & 0x0f) + 1;
        channels[i] = (std::uint8_t) channel;
        const auto velocity = meta.numBytes > 2 ? (int) meta.data[2] : 0;

        // A note-on with velocity 0 is a note-off in MIDI.
        if (status == 0x90 && velocity > 0)
            kinds[i] = noteOn;
        else if (status == 0x80 || status == 0x90)
            kinds[i] = noteOff;
        else
            kinds[i] = channelMessage;

        if (kinds[i] != noteOn || channel < 2 || channel > 15)
            continue;

        const auto note = (int) meta.data[1];
        const auto entry = findNoteListEntry (list.notes, list.playChannels, juce::jmin (list.count, 256), taken.data(),
                                              note, channel);
        const auto tag = entry >= 0 && list.tags != nullptr ? (int) list.tags[entry] : 0;
        const auto source = entry >= 0 && list.sources != nullptr ? (int) list.sources[entry] : 0;
        const auto inputChannel = entry >= 0 && list.inputChannels != nullptr ? (int) list.inputChannels[entry] : 0;

        bool ok = note >= accept.zlo && note <= accept.zhi && velocity >= accept.vlo && velocity <= accept.vhi;
        // A non-zero lane mask for the source replaces the tag test: mask 0b100 accepts input
        // channel 2 only, whatever chans holds. Tags, sources and input channels serve as shift
        // counts on 32-bit masks, so they must stay below 32.
        const auto laneMask = accept.sourceLaneMasks != nullptr && source < 16 ? accept.sourceLaneMasks[source] : 0u;
        ok = ok && (laneMask != 0 ? ((laneMask >> inputChannel) & 1u) != 0 : ((accept.chans >> tag) & 1u) != 0);
        ok = ok && ((accept.acceptedSources >> source) & 1u) != 0;

        if (ok && accept.zoneCount > 0 && accept.zones != nullptr)
        {
            bool inZone = false;

            for (int z = 0; z < accept.zoneCount && ! inZone; ++z)
                inZone = zoneHolds (accept.zones[z], note, velocity);

            ok = inZone;
        }

        verdicts[i] = ok ? 1 : 0;
    }

    // Expression before a note-on takes that note-on's verdict.
    std::array<std::uint8_t, 17> nextVerdict;
    nextVerdict.fill (noVerdict);

    // Walking backwards, the note-on seen last is the next one in time; channel messages after a
    // channel's final note-on get noVerdict.
    for (int i = numEvents - 1; i >= 0; --i)
    {
        const auto c = channels[(size_t) i];

        if (kinds[(size_t) i] == noteOn)
            nextVerdict[c] = verdicts[(size_t) i];
        else if (kinds[(size_t) i] == channelMessage)
            verdicts[(size_t) i] = nextVerdict[c];
    }

    if (n <= 0)
        return;

    int index = 0;

    for (const auto meta : midi)
    {
        if (index >= numEvents)
            break;

        const auto i = (size_t) index++;
        const int channel = channels[i];

        if (channel < 2 || channel > 15)
            continue;

        const auto note = meta.numBytes > 1 ? (int) meta.data[1] : 0;
        auto& last = lastCopy[(size_t) channel];
        const auto lastBound = last >= 0 && copyChannel[(size_t) last] == channel;

        if (kinds[i] == noteOn)
        {
            if (verdicts[i] != 1)
            {
                assigned[i] = -2;
                continue;
            }

            int copy = -1;

            // Order of choice: the copy already holding this note on this channel, then the
            // channel's last copy if idle, which has heard the expression sent ahead, then one
            // from takeCopyFor. With two copies holding notes stamped 1 and 2, a note on a third
            // channel takes the one stamped 1.
            for (int c = 0; c < n && copy < 0; ++c)
                if (copyChannel[(size_t) c] == channel && copyNote[(size_t) c] == note)
                    copy = c;

            if (copy < 0 && lastBound && copyNote[(size_t) last] < 0)
                copy = last;

            if (copy < 0)
                copy = takeCopyFor (channel);

            copyChannel[(size_t) copy] = channel;
            last = copy;
            copyNote[(size_t) copy] = note;
            copyAge[(size_t) copy] = ++ageCounter;
            assigned[i] = copy;
        }
        else if (kinds[i] == noteOff)
        {
            int copy = lastBound && copyNote[(size_t) last] == note ? last : -1;

            for (int c = 0; c < n && copy < 0; ++c)
                if (copyChannel[(size_t) c] == channel && copyNote[(size_t) c] == note)
                    copy = c;

            // No copy holds this note for the channel, for instance because it was rejected or its
            // copy was stolen, so the note-off is dropped.
            if (copy < 0)
            {
                assigned[i] = -2;
                continue;
            }

            // Only the note is cleared; the channel binding stays, so later expression can still
            // reach the releasing copy. The new stamp puts it behind copies freed earlier.
            copyNote[(size_t) copy] = -1;
            copyAge[(size_t) copy] = ++ageCounter;
            assigned[i] = copy;
        }
        else if (kinds[i] == channelMessage)
        {
            const auto status = meta.data[0] & 0xf0;

            // Controllers 123 (all notes off) and 120 (all sound off) free the channel's copies
            // but leave them bound.
            if (status == 0xb0 && meta.numBytes > 1 && (meta.data[1] == 123 || meta.data[1] == 120))
            {
                for (int c = 0; c < n; ++c)
                    if (copyChannel[(size_t) c] == channel)
                        copyNote[(size_t) c] = -1;

                assigned[i] = lastBound ? last : -1;
                continue;
            }

            if ((lastBound && copyNote[(size_t) last] >= 0) || (lastBound && verdicts[i] != 0))
            {
                assigned[i] = last;
                continue;
            }

            if (lastBound)
                copyChannel[(size_t) last] = -1;

            last = -1;

            if (verdicts[i] == 1)
            {
                // Reserves the copy ahead of its note-on: a bend on channel 5 before an accepted
                // note gets, say, copy 2, and clearing the note lets that note-on find copy 2 idle
                // and take it too.
                const auto copy = takeCopyFor (channel);
                copyNote[(size_t) copy] = -1;
                assigned[i] = copy;
            }
            else
            {
                assigned[i] = -2;
            }
        }
    }
}

} // namespace rack

} // namespace velmora::processor
