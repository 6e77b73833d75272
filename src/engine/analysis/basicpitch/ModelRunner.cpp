/*
 * Turns a clip of samples into 16-bit note, onset and contour probabilities by running a network
 * over overlapping windows. Model bytes are registered first, loadModel parses them under the
 * registry's lock, and runModel takes the parsed graph. Its threads share one Worker, whose atomic
 * counter hands each window to a single thread. stitchOutput writes into the shared vectors
 * without a lock, which works because sourceOfFrame assigns each frame to just one window.
 */
#include "engine/analysis/basicpitch/ModelRunner.h"

#include "engine/analysis/basicpitch/BuiltInModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace basicpitch
{
std::uint16_t quantiseProbability (float p) noexcept
{
    // std::clamp passes NaN through and std::lround has no defined result for it, so NaN is caught
    // first. 0.5 gives 32767.5, which rounds to 32768.
    if (std::isnan (p))
        return 0;

    return (std::uint16_t) std::lround ((double) std::clamp (p, 0.0f, 1.0f) * 65535.0);
}

std::int32_t windowCountFor (std::uint64_t sampleCount) noexcept
{
    // 40003 is windowHop + leadingZeros - 1, so this is (sampleCount + leadingZeros) / windowHop
    // rounded up: 32324 samples give 1 window, 32325 give 2. It must change together with those
    // constants.
    return sampleCount == 0 ? 0 : (std::int32_t) ((sampleCount + 40003) / windowHop);
}

ModelRegistry& modelRegistry()
{
    static ModelRegistry registry;
    return registry;
}

void registerModelBytes (const std::uint8_t* bytes, std::uint64_t size)
{
    auto& registry = modelRegistry();
    std::lock_guard<std::mutex> guard (registry.mutex);

    // The bytes are compared by address and size, not by content. The same pair keeps the parsed
    // graph and the remembered error; another pair drops both, while holders of the old graph's
    // shared_ptr keep it alive.
    if (registry.modelBytes != bytes || registry.modelSize != size)
    {
        registry.modelBytes = bytes;
        registry.modelSize = size;
        registry.graph.reset();
        registry.lastError.clear();
    }
}

bool registerBuiltInModel()
{
    registerModelBytes (builtInModelData(), builtInModelSize());
    return true;
}

std::shared_ptr<onnxlite::Graph> loadModel (std::string& error)
{
    // The lock is held through the parse, so callers that arrive together wait and share one
    // graph.
    auto& registry = modelRegistry();
    std::lock_guard<std::mutex> guard (registry.mutex);

    if (registry.graph != nullptr)
        return registry.graph;

    if (registry.modelBytes == nullptr || registry.modelSize == 0)
    {
        error = "the polyphonic model is not in this build";
        return nullptr;
    }

    // A failed parse is remembered and not tried again until other bytes are registered.
    if (! registry.lastError.empty())
    {
        error = registry.lastError;
        return nullptr;
    }

    auto graph = std::make_shared<onnxlite::Graph>();

    if (! graph->load (registry.modelBytes, registry.modelSize))
    {
        registry.lastError = "the polyphonic model failed to load: " + graph->error;
        error = registry.lastError;
        return nullptr;
    }

    registry.graph = graph;
    return graph;
}

// The graph, samples, posteriors, cancel byte and names are not copied and must outlive the
// worker. windowCount is computed from the parameter because it is initialised before sampleCount.
Worker::Worker (const onnxlite::Graph& g, const float* s, std::uint64_t count, Posteriors& p,
                const std::atomic<std::uint8_t>* c, Progress pr, const std::array<std::string, 3>& names)
    : windowCount (windowCountFor (count))
    , graph (g)
    , samples (s)
    , sampleCount (count)
    , posteriors (p)
    , cancel (c)
    , progress (std::move (pr))
    , outputNames (names)
{
}

void Worker::failWith (const std::string& message)
{
    {
        std::lock_guard<std::mutex> guard (mutex);

        // Only the first message is kept. runModel reads it after joining the threads, so it needs
        // no lock there.
        if (error.empty())
            error = message;
    }

    hasFailed.exchange (true);
}

void Worker::stitchOutput (const std::map<std::string, onnxlite::Tensor>& outputs, std::int32_t window,
                           const std::string& name, std::vector<std::uint16_t>& target, int bins)
{
    const auto it = outputs.find (name);

    if (it == outputs.end() || it->second.kind != onnxlite::Tensor::floatKind
        || it->second.floats.size() != (size_t) bins * modelFramesPerWindow)
    {
        failWith ("model output " + name + " has the wrong shape");
        return;
    }

    const auto& values = it->second.floats;

    // Frame f stands for the audio from f * 256 on: it is taken from the window whose kept model frame starts
    // nearest there. Windows start 36164 samples apart, so laying their 142 frames end to end would drift 188
    // samples a window and leave the clip's tail undecoded.
    const auto firstFrame = std::max<std::int64_t> (0, ((std::int64_t) window * windowHop) / 256 - 1);
    // The range reaches slightly past the window's kept frames, and sourceOfFrame decides which
    // ones belong here. In a long clip window 1 tries frames 140 to 283.
    const auto lastFrame = std::min<std::int64_t> (
        posteriors.frames - 1, ((std::int64_t) window * windowHop + (framesTakenPerWindow - 1) * 256) / 256 + 1);

    for (auto frame = firstFrame; frame <= lastFrame; ++frame)
    {
        const auto source = sourceOfFrame (frame, windowCount);

        if (source.window != window)
            continue;

        // Kept frame 0 is model frame 15: 15 edge frames of 256 samples match the 3840 leading
        // samples, and 15 + 142 + 15 makes 172.
        for (int j = 0; j < bins; ++j)
            target[(size_t) (frame * bins + j)] =
                quantiseProbability (values[(size_t) ((source.modelFrame + droppedEdgeFrames) * bins + j)]);
    }
}

FrameSource sourceOfFrame (std::int64_t frame, std::int32_t windowCount) noexcept
{
    const auto start = frame * 256;
    FrameSource best;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    const auto around = start / windowHop;

    for (auto w = std::max<std::int64_t> (0, around - 1); w <= std::min<std::int64_t> (around + 1, windowCount - 1);
         ++w)
    {
        // Adding 128 rounds to the nearest model frame. Frame 142 starts at 36352: window 0 can
        // offer only its frame 141, 256 samples away, while window 1 offers frame 1 at 36420, 68
        // away, and wins. A tie keeps the earlier window.
        const auto i = std::clamp<std::int64_t> ((start - w * windowHop + 128) / 256, 0, framesTakenPerWindow - 1);
        const auto distance = std::abs (w * windowHop + i * 256 - start);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = { (std::int32_t) w, (std::int32_t) i };
        }
    }

    return best;
}

