/*
 * Places and paints the bar in two separate steps. computeLayout turns the size, scale and host
 * state into plain rectangles, and paint draws from those rectangles alone, so an empty one
 * doubles as the "not shown" flag for the switch and the space cell. The background is a vertical
 * gradient with edge lines, drawn directly or through BackgroundCache, which keeps it as an image
 * and renders it again when its hash key changes. Controls go on top of the background, so it has
 * to be drawn first.
 */
#include "ui/roll/playback/RollPlaybackBar.h"

#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The TRIGGER and gear pair, joined by the space cell when that fits, is centred in the width, and
// the pattern area takes what is left between the grid menu and TRIGGER. At scale 1 and width 1000
// without a host, the 110 pixels of buttons start at (1000 - 110) / 2 = 445.
RollPlaybackBar::Layout RollPlaybackBar::computeLayout (const Input& in) noexcept
{
    const float s = std::isfinite (in.uiScale) && in.uiScale > 0.0f ? in.uiScale : 1.0f;
    const float w = in.width, h = in.height;
    Layout layout;

    // Written as a negated test so that a NaN size is refused too. The returned layout has an
    // empty bar, which makes paint return at once.
    if (! (w > 0.0f && h > 0.0f))
        return layout;

    layout.bar = { 0.0f, 0.0f, w, h };
    layout.gridMenu = { 12.0f * s, (h - 18.0f * s) * 0.5f, 27.0f * s, 18.0f * s };
    layout.patternAreaStart = 39.0f * s;

    // The TRIGGER and gear buttons fill 110 of the group's 120; the space cell joins the group when it fits
    // before the tool row
    const float spaceCell = in.insideHost ? 126.0f * s + 25.0f : 0.0f;
    // The group's width includes a gap after its last item, and this gap is taken off before
    // centring so that the visible part sits in the middle. It is 4 after the space pill and 10
    // scaled units after the gear.
    const float trialGap = spaceCell > 0.0f ? 4.0f : 10.0f * s;
    // Where the space cell would begin if it were shown. The fit has to be tested at this trial
    // position, since showing the cell moves the whole group to the left.
    const float trialX = (w - (spaceCell + 120.0f * s - trialGap)) * 0.5f + 120.0f * s;
    // At scale 1 and width 1000 the cell is 151 wide and trialX is (1000 - 267) / 2 + 120 = 486.5,
    // so the tool row must start at 667.5 or further right. Otherwise the cell is dropped whole
    // and the two buttons are centred alone.
    const bool spaceShown = spaceCell > 0.0f && in.toolRowX >= trialX + spaceCell + 30.0f;
    const float groupWidth = 120.0f * s + (spaceShown ? spaceCell : 0.0f);
    const float trim = spaceShown ? 4.0f : 10.0f * s;
    const float triggerX = (w - (groupWidth - trim)) * 0.5f;

    layout.trigger = { triggerX, (h - 24.0f * s) * 0.5f, 84.0f * s, 24.0f * s };
    // The gear starts exactly at TRIGGER's right edge, with the same top and height, so the two
    // read as one button with a divider.
    layout.gear = layout.trigger.withX (layout.trigger.getRight()).withWidth (26.0f * s);

    if (spaceShown)
    {
        const float gearRight = layout.gear.getRight();
        // Rounded to a whole coordinate because paint fills the separator as a rectangle one unit
        // wide.
        layout.spaceSeparatorX = std::round (gearRight + 10.0f * s + 10.0f);
        layout.spaceLabel = { gearRight + 10.0f * s + 21.0f, 0.0f, 62.0f * s, h };
        // The pill ends where the centred group ends. With scale 1 and width 1000, gearRight is
        // 476.5, the label starts at 507.5 and the pill runs from 571.5 to 633.5, leaving 366.5 on
        // both sides.
        layout.spacePill = layout.trigger.withX (layout.spaceLabel.getX() + 64.0f * s).withWidth (62.0f * s);
    }

    layout.patternX = layout.patternAreaStart + 10.0f * s;
    // Measured to the final triggerX, so the space cell also narrows the pattern area. On a narrow
    // bar it goes negative: width 200 at scale 1 without the cell gives 45 - 14 - 49 = -18, and
    // the switch test below then fails.
    layout.patternLimit = triggerX - 14.0f * s - layout.patternX;

    // The TIMELINE | PATTERN switch: two sides of 64 at the start of the pattern area, when they fit
    const float side = 64.0f * s;

    if (in.showTimelineSwitch && layout.patternLimit >= 2.0f * side)
    {
        layout.source[0] = { layout.patternX, (h - 20.0f * s) * 0.5f, side, 20.0f * s };
        layout.source[1] = layout.source[0].withX (layout.source[0].getRight());
    }

    return layout;
}

