// Feeds arbitrary bytes, as a hosted Serum 2's component state, to the reader that takes it apart (JSON header, size
// checks, zstd, CBOR), the way a damaged or hostile saved state reaches it, and checks what it gives back: no crash,
// a map as the patch, and a patch that packs and unpacks to the same patch and extra word.

#include "engine/recipes/SynthStateEnvelope.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>
#include <cstring>

using namespace velmora::engine::recipes;

namespace
{
/** Equal bytes (the framework's own comparison hands a null pointer to memcmp for two empty blocks). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    const juce::MemoryBlock component (data, size);
    SerumState serum;
    juce::String message;

    if (! unpackSerumState (component, serum, message))
    {
        require (message.isNotEmpty());
        return 0;
    }

    require (serum.root.kind == CborKind::map);
    require (sameBytes (juce::MemoryBlock (data, size), component));

    const auto packed = packSerumState (serum);
    require (packed.getSize() > 0);

    SerumState back;
    juce::String backMessage;
    require (unpackSerumState (packed, back, backMessage));
    require (back.extraWord == serum.extraWord);
    require (sameBytes (encodeCborToBlock (back.root), encodeCborToBlock (serum.root)));

    // Packing again gives the same bytes: the hash it writes is the one it found.
    require (sameBytes (packSerumState (back), packed));
    return 0;
}
