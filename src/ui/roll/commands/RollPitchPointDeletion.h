#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/pointer/RollGestureQueries.h"

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPitchLfoBinding;
struct RollToolWindows;

/**
    Deletes pitch points of notes: the pressed point, or the active point selection it belongs to, as one undo
    step. A note's first and last points mark where its curve starts and ends and are never deleted. An open LFO
    window on a note that lost points follows the note's new curve.

    Message thread only.
*/
class RollPitchPointDeletion
{
public:
    /** The gesture (a point move running keeps the selection out), the tool windows and the pitch LFO binding
        must outlive it.
    */
    RollPitchPointDeletion (const RollContext& context, RollGestureQueries gestureState,
                            const RollToolWindows& toolWindows, RollPitchLfoBinding& pitchLfoBinding) noexcept
        : ctx (context)
        , gesture (gestureState)
        , windows (toolWindows)
        , pitchLfo (pitchLfoBinding)
    {
    }

    /** Deletes the pitch point (or the active point selection it belongs to) as one undo step; a note's first and
        last points are never deleted. Nothing happens for a negative id or index.
    */
    void deletePitchPointsAt (int noteId, int pointIndex);

    /** Deletes these (note id, point index) pairs by the same rules, as one undo step (none when none can go). */
    void deletePitchPoints (const RollSelection::PointSet& points);

    /** Whether the point belongs to an active point selection: two or more points including it, chosen as
        points (Select All with the Point tool) or with the Point tool current and no point move running.
    */
    bool isPointInActiveSelection (int noteId, int pointIndex) const;

private:
    RollContext ctx;
    RollGestureQueries gesture;
    const RollToolWindows& windows;
    RollPitchLfoBinding& pitchLfo;

    JUCE_DECLARE_NON_COPYABLE (RollPitchPointDeletion)
};

} // namespace velmora::ui
