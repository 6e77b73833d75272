#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The quick action rail: a column of square buttons along the right edge of the note canvas (eight note
    tools and the Expression tool, the flip pair with its sliding flyout, and the extensions button when
    shown), the gear flyout beside one tool button and the chevron that collapses the rail.

    The rail lays itself out on every direct paint and keeps the rectangles it drew (all zeros for hidden
    parts), so a hit test only ever finds what was drawn last. A still rail is drawn from an image rendered at
    the device's pixel scale and keyed by a 64-bit hash of everything it shows; the environment variable
    VELMORA_NO_RAIL_CACHE (any non-empty value, read once per process) turns that image off.

    Message thread only.
*/
class RollQuickActionRail
{
public:
    /** Buttons 0..8 are the tools (Ramp, LFO, Strum, Join, Chop, Unison, Arp, Quantize, Expression);
        index 9 is the extensions button.
    */
    static constexpr int numButtons = 10;
    static constexpr int extensionsButton = 9;
    static constexpr int expressionButton = 8;

    /** What the rail reads of the roll for one paint. */
    struct Context
    {
        float uiScale = 1.0f;
        float dragOutTop = 1.0e9f; ///< the lowest y the rail may use
        bool quickStartOpen = false;
        float quickStartTop = 1.0e9f;
        bool focusedNote = false;
        int selectedCount = 0;
        bool expressionToolShowing = false;
        bool extensionPanelActive = false;
        int pressedToolButton = -1;
        double joinSetting = 0.0;
        juce::Point<float> pointer { -1.0e9f, -1.0e9f };
        bool softwareRenderer = false;
        double nowMs = 0.0;

        bool hasTargets() const noexcept { return selectedCount > 0 || focusedNote; }
    };

    /** What lies under a point of the rail. */
    enum class Part
    {
        none,
        button, ///< index 0..9
        flip,
        flipFlyout,
        gear,
        chevron
    };

    struct Hit
    {
        Part part = Part::none;
        int index = -1;
    };

    RollQuickActionRail();

    //==============================================================================
    // Painting
    /** Draws the rail, from its image when everything is settled and the image is allowed. */
    void draw (juce::Graphics& g, const RollViewport& view, const Context& context);

    /** Lays the rail out, draws it straight into g and stores its rectangles. */
    void paintQuickActionRail (juce::Graphics& g, const RollViewport& view, const Context& context);

    /** The image's key: a hash of every value the rail's look depends on. */
    std::uint64_t quickActionRailKey (const RollViewport& view, const Context& context, float deviceScale) const;

    /** One button's body at the given alpha; active draws it lit in the play colour. */
    static void drawRailButtonBody (juce::Graphics& g, juce::Rectangle<float> r, float alpha, bool active, float scale);

    /** The icon colour on a button body of the given alpha (dark or light by the blended body). */
    static juce::Colour railGlyphColour (float alpha);

    /** The icon of tool button index in a box of side u at (x, y). */
    static void drawButtonIcon (juce::Graphics& g, int index, float x, float y, float u, juce::Colour colour);

    //==============================================================================
    // Layout and hit tests
    /** The area the rail covers: its rectangles' union grown by 10 px and clipped to the canvas; empty when
        nothing is laid out.
    */
    juce::Rectangle<float> getQuickActionRailBounds (const RollViewport& view) const;

    /** The part under p (chevron, flyouts, flip, buttons, in that order); none when p lies on nothing drawn. */
    Hit hitTest (juce::Point<float> p) const;

    juce::Rectangle<float> getButtonRect (int index) const noexcept;
    juce::Rectangle<float> getFlipRect() const noexcept { return flipRect; }
    juce::Rectangle<float> getFlipFlyoutRect() const noexcept { return flipFlyoutRect; }
    juce::Rectangle<float> getGearRect() const noexcept { return gearRect; }
    juce::Rectangle<float> getChevronRect() const noexcept { return chevronRect; }

    /** The scale the last layout used (the UI scale, shrunk by the fit rule). */
    float getLayoutScale() const noexcept { return layoutScale; }

