// The rack canvas's paint: the still picture (background, wires, cards) comes from a kept image when nothing it
// shows changed, so a frame of the flow animation only copies that image and draws the moving flow over it.

#include "ui/rack/canvas/LoomworkCanvasBackdrop.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"
#include "ui/widgets/SoftwareFrame.h"

#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Paints the rack canvas as a kept still image with a moving flow laid over a copy of it. Each
// paint builds a Key from the view, hover, selection, style and card bounds; a key unlike the
// stored one repaints the whole image and traces the wires again, while areas queued in dirty
// repaint only their own part. StillPicture::paintFrame then puts the picture on the context, by
// way of a second image when flow is showing. The wire being dragged and the overlays go straight
// to the context afterwards, so they do not enter the kept image.
bool LoomworkCanvas::StillPicture::Key::operator== (const Key& o) const
{
    // The style is compared as raw bytes from canvasBackground to its end. A field declared ahead
    // of canvasBackground goes unnoticed unless it is named here as isLight is, and one declared
    // after it must be plain data whose bytes tell its value.
    const auto colours = [] (const RackStyle& s) { return reinterpret_cast<const char*> (&s.canvasBackground); };
    const auto colourBytes = sizeof (RackStyle) - (size_t) (colours (style) - reinterpret_cast<const char*> (&style));

    return width == o.width && height == o.height && scale == o.scale && zoom == o.zoom && pan == o.pan
           && hoveredLink == o.hoveredLink && hoveredSocketPort == o.hoveredSocketPort
           && hoveredSocketCard == o.hoveredSocketCard && hoveredSocketOutput == o.hoveredSocketOutput
           && flowOn == o.flowOn && flatFill == o.flatFill && backgroundStyle == o.backgroundStyle
           && brightness == o.brightness && generation == o.generation && selected == o.selected
           && cardBounds == o.cardBounds && style.isLight == o.style.isLight
           && std::memcmp (colours (style), colours (o.style), colourBytes) == 0;
}

void LoomworkCanvas::setStillCached (bool on) { painter->setStillCached (on); }

LoomworkCanvas::Painter::Painter (LoomworkCanvas& c)
    : canvas (c)
    , still (std::make_unique<StillPicture>())
    , backdrop (std::make_unique<LoomworkCanvasBackdrop>())
{
}

LoomworkCanvas::Painter::~Painter() = default;

void LoomworkCanvas::Painter::setStillCached (bool on)
{
    still->enabled = on;
    // Without a valid image the next paint counts everything as changed, so this alone forces a
    // full repaint and a new trace.
    still->image = {};
    canvas.repaint();
}

void LoomworkCanvas::Painter::invalidateStill (juce::Rectangle<int> area) { still->dirty.add (area); }

// The generation is part of the key, so moving it on makes the next comparison fail even when
// bounds and view are the same.
void LoomworkCanvas::Painter::invalidateStill() { ++still->generation; }

