#pragma once

#include <complex>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Our radix-2 complex FFT of one power-of-two size, in place; the one transform every analyser, synth table
    and display uses.

    The size is 2^order (order 1 or more). The forward transform uses e^(-2 pi i / N) twiddles, the inverse
    e^(+2 pi i / N); neither scales, so a forward then inverse pass gives the input times the size.
    The twiddle and bit-reversal tables are made in the constructor; the transforms allocate nothing and may
    run on any thread, the audio thread included.
*/
class Fft
{
public:
    explicit Fft (int order);

    int getOrder() const noexcept { return order; }
    int getSize() const noexcept { return size; }

    /** The transform of getSize() bins held as separate real and imaginary arrays. */
    void perform (float* re, float* im, bool inverse) const noexcept;
    void perform (double* re, double* im, bool inverse) const noexcept;

    /** The transform of getSize() interleaved complex bins. */
    void perform (std::complex<float>* data, bool inverse) const noexcept;
    void perform (std::complex<double>* data, bool inverse) const noexcept;

    /** The forward transform of getSize() real samples, in a buffer of 2 * getSize() floats whose first half
        holds the samples: on return it holds every bin as interleaved (real, imaginary) pairs.
    */
    void performRealForward (float* data) const noexcept;

    /** The same, leaving the magnitude of bin k in data[k] for k below getSize(). */
    void performMagnitudes (float* data) const noexcept;

private:
    int order, size;
    std::vector<int> bitReversed;
    std::vector<double> cosTable, sinTable;
    std::vector<float> cosTableFloat, sinTableFloat;
};

} // namespace velmora::engine
