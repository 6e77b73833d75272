// The live tracker's note stages: onset collection and note starts, the held note's pitch, auto-tune and
// bend, re-notes and the release.

#include "engine/voice/VoiceTracker.h"

#include "engine/voice/VoiceTrackerState.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Weighs the air measure down as the pitch gets surer: up to a confidence of 0.55 it counts in
// full, from 0.9 on only a quarter. An air of 0.8 at confidence 0.9 gives 0.2.
float noisiness (float air, float confidence) noexcept
{
    return (1.0f - 0.75f * juce::jlimit (0.0f, 1.0f, (confidence - 0.55f) / 0.35f)) * juce::jlimit (0.0f, 1.0f, air);
}

double smoothstep (double t) noexcept
{
    t = juce::jlimit (0.0, 1.0, t);
    return t * t * (3.0 - 2.0 * t);
}

// Maps semitones to the 14-bit wheel with 8192 as centre. With a range of 48, 2 semitones are 341
// steps, so 8533; the full range up would be 16384 and is limited to 16383.
int bendValue (double semis, double range) noexcept
{
    return juce::jlimit (0, 16383, (int) std::lround (semis / std::max (range, 0.01) * 8192.0) + 8192);
}

/** The median of the newest count pitches of the onset history (count <= 64). */
double medianOfNewest (const VoiceTracker::State& s, int count) noexcept
{
    // count must be at least 1, since the even branch reads the slot before the middle. The caller
    // ensures this: at least one pitch is stored and attackFrames is never below 3.
    std::array<float, VoiceTracker::State::historySize> values {};

    for (int i = 0; i < count; ++i)
        values[(size_t) i] = s.historyAt (i);

    std::sort (values.begin(), values.begin() + count);
    return (count % 2 == 1) ? values[(size_t) (count / 2)]
                            : 0.5 * ((double) values[(size_t) (count / 2 - 1)] + values[(size_t) (count / 2)]);
}
} // namespace

//==============================================================================
void VoiceTracker::sendNoteOn (int note, int velocity)
{
    // Muting drops the message alone. The callers still update currentNote, the events and the
    // bend, so the tracker runs on as if the note sounded.
    if (! muteNotes.load())
        emit (juce::MidiMessage::noteOn (midiChannel, note, (juce::uint8) velocity));
}

void VoiceTracker::sendNoteOff (int note)
{
    if (! muteNotes.load())
        emit (juce::MidiMessage::noteOff (midiChannel, note, (juce::uint8) 0));
}

void VoiceTracker::sendBendSemis (double semis)
{
    auto& s = *state;
    // Setting both the current and the wanted bend makes this a jump: applyBend has no distance
    // left to glide from an earlier note.
    s.bendSemis = s.wantedBend = semis;
    s.lastBendValue = bendValue (semis, bendRange.load());
    emit (juce::MidiMessage::pitchWheel (midiChannel, s.lastBendValue));
}

// Ends a note so that another can follow quickly. Unlike releaseNow it sets no retrigger guard and
// starts no release countdowns in the routes. Callers must return afterwards, because currentNote
// is -1 and the next frame belongs to runIdle.
void VoiceTracker::cutNote (std::int64_t eventTime)
{
    auto& s = *state;
    const int note = currentNote.exchange (-1);

    if (note >= 0)
        sendNoteOff (note);

    // Centred after the note-off, so the note is not pulled back to its unbent pitch while still
    // on.
    if (s.lastBendValue != 8192)
        sendBendSemis (0.0);

    addNoteEvent (eventTime, NoteEventKind::off);
    s.resetCollection();
    s.noiseNote = false;
    s.releaseFrames = 0;
}

