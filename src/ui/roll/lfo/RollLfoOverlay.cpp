/*
 * Draws the LFO editing overlay on the canvas and rebuilds the hit boxes that go with it. A paint
 * first empties the rail list and widget boxes in lfoEdit, then draws the pull-up rails, the
 * previews for other notes, and last the bands and widgets of the LFOs in use. A rail is recorded
 * only when it is drawn, so what can be hit matches what is seen. The band also widens the depth
 * line extremes kept in the painter and is drawn before the widgets.
 */
#include "ui/roll/lfo/RollLfoOverlay.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float lfoMinPixelsPerBeat = 8.0f;
const juce::Colour amber { 0xfffbbf24 };

bool finite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

/** x of t (0..1 across the note) and y of a pitch offset in semitones. */
struct NoteFrame
{
    const RollViewport& view;
    const NoteData& note;

    float x (double t) const { return noteScreenX (view, note) + (float) t * noteScreenWidth (view, note); }

    float y (double offset) const { return noteRowCentreY (view, note) + pitchOffsetHeight (view, note, offset); }
};
} // namespace

//==============================================================================
int RollLfoOverlay::canvasWidth() const { return canvas.getLocalBounds().getWidth(); }

int RollLfoOverlay::canvasHeight() const { return canvas.getLocalBounds().getHeight(); }

void RollLfoOverlay::drawLFOEditOverlay (juce::Graphics& g)
{
    // Cleared ahead of the zoom test below, so that a view zoomed far out leaves no stale boxes to
    // hit.
    lfoEdit.pullUpRails.clear();
    lfoEdit.widgets = {};

    // The LFO under the pointer is the one open for editing until the hover marks name LFOs of their own
    const int hoveredNote = lfoEdit.getNoteId(), hoveredIndex = lfoEdit.getIndex();

    // With no LFO open the note id is -1, for which isSpeedCardOpen is false, so leaving the LFO
    // also closes its card here.
    if (! lfoEdit.isSpeedCardOpen (hoveredNote, hoveredIndex))
    {
        lfoEdit.speedCardNoteId = lfoEdit.speedCardIndex = -1;

        if (lfoEdit.isOpen())
            lfoEdit.setSpeedBox ({});
    }

    if (ctx.viewport.getPixelsPerBeat() < lfoMinPixelsPerBeat)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto area = ctx.viewport.getNoteArea().toFloat();
    g.reduceClipRegion (area.toNearestInt());
    noteLayer.applyRevealClip (g); // the notes' reveal while playing hides their LFOs with them

    // Pull-up rails over the stretches a new LFO could cover; none while the LFO or Chop window is open
    if (getAppSettings().getBool ("showLfoGenesis") && lfoEdit.draggedPullUpRail < 0 && ! lfoEdit.isOpen()
        && gesture.curveDrags().lfoSpanDrag.noteId < 0 && windows.lfoDialog == nullptr && windows.chopDialog == nullptr)
    {
        if (ctx.selection.hasSegments())
        {
            std::map<int, std::vector<int>> runs;

            for (const auto& [id, index] : ctx.selection.getSegments())
                runs[id].push_back (index);

            for (auto& [id, indices] : runs)
            {
                const auto* note = ctx.document.findWorkingNote (id);

                if (note == nullptr || note->ghosted)
                    continue;

                std::sort (indices.begin(), indices.end());

                // Joins neighbouring segments into one rail. Segment i runs from point i to i + 1,
                // so segments 1, 2, 3 and 5 give one rail from point 1 to 4 and another from 5 to
                // 6.
                for (size_t k = 0; k < indices.size();)
                {
                    size_t end = k;

                    while (end + 1 < indices.size() && indices[end + 1] == indices[end] + 1)
                        ++end;

                    drawLFOPullUpRail (g, *note, indices[k], indices[end] + 1);
                    k = end + 1;
                }
            }
        }
        else if (const auto* note = ctx.document.findWorkingNote (ctx.selection.getPrimaryId());
                 note != nullptr && ! note->ghosted && ctx.selection.noteCount() < 2 && note->pitchPoints.size() <= 2)
        {
            // Without selected segments, a single note with at most two pitch points gets one
            // rail. No points passes 0 and -1, the whole note; two pass 0 and 1; one passes 0 and
            // 0, an empty stretch that drawLFOPullUpRail rejects.
            drawLFOPullUpRail (g, *note, 0, note->pitchPoints.empty() ? -1 : (int) note->pitchPoints.size() - 1);
        }
    }

    drawLfoOtherPreviews (g);

    // The widgets of the LFOs of the hovered, primary and selected notes; the band and the card for the LFO
    // being dragged or hovered
    const auto& span = gesture.curveDrags().lfoSpanDrag;
    const auto& create = gesture.curveDrags().lfoCreateDrag;
    // A span drag takes precedence over a create drag. The dragged LFO shows its band and widgets
    // even when its note is not selected.
    const int draggedNote = span.noteId >= 0 ? span.noteId : create.noteId;
    const int draggedIndex = span.noteId >= 0 ? span.index : create.index;

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted
            || ! (note.id == hoveredNote || note.id == draggedNote || note.id == ctx.selection.getPrimaryId()
                  || ctx.selection.isNoteSelected (note.id)))
            continue;

        for (int b = 0; b < (int) note.lfos.size(); ++b)
        {
            float hx = 0.0f, hy = 0.0f;
            double ht = 0.0;

            if (! hitTest.lfoRailPeak (ctx.viewport, note, b, hx, hy, ht)
                || hx < (float) ctx.viewport.getKeyWidth() - 1.0f || hx > (float) canvasWidth() || hy < area.getY())
                continue;

            const bool hovered = note.id == hoveredNote && b == hoveredIndex;
            const bool active = hovered || (note.id == draggedNote && b == draggedIndex);

            // An LFO that is neither hovered nor dragged gets no band, and the widgets are told
            // whether one was really drawn, since drawLfoBand can give up.
            const bool bandDrawn = active && drawLfoBand (g, note, b);
            drawLfoWidgets (g, note, b, active, hovered, bandDrawn);
        }
    }
}