namespace
{
/** Which corners of a bar button are rounded: the TRIGGER button its left ones, the gear button its right ones. */
enum class PlaybackBarCorners
{
    all,
    left,
    right
};

// Builds the outline used for both filling and stroking a button.
juce::Path makePlaybackBarButtonShape (juce::Rectangle<float> r, float corner, PlaybackBarCorners corners)
{
    // Limits the radius to half the shorter side, so the curves of a very small button cannot
    // overlap.
    const float c = std::min (corner, 0.5f * std::min (r.getWidth(), r.getHeight()));
    // Each test rules out only the opposite side, which leaves both flags true for
    // PlaybackBarCorners::all.
    const bool left = corners != PlaybackBarCorners::right, right = corners != PlaybackBarCorners::left;
    juce::Path shape;
    shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), c, c, left, right, left, right);
    return shape;
}

// Paints an unlit button from back to front: gradient, highlight along the top, outline. Hovering
// brightens both gradient colours and leaves the highlight and the outline as they are.
void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> r, const RollPlaybackBar::Look& look, float corner,
                     bool hovered = false, PlaybackBarCorners corners = PlaybackBarCorners::all)
{
    const float lift = hovered ? 0.1f : 0.0f;
    g.setGradientFill (juce::ColourGradient::vertical (look.buttonTop.brighter (lift), r.getY(),
                                                       look.buttonBottom.brighter (lift), r.getBottom()));
    g.fillPath (makePlaybackBarButtonShape (r, corner, corners));
    g.setColour (look.buttonHighlight);
    // Stops 2 pixels short of both ends to stay clear of the rounded corners.
    g.drawHorizontalLine ((int) r.getY(), r.getX() + 2.0f, r.getRight() - 2.0f);
    g.setColour (look.buttonOutline);
    // The inset is half the stroke width, which keeps the outline inside r.
    g.strokePath (makePlaybackBarButtonShape (r.reduced (0.4f), corner, corners), juce::PathStrokeType (0.8f));
}

