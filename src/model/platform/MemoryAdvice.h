#pragma once

#include <cstddef>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Asks the system to back a large buffer that is about to be written with huge pages where it can. Writing tens
    of megabytes into fresh memory otherwise takes a page fault every 4 KiB, which on some machines costs more
    than the writing itself. Only whole huge pages inside the buffer are advised; small buffers are left alone.
*/
void adviseLargeBuffer (void* data, size_t numBytes) noexcept;

} // namespace velmora::model
