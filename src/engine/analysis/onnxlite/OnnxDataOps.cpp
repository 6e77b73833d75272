/*
 * Carries out the graph operators that reshape, reorder, join, cut, pad or convert tensors. The
 * lookups at the end turn a node's type name into a function, and that function reads its inputs
 * from an OpContext, checks them and leaves the result in op.out. A failed check returns before
 * the result is built. Operators that change no element order take over the first input's element
 * list with a new shape, while the others look for the longest contiguous runs they can copy.
 * Large copies are cut into parts by op.forEach, and these parts write separate elements of the
 * output, so they need no locking.
 */
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
namespace
{
/** Input 0 with another shape: the element list is taken over unchanged (moved when this node is its last
    reader, else copied).
*/
void copyWithShape (OpContext& op, std::vector<std::int64_t> shape)
{
    // Taking the input also brings its old shape along, so the new shape has to be set after this
    // call. Callers work out the shape beforehand, because the input may have been moved from once
    // this returns.
    op.takeFirstInput();
    op.out.shape = std::move (shape);
}

/** Axes from the "axes" attribute, else from the second input, else none. */
std::vector<std::int64_t> axesOf (const OpContext& op)
{
    if (const auto* attribute = op.intsAttr ("axes"))
        return *attribute;

    if (const auto* second = op.input (1))
        return toInt64List (*second);

    // Callers read an empty list in their own way: unsqueeze then leaves the shape as it is, and
    // squeeze drops all dimensions of size 1.
    return {};
}

// A result tensor of the given shape in the data's own kind. Integer tensors pass their kind on,
// so the result of moving elements around has the same kind as its input.
Tensor emptyLike (const Tensor& data, const std::vector<std::int64_t>& shape)
{
    return data.kind == Tensor::floatKind ? makeFloatTensor (shape) : makeIntTensor (shape, data.kind);
}

/** count runs of length elements, from every fromStride-th element to every toStride-th. */
template <typename T>
void copyRuns (const T* from, std::int64_t fromStride, T* to, std::int64_t toStride, std::int64_t count,
               std::int64_t length)
{
    // Single elements are assigned directly, which spares a copy_n call per element. This is the
    // case when tensors are joined along their last axis with size 1.
    if (length == 1)
    {
        for (std::int64_t k = 0; k < count; ++k)
            to[k * toStride] = from[k * fromStride];

        return;
    }

    for (std::int64_t k = 0; k < count; ++k)
        std::copy_n (from + k * fromStride, length, to + k * toStride);
}

/** Visits every index of the shape in row-major order with its offset by the strides, the indices split in
    contiguous parts of at least grain across the run's threads.
*/
template <typename Visit>
void walkRows (const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides, std::int64_t grain,
               OpContext& op, const Visit& visit)
{
    // An empty shape leaves the count at 1, so visit runs once with offset 0. Slice and pad rely
    // on this when the axis they work on is the first one and no outer axes remain.
    std::int64_t count = 1;

    for (auto d : shape)
    {
        if (d <= 0)
            return;

        count *= d;
    }

    op.forEach (count, grain,
                [&] (std::int64_t first, std::int64_t end)
                {
                    // Each part rebuilds its own index and offset from its first position, so
                    // parts can run in any order. For shape {2, 3}, strides {12, 4} and first = 4,
                    // the last axis gets 4 % 3 = 1 and the first axis gets 1, so the part starts
                    // at offset 4 + 12 = 16.
                    std::vector<std::int64_t> index (shape.size(), 0);
                    std::int64_t offset = 0, rest = first;

                    for (size_t a = shape.size(); a-- > 0;)
                    {
                        index[a] = rest % shape[a];
                        rest /= shape[a];
                        offset += index[a] * strides[a];
                    }

                    for (auto k = first; k < end; ++k)
                    {
                        visit (k, offset, index);

                        // Steps the index like an odometer. The last axis moves by one stride, and
                        // on reaching its size it gives back stride times size, returns to 0 and
                        // carries to the axis before it. The offset thus follows the index without
                        // being recomputed.
                        for (size_t a = shape.size(); a-- > 0;)
                        {
                            offset += strides[a];

                            if (++index[a] < shape[a])
                                break;

                            offset -= strides[a] * shape[a];
                            index[a] = 0;
                        }
                    }
                });
}

/** batches of a rows x columns matrix written as columns x rows, in cache-sized blocks. The work is split across
    the run's threads by blocks of rows, and by spans of columns when there are few row blocks.
*/
template <typename T>
void transposeMatrices (const T* from, T* to, std::int64_t batches, std::int64_t rows, std::int64_t columns,
                        OpContext& op)
{
    constexpr std::int64_t block = 32;
    const auto rowBlocks = (rows + block - 1) / block, columnBlocks = (columns + block - 1) / block;
    const auto wanted = (std::int64_t) op.threads() * 6;
    const auto spans = std::clamp<std::int64_t> ((wanted + batches * rowBlocks - 1) / (batches * rowBlocks), 1,
                                                 std::max<std::int64_t> (1, columnBlocks));
    // The width is a whole number of blocks, so no block is cut between two spans. For 70 rows by
    // 100 columns, one batch and one thread, there are 3 row blocks and 4 column blocks; 6 wanted
    // items give 2 spans of 64 columns, the second ending at column 100.
    const auto spanWidth = (columnBlocks + spans - 1) / spans * block;

    const auto run = [&] (std::int64_t first, std::int64_t end)
    {
        for (auto item = first; item < end; ++item)
        {
            // Spans vary fastest, then row blocks, then batches. Two different items therefore
            // differ in batch, rows or columns and write different elements of the target,
            // whichever threads run them.
            const auto span = item % spans, rowBlock = item / spans;
            const auto b = rowBlock / rowBlocks, r0 = (rowBlock % rowBlocks) * block;
            const T* source = from + b * rows * columns;
            T* target = to + b * rows * columns;
            const auto r1 = std::min (rows, r0 + block);

            // Rounding the width up can leave a last span with nothing to do: 5 column blocks in 4
            // spans make each span 2 blocks wide, and the fourth would start past the last column,
            // so its loop does not run.
            for (auto c0 = span * spanWidth; c0 < std::min (columns, (span + 1) * spanWidth); c0 += block)
            {
                const auto c1 = std::min (columns, c0 + block);

                for (auto r = r0; r < r1; ++r)
                    for (auto c = c0; c < c1; ++c)
                        target[c * rows + r] = source[r * columns + c];
            }
        }
    };

    // Parts of elementsPerPart elements or more.
    const auto perItem = block * std::max<std::int64_t> (1, std::min (columns, spanWidth));
    op.forEach (batches * rowBlocks * spans, std::max<std::int64_t> (1, elementsPerPart / perItem), run);
}

/** The permutation as one of batches of matrix transposes, once axes of size 1 are dropped and axes that stay
    side by side are merged; false when it is not one.
*/
bool asMatrixTranspose (const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& perm,
                        std::int64_t& batches, std::int64_t& rows, std::int64_t& columns)
{
    // compact maps a source axis to its number among the axes whose size is not 1, with -1 marking
    // a dropped one. sizes holds the lengths of the axes that remain.
    std::vector<std::int64_t> compact (shape.size(), -1), sizes;

    for (size_t a = 0; a < shape.size(); ++a)
        if (shape[a] != 1)
        {
            compact[a] = (std::int64_t) sizes.size();
            sizes.push_back (shape[a]);
        }

    // Groups of source axes in the result's order, each a run of consecutive compact axes.
    struct Group
    {
        std::int64_t first, last, size;
    };

    std::vector<Group> groups;

    for (auto axis : perm)
    {
        // The axis is used as an index without a check, so perm must already be known to be a
        // permutation of the shape's axes; transpose establishes that before it calls this.
        const auto c = compact[(size_t) axis];

        if (c < 0)
            continue;

        // An axis that directly follows the previous one in the source as well moves with it as
        // one longer axis. For shape {5, 6, 7, 8} and perm {0, 2, 3, 1} the groups have sizes 5,
        // 56 and 6, which makes 5 batches of 6 rows by 56 columns.
        if (! groups.empty() && groups.back().last + 1 == c)
        {
            groups.back().last = c;
            groups.back().size *= sizes[(size_t) c];
        }
        else
            groups.push_back ({ c, c, sizes[(size_t) c] });
    }

    // Each group's place among the groups in the source's order.
    const auto position = [&groups] (size_t g)
    {
        // Counts the groups that start earlier in the source, which is enough to order them
        // because groups do not overlap.
        std::int64_t before = 0;

        for (const auto& other : groups)
            before += other.first < groups[g].first ? 1 : 0;

        return before;
    };

    // Two groups that changed places form one matrix. The result's first group was the inner one
    // in the source, so it gives the columns and the second gives the rows.
    if (groups.size() == 2 && position (0) == 1)
    {
        batches = 1;
        rows = groups[1].size;
        columns = groups[0].size;
        return true;
    }

    // The leading group stayed in place and the two after it were exchanged, so the leading one
    // counts the batches.
    if (groups.size() == 3 && position (0) == 0 && position (1) == 2)
    {
        batches = groups[0].size;
        rows = groups[2].size;
        columns = groups[1].size;
        return true;
    }

    // Other orders, such as three groups fully reversed, are left to the general walk in
    // transpose.
    return false;
}

// Works out the target shape from the second input, then hands the elements over unchanged. For
// data of shape {2, 3, 4} and a request of {0, -1}, the 0 becomes 2 and the -1 becomes 24 / 2 =
// 12.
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
        // A 0 stands for the data's dimension at the same place, or 1 past the data's rank. It is
        // replaced before the tests below, so the product is formed from the real sizes.
        if (shape[k] == 0)
            shape[k] = k < data.shape.size() ? data.shape[k] : 1;

