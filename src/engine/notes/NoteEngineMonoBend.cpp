// The MonoBend path of the note engine: every note on channel 1, with one pitch-bend, pressure, slide
// and pan stream that follows a lead note.

#include "engine/notes/NoteEngine.h"
#include "engine/notes/NoteEngineChase.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

using namespace noteengine;

namespace
{
// Rest values indexed by lane: pressure 0, slide 64, pan 64. sendMonoNoteExpression writes the
// same numbers out as literals, so a change here has to be made there too.
constexpr int laneRest[3] = { 0, 64, 64 };

// The same test as the MPE path's laneShaped, but it asks the note itself whether the lane was
// edited. An LFO counts for whichever lane is passed.
bool monoLaneShaped (const NoteData& note, int lane) noexcept
{
    return note.isLaneEdited (lane) || ! note.exprLfos.empty() || note.hasExprLayer (lane);
}

/** The start and list place of the lead's voice (the pieces of a chopped note share its id: the sounding
    one is the latest started), or 0 with the hint left as it was when no voice holds the lead.
*/
double monoLeadStartOf (const NoteEngine::MonoVoice (&pool)[NoteEngine::numMonoVoices], int leadId, int& hint) noexcept
{
    double start = 0.0;
    bool found = false;

    for (const auto& v : pool)
    {
        // The found flag, not the value of start, marks the first match, so a voice starting at
        // beat 0 or earlier is accepted too. With pieces held from beats 1.0 and 1.5, the result
        // is 1.5 together with that voice's hint.
        if (v.active && v.noteId == leadId && (! found || v.start > start))
        {
            start = v.start;
            hint = v.noteIndexHint;
            found = true;
        }
    }

    return start;
}
} // namespace

