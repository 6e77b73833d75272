#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** How long after the last request the freed memory is handed back. */
constexpr int releaseDelayMs = 1000;

/** How long after a load (a processor made and prepared, or one deleted) its freed memory is handed back. */
constexpr int loadReleaseDelayMs = 250;

/** Hands the memory the process has freed back to the system on the message thread, delayMs after the last
    such request (the latest due time of those pending wins), so that the caller's own copies of a large block (a
    host's, freed after the call that asked) go back too. The allocator would otherwise keep it all, and the process
    would look that much larger for as long as it runs. Nothing where the allocator cannot. Any thread.
*/
void releaseFreedMemoryLater (int delayMs = releaseDelayMs);

} // namespace velmora::processor
