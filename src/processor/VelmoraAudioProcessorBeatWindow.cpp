/*
 * Works out which beats a block covers and renders the notes in them. chooseSequenceAndRange picks
 * the notes and the wrap range, computeBeatWindow turns the host position or the internal clock
 * into a start beat and a length, and renderNoteWindow shifts, splits and renders that window. The
 * steps pass their results on in BlockWindow, and computeBeatWindow wraps with the range, so the
 * range has to be chosen first. Members such as wasPlaying, offsetBeats and loopSplitPrev carry
 * the end of one block into the next.
 */
#include "VelmoraAudioProcessor.h"

#include "VelmoraAudioProcessorNested.h"

#include "model/TimeSignature.h"

#include <cmath>

//==============================================================================
void VelmoraAudioProcessor::chooseSequenceAndRange (BlockWindow& w)
{
    // The range playback wraps in.
    double start = 0.0, end = 0.0;

    if (followArrangement.load() && arrangementPlaybackActive.load() && w.playbackMode == PlaybackMode::automatic)
    {
        const auto songStart = songLoopStart.load();
        const auto songEnd = songLoopEnd.load();

        if (! wasPlaying && songLoopOn.load() && songStart + 1.0 <= songEnd)
        {
            start = songStart;
            end = songEnd;
        }
        else
        {
            start = 0.0;
            // Serves as an open end: renderNoteWindow splits only at range ends below 1.0e5.
            end = 999999.0;
        }
    }
    else
    {
        start = w.transport.loopWrapStart;
        end = w.transport.loopEndEffective;
        w.playRangeApplies = w.transport.playRangeActive;
    }

    w.rangeEnd = end;
    // A range needs at least one beat. For 4.0 to 4.5 the start falls back to 0 while rangeEnd
    // stays at 4.5.
    w.rangeValid = end > 0.0 && end - 1.0 >= start;
    w.rangeStart = w.rangeValid ? juce::jmax (0.0, start) : 0.0;

    // The sequence that plays: preview, merged overlay, arrangement or main.
    NoteSequence* chosen = &mainSequence;
    std::atomic<std::uint64_t>* awaited = nullptr;

    if (previewActive.load())
    {
        chosen = &previewSequence;
        awaited = &previewAwaitVersion;
        w.sequenceIsPreview = true;
    }
    else if (mergedActive.load())
    {
        chosen = &mergedSequence;
        awaited = &mergedAwaitVersion;
    }
    else if (arrangementPlaybackActive.load())
    {
        chosen = &arrangementSequence;
        w.sequenceTakesStates = true;
    }
    else
    {
        w.sequenceTakesStates = true;
    }

    w.sequence = chosen;
    // w.notes points into this snapshot, so the guard stays in w, where renderNoteWindow reads the
    // snapshot again.
    w.notesGuard = NoteSequence::acquirePublishedNotes (*chosen);
    const auto* snapshot = w.notesGuard.get();

    if (snapshot == nullptr)
    {
        // renderNoteWindow takes the notes by reference, so its caller has to deal with this null
        // first.
        w.notes = nullptr;
        return;
    }

    w.notes = &snapshot->notes;

    // Named-state switch landing (main and arrangement sequences).
    if (w.sequenceTakesStates)
    {
        const void* tag = snapshot->stateTag();
        const auto timing = stateSwitchTiming.load();
        const auto matches = tag != nullptr && tag == pendingStateTag.load();
        // Any state lands at a loop wrap or at the start of playback. In between, only the pending
        // one can: at once with timing 0, or with timing 1 when the previous block saw a bar line
        // coming.
        const auto fires =
            loopWrappedPrev || ! wasPlaying || (matches && (timing == 0 || (timing == 1 && barLineNext)));

        if (tag == nullptr)
        {
            // Without a state the landing is forgotten, so the next state has to land anew.
            stateSwitchLanded = false;
            landedStateTag = nullptr;
        }
        else if (stateSwitchLanded)
        {
            // Once a state has landed, another pending one with timing 0 replaces it without
            // waiting for a wrap.
            if (matches && timing == 0 && tag != landedStateTag)
            {
                landedStateTag = tag;

                if (wasPlaying)
                    noteEngine.retriggerRequest.store (true);
            }
        }
        else if (fires)
        {
            stateSwitchLanded = true;
            landedStateTag = tag;

            const auto instant = matches && timing == 0 && wasPlaying && ! loopWrappedPrev;

            // After a split, the previous block has already played the start of the new pass from
            // the old notes, and an offset moves the window away from the wrap. The retrigger
            // covers both cases as well as an instant switch.
            if (instant || (wasPlaying && (offsetBeats != 0.0 || loopSplitPrev)))
                noteEngine.retriggerRequest.store (true);

            // The release order lets a thread that acquires the flag also see the writes made
            // before it.
            stateLandedFlag.store (true, std::memory_order_release);
        }

        if (stateSwitchLanded && snapshot->stateNotes != nullptr)
            w.notes = snapshot->stateNotes.get();
    }
    else if (awaited != nullptr)
    {
        auto want = awaited->load();

        // The exchange clears only the version that was read. If another thread stores a new one
        // in between, it fails and the new wait stays.
        if (want != 0 && snapshot->version >= want && awaited->compare_exchange_strong (want, 0))
            noteEngine.retriggerRequest.store (true);
    }

    if ((const void*) w.notes != lastNotesList || snapshot->version != lastNotesVersion)
    {
        lastNotesList = w.notes;
        lastNotesVersion = snapshot->version;
    }
}

