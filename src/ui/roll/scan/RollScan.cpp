/*
 * Manages the scan layers of the piano roll and turns the active layer's audio into preview notes
 * that are inserted on Accept. Adding a layer starts its analysis; an extraction then sends that
 * layer's samples to a job, whose answer comes back through handleExtractionResult, is shaped into
 * previewNotes and is drawn over the roll. An answer counts only if its generation and serial
 * match the current ones, and a preview only while its layer and snapshot are still the active
 * ones. Code that changes the active layer must call refreshActiveAnalyzer, which keeps the cached
 * analyser in step and drops a conversion of the previous layer.
 */
#include "ui/roll/scan/RollScan.h"

#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/extract/ExtractJob.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/scan/PreviewShaping.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using velmora::engine::extract::ExtractionResult;
using velmora::engine::extract::ExtractStatus;

namespace
{
// The toast in addScanLayer spells this number out, so the two have to change together.
constexpr int maxScanLayers = 8;

juce::String secondsText (double seconds) { return juce::String (seconds, 1); }
} // namespace

RollScan::RollScan (const RollContext& rollContext)
    : extractSliders (presetSliders (4))
    , context (rollContext)
{
}

// The job's thread ends here; results still posted find no scan (their callbacks hold a weak reference to it), and
// so do the analysers' change notices
RollScan::~RollScan() = default;

// Values 0 to 3 of a row feed the extraction itself (buildRequest), values 4 to 7 only the shaping
// of its result (reshapeExtractPreview). An index outside 0..4 takes the nearest row.
std::array<float, 8> RollScan::presetSliders (int index) noexcept
{
    static constexpr std::array<std::array<float, 8>, 5> table { {
        { 0.60f, 0.13f, 0.20f, 0.64f, 0.80f, 0.15f, 0.60f, 0.00f }, // VOICE
        { 0.80f, 0.21f, 0.13f, 0.14f, 0.20f, 0.20f, 0.30f, 0.30f }, // BASS
        { 0.70f, 0.08f, 0.10f, 0.64f, 1.00f, 0.10f, 0.80f, 0.00f }, // LEAD
        { 0.80f, 0.00f, 0.00f, 0.36f, 1.00f, 0.00f, 0.00f, 0.00f }, // ALL
        { 0.40f, 0.205f, 0.425f, 0.50f, 1.00f, 0.00f, 0.00f, 0.00f }, // POLYPHONIC
    } };
    return table[(size_t) std::clamp (index, 0, 4)];
}

//==============================================================================
void RollScan::setScanLayerList (velmora::engine::spectral::ScanLayerList* list)
{
    scanLayers = list;
    refreshActiveAnalyzer();
    wireScanLayerCallbacks();
}

// A path that gives no answer is reported to the user; one that is simply not there returns false
// without a word.
bool RollScan::isScannableFile (const juce::File& file) const
{
    const auto reach = pathquery::probeReach (file, pathquery::Kind::isFile);

    if (reach == pathquery::Reach::unknown)
        context.services.showToast (
            "Scan Audio", file.getFileName() + ": " + pathquery::notAnsweringText() + ", so it cannot be scanned",
            0.0f);

    return reach == pathquery::Reach::there;
}

std::shared_ptr<const velmora::engine::spectral::SpectralAnalysisSnapshot> RollScan::activeSnapshot() const
{
    return activeScanAnalyser != nullptr ? activeScanAnalyser->getSnapshot() : nullptr;
}