void LoomworkCanvas::paint (juce::Graphics& g)
{
    auto& s = painter->getStill();

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // While a wire is drawn the sockets light up under the pointer: the still picture is painted every time
    if (! s.enabled || wireDrag->active)
        s.image = {};

    StillPicture::Key key;
    // The image is sized in physical pixels: an 800 x 600 canvas at scale 1.5 gets 1200 x 900. A
    // scale below 1 is raised to 1.
    key.scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    key.width = juce::jmax (1, juce::roundToInt ((float) getWidth() * key.scale));
    key.height = juce::jmax (1, juce::roundToInt ((float) getHeight() * key.scale));
    key.zoom = viewState.zoom;
    key.pan = viewState.pan;
    key.hoveredLink = wireLayer->getHoveredLink();
    key.hoveredSocketCard = hoverState.hoveredSocketCard;
    key.hoveredSocketPort = hoverState.hoveredSocketPort;
    key.hoveredSocketOutput = hoverState.hoveredSocketOutput;
    key.flowOn = flowOn;
    key.flatFill = painter->getBackdrop().flatFill;
    key.backgroundStyle = backgroundStyle;
    key.brightness = brightness;
    key.selected = selectedIds;
    // Only the bounds of cards are in the key. A card that moves is noticed by itself, but one
    // whose contents change must be reported through invalidateStill, or its old picture stays.
    key.cardBounds.reserve (cards.size());

    for (const auto& card : cards)
        key.cardBounds.push_back ({ card.x, card.y, card.width, LoomworkCardGeometry::cardHeight (card) });

    key.style = getRackStyle();
    key.generation = s.generation;

    if (! s.image.isValid() || key != s.key)
    {
        // An image of the right size is reused. A new one is not cleared, which works because the
        // whole canvas is marked dirty just below and painted before the image is shown.
        if (! s.image.isValid() || s.image.getWidth() != key.width || s.image.getHeight() != key.height)
            s.image = juce::Image (juce::Image::RGB, key.width, key.height, false);

        // The local key is moved from here on, so the code below reads s.key instead.
        s.key = std::move (key);
        s.dirty = getLocalBounds();
        s.traceWires (*this);
    }

    if (! s.dirty.isEmpty())
    {
        // Shapes cut by the edge of a painted area come out a shade different in its last pixels, so the
        // area is painted with a margin into a scratch image and only its inside is copied
        const auto area = s.dirty.getBounds().getIntersection (getLocalBounds());
        // All dirty rectangles have been merged into one box, so two distant cards repaint what
        // lies between them too. A box at 50, 50 of 100 x 40 is painted as 46, 46 of 108 x 48,
        // less where the canvas ends.
        const auto painted = area.expanded (4).getIntersection (getLocalBounds());
        s.dirty.clear();

        if (area == getLocalBounds())
        {
            juce::Graphics ig (s.image);
            ig.addTransform (juce::AffineTransform::scale (s.key.scale));
            painter->paintStill (ig);
        }
        else if (! area.isEmpty())
        {
            const float scale = s.key.scale;
            juce::Image scratch (juce::Image::RGB,
                                 juce::jmax (1, juce::roundToInt ((float) painted.getWidth() * scale)),
                                 juce::jmax (1, juce::roundToInt ((float) painted.getHeight() * scale)), false);
            {
                juce::Graphics sg (scratch);
                // Moves the painted corner to the scratch image's origin, then scales: with the
                // corner at 46, 46 and scale 2, canvas point 50, 50 lands on pixel 8, 8.
                sg.addTransform (juce::AffineTransform::translation (-painted.getPosition().toFloat()).scaled (scale));
                painter->paintStill (sg);
            }

            juce::Graphics ig (s.image);
            ig.addTransform (juce::AffineTransform::scale (scale));
            // Keeps the margin out of the kept image; only the area itself is replaced.
            ig.reduceClipRegion (area);
            ig.drawImageTransformed (
                scratch, juce::AffineTransform::scale (1.0f / scale).translated (painted.getPosition().toFloat()));
        }
    }

    s.paintFrame (*this, g);

    wireLayer->paintWireDrag (g);
    painter->paintOverlays (g);
}

namespace
{
/** Copies an area of one image into another of the same size and format. */
void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    area = area.getIntersection (from.getBounds());

    if (area.isEmpty())
        return;

    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData target (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::writeOnly);
    // Rows are copied one at a time by their pixel bytes, because the two images may have
    // different line strides.
    const auto rowBytes = (size_t) (area.getWidth() * source.pixelStride);

    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y), rowBytes);
}
} // namespace

void LoomworkCanvas::StillPicture::paintFrame (LoomworkCanvas& canvas, juce::Graphics& g)
{
    const auto copy = [this, &g] (const juce::Image& picture)
    {
        if (key.scale == 1.0f)
            softwareframe::drawImageAt (g, picture, 0, 0);
        else
            g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / key.scale));
    };

    const auto clip = g.getClipBounds().getIntersection (canvas.getLocalBounds());
    canvas.viewState.visibleArea = g.getClipBounds().toFloat();
    bool flowing = false;

    for (size_t i = 0; i < traces.size() && i < canvas.links.size(); ++i)
    {
        auto& trace = traces[i];
        // A trace counts only if its box meets the real clip region too, since the clip's bounding
        // box can span gaps that are not being painted.
        trace.inFrame = canvas.flowOn && trace.flows && canvas.wireLayer->findFlowState (canvas.links[i]) != nullptr
                        && trace.box.intersects (canvas.viewState.visibleArea)
                        && g.clipRegionIntersects (trace.box.getSmallestIntegerContainer());
        flowing = flowing || trace.inFrame;
    }

    // With no flow in the painted area the kept image goes out directly and the frame image is
    // left alone.
    if (! flowing || clip.isEmpty())
    {
        copy (image);
        return;
    }

    // Rounds outwards so that partly covered pixels are included: at scale 1.5, x from 11 to 21
    // becomes 16.5 to 31.5, and so 16 to 32.
    const auto physical = [this] (juce::Rectangle<int> r)
    { return (r.toFloat() * key.scale).getSmallestIntegerContainer().getIntersection (image.getBounds()); };

    if (frame.getBounds() != image.getBounds() || frame.getFormat() != image.getFormat())
        frame = juce::Image (image.getFormat(), image.getWidth(), image.getHeight(), false);

    // Wipes the last frame's flow by restoring the still pixels, but only inside the clip. The
    // rest of the frame may be stale, which does not show because the context is clipped as well.
    copyPixels (image, frame, physical (clip));
    {
        juce::Graphics fg (frame);
        fg.addTransform (juce::AffineTransform::scale (key.scale));
        fg.reduceClipRegion (clip);
        canvas.wireLayer->paintFlow (fg, false);
    }

    for (const auto& cover : covers)
        if (const auto r = cover.getIntersection (clip); ! r.isEmpty())
            copyPixels (image, frame, physical (r));

    copy (frame);
}

} // namespace velmora::ui
