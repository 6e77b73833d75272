#include "ui/roll/pointer/RollCanvasPresses.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollPatternMarkerDrag.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double emptyRange = 0.000001;
constexpr float songEndMarkerReach = 12.0f;
} // namespace

//==============================================================================
const std::array<juce::Rectangle<float>, 2>& RollCanvasPressCanvas::getSegmentButtonRects() const
{
    static const std::array<juce::Rectangle<float>, 2> none {};
    return none;
}

int RollCanvasPresses::noteAt (float x, float y, bool bodyOnly, bool includeGhosted) const
{
    return ctx.services.noteIdAt (x, y, bodyOnly, includeGhosted);
}

double RollCanvasPresses::snapPitchOffsetToEdo (double basePitch, double offset) const
{
    return ctx.keyScale.snapPitchToEdo (basePitch + offset) - basePitch;
}

//==============================================================================
bool RollCanvasPresses::press (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && canvas.pressLoopFlag (e.position))
        return true;

    const float x = (float) e.getPosition().x;
    return pressRuler (e, x, moveSongEndStripPress (x, (float) e.getPosition().y));
}

bool RollCanvasPresses::dragLoopFlag (const juce::MouseEvent& e)
{
    return canvas.dragLoopFlag (e.position, (float) e.getDistanceFromDragStart(), e.mods.isAltDown());
}

bool RollCanvasPresses::dragPlayhead (const juce::MouseEvent& e)
{
    if (! stripPress.playheadDrag)
        return false;

    if (! std::isfinite (e.position.x))
        return true;

    double beat = std::max (0.0, ctx.viewport.xToBeat (e.position.x));

    if (! e.mods.isAltDown())
        beat = ctx.snapBeat (beat, false);

    canvas.setPlayCursor (beat);

    if (! previews.scrubNotes.empty())
        previews.stopScrubAudition();

    ctx.services.repaintCanvas();
    return true;
}

juce::Point<float> RollCanvasPresses::cutLineEndAt (juce::Point<float> p, bool alt) const
{
    if (! alt && std::isfinite (p.x))
        p.x = ctx.viewport.beatToX (ctx.snapBeat (ctx.viewport.xToBeat (p.x), false));

    return p;
}

bool RollCanvasPresses::dragPatternMarker (const juce::MouseEvent& e)
{
    const auto marker = stripPress.patternMarkerDrag;

    if (marker.cue < 0)
        return false;

    if (ctx.rollHost == nullptr || ! std::isfinite (e.position.x))
        return true;

    auto cues = ctx.rollHost->triggers().copyTriggerCues();

    if (marker.cue >= (int) cues.size())
        return true;

    const double beat = ctx.snapBeat (ctx.viewport.xToBeat (e.position.x), e.mods.isAltDown());
    dragPatternMarkerEdge (cues[(size_t) marker.cue], (PatternMarkerEdge) juce::jlimit (0, 2, marker.edge), beat,
                           songLength.getSongLengthBeats());
    ctx.rollHost->triggers().setTriggerCues (cues);
    ctx.rollHost->triggers().publishTriggerState();
    ctx.services.repaintCanvas();
    return true;
}

