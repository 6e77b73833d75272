#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** What a control answers, or a row says, when what it asks for does not exist on this platform (a CLAP copy of a
    plug-in, a second rendering engine). */
inline constexpr const char* notAvailableHere = "not available here";
} // namespace platform

} // namespace velmora::model
