/*
 * Checks the Transpose, Pad and Slice operators against index arithmetic worked out here. Each
 * test fills a tensor with distinct values, runs it through a graph of one node, and walks the
 * result's indices, mapping each back to the source element it must hold. Shapes are asserted
 * first, because the offsets into the result are computed from the expected dimensions.
 */
#include "engine/analysis/OnnxTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace velmora::engine;

using namespace onnxlite;
using namespace onnxtest;

namespace
{
using Shape = std::vector<std::int64_t>;

// Element k holds k + 1, so a misplaced element shows up by its value, and an element left at zero
// matches nothing.
Tensor counting (const Shape& shape)
{
    auto t = makeFloatTensor (shape);
    std::iota (t.floats.begin(), t.floats.end(), 1.0f);
    return t;
}

/** y = op(x, constants…) through a one-node graph. */
Tensor runOne (const std::string& op, const Tensor& x, const std::vector<Tensor>& constants,
               const std::map<std::string, Attribute>& attributes)
{
    Graph graph;
    Node node;
    node.opType = op;
    node.inputs = { "x" };

    for (size_t k = 0; k < constants.size(); ++k)
    {
        // Constants become initializers c0, c1 and so on, in the order the operator takes its
        // inputs after x.
        node.inputs.push_back ("c" + std::to_string (k));
        graph.initializers["c" + std::to_string (k)] = constants[k];
    }

    node.outputs = { "y" };
    node.attributes = attributes;
    graph.nodes = { node };
    graph.inputs = { "x" };
    graph.outputs = { "y" };
    std::map<std::string, Tensor> outputs;
    std::string error;
    EXPECT_TRUE (graph.run ({ { "x", x } }, outputs, error, nullptr)) << op << ": " << error;
    // The failed check above does not return, so after a failed run this yields an empty tensor
    // when y is absent, and the caller's shape assertion stops the test.
    return outputs["y"];
}

/** The row-major index of each element of shape, one list per element. */
std::vector<Shape> allIndices (const Shape& shape)
{
    std::vector<Shape> out;
    Shape index (shape.size(), 0);
    const auto count = std::accumulate (shape.begin(), shape.end(), std::int64_t { 1 }, std::multiplies<>());

    for (std::int64_t k = 0; k < count; ++k)
    {
        out.push_back (index);

        // Counts like an odometer with the last axis fastest: shape { 2, 3 } gives (0,0), (0,1),
        // (0,2), (1,0). An axis that overflows goes back to 0 and carries to the one before it.
        for (size_t a = shape.size(); a-- > 0;)
        {
            if (++index[a] < shape[a])
                break;

            index[a] = 0;
        }
    }

    return out;
}

// Row-major position of an index, the inverse of the order in allIndices: (1, 2) in shape { 2, 3 }
// is 1 * 3 + 2 = 5.
std::int64_t offsetOf (const Shape& index, const Shape& shape)
{
    std::int64_t offset = 0;

    for (size_t a = 0; a < shape.size(); ++a)
        offset = offset * shape[a] + index[a];

    return offset;
}
} // namespace

// Every permutation of shapes with axes of size 1 among longer ones: the element at each result index is the
// source element the permutation names, whether it moves as a reshape, a batch of matrix transposes or element
// by element.
TEST (OnnxLayout, TransposesPutEveryElementWherePermutationSays)
{
    for (const Shape& shape : { Shape { 2, 1, 3, 4 }, Shape { 1, 5, 1, 6 }, Shape { 3, 2, 1, 1 }, Shape { 2, 3, 4, 5 },
                                Shape { 4, 1, 1, 7 } })
    {
        Shape perm (shape.size());
        // next_permutation visits every order only when it starts from the sorted one; four axes
        // give 24, the identity first.
        std::iota (perm.begin(), perm.end(), 0);
        const auto x = counting (shape);

        do
        {
            Attribute attribute;
            attribute.ints = perm;
            const auto y = runOne ("Transpose", x, {}, { { "perm", attribute } });
            Shape dims;

            for (auto axis : perm)
                dims.push_back (shape[(size_t) axis]);

            ASSERT_EQ (y.shape, dims);

            for (const auto& index : allIndices (dims))
            {
                Shape source (shape.size());

                // Result axis a is source axis perm[a]. With perm { 0, 2, 1, 3 }, result index (1,
                // 3, 2, 4) reads source (1, 2, 3, 4).
                for (size_t a = 0; a < perm.size(); ++a)
                    source[(size_t) perm[a]] = index[a];

                ASSERT_EQ (y.floats[(size_t) offsetOf (index, dims)], x.floats[(size_t) offsetOf (source, shape)])
                    << ::testing::PrintToString (shape) << " perm " << ::testing::PrintToString (perm);
            }
        } while (std::next_permutation (perm.begin(), perm.end()));
    }
}

