#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"
#include "engine/analysis/spectral/SpectralRenderWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** One scan's raw material at one FFT size: quarter-semitone rows per stored frame and the strongest
    spectral peaks with their tonality.
*/
struct SpectralFrameSet
{
    std::vector<float> magnitudes; // stored frames x 348, each column scaled to a maximum of 1
    std::vector<float> columnLevels;
    std::vector<SpectralPeak> peaks;
    std::vector<int> offsets; // stored frames + 1
    std::vector<float> peakLevels;
    int frameCount = 0;
    double firstTime = 1.0e9;
    double lastTime = -1.0e9;
    double hopBeats = 0.0;
    double frameDurationBeats = 0.0;
};

/** A linear magnitude of an N-point transform in normalised dB units: 0 is -90 dB, 1 is 0 dB. */
float normalisedLevel (double magnitude, int fftSize) noexcept;

/** The analyser of one scan layer: its analysis and look settings, the analysis of a sample buffer at one FFT
    size, and the colour scale its images are drawn with. Settings are written on the message thread.
*/
class SpectralAnalyzer
{
public:
    SpectralAnalyzer();
    ~SpectralAnalyzer();
    SpectralAnalyzer (const SpectralAnalyzer&) = delete;
    SpectralAnalyzer& operator= (const SpectralAnalyzer&) = delete;

    // Look and analysis settings.
    bool showPitchLines = true;
    int colourMap = 0;
    float floorDb = -74.0f;
    float brightness = 4.0f;
    float lineBlur = 0.0f;
    float kneeWidth = 0.5f;
    float noiseSuppression = 0.2f;
    int lineSmoothing = 1;
    SpectralCurve customCurve;
    int octaveShift = 0;
    float referencePitch = 440.0f;
    int detailChoice = 1;
    int blendMode = 0;
    int channel = 0;
    double audioTempo = -1.0;
    bool stretchToTempo = true;
    double startOffsetBeats = 0.0;
    int overlap = 2;
    bool wholeFileLoudness = false;
    std::vector<GradientStop> gradientStops;
    bool customGradient = false;
    bool stopsSeeded = false;
    double mp3OffsetBeats = 0.0;

    /** 1024, 2048, 4096, 8192 or 512 for the detail choices 0 to 4; 4096 for the blend; else 2048. */
    int getFftSize() const noexcept;

    /** Analyses a mono buffer at one FFT size into the frame set; false when cancelled or out of memory.
        Without a context the analyser's own tempo, offsets and tuning apply.
    */
    bool analyse (const float* samples, int sampleCount, double sampleRate, double tempo, double originBeat,
                  int fftSize, int fftOrder, int hop, float progressOffset, float progressScale,
                  SpectralFrameSet& result, int sampleOffset, const std::atomic<bool>* cancelFlag, bool reportProgress,
                  const SpectralSourceContext* context);

    // Colour scale.
    void setColourMap (int map);
    int getGradientStopCount() const noexcept { return (int) gradientStops.size(); }
    int addGradientStop (float x);
    void moveGradientStop (int index, float x);
    void removeGradientStop (int index);
    bool isCustomGradient() const noexcept { return customGradient; }
    void setCustomGradient (bool on);
    void rebuildGradientTable();

    /** The colour scale at x: the baked gradient's entry, or the named map's colour. */
    std::uint32_t colourScaleAt (float x) const;

    /** The colour table as last built, and the map and stops it was built from. */
    struct BuiltGradient
    {
        int getBuiltColourMap() const noexcept { return builtColourMap; }
        const std::vector<std::uint32_t>& getColourTable() const noexcept { return colourTable; }

        int builtColourMap = 0;
        std::vector<GradientStop> builtStops;
        std::vector<std::uint32_t> colourTable = std::vector<std::uint32_t> (1024, 0);
    };

    const BuiltGradient& getBuiltGradient() const noexcept { return builtGradient; }

    /** Applies the current look: new settings for the next request, and a spectrum request for the snapshot. */
    void requestRender();
    void updateRenderSettings();
    SpectralRenderSettings takeRenderSettings();

    // The analysis run and what it publishes.
    double sectionStartSeconds = -1.0, sectionEndSeconds = -1.0;
    std::function<void()> analysisCallback;

    /** Starts a new analysis of the file on a thread of its own, cancelling a running one first. */
    void startAnalysis (const juce::String& path, double tempo, double anchor);
    void reloadSource();
    bool isAnalysing() const noexcept { return runFlags.analysing.load(); }
    bool cancelAnalysis();

    /** Cancels the analysis, joins its thread and stops the render worker (before the analyser is released). */
    void stop();

