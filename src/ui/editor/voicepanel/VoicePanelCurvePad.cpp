/*
 * Edits response curves by mouse and connects the voice panel's pads to the engine. A pad holds
 * points in x order, each with a bend for the segment to its right. An edit changes the points and
 * calls publish(), which copies them to the bound list and hands a sampled table to
 * onCurveChanged. setUpCurvePads() supplies those callbacks and must run before bindCurvePads(),
 * because binding a stored shape publishes it at once. A timer feeds the live input level to the
 * display.
 */
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Maps 0..1 onto 0..1 with both ends fixed, so neighbouring segments still meet. At t = 0.5 a bend
// of 1 gives 0.5 to the power 4, or 0.0625, and a bend of -1 gives 0.9375.
float VoiceSettingsComponent::bendShape (float t, float bend) noexcept
{
    if (std::abs (bend) < 0.001f)
        return t;

    const float k = 3.0f * std::abs (bend) + 1.0f;
    return bend > 0.0f ? std::pow (t, k) : 1.0f - std::pow (1.0f - t, k);
}

VoiceSettingsComponent::CurvePad::CurvePad()
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

    for (int i = 0; i < 5; ++i)
        points.push_back ({ line[i], line[i], 0.0f });

    // The level display ticks every 50 ms, 20 times a second.
    startTimer (50);
}

VoiceSettingsComponent::CurvePad::~CurvePad() { stopTimer(); }

// Replaces the whole shape, whatever its point count, with five points and straight segments. The
// xs must rise, since evaluate() searches them in order.
void VoiceSettingsComponent::CurvePad::setPoints (const float (&xs)[5], const float (&ys)[5])
{
    points.clear();

    for (int i = 0; i < 5; ++i)
        points.push_back ({ xs[i], ys[i], 0.0f });

    publish();
    repaint();
}

void VoiceSettingsComponent::CurvePad::resetToDefault()
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    setPoints (line, line);
}

// The pad keeps the pointer and publish() writes through it, so the list must outlive its use here
// or be unbound with null.
void VoiceSettingsComponent::CurvePad::bindPoints (std::vector<CurvePadPoint>* list)
{
    boundPoints = list;

    if (list == nullptr)
        return;

    // An empty list is only filled with the pad's present shape; onCurveChanged is not called on
    // this path.
    if (list->empty())
    {
        *list = points;
        return;
    }

    // A stored shape is kept only when it is one the pad can hold: 2 to 12 points
    if (list->size() >= 2 && list->size() <= 12)
        points = *list;
    else
        *list = points;

    publish();
    repaint();
}

// Finds the segment holding x and blends its ends. On the default diagonal x = 0.6 falls in the
// segment from 0.5 to 0.75, so t is 0.4 and the result 0.6; a bend of 1 there would give about
// 0.506.
float VoiceSettingsComponent::CurvePad::evaluate (float x) const noexcept
{
    const int n = (int) points.size();

    if (n < 2)
        return x;

    const float a = juce::jlimit (0.0f, 1.0f, x);
    int i = 0;

    // The search stops at the last segment, so an input right of the last point has t limited to 1
    // and returns that point's y.
    while (i < n - 2 && a > points[(size_t) i + 1].x)
        ++i;

    const auto& p = points[(size_t) i];
    const auto& q = points[(size_t) i + 1];
    // The floor on the width prevents a division by zero when two points share an x.
    const float t = juce::jlimit (0.0f, 1.0f, (a - p.x) / std::max (q.x - p.x, 0.0001f));
    return p.y + (q.y - p.y) * bendShape (t, p.bend);
}

void VoiceSettingsComponent::CurvePad::publish()
{
    // The bound list is updated even when no onCurveChanged is set.
    if (boundPoints != nullptr)
        *boundPoints = points;

    if (! onCurveChanged)
        return;

    float table[tableSize];

    // Entry i holds the curve at input i / 32, so entry 8 is the value at 0.25. The table lives on
    // the stack, so the receiver must not keep the pointer after the call.
    for (int i = 0; i < tableSize; ++i)
        table[i] = points.size() < 2 ? (float) i / 32.0f : evaluate ((float) i / 32.0f);

    onCurveChanged (table, tableSize);
}

