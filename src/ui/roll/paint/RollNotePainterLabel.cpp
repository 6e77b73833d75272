/*
 * Decides how much room a note's label has and paints it, paints the handles of pitch points, and
 * gathers the measurements for laying out points. The quick test mayDrawNoteLabelText and the
 * painting in drawNoteLabel both take their room from getNoteLabelExtent, so the two must keep the
 * same limits. drawPitchPointHandles asks arePointHandlesShown about each point before it draws a
 * guide line and a star. View, selection, tools and document are read through ctx, and running
 * drags through gesture.
 */
#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

#include "engine/settings/AppSettings.h"
#include "model/tuning/IntervalNames.h"
#include "model/tuning/KeySpelling.h"
#include "ui/roll/paint/GuideDrawing.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notepaint;

namespace
{
const juce::Colour handleStarColour (0xfff97316);
// The star's RGB at alpha 0x99, which is 153 of 255 or 0.6, so the line stays fainter than the
// star at its end.
const juce::Colour handleLineColour (0x99f97316);

/** The label colour: a light tint of the note's colour on dark fills, a dark tint on light ones. */
juce::Colour labelColourFor (juce::Colour base, juce::Colour brightnessSource, bool ghost)
{
    const float r = brightnessSource.getFloatRed(), g = brightnessSource.getFloatGreen();
    const float b = brightnessSource.getFloatBlue();
    // The weights add up to 1, so white gives 1 and black 0. Pure green gives sqrt (0.691) = 0.83
    // and gets a dark label; pure blue gives 0.26 and pure red 0.49, and both get a light one.
    const float perceived = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    juce::Colour colour;

    if (perceived < 0.5f)
        colour = juce::Colour (base.getHue(), std::min (0.18f, base.getSaturation()), 0.97f, 1.0f);
    else
        colour = juce::Colour (base.getHue(), base.getSaturation(), std::min (0.22f, base.getBrightness()), 1.0f);

    return colour.withAlpha (ghost ? 0.5f : 0.85f);
}
} // namespace

//==============================================================================
std::pair<float, float> RollNotePainter::getNoteLabelExtent (const NoteData& note, float x, float w,
                                                             bool hasReference) const
{
    // A note that starts under the keys has its label pushed to the right of them, so the text
    // stays readable while the note is scrolled partly out.
    const float left = std::max (x + 8.0f, (float) ctx.viewport.getKeyWidth() + 2.0f);
    float right = x + w - 2.0f;

    // Without a reference the label ends 4 pixels before the first pitch point, clear of the
    // curve. With x = 100, w = 200 and a first t of 0.25 the extent runs from 108 to 146, keys
    // permitting; with a reference it runs to 298.
    if (! hasReference && ! note.pitchPoints.empty())
        right = std::min (x + w * (float) juce::jlimit (0.0, 1.0, note.pitchPoints.front().t) - 4.0f, right);
    else if (! hasReference)
        right = std::min (x + w - 4.0f, right);

    return { left, right };
}

// A test without the search through the document's notes. It may say yes where drawNoteLabel then
// finds no reference and too little room, but a no here means that drawNoteLabel would paint
// nothing either.
bool RollNotePainter::mayDrawNoteLabelText (const NoteData& note, float x, float w, float rowHeight) const
{
    // The font size is the row height less 2, at most 13. A row of 9 pixels gives 7, the smallest
    // size that is drawn, and from 15 pixels on the size stays at 13.
    if (ctx.tools.cleanUi || ! std::isfinite (x) || ! std::isfinite (w) || ! std::isfinite (rowHeight)
        || std::min (13.0f, rowHeight - 2.0f) < 7.0f)
        return false;

    // Any reference note widens the extent (no room is taken off for the curve), so assume one
    const auto [left, right] = getNoteLabelExtent (note, x, w, note.ratioFrom > 0);
    return right - left > 18.0f;
}

