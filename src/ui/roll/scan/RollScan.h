#pragma once

#include "engine/analysis/extract/ExtractTypes.h"
#include "engine/analysis/spectral/HeatmapConversion.h"
#include "engine/analysis/spectral/ScanLayerList.h"
#include "model/notes/curves/CurveFit.h"
#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine::extract
{
class ExtractJob;
} // namespace velmora::engine::extract

namespace velmora::ui
{

struct RollContext;
class RollScanRange;

/**
    The roll's audio scan layers and the conversion of the active one into notes: the layer list it is handed,
    the active analyser, and the preview the conversion keeps (its request, its result, the notes shaped from
    it and the status line). The extraction job analyses on its own thread; its results come back on the
    message thread and count only while their generation and serial are the newest and their layer and
    snapshot still the active ones. Message thread only.

    It works on the roll's context alone (the store and selection, the view it paints the preview in, the key
    and snapping, the playback loop, the processor link and the canvas's repaints and toasts), so a test makes
    one without a canvas. Answers that arrive after it is gone (the job's results, the analysers' change
    notices) find no scan and are dropped.
*/
class RollScan
{
public:
    explicit RollScan (const RollContext& context);
    ~RollScan();

    //==============================================================================
    // Scan layers
    /** Takes the layer list (not owned; null: none), selects its active layer and wires its analysers. */
    void setScanLayerList (velmora::engine::spectral::ScanLayerList* list);
    velmora::engine::spectral::ScanLayerList* getScanLayers() const noexcept { return scanLayers; }
    std::shared_ptr<velmora::engine::spectral::SpectralAnalyzer> getActiveAnalyser() const
    {
        return activeScanAnalyser;
    }
    int getActiveLayerId() const noexcept { return activeScanLayerId; }

    /** Adds a layer for an audio file (at most 8) and starts its analysis; false when nothing was added (a
        file the layer was to own is then deleted). An empty name names the layer after the file.
    */
    bool addScanLayer (const juce::String& path, double tempoBpm, double startOffset, const juce::String& name,
                       int kind, bool replaceActive, bool deleteFileWithLayer, double sourceBpm, int channel,
                       int detail, double sectionStart, double sectionEnd);
    /** Whether file is a file to scan, asked within a probe's deadline: one on a mount that does not answer is not,
        and a toast says so.
    */
    bool isScannableFile (const juce::File& file) const;
    /** Follows the list's active layer; a change of layer drops the conversion. */
    void refreshActiveAnalyzer();
    /** Drops the conversion and every layer. */
    void clearScanLayers();
    /** Every analyser's changes repaint the roll (posted to the message thread). */
    void wireScanLayerCallbacks();
    /** Replaces every analyser's change callback with none (under the analyser's lock): an analysis that
        finishes after the roll closed calls nothing.
    */
    void detachScanLayerCallbacks();
    /** Shows the other layer of the A/B pair and follows it; false without a pair. */
    bool swapCompareLayers();
    /** One tick of the layers following the project tempo (the window's timer calls it): once a new tempo has
        held for 400 ms, every shown layer with an analysis made at another tempo, and not analysing, is
        analysed again at it. Needs the roll's host.
    */
    void followProjectTempo (juce::uint32 nowMs);

    //==============================================================================
    // Conversion
    /** Starts a conversion of the active layer, or cancels the running one; rerun re-makes the preview after
        a change of settings (it replaces a running request and leaves the status line).
    */
    void startOrCancelExtraction (bool rerun);
    void handleExtractionResult (std::shared_ptr<const velmora::engine::extract::ExtractionResult> result);
    /** Re-shapes the kept result into preview notes with the current shaping (no new analysis). */
    void reshapeExtractPreview();
    /** Inserts the preview as one undo step while it still belongs to the layer and store, else re-makes it. */
    void acceptExtractPreview();
    /** Cancels and drops everything (results on their way are then ignored). */
    void discardExtraction();
    /** After a slider (0..7) was set: 4 and above re-shape, the others re-run a conversion that exists. */
    void onExtractSliderChanged (int index);
    /** A sound preset 0..4 (VOICE, BASS, LEAD, ALL, POLYPHONIC) sets the sliders; larger indices do nothing. */
    void applySoundPreset (int index);
    /** The heatmap method's delivery: the notes go into the store as one undo step, each pitch curve cleaned like a
        voice take, and become the selection, with the toast "N notes extracted". An empty list changes nothing.
    */
    void onExtractedNotesReady (std::vector<NoteData> notes);
    /** True while the heatmap method converts on its worker. */
    bool isHeatmapRunning() const noexcept { return heatmapJob != nullptr && heatmapJob->isRunning(); }
    /** The heatmap conversion's progress, 0..1. */
    float getHeatmapProgress() const noexcept { return heatmapJob != nullptr ? heatmapJob->getProgress() : 0.0f; }
    /** The settings of every heatmap conversion and drawn trace (made with their defaults). */
    velmora::engine::heatmap::HeatmapSettings heatmapSettings;

