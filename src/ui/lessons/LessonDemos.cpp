/*
 * Works out where a demonstration pointer stands, and how it looks, at a given moment of a lesson
 * step. The timer enters through tickDemo, which asks computeDemoFrame for a frame and turns the
 * old and new areas into one repaint rectangle. Steps tied to a control are animated in pixels
 * around that control. Roll steps first get an anchor in beats and pitch from demoAnchor, are then
 * moved by demoRollPose, and become pixels last. Both helpers choose by step id, so their numbers
 * must be changed together: several poses count on the offset their anchor was given.
 */
#include "ui/lessons/LessonDemos.h"

#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/LessonStep.h"
#include "ui/lessons/TutorialOverlay.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Used by the sine paths: half a turn goes out and returns to the start value.
constexpr double demoPi = 3.14159265358979323846;

/** Progress 0..1 of c through the window [a, b]. */
double demoProgress (double c, double a, double b) noexcept { return juce::jlimit (0.0, 1.0, (c - a) / (b - a)); }

/** 0..1 while c is inside (a, b), else 0: the expanding click ripple. */
float demoRipple (double c, double a, double b) noexcept { return c > a && c < b ? (float) ((c - a) / (b - a)) : 0.0f; }

// Half open, so windows that meet, such as [0.3, 1.0) and [1.0, 2.6), never both hold at the
// shared instant.
bool demoInside (double c, double a, double b) noexcept { return c >= a && c < b; }

/** The steps that show no ghost (the control outline of those that point at a control stays). */
bool demoHasNoGhost (const LessonStep& step)
{
    // Built once on first use, then only read. An id added here loses its pointer however its pose
    // and anchor are defined.
    static const juce::StringArray quiet { "trigplay", "stretch", "repeatspan", "repeat", "bendrange", "quicklfo" };
    return step.isWaysStep || quiet.contains (step.id);
}

// The pointer leads into overlay.steps, so it must not be kept past a change to that container. An
// index outside the list, including a negative one, gives null.
const LessonStep* demoCurrentStep (const TutorialOverlay& overlay)
{
    if (overlay.currentStep < 0 || overlay.currentStep >= (int) overlay.steps.size())
        return nullptr;

    return &overlay.steps[(size_t) overlay.currentStep];
}

// An unset hook and a hook that finds no note look the same to callers: both give an empty
// optional.
std::optional<NoteData> demoFocusNote (const TutorialOverlay& overlay)
{
    return overlay.getFocusNote != nullptr ? overlay.getFocusNote() : std::nullopt;
}

// Falls back to 14 pixels so the target cell still has a height without the hook.
float demoRowHeight (const TutorialOverlay& overlay)
{
    return overlay.getRowHeight != nullptr ? overlay.getRowHeight() : 14.0f;
}

/** The segment the vibrato steps point at: the first pitch LFO's span, else the flattest pair of points. */
struct DemoSegment
{
    // Start and end are fractions of the note's length. These defaults cover the whole note and
    // remain when the note has neither an LFO nor a wide enough pair of points.
    double start = 0.0, end = 1.0, depth = 0.0;
};

DemoSegment demoVibratoSegment (const NoteData& note)
{
    DemoSegment segment;

    // An existing LFO wins over the curve search. Only this branch fills depth; a segment found
    // from points keeps 0.
    if (! note.lfos.empty())
    {
        segment.start = note.lfos.front().t0;
        segment.end = note.lfos.front().t1;
        segment.depth = note.lfos.front().depth;
        return segment;
    }

    double best = 0.0;
    bool found = false;

    // Writing i + 1 < size rather than i < size - 1 matters: the unsigned subtraction would wrap
    // for an empty list.
    for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
    {
        const auto& a = note.pitchPoints[i];
        const auto& b = note.pitchPoints[i + 1];

        // Pairs closer than 0.08 of the note's length are passed over, as are pairs that run
        // backwards.
        if (b.t - a.t < 0.08)
            continue;

        // Adds the vertical reach of the two facing handles, so a bulging curve between equal
        // points is not taken as flat. Values 0 and 0 with handles of 0.5 and -0.5 score 1.0 and
        // lose to a step of 0.3 with level handles.
        const double flatness = std::abs (b.value - a.value) + std::abs (a.outY()) + std::abs (b.inY());

        // The found flag lets the first candidate in, since best starts at 0. On a tie the later
        // segment wins because of <=.
        if (! found || flatness <= best)
        {
            best = flatness;
            found = true;
            segment.start = a.t;
            segment.end = b.t;
        }
    }

    return segment;
}

