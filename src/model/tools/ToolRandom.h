#pragma once

#include <cmath>
#include <random>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Random numbers of the note tools that come out the same on every platform (the standard library's
    distributions do not).
*/
namespace ToolRandom
{
/** A standard normal deviate from two 32-bit outputs of the generator (Box-Muller). */
inline double normal (std::mt19937& generator)
{
    constexpr double twoPi = 6.283185307179586476925;
    const double u1 = ((double) generator() + 0.5) / 4294967296.0;
    const double u2 = ((double) generator() + 0.5) / 4294967296.0;
    return std::sqrt (-2.0 * std::log (u1)) * std::cos (twoPi * u2);
}
} // namespace ToolRandom

} // namespace velmora::model
