/*
 * Paints the roll's selection, camera path and razor overlays directly from live gesture,
 * selection and playback state. The painters start by testing whether they apply and return early
 * if not, then convert beats and rows to pixels through the viewport and draw. The two selection
 * boxes share drawBoxDashes and drawBoxHandles: the first fills with whatever colour the caller
 * has set, the second sets its own and can leave amber behind, so colours must be set again
 * between steps. The hit test at the end keeps its geometry in a static function that needs only
 * coordinates.
 */
#include "ui/roll/paint/RollOverlays.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The translucent ambers further down repeat this RGB as literals with their own alpha, so a
// change here does not reach them.
const juce::Colour amber { 0xfffbbf24 };
const juce::Colour cameraViolet { 0xffb36bff };

/** Dashes of 5 px every 10 px from a to b (measured from a) along one axis, clipped to lo..hi. */
template <typename Fill>
void dashRun (float a, float b, float lo, float hi, Fill&& fill)
{
    for (float d = a; d < b; d += 10.0f)
    {
        // The dash phase is fixed to a, not to lo, so dashes stay put on the box when one end of
        // it is clipped. With a = 0, b = 23, lo = 3 and hi = 100 the runs are 3..5, 10..15 and
        // 20..23.
        const float from = std::max (d, lo), to = std::min ({ d + 5.0f, b, hi });

        if (to > from)
            fill (from, to - from);
    }
}

// Corners sit at the even indices and edge midpoints at the odd ones.
std::array<juce::Point<float>, 8> handlePoints (juce::Rectangle<float> r) noexcept
{
    return { { r.getTopLeft(),
               { r.getCentreX(), r.getY() },
               r.getTopRight(),
               { r.getRight(), r.getCentreY() },
               r.getBottomRight(),
               { r.getCentreX(), r.getBottom() },
               r.getBottomLeft(),
               { r.getX(), r.getCentreY() } } };
}
} // namespace

//==============================================================================
void RollOverlays::drawBoxDashes (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area)
{
    // One fill for all the dashes of the box
    juce::RectangleList<float> dashes;
    // Only a starting capacity, enough for about 1280 px of visible edge at one dash per 10 px;
    // the list grows past it.
    dashes.ensureStorageAllocated (128);

    // An edge beyond its own side of the area is left out rather than drawn along the area's
    // border, so a box that runs out of view looks open there. Each edge is tested against that
    // one side only; both painters that call this have already returned when box and area do not
    // overlap.
    if (box.getY() >= area.getY())
        dashRun (box.getX(), box.getRight(), area.getX(), area.getRight(),
                 [&] (float x, float w) {
                     dashes.addWithoutMerging ({ x, box.getY(), w, 1.0f });
                 });
    if (box.getBottom() <= area.getBottom())
        dashRun (box.getX(), box.getRight(), area.getX(), area.getRight(),
                 [&] (float x, float w) {
                     // Stepping back 1 px keeps the line inside the box, as the right edge does
                     // too.
                     dashes.addWithoutMerging ({ x, box.getBottom() - 1.0f, w, 1.0f });
                 });
    if (box.getX() >= area.getX())
        dashRun (box.getY(), box.getBottom(), area.getY(), area.getBottom(),
                 [&] (float y, float h) {
                     dashes.addWithoutMerging ({ box.getX(), y, 1.0f, h });
                 });
    if (box.getRight() <= area.getRight())
        dashRun (box.getY(), box.getBottom(), area.getY(), area.getBottom(),
                 [&] (float y, float h) {
                     dashes.addWithoutMerging ({ box.getRight() - 1.0f, y, 1.0f, h });
                 });

    g.fillRectList (dashes);
}

void RollOverlays::drawBoxHandles (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area,
                                   float reach, float size)
{
    // Handles are tested by their centre, not their square. Both callers pass half the handle size
    // as reach (4 for 8, 3.5 for 7), so a handle stays until its square has fully left the area.
    const auto near = area.expanded (reach);

    for (const auto& p : handlePoints (box))
    {
        if (p.x < near.getX() || p.x > near.getRight() || p.y < near.getY() || p.y > near.getBottom())
            continue;

        const auto square = juce::Rectangle<float> (size, size).withCentre (p);
        g.setColour (juce::Colours::white);
        g.fillRect (square);
        g.setColour (amber);
        g.drawRect (square, 1.0f);
    }
}

//==============================================================================
bool RollOverlays::getMarquee (juce::Point<float>& start, juce::Point<float>& current) const
{
    const auto& box = router.getGestureQueries().boxSelect();

    // start and current are left untouched when this returns false.
    if (! box.active)
        return false;

    // The press corner follows its beat and row when the view scrolls under the drag
    const auto& view = ctx.viewport;
    // With startRow 10, scroll row 4 and 20 px rows, the corner lies 120 px below the note area's
    // top. The current corner is already in pixels and does not move with the scroll.
    start = { view.beatToX (box.startBeat),
              (float) ((box.startRow - view.getScrollRow()) * view.getRowHeight()) + view.getNoteArea().getY() };
    current = { box.currentX, box.currentY };
    return true;
}

