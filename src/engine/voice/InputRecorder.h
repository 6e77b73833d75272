#pragma once

#include "engine/voice/InputChain.h"
#include "engine/voice/PitchTracker.h"
#include "engine/voice/VowelTemplateTable.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The recorder's pitch smoothing: from the third confident pitch in a row on, the median of the last three;
    a frame without a confident pitch starts it again.
*/
class PitchMedianOfThree
{
public:
    /** The pitch to publish for a frame's pitch and confidence. */
    float apply (float pitchNote, float confidence) noexcept;

    void reset() noexcept { count = 0; }

private:
    std::array<float, 3> recent {};
    int count = 0;
};

/** The entry of all voice audio.

    Every block (from a device the recorder is registered with, or fed by the processor from the host's
    sidechain or the voice bus) runs through the mono mix and the input chain, goes into the meters and the
    histories, and, while analysis is on, into a lock-free FIFO. The analysis thread ("Velmora Voice
    Analysis") cuts that stream into hops, runs the PitchTracker on each, smooths the pitch over three frames,
    publishes the newest values and hands every frame to the analysis callback.

    Threads: the audio thread runs the block callback and feedBlock (nothing allocated or locked); the analysis
    thread runs the tracker and the callback; the message thread starts, stops, sets and copies.
*/
class InputRecorder : public juce::AudioIODeviceCallback
{
public:
    using AnalysisCallback = std::function<void (const PitchTracker::Frame&)>;

    static constexpr int fifoCapacity = 65536;
    static constexpr int historySize = 48000;
    static constexpr int recentSize = 65536;
    static constexpr int maxBlock = 8192;
    static constexpr int maxPass = 2048;
    static constexpr int markRingSize = 1024;
    static constexpr int dropRingSize = 256;
    static constexpr int takeDrainTimeoutMs = 3000; ///< how long a stopping take waits for the analysis to catch up

    InputRecorder();
    ~InputRecorder() override;

    //==============================================================================
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    /** Audio thread, fed mode: runs the block callback on the given input while armed. */
    void feedBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

    //==============================================================================
    /** Fed mode: arms the recorder at a rate, with or without analysis. */
    bool startCapture (double sampleRate, bool analyse);
    /** Starts afresh with analysis unless capture with analysis already runs at the current hopSize. */
    bool restartCapture (double sampleRate);
    /** Device mode: registers with the manager's current device when it has an active input. */
    bool startWithDevice (juce::AudioDeviceManager& manager, bool analyse);
    /** Stops the device path and the analysis; fed blocks keep the meters moving. */
    void stopCapture();
    /** Fed mode: stops the analysis and takes no more fed blocks, until a start asks for them again (a take
        being written keeps it as it is). */
    void stopFeeding();
    /** Whether a fed start was asked for since the last stopFeeding (also one that had no rate yet). */
    bool isFeedWanted() const noexcept { return runState.feedWanted.load(); }

    bool isArmed() const noexcept { return runState.armed.load(); }
    bool isRunning() const noexcept { return runState.running.load(); }
    bool isRunningOnDevice() const noexcept { return runState.deviceManager != nullptr && runState.running.load(); }
    bool isAnalysisEnabled() const noexcept { return runState.analysisEnabled.load(); }
    bool isAnalysisRunning() const noexcept;
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Replaces the callback; never returns while the analysis thread is inside the old one. */
    void setAnalysisCallback (AnalysisCallback callback);

    /** The analyser's level window in milliseconds (16..1024 samples at the current rate). */
    void setAnalysisWindowMs (float ms);

    /** Message thread: a new dynamics curve from count values. */
    void publishInputCurve (const float* values, int count) { chain.publishCurve (values, count); }

    /** Audio thread, once per block while armed: the host position against the fed sample count. The voice fed
        so far ends lagBeats before position (it waited that long on its way in). While the host's position does
        not move back, no mark lies before the one before it: a lag that shrinks from one block to the next never
        makes the voice's timeline run backwards.
    */
    void markHostPosition (double position, double lagBeats = 0.0) noexcept;

