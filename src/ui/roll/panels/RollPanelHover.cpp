/*
 * Answers mouse moves over the expression panel under the note area by choosing the cursor, the
 * hint text and the lane point or stem to highlight. hover is the entry: it sorts the position
 * into resize edge, ruler, header or body, and the first target that matches ends the search.
 * hoverBody and laneHoverTip record what they find in a fresh RollLaneHover, which hover compares
 * with the panel's stored one at the end. The text functions at the bottom build their strings
 * from their arguments alone, apart from the key text that callers hand in.
 */
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/lanes/RollNoteLanes.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// All reaches are in pixels. Points and handle ends are tested by straight distance, while
// segmentReach is a vertical distance from the curve at the pointer's x.
constexpr float resizeEdgeReach = 3.0f;
constexpr float handleReach = 10.0f;
constexpr float notePointReach = 10.0f;
constexpr float ccPointReach = 12.0f;
constexpr float segmentReach = 12.0f;

using rollnotelanes::curveOf;

bool hasHandles (const CurvePoint& p) noexcept
{
    // Handles are offsets from their point, and an offset of exactly zero stands for a handle that
    // is not set.
    return p.inX() != 0.0 || p.inY() != 0.0 || p.outX() != 0.0 || p.outY() != 0.0;
}

bool contains (const std::vector<int>& indices, int index)
{
    return std::find (indices.begin(), indices.end(), index) != indices.end();
}

/** The point's in-handle end, then its out-handle end, each when set; true when one lies within reach of p. */
bool handleWithin (const CurvePoint& point, juce::Point<float> at, float xScale, juce::Rectangle<float> body,
                   juce::Point<float> p)
{
    const auto near = [&] (double hx, double hy)
    {
        // Without this test an unset handle would end on the point itself, and the point would be
        // claimed as a handle.
        if (hx == 0.0 && hy == 0.0)
            return false;

        // xScale is the pixel width of one unit of the curve's time: pixels per beat for a CC
        // lane, the note's width for a note lane. On a note 200 pixels wide, an offset of 0.25
        // ends 50 pixels to the right. The value part is subtracted because y grows downwards.
        const juce::Point<float> end (at.x + (float) hx * xScale, at.y - rolllanes::laneValueSpanToPixels (hy, body));
        return end.getDistanceFrom (p) <= handleReach;
    };

    return near (point.inX(), point.inY()) || near (point.outX(), point.outY());
}

} // namespace

/** A hand, the hint, a repaint: how a header place or a handle claims the pointer. */
bool RollPanelHover::claim (const juce::String& hint)
{
    ctx.services.setCanvasCursor (juce::MouseCursor::PointingHandCursor);
    hoverState.setDragHintText (hint);
    ctx.services.repaintCanvas();
    // The result is always true, so a caller can end its search with "return claim (...)".
    return true;
}

bool RollPanelHover::hoverHeader (juce::Point<float> p)
{
    const auto& layout = panel.getLayout();

    for (int mode = 0; mode < 2; ++mode)
        if (layout.resizeModeBounds[(size_t) mode].contains (p))
            return claim (resizeModeHint (mode));

    // Tabs are tested only inside the strip, so a tab whose bounds reach beyond it cannot answer
    // there.
    if (layout.exprTabStripBounds.contains (p))
    {
        for (int k = 0; k < 4; ++k)
            if (layout.exprTabBounds[(size_t) k].contains (p))
                return claim (noteTabHint (k));

        for (const auto& tab : layout.ccTabBounds)
            if (tab.contains (p))
                return claim (ccTabHint());

        if (layout.addLaneTabBounds.contains (p))
            return claim (addLaneHint());

        if (panel.getTab() == RollExpressionPanel::velocityTab)
            for (int sub = 0; sub < 2; ++sub)
                if (layout.velocitySubTabBounds[(size_t) sub].contains (p))
                    return claim (velocitySubTabHint (sub));

        // Reached only when no tab took the point. The row must be scrolled by more than half a
        // pixel, and the cursor is left as it is, since there is nothing to click here.
        if (panel.getTabScroll() > 0.5f)
        {
            hoverState.setDragHintText (tabRowScrollHint());
            ctx.services.repaintCanvas();
            return true;
        }
    }

    const int tab = panel.getTab(), laneId = panel.getSelectedLaneId();
    // Built anew on each call, so the texts follow the current switch states. Record arming is
    // asked for per tab and lane, and Simplify has no on state, so it gets false.
    const std::pair<juce::Rectangle<float>, ButtonTip> buttons[] = {
        { layout.snapButtonBounds, stripButtonTip (StripButton::snap, panel.isSnapOn()) },
        { layout.lockButtonBounds, stripButtonTip (StripButton::lock, panel.isLockOn()) },
        { layout.recButtonBounds, stripButtonTip (StripButton::record, panel.isRecArmed (tab, laneId)) },
        { layout.simpButtonBounds, stripButtonTip (StripButton::simplify, false, simplifyShortcutText (ctx)) },
    };

    for (const auto& [area, tip] : buttons)
        if (area.contains (p))
        {
            // These buttons fill a hover card as well as the hint line; the other header places
            // give only the hint.
            hoverState.setHoverCard (area, tip.title, tip.body, tip.tip, juce::Time::getMillisecondCounterHiRes());
            return claim (tip.hint);
        }

    // Tested last, so a tab or button that overlaps this area answers before it.
    if (layout.exprHeaderTabBounds.contains (p))
        return claim (RollHoverHints::expressionHeader (true));

    return false;
}