        if (shape[k] == -1)
        {
            if (inferred >= 0)
                return op.fail ("Reshape: two -1");

            inferred = (int) k;
            continue;
        }

        // Dividing the limit instead of multiplying first keeps the product from overflowing: the
        // test fails the node when product times this dimension would pass maxElements.
        if (shape[k] < 0 || (shape[k] > 0 && maxElements / shape[k] < product))
            return op.fail ("Reshape: size mismatch");

        product *= shape[k];
    }

    // A product of 0 would make the division invalid, so the open dimension becomes 0 in that
    // case.
    if (inferred >= 0)
        shape[(size_t) inferred] = product < 1 ? 0 : numel (data) / product;

    // Also catches an open dimension that did not divide evenly: 10 elements into {3, -1} infer 3,
    // and 9 is not 10.
    if (checkedElementCount (shape) != numel (data))
        return op.fail ("Reshape: size mismatch");

    copyWithShape (op, std::move (shape));
    return true;
}

// Axes name places in the result, not in the input, so negative ones count from the result's rank.
// For shape {3, 4} and axes {-1, 0}, -1 becomes 3, the sorted list is {0, 3}, and the inserts give
// {1, 3, 4} and then {1, 3, 4, 1}.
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

    // Ascending order is required: an insert shifts the later dimensions, and in the example above
    // place 3 does not exist until place 0 has been filled.
    std::sort (axes.begin(), axes.end());
    auto dims = data.shape;

    for (auto axis : axes)
    {
        // The unsigned cast turns an axis that is still negative into a huge value, so one
        // comparison covers both ends. An axis equal to the current size is valid and appends.
        if ((std::uint64_t) axis > dims.size())
            return op.fail ("Unsqueeze: axis");

        dims.insert (dims.begin() + axis, 1);
    }

    copyWithShape (op, std::move (dims));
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

        // Matches an axis given from either end, so -1 with rank 3 names dimension 2.
        for (auto axis : axes)
            named = named || axis == p || axis + rank == p;

        // A named dimension must be 1: dropping a longer one would leave more elements than the shape holds.
        if (named && data.shape[(size_t) p] != 1)
            return op.fail ("Squeeze: axis of size " + std::to_string (data.shape[(size_t) p]));

        // With no axes given, the dimensions other than 1 stay; with axes, those not named stay.
        // Shape {1, 3, 1} becomes {3} without axes and {3, 1} with axis 0.
        if (axes.empty() ? data.shape[(size_t) p] != 1 : ! named)
            dims.push_back (data.shape[(size_t) p]);
    }

    copyWithShape (op, std::move (dims));
    return true;
}

