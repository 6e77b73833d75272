/*
 * Draws two markers over the roll's notes: a grip at the end of a selected note's curve, and
 * outlines where notes stood before a timing change. Both passes read the canvas state on each
 * call and leave the notes unchanged. The grips depend on selection, hover and any running note
 * move, and their outline is built by one helper in units that scale with the grip's box. The
 * outlines compare kept copies of the notes with the current document by id.
 */
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorNoteLayerShared.h"
#include "ui/tools/QuantizeDialog.h"
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notelayer;

namespace
{
/** The grip's outline in its own units (about -6..7 wide and -9..9 high). */
void addGripShape (juce::Path& path, float cx, float cy, float n)
{
    // Maps shape units to canvas pixels around the centre, stretched more vertically than
    // horizontally. With n = 1 the tip at u = 6.9 lands about 6.3 px right of cx, and v = -6.3
    // lands about 8.1 px above cy.
    auto at = [cx, cy, n] (float u, float v) { return juce::Point<float> (cx + 0.92f * n * u, cy + 1.28f * n * v); };

    path.startNewSubPath (at (-1.6f, -6.3f));
    path.lineTo (at (5.3f, -1.1f));
    path.quadraticTo (at (6.9f, 0.0f), at (5.3f, 1.1f));
    path.lineTo (at (-1.6f, 6.3f));
    path.quadraticTo (at (-5.4f, 8.9f), at (-4.8f, 5.0f));
    path.cubicTo (at (-1.6f, 2.8f), at (-1.6f, -2.8f), at (-4.8f, -5.0f));
    path.quadraticTo (at (-5.4f, -8.9f), at (-1.6f, -6.3f));
    path.closeSubPath();
}
} // namespace

// namespace

//==============================================================================
void RollNoteLayer::drawEndGrips (juce::Graphics& g)
{
    // Without a primary note, or with the pointer near no grip, nothing can be drawn, so the walk
    // over the notes is skipped. Negative ids mean no note.
    if (! roll.getSelection().hasPrimary()
        || (roll.getHover().getGripNearNoteId() < 0 && roll.getHover().getGripUnderPointerNoteId() < 0))
        return;

    const bool lightBackground = perceivedBrightness (juce::Colour (getThemeManager().getCurrentTheme().bg)) > 0.5f;

    for (const auto& note : roll.getDocument().notes)
    {
        if (! roll.getSelection().isNoteSelected (note.id)
            || (note.id != roll.getHover().getGripNearNoteId()
                && note.id != roll.getHover().getGripUnderPointerNoteId()))
            continue;

        // The grip of a note being moved stays hidden
        if (roll.getGesture().noteMove().active
            && (note.id == roll.getGesture().noteMove().noteId
                || roll.getGesture().noteMove().originals.count (note.id) != 0))
            continue;

        // Notes with a flat curve have no grip (the box is the one the grip hit tests use)
        juce::Rectangle<float> box, hitBox;

        // Only box is used here; hitBox is filled because the shared call returns both.
        if (! roll.curveEndBadgeRect (roll.getViewport(), note, box, hitBox))
            continue;

        const bool hovered = roll.getHover().isGripUnderPointer (note.id);

        // Enlarging about the centre keeps the grip in place while it grows. The scale n below
        // comes from this box, so a 24 px box gives n = 1 and, hovered, n = 1.1.
        if (hovered)
            box = box.withSizeKeepingCentre (box.getWidth() * 1.1f, box.getHeight() * 1.1f);

        // This opacity multiplies into the shadow, the fill and the stroke, so the whole grip
        // fades together.
        const float e = hovered ? 1.0f : 0.45f;
        auto c =
            note.pointColourOn ? juce::Colour (note.pointColour) : roll.getNotePainter().getNoteColourAt (note, 0.5f);

        if (hovered)
            c = liftedChannels (c, 0.71428573f);

        const float n = box.getWidth() / 24.0f;
        const auto centre = box.getCentre();
        auto& shape = scratchPath (0);
        addGripShape (shape, centre.x, centre.y, n);

        // The shadow goes first so that the body covers it. On a dark theme an unhovered grip gets
        // 0.45 * 0.45, about 0.2 alpha.
        g.setColour (juce::Colours::black.withAlpha (e * (lightBackground ? 0.16f : 0.45f)));
        g.fillPath (shape, juce::AffineTransform::translation (0.7f * n, 1.3f * n));

        g.setGradientFill (juce::ColourGradient (atAlpha (liftedChannels (c, 0.7407407f), e), centre.x,
                                                 centre.y - 7.0f * n, atAlpha (c, e), centre.x, centre.y + 7.0f * n,
                                                 false));
        g.fillPath (shape);

        g.setColour (atAlpha (scaledChannels (c, 2.0f / 3.0f), e));
        // The line never gets thinner than 1 px: a 12 px box has n = 0.5, which would give only
        // 0.55.
        g.strokePath (shape, juce::PathStrokeType (std::max (1.0f, 1.1f * n), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
}

void RollNoteLayer::drawOldPositionOutlines (juce::Graphics& g)
{
    const bool fromAdjustTiming =
        roll.adjustTimingOpen && roll.adjustTimingMode == 0 && ! roll.adjustTimingSourceNotes.empty();
    const bool fromQuantize = roll.getToolWindows().quantizeWindow != nullptr && ! roll.quantizeSourceNotes.empty();

    if (! fromAdjustTiming && ! fromQuantize)
        return;

    const auto& kept = roll.adjustTimingOpen ? roll.adjustTimingSourceNotes : roll.quantizeSourceNotes;
    const float rowH = roll.getViewport().getRowHeight();
    const float ppb = roll.getViewport().getPixelsPerBeat();
    g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 0x4c));

    for (const auto& k : kept)
    {
        const auto it = std::find_if (roll.getDocument().notes.begin(), roll.getDocument().notes.end(),
                                      [&k] (const NoteData& n) { return n.id == k.id; });

        // A deleted note has no new place to compare with, and a note whose start and length both
        // match within rounding noise would only be outlined on top of itself. A change of pitch
        // alone draws no outline.
        if (it == roll.getDocument().notes.end()
            || (std::abs (it->start - k.start) < 1.0e-6 && std::abs (it->length - k.length) < 1.0e-6))
            continue;

        // The outline uses the kept start, pitch and length, inset by 1 px at the top and bottom
        // of the row. A kept length of 0.5 beats at 80 px per beat is 40 px wide.
        g.drawRoundedRectangle (roll.getViewport().beatToX (k.start),
                                roll.getViewport().pitchToY (k.exactPitch()) + 1.0f, (float) k.length * ppb,
                                rowH - 2.0f, 2.0f, 1.0f);
    }
}

} // namespace velmora::ui
