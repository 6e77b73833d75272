#pragma once

#include <cctype>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model::EquationGen
{

/** What an undefined result reads as. */
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/** White space between the words of an equation. */
inline bool isSpace (char c) noexcept { return std::isspace ((unsigned char) c) != 0; }

} // namespace velmora::model::EquationGen
