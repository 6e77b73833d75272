/*
 * Edits the pitch curves of chosen notes and removes notes that cover one another. The two plain
 * removals give RollNoteCommands::editEachNote a filter and an edit to run; the other operations
 * drive the store themselves. Those push the undo state just before their first write, write
 * inside a ScopedBatch and then sync the working copy from the store. Because that sync comes
 * after the loops, a loop over ids keeps reading the working notes as they were when the operation
 * began.
 */
#include "ui/roll/expression/PitchCurveCleanup.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/view/RollKeyScale.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String noteCount (int n) { return juce::String (n) + (n == 1 ? " note" : " notes"); }

/** Whole semitones, halves away from zero. */
int roundHalfAway (double v) noexcept { return (int) (v < 0.0 ? -std::floor (-v + 0.5) : std::floor (v + 0.5)); }

/** True when a is covered by b: same start and length within 1/32 beat, and the same pitch within 0.35 semitone at
    seven beats from a's start to its end (both included), each read on b at that beat clamped into b's span.
*/
bool liesUnder (const NoteData& a, const NoteData& b)
{
    constexpr double tolerance = 1.0 / 32.0;

    // Start and length are tested apart: notes at 0..1 and 0.02..1.02 differ by 0.02 in start,
    // under 0.03125, and pass on to the pitch test.
    if (std::abs (a.start - b.start) > tolerance || std::abs (a.length - b.length) > tolerance)
        return false;

    for (int i = 0; i < 7; ++i)
    {
        // Dividing by 6 puts the first of the seven readings on a's start and the last on its end.
        const double beat = a.start + a.length * (double) i / 6.0;
        // With the starts up to 1/32 beat apart, a reading can fall just outside b. For b at
        // 0.02..1.02 the reading at beat 0 is taken at 0.02 instead.
        const double onB = std::clamp (beat, b.start, b.start + b.length);
        const double pa = a.exactPitch() + a.pitchOffsetAt (beat);
        const double pb = b.exactPitch() + b.pitchOffsetAt (onB);

        if (std::abs (pa - pb) > 0.35)
            return false;
    }

    return true;
}
} // namespace

int PitchCurveCleanup::removePitchPoints (const RollContext& ctx, const std::vector<int>& ids)
{
    // The filter leaves out notes with neither points nor pitch LFOs, so a selection of flat notes
    // ends in the "No pitch points" message.
    const int n = RollNoteCommands::editEachNote (
        ctx, ids, [] (const NoteData& note) { return ! note.pitchPoints.empty() || ! note.lfos.empty(); },
        [] (NoteData& live)
        {
            CurvePoints::applyLfoOffsets (live.pitchPoints, live.lfos, -1.0);
            live.lfos.clear();
            live.pitchPoints.clear();
            live.refitPitchLfos();
            return true;
        });

    ctx.services.showStatusMessage (n == 0 ? juce::String ("No pitch points to remove") : "Flattened " + noteCount (n),
                                    4000);
    return n;
}

int PitchCurveCleanup::deleteNoteLfos (const RollContext& ctx, const std::vector<int>& ids)
{
    const int n = RollNoteCommands::editEachNote (
        ctx, ids, [] (const NoteData& note) { return ! note.lfos.empty() || ! note.exprLfos.empty(); },
        [] (NoteData& live)
        {
            // The factor -1 takes the LFO offsets back out of the points, so the curve underneath
            // stays. It has to run before lfos is cleared, since the list says what to subtract; a
            // point at 0.3 that includes an offset of 0.1 returns to 0.2.
            CurvePoints::applyLfoOffsets (live.pitchPoints, live.lfos, -1.0);
            live.lfos.clear();
            live.exprLfos.clear();
            return true;
        });

    ctx.services.showStatusMessage (
        n == 0 ? juce::String ("No LFOs on these notes") : "Deleted LFOs from " + noteCount (n), 4000);
    return n;
}

int PitchCurveCleanup::polishNotes (const RollContext& ctx, const std::vector<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    // A polish that changes nothing takes no undo step
    int polished = 0;

    for (const int id : ids)
    {
        const auto* working = ctx.document.findWorkingNote (id);

        if (working == nullptr)
            continue;

        // The polish runs on a copy, so a note it leaves unchanged reaches neither the store nor
        // the undo history.
        NoteData copy = *working;
        PolishSettings settings;
        settings.step = ctx.keyScale.getEdoStepSemitones();
        // The grid offset is asked for per note, because it depends on the note's own pitch
        // including its micro part.
        settings.offset = ctx.keyScale.getEdoReferenceOffset (copy.pitch + copy.micro);

        if (! polishPitchCurve (copy, 0.25, settings))
            continue;

        // Only the first changed note pushes the undo state, and does so before its write; later
        // notes fall under the same step.
        if (polished == 0)
            store->pushUndoState();

        {
            const NoteSequence::ScopedBatch batch (*store);
            NoteEdits::setPitchPoints (*store, id, copy.pitchPoints);
            // The stored LFOs are emptied first, because the loop below adds the whole list from
            // the copy and would otherwise double those that survived the polish.
            NoteEdits::setPitchLfos (*store, id, {});

            // The LFOs the polish left (or made) go back on the settled curve
            for (const auto& lfo : copy.lfos)
                NoteEdits::addPitchLfo (*store, id, lfo);
        }

        // Runs after the batch has ended, when the new points and the full LFO list are both in
        // the store.
        NoteEdits::refreshPitchLfos (*store, id);
        ++polished;
    }

    ctx.document.syncNotesFromStore();

    if (polished == 0)
        ctx.services.showStatusMessage (
            ids.size() == 1 ? "Nothing to polish on this note" : "Nothing to polish on these notes", 4000);
    else if (ids.size() == 1)
        ctx.services.showStatusMessage ("Polished: clean levels, easy glides", 4000);
    else
        ctx.services.showStatusMessage ("Polished " + juce::String (polished) + " of " + juce::String ((int) ids.size())
                                            + " notes: clean levels, easy glides",
                                        4000);

    return polished;
}