// Returns true once the layer is in the list, even if its analysis could not start. The order
// matters: the replaced layer goes first so that it frees its place, the analyser gets its
// callback and options next, and the analysis starts last so that it runs with them.
bool RollScan::addScanLayer (const juce::String& path, double tempoBpm, double startOffset, const juce::String& name,
                             int kind, bool replaceActive, bool deleteFileWithLayer, double sourceBpm, int channel,
                             int detail, double sectionStart, double sectionEnd)
{
    const juce::File file (path);

    if (scanLayers == nullptr || path.isEmpty() || ! isScannableFile (file))
        return false;

    // Only a list that was empty before any replacement counts as getting its first layer
    const bool firstLayer = scanLayers->getLayers().empty();

    // Removing before the count lets a full list accept a replacement: 8 layers become 7, and the
    // new one fits.
    if (replaceActive && scanLayers->getActiveId() >= 0)
        scanLayers->removeLayer (scanLayers->getActiveId());

    if ((int) scanLayers->getLayers().size() >= maxScanLayers)
    {
        if (! replaceActive)
            context.services.showToast ("Scan layers are full", "Delete one of the 8 layers, then try again", 0.0f);

        // No layer will own this file, so a file meant to go with its layer is deleted here.
        if (deleteFileWithLayer)
            file.deleteFile();

        return false;
    }

    velmora::engine::spectral::ScanLayer layer;
    layer.id = scanLayers->takeNextId();
    layer.name = name.isNotEmpty() ? name : file.getFileName(); // the file's own name, never split by hand
    layer.kind = kind;
    layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
    layer.sourcePath = path;
    layer.ownsFile = deleteFileWithLayer;
    // The id and the analyser are copied out because the layer is moved into the list two lines
    // below.
    const int id = layer.id;
    auto analyser = layer.analyser;
    scanLayers->appendLayer (std::move (layer));
    scanLayers->selectLayer (id);

    // The scan panel opens on its view page for a first layer
    if (firstLayer)
        getAppSettings().setInt ("scanPanelTab", 1);

    analyser->setColourMap (0);
    wireScanLayerCallbacks();
    analyser->channel = std::clamp (channel, 0, 2);
    analyser->detailChoice = detail;
    // Any tempo that is not above 0 is stored as -1.
    analyser->audioTempo = sourceBpm > 0.0 ? sourceBpm : -1.0;
    analyser->sectionStartSeconds = sectionStart;
    analyser->sectionEndSeconds = sectionEnd;
    refreshActiveAnalyzer();

    try
    {
        analyser->startAnalysis (path, tempoBpm > 0.0 ? tempoBpm : 120.0, startOffset);
    }
    catch (...)
    {
        // A thread that cannot start leaves the layer without a scan; it shows as not analysed
    }

    // The heartbeat follows the analysis to its end (the conversion, the centring and the cap's toast)
    scanStarted = true;

    if (startHeartbeat)
        startHeartbeat();

    context.services.repaintCanvas();
    return true;
}

// The analyser is fetched again even when the id is unchanged; only a change of id goes on to
// discard the conversion. An id of -1 stands for no active layer, so going from none to a first
// layer discards nothing.
void RollScan::refreshActiveAnalyzer()
{
    int id = -1;
    activeScanAnalyser.reset();

    if (scanLayers != nullptr)
    {
        id = scanLayers->getActiveId();

        if (const auto* layer = scanLayers->activeLayer())
            activeScanAnalyser = layer->analyser;
    }

    if (id == activeScanLayerId)
        return;

    if (activeScanLayerId != -1 && hasConversion())
        discardExtraction();

    activeScanLayerId = id;
}

void RollScan::clearScanLayers()
{
    if (hasConversion())
        discardExtraction();

    if (scanLayers != nullptr)
        scanLayers->clear();

    refreshActiveAnalyzer();
    context.services.repaintCanvas();
}

void RollScan::wireScanLayerCallbacks()
{
    if (scanLayers == nullptr)
        return;

    // The callback posts to the message thread and looks the scan up only there, through a weak
    // reference. A notice that arrives after the scan is gone then does nothing.
    const juce::WeakReference<RollScan> safe (this);

    for (const auto& layer : scanLayers->getLayers())
        if (layer.analyser != nullptr)
            layer.analyser->setChangeCallback (
                [safe]
                {
                    juce::MessageManager::callAsync (
                        [safe]
                        {
                            if (auto* scan = safe.get())
                                scan->context.services.repaintCanvas();
                        });
                });
}

void RollScan::detachScanLayerCallbacks()
{
    if (scanLayers == nullptr)
        return;

    for (const auto& layer : scanLayers->getLayers())
        if (layer.analyser != nullptr)
            layer.analyser->setChangeCallback ({});
}

