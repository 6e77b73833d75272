#pragma once

#include <complex>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Our own radix-2 complex FFT, in place.

    The size must be a power of two (other sizes, and sizes below 2, leave the data unchanged).
    The forward transform uses e^(-2 pi i / N) twiddles and does not scale; the inverse uses
    e^(+2 pi i / N) and divides every element by N, so a forward then inverse pass gives the input back.
    Allocates nothing; any thread.
*/
void fftInPlace (std::complex<double>* data, int size, bool inverse) noexcept;

/** The same for a whole vector. */
inline void fftInPlace (std::vector<std::complex<double>>& data, bool inverse) noexcept
{
    fftInPlace (data.data(), (int) data.size(), inverse);
}

} // namespace velmora::engine
