// The Stamp tool's placement painters: the anchored chord with its "Add chord" button, the hover chord, the ghost
// chord with its info card and the chosen stamp's ghost with its label.

#include "ui/roll/stamp/RollChordPlacement.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/types/ChordTypes.h"
#include "model/tools/ChordEngine.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/stamps/SavedStamp.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// These colours are ARGB. Green takes the accent's place while a chord is shown as an arpeggio,
// and amber marks a bass note drawn apart from the chord.
constexpr std::uint32_t placementArpGreen = 0xff22c55e;
constexpr std::uint32_t placementBassAmber = 0xfff59e0b;
constexpr std::uint32_t placementCardFill = 0xee0f172a;

juce::Colour placementAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** The highest cycles per note span of the note's pitch LFOs that have points (0 without any). */
double placementLfoDensity (const NoteData& note)
{
    // Each LFO's cycles are divided by the part of the note it covers, so 4 cycles between t 0.25
    // and 0.75 count as 8 per note. The 1e-6 floor keeps an empty or reversed range from dividing
    // by zero or less.
    double density = 0.0;

    for (const auto& lfo : note.lfos)
        if (! lfo.renderedPoints.empty())
            density = std::max (density, lfo.cycles / std::max (1.0e-6, lfo.t1 - lfo.t0));

    // An infinite density becomes 0 here, so the sample count falls back to the drawn width alone.
    return std::isfinite (density) ? density : 0.0;
}

