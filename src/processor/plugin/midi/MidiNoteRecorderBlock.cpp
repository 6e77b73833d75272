/*
 * Drives capture once per audio block and turns the finished records into notes on the message
 * thread. recordBlock decides whether capture is on, handles its start, a backward jump and its
 * stop, and feeds each message to handle and recordLanePoint; while capture is off, messages only
 * update the held-key table. The two threads meet in the done and available rings: the audio
 * thread fills records and the message thread empties them. An index must go back to available
 * only after its record has been read and cleared.
 */
#include "processor/plugin/midi/MidiNoteRecorder.h"

#include "engine/notes/EngineDebugLog.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <cstdio>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
void traceEvent (const juce::MidiMessage& m, double beat, double captureBeat, bool active, bool playing) noexcept
{
    auto& log = EngineDebugLog::instance();

    if (! log.isEnabled())
        return;

    char line[EngineDebugLog::maxLineBytes];
    const auto channel = m.getChannel();

    if (m.isNoteOnOrOff())
        std::snprintf (line, sizeof (line),
                       "MIDI %s ch=%d note=%d vel=%d beat=%.4f recBeat=%.4f recActive=%d effPlaying=%d",
                       m.isNoteOn() ? "NOTE_ON " : "NOTE_OFF", channel, m.getNoteNumber(), (int) m.getVelocity(), beat,
                       captureBeat, active ? 1 : 0, playing ? 1 : 0);
    else if (m.isPitchWheel())
        std::snprintf (line, sizeof (line), "MIDI PB ch=%d val=%d beat=%.4f", channel, m.getPitchWheelValue(), beat);
    else if (m.isChannelPressure())
        std::snprintf (line, sizeof (line), "MIDI AT ch=%d val=%d beat=%.4f", channel, m.getChannelPressureValue(),
                       beat);
    else if (m.isController())
        std::snprintf (line, sizeof (line), "MIDI CC ch=%d cc=%d val=%d beat=%.4f", channel, m.getControllerNumber(),
                       m.getControllerValue(), beat);
    else
        return;

    // Reached only when one of the branches has filled the buffer; other message types have
    // already returned.
    log.write (line);
}
} // namespace

double MidiNoteRecorder::eventBeat (const Block& block, int samplePosition) const noexcept
{
    auto beat =
        block.numSamples > 0 ? block.startBeat + block.beats * samplePosition / block.numSamples : block.startBeat;
    const auto latency = captureLatencyMs.load (std::memory_order_relaxed);

    if (latency != 0 && block.tempo > 0.0)
        beat = juce::jmax (0.0, beat + latency * 0.001 * block.tempo / 60.0);

    return beat;
}

// Keeps one entry per key number, so the same key on another channel replaces the earlier entry.
// startHeldKeys reads the table when capture starts.
void MidiNoteRecorder::followHeldKeys (const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
        captureHeldKeys[(size_t) m.getNoteNumber()] = { true, (std::int32_t) m.getVelocity(),
                                                        (std::int32_t) m.getChannel() };
    else if (m.isNoteOff())
        captureHeldKeys[(size_t) m.getNoteNumber()] = HeldKey {};
}

void MidiNoteRecorder::recordLanePoint (const juce::MidiMessage& m, double beat, const Block& block) noexcept
{
    if (block.rings == nullptr || armedNow.count == 0)
        return;

    ProcessorLiveRings::LanePoint point;

    if (m.isController())
    {
        point.controller = m.getControllerNumber();
        point.value = m.getControllerValue() / 127.0;
    }
    else if (m.isPitchWheel())
    {
        // Wheel and pressure share the controller field with real controllers. Their numbers -1
        // and -2 lie outside 0..127 and so can't clash with one.
        point.controller = -1;
        point.value = m.getPitchWheelValue() / 16383.0;
    }
    else if (m.isChannelPressure())
    {
        point.controller = -2;
        point.value = m.getChannelPressureValue() / 127.0;
    }
    else
    {
        return;
    }

    point.channel = m.getChannel();
    point.beat = beat;

    // The armed lanes were copied at the start of the block, so all its messages are tested
    // against the same set.
    if (armedNow.isArmed (point.controller, point.channel))
        block.rings->pushRecordedLanePoint (point);
}

