#include "engine/analysis/onnxlite/OnnxOps.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    #include <immintrin.h>
    #define ONNXLITE_X86_KERNELS 1
#endif

// The convolution runs directly on a padded copy of its input, with no unrolled patch matrix. The copy holds
// every input channel split into the column phases of the horizontal stride (phase p keeps columns p, p + s,
// p + 2s …), so that each tap of the kernel reads consecutive elements whatever the stride. A tile of outputs
// (4 channels by up to 24 columns, or 1 channel by up to 32) is summed in registers over every tap (channel,
// kernel row, kernel column) and stored once. The tap loop has an AVX2/FMA form chosen at run time on the
// processors that have it, and a portable form the compiler vectorises for the baseline instruction set; both
// have a double-precision variant for the front end's long single-row kernels. A convolution's padded copy is
// split by row and its tiles by output row, channel group and column span across the run's threads; a span is a
// whole number of the widest tiles, so every output is summed the same way however the work is split.

// The kernels' array bounds come from their int template parameters, the type the loops that index them count in;
// gcc reads each such bound as a sign conversion.
#pragma GCC diagnostic ignored "-Wsign-conversion"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
namespace
{
constexpr int lanes = 8;
constexpr int blockChannels = 4;

// A span of output columns one work item covers: a whole number of every tile width (24 and 32 columns, and 8 for
// the narrow tiles).
constexpr std::int64_t spanUnit = 96;

std::atomic<bool> vectorKernelsAllowed { true };

bool processorHasAvx2() noexcept
{
#if ONNXLITE_X86_KERNELS
    static const bool has = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return has;
#else
    return false;
#endif
}

/** One tile's work: the taps' source offsets and weights, and where its outputs go. */
struct Tile
{
    const float* source = nullptr; // the first output column's place in the padded copy
    const std::int32_t* offsets = nullptr; // one per tap, from source
    std::int64_t taps = 0;
    const float* weights = nullptr; // taps x channels, the channels of one tap side by side
    const float* bias = nullptr; // null: no bias
    float* out[blockChannels] {}; // each channel's first output column
    int valid = 0; // columns to store
    bool precise = false; // summed in double precision
};

template <int channels, int vectors>
void storeTile (const Tile& tile, float (&sums)[channels][vectors * lanes])
{
    for (int j = 0; j < channels; ++j)
        std::memcpy (tile.out[j], sums[j], (size_t) tile.valid * sizeof (float));
}

template <int channels, int vectors>
void portableTile (const Tile& tile)
{
    float sums[channels][vectors * lanes];
    const float* const source = tile.source;
    const std::int32_t* const offsets = tile.offsets;
    const auto taps = tile.taps;

    for (int j = 0; j < channels; ++j)
        for (int e = 0; e < vectors * lanes; ++e)
            sums[j][e] = tile.bias != nullptr ? tile.bias[j] : 0.0f;

    for (std::int64_t t = 0; t < taps; ++t)
    {
        const float* s = source + offsets[t];
        const float* w = tile.weights + t * channels;

        for (int j = 0; j < channels; ++j)
            for (int e = 0; e < vectors * lanes; ++e)
                sums[j][e] += w[j] * s[e];
    }

    storeTile<channels, vectors> (tile, sums);
}

/** The same sums in double precision. */
template <int channels, int vectors>
void portablePreciseTile (const Tile& tile)
{
    double sums[channels][vectors * lanes];

    for (int j = 0; j < channels; ++j)
        for (int e = 0; e < vectors * lanes; ++e)
            sums[j][e] = tile.bias != nullptr ? tile.bias[j] : 0.0;

    for (std::int64_t t = 0; t < tile.taps; ++t)
    {
        const float* s = tile.source + tile.offsets[t];
        const float* w = tile.weights + t * channels;

        for (int j = 0; j < channels; ++j)
            for (int e = 0; e < vectors * lanes; ++e)
                sums[j][e] += (double) w[j] * (double) s[e];
    }

    float rounded[channels][vectors * lanes];

    for (int j = 0; j < channels; ++j)
        for (int e = 0; e < vectors * lanes; ++e)
            rounded[j][e] = (float) sums[j][e];

    storeTile<channels, vectors> (tile, rounded);
}

#if ONNXLITE_X86_KERNELS
template <int channels, int vectors>
__attribute__ ((target ("avx2,fma"))) void avx2PreciseTile (const Tile& tile)
{
    // Each vector of eight floats is summed as two vectors of four doubles.
    __m256d sums[channels][2 * vectors];
    const float* const source = tile.source;
    const std::int32_t* const offsets = tile.offsets;
    const float* weights = tile.weights;
    const auto taps = tile.taps;

    #pragma GCC unroll 8
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            sums[j][v] = _mm256_set1_pd (tile.bias != nullptr ? (double) tile.bias[j] : 0.0);

    for (std::int64_t t = 0; t < taps; ++t, weights += channels)
    {
        const float* s = source + offsets[t];
        __m256d x[2 * vectors];

    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            x[v] = _mm256_cvtps_pd (_mm_loadu_ps (s + v * 4));

    #pragma GCC unroll 8
        for (int j = 0; j < channels; ++j)
        {
            const __m256d w = _mm256_set1_pd ((double) weights[j]);

    #pragma GCC unroll 8
            for (int v = 0; v < 2 * vectors; ++v)
                sums[j][v] = _mm256_fmadd_pd (w, x[v], sums[j][v]);
        }
    }

    alignas (32) float spill[channels][vectors * lanes];

    #pragma GCC unroll 8
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            _mm_store_ps (spill[j] + v * 4, _mm256_cvtpd_ps (sums[j][v]));

    storeTile<channels, vectors> (tile, spill);
}

template <int channels, int vectors>
__attribute__ ((target ("avx2,fma"))) void avx2Tile (const Tile& tile)
{
    // The loops over channels and vectors are unrolled so that the sums stay in registers over the taps.
    __m256 sums[channels][vectors];
    const float* const source = tile.source;
    const std::int32_t* const offsets = tile.offsets;
    const float* weights = tile.weights;
    const auto taps = tile.taps;

    #pragma GCC unroll 4
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            sums[j][v] = _mm256_set1_ps (tile.bias != nullptr ? tile.bias[j] : 0.0f);

    for (std::int64_t t = 0; t < taps; ++t, weights += channels)
    {
        const float* s = source + offsets[t];
        __m256 x[vectors];

    #pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            x[v] = _mm256_loadu_ps (s + v * lanes);

    #pragma GCC unroll 4
        for (int j = 0; j < channels; ++j)
        {
            const __m256 w = _mm256_broadcast_ss (weights + j);

    #pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                sums[j][v] = _mm256_fmadd_ps (w, x[v], sums[j][v]);
        }
    }

    if (tile.valid == vectors * lanes)
    {
    #pragma GCC unroll 4
        for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
                _mm256_storeu_ps (tile.out[j] + v * lanes, sums[j][v]);

        return;
    }

    alignas (32) float spill[channels][vectors * lanes];

    #pragma GCC unroll 4
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 4
        for (int v = 0; v < vectors; ++v)
            _mm256_store_ps (spill[j] + v * lanes, sums[j][v]);

    storeTile<channels, vectors> (tile, spill);
}
#endif

#if ONNXLITE_X86_KERNELS && defined(__SSE2__)
    #define ONNXLITE_SSE2_KERNEL 1

/** The portable form on x86-64, whose baseline is SSE2: each vector of eight floats as two of four. */
template <int channels, int vectors>
void sse2Tile (const Tile& tile)
{
    __m128 sums[channels][2 * vectors];
    const float* const source = tile.source;
    const std::int32_t* const offsets = tile.offsets;
    const float* weights = tile.weights;
    const auto taps = tile.taps;

    #pragma GCC unroll 8
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            sums[j][v] = _mm_set1_ps (tile.bias != nullptr ? tile.bias[j] : 0.0f);

    for (std::int64_t t = 0; t < taps; ++t, weights += channels)
    {
        const float* s = source + offsets[t];
        __m128 x[2 * vectors];

    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            x[v] = _mm_loadu_ps (s + v * 4);

    #pragma GCC unroll 4
        for (int j = 0; j < channels; ++j)
        {
            const __m128 w = _mm_set1_ps (weights[j]);

    #pragma GCC unroll 8
            for (int v = 0; v < 2 * vectors; ++v)
                sums[j][v] = _mm_add_ps (sums[j][v], _mm_mul_ps (w, x[v]));
        }
    }

    alignas (16) float spill[channels][vectors * lanes];

    #pragma GCC unroll 4
    for (int j = 0; j < channels; ++j)
    #pragma GCC unroll 8
        for (int v = 0; v < 2 * vectors; ++v)
            _mm_store_ps (spill[j] + v * 4, sums[j][v]);

    storeTile<channels, vectors> (tile, spill);
}
#endif

template <int channels, int vectors>
void runTile (const Tile& tile, bool avx2)
{
#if ONNXLITE_X86_KERNELS
    if (avx2)
        return tile.precise ? avx2PreciseTile<channels, vectors> (tile) : avx2Tile<channels, vectors> (tile);
#endif
    (void) avx2;

    if (tile.precise)
        portablePreciseTile<channels, vectors> (tile);
    else
#if ONNXLITE_SSE2_KERNEL
        sse2Tile<channels, vectors> (tile);
#else
        portableTile<channels, vectors> (tile);
#endif
}

/** A tile of 4 channels (columns in steps of 24) or of 1 channel (steps of 32); the last one narrower. */
void runTiles (Tile& tile, int channels, std::int64_t columns, bool avx2)
{
    // Double sums, and SSE2's 4-lane vectors, take twice the registers: narrower tiles keep them out of memory.
#if ONNXLITE_SSE2_KERNEL
    const bool narrow = tile.precise || ! avx2;
#else
    const bool narrow = tile.precise;
#endif
    const auto widest = channels == blockChannels ? (narrow ? 1 : 3) : 4;
    const float* rowSource = tile.source;
    float* const rowOut[blockChannels] = { tile.out[0], tile.out[1], tile.out[2], tile.out[3] };

    for (std::int64_t x = 0; x < columns; x += widest * lanes)
    {
        const auto count = std::min<std::int64_t> (widest * lanes, columns - x);
        const auto vectors = (int) ((count + lanes - 1) / lanes);
        tile.source = rowSource + x;
        tile.valid = (int) count;

        for (int j = 0; j < channels; ++j)
            tile.out[j] = rowOut[j] + x;

        if (channels == blockChannels)
        {
            if (vectors == 3)
                runTile<blockChannels, 3> (tile, avx2);
            else if (vectors == 2)
                runTile<blockChannels, 2> (tile, avx2);
            else
                runTile<blockChannels, 1> (tile, avx2);
        }
        else if (vectors == 4)
            runTile<1, 4> (tile, avx2);
        else if (vectors == 3)
            runTile<1, 3> (tile, avx2);
        else if (vectors == 2)
            runTile<1, 2> (tile, avx2);
        else
            runTile<1, 1> (tile, avx2);
    }

    tile.source = rowSource;

    for (int j = 0; j < channels; ++j)
        tile.out[j] = rowOut[j];
}

/** a x b, or -1 when either is negative or the product passes maxElements. */
std::int64_t checkedProduct (std::int64_t a, std::int64_t b) noexcept
{
    if (a < 0 || b < 0 || (b > 0 && a > maxElements / b))
        return -1;

    return a * b;
}
} // namespace

