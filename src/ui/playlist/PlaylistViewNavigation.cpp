/*
 * Implements the playlist view's horizontal navigation: scroll limits, scroll bar hover and fade,
 * zoom to fit, seeking and clearing the loop. The geometry is delegated to the viewport, which
 * doesn't know the song, so this code supplies the content end. Seeking and clearing the loop
 * update the view's own state, tell the host through an optional callback and then repaint.
 */
#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// While playing, the playhead can push the end past the song: with 10 beats of clips and the
// playhead at 20 this gives 20, and 16 once stopped.
double PlaylistView::getContentEnd() const
{
    double end = std::max (parts.source != nullptr ? parts.source->songExtent() : 0.0, PlaylistViewport::minContentEnd);

    if (parts.playback.isPlaying())
        end = std::max (end, parts.playback.getPlayheadBeat());

    return end;
}

void PlaylistView::clampScroll (double margin) { parts.viewport.clampScroll (margin, getContentEnd()); }

juce::Rectangle<float> PlaylistView::getScrollbarThumb() const
{
    return parts.viewport.getScrollbarThumb (getContentEnd());
}

bool PlaylistView::isOverScrollbar (juce::Point<float> point) const
{
    if (parts.dragMode == PlaylistDragMode::resizeHeight)
        return false;

    // Unless popped out, the bottom 6 pixels right of the list don't count, although the hit area
    // reaches into them.
    if (! parts.poppedOut && point.x >= (float) parts.viewport.getListWidth() && point.y >= (float) (getHeight() - 6))
        return false;

    if (getScrollbarThumb().isEmpty())
        return false;

    return parts.viewport.getScrollbarHitArea().contains (point);
}

void PlaylistView::scheduleScrollbarFade (int delayMs)
{
    parts.scrollbar.setFadePending (true);
    // The view may be deleted during the delay; the safe pointer then yields null and the callback
    // does nothing.
    juce::Component::SafePointer<PlaylistView> safe (this);

    juce::Timer::callAfterDelay (delayMs,
                                 [safe]
                                 {
                                     auto* view = safe.getComponent();

                                     if (view == nullptr)
                                         return;

                                     // Reveals made during the wait just move the end time. With
                                     // reveals at 0 and 500 ms, the callback at 720 finds 480 ms
                                     // left and waits another 500.
                                     const double remaining = view->parts.scrollbar.getVisibleUntil()
                                                              - juce::Time::getMillisecondCounterHiRes();

                                     if (remaining > 5.0)
                                     {
                                         view->scheduleScrollbarFade ((int) remaining + 20);
                                         return;
                                     }

                                     // Cleared so that the next reveal can schedule a callback
                                     // again.
                                     view->parts.scrollbar.setFadePending (false);
                                     view->repaint (view->parts.viewport.getScrollbarStrip());
                                 });
}

void PlaylistView::revealScrollbar()
{
    parts.scrollbar.revealUntil (juce::Time::getMillisecondCounterHiRes() + PlaylistScrollbarState::revealMs);

    if (! parts.scrollbar.isFadePending())
        scheduleScrollbarFade (PlaylistScrollbarState::fadeDelayMs);
}

void PlaylistView::zoomToFit()
{
    const double songEnd =
        std::max (parts.source != nullptr ? parts.source->songExtent() : 0.0, PlaylistViewport::minContentEnd);
    // With a width of 1000, a list of 168 and 100 beats, 816 / 104 gives about 7.85 pixels per
    // beat.
    const double available = std::max (getWidth() - parts.viewport.getListWidth() - 16, 40);
    parts.viewport.setPixelsPerBeat (available / (songEnd * 1.04));
    parts.viewport.setScrollBeat (0.0);
    clampScroll (0.25);
    repaint();
}

void PlaylistView::seekToMouse (const juce::MouseEvent& event)
{
    parts.playback.setFollowHeld (false);
    // The scroll margin can show space before beat 0, so a click there seeks to 0.
    double beat = std::max (parts.viewport.xToBeat (event.position.x), 0.0);

    if (! event.mods.isAltDown())
    {
        // On a 0.25 grid, beat 3.4 becomes 3.5; Alt keeps the exact position.
        const double grid = parts.timeline.getGridBeats();
        beat = std::round (beat / grid) * grid;
    }

    parts.playback.setPlayheadBeat (beat);

    if (callbacks.onSeek)
        callbacks.onSeek (beat);

    repaint();
}

juce::Rectangle<float> PlaylistView::getLoopClearButton (double rightEdge) const
{
    return parts.viewport.getLoopClearButton (parts.timeline.getLoopStart(), parts.timeline.getLoopEnd(), rightEdge);
}

void PlaylistView::clearLoop()
{
    if (callbacks.onSetLoop)
        callbacks.onSetLoop (false, 0.0, 0.0);

    parts.timeline.setSongLoop (false, 0.0, 0.0);
    repaint();
}

} // namespace velmora::ui
