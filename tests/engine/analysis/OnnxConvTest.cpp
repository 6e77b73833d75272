#include "engine/analysis/OnnxTestModels.h"
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace onnxlite;
using namespace onnxtest;

namespace
{
/** The convolution summed directly in double precision, every tap bounds-checked. */
Tensor referenceConv (const Tensor& x, const Tensor& w, const Tensor* bias, const std::vector<std::int64_t>& pads,
                      const std::vector<std::int64_t>& strides)
{
    const auto n = x.shape[0], c = x.shape[1], h = x.shape[2], wd = x.shape[3];
    const auto m = w.shape[0], kh = w.shape[2], kw = w.shape[3];
    const auto oh = (h + pads[0] + pads[2] - kh) / strides[0] + 1;
    const auto ow = (wd + pads[1] + pads[3] - kw) / strides[1] + 1;
    auto out = makeFloatTensor ({ n, m, oh, ow });

    for (std::int64_t b = 0; b < n; ++b)
        for (std::int64_t mo = 0; mo < m; ++mo)
            for (std::int64_t oy = 0; oy < oh; ++oy)
                for (std::int64_t ox = 0; ox < ow; ++ox)
                {
                    double sum = bias != nullptr ? bias->floats[(size_t) mo] : 0.0;

                    for (std::int64_t ci = 0; ci < c; ++ci)
                        for (std::int64_t ky = 0; ky < kh; ++ky)
                            for (std::int64_t kx = 0; kx < kw; ++kx)
                            {
                                const auto iy = oy * strides[0] - pads[0] + ky, ix = ox * strides[1] - pads[1] + kx;

                                if (iy >= 0 && iy < h && ix >= 0 && ix < wd)
                                    sum += (double) x.floats[(size_t) (((b * c + ci) * h + iy) * wd + ix)]
                                           * w.floats[(size_t) (((mo * c + ci) * kh + ky) * kw + kx)];
                            }

                    out.floats[(size_t) (((b * m + mo) * oh + oy) * ow + ox)] = (float) sum;
                }

    return out;
}

Tensor wave (std::vector<std::int64_t> shape, float rate)
{
    auto t = makeFloatTensor (shape);

    for (size_t k = 0; k < t.floats.size(); ++k)
        t.floats[k] = std::sin (rate * (float) k) + 0.25f * std::cos (0.37f * (float) k);

    return t;
}

Attribute intsAttribute (std::vector<std::int64_t> values)
{
    Attribute a;
    a.ints = std::move (values);
    return a;
}

/** One Conv node planned as a loaded graph would be (weights packed once); its output on x. */
Tensor convolve (const Tensor& x, const Tensor& w, const Tensor* bias, const std::vector<std::int64_t>& pads,
                 const std::vector<std::int64_t>& strides, int threads = 1)
{
    Graph graph;
    Node node;
    node.opType = "Conv";
    node.inputs = { "x", "w" };
    graph.initializers["w"] = w;

    if (bias != nullptr)
    {
        node.inputs.push_back ("b");
        graph.initializers["b"] = *bias;
    }

    node.outputs = { "y" };
    node.attributes = { { "pads", intsAttribute (pads) }, { "strides", intsAttribute (strides) } };
    graph.nodes = { node };
    graph.inputs = { "x" };
    graph.outputs = { "y" };
    graph.prepare();

    std::map<std::string, Tensor> outputs;
    std::string error;
    EXPECT_TRUE (graph.run ({ { "x", x } }, outputs, error, nullptr, threads)) << error;
    return outputs["y"];
}

struct ForcedKernels
{
    explicit ForcedKernels (bool vector) { allowVectorKernels (vector); }
    ~ForcedKernels() { allowVectorKernels (true); }
};
} // namespace

// The vector kernel (where the processor has it) and the portable one, which is all a plain x86-64 runs, both
// agree with a direct double-precision sum: every channel blocking (whole blocks of four and the channels past
// them), tile widths with and without a partial last tile, horizontal strides from 1 to the kernel width,
// padding, bias, and the long single-row kernels summed in double.
TEST (OnnxConv, VectorAndPortableKernelsAgreeWithADirectSum)
{
    struct Case
    {
        const char* name;
        std::vector<std::int64_t> input, weights, pads, strides;
        bool bias;
        float tolerance;
    };

    const std::vector<Case> cases {
        { "one channel out, partial tile", { 1, 1, 1, 45 }, { 1, 1, 1, 3 }, { 0, 1, 0, 1 }, { 1, 1 }, false, 1e-5f },
        { "four out, 24-wide tiles", { 1, 2, 4, 48 }, { 4, 2, 3, 3 }, { 1, 1, 1, 1 }, { 1, 1 }, true, 1e-5f },
        { "nine out: two blocks and one", { 1, 3, 6, 61 }, { 9, 3, 3, 5 }, { 1, 2, 1, 2 }, { 2, 1 }, true, 1e-5f },
        { "stride 3 phases", { 2, 8, 5, 100 }, { 5, 8, 5, 5 }, { 2, 1, 2, 1 }, { 1, 3 }, true, 1e-5f },
        { "kernel wider than its stride", { 1, 2, 3, 90 }, { 6, 2, 3, 39 }, { 1, 19, 1, 19 }, { 1, 1 }, true, 1e-4f },
        { "long row kernel, stride 2", { 1, 1, 1, 1200 }, { 1, 1, 1, 256 }, { 0, 0, 0, 0 }, { 1, 2 }, false, 1e-6f },
        { "long row kernel at its width",
          { 1, 1, 1, 3000 },
          { 36, 1, 1, 256 },
          { 0, 0, 0, 0 },
          { 1, 256 },
          false,
          1e-6f },
        { "stride wider than the kernel", { 1, 2, 4, 50 }, { 3, 2, 2, 2 }, { 0, 0, 0, 0 }, { 2, 4 }, true, 1e-5f },
    };

    for (const auto& c : cases)
    {
        const auto x = wave (c.input, 0.11f);
        const auto w = wave (c.weights, 0.53f);
        const auto b = wave ({ c.weights[0] }, 1.7f);
        const auto* bias = c.bias ? &b : nullptr;
        const auto expected = referenceConv (x, w, bias, c.pads, c.strides);

        for (const bool vector : { true, false })
        {
            const ForcedKernels forced (vector);

            if (! vector)
                EXPECT_FALSE (vectorKernelsInUse());

            const auto y = convolve (x, w, bias, c.pads, c.strides);
            ASSERT_EQ (y.shape, expected.shape) << c.name;

            for (size_t k = 0; k < y.floats.size(); ++k)
                ASSERT_NEAR (y.floats[k], expected.floats[k], c.tolerance * (1.0f + std::abs (expected.floats[k])))
                    << c.name << (vector ? " (vector)" : " (portable)") << " at " << k;
        }
    }
}