//==============================================================================
void VoiceTracker::runIdle (const PitchTracker::Frame& frame, bool onset, int transpose)
{
    auto& s = *state;
    addTrace (-1.0f, -1.0f, -1);
    heldPitchOut.store (-1.0f);
    outputPitchOut.store (-1.0f);
    nearestScaleNote.store (-1);

    // Counts down ahead of the two locks below, so the guard runs at the same time as they do and
    // does not add to their length.
    if (s.retrigGuard > 0)
        --s.retrigGuard;

    // After a normal release, the tail of the voice must not count as a new onset, so whatever was
    // collected is dropped as well.
    if (s.reonsetLock > 0)
    {
        --s.reonsetLock;
        s.resetCollection();
        return;
    }

    if (s.triggerLock > 0)
    {
        --s.triggerLock;
        return;
    }

    // Breath and consonants: a noisy start without pitch
    if (frame.peak < gateOff.load())
        s.noiseStartCount = 0;

    if (noiseStartsNotes.load() && frame.peak > gateOn.load() && frame.pitchConfidence < 0.35f)
    {
        // Confidence is below 0.35 here, so noisiness equals the limited air value. An air of 0.6
        // at level 0.5 gives 0.30 and passes; two such frames in a row are needed.
        const bool noisy = noisiness (frame.air, frame.pitchConfidence) * levelUnit (frame.rms) > 0.22f;
        s.noiseStartCount = noisy ? s.noiseStartCount + 1 : 0;
        s.resetCollection();

        if (s.noiseStartCount >= 2 && s.retrigGuard <= 0)
            startNoiseNote (frame, transpose);

        return;
    }

    // Onset collection
    const float sens = sensitivity.load();

    // breathGuard asks for a surer pitch than the onset gate does: a sensitivity of 0.6 with guard
    // 0.5 requires 0.66. One frame below that discards the collection.
    if (! (onset && frame.pitchConfidence >= sens * (1.0f + 0.2f * breathGuard.load())))
    {
        s.resetCollection();
        return;
    }

    // Kept from the first onset frame, because the event time is later counted back to that frame.
    if (s.onsetFrames == 0)
        s.onsetPeakIndex = frame.peakIndex;

    s.onsetMaxRms = std::max (s.onsetMaxRms, frame.rms);
    s.onsetMaxPeak = std::max (s.onsetMaxPeak, frame.peak);
    s.onsetSumRms += frame.rms;
    ++s.onsetCount;
    s.pitchHistory[(size_t) (s.historyWrite % State::historySize)] = frame.pitchNote;
    s.historyWrite = (s.historyWrite + 1) % (State::historySize * 1024);

    ++s.onsetFrames;

    // The note start waits for its attack frames and the velocity look-ahead, and for a steady pitch
    if (s.retrigGuard > 0)
        return;

    const int mode = noteEntryMode.load();
    const int m = attackFrames();
    const double hop = std::max (hopMs.load(), 0.5);
    // The longer of the two waits applies, except in mode 3, which skips the velocity look-ahead.
    // With m = 8 and a look-ahead of 60 ms at 5.8 ms a hop, the wait is 11 frames.
    const int wait = mode == 3 ? m : std::max (m, (int) std::ceil (velLookaheadMs.load() / hop));

    if (s.onsetFrames < wait)
        return;

    const int available = std::min ({ m, s.onsetCount, State::historySize });
    float lo = 1.0e9f, hi = -1.0e9f;

    for (int i = 0; i < available; ++i)
    {
        lo = std::min (lo, s.historyAt (i));
        hi = std::max (hi, s.historyAt (i));
    }

    // Allowed spread in semitones over the examined frames. In mode 0 breathGuard tightens it: 0
    // allows 1.6, 0.5 allows 1.0 and 1 allows 0.4.
    const double tolerance = mode == 0 ? 1.6 - 1.2 * breathGuard.load() : (mode == 3 ? 0.35 : 0.6);

    if (hi - lo > tolerance)
    {
        // Modes other than 3 wait for as long as the pitch wanders. Mode 3 gives up once its waits
        // reach 90 ms, the 16th at 5.8 ms a hop, and starts with what it has.
        const bool waitMore = mode != 3 || (++s.unstableWaits) * hop < 90.0;

        if (waitMore)
        {
            // Stepping back to m - 1 lets the next frame bring the count to m again, so the spread
            // is tested over a window moved on by one frame.
            s.onsetFrames = m - 1;
            return;
        }
    }

    // Outside mode 0 the newest third decides, with at least 3 frames when available, so a scoop
    // into the note weighs less: m = 16 uses 5 pitches.
    const int count = std::min (available, mode == 0 ? m : std::max (3, m / 3));
    startPitchedNote (frame, medianOfNewest (s, count), transpose);
}

