#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's small pictures: one vector icon per tool for the tool palette, the bitmaps shown beside the
    hint line, and the pointing-hand picture the hand cursor is made from. Built once when the roll is made.
*/
class RollIcons
{
public:
    /** The SVG document of tool 0..6 (Pencil, Point, Highlight, Cut, Brush, Stamp, Perform). */
    static const char* toolDocument (int tool) noexcept;

    /** Parses an SVG document into a drawable; null when the text or the document does not parse. */
    static std::unique_ptr<juce::Drawable> parseDocument (const juce::String& svgText);

    /** Builds every picture; headerColour tints the camera lens. pencilDocument replaces the Pencil
        document (tests hand in one that does not parse).
    */
    void build (std::uint32_t headerColour, const juce::String& pencilDocument = toolDocument (0));

    /** The drawable of tool 0..6, or null. */
    const juce::Drawable* toolDrawable (int tool) const noexcept;

    /** The picture of the pointing hand (64 x 64), made on each call. */
    static juce::Image makeHandPicture();

    juce::Image pencilIcon, pointIcon, highlightIcon, cutIcon, brushIcon, stampIcon, cameraIcon, dropIcon;

private:
    std::array<std::unique_ptr<juce::Drawable>, 7> drawables;
};

} // namespace velmora::ui
