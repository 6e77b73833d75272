#include "engine/analysis/spectral/SpectralRecords.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
int fftOrderForDetailChoice (int detailChoice) noexcept
{
    switch (detailChoice)
    {
        case 0:
            return 10;
        case 1:
            return 11;
        case 2:
            return 12;
        case 3:
            return 13;
        case 4:
            return 9;
        case 5:
            return 12;
        default:
            return 11;
    }
}
} // namespace spectral

} // namespace velmora::engine
