/*
 * Edits a curve of time/value points with the mouse, inside a view that can be zoomed and panned.
 * A press is offered in turn to the overlays, the bezier pull, point removal, the handles, the
 * ends badge and the existing points; a left press that none of them takes adds a point. The press
 * fills the drag and hold state that mouseDrag, the timer and mouseUp work from, with
 * selectedIndex naming the point in hand. Pixels and curve units are converted through the view
 * and the margins in the settings. Edits to the points end in onChange, changes of the view in
 * onViewChanged.
 */
#include "ui/tools/shapes/WaveformCanvas.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapeEdits.h"

#include <algorithm>
#include <cmath>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 holdDelayMs = 400;

float distance (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b); }
} // namespace

//==============================================================================
WaveformCanvas::HintFader::HintFader (std::function<void()> step)
    : callback (std::make_unique<std::function<void()>> (std::move (step)))
{
}

WaveformCanvas::HintFader::~HintFader()
{
    // The timer stops before the callback is released, so no tick can come in between.
    stopTimer();
    callback.reset();
}

void WaveformCanvas::HintFader::timerCallback()
{
    if (callback != nullptr && *callback)
        (*callback)();
}

//==============================================================================
WaveformCanvas::WaveformCanvas()
    : points (makeDefaultSineShape())
    , fader ([this] { fadeHintStep(); })
{
    settings.curveColour = getThemeManager().getAccentColour();
}

WaveformCanvas::~WaveformCanvas() { stopTimer(); }

void WaveformCanvas::setPoints (CurvePointList newPoints)
{
    // The selection and the drag refer to positions in the old list, so both are dropped with it.
    // onChange fires here too, so a handler that calls setPoints would call itself again.
    points = std::move (newPoints);
    selectedIndex = -1;
    drag = {};
    repaint();
    changed();
}

void WaveformCanvas::changed()
{
    if (onChange)
        onChange();
}

bool WaveformCanvas::validSelection() const noexcept
{
    return selectedIndex >= 0 && selectedIndex < (int) points.size();
}

bool WaveformCanvas::snapping (const juce::ModifierKeys& mods) const noexcept
{
    // Shift reverses the default: it turns snapping on when snapByDefault is off, and off when it
    // is on.
    return mods.isShiftDown() != settings.snapByDefault;
}

//==============================================================================
double WaveformCanvas::visibleTimeSpan() const noexcept { return (2.0 * settings.timeMargin + 1.0) / view.zoomX; }

double WaveformCanvas::visibleValueSpan() const noexcept
{
    // A range of -1..1 with a valueMargin of 0.1 shows 2.4 units at zoom 1 and 1.2 at zoom 2. The
    // zoom is a divisor here, and zoomAround keeps it at 0.25 or more.
    return (2.0 * settings.valueMargin + 1.0) * (settings.valueMax - settings.valueMin) / view.zoomY;
}

float WaveformCanvas::timeToX (double t, juce::Rectangle<float> r) const
{
    // Mirroring happens before pan and zoom, which therefore work in display order. With no margin
    // or pan, t 0.25 on a width of 400 is x 100, or x 300 when mirrored.
    const double d = settings.mirrorTime ? 1.0 - t : t;
    return (float) (r.getX() + (d - (view.panX - settings.timeMargin)) / visibleTimeSpan() * r.getWidth());
}

float WaveformCanvas::valueToY (double value, juce::Rectangle<float> r) const
{
    const double range = settings.valueMax - settings.valueMin;
    const double bottom = settings.valueMin - settings.valueMargin * range + view.panY;
    const double h = r.getHeight();
    // The curve uses the middle 90% of the height. For -1..1 with no margin or pan and a height of
    // 100, the value 1 is at y 5 and -1 at y 95.
    return (float) (r.getY() + h - (value - bottom) / visibleValueSpan() * 0.9 * h - 0.05 * h);
}

double WaveformCanvas::xToTime (float x, juce::Rectangle<float> r) const
{
    // The inverse of timeToX. An empty area would divide by zero, so it gives 0; otherwise the
    // result can lie outside 0..1 and callers clamp it.
    if (r.getWidth() <= 0.0f)
        return 0.0;

    const double d = (x - r.getX()) / r.getWidth() * visibleTimeSpan() + view.panX - settings.timeMargin;
    return settings.mirrorTime ? 1.0 - d : d;
}

