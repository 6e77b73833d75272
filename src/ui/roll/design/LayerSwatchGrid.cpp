/*
 * Shows a fixed grid of colours with an "Auto" row beneath and reports the one the mouse is
 * released on. swatchBounds is the single source of the squares' places: painting, hit testing and
 * the published "state" property all use it. indexAt turns a point into an index, which drives
 * both the hover highlight and the pick. showColourSwatches wraps a new grid in a call-out box.
 */
#include "ui/roll/design/LayerSwatchGrid.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LayerSwatchGrid::LayerSwatchGrid()
{
    setSize (150, 74);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setComponentID ("roll.layer_swatches");

    // Where a test presses a colour: "swatch_0" .. "swatch_11" and "auto", each [x, y, w, h]
    auto* places = new juce::DynamicObject();

    for (int i = 0; i < (int) swatchColours.size(); ++i)
    {
        const auto r = swatchBounds (i);
        places->setProperty ("swatch_" + juce::String (i),
                             juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
    }

    // Uses getWidth, so the size has to be set before this.
    places->setProperty ("auto", juce::Array<juce::var> { 0, 52, getWidth(), 22 });
    getProperties().set ("state", juce::var (places));
}

LayerSwatchGrid::~LayerSwatchGrid() { onPick = nullptr; }

juce::Rectangle<int> LayerSwatchGrid::swatchBounds (int index) noexcept
{
    // Index 8 is column 2, row 1, which gives (52, 26). The last column ends at 150, the full
    // width, and the second row at 46, 6 pixels above the Auto row.
    return { 26 * (index % 6), 26 * (index / 6), 20, 20 };
}

int LayerSwatchGrid::indexAt (juce::Point<int> p) const noexcept
{
    for (int i = 0; i < (int) swatchColours.size(); ++i)
        if (swatchBounds (i).contains (p))
            return i;

    if (p.x >= 0 && p.x < getWidth() && p.y >= 52 && p.y < 74)
        return autoIndex;

    return -1;
}

void LayerSwatchGrid::mouseMove (const juce::MouseEvent& e)
{
    const int index = indexAt (e.getPosition());

    // Repaints only when the pointer crosses into another cell, not on each movement.
    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void LayerSwatchGrid::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void LayerSwatchGrid::mouseUp (const juce::MouseEvent& e)
{
    const int index = indexAt (e.getPosition());

    // The release position decides, not the press: letting go over a gap or outside picks nothing
    // and leaves the box open.
    if (index < 0)
        return;

    // 0 can stand for Auto because every swatch colour has full alpha and so is never 0.
    if (onPick)
        onPick (index == autoIndex ? 0u : swatchColours[(size_t) index]);

    // Null when the grid sits in no call-out box, and then nothing is closed.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void LayerSwatchGrid::paint (juce::Graphics& g)
{
    for (int i = 0; i < (int) swatchColours.size(); ++i)
    {
        const auto square = swatchBounds (i).toFloat();
        g.setColour (juce::Colour (swatchColours[(size_t) i]));
        g.fillRect (square);

        if (i == hoverIndex)
        {
            g.setColour (juce::Colours::white);
            g.drawRect (square.expanded (2.0f), 1.5f);
        }
        else
        {
            g.setColour (juce::Colour (0x55000000));
            g.drawRect (square, 1.0f);
        }
    }

    const juce::Rectangle<float> row (0.0f, 52.0f, (float) getWidth(), 22.0f);
    g.setColour (juce::Colour (hoverIndex == autoIndex ? 0xFF1E293B : 0xFF111827));
    g.fillRect (row);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRect (row, 1.0f);
    g.setColour (juce::Colour (0xFFCBD5E1));
    g.setFont (makeUiFontSemiBold (11.0f * getAppSettings().scale().getUiScale())); // a call-out on the desktop
    g.drawText ("Auto", row, juce::Justification::centred, false);
}

void showColourSwatches (juce::Component& owner, juce::Rectangle<int> area, std::function<void (std::uint32_t)> onPick)
{
    auto grid = std::make_unique<LayerSwatchGrid>();
    grid->onPick = std::move (onPick);
    // With no parent given, the box goes on the desktop, hence the global area. The call returns
    // at once and onPick runs later, so whatever it captures must still be alive then.
    juce::CallOutBox::launchAsynchronously (std::move (grid), owner.localAreaToGlobal (area), nullptr);
}

} // namespace velmora::ui