/** One drawn piece of a note's outline: a rounded box, or a band along the piece's bent pitch. */
void addPlacementOutlineSegment (juce::Path& path, const RollViewport& view, const NoteData& piece, float height,
                                 float yOffset, double spanOfNote, double lfoDensity)
{
    const float x0 = view.beatToX (piece.start);
    const float w = (float) piece.length * view.getPixelsPerBeat();

    // The test is negated so that a NaN width is dropped along with pieces narrower than half a
    // pixel.
    if (! (w >= 0.5f))
        return;

    const double pitch = piece.pitch + piece.micro;
    // The piece is placed by the centre of its row, since its height is usually not the row's own
    // height.
    const float centre = view.pitchToY (pitch) + view.getRowHeight() * 0.5f + yOffset;

    if (piece.pitchPoints.empty())
    {
        path.addRoundedRectangle (x0, centre - height * 0.5f, w, height, 2.0f);
        return;
    }

    // Takes the larger of 16 samples per LFO cycle and one sample per 3 pixels. With density 8
    // over half a note, a 300 px piece gets max (64, 100) = 100 and a 30 px piece max (64, 10) =
    // 64, so a fast vibrato keeps its shape when zoomed out.
    const double wanted = std::max (std::ceil (spanOfNote * lfoDensity * 16.0), (double) w / 3.0);
    const int samples = std::clamp ((int) std::ceil (std::isfinite (wanted) ? wanted : 2.0), 2, 1024);
    juce::Path line;

    // Runs to i == samples inclusive, so the line has points at exactly t = 0 and t = 1 and spans
    // the whole piece.
    for (int i = 0; i <= samples; ++i)
    {
        const double t = (double) i / samples;
        // The curve's value is an offset in semitones from the piece's pitch, turned into pixels
        // and added to the row centre.
        const float y = centre + view.pitchSpanToHeight (pitch, evalPitchCurve (piece.pitchPoints, t));
        const float x = x0 + w * (float) t;

        if (i == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
    }

    juce::Path band;
    // Stroking the line at the full note height gives a closed shape, which callers can fill or
    // dash just like the rounded box. It is appended to the path, so the pieces of a chopped note
    // collect in one outline.
    juce::PathStrokeType (height, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (band, line);
    path.addPath (band);
}

// Returns the dashes as closed shapes, 5 px on and 4 px off, already as thick as the given width.
// Callers therefore paint the result with fillPath; stroking it would outline each dash.
juce::Path placementDashedOutline (const juce::Path& outline, float width)
{
    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    juce::PathStrokeType (width).createDashedStroke (dashed, outline, dashes, 2);
    return dashed;
}

/** A card of text at the pointer, moved left or up when it would leave the component (less 4 px). */
void drawPlacementHintCard (juce::Graphics& g, const juce::String& text, juce::Point<float> at, float s,
                            juce::Rectangle<float> bounds)
{
    const auto font = makeUiFont (11.0f * s);
    // The 14 is the 7 px inset on both sides that drawText uses below; the extra 2 px keep
    // rounding from shortening the text.
    const float w = font.getStringWidthFloat (text) + 14.0f * s + 2.0f;
    const float h = font.getHeight() + 12.0f * s;
    float x = at.x + 16.0f * s, y = at.y + 18.0f * s;

    // In bounds 800 wide with a 150 px card and the pointer at x 700, the card would end at 866,
    // past 796, so it moves to 700 - 150 - 10 = 540. The vertical test works the same way.
    if (x + w > bounds.getRight() - 4.0f)
        x = at.x - w - 10.0f * s;

    if (y + h > bounds.getBottom() - 4.0f)
        y = at.y - h - 10.0f * s;

    const juce::Rectangle<float> card (x, y, w, h);
    g.setColour (juce::Colour (0xff0e1220));
    g.fillRoundedRectangle (card, 4.0f * s);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (card, 4.0f * s, 1.0f);
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (font);
    g.drawText (text, card.reduced (7.0f * s, 0.0f), juce::Justification::centredLeft, false);
}

/** A card w x h beside the pointer, 18 px right of it and rise px above: to its left when it would pass the canvas's
    right edge, below it when it would rise above the note area. Painted in the card fill with a 0.5 px outline. */
juce::Rectangle<float> paintPointerCard (juce::Graphics& g, juce::Point<float> pointer, float w, float h, float rise,
                                         float canvasWidth, float areaTop, juce::Colour outline)
{
    // The rise is measured to the card's top, so the gap above the pointer is rise less h: 4 px
    // for the chord card (46 - 42) and 8 px for the stamp label (30 - 22).
    float x = pointer.x + 18.0f, y = pointer.y - rise;

    if (x + w > canvasWidth)
        x = pointer.x - w - 8.0f;

    if (y < areaTop)
        y = pointer.y + 20.0f;

    const juce::Rectangle<float> card (x, y, w, h);
    g.setColour (juce::Colour (placementCardFill));
    g.fillRoundedRectangle (card, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (card, 5.0f, 0.5f);
    // Callers lay out their text from the returned box, because the card may have moved to the
    // other side of the pointer.
    return card;
}

} // namespace

//==============================================================================
juce::Path RollChordPlacement::buildNoteOutlinePath (const NoteData& note, float yOffset) const
{
    juce::Path path;
    const auto& view = ctx.viewport;
    const float x0 = view.beatToX (note.start);
    const float w = (float) note.length * view.getPixelsPerBeat();
    const auto area = view.getNoteArea();

    // Only the horizontal range is tested; a note above or below the note area still gives a path,
    // and the painters cut it with their clip region. The negated width test also rejects NaN.
    if (! (w > 0.0f) || x0 > area.getRight() || x0 + w < area.getX())
        return path;

    // One division step high on an equal-division grid
    const float rowH = view.getRowHeight() * (float) ctx.keyScale.getEdoStepSemitones();
    // A negative line width means that the note sets none.
    const float lineWidth = note.lineWidth >= 0.0f ? note.lineWidth : defaultLineWidth();
    // With a 20 px row and the 0.34 default the note is 6.8 px high; a 4 px row would give 1.36
    // px, so the floor of 1.5 px keeps it visible.
    const float height = std::max (1.5f, rowH * lineWidth);
    // Measured on the whole note, before chopping, so the density passed on is cycles per whole
    // note; each piece passes its share of the length beside it.
    const double density = placementLfoDensity (note);

    if (! note.hasChop)
    {
        addPlacementOutlineSegment (path, view, note, height, yOffset, 1.0, density);
        return path;
    }

    // A chopped note shows as the pieces it plays: the lead-in, each slice less its gate, and the tail
    const double minLength = note.length * 0.001;

    // Slivers under a thousandth of the note are left out. A piece that is a quarter of a note
    // with density 8 asks for 0.25 * 8 * 16 = 32 samples, so its bends are sampled as finely as on
    // the unchopped note.
    for (const auto& piece : model::chopNoteIntoPieces (note))
        if (piece.length >= minLength)
            addPlacementOutlineSegment (path, view, piece, height, yOffset,
                                        note.length > 0.0 ? piece.length / note.length : 1.0, density);

    return path;
}

// A cache with a single entry, split in two: the paths and their count live here, the key lives in
// the chord builder. The returned reference points at the member, so its contents change with the
// next rebuild.
const RollChordPlacement::ChordOutlines& RollChordPlacement::getChordOutlines (const NoteData& anchor,
                                                                               const std::vector<NoteData>& chordNotes)
{
    const auto& view = ctx.viewport;
    const bool edoTuned = edoGridTuned();
    const auto tuningInputs = chordBuilder.getTuningInputs();

    // Whatever the outlines depend on has to go into this key. An input left out would keep old
    // outlines on screen after it changed.
    std::uint64_t key = model::combineChordKey (chordBuilder.getChordSettingsHash(), anchor.id);
    key = model::combineChordKey (key, (std::uint64_t) ctx.document.getVersion());
    key = model::combineChordKey (key, anchor.pitch + anchor.micro);
    key = model::combineChordKey (key, anchor.start);
    key = model::combineChordKey (key, anchor.length);
    key = model::combineChordKey (key, (double) view.getPixelsPerBeat());
    key = model::combineChordKey (key, (double) view.getRowHeight());
    // The positions of one fixed beat and one fixed pitch stand for the scroll offsets; with the
    // two zoom values above they pin down the view.
    key = model::combineChordKey (key, (double) view.beatToX (0.0));
    key = model::combineChordKey (key, (double) view.pitchToY (60.0));
    // The value -1 stands for no tuning in effect, so switching the snap off or unloading the
    // tuning changes the key as well.
    key = model::combineChordKey (key, tuning.isOn() && tuning.isTuningLoaded() ? tuningInputs.tuningIndex : -1);
    key = model::combineChordKey (key, tuningInputs.refHz);
    key = model::combineChordKey (key, (double) view.getNoteArea().getWidth());
    key = model::combineChordKey (key, ctx.keyScale.getEdoStepSemitones());
    key = model::combineChordKey (key, (double) defaultLineWidth());
    // The chord notes themselves are hashed only when their tuned copies decide the offsets;
    // otherwise a constant 0 goes in.
    key = model::combineChordKey (
        key,
        edoTuned ? model::tunedChordNotesKey (buildInputs(), chordNotes, &anchor, tuningInputs) : (std::uint64_t) 0);
    key = model::combineChordKey (key, ctx.keyScale.getRoot());
    // Zero is moved to 1, so no outlines are ever stored under key 0.
    key = key == 0 ? 1 : key;

    // The count is compared too, because the key does not always cover the note list. It also
    // ensures that the cached paths match the caller's notes in number.
    if (key == chordBuilder.getChordOutlineKey() && chordNotes.size() == chordOutlineCount)
        return chordOutlines;

    const auto offsets = chordOutlineTuningOffsets (anchor, chordNotes);
    chordOutlines.fills.clear();
    chordOutlines.dashes.clear();

    for (size_t i = 0; i < chordNotes.size(); ++i)
    {
        const auto& note = chordNotes[i];
        // The tuning offset is applied as a pixel shift of the whole outline; the note's own data
        // stays untouched. A note out of view still adds an empty path, so index i means the same
        // note in fills, dashes and chordNotes.
        chordOutlines.fills.push_back (
            buildNoteOutlinePath (note, view.pitchSpanToHeight (note.pitch + note.micro, offsets[i])));
        chordOutlines.dashes.push_back (placementDashedOutline (chordOutlines.fills.back(), 1.2f));
    }

    // The anchor is drawn unshifted, since the chord's offsets are measured against it.
    chordOutlines.anchor = buildNoteOutlinePath (anchor, 0.0f);
    // Key and count are stored only once the paths are complete, and always together, as the test
    // above relies on both.
    chordBuilder.setChordOutlineKey (key);
    chordOutlineCount = chordNotes.size();
    ++chordOutlineRebuilds;
    return chordOutlines;
}

std::vector<double> RollChordPlacement::chordOutlineTuningOffsets (const NoteData& anchor,
                                                                   const std::vector<NoteData>& chordNotes)
{
    // Starts with a zero for each note, so the early returns still hand back one offset per chord
    // note and getChordOutlines can index without a check.
    std::vector<double> offsets (chordNotes.size(), 0.0);

    if (! tuning.isOn() || ! tuning.isTuningLoaded())
        return offsets;

    if (! ctx.keyScale.usesEdoGrid())
    {
        // The double modulo keeps the pitch class in 0..11 for negative pitches too: -1 gives 11
        // and 61 gives 1.
        for (size_t i = 0; i < chordNotes.size(); ++i)
            offsets[i] = ghostTuningOffset (chordNotes[i].pitch, ((anchor.pitch % 12) + 12) % 12);

        return offsets;
    }

    // When the rows follow a division other than the loaded tuning's, the notes stay on their
    // rows.
    if (! tuning.edoGridMatchesTuning())
        return offsets;

    // The tuned copy keeps the chord's order; a flat note moves by what tuning added to its first point
    const auto tuned = chordBuilder.tuneChordNotes (chordNotes, &anchor);
    const auto firstValue = [] (const NoteData& n)
    { return n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value; };

    // For a flat note the shift is the tuned first point less its own: no points before and a
    // first point of 0.14 after moves it up 0.14 semitones. A note with a real bend gets its
    // offset from the builder instead, since its first point is part of the bend.
    for (size_t i = 0; i < chordNotes.size(); ++i)
    {
        const auto& note = chordNotes[i];
        const double d = model::hasFlatPitchCurve (note)
                             ? (i < tuned.size() ? firstValue (tuned[i]) : 0.0) - firstValue (note)
                             : chordBuilder.chordNoteTuningOffset (anchor, note);
        // A non-finite offset would spoil the path's coordinates, so it counts as no shift.
        offsets[i] = std::isfinite (d) ? d : 0.0;
    }

    return offsets;
}

bool RollChordPlacement::edoGridTuned() const
{
    // When true, the painters read their offsets from tuned copies of the notes; when false, the
    // ghosts go through ghostTuningOffset.
    return tuning.isOn() && tuning.isTuningLoaded() && ctx.keyScale.usesEdoGrid() && tuning.edoGridMatchesTuning();
}

float RollChordPlacement::defaultLineWidth() const
{
    // The hook is tested first because calling an empty std::function throws.
    return hooks.defaultNoteLineWidth != nullptr ? hooks.defaultNoteLineWidth() : 0.34f;
}

//==============================================================================
void RollChordPlacement::drawChordBuildPreview (juce::Graphics& g)
{
    // Cleared before anything can return, so a button that is no longer painted leaves an empty
    // rectangle. Old bounds would keep blocking drawChordBuildHover where the button used to be.
    addChordButtonBounds = {};
    const auto* anchor = getChordToolAnchorNote();

    if (anchor == nullptr)
        return;

    const auto inputs = buildInputs();
    const auto chordNotes = chordBuilder.getChordNotesFor (*anchor);
    const float s = 1.0f; // logical: the editor's transform scales the roll
    const auto area = ctx.viewport.getNoteArea();
    // A chord of fewer than two intervals keeps the accent even with the arpeggio on.
    const auto colour =
        chords.chordArpEnabled && inputs.intervals.size() >= 2 ? juce::Colour (placementArpGreen) : placementAccent();

    const juce::Graphics::ScopedSaveState saved (g);
    // This clip holds to the end of the method, so the button is cut at the note area's edges too.
    g.reduceClipRegion (area.toNearestInt());

    const auto& outlines = getChordOutlines (*anchor, chordNotes);
    // Tracks the highest painted edge, which the button sits above; y grows downwards, so highest
    // means smallest. An anchor without a visible outline starts it at the top of its row.
    float top = outlines.anchor.isEmpty() ? ctx.viewport.pitchToY (anchor->pitch) : outlines.anchor.getBounds().getY();

    if (chordBuilder.chordArpReplacesAnchor())
    {
        // The cast picks the withAlpha overload that takes 0 to 255; the float overload expects 0
        // to 1.
        g.setColour (colour.withAlpha ((juce::uint8) 230));
        g.strokePath (outlines.anchor, juce::PathStrokeType (1.6f));
    }

    for (size_t i = 0; i < outlines.fills.size(); ++i)
    {
        // An empty path has its bounds at the origin, which would pull top up to 0 and misplace
        // the button.
        if (outlines.fills[i].isEmpty())
            continue;

        top = std::min (top, outlines.fills[i].getBounds().getY());
        g.setColour (colour.withAlpha ((juce::uint8) 51));
        g.fillPath (outlines.fills[i]);
        g.setColour (colour.withAlpha ((juce::uint8) 217));
        g.fillPath (outlines.dashes[i]);
    }

    // With nothing to add there is no button, and its bounds stay empty.
    if (chordNotes.empty())
        return;

    // The "Add chord" button with its ENTER key cap, above the chord (below the anchor when there is no room)
    const juce::String label ("Add chord"), cap ("ENTER");
    const auto labelFont = makeUiFontSemiBold (12.0f * s);
    const auto capFont = makeUiFontSemiBold (8.5f * s);
    const float capW = capFont.getStringWidthFloat (cap) + 10.0f * s;
    const float h = 24.0f * s;
    // The label starts 28 px in and the key cap ends 6 px before the right edge, so the 38 leaves
    // a gap of 10 px between label and cap.
    const float w = labelFont.getStringWidthFloat (label) + 38.0f * s + capW + 6.0f * s;
    const float anchorEnd = ctx.viewport.beatToX (anchor->start + anchor->length);
    const float right = (float) ctx.viewport.getCanvasWidth() - w - 4.0f * s;
    // The button ends where the anchor ends: an anchor ending at 300 with a 170 px button gives x
    // 130. It is held inside the canvas on the right, and the left limit is applied last, so it
    // wins when both cannot be met.
    const float x = std::max (area.getX() + 4.0f * s, std::min (anchorEnd - w, right));
    float y = top - 6.0f * s - h;

    // With top at 20 the button would start at 20 - 6 - 24 = -10, outside a note area that begins
    // at 0, so it goes 6 px below the anchor's row instead.
    if (y < area.getY() + 4.0f * s)
        y = ctx.viewport.pitchToY (anchor->pitch) + ctx.viewport.getRowHeight() + 6.0f * s;

    // Kept as a member because the hover painter tests the pointer against it after this method
    // has returned.
    addChordButtonBounds = { x, y, w, h };
    const bool hovered = addChordButtonBounds.contains (pointer);
    const float radius = 4.0f * s;

    // The shadow has to come first, 1.5 px lower, so that the card covers all but its lower edge.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.fillRoundedRectangle (addChordButtonBounds.translated (0.0f, 1.5f * s), radius);
    g.setColour (juce::Colour (placementCardFill));
    g.fillRoundedRectangle (addChordButtonBounds, radius);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x15));
    // A faint 1 px highlight along the top edge, kept between the rounded corners.
    g.fillRect (x + radius, y, w - 2.0f * radius, 1.0f);
    g.setColour (colour.withAlpha ((juce::uint8) (hovered ? 255 : 204)));
    g.drawRoundedRectangle (addChordButtonBounds, radius, hovered ? 1.6f * s : 1.2f * s);

    const float middle = y + h * 0.5f;
    juce::Path tick;
    tick.startNewSubPath (x + 10.0f * s, middle);
    tick.lineTo (x + 14.0f * s, middle + 4.0f * s);
    tick.lineTo (x + 21.0f * s, middle - 5.0f * s);
    g.setColour (colour);
    g.strokePath (tick, juce::PathStrokeType (2.2f * s));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
    g.setFont (labelFont);
    g.drawText (label, juce::Rectangle<float> (x + 28.0f * s, y, w - 28.0f * s, h), juce::Justification::centredLeft,
                false);

    const juce::Rectangle<float> capBox (x + w - 6.0f * s - capW, middle - 7.0f * s, capW, 14.0f * s);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    g.fillRoundedRectangle (capBox, 2.5f * s);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 71));
    g.drawRoundedRectangle (capBox, 2.5f * s, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
    g.setFont (capFont);
    g.drawText (cap, capBox, juce::Justification::centred, false);
}

