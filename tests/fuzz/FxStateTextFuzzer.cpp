// Feeds arbitrary bytes to the reader of an effect or MIDI-generator slot's saved state text, as a hostile or
// damaged Scrivet carries it, and checks that it stays within its cap and reads back what it writes.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "processor/hosting/FxSlotLoading.h"

#include <cstdint>

using namespace velmora::processor;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    const auto text = stringFromUtf8Strictly ((const char*) data, size);
    const auto block = fxslots::decodeState (text);
    require (block.getSize() <= (size_t) 64 * 1024 * 1024);
    require (block.getSize() <= size);

    const auto again = fxslots::decodeState (block.toBase64Encoding());
    require (block.getSize() == 0 || again == block);
    return 0;
}