double WaveformCanvas::yToValue (float y, juce::Rectangle<float> r) const
{
    if (r.getHeight() <= 0.0f)
        return settings.valueMin;

    const double range = settings.valueMax - settings.valueMin;
    const double h = r.getHeight();
    // Undoes valueToY, including its 5% strip at the bottom and its 90% scale, so the two must
    // change together. The result isn't limited to the value range.
    const double fromBottom = (r.getY() + h - 0.05 * h - y) / (0.9 * h);
    return fromBottom * visibleValueSpan() + settings.valueMin - settings.valueMargin * range + view.panY;
}

void WaveformCanvas::clampPan()
{
    const double range = settings.valueMax - settings.valueMin;
    const double w = visibleTimeSpan();
    const double h = visibleValueSpan();

    const double lowStart = -settings.timeMargin - 0.75 / view.zoomX;
    // With no margin, panX may run from -0.75 to 0.75 at zoom 1, and from -0.375 to 0.875 at zoom
    // 2. Wide margins on a zoomed-out view could put the upper limit below the lower one, and
    // std::clamp needs them in order, hence the max.
    const double highStart = std::max (lowStart, settings.timeMargin + 1.0 - w + 0.75 / view.zoomX);
    view.panX = std::clamp (view.panX - settings.timeMargin, lowStart, highStart) + settings.timeMargin;

    const double bottomAtRest = settings.valueMin - settings.valueMargin * range;
    const double lowBottom = bottomAtRest - range / view.zoomY;
    const double highBottom =
        std::max (lowBottom, settings.valueMax + settings.valueMargin * range - h + range / view.zoomY);
    // The pan is stored as an offset from the resting position, so the limits are applied to the
    // visible bottom edge and the offset is taken out again.
    view.panY = std::clamp (bottomAtRest + view.panY, lowBottom, highBottom) - bottomAtRest;
}

void WaveformCanvas::resetView()
{
    view.zoomX = view.zoomY = 1.0;
    view.panX = view.panY = 0.0;
    repaint();

    if (onViewChanged)
        onViewChanged();
}

bool WaveformCanvas::isDefaultView() const noexcept
{
    // Exact comparison works because zoomAround sets a zoom close to 1 to exactly 1 and tiny pans
    // to exactly 0.
    return view.zoomX == 1.0 && view.zoomY == 1.0 && view.panX == 0.0 && view.panY == 0.0;
}

void WaveformCanvas::zoomAround (juce::Point<float> position, double factor, bool zoomTime, bool zoomValues)
{
    // Keeps the curve spot under position where it is, unless clampPan has to move it. An empty
    // canvas or a factor that isn't a positive finite number would spoil the divisions below, so
    // such calls change nothing.
    if (getWidth() <= 0 || getHeight() <= 0 || ! std::isfinite (factor) || factor <= 0.0)
        return;

    const auto r = getLocalBounds().toFloat();
    // Both coordinates are read before the zoom changes. The time is worked out here rather than
    // with xToTime because the pan needs the display position, without mirrorTime applied.
    const double displayTime =
        (position.x - r.getX()) / r.getWidth() * visibleTimeSpan() + view.panX - settings.timeMargin;
    const double value = yToValue (position.y, r);

    const auto zoomed = [factor] (double zoom)
    {
        const double z = std::clamp (zoom * factor, 0.25, 8.0);
        // Rounding can leave a zoom slightly off 1 after zooming in by 1.5 and out by 2/3, so
        // values within 0.001 of 1 become exactly 1.
        return std::abs (z - 1.0) < 0.001 ? 1.0 : z;
    };

    if (zoomTime)
        view.zoomX = zoomed (view.zoomX);

    if (zoomValues)
        view.zoomY = zoomed (view.zoomY);

    const double range = settings.valueMax - settings.valueMin;
    // Solves for the pan that puts the old time back under the pointer. With no margin, at x 100
    // of 400, going from zoom 1 to 2 gives 0.25 - 0.25 * 0.5 = 0.125.
    view.panX = displayTime - (position.x - r.getX()) / r.getWidth() * visibleTimeSpan() + settings.timeMargin;
    const double fromBottom = (r.getY() + r.getHeight() * 0.95 - position.y) / (0.9 * r.getHeight());
    view.panY = value - fromBottom * visibleValueSpan() - (settings.valueMin - settings.valueMargin * range);

    // With panning off, no pan gesture could centre the curve again, so returning to zoom 1 does
    // it.
    if (view.zoomX == 1.0 && view.zoomY == 1.0 && ! settings.panEnabled)
        view.panX = view.panY = 0.0;

    clampPan();

    if (std::abs (view.panX) < 1e-9)
        view.panX = 0.0;

    if (std::abs (view.panY) < 1e-9)
        view.panY = 0.0;

    repaint();

    if (onViewChanged)
        onViewChanged();
}

