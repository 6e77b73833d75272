/*
 * Carries the window's LFO, or the last applied one, to further spans and notes, and finds the
 * spans to open the window on. One cycles-per-beat rate, taken from the main span, sets the cycle
 * count wherever speeds are matched; a rate of 0 leaves the template's count alone. The preview
 * and the real write for other notes share lfosForOtherNote, so both follow the same span and
 * overlap rules. The preview reads the working copy and fills a map, while applying goes to the
 * store.
 */
#include "ui/roll/lfo/RollPitchLfoBinding.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/tools/LFODialog.h"

#include <algorithm>
#include <cmath>

// The spans and notes beyond the main span: further marked spans of the edited note and the other selected notes

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double RollPitchLfoBinding::matchedCycles (double cycles, int speedAnchor) noexcept
{
    // With both locks, 2.4 cycles become 2 and 0.3 becomes 1 instead of 0. Otherwise fractions
    // stay and just the range is limited, so 0.04 becomes 0.1.
    if (speedAnchor == (int) LfoSpeedAnchor::both)
        return std::max (1.0, std::round (cycles));

    return std::clamp (cycles, 0.1, 1000.0);
}

double RollPitchLfoBinding::matchedLfoRate() const
{
    const auto* window = windows.lfoDialog.get();

    if (window == nullptr || ! isOpenOnPitch() || ! window->isSameSpeed())
        return 0.0;

    const auto* note = ctx.document.findWorkingNote (windows.lfoDialogNoteId);

    if (note == nullptr)
        return 0.0;

    // A span of 0.25 to 0.75 on an 8-beat note is 4 beats, so 6 cycles give 1.5 per beat. A span
    // of nearly no length gives 0, not a division by zero, and callers take 0 as not matching.
    const double beats = (lfoSpanView[1] - lfoSpanView[0]) * note->length;
    return beats > 1.0e-6 ? window->getSettings().cycles / beats : 0.0;
}

void RollPitchLfoBinding::refreshLfoSlotSpans (const NoteData& note)
{
    const auto placed = std::min (note.lfos.size(), lfoSlots.size());
    // The placed LFOs end the list: with five LFOs and two slots, the first is at index 3. The
    // smaller size above keeps this from wrapping.
    const auto first = note.lfos.size() - placed;

    for (std::size_t i = 0; i < placed; ++i)
    {
        const auto& lfo = note.lfos[first + i];

        // An LFO that has lost its anchors says nothing about its span, so the span keeps its last
        // indices.
        if (! (lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1))
            continue;

        // The slot names the table entry and can differ from i: if span 2 was left out for
        // overlap, the slots are 0, 1, 3 and the third placed LFO updates entry 3.
        if (const int slot = lfoSlots[i]; slot == 0)
        {
            lfoSpanStart = lfo.ai0;
            lfoSpanEnd = lfo.ai1;
        }
        else if (slot > 0 && slot < (int) lfoSpanTable.size())
        {
            lfoSpanTable[(size_t) slot] = { lfo.ai0, lfo.ai1 };
        }
    }

    // Entry 0 repeats the main span, so it has to follow when that moves.
    if (! lfoSpanTable.empty() && lfoSpanStart >= 0)
        lfoSpanTable.front() = { lfoSpanStart, lfoSpanEnd };
}

std::vector<NoteLfo> RollPitchLfoBinding::lfosForOtherNote (const NoteData& note, const NoteLfo& lfoTemplate,
                                                            double rate) const
{
    std::vector<NoteLfo> result;
    const int count = (int) note.pitchPoints.size();

    // Two points are the least a span can have; callers give a flat note its end points
    // beforehand.
    if (count < 2)
        return result;

    // One span per run of marked segments, else the selected points first to last, else the whole curve
    const auto& selection = ctx.selection;
    auto spans = RollHeaderMetrics::collectIdRuns (selection.getSegments(), note.id);

    if (spans.empty())
    {
        std::vector<int> picked;

        for (const auto& [id, index] : selection.getPoints())
            if (id == note.id)
                picked.push_back (index);

        std::sort (picked.begin(), picked.end());

        // Picked points 4, 1 and 3 give the one span 1 to 4, whether or not the points between are
        // selected. A single point is no span, so the whole curve is used.
        if (picked.size() >= 2)
            spans.push_back ({ picked.front(), picked.back() });
        else
            spans.push_back ({ 0, count - 1 });
    }

    for (const auto& [a, b] : spans)
    {
        if (! (a >= 0 && a < b && b < count))
            continue;

        auto lfo = lfoTemplate;
        lfo.t0 = note.pitchPoints[(size_t) a].t;
        lfo.t1 = note.pitchPoints[(size_t) b].t;
        lfo.ai0 = a;
        lfo.ai1 = b;
        // The template can be the LFO as anchored on the main span, so these flags and its end
        // offset must not carry over to another curve.
        lfo.xe = lfo.cs = lfo.ce = false;
        lfo.followOffset = 0.0;

        if (rate > 0.0)
            lfo.cycles = matchedCycles ((lfo.t1 - lfo.t0) * note.length * rate, lfo.speedAnchor);

        lfo = anchorLfoToCurve (note.pitchPoints, lfo);

        // LFOs that merely touch do not count as overlapping. An existing LFO is left in place and
        // the new one dropped, unlike on the main span, where the existing one is displaced.
        if (std::none_of (note.lfos.begin(), note.lfos.end(),
                          [&lfo] (const NoteLfo& x) { return lfo.t1 > x.t0 && lfo.t0 < x.t1; }))
            result.push_back (std::move (lfo));
    }

    return result;
}

