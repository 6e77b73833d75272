#pragma once

#include "engine/analysis/onnxlite/OnnxGraph.h"
#include "engine/analysis/onnxlite/OnnxPool.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
/** The fewest elements an operator that copies or maps elements gives one part of its work: a smaller part costs
    about as much to hand to another thread as to do, and on a busy machine risks waiting for a thread put aside.
*/
constexpr std::int64_t elementsPerPart = 65536;

/** One node's run: its attributes, its resolved inputs (null where omitted), the fresh result and the error. */
struct OpContext
{
    const Node& node;
    const std::vector<const Tensor*>& in;
    Tensor& out;
    std::string& error;

    /** Input 0 when this node is its last reader: an operator may take its elements instead of copying them. */
    Tensor* donor = nullptr;

    /** The run's threads, which the operator may split its work across; null: the calling thread alone. */
    RunPool* pool = nullptr;

    /** What the plan prepared for this node when the graph was loaded (a Conv's packed weights), or null. */
    const void* prepared = nullptr;

    std::int64_t intAttr (const char* name, std::int64_t fallback) const;
    const std::vector<std::int64_t>* intsAttr (const char* name) const; // null when absent or empty
    std::string stringAttr (const char* name, const std::string& fallback) const;

    /** The threads the operator may split its work across, the calling one included. */
    int threads() const noexcept { return pool != nullptr ? pool->threads() : 1; }

    /** Runs run (first, end) over [0, items) in parts of about grain items or more, across the run's threads. */
    template <typename Run>
    void forEach (std::int64_t items, std::int64_t grain, const Run& run)
    {
        if (pool != nullptr)
            pool->forEach (items, grain, run);
        else if (items > 0)
            run (0, items);
    }

    /** At least k inputs, the first one present; else "op: too few inputs". */
    bool requireInputs (size_t k);

    /** Input k, or null when it is absent or beyond the list. */
    const Tensor* input (size_t k) const noexcept { return k < in.size() ? in[k] : nullptr; }

    /** Input 0 as the result's elements: taken over from the donor, else copied. */
    void takeFirstInput();

    bool fail (const std::string& message)
    {
        error = message;
        return false;
    }

    bool failOp (const char* suffix) { return fail (node.opType + suffix); }

    /** The element count of a result shape, checked before anything is allocated; -1 after failing with
        "op: tensor too large".
    */
    std::int64_t checkedCount (const std::vector<std::int64_t>& shape);
};

/** An operator's run. */
using OpFunction = bool (*) (OpContext&);

/** The operator of an op type name, or null when the engine has none of that name. */
OpFunction findDataOp (const std::string& type);
OpFunction findMathOp (const std::string& type);
OpFunction findOp (const std::string& type);

/** The convolution (Conv), with the weights packed by packConvWeights when op.prepared holds them. */
bool conv2d (const Tensor& x, const Tensor& w, const Tensor* bias, OpContext& op);

/** A Conv's weights in the order its kernel reads them: blocks of four output channels with the four weights of
    each tap side by side, then the channels past the last whole block one after another.
*/
struct PackedConv
{
    std::vector<std::int64_t> shape; // the weights' shape; empty when they could not be packed
    std::vector<float> weights;
};

PackedConv packConvWeights (const Tensor& w);

/** One node as the run sees it: its operator and the slots of its values. */
struct PlannedNode
{
    OpFunction run = nullptr; // null: no operator of that name
    std::vector<std::int32_t> inputs; // slots; -1 for an omitted input
    std::int32_t output = -1;
    std::vector<std::int32_t> released; // slots this node is the last reader of
    bool mayDonate = false; // input 0 is released here and read by no other input of the node
    std::shared_ptr<const PackedConv> packed;
};

/** A graph resolved once: every value name is a slot, every node's operator a function. */
struct Plan
{
    const Graph* graph = nullptr; // the graph planned: its initializers are the constants
    size_t nodeCount = 0;
    std::vector<std::string> names; // each slot's value name
    std::vector<const Tensor*> constants; // each slot's initializer, or null
    std::unordered_map<std::string, std::int32_t> slots;
    std::vector<PlannedNode> nodes;
    std::vector<std::int32_t> outputs;
};

std::shared_ptr<const Plan> makePlan (const Graph& graph);

/** The convolution's AVX2/FMA kernel is used where the processor has it unless this turned it off (tests). */
void allowVectorKernels (bool allowed) noexcept;
bool vectorKernelsInUse() noexcept;
} // namespace onnxlite

} // namespace velmora::engine
