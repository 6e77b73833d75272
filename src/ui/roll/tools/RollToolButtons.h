#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The seven tool buttons at the right end of the roll's toolbar strip (Pencil, Point, Highlight, Cut, Brush,
    Stamp, Perform). The current tool's button is lit in the theme's play colour; the others brighten under the
    pointer and sit one pixel lower while pressed.

    Owns the tool icons (vector drawables) and a cache of their rendered images per (icon, pixel size), at most
    64 images, emptied whole when the theme's accent, background or play colour changes. Keeps the button
    rectangles as last drawn.
*/
class RollToolButtons
{
public:
    static constexpr int numButtons = 7;
    static constexpr int maxCachedImages = 64;

    /** Where the buttons sit: button i spans (x + i x (width + gap), y, width, height). */
    struct Layout
    {
        float width = 0.0f, height = 0.0f, gap = 5.0f, x = 0.0f, y = 0.0f;
        int count = numButtons;

        juce::Rectangle<float> button (int i) const noexcept
        {
            return { x + (float) i * (width + gap), y, width, height };
        }
    };

    /** The layout in a component of that width under a toolbar strip of that height, at UI scale s. */
    static Layout computeLayout (float componentWidth, float toolbarHeight, float s) noexcept;

    RollToolButtons();
    ~RollToolButtons();

    /** Draws the seven buttons; currentTool lights its button. */
    void paint (juce::Graphics& g, const Layout& layout, float toolbarHeight, float componentWidth, int currentTool,
                float s);

    /** The button under p as last drawn, -1 none. */
    int buttonAt (juce::Point<float> p) const noexcept;

    juce::Rectangle<float> getButtonRect (int index) const noexcept;

    int getHoveredButton() const noexcept { return hovered; }
    void setHoveredButton (int index) noexcept { hovered = index; }
    int getPressedButton() const noexcept { return pressed; }
    void setPressedButton (int index) noexcept { pressed = index; }

    /** Icon images held, and the pixel size of one when it is held (0 when not). */
    int getCachedImageCount() const noexcept { return (int) iconImages.size(); }
    int getCachedImageSize (int icon, int pixels) const;
    std::uint64_t getCacheStamp() const noexcept { return cacheStamp; }

private:
    std::array<std::unique_ptr<juce::Drawable>, numButtons> icons;
    std::map<std::pair<int, int>, juce::Image> iconImages;
    std::uint64_t cacheStamp = 0;
    std::array<juce::Rectangle<float>, numButtons> rects {};
    int hovered = -1, pressed = -1;

    const juce::Image& iconImage (int icon, int pixels);
    void drawToolButton (juce::Graphics& g, const Layout& layout, int index, bool active, float iconSize,
                         std::uint32_t play, float displayScale);
};

} // namespace velmora::ui
