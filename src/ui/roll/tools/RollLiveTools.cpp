/*
 * Turns a held pointer gesture into a sounding preview note and, while the roll plays, into a
 * stored note with a pitch curve and, given an expression target, an expression curve.
 * pressPerform starts the sound and marks the gesture pending; performStep, run on each tick,
 * starts and samples it; releasePerform adds the closing sample and commits. takeFromGesture does
 * the arithmetic and commitGesture the store edit, while endPerform is the shared exit that clears
 * the gesture and silences the voice. A performNote of -1 means that nothing sounds.
 */
#include "ui/roll/tools/RollLiveTools.h"

#include "model/arrangement/ArrangementTypes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int liveCentreBend = 8192;

CurvePoint livePoint (double t, double value)
{
    CurvePoint point;
    point.t = t;
    point.value = value;
    return point;
}
} // namespace

RollLiveTools::RollLiveTools (const RollContext& context, RollPreviews& previewVoices, RollPlayback& playback,
                              PerformOverlay& performOverlay) noexcept
    : ctx (context)
    , previews (previewVoices)
    , playbackPart (playback)
    , overlay (performOverlay)
{
}

// A live note has no length of its own, so it is ended here or it would go on sounding after the
// tool is gone.
RollLiveTools::~RollLiveTools() { silenceNote(); }

// Returns 1 to 3 for a usable target. Zero covers an unset callback as well as a value out of
// range, and switches off both the live expression messages and the expression curve.
int RollLiveTools::performExpressionTarget() const
{
    const int target = expressionTarget ? expressionTarget() : 0;
    return target >= 1 && target <= 3 ? target : 0;
}

double RollLiveTools::playheadBeat() const noexcept { return ctx.playback.getPlayheadBeat(); }

//==============================================================================
double RollLiveTools::pitchAt (juce::Point<float> p, bool ctrl, bool rounded) const
{
    // The row gives the whole semitone and the distance from the row's centre gives the fraction,
    // so a pointer on the centre line yields the exact note number.
    const auto& view = ctx.viewport;
    const int row = view.yToNoteNumber (p.y);
    const float offsetY = p.y - view.noteNumberToY (row) - view.getRowHeight() * 0.5f;
    double pitch = (double) row + view.heightToPitchSpan ((double) row, offsetY);

    // This has to come before the rounding and the scale snap, since converting NaN or infinity to
    // an integer has no defined result.
    if (! std::isfinite (pitch))
        pitch = (double) row;

    if (rounded)
        pitch = std::round (pitch);

    // Scale snapping works on whole notes, so it drops the fraction even when rounded is false.
    // Ctrl bypasses it, and so does an EDO grid.
    if (ctx.keyScale.snapsToScale() && ! ctx.keyScale.usesEdoGrid() && ! ctrl)
        pitch = (double) ctx.keyScale.snapPitchToScale ((int) std::clamp (std::lround (pitch), 0L, 127L));

    return std::clamp (pitch, 0.0, 127.0);
}

int RollLiveTools::bendFor (double pitch, int note, double unitsPerSemitone) noexcept
{
    // Offsets from the centre value in 14-bit bend units. With 4096 units per semitone, pitch
    // 60.25 on note 60 gives 8192 + 0.25 * 4096 = 9216. A pitch beyond the bend range sticks at 0
    // or 16383.
    const double value = std::round ((double) liveCentreBend + (pitch - (double) note) * unitsPerSemitone);
    return std::isfinite (value) ? (int) std::clamp (value, 0.0, 16383.0) : liveCentreBend;
}

//==============================================================================
void RollLiveTools::send (int status, int data1, int data2)
{
    // MIDI data bytes carry seven bits; the mask keeps a stray high bit from reading as a status
    // byte.
    previews.sendPreviewMidi ((std::uint8_t) status, (std::uint8_t) (data1 & 0x7f), (std::uint8_t) (data2 & 0x7f));
}