//==============================================================================
void VelmoraAudioProcessor::readHostParameters()
{
    if (playTriggerParam != nullptr)
    {
        const auto value = playTriggerParam->get();
        const auto previous = lastPlayTriggerValue.exchange (value);

        // Only crossing 0.5 acts: 0.2 to 0.7 starts the clock, while 0.7 to 0.9 does nothing.
        if (value >= 0.5f && previous < 0.5f)
        {
            previewStopped.store (false);
            previewPosition.store (0.0);
            previewStarted.store (true);
            clockStartedByTrigger.store (0);
        }
        else if (value < 0.5f && previous >= 0.5f)
        {
            previewStarted.store (false);
            previewStopped.store (true);
        }
    }

    if (stateParam != nullptr)
    {
        const auto n = juce::jlimit (0, 8, (int) std::round (stateParam->get() * 8.0f));

        if (n != lastStateParamIndex)
        {
            // Index 0 is remembered but requests nothing, so the sequence 3, 0, 3 requests state 3
            // twice.
            lastStateParamIndex = n;

            if (n >= 1)
                requestedStateIndex.store (n);
        }
    }
}

//==============================================================================
void VelmoraAudioProcessor::computeBeatWindow (BlockWindow& w, int numSamples)
{
    auto& settings = scrivetState.settings;

    // The host's position.
    w.tempo = (double) settings.tempoBpm.load();

    if (auto* head = getPlayHead())
    {
        if (const auto info = head->getPosition())
        {
            if (const auto ppq = info->getPpqPosition())
            {
                w.hostHasPpq = true;
                w.ppq = *ppq;
            }

            if (const auto bpm = info->getBpm(); bpm.hasValue() && *bpm > 0.0)
            {
                w.tempo = *bpm;
                // Keeps the host's tempo, so a later block without one goes on at the last value.
                settings.tempoBpm.store (static_cast<decltype (settings.tempoBpm.load())> (*bpm));
            }

            w.hostIsPlaying = info->getIsPlaying();
            w.hostIsLooping = info->getIsLooping();

            if (const auto loop = info->getLoopPoints(); loop.hasValue() && loop->ppqEnd > loop->ppqStart + 1.0e-6)
            {
                w.hostLoopStartBeat = loop->ppqStart;
                w.hostLoopEndBeat = loop->ppqEnd;
                hostLoopStart.store (loop->ppqStart);
                hostLoopEnd.store (loop->ppqEnd);
                hostHasLoop.store (true);
            }
            else
            {
                // A host loop with no length, or none at all, counts as not looping, whatever the
                // host's flag says.
                w.hostIsLooping = false;
                hostHasLoop.store (false);
            }

            int packed = 0;

            if (const auto sig = info->getTimeSignature())
                if (isValidTimeSignature (sig->numerator, sig->denominator))
                    packed = packTimeSignature (sig->numerator, sig->denominator);

            // A missing or invalid signature is stored as 0.
            hostTimeSig.store (packed);
        }
    }

    hostHasPosition.store (w.hostHasPpq);
    // 0.0 is also a real position; hostHasPosition tells the two apart.
    hostPosition.store (w.hostHasPpq ? w.ppq : 0.0);
    hostPlaying.store (w.hostIsPlaying);
    hostLooping.store (w.hostIsLooping);

    const auto sampleRate = currentSampleRate.load() > 0.0 ? currentSampleRate.load() : 44100.0;

    // The start beat.
    double pos = 0.0;

    if (w.playbackMode == PlaybackMode::automatic)
    {
        // Beat 0 of the sequence lies at the start bar: with bar 3 and 4 beats per bar the offset
        // is 8, so host beat 10 becomes 2.
        w.offsetStart = (w.loopStartBar - 1.0) * w.beatsPerBar;
        pos = w.ppq - w.offsetStart;

        // A negative position lies before the start bar and is not wrapped, so no notes from the
        // range's end are pulled into it.
        if (pos >= 0.0)
            pos = wrapIntoRange (w, pos, false);

        // A starting host takes over from the internal clock, and any preview ends with it.
        if (w.hostIsPlaying && previewStarted.load())
        {
            previewStarted.store (false);
            previewActive.store (false);
            previewStopped.store (true);
            playStartBeat.store (pos);
        }

        w.clockRunning = previewStarted.load();

        if (! w.hostIsPlaying && w.clockRunning)
            pos = previewPosition.load();

        w.effectivelyPlaying = w.hostIsPlaying || (w.clockRunning && ! w.hostIsPlaying);
    }
    else
    {
        w.offsetStart = 0.0;
        w.clockRunning = previewStarted.load();
        w.effectivelyPlaying = w.clockRunning;
        pos = previewPosition.load();
    }

    // The block's length in beats.
    w.blockBeats = w.tempo / 60.0 * numSamples / sampleRate;

    // The internal clock advances.
    if (w.clockRunning && (w.playbackMode == PlaybackMode::trigger || ! w.hostIsPlaying))
    {
        auto next = pos + w.blockBeats;
        const auto pStart = previewStart.load();
        const auto pEnd = previewEnd.load();

        if (previewActive.load())
        {
            if (pStart + 1.0e-9 < pEnd && next >= pEnd)
            {
                if (previewLoops.load())
                {
                    // With a preview loop from 4 to 8, a next position of 8.3 becomes 4.3.
                    next = pStart + std::fmod (next - pStart, pEnd - pStart);
                }
                else
                {
                    auto expected = true;

                    // Only the side that turns previewActive off reports the stop. If another
                    // thread was first, the started and stopped flags are left alone here.
                    if (previewActive.compare_exchange_strong (expected, false))
                    {
                        previewStarted.store (false);
                        previewStopped.store (true);
                    }
                }
            }
        }
        else
        {
            const auto unwrapped = next;
            next = wrapIntoRange (w, next, true);

            if (next < unwrapped && w.playbackMode == PlaybackMode::automatic)
                discontinuity = true;
        }

        previewPosition.store (next);
    }

    // The voice recorder follows the play position.
    if (inputRecorder.isActive())
        inputRecorder.setPlayPosition (w.effectivelyPlaying ? pos + w.blockBeats : previewPosition.load());

    // The play head keeps "playing" for a tail after the host stops, so that hosted synths ring out.
    bool headPlaying = w.effectivelyPlaying;

    if (w.effectivelyPlaying)
    {
        stopTailSamples = 0;
    }
    else
    {
        // Set only in the first block after playing: four seconds, so 192000 samples at 48 kHz.
        if (wasEffectivelyPlaying)
            stopTailSamples = (int) (4.0 * juce::jmax (8000.0, sampleRate));

        if (w.playbackMode == PlaybackMode::trigger)
        {
            headPlaying = true;
        }
        else
        {
            // Tested before the subtraction, so the block in which the tail runs out still counts
            // as playing.
            headPlaying = stopTailSamples >= 1;
            stopTailSamples = juce::jmax (0, stopTailSamples - numSamples);
        }
    }

    wasEffectivelyPlaying = w.effectivelyPlaying;

    // Publish the play head and the voice path's values.
    playHead.bpm.store (w.tempo);
    playHead.ppqPosition.store (pos);
    playHead.isPlaying.store (headPlaying);
    playHead.sampleRate.store (sampleRate);
    voiceTempo.store ((float) w.tempo);
    voiceBlockBeat.store (pos);
    voiceEffectivePlaying.store (w.effectivelyPlaying);

    w.pos = pos;
}

