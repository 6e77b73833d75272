/*
 * Computes the engine's arithmetic, comparison, selection and reduction operators and hands
 * convolution on to conv2d. findMathOp turns an operator's type name into one of the functions
 * here, and each works through its OpContext: it checks the inputs, leaves the result in op.out,
 * or returns false with op.error set. Operators with several operands first agree on a broadcast
 * shape, then give each operand a stride list, so that one walk over the result's indices yields
 * the offset to read in each. Elementwise float work that can read its operands straight through
 * is split across the run's threads; the walks by index stay on the calling thread.
 */
#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
namespace
{
enum class Unary
{
    neg,
    relu,
    sigmoid,
    sqrt,
    log
};

// Works in place: the input's elements become the result's and are then overwritten one by one.
// The operator is a template argument, so the choice between formulas is made at compile time and
// costs nothing inside the loop.
template <Unary kind>
bool unary (OpContext& op)
{
    if (! op.requireInputs (1) || op.input (0)->kind != Tensor::floatKind)
    {
        // Whatever requireInputs reported gives way to one message that covers both a missing
        // input and one of the wrong kind.
        op.error.clear();
        return op.failOp (": want float");
    }

    // This has to come before the pointer is taken, since it is what fills op.out.floats.
    op.takeFirstInput();
    float* const elements = op.out.floats.data();

    // Parts of elementsPerPart elements or more across the run's threads.
    op.forEach ((std::int64_t) op.out.floats.size(), elementsPerPart,
                [elements] (std::int64_t first, std::int64_t end)
                {
                    for (auto k = first; k < end; ++k)
                    {
                        auto& x = elements[k];

                        // There is no domain check: Sqrt of a negative number gives NaN and Log of
                        // 0 gives minus infinity. A NaN fails Relu's comparison and becomes 0. In
                        // Sigmoid an x of -100 makes exp overflow to infinity, and the division
                        // then gives 0.
                        if constexpr (kind == Unary::neg)
                        {
                            // Flipping the top bit changes the sign of any value, so 0 becomes -0
                            // and a NaN keeps its payload. memcpy reads the bits without breaking
                            // the aliasing rules.
                            std::uint32_t bits;
                            std::memcpy (&bits, &x, 4);
                            bits ^= 0x80000000u;
                            std::memcpy (&x, &bits, 4);
                        }
                        else if constexpr (kind == Unary::relu)
                            x = x > 0.0f ? x : 0.0f;
                        else if constexpr (kind == Unary::sigmoid)
                            x = 1.0f / (std::exp (-x) + 1.0f);
                        else if constexpr (kind == Unary::sqrt)
                            x = std::sqrt (x);
                        else
                            x = std::log (x);
                    }
                });

    return true;
}

/** Whether an operand's broadcast strides read it element by element in the result's order (its shape is the
    result's), or read its one element everywhere.
*/
bool readsInOrder (const std::vector<std::int64_t>& strides, const std::vector<std::int64_t>& shape)
{
    const auto order = contiguousStrides (shape);

    // An axis of length 1 is skipped because its index stays 0, so its stride is never applied.
    // For a result of {2, 3} the order is {3, 1}: an operand of that shape matches, while a row of
    // {3} has strides {0, 1} and does not.
    for (size_t d = 0; d < shape.size(); ++d)
        if (shape[d] != 1 && strides[d] != order[d])
            return false;

    return true;
}

// True when no axis that moves has a stride, so the offset stays 0 throughout. When every axis has
// length 1, both this and readsInOrder hold.
bool readsOneElement (const std::vector<std::int64_t>& strides, const std::vector<std::int64_t>& shape)
{
    for (size_t d = 0; d < shape.size(); ++d)
        if (shape[d] != 1 && strides[d] != 0)
            return false;

    return true;
}

/** a op b over rows of the result's last axis, both operands float. An operand that has the result's shape or a
    single element is read in one run over the result, split across the run's threads.
*/
template <char kind>
void floatRows (const Tensor& a, const Tensor& b, const std::vector<std::int64_t>& shape,
                const std::vector<std::int64_t>& sa, const std::vector<std::int64_t>& sb, Tensor& out, OpContext& op)
{
    const bool aInOrder = readsInOrder (sa, shape), bInOrder = readsInOrder (sb, shape);

    // Both operands must qualify; one that repeats along only some axes sends the pair to the row
    // loop below.
    if ((aInOrder || readsOneElement (sa, shape)) && (bInOrder || readsOneElement (sb, shape)))
    {
        const float* x = a.floats.data();
        const float* y = b.floats.data();
        float* r = out.floats.data();
        // A step of 1 follows the result's index and a step of 0 stays on element 0, so one loop
        // serves tensor with tensor and tensor with single element alike.
        const std::int64_t ia = aInOrder ? 1 : 0, ib = bInOrder ? 1 : 0;

        op.forEach ((std::int64_t) out.floats.size(), elementsPerPart,
                    [=] (std::int64_t first, std::int64_t end)
                    {
                        for (auto k = first; k < end; ++k)
                        {
                            const float u = x[k * ia], v = y[k * ib];
                            r[k] = kind == '*' ? u * v : kind == '+' ? u + v : kind == '-' ? u - v : u / v;
                        }
                    });
        return;
    }

    // The last axis becomes a plain loop and the walk covers only the axes before it. For {2, 3}
    // plus {3}, inner is 3, outer is {2}, and the second operand's outer stride is 0, so its row
    // is read again for each row of the result.
    const auto inner = shape.empty() ? std::int64_t { 1 } : shape.back();
    const auto ia = shape.empty() ? 0 : sa.back(), ib = shape.empty() ? 0 : sb.back();
    const std::vector<std::int64_t> outer (shape.begin(), shape.end() - (shape.empty() ? 0 : 1));
    const std::vector<std::int64_t> oa (sa.begin(), sa.end() - (shape.empty() ? 0 : 1));
    const std::vector<std::int64_t> ob (sb.begin(), sb.end() - (shape.empty() ? 0 : 1));
    const float* x = a.floats.data();
    const float* y = b.floats.data();
    float* r = out.floats.data();

    walkIndices (outer, { &oa, &ob },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
                     const float* p = x + o[0];
                     const float* q = y + o[1];
                     // k counts rows, not elements, and rows lie back to back in the result, hence
                     // the factor inner.
                     float* t = r + k * inner;

                     for (std::int64_t i = 0; i < inner; ++i)
                     {
                         const float u = p[i * ia], v = q[i * ib];
                         t[i] = kind == '*' ? u * v : kind == '+' ? u + v : kind == '-' ? u - v : u / v;
                     }
                 });
}