void RollPitchLfoBinding::previewLfoOnOtherNotes()
{
    lfoOtherPreviews.clear();

    if (! isOpenOnPitch() || lfoOtherNotes.empty())
        return;

    const auto lfoTemplate = lfoFromDialog();
    const double rate = matchedLfoRate();

    for (const int id : lfoOtherNotes)
    {
        const auto* found = ctx.document.findWorkingNote (id);

        if (found == nullptr)
            continue;

        // A note without a curve is shown as it will be: flat points at its two ends
        auto note = *found;

        // Done on a copy, so the working note keeps its missing curve. A lone point lends its
        // value to both ends; with none the value is 0.
        if (note.pitchPoints.size() < 2)
        {
            const double value = note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value;
            note.pitchPoints = { CurvePoint (0.0, value, 0, 0, 0, 0),
                                 CurvePoint (1.0, value, 0, 0, 0, 0, false, true) };
        }

        // Notes that would receive nothing get no entry in the map.
        if (auto lfos = lfosForOtherNote (note, lfoTemplate, rate); ! lfos.empty())
            lfoOtherPreviews[id] = std::move (lfos);
    }
}

int RollPitchLfoBinding::applyLfoToOtherNote (const NoteData& note, const NoteLfo& lfoTemplate, double rate)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    int added = 0;

    // The whole list is worked out from the note as passed in before the first LFO is added. Just
    // the successful adds are counted, because apply() derives the indices to bake from this
    // number.
    for (const auto& lfo : lfosForOtherNote (note, lfoTemplate, rate))
        if (NoteEdits::addPitchLfo (*store, note.id, lfo))
            ++added;

    return added;
}

bool RollPitchLfoBinding::quickLfo()
{
    auto& document = ctx.document;
    auto* store = document.getStore();
    const auto ids = ctx.selection.getNoteIds();

    if (ids.empty() || ! hasLast || store == nullptr)
        return false;

    canvas.lfoTutorialAction ("quicklfo");
    document.syncNotesFromStore();

    auto lfoTemplate = lastLfo;
    // Here 2.5 cycles become 3. Where a rate was remembered, lfosForOtherNote replaces this count
    // by the matched one for each span.
    lfoTemplate.cycles = std::max (1.0, std::round (lfoTemplate.cycles));

    {
        // One undo step and one publish for the whole selection; none when every span was taken already
        auto edit = store->edit();

        // Flat notes get their points in a pass of their own, so the notes read in the next loop
        // already have a curve.
        for (const int id : ids)
            if (const auto note = NoteEdits::findNote (*store, id); note && note->pitchPoints.size() < 2)
                NoteEdits::addPitchStartPoint (*store, id);

        // The live notes: the working copy follows publishes, which wait for the end of the step
        for (const auto& note : store->copyNotes())
            if (ids.count (note.id) > 0)
                applyLfoToOtherNote (note, lfoTemplate, lastLfoRate);

        for (const int id : ids)
            NoteEdits::updateStackGroup (*store, id);

        edit.commit();
    }

    // Runs after the edit's scope has closed, when its result can reach the working copy. True is
    // returned even if every span was taken and nothing was added.
    document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollPitchLfoBinding::openOnFirstSelectedNote()
{
    auto& document = ctx.document;
    auto& selection = ctx.selection;

    if (! selection.hasNotes() || document.getStore() == nullptr)
        return;

    const int noteId = *selection.getNoteIds().begin();
    document.syncNotesFromStore();
    const auto* note = document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    if (note->pitchPoints.size() < 2)
    {
        NoteEdits::addPitchStartPoint (*document.getStore(), noteId);
        document.syncNotesFromStore();
        // The sync may replace the working notes, so the old pointer must not be used again.
        note = document.findWorkingNote (noteId);
    }

    if (note == nullptr || note->pitchPoints.size() < 2)
        return;

    // The spans: the runs of marked segments (the first is the main span), else the selected points lowest to
    // highest, else the whole curve
    const int last = (int) note->pitchPoints.size() - 1;
    std::vector<std::pair<int, int>> spans;

    // A run reaching past the curve is dropped, not shortened: with last at 4, a run of 2 to 5 is
    // ignored.
    for (const auto& run : RollHeaderMetrics::collectIdRuns (selection.getSegments(), noteId))
        if (run.first >= 0 && run.second <= last)
            spans.push_back (run);

    if (spans.empty())
    {
        std::vector<int> points;

        for (const auto& [id, index] : selection.getPoints())
            if (id == noteId && index >= 0 && index <= last)
                points.push_back (index);

        if (points.size() >= 2)
            spans.push_back (
                { *std::min_element (points.begin(), points.end()), *std::max_element (points.begin(), points.end()) });
        else
            spans.push_back ({ 0, last });
    }

    // The binding copies the pair, so start and end stay valid after the table is moved away. The
    // table has to be set before the window opens, because showLfoDialog takes it at once and
    // keeps it only if entry 0 is this span.
    const auto [start, end] = spans.front();
    setLfoSpanTable (std::move (spans));
    showLfoDialog (noteId, start, end);
}

} // namespace velmora::ui