// Tries the cheapest way first: handing the elements over when their order does not change, then a
// blocked matrix transpose split across threads, and last a general walk that gathers the result's
// innermost axis run by run.
bool transpose (OpContext& op)
{
    if (! op.requireInputs (1))
        return false;

    const auto& data = *op.input (0);
    const size_t rank = data.shape.size();
    std::vector<std::int64_t> perm;

    // Without a perm of matching length the axes are reversed, which for a matrix is the usual
    // transpose.
    if (const auto* attribute = op.intsAttr ("perm"); attribute != nullptr && attribute->size() == rank)
        perm = *attribute;
    else
        for (size_t k = rank; k-- > 0;)
            perm.push_back ((std::int64_t) k);

    // The steps below index shapes and strides by these axes unchecked, and a repeated axis would
    // give a result with a different number of elements, so both are ruled out here.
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

    // Moving only axes of size 1 keeps the elements in their order.
    std::vector<std::int64_t> kept;

    for (auto axis : perm)
        if (data.shape[(size_t) axis] != 1)
            kept.push_back (axis);

    // For shape {1, 5, 1, 3} and perm {1, 0, 2, 3} the axes kept are {1, 3}, still ascending, so a
    // new shape is enough. Rank 0 also leaves here, which means the code further down has at least
    // two axes.
    if (std::is_sorted (kept.begin(), kept.end()))
    {
        copyWithShape (op, std::move (dims));
        return true;
    }

    std::int64_t batches = 0, rows = 0, columns = 0;

    if (asMatrixTranspose (data.shape, perm, batches, rows, columns))
    {
        op.out = data.kind == Tensor::floatKind ? makeFloatTensorToOverwrite (dims) : emptyLike (data, dims);

        if (data.kind == Tensor::floatKind)
            transposeMatrices (data.floats.data(), op.out.floats.data(), batches, rows, columns, op);
        else
            transposeMatrices (data.ints.data(), op.out.ints.data(), batches, rows, columns, op);

        return true;
    }

    op.out = emptyLike (data, dims);
    // The result's last axis is taken out of the walk and copied by an inner loop. For shape {2,
    // 3, 4} and perm {2, 1, 0} the source strides are {1, 4, 12}, so each run writes 2
    // neighbouring elements read 12 apart.
    const auto inner = dims.back(), step = sourceStrides.back();
    dims.pop_back();
    sourceStrides.pop_back();
    const bool isFloat = data.kind == Tensor::floatKind;

    walkIndices (dims, { &sourceStrides },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& offsets)
                 {
                     if (isFloat)
                     {
                         const float* from = data.floats.data() + offsets[0];
                         float* to = op.out.floats.data() + k * inner;

                         for (std::int64_t e = 0; e < inner; ++e)
                             to[e] = from[e * step];
                     }
                     else
                         for (std::int64_t e = 0; e < inner; ++e)
                             op.out.ints[(size_t) (k * inner + e)] = data.ints[(size_t) (offsets[0] + e * step)];
                 });
    return true;
}