int PitchCurveCleanup::captureVibrato (const RollContext& ctx, const std::vector<int>& ids, int clickedNoteId)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    // Nothing captured takes no undo step; the clicked note's search says why nothing was found
    int total = 0, notesWithCapture = 0;
    // Stays at its default values unless clickedNoteId is among ids and has a working note; only
    // the single-note failure message reads it.
    LfoDetectStats clickedStats;

    for (const int id : ids)
    {
        const auto* working = ctx.document.findWorkingNote (id);

        if (working == nullptr)
            continue;

        NoteData copy = *working;
        LfoDetectStats stats;
        const int count = detectPitchLfos (copy, LfoDetectParams::gentle(), &stats);

        // Kept before the count is tested, because the statistics matter most when nothing was
        // captured.
        if (id == clickedNoteId)
            clickedStats = stats;

        if (count <= 0)
            continue;

        // count is positive here, so total is 0 only for the first note with a capture and the
        // undo state is pushed once.
        if (total == 0)
            store->pushUndoState();

        {
            const NoteSequence::ScopedBatch batch (*store);
            NoteEdits::setPitchPoints (*store, id, copy.pitchPoints);

            for (const auto& lfo : copy.lfos)
                NoteEdits::addPitchLfo (*store, id, lfo);
        }

        total += count;
        ++notesWithCapture;
    }

    if (total > 0)
    {
        ctx.document.syncNotesFromStore();
        auto message = juce::String (total) + (total == 1 ? " LFO captured" : " LFOs captured");

        if (ids.size() > 1)
            message << " on " << notesWithCapture << " of " << (int) ids.size() << " notes";

        ctx.services.showStatusMessage (message, 4000);
    }
    else if (ids.size() > 1)
    {
        ctx.services.showStatusMessage ("No capture: no steady vibrato found on the selected notes", 6000);
    }
    else
    {
        // The tests run from the earliest obstacle to the latest: too few swings, no candidate
        // run, no usable fit, then a fit that is too far off. Reordering them would change the
        // reason shown, since a note with few swings can have no candidates either.
        const auto& r = clickedStats;
        juce::String message;

        if (r.swings < 7)
            message = "No capture: only " + juce::String ((int) r.swings) + " swings detected";
        else if (r.candidates == 0 && r.irregularRuns > 0)
            message = "No capture: wobble too irregular (period spread)";
        else if (r.candidates == 0)
            message = "No capture: longest steady run " + juce::String (r.longestRun / 2) + " cycles (need 3)";
        else if (r.bestFitError < 0.0)
            message = "No capture: no steady vibrato found";
        else
            message = "No capture: fit off by " + juce::String (juce::roundToInt (r.bestFitError * 100.0))
                      + " cents (allowed " + juce::String (juce::roundToInt (r.allowedFitError * 100.0)) + ")";

        ctx.services.showStatusMessage (message, 6000);
    }

    ctx.services.repaintCanvas();
    return total;
}

