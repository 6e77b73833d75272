#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double PlaylistView::getContentEnd() const
{
    double end = std::max (source != nullptr ? source->songExtent() : 0.0, PlaylistViewport::minContentEnd);

    if (playback.isPlaying())
        end = std::max (end, playback.getPlayheadBeat());

    return end;
}

void PlaylistView::clampScroll (double margin) { viewport.clampScroll (margin, getContentEnd()); }

juce::Rectangle<float> PlaylistView::getScrollbarThumb() const { return viewport.getScrollbarThumb (getContentEnd()); }

bool PlaylistView::isOverScrollbar (juce::Point<float> point) const
{
    if (dragMode == PlaylistDragMode::resizeHeight)
        return false;

    if (! poppedOut && point.x >= (float) viewport.getListWidth() && point.y >= (float) (getHeight() - 6))
        return false;

    if (getScrollbarThumb().isEmpty())
        return false;

    return viewport.getScrollbarHitArea().contains (point);
}

void PlaylistView::scheduleScrollbarFade (int delayMs)
{
    scrollbar.setFadePending (true);
    juce::Component::SafePointer<PlaylistView> safe (this);

    juce::Timer::callAfterDelay (delayMs,
                                 [safe]
                                 {
                                     auto* view = safe.getComponent();

                                     if (view == nullptr)
                                         return;

                                     const double remaining =
                                         view->scrollbar.getVisibleUntil() - juce::Time::getMillisecondCounterHiRes();

                                     if (remaining > 5.0)
                                     {
                                         view->scheduleScrollbarFade ((int) remaining + 20);
                                         return;
                                     }

                                     view->scrollbar.setFadePending (false);
                                     view->repaint (view->viewport.getScrollbarStrip());
                                 });
}

void PlaylistView::revealScrollbar()
{
    scrollbar.revealUntil (juce::Time::getMillisecondCounterHiRes() + PlaylistScrollbarState::revealMs);

    if (! scrollbar.isFadePending())
        scheduleScrollbarFade (PlaylistScrollbarState::fadeDelayMs);
}

void PlaylistView::zoomToFit()
{
    const double songEnd = std::max (source != nullptr ? source->songExtent() : 0.0, PlaylistViewport::minContentEnd);
    const double available = std::max (getWidth() - viewport.getListWidth() - 16, 40);
    viewport.setPixelsPerBeat (available / (songEnd * 1.04));
    viewport.setScrollBeat (0.0);
    clampScroll (0.25);
    repaint();
}

void PlaylistView::seekToMouse (const juce::MouseEvent& event)
{
    playback.setFollowHeld (false);
    double beat = std::max (viewport.xToBeat (event.position.x), 0.0);

    if (! event.mods.isAltDown())
    {
        const double grid = timeline.getGridBeats();
        beat = std::round (beat / grid) * grid;
    }

    playback.setPlayheadBeat (beat);

    if (onSeek)
        onSeek (beat);

    repaint();
}

juce::Rectangle<float> PlaylistView::getLoopClearButton (double rightEdge) const
{
    return viewport.getLoopClearButton (timeline.getLoopStart(), timeline.getLoopEnd(), rightEdge);
}

void PlaylistView::clearLoop()
{
    if (onSetLoop)
        onSetLoop (false, 0.0, 0.0);

    timeline.setSongLoop (false, 0.0, 0.0);
    repaint();
}

} // namespace velmora::ui