void RollNotePainter::drawNoteLabel (juce::Graphics& g, const NoteData& note, float x, float y, float w,
                                     float rowHeight, bool selected)
{
    if (ctx.tools.cleanUi || ! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (w)
        || ! std::isfinite (rowHeight))
        return;

    // 1. Size
    const float size = std::min (13.0f, rowHeight - 2.0f);

    if (size < 7.0f)
        return;

    // 3 and 4. Extent and the just-intonation suffix
    const NoteData* reference = nullptr;

    // The search runs to the end, so the last match wins when several notes carry the same key.
    // The id test keeps a note from being its own reference.
    if (note.ratioFrom > 0)
        for (const auto& other : ctx.document.notes)
            if (other.ratioKey == note.ratioFrom && other.id != note.id)
                reference = &other;

    const auto [left, right] = getNoteLabelExtent (note, x, w, reference != nullptr);

    // 5. Room enough for a label
    if (right - left <= 18.0f)
        return;

    juce::String suffix;

    if (reference != nullptr)
    {
        const auto ratio = intervalnames::noteRatioLabel (note);
        const auto name = ctx.keyScale.usesEdoGrid()
                              ? ctx.services.formatPitchName (reference->exactPitch())
                              : ctx.services.getRowLabel ((int) std::lround (reference->exactPitch()));
        // Taking digits and minus signs off the end leaves the name without its octave: "C#4"
        // becomes "C#" and "A-1" becomes "A".
        suffix << "  " << ratio << " (" << name.trimCharactersAtEnd ("-0123456789") << ")";
    }

    // 6. Pitch text
    const auto pitchText = notePitchText (ctx, note, reference != nullptr);

    // 2. Colour
    const auto& look = getNoteLook();
    const auto base = getNoteColourAt (note, 0.0f);
    // The hue still comes from the note's own colour; for a selected note just the choice between
    // light and dark follows the fill that lies under the text.
    const auto colour = labelColourFor (base, selected ? selectedFillOf (note, look.selectedFill) : base, note.ghosted);

    // 7 and 8. Channel prefix and drawing
    const int patternChannel = canvas.notePatternChannel();
    // The note's own channel goes before the pattern's. If neither is above 0, the label is drawn
    // without a prefix.
    const int channel = note.channel > 0 ? note.channel : patternChannel;
    const auto font = makeLabelFontBold (size);
    g.setFont (font);

    const int top = (int) std::floor (y + 1.0f);
    const int height = std::max (1, (int) std::lround (rowHeight - 2.0f));
    const auto justification = juce::Justification::centredLeft;

    if (note.channel > 0)
    {
        // The indent follows half the row height within 7 to 13 pixels: a row of 20 gives 10 *
        // 0.45 = 4.5, a row of 30 stops at 13 * 0.45 = 5.85.
        const float indent = juce::jlimit (7.0f, 13.0f, rowHeight * 0.5f) * 0.45f;
        const juce::String text =
            juce::String (channel) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + pitchText + suffix;
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (left + indent, (float) top, right - left - indent, (float) height),
                    justification, false);
    }
    else if (channel > 0)
    {
        const juce::String prefix = juce::String (channel) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
        // Measured in the font set above, so the pitch text starts right where the fainter prefix
        // ends. The width left for it can fall below 0 in a narrow note, hence the limit at 0
        // further down.
        const float prefixWidth = font.getStringWidthFloat (prefix);
        g.setColour (colour.withMultipliedAlpha (0.45f));
        g.drawText (prefix, juce::Rectangle<float> (left, (float) top, right - left, (float) height), justification,
                    false);
        g.setColour (colour);
        g.drawText (pitchText + suffix,
                    juce::Rectangle<float> (left + prefixWidth, (float) top,
                                            std::max (0.0f, right - left - prefixWidth), (float) height),
                    justification, false);
    }
    else
    {
        g.setColour (colour);
        g.drawText (pitchText + suffix, juce::Rectangle<float> (left, (float) top, right - left, (float) height),
                    justification, false);
    }
}