    std::shared_ptr<const SpectralAnalysisSnapshot> getSnapshot() const;
    std::shared_ptr<const SpectralAnalysisSnapshot> getRenderedSnapshot() const;
    SpectralImageInfo getImageInfo() const;
    bool hasPeakRecords() const;
    SpectralRenderWorker& getRenderWorker() noexcept { return renderWorker; }

    /** The body of an analysis run (the analysis thread); true when a snapshot was published. */
    bool runAnalysisJob (const juce::String& path, double tempo, double anchor,
                         std::shared_ptr<SpectralSourceContext> context);

    juce::String getSourcePath() const;
    juce::String getSourceName() const;
    double getMedianPitch() const noexcept { return snapshots.medianPitch.load(); }
    int getPublishCount() const noexcept { return snapshots.publishCount.load(); }
    double getAnalysedDuration() const noexcept { return snapshots.analysedDuration.load(); }
    /** The length of the source the run read from (seconds), before the scan's cap. */
    double getSourceDuration() const noexcept { return snapshots.duration.load(); }

    /** The buffer the scan's playback reads (stretched when the run stretched it), and its rate. */
    std::shared_ptr<const std::vector<float>> getPlaybackSamples() const;
    double getPlaybackSampleRate() const noexcept { return playback.playbackSampleRate.load(); }

    // What the roll follows: a change callback (from any of the analyser's threads), the progress, failure and
    // detail label, and a restart at a new project tempo
    void setChangeCallback (std::function<void()> callback);
    /** True while a change callback is set. */
    bool hasChangeCallback() const;
    void notifyChange();
    float getProgress() const noexcept { return runFlags.progress.load(); }
    bool hasFailed() const noexcept { return runFlags.analysisFailed.load(); }
    /** "BLEND" for the blend, else the FFT size. */
    juce::String detailLabel() const;
    /** Analyses the file again at the new tempo (a positive tempo, a file that exists). */
    void restretchToTempo (double bpm);

    /** Asks the render worker for the pitch lines of the visible window (with the finer analysis when the
        view is zoomed in far enough); an unchanged view asks again only while its image is missing, at most
        three times. False when nothing was asked.
    */
    bool requestPitchLines (const SpectralView& view);
    std::shared_ptr<const SpectralFineSnapshot> getPitchLineImage() const;
    /** Drops the pitch-line request and image and the finer analysis. */
    void releasePitchLines();
    /** The finer analysis of the view when one of the snapshot's frames is wider than 1.5 pixels there and it
        covers the view; otherwise queues it on the detail thread and returns none. Not for the blend.
    */
    std::shared_ptr<const SpectralAnalysisSnapshot> getDetailSnapshot (const SpectralView& view);
    /** Advanced by every detail analysis stored or dropped. */
    std::uint64_t getDetailCounter() const;

    /** Point i of the custom level curve, i clamped to the points (a negative i gives the first); (0, 0) for
        a curve without points. Message thread.
    */
    std::pair<float, float> curvePointAt (int index) const noexcept;

    // Hearing the layer's audio: the scan playback adds it to the output while on, at this gain
    std::atomic<bool> playbackEnabled { true };
    std::atomic<float> playbackGain { 0.5f };

    /** The audio thread: adds the layer's audio under one block (beats from the block's start beat, a given
        number of beats per sample) to every channel. Never locks or allocates.
    */
    void renderPlayback (float* const* channels, int channelCount, int sampleCount, double blockStartBeat,
                         double beatsPerSample) noexcept;

    // The audio side marks the playback buffer it reads in use; retired buffers it no longer reads are freed on
    // the message thread (purgeRetiredSamples with the samples mutex held)
    std::mutex& getSamplesMutex() noexcept { return playback.samplesMutex; }
    void purgeRetiredSamples();

private:
    struct DetailRequest
    {
        std::shared_ptr<const SpectralAnalysisSnapshot> snapshot;
        std::int64_t first = 0, count = 0;
        int hop = 0;
    };

    std::shared_ptr<const SpectralAnalysisSnapshot>
        detailSnapshotLocked (const SpectralView& view,
                              const std::shared_ptr<const SpectralAnalysisSnapshot>& snapshot);
    void runDetailAnalysis();
    void stopDetailThread();

    std::shared_ptr<SpectralSourceContext> makeSourceContext (double tempo, double anchor) const;
    /** One run's thread: waits for the run it replaced (if any), then runs the job. */
    void analysisThreadMain (const juce::String& path, double tempo, double anchor,
                             std::shared_ptr<SpectralSourceContext> context, long run,
                             std::shared_ptr<std::thread> previous);
    void installPlaybackSamples (std::shared_ptr<const std::vector<float>> samples, double rate, bool isStretchedCopy);
    void publish (std::shared_ptr<SpectralAnalysisSnapshot> snapshot, double anchor, double tempo);

