// The MPE path of the note engine: set-up messages, slot allocation and stealing, the chase after a
// discontinuity, and the release and note-on passes.

#include "engine/notes/NoteEngine.h"
#include "engine/notes/NoteEngineChase.h"

#include "engine/notes/EngineDebugLog.h"

#include <cstdio>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

using namespace noteengine;

//==============================================================================
void NoteEngine::renderMpe (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept
{
    // Both flags are swapped out up front, so a request is consumed by exactly one render even
    // when both arrive together.
    const bool retrigger = retriggerRequest.exchange (false);
    const bool reinit = reinitRequest.exchange (false);

    if (reinit)
    {
        rangesSent = false;
        reinitPending = true;
    }

    const bool request = retrigger || reinit;
    const double last = lastEndBeat;
    bool discontinuity = ! wasPlaying;

    if (last >= 0.0)
    {
        // A start slightly before the last end counts as jitter. A block of 0.04 beats tolerates
        // 0.02 backwards; for long blocks the 0.1 limit below takes over, and that limit also
        // bounds forward gaps.
        const double jumpBack = std::max ((endBeat - startBeat) * 0.5, 0.001);

        if (startBeat < last - jumpBack || std::abs (startBeat - last) > 0.1 || request)
            discontinuity = true;
    }
    else if (request)
    {
        discontinuity = true;
    }

    lastEndBeat = endBeat;
    wasPlaying = true;

    sendMpeConfiguration (out);
    voices.beginRender();

    // A plain retrigger may keep matching voices sounding, while a reinit forces all of them to be
    // released and started again.
    if (discontinuity)
        chaseNotes (out, startBeat, numSamples, ! reinit);

    // Releases run before note-ons so that slots freed here can be taken by notes starting in the
    // same block.
    releasePass (out, startBeat, endBeat, numSamples);

    // A small forward gap is added to the window so its notes are not lost: with the last end at
    // 3.98 and a start at 4.0, a note at 3.99 still plays, at the block's beginning. After a
    // discontinuity the chase has dealt with earlier notes.
    const double windowStart = (! discontinuity && last >= 0.0 && last < startBeat) ? last : startBeat;
    noteOnPass (out, windowStart, startBeat, endBeat, numSamples);

    if (endBeat - startBeat >= 1e-4)
    {
        renderContinuousExpression (out, startBeat, endBeat, numSamples);
        voices.finishRender (numSamples);
    }
}

void NoteEngine::sendMpeConfiguration (juce::MidiBuffer& out) noexcept
{
    if (! mpeConfigSent)
    {
        if (output.configPolicy() != 2)
        {
            // MPE Configuration Message: lower zone with 14 member channels.
            send3 (out, 0xB0, 101, 0, 0);
            // Controllers 101 and 100 must select the parameter first, because the data entry on 6
            // and 38 acts on whichever one is selected.
            send3 (out, 0xB0, 100, 6, 0);
            send3 (out, 0xB0, 6, numMemberSlots, 0);
            send3 (out, 0xB0, 38, 0, 0);
            // A receiver puts its bend ranges back to defaults on the configuration message, so
            // the ranges have to follow it.
            sendBendRanges (out);
            counters.countConfigMessage();
        }

        sendBend (out, 0, bendCentre, 0);
        mpeConfigSent = true;
        rangesSent = true;
    }
    else if (! rangesSent)
    {
        // Policy 0 resends changed ranges at once, policy 1 waits for a reinit, and policy 2 sends
        // none. The flag is set in each case, so a skipped change is not retried by later renders.
        if (output.configPolicy() == 0 || (output.configPolicy() == 1 && reinitPending))
            sendBendRanges (out);

        rangesSent = true;
    }

    reinitPending = false;
}

void NoteEngine::sendBendRanges (juce::MidiBuffer& out) noexcept
{
    if (output.sendsMasterRange())
        sendRpnRange (out, 0, (int) output.masterBendRange());

    for (int channel = 2; channel <= 15; ++channel)
        sendRpnRange (out, channel - 1, (int) output.memberBendRange());
}

//==============================================================================
int NoteEngine::allocateVoice (juce::MidiBuffer& out, const NoteData& note, int sample) noexcept
{
    const int channel = channelOf (note);

    if (block.useNoteChannels && channel >= 2 && channel <= 15)
    {
        const int slot = channel - 2;
        auto& v = voices[slot];

        // The note's own channel is taken over even from a sounding voice, unless that voice began
        // at the same beat. Of two notes on channel 5 at beat 4.0, the first gets slot 3 and the
        // second goes to the round robin; one at 4.5 cuts off slot 3.
        if (! v.active || note.start < 0.0 || std::abs (v.start - note.start) >= 1e-6)
        {
            if (v.active)
            {
                send3 (out, 0x80 + slotNibble (slot), v.note, 0, sample);
                voices.free (slot);
            }

            voices.continueAfter (slot);
            return slot;
        }
    }

    // Mask bits are numbered by channel, so slot 3 is bit 5. Reserved channels are barred from the
    // free search only, whereas note channels are also barred from stealing.
    return voices.allocateRoundRobin (out, sample, block.reservedChannelMask | noteChannelMask, noteChannelMask);
}

int NoteEngine::MpeVoicePool::allocateRoundRobin (juce::MidiBuffer& out, int sample, std::uint32_t blocked,
                                                  std::uint32_t noteChannels) noexcept
{
    int best = -1;

    for (int j = 0; j < numMemberSlots; ++j)
    {
        const int slot = (rrNext + j) % numMemberSlots;
        const auto& v = voices[slot];

        if (v.active || (blocked & (1u << (slot + 2))) != 0)
            continue;

        // Among the free slots the lowest release number wins, which leaves a fading tail the
        // longest time before a new note's bend reaches its channel. Starting the walk at rrNext
        // settles ties.
        if (best < 0 || v.releaseSeq < voices[best].releaseSeq)
            best = slot;
    }

    if (best < 0)
    {
        // Steal the oldest note that was started before this render; the reserved mask does not protect.
        for (int slot = 0; slot < numMemberSlots; ++slot)
        {
            const auto& v = voices[slot];

            if (! v.active || v.allocSeq >= blockFirstAlloc || (noteChannels & (1u << (slot + 2))) != 0)
                continue;

            if (best < 0 || v.allocSeq < voices[best].allocSeq)
                best = slot;
        }

        // Reached when no voice may be stolen, even if a blocked slot is free. Callers must check
        // for -1, and they drop the note.
        if (best < 0)
            return -1;

        send3 (out, 0x80 + slotNibble (best), voices[best].note, 0, sample);
        free (best);
    }

    continueAfter (best);
    return best;
}

//==============================================================================
void NoteEngine::chaseNotes (juce::MidiBuffer& out, double startBeat, int numSamples, bool allowKeep) noexcept
{
    bool handled[chaseNoteLimit] = {};
    // Note-offs for replaced voices sit at sample 0, so the note-on goes one later where the block
    // has room.
    const int noteOnSample = numSamples > 1 ? 1 : 0;

    if (allowKeep && keepVoicesOnChase.load())
    {
        bool claimed[numMemberSlots] = {};
        // Kept voices get fresh expression but no new note-on; their notes are marked as handled
        // so the loop below does not start them twice.
        keepChasedVoices (voices.slots(), startBeat, handled, claimed,
                          [&] (int k, int i) { sendChaseExpression (out, k, curNotes[(size_t) i], startBeat, true); });

        for (int k = 0; k < numMemberSlots; ++k)
        {
            if (voices[k].active && ! claimed[k])
            {
                send3 (out, 0x80 + slotNibble (k), voices[k].note, 0, 0);
                voices.free (k);
            }
        }

        recountActive();
    }
    else
    {
        releaseHeldChannels (out);
    }

    for (int i = 0; i < curNumNotes; ++i)
    {
        const auto& note = curNotes[(size_t) i];

        // Indexes past the limit have no flag to read, hence the bound check first. Notes that
        // start later in the block are left to noteOnPass.
        if ((i < chaseNoteLimit && handled[i]) || ! plays (note) || ! soundsAt (note, startBeat))
            continue;

        const int slot = allocateVoice (out, note, 0);

        if (slot < 0)
            continue;

        auto& v = voices[slot];
        // The new number marks the voice as started in this render, which protects it from being
        // stolen by the notes that follow.
        v.allocSeq = voices.nextAllocSeq();
        noteengine::holdNote (v, note, i);
        v.noteOnSample = 1;
        // Next multiple of 128 samples after sample 1, relative to this segment: offset 100 gives
        // 28, since 100 + 28 = 128. startNote uses the same grid.
        v.refreshAt = 129 - ((output.segmentOffset() + 1) % 128);

        sendChaseExpression (out, slot, note, startBeat, false);
        send3 (out, 0x90 + slotNibble (slot), note.pitch, velocityFor (note), noteOnSample);
        appendNoteOn (note, slot + 2);
    }

    recountActive();
}

//==============================================================================
void NoteEngine::releasePass (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept
{
    for (int k = 0; k < numMemberSlots; ++k)
    {
        auto& v = voices[k];

        if (! v.active)
            continue;

        const NoteData* note = findPlayingNote (v.noteId, v.start, v.noteIndexHint);
        bool changed = false;
        bool releaseNow = false;
        double end = 0.0;

        if (note != nullptr)
        {
            end = note->endBeat();

            if (note->start != v.start || end != v.end)
            {
                changed = true;

                // An edited note sounds on if holding is enabled or the playhead is still inside
                // it. Its new times must be adopted, because startNote recognises a voice by its
                // exact start and would otherwise play it again. The next render then sees no
                // change and applies the normal end tests.
                if (holdEditedVoices.load (std::memory_order_relaxed) || (note->start <= startBeat && startBeat < end))
                {
                    v.start = note->start;
                    v.end = end;
                }
                else
                {
                    releaseNow = true;
                }
            }
        }

        if (v.noteOffSample >= 0)
        {
            // The note-off already went out in an earlier pass, so only the slot is given back.
            voices.free (k);
            continue;
        }

        const int nibble = slotNibble (k);

        if (note == nullptr)
        {
            send3 (out, 0x80 + nibble, v.note, 0, 0);
            voices.free (k);
        }
        else if (releaseNow)
        {
            send3 (out, 0x80 + nibble, v.note, clampToInt (note->releaseVelocity, 0, 127), 0);
            voices.free (k);
        }
        else if (changed && holdEditedVoices.load (std::memory_order_relaxed))
        {
            // Kept sounding while the note is being dragged.
        }
        else if (end <= startBeat)
        {
            // Also catches a note ending exactly on a block edge: an end of 4.5 is not inside 4.0
            // to 4.5, so it is released at sample 0 of the next block.
            send3 (out, 0x80 + nibble, v.note, clampToInt (note->releaseVelocity, 0, 127), 0);
            voices.free (k);
        }
        else if (startBeat < end && end < endBeat && endBeat - startBeat > 1e-9)
        {
            // One sample early, so a note starting at the same beat comes after it. In 480 samples
            // over 4.0 to 4.5, an end at 4.25 gives 240 - 1 = 239.
            const int sample = clampToInt (truncate ((end - startBeat) / (endBeat - startBeat) * numSamples) - 1.0, 0,
                                           std::max (numSamples - 1, 0));
            send3 (out, 0x80 + nibble, v.note, clampToInt (note->releaseVelocity, 0, 127), sample);
            // The voice stays active until the next pass, which keeps the free-slot search away
            // from it for the rest of this render.
            v.noteOffSample = sample;
        }
    }

    recountActive();
}

void NoteEngine::noteOnPass (juce::MidiBuffer& out, double windowStart, double startBeat, double endBeat,
                             int numSamples) noexcept
{
    // The notes that start in the window, in list order; a window with more of them than the buffer
    // holds (or no start index) reads the whole list.
    constexpr int capacity = 128;
    int found[capacity];
    const int count = findStartingNotes (windowStart, endBeat, found, capacity);

    // Zero is a valid answer meaning nothing starts; only -1 falls back to a scan. startNote tests
    // the window again, so each route may hand it extra notes.
    if (count >= 0)
    {
        for (int j = 0; j < count; ++j)
            startNote (out, found[j], windowStart, startBeat, endBeat, numSamples);

        return;
    }

    if (block.noteStarts != nullptr)
    {
        for (int i = 0; i < curNumNotes; ++i)
            if (windowStart <= block.noteStarts[i] && block.noteStarts[i] < endBeat)
                startNote (out, i, windowStart, startBeat, endBeat, numSamples);

        return;
    }

    for (int i = 0; i < curNumNotes; ++i)
        startNote (out, i, windowStart, startBeat, endBeat, numSamples);
}

int NoteEngine::findStartingNotes (double windowStart, double endBeat, int* found, int capacity) const noexcept
{
    // The binary search relies on startOrder listing note indexes by ascending start. An order
    // that does not fit the current list is refused, as its indexes could read outside the notes.
    if (block.startOrder == nullptr || block.startOrderSize > curNumNotes)
        return -1;

    // First entry whose start is at or after windowStart.
    int lo = 0, hi = block.startOrderSize;

    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int index = block.startOrder[mid];

        if (index < 0 || index >= curNumNotes)
            return -1;

        if (curNotes[(size_t) index].start < windowStart)
            lo = mid + 1;
        else
            hi = mid;
    }

    int count = 0;

    for (int k = lo; k < block.startOrderSize; ++k)
    {
        const int index = block.startOrder[k];

        if (index < 0 || index >= curNumNotes)
            return -1;

        if (! (curNotes[(size_t) index].start < endBeat))
            break;

        // Exactly 128 notes fit; one more abandons the result rather than dropping a note.
        if (count == capacity)
            return -1;

        // Kept in list order (insertion: the window holds few notes).
        int at = count++;

        // With 2 and 9 found, index 5 moves 9 up to give 2, 5, 9. List order matters because slots
        // are handed out in the order notes are started.
        for (; at > 0 && found[at - 1] > index; --at)
            found[at] = found[at - 1];

        found[at] = index;
    }

    return count;
}

void NoteEngine::startNote (juce::MidiBuffer& out, int i, double windowStart, double startBeat, double endBeat,
                            int numSamples) noexcept
{
    const double span = endBeat - startBeat;
    const auto& note = curNotes[(size_t) i];

    if (! (windowStart <= note.start && note.start < endBeat) || ! plays (note))
        return;

    // The chase may have just started this note, or a slightly overlapping block may cover its
    // start a second time.
    bool alreadyActive = false;

    // A voice already sounding this note (the pieces of a chopped note share its id, so a piece whose note-off
    // went out in this block, or one that started elsewhere, is not this one).
    for (const auto& v : voices)
        alreadyActive =
            alreadyActive || (v.active && v.noteId == note.id && v.noteOffSample < 0 && v.start == note.start);

    if (alreadyActive)
    {
        auto& log = EngineDebugLog::instance();

        if (log.isEnabled())
        {
            char line[160];
            std::snprintf (line, sizeof (line), "ENG skip-active id=%d note=%d startBeat=%.4f", note.id, note.pitch,
                           note.start);
            log.write (line);
        }

        return;
    }

    // Starts in the gap before the block come out negative and clamp to 0; a near-empty span skips
    // the division.
    int s = span > 1e-4
                ? clampToInt (truncate ((note.start - startBeat) / span * numSamples), 0, std::max (numSamples - 1, 0))
                : 0;
    // Expression and any note-off for a replaced voice go one sample ahead of the note-on: 239 for
    // a note-on at 240.
    const int e = s > 0 ? s - 1 : 0;
    const int slot = allocateVoice (out, note, e);

    if (slot < 0)
        return;

    auto& v = voices[slot];
    v.allocSeq = voices.nextAllocSeq();
    Counters::traceNoteOn (note, slot + 2, s, startBeat, endBeat);

    noteengine::holdNote (v, note, i);

    // A note at the very start moves to sample 1 to stay behind its expression at 0, unless the
    // block is too short.
    if (s < 1)
        s = std::max (std::min (1, numSamples - 1), 0);

    v.noteOnSample = s;
    const int segmentBase = output.segmentOffset();
    // First 128-sample boundary after the note-on, relative to this segment: s = 240 with base 100
    // gives 384 - 100 = 284.
    v.refreshAt = ((s + segmentBase) / 128) * 128 + 128 - segmentBase;

    const double fraction = numSamples < 1 ? 0.0 : (double) e / numSamples;
    sendNoteOnExpression (out, slot, note, e, fraction);
    send3 (out, 0x90 + slotNibble (slot), note.pitch, velocityFor (note), s);
    appendNoteOn (note, slot + 2);
    recountActive();
}

} // namespace velmora::engine