/** The middle of the flattest segment (smallest value step between points at least 0.08 apart), else 0.5. */
double demoFlattestMiddle (const NoteData& note)
{
    // The middle of the note is the answer when no pair is wide enough.
    double best = 0.0, middle = 0.5;
    bool found = false;

    for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
    {
        const auto& a = note.pitchPoints[i];
        const auto& b = note.pitchPoints[i + 1];

        if (b.t - a.t < 0.08)
            continue;

        const double step = std::abs (b.value - a.value);

        // Unlike the vibrato search this ignores handles, and the strict comparison keeps the
        // earliest of equal segments.
        if (! found || step < best)
        {
            best = step;
            found = true;
            middle = (a.t + b.t) * 0.5;
        }
    }

    return middle;
}

/** The pull step's point: point 1 of three or more, else point 0, else the note's start. */
void demoPullAnchor (const NoteData& note, double& beat, double& pitch)
{
    const double b = note.start, a = note.length, p = note.exactPitch();

    if (note.pitchPoints.empty())
    {
        beat = b;
        pitch = p;
        return;
    }

    // With three or more points, index 1 is an inner point; with one or two, the first is used.
    // For a note at beat 4 of length 2, a point at t 0.25 with value 3 gives beat 4.5 and the
    // note's pitch plus 3.
    const auto& point = note.pitchPoints[note.pitchPoints.size() >= 3 ? 1 : 0];
    beat = b + point.t * a;
    pitch = p + point.value;
}

