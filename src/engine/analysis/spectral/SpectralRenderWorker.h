#pragma once

#include "engine/analysis/spectral/SpectralRecords.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** A scan layer's render thread: the newest spectrum request and the newest pitch-line request are rendered
    without a lock and published only while they are still the newest; older requests are refused.
*/
class SpectralRenderWorker
{
public:
    SpectralRenderWorker() = default;
    ~SpectralRenderWorker();

    std::function<void()> onRenderStarted, onRenderFinished, onImagePublished;

    bool requestSpectrum (std::shared_ptr<const SpectralAnalysisSnapshot> snapshot, SpectralRenderSettings settings);
    bool requestPitchLines (std::shared_ptr<const SpectralAnalysisSnapshot> snapshot, SpectralRenderSettings settings,
                            const SpectralView& view, std::uint64_t requestCounter,
                            std::shared_ptr<const SpectralAnalysisSnapshot> detail);

    std::shared_ptr<const SpectralColourSnapshot> getColourSnapshot() const;
    std::shared_ptr<const SpectralFineSnapshot> getFineSnapshot() const;

    /** Empties the pitch-line slot and its published image and stops its render. */
    void releasePitchLines();
    /** A pitch-line request waits or renders. */
    bool hasPitchLineWork() const;

    /** Clears both slots, stops a render in progress and joins the thread. */
    void stop();

    bool isBusy() const;
    int getStartFailures() const noexcept { return startFailures.load(); }

private:
    struct Slot
    {
        bool pending = false;
        std::shared_ptr<const SpectralAnalysisSnapshot> snapshot;
        SpectralRenderSettings settings;
        int lastGeneration = 0;
        int lastSequence = 0;
        bool hasRequest = false;
        std::atomic<bool> cancel { false };
        // pitch lines only
        SpectralView view;
        std::uint64_t requestCounter = 0;
        std::shared_ptr<const SpectralAnalysisSnapshot> detail;
    };

    bool acceptRequest (Slot& slot, int generation, int sequence);
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool busy = false, busyWithPitchLines = false, stopping = false;
    Slot spectrum, pitchLines;
    std::shared_ptr<const SpectralColourSnapshot> colour;
    std::shared_ptr<const SpectralFineSnapshot> fine;
    std::vector<float> scratch;
    std::atomic<int> startFailures { 0 };
};
} // namespace spectral

} // namespace velmora::engine
