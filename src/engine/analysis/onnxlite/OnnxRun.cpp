/*
 * Plans and runs a loaded graph, and gives the operators their shape and tensor helpers. makePlan
 * numbers each value name with a slot and works out after which node a value is no longer needed.
 * Graph::run then takes the nodes in their listed order, looks up their input slots, calls the
 * operator and stores its first output, so a node must come after those that make its inputs.
 * Large float lists of released values go to a pool kept per thread, from which later tensors take
 * their memory.
 */
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
// Multiplies without any check, so it suits shapes that have already passed checkedElementCount.
// An empty shape is a scalar and gives 1.
std::int64_t numel (const Tensor& tensor) noexcept
{
    std::int64_t count = 1;

    for (auto d : tensor.shape)
        count *= d;

    return count;
}

// Returns -1 for a negative dimension or a product above maxElements, testing before each
// multiplication so that nothing overflows. A zero dimension gives 0, which is valid.
std::int64_t checkedElementCount (const std::vector<std::int64_t>& shape) noexcept
{
    std::int64_t count = 1;

    for (auto d : shape)
    {
        if (d < 0 || (d > 0 && maxElements / d < count))
            return -1;

        count *= d;
    }

    return count;
}

namespace
{
/** Large element lists a thread's runs have let go of, kept for its next tensors: fresh pages cost a fault
    each, reused ones only their zeroing. A kept list keeps its elements, so that a tensor whose every element
    will be written can take one without the zeroing.
*/
struct FloatPool
{
    static constexpr size_t smallest = 16384; // smaller lists come cheaply from the allocator
    static constexpr size_t mostKept = size_t { 8 } << 20; // elements across the kept lists: 32 MiB

    std::vector<std::vector<float>> kept;
    // The sum of the kept lists' capacities, not their sizes, as the capacity is the memory they
    // hold. Each change to kept must adjust it.
    size_t keptElements = 0;
};

// One pool per thread, so no lock is needed; a list can be reused only on the thread that returned
// it.
FloatPool& floatPool()
{
    thread_local FloatPool pool;
    return pool;
}
} // namespace

namespace
{
// Gives an empty list when the count is small or no kept list is large enough. A list from the
// pool still has its old size and elements, which the two callers treat differently.
std::vector<float> takeKeptFloats (size_t count)
{
    auto& pool = floatPool();
    std::vector<float> floats;

    if (count >= FloatPool::smallest)
    {
        // The smallest kept list that holds the elements.
        auto best = pool.kept.end();

        for (auto it = pool.kept.begin(); it != pool.kept.end(); ++it)
            if (it->capacity() >= count && (best == pool.kept.end() || it->capacity() < best->capacity()))
                best = it;

        if (best != pool.kept.end())
        {
            // Must be counted off before the move, which takes the capacity away from the list.
            pool.keptElements -= best->capacity();
            // The last list fills the gap, as the order of kept lists does not matter.
            floats = std::move (*best);
            *best = std::move (pool.kept.back());
            pool.kept.pop_back();
        }
    }

    return floats;
}
} // namespace

// Every element is zero, whatever the list held before.
std::vector<float> takeFloats (size_t count)
{
    auto floats = takeKeptFloats (count);
    floats.assign (count, 0.0f);
    return floats;
}

// resize zeroes only elements beyond the list's old size; the others keep values of an earlier
// tensor. A kept list of 20000 elements cut to 18000 is not zeroed at all, so the caller must
// write every element before reading it.
std::vector<float> takeFloatsToOverwrite (size_t count)
{
    auto floats = takeKeptFloats (count);
    floats.resize (count);
    return floats;
}

void returnFloats (std::vector<float>&& floats)
{
    auto& pool = floatPool();
    const auto capacity = floats.capacity();

    // A refused list is not moved from: it stays with the caller and is freed there.
    if (capacity < FloatPool::smallest || pool.keptElements + capacity > FloatPool::mostKept)
        return;

    pool.keptElements += capacity;
    pool.kept.push_back (std::move (floats));
}

// Frees the calling thread's lists only; other threads keep theirs.
void releaseKeptFloats()
{
    auto& pool = floatPool();
    pool.kept.clear();
    pool.kept.shrink_to_fit();
    pool.keptElements = 0;
}

// A shape that checkedElementCount refuses gets no elements but keeps its dimensions, so an
// operator must check the count before writing. Graph::run turns down such a result.
Tensor makeFloatTensor (const std::vector<std::int64_t>& shape)
{
    Tensor t;
    t.kind = Tensor::floatKind;
    t.shape = shape;
    t.floats = takeFloats ((size_t) std::max<std::int64_t> (0, checkedElementCount (shape)));
    return t;
}