double WaveformCanvas::snapValue (double v) const
{
    double snapped;

    if (settings.valueSnapStep > 0.0)
    {
        // These steps count from 0, while the divisions below count from valueMin.
        snapped = std::round (v / settings.valueSnapStep) * settings.valueSnapStep;
    }
    else
    {
        const int n = settings.valueDivisions < 2 ? 1 : settings.valueDivisions;
        const double step = (settings.valueMax - settings.valueMin) / n;
        // Four divisions of -1..1 give a step of 0.5, so 0.3 goes to 0.5. Fewer than two divisions
        // leave just the two limits, and an empty range keeps v, which avoids dividing by zero.
        snapped = step > 0.0 ? std::round ((v - settings.valueMin) / step) * step + settings.valueMin : v;
    }

    return std::clamp (snapped, settings.valueMin, settings.valueMax);
}

double WaveformCanvas::snapTime (double t) const
{
    const int n = settings.timeDivisions < 2 ? 1 : settings.timeDivisions;
    // With 8 divisions, 0.3 goes to 0.25. The result isn't limited to 0..1; callers do that.
    return std::round (t * n) / n;
}

//==============================================================================
void WaveformCanvas::invert()
{
    shapeedits::invert (points, settings.valueMin, settings.valueMax);
    repaint();
    changed();
}

void WaveformCanvas::mirror()
{
    shapeedits::mirror (points);
    selectedIndex = -1;
    repaint();
    changed();
}

void WaveformCanvas::nudge (double fraction)
{
    // When the edit reports no change, the selection stays and nothing is repainted or reported.
    if (! shapeedits::nudge (points, fraction))
        return;

    selectedIndex = -1;
    repaint();
    changed();
}

//==============================================================================
juce::Point<float> WaveformCanvas::pointPosition (const CurvePoint& p) const
{
    const auto r = getLocalBounds().toFloat();
    return { timeToX (p.t, r), valueToY (p.value, r) };
}

juce::Point<float> WaveformCanvas::handleTip (const CurvePoint& p, int side) const
{
    const auto r = getLocalBounds().toFloat();
    const double hx = side > 0 ? p.outX() : p.inX();
    const double hy = side > 0 ? p.outY() : p.inY();
    // Handles are stored as offsets from their point in time and value, so the tips spread apart
    // as the view zooms in. A positive side means the out handle, any other the in handle.
    return { timeToX (p.t + hx, r), valueToY (p.value + hy, r) };
}

int WaveformCanvas::overlayAt (juce::Point<float> position) const
{
    if (overlay.gesturesBadge.contains (position))
        return 1;

    if (overlay.zoomOut.contains (position))
        return 2;

    if (overlay.zoomIn.contains (position))
        return 3;

    if (overlay.fit.contains (position))
        return 4;

    return 0;
}

juce::String WaveformCanvas::getZoomLabel() const
{
    const auto x = juce::String (view.zoomX, 1);
    const auto y = juce::String (view.zoomY, 1);
    // The rounded texts are compared, so zooms of 1.51 and 1.54 show as one 1.5, while 2 and 1
    // show as "2.0 | 1.0".
    return (x == y ? x : x + " | " + y) + juce::String::fromUTF8 ("\xc3\x97");
}

juce::String WaveformCanvas::getGesturesText() const
{
    auto text = settings.hintText;

    if (settings.zoomEnabled || settings.panEnabled)
    {
        juce::StringArray parts;

        if (settings.zoomEnabled)
            parts.add ("Ctrl+scroll: zoom"); // Linux delivers no pinch; Ctrl is the command key here

        if (settings.panEnabled)
            parts.add ("Scroll / middle-drag: pan");

        text << "\n" << parts.joinIntoString ("  |  ");
    }

    return text + "\nHandle: hold = break / join  |  double-click = remove  |  Shift = lock axis";
}

juce::uint32 WaveformCanvas::getCurveColour() const
{
    return settings.themed ? getThemeManager().darkenForLightTheme (settings.curveColour) : settings.curveColour;
}

juce::String WaveformCanvas::getTooltip()
{
    const auto position = getMouseXYRelative().toFloat();

    // The emptiness test comes first because expanding an empty rectangle by 4 would create an
    // area that can be hit.
    if (! overlay.endsBadge.isEmpty() && overlay.endsBadge.expanded (4.0f).contains (position))
    {
        if (settings.endsTriState && settings.endsLinked && settings.endsThirdState)
            return settings.endsTooltipThird;

        return settings.endsLinked ? settings.endsTooltipOn : settings.endsTooltipOff;
    }

    if (overlay.gesturesBadge.contains (position))
        return overlay.panelOpen ? juce::String() : juce::String ("Click for the gestures");

    if (overlay.fit.contains (position))
        return "Fit: zoom 1x, centred";

    if (overlay.zoomOut.contains (position) || overlay.zoomIn.contains (position)
        || overlay.zoomReadout.contains (position))
        return "Zoom - Ctrl + scroll (Ctrl+Alt: time only, Ctrl+Shift: values only)";

    return {};
}

