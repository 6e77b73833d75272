#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The colour grid a ghost pattern's colour chip opens in a call-out box: twelve fixed colours in two rows of six and
    an "Auto" row (the pattern's automatic colour). A release on a swatch or the row picks it and closes the box; the
    6-pixel gaps pick nothing. Its size is fixed in pixels (150 x 74); only its text follows the UI scale.
*/
class LayerSwatchGrid : public juce::Component
{
public:
    static constexpr std::array<std::uint32_t, 12> swatchColours { 0xFF38BDF8, 0xFF60A5FA, 0xFF818CF8, 0xFFA78BFA,
                                                                   0xFFFB7185, 0xFFF87171, 0xFFFB923C, 0xFFFBBF24,
                                                                   0xFFA3E635, 0xFF4ADE80, 0xFF2DD4BF, 0xFFCBD5E1 };
    /** The index of the Auto row. */
    static constexpr int autoIndex = 12;

    LayerSwatchGrid();
    ~LayerSwatchGrid() override;

    /** Called with the picked ARGB colour, 0 for Auto; may be empty. */
    std::function<void (std::uint32_t)> onPick;

    /** The swatch (0..11) whose 20 x 20 square holds the point, else 12 in the Auto row, else -1. */
    int indexAt (juce::Point<int> p) const noexcept;
    int getHoverIndex() const noexcept { return hoverIndex; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    static juce::Rectangle<int> swatchBounds (int index) noexcept;

    int hoverIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (LayerSwatchGrid)
};

/** Shows a LayerSwatchGrid in a call-out box pointing at an area of a component (asynchronously; the box owns the
    grid and nobody keeps a pointer to it).
*/
void showColourSwatches (juce::Component& owner, juce::Rectangle<int> area, std::function<void (std::uint32_t)> onPick);

} // namespace velmora::ui
