#pragma once

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/pointer/RollGestureRecords.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The processor's note-drag flag from the roll's drag mode: set while a note is resized or moved, clear for any
    other mode. Nothing without a processor. The roll's pointer events write it when they end, and the roll's timer
    on every tick, so that a drag that ended without a release leaves it clear.
*/
inline void syncNoteDragFlag (RollHost* host, RollGestureRecords::DragMode mode)
{
    if (host == nullptr)
        return;

    using Mode = RollGestureRecords::DragMode;
    host->activity().setNoteDragActive (mode == Mode::noteResize || mode == Mode::noteMove);
}

/** Writes the note-drag flag when a drag event's handler returns, from the drag mode the event left. */
template <typename Gesture>
class RollNoteDragFlagScope
{
public:
    RollNoteDragFlagScope (RollHost* processorHost, const Gesture& pointerState) noexcept
        : host (processorHost)
        , gesture (pointerState)
    {
    }

    ~RollNoteDragFlagScope() { syncNoteDragFlag (host, gesture.getDragMode()); }

private:
    RollHost* host;
    const Gesture& gesture;

    JUCE_DECLARE_NON_COPYABLE (RollNoteDragFlagScope)
};

} // namespace velmora::ui
