/*
 * Turns SVG path text into juce::Path objects and paints them as icons, and also draws the round
 * segment buttons, the link icon, the close cross and the logo. Path text goes through
 * parseIconPath into one cache shared by all callers, and drawIconPath then strokes or fills the
 * result. Icons live on a grid of 24 by 24 units that getIconTransform fits into the target
 * rectangle, so stroke widths are given in grid units as well. The cache is the only state held
 * between calls, and a lock guards it.
 */
#include "ui/widgets/DrawingHelpers.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour toColour (std::uint32_t argb) noexcept { return juce::Colour (argb); }

/** Parsed icon paths by their text; icons are drawn every frame, parsing them is not free. */
class IconPathCache
{
public:
    // Returns a copy, so a path already handed out survives a later clear of the map. The lock is
    // held while parsing too: a second thread asking for the same text waits and then finds the
    // entry.
    juce::Path get (const juce::String& text)
    {
        const juce::ScopedLock lock (mutex);

        if (auto found = paths.find (text); found != paths.end())
            return found->second;

        // Icon texts are a small fixed set; the limit only guards against callers that build texts on the fly.
        if (paths.size() >= maxEntries)
            paths.clear();

        auto path = juce::Drawable::parseSVGPath (text);

        // Text that yields infinite or NaN coordinates is stored as an empty path. It is therefore
        // not parsed again on each frame, and drawIconPath skips it.
        if (! path.getBounds().isFinite())
            path.clear();

        paths.emplace (text, path);
        return path;
    }

private:
    static constexpr size_t maxEntries = 512;

    juce::CriticalSection mutex;
    std::map<juce::String, juce::Path> paths;
};

IconPathCache& getIconPathCache()
{
    static IconPathCache cache;
    return cache;
}

juce::uint8 glowAlpha (float alpha, bool hovered) noexcept
{
    // Alpha is on a scale of 0 to 255. The limit comes before the cast because a hovered 200
    // becomes 360, which would wrap round in a uint8 instead of stopping at 255.
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * (hovered ? 1.8f : 1.0f)));
}

constexpr const char* closeCrossPath = "M18 6 L6 18 M6 6 L18 18";
} // namespace

void drawSegmentButtonBackground (juce::Graphics& g, juce::Point<float> centre, float diameter, bool on,
                                  std::uint32_t colour, bool hovered, bool lightHeader)
{
    // Written as a negated comparison so that NaN returns here as well.
    if (! (diameter > 0.0f))
        return;

    juce::Colour glow;

    if (on)
        glow = toColour (colour).withAlpha (glowAlpha ((lightHeader ? 0.45f : 0.3f) * 255.0f, hovered));
    else
    {
        const auto off = toColour (lightHeader ? 0x8c9aa5b3 : 0x5964748b);
        // The unlit glow takes its base alpha from the colour constant: 0x59 is 89 and rises to
        // 160 when hovered.
        glow = off.withAlpha (glowAlpha ((float) off.getAlpha(), hovered));
    }

    // The disc drawn on top hides the middle of the glow when its colour is opaque: a diameter of
    // 20 gives a glow of 30, visible as a ring 5 pixels wide.
    const auto glowSize = diameter * 1.5f;
    g.setColour (glow);
    g.fillEllipse (juce::Rectangle<float> (glowSize, glowSize).withCentre (centre));

    g.setColour (on ? toColour (colour) : toColour (lightHeader ? 0xffb8c1cc : 0xff2a313c));
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

juce::Path parseIconPath (const juce::String& svgPathText)
{
    // Trimming serves only this check. The cache key is the untrimmed text, so the same path with
    // other spacing gets its own entry.
    if (svgPathText.trim().isEmpty())
        return {};

    return getIconPathCache().get (svgPathText);
}

juce::AffineTransform getIconTransform (juce::Rectangle<float> r)
{
    // The shorter side sets the scale, which keeps the icon's proportions. A rectangle of 48 by 30
    // gives k = 1.25, and the grid centre (12, 12) lands on the rectangle's centre.
    const auto k = juce::jmin (r.getWidth(), r.getHeight()) / 24.0f;
    return juce::AffineTransform::scale (k).translated (r.getCentreX() - 12.0f * k, r.getCentreY() - 12.0f * k);
}

void drawIconPath (juce::Graphics& g, const juce::Path& iconPath, juce::Rectangle<float> r, std::uint32_t colour,
                   float strokeWidth)
{
    const auto k = juce::jmin (r.getWidth(), r.getHeight()) / 24.0f;

    // The negated test also stops NaN sizes.
    if (iconPath.isEmpty() || ! (k > 0.0f))
        return;

    const auto transform = getIconTransform (r);
    g.setColour (toColour (colour));

    if (strokeWidth > 0.0f)
    {
        juce::Path stroked;
        // The transform moves the points of the path but does not thicken the stroke, so the width
        // is multiplied by k separately. The result is already in target coordinates and is filled
        // without a transform.
        juce::PathStrokeType (strokeWidth * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroked, iconPath, transform);
        g.fillPath (stroked);
    }
    else
    {
        g.fillPath (iconPath, transform);
    }
}

void drawIconPath (juce::Graphics& g, const juce::String& svgPathText, juce::Rectangle<float> r, std::uint32_t colour,
                   float strokeWidth)
{
    drawIconPath (g, parseIconPath (svgPathText), r, colour, strokeWidth);
}

void drawLinkIcon (juce::Graphics& g, juce::Rectangle<float> r, std::uint32_t colour)
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    juce::Path link;
    link.startNewSubPath (8.0f, 12.0f);
    link.lineTo (16.0f, 12.0f);

    // Left half: from the bottom, round the far side through (2, 12), back to the top.
    link.startNewSubPath (9.0f, 17.0f);
    link.lineTo (7.0f, 17.0f);
    // JUCE measures arc angles clockwise from the top, so pi to 2 pi runs from (7, 17) over the
    // left side to (7, 7). The arc continues the current line instead of starting a new sub-path.
    link.addCentredArc (7.0f, 12.0f, 5.0f, 5.0f, 0.0f, pi, 2.0f * pi);
    link.lineTo (9.0f, 7.0f);

    // Right half: the mirror image, through (22, 12).
    link.startNewSubPath (15.0f, 7.0f);
    link.lineTo (17.0f, 7.0f);
    link.addCentredArc (17.0f, 12.0f, 5.0f, 5.0f, 0.0f, 0.0f, pi);
    link.lineTo (15.0f, 17.0f);

    drawIconPath (g, link, r, colour, 2.0f);
}