/** The settings glyph in its 24-unit design: twelve arcs of radius 2.34 through the outline's corners, alternating
    their sweep (the first clockwise), each drawn as one cubic.
*/
juce::Path makePlaybackBarGearOutline()
{
    static const juce::Point<float> corners[] = { { 9.671f, 4.136f },   { 14.33f, 4.136f },   { 17.649f, 6.051f },
                                                  { 19.979f, 10.084f }, { 19.979f, 13.915f }, { 17.649f, 17.948f },
                                                  { 14.33f, 19.863f },  { 9.671f, 19.863f },  { 6.351f, 17.948f },
                                                  { 4.021f, 13.915f },  { 4.021f, 10.084f },  { 6.35f, 6.051f } };
    constexpr float radius = 2.34f;
    juce::Path path;
    path.startNewSubPath (corners[0]);

    for (int i = 0; i < 12; ++i)
    {
        // The modulo joins the last corner to the first, so the twelfth arc closes the ring.
        const auto p0 = corners[i], p1 = corners[(i + 1) % 12];
        // The side flips both the arc's centre and its direction: even arcs bulge outwards as
        // teeth, odd ones curve inwards as the notches between them.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const auto chord = p1 - p0;
        // A chord cannot be longer than the circle's diameter. The cap absorbs rounding in the
        // corner values and keeps asin's argument at 1 or below.
        const float d = std::min (chord.getDistanceFromOrigin(), 2.0f * radius);
        // Distance from the chord's middle to the circle's centre. The first chord is 4.659 long
        // against a diameter of 4.68, so h is about 0.22 and the arc is nearly a half circle.
        const float h = std::sqrt (std::max (0.0f, radius * radius - d * d * 0.25f));
        const juce::Point<float> normal (-chord.y / d, chord.x / d);
        const auto centre = (p0 + p1) * 0.5f + normal * (h * side);
        const float sweep = 2.0f * std::asin (d / (2.0f * radius));
        // The usual handle length for drawing a circular arc as a cubic. The first arc sweeps
        // about 2.95 radians, which gives a handle of about 2.84.
        const float handle = 4.0f / 3.0f * std::tan (sweep / 4.0f) * radius;
        const auto tangent = [&] (juce::Point<float> p)
        {
            const auto r = (p - centre) / radius;
            return juce::Point<float> (-r.y, r.x) * side;
        };
        // The tangents point along the direction of travel, so the handle is added at the start
        // point and subtracted at the end point.
        path.cubicTo (p0 + tangent (p0) * handle, p1 - tangent (p1) * handle, p1);
    }

    path.closeSubPath();
    return path;
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Colour colour, float size)
{
    g.setFont (makeLabelFontSemiBold (size));

    // A bright label gets a shadow one pixel lower
    const float red = colour.getFloatRed(), green = colour.getFloatGreen(), blue = colour.getFloatBlue();

    // A weighted brightness in which green counts most. The grey 0xff94a3b8 comes to about 0.63
    // and gets the shadow, while the dark 0xff243130 comes to about 0.18 and does not.
    if (std::sqrt (0.241f * red * red + 0.691f * green * green + 0.068f * blue * blue) > 0.5f)
    {
        // The cast selects the byte overload of withAlpha, where 102 of 255 is 40 percent. The
        // shadow is drawn before the label so that the label covers it.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 102));
        g.drawText (text, r.translated (0.0f, 1.0f), juce::Justification::centred, false);
    }

    g.setColour (colour);
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

namespace
{
// Darkens a colour by an integer fraction and keeps its alpha. Multiplying before dividing
// matters: 200 * 20 / 27 gives 148, whereas 20 / 27 alone would be 0. The callers use fractions
// below 1, so the result fits a byte.
juce::Colour scalePlaybackBarBytes (juce::Colour c, int numerator, int denominator) noexcept
{
    const auto scaleByte = [&] (juce::uint8 v) { return (juce::uint8) ((int) v * numerator / denominator); };
    return juce::Colour (scaleByte (c.getRed()), scaleByte (c.getGreen()), scaleByte (c.getBlue()), c.getAlpha());
}

// Paints the gradient first and the lines over it. In a bar 30 high at y 0, the faint white line
// lies at 28, just above the bottom edge line at 29.
void paintPlaybackBarBackground (juce::Graphics& g, juce::Rectangle<float> bar, const RollPlaybackBar::Look& look)
{
    const auto [top, bottom] = RollPlaybackBar::backgroundColours (look.base, look.light);
    g.setGradientFill (juce::ColourGradient::vertical (top, bar.getY(), bottom, bar.getBottom()));
    g.fillRect (bar);
    g.setColour (juce::Colours::white.withAlpha (0.03f));
    g.fillRect (bar.getX(), bar.getBottom() - 2.0f, bar.getWidth(), 1.0f);
    g.setColour (look.light ? scalePlaybackBarBytes (look.base, 50, 59)
                            : look.base.interpolatedWith (juce::Colour (0xff3a4555), 0.9f));
    g.fillRect (bar.getX(), bar.getY(), bar.getWidth(), 1.0f);
    g.fillRect (bar.getX(), bar.getBottom() - 1.0f, bar.getWidth(), 1.0f);
}
} // namespace

// The direct painter and the cache key both take their colours from here, so a change to the
// formula also changes the key and refreshes the image.
std::pair<juce::Colour, juce::Colour> RollPlaybackBar::backgroundColours (juce::Colour base, bool light) noexcept
{
    const auto edge = juce::Colour (0xff3a4a5c);

    if (light)
        return { base, scalePlaybackBarBytes (base, 25, 26) };

    return { base.interpolatedWith (edge, 0.06f), base.interpolatedWith (edge, 0.2f) };
}

std::uint64_t RollPlaybackBar::BackgroundCache::makeKey (float width, float height, float pixelScale, juce::Colour top,
                                                         juce::Colour bottom, bool light) noexcept
{
    // FNV-1a over the parts, each widened to 64 bits
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h] (std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
        {
            h ^= (v >> (i * 8)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // Sizes enter the key in sixteenths of a pixel and the scale in steps of 1/1024, so tiny float
    // noise usually does not cause a new render. A width of 800.5 becomes 12808.
    mix ((std::uint64_t) std::llround (width * 16.0f));
    mix ((std::uint64_t) std::llround (height * 16.0f));
    mix ((std::uint64_t) std::llround (pixelScale * 1024.0f));
    mix (top.getARGB());
    mix (bottom.getARGB());
    // The flag is part of the key because it also decides how the edge lines are coloured.
    mix (light ? 1u : 2u);
    return h;
}

// The bar's position is not part of the key: the image is painted at the origin and moved into
// place when drawn, so a bar that only moves reuses it.
void RollPlaybackBar::BackgroundCache::draw (juce::Graphics& g, juce::Rectangle<float> bar, const Look& look)
{
    const float k = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto [top, bottom] = backgroundColours (look.base, look.light);
    const auto wanted = makeKey (bar.getWidth(), bar.getHeight(), k, top, bottom, look.light);
    // Rounded up so the image covers the last partial pixel: 800.5 wide at scale 1.5 is 1200.75,
    // hence 1201.
    const int w = (int) std::ceil (bar.getWidth() * k), h = (int) std::ceil (bar.getHeight() * k);

    if (w <= 0 || h <= 0)
        return;

    // The validity test covers the first call, when there is no image yet, whatever the hash
    // happens to be.
    if (! image.isValid() || wanted != key)
    {
        // An opaque gradient is kept without alpha, so that drawing it back copies rather than blends
        const bool opaque = top.isOpaque() && bottom.isOpaque();
        // The last argument asks for a cleared image. A translucent gradient blends with what is
        // already there, so the ARGB image has to start out transparent.
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, ! opaque);
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (k));
        paintPlaybackBarBackground (ig, bar.withPosition (0.0f, 0.0f), look);
        key = wanted;
        ++renders;
    }

    // Scaling by 1 / k undoes the enlargement first, so the translation that follows is in the
    // bar's own units.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / k).translated (bar.getX(), bar.getY()));
}

// Neither Layout nor Look carries the UI scale, so the glyphs, text sizes and insets here are
// fixed while the button rectangles grow with it.
void RollPlaybackBar::paint (juce::Graphics& g, const Layout& layout, const Look& look, BackgroundCache* cache)
{
    if (layout.bar.isEmpty() || ! g.clipRegionIntersects (layout.bar.getSmallestIntegerContainer()))
        return;

    const auto bar = layout.bar;

    if (cache != nullptr)
        cache->draw (g, bar, look);
    else
        paintPlaybackBarBackground (g, bar, look);

    // Grid-menu button: a small face with a down-pointing triangle
    const auto grid = layout.gridMenu;
    drawButtonFace (g, grid, look, 2.0f);
    const auto c = grid.getCentre();
    juce::Path triangle;
    triangle.addTriangle (c.x - 3.8f, c.y - 2.2f, c.x + 3.8f, c.y - 2.2f, c.x, c.y + 3.0f);
    g.setColour (look.light ? juce::Colour (0xff243130) : juce::Colour (0xffd0d8e0));
    g.fillPath (triangle);

    // TIMELINE | PATTERN: the shared segmented control, the chosen side in the play colour
    if (! layout.source[0].isEmpty())
    {
        const int chosen = look.timelineIsSource ? 0 : 1;
        drawSegmentedChoice (g, { layout.source[0], layout.source[1] }, chosen, { "TIMELINE", "PATTERN" },
                             { look.play, look.play }, makeUiFontSemiBold (10.5f));
    }

    // TRIGGER: lit in the play colour while MIDI keys start patterns
    const auto trigger = layout.trigger;
    juce::Colour triggerText = look.light ? juce::Colour (0xff243130) : juce::Colour (0xff94a3b8);

    if (look.triggerMode)
    {
        // The order of these steps matters: the light theme's darkening, then the loss of
        // saturation, then the hover lift. In the dark theme the text colour is picked last, from
        // the finished fill.
        auto fill = look.light ? scalePlaybackBarBytes (look.play, 20, 27) : look.play;

        if (look.outputDisabled)
            fill = fill.withSaturation (fill.getSaturation() * 0.3f);

        if (look.hovered == 1)
            fill = fill.brighter (0.1f);

        g.setColour (fill);
        g.fillPath (makePlaybackBarButtonShape (trigger, 2.5f, PlaybackBarCorners::left));
        triggerText = look.light ? juce::Colour (0xfff8fafc) : juce::Colour (pickReadableTextColour (fill.getARGB()));
    }
    else
    {
        drawButtonFace (g, trigger, look, 2.5f, look.hovered == 1, PlaybackBarCorners::left);
    }

    // The left trim clears the keyboard glyph, which starts at 9 and is 13 wide, and leaves about
    // 6 pixels before the label's area.
    drawLabel (g, "TRIGGER", trigger.withTrimmedLeft (28.0f).withTrimmedRight (6.0f), triggerText, 10.5f);

    // Keyboard glyph at the button's left: a box outline with two keys hanging from its top stroke
    const float box = std::max (9.0f, std::round (13.0f));
    const float stroke = std::max (2.0f, std::round (0.11f * box));
    const float keyWidth = std::max (2.0f, std::round (0.16f * box));
    const float keyHeight = std::round (0.62f * (box - 2.0f * stroke));
    const juce::Rectangle<float> glyph (std::round (trigger.getX() + 9.0f),
                                        std::round (trigger.getCentreY() - box * 0.5f), box, box);
    g.setColour (triggerText);
    g.drawRect (glyph, stroke);
    const float keyInset = std::round ((box - 2.0f * stroke - 2.0f * keyWidth) / 3.0f);
    g.fillRect (glyph.getX() + stroke + keyInset, glyph.getY() + stroke, keyWidth, keyHeight);
    g.fillRect (glyph.getRight() - stroke - keyInset - keyWidth, glyph.getY() + stroke, keyWidth, keyHeight);

    // Gear button: a face with the settings glyph
    const auto gear = layout.gear;
    drawButtonFace (g, gear, look, 2.5f, look.hovered == 2, PlaybackBarCorners::right);
    g.setColour (look.dimText.withMultipliedAlpha (0.5f));
    // Drawn after both button faces, since it lies on the edge they share and either fill could
    // cover it.
    g.drawVerticalLine ((int) gear.getX(), gear.getY() + 2.0f, gear.getBottom() - 2.0f);
    // Scales the 24-unit design to 15.4 pixels. The stroke widths are multiplied by it too,
    // because the transform given to strokePath moves the path's points and does not scale the
    // stroke.
    const float k = 22.0f * 0.7f / 24.0f;
    const auto gc = gear.getCentre();
    g.setColour (look.text);
    // Built on the first paint and shared by later ones. It stays in design units, and the
    // transform moves its centre (12, 12) to the origin, scales it and then places it on the
    // button.
    static const juce::Path gearOutline = makePlaybackBarGearOutline();
    g.strokePath (gearOutline,
                  juce::PathStrokeType (1.5f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (-12.0f, -12.0f).scaled (k).translated (gc.x, gc.y));
    g.drawEllipse (juce::Rectangle<float> (6.0f * k, 6.0f * k).withCentre (gc), 1.5f * k);

    // "Space:" with its DAW / PLUGIN pill, inside a host only
    if (! layout.spacePill.isEmpty())
    {
        g.setColour (look.dimText.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (layout.spaceSeparatorX, bar.getCentreY() - 8.0f, 1.0f, 16.0f));
        g.setColour (look.dimText);
        g.setFont (makeLabelFontSemiBold (10.5f));
        g.drawText ("Space:", layout.spaceLabel, juce::Justification::centredLeft, false);

        const auto fill = look.spaceBarToHost ? look.accent2 : look.play;
        g.setColour (look.light ? scalePlaybackBarBytes (fill, 20, 27) : fill);
        g.fillRoundedRectangle (layout.spacePill, 2.5f);
        drawLabel (g, look.spaceBarToHost ? "DAW" : "PLUGIN", layout.spacePill, fill.contrasting (1.0f), 10.5f);
    }
}

} // namespace velmora::ui
