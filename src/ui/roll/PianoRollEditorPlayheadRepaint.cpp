/*
 * Moves the playhead and repaints the parts of the canvas that the move changes. Each advance
 * stores the beat, fills a frame with the view, the line's x and its headroom, and hands it to the
 * header chrome's repaint object, which answers with the area to repaint. That area is also
 * returned to the caller.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int PianoRollEditor::getPlayheadHeadroom() const noexcept
{
    // The band around the line, the head's triangle on the ruler, or the head's picture, whichever is widest
    constexpr float w = RollPlaybackCursor::lineWidth;
    // The second term is the larger one up to a width of about 4.4: at a width of 2 the terms are
    // 3 and 5.2.
    float reach = std::max (1.5f * w, 0.6f * w + 4.0f);

    if (paintParts->playheadPicture.isValid())
    {
        const auto& settings = paintParts->notePainter->getPaintSettings();
        const float size = std::isfinite (settings.playheadImageSize) ? std::abs (settings.playheadImageSize) : 0.0f;
        const float anchor = std::isfinite (settings.playheadImageAnchorX) ? settings.playheadImageAnchorX : 0.5f;
        // The anchor splits the size into two sides and the longer one counts: size 40 with anchor
        // 0.25 reaches 30, for a headroom of 32 if the line itself needs no more. The cap keeps
        // the cast to int in range.
        reach = std::max (reach, std::min (size * std::max (std::abs (anchor), std::abs (1.0f - anchor)), 4096.0f));
    }

    // Antialiased edges spill into the next pixel
    return (int) std::ceil (reach) + 2;
}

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
    // NaN stands for no line, when playback is stopped or the wrapped beat lies before zero. It is
    // unequal even to itself, so it has to be tested with std::isnan.
    frame.playheadX = frame.playing && mapped >= 0.0 ? stateParts->viewport.beatToX (mapped)
                                                     : std::numeric_limits<float>::quiet_NaN();
    frame.headroom = getPlayheadHeadroom();

    // While stopped, these fields keep the frame's defaults.
    if (frame.playing)
    {
        if (stateParts->headerBands.isNavBarVisible())
            frame.navBar = getLayout().getNavBarBounds();

        frame.keyColumn = getLayout().getKeyColumnBounds();
        frame.soundingSignature = paintParts->headerChromePainter->soundingPitchesSignature();
    }

    auto area = paintParts->headerChrome->getPlayheadRepaint().next (frame);

    // A single full repaint replaces the separate rectangles once they cover the canvas. An empty
    // list repaints nothing.
    if (area.containsRectangle (getLocalBounds()))
        repaint();
    else
        for (const auto& r : area)
            repaint (r);

    return area;
}

} // namespace velmora::ui
