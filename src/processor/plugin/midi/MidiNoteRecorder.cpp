/*
 * Turns single MIDI messages into voices that carry pitch, pressure, slide and pan points, and
 * closes those voices into finished records. handle sorts the messages: a note-on goes through
 * openVoice and startVoice, wheels and controllers end in addPoint, a note-off ends in
 * finishVoice. finishVoice fills a record whose index it takes from the available ring and puts
 * that index into done, from where the message thread turns it into a note and gives the index
 * back. giveRoom must have run before handle, because addPoint works within the capacity the lists
 * already have. endAll and wrapVoices close voices without a note-off, when capture stops or the
 * beat jumps back.
 */
#include "processor/plugin/midi/MidiNoteRecorder.h"

#include "engine/notes/EngineDebugLog.h"
#include "processor/plugin/midi/RecordedPointRule.h"

#include <cstdio>
#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Formats into a stack buffer and only when the log is enabled, so a disabled trace costs the
// audio thread little more than the check. snprintf cuts a longer text at maxLineBytes and still
// ends it with a null.
template <typename... Args>
void traceCapture (const char* format, Args... args) noexcept
{
    auto& log = EngineDebugLog::instance();

    if (! log.isEnabled())
        return;

    char line[EngineDebugLog::maxLineBytes];
    std::snprintf (line, sizeof (line), format, args...);
    log.write (line);
}

double lastValueOr (const CurvePointList& list, double fallback) noexcept
{
    return list.empty() ? fallback : list.back().value;
}
} // namespace

MidiNoteRecorder::MidiNoteRecorder (RecordingVoices& voicesToUse, RecordingPreview& previewToUse)
    : recordingVoices (voicesToUse)
    , preview (previewToUse)
{
    // The trace log is made here, off the audio thread, rather than on the first traced voice.
    EngineDebugLog::instance();

    // An index is in available, in done, or held by the one thread working on its record. Starting
    // with all 64 in available gives the audio thread every record first; the ring holds 128, so
    // these pushes fit.
    for (int i = 0; i < numFinished; ++i)
        available.push (i);
}

void MidiNoteRecorder::giveRoom()
{
    if (roomGiven.load (std::memory_order_acquire))
        return;

    recordingVoices.reserve (pointsPerList);

    for (auto& record : finished)
        for (auto* list : { &record.voice.pitchPoints, &record.voice.pressurePoints, &record.voice.slidePoints,
                            &record.voice.panPoints })
            list->reserve ((size_t) pointsPerList);

    // Stored last, with release: an audio block that reads true with acquire also sees the
    // reserved lists. Raised any earlier, it would let a block use lists that are still being
    // resized.
    roomGiven.store (true, std::memory_order_release);
}

void MidiNoteRecorder::setCurveArmed (Curve curve, bool on) noexcept { armOf (*this, curve).store (on); }

bool MidiNoteRecorder::isCurveArmed (Curve curve) const noexcept { return armOf (*this, curve).load(); }

void MidiNoteRecorder::prepare()
{
    // Before capture has been switched on once, nothing is reserved here, so an instance that
    // never records doesn't pay for the lists.
    if (roomGiven.load (std::memory_order_acquire))
        recordingVoices.reserve (pointsPerList);
}

// The caller sets how far apart points must lie: minStep in beats, minChange in the unit of the
// curve. The limit is the smaller of 2048 and the list's real capacity, so a list that was given
// more room still stops at 2048 and one with less is not made to grow. Only a point that the rule
// reports as added is counted.
void MidiNoteRecorder::addPoint (CurvePointList& list, double beat, double value, double minStep,
                                 double minChange) noexcept
{
    // A full list keeps every other point rather than grow on the audio thread.
    const auto room = juce::jmin ((size_t) pointsPerList, list.capacity());

    if (appendRecordedPointTo (list, &CurvePoint::t, beat, value, minStep, minChange, room))
        capturedPoints.fetch_add (1, std::memory_order_relaxed);
}