bool RollChordPlacement::drawChordBuildHover (juce::Graphics& g)
{
    const auto inputs = buildInputs();

    // Bounds from the last drawChordBuildPreview keep the hint off the "Add chord" button, where a
    // click means something else. Each false from this method lets drawStampPreview go on to the
    // empty-grid ghost.
    if (chordPlacementActive || inputs.intervals.size() < 2 || addChordButtonBounds.contains (pointer))
        return false;

    const int id = ctx.services.noteIdAt (pointer.x, pointer.y, false, false);
    const auto* anchor = getChordToolAnchorNote();

    // The anchor already shows its chord through drawChordBuildPreview, and a note in a selection
    // of several is not offered as a base for a chord.
    if (id < 0 || (anchor != nullptr && anchor->id == id)
        || (ctx.selection.noteCount() > 1 && ctx.selection.containsNote (id)))
        return false;

    const auto* note = ctx.document.findWorkingNote (id);

    if (note == nullptr)
        return false;

    // Only the chord's notes are cached under this key, not their outlines. Those are built on
    // every paint, so zoom and scroll need no place in it.
    std::uint64_t key = settingsHash();
    key = model::combineChordKey (key, id);
    key = model::combineChordKey (key, (std::uint64_t) ctx.document.getVersion());
    key = model::combineChordKey (key, note->pitch);
    key = model::combineChordKey (key, note->start);

    if (key != hoverChordKey)
    {
        hoverChord = chordBuilder.makeChordNotesFromAnchor (*note);
        hoverChordKey = key;
    }

    const float s = 1.0f; // logical: the editor's transform scales the roll
    // No interval count is needed here, as chords with fewer than two have already returned.
    const auto colour = chords.chordArpEnabled ? juce::Colour (placementArpGreen) : placementAccent();
    {
        // The clip ends with this block, so the hint card below may reach beyond the note area.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (ctx.viewport.getNoteArea().toNearestInt());
        g.setColour (colour.withAlpha ((juce::uint8) 242));
        g.strokePath (buildNoteOutlinePath (*note, 0.0f), juce::PathStrokeType (1.6f * s));
        g.setColour (colour.withAlpha ((juce::uint8) 204));

        for (const auto& chordNote : hoverChord)
            g.fillPath (placementDashedOutline (buildNoteOutlinePath (chordNote, 0.0f), 1.2f * s));
    }

    drawPlacementHintCard (
        g, "Click: build chord here", pointer, s,
        { 0.0f, 0.0f, (float) ctx.viewport.getCanvasWidth(), (float) ctx.viewport.getCanvasHeight() });
    return true;
}

