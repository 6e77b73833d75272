// Per-note expression of the MPE path: the values sent with a note-on and after a chase, and the
// continuous pitch bend, pressure, slide, pan and extra controllers of every sounding slot.

#include "engine/notes/NoteEngine.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

using namespace noteengine;

namespace
{
// Tells whether a lane can differ from its plain value, so that the continuous pass can leave the
// other lanes alone. An LFO on the note counts for whichever lane is asked about, because the test
// does not look at what the LFO drives; a layer counts only for its own lane.
bool laneShaped (const NoteData& note, int lane, bool edited) noexcept
{
    return edited || ! note.exprLfos.empty() || note.hasExprLayer (lane);
}

/** A lane value the note draws (0..1) on the 0..127 scale with the block's trigger routes: a fixed value
    replaces it (the cue's before the global one), scales and offsets move it. Neutral routes give drawn x 127.
*/
double routedLaneValue (double drawn, bool gFixed, float gValue, bool rFixed, float rValue, float gOffset,
                        float rOffset, float gScale, float rScale) noexcept
{
    // A fixed value also switches off both scales, while the offsets still apply on top of it: a
    // global fixed value of 100 with offsets 10 and -5 gives 105. The result is not clamped here
    // and can leave 0..127 until roundedLaneValue brings it back.
    const double x = rFixed ? (double) rValue : gFixed ? (double) gValue : drawn * 127.0 * gScale * rScale;
    return (double) gOffset + x + (double) rOffset;
}

/** What a note starts with at a beat: its pitch in semitones, pressure and slide on the 0..127 scale. */
struct RoutedStart
{
    // Kept unrounded, so that sendNoteOnExpression can add the block's ramps before the one
    // rounding step.
    double semitones = 0.0, pressure = 0.0, slide = 0.0;
};

RoutedStart routedStartExpression (const NoteEngine::BlockSettings& block, const NoteData& note, double beat) noexcept
{
    // The trigger modulation routes hold from a note's first messages on, as the continuous expression applies them
    const RouteTargets neutral;
    const RouteTargets& g = block.globalRoutes;
    // Bits 20 to 22 of the note id choose the cue, so id 0x300005 reads cueRoutes[3]; the mask
    // keeps the index within 0..7. With per-cue routes off, r refers to the local neutral object,
    // which therefore has to live as long as r does.
    const RouteTargets& r = block.perCueRoutes ? block.cueRoutes[(note.id >> 20) & 7] : neutral;

    RoutedStart e;
    e.semitones = note.pitchOffsetAt (beat) + note.micro + (double) g.pitchOffset + (double) r.pitchOffset;
    e.pressure =
        routedLaneValue (note.pressureAt (beat, true), g.pressureFixed, g.pressureValue, r.pressureFixed,
                         r.pressureValue, g.pressureOffset, r.pressureOffset, g.pressureScale, r.pressureScale);
    e.slide = routedLaneValue (note.slideAt (beat, true), g.slideFixed, g.slideValue, r.slideFixed, r.slideValue,
                               g.slideOffset, r.slideOffset, g.slideScale, r.slideScale);
    return e;
}
} // namespace

// Sends the starting bend, pressure, slide and pan on the slot's channel and stores each as the
// slot's last value. renderContinuousExpression compares against those stored values, so a message
// sent without updating them would lead to skipped or repeated updates later. The note-on itself
// is not sent here.
void NoteEngine::sendNoteOnExpression (juce::MidiBuffer& out, int slot, const NoteData& note, int sample,
                                       double fraction) noexcept
{
    auto& v = voices[slot];
    const int nibble = slotNibble (slot);
    const auto start = routedStartExpression (block, note, note.start);

    // The ramps are added before rounding: a pressure of 63.5 with a ramp from 0 to 10 at fraction
    // 0.25 becomes 66.
    v.lastBend = bendValue (start.semitones + ramp (block.addPitchFrom, block.addPitchTo, fraction));
    v.lastPressure = roundedLaneValue (start.pressure + ramp (block.addPressureFrom, block.addPressureTo, fraction));
    v.lastSlide = roundedLaneValue (start.slide + ramp (block.addSlideFrom, block.addSlideTo, fraction));
    // Pan takes neither routes nor a ramp, and it is truncated: a drawn 0.5 is 63.5 and becomes
    // 63, where pressure would round to 64.
    v.lastPan = truncatedLaneValue (note.panAt (note.start, true) * 127.0);

    // Slot 0 has nibble 1, so its channel pressure goes out as 0xD1 and its controllers as 0xB1.
    // These messages act on a whole channel, which is why the slot's own nibble is used for all
    // four.
    sendBend (out, nibble, v.lastBend, sample);
    send2 (out, 0xD0 + nibble, v.lastPressure, sample);
    send3 (out, 0xB0 + nibble, 74, v.lastSlide, sample);
    send3 (out, 0xB0 + nibble, 10, v.lastPan, sample);
}

