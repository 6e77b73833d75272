#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The floating "BRUSH" panel over the top right of the note area while the Brush is the roll's tool: the
    "brushSimplify" slider (Detail to Smooth), "Snap start to grid" ("brushSnapStart2"), and the colour the Brush
    paints: "Auto", the chosen colour (its press opens the roll's colour picker for the Brush) or one of six recent
    colours. The title row drags the panel. Its rectangles are empty while it is not shown, so presses fall through.
    Message thread only.
*/
class RollBrushPanel
{
public:
    /** What a press inside the panel hit (every press inside is consumed). */
    enum class Hit
    {
        none, ///< outside the panel
        panel, ///< the panel's body, or an empty recent slot
        title,
        slider,
        snapStart,
        autoColour,
        chosenColour, ///< the caller opens the colour picker for the Brush
        recentColour
    };

    struct Layout
    {
        juce::Rectangle<float> panel, title, slider, checkbox, autoSwatch, chosenSwatch;
        std::array<juce::Rectangle<float>, 6> recent {};
    };

    /** Paints the panel when shown (the Brush is the tool and no modal panel is open) over a component of that
        size whose note area is given, and records its rectangles; hidden, the rectangles are emptied.
    */
    void paint (juce::Graphics& g, bool shown, juce::Rectangle<float> component, juce::Rectangle<float> noteArea,
                juce::Point<float> pointer);

    Hit press (juce::Point<float> p);

    /** A drag of the panel or of the slider; false when neither was pressed. */
    bool drag (juce::Point<float> p);

    /** Ends a drag (a slider drag saves the settings); false when none ran. */
    bool release();

    const Layout& getLayout() const noexcept { return layout; }
    juce::Point<float> getOffset() const noexcept { return offset; }

    /** The chosen-colour swatch's colour: "brushColour" when set, else the first recent colour, else the theme's
        note colour.
    */
    static std::uint32_t chosenColour();

    /** Black for a colour brighter than 0.55, else white. */
    static std::uint32_t swatchTextColour (std::uint32_t argb) noexcept;

    static void drawBrushSwatch (juce::Graphics& g, juce::Rectangle<float> r, std::uint32_t top, std::uint32_t bottom,
                                 bool selected, bool hovered);

private:
    void setSimplifyAt (float x);

    Layout layout;
    juce::Point<float> offset, lastPointer;
    bool draggingPanel = false, draggingSlider = false;
};

} // namespace velmora::ui
