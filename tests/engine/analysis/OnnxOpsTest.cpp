/*
 * Runs single operators and a few small graphs through Graph::run, and compares shapes, elements
 * and error texts with literal values. The operator cases are OneNode values: run() wraps the
 * operator in a graph of one node, feeds x as the only graph input and the constants as
 * initializers, and reads back y. resultOf() expects that run to succeed and returns y, while
 * errorOf() turns the outcome into a string, so that a refusal can be compared verbatim. Inputs
 * often come from iota(), whose elements equal their own offsets, so a misplaced element shows up
 * as a wrong number.
 */
#include "engine/analysis/OnnxTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::engine;

using namespace onnxlite;
using onnxtest::floats;
using onnxtest::ints;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace onnxopstest
{
namespace
{
const float notANumber = std::numeric_limits<float>::quiet_NaN();

Attribute intsAttribute (std::vector<std::int64_t> values)
{
    Attribute a;
    a.ints = std::move (values);
    return a;
}

// Sets hasInt along with i, which the list and string builders leave at its default. It is not the
// onnxtest function of the same name: that one writes an encoded attribute for the loader, this
// one builds the value a node already holds in memory.
Attribute intAttribute (std::int64_t value)
{
    Attribute a;
    a.i = value;
    a.hasInt = true;
    return a;
}

Attribute stringAttribute (std::string value)
{
    Attribute a;
    a.s = std::move (value);
    return a;
}

/** One node "y = op(x, constants…)" run on x; constants are named c1, c2 … in input order. */
struct OneNode
{
    std::string op;
    std::vector<Tensor> constants;
    std::map<std::string, Attribute> attributes;
    std::vector<std::string> inputNames {}; // default: x, c1, c2 …

    // Builds a fresh graph on each call, so one OneNode can be run again on other tensors. y is
    // written only after a successful run; on failure it stays as it was and error holds the
    // graph's message.
    bool run (const Tensor& x, Tensor& y, std::string& error) const
    {
        Graph graph;
        Node node;
        node.opType = op;
        node.inputs = inputNames;

        // Explicit names replace the default list entirely, which is how Equal is given x twice.
        if (node.inputs.empty())
        {
            node.inputs.push_back ("x");

            for (size_t k = 0; k < constants.size(); ++k)
                node.inputs.push_back ("c" + std::to_string (k + 1));
        }

        // Constants are registered under c1, c2 … even when inputNames is given, so explicit names
        // can refer to them.
        for (size_t k = 0; k < constants.size(); ++k)
            graph.initializers["c" + std::to_string (k + 1)] = constants[k];

        node.outputs = { "y" };
        node.attributes = attributes;
        graph.nodes.push_back (node);
        graph.inputs = { "x" };
        graph.outputs = { "y" };

        std::map<std::string, Tensor> outputs;

        // The null last argument means the run has no cancel flag.
        if (! graph.run ({ { "x", x } }, outputs, error, nullptr))
            return false;

        y = outputs.at ("y");
        return true;
    }
};

// A run that succeeds gives "ok", so one table can mix accepted and refused cases, as the Conv
// attribute table does with NOTSET.
std::string errorOf (const OneNode& n, const Tensor& x)
{
    Tensor y;
    std::string error;
    return n.run (x, y, error) ? "ok" : error;
}

// The check is non-fatal: a failed run is recorded with the operator's name and error, and the
// test goes on with a default tensor.
Tensor resultOf (const OneNode& n, const Tensor& x)
{
    Tensor y;
    std::string error;
    EXPECT_TRUE (n.run (x, y, error)) << n.op << ": " << error;
    return y;
}

// Element k holds the value k in flat storage order: shape { 2, 3 } gives the rows 0 1 2 and 3 4
// 5.
Tensor iota (std::vector<std::int64_t> shape)
{
    Tensor t = makeFloatTensor (shape);

    for (size_t k = 0; k < t.floats.size(); ++k)
        t.floats[k] = (float) k;

    return t;
}

using Shape = std::vector<std::int64_t>;
} // namespace

TEST (OnnxTensors, BroadcastStridesAndIndexWalks)
{
    Shape out;
    // Shapes are aligned at their last axis, and an extent of 1 stretches to the other's: { 3, 1 }
    // with { 4 } reads as { 3, 1 } with { 1, 4 }. Stretching also goes down to 0, so { 0 } with {
    // 1 } stays empty, and a shape of rank 0 takes on the other shape.
    EXPECT_TRUE (broadcastShape ({ 3, 1 }, { 4 }, out));
    EXPECT_EQ (out, (Shape { 3, 4 }));
    EXPECT_FALSE (broadcastShape ({ 2, 3 }, { 3, 2 }, out));
    EXPECT_TRUE (broadcastShape ({ 0 }, { 1 }, out));
    EXPECT_EQ (out, (Shape { 0 }));
    EXPECT_TRUE (broadcastShape ({}, { 5 }, out));
    EXPECT_EQ (out, (Shape { 5 }));
    // The shape is padded on the left to rank 3, giving { 1, 3, 1 }; axes of extent 1 get stride
    // 0, so that their single element is read again at each step.
    EXPECT_EQ (broadcastStrides ({ 3, 1 }, 3), (Shape { 0, 1, 0 }));
    // Conversion truncates toward zero. A NaN has no integer value and casting it is undefined in
    // C++, so the helper has to give a fixed result, here the lowest int64.
    EXPECT_EQ (toInt64List (floats ({ 2 }, { 1.9f, -1.9f })), (Shape { 1, -1 }));
    EXPECT_EQ (toInt64List (floats ({ 1 }, { notANumber }))[0], std::numeric_limits<std::int64_t>::min());

    // Strides { 3, 1 } walk a full { 2, 3 } tensor in storage order; { 0, 1 } hold the row still,
    // so the same three elements are read for both rows.
    for (const auto& [strides, offsets] : { std::pair<Shape, Shape> { { 3, 1 }, { 0, 1, 2, 3, 4, 5 } },
                                            std::pair<Shape, Shape> { { 0, 1 }, { 0, 1, 2, 0, 1, 2 } } })
    {
        Shape seen;
        walkIndices ({ 2, 3 }, { &strides }, [&] (std::int64_t, const Shape& o) { seen.push_back (o[0]); });
        EXPECT_EQ (seen, offsets);
    }

    // Rank 0 means one element, hence one visit; an extent of 0 means no elements, hence none.
    int visits = 0;
    walkIndices ({}, {}, [&] (std::int64_t, const Shape&) { ++visits; });
    walkIndices ({ 2, 0 }, {}, [&] (std::int64_t, const Shape&) { ++visits; });
    EXPECT_EQ (visits, 1);
}

TEST (OnnxRunning, ValuesLiveUntilTheirLastReaderAndCancelStopsBeforeANode)
{
    Graph graph;
    graph.inputs = { "x" };
    graph.outputs = { "out" };
    graph.initializers["x2"] = floats ({ 1 }, { 100.0f });
    auto add = [] (std::string a, std::string b, std::vector<std::string> outs)
    {
        Node n;
        n.opType = "Add";
        n.inputs = { a, b };
        n.outputs = outs;
        return n;
    };

    // x2 is 3 + 3 = 6 and out is 6 + 3 = 9; reading the initializer instead would give 103. Both
    // nodes read x, so it must still be there after the first has run.
    graph.nodes = { add ("x", "x", { "x2", "unused" }), // a value shadows the initializer of its name
                    add ("x2", "x", { "out" }) };

    std::map<std::string, Tensor> outputs;
    std::string error;
    ASSERT_TRUE (graph.run ({ { "x", floats ({ 1 }, { 3.0f }) } }, outputs, error, nullptr)) << error;
    EXPECT_EQ (outputs.at ("out").floats, (std::vector<float> { 9.0f }));

    // Only a node's first output is produced.
    graph.nodes.push_back (add ("unused", "x", { "later" }));
    // The new node reads unused, the second output of the first node, so the run fails with that
    // name in its message.
    graph.outputs = { "later" };
    EXPECT_FALSE (graph.run ({ { "x", floats ({ 1 }, { 3.0f }) } }, outputs, error, nullptr));
    EXPECT_EQ (error, "Add: missing input unused");

    // The flag is already set when the run starts, so the cancellation is reported instead of the
    // missing input, which this graph still has.
    std::atomic<std::uint8_t> cancel { 1 };
    outputs = { { "kept", Tensor {} } };
    EXPECT_FALSE (graph.run ({ { "x", floats ({ 1 }, { 3.0f }) } }, outputs, error, &cancel));
    EXPECT_EQ (error, "cancelled");
    // A failed run leaves the caller's map alone: the entry put there beforehand survives.
    EXPECT_EQ (outputs.count ("kept"), 1u);

    // An empty graph hands its input back; an input whose elements do not match its shape is refused.
    Graph identity;
    identity.inputs = identity.outputs = { "x" };
    ASSERT_TRUE (identity.run ({ { "x", floats ({ 2 }, { 1, 2 }) } }, outputs, error, nullptr));
    EXPECT_EQ (outputs.at ("x").floats, (std::vector<float> { 1, 2 }));
    EXPECT_FALSE (identity.run ({ { "x", floats ({ 3 }, { 1, 2 }) } }, outputs, error, nullptr));
}

TEST (OnnxDataOps, ShapesMoveAsTheOperatorsSay)
{
    struct Case
    {
        const char* name;
        OneNode node;
        Tensor x;
        Shape shape;
    };

    // In Reshape a 0 copies the input's extent at that position and -1 takes what is left: 24
    // elements / 2 = 12. Where the input has no such axis, the 0 becomes 1. Unsqueeze counts its
    // axes in the result, so 0 and 3 are the two ends of a rank-4 shape and -1 is the last place.
    // Concat adds the extents of the joined axis, 3 + 5 = 8. A slice from 5 to 2 is empty, not an
    // error. The shape of a scalar is a list without entries.
    const std::vector<Case> cases {
        { "reshape 0 -1", { "Reshape", { ints ({ 2 }, { 0, -1 }) } }, iota ({ 2, 3, 4 }), { 2, 12 } },
        { "reshape 0 past rank", { "Reshape", { ints ({ 3 }, { 2, 3, 0 }) } }, iota ({ 6 }), { 2, 3, 1 } },
        { "unsqueeze 0 3", { "Unsqueeze", { ints ({ 2 }, { 0, 3 }) } }, iota ({ 3, 4 }), { 1, 3, 4, 1 } },
        { "unsqueeze -1", { "Unsqueeze", {}, { { "axes", intsAttribute ({ -1 }) } } }, iota ({ 3, 4 }), { 3, 4, 1 } },
        { "squeeze all", { "Squeeze" }, iota ({ 1, 3, 1 }), { 3 } },
        { "squeeze -1", { "Squeeze", { ints ({ 1 }, { -1 }) } }, iota ({ 1, 3, 1 }), { 1, 3 } },
        { "transpose reversed", { "Transpose" }, iota ({ 2, 3, 4 }), { 4, 3, 2 } },
        { "concat -1",
          { "Concat", { iota ({ 2, 5 }) }, { { "axis", intAttribute (-1) } } },
          iota ({ 2, 3 }),
          { 2, 8 } },
        { "slice empty", { "Slice", { ints ({ 1 }, { 5 }), ints ({ 1 }, { 2 }) } }, iota ({ 10 }), { 0 } },
        { "shape of scalar", { "Shape" }, floats ({}, { 1 }), { 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resultOf (c.node, c.x).shape, c.shape) << c.name;
}

TEST (OnnxDataOps, ElementsLandWhereTheyBelong)
{
    const auto t = resultOf ({ "Transpose", {}, { { "perm", intsAttribute ({ 0, 2, 1 }) } } }, iota ({ 2, 3, 4 }));
    ASSERT_EQ (t.shape, (Shape { 2, 4, 3 }));

    // Input element (i, j, k) sits at i * 12 + j * 4 + k and holds that number; after the swap it
    // must sit at i * 12 + k * 3 + j, as the last axis is now 3 long. For (0, 1, 2) that is value
    // 6 at offset 7.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (t.floats[(size_t) (i * 12 + k * 3 + j)], (float) (i * 12 + j * 4 + k));

    // Joining on the inner axis interleaves the sources row by row: 1 2 then 10, 3 4 then 20. A
    // plain append would give 1 2 3 4 10 20.
    const auto c = resultOf ({ "Concat", { floats ({ 2, 1 }, { 10, 20 }) }, { { "axis", intAttribute (1) } } },
                             floats ({ 2, 2 }, { 1, 2, 3, 4 }));
    EXPECT_EQ (c.floats, (std::vector<float> { 1, 2, 10, 3, 4, 20 }));

    // A negative start counts from the end, 10 - 3 = 7, and an end past the extent is clamped to
    // 10, so the largest int64 means "to the end".
    const auto s =
        resultOf ({ "Slice", { ints ({ 1 }, { -3 }), ints ({ 1 }, { std::numeric_limits<std::int64_t>::max() }) } },
                  iota ({ 10 }));
    EXPECT_EQ (s.floats, (std::vector<float> { 7, 8, 9 }));

    // The pads are the counts before and after. Reflection mirrors around the edge element without
    // repeating it: 3 2 come before 1 2 3, and 2 1 after it.
    const auto reflect = resultOf ({ "Pad", { ints ({ 2 }, { 2, 2 }) }, { { "mode", stringAttribute ("reflect") } } },
                                   floats ({ 3 }, { 1, 2, 3 }));
    EXPECT_EQ (reflect.floats, (std::vector<float> { 3, 2, 1, 2, 3, 2, 1 }));
    // Without a mode the padding is constant, and the fill value comes from the third input, a
    // scalar.
    const auto constant =
        resultOf ({ "Pad", { ints ({ 2 }, { 2, 2 }), floats ({}, { 7 }) } }, floats ({ 3 }, { 1, 2, 3 }));
    EXPECT_EQ (constant.floats, (std::vector<float> { 7, 7, 1, 2, 3, 7, 7 }));

    // The extents come back as integer elements. The cast below drops the fraction toward zero, so
    // -2.7 gives -2 and not -3.
    EXPECT_EQ (resultOf ({ "Shape" }, iota ({ 2, 3 })).ints, (Shape { 2, 3 }));
    EXPECT_EQ (resultOf ({ "Cast", {}, { { "to", intAttribute (7) } } }, floats ({ 2 }, { 2.7f, -2.7f })).ints,
               (Shape { 2, -2 }));
}

TEST (OnnxDataOps, RefusalsCarryTheirMessages)
{
    struct Case
    {
        const char* name;
        OneNode node;
        Tensor x;
        std::string message;
    };

    // The texts are compared whole. 24 elements cannot be divided by 5, so { 5, -1 } has no
    // answer. Unsqueezing { 3, 4 } by one axis gives rank 3, which has no axis 5. Slice takes
    // starts, ends, axes and steps in that order; the step case asks for 2, and the inputs case
    // leaves out the ends. Reflecting 3 elements can reach 2 beyond an edge, so 3 is refused. The
    // too large case asks for 2^28 + 2 elements.
    const std::vector<Case> cases {
        { "two -1", { "Reshape", { ints ({ 2 }, { -1, -1 }) } }, iota ({ 2, 3, 4 }), "Reshape: two -1" },
        { "size mismatch", { "Reshape", { ints ({ 2 }, { 5, -1 }) } }, iota ({ 2, 3, 4 }), "Reshape: size mismatch" },
        { "no shape", { "Reshape" }, iota ({ 2 }), "Reshape: no shape" },
        { "unsqueeze 5", { "Unsqueeze", { ints ({ 1 }, { 5 }) } }, iota ({ 3, 4 }), "Unsqueeze: axis" },
        { "squeeze a long axis", { "Squeeze", { ints ({ 1 }, { 1 }) } }, iota ({ 1, 3 }), "Squeeze: axis of size 3" },
        { "not a permutation",
          { "Transpose", {}, { { "perm", intsAttribute ({ 0, 0 }) } } },
          iota ({ 2, 3 }),
          "Transpose: perm is not a permutation" },
        { "concat kinds", { "Concat", { ints ({ 2 }, { 1, 2 }) } }, iota ({ 2 }), "Concat: mismatch" },
        { "slice step",
          { "Slice", { ints ({ 1 }, { 0 }), ints ({ 1 }, { 4 }), ints ({ 1 }, { 0 }), ints ({ 1 }, { 2 }) } },
          iota ({ 10 }),
          "Slice: step" },
        { "slice inputs", { "Slice", { ints ({ 1 }, { 0 }) } }, iota ({ 10 }), "Slice: inputs" },
        { "reflect too wide",
          { "Pad", { ints ({ 2 }, { 3, 0 }) }, { { "mode", stringAttribute ("reflect") } } },
          floats ({ 3 }, { 1, 2, 3 }),
          "Pad: reflect too wide" },
        { "pad ints", { "Pad", { ints ({ 2 }, { 1, 1 }) } }, ints ({ 1 }, { 1 }), "Pad: unsupported" },
        { "pad mode",
          { "Pad", { ints ({ 2 }, { 1, 1 }) }, { { "mode", stringAttribute ("edge") } } },
          iota ({ 2 }),
          "Pad: mode edge" },
        { "pad negative", { "Pad", { ints ({ 2 }, { -1, 1 }) } }, iota ({ 2 }), "Pad: negative" },
        { "pad too large", { "Pad", { ints ({ 2 }, { 1 << 28, 0 }) } }, iota ({ 2 }), "Pad: tensor too large" },
        { "cast to bool", { "Cast", {}, { { "to", intAttribute (9) } } }, iota ({ 2 }), "Cast: type 9" },
        { "too few", { "Shape", {}, {}, { "" } }, iota ({ 2 }), "Shape: too few inputs" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (errorOf (c.node, c.x), c.message) << c.name;
}

TEST (OnnxMathOps, ArithmeticFollowsTheTypes)
{
    // { 2, 1 } and { 3 } broadcast to { 2, 3 }: 1 is added to 10 20 30, then 2 is.
    EXPECT_EQ (resultOf ({ "Add", { floats ({ 3 }, { 10, 20, 30 }) } }, floats ({ 2, 1 }, { 1, 2 })).floats,
               (std::vector<float> { 11, 21, 31, 12, 22, 32 }));
    // One float operand makes the result float, so 5 + 0.5 keeps its fraction.
    const auto mixed = resultOf ({ "Add", { floats ({ 1 }, { 0.5f }) } }, ints ({ 1 }, { 5 }));
    EXPECT_EQ (mixed.kind, Tensor::floatKind);
    EXPECT_EQ (mixed.floats, (std::vector<float> { 5.5f }));
    // Integer division truncates toward zero, -7 / 2 = -3, and dividing by 0 gives 0, where a
    // plain C++ division would be undefined.
    EXPECT_EQ (resultOf ({ "Div", { ints ({ 3 }, { 2, 2, 0 }) } }, ints ({ 3 }, { 7, -7, 5 })).ints,
               (Shape { 3, -3, 0 }));
    // The lowest int64 divided by -1 would be 2^63, one more than the type can hold, so the
    // operator refuses it.
    EXPECT_EQ (
        errorOf ({ "Div", { ints ({ 1 }, { -1 }) } }, ints ({ 1 }, { std::numeric_limits<std::int64_t>::min() })),
        "Div: integer overflow");
    // Both inputs are the same tensor, yet its NaN element does not equal itself.
    EXPECT_EQ (resultOf ({ "Equal", {}, {}, { "x", "x" } }, floats ({ 2 }, { 1, notANumber })).ints, (Shape { 1, 0 }));
    // x is the condition here, and a value other than 1 can count as true: 0 takes 9 from the
    // second constant, 2 takes 1 from the first.
    EXPECT_EQ (
        resultOf ({ "Where", { floats ({ 2 }, { 1, 1 }), floats ({ 2 }, { 9, 9 }) } }, ints ({ 2 }, { 0, 2 })).floats,
        (std::vector<float> { 9, 1 }));
    EXPECT_EQ (errorOf ({ "Mul", { iota ({ 3, 2 }) } }, iota ({ 2, 3 })), "Mul: broadcast");
    EXPECT_EQ (errorOf ({ "Mul" }, iota ({ 2 })), "Mul: inputs");

    const auto relu = resultOf ({ "Relu" }, floats ({ 3 }, { -0.0f, notANumber, 2.0f }));
    // -0.0f compares equal to 0.0f, so only the sign bit can show that Relu gave a positive zero.
    EXPECT_FALSE (std::signbit (relu.floats[0]));
    // A NaN comes out of Relu as 0 rather than passing through.
    EXPECT_EQ (relu.floats[1], 0.0f);
    // Neg must flip the sign of zero, which computing 0 - x would not do: 0 - 0 is +0.
    EXPECT_TRUE (std::signbit (resultOf ({ "Neg" }, floats ({ 1 }, { 0.0f })).floats[0]));
    EXPECT_NEAR (resultOf ({ "Sigmoid" }, floats ({ 1 }, { 0.0f })).floats[0], 0.5f, 1e-7f);
    EXPECT_EQ (errorOf ({ "Log" }, ints ({ 1 }, { 1 })), "Log: want float");
}

TEST (OnnxMathOps, ReductionsReduceTheNamedAxes)
{
    // The noop flag turns an empty axes list into no reduction at all, so the shape stays whole
    // even with keepdims 0.
    const auto noop = resultOf ({ "ReduceSum",
                                  { ints ({ 0 }, {}) },
                                  { { "keepdims", intAttribute (0) }, { "noop_with_empty_axes", intAttribute (1) } } },
                                iota ({ 2, 3 }));
    EXPECT_EQ (noop.shape, (Shape { 2, 3 }));

    // Axes 1 and 2 disappear because keepdims is 0, leaving { 1 }; the largest of 0 to 5 is 5.
    const auto max =
        resultOf ({ "ReduceMax", {}, { { "axes", intsAttribute ({ 1, 2 }) }, { "keepdims", intAttribute (0) } } },
                  iota ({ 1, 2, 3 }));
    EXPECT_EQ (max.shape, (Shape { 1 }));
    EXPECT_EQ (max.floats, (std::vector<float> { 5 }));
    // Without axes the whole tensor is reduced, and keepdims is on by default, so the rank stays
    // 3.
    EXPECT_EQ (resultOf ({ "ReduceMin" }, iota ({ 1, 2, 3 })).shape, (Shape { 1, 1, 1 }));
    // A NaN is passed over, even as the first element, where it could serve as the starting value.
    EXPECT_EQ (resultOf ({ "ReduceMax" }, floats ({ 2 }, { notANumber, 1 })).floats[0], 1.0f);
    // Axes may come as an input as well as an attribute. Reducing axis 0 adds the rows: 0 + 3, 1 +
    // 4, 2 + 5.
    EXPECT_EQ (resultOf ({ "ReduceSum", { ints ({ 1 }, { 0 }) } }, iota ({ 2, 3 })).floats,
               (std::vector<float> { 3, 5, 7 }));
    EXPECT_EQ (errorOf ({ "ReduceSum", { ints ({ 1 }, { 4 }) } }, iota ({ 2, 3 })), "ReduceSum: axis");
}

TEST (OnnxMathOps, ConvolutionSumsInsideTheInput)
{
    // The pads are top, left, bottom, right: one column on each side keeps the width at 10 + 2 - 3
    // + 1 = 10. The ends sum two samples, 0 + 1 = 1 and 8 + 9 = 17; the places between sum three,
    // such as 7 + 8 + 9 = 24.
    const OneNode neighbours { "Conv",
                               { floats ({ 1, 1, 1, 3 }, { 1, 1, 1 }) },
                               { { "pads", intsAttribute ({ 0, 1, 0, 1 }) } } };
    const auto sums = resultOf (neighbours, iota ({ 1, 1, 1, 10 }));
    ASSERT_EQ (sums.shape, (Shape { 1, 1, 1, 10 }));
    EXPECT_EQ (sums.floats, (std::vector<float> { 1, 3, 6, 9, 12, 15, 18, 21, 24, 17 }));

    // A 256-wide kernel at stride 256 over 43,844 samples gives 171 columns.
    const OneNode wide { "Conv",
                         { makeFloatTensor ({ 1, 1, 1, 256 }) },
                         { { "strides", intsAttribute ({ 1, 256 }) } } };
    // (43844 - 256) / 256 rounds down to 170, plus the first column; the samples left over at the
    // end make no column.
    EXPECT_EQ (resultOf (wide, makeFloatTensor ({ 1, 1, 1, 43844 })).shape, (Shape { 1, 1, 1, 171 }));

    // The wide and the narrow path agree: 31 taps, and 32 taps whose last weight is 0, with bias and padding.
    Tensor narrowWeights = makeFloatTensor ({ 2, 2, 3, 31 }), wideWeights = makeFloatTensor ({ 2, 2, 3, 32 });

    // m counts the 12 kernel rows, output by input by height. A wide row is 32 long and 31 of its
    // places are written, so the last keeps its initial value.
    for (int m = 0; m < 2 * 2 * 3; ++m)
        for (int k = 0; k < 31; ++k)
            narrowWeights.floats[(size_t) (m * 31 + k)] = wideWeights.floats[(size_t) (m * 32 + k)] =
                std::sin ((float) (m * 31 + k)) * 0.3f;

    const auto input = iota ({ 1, 2, 5, 80 });
    const Tensor bias = floats ({ 2 }, { 0.25f, -1.0f });
    const std::map<std::string, Attribute> attributes { { "pads", intsAttribute ({ 1, 3, 1, 4 }) },
                                                        { "strides", intsAttribute ({ 2, 3 }) } };
    const auto narrow = resultOf ({ "Conv", { narrowWeights, bias }, attributes }, input);
    const auto wider = resultOf ({ "Conv", { wideWeights, bias }, attributes }, input);
    // The shapes agree in spite of the extra tap because of the rounding at stride 3: the padded
    // width is 87, and (87 - 31) / 3 and (87 - 32) / 3 both come to 18, so each has 19 columns.
    // Another width, padding or stride could break that match.
    ASSERT_EQ (wider.shape, narrow.shape);
    const auto columns = wider.shape[3];

    // The rows of the two output channels follow one another, so 2 * 3 rows cover the tensor. The
    // tolerance grows with the value, since sums added in a different order round differently.
    for (std::int64_t row = 0; row < 2 * narrow.shape[2]; ++row)
        for (std::int64_t col = 0; col < columns; ++col)
            EXPECT_NEAR (wider.floats[(size_t) (row * columns + col)],
                         narrow.floats[(size_t) (row * narrow.shape[3] + col)],
                         1e-3f * (1.0f + std::abs (narrow.floats[(size_t) (row * narrow.shape[3] + col)])));

    struct Case
    {
        const char* name;
        std::map<std::string, Attribute> attributes;
        std::string message;
    };

    // Each case sets one attribute on a kernel that runs without it. NOTSET asks for explicit
    // padding and is accepted; a stride of 0 is refused under the same text as a wrong channel
    // count.
    for (const auto& c :
         { Case { "group", { { "group", intAttribute (2) } }, "Conv: unsupported attrs" },
           Case { "same upper", { { "auto_pad", stringAttribute ("SAME_UPPER") } }, "Conv: auto_pad" },
           Case { "notset", { { "auto_pad", stringAttribute ("NOTSET") } }, "ok" },
           Case { "dilations", { { "dilations", intsAttribute ({ 2, 1 }) } }, "Conv: unsupported attrs" },
           Case { "stride 0", { { "strides", intsAttribute ({ 1, 0 }) } }, "Conv: channel mismatch" } })
        EXPECT_EQ (errorOf ({ "Conv", { floats ({ 1, 1, 1, 3 }, { 1, 1, 1 }) }, c.attributes }, iota ({ 1, 1, 1, 10 })),
                   c.message)
            << c.name;

    // No padding is given, so a 30-wide kernel has no position within 10 samples. The next kernel
    // expects 2 input channels where x has 1, and the last one has rank 3.
    EXPECT_EQ (errorOf ({ "Conv", { makeFloatTensor ({ 1, 1, 1, 30 }) } }, iota ({ 1, 1, 1, 10 })),
               "Conv: kernel larger than input");
    EXPECT_EQ (errorOf ({ "Conv", { makeFloatTensor ({ 1, 2, 1, 3 }) } }, iota ({ 1, 1, 1, 10 })),
               "Conv: channel mismatch");
    EXPECT_EQ (errorOf ({ "Conv", { makeFloatTensor ({ 1, 1, 3 }) } }, iota ({ 1, 1, 1, 10 })), "Conv: want 4-D float");
}
} // namespace onnxopstest