void drawCloseCross (juce::Graphics& g, juce::Rectangle<float> r, bool hovered)
{
    if (r.isEmpty())
        return;

    if (hovered)
    {
        g.setColour (toColour (0x18ffffff));
        g.fillRoundedRectangle (r, 4.0f);
    }

    const auto inner = r.reduced (r.getWidth() * 0.2f);
    const auto k = juce::jmin (inner.getWidth(), inner.getHeight()) / 24.0f;

    // Dividing by k cancels the scaling in drawIconPath, so the cross keeps a stroke of 2 pixels
    // at any size. The check on k also keeps the division from meeting zero.
    if (k > 0.0f)
        drawIconPath (g, closeCrossPath, inner, hovered ? 0xffffffff : 0xff7c8aa0, 2.0f / k);
}

void drawLoomworkLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour background,
                       juce::Justification placement)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // A lighter background takes a darker logo
    const bool lightBehind = background.getPerceivedBrightness() > 0.5f;
    const auto& theme = getThemeManager();
    const auto ink = lightBehind ? juce::Colour (0xff111827) : juce::Colour (0xfff1f5f9);
    auto accent = juce::Colour (theme.getPlayColour());
    accent = lightBehind ? accent.darker (0.35f) : accent.brighter (0.15f);

    const auto font = makeUiFontBold (area.getHeight());
    const juce::String first ("LOOM"), second ("WORK");
    const float w1 = font.getStringWidthFloat (first), w2 = font.getStringWidthFloat (second);
    // Text that is too wide is narrowed, but short text is not stretched: 220 pixels of text in an
    // area of 110 give 0.5. The inner limit of 1 avoids a division by zero.
    const float squeeze = juce::jmin (1.0f, area.getWidth() / juce::jmax (1.0f, w1 + w2));
    const float total = (w1 + w2) * squeeze;

    auto box = juce::Rectangle<float> (total, area.getHeight());
    box = placement.appliedToRectangle (box, area);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setFont (font.withHorizontalScale (squeeze));
    g.setColour (ink);
    // The extra pixel leaves the last letter room for rounding. The second word starts at the
    // unpadded width, so no gap opens between them.
    g.drawText (first, box.withWidth (w1 * squeeze + 1.0f), juce::Justification::centredLeft, false);
    g.setColour (accent);
    g.drawText (second, box.withTrimmedLeft (w1 * squeeze), juce::Justification::centredLeft, false);
}

} // namespace velmora::ui