void VoiceTracker::startNoiseNote (const PitchTracker::Frame& frame, int transpose)
{
    auto& s = *state;
    double raw = 0.0;
    int note = 0;

    // Noise has no pitch of its own, so it repeats the last note unbent. Before any note it takes
    // the last anchor, or 48 without one, plus transpose: 57.3 becomes note 57 with a bend of 0.3.
    if (s.lastNote >= 0)
    {
        note = s.lastNote;
        raw = note;
    }
    else
    {
        raw = transpose + (s.anchorPitch > 20.0 ? s.anchorPitch : 48.0);
        note = juce::jlimit (0, 127, (int) std::lround (raw));
    }

    // Sent before the note-on, so the note does not begin with the bend of its predecessor.
    sendBendSemis (bendPolicy.load() == 1 ? 0.0 : raw - note);
    const int velocity = juce::jlimit (25, 127, (int) std::lround (levelUnit (frame.rms) * 90.0f + 25.0f));
    sendNoteOn (note, velocity);
    currentNote.store (note);
    s.lastNote = note;
    s.lastVelocity = velocity;
    // Counts back from the end of the analysis window to the peak inside it, which places the
    // event at the attack instead of at the frame's end.
    addNoteEvent (framePos.load() - (PitchTracker::windowSize - frame.peakIndex), NoteEventKind::on);

    // Held pitches are kept without transpose; it is added again where notes, bends and published
    // values are made.
    s.beginHeldNote (raw - transpose, raw - transpose, frame.rms, true);
    routes->startNoiseNote (levelUnit (frame.rms), frame.brightness, noisiness (frame.air, frame.pitchConfidence));
}

void VoiceTracker::startPitchedNote (const PitchTracker::Frame& frame, double pitch, int transpose)
{
    auto& s = *state;
    const int mode = noteEntryMode.load();
    const int policy = bendPolicy.load();

    // The note number, corrected towards the scale by as much as the retune weight allows
    s.snapNote = -1000;
    const double target = snapPitch (pitch);
    // Starting with the whole correction and a settled gate ramp means tunedOutput does not slide
    // into tune after the start.
    s.correction = target - pitch;
    s.tuneGateRamp = tuneGate.load() ? 1.0f : 0.0f;
    // With auto-tune amount 0.5, gate on and full weight, a pitch of 60.4 with target 60 gives
    // 60.4 - 0.2 = 60.2, so note 60 starts with a bend of 0.2.
    const double v =
        transpose + pitch + s.tuneGateRamp * autoTuneAmount.load() * retuneWeight (target - pitch) * (target - pitch);
    const int note = juce::jlimit (0, 127, noteSnapKey.load() ? nearestInScale (v) : (int) std::lround (v));
    sendBendSemis ((mode == 3 || policy == 1) ? 0.0 : v - note);

    // Velocity: the onset's level, and with velSource 1 or 2 the speed of the attack
    const float meanRms = s.onsetSumRms / (float) std::max (1, s.onsetCount);
    double velocity = levelUnit (0.65f * s.onsetMaxRms + 0.35f * meanRms);
    const int source = velSource.load();

    if (source == 1 || source == 2)
    {
        // Measures the rise by searching backwards for the last frame at or below a quarter of the
        // onset's peak. If none is found, the full ring length counts as a slow attack.
        int k = State::peakRingSize - 1;

        for (int back = 1; back < State::peakRingSize; ++back)
        {
            const int index =
                ((s.peakCount - 1 - back) % State::peakRingSize + State::peakRingSize) % State::peakRingSize;

            // The first test keeps the search off slots that have not been written yet.
            if (back < s.peakCount && s.peakRing[(size_t) index] <= 0.25f * s.onsetMaxPeak)
            {
                k = back;
                break;
            }
        }

        const double ms = std::max (6.0, k * std::max (hopMs.load(), 0.5));
        // A log scale from 12 ms, giving 1, to 150 ms, giving 0; about 42 ms lies in the middle at
        // 0.5.
        const double attack =
            juce::jlimit (0.0, 1.0, 1.0 - (std::log (ms) - std::log (12.0)) / (std::log (150.0) - std::log (12.0)));
        velocity = source == 1 ? attack : 0.5 * (velocity + attack);
    }

    const int midiVelocity = juce::jlimit (25, 127, (int) std::lround (25.0 + 102.0 * velocity));
    sendNoteOn (note, midiVelocity);
    currentNote.store (note);
    s.lastNote = note;
    s.lastVelocity = midiVelocity;
    // Goes back to the peak in the first onset frame: the part of the window after the peak, then
    // one hop for each later frame. The marker labels a start that follows a cut made by
    // applyBend.
    addNoteEvent (framePos.load() - (PitchTracker::windowSize - s.onsetPeakIndex)
                      - (std::int64_t) (s.onsetFrames - 1) * hopSize.load(),
                  s.renoteMarker ? NoteEventKind::renote : NoteEventKind::on);

    // The anchor: an octave or two closer to the expected range when the voice sits outside it
    const double lo = rangeLo.load() - 0.5, hi = rangeHi.load() + 0.5;
    double anchor = pitch;

    if (! (pitch > lo && pitch < hi))
        for (const double shift : { -12.0, -24.0, 12.0, 24.0 })
            if (pitch + shift > lo && pitch + shift < hi)
            {
                anchor = pitch + shift;
                break;
            }

    s.beginHeldNote (anchor, pitch, frame.rms, false);
    routes->startPitchedNote (levelUnit (frame.rms), frame.brightness);
}