// The kinds of the operands pick the path: '=' takes any mix, two floats go to floatRows, one
// float makes the result float, and otherwise the arithmetic is done on integers.
template <char kind>
bool binary (OpContext& op)
{
    if (op.in.size() < 2 || op.input (0) == nullptr || op.input (1) == nullptr)
        return op.failOp (": inputs");

    const auto& a = *op.input (0);
    const auto& b = *op.input (1);
    std::vector<std::int64_t> shape;

    if (! broadcastShape (a.shape, b.shape, shape))
        return op.failOp (": broadcast");

    // checkedCount has already set the error, so the plain false is enough.
    if (op.checkedCount (shape) < 0)
        return false;

    const auto sa = broadcastStrides (a.shape, shape.size());
    const auto sb = broadcastStrides (b.shape, shape.size());

    // Comparing as doubles lets operands of different kinds meet. This is an ordinary if, so the
    // code below is still compiled for '=', where its last branch would divide; the return keeps
    // it from running.
    if (kind == '=')
    {
        op.out = makeIntTensor (shape, Tensor::boolKind);
        walkIndices (shape, { &sa, &sb },
                     [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                     { op.out.ints[(size_t) k] = elementAsDouble (a, o[0]) == elementAsDouble (b, o[1]) ? 1 : 0; });
        return true;
    }

    if (a.kind == Tensor::floatKind && b.kind == Tensor::floatKind)
    {
        // The elements start with no set value, which holds only as long as both paths in
        // floatRows write every one of them.
        op.out = makeFloatTensorToOverwrite (shape);
        floatRows<kind> (a, b, shape, sa, sb, op.out, op);
        return true;
    }

    if (a.kind == Tensor::floatKind || b.kind == Tensor::floatKind)
    {
        // The integer operand is converted before the operation, so an integer 3 divided by 2.0
        // gives 1.5.
        op.out = makeFloatTensor (shape);
        auto value = [] (const Tensor& t, std::int64_t k)
        { return t.kind == Tensor::floatKind ? t.floats[(size_t) k] : (float) (double) t.ints[(size_t) k]; };

        walkIndices (
            shape, { &sa, &sb },
            [&] (std::int64_t k, const std::vector<std::int64_t>& o)
            {
                const float x = value (a, o[0]), y = value (b, o[1]);
                op.out.floats[(size_t) k] = kind == '*' ? x * y : kind == '+' ? x + y : kind == '-' ? x - y : x / y;
            });
        return true;
    }

    // Boolean operands come here too and count as 0 or 1, so true plus true is the integer 2.
    op.out = makeIntTensor (shape, Tensor::intKind);
    bool overflow = false;

    walkIndices (shape, { &sa, &sb },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
                     // Unsigned arithmetic wraps on overflow, where signed arithmetic would be
                     // undefined. Division goes back to signed values and rounds toward zero: -7 /
                     // 2 is -3. A zero divisor gives 0. The smallest value over -1 has no 64-bit
                     // result, so it is noted instead of computed.
                     const auto x = (std::uint64_t) a.ints[(size_t) o[0]], y = (std::uint64_t) b.ints[(size_t) o[1]];
                     std::int64_t r = 0;

                     if (kind == '*')
                         r = (std::int64_t) (x * y);
                     else if (kind == '+')
                         r = (std::int64_t) (x + y);
                     else if (kind == '-')
                         r = (std::int64_t) (x - y);
                     else if ((std::int64_t) y == 0)
                         r = 0;
                     else if ((std::int64_t) x == std::numeric_limits<std::int64_t>::min() && (std::int64_t) y == -1)
                         overflow = true;
                     else
                         r = (std::int64_t) x / (std::int64_t) y;

                     op.out.ints[(size_t) k] = r;
                 });

    // The walk cannot be stopped from inside, so the overflow is reported once every element has
    // been visited.
    return overflow ? op.failOp (": integer overflow") : true;
}

