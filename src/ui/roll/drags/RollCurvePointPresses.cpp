/*
 * Edits the pressure, slide and pan curves that are drawn over the notes of the roll. A press
 * selects a note or picks up, adds or removes a point, and later drag events move the point held
 * in the layer's slot of drags. Edits go to the store first, and the working copy is then synced
 * from it for drawing and hit tests. A press on an existing point keeps the undo serial and a copy
 * of the note, with which giveBackUnchangedUndo can remove a step that changed nothing. Drawing
 * and hit testing share one scale: values 0 to 1 span five rows above the note's base line.
 */
#include "ui/roll/drags/RollCurvePointPresses.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollNoteLanes.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pointReach = 8.0f;
// Largest difference in t at which a stored point is taken for the one just added.
constexpr double sameT = 0.002;

/** The expression panel's lane kind (1 pressure, 2 slide, 3 pan) of a layer. */
int kindOf (RollCurvePointPresses::Layer layer) noexcept
{
    // Whatever is neither pressure nor slide counts as pan.
    return layer == RollCurvePointPresses::pressure ? 1 : layer == RollCurvePointPresses::slide ? 2 : 3;
}

int laneOf (RollCurvePointPresses::Layer layer) noexcept { return rollnotelanes::laneOfKind (kindOf (layer)); }

const CurvePointList& curveOf (const NoteData& note, RollCurvePointPresses::Layer layer) noexcept
{
    return rollnotelanes::curveOf (note, kindOf (layer));
}

RollGesture::DragMode dragModeOf (RollCurvePointPresses::Layer layer) noexcept
{
    return layer == RollCurvePointPresses::pressure ? RollGesture::DragMode::pressure
           : layer == RollCurvePointPresses::slide  ? RollGesture::DragMode::slide
                                                    : RollGesture::DragMode::pan;
}

std::uint8_t midiValue (double v) noexcept
{
    // Scales 0..1 to 0..127 and clamps the rest: 0.25 gives 31.75, sent as 32.
    return (std::uint8_t) juce::jlimit (0, 127, juce::roundToInt (v * 127.0));
}

/** The note's expression at t (0..1) to the audition voice: channel pressure, CC 74 (slide) and CC 10 (pan) on
    channel 16. */
void sendExpressionAt (RollPreviews& previews, const NoteData& note, double t)
{
    // Channel pressure has one data byte, so the last argument is a plain 0.
    previews.sendPreviewMidi (0xdf, midiValue (evalLaneCurve (note.pressurePoints, t)), 0);
    previews.sendPreviewMidi (0xbf, 74, midiValue (evalLaneCurve (note.slidePoints, t)));
    previews.sendPreviewMidi (0xbf, 10, midiValue (evalLaneCurve (note.panPoints, t)));
}
} // namespace

//==============================================================================
float RollCurvePointPresses::baseLineY (const RollViewport& view, const NoteData& note)
{
    // The search starts at the note's own pitch, so only points that bend below it move the base
    // line; upward bends leave it alone.
    double lowest = note.exactPitch();

    for (const auto& p : note.pitchPoints)
        lowest = std::min (lowest, note.exactPitch() + p.value);

    // The pitch is split into the nearest row and a remainder: 59.6 becomes row 60 and -0.4. The
    // line then lies half a row further down.
    const int n = (int) std::lround (lowest);
    return view.noteNumberToY (n) + view.pitchSpanToHeight (n, lowest - n) + view.getRowHeight() * 0.5f;
}

float RollCurvePointPresses::valueToY (const RollViewport& view, const NoteData& note, double v)
{
    // Y grows downwards, so higher values are subtracted: with rows of 20 px a value of 0.5 lies
    // 50 px above the base line.
    return baseLineY (view, note) - 5.0f * view.getRowHeight() * (float) v;
}

double RollCurvePointPresses::yToValue (const RollViewport& view, const NoteData& note, float y)
{
    const float rowHeight = view.getRowHeight();

    // Rows of almost no height would make the division below blow up.
    if (rowHeight < 0.001f)
        return 0.0;

    // The inverse of valueToY, held to 0..1: with rows of 20 px, 25 px above the base line gives
    // 0.25, and anything below the line gives 0.
    return std::clamp ((double) (-(y - baseLineY (view, note)) / (5.0f * rowHeight)), 0.0, 1.0);
}

bool RollCurvePointPresses::boxContains (const RollViewport& view, const NoteData& note, float x, float y)
{
    const float left = view.beatToX (note.start);
    const float right = left + (float) note.length * view.getPixelsPerBeat();
    const float base = baseLineY (view, note), rowHeight = view.getRowHeight();
    // The box adds half a row below the base line: with rows of 20 px it runs from 100 px above to
    // 10 px below.
    return x >= left && x <= right && y >= base - 5.0f * rowHeight && y <= base + rowHeight * 0.5f;
}

