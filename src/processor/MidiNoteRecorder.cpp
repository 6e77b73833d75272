/*
 * Turns incoming MIDI into notes, split between the audio thread and the message thread.
 * recordBlock gives each message a beat and handle opens, feeds or ends voices with it; endVoice
 * moves an ended voice into a finished record and queues the record's index on done. takeFinished
 * drains done, builds the notes and returns the indices through available. An index sits in one
 * queue or in the hands of one thread, which is why the records need no lock.
 */
#include "MidiNoteRecorder.h"

#include <utility>

MidiNoteRecorder::MidiNoteRecorder (RecordingSlots& voicesToUse, RecordingPreview& previewToUse)
    : voices (voicesToUse)
    , preview (previewToUse)
{
    // Every record starts out free with its lists already at full room, because endVoice swaps
    // those lists into a voice that goes on recording with them.
    for (int i = 0; i < numFinished; ++i)
    {
        auto& voice = finished[(size_t) i].voice;

        for (auto* list : { &voice.pitch, &voice.pressure, &voice.slide, &voice.pan })
            list->reserve ((size_t) pointsPerList);

        available.push (i);
    }
}

// Without this room the voices record no curves: addPoint refuses a point once a list's size
// reaches its capacity.
void MidiNoteRecorder::prepare() { voices.reserve (pointsPerList); }

void MidiNoteRecorder::addPoint (CurvePointList& list, double beat, double value) noexcept
{
    if (list.size() >= list.capacity())
        return; // full: kept as it is rather than grown on the audio thread

    CurvePoint p;
    p.t = beat;
    p.value = value;
    list.push_back (p);
}

// The channel indexes the array directly and must be 1 to 16, which handle has checked.
void MidiNoteRecorder::startVoice (int channel, int key, int velocity, double beat) noexcept
{
    auto* voice = voices.findFreeRecordingSlot();

    // Among voices with the same start beat the lowest index is taken, as the comparison is
    // strict.
    if (voice == nullptr)
    {
        // All busy: the voice that started first ends here and is reused.
        for (int v = 0; v < RecordingSlots::numSlots; ++v)
            if (voice == nullptr || voices[v].startBeat < voice->startBeat)
                voice = &voices[v];

        endVoice (*voice, beat);
    }

    RecordingSlots::clearRecordingSlot (*voice);
    const auto& values = channels[(size_t) (channel - 1)];
    voice->active = true;
    voice->channel = channel;
    voice->note = key;
    voice->velocity = velocity;
    voice->startBeat = beat;
    voice->pitchOffset = values.bend;
    addPoint (voice->pitch, beat, values.bend);
    // A negative value marks a controller the channel has not sent yet. Bend needs no such mark,
    // since its resting value is 0. These first points give each curve a value at the very start
    // of the note.
    addPoint (voice->pressure, beat, values.pressure >= 0.0 ? values.pressure : 0.0);
    addPoint (voice->slide, beat, values.slide >= 0.0 ? values.slide : 0.5);
    addPoint (voice->pan, beat, values.pan >= 0.0 ? values.pan : 0.5);
}

// Free voices return before a record is popped, so endAll can pass every slot without using up
// records.
void MidiNoteRecorder::endVoice (RecordingSlot& voice, double beat) noexcept
{
    int index = 0;

    if (! voice.active)
        return;

    if (available.pop (index))
    {
        // The lists change places with the record's emptied ones: no copy, no allocation.
        auto& record = finished[(size_t) index];
        record.voice.active = true;
        record.voice.channel = voice.channel;
        record.voice.note = voice.note;
        record.voice.velocity = voice.velocity;
        record.voice.startBeat = voice.startBeat;
        record.endBeat = beat;
        record.take = take;

        // The arms are copied now because the message thread may read the record much later, after
        // they have been switched.
        for (size_t c = 0; c < record.curves.size(); ++c)
            record.curves[c] = curveArms[c].load();

        std::swap (record.voice.pitch, voice.pitch);
        std::swap (record.voice.pressure, voice.pressure);
        std::swap (record.voice.slide, voice.slide);
        std::swap (record.voice.pan, voice.pan);
        // The push comes last: once the index is in done, the message thread may read the record,
        // so it must be complete by then.
        done.push (index); // never full: it has room for every record
    }
    else
    {
        lost.fetch_add (1);
    }

    // The voice is freed even when its note was lost, so a shortage of records never blocks the
    // pool.
    RecordingSlots::clearRecordingSlot (voice);
    voice.velocity = 100;
}

