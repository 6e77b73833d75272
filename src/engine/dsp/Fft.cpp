#include "engine/dsp/Fft.h"

#include <cmath>
#include <utility>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

void fftInPlace (std::complex<double>* data, int size, bool inverse) noexcept
{
    if (data == nullptr || size < 2 || (size & (size - 1)) != 0)
        return;

    // Bit-reversal permutation.
    for (int i = 1, j = 0; i < size; ++i)
    {
        int bit = size >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    constexpr double twoPi = 6.283185307179586476925286766559;

    for (int length = 2; length <= size; length <<= 1)
    {
        const double angle = (inverse ? twoPi : -twoPi) / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        const int half = length / 2;

        for (int start = 0; start < size; start += length)
        {
            std::complex<double> w (1.0, 0.0);

            for (int k = 0; k < half; ++k)
            {
                const auto u = data[start + k];
                const auto v = data[start + k + half] * w;
                data[start + k] = u + v;
                data[start + k + half] = u - v;
                w *= step;
            }
        }
    }

    if (inverse)
    {
        const double scale = 1.0 / (double) size;

        for (int i = 0; i < size; ++i)
            data[i] *= scale;
    }
}

} // namespace velmora::engine
