#include "model/tuning/ComputerKeyLayouts.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

// clang-format off
const std::array<ComputerKeyRows, 3> computerKeyLayoutRows { {
    { { { 'Z', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', 'M', ',', 'L', '.', ';', '/' },
        { 'Q', '2', 'W', '3', 'E', 'R', '5', 'T', '6', 'Y', '7', 'U', 'I', '9', 'O', '0', 'P' } } },
    { { { 'W', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', ',', ';', 'L', ':', 'M', '!' },
        { 'A', '2', 'Z', '3', 'E', 'R', '5', 'T', '6', 'Y', '7', 'U', 'I', '9', 'O', '0', 'P' } } },
    { { { 'Y', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', 'M', ',', 'L', '.', ';', '/' },
        { 'Q', '2', 'W', '3', 'E', 'R', '5', 'T', '6', 'Z', '7', 'U', 'I', '9', 'O', '0', 'P' } } },
} };
// clang-format on

} // namespace velmora::model
