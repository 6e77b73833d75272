/*
 * Times one window of the same model graph by two routes: the engine's own run, with a chosen
 * kernel and thread count, and a small interpreter here that walks the nodes one after another.
 * Both routes get the graph from one loader, which keeps it for the life of the process, and build
 * the same two-tone input before their timed loops. The interpreter swaps in its own convolution
 * and looks up other operators in the engine's table, so it needs the nodes listed with producers
 * ahead of consumers.
 */
#include <benchmark/benchmark.h>

#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <cmath>
#include <unordered_map>

using namespace velmora::engine;

// One window of the built-in polyphonic model on one thread (with the convolution's vector kernel, and with the
// portable one), against the same graph run node by node with every convolution done by a direct six-deep loop
// (batch, output channel, row, column, input channel, kernel row and column, bounds checked per tap). The goal is
// at most half the naive loop's time, and at most onnxruntime's (BM_AnalysisModelWindowOnnxRuntime/1).

namespace
{
// The shape is batch, samples, channel. The two amplitudes, 0.3 and 0.2, keep the signal within
// -0.5 to 0.5.
onnxlite::Tensor oneWindow()
{
    auto input = onnxlite::makeFloatTensor ({ 1, basicpitch::windowInputSamples, 1 });

    for (size_t k = 0; k < input.floats.size(); ++k)
        input.floats[k] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * (double) k / 22050.0)
                                   + 0.2 * std::sin (2.0 * M_PI * 329.63 * (double) k / 22050.0));

    return input;
}

std::vector<std::int64_t> intsOr (const onnxlite::OpContext& op, const char* name, std::vector<std::int64_t> fallback)
{
    const auto* values = op.intsAttr (name);
    return values != nullptr ? *values : fallback;
}

// Expects input laid out as batch, channel, row, column and weights as output channel, input
// channel, row, column. Strides and pads are the only attributes read, so the arithmetic holds for
// ungrouped, undilated convolutions.
bool naiveConv (onnxlite::OpContext& op)
{
    const auto& x = *op.input (0);
    const auto& w = *op.input (1);
    const auto* bias = op.input (2);
    const auto strides = intsOr (op, "strides", { 1, 1 });
    const auto pads = intsOr (op, "pads", { 0, 0, 0, 0 });
    const auto n = x.shape[0], c = x.shape[1], h = x.shape[2], wd = x.shape[3];
    const auto m = w.shape[0], kh = w.shape[2], kw = w.shape[3];
    // Pads come as top, left, bottom, right, hence 0 with 2 for rows and 1 with 3 for columns. The
    // division drops a last partial step: 10 rows, pads of 1 and 1, a kernel of 3 and stride 2
    // give 9 / 2 + 1 = 5 rows.
    const auto oh = (h + pads[0] + pads[2] - kh) / strides[0] + 1;
    const auto ow = (wd + pads[1] + pads[3] - kw) / strides[1] + 1;
    op.out = onnxlite::makeFloatTensor ({ n, m, oh, ow });

    for (std::int64_t b = 0; b < n; ++b)
        for (std::int64_t mo = 0; mo < m; ++mo)
            for (std::int64_t oy = 0; oy < oh; ++oy)
                for (std::int64_t ox = 0; ox < ow; ++ox)
                {
                    // Summed in double and rounded to float once, when the output sample is
                    // stored.
                    double sum = bias != nullptr ? bias->floats[(size_t) mo] : 0.0;

                    for (std::int64_t ci = 0; ci < c; ++ci)
                        for (std::int64_t ky = 0; ky < kh; ++ky)
                            for (std::int64_t kx = 0; kx < kw; ++kx)
                            {
                                const auto iy = oy * strides[0] - pads[0] + ky;
                                const auto ix = ox * strides[1] - pads[1] + kx;

                                // Skipping a tap outside the input has the effect of zero padding:
                                // with a top pad of 1, output row 0 and kernel row 0 give iy = -1,
                                // which adds nothing.
                                if (iy >= 0 && iy < h && ix >= 0 && ix < wd)
                                    sum += (double) x.floats[(size_t) (((b * c + ci) * h + iy) * wd + ix)]
                                           * w.floats[(size_t) (((mo * c + ci) * kh + ky) * kw + kx)];
                            }

                    op.out.floats[(size_t) (((b * m + mo) * oh + oy) * ow + ox)] = (float) sum;
                }

    return true;
}

