/*
 * Turns the scan picture on show into notes in the store. startHeatmapConversion copies the
 * snapshot's grid into a HeatmapJob and returns; the job's callback later hands the notes to
 * onExtractedNotesReady, which adds them as one batch and selects them. extractStatusText carries
 * the progress wording, set by the first method and emptied by the second.
 */
#include "ui/roll/scan/RollScan.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RecordedCurveCleanup.h"

#include <cmath>
#include <set>

// The heatmap method of the scan panel's CONVERT page: it reads pitches straight from the active layer's
// spectrogram and puts its notes into the store directly (undo reverts them).

namespace velmora::ui
{

void RollScan::startHeatmapConversion()
{
    // The same command starts and cancels: while a job runs, a press asks it to stop and starts
    // nothing new.
    if (heatmapJob != nullptr && heatmapJob->isRunning())
    {
        heatmapJob->cancel();
        extractStatusText = "Cancelling...";
        context.services.repaintCanvas();
        return;
    }

    // The picture on show is what converts: the latest rendered snapshot, else the current one
    auto snapshot = activeScanAnalyser != nullptr ? activeScanAnalyser->getRenderedSnapshot() : nullptr;

    if (snapshot == nullptr)
        snapshot = activeSnapshot();

    if (snapshot == nullptr || ! velmora::engine::spectral::snapshotGridComplete (*snapshot)
        || snapshot->rows != velmora::engine::spectral::SpectralAnalysisSnapshot::rowCount)
    {
        extractStatusText = "Scan a file first.";
        context.services.repaintCanvas();
        return;
    }

    if (heatmapJob == nullptr)
        heatmapJob = std::make_unique<velmora::engine::heatmap::HeatmapJob>();

    const int frames = snapshot->frameCount;
    // The job gets its own copies, so it does not lean on the snapshot staying alive. The cast
    // comes before the multiplication, so a long scan cannot overflow int.
    std::vector<float> magnitudes (snapshot->magnitudes.begin(),
                                   snapshot->magnitudes.begin() + (std::ptrdiff_t) frames * snapshot->rows);
    std::vector<float> loudness;

    // With fewer levels than frames, loudness stays empty instead of covering part of the scan.
    if (snapshot->columnLevels.size() >= (size_t) frames)
        loudness.assign (snapshot->columnLevels.begin(), snapshot->columnLevels.begin() + frames);

    extractStatusText = "Heatmap: converting...";
    // The callback may come after this object is gone; the weak reference then turns it into a
    // no-op.
    const juce::WeakReference<RollScan> safe (this);
    heatmapJob->start (std::move (magnitudes), std::move (loudness), frames, snapshot->firstFrameStartBeat,
                       snapshot->lastFrameEndBeat, snapshot->tempo, heatmapSettings,
                       [safe] (std::vector<NoteData> notes)
                       {
                           if (auto* scan = safe.get())
                               scan->onExtractedNotesReady (std::move (notes));
                       });
    context.services.repaintCanvas();
}

void RollScan::onExtractedNotesReady (std::vector<NoteData> notes)
{
    extractStatusText = {};

    if (notes.empty())
    {
        context.services.repaintCanvas();
        return;
    }

    auto* store = context.document.getStore();

    if (store == nullptr)
        return;

    // One undo step for the whole delivery; each pitch curve cleaned as a voice take's is, without its LFOs
    store->pushUndoState();
    auto& selection = context.selection;
    selection.clearNotes();
    std::set<int> added;

    {
        // The inner scope closes the batch before the selection is set and the document syncs from
        // the store.
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : notes)
        {
            const int id = store->addNote (note);

            // A negative id means no note was added, so there is nothing to clean or select.
            if (id < 0)
                continue;

            cleanNoteCurve (*store, id, true, false);
            added.insert (id);
        }
    }

    selection.setNoteIds (std::move (added));
    context.document.syncNotesFromStore();
    context.services.repaintCanvas();
    const int count = (int) notes.size();
    context.services.showToast (juce::String (count) + " notes extracted", "Cleaned like a voice take - undo to revert",
                                0.0f);
}

} // namespace velmora::ui
