/*
 * Paints the notes of one frame with everything drawn under and over them, and works out which
 * notes lie hidden beneath a duplicate. drawNotes runs the sequence: clip, underlays, visible
 * notes, the note layer, then grips, outlines, recording traces and chop ranges.
 * collectVisibleNotes fills layerUnselected and layerSelected with pointers into the document's
 * notes, which the later steps of the same frame read, so the notes must not change while a frame
 * is painted. updateSelectionInfo has to run before computeLayerKey, which mixes in the hash it
 * leaves behind. When the layer kept from an earlier frame still matches its key, painting the
 * notes, marks and dots is skipped.
 */
#include "ui/roll/paint/RollNoteLayer.h"

#include "processor/plugin/midi/RecordingPreview.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notelayer;

//==============================================================================
bool RollNoteLayer::comparePaintOrder (const NoteData* a, const NoteData* b) noexcept
{
    // What sorts later is painted on top: lower pitches over higher ones, later starts over
    // earlier ones, and shorter notes over longer ones, so a short note is not buried under a long
    // one. stacksAbove must agree with this order.
    if (a->pitch != b->pitch)
        return a->pitch > b->pitch;

    if (a->start != b->start)
        return a->start < b->start;

    return a->length > b->length;
}

bool RollNoteLayer::isSoloActive() const noexcept
{
    // The processor plays what the working copy holds, so a soloed note there is a soloed note in playback
    return std::any_of (ctx.document.notes.begin(), ctx.document.notes.end(),
                        [] (const NoteData& n) { return n.solo; });
}

// Narrows the clip of g and does not restore it, so the caller has to hold a saved state. Taking
// the smaller of height and area top keeps the clip's height from going negative: with a height of
// 80 and a note area starting at 100, y0 is 80 and the clip is empty.
void RollNoteLayer::clipToNoteLayer (juce::Graphics& g)
{
    const auto area = ctx.viewport.getNoteArea();
    const float height = (float) canvas.noteLayerBounds().getHeight();
    const float y0 = std::min (height, area.getY());

    g.reduceClipRegion (juce::roundToInt (area.getX()), juce::roundToInt (y0), juce::roundToInt (area.getWidth()),
                        juce::roundToInt (height - y0));
    applyRevealClip (g);
}

// Cuts the clip at the playhead so that notes appear as playback reaches them. Returns true when
// the clip was narrowed; outside reveal mode or while stopped it stays as it was.
bool RollNoteLayer::applyRevealClip (juce::Graphics& g)
{
    if (! canvas.noteLayerRevealMode() || ! ctx.playback.isRunning())
        return false;

    // A mark beat of 0 or more takes precedence over the playhead, which is otherwise folded into
    // the loop first. The negated test below also turns away a beat that is not a number.
    double beat = canvas.noteLayerTransientMarkBeat();

    if (beat < 0.0)
        beat = ctx.playback.wrapIntoLoop (ctx.playback.getPlayheadBeat());

    if (! (beat >= 0.0))
        return false;

    const auto area = ctx.viewport.getNoteArea();
    const int ax = juce::roundToInt (area.getX());
    const float wr = std::trunc (ctx.viewport.beatToX (beat) - (float) ax);

    // With less than one whole pixel to reveal, the clip is left alone rather than emptied.
    if (! (wr >= 1.0f))
        return false;

    const float height = (float) canvas.noteLayerBounds().getHeight();
    const float y0 = std::min (height, area.getY());
    // The width is capped before the cast, since converting a float beyond the range of int is
    // undefined.
    g.reduceClipRegion (ax, juce::roundToInt (y0), (int) std::min (wr, 1.0e7f), juce::roundToInt (height - y0));
    return true;
}

