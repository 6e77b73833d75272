#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;

/**
    Press-and-hold on curve handles: arms the hold on a press, follows the pointer's drift, polls the hold's
    clock and fires the hold's action once it has lasted long enough. The hold's record is the roll's gesture.
    Message thread only.
*/
class RollPointHold
{
public:
    /** Edits the context's document and reports through its services; the hold's record is the gesture's
        (both must outlive it).
    */
    RollPointHold (const RollContext& context, RollGesture& gestureState) noexcept
        : ctx (context)
        , gesture (gestureState)
    {
    }

    // Press-and-hold on curve handles
    void armPointTap (int kind, int target, int index, int side, float x, float y, const juce::MouseEvent& e);
    void pollPointTap();
    bool trackPointTapMove (float x, float y);
    void firePointTap();

    /** Clock used by the hold (replaceable in tests through the gesture). */
    juce::uint32 pointTapNow() const;

    /** The hold as the timer runs it, at a given millisecond clock value. */
    void pollPointTapAt (juce::uint32 nowMs);

private:
    const RollContext ctx;
    RollGesture& gesture;

    JUCE_DECLARE_NON_COPYABLE (RollPointHold)
};

} // namespace velmora::ui