    /** The smallest union of two rectangles; an empty rectangle (width or height 0 or less) is ignored. */
    static juce::Rectangle<float> unite (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept;

    //==============================================================================
    // State the pointer handlers set
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    void setHoveredIndex (int index) noexcept { hoveredIndex = index; }
    bool isChevronHovered() const noexcept { return chevronHovered; }
    void setChevronHovered (bool on) noexcept { chevronHovered = on; }
    bool isCollapsed() const noexcept { return collapsed; }
    void setCollapsed (bool on) noexcept { collapsed = on; }
    float getAlpha() const noexcept { return railAlpha; }
    void setAlpha (float alpha) noexcept
    {
        railAlpha = juce::jlimit (0.0f, 1.0f, std::isfinite (alpha) ? alpha : 0.0f);
    }
    bool isExtensionsButtonShown() const noexcept { return extensionsShown; }
    void setExtensionsButtonShown (bool on) noexcept { extensionsShown = on; }
    bool areExtensionsLoaded() const noexcept { return extensionsLoaded; }
    void setExtensionsLoaded (bool on) noexcept { extensionsLoaded = on; }

    /** 0: the flip that also rewrites the notes' curves; 1: the plain flip. */
    int getFlipVariant() const noexcept { return flipVariant; }
    void setFlipVariant (int variant) noexcept { flipVariant = variant == 1 ? 1 : 0; }

    /** Opens a flyout at once, or asks it to close 150 ms after nowMs (a new open cancels the request). */
    void setFlipFlyoutOpen (bool open, double nowMs) noexcept { flipFlyout.request (open, nowMs); }
    void setGearFlyoutOpen (bool open, double nowMs) noexcept { gearFlyout.request (open, nowMs); }
    bool isFlipFlyoutOpen() const noexcept { return flipFlyout.open; }
    bool isGearFlyoutOpen() const noexcept { return gearFlyout.open; }
    float getFlipFlyoutValue() const noexcept { return flipFlyout.current; }
    float getGearFlyoutValue() const noexcept { return gearFlyout.current; }

    /** The tool button the gear belongs to (-1 none: drawn beside Join). */
    int getGearRow() const noexcept { return gearRow; }
    void setGearRow (int row) noexcept { gearRow = row; }

    /** True when both flyouts rest at their targets and neither waits to close. */
    bool isSettled() const noexcept { return flipFlyout.isSettled() && gearFlyout.isSettled(); }

    //==============================================================================
    // Image cache
    /** True when VELMORA_NO_RAIL_CACHE held a non-empty value when it was first read. */
    static bool isCacheSwitchedOff();

    /** Makes the next isCacheSwitchedOff read the variable again (tests only). */
    static void rereadCacheSwitchForTests();

    /** The key stored with the image (0: the image is not valid). */
    std::uint64_t getCacheKey() const noexcept { return cacheKey; }
    const juce::Image& getCacheImage() const noexcept { return cacheImage; }

    /** How many times the rail was rendered into its image, and drawn straight (for tests and benches). */
    int getCacheRenderCount() const noexcept { return cacheRenders; }
    int getDirectPaintCount() const noexcept { return directPaints; }

    /** Asked to repaint a component area while a flyout animates. */
    std::function<void (juce::Rectangle<int>)> onRepaintArea;

    /** Asked while the extensions are not loaded (the roll flags a reload once). */
    std::function<void()> onExtensionsWanted;
    /** Told each sub-step of a paint of the rail, for the roll's paint trace (null: none). */
    std::function<void (const char*)> onPaintStep;

private:
    /** An eased open/close animation of a flyout: 180 ms ease-out cubic, a close waits 150 ms. */
    struct Flyout
    {
        bool open = false, closePending = false;
        double closeRequestMs = 0.0;
        float current = 0.0f, start = 0.0f, target = 0.0f;
        double startMs = 0.0;

        void request (bool shouldOpen, double nowMs) noexcept;
        /** Advances to nowMs; true while it moves or waits to close. */
        bool advance (double nowMs) noexcept;
        bool isSettled() const noexcept { return std::abs (current - target) < 1.0e-4f && ! closePending; }
    };

    std::array<juce::Rectangle<float>, numButtons> buttonRects {};
    juce::Rectangle<float> flipRect, flipFlyoutRect, gearRect, chevronRect;
    float layoutScale = 1.0f;

    int hoveredIndex = -1;
    bool chevronHovered = false;
    bool collapsed = false;
    float railAlpha = 1.0f;
    bool extensionsShown = false;
    bool extensionsLoaded = true;
    int flipVariant = 0;
    Flyout flipFlyout, gearFlyout;
    int gearRow = -1;

    juce::Image cacheImage;
    std::uint64_t cacheKey = 0;
    juce::Rectangle<int> cacheRect;
    int cacheRenders = 0;
    int directPaints = 0;

    float fitScale (const RollViewport& view, const Context& context) const noexcept;
    void paintButtons (juce::Graphics& g, const Context& context, float buttonX, float firstY, float s);
    void paintFlipPair (juce::Graphics& g, const Context& context, float buttonX, float firstY, float s);
    void paintGearFlyout (juce::Graphics& g, const Context& context, float buttonX, float firstY, float s);
    void paintChevron (juce::Graphics& g, const RollViewport& view, float s);
    void requestAnimationRepaint (const RollViewport& view);
};

} // namespace velmora::ui