bool RollCanvasPresses::drag (const juce::MouseEvent& e)
{
    if (dragLoopFlag (e))
        return true;

    auto& strip = stripPress;

    if (! strip.rangeSelectActive)
        return false;

    if (! std::isfinite (e.position.x))
        return true;

    if (e.getDistanceFromDragStart() > 4)
        strip.rangeSelectClickPending = false;

    const double beat = ctx.snapBeatClamped (ctx.viewport.xToBeat (e.position.x), e.mods.isAltDown());

    const double lo = std::min (beat, strip.rangeAnchorBeat), hi = std::max (beat, strip.rangeAnchorBeat);

    // A range dragged open is the loop with its end placed where the pointer is; one that has shrunk back to the
    // press point keeps the loop's end as it was set
    if (hi - lo > emptyRange)
        canvas.setDraggedLoop (lo, hi);
    else
        canvas.setLoopRange (true, lo, hi);

    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressRuler (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool right = mods.isRightButtonDown();
    const bool alt = mods.isAltDown();
    const auto area = ctx.viewport.getNoteArea().toFloat();
    auto& strip = stripPress;

    // The ruler-sound toggle: turns the ruler's scrub audition on or off; off silences what it still sounds
    if (! right && headerChrome.getTimelineBar().getRulerSoundButtonRect().contains (x, y))
    {
        auto& settings = getAppSettings();
        const bool on = ! settings.getBool ("rulerSound");
        settings.setBool ("rulerSound", on);

        if (! on)
            previews.stopScrubAudition();

        ctx.services.repaintCanvas();
        return true;
    }

    // The ruler band: the strip of beat numbers right above the note area
    const float bandTop = area.getY() - (float) headerBands.getStripHeight();

    if (! (y >= bandTop && y < area.getY() && x >= area.getX()) || ! std::isfinite (x))
        return false;

    // The time selection is the playback loop the ruler draws
    const bool selectionOn = ctx.playback.isLoopOn();
    const double selectionStart = ctx.playback.getLoopStart();
    const double selectionEnd = ctx.playback.getLoopEnd();

    if (! right && selectionOn && headerChrome.getTimelineBar().getSelectionClearRect().contains (x, y))
    {
        canvas.setLoopRange (false, selectionStart, selectionEnd);
        strip.rangeSelectActive = false;
        ctx.services.repaintCanvas();
        return true;
    }

    if (! right && ! strip.songEndStripPress && selectionOn && selectionEnd > selectionStart)
    {
        const auto& handles = headerChrome.getTimelineBar().getSelectionHandleRects();

        for (int side = 0; side < 2; ++side)
        {
            if (! handles[(size_t) side].contains (x, y))
                continue;

            strip.rangeRightExtend = false;
            strip.rangeFromLeftPress = false;
            strip.rangeSelectClickPending = false;
            strip.rangeAnchorBeat = side == 0 ? selectionEnd : selectionStart;
            strip.rangeEdgeDrag = true;
            strip.rangeSelectActive = true;
            gesture.setDragMode (RollGesture::DragMode::rulerRange);
            ctx.services.repaintCanvas();
            return true;
        }
    }

    // A right press at the song's end marker (or at a start marker moved off bar one) flips the song between endless
    // and bounded; with the Pencil or the Point tool it is a range press that flips only when it stays a click. The
    // ruler draws no pattern markers and the roll keeps no selected pattern, so no press here picks one: every ruler
    // press goes on to the song markers, the range and the playhead below
    const bool pencilOrPoint = ctx.tools.currentTool == RollTool::pencil || ctx.tools.currentTool == RollTool::point;
    {
        const float endX = songLength.getSongEndLineX();
        const double startBeat = ctx.playback.getLoopStart();
        const bool nearStart = ctx.playback.isLoopOn() && startBeat > 0.001
                               && std::abs (x - ctx.viewport.beatToX (startBeat)) < songEndMarkerReach;

        if (right && strip.songEndStripPress && songLength.hasSongEndHandle()
            && (std::abs (x - endX) < songEndMarkerReach || nearStart))
        {
            if (! pencilOrPoint)
            {
                canvas.flipSongUnbounded();
                return true;
            }

            strip.rangeSelectClickPending = true;
        }
    }

    const bool startsRange =
        ctx.tools.currentTool == RollTool::highlight || (pencilOrPoint && (right || e.getNumberOfClicks() >= 2));

    if (startsRange)
    {
        const double beat = ctx.snapBeatClamped (ctx.viewport.xToBeat (x), alt);
        strip.rangeRightExtend = right && selectionOn && selectionStart + emptyRange < selectionEnd;
        strip.rangePrevious = { selectionStart, selectionEnd };
        strip.rangeSelectActive = true;
        gesture.setDragMode (RollGesture::DragMode::rulerRange);
        strip.rangeFromLeftPress = ! right && ctx.tools.currentTool != RollTool::highlight;
        strip.rangeAnchorBeat = beat;

        // A right click that does not become a drag gives the loop back and offers the loop menu
        if (right)
            canvas.keepLoopBeforeRangePress();

        canvas.setLoopRange (true, beat, beat);
        ctx.services.repaintCanvas();
        return true;
    }

    // A right press of the other tools offers the loop menu at once
    if (right)
    {
        canvas.showLoopMenu (x, y);
        return true;
    }

    // (The song's start and end flags took their presses before the ruler band: RollLoop::pressFlag)

    double beat = std::max (0.0, ctx.viewport.xToBeat (x));

    if (! alt)
        beat = ctx.snapBeat (beat, false);

    canvas.setPlayCursor (beat);
    strip.playheadDrag = true;
    gesture.setDragMode (RollGesture::DragMode::playhead);
    ctx.services.repaintCanvas();
    return true;
}

void RollCanvasPresses::finishRulerRange (const juce::MouseEvent& e)
{
    canvas.releaseLoopFlag ((float) e.getDistanceFromDragStart());

    auto& strip = stripPress;

    // A range press at the song end that stayed a click: the range goes and the song flips between endless and
    // bounded
    if (strip.rangeSelectActive && strip.rangeSelectClickPending)
    {
        strip.rangeSelectClickPending = false;
        strip.rangeSelectActive = false;
        canvas.restoreLoopBeforeRangePress();
        canvas.flipSongUnbounded();
        return;
    }

    if (strip.rangeSelectActive && ! strip.rangeEdgeDrag && e.mods.isRightButtonDown()
        && e.getDistanceFromDragStart() < 4)
    {
        canvas.restoreLoopBeforeRangePress();
        canvas.showLoopMenu (e.position.x, e.position.y);
    }
}

void RollCanvasPresses::endStripPresses()
{
    canvas.cancelLoopFlagPress();
    auto& strip = stripPress;
    strip.songEndStripPress = false;
    strip.brushStroke = false;
    strip.brushPoints.clear();
    strip.cutLine = false;
    strip.rangeSelectActive = strip.rangeEdgeDrag = strip.rangeSelectClickPending = false;
    strip.playheadDrag = false;
    // A key column resize saves its width once, at its end
    if (strip.keyColumn.edgeResize)
        getAppSettings().save();

    strip.keyColumn = {};
    strip.patternMarkerDrag = {};
}

} // namespace velmora::ui