//==============================================================================
void WaveformCanvas::mouseMove (const juce::MouseEvent& e)
{
    const int now = overlayAt (e.position);

    if (now == overlay.hovered)
        return;

    overlay.hovered = now;

    // Codes 2 to 4 are the zoom buttons and fit; the gestures badge, 1, keeps the normal cursor.
    // During a pan the dragging hand stays.
    if (! view.panning)
        setMouseCursor (now >= 2 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    repaint();
}

void WaveformCanvas::mouseEnter (const juce::MouseEvent&)
{
    if (! settings.hintEnabled || settings.hintText.isEmpty())
        return;

    hint.mouseInside = true;

    // Entering and leaving share one timer and change only its target, so a fade reverses from its
    // current alpha. A running timer isn't restarted.
    if (! fader.isTimerRunning())
        fader.startTimer (16);
}

void WaveformCanvas::mouseExit (const juce::MouseEvent&)
{
    if (settings.hintEnabled && settings.hintText.isNotEmpty())
    {
        hint.mouseInside = false;

        if (! fader.isTimerRunning())
            fader.startTimer (16);
    }

    if (overlay.hovered != 0)
    {
        overlay.hovered = 0;

        if (! view.panning)
            setMouseCursor (juce::MouseCursor::NormalCursor);

        repaint();
    }
}

void WaveformCanvas::fadeHintStep()
{
    const float target = hint.mouseInside ? 1.0f : 0.0f;

    // Fading in takes 10 ticks and fading out 15. min and max make the last step land exactly on
    // the target, so the equality test below is met and the timer stops.
    if (hint.alpha < target)
        hint.alpha = std::min (target, hint.alpha + 0.11f);
    else if (hint.alpha > target)
        hint.alpha = std::max (target, hint.alpha - 0.07f);

    if (hint.alpha == target)
        fader.stopTimer();

    repaint();
}

//==============================================================================
bool WaveformCanvas::pressOverlays (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && settings.zoomEnabled)
    {
        const auto centre = getLocalBounds().toFloat().getCentre();

        if (overlay.fit.contains (e.position))
        {
            resetView();
            return true;
        }

        if (overlay.zoomIn.contains (e.position))
        {
            zoomAround (centre, 1.5, true, true);
            return true;
        }

        if (overlay.zoomOut.contains (e.position))
        {
            zoomAround (centre, 2.0 / 3.0, true, true);
            return true;
        }

        // The readout does nothing but takes the press, so that no point is added beneath it.
        if (overlay.zoomReadout.contains (e.position))
            return true;
    }

    // While the panel is open, a press that the zoom controls didn't take only closes it, wherever
    // it lands.
    if (overlay.panelOpen)
    {
        overlay.panelOpen = false;
        repaint();
        return true;
    }

    if (overlay.gesturesBadge.contains (e.position))
    {
        overlay.panelOpen = true;
        repaint();
        return true;
    }

    return false;
}