// Joins the inputs along one axis. They must agree in kind, rank and all the other dimensions,
// since the copy below uses the first input's kind and one common inner size for all of them.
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
    // Starts from 0 because the loop below adds up the length of all inputs, the first one
    // included.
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

    // Every element is copied from one of the inputs. Each outer row takes its slab of every input in turn, the
    // rows split across the run's threads.
    op.out = first.kind == Tensor::floatKind ? makeFloatTensorToOverwrite (dims) : emptyLike (first, dims);
    // The length of one joined row. For shapes {2, 3, 4} and {2, 5, 4} on axis 1, outer is 2,
    // inner is 4 and total is 32; the slabs are 12 and 20 long, so row 1 of the second input lands
    // at 32 + 12 = 44.
    const auto total = dims[(size_t) axis] * inner;

    const auto copyRows = [&] (std::int64_t firstRow, std::int64_t endRow)
    {
        // The place of the current input's slab within a joined row. It is counted anew in each
        // part, so parts share no running state.
        std::int64_t offset = 0;

        for (const auto* t : op.in)
        {
            const auto slab = t->shape[(size_t) axis] * inner;

            if (first.kind == Tensor::floatKind)
                copyRuns (t->floats.data() + firstRow * slab, slab, op.out.floats.data() + firstRow * total + offset,
                          total, endRow - firstRow, slab);
            else
                copyRuns (t->ints.data() + firstRow * slab, slab, op.out.ints.data() + firstRow * total + offset, total,
                          endRow - firstRow, slab);

            offset += slab;
        }
    };

    // Parts of 64 rows and elementsPerPart elements or more.
    op.forEach (outer, std::max<std::int64_t> (64, elementsPerPart / std::max<std::int64_t> (1, total)), copyRows);
    return true;
}

