/*
 * Draws marks that belong around the note bodies: grips at the ends of selected notes, outlines
 * where moved notes used to lie, the notes being recorded, and the Equation window's preview. Each
 * drawing method first checks its source and returns if there is nothing to show, then turns beats
 * and pitches into pixels through the viewport or takes ready shapes from the canvas side and the
 * painter. The grips and the recording curves build their shapes in the same scratch path, so each
 * shape has to be painted before the next one is requested.
 */
#include "ui/roll/paint/RollNoteLayer.h"

#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"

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
    // Maps outline units to pixels around the centre, stretched more in height than in width: with
    // n = 1, the point (5.3, -1.1) lands 4.88 right of and 1.41 above the centre.
    auto at = [cx, cy, n] (float u, float v) { return juce::Point<float> (cx + 0.92f * n * u, cy + 1.28f * n * v); };

    path.startNewSubPath (at (-1.6f, -6.3f));
    path.lineTo (at (5.3f, -1.1f));
    path.quadraticTo (at (6.9f, 0.0f), at (5.3f, 1.1f));
    path.lineTo (at (-1.6f, 6.3f));
    path.quadraticTo (at (-5.4f, 8.9f), at (-4.8f, 5.0f));
    // The control points at -1.6 pull the back edge inwards, so at mid-height it lies at -2.4
    // rather than -4.8.
    path.cubicTo (at (-1.6f, 2.8f), at (-1.6f, -2.8f), at (-4.8f, -5.0f));
    path.quadraticTo (at (-5.4f, -8.9f), at (-1.6f, -6.3f));
    path.closeSubPath();
}
} // namespace

// namespace