//==============================================================================
bool RollNoteLayer::stacksAbove (const NoteData& a, bool aSelected, std::size_t aIndex, const NoteData& b,
                                 bool bSelected, std::size_t bIndex) noexcept
{
    // Follows the paint order seen from the top: selected notes are painted after unselected ones,
    // and the rest mirrors comparePaintOrder. The index settles full ties the way the stable sort
    // does, with the later note on top. Of two identical notes exactly one is therefore above, and
    // they cannot both count as hidden by each other.
    if (aSelected != bSelected)
        return aSelected;

    if (a.pitch != b.pitch)
        return a.pitch < b.pitch;

    if (a.start != b.start)
        return a.start > b.start;

    if (a.length != b.length)
        return a.length < b.length;

    return aIndex > bIndex;
}

void RollNoteLayer::updateSelectionInfo()
{
    // A selected note lies on top, so the result depends on the selection as well as on the notes
    constexpr std::uint64_t prime = 1099511628211ull;
    // The hash covers the document version, the selected ids and the primary id. While it stays
    // the same the scan is skipped and both id sets from the last scan remain in use.
    std::uint64_t h = (std::uint64_t) ctx.document.getVersion() * prime;

    for (const int id : ctx.selection.getNoteIds())
        h = (h ^ (std::uint64_t) ((std::int64_t) id + 7)) * prime;

    h ^= (std::uint64_t) ((std::int64_t) ctx.selection.getPrimaryId() + 3) << 40;

    if (h == duplicateScanHash)
        return;

    duplicateScanHash = h;
    findDuplicates (ctx.document.notes, ctx.selection, hiddenDuplicateIds, coveringDuplicateIds);
}

// Sorts each note that has a duplicate into one of two sets: hiddenIds when some duplicate is
// stacked above it, coveringIds when its duplicates all lie below. A note with none goes into
// neither.
void RollNoteLayer::findDuplicates (const std::vector<NoteData>& notes, const RollSelection& selection,
                                    std::set<int>& hiddenIds, std::set<int>& coveringIds)
{
    hiddenIds.clear();
    coveringIds.clear();

    if (notes.size() < 2)
        return;

    constexpr double slack = 1.0 / 32.0;
    std::vector<std::size_t> order (notes.size());
    std::vector<bool> selected (notes.size());
    double longest = 0.0;

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        order[i] = i;
        selected[i] = selection.isNoteSelected (notes[i].id);
        // The longest length bounds the search further down: a note starting before end - slack -
        // longest cannot reach far enough to cover the span. With an end at 8 and a longest note
        // of 4 beats, starts before 3.96875 are passed over.
        longest = std::max (longest, notes[i].length);
    }

    // Indices are sorted rather than the notes, because stacksAbove needs each note's original
    // position for its tie-break.
    std::stable_sort (order.begin(), order.end(),
                      [&notes] (std::size_t a, std::size_t b) { return notes[a].start < notes[b].start; });

    // A duplicate sounds within 0.35 semitone of the note at seven beats along it
    const auto duplicates = [] (const NoteData& g, const NoteData& p)
    {
        for (int k = 0; k <= 6; ++k)
        {
            // Steps of a sixth of the length include both ends; a note of 3 beats is compared
            // every half beat.
            const double x = g.start + (double) k * g.length / 6.0;
            // The other note may start or end up to a 32nd inside this one, so the beat is held
            // within its span before its curve is read.
            const double onP = std::clamp (x, p.start, p.start + p.length);

            if (std::abs (g.exactPitch() + g.pitchOffsetAt (x) - p.exactPitch() - p.pitchOffsetAt (onP)) > 0.35)
                return false;
        }

        return true;
    };

    for (std::size_t gi = 0; gi < notes.size(); ++gi)
    {
        const auto& g = notes[gi];
        const double end = g.start + g.length;

        // Only notes covering the whole span within a 32nd at each end can hide it
        auto it = std::lower_bound (order.begin(), order.end(), end - slack - longest,
                                    [&notes] (std::size_t i, double beat) { return notes[i].start < beat; });
        bool covering = false, hidden = false;

        for (; it != order.end() && notes[*it].start <= g.start + slack; ++it)
        {
            const std::size_t pi = *it;
            const auto& p = notes[pi];

            // The cheap end test comes before the curve comparison, which evaluates both notes at
            // up to seven beats. For a note from 4 to 5, a candidate has to start by 4.03125 and
            // last until at least 4.96875.
            if (pi == gi || p.start + p.length < end - slack || ! duplicates (g, p))
                continue;

            if (stacksAbove (p, selected[pi], pi, g, selected[gi], gi))
            {
                // One duplicate on top settles the matter. Finding one below does not, so the loop
                // goes on in case a later candidate lies above.
                hidden = true;
                break;
            }

            covering = true;
        }

        if (hidden)
            hiddenIds.insert (g.id);
        else if (covering)
            coveringIds.insert (g.id);
    }
}