void allowVectorKernels (bool allowed) noexcept { vectorKernelsAllowed.store (allowed); }

bool vectorKernelsInUse() noexcept { return vectorKernelsAllowed.load() && processorHasAvx2(); }

PackedConv packConvWeights (const Tensor& w)
{
    PackedConv packed;

    if (w.kind != Tensor::floatKind || w.shape.size() != 4
        || checkedElementCount (w.shape) != (std::int64_t) w.floats.size())
        return packed;

    packed.shape = w.shape;
    const auto m = w.shape[0];
    const auto taps = w.shape[1] * w.shape[2] * w.shape[3];
    const auto blocks = m / blockChannels;
    packed.weights.resize (w.floats.size());
    float* out = packed.weights.data();

    for (std::int64_t b = 0; b < blocks; ++b)
        for (std::int64_t t = 0; t < taps; ++t)
            for (int j = 0; j < blockChannels; ++j)
                *out++ = w.floats[(size_t) ((b * blockChannels + j) * taps + t)];

    std::copy (w.floats.begin() + blocks * blockChannels * taps, w.floats.end(), out);
    return packed;
}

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

    // The padded copy: per channel, min(stride, kernel width) phases of every padded row; each phase row holds
    // the output columns, the kernel's reach past them and the lanes a last partial tile reads.
    const auto phases = std::min (sw, kw);
    const auto paddedRows = h + top + bottom;
    const auto phaseWidth = ow + (kw - 1) / sw + lanes;
    const auto channelSize = checkedProduct (checkedProduct (phases, paddedRows), phaseWidth);
    const auto copySize = checkedProduct (channelSize, c);
    const auto taps = c * kh * kw;

    if (channelSize < 0 || copySize < 0 || taps > maxElements)
        return op.failOp (": tensor too large");

    PackedConv local;
    const auto* packed = static_cast<const PackedConv*> (op.prepared);

    if (packed == nullptr || packed->shape != w.shape)
    {
        local = packConvWeights (w);
        packed = &local;
    }

    // Every output is stored by its tile (or filled below when there are no taps), and every row of the padded
    // copy is written.
    op.out = makeFloatTensorToOverwrite ({ n, m, oh, ow });

    if (op.out.floats.empty())
        return true;

    if (taps == 0)
    {
        for (std::int64_t plane = 0; plane < n * m; ++plane)
            std::fill_n (op.out.floats.begin() + plane * oh * ow, oh * ow,
                         bias != nullptr ? bias->floats[(size_t) (plane % m)] : 0.0f);

        return true;
    }

    std::vector<std::int32_t> offsets ((size_t) taps);

    for (std::int64_t ci = 0, t = 0; ci < c; ++ci)
        for (std::int64_t ky = 0; ky < kh; ++ky)
            for (std::int64_t kx = 0; kx < kw; ++kx)
                offsets[(size_t) t++] =
                    (std::int32_t) (ci * channelSize + ((kx % sw) * paddedRows + ky) * phaseWidth + kx / sw);

    auto copy = takeFloatsToOverwrite ((size_t) copySize);
    const bool avx2 = vectorKernelsInUse();
    // The front end's long kernels sum in double precision: in single precision the model's log scaling lifts
    // their rounding to 1e-3 in its posteriors.
    const bool precise = kw >= 32 && c * kh == 1;
    const auto fullBlocks = m / blockChannels;

    // Items of the work: one output row of one channel group (a block of four, or one of the channels past them)
    // over one span of columns. A convolution with few rows and groups has its rows cut into spans, so that its
    // work still reaches every thread.
    const auto groups = fullBlocks + (m - fullBlocks * blockChannels);
    const auto rowItems = oh * groups;
    const auto threads = (std::int64_t) op.threads();
    const auto wantedItems = threads > 1 ? threads * 6 : 1;
    const auto maxSpans = (ow + spanUnit - 1) / spanUnit;
    const auto spansWanted = std::clamp<std::int64_t> ((wantedItems + rowItems - 1) / rowItems, 1, maxSpans);
    const auto spanWidth = (ow + spansWanted - 1) / spansWanted + spanUnit - 1;
    const auto span = spanWidth - spanWidth % spanUnit;
    const auto spans = (ow + span - 1) / span;
    const auto items = rowItems * spans;

    // Small convolutions stay on the calling thread: a part handed to a helper costs a few microseconds.
    const auto work = (double) m * (double) (oh * ow) * (double) taps;
    const auto itemGrain =
        work >= 2.0e5 ? std::max<std::int64_t> (1, (std::int64_t) (5.0e4 * (double) items / work)) : items;
    const auto copyGrain =
        work >= 2.0e5 ? std::max<std::int64_t> (1, elementsPerPart / phaseWidth) : c * phases * paddedRows;

    for (std::int64_t b = 0; b < n; ++b)
    {
        const auto copyRows = [&] (std::int64_t first, std::int64_t end)
        {
            for (auto r = first; r < end; ++r)
            {
                const auto ci = r / (phases * paddedRows), p = (r / paddedRows) % phases, y = r % paddedRows;
                float* row = copy.data() + ci * channelSize + (p * paddedRows + y) * phaseWidth;
                const auto sourceRow = y - top;

                if (sourceRow < 0 || sourceRow >= h)
                {
                    std::fill (row, row + phaseWidth, 0.0f);
                    continue;
                }

                const float* source = x.floats.data() + ((b * c + ci) * h + sourceRow) * wd;

                for (std::int64_t j = 0; j < phaseWidth; ++j)
                {
                    const auto column = j * sw + p - left;
                    row[j] = column >= 0 && column < wd ? source[column] : 0.0f;
                }
            }
        };

        op.forEach (c * phases * paddedRows, copyGrain, copyRows);

        float* image = op.out.floats.data() + b * m * oh * ow;

        const auto runItems = [&] (std::int64_t first, std::int64_t end)
        {
            Tile tile;
            tile.offsets = offsets.data();
            tile.taps = taps;
            tile.precise = precise;

            for (auto item = first; item < end; ++item)
            {
                const auto row = item / spans, x0 = (item % spans) * span;
                const auto oy = row / groups, tileGroup = row % groups;
                const int channels = tileGroup < fullBlocks ? blockChannels : 1;
                const auto mo = tileGroup < fullBlocks ? tileGroup * blockChannels
                                                       : fullBlocks * blockChannels + tileGroup - fullBlocks;
                tile.source = copy.data() + oy * sh * phaseWidth + x0;
                tile.weights = packed->weights.data() + mo * taps;
                tile.bias = bias != nullptr ? bias->floats.data() + mo : nullptr;

                for (int j = 0; j < channels; ++j)
                    tile.out[j] = image + ((mo + j) * oh + oy) * ow + x0;

                runTiles (tile, channels, std::min (span, ow - x0), avx2);
            }
        };

        op.forEach (items, itemGrain, runItems);
    }

    returnFloats (std::move (copy));
    return true;
}
} // namespace onnxlite

} // namespace velmora::engine
