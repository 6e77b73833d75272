/*
 * Keeps the playlist's background as an image that spans more beats than the view shows, so that
 * small scrolls only shift it. The caller computes a hash of what the background depends on,
 * passes it to update, which renders again only when the hash, the scale or the covered beats no
 * longer fit, and then calls draw. The start beat and scale stored by update are what draw uses to
 * place the image, so the two belong together in that order.
 */
#include "ui/playlist/PlaylistBackgroundCache.h"

#include "ui/playlist/PlaylistSource.h"
#include "ui/playlist/PlaylistTimeline.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/playlist/PlaylistViewState.h"

#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Slack in beats for comparing span ends that were computed along different paths and may differ
// by rounding.
constexpr double eps = 1.0e-9;

/** FNV-1a-style mixing of whole values. */
class HashMixer
{
public:
    void add (std::uint64_t value) noexcept { hash = (hash ^ value) * 0x100000001b3ull; }
    // Going through 32 bits stops sign extension: -1 is mixed as 0xFFFFFFFF.
    void add (int value) noexcept { add ((std::uint64_t) (std::uint32_t) value); }
    void add (bool value) noexcept { add ((std::uint64_t) (value ? 1 : 2)); }
    void add (const juce::String& text) noexcept { add ((std::uint64_t) text.hashCode64()); }
    void add (juce::Colour colour) noexcept { add ((std::uint64_t) colour.getARGB()); }

    void add (double value) noexcept
    {
        // Mixes the exact bit pattern, so even the smallest change of a double counts, and 0.0 and
        // -0.0 differ.
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        add (bits);
    }

    std::uint64_t get() const noexcept { return hash | 1u; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};
} // namespace

// Whatever the renderer draws from must be mixed in here, or a stale image stays on screen. The
// horizontal scroll is left out on purpose of reuse: isValidFor checks it against the covered
// beats instead.
std::uint64_t PlaylistBackgroundCache::computeHash (const Inputs& in, float displayScale)
{
    HashMixer h;
    const auto& view = in.view;
    const auto& timeline = in.timeline;
    h.add (view.getWidth());
    h.add (view.getHeight());
    h.add (view.getListWidth());
    h.add (view.getPixelsPerBeat());
    h.add (view.getVerticalScroll());
    h.add ((double) displayScale);
    h.add (timeline.getBarLength());
    h.add (timeline.getGridBeats());
    h.add (timeline.getFirstBarNumber());
    h.add (timeline.isHostLoopKnown());
    h.add (timeline.isHostLooping());
    h.add (timeline.getHostLoopStart());
    h.add (timeline.getHostLoopEnd());
    h.add (timeline.isLoopOn());
    h.add (timeline.getLoopStart());
    h.add (timeline.getLoopEnd());

    h.add (in.selection.getPrimaryClipId());
    // The count goes in ahead of the ids, so that the end of this list cannot be confused with the
    // values that follow.
    h.add ((int) in.selection.getSelectedIds().size());

    for (const int id : in.selection.getSelectedIds())
        h.add (id);

    h.add (in.openPatternId);
    h.add (in.colours.accent);
    h.add (in.colours.accent2);
    h.add (in.colours.background);

    const auto* source = in.source;

    if (source == nullptr)
        return h.get();

    const int numPatterns = source->getNumPatterns();
    h.add (numPatterns);

    for (int i = 0; i < numPatterns; ++i)
    {
        const auto pattern = source->getPattern (i);
        h.add (pattern.id);
        // Stands in for the notes themselves, which are not walked here.
        h.add (pattern.notesVersion);
        h.add (pattern.name);
        h.add (pattern.colour);
        h.add (pattern.length);
        h.add (pattern.isTrigger);
    }

    const int numTracks = source->getNumTracks();
    h.add (numTracks);

    for (int t = 0; t < numTracks; ++t)
    {
        const int numClips = source->getNumClips (t);
        h.add (source->isTrackMuted (t));
        h.add (numClips);

        for (int i = 0; i < numClips; ++i)
        {
            const auto clip = source->getClip (t, i);
            h.add (clip.id);
            h.add (clip.patternId);
            h.add (clip.start);
            h.add (clip.length);
            h.add (clip.patternOffset);
            h.add (clip.loopCount);
            h.add (clip.state);
            h.add (clip.row);
            h.add (clip.colour);
            h.add (clip.muted);
            h.add (clip.kind);
            h.add (clip.name);
            h.add (clip.isTake);

            // A clip of a named state plays notes that can change with the state list, which the
            // pattern's version alone does not show.
            if (clip.state > 0)
                h.add (source->getClipNotesStamp (t, i));
        }
    }

    return h.get();
}