// Waits until the tempo has rested for more than 400 ms before restretching, so a tempo being
// dragged does not restart the work at every step. A change seen at 1000 ms is still held at 1400
// and goes through at the first call after that. Needs to be called repeatedly, since one call
// only notes the change and a later one acts on it.
void RollScan::followProjectTempo (juce::uint32 nowMs)
{
    if (context.rollHost == nullptr || scanLayers == nullptr || scanLayers->getLayers().empty())
        return;

    const double tempo = hostTempo();

    // The comparison is with the last followed tempo, not the last seen one, so a slow drift adds
    // up: from 120.0, a reading of 120.006 is ignored and 120.012 counts as a change.
    if (tempo > 0.0 && std::abs (tempo - followedTempo) > 0.01)
    {
        followedTempo = tempo;
        tempoChangedAtMs = nowMs;
        return;
    }

    if (! tempoChangedAtMs.has_value() || nowMs - *tempoChangedAtMs <= 400)
        return;

    tempoChangedAtMs.reset();

    for (const auto& layer : scanLayers->getLayers())
    {
        const auto& analyser = layer.analyser;

        if (analyser == nullptr || ! layer.visible || analyser->isAnalysing())
            continue;

        // A layer whose snapshot already has this tempo is left alone, as after a change that was
        // taken back within the wait.
        if (const auto snapshot = analyser->getSnapshot();
            snapshot != nullptr && std::abs (snapshot->tempo - followedTempo) > 0.01)
            analyser->restretchToTempo (followedTempo);
    }
}

bool RollScan::swapCompareLayers()
{
    if (scanLayers == nullptr || ! scanLayers->swapCompare())
        return false;

    refreshActiveAnalyzer();
    context.services.repaintCanvas();
    return true;
}

bool RollScan::anyScanLayerBusy() const
{
    if (scanLayers == nullptr)
        return false;

    for (const auto& layer : scanLayers->getLayers())
        if (layer.analyser != nullptr && layer.analyser->isAnalysing())
            return true;

    return false;
}

// Starts the extraction for a scan that has just finished, if the settings ask for it, and returns
// whether one is now running. That can be false even after the start call, for instance when the
// time selection is too short.
bool RollScan::convertFinishedScan()
{
    // The skip flag is used up by this call whatever the other conditions say, so it holds back
    // one conversion at most.
    const bool skipped = std::exchange (scanConvertSkipped, false);

    // The heat-map method inserts its notes itself: only the pitch tracker's preview waits for an Accept
    if (skipped || getAppSettings().getInt ("scanPanelTab") != 4 || extractMethod != 0 || hasConversion()
        || activeScanAnalyser == nullptr)
        return false;

    startOrCancelExtraction (false);
    return extractRunning;
}

void RollScan::stampSpectrogram (int which)
{
    auto& stamp = spectrogramStamps[(size_t) which];

    // Only the first call for an index sets the time; later ones leave it and do not start the
    // heartbeat again.
    if (stamp.has_value())
        return;

    stamp = juce::Time::getMillisecondCounter();

    if (startHeartbeat)
        startHeartbeat();
}

//==============================================================================
double RollScan::hostTempo() const
{
    const auto* host = context.rollHost;
    const double tempo = host != nullptr ? host->transport().getCurrentTempo() : 120.0;
    // Zero or a negative tempo still passes through, so callers that divide by the result have to
    // guard against it, as reshapeExtractPreview does with its lower limit of 20.
    return std::isfinite (tempo) ? tempo : 120.0;
}

int RollScan::hostBendRange() const
{
    const auto* host = context.rollHost;
    return host != nullptr ? host->output().getMpeBendRange() : 48;
}

// Searches outwards up to 6 semitones and tries upwards first, so a tie goes to the higher pitch:
// in C major 61 becomes 62, not 60. With nothing in reach the pitch comes back unchanged.
int RollScan::snapPitch (int pitch) const
{
    const auto& key = context.keyScale;

    for (int i = 0; i <= 6; ++i)
    {
        if (pitch + i <= 127 && key.isPitchInScale (pitch + i))
            return pitch + i;

        if (pitch - i >= 0 && key.isPitchInScale (pitch - i))
            return pitch - i;
    }

    return pitch;
}