    /** Paints the preview notes over the canvas, clipped to the note area. */
    void drawExtractPreview (juce::Graphics& g);

    //==============================================================================
    // The layers on the roll (RollScanSpectrogram.cpp)
    /** Paints the visible layers over the note area, aligned to the roll's beats and pitches (later layers over
        earlier ones; while any layer is soloed only the soloed ones), clipped to the display range when one is in
        force, and the active layer's drag handle at its start. Asks the analysers for the pitch lines of the
        visible window and paints what they last published; it never waits for them.
    */
    void drawSpectrogramLayer (juce::Graphics& g, const RollScanRange& range);
    /** Where the active layer's handle was last drawn; empty when none was. */
    juce::Rectangle<float> getScanHandleBounds() const noexcept { return scanHandleBounds; }
    /** The active layer's guide row (quarter semitones above A0) or -1, as the last paint found it. */
    int getGuideBin() const noexcept { return guideBin; }
    /** The decaying peak of the layer paint's time (ms) while the performance trace is on. */
    float getSpectrogramPeakMs() const noexcept { return spectrogramPeakMs; }

    // While the user drags the active scan by its handle: the press handler sets these, the paint follows them
    bool scanDragging = false;
    double scanDragBeats = 0.0;

    /** The layer paint's repaint stamps (millisecond counter; none while unset), which the roll's heartbeat turns
        into a repaint once they come due and then clears: the first when the paint asked for the pitch lines of a
        view (repainted 160 ms later, so that a picture that has not come is asked for again), the second when a
        shown layer was still rendering its picture (repainted 200 ms later, to show what has come). A stamp
        already set keeps its time; a paint that sets one starts the heartbeat.
    */
    std::array<std::optional<juce::uint32>, 2> spectrogramStamps;
    static constexpr std::array<juce::uint32, 2> spectrogramStampDelaysMs { 160, 200 };
    /** Starts the roll's heartbeat (the canvas wires it; none in a test without a canvas). */
    std::function<void()> startHeartbeat;

    // What the end of a scan does (the roll's heartbeat acts on these once the active layer's analysis ends)
    bool scanConvertSkipped = false; ///< the scan was asked for with "Convert to notes" off: it converts nothing
    bool scanCentrePending = false; ///< the view centres on the scan's pitches when it ends
    /** True once after a layer's analysis was started here (addScanLayer): the heartbeat takes it at the scan's end,
        so that a scan that ends before a tick saw it run still ends as one.
    */
    bool takeScanStarted() noexcept { return std::exchange (scanStarted, false); }
    /** True while the analyser of any layer is analysing. */
    bool anyScanLayerBusy() const;
    /** After the active layer's analysis ended: with the scan panel on its CONVERT page ("scanPanelTab" 4), the
        pitch tracker chosen, no conversion running or kept and the scan not asked for without one, starts the
        conversion of it; either way the next scan may convert again. True when a conversion started.
    */
    bool convertFinishedScan();

    /** A left press on the active layer's handle (where the last paint drew it) starts moving the layer in time and
        says so on the status line; false elsewhere, or while the layer is being analysed.
    */
    bool pressScanHandle (juce::Point<float> p);
    /** Follows the pointer at x while the handle is dragged: the distance in beats from the beat under the press,
        with the layer's start on the grid while "Snap start to grid" is on and Alt is not held. False when no drag
        runs.
    */
    bool dragScanHandle (float x, bool altHeld);
    /** Ends the drag: the layer's start offset takes the distance dragged (when it moved) and the layer reads its
        source again. False when no drag ran.
    */
    bool releaseScanHandle();

    /** The roll's time selection (the playback loop the ruler draws) while its end lies more than 1e-6 beats after
        its start: the part of the layer a conversion reads. False (start and end untouched) when there is none.
    */
    bool getTimeSelection (double& start, double& end) const;

    /** The nearest pitch of the roll's key, +i before -i for i up to 6; the pitch itself when none fits. */
    int snapPitch (int pitch) const;
    /** The roll's time snapping of a beat. */
    double snapBeat (double beat) const;

    // The convert page's settings (the panel writes them, then calls the operations above)
    std::array<float, 8> extractSliders {};
    bool keepTuning = true, snapToKey = false, polyphonic = true;
    bool vibratoFromAudio = true, vibratoAsLfo = true, slidesFromAudio = true;
    int soundPreset = 4, extractMethod = 0, extractPreviewMode = 0;