// Picks from x where the condition is not zero and from y elsewhere. The result is float whatever
// the kinds of x and y.
bool where (OpContext& op)
{
    if (op.in.size() < 3 || op.input (0) == nullptr || op.input (1) == nullptr || op.input (2) == nullptr)
        return op.fail ("Where: inputs");

    const auto& c = *op.input (0);
    const auto& x = *op.input (1);
    const auto& y = *op.input (2);
    std::vector<std::int64_t> cx, shape;

    // Broadcasting goes in two steps: a condition of {3, 1} and an x of {4} give {3, 4}, and a y
    // of {2, 1, 1} then gives {2, 3, 4}.
    if (! broadcastShape (c.shape, x.shape, cx) || ! broadcastShape (cx, y.shape, shape))
        return op.fail ("Where: broadcast");

    if (op.checkedCount (shape) < 0)
        return false;

    // The strides are taken against the final rank, not that of cx, because y may have added
    // leading axes.
    const auto sc = broadcastStrides (c.shape, shape.size());
    const auto sx = broadcastStrides (x.shape, shape.size());
    const auto sy = broadcastStrides (y.shape, shape.size());
    op.out = makeFloatTensor (shape);

    walkIndices (shape, { &sc, &sx, &sy },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
                     const double condition = elementAsDouble (c, o[0]);
                     op.out.floats[(size_t) k] =
                         (float) (condition != 0.0 ? elementAsDouble (x, o[1]) : elementAsDouble (y, o[2]));
                 });
    return true;
}