// Gives null only when no voice is free and evict is false. With evict, the earliest startBeat
// wins, and of equal ones the lower index, since the comparison is strict.
RecordingVoice* MidiNoteRecorder::openVoice (double beat, bool evict) noexcept
{
    auto* voice = recordingVoices.findFreeRecordingVoice();

    if (voice == nullptr && evict)
    {
        // All busy: the voice that started first is finished here and reused.
        for (int v = 0; v < RecordingVoices::numVoices; ++v)
            if (voice == nullptr || recordingVoices[v].startBeat < voice->startBeat)
                voice = &recordingVoices[v];

        traceCapture ("POOL_FULL: evicted oldest voice ch=%d note=%d", (int) voice->channel, (int) voice->key);
        // Finishing hands the old note on and clears the slot, so the same pointer can be returned
        // as a free voice. The evicted key had no note-off, hence the middle release velocity 64.
        finishVoice (*voice, beat, 64, maxLength);
    }

    return voice;
}

void MidiNoteRecorder::startVoice (RecordingVoice& voice, int channel, int key, int velocity, double beat,
                                   const FirstPoints& first) noexcept
{
    // Cleared first so that nothing of the slot's previous note remains. Values a caller wants to
    // keep, such as channelBend, must therefore be set after startVoice returns.
    RecordingVoices::clearRecordingVoice (voice);
    voice.active = true;
    voice.channel = channel;
    voice.key = key;
    voice.velocity = velocity;
    voice.startBeat = beat;

    // The first points go in as they are: no step rule applies to an empty list.
    addPoint (voice.pitchPoints, beat, first.pitch, 0.0, 0.0);
    addPoint (voice.pressurePoints, beat, first.pressure, 0.0, 0.0);
    addPoint (voice.slidePoints, beat, first.slide, 0.0, 0.0);
    addPoint (voice.panPoints, beat, first.pan, 0.0, 0.0);
    capturedNoteOns.fetch_add (1, std::memory_order_relaxed);
    traceCapture ("VOICE_ON: ch=%d note=%d vel=%d startBeat=%.4f", channel, key, velocity, beat);
}

// Closes a voice and, while notes are delivered, moves it into a finished record. An inactive
// voice is left alone, which lets endAll run over the whole pool without checking. The record
// keeps the raw end beat and the longest length allowed; makeFinishedNote does the clamping later.
void MidiNoteRecorder::finishVoice (RecordingVoice& voice, double beat, int releaseVelocity, double longest) noexcept
{
    int index = 0;

    if (! voice.active)
        return;

    // Traced before the lists are swapped away, while their sizes are still those of this note.
    traceCapture ("VOICE_OFF: ch=%d note=%d start=%.4f len=%.4f pitchPts=%d pressPts=%d", (int) voice.channel,
                  (int) voice.key, voice.startBeat, juce::jlimit (minLength, longest, beat - voice.startBeat),
                  (int) voice.pitchPoints.size(), (int) voice.pressurePoints.size());
    capturedNoteOffs.fetch_add (1, std::memory_order_relaxed);

    // While the roll's capture switch is off, the note is not handed on.
    if (delivering && available.pop (index))
    {
        // The lists change places with the record's emptied ones: no copy, no allocation.
        auto& record = finished[(size_t) index];
        record.voice.active = true;
        record.voice.channel = voice.channel;
        record.voice.key = voice.key;
        record.voice.velocity = voice.velocity;
        record.voice.startBeat = voice.startBeat;
        record.endBeat = beat;
        record.longest = longest;
        record.releaseVelocity = releaseVelocity;
        record.keepChannel = settings.keepChannel;
        // Stamps the note with the capture run it belongs to, so that addFinishedNotesTo can group
        // the notes of one run into one undo step.
        record.take = take;

        for (size_t c = 0; c < record.curves.size(); ++c)
            record.curves[c] = armOf (*this, (Curve) c).load();

        // The voice gets the record's lists in return, which makeFinishedNote emptied and reserved
        // before it released the index. The voice's next note therefore has full room at once.
        std::swap (record.voice.pitchPoints, voice.pitchPoints);
        std::swap (record.voice.pressurePoints, voice.pressurePoints);
        std::swap (record.voice.slidePoints, voice.slidePoints);
        std::swap (record.voice.panPoints, voice.panPoints);
        done.push (index); // never full: it has room for every record

        if (deliveredCount != nullptr)
            deliveredCount->fetch_add (1, std::memory_order_relaxed);
    }
    else if (delivering)
    {
        // Counted only when delivery is wanted but no record is free; with delivery off, the note
        // is dropped without counting as lost.
        lost.fetch_add (1);
    }

    RecordingVoices::clearRecordingVoice (voice);
    voice.velocity = 100;
}