// Works out the values for a beat inside the note and sends them at sample 0. With onlyChanged
// set, a value equal to the slot's last one is left out; otherwise all four go out. The block's
// additive ramps are not part of these values.
void NoteEngine::sendChaseExpression (juce::MidiBuffer& out, int slot, const NoteData& note, double beat,
                                      bool onlyChanged) noexcept
{
    auto& v = voices[slot];
    const int nibble = slotNibble (slot);

    const auto chased = routedStartExpression (block, note, beat);
    const int bend = bendValue (chased.semitones);
    const int pressure = roundedLaneValue (chased.pressure);
    const int slide = roundedLaneValue (chased.slide);
    const int pan = truncatedLaneValue (note.panAt (beat, true) * 127.0);

    if (! onlyChanged || bend != v.lastBend)
        sendBend (out, nibble, bend, 0);

    if (! onlyChanged || pressure != v.lastPressure)
        send2 (out, 0xD0 + nibble, pressure, 0);

    if (! onlyChanged || slide != v.lastSlide)
        send3 (out, 0xB0 + nibble, 74, slide, 0);

    if (! onlyChanged || pan != v.lastPan)
        send3 (out, 0xB0 + nibble, 10, pan, 0);

    // Storing without a check is fine for skipped messages too, since those values were equal
    // already.
    v.lastBend = bend;
    v.lastPressure = pressure;
    v.lastSlide = slide;
    v.lastPan = pan;
}