//==============================================================================
void RollNoteLayer::drawNotes (juce::Graphics& g)
{
    const auto area = ctx.viewport.getNoteArea();

    {
        const juce::Graphics::ScopedSaveState saved (g);
        clipToNoteLayer (g);

        // Reveal mode and the window's dirty region can leave nothing to paint, so the clip is
        // tested after it has been narrowed.
        if (! ctx.document.notes.empty() && ! g.isClipEmpty())
        {
            if (! ctx.tools.cleanUi)
                drawNoteBaselines (g, area);

            if (! ctx.playback.isRunning())
                drawLfoBaseCurves (g);

            // The MIDI pitch wheel acts on a whole channel, so with a single output channel one
            // note's curve also bends the others sounding with it. The conflicts are drawn before
            // the notes and so lie beneath them.
            const bool singleChannel = ctx.rollHost != nullptr && ctx.rollHost->output().isSingleChannelOutput();

            if (singleChannel)
                for (const auto& note : ctx.document.notes)
                    if (! note.ghosted && ! note.pitchPoints.empty())
                        drawPitchWheelConflicts (g, note, ctx.document.notes);

            collectVisibleNotes (g, area);

            // Solo: the soloed notes leave both lists and are drawn last at full strength
            std::vector<const NoteData*> soloList;
            const bool soloActive = isSoloActive();

            // Taking the soloed notes out of both lists also keeps them out of the note passes and
            // duplicate marks below; drawSoloNotes paints them instead. One soloed note anywhere
            // in the document dims the rest, even when it is scrolled out of view.
            if (soloActive)
            {
                for (auto* list : { &layerUnselected, &layerSelected })
                {
                    for (const auto* n : *list)
                        if (n->solo)
                            soloList.push_back (n);

                    list->erase (
                        std::remove_if (list->begin(), list->end(), [] (const NoteData* n) { return n->solo; }),
                        list->end());
                }
            }

            // Must come before computeLayerKey and the duplicate marks, which read the hash and
            // the id sets it brings up to date.
            updateSelectionInfo();

            // Everything drawn into g from here to endTransparencyLayer is blended at 28 %. Both
            // calls hang on the same constant, which keeps them paired.
            if (soloActive)
                g.beginTransparencyLayer (0.28f);

            const bool lfoPreview = canvas.noteLayerLfoWindowShown() && ! canvas.noteLayerLfoPreviews().empty();

            // The bands for the planned notes go straight into g, before the note layer is
            // composited over them. They are not part of the kept layer, so computeLayerKey does
            // not need to know about the plan or its colour.
            if (const auto* plan = canvas.noteLayerExpressionPlan(); plan != nullptr && ! plan->empty())
            {
                const auto& planIds = *plan;
                const auto c = canvas.noteLayerExpressionColour();
                const float rowH = ctx.viewport.getRowHeight();
                const float ppb = ctx.viewport.getPixelsPerBeat();

                for (const auto* list : { &layerUnselected, &layerSelected })
                {
                    for (const auto* n : *list)
                    {
                        if (planIds.count (n->id) == 0)
                            continue;

                        const float x = ctx.viewport.beatToX (n->start);
                        const float w = (float) n->length * ppb;
                        const float yr = ctx.viewport.noteNumberToY (n->pitch);
                        g.setColour (c.withAlpha (0.16f));
                        g.fillRect (x - 2.0f, yr, w + 4.0f, rowH);
                        g.setColour (c.withAlpha (0.7f));
                        g.fillRect (x - 2.0f, yr + rowH - 1.5f, w + 4.0f, 1.5f);
                    }
                }
            }

            painter.noteShapes.clearShadowsDrawn();

            // The notes go into the note layer's image when it can be used, as pictures where they are kept;
            // a layer that nothing it shows changed since it was composed is composited as it is
            std::optional<juce::Graphics> layerGraphics;
            // From here the notes go to target, which is the layer's image when a sprite frame
            // began and g itself otherwise.
            auto& target = painter.beginNoteSpriteFrame (g, layerGraphics) ? *layerGraphics : g;
            // Soloed frames and LFO previews pass 0 in place of a key; the preview curves are not
            // mixed into computeLayerKey, so a key would not notice them changing. A computed key
            // cannot be 0.
            const bool layerKept =
                pictures.isFrameActive() && pictures.startLayer (soloActive || lfoPreview ? 0 : computeLayerKey());

            painter.noteShapes.limitCurveOutlines (4096);

            const bool shadowsFirst = painter.getPaintSettings().noteShadowsFirst;

            if (! layerKept)
            {
                // The shadow pre-pass changes how selected notes look: only the unselected ones go first then
                painter.paintNewNotePicturesInParallel (! shadowsFirst, lfoPreview,
                                                        ! soloActive && ! canvas.noteLayerPointsHidden());

                if (shadowsFirst)
                {
                    // With shadows first the selected list is walked twice, in pass 1 before the
                    // unselected notes and in pass 2 after them; otherwise once, in pass 0. The
                    // pass is a field of the painter, so it is put back to 0 when the lists are
                    // done.
                    painter.notePaintPass = 1;
                    paintNoteList (target, layerSelected, true, lfoPreview);
                }

                painter.notePaintPass = 0;
                paintNoteList (target, layerUnselected, false, lfoPreview);
                painter.notePaintPass = shadowsFirst ? 2 : 0;
                paintNoteList (target, layerSelected, true, lfoPreview);
                painter.notePaintPass = 0;

                // Everything after the notes may draw anywhere in the layer
                pictures.clearTo (std::numeric_limits<int>::max());

                if (! hiddenDuplicateIds.empty() || ! coveringDuplicateIds.empty())
                {
                    drawDuplicateMarks (target, layerUnselected);
                    drawDuplicateMarks (target, layerSelected);
                }
            }

            // The soloed notes go over the dimmed layer: the layer ends here then, else after the dots
            if (soloActive)
            {
                // The image has to be composited while the transparency layer is still open, or
                // the notes would miss the dimming.
                pictures.endFrame (g, layerGraphics);
                g.endTransparencyLayer();
            }

            auto& over = layerGraphics.has_value() ? *layerGraphics : g;

            if (! layerKept)
            {
                drawEquationPreview (over);
                drawSoloNotes (over, soloList);

                if (! canvas.noteLayerPointsHidden())
                {
                    // The dots are drawn after all note bodies, so a neighbouring note cannot
                    // cover them. While a note is soloed they skip the sprites and are painted
                    // directly, with the solo state passed along.
                    const auto layout = painter.getPointLayout();
                    over.setFont (makeUiFont (9.0f));

                    for (const auto& note : ctx.document.notes)
                    {
                        if (soloActive || ! painter.drawPitchPointsFromSprite (note, layout))
                        {
                            if (! note.ghosted && ! note.pitchPoints.empty())
                                pictures.notePaintedDirectly();

                            drawPitchPoints (over, note, layout, soloActive);
                        }
                    }
                }
            }

            // In a soloed frame this is the second call, after the one that closed the dimmed
            // layer.
            pictures.endFrame (g, layerGraphics);
        }
        else if (! g.isClipEmpty())
        {
            // An empty pattern still shows what the Equation window would place
            drawEquationPreview (g);
        }

        drawHoldRing (g, 0);

        if (! ctx.document.notes.empty() && ! g.isClipEmpty())
        {
            drawEndGrips (g);
            drawOldPositionOutlines (g);
        }

        drawRecordingTraces (g, ctx.rollHost != nullptr && ctx.rollHost->recording().getRecordingPreview() != nullptr
                                    ? &ctx.rollHost->recording().getRecordingPreview()->read()
                                    : nullptr);
    }

    // The block above has restored the clip, so it is set again here. Running last puts the chop
    // ranges over the notes, grips and recording traces.
    if (std::any_of (ctx.document.notes.begin(), ctx.document.notes.end(),
                     [] (const NoteData& n) { return n.hasChop; }))
    {
        const juce::Graphics::ScopedSaveState saved (g);
        clipToNoteLayer (g);
        drawChopRanges (g);
    }
}