void RollChordPlacement::drawStampPreview (juce::Graphics& g)
{
    if (! isStampTool() || panelMode() != 0 || stampNoteDragActive || isCustomChordEditorOpen()
        || ! ctx.viewport.getNoteArea().contains (pointer) || panelContains (pointer.x, pointer.y))
        return;

    // The hover comes first, so another note can show its chord while an anchor exists. With an
    // anchor and no hovered note the ghost stays hidden, because a press on empty grid then only
    // drops the anchor.
    if (drawChordBuildHover (g) || getChordToolAnchorNote() != nullptr)
        return;

    // Painter and release both take the position from ghostSpanAt, which keeps the painted ghost
    // and the placed chord in agreement.
    const auto span = ghostSpanAt (pointer);
    const auto inputs = buildInputs();
    const auto intervals = inputs.invertedIntervals();

    // The first interval is read below, which needs at least one.
    if (intervals.empty())
        return;

    const auto area = ctx.viewport.getNoteArea();
    // The fill is stronger while a press is placing the chord than while the ghost merely follows
    // the pointer.
    const float alpha = chordPlacementActive ? 0.35f : 0.25f;
    const float rowH = ctx.viewport.getRowHeight();
    const auto accent = placementAccent();

    // The bass can change the root the chord is built on, so the boxes below use chordRoot and not
    // the pitch under the pointer. A negative bass means there is none.
    const auto bass = chordBuilder.resolveChordBass (span.pitch, (int) intervals.size());
    // Offsets on 12-TET are taken from the pitch class of the chord's first pitch after inversion:
    // a first pitch of 67 gives 7.
    const int tuningRoot = inputs.chordPitch (bass.chordRoot, intervals.front()) % 12;

    // Each row moved by its tuning offset: against the chord's first pitch on 12-TET, and on an equal-division
    // grid that the tuning matches by the first pitch point of its note in the tuned bare chord
    const bool edoTuned = edoGridTuned();
    std::vector<NoteData> tunedGhost;

    if (edoTuned)
        tunedGhost =
            chordBuilder.tuneChordNotes (chordBuilder.makeChordNotesAt (span.pitch, span.start, span.length), nullptr);

    const auto rowOffset = [&] (int pitch)
    {
        if (! edoTuned)
            return ghostTuningOffset (pitch, tuningRoot);

        // Looks the offset up by pitch among the tuned notes at the chord's start, so an arpeggio
        // step that starts later still finds its pitch. A pitch not in that chord is not moved.
        for (const auto& n : tunedGhost)
            if (n.pitch == pitch && std::abs (n.start - span.start) < 1.0e-9)
                return n.pitchPoints.empty() || ! std::isfinite (n.pitchPoints.front().value)
                           ? 0.0
                           : n.pitchPoints.front().value;

        return 0.0;
    };

    const auto box = [&] (int pitch, double start, double length, juce::Colour c)
    {
        const float dy = ctx.viewport.pitchSpanToHeight (pitch, rowOffset (pitch));
        const juce::Rectangle<float> r (ctx.viewport.beatToX (start), ctx.viewport.noteNumberToY (pitch) + dy,
                                        (float) length * ctx.viewport.getPixelsPerBeat(), rowH);
        // Here alpha is a float from 0 to 1; the outline below uses the 0 to 255 overload.
        g.setColour (c.withAlpha (alpha));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (c.withAlpha ((juce::uint8) 128));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
    };

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.toNearestInt());
        if (chords.chordArpEnabled && intervals.size() >= 2)
        {
            // The arpeggiator takes notes, not pitches, so the chord is first laid out as plain
            // notes sharing one start and length. The bass goes in first when it is part of the
            // arpeggio.
            std::vector<NoteData> source;
            const auto bare = [&] (int pitch)
            {
                NoteData n;
                n.pitch = pitch;
                n.start = span.start;
                n.length = span.length;
                n.velocity = 100;
                return n;
            };

            if (bass.bass >= 0 && chords.chordBassInArp)
                source.push_back (bare (bass.bass));

            for (const int interval : intervals)
                source.push_back (bare (inputs.chordPitch (bass.chordRoot, interval)));

            for (const auto& step : chordBuilder.arpeggiateChordNotes (source, 0))
                box (step.pitch, step.start, step.length, juce::Colour (placementArpGreen));
        }
        else
        {
            for (const int interval : intervals)
                box (inputs.chordPitch (bass.chordRoot, interval), span.start, span.length, accent);
        }

        // A bass that already went into the arpeggio's source is skipped here, or it would be
        // painted twice.
        if (bass.bass >= 0 && ! (chords.chordArpEnabled && intervals.size() >= 2 && chords.chordBassInArp))
            box (bass.bass, span.start, span.length, juce::Colour (placementBassAmber));
    }

    // The info card above the pointer: the hint, then family > root and chord, inversion and length
    const auto hintFont = makeUiFont (10.0f);
    const auto familyFont = makeUiFont (10.0f);
    const auto chordFont = makeUiFont (13.0f);
    const juce::String hint = ghostCardHint();
    // The separator is made of UTF-8 bytes, so it goes through fromUTF8; the plain String
    // constructor expects ASCII.
    const juce::String family =
        juce::String (model::getChordFamilyName (chords.chordFamilyIndex)) + juce::String::fromUTF8 (" \xe2\x80\xba ");
    juce::String chord = ctx.services.getRowLabel (span.pitch) + " " + chords.getSelectedChordName();

    if (chords.chordInversion > 0)
        chord << " (" << inversionName (chords.chordInversion) << ")";

    // The length always shows two decimals: 4 beats read as "4.00b".
    chord << " | " << juce::String (span.length, 2) << "b";

    const float line2 = familyFont.getStringWidthFloat (family) + chordFont.getStringWidthFloat (chord);
    // The second line starts 7 px in, so that inset is added before comparing it with the hint: a
    // 120 px hint and a 150 px second line give max (120, 157) + 16 = 173.
    const float cardW = std::max (hintFont.getStringWidthFloat (hint), line2 + 7.0f) + 16.0f;
    const auto card = paintPointerCard (g, pointer, cardW, 42.0f, 46.0f, (float) ctx.viewport.getCanvasWidth(),
                                        area.getY(), accent.withAlpha ((juce::uint8) 128));
    const float x = card.getX(), y = card.getY();

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (hintFont);
    g.drawText (hint, juce::Rectangle<float> (x, y + 2.0f, cardW, 16.0f), juce::Justification::centred, false);

    const float familyW = familyFont.getStringWidthFloat (family);
    g.setColour (accent.withAlpha ((juce::uint8) 153));
    g.setFont (familyFont);
    g.drawText (family, juce::Rectangle<float> (x + 7.0f, y + 20.0f, familyW + 2.0f, 18.0f),
                juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
    g.setFont (chordFont);
    g.drawText (chord, juce::Rectangle<float> (x + 7.0f + familyW, y + 19.0f, cardW - familyW - 7.0f, 18.0f),
                juce::Justification::centredLeft, false);
}

