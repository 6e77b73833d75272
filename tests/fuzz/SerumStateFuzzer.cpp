// Feeds arbitrary bytes, as a hosted Serum 2's component state, to the reader that takes it apart (JSON header, size
// checks, zstd, CBOR), the way a damaged or hostile saved state reaches it, and checks what it gives back: no crash,
// a map as the patch, and a patch that packs and unpacks to the same patch and extra word. An input that starts with
// "P" is the patch itself (its CBOR bytes after the "P"), packed here into a well-formed state, so that mutations reach
// the patch reader behind the zstd frame.

#include "engine/recipes/SynthStateEnvelope.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <zstd.h>

using namespace velmora::engine::recipes;

namespace
{
/** Equal bytes (the framework's own comparison hands a null pointer to memcmp for two empty blocks). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

/** Serum 2's layout around the bytes as the unpacked patch, packed with zstd. */
juce::MemoryBlock componentAround (const std::uint8_t* patch, std::size_t size)
{
    juce::MemoryBlock packed (ZSTD_compressBound (size));
    const auto packedSize = ZSTD_compress (packed.getData(), packed.getSize(), patch, size, 1);
    require (! ZSTD_isError (packedSize));
    const char json[] = "{\"hash\":\"00000000000000000000000000000000\"}";
    const auto jsonSize = (std::uint64_t) (sizeof (json) - 1);

    juce::MemoryOutputStream out;
    out.write ("XferJson", 9);
    out.writeInt64 ((juce::int64) jsonSize);
    out.write (json, (size_t) jsonSize);
    out.writeInt ((int) size);
    out.writeInt (2);
    out.write (packed.getData(), packedSize);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    const auto asPatch = size > 1 && data[0] == 'P';
    const auto component = asPatch ? componentAround (data + 1, size - 1) : juce::MemoryBlock (data, size);
    SerumState serum;
    juce::String message;

    if (! unpackSerumState (component, serum, message))
    {
        require (message.isNotEmpty());
        return 0;
    }

    require (serum.root.kind == CborKind::map);
    require (asPatch || sameBytes (juce::MemoryBlock (data, size), component));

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
