#pragma once

#include "model/notes/types/CurvePoint.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The result handlers of the small point menus (expression points, CC-lane points, ghost notes) and the
    curve-editing callbacks that gestures hand to the note store. Each handler takes what its menu captured when it
    was built; ids it does not know do nothing.
*/
struct RollPointMenus
{
    /** Expression-point menu: 1 delete, 2 copy value, 3 paste value, 4 add LFO, 5 simplify, 6 adjust timing.
        kind: 1 pressure, 2 slide, anything else pan; indices ascending.
    */
    static void handleExpressionPointMenu (const RollContext& ctx, int noteId, int kind,
                                           const std::vector<int>& indices, int result);

    /** Lane-point menu: 1 delete, 2 copy value, 3 paste value, 4 add LFO. */
    static void handleLanePointMenu (const RollContext& ctx, int laneId, const std::vector<int>& indices, int result);

    /** Ghost-note menu: 1 unghost the note (it becomes the only selected note), 2 delete it. */
    static void handleGhostNoteMenu (const RollContext& ctx, int ghostId, int result);

    using CurveEdit = std::function<void (CurvePointList&)>;

    /** Breaks a joined point's handles, or joins a broken point's (keepIn: the out handle mirrors the in handle).
        wasBroken receives the old state; it must outlive the callback.
    */
    static CurveEdit toggleHandleBreak (int index, bool keepIn, bool& wasBroken);

    /** Clears the handles inside segment index (out of point i, in of point i + 1). */
    static CurveEdit straightenSegment (int index);

    /** Clears one handle of point index (outSide: the out handle). */
    static CurveEdit removeHandle (int index, bool outSide);

    /** The pitch curve as a function of t (a copy of the curve is kept). */
    static std::function<double (double)> pitchCurveAt (const CurvePointList& curve);
};

} // namespace velmora::ui