//==============================================================================
std::uint64_t RollNoteLayer::computeLayerKey() const
{
    // What the layer shows besides the pictures' own context (view scale, theme, note design, labels): the
    // working copy, where the view puts it, which notes this frame draws in which order, the selection, the
    // tool, the drags and hovers the painters look at, the settings and the transport
    std::uint64_t h = fnvMix (fnvStart, pictures.getContext());
    // Mixes the exact bits, so the smallest scroll or size change gives another key.
    const auto mixFloat = [&h] (float v)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof (bits));
        h = fnvMix (h, bits);
    };

    h = fnvMix (h, (std::uint64_t) ctx.document.getVersion());
    // The address and size of the list are part of the key because the layer lists hold pointers
    // into it.
    h = fnvMix (h, (std::uint64_t) reinterpret_cast<std::uintptr_t> (ctx.document.notes.data()));
    h = fnvMix (h, (std::uint64_t) ctx.document.notes.size());
    h = fnvMix (h, duplicateScanHash);

    const auto area = ctx.viewport.getNoteArea();

    for (const float v : { ctx.viewport.getScrollBeat(), ctx.viewport.getScrollRow(), area.getX(), area.getY(),
                           area.getWidth(), area.getHeight(), canvas.noteLayerPointSize() })
        mixFloat (v);

    const auto bounds = canvas.noteLayerBounds();

    for (const int v :
         { ctx.viewport.getKeyWidth(), bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() })
        h = fnvMix (h, (std::uint64_t) (std::int64_t) v);

    for (const auto* list : { &layerUnselected, &layerSelected })
    {
        // The marker separates the two lists; without it, moving the last unselected note to the
        // front of the selected list would leave the same sequence of pointers.
        h = fnvMix (h, 0x5e1ec7ull);

        for (const auto* n : *list)
            h = fnvMix (h, (std::uint64_t) reinterpret_cast<std::uintptr_t> (n));
    }

    for (const int id : ctx.selection.getNoteIds())
        h = fnvMix (h, (std::uint64_t) (std::int64_t) id);

    h = fnvMix (h, (std::uint64_t) (std::int64_t) ctx.selection.getPrimaryId());

    for (const auto* points : { &ctx.selection.getPoints(), &ctx.selection.getSegments() })
    {
        h = fnvMix (h, 0x9011175ull);

        // The note id fills the upper 32 bits and the index the lower: note 5, index 2 gives
        // 0x0000000500000002. The unsigned casts keep a negative index from spilling into the id's
        // half.
        for (const auto& [noteId, index] : *points)
            h = fnvMix (h, (std::uint64_t) (std::uint32_t) noteId << 32 | (std::uint32_t) index);
    }

    const auto& theme = getThemeManager().getCurrentTheme();

    // State that a painter starts to read for this layer has to be added to the key as well;
    // otherwise a kept image goes on showing the old state.
    for (const std::uint64_t v :
         { (std::uint64_t) toStoredToolValue (ctx.tools.currentTool), (std::uint64_t) ctx.tools.cleanUi,
           (std::uint64_t) gesture.isNoteDragRunning(), (std::uint64_t) (std::int64_t) gesture.noteDragPressedNoteId(),
           (std::uint64_t) gesture.isPointDragRunning(), (std::uint64_t) (std::int64_t) gesture.pointDragIndex(),
           (std::uint64_t) (std::int64_t) gesture.hoveredNoteId(),
           (std::uint64_t) (std::int64_t) hover.getPointNoteId(), (std::uint64_t) ctx.playback.isRunning(),
           (std::uint64_t) canvas.noteLayerPointsHidden(), (std::uint64_t) getAppSettings().getChangeCount(),
           (std::uint64_t) theme.note, (std::uint64_t) theme.bg })
        h = fnvMix (h, v);

    // The Equation window's preview is drawn in the layer
    h = fnvMix (h, canvas.noteLayerEquationPreviewGeneration());

    // Setting the lowest bit keeps a real key apart from the 0 that drawNotes passes.
    return h | 1u;
}