// Returns the first input whose output reaches y, even if the curve falls again later. On the
// diagonal y = 0.3 is crossed in step 39, 0.4 of the way in, giving 38.4 / 128 = 0.3. A y at or
// below the start returns 0, one that is never reached returns 1.
float VoiceSettingsComponent::CurvePad::inputForOutput (float y) const noexcept
{
    // Stepped along the input in 128 steps, interpolated inside the step that crosses y
    float previous = evaluate (0.0f);

    if (y <= previous)
        return 0.0f;

    for (int step = 1; step <= 128; ++step)
    {
        const float current = evaluate ((float) step / 128.0f);

        if (y <= current)
        {
            const float within = current - previous > 1.0e-6f ? (y - previous) / (current - previous) : 0.0f;
            return ((float) (step - 1) + within) / 128.0f;
        }

        previous = current;
    }

    return 1.0f;
}

//==============================================================================
juce::Rectangle<float> VoiceSettingsComponent::CurvePad::plotArea() const noexcept
{
    const float width = (float) getWidth();
    // The lower strip of 9 pixels stays outside the plot. Taking the smaller of strip and size
    // keeps the area from going negative on a tiny pad.
    float x0 = 0.0f, w = width, h = (float) getHeight() - std::min ((float) getHeight(), 9.0f);

    // Titles take 11 more pixels below and 12 at the left: a 200 by 100 pad leaves a plot of 188
    // by 80 starting at x 12.
    if (showAxisTitles)
    {
        h -= std::min (h, 11.0f);
        x0 = std::min (width, 12.0f);
        w = width - x0;
    }

    return { x0, 0.0f, w, h };
}

// Keeps a margin of 6 pixels inside the plot and turns y over, since screen y grows downwards. In
// a plot 80 high, y = 1 lies at pixel 6 and y = 0 at pixel 74.
juce::Point<float> VoiceSettingsComponent::CurvePad::toScreen (float x, float y) const noexcept
{
    const auto plot = plotArea();
    return { (plot.getWidth() - 12.0f) * x + plot.getX() + 6.0f,
             plot.getHeight() - 6.0f - (plot.getHeight() - 12.0f) * y };
}

float VoiceSettingsComponent::CurvePad::xFromScreen (float px) const noexcept
{
    const auto plot = plotArea();
    const float span = plot.getWidth() - 12.0f;
    // The inverse of toScreen(), limited to 0..1 so a drag outside the plot stops at its edge. A
    // plot no wider than its margins returns 0 instead of dividing by zero.
    return span > 0.0f ? juce::jlimit (0.0f, 1.0f, (px - plot.getX() - 6.0f) / span) : 0.0f;
}

float VoiceSettingsComponent::CurvePad::yFromScreen (float py) const noexcept
{
    const auto plot = plotArea();
    const float span = plot.getHeight() - 12.0f;
    return span > 0.0f ? juce::jlimit (0.0f, 1.0f, (plot.getHeight() - 6.0f - py) / span) : 0.0f;
}

int VoiceSettingsComponent::CurvePad::nearestPoint (juce::Point<float> pos, float radius) const noexcept
{
    int nearest = -1;
    // Distances are compared squared, which saves the root. The comparison is strict: a point
    // exactly at the radius is missed, and of two equally near the first wins.
    float best = radius * radius;

    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto& p = points[(size_t) i];
        const float d = toScreen (p.x, p.y).getDistanceSquaredFrom (pos);

        if (d < best)
        {
            best = d;
            nearest = i;
        }
    }

    return nearest;
}

// The handle sits on the curve, halfway along the segment in x. The segment index must be below
// the last point's, as the next point is read too.
juce::Point<float> VoiceSettingsComponent::CurvePad::bendHandle (int segment) const noexcept
{
    const auto& p = points[(size_t) segment];
    const auto& q = points[(size_t) segment + 1];
    return toScreen ((p.x + q.x) * 0.5f, p.y + (q.y - p.y) * bendShape (0.5f, p.bend));
}