bool WaveformCanvas::pressBezierPull (const juce::MouseEvent& e)
{
    const bool middle = e.mods.isMiddleButtonDown();

    if (! middle && ! (e.mods.isLeftButtonDown() && e.mods.isAltDown()))
        return false;

    for (int i = 0; i < (int) points.size(); ++i)
    {
        // The first point within 14 pixels is taken, a wider reach than the 10 pixels of an
        // ordinary press.
        if (distance (pointPosition (points[(size_t) i]), e.position) > 14.0f)
            continue;

        auto& p = points[(size_t) i];

        if (! p.hasHandles())
        {
            // The point starts with a tiny flat pair that dragHandle then stretches. If the mouse
            // never moves far enough, mouseUp clears the handles.
            p.setOutX (0.001);
            p.setInX (-0.001);
            p.setInY (0.0);
            p.setOutY (0.0);
        }

        selectedIndex = i;
        drag.dragging = true;
        drag.side = 1;
        drag.bezierPull = true;
        drag.moved = false;
        drag.press = e.position;
        drag.lockDecided = false;
        repaint();
        return true;
    }

    if (middle && settings.panEnabled)
    {
        // mouseDrag works from these values at the press instead of adding up steps, so clamping
        // one move doesn't shift the later ones.
        view.panning = true;
        view.panPress = e.position;
        view.panXAtPress = view.panX;
        view.panYAtPress = view.panY;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    // Also true when no point was hit, so a middle press or Alt + left press never goes on to add
    // a point.
    return true;
}

bool WaveformCanvas::pressRemove (const juce::MouseEvent& e)
{
    // With two points or fewer there is nothing removable, and the press passes on to the handles
    // and points.
    if (! e.mods.isRightButtonDown() || points.size() < 3)
        return false;

    // The first and last points are left out, so the curve keeps both ends. Of points lying close
    // together, the later one goes.
    for (int i = (int) points.size() - 2; i >= 1; --i)
    {
        if (distance (pointPosition (points[(size_t) i]), e.position) <= 12.0f)
        {
            points.erase (points.begin() + i);
            selectedIndex = -1;
            repaint();
            changed();
            break;
        }
    }

    return true;
}

bool WaveformCanvas::pressHandles (const juce::MouseEvent& e)
{
    const float reach = 10.0f;
    const bool left = e.mods.isLeftButtonDown();

    const auto grab = [&] (int index, int side)
    {
        selectedIndex = index;
        drag.dragging = true;
        drag.side = side;
        drag.press = e.position;
        drag.lockDecided = false;

        if (left)
            armHold (1, side, e.position);

        repaint();
        return true;
    };

    if (validSelection() && points[(size_t) selectedIndex].hasHandles())
    {
        const auto& p = points[(size_t) selectedIndex];

        // The out handle is tried first, so it wins where the two tips overlap.
        for (int side : { 1, -1 })
            if (distance (handleTip (p, side), e.position) <= reach)
                return grab (selectedIndex, side);
    }

    if (settings.endHandlesAlwaysShown && points.size() >= 2)
    {
        const auto& first = points.front();
        const auto& last = points.back();

        // A zero handle has its tip on the point itself and would catch presses meant for the
        // point, so it is left out.
        if ((first.outX() != 0.0 || first.outY() != 0.0) && distance (handleTip (first, 1), e.position) <= reach)
            return grab (0, 1);

        if ((last.inX() != 0.0 || last.inY() != 0.0) && distance (handleTip (last, -1), e.position) <= reach)
            return grab ((int) points.size() - 1, -1);
    }

    return false;
}

void WaveformCanvas::toggleEnds()
{
    // Without the third state this is a plain switch. With it, presses go from unlinked to linked,
    // to linked with the third state, and back to unlinked.
    if (! settings.endsTriState)
    {
        settings.endsLinked = ! settings.endsLinked;
        settings.endsThirdState = false;
    }
    else if (! settings.endsLinked)
    {
        settings.endsLinked = true;
        settings.endsThirdState = false;
    }
    else if (! settings.endsThirdState)
    {
        settings.endsThirdState = true;
    }
    else
    {
        settings.endsLinked = false;
        settings.endsThirdState = false;
    }

    // Linking takes effect at once: the last point takes the first one's value.
    if (settings.endsLinked && points.size() >= 2)
        points.back().value = points.front().value;

    repaint();
    changed();
}

void WaveformCanvas::addPointAt (const juce::MouseEvent& e)
{
    const auto r = getLocalBounds().toFloat();
    double t = xToTime (e.position.x, r);
    double v = yToValue (e.position.y, r);

    if (snapping (e.mods))
    {
        v = snapValue (v);
        t = snapTime (t);
    }

    // Clamped after snapping, so a click that snaps to 0 still lands at 0.01.
    t = std::clamp (t, 0.01, 0.99);
    v = std::clamp (v, settings.valueMin, settings.valueMax);

    points.push_back (CurvePoint (t, v));
    sortByT (points);

    // Sorting may have moved the new point, so it is found again by its time. It stays grabbed,
    // and the same press can go on to drag it.
    for (int i = 0; i < (int) points.size(); ++i)
    {
        if (std::abs (points[(size_t) i].t - t) <= 0.001)
        {
            selectedIndex = i;
            break;
        }
    }

    drag.dragging = true;
    drag.side = 0;
    drag.press = e.position;
    repaint();
    changed();
}

void WaveformCanvas::mouseDown (const juce::MouseEvent& e)
{
    cancelHold();
    hold.symmetricPull = false;
    drag.guide = 0;

    // The order matters: each handler that returns true ends the press. Handles come before points
    // so that a tip close to its point can still be grabbed.
    if (pressOverlays (e) || pressBezierPull (e) || pressRemove (e) || pressHandles (e))
        return;

    const bool left = e.mods.isLeftButtonDown();

    if (left && settings.showEndsBadge && overlay.endsBadge.contains (e.position))
    {
        toggleEnds();
        return;
    }

    for (int i = (int) points.size() - 1; i >= 0; --i)
    {
        if (distance (pointPosition (points[(size_t) i]), e.position) <= 10.0f)
        {
            selectedIndex = i;
            drag.dragging = true;
            drag.side = 0;
            drag.press = e.position;

            // A hold on a point changes nothing by itself; once it has fired, mouseDrag pulls out
            // a symmetric pair of handles.
            if (left)
                armHold (2, 0, e.position);

            repaint();
            return;
        }
    }

    if (left)
        addPointAt (e);
}

//==============================================================================
void WaveformCanvas::dragHandle (const juce::MouseEvent& e)
{
    auto& p = points[(size_t) selectedIndex];
    const auto r = getLocalBounds().toFloat();
    const auto origin = pointPosition (p);
    const float dx = e.position.x - origin.x;
    const float dy = e.position.y - origin.y;
    const double pixelsPerTime = r.getWidth() / visibleTimeSpan();
    const double pixelsPerValue = 0.9 * r.getHeight() / visibleValueSpan();
    // Turns the pixel offset into time and value. At a visible span of 1 on a width of 400, 40
    // pixels to the right are 0.1. Screen y grows downwards, so the value is negated.
    double a = (settings.mirrorTime ? -dx : dx) / pixelsPerTime;
    double c = -dy / pixelsPerValue;
    const bool outSide = drag.side > 0 || hold.symmetricPull;

    if (! e.mods.isShiftDown())
    {
        // Close to an axis the handle snaps to it, within 6 pixels or 6% of the other offset,
        // whichever is larger: at dx 200 the limit is 12 pixels. Guide 1 stands for horizontal, 2
        // for vertical.
        if (std::abs (dy) < std::max (0.06f * std::abs (dx), 6.0f))
        {
            c = 0.0;
            drag.guide = 1;
        }
        else if (std::abs (dx) < std::max (0.06f * std::abs (dy), 6.0f))
        {
            // 0.001 instead of 0 keeps the vertical handle leaning to its own side of the point.
            a = outSide ? 0.001 : -0.001;
            drag.guide = 2;
        }
        else
        {
            drag.guide = 0;
        }
    }
    else
    {
        const auto moved = e.position - drag.press;

        // With Shift, the first move of more than 4 pixels from the press picks the axis, and it
        // stays until the next press or release. An equal move counts as horizontal.
        if (! drag.lockDecided && (std::abs (moved.x) > 4.0f || std::abs (moved.y) > 4.0f))
        {
            drag.lockDecided = true;
            drag.lockHorizontal = std::abs (moved.y) <= std::abs (moved.x);
        }

        drag.guide = 0;

        if (drag.lockDecided && drag.lockHorizontal)
        {
            c = 0.0;
            drag.guide = 1;
        }
        else if (drag.lockDecided)
        {
            a = drag.side > 0 ? 0.001 : -0.001;
            drag.guide = 2;
        }
    }

    const auto i = (size_t) selectedIndex;
    // A handle may reach no further in time than the neighbouring point, or 0.25 past an end of
    // the list. The minimum of 0.001 keeps the limits valid for points at the same time.
    const double nextGap = std::max (0.001, i + 1 < points.size() ? points[i + 1].t - p.t : 0.25);
    const double prevGap = std::max (0.001, i > 0 ? p.t - points[i - 1].t : 0.25);

    if (hold.symmetricPull)
    {
        p.setBroken (false);
        const double x = std::min ({ std::abs (a), prevGap, nextGap });
        // Flips the value when pulling to the left, so that the handle on the mouse's side follows
        // it: a -0.1 and c 0.3 give out (0.1, -0.3) and in (-0.1, 0.3).
        const double y = a >= 0.0 ? c : -c;
        p.setOutX (x);
        p.setOutY (y);
        p.setInX (-x);
        p.setInY (-y);
    }
    else if (drag.side > 0)
    {
        // During a bezier pull, Alt may be what started the gesture, so there it doesn't break the
        // pair.
        if (e.mods.isAltDown() && ! drag.bezierPull)
            p.setBroken (true);

        p.setOutX (std::clamp (a, 0.0, nextGap));
        p.setOutY (c);

        if (! p.isBroken())
        {
            // Time and value shrink by the same factor, so the opposite handle keeps its
            // direction: an outX of 0.2 with a gap of 0.1 before the point halves both.
            const double k = p.outX() > prevGap ? prevGap / p.outX() : 1.0;
            p.setInX (-p.outX() * k);
            p.setInY (-p.outY() * k);
        }
    }
    else
    {
        if (e.mods.isAltDown() && ! drag.bezierPull)
            p.setBroken (true);

        p.setInX (std::clamp (a, -prevGap, 0.0));
        p.setInY (c);

        if (! p.isBroken())
        {
            const double k = -p.inX() > nextGap ? nextGap / -p.inX() : 1.0;
            p.setOutX (-p.inX() * k);
            p.setOutY (-p.inY() * k);
        }
    }

    drag.moved = true;
}

void WaveformCanvas::dragPoint (const juce::MouseEvent& e)
{
    const auto r = getLocalBounds().toFloat();
    double t = xToTime (e.position.x, r);
    double v = std::clamp (yToValue (e.position.y, r), settings.valueMin, settings.valueMax);

    if (snapping (e.mods))
    {
        v = snapValue (v);
        t = std::clamp (snapTime (t), 0.0, 1.0);
    }

    const auto i = (size_t) selectedIndex;
    auto& p = points[i];
    p.value = v;

    // The end points move in value only. When the ends are linked, the other one takes the same
    // value.
    if (i == 0 || i + 1 == points.size())
    {
        if (settings.endsLinked && points.size() >= 2)
            (i == 0 ? points.back() : points.front()).value = v;

        return;
    }

    // Inner points stay 0.005 away from their neighbours, so the list keeps its order and
    // selectedIndex its point. The max keeps the limits in order when the neighbours are less than
    // 0.01 apart.
    p.t = std::clamp (t, points[i - 1].t + 0.005, std::max (points[i - 1].t + 0.005, points[i + 1].t - 0.005));
}

void WaveformCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (view.panning)
    {
        const auto r = getLocalBounds().toFloat();
        const double dx = (e.position.x - view.panPress.x) / (r.getWidth() / visibleTimeSpan());
        view.panX = view.panXAtPress + (settings.mirrorTime ? dx : -dx);
        view.panY = view.panYAtPress + (e.position.y - view.panPress.y) / (0.9 * r.getHeight() / visibleValueSpan());
        clampPan();
        repaint();

        if (onViewChanged)
            onViewChanged();

        return;
    }

    if (! drag.dragging || ! validSelection())
        return;

    if (hold.mode != 0)
    {
        // The hold is checked here as well, so a drag arriving before the next timer tick still
        // sees that the time is up. Up to 3 pixels of movement count as holding still.
        checkHold (juce::Time::getMillisecondCounter());

        if (distance (e.position, hold.press) <= 3.0f)
            return;

        // A point hold that has fired becomes a symmetric pull measured from the original press.
        // Moving away earlier cancels the hold and drags the point as usual.
        if (hold.mode == 2 && hold.fired)
        {
            hold.mode = 0;
            hold.fired = false;
            stopTimer();
            hold.symmetricPull = true;
            drag.press = hold.press;
            drag.side = 1;
            drag.lockDecided = false;
        }
        else
        {
            cancelHold();
        }
    }

    // A slightly shaky click still counts as a click, which mouseUp answers by clearing the
    // handles.
    if (drag.bezierPull && ! drag.moved && distance (e.position, drag.press) < 3.0f)
        return;

    if (drag.side != 0 || hold.symmetricPull)
        dragHandle (e);
    else
        dragPoint (e);

    repaint();
    changed();

    // The selection is tested again because onChange may have called setPoints, which clears it.
    if (onPointMoved && validSelection())
        onPointMoved (selectedIndex, points[(size_t) selectedIndex].t, points[(size_t) selectedIndex].value);
}