float PlaylistBackgroundCache::getDisplayScale (juce::Graphics& g)
{
    // A display factor of 3 gives an image at 2 that is enlarged when drawn; a factor of 0.5 gives
    // 1.
    return juce::jlimit (1.0f, 2.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

bool PlaylistBackgroundCache::isValidFor (const PlaylistViewport& view, std::uint64_t newHash,
                                          float newScale) const noexcept
{
    if (! image.isValid() || newHash != hash || newScale != scale)
        return false;

    const double scroll = view.getScrollBeat();
    const double visible = view.getVisibleSpan();
    // The whole visible span has to lie inside the rendered one; a scroll past either end forces a
    // new render.
    return startBeat - eps <= scroll && scroll + visible <= startBeat + spanBeats + eps;
}

bool PlaylistBackgroundCache::update (const PlaylistViewport& view, std::uint64_t newHash, float newScale,
                                      const Renderer& render)
{
    if (isValidFor (view, newHash, newScale))
        return false;

    const double ppb = view.getPixelsPerBeat();
    const int listWidth = view.getListWidth();
    // At least one pixel of timeline is assumed, so a view no wider than the list still gets a
    // span above 0. The zoom must not be 0.
    const double visible = std::max (view.getWidth() - listWidth, 1) / ppb;
    const bool sameFrame =
        view.getPixelsPerBeat() == lastZoom && view.getWidth() == lastWidth && view.getHeight() == lastHeight;
    // With the zoom and size of the last render, only scrolling or content changed and a wide
    // image pays off. While either is changing, the next step would discard the image anyway, so a
    // narrow one is rendered.
    const bool wide = ! image.isValid() || sameFrame;

    double span = (wide ? 2.2 : 1.1) * visible;
    const double room = (float) maxPhysicalWidth / newScale - (float) listWidth;

    // When the width limit leaves too little room, the span shrinks, but not below 1.1 times the
    // visible one: less the lead of 0.1, that still reaches the right edge of the view.
    if (room < ppb * span)
        span = std::max (room / ppb, 1.1 * visible);

    // With 100 beats visible, a wide image starts 10 beats before the view and spans 220, leaving
    // 110 spare on the right. A narrow one starts 5 before and spans 110, leaving 5.
    startBeat = view.getScrollBeat() - (wide ? 0.1 : 0.05) * visible;
    spanBeats = span;

    const int widthUnits = listWidth + (int) std::ceil (ppb * span);
    const int heightUnits = std::max (view.getHeight(), 1);
    const int physicalWidth = juce::jlimit (1, maxPhysicalWidth, (int) std::ceil ((float) widthUnits * newScale));
    const int physicalHeight = std::max ((int) std::ceil ((float) heightUnits * newScale), 1);

    // An image of the right size is reused without being cleared, so render draws over the
    // previous pixels.
    if (! image.isValid() || image.getWidth() != physicalWidth || image.getHeight() != physicalHeight)
        image = juce::Image (juce::Image::ARGB, physicalWidth, physicalHeight, true);

    // The renderer gets a copy scrolled to the image's first beat; the caller's view is left
    // alone.
    auto shifted = view;
    shifted.setScrollBeat (startBeat);

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (newScale));
        render (g, shifted, widthUnits);
    }

    // These describe the image just rendered: hash and scale for the next validity check, zoom and
    // size for the next choice between wide and narrow.
    hash = newHash;
    scale = newScale;
    lastZoom = ppb;
    lastWidth = view.getWidth();
    lastHeight = view.getHeight();
    ++renderCount;
    return true;
}

void PlaylistBackgroundCache::draw (juce::Graphics& g, const PlaylistViewport& view) const
{
    if (! image.isValid())
        return;

    const int listWidth = view.getListWidth();
    // Rounds to whole physical pixels so the image is not resampled between them. At scale 2,
    // start beat 10, scroll 10.3 and 33 pixels per beat, -19.8 becomes -20, a shift of -10 units.
    const double shift = std::round (scale * (startBeat - view.getScrollBeat()) * view.getPixelsPerBeat()) / scale;

    const auto toView = juce::AffineTransform::scale (1.0f / scale);
    g.setOpacity (1.0f);

    {
        // The image's part left of the timeline (the ruler's end over the list) doesn't scroll.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, listWidth, view.getHeight());
        g.drawImageTransformed (image, toView);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Without this clip the shifted image would run over the list on the left.
    g.reduceClipRegion (listWidth, 0, view.getWidth() - listWidth, view.getHeight());
    g.drawImageTransformed (image, toView.translated ((float) shift, 0.0f));
}

void PlaylistBackgroundCache::drop()
{
    // Without a valid image, the next update renders whatever its hash is, and renders wide; until
    // then draw paints nothing.
    image = {};
    lastZoom = -1.0;
    lastHeight = -1;
}

} // namespace velmora::ui
