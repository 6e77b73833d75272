#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The program's own small ONNX inference engine: one value type, the subset of the model format the
    polyphonic note model needs, 24 operators, nodes run one after another in file order.
*/
namespace onnxlite
{
/** The most elements one tensor may hold. */
constexpr std::int64_t maxElements = std::int64_t { 1 } << 28;

/** The engine's only value type. Elements are row-major; a float tensor keeps them in floats, an integer or
    boolean one in ints (booleans are 0 or 1).
*/
struct Tensor
{
    enum Kind : std::int32_t
    {
        floatKind = 0,
        intKind = 1,
        boolKind = 2
    };

    std::int32_t kind = floatKind;
    std::vector<std::int64_t> shape; // empty: a scalar with one element
    std::vector<float> floats;
    std::vector<std::int64_t> ints;
};

struct Attribute
{
    std::int64_t i = 0;
    float f = 0.0f;
    std::string s;
    std::vector<std::int64_t> ints;
    std::shared_ptr<Tensor> t;
    bool hasInt = false;
    bool hasFloat = false;
};

struct Node
{
    std::string opType;
    std::vector<std::string> inputs; // an empty name is an omitted optional input
    std::vector<std::string> outputs;
    std::map<std::string, Attribute> attributes;
};

/** A cursor over bytes it does not own, reading the protobuf wire format. */
struct ProtoReader
{
    ProtoReader (const std::uint8_t* d, std::uint64_t s)
        : data (d)
        , size (s)
    {
    }

    std::uint64_t readVarint();
    bool atEnd() const noexcept { return pos >= size; }

    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    bool ok = true;
};

bool readTensor (ProtoReader& reader, std::string& name, Tensor& out, std::string& error);
bool readAttribute (ProtoReader& reader, std::string& name, Attribute& out, std::string& error);

struct Plan;

/** A loaded model: nodes in execution order, constant tensors, one input and its outputs. Immutable once
    loaded; any number of threads may run it at once.
*/
struct Graph
{
    /** Replaces the graph with the model in the bytes; false with error set when they are not one. */
    bool load (const std::uint8_t* bytes, std::uint64_t length);

    /** Runs every node on the named inputs. The cancel byte is read before each node. The large convolutions
        split their work across up to threads threads (the calling one included).
    */
    bool run (const std::map<std::string, Tensor>& inputValues, std::map<std::string, Tensor>& outputValues,
              std::string& runError, const std::atomic<std::uint8_t>* cancel, int threads = 1) const;

    /** Resolves every node's operator, value slots and packed weights once. load does it; a graph whose nodes
        were set or changed by hand is planned again at each run until it is prepared.
    */
    void prepare();

    std::vector<Node> nodes;
    std::map<std::string, Tensor> initializers;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::string error;
    std::shared_ptr<const Plan> plan;
};

//==============================================================================
// Tensor utilities
std::int64_t numel (const Tensor& tensor) noexcept;

/** The element count of a shape, or -1 when a dimension is negative or the count exceeds maxElements. */
std::int64_t checkedElementCount (const std::vector<std::int64_t>& shape) noexcept;

/** A float tensor of zeros; its elements may reuse a list the thread's runs let go of. */
Tensor makeFloatTensor (const std::vector<std::int64_t>& shape);

/** The same tensor with elements of no set value, for an operator that writes every one of them. */
Tensor makeFloatTensorToOverwrite (const std::vector<std::int64_t>& shape);

/** count zeros, in a list the thread let go of when one is large enough; returnFloats hands a list back. */
std::vector<float> takeFloats (size_t count);
void returnFloats (std::vector<float>&& floats);

/** count elements of no set value, for a caller that writes every one of them. */
std::vector<float> takeFloatsToOverwrite (size_t count);

/** Frees the lists the calling thread keeps (up to 32 MiB); a thread's own are freed when it ends. */
void releaseKeptFloats();

Tensor makeIntTensor (const std::vector<std::int64_t>& shape, std::int32_t kind);
double elementAsDouble (const Tensor& tensor, std::int64_t k) noexcept;
std::vector<std::int64_t> toInt64List (const Tensor& tensor);
std::vector<std::int64_t> contiguousStrides (const std::vector<std::int64_t>& shape);
bool broadcastShape (const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b,
                     std::vector<std::int64_t>& out);
std::vector<std::int64_t> broadcastStrides (const std::vector<std::int64_t>& shape, size_t outRank);

/** Visits every index of the shape in row-major order with one running offset per stride list. */
template <typename Visit>
void walkIndices (const std::vector<std::int64_t>& shape,
                  const std::vector<const std::vector<std::int64_t>*>& strideLists, Visit&& visit)
{
    for (auto d : shape)
        if (d <= 0)
            return;

    const size_t rank = shape.size(), lists = strideLists.size();
    std::vector<std::int64_t> counters (rank, 0), offsets (lists, 0);
    std::int64_t position = 0;

    for (;;)
    {
        visit (position++, offsets);

        size_t axis = rank;

        for (;;)
        {
            if (axis == 0)
                return;

            --axis;
            ++counters[axis];

            for (size_t q = 0; q < lists; ++q)
                offsets[q] += (*strideLists[q])[axis];

            if (counters[axis] < shape[axis])
                break;

            for (size_t q = 0; q < lists; ++q)
                offsets[q] -= (*strideLists[q])[axis] * shape[axis];

            counters[axis] = 0;
        }
    }
}
} // namespace onnxlite

} // namespace velmora::engine