void WaveformCanvas::mouseUp (const juce::MouseEvent&)
{
    if (view.panning)
    {
        view.panning = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    cancelHold();
    hold.symmetricPull = false;

    // A pull released without movement removes the handles, including those the point had before
    // the press.
    if (drag.bezierPull && ! drag.moved && validSelection())
    {
        points[(size_t) selectedIndex].clearHandles();
        repaint();
        changed();
    }

    const bool hadGuide = drag.guide != 0;
    drag.dragging = false;
    drag.side = 0;
    drag.bezierPull = false;
    drag.lockDecided = false;
    drag.guide = 0;

    if (hadGuide)
        repaint();
}

void WaveformCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! validSelection())
        return;

    auto& p = points[(size_t) selectedIndex];

    if (drag.side != 0 && ! drag.bezierPull && ! hold.symmetricPull && p.hasHandles()
        && distance (handleTip (p, drag.side), e.position) <= 8.0f)
    {
        cancelHold();
        p.setBroken (true);

        if (drag.side > 0)
            p.setOutHandle (0.0, 0.0);
        else
            p.setInHandle (0.0, 0.0);

        drag.dragging = false;
    }
    else if (p.hasHandles())
    {
        p.clearHandles();
    }
    else
    {
        // A point without handles gets a flat pair reaching 0.08 in time to each side.
        p.setInX (-0.08);
        p.setOutX (0.08);
        p.setInY (0.0);
        p.setOutY (0.0);
    }

    repaint();
    changed();
}

void WaveformCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (settings.zoomEnabled && e.mods.isCommandDown())
    {
        // The larger delta is used because some systems turn a wheel turned with Shift into a
        // horizontal scroll.
        const float d = std::abs (wheel.deltaX) <= std::abs (wheel.deltaY) ? wheel.deltaY : wheel.deltaX;
        // A delta of 0.2 zooms by the square root of 2, about 1.41; one event can at most double
        // or halve the zoom.
        const double factor = std::clamp (std::pow (2.0, d * 2.5), 0.5, 2.0);
        zoomAround (e.position, factor, ! e.mods.isShiftDown(), ! e.mods.isAltDown());
        return;
    }

    if (! settings.panEnabled)
    {
        // The base class passes the event on to the parent, so an enclosing view can still scroll.
        Component::mouseWheelMove (e, wheel);
        return;
    }

    // Shift turns a purely vertical wheel into a pan in time. If the event already carries a
    // horizontal delta, the branch below uses both as they are.
    if (e.mods.isShiftDown() && std::abs (wheel.deltaX) < 1e-6f)
    {
        view.panX -= wheel.deltaY * 0.5 * visibleTimeSpan();
    }
    else
    {
        view.panY += wheel.deltaY * 0.5 * visibleValueSpan();
        view.panX -= wheel.deltaX * 0.5 * visibleTimeSpan();
    }

    clampPan();
    repaint();

    if (onViewChanged)
        onViewChanged();
}

