#include "ui/roll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double emptyRange = 0.000001;
} // namespace

//==============================================================================
bool RollCanvasPresses::pressRuler (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool right = mods.isRightButtonDown();
    const bool alt = mods.isAltDown();
    const auto area = roll.getViewport().getNoteArea().toFloat();
    auto& strip = roll.getStripPress();

    // The ruler-sound button is not drawn in the ruler yet

    // The ruler band: the strip of beat numbers right above the note area
    const float bandTop = area.getY() - (float) roll.getHeaderBands().getStripHeight();

    if (! (y >= bandTop && y < area.getY() && x >= area.getX()) || ! std::isfinite (x))
        return false;

    // The time selection is the playback loop the ruler draws
    const bool selectionOn = roll.getPlayback().isLoopOn();
    const double selectionStart = roll.getPlayback().getLoopStart();
    const double selectionEnd = roll.getPlayback().getLoopEnd();

    if (! right && selectionOn && roll.getTimelineBar().getSelectionClearRect().contains (x, y))
    {
        roll.setLoopRange (false, selectionStart, selectionEnd);
        strip.rangeSelectActive = false;
        roll.repaint();
        return true;
    }

    if (! right && ! strip.songEndStripPress && selectionOn && selectionEnd > selectionStart)
    {
        const auto& handles = roll.getTimelineBar().getSelectionHandleRects();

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
            roll.setDragMode (RollGesture::DragMode::rulerRange);
            roll.repaint();
            return true;
        }
    }

    // The song's endless mode (flipped by a right press at the song end) and trigger mode's pattern markers
    // are not in the roll yet: no press lies near a pattern marker
    const bool pencilOrPoint =
        roll.getToolState().currentTool == RollTool::pencil || roll.getToolState().currentTool == RollTool::point;
    const bool startsRange = roll.getToolState().currentTool == RollTool::highlight
                             || (pencilOrPoint && (right || e.getNumberOfClicks() >= 2));

    if (startsRange)
    {
        const double beat = roll.snapBeatClamped (roll.getViewport().xToBeat (x), alt);
        strip.rangeRightExtend = right && selectionOn && selectionStart + emptyRange < selectionEnd;
        strip.rangePrevious = { selectionStart, selectionEnd };
        strip.rangeSelectActive = true;
        roll.setDragMode (RollGesture::DragMode::rulerRange);
        strip.rangeFromLeftPress = ! right && roll.getToolState().currentTool != RollTool::highlight;
        strip.rangeAnchorBeat = beat;
        roll.setLoopRange (true, beat, beat);
        roll.repaint();
        return true;
    }

    // The start and end markers' drags and the pattern markers' presses are not in the roll yet

    double beat = std::max (0.0, roll.getViewport().xToBeat (x));

    if (! alt)
        beat = roll.snapBeat (beat, false);

    roll.setPlayCursor (beat);
    strip.playheadDrag = true;
    roll.setDragMode (RollGesture::DragMode::playhead);
    roll.repaint();
    return true;
}

void RollCanvasPresses::endStripPresses() noexcept
{
    auto& strip = roll.getStripPress();
    strip.songEndStripPress = false;
    strip.brushStroke = false;
    strip.brushPoints.clear();
    strip.cutLine = false;
    strip.rangeSelectActive = strip.rangeEdgeDrag = strip.rangeSelectClickPending = false;
    strip.playheadDrag = false;
}

} // namespace velmora::ui