void RollLiveTools::soundNote (double pitch)
{
    silenceNote();

    if (ctx.rollHost == nullptr)
        return;

    // Channels count from 1 here but from 0 in the low four bits of a status byte.
    constexpr int nibble = performChannel - 1;
    const int note = (int) std::clamp (std::lround (pitch), 0L, 127L);
    const int bend = bendFor (pitch, note, ctx.getBendUnitsPerSemitone());
    // The bend goes out before the note-on so that the note starts at its exact pitch instead of
    // sliding there. The low seven bits come first: 9216 is sent as 0 and 72.
    send (0xe0 | nibble, bend & 0x7f, (bend >> 7) & 0x7f);
    ctx.services.sendLiveExpressionState (performChannel);
    send (0x90 | nibble, note, performVelocity);
    performNote = note;
    bendSent = bend;
    // No value from 0 to 127 equals -1, so the first followPointer call with a target sends the
    // expression even if its value has not moved.
    expressionSent = -1;
}

void RollLiveTools::silenceNote()
{
    if (performNote < 0)
        return;

    constexpr int nibble = performChannel - 1;
    send (0x80 | nibble, performNote, 0);
    // The bytes 0x00 and 0x40 make 64 * 128 = 8192, the centre, so the channel is not left bent
    // for whatever plays on it next.
    send (0xe0 | nibble, 0x00, 0x40);
    performNote = -1;
    bendSent = expressionSent = -1;
}

void RollLiveTools::followPointer (const PerformPointer& at, double pitch)
{
    juce::ignoreUnused (at);

    if (performNote < 0)
        return;

    constexpr int nibble = performChannel - 1;

    // Only what changed goes out: the ring holds 32 messages and the tick runs 60 times a second
    if (const int bend = bendFor (pitch, performNote, ctx.getBendUnitsPerSemitone()); bend != bendSent)
    {
        // The note number stays the one that was struck and the pitch moves by bend alone, so a
        // glide never retriggers the note.
        send (0xe0 | nibble, bend & 0x7f, (bend >> 7) & 0x7f);
        bendSent = bend;
    }

    const int target = performExpressionTarget();

    if (target == 0)
        return;

    // The 0 to 1 value is compared after scaling to 0 to 127, so changes too small to alter the
    // sent number cost no message; 0.5 becomes 64.
    const int value = (int) std::clamp (std::lround (performExpressionValue * 127.0), 0L, 127L);

    if (value == expressionSent)
        return;

    expressionSent = value;

    // Target 1 goes out as channel pressure, which has one data byte, so the second argument is a
    // filler. Targets 2 and 3 are control changes on controllers 74 and 10.
    if (target == 1)
        send (0xd0 | nibble, value, 0);
    else
        send (0xb0 | nibble, target == 2 ? 74 : 10, value);
}

//==============================================================================
void RollLiveTools::pressPerform (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    if (ctx.document.getStore() == nullptr)
        return;

    const double pitch = pitchAt (p, mods.isCtrlDown(), false);
    performPressHeld = true;

    // While the roll plays the press records: the next tick starts the gesture at the playhead
    if (ctx.playback.isRunning())
    {
        performGesture().clear();
        performActive = false;
        performPending = true;
    }

    soundNote (pitch);
    playbackPart.startTimerIfStopped (33);
    ctx.services.repaintCanvas();
}

