#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** True on the message thread of a message manager that exists; false on any other thread, or while there is no
    message manager (nothing can be posted to it then either). Takes no lock, so the audio thread may ask.
*/
bool isMessageThread() noexcept;

} // namespace velmora::processor