    // What the conversion shows
    bool isExtractRunning() const noexcept { return extractRunning || isHeatmapRunning(); }
    const std::vector<NoteData>& getPreviewNotes() const noexcept { return previewNotes; }
    const std::vector<std::string>& getPreviewWarnings() const noexcept { return previewWarnings; }
    const juce::String& getExtractStatusText() const noexcept { return extractStatusText; }
    std::shared_ptr<const velmora::engine::extract::ExtractionResult> getExtractResult() const noexcept
    {
        return extractResult;
    }
    std::uint64_t getExtractToken() const noexcept { return extractToken; }
    std::uint64_t getExtractRequestSerial() const noexcept { return extractRequestSerial; }
    int getPreviewBendRange() const noexcept { return previewBendRange; }

    /** The eight slider values of a preset (0..4). */
    static std::array<float, 8> presetSliders (int index) noexcept;

private:
    bool hasConversion() const noexcept { return extractResult != nullptr || extractRunning; }
    double hostTempo() const;
    int hostBendRange() const;
    velmora::engine::extract::ExtractRequest buildRequest() const;
    /** The active layer's current snapshot, or none. */
    std::shared_ptr<const velmora::engine::spectral::SpectralAnalysisSnapshot> activeSnapshot() const;
    void dropPreview();
    /** Sets a repaint stamp of the layer paint that is not set yet, and makes sure the heartbeat runs. */
    void stampSpectrogram (int which);
    /** Raises the generation, cancels the job and drops the result and preview. */
    void endConversion();

    const RollContext& context;

    velmora::engine::spectral::ScanLayerList* scanLayers = nullptr;
    double followedTempo = 0.0; ///< the project tempo last read by followProjectTempo
    std::optional<juce::uint32> tempoChangedAtMs; ///< when it last changed, until the layers followed it
    std::shared_ptr<velmora::engine::spectral::SpectralAnalyzer> activeScanAnalyser;
    int activeScanLayerId = -1;
    bool scanStarted = false; ///< an analysis was started and the heartbeat has not taken it yet

    // The conversion: its job, the request's serials, the kept result and the preview notes shaped from it
    std::unique_ptr<velmora::engine::extract::ExtractJob> extractJob;
    std::uint64_t extractToken = 1; ///< the generation; raised whenever the preview is dropped
    std::uint64_t extractRequestSerial = 0; ///< the serial the job stamped on the last request
    bool extractRunning = false;
    std::shared_ptr<const velmora::engine::extract::ExtractionResult> extractResult;
    std::vector<NoteData> previewNotes;
    std::vector<std::string> previewWarnings;
    int previewBendRange = 0;
    int previewLayerId = -1; ///< the layer the kept result was made from
    std::int64_t previewSnapshotGeneration = -1; ///< the analysis snapshot it was made from
    juce::String extractStatusText;
    CurveFitCache extractCurveFits; ///< the kept result's fits, so that a slider drag re-fits only what it changed

    // The heatmap method (RollScanHeatmap.cpp)
    void startHeatmapConversion();
    std::unique_ptr<velmora::engine::heatmap::HeatmapJob> heatmapJob;

    // The layers' paint: the handle, the guide of the active layer's rendered snapshot, and the pictures drawn: each
    // published picture as an image (made once), and tiles of it drawn at the size it has on the roll, kept while
    // that size stays, so that a scroll only blits them at their new place and makes the tiles it uncovers
    struct PaintedTile
    {
        int column = 0, row = 0;
        juce::Image image;
        juce::Rectangle<int> shown; ///< the rows of the tile that hold anything (empty: nothing to draw)
    };
    struct PaintedImage
    {
        std::shared_ptr<const velmora::engine::spectral::ArgbPixels> pixels;
        juce::Image image;
        juce::Range<int> sourceRows; ///< the rows of the picture that hold anything
        float drawnWidth = 0.0f, drawnHeight = 0.0f, scale = 0.0f; ///< the tiles' picture size in display pixels
        std::vector<PaintedTile> tiles;
    };
    /** Draws a picture stretched over dest, of which only the visible part is shown (the graphics' opacity and
        clip apply); scale is the display's pixels per canvas pixel.
    */
    void drawPicture (juce::Graphics& g, const std::shared_ptr<const velmora::engine::spectral::ArgbPixels>& pixels,
                      juce::Rectangle<float> dest, juce::Rectangle<int> visible, float scale,
                      std::vector<PaintedImage>& keep);
    juce::Rectangle<float> scanHandleBounds;
    // The handle's drag: the layer it moves, the beat under the press and the layer's start there
    std::weak_ptr<velmora::engine::spectral::SpectralAnalyzer> scanMoveAnalyser;
    double scanMoveStartBeat = 0.0, scanMoveStartLayerBeat = 0.0;
    std::shared_ptr<const velmora::engine::spectral::SpectralAnalysisSnapshot> guideSnapshot;
    int guideBin = -1;
    float spectrogramPeakMs = 0.0f;
    std::vector<PaintedImage> paintedImages;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollScan)
    JUCE_DECLARE_NON_COPYABLE (RollScan)
};

} // namespace velmora::ui