void RollChordPlacement::drawCustomStampGhost (juce::Graphics& g)
{
    const auto* stamp = chosenStamp();
    const auto area = ctx.viewport.getNoteArea();

    // The null test stands before the first use of the stamp and relies on short-circuit
    // evaluation, so the order of these conditions matters.
    if (! isStampTool() || panelMode() != 1 || stamp == nullptr || stamp->notes.empty() || isGestureActive()
        || pointer.x < (float) ctx.viewport.getKeyWidth() || pointer.y < area.getY()
        || panelContains (pointer.x, pointer.y))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    // Extends the note area's clip down to the canvas's bottom edge. It stays in force for the
    // label as well.
    g.reduceClipRegion (area.withBottom ((float) ctx.viewport.getCanvasHeight()).toNearestInt());

    const int anchorPitch = ctx.viewport.yToNoteNumber (pointer.y);
    const double anchorBeat = ctx.snapBeatClamped (ctx.viewport.xToBeat (pointer.x), false);
    const auto accent = placementAccent();
    const auto fill = accent.withAlpha ((juce::uint8) 0x40);
    const auto line = accent.withAlpha ((juce::uint8) 0x80);
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();

    // Under a tuning on 12-TET each note moves by its offset from the stamp's lowest landed pitch class
    int lowest = 127;

    // Uses the clamped pitches, as they will land: with the anchor on 120, offsets 0, 4 and 12
    // land on 120, 124 and 127, and the lowest gives pitch class 0.
    for (const auto& sn : stamp->notes)
        lowest = std::min (lowest, std::clamp (anchorPitch + sn.pitchOffset, 0, 127));

    // On an equal-division grid that matches the tuning the notes are tuned as the chord tool tunes a bare chord:
    // each moves by its micro pitch and, without a curve of its own, by the tuned copy's first point; a note with a
    // curve is drawn with the tuned copy's curve
    const bool edoTuned = edoGridTuned();
    std::vector<NoteData> tunedCopies;

    if (edoTuned)
    {
        std::vector<NoteData> landed;
        landed.reserve (stamp->notes.size());

        // Each stamp note adds exactly one entry, in stamp order, so that tunedCopies[k] belongs
        // to stamp->notes[k] in the loop below.
        for (const auto& sn : stamp->notes)
        {
            NoteData note;
            note.pitch = std::clamp (anchorPitch + sn.pitchOffset, 0, 127);
            note.micro = sn.microPitch;
            note.start = anchorBeat + sn.beatOffset;
            note.length = sn.lengthBeats;
            note.velocity = sn.velocity;
            note.pitchPoints = sn.pitchPoints;
            landed.push_back (std::move (note));
        }

        tunedCopies = chordBuilder.tuneChordNotes (landed, nullptr);
    }

    for (size_t k = 0; k < stamp->notes.size(); ++k)
    {
        const auto& sn = stamp->notes[k];
        const int p = std::clamp (anchorPitch + sn.pitchOffset, 0, 127);
        // Null when the grid is not tuned or there is no copy at this index; the note is then
        // drawn with its own curve.
        const auto* tunedCopy = edoTuned && k < tunedCopies.size() ? &tunedCopies[k] : nullptr;
        double offset = edoTuned ? 0.0 : ghostTuningOffset (p, lowest % 12);

        // A micro pitch of 0.1 and a tuned first point of 0.05 shift the box by 0.15. A note with
        // its own curve is shifted by the micro pitch alone, because the tuned curve drawn below
        // already contains the tuning.
        if (tunedCopy != nullptr)
            offset =
                sn.microPitch
                + (sn.pitchPoints.empty() && ! tunedCopy->pitchPoints.empty() ? tunedCopy->pitchPoints.front().value
                                                                              : 0.0);

        const auto& curve = tunedCopy != nullptr ? tunedCopy->pitchPoints.list() : sn.pitchPoints;
        const float rowTop = ctx.viewport.noteNumberToY (p) + ctx.viewport.pitchSpanToHeight (p, offset);
        const float x0 = ctx.viewport.beatToX (anchorBeat + sn.beatOffset);
        const float w = (float) sn.lengthBeats * ppb;

        if (sn.pitchPoints.empty() || curve.empty())
        {
            const juce::Rectangle<float> r (x0, rowTop, w, rowH);
            g.setColour (fill);
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (line);
            g.drawRoundedRectangle (r, 2.0f, 1.0f);
            continue;
        }

        // The curve is drawn from its first point, not from the note's start, with 1 px spared at
        // both ends: x0 100, w 200 and t0 0.25 give xs 151 and 148 px to fill.
        const double t0 = curve.front().t;
        const float xs = x0 + w * (float) t0 + 1.0f;
        const float avail = x0 + w - 1.0f - xs;

        if (avail < 1.0f)
            continue;

        // About one segment per 6 px but never fewer than 12: 148 px give 24 segments of roughly
        // 6.2 px.
        const int n = std::max (12, (int) std::floor (avail / 6.0f));
        const float step = avail / (float) n;
        const float baseY = rowTop + rowH * 0.5f;
        juce::Path path;
        path.startNewSubPath (xs, baseY + ctx.viewport.pitchSpanToHeight (p, evalPitchCurve (curve, t0)));

        // Point 0 was set by startNewSubPath, so this starts at 1; at i == n the curve is read at
        // exactly t = 1.
        for (int i = 1; i <= n; ++i)
            path.lineTo (xs + (float) i * step,
                         baseY
                             + ctx.viewport.pitchSpanToHeight (
                                 p, evalPitchCurve (curve, t0 + (1.0 - t0) * (double) i / (double) n)));

        juce::Path band;
        // The band covers 35% of the row, at least 1.5 px, and a 1 px line along its centre keeps
        // the bend readable on low rows.
        juce::PathStrokeType (std::max (rowH * 0.35f, 1.5f), juce::PathStrokeType::curved,
                              juce::PathStrokeType::rounded)
            .createStrokedPath (band, path);
        g.setColour (fill);
        g.fillPath (band);
        g.setColour (line);
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The label: the stamp's name and its note count
    const juce::String text =
        stamp->name + " | " + juce::String (stamp->noteCount) + (stamp->noteCount == 1 ? " note" : " notes");
    const juce::Font font (12.0f);
    const float w = font.getStringWidthFloat (text) + 16.0f;
    const auto box =
        paintPointerCard (g, pointer, w, 22.0f, 30.0f, (float) ctx.viewport.getCanvasWidth(), area.getY(), line);
    const float x = box.getX(), y = box.getY();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> ((int) (x + 4.0f), (int) y, (int) (w - 8.0f), 22),
                juce::Justification::centred, false);
}

} // namespace velmora::ui