//==============================================================================
void NoteEngine::renderContinuousExpression (juce::MidiBuffer& out, double startBeat, double endBeat,
                                             int numSamples) noexcept
{
    // Also keeps the division by numSamples below from dividing by zero.
    if (numSamples < 1)
        return;

    // One update point per started 32 samples, at most 16. A block of 100 samples gets 4 points
    // with a step of 25 (0, 25, 50, 75); 1024 samples get 16 points with a step of 64.
    const int numPoints = std::min (std::max ((numSamples + 31) / 32, 1), 16);
    const int step = std::max (numSamples / numPoints, 1);
    const double span = endBeat - startBeat;

    // Each slot's note is looked up once per block and reused at every point; a null entry means
    // an idle slot or a note that was not found.
    const NoteData* slotNotes[numMemberSlots] = {};
    bool anySounding = false;

    for (int k = 0; k < numMemberSlots; ++k)
    {
        if (voices[k].active)
        {
            slotNotes[k] = findPlayingNote (voices[k].noteId, voices[k].start, voices[k].noteIndexHint);
            anySounding = anySounding || slotNotes[k] != nullptr;
        }
    }

    if (! anySounding)
        return;

    const RouteTargets neutral;
    const RouteTargets& g = block.globalRoutes;
    const bool pressureRampIdle = block.addPressureFrom == 0.0f && block.addPressureTo == 0.0f;
    const bool slideRampIdle = block.addSlideFrom == 0.0f && block.addSlideTo == 0.0f;
    const double range = output.memberBendRange();

    for (int point = 0; point < numPoints; ++point)
    {
        const int p = point * step;

        if (p >= numSamples)
            break;

        // Fraction of the block at this point: sample 50 of 100 is 0.5, which in a block from beat
        // 4 to 4.5 is beat 4.25.
        const double u = (double) p / numSamples;
        const double beat = startBeat + u * span;
        const double pitchRamp = ramp (block.addPitchFrom, block.addPitchTo, u);
        const double pressureRamp = ramp (block.addPressureFrom, block.addPressureTo, u);
        const double slideRamp = ramp (block.addSlideFrom, block.addSlideTo, u);

        for (int k = 0; k < numMemberSlots; ++k)
        {
            auto& v = voices[k];
            const NoteData* note = slotNotes[k];

            // Points up to and including the note-on sample are skipped, as are those from the
            // note-off on; a negative noteOffSample sets no upper limit. With a note-on at 40 and
            // a note-off at 75, only 50 of the points 0, 25, 50 and 75 is used.
            if (! v.active || note == nullptr || v.noteOnSample >= p || (v.noteOffSample >= 0 && p >= v.noteOffSample))
                continue;

            // A refresh works once, at the first usable point at or after refreshAt. Because the
            // skip above comes first, a point outside the note does not use it up.
            const bool forced = v.refreshAt >= 0 && p >= v.refreshAt;

            if (forced)
                v.refreshAt = -1;

            const RouteTargets& r = block.perCueRoutes ? block.cueRoutes[(note->id >> 20) & 7] : neutral;
            const int nibble = slotNibble (k);
            const double t = note->tAtBeat (beat);

            // Pitch
            const double curve = note->length < 1e-4 ? 0.0 : note->pitchOffsetAtT (t);
            const double semitones =
                juce::jlimit (-range, range, curve + note->micro + g.pitchOffset + r.pitchOffset + pitchRamp);
            // For a range of 48, 12 semitones give 2048 + 8192 = 10240. The full range upwards
            // would give 16384, one more than 14 bits hold, so the clamp takes it to 16383.
            const int bend = clampToInt (roundHalfEven (semitones / range * 8192.0) + 8192.0, 0, 16383);

            if (forced || bend != v.lastBend)
            {
                sendBend (out, nibble, bend, p);
                v.lastBend = bend;
                counters.countBendMessage();
            }

            // Pressure
            const bool pressureNeutral = ! laneShaped (*note, toIndex (ExprLane::pressure), note->pressureEdited)
                                         && ! block.addActive && pressureRampIdle && ! g.pressureFixed
                                         && ! r.pressureFixed && g.pressureOffset == 0.0f && r.pressureOffset == 0.0f
                                         && g.pressureScale == 1.0f && r.pressureScale == 1.0f;

            // A neutral lane is skipped altogether, even on a forced refresh, so the pressure sent
            // earlier stays in force.
            if (! pressureNeutral)
            {
                const double w = note->laneValueAtT (toIndex (ExprLane::pressure), t, true);
                // Same precedence as routedLaneValue: the cue's fixed value, then the global one,
                // then the scaled curve. Offsets and the ramp are added in each case.
                const double x = r.pressureFixed   ? (double) r.pressureValue
                                 : g.pressureFixed ? (double) g.pressureValue
                                                   : w * 127.0 * g.pressureScale * r.pressureScale;
                const int pressure = roundedLaneValue (g.pressureOffset + x + r.pressureOffset + pressureRamp);

                if (forced || pressure != v.lastPressure)
                {
                    send2 (out, 0xD0 + nibble, pressure, p);
                    v.lastPressure = pressure;
                }
            }

            // Slide
            const bool slideNeutral = ! laneShaped (*note, toIndex (ExprLane::slide), note->slideEdited)
                                      && ! block.addActive && slideRampIdle && ! g.slideFixed && ! r.slideFixed
                                      && g.slideOffset == 0.0f && r.slideOffset == 0.0f && g.slideScale == 1.0f
                                      && r.slideScale == 1.0f;

            if (! slideNeutral)
            {
                const double w = note->laneValueAtT (toIndex (ExprLane::slide), t, true);
                const double x = r.slideFixed   ? (double) r.slideValue
                                 : g.slideFixed ? (double) g.slideValue
                                                : w * 127.0 * g.slideScale * r.slideScale;
                const int slide = roundedLaneValue (g.slideOffset + x + r.slideOffset + slideRamp);

                if (forced || slide != v.lastSlide)
                {
                    send3 (out, 0xB0 + nibble, 74, slide, p);
                    v.lastSlide = slide;
                }
            }

            // Pan: only sent when it changes, even on a forced refresh
            if (laneShaped (*note, toIndex (ExprLane::pan), note->panEdited))
            {
                // Truncated as in the note-on and chase messages; rounding here would make an
                // unchanged pan look different from lastPan.
                const int pan = truncatedLaneValue (note->laneValueAtT (toIndex (ExprLane::pan), t, true) * 127.0);

                if (pan != v.lastPan)
                {
                    send3 (out, 0xB0 + nibble, 10, pan, p);
                    v.lastPan = pan;
                }
            }

            // These have no last value to compare with, so each enabled controller is sent again
            // at each point for each sounding slot. At most eight are read.
            for (int c = 0; c < std::min (block.numExtraControllers, 8); ++c)
            {
                const auto& extra = block.extraControllers[c];

                if (! extra.enabled)
                    continue;

                // A relative controller sends its distance from rest around the centre 64: value
                // 80 with rest 70 gives 74. The clamp in the send catches results outside 0..127.
                const int value = extra.absolute ? extra.value : extra.value + 64 - extra.rest;
                send3 (out, 0xB0 + nibble, juce::jlimit (0, 127, extra.controller), juce::jlimit (0, 127, value), p);
            }
        }
    }
}

} // namespace velmora::engine