void MidiNoteRecorder::recordBlock (const Block& block) noexcept
{
    // Nothing captures before the lists have their room (capture has never been switched on).
    const auto ready = roomGiven.load (std::memory_order_acquire);
    // Kept apart from the transport: the preview at the end of the block follows this switch even
    // while nothing plays.
    const auto switchedOn = ready && captureNotesOn.load();
    const auto on = ready && (forced.load() || (switchedOn && block.playing && ! block.previewActive));
    recording.store (on);
    settings = block.settings;
    // Without rings there is no delivery switch to ask, so finished notes are always handed on.
    delivering = block.rings == nullptr || block.rings->noteCaptureDelivery.load (std::memory_order_relaxed);
    deliveredCount = block.rings != nullptr ? &block.rings->capturedNotes : nullptr;
    const auto captureBeat = eventBeat (block, 0);

    if (on && ! wasRecording)
    {
        // Raised before any voice opens. As the previous run closed all its voices when it
        // stopped, every note carries the number of the run it was played in.
        ++take;
        captureGlobalBend = 0.0;
        // A negative beat means that no block of this run has been captured yet, so the first one
        // can't be taken for a loop wrap.
        lastCaptureBeat = -1.0;
        startHeldKeys (block, captureBeat);
    }

    if (on)
    {
        captureScans.fetch_add (1, std::memory_order_relaxed);

        // At most the list's first lanes; a busy list arms nothing in this block.
        armedLanes.copyArmedLanes (armedNow);

        // Only a step back of more than half a beat counts as a wrap: from 16 to 15.7 the voices
        // go on, from 16 to 0 they are split. This comes before the messages, so that a note-off
        // in this block closes the reopened voice.
        if (lastCaptureBeat >= 0.0 && captureBeat < lastCaptureBeat - 0.5)
            wrapVoices (block, captureBeat);

        if (block.incoming != nullptr)
        {
            for (const auto meta : *block.incoming)
            {
                const auto message = meta.getMessage();
                const auto beat = eventBeat (block, meta.samplePosition);
                // The beat without latency, used only for the trace, which shows it beside the
                // shifted one.
                const auto blockBeat = block.numSamples > 0
                                           ? block.startBeat + block.beats * meta.samplePosition / block.numSamples
                                           : block.startBeat;
                traceEvent (message, blockBeat, beat, on, block.playing);

                if (message.isNoteOn())
                    seenNoteOns.fetch_add (1, std::memory_order_relaxed);
                else if (message.isNoteOff())
                    seenNoteOffs.fetch_add (1, std::memory_order_relaxed);

                handle (message, beat, block.nowMs);
                recordLanePoint (message, beat, block);
            }
        }

        // The end of this block, latency included. While the transport runs on, the next block
        // starts at about this beat, so a clearly smaller one reveals a jump.
        lastCaptureBeat = eventBeat (block, block.numSamples);
    }
    else
    {
        if (wasRecording)
        {
            // Notes end where capture last stood, since the transport may already be elsewhere in
            // this block.
            endAll (lastCaptureBeat >= 0.0 ? lastCaptureBeat : captureBeat);
            lastCaptureBeat = -1.0;
        }

        if (block.incoming != nullptr)
            for (const auto meta : *block.incoming)
                followHeldKeys (meta.getMessage());
    }

    wasRecording = on;
    endBlock (switchedOn || (ready && forced.load()), block.startBeat + block.beats);
}

void MidiNoteRecorder::endBlock (bool switchedOn, double nowBeat) noexcept
{
    if (! switchedOn)
    {
        // A zero count makes the preview appear in the first block after the switch goes on, not
        // up to eight blocks later.
        previewCountdown = 0;
        preview.hideAll();
        return;
    }

    if (previewCountdown <= 0)
    {
        preview.rewrite (recordingVoices, nowBeat, nullptr, 0);
        // Set to 8 and lowered in the same block, so the rewrites fall on blocks 1, 9, 17 and so
        // on.
        previewCountdown = blocksPerPreview;
    }

    --previewCountdown;
}