// Folds a position back into the range that applies. A play range wins and repeats without limit;
// otherwise the internal clock wraps at every range end, while a host position wraps only as long
// as loopCount has passes left.
double VelmoraAudioProcessor::wrapIntoRange (const BlockWindow& w, double pos, bool clockAdvance) const noexcept
{
    const auto rStart = w.transport.playRangeStart;
    const auto rEnd = w.transport.playRangeEnd;

    // With a play range from 4 to 8, position 13 becomes 4 + fmod (9, 4) = 5.
    if (w.playRangeApplies && rEnd > rStart && pos >= rEnd)
        return rStart + std::fmod (pos - rStart, rEnd - rStart);

    const auto length = w.rangeEnd - w.rangeStart;

    if (clockAdvance)
    {
        // A range without length gives its start, which avoids a division by zero in fmod.
        if (w.rangeEnd > 0.0 && pos >= w.rangeEnd)
            return length > 1.0e-9 ? w.rangeStart + std::fmod (pos - w.rangeStart, length) : w.rangeStart;

        return pos;
    }

    // With 3 passes over 0 to 4, positions below 12 wrap and from 12 on they run free. A count of
    // 0 or less repeats for ever; a count of 1 never wraps.
    const auto passesLeft =
        w.loopCount <= 0.0 || (w.loopCount > 1.0 && pos < w.rangeEnd + length * (w.loopCount - 1.0));

    if (w.rangeEnd > 0.0 && length > 1.0e-9 && passesLeft && pos >= w.rangeEnd)
        return w.rangeStart + std::fmod (pos - w.rangeStart, length);

    return pos;
}

