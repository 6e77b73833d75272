#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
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
    float reach = std::max (1.5f * w, 0.6f * w + 4.0f);

    if (playheadPicture.isValid())
    {
        const auto& settings = notePainter->getPaintSettings();
        const float size = std::isfinite (settings.playheadImageSize) ? std::abs (settings.playheadImageSize) : 0.0f;
        const float anchor = std::isfinite (settings.playheadImageAnchorX) ? settings.playheadImageAnchorX : 0.5f;
        reach = std::max (reach, std::min (size * std::max (std::abs (anchor), std::abs (1.0f - anchor)), 4096.0f));
    }

    // Antialiased edges spill into the next pixel
    return (int) std::ceil (reach) + 2;
}

juce::RectangleList<int> PianoRollEditor::advancePlayhead (double beat)
{
    playback.setPlayheadBeat (beat);

    RollPlayheadRepaint::Frame frame;
    frame.playing = playback.isRunning();
    frame.beat = beat;

    // Follow scrolls, reveal clips the notes and live drawing trails the playhead: each frame changes throughout
    frame.repaintsWhole = frame.playing
                          && (follow.getMode() != 0 || noteLayerView->isRevealMode()
                              || toolState.currentTool == RollTool::perform || navControls->navDockOpen);

    frame.view.scrollBeat = viewport.getScrollBeat();
    frame.view.scrollRow = viewport.getScrollRow();
    frame.view.zoomX = viewport.getZoomX();
    frame.view.zoomY = viewport.getZoomY();
    frame.view.timelineBeats = viewport.getTimelineBeats();
    frame.view.keyWidth = viewport.getKeyWidth();
    frame.view.headerHeight = viewport.getHeaderHeight();
    frame.view.bounds = getLocalBounds();

    const double mapped = playback.wrapIntoLoop (beat);
    frame.playheadX =
        frame.playing && mapped >= 0.0 ? viewport.beatToX (mapped) : std::numeric_limits<float>::quiet_NaN();
    frame.headroom = getPlayheadHeadroom();

    if (frame.playing)
    {
        if (headerBands.isNavBarVisible())
            frame.navBar = getLayout().getNavBarBounds();

        frame.keyColumn = getLayout().getKeyColumnBounds();
        frame.soundingSignature = headerChromePainter->soundingPitchesSignature();
    }

    auto area = headerChrome->getPlayheadRepaint().next (frame);

    if (area.containsRectangle (getLocalBounds()))
        repaint();
    else
        for (const auto& r : area)
            repaint (r);

    return area;
}

} // namespace velmora::ui