//==============================================================================
void RollNoteLayer::drawNoteBaselines (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float alpha = getThemeManager().isLightTheme() ? 0.12f : 0.65f;

    g.setColour (juce::Colour (0xff334155).withAlpha (alpha));

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted || note.pitchPoints.empty())
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = (float) note.length * ppb;

        if (! std::isfinite (x) || ! std::isfinite (w) || x + w < area.getX() || x > area.getRight())
            continue;

        // Cutting to a whole pixel keeps the line one pixel high and sharp.
        const float y = std::trunc (ctx.viewport.pitchToY (note.exactPitch()) + rowH / 2.0f);
        const float gx = x + w * (float) note.pitchPoints.front().t;
        const float end = x + w - gx;
        // Distances run from gx, the first curve point. With gx at 100 and the area starting at
        // 130, the first dash begins 24 px along, at 124. Starting on a multiple of 8 keeps the
        // dashes fixed to the note while the view scrolls, and skips those left of the area.
        const float stop = std::min (area.getRight() - gx, end);

        // 4 px dashes every 8 px, anchored at the first point; the last dash is cut at the note's end
        for (float d = std::max (0.0f, std::floor ((area.getX() - gx) / 8.0f) * 8.0f); d < stop; d += 8.0f)
        {
            const float len = std::min (4.0f, end - d);

            if (len > 0.0f)
                g.fillRect (gx + d, y, len, 1.0f);
        }
    }
}