int VoiceSettingsComponent::CurvePad::nearestBendHandle (juce::Point<float> pos, float radius) const noexcept
{
    int nearest = -1;
    float best = radius * radius;

    // The last point starts no segment, so its bend has no handle.
    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        const float d = bendHandle (i).getDistanceSquaredFrom (pos);

        if (d < best)
        {
            best = d;
            nearest = i;
        }
    }

    return nearest;
}

juce::Rectangle<float> VoiceSettingsComponent::CurvePad::snapToggleBox() const noexcept
{
    const auto plot = plotArea();
    return { (float) getWidth() - 34.0f, plot.getHeight() - 14.0f, 32.0f, 12.0f };
}

// Calls getThreshold without a check; mouseDown() asks hasThresholds() first.
float VoiceSettingsComponent::CurvePad::thresholdLineY (int i) const
{
    return toScreen (0.0f, juce::jlimit (0.0f, 1.0f, getThreshold (i))).y;
}

//==============================================================================
void VoiceSettingsComponent::CurvePad::moveDraggedPoint (juce::Point<float> pos)
{
    if (draggedPoint < 0 || draggedPoint >= (int) points.size())
        return;

    // A copy, so that the comparison at the end sees whether the drag changed anything.
    const auto before = points[(size_t) draggedPoint];
    auto& p = points[(size_t) draggedPoint];
    p.y = yFromScreen (pos.y);

    // End points keep their x; inner ones snap to eighths but stay 0.02 clear of their neighbours
    if (draggedPoint > 0 && draggedPoint < (int) points.size() - 1)
    {
        float x = xFromScreen (pos.x);

        if (snapToGrid)
            x = std::round (x * 8.0f) / 8.0f;

        // The gap is applied after snapping, so a point may rest off the grid: with a neighbour at
        // 0.5 on its left, a snap to 0.5 becomes 0.52. If the neighbours are less than 0.04 apart
        // there is no room and x stays as it is.
        const float lowest = points[(size_t) draggedPoint - 1].x + 0.02f;
        const float highest = points[(size_t) draggedPoint + 1].x - 0.02f;

        if (lowest <= highest)
            p.x = juce::jlimit (lowest, highest, x);
    }

    // Mouse moves that leave the point in place neither rebuild the table nor repaint.
    if (p.x != before.x || p.y != before.y)
    {
        publish();
        repaint();
    }
}

// The order of the tests decides what a click grabs where targets overlap: snap box, right click,
// threshold label, point, bend handle, threshold line and last the nearest point at any distance.
void VoiceSettingsComponent::CurvePad::mouseDown (const juce::MouseEvent& e)
{
    draggedThreshold = draggedPoint = draggedBendSegment = -1;
    const auto pos = e.position;

    if (snapToggleBox().contains (pos))
    {
        snapToGrid = ! snapToGrid;
        repaint();
        return;
    }

    if (e.mods.isPopupMenu())
    {
        // Only inner points can go; elsewhere a right click straightens the segment under it
        if (const int i = nearestPoint (pos, 9.0f); i > 0 && i < (int) points.size() - 1)
        {
            points.erase (points.begin() + i);
            publish();
            repaint();
        }
        else if (const int segment = nearestBendHandle (pos, 12.0f);
                 segment >= 0 && points[(size_t) segment].bend != 0.0f)
        {
            points[(size_t) segment].bend = 0.0f;
            publish();
            repaint();
        }

        return;
    }

    if (hasThresholds())
        for (int i = 0; i < 2; ++i)
            if (thresholdLabelBoxes[(size_t) i].contains (pos))
            {
                draggedThreshold = i;
                return;
            }

    draggedPoint = nearestPoint (pos, 9.0f);

    if (draggedPoint < 0)
    {
        if (const int segment = nearestBendHandle (pos, 8.0f); segment >= 0)
        {
            draggedBendSegment = segment;
            // The drag is measured from these start values instead of adding up small steps, so
            // returning the mouse restores the old bend.
            bendAtDragStart = points[(size_t) segment].bend;
            mouseYAtDragStart = pos.y;
            return;
        }

        if (hasThresholds())
            for (int i = 0; i < 2; ++i)
                if (std::abs (pos.y - thresholdLineY (i)) <= 5.0f)
                {
                    draggedThreshold = i;
                    return;
                }

        // The huge radius accepts a point at any distance, so a click on empty ground grabs the
        // nearest one, and the call below moves it there at once.
        draggedPoint = nearestPoint (pos, std::numeric_limits<float>::max() / 4.0f);
    }

    moveDraggedPoint (pos);
}

