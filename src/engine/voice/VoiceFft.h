#pragma once

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A small in-place radix-2 complex FFT for the voice analyser's fixed sizes (separate real and imaginary
    arrays). The tables are made in the constructor; perform allocates nothing. Unscaled both ways.
*/
class VoiceFft
{
public:
    explicit VoiceFft (int order);

    int getSize() const noexcept { return size; }

    void perform (float* re, float* im, bool inverse) const noexcept;

private:
    int size;
    std::vector<int> bitReversed;
    std::vector<float> cosTable, sinTable;
};

} // namespace velmora::engine