// Draws the pitch curve as it runs without its LFOs, over the span of each LFO, as a faint guide
// to what the LFO swings around. The curve is evaluated from the pitch points alone.
void RollNoteLayer::drawLfoBaseCurves (juce::Graphics& g)
{
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float width = (float) canvas.noteLayerBounds().getWidth();
    const auto& theme = getThemeManager().getCurrentTheme();
    auto& path = scratchPath();

    for (const auto& note : ctx.document.notes)
    {
        if (note.lfos.empty())
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = (float) note.length * ppb;
        const double base = note.exactPitch();
        const float cy = ctx.viewport.pitchToY (base) + rowH / 2.0f;

        for (const auto& lfo : note.lfos)
        {
            const float xs = x + w * (float) lfo.t0;
            const float xe = x + w * (float) lfo.t1;

            if (! std::isfinite (xs) || ! std::isfinite (xe) || xe < -50.0f || xs > width + 50.0f)
                continue;

            // One segment per two pixels: a span of 300 px takes 150. The limits give a tiny span
            // at least two segments and stop extreme zoom from building a huge path.
            const int n = std::clamp ((int) std::floor ((xe - xs) * 0.5f), 2, 20000);
            path.clear();

            for (int j = 0; j <= n; ++j)
            {
                const double t = lfo.t0 + (lfo.t1 - lfo.t0) * (double) j / (double) n;
                const float px = xs + (xe - xs) * (float) j / (float) n;
                const float py = cy + ctx.viewport.pitchSpanToHeight (base, evalPitchCurve (note.pitchPoints, t));

                if (j == 0)
                    path.startNewSubPath (px, py);
                else
                    path.lineTo (px, py);
            }

            const auto colour = juce::Colour (note.customColours ? note.colourTop : theme.note);
            // The factors multiply: a ghosted note of full opacity ends at 0.09 of its colour's
            // alpha, any other at 0.3.
            g.setColour (colour.withMultipliedAlpha ((note.ghosted ? 0.3f : 1.0f) * note.opacity * 0.3f));
            g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }
}

void RollNoteLayer::collectVisibleNotes (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    layerUnselected.clear();
    layerSelected.clear();

    const auto clip = g.getClipBounds();
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const bool hideAttached = painter.getPaintSettings().hideAttachedNotes;
    // The 24 px margin on each side catches notes whose body lies just outside the clip but whose
    // surrounding drawing may reach into it.
    const float clipLeft = (float) clip.getX() - 24.0f;
    const float clipRight = clipLeft + std::max (0.0f, (float) clip.getWidth() + 48.0f);

    for (const auto& note : ctx.document.notes)
    {
        const float x = ctx.viewport.beatToX (note.start);
        const float w = (float) note.length * ppb;

        if (! (x + w >= area.getX() && x <= area.getRight() && x + w >= clipLeft && x <= clipRight))
            continue;

        // A note with a curve or an LFO may leave its row by any distance, so it is tested against
        // the full height of the clip.
        float top = (float) clip.getY() - 24.0f;
        float bottom = top + std::max (0.0f, (float) clip.getHeight() + 48.0f);

        if (note.pitchPoints.empty() && note.lfos.empty())
        {
            // A plain note stays on its row: narrow the band to it
            const float y = ctx.viewport.pitchToY (note.exactPitch());

            if (top > y + 8.0f * rowH || bottom < y - 8.0f * rowH)
                continue;

            // The band runs from 8 rows above the row to 8 below it, plus the margin: with rows of
            // 20 px and y at 400 it covers 216 to 604.
            top = y - 8.0f * rowH - 24.0f;
            bottom = y + 9.0f * rowH + 24.0f;
        }

        const int left = toIntClamped (std::floor (x - 24.0f));
        const int right = toIntClamped (std::ceil (x - 24.0f + w + 48.0f));
        const int itop = toIntClamped (std::floor (top));
        const int ibottom = toIntClamped (std::ceil (bottom));

        // The clip can consist of several rectangles, so a note inside their common bounds may
        // still touch none of them.
        if (right <= left || ibottom <= itop
            || ! g.clipRegionIntersects (juce::Rectangle<int>::leftTopRightBottom (left, itop, right, ibottom)))
            continue;

        if (note.attachedTo > 0 && hideAttached)
            continue;

        (ctx.selection.isNoteSelected (note.id) ? layerSelected : layerUnselected).push_back (&note);
    }

    // A stable sort leaves notes that compare equal in document order, which the index tie-break
    // in stacksAbove counts on.
    std::stable_sort (layerUnselected.begin(), layerUnselected.end(), comparePaintOrder);
    std::stable_sort (layerSelected.begin(), layerSelected.end(), comparePaintOrder);
}

void RollNoteLayer::paintNoteList (juce::Graphics& g, const std::vector<const NoteData*>& list, bool selected,
                                   bool lfoPreview)
{
    for (const auto* note : list)
    {
        if (lfoPreview)
        {
            const auto& previews = canvas.noteLayerLfoPreviews();

            if (const auto it = previews.find (note->id); it != previews.end())
            {
                // The preview is put on a copy, so the document keeps its own curve and LFOs.
                NoteData copy = *note;

                // An LFO needs a curve to ride on: a note with fewer than two points gets a flat
                // one across its whole length, at its single point's value or at 0.
                if (copy.pitchPoints.size() < 2)
                {
                    const double v = copy.pitchPoints.empty() ? 0.0 : copy.pitchPoints.front().value;
                    copy.pitchPoints = { CurvePoint (0.0, v), CurvePoint (1.0, v) };
                }

                copy.lfos.insert (copy.lfos.end(), it->second.begin(), it->second.end());
                painter.drawNote (g, copy, selected);
                continue;
            }
        }

        painter.drawNote (g, *note, selected);
    }
}

void RollNoteLayer::drawDuplicateMarks (juce::Graphics& g, const std::vector<const NoteData*>& list)
{
    for (const auto* note : list)
    {
        // Hidden takes precedence over covering when the mark is chosen.
        const bool covered = hiddenDuplicateIds.count (note->id) != 0;

        if (! covered && coveringDuplicateIds.count (note->id) == 0)
            continue;

        if (! painter.drawDuplicateMarkFromSprite (*note, covered))
        {
            // Reached when no sprite could be used; the pictures are told before the mark is
            // painted by hand.
            pictures.notePaintedDirectly();
            painter.drawDuplicateMark (g, *note, covered);
        }
    }
}

void RollNoteLayer::drawSoloNotes (juce::Graphics& g, const std::vector<const NoteData*>& soloList)
{
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const juce::Colour gold (0xfffacc15);

    for (const auto* note : soloList)
    {
        const float x = ctx.viewport.beatToX (note->start);
        const float w = (float) note->length * ppb;
        const float y = ctx.viewport.pitchToY (note->exactPitch());

        // The glow is built from the outside in: it grows by 12, 9, 6 and 3 px with alphas of
        // 0.08, 0.12, 0.16 and 0.20. The shapes overlap, so it is strongest next to the note,
        // which is then drawn over it.
        for (int n = 4; n >= 1; --n)
        {
            const float grow = 3.0f * (float) n;
            g.setColour (gold.withAlpha (0.08f + 0.04f * (float) (4 - n)));
            g.fillRoundedRectangle (x - grow, y - grow, w + 2.0f * grow, rowH + 2.0f * grow, grow + 4.0f);
        }

        painter.drawNote (g, *note, ctx.selection.isNoteSelected (note->id));
        g.setColour (gold.withAlpha (0.9f));
        g.drawRoundedRectangle (x - 1.0f, y - 1.0f, w + 2.0f, rowH + 2.0f, 4.0f, 1.5f);
    }
}

void RollNoteLayer::drawChopRanges (juce::Graphics& g)
{
    const float rowH = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    auto& path = scratchPath();
    // The dashed outline needs a scratch path of its own, because the curve it is made from is
    // still being read.
    auto& dashed = scratchPath (1);
    const float dashes[] = { 4.0f, 3.0f };

    for (const auto& note : ctx.document.notes)
    {
        if (! note.hasChop || note.pitchPoints.empty())
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = (float) note.length * ppb;
        const double r0 = note.chop->rangeStart;
        const double r1 = note.chop->rangeEnd;
        const float span = (float) (r1 - r0) * w;

        // A value that is not finite has to be dropped before the segment count is cast to int.
        if (! std::isfinite (span) || ! std::isfinite (x))
            continue;

        // One segment per four pixels, at least 16: a span of 400 px takes 100, one of 40 px takes
        // 16.
        const int n = std::clamp ((int) std::floor (span * 0.25f), 16, 20000);
        const double base = note.exactPitch();
        const float cy = ctx.viewport.pitchToY (base) + rowH / 2.0f;
        path.clear();

        for (int i = 0; i <= n; ++i)
        {
            const double v = evalPitchCurve (note.pitchPoints, r0 + (r1 - r0) * (double) i / (double) n);
            // With folded rows, equal pitch steps need not be equal heights, so the offset is the
            // difference of two mapped positions. Otherwise it is a plain product: 2 semitones up
            // at 20 px per row gives -40, as y grows downwards.
            const float d = ctx.viewport.hasFoldedRows()
                                ? ctx.viewport.pitchToY (base + v) - ctx.viewport.pitchToY (base)
                                : (float) -v * rowH;
            const float px = x + w * (float) r0 + span * (float) i / (float) n;

            if (i == 0)
                path.startNewSubPath (px, cy + d);
            else
                path.lineTo (px, cy + d);
        }

        dashed.clear();
        // createDashedStroke produces the outline of the dashes, so the result is filled rather
        // than stroked.
        juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (dashed, path, dashes, 2);
        g.setColour (juce::Colour (0x40fbbf24));
        g.fillPath (dashed);
    }
}

} // namespace velmora::ui