/** The extremes of the note's pitch over t = 0, 1/16, ..., 1. */
void demoPitchRange (const NoteData& note, double& lowest, double& highest)
{
    // The sample at t = 0 seeds both extremes, so the loop starts at 1 and neither result depends
    // on an arbitrary initial value.
    lowest = highest = note.exactPitch() + note.pitchOffsetAtT (0.0);

    for (int i = 1; i <= 16; ++i)
    {
        const double v = note.exactPitch() + note.pitchOffsetAtT (i / 16.0);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
}

/** The pointer's place and the frame's flags at loop time c, relative to the anchor. */
struct DemoPose
{
    double beat = 0.0, pitch = 0.0;
    bool pressed = false;
    float ripple = 0.0f;
    int kind = 0;
    // Loop time at which the half-second fade-out begins. Poses that match no branch keep this
    // value.
    double fadeFrom = 2.4;
    // While true, the frame shows the step's own key hint and label is ignored. Setting it false
    // with an empty label shows no text at all.
    bool keepLabel = true;
    juce::String label;
    bool ghost = false;
    double ghostBeat = 0.0, ghostPitch = 0.0;
    bool box = false;
    double boxBeat = 0.0, boxPitch = 0.0;
    float gestureTime = 0.0f;
};

/** Moves the pose from the anchor by (db, dp), eased over [a, b]. */
void demoDrag (DemoPose& pose, double c, double a, double b, double db, double dp)
{
    // Adds to the pose instead of setting it, so successive drags chain. Before a it contributes
    // nothing, after b the full offset, and halfway exactly half.
    const double k = smoothStep (demoProgress (c, a, b));
    pose.beat += db * k;
    pose.pitch += dp * k;
}

/** Brings the pose in to the anchor from (db, dp) over [0, t]. */
void demoGlideIn (DemoPose& pose, double c, double t, double db, double dp)
{
    // The reverse of a drag: the full offset at c = 0 shrinks to nothing at t, leaving the pose on
    // the anchor.
    const double k = 1.0 - smoothStep (demoProgress (c, 0.0, t));
    pose.beat += db * k;
    pose.pitch += dp * k;
}

// Here c is the loop time and (g, f) the anchor's beat and pitch. The pose is rebuilt from the
// anchor on each call, so no movement carries over between frames.
DemoPose demoRollPose (const TutorialOverlay& overlay, const LessonStep& step, double c, double g, double f)
{
    DemoPose pose;
    pose.beat = g;
    pose.pitch = f;
    const auto& id = step.id;

    if (id == "place")
    {
        pose.kind = (int) PointerKind::pencil;
        demoGlideIn (pose, c, 1.1, 2.5, 3.5);
        pose.ripple = demoRipple (c, 1.1, 1.5);
        pose.fadeFrom = 2.6;
    }
    else if (id == "convert")
    {
        demoGlideIn (pose, c, 0.9, 1.8, 2.2);
        // The two windows do not overlap, so the maximum simply plays one ripple after the other:
        // a double click.
        pose.ripple = std::max (demoRipple (c, 0.9, 1.2), demoRipple (c, 1.3, 1.6));
        pose.keepLabel = false;
        pose.label = translateLesson ("DOUBLE-CLICK");
        pose.fadeFrom = 2.4;
    }
    else if (id == "lift")
    {
        demoGlideIn (pose, c, 0.9, 0.8, -3.0);
        pose.pressed = demoInside (c, 0.9, 2.5);
        pose.ripple = demoRipple (c, 0.9, 1.1);
        // The button goes down at 0.9 but movement waits until 1.2, so the pointer is seen holding
        // before it lifts.
        demoDrag (pose, c, 1.2, 2.5, 0.0, 1.6);
        pose.fadeFrom = 2.8;
    }
    else if (id == "bend" || id == "dup" || id == "move")
    {
        const bool isMove = id == "move";
        const double db = id == "bend" ? 0.15 : (id == "dup" ? 1.3 : 0.9);
        const double dp = id == "bend" ? 1.4 : (id == "dup" ? -2.2 : 1.5);
        pose.pressed = demoInside (c, 0.3, 1.9);

        if (! isMove)
            pose.ripple = demoRipple (c, 0.3, 0.5);

        demoDrag (pose, c, 0.6, 1.9, db, dp);

        // The ghost note appears as the drag begins and takes the pointer's offset from the
        // anchor, so both move together. For "move" at c = 1.25, half of the drag, that is 0.45
        // beats and 0.75 semitones.
        if (id != "bend" && c >= 0.6)
        {
            pose.ghost = true;
            pose.ghostBeat = pose.beat - g;
            pose.ghostPitch = pose.pitch - f;
        }

        if (isMove)
        {
            pose.keepLabel = false;
            pose.label = translateLesson ("DRAG");
        }

        pose.fadeFrom = 2.2;
    }
    else if (id == "select")
    {
        if (const auto note = demoFocusNote (overlay))
        {
            double lowest = 0.0, highest = 0.0;
            demoPitchRange (*note, lowest, highest);
            // Depends on the anchor lying 0.4 beats after the note's end and 1.4 above its highest
            // pitch. A note at beat 4 of length 2 has its anchor at 6.4; going back 2.8 ends at
            // 3.6, so the box clears the note by 0.4 beats on both sides and by 1.4 in pitch.
            const double across = note->length + 0.8;
            const double down = (lowest - 1.4) - f;
            pose.pressed = demoInside (c, 0.3, 2.0);
            demoDrag (pose, c, 0.3, 2.0, -across, down);
        }

        // The box outlives the button by 0.4 s, so the finished selection can be seen. Its fixed
        // corner is the anchor.
        pose.box = demoInside (c, 0.3, 2.4);
        pose.boxBeat = g;
        pose.boxPitch = f;
        pose.fadeFrom = 2.4;
    }
    else if (id == "erase")
    {
        pose.pitch = f + 1.6;
        pose.pressed = demoInside (c, 0.3, 1.6);
        // The stroke runs from 1.6 above the anchor to 1.6 below, crossing the note at c = 0.95.
        pose.pitch -= 3.2 * smoothStep (demoProgress (c, 0.3, 1.6));
        pose.fadeFrom = 2.1;
    }
    else if (id == "play")
    {
        pose.kind = (int) PointerKind::spaceKey;
        pose.keepLabel = false;
        pose.pressed = demoInside (c, 0.5, 0.85) || demoInside (c, 1.7, 2.05);
        pose.fadeFrom = 2.5;
    }
    else if (id == "nav")
    {
        pose.kind = (int) PointerKind::mouseWheel;
        pose.pressed = demoInside (c, 0.4, 3.0);
        // No demoProgress is needed because smoothStep clamps its argument. The sweep ends at c =
        // 2.8, with the beat back where it started and the pitch 1.2 lower.
        const double j = smoothStep ((c - 0.4) / 2.4);
        pose.beat += 1.5 * std::sin (demoPi * j);
        pose.pitch -= 1.2 * j;
        pose.fadeFrom = 3.4;
    }
    else if (id == "zoomx" || id == "zoomy")
    {
        pose.kind = (int) PointerKind::mouseWheel;
        pose.pressed = demoInside (c, 0.4, 2.4);
        // The pointer stands still in the zoom steps; the loop time is handed on so that the
        // drawing can animate the wheel.
        pose.gestureTime = (float) c;
        pose.fadeFrom = 2.4;
    }
    else if (id == "pull")
    {
        pose.pressed = demoInside (c, 0.35, 1.7);
        demoDrag (pose, c, 0.35, 1.7, 0.4, 1.2);
        pose.fadeFrom = 2.1;
    }
    else if (id == "handle")
    {
        // Until a point is selected, the pointer shows a single click on it; afterwards it shows
        // the handle drag. An unset hook counts as selected, the same as in demoAnchor.
        if (overlay.isPointSelected != nullptr && ! overlay.isPointSelected())
        {
            pose.pressed = demoInside (c, 0.35, 0.75);
            pose.ripple = demoRipple (c, 0.35, 0.55);
            pose.keepLabel = false;
            pose.fadeFrom = 0.9;
        }
        else
        {
            pose.pressed = demoInside (c, 0.3, 1.6);
            const double k = smoothStep ((c - 0.3) / 1.3);
            pose.beat += 0.35 * k;
            pose.pitch -= 0.9 * std::sin (demoPi * k);
            pose.fadeFrom = 2.0;
        }
    }
    else if (id == "break")
    {
        pose.pressed = demoInside (c, 0.3, 1.6);
        demoDrag (pose, c, 0.3, 1.6, 0.25, 1.1);
        pose.fadeFrom = 2.0;
    }
    else if (id == "extend")
    {
        pose.pressed = demoInside (c, 0.4, 2.4);
        demoDrag (pose, c, 0.4, 1.3, 0.9, 0.0);
        // Adds nothing before 1.3, when the first drag is complete, so the path is a right angle:
        // 0.9 beats along, then 2 semitones down.
        demoDrag (pose, c, 1.3, 2.4, 0.0, -2.0);
        pose.fadeFrom = 2.9;
    }
    else if (id == "lfo")
    {
        // The anchor for this step is 1.3 above the curve, so starting 1.3 lower puts the click on
        // the curve itself. The pointer then rises to the anchor by c = 1.0, where the vertical
        // drag takes over.
        pose.pitch = f - 1.3 + 1.3 * smoothStep (demoProgress (c, 0.5, 1.0));
        pose.ripple = demoRipple (c, 0.2, 0.5);

        if (demoInside (c, 1.0, 2.6))
        {
            pose.kind = (int) PointerKind::verticalArrows;
            pose.pressed = true;
        }

        demoDrag (pose, c, 1.0, 2.6, 0.0, 1.5);
        pose.fadeFrom = 3.2;
    }
    else if (id == "depth")
    {
        pose.kind = (int) PointerKind::verticalArrows;

        if (demoInside (c, 0.3, 2.2))
        {
            pose.pressed = true;
            // Half a sine over the 1.9 s window: one semitone up at c = 1.25 and back to zero at
            // 2.2, so the pointer does not jump when the window closes.
            pose.pitch += std::sin (demoPi * (c - 0.3) / 1.9);
        }

        pose.fadeFrom = 2.6;
    }
    else if (id == "depthpt")
    {
        // Two ripples in sequence make the double click; the drag downwards starts only after
        // both, at 1.1.
        pose.ripple = std::max (demoRipple (c, 0.4, 0.7), demoRipple (c, 0.75, 1.0));
        pose.pressed = demoInside (c, 1.1, 2.4);
        demoDrag (pose, c, 1.1, 2.4, 0.0, -0.8);
        pose.fadeFrom = 2.9;
    }
    else if (id == "rate")
    {
        pose.kind = (int) PointerKind::horizontalArrows;
        pose.pressed = demoInside (c, 0.3, 1.8);
        demoDrag (pose, c, 0.3, 1.8, 1.1, 0.0);
        pose.fadeFrom = 2.4;
    }
    else if (id == "shape" || id == "dome")
    {
        demoGlideIn (pose, c, 0.6, 0.6, 1.0);
        pose.ripple = demoRipple (c, 0.6, 0.9);
        pose.fadeFrom = 1.6;
    }

    return pose;
}

/** The opacity factor of a loop at time c that starts fading at o and is gone 0.5 s later. */
double demoFade (double c, double o) noexcept { return c < o ? 1.0 : 1.0 - std::min ((c - o) * 2.0, 1.0); }
} // namespace