//==============================================================================
bool RollNotePainter::arePointHandlesShown (const NoteData& note, int pointIndex) const
{
    if (pointIndex < 0 || pointIndex >= (int) note.pitchPoints.size())
        return false;

    const auto& point = note.pitchPoints[(size_t) pointIndex];

    if (! point.hasHandles())
        return false;

    if (! showsPointHandles (ctx.tools.currentTool))
        return false;

    const bool pointSelected = ctx.selection.containsPoint (note.id, pointIndex);
    bool noteHasSelectedPoint = false;

    // The selected points are sorted by note id and then by index, so starting from the smallest
    // int finds the note's first entry, and its entries follow one another.
    for (auto it = ctx.selection.getPoints().lower_bound ({ note.id, std::numeric_limits<int>::min() });
         it != ctx.selection.getPoints().end() && it->first == note.id; ++it)
        noteHasSelectedPoint = true;

    const bool noteSelected = ctx.selection.containsNote (note.id) || ctx.selection.getPrimaryId() == note.id;

    if (! pointSelected && ! noteHasSelectedPoint && ! noteSelected)
        return false;

    // A note being dragged shows no handles; a dragged point hides its own and the next point's
    if (gesture.isNoteDragRunning() && gesture.noteDragPressedNoteId() == note.id)
        return false;

    // With point 2 dragged, points 2 and 3 hide their handles; the note's other points keep
    // theirs.
    if (gesture.isPointDragRunning() && ctx.selection.getPrimaryId() == note.id
        && (pointIndex == gesture.pointDragIndex() || pointIndex == gesture.pointDragIndex() + 1))
        return false;

    return true;
}

void RollNotePainter::drawPitchPointHandles (juce::Graphics& g, const NoteData& note, bool selected)
{
    if (note.pitchPoints.empty() || ! std::isfinite (note.start) || ! std::isfinite (note.length))
        return;

    // A note that is not selected goes on only if one of its points is, which spares the work on
    // positions for the rest.
    if (! selected)
    {
        const auto it = ctx.selection.getPoints().lower_bound ({ note.id, std::numeric_limits<int>::min() });

        if (it == ctx.selection.getPoints().end() || it->first != note.id)
            return;
    }

    const float x = ctx.viewport.beatToX (note.start);
    const float w = ctx.viewport.getPixelsPerBeat() * (float) note.length;
    const float rowHeight = ctx.viewport.getRowHeight();
    const float y = ctx.viewport.pitchToY (note.exactPitch());

    if (! std::isfinite (x) || ! std::isfinite (w) || ! std::isfinite (y) || ! std::isfinite (rowHeight))
        return;

    const float starRadius = std::max (3.5f, 4.8f * getNoteLabelScale());

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
    {
        if (! arePointHandlesShown (note, i))
            continue;

        const auto& p = note.pitchPoints[(size_t) i];
        // t is a fraction of the note's length and p.value a pitch offset, measured from the
        // middle of the note's row.
        const juce::Point<float> point (
            x + w * (float) p.t, y + rowHeight * 0.5f + ctx.viewport.pitchSpanToHeight (note.exactPitch(), p.value));

        auto drawHandle = [&] (double hx, double hy)
        {
            // An offset of 0, 0 means that this side has no handle; a point may have one on the
            // other side alone.
            if (hx == 0.0 && hy == 0.0)
                return;

            // Handles are kept in note widths and rows, with up as positive: hx = 0.1 and hy = 1
            // on a note 200 pixels wide end 20 pixels to the right and one row higher.
            const juce::Point<float> end (point.x + (float) hx * w, point.y - (float) hy * rowHeight);

            if (! std::isfinite (end.x) || ! std::isfinite (end.y))
                return;

            // The line's and the star's edge tables cover the clip's rows: the clip is brought down to the handle
            // (with the star's outline and mitred tips) first; the pixels come out the same
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (
                juce::Rectangle<float> (point, end).expanded (starRadius + 6.0f).getSmallestIntegerContainer());
            drawGuideLine (g, point, end, handleLineColour, 1.0f, p.isBroken());
            drawSparkle (g, end, starRadius, handleStarColour, 0.8f, 1.0f);
        };

        drawHandle (p.inX(), p.inY());
        drawHandle (p.outX(), p.outY());
    }
}

//==============================================================================
RollNotePainter::PointLayout RollNotePainter::getPointLayout() const
{
    PointLayout layout;
    layout.rowHeight = ctx.viewport.getRowHeight();
    layout.pixelsPerBeat = ctx.viewport.getPixelsPerBeat();
    layout.labelScale = getNoteLabelScale();
    // Labels fade in with the row height: 0 up to 7 pixels, 0.5 at 10, and full from 13 on.
    layout.labelFade = juce::jlimit (0.0f, 1.0f, (layout.rowHeight - 7.0f) / 6.0f);

    const auto area = ctx.viewport.getNoteArea();
    layout.canvasX = (int) area.getX();
    layout.canvasWidth = (int) area.getWidth();
    layout.canvasHeight = (int) area.getHeight();
    return layout;
}

} // namespace velmora::ui