bool RollLiveTools::performStep()
{
    if (ctx.tools.currentTool != RollTool::perform)
    {
        // Another tool: what this tool recorded and sounds ends with it
        if (needsTicks())
            endPerform (true);

        return false;
    }

    const auto at = pointer ? pointer() : PerformPointer {};

    if (! ctx.playback.isRunning())
    {
        // Playback stopped under a gesture: the gesture so far becomes its note, and the live note ends
        if (performActive || performPending)
        {
            endPerform (true);
            return false;
        }

        // A press while stopped only sounds: its bend follows the pointer
        if (performPressHeld && at.belowHeader)
            followPointer (at, pitchAt (at.position, at.ctrl, at.shift || at.rightButton));

        return false;
    }

    auto& gesture = performGesture();
    const double beat = playheadBeat();
    bool sampled = false;

    if (performPending)
    {
        // The gesture is anchored to the playhead of this tick, so the note starts here and not at
        // the moment of the press.
        performPending = false;
        gesture.clear();
        gesture.push_back ({ beat, pitchAt (at.position, at.ctrl, false), performExpressionValue });
        performActive = true;
        sampled = true;
    }

    // The loop wrapped: the gesture up to the song end becomes its note, and the next starts here
    if (performActive && ! gesture.empty() && beat < gesture.back().beat - wrapBackBeats)
    {
        const auto last = gesture.back();

        // Holds the last pitch and value up to the end, so the note fills the stretch between the
        // final tick and the wrap.
        if (const double end = wrapEndBeat(); end > last.beat)
            gesture.push_back ({ end, last.pitch, last.value });

        commitGesture();
        gesture.clear();
        gesture.push_back ({ beat, pitchAt (at.position, at.ctrl, false), performExpressionValue });
        sampled = true;
    }

    if (at.belowHeader)
    {
        const double pitch = pitchAt (at.position, at.ctrl, at.shift || at.rightButton);

        // Thins the samples to one per step and keeps their beats rising. A sample just taken
        // above at this same beat fails the test, so a start or a wrap does not record twice.
        if (performActive && (gesture.empty() || beat > gesture.back().beat + sampleStepBeats))
        {
            gesture.push_back ({ beat, pitch, performExpressionValue });
            sampled = true;
        }

        followPointer (at, pitch);
    }

    if (sampled)
        ctx.services.repaintCanvas();

    return performActive;
}

bool RollLiveTools::releasePerform (juce::Point<float> p)
{
    performPressHeld = false;
    bool added = false;

    if (performActive)
    {
        const auto at = pointer ? pointer() : PerformPointer {};
        auto& gesture = performGesture();

        if (! gesture.empty())
        {
            double end = playheadBeat();

            // A playback that wrapped since the last sample ends the gesture at the song end
            if (end < gesture.front().beat - wrapBackBeats)
                if (const double song = wrapEndBeat(); song > gesture.front().beat)
                    end = song;

            if (end > gesture.back().beat)
                gesture.push_back ({ end, pitchAt (p, at.ctrl, false), performExpressionValue });
        }

        added = commitGesture();
    }

    // Runs even when nothing was recorded, because a press on a stopped roll still has a note to
    // end. The take was already handled above, hence false.
    endPerform (false);
    return added;
}

// Zero stands for no usable end. Callers accept an end only when it lies past a sample's beat, so
// for beats from zero up it adds nothing.
double RollLiveTools::wrapEndBeat() const
{
    // With the loop off the song never ends: a playhead that went back did not wrap at an end, and the gesture ends
    // at its last sample instead of a million beats on
    const double end = songLengthBeats ? songLengthBeats() : 0.0;
    return std::isfinite (end) && end < model::endlessLoopEndBeats ? end : 0.0;
}

bool RollLiveTools::wheelPerform (float dy)
{
    // The wheel is left to others unless a gesture is being recorded with a target. The negated
    // comparison also turns away a NaN delta.
    if (! (performActive || performPending) || performExpressionTarget() == 0 || ! (std::abs (dy) > 0.001f))
        return false;

    // Only the direction counts: each event moves the value by one fixed step, however large the
    // delta. The next sample and tick pick it up.
    performExpressionValue = std::clamp (performExpressionValue + (dy > 0.0f ? wheelStep : -wheelStep), 0.0, 1.0);
    ctx.services.repaintCanvas();
    return true;
}