double RollScan::snapBeat (double beat) const { return context.snapBeat (beat, false); }

// The playback loop serves as the time selection. When this returns false, start and end are left
// untouched.
bool RollScan::getTimeSelection (double& start, double& end) const
{
    const auto& playback = context.playback;

    // Written as a negated comparison so that a loop bound that is not a number also counts as no
    // selection.
    if (! playback.isLoopOn() || ! (playback.getLoopEnd() > playback.getLoopStart() + 1.0e-6))
        return false;

    start = playback.getLoopStart();
    end = playback.getLoopEnd();
    return true;
}

// Maps sliders 0 to 3 to the extractor's units; the audio range is filled in by
// startOrCancelExtraction. The polyphonic preset, for example, gives a shortest note of 0.205 *
// 390 + 10 = 89.95 ms and a join gap of 0.425 * 300 = 127.5 ms.
velmora::engine::extract::ExtractRequest RollScan::buildRequest() const
{
    velmora::engine::extract::ExtractRequest request;
    auto& s = request.settings;
    const auto slider = [this] (int i) { return (double) std::clamp (extractSliders[(size_t) i], 0.0f, 1.0f); };
    s.backend = polyphonic ? "basic-pitch/1" : "native-yin/1";
    s.minHz = 30.0;
    s.maxHz = 4200.0;
    s.monophonic = ! polyphonic;
    s.noteSplitting = slider (0);
    s.shortestNoteMs = slider (1) * 390.0 + 10.0;
    s.joinGapMs = slider (2) * 300.0;
    s.vibratoRangeCents = slider (3) * 280.0 + 20.0;
    // Slider 3 has two uses: it sets the vibrato range above and, in polyphonic mode, this
    // confidence too. At 0.5 that is 160 cents and 0.5 * 0.9 + 0.05 = 0.5.
    s.confidenceNeeded = polyphonic ? slider (3) * 0.9 + 0.05 : 0.5;
    s.vibratoFromAudio = polyphonic ? vibratoFromAudio : true;
    s.slidesFromAudio = polyphonic ? slidesFromAudio : true;
    request.channel = 0;
    request.layerId = activeScanLayerId;

    if (auto* store = context.document.getStore())
    {
        // The address serves only as an identity that acceptExtractPreview compares with the store
        // open at that time.
        request.noteStore = (std::uint64_t) reinterpret_cast<std::uintptr_t> (store);
        request.noteStoreVersion = store->getVersion();
    }

    return request;
}

