/*
 * Draws the gamepad's cursor as a pulsing crosshair with a length box and a text label. The caller
 * supplies the mappings from beat and pitch to pixels, and nothing is drawn if either is empty or
 * the cursor is inactive.
 */
#include "ui/roll/RollGamepadCursorPainter.h"

#include "engine/tuning/NoteNames.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour gamepadAlpha (juce::Colour colour, float alpha)
{
    // At full pulse the box fill's 0.12 becomes 31 and its outline's 0.45 becomes 115.
    return colour.withAlpha ((juce::uint8) std::clamp ((int) std::lround (alpha * 255.0f), 0, 255));
}
} // namespace

// A row 20 px high gives a gap of 6; rows of 10 px or less give 3.
float gamepadCursorGap (float rowHeight) noexcept { return std::clamp (rowHeight * 0.3f, 3.0f, 8.0f); }

juce::String gamepadCursorLabel (const RollPadCursor& cursor, int row)
{
    return midiNoteName (row, true) + "  " + juce::String (cursor.beat, 2) + "b";
}

void drawGamepadCursor (const RollPadCursor& cursor, int row, double length, juce::Graphics& g,
                        const std::function<float (double)>& beatToX, const std::function<float (double)>& pitchToY,
                        float rowHeight, juce::Colour colour)
{
    if (! cursor.active || ! beatToX || ! pitchToY)
        return;

    constexpr float arm = 8.0f;
    const float x = beatToX (cursor.beat);
    const float y = pitchToY ((double) row);
    const float cy = y + rowHeight / 2.0f;
    // Swings between 0.30 and 1.0, so the crosshair never fades out completely: phase 0.25 is the
    // brightest point, 0.75 the faintest.
    const float pulse = 0.65f + 0.35f * std::sin (juce::MathConstants<float>::twoPi * cursor.phase);
    const float gap = gamepadCursorGap (rowHeight);

    g.setColour (gamepadAlpha (colour, pulse));
    g.drawLine (x - gap - arm, cy, x - gap, cy, 1.5f);
    g.drawLine (x + gap, cy, x + gap + arm, cy, 1.5f);
    g.drawLine (x, cy - gap - arm, x, cy - gap, 1.5f);
    g.drawLine (x, cy + gap, x, cy + gap + arm, 1.5f);

    // At least 6 px wide, so a zero length still shows a box.
    const float width = std::max (beatToX (cursor.beat + length) - x, 6.0f);
    const juce::Rectangle<float> box (x, y + 1.0f, width, rowHeight - 2.0f);
    g.setColour (gamepadAlpha (colour, 0.12f * pulse));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (gamepadAlpha (colour, 0.45f * pulse));
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    // The label does not pulse, and its box ends 2 px above the upper arm.
    g.setColour (colour.withAlpha ((juce::uint8) 255));
    g.setFont (makeUiFont (10.0f));
    g.drawText (gamepadCursorLabel (cursor, row),
                juce::Rectangle<float> (x - 40.0f, cy - gap - arm - 14.0f, 80.0f, 12.0f), juce::Justification::centred,
                false);
}

} // namespace velmora::ui