bool RollLiveTools::endPerform (bool keepTake)
{
    // The commit must come before the clear below, since it reads the gesture's samples.
    const bool added = keepTake && performActive && commitGesture();
    performActive = performPending = false;
    performGesture().clear();
    silenceNote();
    ctx.services.repaintCanvas();
    return added;
}

//==============================================================================
std::optional<PerformTake> RollLiveTools::takeFromGesture (const std::vector<PerformStrokeSample>& samples,
                                                           bool withExpression)
{
    if (samples.size() < 2)
        return std::nullopt;

    for (const auto& s : samples)
        if (! std::isfinite (s.beat) || ! std::isfinite (s.pitch) || ! std::isfinite (s.value))
            return std::nullopt;

    const double start = samples.front().beat;
    const double span = samples.back().beat - start;

    // Besides refusing very short takes, this guarantees a positive span for the divisions below.
    if (! (span > shortestTake))
        return std::nullopt;

    double sum = 0.0;

    for (const auto& s : samples)
        sum += s.pitch;

    PerformTake take;
    // The note sits at the mean of the sampled pitches and the curve holds the offsets from it.
    // Samples 60, 62 and 64 at beats 4, 5 and 6 give note 62, start 4, length 2 and points (0,
    // -2), (0.5, 0) and (1, 2).
    take.pitch = (int) std::clamp (std::lround (sum / (double) samples.size()), 0L, 127L);
    take.start = start;
    take.length = span;
    take.pitchPoints.reserve (samples.size() + 1);

    for (const auto& s : samples)
        take.pitchPoints.push_back (
            livePoint (std::clamp ((s.beat - start) / span, 0.0, 1.0), s.pitch - (double) take.pitch));

    take.pitchPoints.push_back (livePoint (1.0, samples.back().pitch - (double) take.pitch));

    if (withExpression)
    {
        take.expressionPoints.reserve (samples.size() + 1);

        for (const auto& s : samples)
            take.expressionPoints.push_back (
                livePoint (std::clamp ((s.beat - start) / span, 0.0, 1.0), std::clamp (s.value, 0.0, 1.0)));

        take.expressionPoints.push_back (livePoint (1.0, std::clamp (samples.back().value, 0.0, 1.0)));
    }

    return take;
}

bool RollLiveTools::commitGesture()
{
    auto* store = ctx.document.getStore();
    const int target = performExpressionTarget();
    // The take is built before the undo step is pushed, so a gesture too short to become a note
    // leaves the history untouched.
    const auto take = takeFromGesture (performGesture(), target != 0);

    if (store == nullptr || ! take.has_value())
        return false;

    // One undo step for the note, and one publish of it
    store->pushUndoState();
    int id = -1;

    {
        // The inner scope closes the batch before the store is reverted or synced below.
        NoteSequence::ScopedBatch batch (*store);
        id = NoteEdits::addNoteAt (*store, take->pitch, take->start, take->length);

        if (id >= 0)
        {
            NoteEdits::setNoteVelocity (*store, id, performVelocity);
            ctx.services.applyMpeDefaultsToNote (id);
            ctx.services.applyActiveDesignToNote (id);
            // The recorded curves are written after the defaults and the active design, so the
            // gesture has the last word where they set the same data.
            NoteEdits::setPitchPoints (*store, id, take->pitchPoints);

            // Targets count from 1 because zero means none, while the store is given 0 to 2.
            if (target != 0)
                NoteEdits::setExpressionPoints (*store, id, target - 1, take->expressionPoints);

            if (cleanNoteCurve)
                cleanNoteCurve (id);
        }
    }

    if (id < 0)
    {
        // Nothing was added: the gesture leaves no undo step behind
        store->revertToLastUndoState();
        return false;
    }

    // The working copy is brought up to date before the new id is selected, so the selection names
    // a note the roll already holds.
    ctx.document.syncNotesFromStore();
    ctx.selection.setNoteIds ({ id });
    ctx.selection.setPrimaryId (id);
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