// With rerun false this acts as a toggle: it starts an extraction, or cancels the one that is
// running. With rerun true it submits a new request even while one runs, and the new serial makes
// the earlier answer stale.
void RollScan::startOrCancelExtraction (bool rerun)
{
    if (scanLayers == nullptr || activeScanAnalyser == nullptr)
        return;

    if (extractJob == nullptr)
        extractJob = std::make_unique<velmora::engine::extract::ExtractJob>();

    // The polyphonic model is the one built into the program (registered once per process)
    static const bool modelRegistered = basicpitch::registerBuiltInModel();
    juce::ignoreUnused (modelRegistered);

    if (extractRunning && ! rerun)
    {
        // extractRunning stays true here; it is cleared when the job's answer arrives in
        // handleExtractionResult.
        extractJob->cancel();
        extractStatusText = "Cancelling...";
        context.services.repaintCanvas();
        return;
    }

    if (extractMethod == 1)
    {
        startHeatmapConversion();
        return;
    }

    const auto snapshot = activeSnapshot();
    const auto source = snapshot != nullptr ? snapshot->source : nullptr;

    if (source == nullptr || source->samples == nullptr || source->samples->empty())
    {
        extractStatusText = "Scan a file first.";
        context.services.repaintCanvas();
        return;
    }

    const auto total = (std::int64_t) source->samples->size();
    const double rate = source->sampleRate;
    std::int64_t start = 0, length = total;
    double selectionStart = 0.0, selectionEnd = 0.0;
    const bool selection = getTimeSelection (selectionStart, selectionEnd);

    if (selection)
    {
        const double tempo = source->projectTempo > 0.0 ? source->projectTempo : 120.0;
        const double origin = source->firstSampleBeat();
        const auto toSample = [&] (double beat)
        {
            // Beats become samples counted from the beat of the first sample: at 120 BPM and 44100
            // Hz, a point 4 beats in is sample 88200. The value is limited before the cast because
            // converting a double beyond the integer's range is undefined, then limited again to
            // the audio.
            const double v = std::round ((beat - origin) * 60.0 / tempo * rate);
            return std::isfinite (v)
                       ? std::clamp ((std::int64_t) std::clamp (v, -1.0e15, 1.0e15), (std::int64_t) 0, total)
                       : (std::int64_t) 0;
        };
        start = toSample (selectionStart);
        length = toSample (selectionEnd) - start;

        // A selection wholly outside the audio has both ends clamped to the same sample, so its
        // length is 0 and it is refused here too. At 44100 Hz the limit is 2205 samples.
        if (length < (std::int64_t) (rate * 0.05))
        {
            extractStatusText =
                "The time selection is outside the audio or shorter than 50 ms - clear it or select more.";
            context.services.repaintCanvas();
            return;
        }
    }

    auto request = buildRequest();
    request.source = source;
    request.snapshotId = (std::uint32_t) snapshot->generation;
    request.startSample = start;
    request.lengthSamples = length;

    extractJob->setGeneration (extractToken);
    extractRunning = true;

    // A rerun keeps the old status text, so dragging a slider does not flash this message.
    if (! rerun)
        extractStatusText = juce::String (selection ? "Analyzing the selection, " : "Analyzing ")
                            + secondsText ((double) length / std::max (rate, 1.0)) + " s...";

    const juce::WeakReference<RollScan> safe (this);
    extractRequestSerial = extractJob->submit (std::move (request),
                                               [safe] (std::shared_ptr<const ExtractionResult> result)
                                               {
                                                   if (auto* scan = safe.get())
                                                       scan->handleExtractionResult (std::move (result));
                                               });
    context.services.repaintCanvas();
}

void RollScan::dropPreview()
{
    // The cached fits belong to the result being dropped, so they go with it.
    extractCurveFits.clear();
    extractResult.reset();
    previewNotes.clear();
    previewWarnings.clear();
}

void RollScan::handleExtractionResult (std::shared_ptr<const ExtractionResult> result)
{
    // The generation rules out answers from a conversion that has ended, the serial those from a
    // request that a newer one has replaced. Both return before any state is touched.
    if (result == nullptr || result->generation != extractToken || result->serial != extractRequestSerial)
        return;

    extractRunning = false;
    const auto status = result->status;

    if (status == ExtractStatus::notes || status == ExtractStatus::noNotes)
    {
        const auto snapshot = activeSnapshot();

        // The layer may have been switched or scanned again while the job ran; notes from the old
        // audio must not appear over the new scan.
        if (activeScanLayerId != result->layerId || snapshot == nullptr
            || (std::uint32_t) snapshot->generation != result->snapshotId)
        {
            dropPreview();
            extractStatusText = "The layer changed while analyzing - analyze again.";
            context.services.repaintCanvas();
            return;
        }

        // The fits are kept only while the very same result object is shaped again.
        if (extractResult != result)
            extractCurveFits.clear();

        extractResult = result;
        previewLayerId = result->layerId;
        previewSnapshotGeneration = (std::int64_t) result->snapshotId;

        if (status == ExtractStatus::notes)
        {
            reshapeExtractPreview();
            const auto time = result->analysisMs > 0.5
                                  ? juce::String (std::llround (result->analysisMs + result->shapingMs)) + " ms"
                                  : "re-shaped in " + juce::String (result->shapingMs, 1) + " ms";
            extractStatusText = juce::String ((int) previewNotes.size()) + " notes (" + time
                                + "). Drag the sliders - Accept inserts them.";
        }
        else
        {
            previewNotes.clear();
            previewWarnings.clear();
            extractStatusText = result->shapingMs > 0.0 && result->analysisMs <= 0.5
                                    ? "No notes at these settings - ease the last slider back."
                                    : "No notes found in this layer.";
        }
    }
    else if (status == ExtractStatus::cancelled)
    {
        extractStatusText = "Cancelled.";
    }
    else if (status == ExtractStatus::superseded)
    {
        return;
    }
    else if (status == ExtractStatus::failed)
    {
        dropPreview();
        extractStatusText = "Failed: " + juce::String (result->message);
    }

    context.services.repaintCanvas();
}

