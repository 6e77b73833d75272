/*
 * Encodes ONNX models as protobuf bytes and builds tensors in memory, so that tests need no model
 * files. varint() and key() are the base, field() and fieldInt() put a key before a payload, and
 * the tensor, node and attribute writers concatenate such fields for model() to wrap. The writers
 * check nothing, so a test can also write input that the loader must refuse.
 */
#pragma once

#include "engine/analysis/onnxlite/OnnxGraph.h"

#include <cstring>
#include <string>
#include <vector>

using namespace velmora::engine;

/** A small protobuf writer for hand-made ONNX models in the tests. */
namespace onnxtest
{
using Bytes = std::string;

// Seven bits go into each byte, lowest first, with the high bit set on all but the last: 300
// becomes ac 02. The do-while gives 0 one byte instead of none.
inline Bytes varint (std::uint64_t value)
{
    Bytes out;

    do
    {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        out.push_back ((char) (value != 0 ? (byte | 0x80) : byte));
    } while (value != 0);

    return out;
}

inline Bytes key (int field, int wire) { return varint ((std::uint64_t) field << 3 | (std::uint64_t) wire); }
inline Bytes field (int number, const Bytes& bytes) { return key (number, 2) + varint (bytes.size()) + bytes; }
// A negative value is converted to 64 unsigned bits, so -1 takes ten bytes.
inline Bytes fieldInt (int number, std::int64_t value) { return key (number, 0) + varint ((std::uint64_t) value); }

inline Bytes floatTensor (const std::string& name, const std::vector<std::int64_t>& dims,
                          const std::vector<float>& values, bool raw = true)
{
    Bytes out;

    for (auto d : dims)
        out += fieldInt (1, d);

    out += fieldInt (2, 1);

    // The raw form is one block copied from memory, which has the format's little-endian order on
    // a little-endian host; the other form gives each value a key and four bytes of its own.
    if (raw)
    {
        Bytes data (values.size() * 4, '\0');
        std::memcpy (data.data(), values.data(), data.size());
        out += field (9, data);
    }
    else
    {
        for (float f : values)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &f, 4);
            out += key (4, 5)
                   + Bytes { (char) (bits & 0xff), (char) (bits >> 8 & 0xff), (char) (bits >> 16 & 0xff),
                             (char) (bits >> 24 & 0xff) };
        }
    }

    return out + field (8, name);
}

inline Bytes tensorOfType (const std::string& name, const std::vector<std::int64_t>& dims, int type, const Bytes& raw)
{
    Bytes out;

    for (auto d : dims)
        out += fieldInt (1, d);

    return out + fieldInt (2, type) + field (9, raw) + field (8, name);
}

inline Bytes node (const std::string& op, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs, const Bytes& attributes = {})
{
    Bytes out;

    for (const auto& i : inputs)
        out += field (1, i);

    for (const auto& o : outputs)
        out += field (2, o);

    return out + field (4, op) + attributes;
}

inline Bytes intAttribute (const std::string& name, std::int64_t value)
{
    return field (5, field (1, name) + fieldInt (3, value));
}

inline Bytes valueInfo (const std::string& name) { return field (1, name); }

inline Bytes model (const Bytes& graphBody) { return fieldInt (1, 7) + field (7, graphBody); }

inline bool load (onnxlite::Graph& graph, const Bytes& bytes)
{
    return graph.load (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
}

// The shape and the number of values are not compared, which lets a test pass shape { 3 } with two
// elements.
inline onnxlite::Tensor floats (std::vector<std::int64_t> shape, std::vector<float> values)
{
    onnxlite::Tensor t;
    t.shape = std::move (shape);
    t.floats = std::move (values);
    return t;
}

inline onnxlite::Tensor ints (std::vector<std::int64_t> shape, std::vector<std::int64_t> values, std::int32_t kind = 1)
{
    onnxlite::Tensor t;
    t.kind = kind;
    t.shape = std::move (shape);
    t.ints = std::move (values);
    return t;
}
} // namespace onnxtest
