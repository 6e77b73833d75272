#pragma once

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The process-wide running number of undo steps, shared by every history (the note sequences' and the
    arrangements'), so that steps of two histories compare in the order they were made. The first number
    handed out is 1; any thread may ask.
*/
std::uint64_t nextHistorySerial() noexcept;

} // namespace velmora::model
