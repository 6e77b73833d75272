/*
 * Works out which notes and which stretch of beats one audio block plays, and renders them into
 * buffers.outMidi. The steps hand their results on through one BlockWindow: chooseSequenceAndRange
 * picks the notes and the wrap range, computeBeatWindow turns the host's position or the own clock
 * into a start beat and a length, and renderNoteWindow plays that stretch, in two parts if it
 * crosses the loop's end. Range and notes must therefore be chosen before the beat window, and
 * w.trigger filled by runTriggerKeys before buildEngineNoteList reads it. What has to outlast the
 * block (last window, wraps, passes, landed state) sits in beatWindow, while the own clock's
 * position and its start and stop flags are atomics in parts.preview.
 */
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "processor/plugin/voice/VoiceInput.h"

#include "processor/plugin/block/BlockPipelineWindow.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "model/notes/types/TimeSignature.h"

#include <cmath>

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

//==============================================================================
void BlockPipeline::chooseSequenceAndRange (BlockWindow& w)
{
    // The range playback wraps in.
    double start = 0.0, end = 0.0;

    if (parts.transport->getArrangementPlayback().followArrangement.load()
        && parts.transport->getArrangementPlayback().arrangementPlaybackActive.load()
        && w.playbackMode == VelmoraAudioProcessor::PlaybackMode::automatic)
    {
        // The arrangement plays through: its clips decide where each pattern wraps
        start = 0.0;
        end = model::endlessLoopEndBeats;
    }
    else
    {
        start = w.transport.loopWrapStart;
        end = w.transport.loopEndEffective;
        w.playRangeApplies = w.transport.playRangeActive;
    }

    w.rangeEnd = end;
    // A range counts as valid only when it is at least one beat long. Otherwise its start falls
    // back to 0 while rangeEnd stays as read, so 4 to 4.5 wraps as 0 to 4.5.
    w.rangeValid = end > 0.0 && end - 1.0 >= start;
    w.rangeStart = w.rangeValid ? juce::jmax (0.0, start) : 0.0;

    // The sequence that plays: preview, merged overlay, arrangement or main.
    NoteSequence* chosen = &parts.document->getMainSequence();
    // The notes version a preview or merged overlay waits for, 0 when it waits for none. It stays
    // null for the main and arrangement sequences, which take named states instead.
    std::atomic<std::uint64_t>* awaited = nullptr;

    // Read once, so the whole block works on one copy of the preview. Its generation lets
    // computeBeatWindow end exactly this preview later on.
    w.preview = parts.preview.record.read();

    if (w.preview.previewActive)
    {
        chosen = &parts.document->getPreviewSequence();
        awaited = &parts.preview.previewAwaitVersion;
        w.sequenceIsPreview = true;
    }
    else if (parts.preview.mergedPreviewActive.load())
    {
        chosen = &parts.document->getMergedSequence();
        awaited = &parts.preview.mergedAwaitVersion;
    }
    else if (parts.transport->getArrangementPlayback().arrangementPlaybackActive.load())
    {
        chosen = &parts.document->getArrangementSequence();
        w.sequenceTakesStates = true;
    }
    else
    {
        w.sequenceTakesStates = true;
    }

    w.sequence = chosen;
    // The guard is kept in w because w.notes is only a view of the snapshot's notes, and
    // renderNoteWindow comes back to the same snapshot for its start orders.
    w.notesGuard = NoteSequence::acquirePublishedNotes (*chosen);
    const auto* snapshot = w.notesGuard.get();

    // With nothing published the block plays an empty list, and the state landing and awaited
    // versions stay as they were for a later block.
    if (snapshot == nullptr)
    {
        w.notes = {};
        return;
    }

    w.notes = snapshot->notes;

    // Named-state switch landing (main and arrangement sequences).
    if (w.sequenceTakesStates)
    {
        const void* tag = snapshot->stateTag();
        // Timing 0 lands a matching state in this block, and 1 lands it in the block that
        // barLineNext announced. With other values it waits. A wrap in the last block or a start
        // from standstill lands the state whatever the timing, even if its tag is not the pending
        // one.
        const auto timing = parts.scrivetState.settings.stateAutoTiming.load();
        const auto matches = tag != nullptr && tag == parts.triggers->getStateSwitch().pendingStateTag.load();
        const auto fires = beatWindow.loopWrappedPrev || ! beatWindow.wasPlaying
                           || (matches && (timing == 0 || (timing == 1 && beatWindow.barLineNext)));

        if (tag == nullptr)
        {
            // A snapshot without a tag re-arms the landing, so the next tagged one has to pass the
            // timing test again.
            beatWindow.stateSwitchLanded = false;
            beatWindow.landedStateTag = nullptr;
        }
        else if (beatWindow.stateSwitchLanded)
        {
            // A state has already landed, so a further one is taken without a new landing only
            // with timing 0. The tag comparison keeps the retrigger to one for each new state
            // instead of one per block.
            if (matches && timing == 0 && tag != beatWindow.landedStateTag)
            {
                beatWindow.landedStateTag = tag;

                if (beatWindow.wasPlaying)
                    parts.noteEngine.retriggerRequest.store (true);
            }
        }
        else if (fires)
        {
            beatWindow.stateSwitchLanded = true;
            beatWindow.landedStateTag = tag;

            // True when the state changes in the middle of running playback, with no wrap to cover
            // the change. Sounding notes then belong to the old list, so the engine is asked to
            // retrigger. The same is asked after a shifted or split window, which has already
            // played beyond the wrap with the old notes.
            const auto instant = matches && timing == 0 && beatWindow.wasPlaying && ! beatWindow.loopWrappedPrev;

            if (instant || (beatWindow.wasPlaying && (beatWindow.offsetBeats != 0.0 || beatWindow.loopSplitPrev)))
                parts.noteEngine.retriggerRequest.store (true);

            parts.triggers->getStateSwitch().stateLandedFlag.store (true, std::memory_order_release);

            if (beatWindow.lastStateParamIndex >= 1)
                parts.triggers->getStateSwitch().stateApplyFlag.store (true, std::memory_order_release);
        }

        // Until the landing the snapshot's ordinary notes go on playing, so a state can be
        // published ahead of its moment. Only from here on does its own list replace them.
        if (beatWindow.stateSwitchLanded && snapshot->stateNotes != nullptr)
            w.notes = *snapshot->stateNotes;
    }
    else if (awaited != nullptr)
    {
        auto want = awaited->load();

        // A snapshot older than the awaited version changes nothing: waiting for 7, version 6
        // passes by and 7 retriggers once. The exchange clears the wait only if it still holds the
        // value read, so a newer version requested meanwhile is not lost.
        if (want != 0 && snapshot->version >= want && awaited->compare_exchange_strong (want, 0))
            parts.noteEngine.retriggerRequest.store (true);
    }

    if (w.notes.listIdentity() != beatWindow.lastNotesList || snapshot->version != beatWindow.lastNotesVersion)
    {
        beatWindow.lastNotesList = w.notes.listIdentity();
        beatWindow.lastNotesVersion = snapshot->version;
    }
}