// Rebuilds the preview from the stored result without going back to the job, which is why sliders
// 4 to 7 take effect at once. Does no more than empty the preview when there is no result.
void RollScan::reshapeExtractPreview()
{
    previewNotes.clear();
    previewWarnings.clear();

    if (extractResult == nullptr)
        return;

    // The host's value is stored as it came, before the lower limit below, because
    // drawExtractPreview compares it with the host's value again.
    previewBendRange = hostBendRange();
    PreviewShaping shaping;
    shaping.keepBends = extractSliders[4];
    shaping.keepTuning = keepTuning;
    shaping.ignoreQuiet = extractSliders[5];
    shaping.pressureFromLoudness = extractSliders[6];
    shaping.quantize = extractSliders[7];
    shaping.snapToKey = snapToKey && context.keyScale.isHighlighted();
    shaping.vibratoAsLfo = vibratoAsLfo;
    shaping.fitCurves = true;
    // The lower limit of 20 BPM keeps the division finite and a beat at 3 seconds or less; 120 BPM
    // gives 0.5.
    shaping.secondsPerBeat = 60.0 / std::max (hostTempo(), 20.0);

    previewNotes = shapeExtractedNotes (
        *extractResult, shaping, previewBendRange < 2 ? 1.0 : (double) previewBendRange,
        [this] (int p) { return snapPitch (p); }, [this] (double b) { return snapBeat (b); }, previewWarnings,
        &extractCurveFits);

    for (const auto& warning : extractResult->warnings)
        previewWarnings.push_back (warning);
}

// Inserts the preview only if the same store is open and the same scan is active as when it was
// made. Otherwise nothing is inserted and a new extraction is asked for, which the user has to
// accept again.
void RollScan::acceptExtractPreview()
{
    auto* store = context.document.getStore();

    if (extractResult == nullptr || previewNotes.empty() || store == nullptr)
        return;

    const bool sameStore = extractResult->status == ExtractStatus::notes
                           && extractResult->noteStore == (std::uint64_t) reinterpret_cast<std::uintptr_t> (store);
    const auto snapshot = activeSnapshot();
    const bool sameScan = activeScanLayerId == previewLayerId && snapshot != nullptr
                          && (std::int64_t) (std::uint32_t) snapshot->generation == previewSnapshotGeneration;

    if (sameStore && sameScan)
    {
        // A copy is needed because endConversion empties previewNotes, while the status text after
        // it still reads the count.
        const auto preview = previewNotes;
        // The undo state is taken before the first note is added, so one undo step takes back the
        // whole insertion.
        store->pushUndoState();
        auto& selection = context.selection;
        selection.clearNotes();
        selection.clearPrimary();
        selection.clearPoints();
        selection.clearSegments();
        std::set<int> added;
        int first = -1;

        {
            NoteSequence::ScopedBatch batch (*store);

            for (const auto& note : preview)
            {
                // A negative id means that no note was added, so it stays out of the selection.
                const int id = store->addNote (note);

                if (id >= 0)
                {
                    added.insert (id);

                    if (first < 0)
                        first = id;
                }
            }
        }

        selection.setNoteIds (std::move (added));

        if (first >= 0)
            selection.setPrimaryId (first);

        endConversion();
        extractStatusText = "Inserted " + juce::String ((int) preview.size()) + " notes (Ctrl+Z undoes all of them).";
        context.document.syncNotesFromStore();
    }
    else
    {
        extractStatusText = sameScan ? "A different scrivet is open now - re-made the preview for it, Accept again."
                                     : "The scan changed since this preview - re-made it, Accept again.";
        // The toast goes out before the restart, because a start with rerun false can put its own
        // status text in place of this one.
        context.services.showToast ("Preview re-made", extractStatusText, 0.0f);
        startOrCancelExtraction (sameScan);
    }

    context.services.repaintCanvas();
}