void VoiceSettingsComponent::CurvePad::mouseDrag (const juce::MouseEvent& e)
{
    // A grabbed threshold takes the whole drag, even without a setter, so no point moves along
    // with it.
    if (draggedThreshold >= 0)
    {
        if (setThreshold)
        {
            setThreshold (draggedThreshold, yFromScreen (e.position.y));
            repaint();
        }

        return;
    }

    if (draggedBendSegment >= 0 && draggedBendSegment + 1 < (int) points.size())
    {
        // 70 pixels of travel is a full bend; the diamond follows the mouse on rising and falling segments
        auto& p = points[(size_t) draggedBendSegment];
        // A positive bend pulls a rising segment down but holds a falling one up, so the sign
        // follows the slope. From a bend of 0, 35 pixels down gives 0.5 on a rising segment and
        // -0.5 on a falling one.
        const float direction = points[(size_t) draggedBendSegment + 1].y >= p.y ? 1.0f : -1.0f;
        const float bend =
            juce::jlimit (-1.0f, 1.0f, bendAtDragStart + (e.position.y - mouseYAtDragStart) * direction / 70.0f);

        if (bend != p.bend)
        {
            p.bend = bend;
            publish();
            repaint();
        }

        return;
    }

    moveDraggedPoint (e.position);
}

void VoiceSettingsComponent::CurvePad::mouseUp (const juce::MouseEvent&)
{
    draggedThreshold = draggedPoint = draggedBendSegment = -1;
}

void VoiceSettingsComponent::CurvePad::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;

    const auto pos = e.position;

    // On a point: back onto the diagonal, straight
    if (const int i = nearestPoint (pos, 9.0f); i >= 0)
    {
        // The bend belongs to the segment right of the point, so only that side is straightened;
        // the left one keeps its bend.
        auto& p = points[(size_t) i];

        if (p.y != p.x || p.bend != 0.0f)
        {
            p.y = p.x;
            p.bend = 0.0f;
            publish();
            repaint();
        }

        return;
    }

    // A full pad takes no more points, and with fewer than two there is no segment to insert into.
    if ((int) points.size() >= maxPoints || points.size() < 2)
        return;

    // Inserted where it keeps the list in x order (a click on a point's x lands right after it), never before
    // the first point or after the last
    const float x = juce::jlimit (points.front().x, points.back().x, xFromScreen (pos.x));
    // The new point starts with a straight segment to its right, while the part to its left keeps
    // the bend of the segment it splits.
    const CurvePadPoint added { x, yFromScreen (pos.y), 0.0f };
    // With points at 0, 0.25, 0.5, 0.75 and 1, a click at x = 0.5 passes the points at 0.25 and
    // 0.5 and is inserted at index 3.
    int at = 1;

    while (at < (int) points.size() - 1 && points[(size_t) at].x <= added.x)
        ++at;

    points.insert (points.begin() + at, added);
    draggedPoint = at;
    publish();
    repaint();
}

void VoiceSettingsComponent::CurvePad::timerCallback()
{
    // Without a level source, or while the pad is not on screen, nothing is drawn and peakLevel
    // keeps its last value.
    if (! getInputLevel || ! isShowing())
        return;

    // The peak rises at once and loses 6 percent per tick, so from 1.0 it falls to about 0.54 in
    // ten ticks, half a second.
    peakLevel = std::max (peakLevel * 0.94f, juce::jlimit (0.0f, 1.0f, getInputLevel()));
    repaint();
}

