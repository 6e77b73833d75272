/*
 * Radix-2 transform done in place: the input is put in bit-reversed order, then stages of
 * butterflies merge blocks of 1, 2, 4 and so on until one spans the whole size. Every perform()
 * overload feeds the same template, with stride 1 for separate arrays and 2 for interleaved pairs.
 * The constructor fills the tables and the const methods just read them, so one object can serve
 * several threads, each with its own data.
 */
#include "engine/dsp/Fft.h"

#include <cmath>
#include <utility>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** One stage's butterflies over a block, the lower half at a and the upper at b; stride is the distance
    between a bin's values (1 for separate arrays, 2 for interleaved pairs). */
template <typename Sample, int stride>
void butterflies (Sample* __restrict ar, Sample* __restrict ai, Sample* __restrict br, Sample* __restrict bi,
                  const Sample* wc, const Sample* __restrict ws, Sample sign, int half) noexcept
{
    for (int k = 0; k < half; ++k)
    {
        const Sample wr = wc[k];
        const Sample wi = sign * ws[k];
        // Both products are taken before br and bi are overwritten, and b is written before a,
        // since a - t needs the old a.
        const Sample tr = br[k * stride] * wr - bi[k * stride] * wi;
        const Sample ti = br[k * stride] * wi + bi[k * stride] * wr;
        br[k * stride] = ar[k * stride] - tr;
        bi[k * stride] = ai[k * stride] - ti;
        ar[k * stride] += tr;
        ai[k * stride] += ti;
    }
}

template <typename Sample, int stride>
void transform (Sample* re, Sample* im, int size, const int* bitReversed, const Sample* cosTable,
                const Sample* sinTable, bool inverse) noexcept
{
    for (int i = 0; i < size; ++i)
    {
        const int j = bitReversed[i];

        // Swaps each pair once: at size 8, 1 goes with 4 and 3 with 6, while 0, 2, 5 and 7 stay.
        if (j > i)
        {
            std::swap (re[i * stride], re[j * stride]);
            std::swap (im[i * stride], im[j * stride]);
        }
    }

    // The tables hold angles from 0 up to pi, so the sine is negated for the forward direction.
    const Sample sign = inverse ? Sample (1) : Sample (-1);

    for (int half = 1; half < size; half *= 2)
    {
        // A stage's twiddles start at half - 1: entry 0 for half 1, entries 1 and 2 for half 2,
        // entries 3 to 6 for half 4.
        const Sample* wc = cosTable + half - 1;
        const Sample* ws = sinTable + half - 1;

        for (int start = 0; start < size; start += 2 * half)
            butterflies<Sample, stride> (re + start * stride, im + start * stride, re + (start + half) * stride,
                                         im + (start + half) * stride, wc, ws, sign, half);
    }
}
} // namespace

// size must stay declared before the tables, as members are initialised in declaration order and
// the tables take their length from it.
Fft::Fft (int orderToUse)
    : order (orderToUse)
    , size (1 << orderToUse)
    , bitReversed ((size_t) size)
    , cosTable ((size_t) size)
    , sinTable ((size_t) size)
    , cosTableFloat ((size_t) size)
    , sinTableFloat ((size_t) size)
{
    for (int i = 0; i < size; ++i)
    {
        int r = 0;

        // Mirrors the low order bits: with order 3, 3 (011) becomes 6 (110).
        for (int b = 0; b < order; ++b)
            r |= ((i >> b) & 1) << (order - 1 - b);

        bitReversed[(size_t) i] = r;
    }

    // Each stage's twiddles side by side, so the butterflies of a stage read them in order
    for (int half = 1; half < size; half *= 2)
        for (int k = 0; k < half; ++k)
        {
            const auto index = (size_t) (half - 1 + k);
            const double angle = 3.14159265358979323846 * k / half;
            cosTable[index] = std::cos (angle);
            sinTable[index] = std::sin (angle);
            cosTableFloat[index] = (float) cosTable[index];
            sinTableFloat[index] = (float) sinTable[index];
        }
}

void Fft::perform (float* re, float* im, bool inverse) const noexcept
{
    transform<float, 1> (re, im, size, bitReversed.data(), cosTableFloat.data(), sinTableFloat.data(), inverse);
}

void Fft::perform (double* re, double* im, bool inverse) const noexcept
{
    transform<double, 1> (re, im, size, bitReversed.data(), cosTable.data(), sinTable.data(), inverse);
}

void Fft::perform (std::complex<float>* data, bool inverse) const noexcept
{
    // std::complex is laid out as an array of its real and imaginary parts
    auto* values = reinterpret_cast<float*> (data);
    transform<float, 2> (values, values + 1, size, bitReversed.data(), cosTableFloat.data(), sinTableFloat.data(),
                         inverse);
}

void Fft::perform (std::complex<double>* data, bool inverse) const noexcept
{
    auto* values = reinterpret_cast<double*> (data);
    transform<double, 2> (values, values + 1, size, bitReversed.data(), cosTable.data(), sinTable.data(), inverse);
}

void Fft::performRealForward (float* data) const noexcept
{
    // Spread the samples into (sample, 0) pairs from the top down, so that no sample is overwritten unread
    for (int i = size - 1; i >= 0; --i)
    {
        data[2 * i] = data[i];
        data[2 * i + 1] = 0.0f;
    }

    transform<float, 2> (data, data + 1, size, bitReversed.data(), cosTableFloat.data(), sinTableFloat.data(), false);
}

void Fft::performMagnitudes (float* data) const noexcept
{
    performRealForward (data);

    // Bin k is read from 2k and 2k + 1, at or above the cell being written, so going upwards
    // overwrites no unread bin. The upper half of the buffer keeps leftover bins.
    for (int k = 0; k < size; ++k)
        data[k] = std::hypot (data[2 * k], data[2 * k + 1]);
}

} // namespace velmora::engine