    /** The change callback and its lock. */
    struct ChangeNotice
    {
        mutable std::mutex changeMutex;
        std::function<void()> changeCallback;
    };

    /** The detail thread: its request queue, its flags and the last detail it made. */
    struct DetailThread
    {
        mutable std::mutex detailMutex;
        std::condition_variable detailWake;
        std::thread detailThread;
        std::optional<DetailRequest> detailPending, detailRunning;
        bool detailStop = false, detailBusy = false;
        std::uint64_t detailCounter = 0;
        std::atomic<bool> detailCancel { false };
        // guarded by the snapshot mutex
        std::shared_ptr<const SpectralAnalysisSnapshot> detailSnapshot;
        std::int64_t detailFirst = 0, detailCount = 0;
        int detailHop = 0, detailGeneration = -1;
        std::function<void()> detailCallback; ///< called when a detail analysis is stored
    };

    /** The last pitch-line request (message thread). */
    struct PitchLineRequest
    {
        SpectralView lastPitchView;
        int lastPitchGeneration = -1, lastPitchSequence = -1, lastPitchPublish = -1, pitchRetries = 0;
        std::uint64_t pitchRequestCounter = 0;
    };

    /** The analysed file, the tempo it was placed at, and the runs that analyse it. */
    struct SourceRuns
    {
        mutable std::mutex pathMutex;
        juce::String sourcePath, sourceName;
        double analysisTempo = 120.0, anchorBeat = 0.0;
        std::thread analysisThread;
        /** The latest run started and the latest run cancelled: a run that a newer one replaced leaves the
            flags alone, and a run that waited for its predecessor starts only when it was not cancelled
            meanwhile. */
        std::atomic<long> latestRun { 0 }, cancelledRun { 0 };
    };

    /** The samples the playback plays, the ones it may still read, and where the published run placed them. */
    struct PlaybackSamples
    {
        std::atomic<const std::vector<float>*> samplesInUse { nullptr };
        mutable std::mutex samplesMutex;
        std::shared_ptr<const std::vector<float>> playbackSamples;
        std::vector<std::shared_ptr<const std::vector<float>>> retiredSamples;
        std::atomic<const std::vector<float>*> publishedSamples { nullptr };
        std::atomic<int> playedSampleCount { 0 };
        std::atomic<double> playbackSampleRate { 44100.0 };
        std::atomic<bool> stretched { false };
        // Where the published run placed its audio, for the playback (set as each run publishes)
        std::atomic<double> playbackOriginBeat { 0.0 }, playbackProjectTempo { 120.0 }, playbackAudioTempo { -1.0 };

        /** The audio thread: marks the published buffer, re-reading until the mark and the published address
            agree. */
        const std::vector<float>* markInUse() noexcept
        {
            for (;;)
            {
                const auto* published = publishedSamples.load();
                samplesInUse.store (published);

                if (publishedSamples.load() == published)
                    return published;
            }
        }

        void clearInUse() noexcept { samplesInUse.store (nullptr); }
    };

    /** The published analysis and its counters. */
    struct Snapshots
    {
        std::atomic<double> duration { 0.0 }, analysedDuration { 0.0 };
        mutable std::mutex snapshotMutex;
        std::shared_ptr<const SpectralAnalysisSnapshot> currentSnapshot;
        std::atomic<int> generationCounter { 0 }, sequenceCounter { 0 }, publishCount { 0 };
        std::atomic<double> medianPitch { -1.0 };
    };

    /** The render settings the worker takes, under their lock. */
    struct RenderSide
    {
        std::mutex settingsMutex;
        SpectralRenderSettings cachedSettings;
    };

    /** The running analysis: its progress 0..1 and its flags (the analysis thread writes them). */
    struct RunFlags
    {
        std::atomic<float> progress { 0.0f };
        std::atomic<bool> analysing { false };
        std::atomic<bool> cancelRequested { false };
        std::atomic<bool> analysisFailed { false };
    };

    RunFlags runFlags;
    ChangeNotice changeNotice;
    DetailThread detailWork;
    PitchLineRequest pitchLines;
    SourceRuns sourceRuns;
    PlaybackSamples playback;
    Snapshots snapshots;
    SpectralRenderWorker renderWorker;
    RenderSide renderSide;
    BuiltGradient builtGradient;
};
} // namespace spectral

} // namespace velmora::engine