std::pair<int, int> RollCurvePointPresses::pointAt (Layer layer, float x, float y) const
{
    const auto& view = ctx.viewport;
    const int primary = ctx.selection.getPrimaryId();
    std::pair<int, int> best { -1, -1 };
    // Starting at the reach makes it the limit: a point exactly 8 px away is missed, and of two
    // equally near points the first one tested stays.
    float bestDistance = pointReach;

    const auto test = [&] (const NoteData& note)
    {
        const float left = view.beatToX (note.start);
        const float width = (float) note.length * view.getPixelsPerBeat();
        const auto& curve = curveOf (note, layer);

        for (int i = 0; i < (int) curve.size(); ++i)
        {
            const juce::Point<float> at { left + width * (float) curve[(size_t) i].t,
                                          valueToY (view, note, curve[(size_t) i].value) };

            if (const float d = at.getDistanceFrom ({ x, y }); d < bestDistance)
                best = { note.id, i }, bestDistance = d;
        }
    };

    // The primary note is tested alone first, so its point wins even when another note's point is
    // nearer.
    if (const auto* note = ctx.document.findWorkingNote (primary); note != nullptr && ! note->ghosted)
        test (*note);

    if (best.first >= 0)
        return best;

    for (const auto& note : ctx.document.notes)
        if (note.id != primary && ! note.ghosted)
            test (note);

    return best;
}