// Cuts a box out of the data. The start and end lists become one offset and one kept length per
// axis, and the box is then copied in runs that reach from the last shortened axis to the end of
// the shape.
bool slice (OpContext& op)
{
    if (op.in.size() < 3 || op.input (0) == nullptr || op.input (1) == nullptr || op.input (2) == nullptr)
        return op.fail ("Slice: inputs");

    const auto& data = *op.input (0);
    const auto rank = (std::int64_t) data.shape.size();
    const auto starts = toInt64List (*op.input (1));
    const auto ends = toInt64List (*op.input (2));
    std::vector<std::int64_t> axes, steps;

    // Without an axes input, the entries apply to the leading axes in order.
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
        // Negative positions count from the end, and the result is held within 0 to d. With d =
        // 10, a start of -3 becomes 7 and a very large end becomes 10, which keeps 3 elements; an
        // end before the start keeps 0.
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

    // Every element is copied from the data.
    op.out = data.kind == Tensor::floatKind ? makeFloatTensorToOverwrite (dims) : emptyLike (data, dims);

    // A tensor uses one of the two lists according to its kind, so both being empty means that the
    // result has no elements.
    if (op.out.floats.empty() && op.out.ints.empty())
        return true;

    // Rows: the axes past the last one cut, whole, with the cut axis's kept length.
    auto cut = dims.size();

    while (cut > 0 && dims[cut - 1] == data.shape[cut - 1])
        --cut;

    // No axis was shortened, so all offsets are 0 and the result equals the data.
    if (cut == 0)
    {
        op.out = data;
        return true;
    }

    // The contiguous run copied per visit. Cutting {4, 5, 6} to places 1 to 3 of axis 1 gives dims
    // {4, 2, 6}, strides {30, 6, 1} and base 6; the run is 2 * 6 = 12 elements, copied 4 times
    // from 6, 36, 66 and 96.
    const auto row = dims[cut - 1] * strides[cut - 1];
    const std::vector<std::int64_t> outer (dims.begin(), dims.begin() + (std::ptrdiff_t) cut - 1);
    const std::vector<std::int64_t> outerStrides (strides.begin(), strides.begin() + (std::ptrdiff_t) cut - 1);

    walkRows (outer, outerStrides, std::max<std::int64_t> (1, elementsPerPart / std::max<std::int64_t> (1, row)), op,
              [&] (std::int64_t k, std::int64_t offset, const std::vector<std::int64_t>&)
              {
                  if (data.kind == Tensor::floatKind)
                      std::copy_n (data.floats.data() + base + offset, row, op.out.floats.data() + k * row);
                  else
                      std::copy_n (data.ints.data() + base + offset, row, op.out.ints.data() + k * row);
              });
    return true;
}