//==============================================================================
void VoiceTracker::runHeld (const PitchTracker::Frame& frame, int transpose)
{
    auto& s = *state;
    ++s.framesSinceNoteOn;
    // One held frame cancels a release in progress, so short dropouts do not add up to a note end.
    s.releaseFrames = 0;
    const int note = currentNote.load();

    // A noise start becomes a pitched note once the pitch is sure
    if (s.noiseNote)
    {
        s.noiseConfirm = frame.pitchConfidence > sensitivity.load() ? s.noiseConfirm + 1 : 0;

        if (s.noiseConfirm >= 2)
        {
            s.noiseNote = false;
            // Sets all three pitches at once, so holdPitch does not judge the step from the
            // guessed pitch as a jump.
            s.anchorPitch = s.heldPitch = s.previousPitch = frame.pitchNote;

            // Up to 1.5 semitones away the sounding note is kept and bent; beyond that it is cut
            // and collected again. With note 60, a pitch of 61.2 stays and 62 restarts.
            if (std::abs (frame.pitchNote + (float) transpose - (float) note) > 1.5)
            {
                cutNote (framePos.load() - PitchTracker::windowSize);
                return;
            }
        }
    }

    // A re-attack: the level dips and comes back
    s.levelPeakHold = std::max (0.995f * s.levelPeakHold, frame.rms);

    if (! s.dipArmed && frame.rms < 0.3f * s.levelPeakHold)
    {
        s.dipArmed = true;
        s.dipLevel = frame.rms;
    }
    else if (s.dipArmed)
    {
        s.dipLevel = std::min (s.dipLevel, frame.rms);

        // Both limits must be passed, which keeps small wobbles in a shallow dip from cutting the
        // note. With a reference of 0.2 and a dip to 0.05, the level has to exceed max(0.09,
        // 0.125) = 0.125.
        if (frame.rms > std::max (0.45f * s.levelPeakHold, 2.5f * s.dipLevel))
        {
            cutNote (framePos.load() - PitchTracker::windowSize);
            s.onsetPeakIndex = frame.peakIndex;
            return;
        }
    }

    // False means that holdPitch cut the note, so nothing below may run for it.
    if (! holdPitch (frame))
        return;

    // The steady-note detector
    const double hop = std::max (hopMs.load(), 0.5);
    s.steadyMin = std::min (s.steadyMin, s.heldPitch);
    s.steadyMax = std::max (s.steadyMax, s.heldPitch);
    s.steadyConfidence += 0.05 * (frame.pitchConfidence - s.steadyConfidence);

    // Judges windows of 900 ms, 155 frames at 5.8 ms a hop. Steady means the held pitch moved by
    // at most 0.05 semitones with an averaged confidence above 0.88.
    if (++s.steadyFrames >= std::max (1, (int) std::lround (900.0 / hop)))
    {
        const bool steady = s.steadyMax - s.steadyMin <= 0.05 && s.steadyConfidence > 0.88;
        steadyNote.store (steady);

        // The latch stays set when a later window is not steady; steadyNote itself follows each
        // window.
        if (steady)
            steadyNoteLatch.store (true);

        s.restartSteadyWindow();
    }

    double output = tunedOutput (frame, transpose);

    // Attack hold: the output stays on the note, then blends into the voice
    const int mode = noteEntryMode.load();
    const double holdMs = attackHoldMs.load();
    const double sinceStart = s.framesSinceNoteOn * hop;

    if (mode != 0 && holdMs > 0.0 && sinceStart < holdMs)
    {
        // The sounding note without transpose, to match output. With a hold of 100 ms the voice is
        // ignored up to 50 ms, and at 75 ms it is blended in by half.
        const double own = currentNote.load() - transpose;
        output = sinceStart < holdMs * 0.5
                     ? own
                     : own + (output - own) * smoothstep ((sinceStart - holdMs * 0.5) / (holdMs * 0.5));
    }

    applyBend (frame, output, transpose);

    // The expression routes, unless the bend ended the note
    if (currentNote.load() >= 0)
        runRoutes (frame, transpose);
}