//==============================================================================
void RollCurvePointPresses::press (Layer layer, const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const int clicks = e.getNumberOfClicks();
    auto& selection = ctx.selection;
    auto* store = ctx.document.getStore();
    // Layers count from 1 and slots from 0, so layer must be 1 to 3 here.
    auto& drag = drags[(size_t) layer - 1];

    if (store == nullptr)
        return;

    const auto makePrimary = [&] (int noteId)
    {
        selection.setPrimaryId (noteId);
        selection.selectNote (noteId);
        ctx.services.repaintCanvas();
    };

    // The order of the cases matters: a point of the primary note, a point of another note, a
    // plain click on a note, and only then a new point on the primary note.
    const auto [pointNote, pointIndex] = pointAt (layer, x, y);

    if (pointNote >= 0 && pointNote == selection.getPrimaryId())
    {
        const auto stored = NoteEdits::findNote (*store, pointNote);

        // A double click removes the point, except the first one or one of a curve with fewer than
        // three points, so at least two points remain.
        if (clicks >= 2 && pointIndex >= 1 && stored && curveOf (*stored, layer).size() >= 3)
        {
            store->pushUndoState();
            NoteEdits::removeExpressionPoint (*store, pointNote, laneOf (layer), pointIndex);
            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            return;
        }

        drag = {};
        drag.active = true;
        drag.noteId = pointNote;
        drag.index = pointIndex;
        gesture.setDragMode (dragModeOf (layer));
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        // The step is pushed before anything has moved; its serial and the stored note are kept so
        // that a press without a change can be taken back.
        store->pushUndoState();
        drag.undoSerial = store->newestUndoSerial();
        drag.before = stored;

        if (const auto* note = ctx.document.findWorkingNote (pointNote); note != nullptr && ctx.rollHost != nullptr)
        {
            // The previous audition voice gets its note-off before auditionNote is overwritten,
            // since its pitch is known only from there.
            if (previews.auditionNote >= 0)
                previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

            previews.auditionNote = note->pitch;
            // Bytes 0x00 and 0x40 make 64 * 128 = 8192, the centre of the pitch wheel, so an
            // earlier bend does not colour this note.
            previews.sendPreviewMidi (0xef, 0x00, 0x40);

            // Expression is sent ahead of the note-on, so the voice starts with the values at the
            // point.
            sendExpressionAt (previews, *note, curveOf (*note, layer)[(size_t) pointIndex].t);
            previews.auditionNoteOn (note->pitch, 2, note->velocity);
        }

        ctx.services.repaintCanvas();
        return;
    }

    if (pointNote >= 0)
    {
        // The first press on another note's point only makes that note primary; the point can be
        // taken hold of by the next press.
        makePrimary (pointNote);
        return;
    }

    int noteId = ctx.services.noteIdAt (x, y, layer == slide, false);

    // On a note itself a single click without Shift only selects, so adding a point there takes
    // Shift or a double click.
    if (noteId >= 0 && clicks == 1 && ! e.mods.isShiftDown())
    {
        makePrimary (noteId);
        return;
    }

    // Away from the notes the curve boxes are searched, and where boxes overlap the first note in
    // the list is taken.
    if (noteId < 0)
        for (const auto& n : ctx.document.notes)
            if (boxContains (ctx.viewport, n, x, y))
            {
                noteId = n.id;
                break;
            }

    if (noteId >= 0 && noteId == selection.getPrimaryId())
    {
        const auto* note = ctx.document.findWorkingNote (noteId);
        const auto& view = ctx.viewport;
        const float width = (float) note->length * view.getPixelsPerBeat();
        double t = width > 0.0f ? std::clamp ((double) ((x - view.beatToX (note->start)) / width), 0.0, 1.0) : 0.0;

        // Snapping works in beats, so t is converted there and back: with start 1 and length 2, t
        // 0.3 is beat 1.6; snapped to 1.5 it becomes 0.25. The clamp catches a grid line outside
        // the note, and Alt skips the snap.
        if (! e.mods.isAltDown() && note->length > 0.0)
            t = std::clamp ((ctx.snapBeat (note->start + t * note->length, false) - note->start) / note->length, 0.0,
                            1.0);

        const double value = yToValue (ctx.viewport, *note, y);
        store->pushUndoState();
        NoteEdits::addExpressionPoint (*store, noteId, laneOf (layer), t, value);
        drag.active = true;
        drag.noteId = noteId;
        gesture.setDragMode (dragModeOf (layer));

        // The stored curve is read back to find the index of the new point, which the drag needs
        // and the add call's result is not used for.
        if (const auto stored = NoteEdits::findNote (*store, noteId))
        {
            const auto& curve = curveOf (*stored, layer);

            for (int i = 0; i < (int) curve.size(); ++i)
                if (std::abs (curve[(size_t) i].t - t) <= sameT)
                {
                    drag.index = i;
                    break;
                }
        }

        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    if (noteId >= 0)
    {
        makePrimary (noteId);
        return;
    }

    ctx.services.toastSwitchToPitchMode();
}

bool RollCurvePointPresses::press (const juce::MouseEvent& e)
{
    press ((Layer) (int) gesture.getCurveLayer(), e);
    return true;
}

//==============================================================================
bool RollCurvePointPresses::drag (const juce::MouseEvent& e)
{
    const auto running = std::find_if (drags.begin(), drags.end(), [] (const Drag& d) { return d.active; });

    if (running == drags.end())
        return false;

    // The slot's position gives the layer back: slot 0 is layer 1.
    const auto layer = (Layer) (1 + (int) (running - drags.begin()));
    const float x = e.position.x, y = e.position.y;
    auto* store = ctx.document.getStore();

    if (! std::isfinite (x) || ! std::isfinite (y) || store == nullptr)
        return true;

    auto note = NoteEdits::findNote (*store, running->noteId);
    const int index = running->index;
    const auto& view = ctx.viewport;

    // The index is checked against the stored curve on each event, because the curve may have
    // changed since the press.
    if (! note || note->length <= 0.0 || index < 0 || index >= (int) curveOf (*note, layer).size())
        return true;

    const float width = (float) note->length * view.getPixelsPerBeat();

    // Written as a negation so that a width that is not a number is turned away too.
    if (! (width > 0.0f))
        return true;

    double t = std::clamp ((double) ((x - view.beatToX (note->start)) / width), 0.0, 1.0);

    if (! e.mods.isAltDown())
        t = std::clamp ((ctx.snapBeat (note->start + t * note->length, false) - note->start) / note->length, 0.0, 1.0);

    auto curve = curveOf (*note, layer);
    // The point stays between its neighbours, which keeps the curve in order and the index valid:
    // neighbours at 0.25 and 0.5 allow 0.251 to 0.499. This limit comes after the snap and
    // overrules it.
    const double low = index > 0 ? curve[(size_t) index - 1].t + 0.001 : 0.0;
    const double high = index + 1 < (int) curve.size() ? curve[(size_t) index + 1].t - 0.001 : 1.0;
    // With neighbours less than 0.002 apart there is no room and std::clamp must not be called
    // with crossed limits, so t stays and only the value moves.
    curve[(size_t) index].t = low <= high ? std::clamp (t, low, high) : curve[(size_t) index].t;
    curve[(size_t) index].value = yToValue (ctx.viewport, *note, y);
    NoteEdits::setExpressionPoints (*store, note->id, laneOf (layer), curve);
    ctx.document.syncNotesFromStore();

    // The sounding audition voice hears the note's pressure, slide and pan at the point
    if (const auto* edited = ctx.document.findWorkingNote (note->id); edited != nullptr && previews.auditionNote >= 0)
        sendExpressionAt (previews, *edited, curve[(size_t) index].t);

    ctx.services.repaintCanvas();
    return true;
}

void RollCurvePointPresses::giveBackUnchangedUndo()
{
    auto* store = ctx.document.getStore();

    for (auto& d : drags)
    {
        // The step is reverted only while it is still the newest one; otherwise a later edit would
        // be lost. The whole note is compared, so a point dragged away and back to its exact place
        // counts as unchanged.
        if (store != nullptr && d.before && d.undoSerial != 0 && store->newestUndoSerial() == d.undoSerial)
            if (const auto now = NoteEdits::findNote (*store, d.noteId); now && *now == *d.before)
            {
                store->revertToLastUndoState();
                ctx.document.syncNotesFromStore();
            }

        // Serial and copy are cleared whether or not a step was reverted, so a second call does
        // nothing; 0 stands for no step.
        d.undoSerial = 0;
        d.before.reset();
    }
}

} // namespace velmora::ui
