/*
 * One atomic counter, incremented before it is read, gives each caller a different number.
 */
#include "model/notes/sequence/HistorySerial.h"

#include <atomic>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::uint64_t nextHistorySerial() noexcept
{
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

} // namespace velmora::model