double smoothStep (double x) noexcept
{
    // NaN and both infinities count as 0, so even positive infinity gives 0 and not 1. An input of
    // 0.25 gives 0.15625.
    const double a = juce::jlimit (0.0, 1.0, std::isfinite (x) ? x : 0.0);
    return a * a * (3.0 - 2.0 * a);
}

// Use beat and pitch only when this returns true: they may stay untouched or hold non-finite
// values otherwise. The steps tested before the focus lookup work without a focused note; the rest
// need one.
bool LessonDemos::demoAnchor (const TutorialOverlay& overlay, const LessonStep& step, double& beat, double& pitch)
{
    const auto& id = step.id;

    if (id == "place")
    {
        beat = 0.15;
        pitch = overlay.demoBasePitch;
        return true;
    }

    if (id == "play")
    {
        // Without the view hooks the place is beat 2 and pitch 63; with them it is 3 semitones
        // above the centre of the view.
        beat = overlay.getViewCentreBeat != nullptr ? overlay.getViewCentreBeat() : 2.0;
        pitch = overlay.getViewCentrePitch != nullptr ? overlay.getViewCentrePitch() + 3.0 : 63.0;
        return true;
    }

    if (id == "dome")
    {
        if (overlay.getDomeButtonBounds == nullptr || overlay.xToBeat == nullptr || overlay.yToPitch == nullptr)
            return false;

        const auto r = overlay.getDomeButtonBounds();

        if (r.isEmpty())
            return false;

        beat = overlay.xToBeat (r.getCentreX());
        pitch = overlay.yToPitch (r.getCentreY());
        return true;
    }

    const auto focus = demoFocusNote (overlay);

    if (! focus.has_value())
        return false;

    // Points into the local optional, which lives until the function returns, so the lambda's
    // captured pointer stays valid.
    const NoteData* note = &*focus;

    const double b = note->start, a = note->length, p = note->exactPitch();
    auto curve = [note] (double t) { return note->pitchOffsetAtT (t); };
    auto onCurve = [&] (double t)
    {
        beat = b + t * a;
        pitch = p + curve (t);
    };

    if (id == "convert")
        onCurve (0.5);
    else if (id == "lift")
        onCurve (0.8);
    else if (id == "bend")
        onCurve (0.3);
    else if (id == "dup")
        onCurve (0.2);
    else if (id == "move")
        onCurve (demoFlattestMiddle (*note));
    else if (id == "select")
    {
        double lowest = 0.0, highest = 0.0;
        demoPitchRange (*note, lowest, highest);
        beat = b + a + 0.4;
        pitch = highest + 1.4;
    }
    else if (id == "erase")
    {
        // The newest note is preferred as the one to erase, with the focused note as the fallback.
        // The optional must outlive target, which refers into it.
        const auto newest = overlay.getNewestNote != nullptr ? overlay.getNewestNote() : std::nullopt;
        const NoteData& target = newest.has_value() ? *newest : *note;
        beat = target.start + 0.5 * target.length;
        pitch = target.exactPitch() + target.pitchOffsetAtT (0.5);
    }
    else if (id == "nav")
    {
        beat = b + a + 2.3;
        pitch = p + curve (1.0) + 0.6;
    }
    else if (id == "pull")
        demoPullAnchor (*note, beat, pitch);
    else if (id == "handle" || id == "break")
    {
        // Looks for the first point with an outgoing handle and aims at the handle's tip. With
        // nothing selected, or no such handle, the anchor is the curve point used by the pull
        // step.
        const bool selected = overlay.isPointSelected == nullptr || overlay.isPointSelected();
        const CurvePoint* withHandle = nullptr;

        if (selected)
            for (const auto& point : note->pitchPoints)
                if (point.outX() != 0.0 || point.outY() != 0.0)
                {
                    withHandle = &point;
                    break;
                }

        if (withHandle != nullptr)
        {
            // Handle offsets are relative to their point, in the same units. For a note at 0 of
            // length 4, a point at t 0.5 with outX 0.1 gives beat 2.4.
            beat = b + (withHandle->t + withHandle->outX()) * a;
            pitch = p + withHandle->value + withHandle->outY();
        }
        else
        {
            demoPullAnchor (*note, beat, pitch);
        }
    }
    else if (id == "extend")
    {
        // Measures the pixels of one beat so that the anchor stays 18 pixels past the note's end
        // at any zoom: at 60 pixels per beat that is 0.3 beats. The lower limit of 1 below keeps
        // the divisor away from zero.
        const float perBeat = overlay.beatToX != nullptr ? overlay.beatToX (b + 1.0) - overlay.beatToX (b) : 1.0f;
        beat = b + a + 18.0 / std::max ((double) perBeat, 1.0);
        pitch = p + curve (1.0);
    }
    else if (id == "lfo" || id == "depth" || id == "depthpt" || id == "rate" || id == "shape")
    {
        const auto seg = demoVibratoSegment (*note);
        const double m = (seg.start + seg.end) * 0.5;
        // Just above the curve's middle once raised by the LFO depth. Without an LFO, depth is 0
        // and this is 0.1 above the curve.
        const double onLine = p + curve (m) + seg.depth + 0.1;
        const auto region =
            overlay.getVibratoRegionBounds != nullptr ? overlay.getVibratoRegionBounds() : juce::Rectangle<float>();

        if (id == "lfo")
        {
            beat = b + m * a;
            pitch = p + curve (m) + 1.3;
        }
        else if (id == "depth")
        {
            beat = b + (seg.start + 0.5 * (seg.end - seg.start)) * a;
            pitch = onLine;
        }
        else if (id == "depthpt")
        {
            beat = b + (seg.start + 0.3 * (seg.end - seg.start)) * a;
            pitch = onLine;
        }
        else if (id == "rate")
        {
            if (! region.isEmpty() && overlay.xToBeat != nullptr && overlay.yToPitch != nullptr)
            {
                beat = overlay.xToBeat (region.getCentreX());
                // Halfway in pitch between that line and the lower edge of the vibrato region.
                pitch = (onLine + overlay.yToPitch (region.getBottom())) * 0.5;
            }
            else
            {
                beat = b + m * a;
                pitch = onLine;
            }
        }
        else if (! region.isEmpty() && overlay.xToBeat != nullptr)
        {
            beat = overlay.xToBeat (region.getCentreX());
            pitch =
                overlay.yToPitch != nullptr ? overlay.yToPitch (region.getCentreY()) : p + curve (m) + seg.depth + 2.0;
        }
        else
        {
            beat = b + m * a;
            pitch = p + curve (m) + 1.3;
        }
    }
    else
    {
        // Ids without a place of their own start over the middle of the note, 2.2 above its curve.
        beat = b + 0.5 * a;
        pitch = p + curve (0.5) + 2.2;
    }

    // Note data or hooks may yield NaN or infinity; refusing them here keeps such values out of
    // the pixel conversion.
    return std::isfinite (beat) && std::isfinite (pitch);
}