//==============================================================================
void MidiNoteRecorder::takeFinishedNotes (std::vector<NoteData>& out) { takeFinished (out, nullptr); }

// Builds the note from a record whose index was popped from done, then frees the record. Until
// available.push the record belongs to this thread alone.
NoteData MidiNoteRecorder::makeFinishedNote (int index)
{
    auto& record = finished[(size_t) index];
    const auto& voice = record.voice;
    NoteData note;
    note.pitch = voice.key;
    note.velocity = juce::jlimit (1, 127, voice.velocity);
    note.releaseVelocity = juce::jlimit (0, 127, record.releaseVelocity);
    note.start = juce::jmax (0.0, voice.startBeat);
    // A note from beat 4 to 4.02 is lengthened to 0.0625. The upper limit is the record's own: 256
    // beats, or 4096 for a note split at a wrap.
    note.length = juce::jlimit (minLength, record.longest, record.endBeat - voice.startBeat);

    // The curves as the processor keeps recorded ones: times 0 to 1 across the note.
    MidiCapture::RecordedNote recorded;
    // The unclamped start is used, because the points carry the same absolute beats.
    recorded.startTime = voice.startBeat;
    recorded.channel = voice.channel;

    const auto copy = [] (const CurvePointList& from, std::vector<MidiCapture::RecordedNote::Point>& to)
    {
        to.reserve (from.size());

        for (const auto& p : from)
            to.push_back ({ p.t, p.value });
    };

    copy (voice.pitchPoints, recorded.pitch);
    copy (voice.pressurePoints, recorded.pressure);
    copy (voice.slidePoints, recorded.slide);
    copy (voice.panPoints, recorded.pan);
    const auto& arms = record.curves;
    MidiCapture::applyRecordedCurves (recorded, note, note.length, arms[(size_t) Curve::pitch],
                                      arms[(size_t) Curve::pressure], arms[(size_t) Curve::slide],
                                      arms[(size_t) Curve::pan], record.keepChannel);

    // The room is restored here, where allocating is allowed, because finishVoice will swap these
    // lists into a voice on the audio thread.
    for (auto* list : { &record.voice.pitchPoints, &record.voice.pressurePoints, &record.voice.slidePoints,
                        &record.voice.panPoints })
    {
        list->clear();
        list->reserve ((size_t) pointsPerList);
    }

    record.voice.active = false;
    // Must come last: from here on the audio thread may refill the record, so nothing of it may be
    // read afterwards.
    available.push (index);
    return note;
}

bool MidiNoteRecorder::popFinishedNote (NoteData& note)
{
    int index = 0;

    if (! done.pop (index))
        return false;

    note = makeFinishedNote (index);
    return true;
}

void MidiNoteRecorder::takeFinished (std::vector<NoteData>& out, std::vector<std::uint32_t>* takes)
{
    int index = 0;

    while (done.pop (index))
    {
        // The take is read before the record goes back to the free ones.
        const auto noteTake = finished[(size_t) index].take;
        out.push_back (makeFinishedNote (index));

        if (takes != nullptr)
            takes->push_back (noteTake);
    }
}

int MidiNoteRecorder::addFinishedNotesTo (NoteSequence& sequence)
{
    std::vector<NoteData> notes;
    std::vector<std::uint32_t> takes;
    takeFinished (notes, &takes);

    // Returns before the batch opens, so a call with nothing waiting leaves the sequence and its
    // undo history untouched.
    if (notes.empty())
        return 0;

    const NoteSequence::ScopedBatch batch (sequence);
    int added = 0;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        // The last take is remembered between calls. If it was 3 and the waiting notes have takes
        // 3, 3 and 4, only the third saves an undo state, before it is added. handedAny covers the
        // very first note, whose take could equal the initial 0.
        if (! handedAny || takes[i] != lastHandedTake)
        {
            sequence.pushUndoState();
            lastHandedTake = takes[i];
            handedAny = true;
        }

        // A negative result from addNote isn't counted, so the return value can be smaller than
        // the number of notes taken.
        added += sequence.addNote (notes[i]) >= 0 ? 1 : 0;
    }

    return added;
}

} // namespace velmora::processor