//==============================================================================
void BlockPipeline::readHostParameters()
{
    if (parts.hostParameters->getPlayTriggerParameter() != nullptr)
    {
        // Works on edges at 0.5, not on levels: 0.4 to 0.6 starts the clock, 0.6 to 0.9 does
        // nothing, 0.9 to 0.2 stops it. A parameter held high therefore does not restart playback
        // in every block.
        const auto value = parts.hostParameters->getPlayTriggerParameter()->get();
        const auto previous = parts.triggers->getStateSwitch().lastPlayTriggerValue.exchange (value);

        if (value >= 0.5f && previous < 0.5f)
        {
            // The position is set back before previewStarted goes up, so whoever sees the clock
            // running finds it at beat 0. Clearing clockStartedByTrigger keeps computeBeatWindow
            // from running this clock along a trigger cue.
            parts.preview.previewStopped.store (false);
            parts.preview.previewPosition.store (0.0);
            parts.preview.previewStarted.store (true);
            parts.triggers->getStateSwitch().clockStartedByTrigger.store (0);
        }
        else if (value < 0.5f && previous >= 0.5f)
        {
            parts.preview.previewStarted.store (false);
            parts.preview.previewStopped.store (true);
        }
    }

    if (parts.hostParameters->getStateParameter() != nullptr)
    {
        const auto n = HostParameters::stateIndexFromParameter (parts.hostParameters->getStateParameter()->get());

        // Only a change is passed on, so a parameter that stands still does not request its state
        // again each block. An index below 1 is remembered but requests nothing, and it also
        // switches off the bar line test in renderNoteWindow.
        if (n != beatWindow.lastStateParamIndex)
        {
            beatWindow.lastStateParamIndex = n;

            if (n >= 1)
                parts.triggers->getStateSwitch().requestedStateIndex.store (n);
        }
    }
}

