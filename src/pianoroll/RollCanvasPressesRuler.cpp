#include "PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double emptyRange = 0.000001;
} // namespace

//==============================================================================
bool PianoRollEditor::pressRuler (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool right = mods.isRightButtonDown();
    const bool alt = mods.isAltDown();
    const auto area = viewport.getNoteArea().toFloat();
    auto& strip = stripPress;

    // The ruler-sound button is not drawn in the ruler yet

    // The ruler band: the strip of beat numbers right above the note area
    const float bandTop = area.getY() - (float) headerBands.getStripHeight();

    if (! (y >= bandTop && y < area.getY() && x >= area.getX()) || ! std::isfinite (x))
        return false;

    // The time selection is the playback loop the ruler draws
    const bool selectionOn = playback.isLoopOn();
    const double selectionStart = playback.getLoopStart();
    const double selectionEnd = playback.getLoopEnd();

    if (! right && selectionOn && timelineBar.getSelectionClearRect().contains (x, y))
    {
        setLoopRange (false, selectionStart, selectionEnd);
        strip.rangeSelectActive = false;
        repaint();
        return true;
    }

    if (! right && ! strip.songEndStripPress && selectionOn && selectionEnd > selectionStart)
    {
        const auto& handles = timelineBar.getSelectionHandleRects();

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
            setDragMode (RollGesture::DragMode::rulerRange);
            repaint();
            return true;
        }
    }

    // The song's endless mode (flipped by a right press at the song end) and trigger mode's pattern markers
    // are not in the roll yet: no press lies near a pattern marker
    const bool pencilOrPoint = currentTool == RollTool::pencil || currentTool == RollTool::point;
    const bool startsRange =
        currentTool == RollTool::highlight || (pencilOrPoint && (right || e.getNumberOfClicks() >= 2));

    if (startsRange)
    {
        const double beat = snapBeatClamped (viewport.xToBeat (x), alt);
        strip.rangeRightExtend = right && selectionOn && selectionStart + emptyRange < selectionEnd;
        strip.rangePrevious = { selectionStart, selectionEnd };
        strip.rangeSelectActive = true;
        setDragMode (RollGesture::DragMode::rulerRange);
        strip.rangeFromLeftPress = ! right && currentTool != RollTool::highlight;
        strip.rangeAnchorBeat = beat;
        setLoopRange (true, beat, beat);
        repaint();
        return true;
    }

    // The start and end markers' drags and the pattern markers' presses are not in the roll yet

    double beat = std::max (0.0, viewport.xToBeat (x));

    if (! alt)
        beat = snapBeat (beat, false);

    setPlayCursor (beat);
    strip.playheadDrag = true;
    setDragMode (RollGesture::DragMode::playhead);
    repaint();
    return true;
}

void PianoRollEditor::endStripPresses() noexcept
{
    auto& strip = stripPress;
    strip.songEndStripPress = false;
    strip.brushStroke = false;
    strip.brushPoints.clear();
    strip.cutLine = false;
    strip.rangeSelectActive = strip.rangeEdgeDrag = strip.rangeSelectClickPending = false;
    strip.playheadDrag = false;
}