    /** The newest 24000 processed samples, oldest first. */
    void copyHistory (float* dst) const noexcept;
    /** The newest count live samples, oldest first; zeros when fewer have arrived. */
    void copyRecentInput (float* dst, int count) const noexcept;

    PitchTracker& getPitchTracker() noexcept { return pitchTracker; }

    //==============================================================================
    // File input and background jobs (one job at a time, on a worker thread; results posted to the message
    // thread). A file is decoded into the slot that is not playing and only then made current.
    using FrameList = std::shared_ptr<std::vector<PitchTracker::Frame>>;

    /** false (and the job dropped) while another job runs. whenFree, when given, is posted to the message thread
        once the job has run and the worker is free again: a job it starts is taken.
    */
    bool startBackgroundJob (std::function<void()> job, std::function<void()> whenFree = {});
    bool isJobBusy() const noexcept { return runState.jobBusy.load(); }
    void decodeFileAsync (const juce::File& file, double rate, std::function<void (bool, juce::String)> callback);
    /** Worker thread: the file as mono samples at rate (44100 when 0) into the idle slot. */
    bool decodeFile (const juce::File& file, double rate, juce::String& error);
    void analyseTakeAsync (int hop, std::function<void (FrameList)> callback);
    /** The loaded audio through the live input chain (without automatic gain) into frames. */
    void analyseLoadedAudio (std::vector<PitchTracker::Frame>& out, int hop);
    /** The recorder's analyser settings (ranges, level window, template lock, clip threshold, bank). */
    void copyAnalyserSettings (PitchTracker& target) const;
    void seekFileFraction (double fraction);
    void seekFileSample (std::int64_t index);
    double getFilePositionSeconds() const noexcept;
    double getFileLengthSeconds() const noexcept;
    /** max(count, 1) absolute peaks of the loaded file between two fractions of it (zeros without a file). */
    void getFileOverview (double from, double to, int count, std::vector<float>& out) const;

    std::atomic<bool> fileInputMode { false }, filePlaying { false }, fileLoop { false };
    std::atomic<std::int64_t> filePos { 0 }, fileLength { 0 }, loopStart { 0 }, loopEnd { 0 };
    juce::File loadedFile; ///< message thread
    VowelTemplateTable pendingVowelBank; ///< message thread: the bank copyAnalyserSettings hands on

    //==============================================================================
    // Takes: a mono 24-bit WAV of the device input (standalone) and the frames of the take.
    static constexpr int maxTakeFrames = 262144;
    static constexpr int takeFifoSamples = 262144;

    struct TakeResult
    {
        juce::File file; ///< empty when nothing was kept
        double startPos = 0.0;
        double seconds = 0.0;
    };

    /** Starts a take of the device's input into file. takeStartSource (or none) is the caller's position, which
        another callback of the same device moves on every block: the take's start position is what it holds when
        the take's first block arrives. */
    bool startTake (juce::AudioDeviceManager& manager, const juce::File& file,
                    const std::atomic<double>* takeStartSource, bool analyse);
    TakeResult stopTake();
    /** Message thread: waits (timeoutMs at most) until the analysis has delivered the frames of everything fed so
        far, so that a take that ends gets all its frames whatever the analysis lagged by. */
    void waitForAnalysis (int timeoutMs);
    bool isRecording() const noexcept { return takeState.recordingTake.load(); }
    /** Fed mode: collects the frames of a take that starts at startPos. */
    void beginTakeCapture (double startPos);
    void endTakeCapture() noexcept { takeState.capturingTake.store (false); }
    bool isCapturingTake() const noexcept { return runState.armed.load() && takeState.capturingTake.load(); }
    const juce::String& getLastError() const noexcept { return lastError; }

    //==============================================================================
    // Input settings (read once per block)
    std::atomic<float> inputGainDb { 0.0f };
    std::atomic<float> hpfHz { 55.0f };
    std::atomic<float> lpfHz { 0.0f };
    std::atomic<bool> curveEnabled { true };
    std::atomic<bool> autoGain { false };
    std::atomic<bool> fileMonitorMuted { false };
    std::atomic<bool> monitorInput { false };
    std::atomic<std::uint32_t> hopSize { 256 };