void RollOverlays::drawHighlightRect (juce::Graphics& g)
{
    juce::Point<float> start, current;

    if (! getMarquee (start, current))
        return;

    const bool points =
        router.getGestureQueries().boxSelect().selectsPoints || ctx.tools.currentTool == RollTool::point;
    const auto colour = points ? juce::Colour (0x21fbbf24) : juce::Colour (0x2052a0ff);
    // Building the rectangle from two points sorts them, so a drag up or to the left still gives a
    // positive size.
    const auto r = juce::Rectangle<float> (start, current);
    g.setColour (colour);
    g.fillRect (r);
    // The outline is the fill's colour with 0x8a more alpha: 0x21 becomes 0xab and 0x20 becomes
    // 0xaa. A fill alpha above 0x75 would wrap round in the 8-bit cast.
    g.setColour (colour.withAlpha ((juce::uint8) (colour.getAlpha() + 0x8a)));
    g.drawRect (r, 1.5f);
}

//==============================================================================
void RollOverlays::drawSelectionBoundingBox (juce::Graphics& g)
{
    auto& boxes = router.getSelectionBoxes();
    std::array<double, 4> bounds;

    // bounds is uninitialised until getSelectedNotesBox fills it, so that call comes last and its
    // result decides whether bounds is read.
    if (router.getGestureQueries().isBoxSelecting() || ! boxes.wantsNoteBox() || ! boxes.getSelectedNotesBox (bounds))
        return;

    const auto area = ctx.viewport.getNoteArea();
    const auto box = boxes.noteBoxOnScreen (bounds);

    if (box.getIntersection (area).isEmpty())
        return;

    g.setColour (juce::Colour (0xcc52a0ff));
    drawBoxDashes (g, box, area);
    drawBoxHandles (g, box, area, 4.0f, 8.0f);
}

//==============================================================================
void RollOverlays::drawPointSelectionBoundingBox (juce::Graphics& g)
{
    auto& boxes = router.getSelectionBoxes();
    std::array<double, 4> bounds;

    if (! boxes.wantsPointBox() || freeTransform.isActive())
        return;

    // When the setting is on and notes are selected as well, the note box takes precedence and the
    // point box is not drawn.
    if (getAppSettings().getBool ("stretchBoxOnSelect") && boxes.wantsNoteBox() && ctx.selection.hasNotes())
        return;

    if (! boxes.getSelectedPointsBox (bounds))
        return;

    const auto area = ctx.viewport.getNoteArea();
    const auto box = boxes.pointBoxOnScreen (bounds);
    // Only the tint is limited to the visible part. Dashes and handles get the whole box, so they
    // keep their true positions when it is partly scrolled out.
    const auto visible = box.getIntersection (area);

    if (visible.isEmpty())
        return;

    g.setColour (juce::Colour (0xccfbbf24));
    drawBoxDashes (g, box, area);
    g.setColour (juce::Colour (0x0ffbbf24));
    g.fillRect (visible);
    drawBoxHandles (g, box, area, 3.5f, 7.0f);

    // The move handle in the middle
    const auto centre = box.getCentre();

    // The centre is that of the whole box, so the move handle disappears once that point leaves
    // the area, even if part of the box still shows.
    if (! area.contains (centre))
        return;

    g.setColour (juce::Colour (0x40fbbf24));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.drawLine (centre.x - 5.0f, centre.y, centre.x + 5.0f, centre.y, 1.5f);
    g.drawLine (centre.x, centre.y - 5.0f, centre.x, centre.y + 5.0f, 1.5f);
    g.setColour (amber);
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre));
}

