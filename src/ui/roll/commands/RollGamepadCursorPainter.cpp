/*
 * Draws the controller's crosshair, its note preview and its labels on the roll. The functions
 * keep no state: the cursor, band and grab mode come in as arguments, and the two callbacks turn
 * beats and pitches into pixels, with pitchToY giving the top of a row. Both drawing functions do
 * nothing while the cursor is hidden or a callback is empty. The crosshair's opacity follows the
 * cursor's phase, whereas the labels stay fully opaque to remain readable.
 */
#include "ui/roll/commands/RollGamepadCursorPainter.h"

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
    // Clamped before the cast, because a value outside 0 to 255 would wrap around in a uint8. An
    // alpha of 0.65 gives 165.75, which rounds to 166.
    return colour.withAlpha ((juce::uint8) std::clamp ((int) std::lround (alpha * 255.0f), 0, 255));
}
} // namespace

// A row 20 pixels high gives a gap of 6, while a row of 40 would give 12 and is held at 8.
float gamepadCursorGap (float rowHeight) noexcept { return std::clamp (rowHeight * 0.3f, 3.0f, 8.0f); }

juce::String gamepadCursorLabel (const RollPadCursor& cursor, int row)
{
    // The name comes from the rounded row but the beat from the unsnapped cursor, so beat 1.5
    // reads 1.50b.
    return midiNoteName (row, true) + "  " + juce::String (cursor.beat, 2) + "b";
}

juce::String gamepadGrabLabel (int grabMode)
{
    // The empty text tells drawGamepadLabels to draw no box.
    if (grabMode == RollGamepadCursor::grabNone)
        return {};

    // The length text contains non-ASCII characters, so its bytes must be passed explicitly as
    // UTF-8.
    return grabMode == RollGamepadCursor::grabMove
               ? juce::String ("MOVE  (D-pad)")
               : juce::String (juce::CharPointer_UTF8 ("LENGTH  (D-pad \xe2\x86\x90\xe2\x86\x92)"));
}

namespace
{
/** A label box of the controller: 0xdd0a1520 with corner 4, the text centred in the accent. */
void drawGamepadLabelBox (juce::Graphics& g, const juce::String& text, float centreX, float top, juce::Colour colour)
{
    const auto font = makeUiFontSemiBold (10.0f);
    // The extra 12 pixels leave 6 on each side of the text.
    const float width = getTextWidthWithFallback (font, text) + 12.0f;
    const juce::Rectangle<float> box (centreX - width / 2.0f, top, width, 16.0f);
    g.setColour (juce::Colour (0xdd0a1520));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 255));
    drawTextWithFallback (g, text, font, box, juce::Justification::centred, false);
}
} // namespace

void drawGamepadLabels (const RollPadCursor& cursor, int row, int grabMode, const RollGamepadCursor::Band& band,
                        int selectedCount, juce::Graphics& g, const std::function<float (double)>& beatToX,
                        const std::function<float (double)>& pitchToY, float rowHeight, juce::Colour colour)
{
    if (! cursor.active || ! beatToX || ! pitchToY)
        return;

    // The box hangs 12 pixels below the cursor's row, clear of the note preview, and does not
    // depend on a band being open.
    if (const auto text = gamepadGrabLabel (grabMode); text.isNotEmpty())
        drawGamepadLabelBox (g, text, beatToX (cursor.beat), pitchToY ((double) row) + rowHeight + 12.0f, colour);

    if (! band.active)
        return;

    // The pitch rows of both ends belong to the band: from the top of the higher row to the bottom of the lower
    const double high = std::ceil (std::max (band.startPitch, cursor.pitch));
    // Uses the same rounding as updateBand, so the rectangle shows the rows that are selected.
    // From 60.4 to 62.3 it runs from the top of row 63 to the bottom of row 60, which is four
    // rows.
    const double low = std::floor (std::min (band.startPitch, cursor.pitch));
    const float x0 = beatToX (std::min (band.startBeat, cursor.beat));
    const float x1 = beatToX (std::max (band.startBeat, cursor.beat));
    const float y0 = pitchToY (high), y1 = pitchToY (low) + rowHeight;
    // A band that has just started has no width, so it is drawn at least one pixel wide.
    const auto rect =
        juce::Rectangle<float>::leftTopRightBottom (x0, std::min (y0, y1), std::max (x1, x0 + 1.0f), std::max (y0, y1));

    g.setColour (colour.withAlpha (0.12f));
    g.fillRect (rect);
    g.setColour (colour.withAlpha (0.6f));
    g.drawRect (rect, 1.5f);

    // The box is 16 pixels high and starts 18 above the band, which leaves 2 pixels between them.
    if (selectedCount > 0)
        drawGamepadLabelBox (g, juce::String (selectedCount) + " selected", rect.getCentreX(), rect.getY() - 18.0f,
                             colour);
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
    // The opacity swings between 0.3 and 1.0, so the crosshair never fades out completely.
    const float pulse = 0.65f + 0.35f * std::sin (juce::MathConstants<float>::twoPi * cursor.phase);
    const float gap = gamepadCursorGap (rowHeight);

    g.setColour (gamepadAlpha (colour, pulse));
    // The four arms stop short of the centre by the gap, which leaves the target point itself
    // visible.
    g.drawLine (x - gap - arm, cy, x - gap, cy, 1.5f);
    g.drawLine (x + gap, cy, x + gap + arm, cy, 1.5f);
    g.drawLine (x, cy - gap - arm, x, cy - gap, 1.5f);
    g.drawLine (x, cy + gap, x, cy + gap + arm, 1.5f);

    // Keeps the preview visible when a short length at a low zoom would be narrower than 6 pixels.
    const float width = std::max (beatToX (cursor.beat + length) - x, 6.0f);
    const juce::Rectangle<float> box (x, y + 1.0f, width, rowHeight - 2.0f);
    // The fill and the outline are scaled by the same pulse, so the preview fades in step with the
    // crosshair.
    g.setColour (gamepadAlpha (colour, 0.12f * pulse));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (gamepadAlpha (colour, 0.45f * pulse));
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    g.setColour (colour.withAlpha ((juce::uint8) 255));
    g.setFont (makeUiFont (10.0f));
    // The label's lower edge sits 2 pixels above the tip of the upper arm, and its 80 pixels are
    // centred on the cursor.
    g.drawText (gamepadCursorLabel (cursor, row),
                juce::Rectangle<float> (x - 40.0f, cy - gap - arm - 14.0f, 80.0f, 12.0f), juce::Justification::centred,
                false);
}

} // namespace velmora::ui
