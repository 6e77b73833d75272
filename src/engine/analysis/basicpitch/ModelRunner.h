#pragma once

#include "engine/analysis/onnxlite/OnnxGraph.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The polyphonic note model: the built-in network run over overlapping two-second windows of a 22050 Hz clip
    on several threads, stitched into note, onset and contour probabilities per 256-sample frame.
*/
namespace basicpitch
{
constexpr int keyBins = 88;
constexpr int contourBins = 264;
constexpr int windowInputSamples = 43844;
constexpr int leadingZeros = 3840;
constexpr int windowHop = 36164;
constexpr int modelFramesPerWindow = 172;
constexpr int framesTakenPerWindow = 142;
constexpr int droppedEdgeFrames = 15;

/** Probabilities stored as 16-bit values, 65535 standing for 1.0, frame-major. */
struct Posteriors
{
    std::int32_t frames = 0;
    std::vector<std::uint16_t> notes; // frames x 88
    std::vector<std::uint16_t> onsets; // frames x 88
    std::vector<std::uint16_t> contour; // frames x 264
};

/** The 16-bit value of a probability: the nearest integer to clamp(p, 0, 1) x 65535 (NaN stores 0). */
std::uint16_t quantiseProbability (float p) noexcept;

/** Windows a clip of this many 22050 Hz samples is cut into. */
std::int32_t windowCountFor (std::uint64_t sampleCount) noexcept;

/** Where frame f of the posteriors comes from: the window and kept model frame (0..141) whose audio starts
    nearest f * 256 samples.
*/
struct FrameSource
{
    std::int32_t window = 0;
    std::int32_t modelFrame = 0;
};

FrameSource sourceOfFrame (std::int64_t frame, std::int32_t windowCount) noexcept;

/** The process-wide model registry. */
struct ModelRegistry
{
    std::mutex mutex;
    const std::uint8_t* modelBytes = nullptr;
    std::uint64_t modelSize = 0;
    std::shared_ptr<onnxlite::Graph> graph;
    std::string lastError;
};

ModelRegistry& modelRegistry();

/** Registers the model built into the program (once per process is enough). */
bool registerBuiltInModel();

/** Registers other model bytes (tests); they must outlive every load. */
void registerModelBytes (const std::uint8_t* bytes, std::uint64_t size);

/** The loaded model, parsed once per process; null with the message when there is none. */
std::shared_ptr<onnxlite::Graph> loadModel (std::string& error);

using Progress = std::function<void (float)>;

/** Runs the model over the clip on up to threads threads (the calling thread always works). */
bool runModel (const onnxlite::Graph& graph, const float* samples, std::uint64_t sampleCount, Posteriors& posteriors,
               std::string& error, const std::atomic<std::uint8_t>* cancel, Progress progress, std::int32_t threads,
               const std::array<std::string, 3>& outputNames);

/** The state the threads of one run share. */
class Worker
{
public:
    Worker (const onnxlite::Graph& g, const float* s, std::uint64_t count, Posteriors& p,
            const std::atomic<std::uint8_t>* c, Progress pr, const std::array<std::string, 3>& names);

    /** Claims windows until none is left, one fails or the run is cancelled. */
    void run();

    /** Copies one window output into its posteriorgram (frames of window w). */
    void stitchOutput (const std::map<std::string, onnxlite::Tensor>& outputs, std::int32_t window,
                       const std::string& name, std::vector<std::uint16_t>& target, int bins);

    std::atomic<std::int32_t> nextWindow { 0 };
    const std::int32_t windowCount;
    std::int32_t threadsPerWindow = 1; // fewer windows than threads: each window's convolutions share the rest
    std::atomic<bool> hasFailed { false };
    std::string error;

private:
    void failWith (const std::string& message);

    const onnxlite::Graph& graph;
    const float* samples;
    const std::uint64_t sampleCount;
    Posteriors& posteriors;
    const std::atomic<std::uint8_t>* cancel;
    Progress progress;
    const std::array<std::string, 3>& outputNames;
    std::mutex mutex;
    std::atomic<std::int32_t> windowsDone { 0 };
};
} // namespace basicpitch

} // namespace velmora::engine