    // Analyser settings kept for offline runs
    std::atomic<float> levelWindowMs { 21.0f };

    // Meters and published values
    float getInputLevel() const noexcept { return chain.getInputLevel(); }
    float getAutoGainDb() const noexcept { return chain.getAutoGainDb(); }
    /** Any thread: the host position marks, each the fed sample count and the host beat of one block, from the
        one numbered from (counted from 0 since the analysis started) on, oldest first, at most max; next gets the
        number after the newest. Marks the ring no longer holds are skipped.
        Returns how many were copied.
    */
    int copyHostMarksFrom (int from, std::int64_t* samples, double* beats, int max, int& next) const noexcept;

    //==============================================================================
    /** The meters, the analysis's newest values and the counters of the input, published for any thread. */
    struct Readouts
    {
        float getPeakHold() const noexcept { return peakHold.load(); }
        float getLastPitchNote() const noexcept { return lastPitchNote.load(); }
        float getLastPitchConfidence() const noexcept { return lastPitchConfidence.load(); }
        float getLastRms() const noexcept { return lastRms.load(); }
        int getFrameCounter() const noexcept { return frameCounter.load(); }
        std::int64_t getFedSamples() const noexcept { return fedSamples.load(); }
        std::int64_t getSamplesToAnalysis() const noexcept { return samplesToAnalysis.load(); }
        std::int64_t getDroppedToAnalysis() const noexcept { return droppedToAnalysis.load(); }
        std::int64_t getDroppedSinceStart() const noexcept { return droppedSinceStart.load(); }
        std::int64_t getLastFrameEnd() const noexcept { return lastFrameEnd.load(); }
        std::int64_t getLastFrameDevicePos() const noexcept { return lastFrameDevicePos.load(); }
        double getLastMarkPos() const noexcept { return lastMarkPos.load(); }
        std::int64_t getLastMarkFed() const noexcept { return lastMarkFed.load(); }

        std::atomic<float> peakHold { 0.0f };
        std::atomic<float> lastPitchNote { 0.0f }, lastPitchConfidence { 0.0f }, lastRms { 0.0f };
        std::atomic<int> frameCounter { 0 };
        std::atomic<std::int64_t> lastFrameEnd { 0 }, lastFrameDevicePos { 0 };
        std::atomic<std::int64_t> droppedToAnalysis { 0 }, droppedSinceStart { 0 };
        std::atomic<std::int64_t> fedSamples { 0 }, samplesToAnalysis { 0 };
        std::atomic<double> lastMarkPos { 0.0 };
        std::atomic<std::int64_t> lastMarkFed { -1 };
    };

    const Readouts& getReadouts() const noexcept { return published; }

    /** A take's progress and its frames (message thread; the frames are valid up to the count while the take
        runs). A take frame's samplePos is on the input's timeline: audio the analysis dropped still counts,
        where it was dropped. */
    struct TakeProgress
    {
        int getTakeFrameCount() const noexcept { return takeFrameCount.load(); }
        const PitchTracker::Frame* getTakeFrames() const noexcept { return takeFrames.data(); }
        double getTakeStartPos() const noexcept { return takeStartPos.load(); }
        std::int64_t getTakeStartSample() const noexcept { return takeStartSample.load(); }
        std::int64_t getTakeSamples() const noexcept { return takeSamples.load(); }

        std::atomic<bool> capturingTake { false }, recordingTake { false }, takeStartLatched { false };
        std::atomic<double> takeStartPos { 0.0 };
        std::atomic<std::int64_t> takeStartSample { 0 }, takeSamples { 0 };
        std::atomic<int> takeFrameCount { 0 };
        std::vector<PitchTracker::Frame> takeFrames;
        const std::atomic<double>* takeStartSource = nullptr;
    };

    const TakeProgress& getTakeProgress() const noexcept { return takeState; }

private:
    class AnalysisThread;

