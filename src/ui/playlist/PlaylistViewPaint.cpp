#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The gestures during which the static layer doesn't change, so the background image is drawn. */
bool drawsFromBackgroundImage (PlaylistDragMode mode) noexcept
{
    return mode == PlaylistDragMode::idle || mode == PlaylistDragMode::scrubRuler
           || mode == PlaylistDragMode::dragPattern || mode == PlaylistDragMode::pan
           || mode == PlaylistDragMode::rightPressPending || mode == PlaylistDragMode::dragThumb;
}
} // namespace

PlaylistTimelinePainter::Inputs PlaylistView::makeTimelineInputs (const PlaylistViewport& view)
{
    return { view,
             timeline,
             selection,
             source,
             openPatternId(),
             overlayState.loopDragMoved,
             overlayState.loopDragStart,
             overlayState.loopDragEnd,
             &notePainter };
}

void PlaylistView::paintStaticLayer (juce::Graphics& g, const PlaylistViewport& view, int width,
                                     const PlaylistPaintColours& colours, std::vector<ClipHitRect>* hits)
{
    const auto inputs = makeTimelineInputs (view);
    PlaylistTimelinePainter painter (inputs, colours);
    painter.paint (g, width, hits);
}

void PlaylistView::paintTimeline (juce::Graphics& g, int width)
{
    const auto colours = PlaylistPaintColours::fromTheme();
    clipHitList.clear();
    paintStaticLayer (g, viewport, width, colours, &clipHitList);
}

void PlaylistView::paint (juce::Graphics& g)
{
    const auto colours = PlaylistPaintColours::fromTheme();
    const int width = getWidth();

    if (drawsFromBackgroundImage (dragMode))
    {
        const float scale = PlaylistBackgroundCache::getDisplayScale (g);
        const auto hash = PlaylistBackgroundCache::computeHash (
            { viewport, timeline, selection, source, openPatternId(), colours }, scale);

        backgroundCache.update (viewport, hash, scale,
                                [this, &colours] (juce::Graphics& ig, const PlaylistViewport& shifted, int w)
                                { paintStaticLayer (ig, shifted, w, colours, nullptr); });
        backgroundCache.draw (g, viewport);

        clipHitList.clear();
        const auto inputs = makeTimelineInputs (viewport);
        PlaylistTimelinePainter (inputs, colours).collectHits (width, clipHitList);
    }
    else
    {
        clipHitList.clear();
        paintStaticLayer (g, viewport, width, colours, &clipHitList);
    }

    const double now = juce::Time::getMillisecondCounterHiRes();
    const PlaylistOverlayPainter::Inputs overlays { viewport,
                                                    timeline,
                                                    playback,
                                                    overlayState,
                                                    clipHitList,
                                                    source,
                                                    dragMode,
                                                    juce::ModifierKeys::getCurrentModifiers(),
                                                    now,
                                                    timeline.getBarLength(),
                                                    &clipEditor.getGhosts().getGhosts() };
    overlayPainter.paintLoopClearButton (g, overlays, colours);
    overlayPainter.paintTimelineOverlays (g, overlays, colours);
    overlayPainter.paintDropPreview (g, overlays, colours);

    const bool strongScrollbar =
        scrollbar.isHovered() || dragMode == PlaylistDragMode::dragThumb || scrollbar.isShownAt (now);
    chromePainter.paint (g, { viewport, getScrollbarThumb(), strongScrollbar, playback.getPlayheadBeat() }, colours);
}

} // namespace velmora::ui
