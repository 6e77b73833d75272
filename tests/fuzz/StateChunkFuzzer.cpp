// Feeds arbitrary bytes to the reader of the packed state chunk, as setStateInformation hands them over: a refused
// chunk gives no block and a message; an unpacked one is a whole plain block ("VC2!", the announced byte count, the
// text, a zero byte) that packs again to a chunk which unpacks to the same bytes. The bytes are also taken as the
// text of a plain block, which packs to a chunk that unpacks to exactly that block (or, holding the byte the packer
// marks digits with, stays plain).

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "processor/plugin/state/ScrivetChunk.h"

#include <cstdint>
#include <cstring>

using namespace velmora::processor;

namespace
{
constexpr size_t fuzzCap = (size_t) 8 * 1024 * 1024; // a lower bomb cap keeps each input quick

juce::MemoryBlock plainBlockOf (const void* text, size_t size)
{
    juce::MemoryBlock block;
    const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
    const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size);
    block.append (&magic, sizeof (magic));
    block.append (&count, sizeof (count));
    block.append (text, size);
    block.append ("", 1);
    return block;
}

void requireRoundTrip (const juce::MemoryBlock& plain)
{
    auto packed = plain;
    scrivetchunk::pack (packed, 0);

    if (! scrivetchunk::isPacked (packed.getData(), packed.getSize()))
    {
        require (packed == plain);
        return;
    }

    juce::MemoryBlock again;
    juce::String error;
    require (scrivetchunk::unpack (packed.getData(), packed.getSize(), again, error, fuzzCap));
    require (again == plain);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();

    if (size > 1024 * 1024)
        return 0;

    juce::MemoryBlock plain;
    juce::String error;

    if (scrivetchunk::unpack (data, size, plain, error, fuzzCap))
    {
        require (plain.getSize() >= 10 && plain.getSize() <= fuzzCap);
        const auto* bytes = static_cast<const char*> (plain.getData());
        require (juce::ByteOrder::littleEndianInt (bytes) == 0x21324356);
        require ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4) == plain.getSize() - 9);
        require (bytes[plain.getSize() - 1] == 0);
        requireRoundTrip (plain);
    }
    else
    {
        require (plain.isEmpty() && error.isNotEmpty());
    }

    if (size > 0)
        requireRoundTrip (plainBlockOf (data, size));

    return 0;
}