//==============================================================================
void RollNoteLayer::drawEndGrips (juce::Graphics& g)
{
    if (! ctx.selection.hasPrimary() || (hover.getGripNearNoteId() < 0 && hover.getGripUnderPointerNoteId() < 0))
        return;

    const bool lightBackground = perceivedBrightness (juce::Colour (getThemeManager().getCurrentTheme().bg)) > 0.5f;

    for (const auto& note : ctx.document.notes)
    {
        // Being near the pointer isn't enough: the note must be selected too.
        if (! ctx.selection.isNoteSelected (note.id)
            || (note.id != hover.getGripNearNoteId() && note.id != hover.getGripUnderPointerNoteId()))
            continue;

        // The grip of a note being moved stays hidden
        if (gesture.noteDragMoves (note.id))
            continue;

        // Notes with a flat curve have no grip (the box is the one the grip hit tests use)
        juce::Rectangle<float> box, hitBox;

        if (! canvas.noteLayerEndGrip (note, box, hitBox))
            continue;

        const bool hovered = hover.isGripUnderPointer (note.id);

        // Growing the box about its centre also enlarges the drawn shape, because the scale n
        // comes from the box width. The hit box keeps its size.
        if (hovered)
            box = box.withSizeKeepingCentre (box.getWidth() * 1.1f, box.getHeight() * 1.1f);

        // This opacity multiplies into the shadow, fill and border alike, so the whole grip fades
        // together.
        const float e = hovered ? 1.0f : 0.45f;
        auto c = note.pointColourOn ? juce::Colour (note.pointColour) : painter.getNoteColourAt (note, 0.5f);

        if (hovered)
            c = liftedChannels (c, 0.71428573f);

        // A box 24 wide gives n = 1, and the hovered box of 26.4 gives 1.1; the box height doesn't
        // affect the shape.
        const float n = box.getWidth() / 24.0f;
        const auto centre = box.getCentre();
        auto& shape = scratchPath (0);
        addGripShape (shape, centre.x, centre.y, n);

        // The shadow is weaker on a light background. Its offset is applied as a transform while
        // filling, which leaves the path in place for the fill and border that follow.
        g.setColour (juce::Colours::black.withAlpha (e * (lightBackground ? 0.16f : 0.45f)));
        g.fillPath (shape, juce::AffineTransform::translation (0.7f * n, 1.3f * n));

        g.setGradientFill (juce::ColourGradient (atAlpha (liftedChannels (c, 0.7407407f), e), centre.x,
                                                 centre.y - 7.0f * n, atAlpha (c, e), centre.x, centre.y + 7.0f * n,
                                                 false));
        g.fillPath (shape);

        g.setColour (atAlpha (scaledChannels (c, 2.0f / 3.0f), e));
        // The border thins with the grip but never below one pixel: n = 0.5 would give 0.55 and is
        // raised to 1.
        g.strokePath (shape, juce::PathStrokeType (std::max (1.0f, 1.1f * n), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
}

void RollNoteLayer::drawOldPositionOutlines (juce::Graphics& g)
{
    const auto* oldPositions = canvas.noteLayerOldPositions();

    if (oldPositions == nullptr)
        return;

    const auto& kept = *oldPositions;
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    // The cast picks the byte version of withAlpha, where 0x4c is about 30% opacity; the float
    // version expects 0 to 1.
    g.setColour (juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 0x4c));

    for (const auto& k : kept)
    {
        const auto it = std::find_if (ctx.document.notes.begin(), ctx.document.notes.end(),
                                      [&k] (const NoteData& n) { return n.id == k.id; });

        // Skips notes that are no longer in the document and those whose start and length are both
        // unchanged within a millionth of a beat. A change of pitch alone therefore draws no
        // outline.
        if (it == ctx.document.notes.end()
            || (std::abs (it->start - k.start) < 1.0e-6 && std::abs (it->length - k.length) < 1.0e-6))
            continue;

        g.drawRoundedRectangle (ctx.viewport.beatToX (k.start), ctx.viewport.pitchToY (k.exactPitch()) + 1.0f,
                                (float) k.length * ppb, rowH - 2.0f, 2.0f, 1.0f);
    }
}

//==============================================================================
void RollNoteLayer::drawRecordingTraces (juce::Graphics& g, const processor::RecordingPreviewSlots* slots)
{
    if (slots == nullptr)
        return;

    const auto area = ctx.viewport.getNoteArea();
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const auto& themes = getThemeManager();
    const juce::Colour noteColour (themes.getCurrentTheme().note);
    const juce::Colour accent (themes.getAccentColour());
    // Swings between 0 and 1 about once every 1.05 seconds, following the clock rather than the
    // number of paints.
    const float pulse = std::sin ((float) juce::Time::getMillisecondCounter() * 0.006f) * 0.5f + 0.5f;
    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (const auto& slot : *slots)
    {
        // The length test also rejects a slot whose current beat is before its start, so the width
        // below is always positive at a positive zoom.
        if (! slot.shown || slot.nowBeat - slot.startBeat < 0.01)
            continue;

        const float x = ctx.viewport.beatToX (slot.startBeat);
        const float w = (float) (slot.nowBeat - slot.startBeat) * ppb;
        const float y = ctx.viewport.noteNumberToY (slot.key);

        if (x + w < area.getX() || x > area.getRight() || area.getY() > y + rowH
            || y > (float) canvas.noteLayerBounds().getHeight())
            continue;

        g.setColour (noteColour.withAlpha (0.45f));
        g.fillRoundedRectangle (x, y + 1.0f, w, rowH - 2.0f, 2.0f);
        g.setColour (juce::Colour (0xffef4444).withAlpha (0.7f * pulse));
        g.drawRoundedRectangle (x, y + 1.0f, w, rowH - 2.0f, 2.0f, 1.5f);
        // The growing edge varies between 0.7 and 1.0 opacity, so it stays visible when the red
        // border fades to nothing.
        g.setColour (accent.withAlpha (0.3f * pulse + 0.7f));
        g.fillRect (x + w - 2.0f, y + 1.0f, 2.0f, rowH - 2.0f);

        // Returns a reference to the shared scratch path, so each curve must be stroked before the
        // next call. Too few points leave the path empty, which the callers test for.
        auto trace = [&] (const std::array<processor::PreviewPoint, processor::RecordingPreviewSlot::maxPoints>& points,
                          int pointCount, int minCount, auto yOf, bool toEnd) -> juce::Path&
        {
            auto& path = scratchPath (0);
            // Keeps the count within the array, whatever the slot reports.
            const int count = std::clamp (pointCount, 0, processor::RecordingPreviewSlot::maxPoints);

            if (count < minCount)
                return path;

            for (int s = 0; s < count; ++s)
            {
                const auto& point = points[(size_t) s];
                // Point positions are fractions of the current width, so earlier points shift
                // right as the note grows: 0.25 is 20 pixels in at width 80 and 40 at width 160.
                const juce::Point<float> p (x + w * point.position, yOf (point.value));

                if (s == 0)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);
            }

            // Holds the last value up to the growing edge. This is what makes a single pitch point
            // visible, as a path with only a starting point counts as empty.
            if (toEnd)
                path.lineTo (x + w, yOf (points[(size_t) count - 1].value));

            return path;
        };

        const float mid = y + rowH / 2.0f;

        if (auto& p = trace (
                slot.pitch, slot.pitchCount, 1,
                [&] (float v) { return mid + ctx.viewport.pitchSpanToHeight (slot.key, v); }, true);
            ! p.isEmpty())
        {
            g.setColour (noteColour.withAlpha (0.65f));
            g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // Pressure rises from the row's middle: with 16-pixel rows, 0.5 lies 16 pixels above it
        // and 1 lies 32 above.
        if (auto& p = trace (
                slot.pressure, slot.pressureCount, 2, [&] (float v) { return mid - 2.0f * rowH * v; }, false);
            ! p.isEmpty())
        {
            g.setColour (juce::Colour (0xfff472b6).withAlpha (0.4f));
            g.strokePath (p, thin);
        }

        // A slide of 0.5 lies on the row's middle, and the range 0 to 1 spans two row heights
        // around it.
        if (auto& p = trace (
                slot.slide, slot.slideCount, 2, [&] (float v) { return mid + 2.0f * rowH * (v - 0.5f); }, false);
            ! p.isEmpty())
        {
            g.setColour (juce::Colour (0xff60a5fa).withAlpha ((juce::uint8) 0x66));
            g.strokePath (p, thin);
        }
    }
}

void RollNoteLayer::drawEquationPreview (juce::Graphics& g)
{
    const auto& preview = canvas.noteLayerEquationPreview();

    if (preview.empty())
        return;

    const juce::Colour green (0xff22c55e);
    const float dashes[] = { 4.0f, 3.0f };
    // The clip bounds share the outlines' coordinates, so preview notes outside the region being
    // painted are skipped before the costlier dashing.
    const auto visible = g.getClipBounds().toFloat();

    for (const auto& note : preview)
    {
        const auto outline = painter.getNoteOutlinePath (note);

        if (! outline.getBounds().intersects (visible))
            continue;

        g.setColour (green.withAlpha ((juce::uint8) 56));
        g.fillPath (outline);

        juce::Path dashed;
        // Builds the dashes, 4 pixels on and 3 off, as closed shapes, which is why the result is
        // filled rather than stroked. The last argument is the number of entries in the dash array
        // and must match it.
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (green.withAlpha ((juce::uint8) 230));
        g.fillPath (dashed);
    }
}

} // namespace velmora::ui
