/*
 * Turns the bytes of an ONNX model, a protobuf message, into the nodes, initializers, inputs and
 * outputs of a Graph. Graph::load walks the outer message and hands its graph field down through
 * readGraph to readNode, readTensor and readAttribute, which all step through their message with
 * nextField. A nested message is read in place through a child reader over the same bytes, and
 * names and numbers are copied out, so the bytes need to last only as long as the load. A corrupt
 * node, tensor or attribute sets the error text and returns false up the chain, which ends the
 * load. The execution plan is made last, from the complete graph.
 */
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
namespace
{
// The numbers are protobuf's own wire types, as found in the low three bits of a field's key. The
// group types 3 and 4 are left out, and nextField rejects them.
enum class Wire
{
    varint = 0,
    fixed64 = 1,
    bytes = 2,
    fixed32 = 5
};

/** One field of a message: its number, wire type, scalar value or byte range. */
struct Field
{
    // The readers reuse one Field for a whole message and nextField sets only the members its wire
    // type uses, so value or bytes may be left from an earlier field. Check wire or isScalar()
    // before reading either.
    std::uint64_t number = 0;
    Wire wire = Wire::varint;
    std::uint64_t value = 0;
    const std::uint8_t* bytes = nullptr;
    std::uint64_t length = 0;

    bool isScalar() const noexcept { return wire != Wire::bytes; }
    ProtoReader child() const noexcept { return { bytes, length }; }
    std::string text() const { return { reinterpret_cast<const char*> (bytes), (size_t) length }; }
};

// Builds the number from the last byte down, so the result depends neither on the machine's byte
// order nor on p's alignment: 01 02 00 00 gives 0x0201 = 513. count may be 8 at most.
std::uint64_t readLittleEndian (const std::uint8_t* p, int count) noexcept
{
    std::uint64_t value = 0;

    for (int k = count; k-- > 0;)
        value = (value << 8) | p[k];

    return value;
}

/** Reads the next field; false (and the reader not ok) when the message is corrupt. */
bool nextField (ProtoReader& reader, Field& field)
{
    // The key holds the field number above three bits of wire type: 0x3A (58) is field 58 >> 3 = 7
    // with wire type 58 & 7 = 2, the form Graph::load looks for.
    const auto key = reader.readVarint();

    if (! reader.ok)
        return false;

    field.number = key >> 3;
    const auto wire = (int) (key & 7);
    // Cannot wrap below zero, as pos moves forward only after a check that the bytes are there.
    const auto remaining = [&] { return reader.size - reader.pos; };

    switch (wire)
    {
        case 0:
            field.wire = Wire::varint;
            field.value = reader.readVarint();
            return reader.ok;

        case 1:
            if (remaining() < 8)
                return reader.ok = false;

            field.wire = Wire::fixed64;
            field.value = readLittleEndian (reader.data + reader.pos, 8);
            reader.pos += 8;
            return true;

        case 5:
            if (remaining() < 4)
                return reader.ok = false;

            field.wire = Wire::fixed32;
            field.value = readLittleEndian (reader.data + reader.pos, 4);
            reader.pos += 4;
            return true;

        case 2:
        {
            // The length is compared with what remains rather than added to pos first: a huge
            // length would wrap the sum and pass.
            const auto length = reader.readVarint();

            if (! reader.ok || length > remaining())
                return reader.ok = false;

            field.wire = Wire::bytes;
            field.bytes = reader.data + reader.pos;
            field.length = length;
            reader.pos += length;
            return true;
        }

        default:
            return reader.ok = false;
    }
}

/** Appends a scalar field's value, or every varint of a packed field. */
void appendIntegers (const Field& field, std::vector<std::int64_t>& out)
{
    // Protobuf allows a repeated number as one field per value or packed into one byte range. Both
    // end up in the same list, and repeated calls append, so a list may even mix the two.
    if (field.isScalar())
    {
        out.push_back ((std::int64_t) field.value);
        return;
    }

    auto packed = field.child();

    while (! packed.atEnd())
    {
        const auto value = packed.readVarint();

        if (! packed.ok)
            break; // a cut-short last value ends the run

        out.push_back ((std::int64_t) value);
    }
}

// Copies the bit pattern instead of casting pointers, which the aliasing rules forbid: 0x3F800000
// becomes 1.0f.
float floatFromBits (std::uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, 4);
    return f;
}

// Stops at the first name and ignores the declared type and shape. False means no name was found
// or the entry is corrupt; readGraph then skips the entry without an error.
bool readValueInfoName (const Field& field, std::string& name)
{
    auto info = field.child();
    Field inner;

    while (! info.atEnd())
    {
        if (! nextField (info, inner))
            return false;

        if (inner.number == 1 && inner.wire == Wire::bytes)
        {
            name = inner.text();
            return true;
        }
    }

    return false;
}

