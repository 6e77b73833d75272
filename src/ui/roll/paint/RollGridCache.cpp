#include "ui/roll/paint/RollGridCache.h"

#include "ui/roll/paint/RollFramePixels.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The grid image is re-rendered once its signature has stayed the same for this long. */
constexpr double gridStableMs = 150.0;

double physicalScaleOf (juce::Graphics& g) noexcept
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) ? (double) scale : 1.0;
}
} // namespace

namespace
{
// The opaque block of a grid image travels with the image's pixels, as two of its properties
const juce::Identifier opaqueImageKey ("opaqueImage"), opaqueAreaKey ("opaqueArea");

struct OpaquePart
{
    juce::Image image;
    juce::Rectangle<int> area;
};

OpaquePart opaquePartOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const auto* properties = image.getProperties();
    auto* pixels = dynamic_cast<juce::ImagePixelData*> (properties->getWithDefault (opaqueImageKey, {}).getObject());
    const auto* area = properties->getWithDefault (opaqueAreaKey, {}).getArray();

    if (pixels == nullptr || area == nullptr || area->size() != 4)
        return {};

    return { juce::Image (juce::ImagePixelData::Ptr (pixels)),
             { (int) (*area)[0], (int) (*area)[1], (int) (*area)[2], (int) (*area)[3] } };
}

/** Finds the largest block of the image that is opaque throughout (whole component units of it) and keeps it
    again in the opaque pixel format, so that frames copy it rather than blend it.
*/
void keepOpaquePart (juce::Image& image, float imageScale)
{
    image.getProperties()->remove (opaqueImageKey);
    image.getProperties()->remove (opaqueAreaKey);

    // Whole display pixels per component unit only, so the block's edges are whole units in both
    const int unit = (int) imageScale;

    if ((float) unit != imageScale || image.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto opaqueAt = [&] (int x, int y)
    { return reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() == 0xff; };

    // The longest opaque run across the middle row, then the rows above and below that are opaque along it
    const int middle = pixels.height / 2;
    int runStart = 0, runEnd = 0;

    for (int x = 0; x < pixels.width;)
    {
        if (! opaqueAt (x, middle))
        {
            ++x;
            continue;
        }

        const int start = x;

        while (x < pixels.width && opaqueAt (x, middle))
            ++x;

        if (x - start > runEnd - runStart)
            runStart = start, runEnd = x;
    }

    const auto rowOpaque = [&] (int y)
    {
        for (int x = runStart; x < runEnd; ++x)
            if (! opaqueAt (x, y))
                return false;

        return true;
    };

    int top = middle, bottom = middle;

    while (top > 0 && rowOpaque (top - 1))
        --top;

    while (bottom < pixels.height && rowOpaque (bottom))
        ++bottom;

    // Inward to whole component units
    const auto up = [unit] (int v) { return (v + unit - 1) / unit * unit; };
    const auto down = [unit] (int v) { return v / unit * unit; };
    const auto area = juce::Rectangle<int>::leftTopRightBottom (up (runStart), up (top), down (runEnd), down (bottom));

    // A small block is not worth a second image
    if (area.getWidth() * area.getHeight() < pixels.width * pixels.height / 8)
        return;

    juce::Image opaqueImage (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData out (opaqueImage, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* from =
            reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (area.getY() + y)) + area.getX();
        auto* to = reinterpret_cast<juce::PixelRGB*> (out.getLinePointer (y));

        for (int x = 0; x < area.getWidth(); ++x)
            to[x].set (from[x]);
    }

    image.getProperties()->set (opaqueImageKey, juce::var (opaqueImage.getPixelData()));
    image.getProperties()->set (opaqueAreaKey,
                                juce::Array<juce::var> { area.getX(), area.getY(), area.getWidth(), area.getHeight() });
}
} // namespace

bool RollGridCache::imageFits (juce::Graphics& g, std::uint64_t signature, int width, int height) const
{
    const double scale = std::clamp (physicalScaleOf (g), 1.0, 4.0);
    const int imageWidth = std::max (1, (int) std::ceil (width * scale));
    const int imageHeight = std::max (1, (int) std::ceil (height * scale));

    return image.isValid() && imageSignature == signature && (double) imageScale == (double) (float) scale
           && image.getWidth() == imageWidth && image.getHeight() == imageHeight;
}

juce::Rectangle<int> RollGridCache::getOpaqueCover (juce::Graphics& g, std::uint64_t signature, int width,
                                                    int height) const
{
    if (! imageFits (g, signature, width, height))
        return {};

    if (const auto part = opaquePartOf (image); part.image.isValid())
        return part.area / (int) imageScale;

    return {};
}

void RollGridCache::draw (juce::Graphics& g, std::uint64_t signature, int width, int height,
                          const BodyPainter& paintBody)
{
    const double scale = std::clamp (physicalScaleOf (g), 1.0, 4.0);
    const int imageWidth = std::max (1, (int) std::ceil (width * scale));
    const int imageHeight = std::max (1, (int) std::ceil (height * scale));

    auto blit = [this, &g]
    {
        if (g.isClipEmpty())
            return;

        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        const auto toComponent = juce::AffineTransform::scale (1.0f / imageScale);

        // At the frame's own scale the image goes straight into an ARGB frame's pixels (its opaque block is
        // stored); an opaque frame copies the block's rows as they are below
        if (imageScale == 1.0f)
        {
            if (const auto frame = RollFramePixels::of (g);
                frame.has_value() && frame->getFormat() == juce::Image::ARGB)
            {
                frame->drawImageAt (image, {});
                return;
            }
        }

        // The opaque block is copied; the rest of the image is blended around it
        if (const auto part = opaquePartOf (image); part.image.isValid())
        {
            g.drawImageTransformed (
                part.image, juce::AffineTransform::translation ((float) part.area.getX(), (float) part.area.getY())
                                .followedBy (toComponent));
            g.excludeClipRegion (part.area / (int) imageScale);
        }

        g.drawImageTransformed (image, toComponent);
    };

    if (imageFits (g, signature, width, height))
    {
        blit();
        return;
    }

    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();

    if (signature != pendingSignature)
    {
        pendingSignature = signature;
        pendingSince = now;
        paintBody (g);
        return;
    }

    if (now - pendingSince < gridStableMs)
    {
        paintBody (g);
        return;
    }

    // Re-render: the signature has been stable long enough (or only the device scale changed)
    if (image.isValid() && image.getWidth() == imageWidth && image.getHeight() == imageHeight)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);

    if (! image.isValid())
    {
        imageSignature = 0;
        paintBody (g);
        return;
    }

    {
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) scale));
        paintBody (imageGraphics);
    }

    imageSignature = signature;
    imageScale = (float) scale;
    keepOpaquePart (image, imageScale);
    ++renderCount;
    blit();
}

} // namespace velmora::ui