    void processBlock (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int numSamples) noexcept;
    /** What every start does: the rate, fresh meters and counters, and the analysis side on or off. */
    void beginCapture (double rate, bool analyse);
    void prepareAnalysis();
    void stopAnalysisThread (int timeoutMs);
    void drainAnalysis (int timeoutMs);
    void runAnalysisPass (juce::Thread& thread);
    void deliverFrame (PitchTracker::Frame frame, int waitingInPass);

    /** The audio side's switches: armed, running on a device or fed, analysing, and the job flag. */
    struct RunState
    {
        std::atomic<bool> armed { false }, running { false }, analysisEnabled { false }, feedWanted { false };
        std::atomic<bool> blockBusy { false };
        std::atomic<bool> jobBusy { false };
        juce::AudioDeviceManager* deviceManager = nullptr;
    };

    /** The processed history and the live input, each a ring the audio thread writes. */
    struct InputRings
    {
        std::vector<float> history = std::vector<float> ((size_t) historySize, 0.0f);
        std::atomic<int> historyWritePos { 0 };
        std::vector<float> recent = std::vector<float> ((size_t) recentSize, 0.0f);
        std::atomic<int> recentWritePos { 0 };
        std::atomic<std::int64_t> recentFilled { 0 };
    };

    /** The analysis FIFO (audio thread writes, analysis thread reads). */
    struct AnalysisFeed
    {
        juce::AbstractFifo fifo { fifoCapacity };
        std::vector<float> fifoBuffer = std::vector<float> ((size_t) fifoCapacity, 0.0f);
        /** Raised before the FIFO is read, lowered once the samples read are analysed. */
        std::atomic<bool> passRunning { false };
        std::atomic<std::int64_t> written { 0 }, analysed { 0 }; ///< samples into and out of the FIFO

        /** Where audio was dropped: from the FIFO sample at[i] on, the input's timeline runs offset[i] samples
            ahead of the FIFO's (the audio thread writes them, the analysis thread reads them in order). */
        std::array<std::atomic<std::int64_t>, dropRingSize> dropAt {}, dropOffset {};
        std::atomic<int> dropsWritten { 0 }, dropsRead { 0 };
        std::int64_t offset = 0; ///< analysis thread: the offset of the frames it delivers now

        /** Audio thread: samples were dropped after the FIFO's written ones, total of them since the start. */
        void noteDrop (std::int64_t total) noexcept;
        /** Analysis thread: the input timeline's offset for the FIFO sample at index. */
        std::int64_t offsetAt (std::int64_t index) noexcept;
    };

    /** Host position marks: a ring of the last markRingSize. */
    struct HostMarks
    {
        std::array<std::atomic<std::int64_t>, markRingSize> markSamples {};
        std::array<std::atomic<double>, markRingSize> markBeats {};
        std::atomic<int> markIndex { 0 };
        double lastHostPosition = 0.0; ///< audio thread: the host position of the newest mark
    };

    /** The analysis callback and the flags that let it be replaced while the analysis thread runs. */
    struct CallbackState
    {
        AnalysisCallback analysisCallback;
        std::atomic<bool> callbackSwapping { false }, callbackBusy { false };
    };

    // Audio side
    InputChain chain;
    juce::AudioBuffer<float> scratch { 1, maxBlock };
    InputRings rings;
    std::atomic<double> sampleRate { 0.0 };
    RunState runState;

    AnalysisFeed feed;
    HostMarks marks;

    // Analysis side
    PitchTracker pitchTracker;
    std::unique_ptr<AnalysisThread> analysisThread;
    PitchMedianOfThree pitchMedian;
    Readouts published;
    CallbackState callbackState;

    // File input (InputRecorderFiles.cpp) and takes (InputRecorderTakes.cpp)
    struct FileSlots;
    struct TakeWriter;
    int playFile (float* dst, int n) noexcept;
    void writeTakeBlock (const float* samples, int n) noexcept;
    void addTakeFrame (const PitchTracker::Frame& frame, std::int64_t offset) noexcept;
    std::unique_ptr<FileSlots> files;
    std::unique_ptr<TakeWriter> take;
    TakeProgress takeState;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (InputRecorder)
};

} // namespace velmora::engine