//==============================================================================
void NoteEngine::renderMonoBend (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept
{
    // Copied before lastEndBeat is overwritten below, since the note-on window still needs the old
    // value. A jump of more than 0.1 beat counts as a discontinuity: after an end at 4.0, a start
    // at 4.05 plays on and a start at 4.2 chases. A negative value switches the jump test off.
    const double last = lastEndBeat;
    bool discontinuity = ! wasPlaying || (last >= 0.0 && std::abs (startBeat - last) > 0.1);

    // The exchange reads and clears the request in one step, so each request acts once. Clearing
    // rangesSent opens the setup block below, and reinitPending lets policy 1 send the range
    // again.
    if (reinitRequest.exchange (false))
    {
        rangesSent = false;
        reinitPending = true;
        discontinuity = true;
    }

    // A retrigger only forces the chase; the bend range is not sent again for it.
    if (retriggerRequest.exchange (false))
        discontinuity = true;

    wasPlaying = true;
    lastEndBeat = endBeat;

    if (! mpeConfigSent || ! rangesSent)
    {
        const int policy = output.configPolicy();

        // Policy 0 sends the range each time this block runs, policy 1 only the first time or
        // after a reinit request, and other values leave it out. The bend is centred in every
        // case.
        if (policy == 0 || (policy == 1 && (! mpeConfigSent || reinitPending)))
            sendRpnRange (out, 0, (int) output.monoBendRange());

        reinitPending = false;
        // Has to come before the chase, which may set the lead's bend at the same sample; the
        // other way round, the centre would override it.
        sendBend (out, 0, bendCentre, 0);
        mono.setBend (bendCentre);
        mpeConfigSent = true;
        rangesSent = true;
    }

    if (discontinuity)
        monoChase (out, startBeat, numSamples);

    // Releases run before note-ons, so that voices ending in this block are free again and a new
    // note need not steal one. They run after the chase so that a note it has just started can
    // still end within this block.
    monoReleasePass (out, startBeat, endBeat, numSamples);

    // A small gap between blocks is covered by starting the window at the previous end: with an
    // end at 4.0 and a start at 4.05, a note at 4.02 is still found and plays at the block's
    // start. After a discontinuity the chase has dealt with earlier notes, so the window starts at
    // startBeat.
    const double windowStart = (! discontinuity && last >= 0.0 && last < startBeat) ? last : startBeat;
    const int latestNoteOn = monoNoteOnPass (out, windowStart, startBeat, endBeat, numSamples);

    if (endBeat - startBeat >= 1e-4)
        monoContinuous (out, startBeat, endBeat, numSamples, latestNoteOn);
}

// Rebuilds the voices for a new position in a fixed order: keep matching voices, end the rest,
// assign voices to the other sounding notes, send the lead's bend and lanes, and only then send
// the note-ons. New notes thus begin with the right bend.
void NoteEngine::monoChase (juce::MidiBuffer& out, double startBeat, int numSamples) noexcept
{
    // Both arrays have to start out false, because keepChasedVoices only ever sets entries. If
    // keeping is off they stay false, and every held voice is ended and its note, if still
    // sounding, started afresh.
    bool handled[chaseNoteLimit] = {};
    bool claimed[numMonoVoices] = {};

    if (keepVoicesOnChase.load())
        keepChasedVoices (mono.slots(), startBeat, handled, claimed, [] (int, int) {});

    for (int k = 0; k < numMonoVoices; ++k)
    {
        auto& v = mono[k];

        if (v.active && ! claimed[k])
        {
            send3 (out, 0x80, v.note, 0, 0);
            v = MonoVoice();
        }
    }

    // Voices whose note-on is still owed. It is held back until the lead is known and its bend has
    // gone out.
    int started[numMonoVoices];
    int numStarted = 0;

    for (int i = 0; i < curNumNotes; ++i)
    {
        const auto& note = curNotes[(size_t) i];

        // The index test has to come first, as handled has only chaseNoteLimit entries while the
        // list can be longer.
        if ((i < chaseNoteLimit && handled[i]) || ! plays (note) || ! soundsAt (note, startBeat))
            continue;

        // All notes share one channel, where a note-off names only the key, so a key is held by
        // one voice at a time. Of several notes sounding at this pitch, a kept one or else the
        // first in the list wins.
        bool pitchHeld = false;

        for (const auto& v : mono)
            pitchHeld = pitchHeld || (v.active && v.note == note.pitch);

        if (pitchHeld)
            continue;

        const int k = mono.takeMonoVoice (out, 0);
        auto& v = mono[k];
        noteengine::holdNote (v, note, i);

        // A stolen voice may have been one started in this chase.
        for (int j = 0; j < numStarted; ++j)
            if (started[j] == k)
                started[j] = -1;

        if (numStarted < numMonoVoices)
            started[numStarted++] = k;
    }

    // Picked only now because the choice depends on the full set of voices. Without a lead the id
    // is -1, the lookup is skipped and the bend stays as it is.
    const int leadId = pickLeadNote();
    int hint = -1;
    const double leadStart = monoLeadStartOf (mono.slots(), leadId, hint);

    if (const NoteData* lead = leadId >= 0 ? findPlayingNote (leadId, leadStart, hint) : nullptr)
    {
        // With a bend range of 2, a lead one semitone up gives 4096 + 8192 = 12288.
        mono.setBend (bendFor (lead->pitchOffsetAt (startBeat) + lead->micro, output.monoBendRange()));
        sendBend (out, 0, mono.bend(), 0);
        sendMonoNoteExpression (out, *lead, startBeat, 0);
    }

    // The note-ons follow the bend and expression at sample 0; a render of one sample holds them all.
    const int noteOnSample = numSamples > 1 ? 1 : 0;

    for (int j = 0; j < numStarted; ++j)
    {
        // The entry was cleared because its voice went to another note, which has an entry of its
        // own.
        if (started[j] < 0)
            continue;

        auto& v = mono[started[j]];
        const NoteData* note = findPlayingNote (v.noteId, v.start, v.noteIndexHint);

        if (note == nullptr)
            continue;

        // The velocity is kept at 1 or more, since MIDI reads a note-on with velocity 0 as a
        // note-off.
        send3 (out, 0x90, note->pitch, clampToInt (note->velocity, 1, 127), noteOnSample);

        appendNoteOn (*note, 0);

        // -1 lies outside 0..127, so the next poly pressure differs from it and is sent. The reset
        // comes before the call, which may store a real value.
        v.lastPolyPressure = -1;
        monoPolyAftertouchAt (out, started[j], *note, startBeat, noteOnSample);
    }

    recountMono();
}

//==============================================================================
void NoteEngine::monoReleasePass (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples) noexcept
{
    const double span = endBeat - startBeat;

    for (auto& v : mono)
    {
        if (! v.active)
            continue;

        // The note is looked up again in each block, because it may have changed since the voice
        // took it. If it is missing, or was changed and no longer sounds at startBeat, m stays at
        // startBeat and the voice ends at once.
        const NoteData* note = findPlayingNote (v.noteId, v.start, v.noteIndexHint);
        double m = startBeat;

        if (note != nullptr)
        {
            const double end = note->endBeat();

            // An exact comparison works here, because the voice holds copies of the note's own
            // start and end.
            if (note->start == v.start && end == v.end)
            {
                m = end;
            }
            else if (soundsAt (*note, startBeat))
            {
                // The note was moved or resized but still sounds, so the voice takes over its new
                // times and plays on without a new note-on.
                v.start = note->start;
                v.end = end;
                m = end;
            }
        }

        // A note ending exactly at endBeat is left for the next block, where it is released at
        // sample 0. In a block from 4.0 to 4.5 with 512 samples, an end at 4.25 is released at
        // sample 256; an end before the block is clamped to 0.
        if (endBeat > m)
        {
            const int velocity = note != nullptr ? clampToInt (note->releaseVelocity, 0, 127) : 0;
            const int sample = span < 1e-4 ? 0
                                           : clampToInt (truncate ((m - startBeat) / span * numSamples), 0,
                                                         std::max (numSamples - 1, 0));
            send3 (out, 0x80, v.note, velocity, sample);
            // Cleared only after the note-off, which reads the key from the voice.
            v = MonoVoice();
        }
    }

    recountMono();
}

// Starts the notes whose start lies in the window and returns the sample of the latest note-on, or
// -1 if there was none. monoContinuous uses that to place its updates behind it.
int NoteEngine::monoNoteOnPass (juce::MidiBuffer& out, double windowStart, double startBeat, double endBeat,
                                int numSamples) noexcept
{
    const double span = endBeat - startBeat;
    int latest = -1;

    for (int i = 0; i < curNumNotes; ++i)
    {
        const auto& note = curNotes[(size_t) i];

        // The window excludes endBeat, so a note starting there belongs to the next block. The
        // holds test keeps a note that the chase has just started from sounding twice.
        if (! (windowStart <= note.start && note.start < endBeat) || ! plays (note) || mono.holds (note.id))
            continue;

        const int o = span < 1e-4 ? 0
                                  : clampToInt (truncate ((note.start - startBeat) / span * numSamples), 0,
                                                std::max (numSamples - 1, 0));

        // A re-struck key ends its old voice first.
        for (auto& v : mono)
        {
            if (v.active && v.note == note.pitch)
            {
                // Placed one sample before the new note where there is room, so that the off comes
                // ahead of the on for the same key.
                send3 (out, 0x80, v.note, 0, std::max (o - 1, 0));
                v = MonoVoice();
            }
        }

        // Taken after the re-struck voice was freed, so that this place can be used again before
        // another voice is stolen.
        const int k = mono.takeMonoVoice (out, o);
        auto& voice = mono[k];
        noteengine::holdNote (voice, note, i);

        // The bend goes one sample ahead of the note-on. A note at 256 bends at 255; a note at 0
        // bends at 0 and moves its note-on to 1, except in a block of one sample, where both stay
        // at 0.
        const int u = o < 1 ? std::max (std::min (1, numSamples - 1), 0) : o;
        const int bendSample = std::max (o - 1, 0);

        // The new voice is already filled in, so it takes part in the choice. A note that does not
        // become lead leaves the shared bend and lanes alone.
        if (pickLeadNote() == note.id)
        {
            const int target = bendFor (note.pitchOffsetAt (note.start) + note.micro, output.monoBendRange());
            const int monoBend = mono.bend();

            // A large jump is spread over up to eight samples before the target. From 8192 to
            // 12288 with bendSample 100, the steps run from 8647 at sample 92 to 11832 at sample
            // 99, and the target follows at 100. Dividing by d + 1 keeps the last step short of
            // the target.
            if (std::abs (monoBend - target) > 85 && bendSample > 1)
            {
                const int d = std::min (bendSample, 8);

                for (int j = 1; j <= d; ++j)
                {
                    const double value = monoBend + truncate ((double) j / (d + 1) * (target - monoBend));
                    sendBend (out, 0, clampToInt (value, 0, 16383), bendSample - d + j - 1);
                }
            }

            sendBend (out, 0, target, bendSample);
            mono.setBend (target);
            sendMonoNoteExpression (out, note, note.start, bendSample);
        }

        send3 (out, 0x90, note.pitch, clampToInt (note.velocity, 1, 127), u);

        appendNoteOn (note, 0);

        voice.lastPolyPressure = -1;
        monoPolyAftertouchAt (out, k, note, note.start, u);
        latest = std::max (latest, u);
        recountMono();
    }

    return latest;
}

//==============================================================================
void NoteEngine::monoContinuous (juce::MidiBuffer& out, double startBeat, double endBeat, int numSamples,
                                 int latestNoteOn) noexcept
{
    if (numSamples < 1)
        return;

    const int numPoints = std::min (std::max ((numSamples + 31) / 32, 1), 16);
    const int step = std::max (numSamples / numPoints, 1);
    const double span = endBeat - startBeat;

    // Update points: just after the latest note-on, then the grid points beyond it; without a note-on the
    // grid from its second point.
    int points[17];
    // Room for 17 points is enough: at most 16 from the grid and one behind the latest note-on.
    int numUpdatePoints = 0;

    if (latestNoteOn >= 0)
    {
        // With 100 samples and a note-on at 30, the points are 31, 50 and 75: grid points up to 31
        // are dropped so that they do not overtake or repeat the first one.
        if (latestNoteOn + 1 < numSamples)
            points[numUpdatePoints++] = latestNoteOn + 1;

        for (int k = 0; k < numPoints; ++k)
            if (k * step < numSamples && k * step > latestNoteOn + 1)
                points[numUpdatePoints++] = k * step;
    }
    else
    {
        for (int k = 1; k < numPoints; ++k)
            if (k * step < numSamples)
                points[numUpdatePoints++] = k * step;
    }

    // No voice starts or ends during this pass, so one lookup of the lead serves all points.
    const int leadId = pickLeadNote();
    int hint = -1;
    const double leadStart = monoLeadStartOf (mono.slots(), leadId, hint);
    const NoteData* lead = leadId >= 0 ? findPlayingNote (leadId, leadStart, hint) : nullptr;

    for (int i = 0; i < numUpdatePoints; ++i)
    {
        const int p = points[i];
        const double u = (double) p / numSamples;
        const double beat = startBeat + u * span;

        // Poly aftertouch names a key, so each voice can send its own pressure although the
        // channel is shared.
        if (block.monoPolyAftertouch)
        {
            for (int k = 0; k < numMonoVoices; ++k)
            {
                auto& v = mono[k];

                if (! v.active)
                    continue;

                const NoteData* note = findPlayingNote (v.noteId, v.start, v.noteIndexHint);

                if (note == nullptr || ! monoLaneShaped (*note, toIndex (ExprLane::pressure)))
                    continue;

                const int pressure = truncatedLaneValue (note->pressureAt (beat, true) * 127.0);

                if (pressure != v.lastPolyPressure)
                {
                    send3 (out, 0xA0, v.note, pressure, p);
                    v.lastPolyPressure = pressure;
                }
            }
        }

        // Only the bend follows the lead note; the lanes go on without one (and return to rest).
        const double t = lead != nullptr ? lead->tAtBeat (beat) : 0.0;

        if (lead != nullptr)
        {
            const double curve = lead->length < 1e-4 ? 0.0 : lead->pitchOffsetAtT (t);
            const int bend =
                bendFor (curve + lead->micro + ramp (block.addPitchFrom, block.addPitchTo, u), output.monoBendRange());

            if (bend != mono.bend())
            {
                sendBend (out, 0, bend, p);
                mono.setBend (bend);
                counters.countBendMessage();
            }
        }

        // Pressure and slide: follow the lead's lane (or an additive layer), else return to rest.
        for (int lane = toIndex (ExprLane::pressure); lane <= toIndex (ExprLane::slide); ++lane)
        {
            const bool isPressure = lane == toIndex (ExprLane::pressure);
            const bool shaped = lead != nullptr && monoLaneShaped (*lead, lane);
            const bool rampIdle = isPressure ? (block.addPressureFrom == 0.0f && block.addPressureTo == 0.0f)
                                             : (block.addSlideFrom == 0.0f && block.addSlideTo == 0.0f);

            // Poly aftertouch takes the place of channel pressure, so that lane is held at rest
            // while it is on. The rest value is sent only if the lane is away from it, not at each
            // point.
            if ((! shaped && ! block.addActive && rampIdle) || (isPressure && block.monoPolyAftertouch))
            {
                if (mono.isOffRest (lane))
                    mono.sendMonoExpression (out, lane, laneRest[lane], p);

                continue;
            }

            // Without a lead note an additive layer moves the lane from its rest value.
            const double laneRamp = isPressure ? ramp (block.addPressureFrom, block.addPressureTo, u)
                                               : ramp (block.addSlideFrom, block.addSlideTo, u);
            const double base = lead != nullptr ? lead->laneValueAtT (lane, t, true) * 127.0 : (double) laneRest[lane];
            // A slide without a lead, halfway through a ramp from 0 to 20, gives 64 + 10 = 74.
            // Ramp and base are added first and then truncated once.
            const int value = truncatedLaneValue (laneRamp + base);

            if (value != mono.lastSent (lane))
                mono.sendMonoExpression (out, lane, value, p);
        }

        if (lead != nullptr && monoLaneShaped (*lead, toIndex (ExprLane::pan)))
        {
            const int pan = truncatedLaneValue (lead->laneValueAtT (toIndex (ExprLane::pan), t, true) * 127.0);

            if (pan != mono.lastSent (toIndex (ExprLane::pan)))
                mono.sendMonoExpression (out, toIndex (ExprLane::pan), pan, p);
        }
        else if (mono.isOffRest (toIndex (ExprLane::pan)))
        {
            mono.sendMonoExpression (out, toIndex (ExprLane::pan), laneRest[toIndex (ExprLane::pan)], p);
        }
    }
}

void NoteEngine::MonoBendVoices::stopTick (juce::MidiBuffer& out, int numSamples, double sampleRate) noexcept
{
    if (! (monoNonDefault[0] || monoNonDefault[1] || monoNonDefault[2]))
        return;

    monoStopSamples += numSamples;

    if ((double) monoStopSamples < 1.5 * sampleRate)
        return;

    for (int lane = 0; lane < 3; ++lane)
        if (monoNonDefault[lane])
            sendMonoExpression (out, lane, laneRest[lane], 0);
}

//==============================================================================
void NoteEngine::monoAllOff (juce::MidiBuffer& out) noexcept
{
    mono.allOff (out);
    counters.setActiveVoices (0);
}

// Ends each held key by its own note-off and then sends controller 123, all notes off, for the
// channel. monoNonDefault is left alone, so stopTick can still bring the lanes back to rest.
void NoteEngine::MonoBendVoices::allOff (juce::MidiBuffer& out) noexcept
{
    for (auto& v : monoVoices)
    {
        if (v.active)
            send3 (out, 0x80, v.note, 0, 0);

        v = MonoVoice();
    }

    send3 (out, 0xB0, 123, 0, 0);
    // Worked out before currentBend is overwritten. No bend is sent here; the flag records that
    // the last one sent was off centre.
    monoBendResetPending = currentBend != bendCentre;
    currentBend = bendCentre;

    // -1 equals no lane value, so the next one counts as changed and is sent.
    for (auto& value : monoLast)
        value = -1;
}

// Clamps first, so that the stored value is the one sent. Pressure goes out as channel pressure,
// slide as controller 74 and any other lane as controller 10. Returns whether the lane is now away
// from rest.
bool NoteEngine::MonoBendVoices::sendMonoExpression (juce::MidiBuffer& out, int lane, int value, int sample) noexcept
{
    value = juce::jlimit (0, 127, value);

    if (lane == toIndex (ExprLane::pressure))
        send2 (out, 0xD0, value, sample);
    else
        send3 (out, 0xB0, lane == toIndex (ExprLane::slide) ? 74 : 10, value, sample);

    monoLast[lane] = value;
    monoNonDefault[lane] = value != laneRest[lane];
    return monoNonDefault[lane];
}

// Sets the three lanes for a new lead. A shaped lane is sent even if unchanged, and an unshaped
// one goes back to rest if it is away from it, so that nothing of the previous lead lingers.
void NoteEngine::sendMonoNoteExpression (juce::MidiBuffer& out, const NoteData& note, double beat, int sample) noexcept
{
    if (monoLaneShaped (note, toIndex (ExprLane::pressure)) && ! block.monoPolyAftertouch)
        mono.sendMonoExpression (out, toIndex (ExprLane::pressure),
                                 truncatedLaneValue (note.pressureAt (beat, true) * 127.0), sample);
    else if (mono.isOffRest (toIndex (ExprLane::pressure)))
        mono.sendMonoExpression (out, toIndex (ExprLane::pressure), 0, sample);

    if (monoLaneShaped (note, toIndex (ExprLane::slide)))
        mono.sendMonoExpression (out, toIndex (ExprLane::slide), truncatedLaneValue (note.slideAt (beat, true) * 127.0),
                                 sample);
    else if (mono.isOffRest (toIndex (ExprLane::slide)))
        mono.sendMonoExpression (out, toIndex (ExprLane::slide), 64, sample);

    if (monoLaneShaped (note, toIndex (ExprLane::pan)))
        mono.sendMonoExpression (out, toIndex (ExprLane::pan), truncatedLaneValue (note.panAt (beat, true) * 127.0),
                                 sample);
    else if (mono.isOffRest (toIndex (ExprLane::pan)))
        mono.sendMonoExpression (out, toIndex (ExprLane::pan), 64, sample);
}

// Chooses the voice that steers the shared bend: a note with pitch points beats one without, then
// the later start wins, then the higher id. A curved note from beat 2 thus leads over a plain one
// from beat 3. Returns -1 when no voice is active, so ids must not be negative.
int NoteEngine::pickLeadNote() const noexcept
{
    int best = -1;
    bool bestCurved = false;
    double bestStart = 0.0;

    for (const auto& v : mono)
    {
        if (! v.active)
            continue;

        // A local copy, as this const method must leave the voice as it is.
        int hint = v.noteIndexHint;
        const NoteData* note = findPlayingNote (v.noteId, v.start, hint);
        const bool curved = note != nullptr && ! note->pitchPoints.empty();

        bool wins = best < 0;

        if (! wins && curved && ! bestCurved)
            wins = true;
        else if (! wins && curved == bestCurved)
            wins = v.start > bestStart || (v.start == bestStart && v.noteId > best);

        if (wins)
        {
            best = v.noteId;
            bestCurved = curved;
            bestStart = v.start;
        }
    }

    return best;
}

// Returns the first free voice, or ends the one with the earliest start and returns it; on equal
// starts the lowest index goes. The voice comes back cleared, and the caller has to fill it.
int NoteEngine::MonoBendVoices::takeMonoVoice (juce::MidiBuffer& out, int sample) noexcept
{
    for (int k = 0; k < numMonoVoices; ++k)
        if (! monoVoices[k].active)
            return k;

    int oldest = 0;

    for (int k = 1; k < numMonoVoices; ++k)
        if (monoVoices[k].start < monoVoices[oldest].start)
            oldest = k;

    send3 (out, 0x80, monoVoices[oldest].note, 0, sample);
    monoVoices[oldest] = MonoVoice();
    return oldest;
}

// Called right after the note-on at the same sample, so that the key is already down when its
// pressure arrives. Storing the value keeps monoContinuous from sending it again.
void NoteEngine::monoPolyAftertouchAt (juce::MidiBuffer& out, int voice, const NoteData& note, double beat,
                                       int sample) noexcept
{
    if (! block.monoPolyAftertouch || ! monoLaneShaped (note, toIndex (ExprLane::pressure)))
        return;

    const int pressure = truncatedLaneValue (note.pressureAt (beat, true) * 127.0);
    send3 (out, 0xA0, note.pitch, pressure, sample);
    mono[voice].lastPolyPressure = pressure;
}

int NoteEngine::MonoBendVoices::countActive() const noexcept
{
    int n = 0;

    for (const auto& v : monoVoices)
        n += v.active ? 1 : 0;

    return n;
}

// Compares ids only, so one held piece of a chopped note answers for all pieces with that id.
bool NoteEngine::MonoBendVoices::holds (int noteId) const noexcept
{
    for (const auto& v : monoVoices)
        if (v.active && v.noteId == noteId)
            return true;

    return false;
}

} // namespace velmora::engine