//==============================================================================
const std::vector<NoteData>* VelmoraAudioProcessor::buildEngineNoteList (BlockWindow& w)
{
    // Outside TRIGGER mode no voices are kept across a chase. Notes without a channel play on the
    //     pattern's channel: the engine fills it in as it reads them, so the list is never copied.
    noteEngine.keepVoicesOnChase.store (false);
    noteEngine.defaultChannel = followArrangement.load() ? 0 : juce::jmax (0, patternChannel.load());
    return w.notes;
}

//==============================================================================
void VelmoraAudioProcessor::renderNoteWindow (BlockWindow& w, const std::vector<NoteData>& notes, int numSamples)
{
    const auto playing = w.effectivelyPlaying;
    const auto isAuto = w.playbackMode == PlaybackMode::automatic;
    const auto previewPlays = w.sequenceIsPreview;
    auto pos = w.pos;
    auto length = w.blockBeats;

    // The playback offset.
    if (playing && ! wasPlaying)
        playStartBeat.store (pos);

    const auto offsetMs = (int) scrivetState.settings.playOffsetMs.load();
    // A positive setting reads earlier beats, so notes sound later: 50 ms at 120 BPM is -0.1 beat.
    // Previews and the trigger mode take no offset.
    const auto offset = (playing && isAuto && ! previewPlays) ? -offsetMs * 0.001 * w.tempo / 60.0 : 0.0;
    const auto offsetUnchanged = offsetMs == prevOffsetMs;

    if (! offsetUnchanged && playing)
        noteEngine.retriggerRequest.store (true);

    prevOffsetMs = offsetMs;
    offsetBeats = offset;

    if (! playing)
    {
        discontinuity = false;
        expectedNextStart = -1.0;
        prevBlockStart = -1.0;
    }
    else
    {
        // The host or the clock has jumped back since the last block, as at a loop's end.
        if (prevBlockStart >= 0.0 && prevBlockStart > pos + 1.0e-6)
            discontinuity = true;

        prevBlockStart = pos;
    }

    // The range a split wraps in.
    double wrapStart = 0.0, wrapEnd = 0.0, lastPassLimit = 1.0e300;
    bool hostRange = false;

    if (isAuto && playing && ! previewPlays)
    {
        const auto length0 = w.rangeEnd - w.rangeStart;
        // The position without any wrapping, offset included, which shows how many passes have
        // gone by.
        const auto unshifted = w.ppq - w.offsetStart + offset;

        // The play range comes first, then the sequence's own range, and the host's loop only when
        // neither applies.
        if (w.playRangeApplies && w.transport.playRangeEnd > w.transport.playRangeStart)
        {
            wrapStart = w.transport.playRangeStart;
            wrapEnd = w.transport.playRangeEnd;
        }
        else if (w.rangeEnd > 0.0 && w.rangeEnd < 1.0e5 && length0 > 1.0e-9
                 && (w.clockRunning || w.loopCount <= 0.0
                     || (w.loopCount > 1.0 && unshifted < w.rangeEnd + length0 * (w.loopCount - 1.0))))
        {
            wrapStart = w.rangeStart;
            wrapEnd = w.rangeEnd;

            if (! w.clockRunning && w.loopCount > 1.0)
                lastPassLimit = w.rangeEnd + length0 * (w.loopCount - 1.0);
        }
        else if (w.hostIsPlaying && w.hostIsLooping)
        {
            // The host loop is in song beats; taking off the start bar puts it on the same scale
            // as pos.
            wrapStart = w.hostLoopStartBeat - w.offsetStart;
            wrapEnd = w.hostLoopEndBeat - w.offsetStart;
            hostRange = true;
        }
    }

    const auto wrapValid = wrapEnd > wrapStart + 1.0e-6;
    const auto wrapLength = wrapEnd - wrapStart;

    // The offset shifts the window.
    if (offset != 0.0)
    {
        auto shifted = pos + offset;

        if (wrapValid)
        {
            // In a range from 0 to 4, position 3.9 with an offset of 0.2 reads from 0.1. Position
            // 0.05 with -0.1 reads from 3.95, but only after a discontinuity: on the first pass it
            // stays negative, as no earlier pass exists.
            if (shifted >= wrapEnd && wrapEnd > pos)
                shifted = wrapStart + std::fmod (shifted - wrapStart, wrapLength);
            else if (shifted < wrapStart && pos >= wrapStart && discontinuity)
                shifted = wrapEnd - std::fmod (wrapStart - shifted, wrapLength);
        }

        // Joins this window to the end of the last one when they differ by less than 0.01 beat, so
        // that rounding neither skips a note nor plays it twice.
        if (offsetUnchanged && expectedNextStart >= 0.0 && std::abs (shifted - expectedNextStart) < 0.01)
            shifted = expectedNextStart;

        const auto continuous = expectedNextStart >= 0.0 && std::abs (shifted - expectedNextStart) <= 1.0e-9;

        // On a fresh start, a positive offset would skip the notes between pos and the shifted
        // start. The window is widened instead: position 0, offset 0.1 and length 0.02 give 0 to
        // 0.12.
        if (offset > 0.0 && offsetUnchanged && ! continuous && shifted - pos > 0.0 && shifted - pos <= offset + 1.0e-6)
        {
            length = shifted + length - pos;
            shifted = pos;
        }

        pos = shifted;
    }

    // Split at the wrap point?
    bool split = false;

    // Each side of the wrap needs a sample of its own, and what follows the wrap must fit into one
    // pass, since a block is split only once.
    if (wrapValid && numSamples >= 2 && pos < wrapEnd && pos + length > wrapEnd + 1.0e-9
        && (pos + length - wrapEnd) <= wrapLength)
    {
        const auto unshifted = w.ppq - w.offsetStart + offset;
        // Tests the unwrapped beat at which the wrap would fall; on the last pass the window runs
        // on past the range's end.
        const auto lastPassReached = wrapEnd - pos + unshifted >= lastPassLimit - 1.0e-9;
        const auto statePending = pendingStateTag.load() != nullptr && ! stateSwitchLanded;

        // The note list is fixed for the whole block, so a waiting state could not land at the
        // wrap in its middle. Without an offset, that block and one in a host loop are rendered in
        // one piece.
        split = ! lastPassReached && ! (offset == 0.0 && (hostRange || statePending));
    }

    // The render calls.
    if (synthHost.settleFlag.exchange (false))
        noteEngine.reinitRequest.store (true);

    noteEngine.playbackIsAuto = isAuto;
    playedNotes.clear();
    noteEngine.noteOnTable = &playedNotes;

    // The snapshot's start index serves only its own list (not a named state's notes).
    const auto* snapshot = w.notesGuard.get();
    const auto indexed = snapshot != nullptr && &notes == &snapshot->notes;
    noteEngine.startOrder = indexed ? snapshot->startOrder.data() : nullptr;
    noteEngine.startOrderSize = indexed ? (int) snapshot->startOrder.size() : 0;

    if (! split)
    {
        noteEngine.renderNotes (outMidi, notes, pos, pos + length, numSamples, playing);
    }
    else
    {
        // With 0.015 of 0.02 beats before the wrap and 512 samples, the first part gets 384. The
        // clamp leaves at least one sample on either side.
        const auto first =
            juce::jlimit (1, juce::jmax (1, numSamples - 1), (int) std::lround ((wrapEnd - pos) / length * numSamples));

        noteEngine.renderNotes (outMidi, notes, pos, wrapEnd, first, playing);

        splitScratch.clear();
        noteEngine.setSegmentOffset (first);
        // Covers the beats the first part left over. Its events count from the wrap, so they go to
        // a buffer of their own and are moved by first when merged.
        noteEngine.renderNotes (splitScratch, notes, wrapStart, wrapStart + length - (wrapEnd - pos),
                                numSamples - first, playing);
        noteEngine.setSegmentOffset (0);

        for (const auto meta : splitScratch)
            outMidi.addEvent (meta.data, meta.numBytes, juce::jmin (numSamples - 1, first + meta.samplePosition));

        splitScratch.clear();
        discontinuity = true;
    }

    // The pointer leads into the snapshot that w guards, so it must not stay in the engine after
    // this block.
    noteEngine.startOrder = nullptr;
    noteEngine.startOrderSize = 0;
    // Only windows with an offset are joined by this value; -1 turns that step off.
    expectedNextStart = (playing && offset != 0.0) ? pos + length : -1.0;

    // Flags for the next block.
    loopWrappedPrev = split || (playing && offset == 0.0 && w.clockRunning && pos > previewPosition.load() + 1.0e-9)
                      || (prevWindowStart >= 0.0 && prevWindowStart > pos + 1.0e-9);

    barLineNext = false;

    if (lastStateParamIndex >= 1 && playing && w.beatsPerBar > 0.0)
    {
        const auto bar = w.beatsPerBar;
        const auto e = pos + w.blockBeats;
        const auto ratio = e / bar;

        // True when this window ends on a bar line or the next block of equal length crosses one.
        // With bars of 4, a window ending at 3.95 and blocks of 0.1, the next one reaches 4.05, so
        // the flag is set.
        barLineNext = std::abs (ratio - std::round (ratio)) < 1.0e-6
                      || std::floor ((e + w.blockBeats) / bar - 1.0e-9) > std::floor (e / bar - 1.0e-9);
    }

    prevWindowStart = playing ? pos : -1.0;
    loopSplitPrev = playing && split;
    // Written last, because the start of playback is detected above by comparing with the previous
    // block's value.
    wasPlaying = playing;
}