// Adds the node to the graph only once it is whole and its operator is known, so an unsupported
// model fails at load and not halfway through a run. Empty input names are kept, because an
// operator tells its inputs apart by position and makePlan turns an empty name into slot -1.
bool readNode (const Field& field, Graph& graph)
{
    auto reader = field.child();
    Node node;
    Field f;

    while (! reader.atEnd())
    {
        if (! nextField (reader, f))
        {
            graph.error = "corrupt node";
            return false;
        }

        if (f.wire != Wire::bytes)
            continue;

        if (f.number == 1)
            node.inputs.push_back (f.text());
        else if (f.number == 2)
            node.outputs.push_back (f.text());
        else if (f.number == 4)
            node.opType = f.text();
        else if (f.number == 5)
        {
            auto attributeReader = f.child();
            std::string name;
            Attribute attribute;

            if (! readAttribute (attributeReader, name, attribute, graph.error))
                return false;

            // A second attribute of the same name replaces the first.
            node.attributes[name] = std::move (attribute);
        }
    }

    if (node.outputs.empty())
    {
        graph.error = "corrupt node";
        return false;
    }

    if (findOp (node.opType) == nullptr)
    {
        graph.error = "unsupported op: " + node.opType;
        return false;
    }

    graph.nodes.push_back (std::move (node));
    return true;
}

// Inputs are collected as candidates and not put in the graph yet: the list may also name
// initializers, and those may come later in the message.
bool readGraph (const Field& field, Graph& graph, std::vector<std::string>& candidateInputs)
{
    auto reader = field.child();
    Field f;

    while (! reader.atEnd())
    {
        if (! nextField (reader, f))
        {
            graph.error = "corrupt graph";
            return false;
        }

        if (f.wire != Wire::bytes)
            continue;

        if (f.number == 1)
        {
            if (! readNode (f, graph))
                return false;
        }
        else if (f.number == 5)
        {
            auto tensorReader = f.child();
            std::string name;
            Tensor tensor;

            if (! readTensor (tensorReader, name, tensor, graph.error))
                return false;

            graph.initializers[name] = std::move (tensor);
        }
        else if (f.number == 11 || f.number == 12)
        {
            std::string name;

            if (readValueInfoName (f, name))
                (f.number == 11 ? candidateInputs : graph.outputs).push_back (name);
        }
    }

    return true;
}
} // namespace

// Each byte carries seven bits, lowest group first, and its top bit says that another follows: AC
// 02 is 44 + (2 << 7) = 300. A value takes ten bytes at most. Running out of data, or a tenth byte
// that still asks for more, clears ok and returns 0, so callers must look at ok to tell that from
// a real 0.
std::uint64_t ProtoReader::readVarint()
{
    std::uint64_t value = 0;

    for (int shift = 0; shift < 64; shift += 7)
    {
        if (pos >= size)
            break;

        const auto byte = data[pos++];
        value |= (std::uint64_t) (byte & 0x7f) << shift;

        if (byte < 0x80)
            return value;
    }

    ok = false;
    return 0;
}

