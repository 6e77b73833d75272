#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The surface a tool's script draws on: a drawing list of rectangles, lines, circles, paths, texts and playhead
    bars in the script's value coordinates, items lit while the playback position lies in their "when" span, and
    presses and drags reported back as pointer events (drags coalesced to one per turn of the message loop).
    Message thread only.
*/
class CanvasField
    : public juce::Component
    , public juce::SettableTooltipClient
    , private juce::AsyncUpdater
    , private juce::Timer
{
public:
    /** The most items a list keeps (its last ones) and the most points of a path. */
    static constexpr int maxItems = 4000;
    static constexpr int maxPathPoints = 2000;

    CanvasField();
    ~CanvasField() override;

    /** The value ranges, left to right and bottom to top; each maximum is kept above its minimum by 1e-6. */
    void setRanges (double xMin, double xMax, double yMin, double yMax);

    /** Takes a drawing list (its last maxItems items), runs the 33 ms refresh only when some item depends on the
        playback position, and repaints.
    */
    void setItems (const juce::var& list);

    /** The list as kept. */
    const juce::var& getItems() const noexcept { return items; }

    /** True while the refresh timer runs (the list has timed items or a playhead bar). */
    bool isAnimated() const noexcept { return animated; }

    /** The indexes of the items lit at the last refresh, in order. */
    const std::vector<int>& getLitItems() const noexcept { return litKey; }

    /** One refresh step: reads the playback position and repaints when the lit items changed, or when a
        playhead bar is shown and the position moved. True when it repainted.
    */
    bool refreshPlayhead();

    /** Receives {phase, x, y, button, shift, alt} for each press, drag and release. */
    std::function<void (const juce::var& event)> onEvent;

    /** The playback position; negative while nothing plays. */
    std::function<double()> playheadSource;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    struct Colour
    {
        bool present = false, accent = false;
        std::uint32_t argb = 0;
    };

    enum class Kind
    {
        none,
        rect,
        line,
        circle,
        path,
        text,
        playhead
    };

    struct Item
    {
        Kind kind = Kind::none;
        Colour fill, stroke, litFill, litStroke, colour;
        float width = 1.5f, alpha = 1.0f, size = 11.0f, radius = 4.0f;
        double a = 0, b = 0, c = 0, d = 0; ///< x, y, w, h / x1, y1, x2, y2 / start, end
        bool timed = false, closed = false, bold = false;
        double whenStart = 0, whenEnd = 0;
        juce::String text;
        int align = 0; ///< -1 left, 0 centred, 1 right
        std::vector<juce::Point<double>> points;
        mutable juce::GlyphArrangement glyphs; ///< a text's glyphs as last laid out, in glyphBox
        mutable juce::Rectangle<float> glyphBox;
    };

    /** What one paint shares between its items: the graphics, the theme accent and the fonts made so far. */
    struct ItemPaint
    {
        juce::Graphics& g;
        juce::Colour accent;
        std::map<std::pair<float, bool>, juce::Font> fonts;

        const juce::Font& font (float size, bool bold);
    };

    static Item readItem (const juce::var& value);
    static Colour readColour (const juce::var& value);
    void litItemsAt (double position, std::vector<int>& out) const;
    void drawItem (ItemPaint& paint, const Item& item, bool lit) const;
    double currentPlayhead() const;
    juce::var pointerEvent (const juce::MouseEvent& e, const char* phase) const;
    void deliverPending();
    float px (double x) const;
    float py (double y) const;

    void handleAsyncUpdate() override;
    void timerCallback() override;

    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    juce::var items;
    std::vector<Item> parsed;
    juce::var pendingEvent;
    bool animated = false, hasPlayheadBar = false;
    double playhead = -1.0;
    std::vector<int> litKey, scratchKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasField)
};

} // namespace velmora::ui