// Pads on any axis, inner or outer, constant or reflected, and slices of any axis run: each element is the one
// the index arithmetic names.
TEST (OnnxLayout, PadsAndSlicesTakeTheElementsTheirIndicesName)
{
    const Shape shape { 2, 3, 4, 5 };
    const auto x = counting (shape);

    struct PadCase
    {
        Shape pads;
        const char* mode;
    };

    // Pads list the four leading amounts, then the four trailing ones. Reflected pads stay below
    // their axis's size, since the expectation folds an index back only once.
    for (const auto& c :
         { PadCase { { 0, 0, 1, 2, 0, 0, 2, 1 }, "constant" }, PadCase { { 1, 0, 0, 0, 0, 2, 0, 0 }, "constant" },
           PadCase { { 0, 2, 0, 3, 0, 1, 3, 4 }, "reflect" }, PadCase { { 0, 0, 0, 0, 0, 0, 0, 0 }, "reflect" },
           PadCase { { 1, 1, 0, 0, 1, 1, 0, 0 }, "reflect" } })
    {
        Attribute mode;
        mode.s = c.mode;
        const bool reflect = std::string (c.mode) == "reflect";
        const auto y = runOne ("Pad", x, { ints ({ 8 }, c.pads), floats ({ 1 }, { -7.0f }) }, { { "mode", mode } });
        Shape dims;

        for (size_t a = 0; a < 4; ++a)
            dims.push_back (c.pads[a] + shape[a] + c.pads[a + 4]);

        ASSERT_EQ (y.shape, dims);

        for (const auto& index : allIndices (dims))
        {
            Shape source (4);
            bool outside = false;

            for (size_t a = 0; a < 4; ++a)
            {
                auto q = index[a] - c.pads[a];

                if (q < 0 || q >= shape[a])
                {
                    outside = outside || ! reflect;
                    // Mirrors about the edge element without repeating it: on an axis of 5, -1
                    // reads 1 and 5 reads 2 * 4 - 5 = 3. In constant mode the folded index goes
                    // unused, as the pad value is expected instead.
                    q = q < 0 ? -q : 2 * (shape[a] - 1) - q;
                }

                source[a] = q;
            }

            const auto expected = outside ? -7.0f : x.floats[(size_t) offsetOf (source, shape)];
            ASSERT_EQ (y.floats[(size_t) offsetOf (index, dims)], expected)
                << c.mode << " " << ::testing::PrintToString (c.pads) << " at " << ::testing::PrintToString (index);
        }
    }

    for (std::int64_t axis = 0; axis < 4; ++axis)
    {
        // Slices from 1 to -1, which counts from the end, so the first and last elements of the
        // axis go. Axis 0 has only two, which makes the result empty: its shape is checked and the
        // loop below runs zero times.
        const auto y = runOne ("Slice", x, { ints ({ 1 }, { 1 }), ints ({ 1 }, { -1 }), ints ({ 1 }, { axis }) }, {});
        auto dims = shape;
        dims[(size_t) axis] -= 2;
        ASSERT_EQ (y.shape, dims);

        for (const auto& index : allIndices (dims))
        {
            auto source = index;
            ++source[(size_t) axis];
            ASSERT_EQ (y.floats[(size_t) offsetOf (index, dims)], x.floats[(size_t) offsetOf (source, shape)])
                << "axis " << axis;
        }
    }
}
