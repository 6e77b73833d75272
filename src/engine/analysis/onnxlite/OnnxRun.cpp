#include "engine/analysis/onnxlite/OnnxOps.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace onnxlite
{
std::int64_t numel (const Tensor& tensor) noexcept
{
    std::int64_t count = 1;

    for (auto d : tensor.shape)
        count *= d;

    return count;
}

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

Tensor makeFloatTensor (const std::vector<std::int64_t>& shape)
{
    Tensor t;
    t.kind = Tensor::floatKind;
    t.shape = shape;
    t.floats.assign ((size_t) std::max<std::int64_t> (0, checkedElementCount (shape)), 0.0f);
    return t;
}

Tensor makeIntTensor (const std::vector<std::int64_t>& shape, std::int32_t kind)
{
    Tensor t;
    t.kind = kind;
    t.shape = shape;
    t.ints.assign ((size_t) std::max<std::int64_t> (0, checkedElementCount (shape)), 0);
    return t;
}

double elementAsDouble (const Tensor& tensor, std::int64_t k) noexcept
{
    return tensor.kind == Tensor::floatKind ? (double) tensor.floats[(size_t) k] : (double) tensor.ints[(size_t) k];
}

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

std::vector<std::int64_t> broadcastStrides (const std::vector<std::int64_t>& shape, size_t outRank)
{
    std::vector<std::int64_t> strides (outRank, 0);
    std::int64_t stride = 1;

    for (size_t axis = shape.size(); axis-- > 0;)
    {
        const size_t outAxis = outRank - shape.size() + axis;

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

bool Graph::run (const std::map<std::string, Tensor>& inputValues, std::map<std::string, Tensor>& outputValues,
                 std::string& runError, const std::atomic<std::uint8_t>* cancel) const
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

    std::unordered_map<std::string, Tensor> values (inputValues.begin(), inputValues.end());
    std::unordered_map<std::string, std::int64_t> lastUse;

    for (size_t i = 0; i < nodes.size(); ++i)
        for (const auto& name : nodes[i].inputs)
            lastUse[name] = (std::int64_t) i;

    for (const auto& name : outputs)
        lastUse[name] = (std::int64_t) nodes.size();

    std::vector<const Tensor*> resolved;

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto& node = nodes[i];

        if (cancel != nullptr && cancel->load (std::memory_order_relaxed) != 0)
        {
            runError = "cancelled";
            return false;
        }

        resolved.clear();

        for (const auto& name : node.inputs)
        {
            if (name.empty())
            {
                resolved.push_back (nullptr);
                continue;
            }

            if (const auto value = values.find (name); value != values.end())
                resolved.push_back (&value->second);
            else if (const auto constant = initializers.find (name); constant != initializers.end())
                resolved.push_back (&constant->second);
            else
            {
                runError = node.opType + ": missing input " + name;
                return false;
            }
        }

        Tensor result;
        OpContext op { node, resolved, result, runError };
        bool handled = false;
        bool ok = runDataOp (op, handled);

        if (! handled)
            ok = runMathOp (op, handled);

        if (! handled)
        {
            runError = "unsupported op: " + node.opType;
            return false;
        }

        if (! ok)
            return false;

        if (! result.shape.empty() && checkedElementCount (result.shape) < 0)
        {
            runError = node.opType + ": tensor too large";
            return false;
        }

        values[node.outputs.front()] = std::move (result);

        for (const auto& name : node.inputs)
            if (! name.empty() && lastUse[name] == (std::int64_t) i && inputValues.count (name) == 0
                && name != node.outputs.front())
                values.erase (name);
    }

    outputValues.clear();

    for (const auto& name : outputs)
    {
        const auto value = values.find (name);

        if (value == values.end())
        {
            runError = "missing output " + name;
            return false;
        }

        outputValues[name] = std::move (value->second);
    }

    return true;
}
} // namespace onnxlite