void RollLfoOverlay::drawLFOPullUpRail (juce::Graphics& g, const NoteData& note, int firstPoint, int lastPoint)
{
    const auto& points = note.pitchPoints;
    const int n = (int) points.size();
    // An index outside the list falls back to the note's start or end, which is how -1 is read.
    // The negated test below drops empty stretches and NaN alike.
    const double ta = firstPoint >= 0 && firstPoint < n ? points[(size_t) firstPoint].t : 0.0;
    const double tb = lastPoint >= 0 && lastPoint < n ? points[(size_t) lastPoint].t : 1.0;

    if (! (ta < tb))
        return;

    // Stretches that merely touch do not overlap: an LFO over 0..0.5 leaves room for a rail over
    // 0.5..1.
    for (const auto& lfo : note.lfos)
        if (tb > lfo.t0 && ta < lfo.t1)
            return;

    const NoteFrame frame { ctx.viewport, note };
    float top = std::numeric_limits<float>::max();

    // Screen y grows downwards, so the smallest of the 17 samples is the highest point of the
    // curve, which the rail has to clear.
    for (int k = 0; k <= 16; ++k)
        top = std::min (top, frame.y (evalPitchCurve (points, ta + (tb - ta) * k / 16.0)));

    const float rowHeight = ctx.viewport.getRowHeight();
    const float lineWidth = note.lineWidth < 0.0f ? painter.defaultNoteLineWidth : note.lineWidth;
    const float gap =
        points.empty() ? juce::jlimit (10.0f, 18.0f, rowHeight * 0.3f) : std::max (rowHeight * 0.35f, 9.0f);
    const float half =
        points.empty() ? std::max (rowHeight, 0.0f) * 0.5f : std::max (lineWidth, 0.3f) * rowHeight * 0.5f;
    const float xa = frame.x (ta), xb = frame.x (tb);
    // The rail stays at least 16 px above the curve's highest point. Without pitch points and with
    // rows 20 px high, gap and half are both 10, so it sits 20 px up; with rows 8 px high they are
    // 10 and 4, and the 16 applies.
    const float y = top - std::max (half + gap, 16.0f);
    const float canvasLeft = (float) ctx.viewport.getKeyWidth();

    if (! (xb - xa >= 14.0f) || ! std::isfinite (y) || y < ctx.viewport.getNoteArea().getY() || xb < canvasLeft
        || xa > (float) canvasWidth())
        return;

    // hoveredPullUpRail is matched by position in the list, so the index is read before the push,
    // and hovering relies on the rails coming in the same order from paint to paint.
    const int index = (int) lfoEdit.pullUpRails.size();
    lfoEdit.pullUpRails.push_back ({ note.id, firstPoint, lastPoint, { xa, y - 4.0f, xb - xa, 8.0f } });
    const bool hovered = index == lfoEdit.hoveredPullUpRail;

    // The line is cut to the canvas, while the hit box above and the end ticks below use the full
    // extent.
    const float x0 = std::max (canvasLeft, xa), x1 = std::min ((float) canvasWidth(), xb);
    const float thickness = hovered ? 2.2f : 1.4f;

    if (hovered)
    {
        g.setColour (juce::Colour (0x33fbbf24));
        g.drawLine (x0, y, x1, y, 6.0f);
    }

    g.setColour (juce::Colours::black.withAlpha (hovered ? 0.4f : 0.25f));
    g.drawLine (x0, y + 1.0f, x1, y + 1.0f, thickness);

    const auto railColour = amber.withAlpha (hovered ? 0.95f : 0.4f);
    g.setColour (railColour);
    g.drawLine (x0, y, x1, y, thickness);
    g.drawLine (xa + thickness * 0.5f, y, xa + thickness * 0.5f, y + 5.0f, thickness);
    g.drawLine (xb - thickness * 0.5f, y, xb - thickness * 0.5f, y + 5.0f, thickness);
}