//==============================================================================
void BlockPipeline::computeBeatWindow (BlockWindow& w, int numSamples)
{
    // Fills w in a fixed order: host transport, start beat, block length, then the clock's
    // advance. w.pos stays the beat this block starts on, while parts.preview.previewPosition
    // already moves on to the start of the next one.
    auto& settings = parts.scrivetState.settings;

    // The host's position.
    w.tempo = (double) settings.tempoBpm.load();

    if (auto* head = p.getPlayHead())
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
                // The host's tempo is written back to the settings because runTriggerKeys takes
                // its tempo from there. It also remains the fallback for blocks in which the host
                // reports none.
                settings.tempoBpm.store (static_cast<decltype (settings.tempoBpm.load())> (*bpm));
            }

            w.hostIsPlaying = info->getIsPlaying();
            w.hostIsRecording = info->getIsRecording();
            w.hostIsLooping = info->getIsLooping();

            // A loop without length would later divide by zero or wrap on the spot, so it counts
            // as no loop even when the host says it is looping.
            if (const auto loop = info->getLoopPoints(); loop.hasValue() && loop->ppqEnd > loop->ppqStart + 1.0e-6)
            {
                w.hostLoopStartBeat = loop->ppqStart;
                w.hostLoopEndBeat = loop->ppqEnd;
                parts.transport->host.hostLoopStart.store (loop->ppqStart);
                parts.transport->host.hostLoopEnd.store (loop->ppqEnd);
                parts.transport->host.hostHasLoop.store (true);
            }
            else
            {
                w.hostIsLooping = false;
                parts.transport->host.hostHasLoop.store (false);
            }

            // 0 is published when the host gives no time signature or an invalid one.
            int packed = 0;

            if (const auto sig = info->getTimeSignature())
                if (isValidTimeSignature (sig->numerator, sig->denominator))
                    packed = packTimeSignature (sig->numerator, sig->denominator);

            parts.transport->host.hostTimeSig.store (packed);
        }
    }

    parts.transport->host.hostHasPosition.store (w.hostHasPpq);
    parts.transport->host.hostPosition.store (w.hostHasPpq ? w.ppq : 0.0);
    parts.transport->host.hostPlaying.store (w.hostIsPlaying);
    parts.transport->host.hostRecording.store (w.hostIsRecording);
    parts.transport->host.hostLooping.store (w.hostIsLooping);

    // The fallback rate keeps the divisions below defined while no sample rate has been set.
    const auto sampleRate = parts.currentSampleRate.load() > 0.0 ? parts.currentSampleRate.load() : 44100.0;

    // The start beat.
    double pos = 0.0;

    if (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::automatic)
    {
        // Bars count from 1: with loopStartBar 3 and 4 beats per bar the pattern starts at host
        // beat 8, so host beat 10 is pattern beat 2. Positions before the start bar are negative
        // and are left unwrapped, so the pattern does not sound early.
        w.offsetStart = (w.loopStartBar - 1.0) * w.beatsPerBar;
        pos = w.ppq - w.offsetStart;

        if (pos >= 0.0)
            pos = wrapIntoRange (w, pos, false);

        // A rolling host takes over from the own clock. This has to happen before clockRunning is
        // read below, or both would drive the same block.
        if (w.hostIsPlaying && parts.preview.previewStarted.load())
        {
            parts.preview.previewStarted.store (false);
            parts.preview.record.endGeneration (w.preview.previewGeneration);
            w.preview.previewActive = false;
            parts.preview.previewStopped.store (true);
            parts.transport->playStartBeat.store (pos);
        }

        w.clockRunning = parts.preview.previewStarted.load();

        // A host that rolls without a beat position (JACK's transport without a timebase master): the own
        // clock counts the position from the samples played since the roll started, from the pattern's start.
        const auto rollsWithoutPosition = w.hostIsPlaying && ! w.hostHasPpq;

        // Only the first block of such a roll resets the position. Without the remembered flag the
        // clock would go back to beat 0 in every block and never move on.
        if (rollsWithoutPosition && ! beatWindow.hostRolledWithoutPosition)
            parts.preview.previewPosition.store (0.0);

        beatWindow.hostRolledWithoutPosition = rollsWithoutPosition;
        w.clockRunning = w.clockRunning || rollsWithoutPosition;
        w.clockCountsPasses = w.clockRunning && ! rollsWithoutPosition;

        // The own clock's position replaces the one derived from the host, which is of no use
        // while the host stands still or reports no beat.
        if ((! w.hostIsPlaying || rollsWithoutPosition) && w.clockRunning)
            pos = parts.preview.previewPosition.load();

        w.effectivelyPlaying = w.hostIsPlaying || (w.clockRunning && ! w.hostIsPlaying);
    }
    else
    {
        w.offsetStart = 0.0;
        parts.triggers->getTriggerEngine().applyRebase();
        w.clockRunning = parts.preview.previewStarted.load();
        // In trigger mode the host's play state has no say here: only the own clock decides
        // whether the pattern runs.
        w.effectivelyPlaying = w.clockRunning;
        pos = parts.preview.previewPosition.load();
    }

    // The block's length in beats.
    w.blockBeats = w.tempo / 60.0 * numSamples / sampleRate;

    // The own clock (not one counting for a host that rolls without a position) counts the pattern loop's passes from
    // its start: with a loop count of n it plays n passes (a fraction rounds up to a whole pass) and stops at the
    // loop's end; 0 or less loops for ever
    if (w.clockCountsPasses && ! beatWindow.clockWasRunning)
        beatWindow.clockPassesPlayed = 0;

    beatWindow.clockWasRunning = w.clockCountsPasses;
    // The pass under way is counted in: with a loop count of 2.5, 1 and 2 are below 2.5 but 3 is
    // not, so the third pass is the last. With a count of 1 the first pass already is.
    w.clockPassesLeft =
        ! w.clockCountsPasses || w.loopCount <= 0.0 || (double) beatWindow.clockPassesPlayed + 1.0 < w.loopCount;

    // The internal clock advances.
    if (w.clockRunning
        && (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger || ! w.hostIsPlaying || ! w.hostHasPpq))
    {
        // At 120 bpm and 48000 Hz a block of 480 samples adds 0.02 beats. A wrap below affects
        // only where the next block starts; the part of this block beyond the loop's end is dealt
        // with by the split in renderNoteWindow.
        auto next = pos + w.blockBeats;
        const auto pStart = w.preview.previewStart;
        const auto pEnd = w.preview.previewEnd;

        if (w.preview.previewActive)
        {
            if (pStart + 1.0e-9 < pEnd && next >= pEnd)
            {
                if (w.preview.previewLoops)
                {
                    // Keeps the overshoot so that the loop does not drift: in a preview from 4 to
                    // 8, 8.1 becomes 4.1. The length test above keeps fmod from a zero divisor.
                    next = pStart + std::fmod (next - pStart, pEnd - pStart);
                }
                else
                {
                    // Ends only the preview this block read: one started meanwhile has a newer generation.
                    parts.preview.record.endGeneration (w.preview.previewGeneration);
                    // w.sequenceIsPreview and w.effectivelyPlaying were set earlier and stay, so
                    // this block still plays the preview to its end and the stop takes effect with
                    // the next one.
                    w.preview.previewActive = false;
                    parts.preview.previewStarted.store (false);
                    parts.preview.previewStopped.store (true);
                }
            }
        }
        else if (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger
                 && parts.triggers->getStateSwitch().clockStartedByTrigger.load() == 1)
        {
            // A clock the trigger keys started follows the playing cue.
            next = parts.triggers->getTriggerEngine().advanceClock (pos, next, w.trigger);
        }
        else if (endsCountedPasses (w, pos, next))
        {
            // The last pass ends: the clock stops at the loop's end, as a press on Stop would
            next = w.rangeEnd;

            // The exchange reports a stop only if this block ended the clock. If another thread
            // has already stopped it, no second stop is raised.
            if (parts.preview.previewStarted.exchange (false))
                parts.preview.previewStopped.store (true);

            // Forces a fresh pass count even if the clock is started again before the next block,
            // which would otherwise look like an unbroken run.
            beatWindow.clockWasRunning = false;
        }
        else
        {
            const auto unwrapped = next;
            // A play range repeats without end, so its wraps must not use up the pattern's counted
            // passes.
            const auto playRangeWraps = w.playRangeApplies && w.transport.playRangeEnd > w.transport.playRangeStart
                                        && next >= w.transport.playRangeEnd;
            next = wrapIntoRange (w, next, true);

            // A wrap shows as a position that moved back: in a range of 0 to 16, 16.02 turns into
            // 0.02. In trigger mode the distance, here 16 beats, goes to the trigger engine as a
            // rebase shift.
            if (next < unwrapped && ! playRangeWraps)
                ++beatWindow.clockPassesPlayed;

            if (next < unwrapped && w.playbackMode == VelmoraAudioProcessor::PlaybackMode::automatic)
                beatWindow.discontinuity = true;
            else if (next < unwrapped)
                parts.triggers->getTriggerEngine().addTriggerRebaseShift (unwrapped - next);
        }

        // The two values bracket the block. When previewPosition ends up below the block's start,
        // the clock has wrapped, and renderNoteWindow uses just that test for loopWrappedPrev.
        parts.preview.blockStart.store (pos);
        parts.preview.previewPosition.store (next);
    }

    // The voice recorder follows the play position: the voice it was fed ends at the block's end, or, read from a
    // voice bus that still holds more, that much earlier.
    if (parts.voiceInput->getRecorder().isArmed())
    {
        // Turns the waiting voice samples into beats: a backlog of 480 samples at 120 bpm and
        // 48000 Hz is 0.02 beats.
        const auto behind = (double) parts.voiceInput->getFeed().getBacklog() * w.tempo / 60.0 / sampleRate;
        if (w.effectivelyPlaying)
            parts.voiceInput->getRecorder().markHostPosition (pos + w.blockBeats, behind);
        else
            parts.voiceInput->getRecorder().markHostPosition (parts.preview.previewPosition.load());
    }

    // The play head keeps "playing" for a tail after the host stops, so that hosted synths ring out.
    bool headPlaying = w.effectivelyPlaying;

    if (w.effectivelyPlaying)
    {
        beatWindow.stopTailSamples = 0;
    }
    else
    {
        // The tail is set only on the step from playing to stopped and lasts four seconds, 192000
        // samples at 48000 Hz.
        if (beatWindow.wasEffectivelyPlaying)
            beatWindow.stopTailSamples = (int) (4.0 * juce::jmax (8000.0, sampleRate));

        if (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger)
        {
            // In trigger mode the play head never reports a stop to its readers, even while the
            // own clock rests.
            headPlaying = true;
        }
        else
        {
            // Read before the block is taken off, so a tail shorter than the block still counts as
            // playing once more.
            headPlaying = beatWindow.stopTailSamples >= 1;
            beatWindow.stopTailSamples = juce::jmax (0, beatWindow.stopTailSamples - numSamples);
        }
    }

    beatWindow.wasEffectivelyPlaying = w.effectivelyPlaying;

    // Publish the play head and the voice path's values.
    parts.transport->playHead.bpm.store (w.tempo);
    parts.transport->playHead.ppqPosition.store (pos);
    parts.transport->playHead.isPlaying.store (headPlaying);
    parts.transport->playHead.sampleRate.store (sampleRate);
    parts.voicePath.voiceTempo.store ((float) w.tempo);
    parts.voicePath.voiceBlockBeat.store (pos);
    parts.voicePath.voiceEffectivePlaying.store (w.effectivelyPlaying);

    // The live voice tracker's transport, for re-notes locked to the beat
    parts.voiceInput->getTracker().tempoBpm.store (w.tempo);
    parts.voiceInput->getTracker().beatPosition.store (pos);
    parts.voiceInput->getTracker().beatPositionValid.store (w.effectivelyPlaying);

    // The block's start beat, before the clock's advance. An offset is added later, in
    // renderNoteWindow, and does not change this value.
    w.pos = pos;
}

