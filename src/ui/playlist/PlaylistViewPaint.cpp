/*
 * Paints the playlist in layers and records where each clip landed. During gestures that leave the
 * timeline alone, the static layer comes from a cached image and the clip areas are collected
 * separately; otherwise one direct paint does both. The resulting hit list feeds the published
 * properties and the overlay painter, so it is rebuilt before either runs. Scroll bar and playhead
 * chrome go on last, above the overlays.
 */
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
    // The background hash in paint() is not given the loop drag's moved flag, start or end, which
    // the timeline painter does receive. loopDrag therefore has to stay out of this list, or the
    // image could go stale during the drag.
    return mode == PlaylistDragMode::idle || mode == PlaylistDragMode::scrubRuler
           || mode == PlaylistDragMode::dragPattern || mode == PlaylistDragMode::pan
           || mode == PlaylistDragMode::rightPressPending || mode == PlaylistDragMode::dragThumb;
}
} // namespace

// Takes the viewport as a parameter because the background cache paints through a shifted one,
// while the rest of the state comes from the view.
PlaylistTimelinePainter::Inputs PlaylistView::makeTimelineInputs (const PlaylistViewport& view)
{
    return { view,
             parts.timeline,
             parts.selection,
             parts.source,
             openPatternId(),
             parts.overlayState.loopDragMoved,
             parts.overlayState.loopDragStart,
             parts.overlayState.loopDragEnd,
             &parts.painters.notePainter };
}

namespace
{
/** What a paint placed, for a test to read (the properties' "state"): "clips", each clip's [id, x, y, w, h] in the
    view's coordinates, topmost last. Set only when it changed.
*/
void publishClipAreas (juce::Component& view, const std::vector<ClipHitRect>& hits)
{
    // The key is a cheap text form of the hits, kept beside the state so that an unchanged paint
    // skips building the array.
    juce::String key;

    for (const auto& hit : hits)
        key << hit.clipId << ' ' << hit.getBounds().toString() << ';';

    // A view without clips has an empty key, which equals the text of a property not yet set;
    // checking for "state" lets that first empty list be published.
    if (view.getProperties()["clipAreas"].toString() == key && view.getProperties().contains ("state"))
        return;

    juce::Array<juce::var> clips;

    for (const auto& hit : hits)
    {
        const auto r = hit.getBounds();
        clips.add (juce::Array<juce::var> { hit.clipId, r.getX(), r.getY(), r.getWidth(), r.getHeight() });
    }

    // The var holds a reference to this object, so it is released when the property is next
    // replaced.
    auto* state = new juce::DynamicObject();
    state->setProperty ("clips", clips);
    view.getProperties().set ("state", juce::var (state));
    view.getProperties().set ("clipAreas", key);
}
} // namespace

// Shared by the direct and the cached paint. A null hits pointer means the clip positions are not
// wanted.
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
    parts.clipHitList.clear();
    paintStaticLayer (g, parts.viewport, width, colours, &parts.clipHitList);
}

void PlaylistView::paint (juce::Graphics& g)
{
    const auto colours = PlaylistPaintColours::fromTheme();
    const int width = getWidth();

    if (drawsFromBackgroundImage (parts.dragMode))
    {
        const float scale = PlaylistBackgroundCache::getDisplayScale (g);
        // The display scale goes into the hash, so moving to a screen with another scale counts as
        // a change too.
        const auto hash = PlaylistBackgroundCache::computeHash (
            { parts.viewport, parts.timeline, parts.selection, parts.source, openPatternId(), colours }, scale);

        // No hits are collected here: they would be in the shifted viewport's coordinates, not the
        // view's. The callback captures colours by reference, so it must not be kept beyond this
        // call.
        parts.painters.backgroundCache.update (
            parts.viewport, hash, scale,
            [this, &colours] (juce::Graphics& ig, const PlaylistViewport& shifted, int w)
            { paintStaticLayer (ig, shifted, w, colours, nullptr); });
        parts.painters.backgroundCache.draw (g, parts.viewport);

        // Drawing the image yields no clip positions, so they are worked out against the real
        // viewport on each paint.
        parts.clipHitList.clear();
        const auto inputs = makeTimelineInputs (parts.viewport);
        PlaylistTimelinePainter (inputs, colours).collectHits (width, parts.clipHitList);
    }
    else
    {
        parts.clipHitList.clear();
        paintStaticLayer (g, parts.viewport, width, colours, &parts.clipHitList);
    }

    publishClipAreas (*this, parts.clipHitList);

    // One time is used for the overlays and the scroll bar, so both show the same moment.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const PlaylistOverlayPainter::Inputs overlays { parts.viewport,
                                                    parts.timeline,
                                                    parts.playback,
                                                    parts.overlayState,
                                                    parts.clipHitList,
                                                    parts.source,
                                                    parts.dragMode,
                                                    juce::ModifierKeys::getCurrentModifiers(),
                                                    now,
                                                    parts.timeline.getBarLength(),
                                                    &parts.clipEditor.getGhosts().getGhosts() };
    parts.painters.overlayPainter.paintLoopClearButton (g, overlays, colours);
    parts.painters.overlayPainter.paintTimelineOverlays (g, overlays, colours);
    parts.painters.overlayPainter.paintDropPreview (g, overlays, colours);

    // A reveal counts until its end time passes; the repaint from scheduleScrollbarFade() then
    // shows the bar without that emphasis.
    const bool strongScrollbar =
        parts.scrollbar.isHovered() || parts.dragMode == PlaylistDragMode::dragThumb || parts.scrollbar.isShownAt (now);
    parts.painters.chromePainter.paint (
        g, { parts.viewport, getScrollbarThumb(), strongScrollbar, parts.playback.getPlayheadBeat() }, colours);
}

} // namespace velmora::ui