void VoiceTracker::runRoutes (const PitchTracker::Frame& frame, int transpose)
{
    VoiceRouteEngine::Inputs in;
    in.heldPitch = state->heldPitch;
    in.transpose = transpose;
    in.note = currentNote.load();
    in.blendUnit = blendUnit (frame);
    in.noise = noiseUnit (frame.rms) * noisiness (frame.air, frame.pitchConfidence);
    in.hopMs = std::max (hopMs.load(), 0.5);
    routes->runHeld (frame, in, emit);
}

// Moves the anchor towards the frame's pitch under rules against false jumps and copies it to
// heldPitch. Returns false when a wide jump has cut the note, and true otherwise, even if the
// pitch was not taken.
bool VoiceTracker::holdPitch (const PitchTracker::Frame& frame)
{
    auto& s = *state;
    double p = frame.pitchNote;

    // No pitch (held only by the gate): the hold stays
    if (! (p > 20.0 && p <= 127.0))
        return true;

    const double hop = std::max (hopMs.load(), 0.5);
    // The pitch must be leaving the anchor and moving faster than styleMaxSlew in semitones per
    // second. One semitone within a 5.8 ms hop is already about 172.
    const bool awayFast = std::abs (p - s.anchorPitch) > std::abs (s.previousPitch - s.anchorPitch)
                          && std::abs (p - s.previousPitch) / (hop / 1000.0) > styleMaxSlew.load();
    s.previousPitch = p;

    if (awayFast && frame.pitchConfidence < styleSolidClarity.load())
    {
        // The first unclear fast move still goes through the rules below; from the second in a row
        // on, the anchor replaces it.
        if (++s.fastJumpCount >= 2)
            p = s.anchorPitch;
    }
    else
    {
        s.fastJumpCount = 0;
    }

    const double jump = p - s.anchorPitch;

    if (std::abs (jump) > 1.0e-6 && frame.pitchConfidence < 0.8f * sensitivity.load())
        return true;

    const bool loud = frame.rms >= 0.5f * s.levelPeakHold;

    if (std::abs (jump) <= 3.0)
    {
        // A loud frame moves the anchor all the way. In a quieter one a rise is limited to 0.05
        // semitones, while a fall passes in full.
        s.anchorPitch += loud ? jump : std::min (jump, 0.05);
        s.candidatePitch = 0.0;
    }
    else if (jump > 0.0 && ! loud)
    {
        s.candidatePitch = 0.0;
    }
    else if (s.candidatePitch != 0.0 && std::abs (p - s.candidatePitch) <= 1.0 && loud)
    {
        s.candidatePitch = 0.0;

        if (std::abs (jump) > splitInterval.load())
        {
            cutNote (framePos.load() - PitchTracker::windowSize);
            return false;
        }

        s.anchorPitch = p;
    }
    else
    {
        // Remembered without moving the anchor, so a single stray frame is not heard. Zero stands
        // for no candidate.
        s.candidatePitch = p;
    }

    s.heldPitch = s.anchorPitch;
    return true;
}

