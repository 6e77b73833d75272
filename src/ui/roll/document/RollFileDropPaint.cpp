/*
 * Paints the overlay for a file drag from the state RollFileDrop holds and changes none of it.
 * Without a ready preview it draws a tinted note area with a hint; otherwise it draws each note at
 * its placement, then the drop line and a count badge on top. Positions come from the viewport, so
 * the ghosts follow its scale.
 */
#include "ui/roll/document/RollFileDropPaint.h"

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollFileDrop.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Fixed colour of the note preview; the hint takes the theme's accent instead.
const juce::Colour cyan (0xff00e5ff);

void drawHint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent)
{
    g.setColour (accent.withAlpha (0.05f));
    g.fillRect (area);
    g.setColour (accent.withAlpha (0.55f));
    g.drawRoundedRectangle (area.reduced (3.0f), 8.0f, 1.6f);

    const juce::String text = "Drop audio to scan   |   images overlay";
    const auto font = makeLabelFontSemiBold (14.0f);
    // The text gets 18 pixels of room on either side, and the corner radius of 19 is half the
    // height of 38, which makes the ends fully round.
    const auto pill =
        juce::Rectangle<float> (font.getStringWidthFloat (text) + 36.0f, 38.0f).withCentre (area.getCentre());
    g.setColour (juce::Colour (0xe0080c14));
    g.fillRoundedRectangle (pill, 19.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (pill.reduced (0.5f), 19.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.setFont (font);
    g.drawText (text, pill, juce::Justification::centred, false);
}
} // namespace

void drawFileDropOverlay (juce::Graphics& g, const RollContext& ctx, const RollFileDrop& drop)
{
    if (! drop.isActive())
        return;

    const auto& view = ctx.viewport;
    const auto area = view.getNoteArea();

    if (! drop.isPreviewReady())
    {
        drawHint (g, area, juce::Colour (getThemeManager().getAccentColour()));
        return;
    }

    g.setColour (cyan.withAlpha (0.06f));
    g.fillRect (area);

    // Restores the clip region on return, so the caller's later painting is not cut to this area.
    // The drop line and the badge below are still drawn inside the clip.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.withBottom ((float) view.getCanvasHeight()).toNearestInt());

    const auto placement = drop.getPlacement();
    const float rowHeight = view.getRowHeight();
    const float pixelsPerBeat = view.getPixelsPerBeat();

    for (const auto& n : drop.getPreviewNotes())
    {
        // Shifts and clamps as placeNotes does, so a ghost near the edge shows the pitch it would
        // get: 120 with a shift of 12 is drawn at 127.
        const int pitch = juce::jlimit (0, 127, n.pitch + placement.octaveShift);
        const float x = view.beatToX (placement.startBeat + n.start);
        const float width = (float) n.length * pixelsPerBeat;

        // A curve needs at least two points; a note with fewer is drawn as a plain box.
        if (n.pitchPoints.size() < 2)
        {
            const juce::Rectangle<float> box (x + 2.0f, view.pitchToY ((double) pitch) + 2.0f, width - 4.0f,
                                              rowHeight - 4.0f);
            g.setColour (cyan.withAlpha (0.2f));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (cyan.withAlpha (0.5f));
            g.drawRoundedRectangle (box, 3.0f, 1.0f);
            continue;
        }

        // About one segment per 3 pixels, between 8 and 400, plus one for the end point. A note
        // 300 pixels wide gets 101 samples, one of 10 pixels gets 9. The lower limit also keeps
        // the divisor below from being zero.
        const int samples = juce::jlimit (8, 400, (int) (width / 3.0f)) + 1;
        juce::Path curve;

        for (int i = 0; i < samples; ++i)
        {
            const double t = (double) i / (double) (samples - 1);
            const float px = x + (float) t * width;
            // The curve's value is added to the pitch before the conversion to y; half a row then
            // moves the line from the row's top edge to its middle.
            const float py = view.pitchToY ((double) pitch + evalPitchCurve (n.pitchPoints, t)) + rowHeight * 0.5f;

            if (i == 0)
                curve.startNewSubPath (px, py);
            else
                curve.lineTo (px, py);
        }

        g.setColour (cyan.withAlpha (0.3f));
        // A translucent band almost as high as the row, with a thin brighter line along its centre
        // in the next stroke. The minimum of 3 pixels keeps the band visible when rows are very
        // low.
        g.strokePath (curve, juce::PathStrokeType (std::max (3.0f, rowHeight - 4.0f)));
        g.setColour (cyan.withAlpha (0.7f));
        g.strokePath (curve, juce::PathStrokeType (1.0f));
    }

    // The drop line and the count beside the pointer
    const float dropX = view.beatToX (placement.startBeat);
    juce::Path line;
    line.startNewSubPath (dropX, area.getY());
    line.lineTo (dropX, (float) view.getCanvasHeight());
    juce::Path dashed;
    const float dashes[] { 6.0f, 4.0f };
    // Dashes of 6 pixels with gaps of 4. The result is already the outline of the stroked dashes,
    // so it is filled rather than stroked again.
    juce::PathStrokeType (1.5f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (cyan.withAlpha (0.65f));
    g.fillPath (dashed);

    // Right of the pointer and above it: 28 up with a height of 22 leaves 6 pixels between the
    // badge and the pointer.
    const juce::Rectangle<float> badge ((float) drop.getDragX() + 14.0f, (float) drop.getDragY() - 28.0f, 80.0f, 22.0f);
    g.setColour (juce::Colour (0xdd0f172a));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (cyan.withAlpha (0.7f));
    g.drawRoundedRectangle (badge, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (juce::String ((int) drop.getPreviewNotes().size()) + " notes", badge, juce::Justification::centred,
                false);
}

} // namespace velmora::ui