Tensor makeFloatTensorToOverwrite (const std::vector<std::int64_t>& shape)
{
    Tensor t;
    t.kind = Tensor::floatKind;
    t.shape = shape;
    t.floats = takeFloatsToOverwrite ((size_t) std::max<std::int64_t> (0, checkedElementCount (shape)));
    return t;
}

// Serves both intKind and boolKind, as both keep their elements in ints.
Tensor makeIntTensor (const std::vector<std::int64_t>& shape, std::int32_t kind)
{
    Tensor t;
    t.kind = kind;
    t.shape = shape;
    t.ints.assign ((size_t) std::max<std::int64_t> (0, checkedElementCount (shape)), 0);
    return t;
}

// Integers beyond 2^53 in size may be rounded, as a double cannot hold them all.
double elementAsDouble (const Tensor& tensor, std::int64_t k) noexcept
{
    return tensor.kind == Tensor::floatKind ? (double) tensor.floats[(size_t) k] : (double) tensor.ints[(size_t) k];
}

// Floats are cut towards zero, so -2.7 becomes -2. Converting NaN, an infinity or a value out of
// range is undefined in C++, so these become the smallest integer instead. The upper bound is
// strict because 2^63 itself does not fit, while -2^63 does.
std::vector<std::int64_t> toInt64List (const Tensor& tensor)
{
    if (tensor.kind != Tensor::floatKind)
        return tensor.ints;

    std::vector<std::int64_t> out;
    out.reserve (tensor.floats.size());

    for (float f : tensor.floats)
    {
        const double d = f;
        const bool fits = std::isfinite (d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18;
        out.push_back (fits ? (std::int64_t) d : std::numeric_limits<std::int64_t>::min());
    }

    return out;
}

// The steps between neighbours along each axis, with the last axis closest together: shape {2, 3,
// 4} gives {12, 4, 1}.
std::vector<std::int64_t> contiguousStrides (const std::vector<std::int64_t>& shape)
{
    std::vector<std::int64_t> strides (shape.size());
    std::int64_t stride = 1;

    for (size_t axis = shape.size(); axis-- > 0;)
    {
        strides[axis] = stride;
        stride *= shape[axis];
    }

    return strides;
}

// Lines the shapes up at their last axes and takes missing leading ones as 1: {4, 1, 3} with {5,
// 3} gives {4, 5, 3}. The result is built apart, so out may be one of the inputs and stays as it
// was on failure.
bool broadcastShape (const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b,
                     std::vector<std::int64_t>& out)
{
    const size_t rank = std::max (a.size(), b.size());
    std::vector<std::int64_t> result (rank);

    for (size_t k = 0; k < rank; ++k)
    {
        const auto da = k < rank - a.size() ? 1 : a[k - (rank - a.size())];
        const auto db = k < rank - b.size() ? 1 : b[k - (rank - b.size())];

        if (da != db && da != 1 && db != 1)
            return false;

        result[k] = da == 1 ? db : da;
    }

    out = std::move (result);
    return true;
}

// Strides for reading a tensor as if it had the broadcast shape. A stride of 0 reads the same
// element again along an axis of size 1 or one the tensor lacks: {5, 1} in rank 3 gives {0, 1, 0}.
std::vector<std::int64_t> broadcastStrides (const std::vector<std::int64_t>& shape, size_t outRank)
{
    std::vector<std::int64_t> strides (outRank, 0);
    std::int64_t stride = 1;

    for (size_t axis = shape.size(); axis-- > 0;)
    {
        const size_t outAxis = outRank - shape.size() + axis;

        // If the shape has more axes than outRank, outAxis wraps to a huge number for the extra
        // leading ones and this check skips them.
        if (outAxis < outRank)
            strides[outAxis] = shape[axis] == 1 ? 0 : stride;

        stride *= shape[axis];
    }

    return strides;
}

std::int64_t OpContext::intAttr (const char* name, std::int64_t fallback) const
{
    const auto it = node.attributes.find (name);
    return it != node.attributes.end() && it->second.hasInt ? it->second.i : fallback;
}

// An empty list counts as absent. The pointer reaches into the node and lasts as long as its
// attribute.
const std::vector<std::int64_t>* OpContext::intsAttr (const char* name) const
{
    const auto it = node.attributes.find (name);
    return it != node.attributes.end() && ! it->second.ints.empty() ? &it->second.ints : nullptr;
}

std::string OpContext::stringAttr (const char* name, const std::string& fallback) const
{
    const auto it = node.attributes.find (name);
    return it != node.attributes.end() && ! it->second.s.empty() ? it->second.s : fallback;
}

// Only the first input must be present. Later ones may be null even when the count is met, so an
// operator has to test the optional ones itself.
bool OpContext::requireInputs (size_t k)
{
    if (in.size() >= k && ! in.empty() && in[0] != nullptr)
        return true;

    return failOp (": too few inputs");
}

std::int64_t OpContext::checkedCount (const std::vector<std::int64_t>& shape)
{
    const auto count = checkedElementCount (shape);

    if (count < 0)
        failOp (": tensor too large");

    return count;
}

// Takes two passes, since a value's last use is known only after every node has been seen. For x
// -> a, then (a, w) -> b, the slots are x 0, a 1, w 2 and b 3; a is last used by node 1, which may
// release it or reuse its memory. The plan points into the graph, so it is valid only while the
// graph lives and its initializers stay put.
std::shared_ptr<const Plan> makePlan (const Graph& graph)
{
    auto plan = std::make_shared<Plan>();
    plan->graph = &graph;
    plan->nodeCount = graph.nodes.size();

    // names and constants grow together, so a slot indexes both.
    auto slotOf = [&plan] (const std::string& name)
    {
        const auto [it, added] = plan->slots.emplace (name, (std::int32_t) plan->names.size());

        if (added)
        {
            plan->names.push_back (name);
            plan->constants.push_back (nullptr);
        }

        return it->second;
    };

    for (const auto& name : graph.inputs)
        slotOf (name);

    std::vector<std::int64_t> lastUse;
    std::vector<bool> written;

    for (size_t i = 0; i < graph.nodes.size(); ++i)
    {
        const auto& node = graph.nodes[i];
        PlannedNode planned;
        planned.run = findOp (node.opType);

        for (const auto& name : node.inputs)
            planned.inputs.push_back (name.empty() ? -1 : slotOf (name));

        if (! node.outputs.empty())
            planned.output = slotOf (node.outputs.front());

        lastUse.resize (plan->names.size(), -1);
        written.resize (plan->names.size(), false);

        for (auto slot : planned.inputs)
            if (slot >= 0)
                lastUse[(size_t) slot] = (std::int64_t) i;

        if (planned.output >= 0)
            written[(size_t) planned.output] = true;

        plan->nodes.push_back (std::move (planned));
    }

    for (const auto& name : graph.outputs)
        plan->outputs.push_back (slotOf (name));

    lastUse.resize (plan->names.size(), -1);
    written.resize (plan->names.size(), false);

    // One past the last node's index, so no node releases or donates a value the caller is to get.
    for (auto slot : plan->outputs)
        lastUse[(size_t) slot] = (std::int64_t) graph.nodes.size();

    for (size_t slot = 0; slot < plan->names.size(); ++slot)
        if (const auto constant = graph.initializers.find (plan->names[slot]); constant != graph.initializers.end())
            plan->constants[slot] = &constant->second;

    for (size_t i = 0; i < plan->nodes.size(); ++i)
    {
        auto& planned = plan->nodes[i];

        // A slot read twice by the node is listed once. The output's own slot is left out, as it
        // holds the new result by then.
        for (auto slot : planned.inputs)
            if (slot >= 0 && lastUse[(size_t) slot] == (std::int64_t) i && slot != planned.output
                && std::find (planned.released.begin(), planned.released.end(), slot) == planned.released.end())
                planned.released.push_back (slot);

        const auto first = planned.inputs.empty() ? -1 : planned.inputs.front();
        // An operator may write its result over a donated input, so nothing else may read that
        // input: no later node, and no second operand of this one, as in adding a to itself.
        planned.mayDonate = first >= 0 && lastUse[(size_t) first] == (std::int64_t) i && first != planned.output
                            && std::count (planned.inputs.begin(), planned.inputs.end(), first) == 1;

        // A convolution whose weights are a constant no node replaces gets them packed once.
        const auto weights = planned.inputs.size() > 1 ? planned.inputs[1] : -1;

        if (graph.nodes[i].opType == "Conv" && weights >= 0 && plan->constants[(size_t) weights] != nullptr
            && ! written[(size_t) weights])
        {
            auto packed = std::make_shared<PackedConv> (packConvWeights (*plan->constants[(size_t) weights]));

            // An empty shape means nothing was packed, and the operator gets no prepared weights.
            if (! packed->shape.empty())
                planned.packed = std::move (packed);
        }
    }

    return plan;
}

void Graph::prepare() { plan = makePlan (*this); }

bool Graph::run (const std::map<std::string, Tensor>& inputValues, std::map<std::string, Tensor>& outputValues,
                 std::string& runError, const std::atomic<std::uint8_t>* cancel, int threads) const
{
    // The operators trust every tensor to hold exactly its shape's element count.
    for (const auto& [name, tensor] : inputValues)
    {
        const auto held = tensor.kind == Tensor::floatKind ? tensor.floats.size() : tensor.ints.size();

        if (checkedElementCount (tensor.shape) != (std::int64_t) held
            || ! (tensor.kind == Tensor::floatKind ? tensor.ints.empty() : tensor.floats.empty()))
        {
            runError = "input " + name + ": elements do not match its shape";
            return false;
        }
    }

    // The stored plan is used only if it was made for this very object with as many nodes; a
    // copied graph gets a plan of its own for the run. Other changes are not noticed here and need
    // prepare() again.
    const auto planned =
        plan != nullptr && plan->graph == this && plan->nodeCount == nodes.size() ? plan : makePlan (*this);
    const auto slotCount = planned->names.size();

    // Each slot's value: one this run made (owned), else a caller's input, else the initializer of its name.
    std::vector<Tensor> values (slotCount);
    std::vector<bool> owned (slotCount, false);
    std::vector<const Tensor*> given (slotCount, nullptr);

    for (const auto& [name, tensor] : inputValues)
        if (const auto slot = planned->slots.find (name); slot != planned->slots.end())
            given[(size_t) slot->second] = &tensor;

    auto valueOf = [&] (std::int32_t slot) -> const Tensor*
    {
        const auto s = (size_t) slot;
        return owned[s] ? &values[s] : given[s] != nullptr ? given[s] : planned->constants[s];
    };

    std::vector<const Tensor*> resolved;

    // The run's helper threads start once here and serve every operator.
    std::unique_ptr<RunPool> pool;

    // Owned by this call, so every way out of it ends and joins the helpers.
    if (threads > 1)
        pool = std::make_unique<RunPool> (threads);

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];
        const auto& step = planned->nodes[i];

        // Looked at between nodes, so an operator already running finishes first.
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed) != 0)
        {
            runError = "cancelled";
            return false;
        }

        resolved.clear();

        for (size_t k = 0; k < step.inputs.size(); ++k)
        {
            const auto slot = step.inputs[k];
            const auto* value = slot >= 0 ? valueOf (slot) : nullptr;

            if (slot >= 0 && value == nullptr)
            {
                runError = node.opType + ": missing input " + node.inputs[k];
                return false;
            }

            // An omitted optional input goes in as null, which keeps the later ones at their
            // positions.
            resolved.push_back (value);
        }

        if (step.run == nullptr)
        {
            runError = "unsupported op: " + node.opType;
            return false;
        }

        Tensor result;
        OpContext op { node, resolved, result, runError };
        op.prepared = step.packed.get();
        op.pool = pool.get();

        // Only a tensor this run made may be overwritten; a caller's input or an initializer must
        // stay as it is.
        if (step.mayDonate && owned[(size_t) step.inputs.front()])
            op.donor = &values[(size_t) step.inputs.front()];

        if (! step.run (op))
            return false;

        if (! result.shape.empty() && checkedElementCount (result.shape) < 0)
        {
            runError = node.opType + ": tensor too large";
            return false;
        }

        // Waits until the operator is done, as resolved points at these tensors. A slot the run
        // does not own, or whose floats a donation took, holds an empty list, which returnFloats
        // ignores.
        for (auto slot : step.released)
        {
            returnFloats (std::move (values[(size_t) slot].floats));
            values[(size_t) slot] = Tensor {};
            owned[(size_t) slot] = false;
        }

        if (step.output >= 0)
        {
            // Names may be written more than once; the older value's memory goes back to the pool.
            returnFloats (std::move (values[(size_t) step.output].floats));
            values[(size_t) step.output] = std::move (result);
            owned[(size_t) step.output] = true;
        }
    }

    outputValues.clear();

    for (size_t k = 0; k < outputs.size(); ++k)
    {
        const auto slot = (size_t) planned->outputs[k];

        // Tensors made here are moved out, as they end with the run; a caller's input passed
        // straight through is copied.
        if (owned[slot])
            outputValues[outputs[k]] = std::move (values[slot]);
        else if (given[slot] != nullptr)
            outputValues[outputs[k]] = *given[slot];
        else
        {
            runError = "missing output " + outputs[k];
            return false;
        }
    }

    return true;
}
} // namespace onnxlite

} // namespace velmora::engine