int PitchCurveCleanup::convertToStandardMidi (const RollContext& ctx, const std::vector<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    // Full copies are kept because each source is removed from the store before its replacement
    // notes are built from it.
    std::vector<NoteData> sources;

    for (const auto& n : store->copyNotes())
        if (std::find (ids.begin(), ids.end(), n.id) != ids.end() && ! n.pitchPoints.empty())
            sources.push_back (n);

    // Without a bent note among them there is nothing to convert and no undo step
    if (sources.empty())
        return 0;

    store->pushUndoState();
    auto& selection = ctx.selection;
    // Cleared up front so that only the new plain notes end up selected and the first of them can
    // become the primary.
    selection.clearNotes();
    selection.clearPrimary();
    int added = 0;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& source : sources)
        {
            store->removeNoteById (source.id);
            // The lower limit is 1 because MIDI reads a note-on with velocity 0 as a note-off.
            const int velocity = juce::jlimit (1, 127, source.velocity);
            const double s = source.start, e = source.start + source.length;
            std::vector<std::pair<double, int>> samples;

            // The bend is rounded to whole semitones before it is added, then the sum is held in
            // the MIDI range: pitch 60 with a bend of 2.6 gives 63, and 126 with 3.2 gives 127.
            auto pitchAt = [&source] (double beat)
            { return juce::jlimit (0, 127, source.pitch + roundHalfAway (source.pitchOffsetAt (beat))); };

            for (int i = 0;; ++i)
            {
                // Each time is computed from the index rather than by repeated addition, so
                // rounding errors do not build up over a long note.
                const double t = s + 0.05 * i;

                if (t >= e)
                    break;

                samples.emplace_back (t, pitchAt (t));
            }

            // The closing sample sits at the note's end but reads the pitch 0.001 beat earlier,
            // where the note still sounds.
            samples.emplace_back (e, pitchAt (e - 0.001));

            if (samples.size() < 2)
                continue;

            double runStart = samples.front().first;
            int runPitch = samples.front().second;

            // Neighbouring samples of equal pitch merge into one run, written when the pitch
            // changes or the samples end. For a note of pitch 60 at 0..0.2 that jumps up a
            // semitone at 0.12, the samples read 60, 60, 60, 61, 61; this writes 60 at 0..0.15 and
            // 61 at 0.15..0.2.
            for (size_t i = 1; i < samples.size(); ++i)
            {
                // The closing sample must end the open run even when its pitch is the same, or the
                // tail of the note would be lost.
                const bool last = i + 1 == samples.size();

                if (samples[i].second == runPitch && ! last)
                    continue;

                // Drops slivers. If a note of length 0.205 changes pitch at the 0.2 sample, the
                // remaining 0.005 beat gets no note.
                if (samples[i].first - runStart > 0.01)
                {
                    NoteData plain;
                    plain.pitch = runPitch;
                    plain.start = runStart;
                    plain.length = samples[i].first - runStart;
                    plain.velocity = velocity;
                    plain.customColours = source.customColours;
                    plain.colourTop = source.colourTop;
                    plain.colourBottom = source.colourBottom;
                    plain.colourStops = source.colourStops;
                    plain.channel = source.channel;
                    plain.vc = source.vc;

                    // Only a positive id counts as added; the first such note becomes the primary.
                    if (const int id = store->addNote (plain); id > 0)
                    {
                        selection.selectNote (id);

                        if (! selection.hasPrimary())
                            selection.setPrimaryId (id);

                        ++added;
                    }
                }

                if (! last)
                {
                    runStart = samples[i].first;
                    runPitch = samples[i].second;
                }
            }
        }
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return added;
}

int PitchCurveCleanup::removeDuplicateNotes (const RollContext& ctx, const std::vector<int>& scope)
{
    auto* store = ctx.document.getStore();
    // hidden narrows down the candidates, and liesUnder then decides with its own tolerances.
    // covering is needed for the call but not read afterwards.
    std::set<int> hidden, covering;
    RollNoteLayer::findDuplicates (ctx.document.notes, ctx.selection, hidden, covering);
    std::set<int> doomed;

    for (const auto& a : ctx.document.notes)
    {
        if (hidden.count (a.id) == 0 || doomed.count (a.id) != 0)
            continue;

        // The scope limits which note is tested as the covered one; the note it is compared with
        // may come from outside it.
        if (! scope.empty() && std::find (scope.begin(), scope.end(), a.id) == scope.end())
            continue;

        for (const auto& b : ctx.document.notes)
        {
            // Skipping doomed partners keeps one note of every matching set. With three equal
            // audible notes 1, 2 and 3, all hidden, 1 goes because of 2 and 2 because of 3, while
            // 3 finds no partner left and stays.
            if (b.id == a.id || doomed.count (b.id) != 0 || ! liesUnder (a, b))
                continue;

            // Of a pair the ghost goes before the audible note; otherwise the covered one goes
            doomed.insert (b.ghosted && ! a.ghosted ? b.id : a.id);
            break;
        }
    }

    const int n = (int) doomed.size();

    if (store != nullptr && n > 0)
    {
        store->pushUndoState();
        // Called while the doomed notes are still in the store; the removal follows.
        ctx.services.spawnDeletePops (std::vector<int> (doomed.begin(), doomed.end()));

        {
            const NoteSequence::ScopedBatch batch (*store);

            for (const int id : doomed)
                store->removeNoteById (id);
        }

        // The selection drops the ids as well, so that it does not go on naming removed notes.
        for (const int id : doomed)
            ctx.selection.forgetNote (id);

        ctx.document.syncNotesFromStore();
    }

    ctx.services.showStatusMessage (n == 0 ? juce::String ("No duplicates to remove")
                                           : "Removed " + juce::String (n)
                                                 + (n == 1 ? " duplicate note" : " duplicate notes"),
                                    4000);
    ctx.services.repaintCanvas();
    return n;
}

} // namespace velmora::ui
