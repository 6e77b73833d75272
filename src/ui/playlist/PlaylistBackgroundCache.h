#pragma once

#include "ui/playlist/PlaylistViewport.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlaylistSource;
class PlaylistTimeline;
class PlaylistSelection;
struct PlaylistPaintColours;

/** The playlist's static layer (background, ruler, tracks and clips) rendered into an image that covers
    more song time than is visible, so that scrolling and transport refreshes only draw the image.

    The image is kept while the inputs it was rendered from are unchanged (their hash and the display
    scale) and the visible span lies inside it. A rebuild renders about 2.2 visible spans starting a little
    before the left edge, or 1.1 spans right after a zoom or resize, when another rebuild is likely; the
    image never exceeds 8192 physical pixels across.
*/
class PlaylistBackgroundCache
{
public:
    static constexpr int maxPhysicalWidth = 8192;

    /** Paints the static layer into a graphics context: the viewport scrolled to the image's start, and
        the width to paint.
    */
    using Renderer = std::function<void (juce::Graphics&, const PlaylistViewport&, int width)>;

    /** What the static layer depends on, hashed: size, zoom, scroll, scale, metre, loops, selection, the open
        pattern, the theme's colours, every pattern and every clip as drawn.
    */
    struct Inputs
    {
        const PlaylistViewport& view;
        const PlaylistTimeline& timeline;
        const PlaylistSelection& selection;
        const PlaylistSource* source = nullptr;
        int openPatternId = -1;
        const PlaylistPaintColours& colours;
    };

    static std::uint64_t computeHash (const Inputs& inputs, float scale);

    /** The physical pixel scale a graphics context paints at, within 1..2. */
    static float getDisplayScale (juce::Graphics& g);

    /** True when the image was rendered from that hash and scale and covers the visible span. */
    bool isValidFor (const PlaylistViewport& view, std::uint64_t hash, float scale) const noexcept;

    /** Renders the image again when it is not valid for the view; true when it did. */
    bool update (const PlaylistViewport& view, std::uint64_t hash, float scale, const Renderer& render);

    /** Draws the image over the view: right of the list shifted to the view's scroll by whole physical
        pixels, the part over the list where it is.
    */
    void draw (juce::Graphics& g, const PlaylistViewport& view) const;

    /** Forgets the image (when the view is hidden). */
    void drop();

    bool hasImage() const noexcept { return image.isValid(); }
    const juce::Image& getImage() const noexcept { return image; }
    double getStartBeat() const noexcept { return startBeat; }
    double getSpanBeats() const noexcept { return spanBeats; }
    float getScale() const noexcept { return scale; }

    /** How many times the image was rendered. */
    int getRenderCount() const noexcept { return renderCount; }

private:
    juce::Image image;
    std::uint64_t hash = 0;
    float scale = 1.0f;
    double startBeat = 0.0, spanBeats = 0.0;
    double lastZoom = -1.0;
    int lastWidth = 0, lastHeight = -1;
    int renderCount = 0;
};

} // namespace velmora::ui