/** The same graph, every node in file order, convolutions by the naive loop, the other operators shared. */
bool runNaively (const onnxlite::Graph& graph, const onnxlite::Tensor& input, std::string& error)
{
    // Holds every computed tensor by name until the run ends. Growing an unordered_map doesn't
    // move its elements, so pointers to them stay valid.
    std::unordered_map<std::string, onnxlite::Tensor> values;
    values[graph.inputs.front()] = input;
    std::vector<const onnxlite::Tensor*> resolved;

    for (const auto& node : graph.nodes)
    {
        resolved.clear();

        for (const auto& name : node.inputs)
        {
            // An empty name marks an optional input left out; the null entry keeps later inputs at
            // their positions.
            if (name.empty())
                resolved.push_back (nullptr);
            else if (const auto value = values.find (name); value != values.end())
                resolved.push_back (&value->second);
            else if (const auto constant = graph.initializers.find (name); constant != graph.initializers.end())
                resolved.push_back (&constant->second);
            else
                return false;
        }

        onnxlite::Tensor result;
        onnxlite::OpContext op { node, resolved, result, error };
        const auto run = node.opType == "Conv" ? naiveConv : onnxlite::findOp (node.opType);

        if (run == nullptr || ! run (op))
            return false;

        // Stored only after the operator has run, under the node's first output name, where later
        // nodes find it.
        values[node.outputs.front()] = std::move (result);
    }

    return true;
}

// The static pointer owns the graph, so callers borrow it. On null the benchmark is already marked
// as skipped and the caller must return.
const onnxlite::Graph* builtInGraph (benchmark::State& state)
{
    static std::shared_ptr<onnxlite::Graph> graph;
    static std::string error;

    if (graph == nullptr)
    {
        basicpitch::registerBuiltInModel();
        graph = basicpitch::loadModel (error);
    }

    if (graph == nullptr)
        state.SkipWithError (error.c_str());

    return graph.get();
}

/** Args: the kernel (0: the convolution's vector kernel where the processor has one, 1: the portable kernel a plain
    x86-64 runs) and the threads the run may use.
*/
void BM_AnalysisModelWindowEngine (benchmark::State& state)
{
    const auto* graph = builtInGraph (state);

    if (graph == nullptr)
        return;

    // This setting outlasts the benchmark, so it is turned back on at the end. It must precede the
    // label, which reports the kernel really in use.
    onnxlite::allowVectorKernels (state.range (0) == 0);
    const auto threads = (int) state.range (1);
    state.SetLabel (std::string (onnxlite::vectorKernelsInUse() ? "vector kernel, " : "portable kernel, ")
                    + std::to_string (threads) + " threads");

    const std::map<std::string, onnxlite::Tensor> inputs { { graph->inputs.front(), oneWindow() } };

    for (auto _ : state)
    {
        std::map<std::string, onnxlite::Tensor> outputs;
        std::string error;

        if (! graph->run (inputs, outputs, error, nullptr, threads))
            state.SkipWithError (error.c_str());

        benchmark::DoNotOptimize (outputs.size());
    }

    onnxlite::allowVectorKernels (true);
}

void BM_AnalysisModelWindowNaiveLoop (benchmark::State& state)
{
    const auto* graph = builtInGraph (state);

    if (graph == nullptr)
        return;

    const auto input = oneWindow();

    for (auto _ : state)
    {
        std::string error;

        if (! runNaively (*graph, input, error))
            state.SkipWithError (error.c_str());
    }
}
} // namespace

BENCHMARK (BM_AnalysisModelWindowEngine)
    ->Args ({ 0, 1 })
    ->Args ({ 1, 1 })
    ->Args ({ 0, 4 })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);
// A single pass, so this row is one sample, while the engine's rows average ten.
BENCHMARK (BM_AnalysisModelWindowNaiveLoop)->Unit (benchmark::kMillisecond)->Iterations (1);