bool RollLfoOverlay::drawLfoBand (juce::Graphics& g, const NoteData& note, int index)
{
    const auto& lfo = note.lfos[(size_t) index];
    const NoteFrame frame { ctx.viewport, note };
    juce::Path band;
    std::array<juce::Point<float>, 49> upper, lower;
    bool drawable = true;

    for (int i = 0; i <= 48; ++i)
    {
        const double t = lfo.t0 + (lfo.t1 - lfo.t0) * i / 48.0;
        // The depth envelope runs over the LFO's own span, the pitch curve over the whole note:
        // for an LFO at 0.25..0.75, i = 12 reads the envelope at 0.25 and the pitch at t = 0.375.
        // An empty envelope means full depth.
        const double env = lfo.depthEnv.empty() ? 1.0 : std::clamp (evalPitchCurve (lfo.depthEnv, i / 48.0), 0.0, 1.0);
        const double c = evalPitchCurve (note.pitchPoints, t);
        upper[(size_t) i] = { frame.x (t), frame.y (c + env * lfo.depth) };
        lower[(size_t) i] = { frame.x (t), frame.y (c - env * lfo.depth) };
        drawable = drawable && finite (upper[(size_t) i]) && finite (lower[(size_t) i]);

        if (i == 0)
            band.startNewSubPath (upper[(size_t) i]);
        else
            band.lineTo (upper[(size_t) i]);
    }

    // A single non-finite point gives the band up before anything is painted or recorded in the
    // painter.
    if (! drawable)
        return false;

    for (int i = 48; i >= 0; --i)
        band.lineTo (lower[(size_t) i]);

    band.closeSubPath();
    g.setColour (amber.withAlpha (0.06f));
    g.fillPath (band);

    // The band's outer extreme widens what the ribbon painter recorded for the depth line
    const bool inverted = hitTest.isLfoRailBelow (note, index);
    const std::pair<int, int> key { note.id, index };

    if (inverted)
    {
        float bottom = std::numeric_limits<float>::lowest();
        for (const auto& p : lower)
            bottom = std::max (bottom, p.y);

        auto& stored = painter.lfoDepthLineBottom;
        const auto found = stored.find (key);
        // Keeps the lowest point on screen: with 120 stored, a band reaching down to 125 stores
        // 125, and one ending at 118 leaves 120. The other branch mirrors this with the minimum
        // for a rail above the note.
        stored[key] = found == stored.end() ? bottom : std::max (found->second, bottom);
    }
    else
    {
        float top = std::numeric_limits<float>::max();
        for (const auto& p : upper)
            top = std::min (top, p.y);

        auto& stored = painter.lfoDepthLineTop;
        const auto found = stored.find (key);
        stored[key] = found == stored.end() ? top : std::min (found->second, top);
    }

    // The inner edge, dashed
    const auto& inner = inverted ? upper : lower;
    juce::Path edge;
    edge.startNewSubPath (inner.front());

    for (size_t i = 1; i < inner.size(); ++i)
        edge.lineTo (inner[i]);

    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    juce::PathStrokeType (1.2f).createDashedStroke (dashed, edge, dashes, 2);
    g.setColour (amber.withAlpha (0.3f));
    g.fillPath (dashed);
    return true;
}

void RollLfoOverlay::drawLfoOtherPreviews (juce::Graphics& g)
{
    // The LFOs the open LFO window would give the further notes, faint over their curves
    const auto& previews = pitchLfoBinding.getLfoOtherPreviews();

    for (const auto& [id, lfos] : previews)
    {
        const auto* note = ctx.document.findWorkingNote (id);

        if (note == nullptr || note->ghosted)
            continue;

        const NoteFrame frame { ctx.viewport, *note };

        for (const auto& lfo : lfos)
        {
            juce::Path wave;
            bool started = false;
            constexpr int steps = 96;

            for (int k = 0; k <= steps; ++k)
            {
                const double t = lfo.t0 + (lfo.t1 - lfo.t0) * k / steps;
                const double base = note->pitchPoints.empty() ? 0.0 : evalPitchCurve (note->pitchPoints, t);
                // renderedPoints is read in note time, at the same t as the pitch curve, and its
                // value is added as an offset; a note without pitch points has a base of 0.
                const juce::Point<float> p { frame.x (t), frame.y (base + evalPitchCurve (lfo.renderedPoints, t)) };

                // A non-finite sample is left out, so its neighbours are joined directly, and the
                // path starts at the first finite one.
                if (! finite (p))
                    continue;

                if (! std::exchange (started, true))
                    wave.startNewSubPath (p);
                else
                    wave.lineTo (p);
            }

            g.setColour (amber.withAlpha (0.6f));
            g.strokePath (wave, juce::PathStrokeType (1.6f));
        }
    }
}

} // namespace velmora::ui
