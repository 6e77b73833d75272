/*
 * Links the modal's colour slots to the theme and tracks the colour being edited. A slot's
 * position gives its kind, and the kind picks the colour from the theme; the roll and notes slots
 * can hold a gradient, of which one stop is edited at a time. Selecting a slot loads its colour
 * into hue, saturation and brightness, from which getSliderColour builds a colour again.
 */
#include "ui/roll/design/RollDesignColours.h"

#include <algorithm>
#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct DesignColourSlot
{
    const char* label;
    int kind;
};

// The position is the slot number, which rollSlot and notesSlot are compared with, so reordering
// rows changes what a slot means. Slot 2, for example, has kind 11 and reads the lane background.
constexpr std::array<DesignColourSlot, RollDesignColours::numColourSlots> designColourSlots { {
    { "Roll", 0 },
    { "Grid", 5 },
    { "Lanes", 11 },
    { "Notes", 4 },
    { "Accent", 2 },
    { "Acc 2", 3 },
    { "On", 7 },
    { "Playhead", 6 },
    { "Top Bar", 14 },
    { "Toolbar", 13 },
    { "Ruler", 1 },
    { "Ruler Alt", 12 },
    { "Button", 8 },
    { "Nav", 10 },
} };

int clampSlot (int slot) noexcept { return juce::jlimit (0, RollDesignColours::numColourSlots - 1, slot); }
} // namespace

juce::String RollDesignColours::slotLabel (int slot)
{
    return slot >= 0 && slot < numColourSlots ? designColourSlots[(size_t) slot].label : "";
}

int RollDesignColours::slotKind (int slot) noexcept
{
    return slot >= 0 && slot < numColourSlots ? designColourSlots[(size_t) slot].kind : -1;
}

juce::Colour RollDesignColours::slotColour (const Theme& theme, int kind)
{
    switch (kind)
    {
        case 11:
            return juce::Colour (theme.getLaneBackground());
        case 14:
            return juce::Colour (theme.getTopBarColour());
        case 13:
            return juce::Colour (theme.getToolbarColour());
        case 12:
            return juce::Colour (theme.getRulerBackground());
        case 8:
            return juce::Colour (theme.getButtonOrDefaultColour());
        case 10:
            return juce::Colour (theme.getNavBarColour());
        default:
            return juce::Colour (theme.getColour (kind));
    }
}

// The list is never empty, which selectSlot relies on when it takes the front stop. A single stop
// means a flat colour.
std::vector<ColourStop> RollDesignColours::slotStops (const Theme& theme, int slot)
{
    if (slot == rollSlot)
    {
        // Fewer than three roll stops are ignored here, and the background and bottom colours
        // describe the roll instead; a bottom of 0 means no gradient.
        if (theme.rollStops.size() >= 3)
            return theme.rollStops;

        if (theme.rollBottom != 0)
            return { { 0.0f, theme.bg }, { 1.0f, theme.rollBottom } };

        return { { 0.0f, theme.bg } };
    }

    if (slot == notesSlot)
    {
        if (! theme.noteGradient)
            return { { 0.0f, theme.note } };

        auto stops = theme.getNoteColour();

        // A gradient without stops falls through to the flat colour of the slot's kind.
        if (! stops.empty())
            return stops;
    }

    return { { 0.0f, slotColour (theme, slotKind (clampSlot (slot))).getARGB() } };
}

//==============================================================================
void RollDesignColours::selectSlot (int slot, const Theme& theme)
{
    designSlot = clampSlot (slot);
    const int kind = slotKind (designSlot);

    if (designSlot != rollSlot && designSlot != notesSlot)
    {
        designColourId = kind;
        setFromColour (slotColour (theme, kind));
        return;
    }

    const auto stops = slotStops (theme, designSlot);

    if (stops.size() < 2)
    {
        designColourId = kind;
        setFromColour (juce::Colour (stops.front().colour));
        return;
    }

    designColourId = editTargetStop;
    // The stop chosen before is kept where possible: index 4 in a gradient of three stops becomes
    // 2, and a negative index becomes 0.
    designStopIndex = designStopIndex < 0 ? 0 : std::min (designStopIndex, (int) stops.size() - 1);
    setFromColour (juce::Colour (stops[(size_t) designStopIndex].colour));
}

void RollDesignColours::reload (const Theme& theme)
{
    // With no colour being edited, only the slot number is brought into range; the slider values
    // stay and no edit is started.
    if (designColourId < 0)
    {
        designSlot = clampSlot (designSlot);
        return;
    }

    selectSlot (designSlot, theme);
}

void RollDesignColours::setFromColour (juce::Colour colour) noexcept
{
    const int r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();
    const int most = std::max ({ r, g, b }), least = std::min ({ r, g, b });
    // Black would divide by zero, so its saturation is set to 0, and greys get hue 0. For 200,
    // 100, 50 the brightness is 200 / 255 = 0.784 and the saturation 150 / 200 = 0.75. Alpha is
    // dropped.
    designBrightness = (float) most / 255.0f;
    designSaturation = most == 0 ? 0.0f : (float) (most - least) / (float) most;
    designHue = most == least ? 0.0f : colour.getHue();
}

juce::Colour RollDesignColours::getSliderColour() const noexcept
{
    return juce::Colour::fromHSV (designHue, designSaturation, designBrightness, 1.0f);
}

bool RollDesignColours::switchTab (int newTab) noexcept
{
    newTab = juce::jlimit (0, 3, newTab);

    if (newTab == tab)
        return false;

    tab = newTab;
    scroll = 0.0f;
    // Leaving a tab ends the colour edit, so a later reload does not select the slot again.
    designColourId = -1;
    return true;
}

} // namespace velmora::ui