// The two member pointers pick the curve and its pending field, so pressure, slide and pan share
// one path. An open voice on the channel takes the value as a point; with none open, it waits for
// the channel's next note-on.
void MidiNoteRecorder::handleExpression (CurvePointList RecordingVoice::*list, double Pending::*pendingValue,
                                         int channel, double value, double beat, double nowMs) noexcept
{
    if (auto* voice = recordingVoices.findLatestRecordingVoice (channel))
    {
        // One controller step is 1/127, about 0.0079. That lies above the fine change limit of
        // 0.005 but below the normal 0.02, which takes three steps (0.0236) to pass.
        const auto fine = fineCapture.load (std::memory_order_relaxed);
        addPoint ((*voice).*list, beat, value, fine ? 0.005 : 0.015, fine ? 0.005 : 0.02);
        return;
    }

    if (channel >= 2) // channel 1 drops it
    {
        pending[(size_t) channel].*pendingValue = value;
        // The time stamp is what handle compares with pendingLifetimeMs when the next note starts.
        pending[(size_t) channel].timeMs = nowMs;
    }
}

void MidiNoteRecorder::handle (const juce::MidiMessage& m, double beat, double nowMs) noexcept
{
    const auto channel = m.getChannel();

    // JUCE reports channel 0 for messages without a channel, such as SysEx. They stop here, which
    // also keeps the channel a valid index into the 17 pending entries.
    if (channel < 1 || channel > 16)
        return;

    if (m.isNoteOn())
    {
        FirstPoints first;
        first.pitch = captureGlobalBend;

        if (channel >= 2)
        {
            // A member channel's pending expression counts while it is fresh, and is used up either way.
            auto& p = pending[(size_t) channel];

            // A value that never arrived is still -1 and falls back to its default. For example,
            // if only pressure came, 40 ms ago as 0.6, the note starts with pressure 0.6, slide
            // 0.5 and pan 0.5.
            if (nowMs - p.timeMs < pendingLifetimeMs)
            {
                first.pressure = p.pressure >= 0.0 ? p.pressure : 0.0;
                first.slide = p.slide >= 0.0 ? p.slide : 0.5;
                first.pan = p.pan >= 0.0 ? p.pan : 0.5;
            }

            p = Pending {};
        }

        // Checked after the pending values are used up, so they can't leak into a later note once
        // notes are armed again. Only note-ons stop here; note-offs still close open voices.
        if (! notesArmed.load (std::memory_order_relaxed))
            return;

        // A channel-1 note passes evict as false and is skipped when the pool is full, rather than
        // ending a voice.
        if (auto* voice = openVoice (beat, channel >= 2))
            startVoice (*voice, channel, m.getNoteNumber(), m.getVelocity(), beat, first);
    }
    else if (m.isNoteOff())
    {
        // A note-on with velocity 0 also arrives in this branch, as JUCE treats it as a note-off.
        // It has no release velocity of its own, so 64 stands in.
        if (auto* voice = recordingVoices.findRecordingVoice (channel, m.getNoteNumber()))
            finishVoice (*voice, beat, m.isNoteOn (true) ? 64 : m.getVelocity(), maxLength);
    }
    else if (m.isPitchWheel())
    {
        // Maps 0..16383 to -1..just under 1, with the centre 8192 at exactly 0.
        const auto wheel = (m.getPitchWheelValue() - 8192) / 8192.0;

        if (channel == 1)
        {
            if (! settings.wheelEnabled)
            {
                captureGlobalBend = 0.0;
                return;
            }

            const auto range = settings.managerBendRange < 1.0 ? 2.0 : settings.managerBendRange;
            captureGlobalBend = wheel * range;
            // The smallest change grows with the range: 2 semitones give 0.005, while 48 would
            // give 0.12 and are held at 0.1.
            const auto step = juce::jlimit (0.002, 0.1, range / 400.0);

            // Each point is the sum of the voice's own bend and the global one. channelBend is
            // kept apart from the sum, so either wheel can move without losing the other's part.
            for (int v = 0; v < RecordingVoices::numVoices; ++v)
                if (auto& voice = recordingVoices[v]; voice.active)
                    addPoint (voice.pitchPoints, beat, voice.channelBend + captureGlobalBend, 0.015, step);

            return;
        }

        // With a range of 48 semitones, a wheel value of 12288 gives 0.5 x 48 = 24 semitones.
        const auto value = wheel * settings.memberBendRange;

        for (int v = 0; v < RecordingVoices::numVoices; ++v)
        {
            if (auto& voice = recordingVoices[v]; voice.active && voice.channel == channel)
            {
                voice.channelBend = value;
                addPoint (voice.pitchPoints, beat, value + captureGlobalBend, 0.015, 0.01);
            }
        }
    }
    else if (m.isChannelPressure())
    {
        handleExpression (&RecordingVoice::pressurePoints, &Pending::pressure, channel,
                          m.getChannelPressureValue() / 127.0, beat, nowMs);
    }
    else if (m.isControllerOfType (74))
    {
        handleExpression (&RecordingVoice::slidePoints, &Pending::slide, channel, m.getControllerValue() / 127.0, beat,
                          nowMs);
    }
    else if (m.isControllerOfType (10))
    {
        handleExpression (&RecordingVoice::panPoints, &Pending::pan, channel, m.getControllerValue() / 127.0, beat,
                          nowMs);
    }
}

