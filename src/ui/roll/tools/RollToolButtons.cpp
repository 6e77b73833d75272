/*
 * Draws a row of seven icon buttons near the right end of a toolbar and tells which of them lies
 * under a point. The icon outlines are parsed once in the constructor and rendered on demand into
 * images kept per icon and pixel size. paint empties the stored rectangles, drops the images when
 * the theme stamp changes, then draws the buttons, and each one drawn stores its rectangle.
 * buttonAt and getButtonRect read those rectangles, so their answers follow the last paint.
 */
#include "ui/roll/tools/RollToolButtons.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float corner = 2.5f;

/** The tool icons on a 24-unit grid, stroked in their own light colour. */
const char* const iconPaths[RollToolButtons::numButtons] = {
    "M4 20 L8 19 L19 8 L16 5 L5 16 Z M14 7 L17 10", // Pencil
    "M3 18 C8 18 8 8 12 8 C16 8 16 18 21 18 M12 6 L12 10", // Point
    "M4 7 L20 7 L20 17 L4 17 Z M8 12 L16 12", // Highlight
    "M5 5 L19 19 M19 5 L5 19 M3 12 L6 12 M18 12 L21 12", // Cut
    "M18 3 L21 6 L11 16 L8 13 Z M8 13 C5 13 4 16 3 20 C7 19 10 18 11 16", // Brush
    "M9 3 L15 3 L15 9 L18 13 L6 13 L9 9 Z M5 17 L19 17 L19 20 L5 20 Z", // Stamp
    "M6 4 L19 12 L6 20 Z", // Perform
};

constexpr std::uint32_t iconColour = 0xffe2e8f0;
} // namespace

RollToolButtons::Layout RollToolButtons::computeLayout (float componentWidth, float toolbarHeight, float s) noexcept
{
    if (! std::isfinite (s) || s <= 0.0f)
        s = 1.0f;

    Layout layout;
    layout.height = 24.0f * s;
    // The 36 covers six gaps of 5 and a right margin of 6. With a width of 700 and s = 1 the room
    // is 700 - 36 - (295 + 150) = 219, so a button gets about 31.3; a width of 1000 gives 369 / 7
    // = 52.7, which is held to 36.
    const float room = componentWidth - 36.0f - ((componentWidth - 110.0f * s) / 2.0f + 120.0f * s + 30.0f);
    layout.width = juce::jlimit (26.0f * s, 36.0f * s, std::isfinite (room) ? room / 7.0f : 26.0f * s);
    layout.x = componentWidth - 36.0f - 7.0f * layout.width;
    layout.y = (toolbarHeight - 24.0f * s) / 2.0f;
    return layout;
}

RollToolButtons::RollToolButtons()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto drawable = std::make_unique<juce::DrawablePath>();
        drawable->setPath (parseIconPath (iconPaths[i]));
        drawable->setFill (juce::FillType (juce::Colours::transparentBlack));
        drawable->setStrokeFill (juce::FillType (juce::Colour (iconColour)));
        drawable->setStrokeType (
            juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        icons[(size_t) i] = std::move (drawable);
    }
}

RollToolButtons::~RollToolButtons() = default;

juce::Rectangle<float> RollToolButtons::getButtonRect (int index) const noexcept
{
    return index >= 0 && index < numButtons ? rects[(size_t) index] : juce::Rectangle<float>();
}

int RollToolButtons::buttonAt (juce::Point<float> p) const noexcept
{
    // A button that the last paint skipped has an empty rectangle and cannot be hit; a point in a
    // gap gives -1.
    for (int i = 0; i < numButtons; ++i)
        if (! rects[(size_t) i].isEmpty() && rects[(size_t) i].contains (p))
            return i;

    return -1;
}

int RollToolButtons::getCachedImageSize (int icon, int pixels) const
{
    const auto found = iconImages.find ({ icon, pixels });
    return found == iconImages.end() ? 0 : found->second.getWidth();
}

const juce::Image& RollToolButtons::iconImage (int icon, int pixels)
{
    // The returned reference points into the map: later insertions leave it valid, but clearing
    // the cache ends it, so it has to be used before the next call.
    const auto key = std::make_pair (icon, pixels);

    if (const auto found = iconImages.find (key); found != iconImages.end())
        return found->second;

    if ((int) iconImages.size() > maxCachedImages)
        iconImages.clear();

    juce::Image image (juce::Image::ARGB, pixels, pixels, true);

    {
        // drawWithin fits the drawing's own bounds, not the 24-unit grid, into the square and
        // keeps its proportions. The inner block ends the Graphics before the image is stored.
        juce::Graphics g (image);
        icons[(size_t) icon]->drawWithin (g, { 0.0f, 0.0f, (float) pixels, (float) pixels },
                                          juce::RectanglePlacement::centred, 1.0f);
    }

    return iconImages.emplace (key, std::move (image)).first->second;
}

