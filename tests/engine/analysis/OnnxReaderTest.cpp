/*
 * Loads models written byte by byte with the onnxtest writers and checks what the loader keeps,
 * what it drops and which message it leaves in graph.error. A test joins encoded fields into a
 * graph body, model() wraps that body, and load() hands the bytes to Graph::load. Nothing is run
 * here, only parsed. The refusal cases go through loadError(), which gives "loaded" on success, so
 * that a model accepted by mistake fails the comparison with a readable text.
 */
#include "engine/analysis/OnnxTestModels.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace onnxtest;
using onnxlite::Graph;

namespace
{
// In the graph body field 1 holds a node, 5 an initializer, 11 an input and 12 an output; the
// cases below are put together from such pieces.
const Bytes reluNode = field (1, node ("Relu", { "x" }, { "y" }));
const Bytes oneInOneOut = field (11, valueInfo ("x")) + field (12, valueInfo ("y"));

std::string loadError (const Bytes& bytes)
{
    Graph graph;
    return load (graph, bytes) ? std::string ("loaded") : graph.error;
}
} // namespace

TEST (OnnxReader, LoadsNodesInitializersAndOneInput)
{
    // w is listed both as an initializer and as an input, and field 20 is one the loader has to
    // step over by its length.
    const auto bytes =
        model (field (1, node ("Mul", { "x", "w" }, { "y" }, intAttribute ("axis", 1) + intAttribute ("axis", 3)))
               + field (5, floatTensor ("w", { 2, 3 }, { 1, 2, 3, 4, 5, 6 })) + field (11, valueInfo ("w"))
               + oneInOneOut + field (20, "ignored"));
    Graph graph;
    ASSERT_TRUE (load (graph, bytes)) << graph.error;
    EXPECT_EQ (graph.inputs, (std::vector<std::string> { "x" })); // the initializer listed as an input is dropped
    EXPECT_EQ (graph.outputs, (std::vector<std::string> { "y" }));
    ASSERT_EQ (graph.nodes.size(), 1u);
    EXPECT_EQ (graph.nodes[0].attributes.at ("axis").i, 3); // the later attribute of a name wins
    EXPECT_EQ (graph.initializers.at ("w").floats, (std::vector<float> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ (graph.initializers.at ("w").shape, (std::vector<std::int64_t> { 2, 3 }));
}

TEST (OnnxReader, RefusesWhatItCannotRunWithItsMessage)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string message;
    };

    // The message tells how deep the damage lies: outside the graph, in its fields, or in a node,
    // attribute or tensor. "cut short" announces 100 bytes and supplies 3. The raw size case
    // declares 2 * 3 floats, 24 bytes, and carries 20. 16384 * 16385 elements go past the limit of
    // 2^28, while 16384 * 16384 meets it exactly and gets as far as the size check, which fails on
    // the empty data. A tensor's name is written after its data, yet the messages about its
    // contents must include it.
    const std::vector<Case> cases {
        { "empty", {}, "not an ONNX model" },
        { "no graph", fieldInt (1, 7), "not an ONNX model" },
        { "group wire type", key (3, 3), "not an ONNX model" },
        { "cut short", key (7, 2) + varint (100) + "abc", "not an ONNX model" },
        { "only input is an initializer", model (field (5, floatTensor ("x", { 1 }, { 1 })) + oneInOneOut),
          "expected 1 input and some outputs" },
        { "two inputs", model (reluNode + field (11, valueInfo ("a")) + oneInOneOut),
          "expected 1 input and some outputs" },
        { "no outputs", model (reluNode + field (11, valueInfo ("x"))), "expected 1 input and some outputs" },
        { "Gemm", model (field (1, node ("Gemm", { "x" }, { "y" })) + oneInOneOut), "unsupported op: Gemm" },
        { "node without outputs", model (field (1, node ("Relu", { "x" }, {})) + oneInOneOut), "corrupt node" },
        { "bad node bytes", model (field (1, key (1, 7)) + oneInOneOut), "corrupt node" },
        { "bad graph bytes", model (key (1, 2) + varint (50)), "corrupt graph" },
        { "bad graph field", model (key (3, 6)), "corrupt graph" },
        { "bad attribute", model (field (1, node ("Relu", { "x" }, { "y" }, field (5, key (1, 3)))) + oneInOneOut),
          "corrupt attribute" },
        { "raw size", model (field (5, floatTensor ("w", { 2, 3 }, { 1, 2, 3, 4, 5 })) + reluNode + oneInOneOut),
          "bad raw size: w" },
        { "float count", model (field (5, floatTensor ("w", { 2 }, { 1 }, false)) + reluNode + oneInOneOut),
          "bad float count: w" },
        { "negative dim", model (field (5, floatTensor ("w", { -1 }, {})) + reluNode + oneInOneOut),
          "tensor too large: w" },
        { "too many elements", model (field (5, floatTensor ("big", { 16384, 16385 }, {})) + reluNode + oneInOneOut),
          "tensor too large: big" },
        { "exactly the limit", model (field (5, floatTensor ("edge", { 16384, 16384 }, {})) + reluNode + oneInOneOut),
          "bad raw size: edge" },
        { "double", model (field (5, tensorOfType ("w", { 1 }, 11, Bytes (8, '\0'))) + reluNode + oneInOneOut),
          "unsupported tensor type 11: w" },
        { "tensor group wire", model (field (5, key (1, 3)) + reluNode + oneInOneOut), "corrupt tensor" },
        { "int count",
          model (field (5, fieldInt (1, 2) + fieldInt (2, 7) + fieldInt (7, 5) + field (8, "k")) + reluNode
                 + oneInOneOut),
          "bad int count: k" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (loadError (c.bytes), c.message) << c.name;
}

TEST (OnnxReader, ReadsIntegerAndBooleanElements)
{
    Graph graph;
    // The byte strings are given an explicit length because they contain zero bytes, at which a
    // plain C string would end. Elements are little-endian: ff ff ff ff is -1 as a 32-bit value
    // and must be sign-extended to stay -1 in the 64-bit list.
    ASSERT_TRUE (
        load (graph, model (field (5, tensorOfType ("i32", { 2 }, 6, Bytes ("\xff\xff\xff\xff\x05\x00\x00\x00", 8)))
                            + field (5, tensorOfType ("flags", { 2 }, 9, Bytes ("\x00\x02", 2)))
                            + field (5, tensorOfType ("i64", { 1 }, 7, Bytes ("\xfe\xff\xff\xff\xff\xff\xff\xff", 8)))
                            + field (1, node ("Relu", { "x", "", "i32" }, { "y" }))
                            + field (1, node ("Relu", { "x" }, { "z" }, field (7, "other.domain"))) + oneInOneOut)))
        << graph.error;

    EXPECT_EQ (graph.initializers.at ("i32").ints, (std::vector<std::int64_t> { -1, 5 }));
    EXPECT_EQ (graph.initializers.at ("i32").kind, onnxlite::Tensor::intKind);
    // A boolean byte other than 0 is stored as 1, so the 2 above becomes 1.
    EXPECT_EQ (graph.initializers.at ("flags").ints, (std::vector<std::int64_t> { 0, 1 }));
    EXPECT_EQ (graph.initializers.at ("flags").kind, onnxlite::Tensor::boolKind);
    EXPECT_EQ (graph.initializers.at ("i64").ints, (std::vector<std::int64_t> { -2 }));
    EXPECT_EQ (graph.nodes[0].inputs, (std::vector<std::string> { "x", "", "i32" }));
    EXPECT_EQ (graph.nodes.size(), 2u); // a node of another domain loads
}