double VoiceTracker::tunedOutput (const PitchTracker::Frame&, int transpose)
{
    auto& s = *state;
    const double hop = std::max (hopMs.load(), 0.5);
    const double held = s.heldPitch;
    double output = held;

    // Auto-tune, relaxing on a long held note
    s.tuneGateRamp += 0.25f * ((tuneGate.load() ? 1.0f : 0.0f) - s.tuneGateRamp);
    const double amount = autoTuneAmount.load() * s.tuneGateRamp;

    if (amount > 0.001)
    {
        const double target = snapPitch (held);
        s.nearTargetFrames = std::abs (target - held) < 0.25 ? std::min (s.nearTargetFrames + 1, 1000) : 0;
        // Stays 0 for the first 250 ms near the target and reaches 1 at 450 ms. With humanizeAmt
        // at 1 the time constant then grows to five times retuneMs, letting natural movement
        // through on long notes.
        const double z = juce::jlimit (0.0, 1.0, (s.nearTargetFrames * hop - 250.0) / 200.0);
        const double tau =
            std::max ((double) retuneMs.load(), 5.0) * (1.0 + 4.0 * humanizeAmt.load() * z * z * (3.0 - 2.0 * z));
        // An exponential approach that depends on the hop length: a 5.8 ms hop with a time
        // constant of 20 ms closes about a quarter of the gap.
        s.correction += ((target - held) - s.correction) * (1.0 - std::exp (-hop / tau));
        output = held + amount * retuneWeight (target - held) * s.correction;
    }

    // Median smoothing of the output
    const int window = pitchSmoothWin.load();

    if (window >= 2 && window <= State::medianSize)
    {
        s.pitchMedianRing[(size_t) s.medianIndex] = output;
        s.medianIndex = (s.medianIndex + 1) % State::medianSize;
        s.medianCount = std::min (s.medianCount + 1, State::medianSize);
        // Until enough outputs are stored, the median takes those there are, so unwritten ring
        // slots do not enter it.
        const int count = std::min (window, s.medianCount);
        std::array<double, State::medianSize> values {};

        for (int i = 0; i < count; ++i)
            values[(size_t) i] =
                s.pitchMedianRing[(size_t) ((s.medianIndex - 1 - i + State::medianSize) % State::medianSize)];

        std::sort (values.begin(), values.begin() + count);
        output = count % 2 == 1 ? values[(size_t) (count / 2)]
                                : 0.5 * (values[(size_t) (count / 2 - 1)] + values[(size_t) (count / 2)]);
    }

    // snapPitch also runs here with auto-tune off, so this call keeps the hysteresis note moving
    // in that case.
    nearestScaleNote.store (juce::jlimit (0, 127, (int) snapPitch (held)));
    addTrace ((float) (held + transpose), (float) (output + transpose), currentNote.load());
    heldPitchOut.store ((float) (held + transpose));
    outputPitchOut.store ((float) (output + transpose));
    return output;
}