// A large convolution split across threads gives the very sums of one thread, on both kernels.
TEST (OnnxConv, ThreadsShareALargeConvolutionWithoutChangingIt)
{
    followMachineLoad (false);
    const auto x = wave ({ 1, 8, 20, 64 }, 0.07f);
    const auto w = wave ({ 9, 8, 3, 39 }, 0.31f); // 10.8 million taps: past the size worth a thread
    const auto b = wave ({ 9 }, 2.1f);
    const std::vector<std::int64_t> pads { 1, 19, 1, 19 }, strides { 1, 1 };

    for (const bool vector : { true, false })
    {
        const ForcedKernels forced (vector);
        const auto alone = convolve (x, w, &b, pads, strides, 1);

        for (const int threads : { 2, 3, 4, 64 })
            EXPECT_EQ (convolve (x, w, &b, pads, strides, threads).floats, alone.floats) << threads;
    }

    const auto expected = referenceConv (x, w, &b, pads, strides);
    const auto shared = convolve (x, w, &b, pads, strides, 4);

    followMachineLoad (true);

    for (size_t k = 0; k < shared.floats.size(); ++k)
        ASSERT_NEAR (shared.floats[k], expected.floats[k], 1e-4f * (1.0f + std::abs (expected.floats[k]))) << k;
}

// Packed weights keep every value: blocks of four channels tap by tap, then the channels past the last block.
TEST (OnnxConv, PackedWeightsHoldEachChannelsTapsInKernelOrder)
{
    const auto w = wave ({ 6, 1, 1, 3 }, 0.9f);
    const auto packed = packConvWeights (w);
    ASSERT_EQ (packed.shape, w.shape);
    ASSERT_EQ (packed.weights.size(), w.floats.size());

    for (int t = 0; t < 3; ++t)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (packed.weights[(size_t) (t * 4 + j)], w.floats[(size_t) (j * 3 + t)]);

    for (size_t k = 12; k < 18; ++k)
        EXPECT_EQ (packed.weights[k], w.floats[k]);

    EXPECT_TRUE (packConvWeights (floats ({ 2, 2 }, { 1, 2, 3, 4 })).shape.empty());
}

// A loaded graph's operators are found once, when it loads: its run never looks a node's type up again.
TEST (OnnxPlan, OperatorsAreResolvedWhenTheGraphLoads)
{
    Graph graph;
    ASSERT_TRUE (
        load (graph, model (field (1, node ("Relu", { "x" }, { "r" })) + field (1, node ("Neg", { "r" }, { "y" }))
                            + field (11, valueInfo ("x")) + field (12, valueInfo ("y")))))
        << graph.error;
    ASSERT_NE (graph.plan, nullptr);
    ASSERT_EQ (graph.plan->nodes.size(), 2u);
    EXPECT_EQ (graph.plan->nodes[0].run, findOp ("Relu"));
    EXPECT_EQ (graph.plan->nodes[1].run, findOp ("Neg"));
    EXPECT_TRUE (graph.plan->nodes[1].mayDonate) << "r's last reader may take its elements";

    graph.nodes[0].opType = graph.nodes[1].opType = "renamed after loading";
    std::map<std::string, Tensor> outputs;
    std::string error;
    ASSERT_TRUE (graph.run ({ { "x", floats ({ 3 }, { -1, 0, 2 }) } }, outputs, error, nullptr)) << error;
    EXPECT_EQ (outputs.at ("y").floats, (std::vector<float> { -0.0f, -0.0f, -2.0f }));

    // A graph copied from it is planned again for itself: the plan's constants belong to the original.
    const Graph copy = graph;
    EXPECT_FALSE (copy.run ({ { "x", floats ({ 1 }, { 1 }) } }, outputs, error, nullptr));
    EXPECT_EQ (error, "unsupported op: renamed after loading");
}
