/*
 * Turns a note into pixels, from resolving its colours to painting its body, label and handles.
 * drawNote splits a chopped note into slices and calls itself for each, while placeNote culls the
 * others and works out geometry, opacity and dimming. The body is then copied from a kept picture
 * or painted by drawNoteBody. In pass 1 only shadows are laid down, and pass 2 leaves them out of
 * the body's shadow alpha. Settings and theme values come from cached copies that stay frozen
 * while a batch of picture jobs runs, so they have to be read once before the batch starts.
 */
#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/ChopExpansion.h"
#include "ui/roll/design/NoteWidthSource.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace notepaint
{
// The result points into the note's own stop list or into themeStops rather than copying, so it
// must not outlive either of them. The last field tells whether the colours are the note's own.
NoteColours noteColoursOf (const NoteData& note, const std::vector<ColourStop>& themeStops, std::uint32_t themeTop,
                           std::uint32_t themeBottom) noexcept
{
    if (note.customColours)
        return { juce::Colour (note.colourTop), juce::Colour (note.colourBottom), &note.colourStops.list(), true };

    return { juce::Colour (themeTop), juce::Colour (themeBottom), &themeStops, false };
}

// A note with its own colours keeps its hue when selected, as its top colour mixed 55% towards
// white; the others take the theme's fill.
juce::Colour selectedFillOf (const NoteData& note, std::uint32_t themeSelectedFill) noexcept
{
    if (note.customColours)
        return juce::Colour (note.colourTop).interpolatedWith (juce::Colours::white, 0.55f);

    return juce::Colour (themeSelectedFill);
}

juce::ColourGradient makeNoteGradient (const NoteColours& colours, juce::Point<float> p0, juce::Point<float> p1,
                                       float alpha)
{
    juce::ColourGradient gradient (timesAlpha (colours.top, alpha), p0, timesAlpha (colours.bottom, alpha), p1, false);

    // The first and last stops are covered by the top and bottom colours, so only those between
    // are added, and a list needs three entries to have any. Stops at 0, 0.4 and 1 add just the
    // one at 0.4.
    if (colours.stops != nullptr && colours.stops->size() >= 3)
    {
        for (size_t i = 1; i + 1 < colours.stops->size(); ++i)
        {
            const auto& stop = (*colours.stops)[i];
            // Kept off the very ends because JUCE's addColour replaces the first colour at
            // position 0. A position that is not finite lands in the middle.
            const float position = std::isfinite (stop.position) ? juce::jlimit (0.001f, 0.999f, stop.position) : 0.5f;
            gradient.addColour ((double) position, timesAlpha (juce::Colour (stop.colour), alpha));
        }
    }

    return gradient;
}

// Works in place on the end colours as well as the inner stops and leaves their positions alone.
void multiplyGradientAlpha (juce::ColourGradient& gradient, float alpha)
{
    for (int i = 0; i < gradient.getNumColours(); ++i)
        gradient.setColour (i, timesAlpha (gradient.getColour (i), alpha));
}

void scaleGradientChannels (juce::ColourGradient& gradient, float factor)
{
    for (int i = 0; i < gradient.getNumColours(); ++i)
        gradient.setColour (i, channelsTimes (gradient.getColour (i), factor));
}

void fillNoteOverlay (juce::Graphics& g, const juce::Path& shape, juce::Colour colour)
{
    if (colour.isTransparent() || shape.isEmpty())
        return;

    // The transparency layer covers the clip area, so the clip is first cut down to the shape. The
    // 2 px margin leaves room for the stroke, which reaches outside the path.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shape.getBounds().expanded (2.0f).getSmallestIntegerContainer());

    if (g.isClipEmpty())
        return;

    // Fill and stroke overlap along the edge, so both are painted opaque and the alpha is applied
    // once to the finished layer. Painted directly at 50%, the overlap would come out at 75%.
    g.beginTransparencyLayer (colour.getFloatAlpha());
    g.setColour (colour.withAlpha (1.0f));
    g.fillPath (shape);
    g.strokePath (shape, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.endTransparencyLayer();
}
} // namespace notepaint

using namespace notepaint;

// Returns the shared member, not a copy, so a later call outside a batch may change what an
// earlier reference shows.
const RollPaintSettings& RollNotePainter::getPaintSettings() const
{
    // A picture job reads the copy its batch started with: a refresh there would rewrite it under the other jobs
    if (! pictures.isBatchRunning())
        paintSettings.refresh (getAppSettings());

    return paintSettings;
}

// Gathers the theme and settings values once per paint frame, so that painting many notes does not
// query them for each one. The reference is to a shared member that a call in a later frame
// rewrites.
const RollNoteLook& RollNotePainter::getNoteLook() const
{
    auto& look = noteLook;

    // The same for the look: read again only outside a batch of picture jobs
    if (pictures.isBatchRunning())
        return look;

    // A negative stored frame means nothing has been read yet. While the canvas itself reports a
    // negative frame, the 0 stored below never matches it, so each call reads the values again.
    if (look.frame != canvas.notePaintFrame() || look.frame < 0)
    {
        const auto& settings = getAppSettings();
        const auto& themes = getThemeManager();

        look.frame = std::max (0, canvas.notePaintFrame());
        look.light = themes.isLightTheme();
        // Values that are not finite fall back to 1 here, once, so the shadow and shading code
        // need not test them again.
        look.shadowOpacity = finiteOr (getNoteShadowOpacity(), 1.0f);
        look.shadowDistance = finiteOr (getNoteShadowDistance(), 1.0f);
        look.noteDepth = finiteOr (getNoteDepth(), 1.0f);
        look.noteStrength = finiteOr (getNoteShadingStrength(), 1.0f);
        look.curveDepth = finiteOr (getCurveNoteDepth(), 1.0f);
        look.curveStrength = finiteOr (getCurveNoteShadingStrength(), 1.0f);
        look.roundEnds = juce::jlimit (0.0f, 2.0f, finiteOr (getCurveRoundEnds(), 1.0f));
        look.noteShading = settings.look().getThemeNoteShading();
        look.noteOutline = settings.look().getThemeNoteOutline();
        look.bentShading = settings.look().getThemeBentShading();
        look.bentGradient = settings.look().getThemeBentGradient();
        look.mpeOutline = settings.look().getThemeMpeOutline();
        look.bentSlices = settings.getBentNoteSlices();
        look.dimUnselected = settings.getDimUnselectedNotes();
        look.scanGhosts = settings.getScanGhostNotes();
        look.hideGhostsWhilePlaying = settings.getHideGhostsDuringPlayback();
        look.background = themes.getCurrentTheme().bg;
        look.top = getThemeNoteTopColour();
        look.bottom = getThemeNoteBottomColour();
        look.stops = getThemeNoteStops();
        look.selectedFill = getSelectedNoteFillColour();
        look.pitchMapping = canvas.notePitchMapping();
    }

    // The pitch range that pitch colouring spreads its palette over
    if (look.pitchRangeVersion != ctx.document.getVersion())
    {
        // Keyed to the document's version rather than the frame, because the range depends on the
        // notes alone and finding it means going through them.
        look.pitchRangeVersion = ctx.document.getVersion();
        const auto range = PitchColourRange::ofNotes (ctx.document.notes);
        look.pitchLow = range.notesLow;
        look.pitchHigh = range.notesHigh;
    }

    return look;
}

float RollNotePainter::getNoteShadowAlpha (bool selected) const
{
    // At full shadow opacity a selected note casts 0.32 and any other 0.22; a higher opacity
    // setting scales both up to the limit of 1.
    return juce::jlimit (0.0f, 1.0f, getNoteLook().shadowOpacity * (selected ? 0.32f : 0.22f));
}

float RollNotePainter::getNoteShadowAlphaForPass (bool selected) const
{
    // Pass 1 has already laid the shadows under the notes, so pass 2 gets 0 and they are not
    // painted twice.
    return notePaintPass == 2 ? 0.0f : getNoteShadowAlpha (selected);
}

float RollNotePainter::getNoteShadowOffset() const
{
    const float rowHeight = finiteOr (ctx.viewport.getRowHeight(), 0.0f);
    // The offset grows with the rows between 0.8 and 3 px, before the distance setting scales it:
    // 24 px rows give 2.5, 5 px rows give 0.8 and 40 px rows give 3.
    return getNoteLook().shadowDistance * juce::jlimit (0.8f, 3.0f, rowHeight * 0.104166664f);
}

float RollNotePainter::getNoteLabelScale() const
{
    // Handles follow the rows (up to their fixed size, or up to 1.8 x it), or the drawn thickness of the notes
    return RollHeaderMetrics::handleScale (getPaintSettings().handleSizeMode,
                                           finiteOr (ctx.viewport.getRowHeight(), 0.0f), defaultNoteLineWidth);
}

//==============================================================================
namespace
{
// Mixes values byte by byte into a running 64-bit hash. Each byte is xored in before the
// multiplication, so the order of the add calls matters as well as the values.
struct ShapeHash
{
    std::uint64_t h = 1469598103934665603ull;

    void add (const void* data, size_t size) noexcept
    {
        const auto* bytes = static_cast<const std::uint8_t*> (data);

        for (size_t i = 0; i < size; ++i)
        {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    }

    // Hashes the raw bytes of the value, so it suits plain numbers and flags; a struct with
    // padding would bring in bytes that have no defined value.
    template <typename T>
    void add (T value) noexcept
    {
        add (&value, sizeof (value));
    }
};

} // namespace

// Identifies the shape of a note's outline, so that a cached one can be recognised as still valid.
// Start and scroll position are left out on purpose, since the outline is moved into place when
// drawn. Anything new that alters the shape must be added here, or an outdated outline would keep
// matching.
std::uint64_t RollNotePainter::noteShapeSignature (const NoteData& note) const
{
    ShapeHash hash;
    hash.add (ctx.viewport.getPixelsPerBeat());
    hash.add (ctx.viewport.getRowHeight());
    hash.add (defaultNoteLineWidth);
    hash.add (ctx.keyScale.usesEdoGrid());
    hash.add (note.length);
    hash.add (note.exactPitch());
    hash.add (note.lineWidth);
    hash.add (note.widthSource);

    // Handles change the curve between its points as much as the points themselves do
    for (const auto& p : note.pitchPoints)
    {
        hash.add (p.t);
        hash.add (p.value);
        hash.add (p.inX());
        hash.add (p.inY());
        hash.add (p.outX());
        hash.add (p.outY());
    }

    // The counts go in before the entries, so that the same numbers divided differently among the
    // lists do not give the same sequence.
    hash.add (note.lfos.size());

    for (const auto& lfo : note.lfos)
    {
        hash.add (lfo.t0);
        hash.add (lfo.t1);
        hash.add (lfo.renderedPoints.size());

        for (const auto& p : lfo.renderedPoints)
        {
            hash.add (p.t);
            hash.add (p.value);
        }
    }

    hash.add (note.hasChop);
    return hash.h;
}

juce::ColourGradient RollNotePainter::makeExpressionGradient (const NoteData& note, juce::Rectangle<float> area) const
{
    const auto source = static_cast<NoteExprSource> (note.exprColourSource);
    // The right end is kept at least 1 px from the left, so the gradient never has zero length.
    const float x0 = area.getX(), x1 = std::max (area.getX() + 1.0f, area.getRight());
    const float y = area.getCentreY();
    const auto& stops = getNoteGradientStops (note);

    // Velocities colour the whole note once
    if (source == NoteExprSource::velocity || source == NoteExprSource::releaseVelocity)
    {
        const auto c = gradientColourAt (stops, expressionValueAt (note.start, note, {}, source, {}));
        return juce::ColourGradient (c, x0, y, c, x1, y, false);
    }

    const auto range = getNotePitchColourRange();
    const double length = std::max (0.0, finiteOr (note.length, 0.0));
    // t runs from 0 to 1 over the note and is turned into a beat for the expression lookup.
    auto colourAt = [&] (double t)
    {
        return gradientColourAt (
            stops, expressionValueAt (note.start + t * length, note, ctx.document.ccLanes, source, range));
    };

    const float width = x1 - x0;
    // About one colour per 6 px, from 8 to 128: a 300 px note gets 50, a 30 px note 8 and a 6000
    // px note 128.
    const int count = (int) juce::jlimit (8.0f, 128.0f, finiteOr (width / 6.0f, 8.0f));
    juce::ColourGradient gradient (colourAt (0.0), x0, y, colourAt (1.0), x1, y, false);

    // The constructor has set both ends, so only the inner samples are added; with 50 colours they
    // lie at 1/49 to 48/49.
    for (int i = 1; i < count - 1; ++i)
    {
        const double t = (double) i / (double) (count - 1);
        gradient.addColour (t, colourAt (t));
    }

    return gradient;
}

// Combines the mapping settings with the lowest and highest pitch of the current notes, both taken
// from the cached look, so every note is coloured against the same range.
PitchColourRange RollNotePainter::getNotePitchColourRange() const
{
    const auto& look = getNoteLook();
    PitchColourRange range;
    range.fixedRange = look.pitchMapping.fixedRange;
    range.rangeA = look.pitchMapping.rangeA;
    range.rangeB = look.pitchMapping.rangeB;
    range.notesLow = look.pitchLow;
    range.notesHigh = look.pitchHigh;
    return range;
}

// Here x is a fraction of the note's length, not a pixel: it is limited to 0..1, and a value that
// is not finite means the middle. Without expression colouring it has no effect, and the result is
// the mix halfway between top and bottom colour.
juce::Colour RollNotePainter::getNoteColourAt (const NoteData& note, float x) const
{
    if (note.exprColourSource != toInt (NoteExprSource::none))
    {
        const auto source = static_cast<NoteExprSource> (note.exprColourSource);
        const double t = juce::jlimit (0.0, 1.0, (double) finiteOr (x, 0.5f));
        const double beat = note.start + t * std::max (0.0, finiteOr (note.length, 0.0));
        return gradientColourAt (
            expressionValueAt (beat, note, ctx.document.ccLanes, source, getNotePitchColourRange()), note);
    }

    const auto& look = getNoteLook();
    const auto colours = noteColoursOf (note, look.stops, look.top, look.bottom);
    return colours.top.interpolatedWith (colours.bottom, 0.5f);
}

//==============================================================================
const std::vector<NoteData>& RollNotePainter::getChopSlices (const NoteData& note)
{
    return noteShapes.getChopSlices (note, ctx.document.getVersion(), ctx.viewport.getPixelsPerBeat());
}

//==============================================================================
void RollNotePainter::drawNote (juce::Graphics& g, const NoteData& note, bool selected)
{
    // Checked before anything else, since the slicing, geometry and signature below all build on
    // these values.
    if (! std::isfinite (note.start) || ! std::isfinite (note.length) || ! std::isfinite (note.exactPitch()))
        return;

    // 1. A chopped note is painted as its slices
    if (note.hasChop)
    {
        // The pieces share the note's id: they are painted directly
        const juce::ScopedValueSetter<bool> slices (pictures.paintingChopSlicesFlag(), true);
        pictures.notePaintedDirectly();

        // Slices still marked as chopped are skipped, which ends the recursion after one level.
        for (const auto& slice : getChopSlices (note))
            if (! slice.hasChop)
                drawNote (g, slice, selected);

        // Drawn from the whole note after its slices, so these handles lie on top of them.
        drawPitchPointHandles (g, note, selected);
        return;
    }

    NotePlacement placement;

    if (! placeNote (note, selected, placement))
        return;

    // The names bind by position, so their order has to match the fields of NotePlacement.
    const auto [x, y, w, rowHeight, alpha, dim] = placement;
    const bool bent = ! note.pitchPoints.empty();

    // 7. Shadow pre-pass of bent notes: only a cached outline casts its shadow here
    if (bent && notePaintPass == 1)
    {
        // The shadow pass never builds an outline. If none is cached, or its signature no longer
        // fits the note, no shadow is drawn here rather than one of an old shape; the mark below
        // records that the shadow is already down.
        const auto* found = noteShapes.findCurveOutline (note.id);

        if (found != nullptr && found->signature == noteShapeSignature (note))
        {
            pictures.notePaintedDirectly();
            g.setColour (juce::Colours::black.withAlpha (getNoteShadowAlpha (selected) * alpha));
            g.fillPath (found->outline, juce::AffineTransform::translation (x, y + getNoteShadowOffset()));
            noteShapes.markShadowDrawn (note.id);
        }

        return;
    }

    // 8 and 9. The body, copied from its picture when one is kept
    if (notePaintPass != 1 && drawNoteFromSprite (g, note, selected, alpha, dim, x, y, w, rowHeight))
        return;

    // Painted directly into the note layer: it has to be clear wherever the note may reach
    pictures.notePaintedDirectly();
    pictures.clearTo (std::numeric_limits<int>::max());

    // False means that nothing may follow: either this was the shadow pass or the bar misses the
    // clip.
    if (! drawNoteBody (g, note, selected, alpha, dim, x, y, w, rowHeight))
        return;

    // 10. Label
    drawNoteLabel (g, note, x, y, w, rowHeight, selected);

    // 12. Handles
    drawPitchPointHandles (g, note, selected);
}

// Decides whether a note is painted at all and where. It draws nothing, and placement is written
// only when it returns true.
bool RollNotePainter::placeNote (const NoteData& note, bool selected, NotePlacement& placement) const
{
    // 2. Horizontal culling, before any colour or path work
    const auto area = ctx.viewport.getNoteArea();
    const float x = ctx.viewport.beatToX (note.start);
    const float w = ctx.viewport.getPixelsPerBeat() * (float) note.length;

    // A note that just touches an edge still counts as visible. The finite tests are needed
    // because NaN would pass both comparisons.
    if (! std::isfinite (x) || ! std::isfinite (w) || x + w < area.getX() || x > area.getRight())
        return false;

    // 3. Geometry
    const float rowHeight = ctx.viewport.getRowHeight();
    const float y = ctx.viewport.pitchToY (note.exactPitch());

    if (! std::isfinite (y) || ! (rowHeight > 0.0f) || ! std::isfinite (rowHeight))
        return false;

    const auto& look = getNoteLook();
    const bool transportPlaying = ctx.playback.isRunning();

    // 4. Ghosts
    if (note.ghosted && look.hideGhostsWhilePlaying && transportPlaying)
        return false;

    // Ghosting and the note's own opacity multiply: a ghost at 0.5 opacity is painted at 0.15.
    const float alpha = (note.ghosted ? 0.3f : 1.0f) * juce::jlimit (0.0f, 1.0f, finiteOr (note.opacity, 1.0f));
    const bool inSelection = ctx.selection.containsNote (note.id);

    // 5. Scan dimming: the roll has no analysed scan data of its own yet, so nothing is dimmed here

    // 6. Dim colour over unselected notes while others are selected
    juce::Colour dim = juce::Colours::transparentBlack;

    // The dim colour is the background at half the note's alpha, so faint notes are covered less.
    // Transparent black stands for no dimming, which the body code tests for.
    if (look.dimUnselected && ! selected && ctx.selection.hasNotes() && ! inSelection)
        dim = juce::Colour (look.background).withAlpha (juce::jlimit (0.0f, 1.0f, alpha * 0.5f));

    placement = { x, y, w, rowHeight, alpha, dim };
    return true;
}

// Paints the body in one of three ways: following a width source, as a flat bar, or along the
// bend. The result tells drawNote whether label and handles may follow.
bool RollNotePainter::drawNoteBody (juce::Graphics& g, const NoteData& note, bool selected, float alpha,
                                    juce::Colour dim, float x, float y, float w, float rowHeight)
{
    const auto area = getNotePaintSpan();
    const bool bent = ! note.pitchPoints.empty();

    if (! bent)
    {
        // 8. Flat notes
        const NoteWidthSource widthSource (note, ctx.document.ccLanes);

        // At 8 px or less the varying width is given up and the note is drawn as a plain bar.
        if (widthSource.hasValue() && w > 8.0f)
        {
            if (notePaintPass == 1)
                return false;

            drawWidthSourceNoteBody (g, note, { x, y, w, rowHeight }, selected, alpha, rowHeight, dim);
        }
        else
        {
            juce::Rectangle<float> rect (x, y, w, rowHeight);

            if (ctx.keyScale.usesEdoGrid())
            {
                // On an EDO grid the bar is as thick as one step less 2 px, and centred in its
                // row. A step of half a semitone with 20 px rows gives 8 px, starting 6 px below
                // the row's top.
                const float h = std::max (2.0f, (float) ctx.keyScale.getEdoStepSemitones() * rowHeight - 2.0f);

                if (h < rowHeight)
                    rect = { x, y + rowHeight * 0.5f - h * 0.5f, w, h };
            }

            // A bar far longer than the view is drawn only over the view (and a margin)
            const float left = std::max (rect.getX(), area.getX() - 16.0f);
            // The 16 px margin keeps the rounded corners of a cut end out of view, and the right
            // edge is never allowed left of the left one.
            const float right = std::min (rect.getRight(), area.getRight() + 16.0f);
            rect.setLeft (left);
            rect.setRight (std::max (left, right));

            // Flat bars never leave their row: one that misses the clip is skipped whole
            const auto clip = g.getClipBounds().toFloat().expanded (2.0f, 2.0f + std::abs (getNoteShadowOffset()));

            // The clip was widened by the shadow's offset, so a bar just outside it whose shadow
            // reaches in is still painted.
            if (! clip.intersects (rect))
                return false;

            // The shadow pass paints the shadow alone and returns false, which keeps label and
            // handles out of it.
            if (notePaintPass == 1)
            {
                g.setColour (juce::Colours::black.withAlpha (getNoteShadowAlphaForPass (selected) * alpha));
                g.fillRoundedRectangle (rect.translated (0.0f, getNoteShadowOffset()), 3.0f);
                return false;
            }

            // The bar's rounded fills build their edge tables over the clip's rows: the clip is brought down to
            // the bar and its shadow first (the pixels come out the same)
            const juce::Graphics::ScopedSaveState clippedToNote (g);
            g.reduceClipRegion (rect.getUnion (rect.translated (0.0f, getNoteShadowOffset()))
                                    .expanded (2.0f)
                                    .getSmallestIntegerContainer());
            drawFlatNoteBody (g, note, rect, selected, alpha, rowHeight);

            // Still inside the reduced clip. The overlay goes on after the body, so it also covers
            // the bar's shading.
            if (! dim.isTransparent())
            {
                juce::Path shape;
                // The radius is limited to half the bar's size, so a bar 4 px wide gets 2 px
                // corners instead of 3.
                shape.addRoundedRectangle (rect, std::min ({ 3.0f, rect.getWidth() * 0.5f, rect.getHeight() * 0.5f }));
                fillNoteOverlay (g, shape, dim);
            }
        }
    }
    else
    {
        // 9. Bent notes
        drawCurveNoteBody (g, note, selected, alpha, dim);
    }

    // Bent notes do not reach this in the shadow pass, because drawNote has dealt with them before
    // calling here.
    return true;
}

} // namespace velmora::ui
