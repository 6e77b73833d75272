/*
 * Paints the roll's MIDI drag-out button and records the rectangle it took. Hit tests read the
 * bounds of the latest draw, so they lag behind a change of layout until the next paint. The
 * pressed and hovered flags are set between draws and affect the look while the content is
 * exportable.
 */
#include "ui/roll/drags/RollDragOutButton.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollDragOutButton::drawMidiDragOutButton (juce::Graphics& g, juce::Rectangle<float> noteArea, int canvasHeight,
                                               bool shown, bool exportable)
{
    // Emptied before the early return, so a hidden button keeps no clickable area from an earlier
    // paint.
    bounds = {};

    if (! shown)
        return;

    const float e = 24.0f;
    // The box spans from 32 to 8 px left of the note area's right edge. With the note area's
    // bottom at 600 and a canvas 610 high, the base is min(600, 590) = 590 and the top 566.
    const juce::Rectangle<float> box (noteArea.getRight() - 24.0f - 8.0f, getDragOutButtonTop (noteArea, canvasHeight),
                                      e, e);
    bounds = box;

    const auto& themes = getThemeManager();
    const float corner = 4.0f;
    // A 1 px stroke is centred on its path, so the path runs half a pixel inside the box and the
    // border stays within the bounds.
    const auto inset = juce::Rectangle<float> (box.getX() + 0.5f, box.getY() + 0.5f, e - 1.0f, e - 1.0f);
    fillGlowPill (g, box, corner, 1.0f);

    juce::Colour icon;

    if (exportable)
    {
        std::uint32_t fill = themes.getPlayColour();

        // Pressed is tested first and wins when both flags are set.
        if (pressed)
            fill = colourmath::scaled (fill, 1.0f / 1.15f);
        else if (hovered)
            fill = colourmath::lifted (fill, 1.0f / 1.12f);

        g.setColour (juce::Colour (fill));
        g.fillRoundedRectangle (box, corner);
        g.setColour (juce::Colour (colourmath::scaled (fill, 1.0f / 1.45f)));
        g.drawRoundedRectangle (inset, corner, 1.0f);
        // The icon's contrast follows the final fill, after the pressed or hovered change, so a
        // bright play colour gets the dark icon.
        icon = colourmath::perceived (fill) > 0.55f ? juce::Colour (0xff05070a) : juce::Colours::white;
    }
    else
    {
        g.setColour (juce::Colour (themes.getFloatingPanelColour()));
        g.fillRoundedRectangle (box, corner);
        g.setColour (juce::Colour (themes.getFieldColour()));
        g.drawRoundedRectangle (inset, corner, 1.0f);
        icon = juce::Colour (themes.isLightTheme() ? 0xff66736fu : 0xff64748bu);
    }

    // Arrow down onto a base bar
    const float cx = box.getCentreX();
    const float cy = box.getCentreY();
    juce::Path arrow;
    arrow.startNewSubPath (cx, cy - 6.0f);
    arrow.lineTo (cx, cy + 2.0f);
    arrow.startNewSubPath (cx - 4.0f, cy - 2.0f);
    arrow.lineTo (cx, cy + 2.0f);
    arrow.lineTo (cx + 4.0f, cy - 2.0f);
    arrow.startNewSubPath (cx - 6.0f, cy + 5.5f);
    arrow.lineTo (cx + 6.0f, cy + 5.5f);

    g.setColour (icon);
    g.strokePath (arrow, juce::PathStrokeType (1.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

} // namespace velmora::ui