bool BlockPipeline::endsCountedPasses (const BlockWindow& w, double pos, double next) const noexcept
{
    if (w.clockPassesLeft || w.playbackMode != VelmoraAudioProcessor::PlaybackMode::automatic)
        return false;

    // A play range loops until it is stopped, so it never ends on a pass count.
    if (w.playRangeApplies && w.transport.playRangeEnd > w.transport.playRangeStart)
        return false;

    // The block must start before the end and reach it: with a range end of 16, 15.99 to 16.01
    // stops the clock. A clock that already stands on 16 is not stopped but wrapped, so it can be
    // started again from there.
    return w.rangeEnd > 0.0 && pos < w.rangeEnd && next >= w.rangeEnd;
}

double BlockPipeline::wrapIntoRange (const BlockWindow& w, double pos, bool clockAdvance) const noexcept
{
    const auto rStart = w.transport.playRangeStart;
    const auto rEnd = w.transport.playRangeEnd;

    // The play range comes before the loop range and ignores the loop count. In a range of 4 to 8,
    // beat 9 becomes 5; a position before 4 is left alone and plays on into the range.
    if (w.playRangeApplies && rEnd > rStart && pos >= rEnd)
        return rStart + std::fmod (pos - rStart, rEnd - rStart);

    const auto length = w.rangeEnd - w.rangeStart;

    // For the own clock the loop count plays no part here, because the caller has already asked
    // endsCountedPasses about the last pass.
    if (clockAdvance)
    {
        if (w.rangeEnd > 0.0 && pos >= w.rangeEnd)
            return length > 1.0e-9 ? w.rangeStart + std::fmod (pos - w.rangeStart, length) : w.rangeStart;

        return pos;
    }

    // The host's position is absolute, so the passes follow from the distance: with a range of 0
    // to 16 and a count of 2, beat 20 wraps to 4, but from beat 32 on positions stay unwrapped and
    // lie beyond the pattern. A count of 1 or a fraction of it never wraps.
    const auto passesLeft =
        w.loopCount <= 0.0 || (w.loopCount > 1.0 && pos < w.rangeEnd + length * (w.loopCount - 1.0));

    if (w.rangeEnd > 0.0 && length > 1.0e-9 && passesLeft && pos >= w.rangeEnd)
        return w.rangeStart + std::fmod (pos - w.rangeStart, length);

    return pos;
}