void RollToolButtons::paint (juce::Graphics& g, const Layout& layout, float toolbarHeight, float componentWidth,
                             int currentTool, float s)
{
    // Emptied ahead of the clip test, so after a paint that misses the strip buttonAt answers -1
    // for every point.
    rects.fill ({});

    if (! g.getClipBounds().toFloat().intersects (juce::Rectangle<float> (0.0f, 0.0f, componentWidth, toolbarHeight)))
        return;

    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    // The casts to 64 bits come before the product and the shift, or the high bits would be lost.
    // Accent 1, bg 2 and play 3 give 128 ^ (8589934592 + 3) = 8589934723.
    const std::uint64_t stamp =
        ((std::uint64_t) theme.accent * 128u) ^ (((std::uint64_t) theme.bg << 32) | (std::uint64_t) theme.play);

    if (stamp != cacheStamp)
    {
        iconImages.clear();
        cacheStamp = stamp;
    }

    const float displayScale = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // currentTool is compared with the button index, so a value outside 0 to 6, such as the 7 of
    // RollTool::shape, lights no button.
    for (int i = 0; i < numButtons; ++i)
        drawToolButton (g, layout, i, currentTool == i, (i == 0 ? 16.0f : 18.0f) * s, theme.play, displayScale);
}

void RollToolButtons::drawToolButton (juce::Graphics& g, const Layout& layout, int index, bool active, float iconSize,
                                      std::uint32_t play, float displayScale)
{
    const auto& themes = getThemeManager();
    const float w = layout.width, h = layout.height;
    const float x = layout.x + (float) index * (w + layout.gap);
    const float y = layout.y + (index == pressed ? 1.0f : 0.0f);
    const bool isHovered = index == hovered;
    const juce::Rectangle<float> r (x, y, w, h);

    if (! g.getClipBounds().toFloat().intersects (r.expanded (2.0f)))
        return;

    // Stored with the one-pixel shift of a pressed button, and only after the clip test, so a
    // skipped button keeps its empty rectangle.
    rects[(size_t) index] = r;

    if (active)
    {
        const auto c = juce::Colour (play);
        const auto lit = juce::Colour::fromFloatRGBA (c.getFloatRed() * 0.8f, c.getFloatGreen() * 0.8f,
                                                      c.getFloatBlue() * 0.8f, c.getFloatAlpha());
        juce::Path body;
        body.addRoundedRectangle (r, corner);
        drawCardHighlight (g, body, lit.getARGB());
    }
    else
    {
        const auto top = juce::Colour (themes.getButtonColour (isHovered ? 0xff121a28u : 0xff0a0e18u, isHovered));
        const auto bottom = juce::Colour (themes.getButtonTextColour (0xff050810u));
        g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
        g.fillRoundedRectangle (r, corner);
        g.setColour (juce::Colour (themes.getButtonLabelColour (0x15ffffffu)));
        // The light line is inset by the corner radius of 2.5 at both ends, so it stays on the
        // straight part of the top edge.
        g.fillRect (x + 2.5f, y, w - 5.0f, 1.0f);
        g.setColour (juce::Colour (themes.getButtonHoverColour (0xff475569u)));
        g.drawRoundedRectangle (r, corner, 0.8f);
    }

    // The negated comparison also catches NaN. The body is already drawn by now; just the icon is
    // left out.
    if (! (iconSize > 0.0f) || ! std::isfinite (iconSize))
        return;

    const juce::Rectangle<float> box (x + (w - iconSize) / 2.0f, y + (h - iconSize) / 2.0f, iconSize, iconSize);
    // Rendered in physical pixels to stay sharp: size 18 at display scale 1.25 is 22.5, rounded up
    // to 23.
    const int pixels = std::max (1, (int) std::ceil (displayScale * iconSize));
    const auto& image = iconImage (index, std::min (pixels, 1024));
    const float alpha = (active || isHovered || index == pressed) ? 1.0f : 0.72f;
    // Scaling comes first; the other way round the box position would be divided by the display
    // scale too.
    const auto transform = juce::AffineTransform::scale (1.0f / displayScale).translated (box.getX(), box.getY());

    if (active || ! themes.getCurrentTheme().hasBrightButton())
    {
        g.setOpacity (alpha);
        g.drawImageTransformed (image, transform);
    }
    else
    {
        // The image serves as a mask here: its alpha is filled with a dark colour in place of the
        // light stroke.
        g.setColour (juce::Colour (isHovered ? 0xff0d1513u : 0xff3d4a47u).withAlpha (alpha));
        g.drawImageTransformed (image, transform, true);
    }

    g.setOpacity (1.0f);
}

} // namespace velmora::ui