DemoFrame LessonDemos::computeControlDemo (const TutorialOverlay& overlay, const LessonStep& step,
                                           double elapsedSeconds)
{
    DemoFrame frame;

    if (overlay.getControlBounds == nullptr || elapsedSeconds < 0.0)
        return frame;

    const auto r = overlay.getControlBounds (step.id);

    if (r.isEmpty())
        return frame;

    const float s = getLessonScale();
    // Periods of 0.05 s or less become 3.2, which also keeps zero out of fmod. With a period of
    // 3.2, 7 s after the start is loop time 0.6.
    const double period = step.demoSeconds > 0.05 ? step.demoSeconds : 3.2;
    const double c = std::fmod (elapsedSeconds, period);
    const auto centre = r.getCentre();
    juce::Point<float> at = centre;
    bool pressed = false;
    float ripple = 0.0f;
    double fadeFrom = 1.7;
    const auto& id = step.id;

    if (id == "dragout")
    {
        pressed = demoInside (c, 0.4, 2.2);
        const float k = (float) smoothStep (demoProgress (c, 0.4, 2.2));
        at += juce::Point<float> (-150.0f * s, -60.0f * s) * k;
        fadeFrom = 2.4;
    }
    else if (id == "stretchdrag")
    {
        pressed = demoInside (c, 0.5, 2.0);
        at.x += 90.0f * s * (float) smoothStep (demoProgress (c, 0.5, 2.0));
        fadeFrom = 2.3;
    }
    else if (id == "trigzone")
    {
        const float left = r.getX() + 4.0f * s, right = r.getRight() - 4.0f * s;

        // Two gestures share the loop: a held sweep from edge to edge, inset by 4 units, then from
        // 2.2 a short click at the centre.
        if (c < 2.2)
        {
            at.x = left + (right - left) * (float) smoothStep (demoProgress (c, 0.4, 1.8));
            pressed = demoInside (c, 0.4, 1.8);
        }
        else
        {
            at.x = centre.x;
            pressed = c < 2.35;
            ripple = demoRipple (c, 2.2, 2.5);
        }

        fadeFrom = 2.7;
    }
    else if (id == "placeclip")
    {
        // The destination is looked up through the same hook under a second id. Without it there
        // is no path to show, so the frame stays empty.
        const auto to = overlay.getControlBounds ("placeclip.to");

        if (to.isEmpty())
            return frame;

        pressed = demoInside (c, 0.5, 2.2);
        at += (to.getCentre() - centre) * (float) smoothStep (demoProgress (c, 0.5, 2.2));
        fadeFrom = 2.5;
    }
    else
    {
        // The pointer comes in from the lower right unless that would start within 20 units of the
        // overlay's right edge. At scale 1 and width 800, a centre at 720 fails the test (780
        // against 790), so it comes from the left.
        const bool toRight = (float) overlay.getWidth() - 20.0f * s > centre.x + 70.0f * s;
        const float k = 1.0f - (float) smoothStep (demoProgress (c, 0.0, 0.8));
        at += juce::Point<float> ((toRight ? 70.0f : -70.0f) * s, 46.0f * s) * k;
        pressed = demoInside (c, 0.8, 0.95);
        ripple = demoRipple (c, 0.8, 1.1);
        fadeFrom = 1.7;
    }

    frame.x = at.x;
    frame.y = at.y;
    frame.pressed = pressed;
    frame.clickRipple = ripple;
    frame.label = step.keyHint;
    frame.pointerKind = (int) PointerKind::arrow;
    // The fade-out follows the loop time and repeats; the fade-in follows the total time and
    // happens once. At 0.375 s the opacity is 0.4, half of the 0.8 peak.
    frame.alpha = (float) (0.8 * demoFade (c, fadeFrom) * std::min (elapsedSeconds / 0.75, 1.0));
    return frame;
}