// Folds the float input along the chosen axes. The sum, minimum and maximum share this function
// and are told apart by the node's type name.
bool reduce (OpContext& op)
{
    if (! op.requireInputs (1) || op.input (0)->kind != Tensor::floatKind)
    {
        op.error.clear();
        return op.failOp (": want float");
    }

    const auto& data = *op.input (0);
    const auto rank = (std::int64_t) data.shape.size();
    std::vector<std::int64_t> axes;

    // The axes may come as an attribute or as a second input; the attribute wins when it is
    // present and not empty.
    if (const auto* attribute = op.intsAttr ("axes"))
        axes = *attribute;
    else if (const auto* second = op.input (1))
        axes = toInt64List (*second);

    if (axes.empty() && op.intAttr ("noop_with_empty_axes", 0) != 0)
    {
        op.out = data;
        return true;
    }

    // With no axes given, every axis starts out marked and the whole tensor is folded.
    std::vector<bool> reduced ((size_t) rank, axes.empty());

    for (auto axis : axes)
    {
        if (axis < -rank || axis >= rank)
            return op.failOp (": axis");

        // Negative axes count from the end, so -1 in rank 3 is axis 2. Naming an axis twice just
        // marks it again.
        reduced[(size_t) (axis < 0 ? axis + rank : axis)] = true;
    }

    // For data of {2, 3, 4} reduced over axis 1, kept is {2, 1, 4} and final is {2, 4}. Both hold
    // the same number of elements.
    std::vector<std::int64_t> kept, final;

    for (std::int64_t a = 0; a < rank; ++a)
    {
        kept.push_back (reduced[(size_t) a] ? 1 : data.shape[(size_t) a]);

        if (! reduced[(size_t) a])
            final.push_back (data.shape[(size_t) a]);
    }

    const bool keepDims = op.intAttr ("keepdims", 1) != 0;
    const auto& type = op.node.opType;
    // Each start value leaves the first element met unchanged. It is also the result where there
    // is nothing to fold: data of {2, 0} summed over axis 1 gives two zeros.
    const float start = type == "ReduceSum"   ? 0.0f
                        : type == "ReduceMin" ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity();

    op.out = makeFloatTensor (kept);
    std::fill (op.out.floats.begin(), op.out.floats.end(), start);
    // Reduced axes get stride 0, so all elements along them land on the same result element. With
    // kept {2, 1, 4} the strides are {4, 0, 1}, and index (1, 2, 3) goes to element 7.
    const auto strides = broadcastStrides (kept, (size_t) rank);
    const int mode = type == "ReduceSum" ? 0 : type == "ReduceMin" ? 1 : 2;

    walkIndices (data.shape, { &strides },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
                     auto& r = op.out.floats[(size_t) o[0]];
                     const float v = data.floats[(size_t) k];

                     // A NaN fails both comparisons, so the minimum and maximum pass over it,
                     // while a sum becomes NaN.
                     if (mode == 0)
                         r += v;
                     else if (mode == 1 ? v < r : v > r)
                         r = v;
                 });

    // Only the shape changes here: the strides needed the full rank during the walk, and dropping
    // axes of length 1 moves no element.
    op.out.shape = keepDims ? kept : final;
    return true;
}
bool convolution (OpContext& op)
{
    // requireInputs checks the count and the first input only, so weights listed under an empty
    // name must be caught here before they are dereferenced. The bias may be null.
    if (! op.requireInputs (2) || op.input (1) == nullptr)
    {
        op.error = "Conv: too few inputs";
        return false;
    }

    return conv2d (*op.input (0), *op.input (1), op.input (2), op);
}
} // namespace

// Gives null for a name not in the table, which lets a caller tell an unknown operator from a
// failing one.
OpFunction findMathOp (const std::string& type)
{
    // Built on the first call and only read afterwards; the language makes that first construction
    // safe across threads. A further name mapped to reduce would act as a maximum unless reduce is
    // taught to tell it apart.
    static const std::map<std::string, OpFunction> ops {
        { "Conv", convolution },        { "Neg", unary<Unary::neg> },
        { "Relu", unary<Unary::relu> }, { "Sigmoid", unary<Unary::sigmoid> },
        { "Sqrt", unary<Unary::sqrt> }, { "Log", unary<Unary::log> },
        { "Mul", binary<'*'> },         { "Add", binary<'+'> },
        { "Sub", binary<'-'> },         { "Div", binary<'/'> },
        { "Equal", binary<'='> },       { "Where", where },
        { "ReduceSum", reduce },        { "ReduceMin", reduce },
        { "ReduceMax", reduce },
    };

    const auto found = ops.find (type);
    return found != ops.end() ? found->second : nullptr;
}
} // namespace onnxlite

} // namespace velmora::engine