//==============================================================================
notestore::NoteListView BlockPipeline::buildEngineNoteList (BlockWindow& w)
{
    // Outside TRIGGER mode no voices are kept across a chase. Notes without a channel play on the
    //     pattern's channel: the engine fills it in as it reads them, so the list is never copied.
    const auto& s = parts.scrivetState.settings;
    const auto trigger = w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger;
    // Voices are kept across a chase only for a MONO cue with the tie setting on, so POLY is
    // excluded as well.
    parts.noteEngine.keepVoicesOnChase.store (trigger && ! w.trigger.poly && s.triggerTieAtLoop.load());
    parts.engineBlock.defaultChannel = p.patternChannelOverride();

    // POLY: the running slots' windows play instead of the pattern (silence while a slot rests).
    if (trigger && w.trigger.poly)
    {
        const ScopedPeakTimer timer (stageCosts.triggerCopyPeakMs, stageCosts.enabled.load());

        const auto* published = w.notesGuard.get();
        // The list identity is part of the tag because one snapshot can supply either its ordinary
        // notes or a named state's notes under the same version.
        const TriggerNotesTag tag { published != nullptr ? w.sequence : nullptr,
                                    published != nullptr ? published->version : 0, w.notes.listIdentity() };

        // If this returns false the whole list plays, since the MONO branch below does not apply
        // in POLY.
        if (parts.triggers->getTriggerEngine().renderWindows (w.notes, w.pos, w.pos + w.blockBeats,
                                                              s.triggerTieAtLoop.load(),
                                                              parts.engineBlock.defaultChannel, w.trigger.cues, tag))
            return parts.triggers->getTriggerEngine().windowNotes();
    }

    // MONO: only the notes of the current cue's window play.
    if (trigger && ! w.trigger.poly && parts.triggers->getTriggerEngine().filterMonoWindow (w.notes, w.trigger))
        return parts.triggers->getTriggerEngine().monoWindowNotes();

    return w.notes;
}

