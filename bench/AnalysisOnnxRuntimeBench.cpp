#include <benchmark/benchmark.h>

#include "engine/analysis/basicpitch/ModelRunner.h"
#include "model/platform/SafeJson.h"

#include <cmath>

using namespace velmora::engine;

// The yardstick for our engine: onnxruntime (the npm package onnxruntime-node, fetched by scripts/setup.sh --bench-peers into the
// build's deps folder) on the same model file and the same input, one window and the 10 s clip's 7 windows, on one
// and on four of its threads. Compare with BM_AnalysisModelWindowEngine (one window, one thread) and
// BM_AnalysisModelTenSeconds (the clip on 1 and 4 threads); the goal is at most onnxruntime's time. Each row also
// reports the largest difference between onnxruntime's outputs and ours on the first window. Rows are skipped when
// node or the package is missing.

namespace
{
float twoTones (std::int64_t k)
{
    return (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * (double) k / 22050.0)
                    + 0.2 * std::sin (2.0 * M_PI * 329.63 * (double) k / 22050.0));
}

/** The model's input windows as runModel cuts them from the 10 s clip (or only the first). */
std::vector<float> windowsOfTheClip (bool all)
{
    const std::int64_t clipSamples = 220500;
    const auto count = all ? basicpitch::windowCountFor ((std::uint64_t) clipSamples) : 1;
    std::vector<float> windows ((size_t) count * basicpitch::windowInputSamples, 0.0f);

    for (std::int64_t w = 0; w < count; ++w)
        for (std::int64_t i = 0; i < basicpitch::windowInputSamples; ++i)
        {
            const auto index = w * basicpitch::windowHop - basicpitch::leadingZeros + i;

            if (index >= 0 && index < clipSamples)
                windows[(size_t) (w * basicpitch::windowInputSamples + i)] = twoTones (index);
        }

    return windows;
}

/** The largest difference between onnxruntime's outputs and our engine's on the first window. */
double worstDifference (const juce::var& theirs, const std::vector<float>& window)
{
    basicpitch::registerBuiltInModel();
    std::string error;
    const auto graph = basicpitch::loadModel (error);

    if (graph == nullptr)
        return -1.0;

    std::map<std::string, onnxlite::Tensor> inputs, outputs;
    auto& input = inputs[graph->inputs.front()];
    input = onnxlite::makeFloatTensor ({ 1, basicpitch::windowInputSamples, 1 });
    std::copy_n (window.begin(), basicpitch::windowInputSamples, input.floats.begin());

    if (! graph->run (inputs, outputs, error, nullptr))
        return -1.0;

    double worst = 0.0;

    for (const auto& [name, tensor] : outputs)
    {
        const auto* values = theirs[juce::Identifier (name)].getArray();

        if (values == nullptr || (size_t) values->size() != tensor.floats.size())
            return -1.0;

        for (size_t k = 0; k < tensor.floats.size(); ++k)
            worst = std::max (worst, std::abs ((double) (*values)[(int) k] - (double) tensor.floats[k]));
    }

    return worst;
}

void runOnnxRuntime (benchmark::State& state, bool wholeClip)
{
    const juce::File deps (VELMORA_DEPS_DIR);
    const juce::File model (VELMORA_GENERATED_DIR "/basic-pitch.onnx");
    const juce::File script (VELMORA_BENCH_DIR "/support/onnxruntime-window.js");
    const auto node = juce::File ("/usr/bin/node");

    if (! node.existsAsFile() || ! deps.getChildFile ("onnxruntime-node/package.json").existsAsFile()
        || ! model.existsAsFile())
    {
        state.SkipWithError ("needs node and onnxruntime-node (scripts/setup.sh --bench-peers) and the built model");
        return;
    }

    const auto windows = windowsOfTheClip (wholeClip);
    const auto input = juce::File::createTempFile (".f32");
    input.replaceWithData (windows.data(), windows.size() * sizeof (float));
    const auto threads = (int) state.range (0);
    const auto passes = (int) state.max_iterations;

    // node finds onnxruntime-common, which onnxruntime-node requires, through NODE_PATH.
    setenv ("NODE_PATH", deps.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess process;
    const bool started = process.start (juce::StringArray { node.getFullPathName(), script.getFullPathName(),
                                                            model.getFullPathName(), input.getFullPathName(),
                                                            "1," + juce::String (basicpitch::windowInputSamples) + ",1",
                                                            juce::String (threads), juce::String (passes) },
                                        juce::ChildProcess::wantStdOut);
    const auto text = started ? process.readAllProcessOutput() : juce::String();
    input.deleteFile();
    juce::var result;

    if (! started || process.getExitCode() != 0 || parseJsonSafely (text, result).failed()
        || result["times"].getArray() == nullptr || result["times"].getArray()->size() < passes)
    {
        state.SkipWithError ("onnxruntime-node did not run the model");
        return;
    }

    const auto& times = *result["times"].getArray();
    int pass = 0;

    for (auto _ : state)
        state.SetIterationTime ((double) times[pass++] / 1000.0);

    state.counters["worst_difference"] = worstDifference (result["outputs"], windows);
    state.SetLabel (std::to_string (threads) + " threads");
}

void BM_AnalysisModelWindowOnnxRuntime (benchmark::State& state) { runOnnxRuntime (state, false); }

void BM_AnalysisModelTenSecondsOnnxRuntime (benchmark::State& state) { runOnnxRuntime (state, true); }
} // namespace

BENCHMARK (BM_AnalysisModelWindowOnnxRuntime)
    ->Arg (1)
    ->Arg (4)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);
BENCHMARK (BM_AnalysisModelTenSecondsOnnxRuntime)
    ->Arg (1)
    ->Arg (4)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
