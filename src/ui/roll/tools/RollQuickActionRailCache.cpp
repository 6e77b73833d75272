/*
 * Draws the rail either straight into the window or through an image kept from an earlier paint.
 * The choice rests on the rectangles the last straight paint stored, so a rail with no layout yet
 * is painted directly, and that paint gives later ones an area to cache. The image is reused while
 * its key, area and pixel size all match. The key is taken before rendering, so a layout that
 * moves during the render no longer matches at the next paint and the image is made again.
 */
#include "ui/roll/tools/RollQuickActionRail.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollViewport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** -1 not read yet, 0 the image is allowed, 1 the variable turned it off. */
std::atomic<int> cacheSwitch { -1 };

// Hidden parts are stored as all zeros; this keeps them from counting as hovered in the key.
bool isUsable (juce::Rectangle<float> r) noexcept { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

/** FNV-1a over 64-bit values. */
struct KeyHash
{
    std::uint64_t h = 0x14650fb0739d0383ull;

    // Folds in a whole 64-bit value per step instead of a byte. The running hash feeds the next
    // step, so the order of the add calls is part of the key.
    void add (std::uint64_t v) noexcept { h = (h ^ v) * 0x100000001b3ull; }
    void add (std::int64_t v) noexcept { add ((std::uint64_t) v); }
    // Widens with the sign, so -1 (no button) becomes all one bits and stays distinct from the
    // indices 0 to 9.
    void add (int v) noexcept { add ((std::int64_t) v); }
    void add (bool v) noexcept { add ((std::uint64_t) (v ? 1 : 0)); }

    /** v x 1000 to the nearest integer (non-numbers as 0, huge values held within range). */
    void addScaled (double v) noexcept
    {
        if (! std::isfinite (v))
            v = 0.0;

        // 1.25 goes in as 1250, so changes well below a thousandth do not cause a new render. The
        // limit keeps the product inside the range of llround.
        add ((std::int64_t) std::llround (juce::jlimit (-1.0e15, 1.0e15, v * 1000.0)));
    }
};
} // namespace

bool RollQuickActionRail::isCacheSwitchedOff()
{
    int state = cacheSwitch.load();

    if (state < 0)
    {
        const char* value = std::getenv ("VELMORA_NO_RAIL_CACHE");
        state = (value != nullptr && value[0] != 0) ? 1 : 0;
        cacheSwitch.store (state);
    }

    return state == 1;
}

void RollQuickActionRail::rereadCacheSwitchForTests() { cacheSwitch.store (-1); }

std::uint64_t RollQuickActionRail::quickActionRailKey (const RollViewport& view, const Context& context,
                                                       float deviceScale) const
{
    const auto bounds = getQuickActionRailBounds (view);
    const auto area = view.getNoteArea();
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    KeyHash key;

    for (const double v :
         { (double) bounds.getX(), (double) bounds.getY(), (double) bounds.getWidth(), (double) bounds.getHeight(),
           (double) deviceScale, (double) flipFlyout.current, (double) gearFlyout.current, (double) railAlpha,
           (double) context.quickStartTop, (double) context.dragOutTop, (double) context.uiScale })
        key.addScaled (v);

    key.addScaled (view.getHeaderHeight());
    key.addScaled (area.getBottom());
    key.add (view.getCanvasWidth());
    key.add (chevronHovered);
    key.add (collapsed);
    key.add (hoveredIndex);
    key.add (context.expressionToolShowing);
    key.add (context.extensionPanelActive);
    key.add (RollHeaderMetrics::railButtonCount (extensionsShown));
    key.add (flipFlyout.open);
    key.add (flipVariant);
    key.add (gearFlyout.open);
    key.add (gearRow);
    key.add (context.quickStartOpen);
    key.add (context.focusedNote);
    key.add (context.selectedCount);
    key.add (context.pressedToolButton);
    key.addScaled (context.joinSetting);
    // The pointer counts only as two hover flags; its raw position would change the key with each
    // mouse move.
    key.add (isUsable (flipRect) && flipRect.contains (context.pointer));
    key.add (isUsable (flipFlyoutRect) && flipFlyoutRect.contains (context.pointer));

    // The resolved colours go in beside the theme index, so a colour that changes under the same
    // index still gives a new key.
    for (const std::uint32_t colour :
         { themes.getButtonColour (0xff0a0e18u), themes.getButtonTextColour (0xff050810u), themes.getPlayColour(),
           themes.getAccentColour(), theme.bg, theme.note, themes.getButtonHoverColour (0xff475569u) })
        key.add ((std::uint64_t) colour);

    key.add (themes.getCurrentThemeIndex());
    return key.h;
}

void RollQuickActionRail::draw (juce::Graphics& g, const RollViewport& view, const Context& context)
{
    const bool settled = isSettled();
    const float deviceScale = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto R = getQuickActionRailBounds (view).getSmallestIntegerContainer();

    if (isCacheSwitchedOff() || ! settled || R.getWidth() <= 0 || R.getHeight() <= 0 || context.softwareRenderer)
    {
        // Marks the image as stale, so the next cached paint renders afresh after this direct one.
        cacheKey = 0;
        paintQuickActionRail (g, view, context);
        return;
    }

    // With the rail outside the clip there is nothing to show, and the image and its key stay as
    // they are.
    if (! g.getClipBounds().intersects (R))
        return;

    const std::uint64_t key = quickActionRailKey (view, context, deviceScale);
    const int w = juce::roundToInt ((float) R.getWidth() * deviceScale);
    const int h = juce::roundToInt ((float) R.getHeight() * deviceScale);

    const bool current = cacheImage.isValid() && cacheKey == key && cacheRect == R && cacheImage.getWidth() == w
                         && cacheImage.getHeight() == h;

    if (! current)
    {
        // An image of the right size is reused, but must be cleared first because translucent
        // parts would otherwise build up over the old picture.
        if (cacheImage.isValid() && cacheImage.getWidth() == w && cacheImage.getHeight() == h)
            cacheImage.clear (cacheImage.getBounds());
        else
            cacheImage = juce::Image (juce::Image::ARGB, w, h, true);

        {
            juce::Graphics imageGraphics (cacheImage);
            // Moves the area's corner to the origin, then scales: with the corner at (800, 100)
            // and scale 2, the point (810, 120) lands on pixel (20, 40).
            imageGraphics.addTransform (
                juce::AffineTransform::translation ((float) -R.getX(), (float) -R.getY()).scaled (deviceScale));
            paintQuickActionRail (imageGraphics, view, context);
        }

        ++cacheRenders;

        // An animation that started while rendering leaves the key old, so the next paint renders again
        if (isSettled())
        {
            cacheKey = key;
            cacheRect = R;
        }
        else
        {
            cacheKey = 0;
        }
    }

    if (g.getClipBounds().isEmpty())
        return;

    // Undoes the device scale: at 1.5, an image 60 pixels wide covers 40 units, so its pixels
    // match the screen's.
    g.drawImageTransformed (
        cacheImage, juce::AffineTransform::scale (1.0f / deviceScale).translated ((float) R.getX(), (float) R.getY()));
}

} // namespace velmora::ui