void BlockPipeline::runTriggerKeys (BlockWindow& w, juce::MidiBuffer& hostMidi, const PublishedTriggerCues* cues,
                                    const PublishedTriggerModRoutes* routes) noexcept
{
    // Fills w.trigger for the later steps and then lets the keys act on hostMidi and outMidi. It
    // needs w.notes, so the sequence must have been chosen before.
    const auto& s = parts.scrivetState.settings;
    auto& t = w.trigger;
    t.cues = cues;
    t.routes = routes != nullptr ? &routes->routes : nullptr;
    // True only in trigger mode, so the POLY setting has no effect while playback is automatic.
    t.poly = w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger && s.triggerPolyMode.load() == 1;
    t.loopWhileHeld = s.triggerLoopWhileHeld.load();
    t.triggerNote = s.triggerNote.load();
    t.barBeats = w.beatsPerBar;
    t.notes = w.notes;

    // The "Adds" gestures take their keys first, in both modes.
    {
        const auto sampleRate = parts.currentSampleRate.load() > 0.0 ? parts.currentSampleRate.load() : 44100.0;
        // 480 samples at 48000 Hz are 10 ms, which at 120 bpm gives 0.02 beats.
        const auto blockMs = 1000.0 * w.numSamples / sampleRate;
        const auto blockBeats = (double) s.tempoBpm.load() / 60.0 * blockMs * 0.001;
        parts.triggers->getTriggerEngine().getGestureVoices().process (hostMidi, cues, w.notes, blockBeats, blockMs,
                                                                       parts.engineBlock);
    }

    if (w.playbackMode != VelmoraAudioProcessor::PlaybackMode::trigger)
    {
        parts.triggers->getTriggerEngine().resetOutsideTrigger (buffers.outMidi);
        return;
    }

    if (auto* head = p.getPlayHead())
    {
        if (const auto info = head->getPosition())
        {
            t.hostPlaying = info->getIsPlaying();

            if (const auto ppq = info->getPpqPosition())
            {
                t.hostHasPpq = true;
                t.hostPpq = *ppq;
            }
        }
    }

    // The song's trigger track plays its notes as channel-14 keys; once it stops, its sounding notes end.
    auto& track = parts.triggers->getTriggerEngine().getTriggerTrack();
    const auto follows = parts.transport->getArrangementPlayback().followArrangement.load()
                         && parts.transport->getArrangementPlayback().arrSeqHasNotes.load();

    // The call goes on while a voice still sounds, even when the arrangement is no longer
    // followed. It then passes playing as false and an empty list, which is what ends those notes.
    if (follows || track.anyVoiceActive())
    {
        const auto tempo = juce::jlimit (20.0, 400.0, (double) parts.scrivetState.settings.tempoBpm.load());
        const auto sampleRate = juce::jmax (1.0, parts.currentSampleRate.load());
        const auto blockBeats = w.numSamples / sampleRate * tempo / 60.0;
        const auto playing = follows && ! w.sequenceIsPreview && (t.hostPlaying || parts.preview.previewStarted.load());
        const auto blockStart = t.hostPlaying && t.hostHasPpq ? t.hostPpq : parts.preview.previewPosition.load();
        // The guard must live until playTriggerTrack returns, because notes only views the list it
        // holds.
        const auto guard = NoteSequence::acquirePublishedNotes (parts.document->getArrangementTriggerSequence());
        const auto notes = follows && guard.get() != nullptr ? notestore::NoteListView (guard.get()->notes)
                                                             : notestore::NoteListView();
        track.playTriggerTrack (playing, blockStart, blockBeats, w.numSamples, notes, hostMidi);
    }

    // Comes after the trigger track, which has put its own keys into hostMidi. In the other order
    // those keys would miss this block.
    parts.triggers->getTriggerEngine().processKeys (hostMidi, buffers.outMidi, t);
}