// Adds elements around a float tensor, filled with a constant or mirrored from the data. The pads
// input lists the amounts before all axes first and then the amounts after them, hence twice the
// rank.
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

    // An absent or empty value input leaves the constant at 0.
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

        // Each pad is tested by itself first, so that huge values do not reach the sum.
        if (begin > maxElements || end > maxElements || begin + d + end > maxElements)
            return op.failOp (": tensor too large");

        // Mirroring skips the edge element, so d elements can supply at most d - 1 on a side: 3
        // elements allow a pad of 2. An axis without padding is exempt, whatever its length.
        if (mode == "reflect" && (begin != 0 || end != 0) && (begin >= d || end >= d))
            return op.fail ("Pad: reflect too wide");

        dims[a] = begin + d + end;
        begins[a] = begin;
    }

    if (op.checkedCount (dims) < 0)
        return false;

    const bool reflect = mode == "reflect";
    const auto strides = contiguousStrides (data.shape);
    // Every row is filled or copied whole.
    op.out = makeFloatTensorToOverwrite (dims);

    if (op.out.floats.empty())
        return true;

    // Rows along the last padded axis, each element a block of the whole axes after it.
    auto last = rank;

    while (last > 0 && dims[last - 1] == data.shape[last - 1])
        --last;

    if (last == 0)
    {
        op.out.floats = data.floats;
        return true;
    }

    const auto axis = last - 1;
    const auto block = strides[axis], d = data.shape[axis], begin = begins[axis];
    // Maps a position relative to the data to the source position that fills it, or -1 for the
    // constant. Reflecting with size 4 sends -1 to 1, -2 to 2 and 4 to 2 * 3 - 4 = 2, so {1, 2, 3,
    // 4} padded by 2 and 1 reads {3, 2, 1, 2, 3, 4, 3}.
    const auto mapped = [reflect] (std::int64_t q, std::int64_t size) -> std::int64_t
    {
        if (q >= 0 && q < size)
            return q;

        return reflect ? (q < 0 ? -q : 2 * (size - 1) - q) : -1;
    };

    const std::vector<std::int64_t> outer (dims.begin(), dims.begin() + (std::ptrdiff_t) axis);
    // The walk's own offset is not used here, as a mirrored position does not grow evenly with the
    // index. The strides are zero and the source is worked out from the index in the visit.
    const std::vector<std::int64_t> noStrides (axis, 0);
    const auto rowLength = dims[axis] * block;

    walkRows (outer, noStrides, std::max<std::int64_t> (1, elementsPerPart / std::max<std::int64_t> (1, rowLength)), op,
              [&] (std::int64_t r, std::int64_t, const std::vector<std::int64_t>& index)
              {
                  float* target = op.out.floats.data() + r * rowLength;
                  std::int64_t source = 0;
                  bool outside = false;

                  for (size_t a = 0; a < axis && ! outside; ++a)
                  {
                      const auto q = mapped (index[a] - begins[a], data.shape[a]);
                      // A -1 on one outer axis puts the whole row in the constant padding. The
                      // loop then stops, and the source, which has taken in the -1, is not read.
                      outside = q < 0;
                      source += q * strides[a];
                  }

                  if (outside)
                  {
                      std::fill_n (target, rowLength, constant);
                      return;
                  }

                  // The data's row in one copy, the padding on either side element block by element block.
                  std::copy_n (data.floats.data() + source, d * block, target + begin * block);

                  // Fills one position of the padded axis, a block of all the axes after it,
                  // either with the constant or from the mirrored position in the same source row.
                  const auto padAt = [&] (std::int64_t x)
                  {
                      const auto q = mapped (x - begin, d);

                      if (q < 0)
                          std::fill_n (target + x * block, block, constant);
                      else
                          std::copy_n (data.floats.data() + source + q * block, block, target + x * block);
                  };

                  for (std::int64_t x = 0; x < begin; ++x)
                      padAt (x);

                  for (auto x = begin + d; x < dims[axis]; ++x)
                      padAt (x);
              });

    return true;
}

// Returns the dimensions themselves as a one-dimensional integer tensor: data of shape {2, 3, 4}
// gives the elements 2, 3, 4 with shape {3}.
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
        // Each element passes through double on its way to float, whatever kind the data has.
        op.out = makeFloatTensor (data.shape);

        for (std::int64_t k = 0; k < count; ++k)
            op.out.floats[(size_t) k] = (float) elementAsDouble (data, k);

        return true;
    }

    // Both codes give the same result, a tensor of intKind with 64-bit elements, so no narrowing
    // takes place for either.
    if (to == 6 || to == 7)
    {
        op.out = makeIntTensor (data.shape, Tensor::intKind);
        op.out.ints = toInt64List (data);
        return true;
    }

    return op.fail ("Cast: type " + std::to_string (to));
}
} // namespace

OpFunction findDataOp (const std::string& type)
{
    // Built on the first call. C++ makes that initialisation happen once even with several
    // threads, and later calls just read the map.
    static const std::map<std::string, OpFunction> ops {
        { "Reshape", reshape }, { "Unsqueeze", unsqueeze }, { "Squeeze", squeeze }, { "Transpose", transpose },
        { "Concat", concat },   { "Slice", slice },         { "Pad", pad },         { "Shape", shapeOf },
        { "Cast", cast },
    };

    const auto found = ops.find (type);
    return found != ops.end() ? found->second : nullptr;
}

// The data operators are searched first, so a name known to both lookups would resolve to the one
// here.
OpFunction findOp (const std::string& type)
{
    const auto data = findDataOp (type);
    return data != nullptr ? data : findMathOp (type);
}

// Makes op.out a full tensor with input 0's kind, shape and elements. With a donor the storage
// changes hands and nothing is copied, so input 0 must not be read for its contents afterwards.
void OpContext::takeFirstInput()
{
    const auto& first = *input (0);

    if (donor != nullptr)
        out = std::move (*donor);
    else if (first.kind == Tensor::floatKind)
    {
        out.kind = first.kind;
        out.shape = first.shape;
        // The float copy goes into a list obtained from takeFloats instead of the tensor's plain
        // copy assignment, which the integer kinds use below.
        out.floats = takeFloats (first.floats.size());
        std::copy (first.floats.begin(), first.floats.end(), out.floats.begin());
    }
    else
        out = first;
}
} // namespace onnxlite

} // namespace velmora::engine