// Ends the conversion but leaves the status text to the caller. extractRunning has to be cleared
// here, since the raised token makes handleExtractionResult turn away the answer that would have
// cleared it.
void RollScan::endConversion()
{
    // A new generation: every answer still on its way is stale
    ++extractToken;

    if (extractJob != nullptr)
    {
        extractJob->setGeneration (extractToken);
        extractJob->cancel();
    }

    extractRunning = false;
    dropPreview();
}

void RollScan::discardExtraction()
{
    endConversion();

    // A heatmap conversion on its way then delivers nothing
    if (heatmapJob != nullptr)
        heatmapJob->cancel();
    extractStatusText.clear();
    context.services.repaintCanvas();
}

// Sliders 4 to 7 only shape the result again; 0 to 3 change what is extracted, so they need a new
// run, and only if there is a conversion to update.
void RollScan::onExtractSliderChanged (int index)
{
    if (index > 3)
        reshapeExtractPreview();
    else if (hasConversion())
        startOrCancelExtraction (true);

    context.services.repaintCanvas();
}

void RollScan::applySoundPreset (int index)
{
    // The cast turns a negative index into a large number, so one comparison rejects both ends.
    if ((unsigned) index > 4u)
        return;

    soundPreset = index;
    polyphonic = index == 4;
    extractSliders = presetSliders (index);
    keepTuning = index != 1;

    // The new values of sliders 4 to 7 need no separate step: they are applied when the rerun's
    // notes are shaped.
    if (hasConversion())
        startOrCancelExtraction (true);

    context.services.repaintCanvas();
}

void RollScan::drawExtractPreview (juce::Graphics& g)
{
    // A preview shaped for another bend range is shaped again
    if (extractResult != nullptr && hostBendRange() != previewBendRange)
        reshapeExtractPreview();

    if (previewNotes.empty())
        return;

    const auto& view = context.viewport;
    const auto area = view.getNoteArea();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const float rowHeight = view.getRowHeight();

    for (const auto& note : previewNotes)
    {
        const float x = view.beatToX (note.start), xEnd = view.beatToX (note.start + note.length);

        // The finite checks are needed because comparisons with a value that is not a number are
        // false and would let the note through.
        if (xEnd < area.getX() || x > area.getRight() || ! std::isfinite (x) || ! std::isfinite (xEnd))
            continue;

        const float y = view.pitchToY (note.pitch + note.micro) + 1.0f;
        const float width = std::max (xEnd - x, 2.0f);
        const juce::Rectangle<float> box (x, y, width, std::max (1.0f, rowHeight - 2.0f));
        g.setColour (accent.withAlpha ((juce::uint8) 71));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 217));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.2f);

        const auto& curve = note.pitchPoints;
        // A flat two-point curve at 0 has nothing to show beyond the box, so no line is drawn for
        // it.
        const bool bent =
            curve.size() > 2
            || std::any_of (curve.begin(), curve.end(), [] (const CurvePoint& p) { return p.value != 0.0; });

        if (! bent)
            continue;

        const float centre = y - 1.0f + rowHeight * 0.5f;
        juce::Path path;

        for (size_t i = 0; i < curve.size(); ++i)
        {
            // One semitone is one row, and y grows downwards, so a bend up is subtracted. With
            // rows of 10 pixels, a point at t 0.5 and value 2 lies halfway along the note and 20
            // pixels above its centre.
            const juce::Point<float> p { x + (float) curve[i].t * width, centre - (float) curve[i].value * rowHeight };

            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
        g.strokePath (path, juce::PathStrokeType (1.5f));
    }
}

} // namespace velmora::ui