//==============================================================================
void BlockPipeline::renderNoteWindow (BlockWindow& w, notestore::NoteListView notes, int numSamples)
{
    const auto playing = w.effectivelyPlaying;
    const auto isAuto = w.playbackMode == VelmoraAudioProcessor::PlaybackMode::automatic;
    const auto previewPlays = w.sequenceIsPreview;
    auto pos = w.pos;
    auto length = w.blockBeats;

    // The playback offset.
    if (playing && ! beatWindow.wasPlaying)
        parts.transport->playStartBeat.store (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::trigger
                                                      && parts.triggers->getStateSwitch().clockStartedByTrigger.load()
                                                             == 1
                                                  ? -1.0
                                                  : pos);

    const auto offsetMs = (int) parts.scrivetState.settings.playOffsetMs.load();
    // A positive offset moves the window back and so delays the notes: 20 ms at 120 bpm is -0.04
    // beats, and a note on beat 1 sounds when the position reaches 1.04. Previews and trigger mode
    // play without an offset.
    const auto offset = (playing && isAuto && ! previewPlays) ? -offsetMs * 0.001 * w.tempo / 60.0 : 0.0;
    const auto offsetUnchanged = offsetMs == beatWindow.prevOffsetMs;

    // A changed offset makes the window jump against the last block, so notes sounding from the
    // old position have to be retriggered.
    if (! offsetUnchanged && playing)
        parts.noteEngine.retriggerRequest.store (true);

    beatWindow.prevOffsetMs = offsetMs;
    beatWindow.offsetBeats = offset;

    if (! playing)
    {
        beatWindow.discontinuity = false;
        beatWindow.expectedNextStart = -1.0;
        beatWindow.prevBlockStart = -1.0;
    }
    else
    {
        // A start before the last block's start means a loop or a jump back. The tolerance keeps
        // rounding from passing for one.
        if (beatWindow.prevBlockStart >= 0.0 && beatWindow.prevBlockStart > pos + 1.0e-6)
            beatWindow.discontinuity = true;

        beatWindow.prevBlockStart = pos;
    }

    // The range a split wraps in.
    double wrapStart = 0.0, wrapEnd = 0.0, lastPassLimit = 1.0e300;
    bool hostRange = false;

    if (isAuto && playing && ! previewPlays)
    {
        const auto length0 = w.rangeEnd - w.rangeStart;
        // The shifted host position without any wrap. It is needed to tell which pass is playing,
        // which the wrapped pos no longer shows.
        const auto unshifted = w.ppq - w.offsetStart + offset;

        if (w.playRangeApplies && w.transport.playRangeEnd > w.transport.playRangeStart)
        {
            wrapStart = w.transport.playRangeStart;
            wrapEnd = w.transport.playRangeEnd;
        }
        else if (w.rangeEnd > 0.0 && w.rangeEnd < 1.0e5 && length0 > 1.0e-9
                 && (w.clockRunning
                         ? w.clockPassesLeft
                         : (w.loopCount <= 0.0
                            || (w.loopCount > 1.0 && unshifted < w.rangeEnd + length0 * (w.loopCount - 1.0)))))
        {
            wrapStart = w.rangeStart;
            wrapEnd = w.rangeEnd;

            // The same limit as in wrapIntoRange: a range of 0 to 16 with a count of 2 gives 32.
            // The own clock needs none, as clockPassesLeft has already shut this branch in its
            // last pass.
            if (! w.clockRunning && w.loopCount > 1.0)
                lastPassLimit = w.rangeEnd + length0 * (w.loopCount - 1.0);
        }
        else if (w.hostIsPlaying && w.hostIsLooping)
        {
            // Turns the host's loop into pattern beats: a loop from 8 to 24 with the pattern
            // starting at beat 8 becomes 0 to 16.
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
            // In a range of 0 to 16 a shift from 15.99 to 16.03 becomes 0.03. A shift from 0.01 to
            // -0.03 becomes 15.97 only after a discontinuity. At a first start it stays negative,
            // or the loop's last notes would sound before its first.
            if (shifted >= wrapEnd && wrapEnd > pos)
                shifted = wrapStart + std::fmod (shifted - wrapStart, wrapLength);
            else if (shifted < wrapStart && pos >= wrapStart && beatWindow.discontinuity)
                shifted = wrapEnd - std::fmod (wrapStart - shifted, wrapLength);
        }

        // Snaps the window to the end of the last one if they differ by less than 0.01 beats.
        // Rounding could otherwise leave a gap or an overlap in which a note is missed or played
        // twice.
        if (offsetUnchanged && beatWindow.expectedNextStart >= 0.0
            && std::abs (shifted - beatWindow.expectedNextStart) < 0.01)
            shifted = beatWindow.expectedNextStart;

        const auto continuous =
            beatWindow.expectedNextStart >= 0.0 && std::abs (shifted - beatWindow.expectedNextStart) <= 1.0e-9;

        // A window that starts ahead would skip the notes between pos and its shifted start, so it
        // is stretched back to pos. With pos 0, an offset of 0.04 and a length of 0.02 it runs
        // from 0 to 0.06.
        if (offset > 0.0 && offsetUnchanged && ! continuous && shifted - pos > 0.0 && shifted - pos <= offset + 1.0e-6)
        {
            length = shifted + length - pos;
            shifted = pos;
        }

        pos = shifted;
    }

    // Split at the wrap point?
    bool split = false;

    // Two samples are needed because each part takes at least one. The overshoot may not exceed
    // the loop's length, as only one wrap per block is rendered.
    if (wrapValid && numSamples >= 2 && pos < wrapEnd && pos + length > wrapEnd + 1.0e-9
        && (pos + length - wrapEnd) <= wrapLength)
    {
        const auto unshifted = w.ppq - w.offsetStart + offset;
        // Places the wrap point on the host's unwrapped scale: with a limit of 32, pos 15.99 in
        // the second pass gives 32 and is not split, while in the first pass it gives 16 and is.
        const auto lastPassReached = wrapEnd - pos + unshifted >= lastPassLimit - 1.0e-9;
        const auto statePending =
            parts.triggers->getStateSwitch().pendingStateTag.load() != nullptr && ! beatWindow.stateSwitchLanded;

        // Without an offset, two cases stay whole: a host loop, where the host's own position
        // makes the jump, and a pending state, which can only land as a later block chooses its
        // notes. A split would start the new pass with the old notes.
        split = ! lastPassReached && ! (offset == 0.0 && (hostRange || statePending));
    }

    // The render calls.
    if (parts.sources->getSynthHost().warmUpFinished.exchange (false))
        parts.noteEngine.reinitRequest.store (true);

    parts.engineBlock.playbackIsAuto = isAuto;
    // Cleared once, ahead of both render calls, so the second part of a split does not wipe what
    // belongs to the first.
    parts.playedNotes.clear();
    parts.noteEngine.setPlayedNoteList (&parts.playedNotes);

    // A start index serves only its own list: the snapshot's notes, or the named state's notes it carries.
    const auto* snapshot = w.notesGuard.get();
    const std::vector<int>* order = nullptr;
    const void* list = notes.listIdentity();

    if (snapshot != nullptr && list == notestore::NoteListView (snapshot->notes).listIdentity())
        order = &snapshot->startOrder;
    else if (snapshot != nullptr && list != nullptr && list == snapshot->stateNotes.get())
        order = snapshot->stateStartOrder.get();

    parts.engineBlock.startOrder = order != nullptr ? order->data() : nullptr;
    parts.engineBlock.startOrderSize = order != nullptr ? (int) order->size() : 0;

    // The trigger windows' copies come with their starts.
    parts.engineBlock.noteStarts =
        order == nullptr ? parts.triggers->getTriggerEngine().windowStartsFor (notes) : nullptr;

    if (! split)
    {
        parts.noteEngine.renderNotes (buffers.outMidi, notes, pos, pos + length, numSamples, playing,
                                      parts.engineBlock);

        if (playing)
            p.renderLaneAutomation (pos, length, numSamples, buffers.outMidi);
    }
    else
    {
        // The samples are shared out by beats: from 15.99 over 0.02 beats with the end at 16, 240
        // of 480 samples come first. The limits leave at least one sample for each part.
        const auto first =
            juce::jlimit (1, juce::jmax (1, numSamples - 1), (int) std::lround ((wrapEnd - pos) / length * numSamples));

        parts.noteEngine.renderNotes (buffers.outMidi, notes, pos, wrapEnd, first, playing, parts.engineBlock);

        // The second part counts its samples from its own start, so it is rendered into a separate
        // buffer and moved behind the first part below.
        buffers.splitScratch.clear();
        parts.noteEngine.setSegmentOffset (first);
        parts.noteEngine.renderNotes (buffers.splitScratch, notes, wrapStart, wrapStart + length - (wrapEnd - pos),
                                      numSamples - first, playing, parts.engineBlock);
        // Must go back to 0, or the next block's notes would be rendered with this split's offset.
        parts.noteEngine.setSegmentOffset (0);

        // The lanes play the two parts the same way.
        if (playing)
        {
            p.renderLaneAutomation (pos, wrapEnd - pos, first, buffers.outMidi);
            p.renderLaneAutomation (wrapStart, length - (wrapEnd - pos), numSamples - first, buffers.splitScratch);
        }

        // With a first part of 240 samples, an event at 10 lands on 250. The limit keeps events
        // inside the block.
        for (const auto meta : buffers.splitScratch)
            buffers.outMidi.addEvent (meta.data, meta.numBytes,
                                      juce::jmin (numSamples - 1, first + meta.samplePosition));

        buffers.splitScratch.clear();
        // Tells the next block that a wrap has happened, which allows a negative offset to reach
        // back across the loop's start.
        beatWindow.discontinuity = true;
    }

    // These pointers lead into lists held only for this block, by w.notesGuard or the trigger
    // engine, so they must not stay behind in engineBlock.
    parts.engineBlock.startOrder = nullptr;
    parts.engineBlock.startOrderSize = 0;
    parts.engineBlock.noteStarts = nullptr;
    // Only a shifted window has an expected successor; -1 switches the snapping off.
    beatWindow.expectedNextStart = (playing && offset != 0.0) ? pos + length : -1.0;

    // Flags for the next block.
    beatWindow.loopWrappedPrev =
        split || (playing && offset == 0.0 && w.clockRunning && pos > parts.preview.previewPosition.load() + 1.0e-9)
        || (beatWindow.prevWindowStart >= 0.0 && beatWindow.prevWindowStart > pos + 1.0e-9);

    beatWindow.barLineNext = false;

    if (beatWindow.lastStateParamIndex >= 1 && playing && w.beatsPerBar > 0.0)
    {
        const auto bar = w.beatsPerBar;
        const auto e = pos + w.blockBeats;
        const auto ratio = e / bar;

        // True if this block ends on a bar line or the next one crosses it: with 4-beat bars and
        // 0.02 beats per block, an end at 3.99 qualifies because the next end is 4.01. If the next
        // block would end exactly on 4, the first test catches it one block later.
        beatWindow.barLineNext = std::abs (ratio - std::round (ratio)) < 1.0e-6
                                 || std::floor ((e + w.blockBeats) / bar - 1.0e-9) > std::floor (e / bar - 1.0e-9);
    }

    // Holds the shifted start, so a smaller one in the next block shows a wrap in the notes
    // actually played. While stopped, -1 rules that comparison out.
    beatWindow.prevWindowStart = playing ? pos : -1.0;
    beatWindow.loopSplitPrev = playing && split;
    // Set last, because the start of playback is detected above by comparing with the previous
    // block's value.
    beatWindow.wasPlaying = playing;
}

} // namespace velmora::processor