void VoiceTracker::applyBend (const PitchTracker::Frame& frame, double output, int transpose)
{
    auto& s = *state;
    const int note = currentNote.load();
    const double range = bendRange.load();
    const double hop = std::max (hopMs.load(), 0.5);
    const double r = output + transpose;
    // Close to the off gate the bend keeps its last goal, so an unsure pitch in a fading voice
    // does not drag the note along.
    const bool quiet = frame.peak < 1.6f * gateOff.load();
    double wanted = quiet ? s.wantedBend : r - note;

    if (noteEntryMode.load() == 3)
    {
        // Follows the voice within 2 semitones for the first attackHoldMs, at least 20 ms, and
        // then freezes the last goal. Without stacPreviewBend the goal is 0.
        const double preview = std::max ((double) attackHoldMs.load(), 20.0);
        wanted = ! stacPreviewBend.load()
                     ? 0.0
                     : (s.framesSinceNoteOn * hop <= preview ? juce::jlimit (-2.0, 2.0, r - note) : s.wantedBend);
    }
    else if (bendPolicy.load() != 1)
    {
        // Leaves a tenth of the range unused: with a range of 48, a goal beyond 43.2 semitones
        // cuts the note, and the next start is marked as a re-note.
        if (std::abs (wanted) > 0.9 * range)
        {
            cutNote (framePos.load() - PitchTracker::windowSize);
            s.renoteMarker = true;
            return;
        }
    }
    else
    {
        // Re-note instead of bending
        wanted = 0.0;
        const int z = juce::jlimit (0, 127, noteSnapKey.load() ? nearestInScale (r) : (int) std::lround (r));
        // The margin of 0.2 prevents flipping between neighbours: from note 60 to 61 the pitch
        // must pass 60.6. It must also lie at least renoteCents from the note, so a setting of 80
        // moves that point to 60.8.
        const bool wants = ! quiet && z != note && std::abs (r - note) > std::abs (r - z) + 0.2
                           && s.framesSinceNoteOn > 3 && std::abs (r - note) >= renoteCents.load() / 100.0;
        const double stepBeats = renoteStepBeats.load();
        bool change = false;

        // An own beat count for when no valid beat position exists. At 120 bpm a 5.8 ms hop adds
        // about 0.0116 beats.
        s.beatClock += hop / 60000.0 * std::max (tempoBpm.load(), 20.0);

        if (stepBeats > 0.0)
        {
            const double beats = beatPositionValid.load() ? beatPosition.load() : s.beatClock;
            // Numbers the grid steps: 2.6 beats with a step of 0.25 is step 10. Remembering the
            // number allows one change per step.
            const auto step = (std::int64_t) std::floor (beats / stepBeats);
            change = wants && step != s.lastBeatStep && s.framesSinceNoteOn > 1;

            if (change)
                s.lastBeatStep = step;
        }
        else
        {
            // Without a grid, two wanting frames in a row take its place as the filter against
            // single stray frames.
            s.renoteConfirm = wants ? s.renoteConfirm + 1 : 0;
            change = s.renoteConfirm >= 2;
        }

        if (change)
        {
            s.renoteConfirm = 0;

            if (renoteLegato.load())
            {
                // The new note starts before the old one ends, so the two overlap for the
                // receiver. Velocity is carried over because there was no new attack to measure.
                sendNoteOn (z, s.lastVelocity);
                sendNoteOff (note);
                currentNote.store (z);
                s.lastNote = z;
                // Restarting the count means more than three further held frames must pass before
                // another change.
                s.framesSinceNoteOn = 0;
                addNoteEvent (framePos.load() - PitchTracker::windowSize, NoteEventKind::renote);
            }
            else
            {
                cutNote (framePos.load() - PitchTracker::windowSize);
                s.renoteMarker = true;
                return;
            }
        }
    }

    s.wantedBend = wanted;

    // The glide: at most 1.5 semitones a frame, sent when it moved by more than 2 steps
    s.bendSemis += juce::jlimit (-1.5, 1.5, wanted - s.bendSemis);
    const int value = bendValue (s.bendSemis, range);

    if (std::abs (value - s.lastBendValue) > 2)
    {
        // Updated only when a message goes out, so small moves add up until they pass the
        // threshold. With a range of 48, three steps are about 0.018 semitones.
        s.lastBendValue = value;
        emit (juce::MidiMessage::pitchWheel (midiChannel, value));
    }
}

void VoiceTracker::runRelease()
{
    auto& s = *state;
    // The note stays in the trace during the release, since it sounds until the time below has
    // passed; the pitches read as absent.
    addTrace (-1.0f, -1.0f, currentNote.load());
    heldPitchOut.store (-1.0f);
    outputPitchOut.store (-1.0f);

    ++s.releaseFrames;
    const double hop = std::max (hopMs.load(), 0.5);
    routes->runRelease (hop, emit);

    // At 5.8 ms a hop, a release time of 80 ms ends at the 14th frame, about 81 ms.
    if (s.releaseFrames * hop > std::max ((double) releaseMs.load(), 10.0))
    {
        // Computed before releaseNow, which zeroes the frame count. It dates the note's end back
        // to where the voice stopped, not to the end of the waiting time.
        const auto samplesAgo = (std::int64_t) s.releaseFrames * hopSize.load() + PitchTracker::windowSize;
        // Blocks new onsets in runIdle for about 45 ms, 8 frames at 5.8 ms a hop. Releases from a
        // command or a reset do not pass through here and set no such lock.
        s.reonsetLock = (int) std::lround (45.0 / hop);
        releaseNow (samplesAgo);
    }
}

} // namespace velmora::engine