//==============================================================================
void RollOverlays::drawCameraPath (juce::Graphics& g)
{
    const auto& keys = follow.getCameraPath();

    if (keys.empty() || ctx.playback.isRunning())
        return;

    const auto& view = ctx.viewport;
    const bool editing = ctx.tools.currentTool == RollTool::point;
    // Scales the alpha of the curve and the discs together: the wide halo gets 0.27 while editing
    // and 0.105 otherwise.
    const float a = editing ? 0.9f : 0.35f;
    const float rowHeight = view.getRowHeight();
    const float centreY = view.getNoteArea().getCentreY();
    // A key's value counts rows up from the middle of the note area: with 20 px rows and a centre
    // at y = 300, value 2 lands at y = 260. The scroll row plays no part, so vertical scrolling
    // does not shift the path.
    const auto at = [&] (double beat, double rows)
    { return juce::Point<float> (view.beatToX (beat), centreY - (float) rows * rowHeight); };
    const auto hasHandles = [] (const CurvePoint& p)
    { return p.outX() != 0.0 || p.outY() != 0.0 || p.inX() != 0.0 || p.inY() != 0.0; };

    // A single key has no curve to stroke and shows only its disc.
    if (keys.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath (at (keys.front().t, keys.front().value));

        for (size_t i = 1; i < keys.size(); ++i)
        {
            const auto& from = keys[i - 1];
            const auto& to = keys[i];
            const auto end = at (to.t, to.value);

            // Handles are offsets from their own key, so a key at beat 4 with outX 1 puts its
            // control point at beat 5. hasHandles looks at both sides of a key, so a segment may
            // take the cubic branch with control points on its ends; it is still straight.
            if (! hasHandles (from) && ! hasHandles (to))
                path.lineTo (end);
            else
                path.cubicTo (at (from.t + from.outX(), from.value + from.outY()),
                              at (to.t + to.inX(), to.value + to.inY()), end);
        }

        const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
        g.setColour (cameraViolet.withAlpha (0.3f * a));
        g.strokePath (path, juce::PathStrokeType (5.0f, joint, juce::PathStrokeType::rounded));
        g.setColour (cameraViolet.withAlpha (a));
        g.strokePath (path, juce::PathStrokeType (2.0f, joint, juce::PathStrokeType::rounded));
    }

    // The keys' handles while the Point tool edits the path
    if (editing)
        for (const auto& key : keys)
        {
            if (! hasHandles (key))
                continue;

            const auto p = at (key.t, key.value);

            for (const auto& [hx, hy] : { std::pair { key.inX(), key.inY() }, std::pair { key.outX(), key.outY() } })
            {
                // A zero handle would put its tip on the key itself, so only the side that is set
                // gets a line and a dot.
                if (hx == 0.0 && hy == 0.0)
                    continue;

                const auto tip = at (key.t + hx, key.value + hy);
                g.setColour (juce::Colour (0x80fbbf24));
                g.drawLine ({ p, tip }, 1.0f);
                g.setColour (juce::Colour (0xe6fbbf24));
                g.fillEllipse (juce::Rectangle<float> (4.55f, 4.55f).withCentre (tip));
            }
        }

    // Drawn last so the discs cover the curve and the inner ends of the handle lines.
    for (const auto& key : keys)
    {
        const auto p = at (key.t, key.value);
        const float radius = 5.5f;
        const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (p);
        g.setColour (cameraViolet.withAlpha (a));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white.withAlpha (0.8f * a));
        g.drawEllipse (disc, 1.5f);
    }
}

//==============================================================================
void RollOverlays::drawRazorLine (juce::Graphics& g)
{
    const auto& strip = router.getStripPress();

    // Below 3 px of drag neither the line nor the removed parts are shown.
    if (! strip.cutLine || strip.cutStart.getDistanceFrom (strip.cutEnd) < 3.0f)
        return;

    juce::Path line, dashed;
    line.startNewSubPath (strip.cutStart);
    line.lineTo (strip.cutEnd);
    const float dashes[] = { 6.0f, 4.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (juce::Colour (0x73ff3333));
    g.strokePath (dashed, juce::PathStrokeType (1.0f));

    // The modifiers are read at paint time, so pressing or releasing a key mid-drag shows at the
    // next repaint. Mode 0 leaves just the dashed line.
    const int mode = RollRazor::razorCutMode (juce::ModifierKeys::currentModifiers);

    if (mode == 0)
        return;

    const auto& view = ctx.viewport;
    const auto& document = ctx.document;

    for (const auto& cut : razor.razorCrossings (strip.cutStart.x, strip.cutStart.y, strip.cutEnd.x, strip.cutEnd.y))
    {
        const auto* note = document.findWorkingNote (cut.noteId);

        // A crossing carries only a note id, and an id that the working copy does not find is
        // skipped.
        if (note == nullptr)
            continue;

        const auto shape = RollRazor::removedPartShape (view, *note, cut.beat, mode);
        g.setColour (juce::Colour (0xc7ff3b3b));
        g.fillPath (shape);
        g.setColour (juce::Colour (0xf2ff3b3b));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }
}

//==============================================================================
bool RollOverlays::hitPlayStartMarker (float x, float y) const
{
    const auto& view = ctx.viewport;
    return hitsPlayStartMarker (view.beatToX (ctx.playback.getCursor()), view.getNoteArea(), x, y);
}

bool RollOverlays::hitsPlayStartMarker (float markerX, juce::Rectangle<float> noteArea, float x, float y) noexcept
{
    // NaN would slip through both range comparisons, so it is rejected explicitly. A marker
    // exactly on either side of the area still counts.
    if (! std::isfinite (markerX) || markerX < noteArea.getX() || markerX > noteArea.getRight())
        return false;

    const float top = noteArea.getY(), across = std::abs (x - markerX);
    // With the marker at x = 200 and the top at y = 50, (206, 45) hits the head, (206, 60) misses,
    // and (202, 400) hits the line, which has no lower limit on y.
    return (across <= 7.0f && y >= top - 10.0f && y <= top + 4.0f) || (across <= 3.0f && y > top);
}

} // namespace velmora::ui