void Worker::run()
{
    const auto inputName = graph.inputs.front();

    for (auto w = nextWindow.fetch_add (1); w < windowCount && ! hasFailed.load(); w = nextWindow.fetch_add (1))
    {
        if (cancel != nullptr && cancel->load() != 0)
            return;

        std::map<std::string, onnxlite::Tensor> inputs;
        auto& input = inputs[inputName];
        input = onnxlite::makeFloatTensor ({ 1, windowInputSamples, 1 });
        // Window 0 starts at sample -3840 and window 1 at 32324. Positions outside the clip are
        // left as makeFloatTensor made them.
        const auto start = (std::int64_t) w * windowHop - leadingZeros;

        for (std::int64_t i = 0; i < windowInputSamples; ++i)
        {
            const auto index = start + i;

            if (index >= 0 && (std::uint64_t) index < sampleCount)
                input.floats[(size_t) i] = samples[index];
        }

        std::map<std::string, onnxlite::Tensor> outputs;
        std::string runError;

        if (! graph.run (inputs, outputs, runError, cancel, threadsPerWindow))
        {
            failWith (runError);
            return;
        }

        stitchOutput (outputs, w, outputNames[0], posteriors.notes, keyBins);
        stitchOutput (outputs, w, outputNames[1], posteriors.onsets, keyBins);
        stitchOutput (outputs, w, outputNames[2], posteriors.contour, contourBins);

        // Windows can finish out of order and progress is called without a lock, so it must cope
        // with calls from several threads at once and with values that step back.
        const auto done = windowsDone.fetch_add (1) + 1;

        if (progress)
            progress ((float) done / (float) windowCount);
    }
}

bool runModel (const onnxlite::Graph& graph, const float* samples, std::uint64_t sampleCount, Posteriors& posteriors,
               std::string& error, const std::atomic<std::uint8_t>* cancel, Progress progress, std::int32_t threads,
               const std::array<std::string, 3>& outputNames)
{
    posteriors = Posteriors {};

    if (graph.inputs.size() != 1)
    {
        error = "model not loaded";
        return false;
    }

    const auto frames = (std::int64_t) (sampleCount / 256);

    // The upper limit, 8134407 frames, keeps frames * contourBins within a signed 32-bit integer.
    // Fewer than 256 samples give no frame.
    if (frames <= 0 || frames > std::numeric_limits<std::int32_t>::max() / contourBins)
    {
        error = frames <= 0 ? "clip too short" : "clip too long";
        return false;
    }

    posteriors.frames = (std::int32_t) frames;
    posteriors.notes.assign ((size_t) frames * keyBins, 0);
    posteriors.onsets.assign ((size_t) frames * keyBins, 0);
    posteriors.contour.assign ((size_t) frames * contourBins, 0);

    Worker worker (graph, samples, sampleCount, posteriors, cancel, std::move (progress), outputNames);
    const auto available = threads >= 1 ? threads : (std::int32_t) std::max (1u, std::thread::hardware_concurrency());
    const auto workers = std::min (worker.windowCount, available);
    // Set before the other threads start, as run reads it without a lock. With 8 threads and 3
    // windows, 3 workers get 2 threads each.
    worker.threadsPerWindow = std::max (1, available / std::max (1, workers));
    std::vector<std::thread> started;

    for (std::int32_t t = 1; t < workers; ++t)
        started.emplace_back ([&worker] { worker.run(); });

    worker.run();

    for (auto& thread : started)
        thread.join();

    // The calling thread may live on (a roll's extraction worker): it keeps no element lists past the run.
    onnxlite::releaseKeptFloats();

    // Tested before hasFailed, so an error recorded while the run was being cancelled is still
    // reported as cancelled. Either way the posteriors may be left partly filled.
    if (cancel != nullptr && cancel->load() != 0)
    {
        error = "cancelled";
        return false;
    }

    if (worker.hasFailed.load())
    {
        error = worker.error;
        return false;
    }

    return true;
}
} // namespace basicpitch

} // namespace velmora::engine
