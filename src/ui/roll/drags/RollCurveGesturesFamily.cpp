/*
 * Carries a curve gesture from press to release, handing each move to the LFO point drag first and
 * to the other curve drags only when that one is not running. Release and cancel end it the same
 * way, giving back an undo step that changed nothing and then resetting the drag states.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "ui/roll/pointer/RollGesture.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float altClickReachPx = 4.0f;
} // namespace

//==============================================================================
bool RollCurveGestures::press (const juce::MouseEvent& e)
{
    const auto at = e.getPosition().toFloat();
    return pressPitchCurve (e, at.x, at.y);
}

bool RollCurveGestures::isCurveDragRunning() const noexcept
{
    return gesture.curveDrags().lfoCreateDrag.noteId >= 0 || gesture.curveDrags().lfoSpanDrag.noteId >= 0
           || gesture.curveDrags().handleDrag.active || gesture.curveDrags().segmentBend.active
           || gesture.curveDrags().lfoPointDrag.active();
}

// Beyond 4 px on either axis the press is dropped for good, so coming back to its start no longer
// adds a point on release.
void RollCurveGestures::forgetMovedAltPress (juce::Point<float> position) noexcept
{
    auto& altPress = gesture.altPress();

    if (altPress.noteId >= 0
        && (std::abs (position.x - altPress.pos.x) > altClickReachPx
            || std::abs (position.y - altPress.pos.y) > altClickReachPx))
        altPress.noteId = -1;
}

bool RollCurveGestures::drag (const juce::MouseEvent& e)
{
    if (! isCurveDragRunning())
        return false;

    forgetMovedAltPress (e.position);

    if (gesture.refitsStackGroup())
        canvas.curveRefitStackGroup();

    return dragLfoPoints (e) || dragPitchCurve (e);
}

void RollCurveGestures::release (const juce::MouseEvent&) { cancel(); }

void RollCurveGestures::cancel()
{
    giveBackUnchangedCurveUndo();
    gesture.curveDrags().handleDrag = {};
    gesture.curveDrags().segmentBend = {};
    gesture.curveDrags().lfoSpanDrag = {};
    gesture.curveDrags().lfoCreateDrag = {};
    gesture.curveDrags().lfoPointDrag = {};
}

} // namespace velmora::ui
