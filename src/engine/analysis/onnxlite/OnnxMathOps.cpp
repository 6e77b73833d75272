#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace onnxlite
{
namespace
{
bool unary (OpContext& op)
{
    if (! op.requireInputs (1) || op.input (0)->kind != Tensor::floatKind)
    {
        op.error.clear();
        return op.failOp (": want float");
    }

    op.out = *op.input (0);
    const auto& type = op.node.opType;

    for (auto& x : op.out.floats)
    {
        if (type == "Neg")
        {
            std::uint32_t bits;
            std::memcpy (&bits, &x, 4);
            bits ^= 0x80000000u;
            std::memcpy (&x, &bits, 4);
        }
        else if (type == "Relu")
            x = x > 0.0f ? x : 0.0f;
        else if (type == "Sigmoid")
            x = 1.0f / (std::exp (-x) + 1.0f);
        else if (type == "Sqrt")
            x = std::sqrt (x);
        else
            x = std::log (x);
    }

    return true;
}

bool binary (OpContext& op)
{
    if (op.in.size() < 2 || op.input (0) == nullptr || op.input (1) == nullptr)
        return op.failOp (": inputs");

    const auto& a = *op.input (0);
    const auto& b = *op.input (1);
    std::vector<std::int64_t> shape;

    if (! broadcastShape (a.shape, b.shape, shape))
        return op.failOp (": broadcast");

    if (op.checkedCount (shape) < 0)
        return false;

    const auto& type = op.node.opType;
    const auto sa = broadcastStrides (a.shape, shape.size());
    const auto sb = broadcastStrides (b.shape, shape.size());

    if (type == "Equal")
    {
        op.out = makeIntTensor (shape, Tensor::boolKind);
        walkIndices (shape, { &sa, &sb },
                     [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                     { op.out.ints[(size_t) k] = elementAsDouble (a, o[0]) == elementAsDouble (b, o[1]) ? 1 : 0; });
        return true;
    }

    const char kind = type[0] == 'M' ? '*' : type[0] == 'A' ? '+' : type[0] == 'S' ? '-' : '/';

    if (a.kind == Tensor::floatKind || b.kind == Tensor::floatKind)
    {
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

    op.out = makeIntTensor (shape, Tensor::intKind);
    bool overflow = false;

    walkIndices (shape, { &sa, &sb },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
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

    return overflow ? op.failOp (": integer overflow") : true;
}

bool where (OpContext& op)
{
    if (op.in.size() < 3 || op.input (0) == nullptr || op.input (1) == nullptr || op.input (2) == nullptr)
        return op.fail ("Where: inputs");

    const auto& c = *op.input (0);
    const auto& x = *op.input (1);
    const auto& y = *op.input (2);
    std::vector<std::int64_t> cx, shape;

    if (! broadcastShape (c.shape, x.shape, cx) || ! broadcastShape (cx, y.shape, shape))
        return op.fail ("Where: broadcast");

    if (op.checkedCount (shape) < 0)
        return false;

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

    if (const auto* attribute = op.intsAttr ("axes"))
        axes = *attribute;
    else if (const auto* second = op.input (1))
        axes = toInt64List (*second);

    if (axes.empty() && op.intAttr ("noop_with_empty_axes", 0) != 0)
    {
        op.out = data;
        return true;
    }

    std::vector<bool> reduced ((size_t) rank, axes.empty());

    for (auto axis : axes)
    {
        if (axis < -rank || axis >= rank)
            return op.failOp (": axis");

        reduced[(size_t) (axis < 0 ? axis + rank : axis)] = true;
    }

    std::vector<std::int64_t> kept, final;

    for (std::int64_t a = 0; a < rank; ++a)
    {
        kept.push_back (reduced[(size_t) a] ? 1 : data.shape[(size_t) a]);

        if (! reduced[(size_t) a])
            final.push_back (data.shape[(size_t) a]);
    }

    const bool keepDims = op.intAttr ("keepdims", 1) != 0;
    const auto& type = op.node.opType;
    const float start = type == "ReduceSum"   ? 0.0f
                        : type == "ReduceMin" ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity();

    op.out = makeFloatTensor (kept);
    std::fill (op.out.floats.begin(), op.out.floats.end(), start);
    const auto strides = broadcastStrides (kept, (size_t) rank);
    const int mode = type == "ReduceSum" ? 0 : type == "ReduceMin" ? 1 : 2;

    walkIndices (data.shape, { &strides },
                 [&] (std::int64_t k, const std::vector<std::int64_t>& o)
                 {
                     auto& r = op.out.floats[(size_t) o[0]];
                     const float v = data.floats[(size_t) k];

                     if (mode == 0)
                         r += v;
                     else if (mode == 1 ? v < r : v > r)
                         r = v;
                 });

    op.out.shape = keepDims ? kept : final;
    return true;
}
} // namespace

bool conv2d (const Tensor& x, const Tensor& w, const Tensor* bias, OpContext& op)
{
    if (x.kind != Tensor::floatKind || w.kind != Tensor::floatKind || x.shape.size() != 4 || w.shape.size() != 4)
        return op.fail ("Conv: want 4-D float");

    std::vector<std::int64_t> strides { 1, 1 }, pads { 0, 0, 0, 0 }, dilations { 1, 1 };

    if (const auto* s = op.intsAttr ("strides"))
        strides = *s;
    if (const auto* p = op.intsAttr ("pads"))
        pads = *p;
    if (const auto* d = op.intsAttr ("dilations"))
        dilations = *d;

    const auto group = op.node.attributes.find ("group");

    if ((group != op.node.attributes.end() && group->second.hasInt && group->second.i != 1)
        || dilations != std::vector<std::int64_t> { 1, 1 } || strides.size() != 2 || pads.size() != 4)
        return op.fail ("Conv: unsupported attrs");

    const auto autoPad = op.stringAttr ("auto_pad", "");

    if (! autoPad.empty() && autoPad != "NOTSET")
        return op.fail ("Conv: auto_pad");

    const auto n = x.shape[0], c = x.shape[1], h = x.shape[2], wd = x.shape[3];
    const auto m = w.shape[0], kh = w.shape[2], kw = w.shape[3];
    const auto sh = strides[0], sw = strides[1];

    if (c != w.shape[1] || sh < 1 || sw < 1)
        return op.fail ("Conv: channel mismatch");

    const auto top = pads[0], left = pads[1], bottom = pads[2], right = pads[3];

    for (auto p : pads)
        if (p < 0 || p > maxElements)
            return op.fail ("Conv: unsupported attrs");

    if (h + top + bottom < kh || wd + left + right < kw)
        return op.fail ("Conv: kernel larger than input");

    if (bias != nullptr && (bias->kind != Tensor::floatKind || (std::int64_t) bias->floats.size() < m))
        return op.fail ("Conv: bias");

    const auto oh = (h + top + bottom - kh) / sh + 1;
    const auto ow = (wd + left + right - kw) / sw + 1;

    if (op.checkedCount ({ n, m, oh, ow }) < 0)
        return false;

    op.out = makeFloatTensor ({ n, m, oh, ow });
    const float* xs = x.floats.data();
    const float* ws = w.floats.data();
    float* out = op.out.floats.data();

    for (std::int64_t b = 0; b < n; ++b)
    {
        for (std::int64_t mo = 0; mo < m; ++mo)
        {
            float* plane = out + (b * m + mo) * oh * ow;

            if (bias != nullptr)
                std::fill (plane, plane + oh * ow, bias->floats[(size_t) mo]);

            for (std::int64_t ci = 0; ci < c; ++ci)
            {
                for (std::int64_t oy = 0; oy < oh; ++oy)
                {
                    float* q = plane + oy * ow;

                    for (std::int64_t ky = 0; ky < kh; ++ky)
                    {
                        const auto iy = oy * sh - top + ky;

                        if (iy < 0 || iy >= h)
                            continue;

                        const float* r = xs + ((b * c + ci) * h + iy) * wd;
                        const float* s = ws + ((mo * c + ci) * kh + ky) * kw;

                        if (kw >= 32)
                        {
                            for (std::int64_t ox = 0; ox < ow; ++ox)
                            {
                                const auto x0 = ox * sw - left;
                                const auto from = std::max<std::int64_t> (0, -x0);
                                const auto to = std::min<std::int64_t> (kw, wd - x0);
                                // The front end's long kernels sum in double precision: in single precision
                                // the model's log scaling lifts their rounding to 1e-3 in its posteriors.
                                double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
                                auto kx = from;

                                for (; kx + 4 <= to; kx += 4)
                                {
                                    s0 += (double) s[kx] * r[x0 + kx];
                                    s1 += (double) s[kx + 1] * r[x0 + kx + 1];
                                    s2 += (double) s[kx + 2] * r[x0 + kx + 2];
                                    s3 += (double) s[kx + 3] * r[x0 + kx + 3];
                                }

                                for (; kx < to; ++kx)
                                    s0 += (double) s[kx] * r[x0 + kx];

                                const auto sum = (float) ((s0 + s1) + (s2 + s3));
                                q[ox] += sum;
                            }
                        }
                        else
                        {
                            for (std::int64_t kx = 0; kx < kw; ++kx)
                            {
                                const float weight = s[kx];

                                if (weight == 0.0f)
                                    continue;

                                const auto firstOx = kx < left ? (left - kx + sw - 1) / sw : 0;
                                const auto lastX = wd - 1 + left - kx; // largest ox·sW with x ≤ Wd - 1

                                if (lastX < 0)
                                    continue;

                                const auto lastOx = std::min<std::int64_t> (lastX / sw, ow - 1);

                                for (auto ox = firstOx; ox <= lastOx; ++ox)
                                    q[ox] += weight * r[ox * sw - left + kx];
                            }
                        }
                    }
                }
            }
        }
    }

    return true;
}

bool runMathOp (OpContext& op, bool& handled)
{
    const auto& type = op.node.opType;
    handled = true;

    if (type == "Conv")
    {
        if (! op.requireInputs (2) || op.input (1) == nullptr)
        {
            op.error = "Conv: too few inputs";
            return false;
        }

        return conv2d (*op.input (0), *op.input (1), op.input (2), op);
    }

    if (type == "Neg" || type == "Relu" || type == "Sigmoid" || type == "Sqrt" || type == "Log")
        return unary (op);
    if (type == "Mul" || type == "Add" || type == "Sub" || type == "Div" || type == "Equal")
        return binary (op);
    if (type == "Where")
        return where (op);
    if (type == "ReduceSum" || type == "ReduceMin" || type == "ReduceMax")
        return reduce (op);

    handled = false;
    return false;
}
} // namespace onnxlite
