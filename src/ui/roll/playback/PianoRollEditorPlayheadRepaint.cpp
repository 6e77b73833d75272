#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollNavControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// A timer tick's playhead: takes the beat and repaints what it changed (the old and new playhead strips, the
// navigation bar, the key column when the sounding pitches changed; the whole roll when the view moved or moves
// with the playhead). Returns the area it asked to repaint.
juce::RectangleList<int> PianoRollEditor::advancePlayhead (double beat)
{
    stateParts->playback.setPlayheadBeat (beat);

    RollPlayheadRepaint::Frame frame;
    frame.playing = stateParts->playback.isRunning();
    frame.beat = beat;

    // Follow scrolls, reveal clips the notes and live drawing trails the playhead: each frame changes throughout
    frame.repaintsWhole =
        frame.playing
        && (stateParts->follow.getMode() != 0 || paintParts->noteLayerView->isRevealMode()
            || stateParts->toolState.currentTool == RollTool::perform || pressParts->navControls->navDockOpen);

    frame.view.scrollBeat = stateParts->viewport.getScrollBeat();
    frame.view.scrollRow = stateParts->viewport.getScrollRow();
    frame.view.zoomX = stateParts->viewport.getZoomX();
    frame.view.zoomY = stateParts->viewport.getZoomY();
    frame.view.timelineBeats = stateParts->viewport.getTimelineBeats();
    frame.view.keyWidth = stateParts->viewport.getKeyWidth();
    frame.view.headerHeight = stateParts->viewport.getHeaderHeight();
    frame.view.bounds = getLocalBounds();

    const double mapped = stateParts->playback.wrapIntoLoop (beat);
    frame.playheadX = frame.playing && mapped >= 0.0 ? stateParts->viewport.beatToX (mapped)
                                                     : std::numeric_limits<float>::quiet_NaN();
    const auto& paintSettings = paintParts->notePainter->getPaintSettings();
    frame.headroom = paintParts->playheadPicture.getPlayheadRepaintReach (paintSettings.playheadImageSize,
                                                                          paintSettings.playheadImageAnchorX);

    if (frame.playing)
    {
        if (stateParts->headerBands.isNavBarVisible())
            frame.navBar = getLayout().getNavBarBounds();

        frame.keyColumn = getLayout().getKeyColumnBounds();
        frame.soundingSignature = paintParts->headerChromePainter->soundingPitchesSignature();
    }

    auto area = paintParts->headerChrome->getPlayheadRepaint().next (frame);

    if (area.containsRectangle (getLocalBounds()))
        repaint();
    else
        for (const auto& r : area)
            repaint (r);

    return area;
}

} // namespace velmora::ui
