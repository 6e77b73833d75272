#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <cmath>

namespace onnxlite
{
namespace
{
/** A copy of the data with another shape: the element list is taken over unchanged. */
void copyWithShape (const Tensor& data, std::vector<std::int64_t> shape, Tensor& out)
{
    out = data;
    out.shape = std::move (shape);
}

/** Axes from the "axes" attribute, else from the second input, else none. */
std::vector<std::int64_t> axesOf (const OpContext& op)
{
    if (const auto* attribute = op.intsAttr ("axes"))
        return *attribute;

    if (const auto* second = op.input (1))
        return toInt64List (*second);

    return {};
}

/** Element k of the result taken from element k' of the data (same kind). */
void copyElement (const Tensor& from, std::int64_t source, Tensor& to, std::int64_t target)
{
    if (from.kind == Tensor::floatKind)
        to.floats[(size_t) target] = from.floats[(size_t) source];
    else
        to.ints[(size_t) target] = from.ints[(size_t) source];
}

Tensor emptyLike (const Tensor& data, const std::vector<std::int64_t>& shape)
{
    return data.kind == Tensor::floatKind ? makeFloatTensor (shape) : makeIntTensor (shape, data.kind);
}

bool reshape (OpContext& op)
{
    if (op.in.size() < 2 || op.input (0) == nullptr || op.input (1) == nullptr)
        return op.fail ("Reshape: no shape");

    const auto& data = *op.input (0);
    auto shape = toInt64List (*op.input (1));
    int inferred = -1;
    std::int64_t product = 1;

    for (size_t k = 0; k < shape.size(); ++k)
    {
        if (shape[k] == 0)
            shape[k] = k < data.shape.size() ? data.shape[k] : 1;

        if (shape[k] == -1)
        {
            if (inferred >= 0)
                return op.fail ("Reshape: two -1");

            inferred = (int) k;
            continue;
        }

        if (shape[k] < 0 || (shape[k] > 0 && maxElements / shape[k] < product))
            return op.fail ("Reshape: size mismatch");

        product *= shape[k];
    }

    if (inferred >= 0)
        shape[(size_t) inferred] = product < 1 ? 0 : numel (data) / product;

    if (checkedElementCount (shape) != numel (data))
        return op.fail ("Reshape: size mismatch");

    copyWithShape (data, std::move (shape), op.out);
    return true;
}

bool unsqueeze (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    auto axes = axesOf (op);
    const auto outRank = (std::int64_t) (data.shape.size() + axes.size());

    for (auto& axis : axes)
        if (axis < 0)
            axis += outRank;

    std::sort (axes.begin(), axes.end());
    auto dims = data.shape;

    for (auto axis : axes)
    {
        if ((std::uint64_t) axis > dims.size())
            return op.fail ("Unsqueeze: axis");

        dims.insert (dims.begin() + axis, 1);
    }

    copyWithShape (data, std::move (dims), op.out);
    return true;
}

bool squeeze (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    const auto axes = axesOf (op);
    const auto rank = (std::int64_t) data.shape.size();
    std::vector<std::int64_t> dims;

    for (std::int64_t p = 0; p < rank; ++p)
    {
        bool named = false;

        for (auto axis : axes)
            named = named || axis == p || axis + rank == p;

        // A named dimension must be 1: dropping a longer one would leave more elements than the shape holds.
        if (named && data.shape[(size_t) p] != 1)
            return op.fail ("Squeeze: axis of size " + std::to_string (data.shape[(size_t) p]));

        if (axes.empty() ? data.shape[(size_t) p] != 1 : ! named)
            dims.push_back (data.shape[(size_t) p]);
    }

    copyWithShape (data, std::move (dims), op.out);
    return true;
}

bool transpose (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    const size_t rank = data.shape.size();
    std::vector<std::int64_t> perm;

    if (const auto* attribute = op.intsAttr ("perm"); attribute != nullptr && attribute->size() == rank)
        perm = *attribute;
    else
        for (size_t k = rank; k-- > 0;)
            perm.push_back ((std::int64_t) k);

    std::vector<bool> seen (rank, false);

    for (auto axis : perm)
    {
        if (axis < 0 || (size_t) axis >= rank || seen[(size_t) axis])
            return op.fail ("Transpose: perm is not a permutation");

        seen[(size_t) axis] = true;
    }

    const auto dataStrides = contiguousStrides (data.shape);
    std::vector<std::int64_t> dims, sourceStrides;

    for (auto axis : perm)
    {
        dims.push_back (data.shape[(size_t) axis]);
        sourceStrides.push_back (dataStrides[(size_t) axis]);
    }

    op.out = emptyLike (data, dims);
    walkIndices (dims, { &sourceStrides },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& offsets)
                 { copyElement (data, offsets[0], op.out, k); });
    return true;
}

bool concat (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& first = *op.input (0);
    const auto rank = (std::int64_t) first.shape.size();
    auto axis = op.intAttr ("axis", 0);

    if (axis < 0)
        axis += rank;

    if (axis < 0 || axis >= rank)
        return op.fail ("Concat: axis");

    auto dims = first.shape;
    dims[(size_t) axis] = 0;

    for (const auto* t : op.in)
    {
        if (t == nullptr || (std::int64_t) t->shape.size() != rank || t->kind != first.kind)
            return op.fail ("Concat: mismatch");

        for (std::int64_t a = 0; a < rank; ++a)
            if (a != axis && t->shape[(size_t) a] != first.shape[(size_t) a])
                return op.fail ("Concat: mismatch");

        dims[(size_t) axis] += t->shape[(size_t) axis];

        if (dims[(size_t) axis] > maxElements)
            return op.failOp (": tensor too large");
    }

    if (op.checkedCount (dims) < 0)
        return false;

    std::int64_t outer = 1, inner = 1;

    for (std::int64_t a = 0; a < axis; ++a)
        outer *= dims[(size_t) a];

    for (std::int64_t a = axis + 1; a < rank; ++a)
        inner *= dims[(size_t) a];

    op.out = emptyLike (first, dims);
    std::int64_t target = 0;

    for (std::int64_t o = 0; o < outer; ++o)
    {
        for (const auto* t : op.in)
        {
            const auto slab = t->shape[(size_t) axis] * inner;

            for (std::int64_t k = 0; k < slab; ++k)
                copyElement (*t, o * slab + k, op.out, target++);
        }
    }

    return true;
}

bool slice (OpContext& op)
{
    if (op.in.size() < 3 || op.input (0) == nullptr || op.input (1) == nullptr || op.input (2) == nullptr)
        return op.fail ("Slice: inputs");

    const auto& data = *op.input (0);
    const auto rank = (std::int64_t) data.shape.size();
    const auto starts = toInt64List (*op.input (1));
    const auto ends = toInt64List (*op.input (2));
    std::vector<std::int64_t> axes, steps;

    if (const auto* a = op.input (3))
        axes = toInt64List (*a);
    else
        for (size_t k = 0; k < starts.size(); ++k)
            axes.push_back ((std::int64_t) k);

    if (const auto* s = op.input (4))
        steps = toInt64List (*s);
    else
        steps.assign (starts.size(), 1);

    if (ends.size() < starts.size() || axes.size() < starts.size() || steps.size() < starts.size())
        return op.fail ("Slice: lists shorter than starts");

    std::vector<std::int64_t> offsets (data.shape.size(), 0), dims = data.shape;

    for (size_t l = 0; l < starts.size(); ++l)
    {
        auto axis = axes[l];

        if (axis < 0)
            axis += rank;

        if (axis < 0 || axis >= rank)
            return op.fail ("Slice: axis");

        if (steps[l] != 1)
            return op.fail ("Slice: step");

        const auto d = data.shape[(size_t) axis];
        auto clampToAxis = [d] (std::int64_t v)
        {
            if (v < 0)
                v = v < -d ? 0 : v + d; // never overflows for the most negative value
            return std::clamp<std::int64_t> (v, 0, d);
        };

        const auto start = clampToAxis (starts[l]);
        const auto end = clampToAxis (ends[l]);
        offsets[(size_t) axis] = start;
        dims[(size_t) axis] = std::max<std::int64_t> (0, end - start);
    }

    const auto strides = contiguousStrides (data.shape);
    std::int64_t base = 0;

    for (size_t a = 0; a < offsets.size(); ++a)
        base += offsets[a] * strides[a];

    op.out = emptyLike (data, dims);
    walkIndices (dims, { &strides },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 { copyElement (data, base + o[0], op.out, k); });
    return true;
}

bool pad (OpContext& op)
{
    if (op.in.size() < 2 || op.input (0) == nullptr || op.input (1) == nullptr)
        return op.fail ("Pad: no pads");

    const auto& data = *op.input (0);
    const auto pads = toInt64List (*op.input (1));
    const size_t rank = data.shape.size();

    if (pads.size() != 2 * rank || data.kind != Tensor::floatKind)
        return op.fail ("Pad: unsupported");

    const auto mode = op.stringAttr ("mode", "constant");

    if (mode != "constant" && mode != "reflect")
        return op.fail ("Pad: mode " + mode);

    float constant = 0.0f;

    if (const auto* value = op.input (2);
        value != nullptr && numel (*value) >= 1
        && ! (value->kind == Tensor::floatKind ? value->floats.empty() : value->ints.empty()))
        constant = (float) elementAsDouble (*value, 0);

    std::vector<std::int64_t> dims (rank), begins (rank);

    for (size_t a = 0; a < rank; ++a)
    {
        const auto begin = pads[a], end = pads[a + rank], d = data.shape[a];

        if (begin < 0 || end < 0)
            return op.fail ("Pad: negative");

        if (begin > maxElements || end > maxElements || begin + d + end > maxElements)
            return op.failOp (": tensor too large");

        if (mode == "reflect" && (begin != 0 || end != 0) && (begin >= d || end >= d))
            return op.fail ("Pad: reflect too wide");

        dims[a] = begin + d + end;
        begins[a] = begin;
    }

    if (op.checkedCount (dims) < 0)
        return false;

    const bool reflect = mode == "reflect";
    const auto strides = contiguousStrides (data.shape);
    op.out = makeFloatTensor (dims);
    std::vector<std::int64_t> index (rank, 0);
    const auto count = numel (op.out);

    for (std::int64_t k = 0; k < count; ++k)
    {
        std::int64_t source = 0;
        bool outside = false;

        for (size_t a = 0; a < rank && ! outside; ++a)
        {
            auto q = index[a] - begins[a];
            const auto d = data.shape[a];

            if (q < 0 || q >= d)
            {
                if (! reflect)
                    outside = true;
                else
                    q = q < 0 ? -q : 2 * (d - 1) - q;
            }

            source += q * strides[a];
        }

        op.out.floats[(size_t) k] = outside ? constant : data.floats[(size_t) source];

        for (size_t a = rank; a-- > 0;)
        {
            if (++index[a] < dims[a])
                break;

            index[a] = 0;
        }
    }

    return true;
}

bool shapeOf (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    op.out = makeIntTensor ({ (std::int64_t) data.shape.size() }, Tensor::intKind);
    op.out.ints = data.shape;
    return true;
}

bool cast (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    const auto to = op.intAttr ("to", 1);
    const auto count = numel (data);

    if (to == 1)
    {
        op.out = makeFloatTensor (data.shape);

        for (std::int64_t k = 0; k < count; ++k)
            op.out.floats[(size_t) k] = (float) elementAsDouble (data, k);

        return true;
    }

    if (to == 6 || to == 7)
    {
        op.out = makeIntTensor (data.shape, Tensor::intKind);
        op.out.ints = toInt64List (data);
        return true;
    }

    return op.fail ("Cast: type " + std::to_string (to));
}
} // namespace

bool runDataOp (OpContext& op, bool& handled)
{
    const auto& type = op.node.opType;
    handled = true;

    if (type == "Reshape")
        return reshape (op);
    if (type == "Unsqueeze")
        return unsqueeze (op);
    if (type == "Squeeze")
        return squeeze (op);
    if (type == "Transpose")
        return transpose (op);
    if (type == "Concat")
        return concat (op);
    if (type == "Slice")
        return slice (op);
    if (type == "Pad")
        return pad (op);
    if (type == "Shape")
        return shapeOf (op);
    if (type == "Cast")
        return cast (op);

    handled = false;
    return false;
}
} // namespace onnxlite