void MidiNoteRecorder::handle (const juce::MidiMessage& m, double beat, double bendRange) noexcept
{
    const auto channel = m.getChannel();

    if (channel < 1 || channel > 16)
        return;

    auto& values = channels[(size_t) (channel - 1)];

    // A key below 0 addresses every active voice of the channel; otherwise only voices holding
    // that key get the point.
    const auto addToChannel = [&] (CurvePointList RecordingSlot::*list, double value, int key)
    {
        for (int v = 0; v < RecordingSlots::numSlots; ++v)
            if (auto& voice = voices[v]; voice.active && voice.channel == channel && (key < 0 || voice.note == key))
                addPoint (voice.*list, beat, value);
    };

    // JUCE reports a note-on with velocity 0 as a note-off, so such a message ends the voice in
    // the next branch.
    if (m.isNoteOn())
    {
        startVoice (channel, m.getNoteNumber(), m.getVelocity(), beat);
    }
    else if (m.isNoteOff())
    {
        // A release with no matching voice is ignored, for instance when the key went down before
        // recording began or its voice was reused.
        if (auto* voice = voices.findRecordingSlot (channel, m.getNoteNumber()))
            endVoice (*voice, beat);
    }
    else if (m.isPitchWheel())
    {
        // The wheel runs from 0 to 16383 around 8192: with a range of 2 semitones, 12288 gives 1.
        // The value is kept for the channel even when nothing sounds, so the next note starts from
        // it.
        values.bend = (m.getPitchWheelValue() - 8192) / 8192.0 * bendRange;
        addToChannel (&RecordingSlot::pitch, values.bend, -1);
    }
    else if (m.isChannelPressure())
    {
        values.pressure = m.getChannelPressureValue() / 127.0;
        addToChannel (&RecordingSlot::pressure, values.pressure, -1);
    }
    else if (m.isAftertouch())
    {
        // Key pressure belongs to one key, so it is not stored as the channel's value and does not
        // colour later notes.
        addToChannel (&RecordingSlot::pressure, m.getAfterTouchValue() / 127.0, m.getNoteNumber());
    }
    else if (m.isControllerOfType (74))
    {
        values.slide = m.getControllerValue() / 127.0;
        addToChannel (&RecordingSlot::slide, values.slide, -1);
    }
    else if (m.isControllerOfType (10))
    {
        values.pan = m.getControllerValue() / 127.0;
        addToChannel (&RecordingSlot::pan, values.pan, -1);
    }
}

void MidiNoteRecorder::endBlock (bool recording, double nowBeat) noexcept
{
    if (recording)
        preview.rewrite (voices, nowBeat, nullptr, 0);
    else
        preview.hideAll();
}

void MidiNoteRecorder::endAll (double beat) noexcept
{
    for (int v = 0; v < RecordingSlots::numSlots; ++v)
        endVoice (voices[v], beat);
}

void MidiNoteRecorder::takeFinishedNotes (std::vector<NoteData>& out) { takeFinished (out, nullptr); }

void MidiNoteRecorder::takeFinished (std::vector<NoteData>& out, std::vector<std::uint32_t>* takes)
{
    int index = 0;

    while (done.pop (index))
    {
        auto& record = finished[(size_t) index];
        const auto& voice = record.voice;
        NoteData note;
        note.pitch = voice.note;
        note.velocity = juce::jlimit (1, 127, voice.velocity);
        note.start = juce::jmax (0.0, voice.startBeat);
        // The lower limit also keeps the division by note.length below away from zero when a note
        // starts and ends on the same beat.
        note.length = juce::jlimit (0.0625, 256.0, record.endBeat - voice.startBeat);

        // Curve times run 0 to 1 across the note.
        const auto across = [&] (const CurvePointList& from, CurvePointList& to, Curve curve)
        {
            if (! record.curves[(size_t) curve])
                return;

            to = from;

            // For a note from beat 4 to beat 6, a point at beat 5 lands at 0.5; points outside the
            // note are pulled to its edges.
            for (auto& p : to)
                p.t = juce::jlimit (0.0, 1.0, (p.t - voice.startBeat) / note.length);
        };

        across (voice.pitch, note.pitchPoints, Curve::pitch);
        across (voice.pressure, note.pressurePoints, Curve::pressure);
        across (voice.slide, note.slidePoints, Curve::slide);
        across (voice.pan, note.panPoints, Curve::pan);
        out.push_back (std::move (note));

        if (takes != nullptr)
            takes->push_back (record.take);

        // The lists must be empty and at full room before the index goes back, since endVoice will
        // swap them into a voice.
        for (auto* list : { &record.voice.pitch, &record.voice.pressure, &record.voice.slide, &record.voice.pan })
        {
            list->clear();
            list->reserve ((size_t) pointsPerList);
        }

        record.voice.active = false;
        // From here the audio thread may refill the record, so nothing may touch it after this
        // push.
        available.push (index);
    }
}

void MidiNoteRecorder::recordBlock (const juce::MidiBuffer& incoming, double blockStartBeat, double blockBeats,
                                    int numSamples, double bendRange) noexcept
{
    // The switch can change on another thread at any moment; one read keeps every decision in this
    // block consistent.
    const auto on = recording.load();

    if (on && ! wasRecording)
        ++take;

    if (on)
    {
        for (const auto meta : incoming)
        {
            // In a block at beat 8 lasting 0.5 beats over 512 samples, a message at sample 128 is
            // recorded at beat 8.125.
            const auto at =
                numSamples > 0 ? blockStartBeat + blockBeats * meta.samplePosition / numSamples : blockStartBeat;
            handle (meta.getMessage(), at, bendRange);
        }
    }
    else if (wasRecording)
    {
        // The notes end where this block starts, and its messages are not recorded. The take
        // number has not moved on, so these notes still belong to the take that just stopped.
        endAll (blockStartBeat);
    }

    wasRecording = on;
    endBlock (on, blockStartBeat + blockBeats);
}

int MidiNoteRecorder::addFinishedNotesTo (NoteSequence& sequence)
{
    std::vector<NoteData> notes;
    std::vector<std::uint32_t> takes;
    takeFinished (notes, &takes);

    if (notes.empty())
        return 0;

    const NoteSequence::ScopedBatch batch (sequence);
    int added = 0;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        // With takes 1, 1, 2 the state is saved before the first and third notes. lastHandedTake
        // outlives the call, so a take spread over several calls is saved once; handedAny covers
        // the very first note, when there is no earlier take to compare with.
        if (! handedAny || takes[i] != lastHandedTake)
        {
            sequence.pushUndoState();
            lastHandedTake = takes[i];
            handedAny = true;
        }

        // A negative result from addNote leaves the note out of the returned count.
        added += sequence.addNote (notes[i]) >= 0 ? 1 : 0;
    }

    return added;
}
