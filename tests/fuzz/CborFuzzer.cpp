// Feeds arbitrary bytes to the recipes' CBOR reader, the way a damaged synth state or recipe file reaches it, and
// checks what it gives back: no crash, no read past the input, and an item whose writing reads back and writes
// again to the same bytes, never longer than what was read. The mod-matrix accessors run over what was read.

#include "engine/recipes/Cbor.h"
#include "engine/recipes/ModMatrix.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine::recipes;

namespace
{
void cborFuzzLookAtMap (const CborValue& map)
{
    if (map.kind != CborKind::map)
        return;

    for (size_t i = 0; i + 1 < map.children.size(); i += 2)
    {
        const auto& key = map.children[i];
        const auto& item = map.children[i + 1];
        int slot = -1;

        if (parseModSlotKey (key, slot))
        {
            require (slot >= 0 && slot < modSlotCount);
            const auto source = rowSource (item);
            require (source == -1 || slotHasSource (item));

            if (isModMatrixRow (item))
                require (source >= 0 && source <= 4096 && rowAuxSource (item) >= 0 && rowAuxSource (item) <= 4096);
        }

        int index = -1;

        if (const auto* family = parseModulatorKey (key, index))
            require (index >= 0 && index < family->count);

        (void) valueClass (item.kind);
    }

    (void) cborMapFind (map, "source");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    size_t position = 0;
    CborValue value;
    const auto read = decodeCbor (data, size, position, value, 0);

    juce::MemoryBlock input (data, size);
    CborValue whole;
    require (decodeCborBlock (input, whole) == (read && position == size));

    if (! read)
        return 0;

    require (position <= size);

    const auto once = encodeCborToBlock (value);
    require (once.getSize() <= position);

    CborValue again;
    require (decodeCborBlock (once, again));
    require (encodeCborToBlock (again) == once);
    require (cborEqual (value, again));

    juce::MemoryOutputStream stream (16);
    encodeCbor (value, stream);
    require (stream.getMemoryBlock() == once);

    cborFuzzLookAtMap (value);

    for (const auto& child : value.children)
        cborFuzzLookAtMap (child);

    return 0;
}