// Searches from the most specific target to the least: handles, then points, then segments, then
// the empty body. Each path returns true, so a point that gets here is always claimed by the
// panel.
bool RollPanelHover::hoverBody (juce::Point<float> p, RollLaneHover& marks)
{
    const auto& view = ctx.viewport;
    const auto& state = ctx.menus;
    const auto body = painter.getBodyBounds();
    const int tab = panel.getTab(), laneId = panel.getSelectedLaneId();
    const int primaryId = ctx.selection.getPrimaryId();
    const auto* primary = ctx.document.findWorkingNote (primaryId);
    auto& hover = hoverState;

    // Set first as the fallback; a handle, point or segment found below replaces it. Selected
    // points count only while some note owns the selection.
    hover.setDragHintText (
        bodyHint (tab, primary != nullptr, state.exprPointOwner >= 0 ? (int) state.exprPointSelection.size() : 0,
                  (int) ctx.selection.getNoteIds().size(), getKeyBindingMap().getKeyText (KeyMap::toolBrush)));

    // Only marks the stem for the highlight and does not end the search.
    if (tab == RollExpressionPanel::velocityTab)
        marks.velocityNoteId = hits.velocityStemAt (p.x, p.y);

    // Stays null on other tabs and when no lane has the selected id, and the CC steps below all
    // check for that. It points into the document's lane list, so it must not be kept beyond this
    // call.
    const CCAutomationLane* lane = nullptr;

    if (tab == RollExpressionPanel::ccTab && laneId >= 0)
        for (const auto& l : ctx.document.ccLanes)
            if (l.id == laneId)
                lane = &l;

    // Handles of the selected points
    if (lane != nullptr && state.lanePointOwner == laneId)
        for (size_t i = 0; i < lane->points.size(); ++i)
        {
            const auto& point = lane->points[i];

            // Only handles of selected points can be hit. The selection holds plain indices, which
            // mean something only for the lane that owns them, hence the owner test before the
            // loop. CC point times are in beats.
            if (hasHandles (point) && contains (state.lanePointSelection, (int) i)
                && handleWithin (point, { view.beatToX (point.t), rolllanes::laneValueToY (point.value, body) },
                                 view.getPixelsPerBeat(), body, p))
                return claim (handleHint());
        }

    if (tab >= RollExpressionPanel::pressureTab && tab <= RollExpressionPanel::panTab && primary != nullptr
        && state.exprPointOwner == primary->id)
    {
        // Note curves run from 0 to 1 over the note's length. For a note from x 100 to x 300, a
        // point at 0.25 sits at x 150.
        const float x0 = view.beatToX (primary->start);
        const float w = view.beatToX (primary->start + primary->length) - x0;
        const auto& curve = curveOf (*primary, tab);

        // A note one pixel wide or less offers no handles; laneHoverTip skips its points and
        // segments by the same limit.
        if (w > 1.0f)
            for (size_t i = 0; i < curve.size(); ++i)
            {
                const auto& point = curve[i];

                if (hasHandles (point) && contains (state.exprPointSelection, (int) i)
                    && handleWithin (point, { x0 + w * (float) point.t, rolllanes::laneValueToY (point.value, body) },
                                     w, body, p))
                    return claim (handleHint());
            }
    }

    // Points and segments of the CC lane
    if (lane != nullptr)
    {
        const auto& points = lane->points;

        // The first point within reach wins, not the nearest. Points go before segments because
        // the curve runs through them and would otherwise answer in their place.
        for (size_t i = 0; i < points.size(); ++i)
            if (juce::Point<float> (view.beatToX (points[i].t), rolllanes::laneValueToY (points[i].value, body))
                    .getDistanceFrom (p)
                <= ccPointReach)
            {
                marks.ccPointLaneId = laneId;
                marks.ccPointIndex = (int) i;
                ctx.services.setCanvasCursor (cursors.moveCursor);
                hover.setDragHintText (pointHint());
                ctx.services.repaintCanvas();
                return true;
            }

        const double beat = view.xToBeat (p.x);

        // A lane answers only between its first and last points. With the curve at y 200 under the
        // pointer, y 211 is on the segment and y 213 is not.
        if (points.size() >= 2 && beat >= points.front().t && beat <= points.back().t
            && std::abs (rolllanes::laneValueToY (lane->valueAt (beat), body) - p.y) <= segmentReach)
        {
            ctx.services.setCanvasCursor (cursors.moveCursor);
            hover.setDragHintText (segmentHint (true));
            ctx.services.repaintCanvas();
            return true;
        }
    }

    // Points and segments of the note lanes: the focused note as the store holds it, then every other note
    if (tab >= RollExpressionPanel::pressureTab && tab <= RollExpressionPanel::panTab)
    {
        // A copy of the stored note, left empty when there is no focused note, no store or no such
        // note in it.
        std::optional<NoteData> stored;

        if (primaryId >= 0 && ctx.document.getStore() != nullptr)
            stored = NoteEdits::findNote (*ctx.document.getStore(), primaryId);

        // The working copy stands in only when the store has no such note. A miss on the stored
        // note does not go on to try the working copy.
        if (stored.has_value() ? laneHoverTip (*stored, tab, body, p, marks)
                               : primary != nullptr && laneHoverTip (*primary, tab, body, p, marks))
            return true;

        // The focused note has had its turn above, so it is skipped here.
        for (const auto& n : ctx.document.notes)
            if (n.id != primaryId && laneHoverTip (n, tab, body, p, marks))
                return true;
    }

    // Nothing was hit: the pencil goes with the body hint set at the start.
    ctx.services.setCanvasCursor (cursors.pencilCursor);
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollPanelHover::hover (const juce::MouseEvent& e)
{
    const juce::Point<float> p ((float) e.x, (float) e.y);
    const float top = ctx.viewport.getNoteArea().getBottom();
    const auto ruler = canvasLayoutPart.getLaneRulerBounds();
    // Starts empty on each move, so a highlight disappears as soon as the pointer leaves its
    // target, including when it leaves the panel.
    RollLaneHover marks;
    bool claimed = false;

    // The false result tells the caller that the panel did not take this move.
    if (! panel.isOpen() || p.y < top)
    {
        claimed = false;
    }
    else if (std::abs (p.y - ruler.getY()) < resizeEdgeReach)
    {
        // This edge is tested before the ruler and the header because it overlaps both. With the
        // ruler's top at 500, y 498 to 502 resizes, while 497 belongs to the header and 503 to the
        // ruler.
        ctx.services.setCanvasCursor (juce::MouseCursor::UpDownResizeCursor);
        claimed = true;
    }
    else if (ruler.contains (p) && panel.getTab() != RollExpressionPanel::velocityTab
             && ctx.document.findWorkingNote (ctx.selection.getPrimaryId()) != nullptr)
    {
        // On the velocity tab, or without a focused note, a point on the ruler misses this branch
        // and goes to hoverBody instead.
        claimed = claim (rulerHint());
    }
    else if (p.y < ruler.getY())
    {
        claimed = hoverHeader (p);
    }
    else
    {
        claimed = hoverBody (p, marks);
    }

    // The stored marks are written only on a change, and that change asks for its own repaint.
    // This covers paths that ask for none, such as leaving the panel with a point still lit.
    if (marks != panel.getLaneHover())
    {
        panel.getLaneHover() = marks;
        ctx.services.repaintCanvas();
    }

    return claimed;
}

// Tests one note's curve on the given tab, points first and then the line between them. On a miss
// it returns false and leaves marks, cursor and hint untouched, so the caller can try the next
// note.
bool RollPanelHover::laneHoverTip (const NoteData& note, int tab, juce::Rectangle<float> body, juce::Point<float> p,
                                   RollLaneHover& marks)
{
    const auto& view = ctx.viewport;
    const auto& points = curveOf (note, tab);
    const float x0 = view.beatToX (note.start), x1 = view.beatToX (note.start + note.length);

    // Also keeps the division by the note's width below away from zero.
    if (x1 - x0 <= 1.0f || body.getHeight() <= 0.0f)
        return false;

    const auto valueToY = [&body] (double value)
    {
        // The body shows values from -0.1 to 1, which leaves a margin under zero. In a body 110
        // pixels high, value 0 lies 10 pixels above the bottom, 0.45 at half height and 1 at the
        // top; values outside the range are held at the edges.
        const double h = juce::jlimit (0.0, 1.0, (value + 0.1) / 1.1);
        return body.getBottom() - (float) h * body.getHeight();
    };

    for (size_t i = 0; i < points.size(); ++i)
        if (juce::Point<float> (x0 + (float) points[i].t * (x1 - x0), valueToY (points[i].value)).getDistanceFrom (p)
            <= notePointReach)
        {
            // The note's id is stored with the index, since the same index exists in the curves of
            // other notes.
            marks.notePointNoteId = note.id;
            marks.notePointIndex = (int) i;
            ctx.services.setCanvasCursor (cursors.moveCursor);
            hoverState.setDragHintText (pointHint());
            ctx.services.repaintCanvas();
            return true;
        }

    // Unlike a CC lane, a note's curve answers over the note's whole width, also before its first
    // point and after its last.
    if (points.size() >= 2 && p.x >= x0 && p.x <= x1)
    {
        // The pointer's place as a fraction of the note: x 150 on a note from 100 to 300 gives
        // 0.25.
        const double u = juce::jlimit (0.0, 1.0, (double) ((p.x - x0) / (x1 - x0)));

        if (std::abs (valueToY (evalLaneCurve (points, u)) - p.y) <= segmentReach)
        {
            ctx.services.setCanvasCursor (cursors.moveCursor);
            hoverState.setDragHintText (segmentHint (false));
            ctx.services.repaintCanvas();
            return true;
        }
    }

    return false;
}

//==============================================================================
juce::String RollPanelHover::rulerHint()
{
    return "Ruler  |  LClick: Set paste cursor  |  RDrag: Select range  |  Ctrl+C: Copy selection";
}

juce::String RollPanelHover::resizeModeHint (int mode)
{
    return mode == 0 ? "Resize: Keep  |  Dragging a note's edge keeps its curves in time (Shift: stretch)"
                     : "Resize: Stretch  |  Dragging a note's edge scales its curves with it (Shift: keep)";
}

juce::String RollPanelHover::noteTabHint (int tab)
{
    // The order must follow the tab numbers, because hoverHeader passes its tab index straight in.
    // An index out of range is held to the first or last text.
    static const char* const texts[] = {
        "Velocity  |  Note strike intensity (MIDI velocity 0-127)",
        "Pressure / MPE Z  |  Aftertouch per note (channel pressure or MPE Z-axis)",
        "Slide / MPE Y  |  Timbre control per note (CC74 or MPE Y-axis)",
        "Pan / MPE X  |  Left-right stereo position (CC10 or MPE X-axis)",
    };
    return texts[juce::jlimit (0, 3, tab)];
}

juce::String RollPanelHover::ccTabHint() { return "Automation lane  |  LClick: Show  |  RClick: Lane options"; }

juce::String RollPanelHover::addLaneHint() { return "Add an automation lane  |  MIDI CC, or Learn a synth parameter"; }

juce::String RollPanelHover::velocitySubTabHint (int subTab)
{
    return subTab == 0 ? "Strike  |  Edit note-on velocity (how hard the note is hit)"
                       : "Release  |  Edit note-off velocity (how fast the key is released)";
}

juce::String RollPanelHover::tabRowScrollHint() { return "Lane tabs  |  Wheel: scroll the row (more lanes than fit)"; }

juce::String RollPanelHover::handleHint()
{
    return "Drag: mirrored handle  |  Alt+Drag: independent handle  |  Alt+Click: remove it";
}

juce::String RollPanelHover::pointHint() { return "Drag to move  |  Alt+Click: bezier handles  |  RClick: menu"; }

juce::String RollPanelHover::segmentHint (bool ccLane)
{
    return ccLane ? "Segment  |  Alt+Drag: Bend curve  |  Alt+Click: clear its handles  |  RClick: Add LFO  |  Click: "
                    "Add point"
                  : "Segment  |  Alt+Drag: Bend curve  |  Alt+Click: clear its handles  |  Click: Add point";
}

// The checks run in order of priority: velocity tab, no focused note, two or more selected points,
// two or more selected notes, then the general hint. With 3 points and 2 notes selected, the text
// speaks of "3 pts selected". A single selected point or note gets the general hint.
juce::String RollPanelHover::bodyHint (int tab, bool hasPrimary, int selectedLanePoints, int selectedNotes,
                                       const juce::String& brushKey)
{
    if (tab == RollExpressionPanel::velocityTab)
        return "Velocity  |  Click/Drag: Set velocity  |  Ctrl+A: Select all";

    const juce::String name = tab == 1 ? "Pressure / Z (Aftertouch)" : tab == 2 ? "Slide / Y (CC74)" : "Pan / X (CC10)";

    // The Brush draws the curve by dragging; a press of the other tools adds one point and its drag moves it
    const bool noteLane = tab >= RollExpressionPanel::pressureTab && tab <= RollExpressionPanel::panTab;
    // Empty when the Brush has no key or the tab is not a note lane, so the hint never shows empty
    // brackets. It is added to the hint without a focused note and to the general one, not to the
    // two for multiple selections.
    const auto drawWithBrush =
        brushKey.isNotEmpty() && noteLane ? "  |  Brush (" + brushKey + "): Drag to draw" : juce::String();

    if (! hasPrimary)
        return name + "  |  Select a note to edit expression" + drawWithBrush;

    if (selectedLanePoints >= 2)
        return name + "  |  " + juce::String (selectedLanePoints)
               + " pts selected  |  RClick: Add LFO  |  Del: Delete  |  Ctrl+C: Copy  |  Drag: Move";

    if (selectedNotes >= 2)
        return name + "  |  " + juce::String (selectedNotes)
               + " notes selected  |  Click + drag: paint the point onto ALL of them (one Undo)  |  Select one note to "
                 "edit it alone";

    return name
           + "  |  Click: Add point  |  Drag point: Move  |  Ctrl+Click: Select multi  |  RClick: Add LFO (2+ pts)  |  "
             "Ruler: Time select"
           + drawWithBrush;
}

// Each case lists the hint line first, then the card's title, body and tip. The texts describe the
// state passed in as on, so a click's effect is worded from there.
RollPanelHover::ButtonTip RollPanelHover::stripButtonTip (StripButton button, bool on, const juce::String& simplifyKey)
{
    switch (button)
    {
        case StripButton::snap:
            // Only the tip changes with the state here; for lock and record the hint line changes
            // too.
            return { "Snap expression points to beat grid", "Snap",
                     "Expression points land on the beat grid as you draw and drag them.",
                     on ? "TIP: Click to draw freely, off the grid." : "TIP: Click to snap points to the grid." };

        case StripButton::lock:
            return { on ? "Locked: CC points move with notes  |  Click to unlock"
                        : "Lock CC points to move with notes when dragged",
                     "Lock to notes",
                     "CC points travel with their notes when the notes move. Unlocked, the automation stays put in "
                     "time.",
                     on ? "TIP: Click to unlock." : "TIP: Click to lock." };

        case StripButton::record:
            return { on ? "Recording armed  |  Press Record on transport + Play to capture  |  Click to disarm"
                        : "Arm recording for this lane  |  Also enable Record on transport bar to capture",
                     "Record arm",
                     "Arms this lane for recording. With it armed, press Record on the transport and Play to capture "
                     "incoming expression here.",
                     on ? "TIP: Click to disarm." : "TIP: Only armed lanes are written to." };

        case StripButton::simplify:
        // Shares the Simplify texts so that each value of button returns something. This is the
        // only case that uses simplifyKey, and it ignores on.
        default:
            return { "Simplify  |  Reduce automation points while preserving shape  |  " + simplifyKey, "Simplify",
                     "Thins out the automation points in this lane while keeping its shape, so the curve is easier to "
                     "edit.",
                     "TIP: " + simplifyKey + " does the same." };
    }
}
} // namespace velmora::ui