// Fields may come in any order, so the loop only gathers the parts; the shape, type and element
// count are checked against each other afterwards.
bool readTensor (ProtoReader& reader, std::string& name, Tensor& out, std::string& error)
{
    std::vector<std::int64_t> dims, integers;
    std::vector<float> floatData;
    std::int64_t dataType = 1;
    const std::uint8_t* raw = nullptr;
    std::uint64_t rawLength = 0;
    bool hasRaw = false;
    Field f;

    while (! reader.atEnd())
    {
        if (! nextField (reader, f))
        {
            error = "corrupt tensor";
            return false;
        }

        switch (f.number)
        {
            case 1:
                appendIntegers (f, dims);
                break;
            case 2:
                if (f.isScalar())
                    dataType = (std::int32_t) (std::uint32_t) f.value;
                break;
            case 4:
                // Unpacked values come one per field, packed ones four bytes each; one to three
                // bytes left at the end of a packed range are ignored.
                if (f.isScalar())
                    floatData.push_back (floatFromBits ((std::uint32_t) f.value));
                else
                    for (std::uint64_t k = 0; k + 4 <= f.length; k += 4)
                        floatData.push_back (floatFromBits ((std::uint32_t) readLittleEndian (f.bytes + k, 4)));
                break;
            case 5:
            case 7:
                appendIntegers (f, integers);
                break;
            case 8:
                if (! f.isScalar())
                    name = f.text();
                break;
            case 9:
                if (! f.isScalar())
                {
                    raw = f.bytes;
                    rawLength = f.length;
                    hasRaw = true;
                }
                break;
            default:
                break;
        }
    }

    // No dimensions means a scalar with one element, and a zero dimension means an empty tensor.
    // The limit is divided before the product is made, so the product cannot overflow: with a
    // limit of 100, dimensions 20 and 6 fail because 100 / 6 = 16 is less than 20.
    std::int64_t count = 1;

    for (auto d : dims)
    {
        if (d < 0 || (d > 0 && maxElements / d < count))
        {
            error = "tensor too large: " + name;
            return false;
        }

        count *= d;
    }

    out = Tensor {};
    out.shape = dims;

    if (dataType == 1)
    {
        // Raw bytes win when both forms are present. Their length must match the shape exactly, as
        // the loop below reads without further checks: shape {2, 3} needs 6 * 4 = 24 bytes.
        if (hasRaw ? rawLength != (std::uint64_t) count * 4 : (std::int64_t) floatData.size() != count)
        {
            error = (hasRaw ? "bad raw size: " : "bad float count: ") + name;
            return false;
        }

        out.kind = Tensor::floatKind;

        if (hasRaw)
        {
            out.floats.resize ((size_t) count);

            for (std::int64_t k = 0; k < count; ++k)
                out.floats[(size_t) k] = floatFromBits ((std::uint32_t) readLittleEndian (raw + 4 * k, 4));
        }
        else
        {
            out.floats = std::move (floatData);
        }

        return true;
    }

    if (dataType == 6 || dataType == 7 || dataType == 9)
    {
        // Integers of either width and bools share the 64-bit ints list; width is the size of one
        // element in the raw bytes.
        out.kind = dataType == 9 ? Tensor::boolKind : Tensor::intKind;
        const int width = dataType == 6 ? 4 : dataType == 7 ? 8 : 1;

        if (hasRaw ? rawLength != (std::uint64_t) count * (std::uint64_t) width
                   : (std::int64_t) integers.size() != count)
        {
            error = (hasRaw ? "bad raw size: " : "bad int count: ") + name;
            return false;
        }

        if (! hasRaw)
        {
            out.ints = std::move (integers);
            return true;
        }

        out.ints.resize ((size_t) count);

        for (std::int64_t k = 0; k < count; ++k)
        {
            const auto bits = readLittleEndian (raw + width * k, width);

            // Going through 32 bits restores the sign: FF FF FF FF becomes -1 and not 4294967295.
            if (width == 4)
                out.ints[(size_t) k] = (std::int32_t) (std::uint32_t) bits;
            else if (width == 8)
                out.ints[(size_t) k] = (std::int64_t) bits;
            else
                out.ints[(size_t) k] = bits != 0 ? 1 : 0;
        }

        return true;
    }

    error = "unsupported tensor type " + std::to_string (dataType) + ": " + name;
    return false;
}

// The flags hasFloat and hasInt record that a number was given, so that an explicit 0 can be told
// from an absent value.
bool readAttribute (ProtoReader& reader, std::string& name, Attribute& out, std::string& error)
{
    out = Attribute {};
    Field f;

    while (! reader.atEnd())
    {
        if (! nextField (reader, f))
        {
            error = "corrupt attribute";
            return false;
        }

        switch (f.number)
        {
            case 1:
                if (! f.isScalar())
                    name = f.text();
                break;
            case 2:
                if (f.isScalar())
                {
                    out.f = floatFromBits ((std::uint32_t) f.value);
                    out.hasFloat = true;
                }
                break;
            case 3:
                if (f.isScalar())
                {
                    out.i = (std::int64_t) f.value;
                    out.hasInt = true;
                }
                break;
            case 4:
                if (! f.isScalar())
                    out.s = f.text();
                break;
            case 5:
                if (! f.isScalar())
                {
                    out.t = std::make_shared<Tensor>();
                    auto tensorReader = f.child();
                    std::string tensorName;

                    if (! readTensor (tensorReader, tensorName, *out.t, error))
                        return false;
                }
                break;
            case 8:
                appendIntegers (f, out.ints);
                break;
            default:
                break;
        }
    }

    return true;
}

// Everything from an earlier load is dropped first, the plan included, since it points into the
// old initializers. After a failure the graph may hold what was read up to then, and error says
// why.
bool Graph::load (const std::uint8_t* bytes, std::uint64_t length)
{
    nodes.clear();
    initializers.clear();
    inputs.clear();
    outputs.clear();
    error.clear();
    plan.reset();

    // A null pointer counts as an empty message, which fails below for want of a graph.
    ProtoReader model (bytes, bytes == nullptr ? 0 : length);
    std::vector<std::string> candidateInputs;
    bool sawGraph = false;
    Field f;

    while (! model.atEnd())
    {
        if (! nextField (model, f))
        {
            error = "not an ONNX model";
            return false;
        }

        if (f.number == 7 && f.wire == Wire::bytes)
        {
            sawGraph = true;

            if (! readGraph (f, *this, candidateInputs))
                return false;
        }
    }

    if (! sawGraph)
    {
        error = "not an ONNX model";
        return false;
    }

    // An input that also has an initializer is a constant with a default and not something the
    // caller must supply: with inputs x and w and an initializer w, only x stays.
    for (const auto& name : candidateInputs)
        if (initializers.count (name) == 0)
            inputs.push_back (name);

    if (inputs.size() != 1 || outputs.empty())
    {
        error = "expected 1 input and some outputs";
        return false;
    }

    // Must come after the initializers are complete, as the plan keeps their addresses.
    prepare();
    return true;
}
} // namespace onnxlite

} // namespace velmora::engine