void MidiNoteRecorder::endAll (double beat) noexcept
{
    for (int v = 0; v < RecordingVoices::numVoices; ++v)
        finishVoice (recordingVoices[v], beat, 64, maxLength);
}

// Opens voices for keys pressed before capture began, as their note-ons went to the held-key table
// and not to handle. Only free voices are used: a held key never evicts another one.
void MidiNoteRecorder::startHeldKeys (const Block& block, double beat) noexcept
{
    for (int key = 0; key < (int) captureHeldKeys.size(); ++key)
    {
        auto& held = captureHeldKeys[(size_t) key];

        if (! held.down)
            continue;

        auto* voice = recordingVoices.findFreeRecordingVoice();

        if (voice == nullptr)
            break;

        const auto channel = juce::jlimit (1, 16, (int) held.channel);
        FirstPoints first;
        // The last wheel position, -1..1, is scaled to semitones. The global bend needs no adding,
        // because recordBlock sets it to 0 just before this call.
        first.pitch = block.channelBends != nullptr ? block.channelBends[channel] * settings.memberBendRange : 0.0;
        startVoice (*voice, channel, key, held.velocity, beat, first);
        voice->channelBend = first.pitch;
        // Packs both numbers into one value: channel 2 and key 60 give 2 x 256 + 60 = 572.
        heldStartNote.store (channel * 256 + key, std::memory_order_relaxed);
        heldStarts.fetch_add (1, std::memory_order_relaxed);

        if (block.resend.send != nullptr)
            block.resend.send (block.resend.context, channel, key, held.velocity);

        // The table isn't updated while capture runs. Left in place, a key released during the
        // take would still look held when the next one starts.
        held = HeldKey {};
    }
}

// Splits each open note at a backward jump. The end is the play range's end if given, else the
// loop's end if the new beat lies before it, else one block past the last beat. With a loop end of
// 16, a last beat of 15.98 and a new beat of 0.01, the note ends at 16 and a second one starts at
// 0.01.
void MidiNoteRecorder::wrapVoices (const Block& block, double beat) noexcept
{
    auto end = lastCaptureBeat + block.beats;

    if (block.playRangeEnd >= 0.0)
        end = block.playRangeEnd;
    else if (block.rangeEnd >= 0.0 && beat < block.rangeEnd && block.rangeEnd < 1.0e5)
        end = block.rangeEnd;

    // Keeps the split from falling before a beat already captured, even if the range's end was
    // moved back meanwhile.
    const auto at = juce::jmax (end, lastCaptureBeat);

    for (int v = 0; v < RecordingVoices::numVoices; ++v)
    {
        auto& voice = recordingVoices[v];

        if (! voice.active)
            continue;

        // The note goes on after the wrap from where its curves stood.
        FirstPoints first { lastValueOr (voice.pitchPoints, 0.0), lastValueOr (voice.pressurePoints, 0.0),
                            lastValueOr (voice.slidePoints, 0.5), lastValueOr (voice.panPoints, 0.5) };
        // Copied before finishVoice, which swaps the lists away, clears the voice and sets its
        // velocity to 100.
        const auto channel = (int) voice.channel, key = (int) voice.key, velocity = (int) voice.velocity;
        const auto offset = voice.channelBend;
        finishVoice (voice, at, 64, maxWrappedLength);
        startVoice (voice, channel, key, velocity, beat, first);
        voice.channelBend = offset;
    }
}

} // namespace velmora::processor