//==============================================================================
namespace
{
/** A level (linear) on a pad's 0..1 scale: -60 dB at the bottom, 0 dB at the top. */
float padValueOfLevel (float level) noexcept
{
    // Zero and negative levels are caught first because they have no logarithm. A level of 0.1 is
    // -20 dB and lands at about 0.67.
    return level <= 0.0f ? 0.0f : (std::max (20.0f * std::log10 (level), -60.0f) + 60.0f) / 60.0f;
}

/** The pad data record (VoicePanelState::curves) of each route's pad, by route index. */
constexpr int routeCurveRecord[11] { 1, 2, 5, 4, 3, 6, 7, 8, 9, 10, 11 };
} // namespace

void VoiceSettingsComponent::setUpCurvePads()
{
    auto& in = inputCurvePad;
    in.showAxisTitles = true;
    in.onCurveChanged = [this] (const float* values, int n) { context.recorder().publishInputCurve (values, n); };
    in.getInputLevel = [this] { return padValueOfLevel (std::max (context.recorder().getInputLevel(), 0.001f)); };
    // Threshold 0 is the tracker's gateOn and 1 its gateOff, both linear levels converted to the
    // pad's dB scale.
    in.getThreshold = [this] (int i)
    { return padValueOfLevel (i == 0 ? context.tracker().gateOn.load() : context.tracker().gateOff.load()); };
    // The pad's height goes back to dB, 0.5 giving -30, and is set on the INPUT tab's knob with
    // notification, so the knob's own handler runs.
    in.setThreshold = [this] (int i, float x)
    { (i == 0 ? inputPart.noteOnKnob : inputPart.noteOffKnob).setValue (x * 60.0 - 60.0, juce::sendNotificationSync); };
    addChildComponent (in);

    for (int k = 0; k < (int) routeCurvePads.size(); ++k)
    {
        auto& pad = routeCurvePads[(size_t) k];
        // k is captured by value, so each pad keeps its own route after the loop has moved on.
        pad.onCurveChanged = [this, k] (const float* values, int n)
        { context.tracker().publishCurveTable (k, values, n); };
        pad.getInputLevel = [this, k] { return context.tracker().getRoutes().getRouteInput (k); };

        // The routes that hold their value between notes show it
        if (k <= 7)
        {
            // A negative current note means that no note sounds, which is when the held output is
            // shown.
            pad.isHoldActive = [this] { return context.tracker().getCurrentNote() < 0; };
            pad.getHoldLevel = [this, k] { return context.tracker().getRoutes().getRouteOutput (k); };
        }

        addChildComponent (pad);
    }
}

void VoiceSettingsComponent::bindCurvePads()
{
    // The pads keep the addresses of these lists, so the records must not be moved or resized
    // while the pads are bound.
    auto& curves = context.panelState().curves;
    inputCurvePad.bindPoints (&curves[0]);
    inputCurvePad.setComponentID ("voice.input_curve");

    // In the order of the pad records: Loud, Mouth, Noise, Tongue, Jaw, Pitch, Growl, Reso, Bend, Clip, Punch
    for (int record = 1; record < (int) curves.size(); ++record)
        for (int k = 0; k < (int) routeCurvePads.size(); ++k)
            if (routeCurveRecord[k] == record)
                routeCurvePads[(size_t) k].bindPoints (&curves[(size_t) record]);
}

void VoiceSettingsComponent::applyCurvePreset()
{
    static const float xs[6][5] { { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.125f, 0.5f, 0.75f, 1.0f },
                                  { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f },
                                  { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } };
    static const float ys[6][5] { { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f },   { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f },
                                  { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f },     { 0.0f, 0.38f, 0.6f, 0.78f, 0.92f },
                                  { 0.0f, 0.52f, 0.72f, 0.85f, 0.94f }, { 0.0f, 0.04f, 0.3f, 0.72f, 1.0f } };
    // Box ids start at 1. With nothing selected the id is 0, and the limit turns the resulting -1
    // into the first preset, the straight diagonal.
    const int i = juce::jlimit (0, 5, inputPart.curvePresetBox.getSelectedId() - 1);
    // Added points and bends are lost here, and the preset also replaces the stored shape through
    // the bound list.
    inputCurvePad.setPoints (xs[i], ys[i]);
}

} // namespace velmora::ui