juce::Rectangle<float> LessonDemos::demoTargetBounds (const TutorialOverlay& overlay)
{
    const auto* step = demoCurrentStep (overlay);

    if (step == nullptr || overlay.lessonDone)
        return {};

    if (step->id == "place")
    {
        if (overlay.beatToX == nullptr || overlay.pitchToY == nullptr)
            return {};

        const float rowH = demoRowHeight (overlay);
        const float left = overlay.beatToX (0.0);
        // Spans beats 0 to 4 and one row centred on the base pitch, with a margin of 3 pixels on
        // each side.
        return { left - 3.0f, overlay.pitchToY (overlay.demoBasePitch) - rowH * 0.5f - 3.0f,
                 overlay.beatToX (4.0) - left + 6.0f, rowH + 6.0f };
    }

    if (step->anchoredToControl && overlay.getControlBounds != nullptr)
    {
        const auto r = overlay.getControlBounds (step->id);
        // An empty rectangle must be returned as it is, because expanding it would produce a real
        // area where there is no control.
        return r.isEmpty() ? juce::Rectangle<float>() : r.expanded (6.0f * getLessonScale());
    }

    return {};
}

DemoFrame LessonDemos::computeDemoFrame (const TutorialOverlay& overlay, double nowMs, juce::Point<float> mouse)
{
    const auto* step = demoCurrentStep (overlay);

    if (step == nullptr || overlay.lessonDone || overlay.welcomeMode || overlay.catalogueMode
        || overlay.beatToX == nullptr || overlay.pitchToY == nullptr)
        return {};

    // Negative during the opening delay. The negated test that follows also turns away NaN, which
    // a plain e < 0 would let through.
    const double e = (nowMs - overlay.stepStartMs) / 1000.0 - 0.35;

    // The ghost never competes with the user's own pointer
    if (! (e >= 0.0) || overlay.mouseButtonDown || nowMs - overlay.lastMouseDownMs < 1000.0)
        return {};

    if (demoHasNoGhost (*step))
        return {};

    // Branches off before the anchor lookup, so control steps need no focused note.
    if (step->anchoredToControl)
        return computeControlDemo (overlay, *step, e);

    // The reach of 36 scaled units makes the pencil vanish as the user's pointer approaches the
    // cell, before it enters.
    if (step->id == "place" && demoTargetBounds (overlay).expanded (36.0f * getLessonScale()).contains (mouse))
        return {};

    double g = 0.0, f = 0.0;

    if (! demoAnchor (overlay, *step, g, f))
        return {};

    const double period = step->demoSeconds > 0.05 ? step->demoSeconds : 3.2;
    const double c = std::fmod (e, period);
    const double fadeIn = std::min (e / 0.75, 1.0);
    const auto pose = demoRollPose (overlay, *step, c, g, f);

    DemoFrame frame;
    // Converting to pixels only now makes the pointer follow scrolling and zooming, since the pose
    // is held in beats and pitch.
    frame.x = overlay.beatToX (pose.beat);
    frame.y = overlay.pitchToY (pose.pitch);
    frame.alpha = (float) (0.75 * demoFade (c, pose.fadeFrom) * fadeIn);
    frame.pressed = pose.pressed;
    frame.clickRipple = pose.ripple;
    frame.label = pose.keepLabel ? step->keyHint : pose.label;
    frame.pointerKind = pose.kind;
    frame.gestureTime = pose.gestureTime;
    frame.showGhostNote = pose.ghost;
    frame.ghostBeatOffset = pose.ghostBeat;
    frame.ghostPitchOffset = pose.ghostPitch;
    frame.showSelectionBox = pose.box;
    frame.selectionStartBeat = pose.boxBeat;
    frame.selectionStartPitch = pose.boxPitch;
    return frame;
}

juce::Rectangle<int> LessonDemos::tickDemo (TutorialOverlay& overlay, double nowMs, juce::Point<float> mouse)
{
    const auto frame = computeDemoFrame (overlay, nowMs, mouse);
    const auto area = getFrameArea (overlay, frame);
    juce::Rectangle<float> dirty;

    // The list holds copies of the rectangles. The previous area is included so that the old
    // pointer is cleared even when the new frame is empty.
    for (const auto& part : { overlay.demoDirtyBounds, area, demoTargetBounds (overlay) })
    {
        // Skipping is needed before the growth by 4 pixels, which would turn an empty rectangle
        // into an 8 by 8 one.
        if (part.isEmpty())
            continue;

        dirty = dirty.isEmpty() ? part.expanded (4.0f) : dirty.getUnion (part.expanded (4.0f));
    }

    // Stored only after the union has used the old value, and without the margin, which the next
    // tick adds itself.
    overlay.demoDirtyBounds = area;
    // Rounds outwards, so pixels that are only partly covered are repainted too.
    return dirty.getSmallestIntegerContainer();
}

} // namespace velmora::ui