void WaveformCanvas::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    if (settings.zoomEnabled)
        zoomAround (e.position, scaleFactor, true, true);
    else
        Component::mouseMagnify (e, scaleFactor);
}

//==============================================================================
void WaveformCanvas::armHold (int mode, int side, juce::Point<float> press)
{
    // Mode 1 is a hold on a handle, mode 2 on a point. The caller sets selectedIndex first, since
    // checkHold acts on that point.
    hold.mode = mode;
    hold.side = side;
    hold.press = press;
    hold.startMs = juce::Time::getMillisecondCounter();
    hold.fired = false;
    startTimer (16);
}

void WaveformCanvas::cancelHold()
{
    stopTimer();
    const bool wasArmed = hold.mode != 0;
    hold.mode = 0;
    hold.fired = false;

    // mouseDown and mouseUp call this whether or not a hold is armed, so it repaints only when
    // there was one.
    if (wasArmed)
        repaint();
}

void WaveformCanvas::checkHold (juce::uint32 nowMs)
{
    // The unsigned difference stays right when the millisecond counter wraps: armed 256 ms before
    // the wrap and checked 144 ms after it, it gives 400 and fires.
    if (hold.mode == 0 || hold.fired || nowMs - hold.startMs < holdDelayMs)
        return;

    if (! validSelection())
    {
        cancelHold();
        return;
    }

    // The mode stays set so that mouseDrag can recognise a hold that has fired, while the flag
    // prevents a second firing.
    hold.fired = true;
    stopTimer();

    if (hold.mode == 1)
    {
        auto& p = points[(size_t) selectedIndex];
        p.setBroken (! p.isBroken());

        // Joining mirrors the held handle onto the other side: holding in (-0.1, 0.2) sets out to
        // (0.1, -0.2). Breaking leaves both where they are.
        if (! p.isBroken())
        {
            if (hold.side < 0)
            {
                p.setOutX (-p.inX());
                p.setOutY (-p.inY());
            }
            else
            {
                p.setInX (-p.outX());
                p.setInY (-p.outY());
            }
        }

        repaint();
        changed();
        return;
    }

    repaint();
}

void WaveformCanvas::timerCallback()
{
    checkHold (juce::Time::getMillisecondCounter());

    // Repaints on each tick while the hold is still counting; checkHold takes care of the repaint
    // when it fires or is cancelled.
    if (hold.mode != 0 && ! hold.fired)
        repaint();
}

} // namespace velmora::ui
