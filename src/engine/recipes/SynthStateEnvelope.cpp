#include "engine/recipes/SynthStateEnvelope.h"

#include "engine/recipes/MemoryBlockText.h"
#include "model/platform/SafeText.h"

#include <juce_cryptography/juce_cryptography.h>

// The bound of a packed frame's unpacked size is in zstd's advanced section (exported by the shared library).
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace velmora::engine::recipes
{
namespace
{
constexpr char envelopeVst3Magic[] = "VC2!";
constexpr char envelopeSerumMagic[] = "XferJson";
constexpr char envelopeComponentOpen[] = "<IComponent>";
constexpr char envelopeComponentClose[] = "</IComponent>";
constexpr char envelopeHashMarker[] = "\"hash\":\"";
constexpr size_t envelopeHashMarkerLength = 8;
constexpr size_t envelopeHashDigits = 32;
constexpr size_t envelopeSerumHeaderSize = 25; // magic, zero byte, L, U, extraWord
constexpr int envelopePackLevel = 9;

std::uint32_t envelopeReadWord32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
           | ((std::uint32_t) p[3] << 24);
}

std::uint64_t envelopeReadWord64 (const std::uint8_t* p) noexcept
{
    return (std::uint64_t) envelopeReadWord32 (p) | ((std::uint64_t) envelopeReadWord32 (p + 4) << 32);
}

/** Where the IComponent element's text lies in the XML's UTF-8 bytes: from just after the first "<IComponent>" up
    to the first "</IComponent>". The markers are ASCII, so in well-formed UTF-8 (what a string holds) they are found
    at the same places as in its characters. False when the first is missing, or the second is missing or comes
    before the end of the first.
*/
bool envelopeFindComponentText (std::string_view xml, size_t& textStart, size_t& textEnd) noexcept
{
    const std::string_view openMarker (envelopeComponentOpen);
    const auto open = xml.find (openMarker);
    const auto close = xml.find (envelopeComponentClose);

    if (open == std::string_view::npos || close == std::string_view::npos || close < open + openMarker.size())
        return false;

    textStart = open + openMarker.size();
    textEnd = close;
    return true;
}

/** A string's UTF-8 bytes as they are held (a string holds no zero byte, so its length is where the first is). */
std::string_view envelopeUtf8Of (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return { bytes, std::strlen (bytes) };
}

void envelopeWriteWord32 (std::uint8_t* p, std::uint32_t word) noexcept
{
    p[0] = (std::uint8_t) word;
    p[1] = (std::uint8_t) (word >> 8);
    p[2] = (std::uint8_t) (word >> 16);
    p[3] = (std::uint8_t) (word >> 24);
}

/** The byte length of the UTF-8 character that starts at p (one for a byte that starts no well-formed one). */
size_t envelopeCharacterLength (const std::uint8_t* p, size_t available) noexcept
{
    const auto lead = p[0];
    const size_t length = lead < 0x80                      ? 1
                          : (lead >= 0xC2 && lead <= 0xDF) ? 2
                          : (lead >= 0xE0 && lead <= 0xEF) ? 3
                          : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                           : 1;

    if (length > available)
        return 1;

    for (size_t i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;

    return length;
}

/** Where the 32 characters after the JSON header's first hash marker lie in its bytes, when at least 32 follow
    it. Worked on the bytes, so a header is never re-encoded.
*/
bool envelopeFindHashValue (const juce::MemoryBlock& json, size_t& valueStart, size_t& valueEnd) noexcept
{
    const auto* bytes = static_cast<const std::uint8_t*> (json.getData());
    const auto size = json.getSize();

    if (size < envelopeHashMarkerLength)
        return false;

    const auto* end = bytes + size;
    const auto* marker = std::search (bytes, end, envelopeHashMarker, envelopeHashMarker + envelopeHashMarkerLength);

    if (marker == end)
        return false;

    const auto* start = marker + envelopeHashMarkerLength;
    const auto* p = start;

    for (size_t characters = 0; characters < envelopeHashDigits; ++characters)
    {
        if (p == end)
            return false;

        p += envelopeCharacterLength (p, (size_t) (end - p));
    }

    valueStart = (size_t) (start - bytes);
    valueEnd = (size_t) (p - bytes);
    return true;
}
} // namespace

bool readVst3Envelope (const juce::MemoryBlock& state, Vst3SynthState& vst3, juce::String& message)
{
    const auto* bytes = static_cast<const std::uint8_t*> (state.getData());
    const auto size = state.getSize();

    if (size <= 8 || std::memcmp (bytes, envelopeVst3Magic, 4) != 0)
    {
        message = "this synth's state isn't the VST3 kind recipes read (load the VST3 version)";
        return false;
    }

    const auto length = envelopeReadWord32 (bytes + 4);

    if ((size_t) length > size - 8)
    {
        message = "a damaged synth state";
        return false;
    }

    vst3.xml = length == 0 ? juce::String()
                           : model::stringFromUtf8Strictly (reinterpret_cast<const char*> (bytes + 8), length);

    const auto xml = envelopeUtf8Of (vst3.xml);
    size_t textStart = 0, textEnd = 0;

    if (! envelopeFindComponentText (xml, textStart, textEnd))
    {
        message = "the synth's state has no component part";
        return false;
    }

    vst3.component.reset();

    if (! memoryBlockFromText (xml.data() + textStart, textEnd - textStart, vst3.component))
    {
        message = "couldn't read the synth's state";
        return false;
    }

    return true;
}

bool unpackSerumState (const juce::MemoryBlock& component, SerumState& serum, juce::String& message)
{
    const auto* bytes = static_cast<const std::uint8_t*> (component.getData());
    const auto size = component.getSize();

    if (size < envelopeSerumHeaderSize || std::memcmp (bytes, envelopeSerumMagic, 8) != 0 || bytes[8] != 0)
    {
        message = "not a Serum 2 state";
        return false;
    }

    const auto headerLength = envelopeReadWord64 (bytes + 9);

    if (headerLength > (std::uint64_t) (size - envelopeSerumHeaderSize))
    {
        message = "a damaged Serum 2 state";
        return false;
    }

    const auto l = (size_t) headerLength;
    serum.json.replaceAll (bytes + 17, l);
    const auto unpackedSize = envelopeReadWord32 (bytes + 17 + l);
    serum.extraWord = envelopeReadWord32 (bytes + 21 + l);

    if (unpackedSize == 0 || unpackedSize > maxSerumUnpackedSize)
    {
        message = "a Serum 2 state of an unexpected size";
        return false;
    }

    // Nothing is allocated for the unpacked patch until the packed bytes are a whole frame that can give that many
    // bytes: a short or broken frame fails here, whatever size the state announces.
    const auto* packed = bytes + envelopeSerumHeaderSize + l;
    const auto packedSize = size - envelopeSerumHeaderSize - l;
    const auto bound = ZSTD_decompressBound (packed, packedSize);

    if (bound == ZSTD_CONTENTSIZE_ERROR || bound < unpackedSize)
    {
        message = "couldn't unpack Serum 2's state";
        return false;
    }

    const std::unique_ptr<std::uint8_t[]> unpacked (new std::uint8_t[unpackedSize]);
    const auto unpackedLength = ZSTD_decompress (unpacked.get(), unpackedSize, packed, packedSize);

    if (ZSTD_isError (unpackedLength) || unpackedLength != unpackedSize)
    {
        message = "couldn't unpack Serum 2's state";
        return false;
    }

    serum.root = {};
    size_t position = 0;

    if (! decodeCbor (unpacked.get(), unpackedSize, position, serum.root, 0) || position != unpackedSize
        || serum.root.kind != CborKind::map)
    {
        message = "couldn't read Serum 2's state";
        return false;
    }

    return true;
}

bool readVst3ComponentState (const juce::MemoryBlock& state, Vst3SynthState& vst3, SerumState& serum,
                             juce::String& message)
{
    return readVst3Envelope (state, vst3, message) && unpackSerumState (vst3.component, serum, message);
}

juce::MemoryBlock packSerumState (const SerumState& serum)
{
    const auto patch = encodeCborToBlock (serum.root);
    const auto unpackedSize = patch.getSize();

    // A patch the reader would refuse is not written (nor one whose size the 32-bit field cannot hold).
    if (unpackedSize == 0 || unpackedSize > maxSerumUnpackedSize)
        return {};

    // The header's size is known before packing (the hash digits replace 32 characters), so the frame is packed
    // straight into its place in the block, which then shrinks to the packed size.
    const auto* json = static_cast<const std::uint8_t*> (serum.json.getData());
    const auto jsonSize = serum.json.getSize();
    size_t valueStart = 0, valueEnd = 0;
    const auto hashed = envelopeFindHashValue (serum.json, valueStart, valueEnd);
    const auto headerSize = hashed ? jsonSize - (valueEnd - valueStart) + envelopeHashDigits : jsonSize;
    const auto packedStart = envelopeSerumHeaderSize + headerSize;
    const auto bound = ZSTD_compressBound (unpackedSize);

    juce::MemoryBlock out (packedStart + bound, false);
    auto* bytes = static_cast<std::uint8_t*> (out.getData());
    const auto packedSize =
        ZSTD_compress (bytes + packedStart, bound, patch.getData(), unpackedSize, envelopePackLevel);

    if (ZSTD_isError (packedSize))
        return {};

    std::memcpy (bytes, envelopeSerumMagic, 8);
    bytes[8] = 0;
    envelopeWriteWord32 (bytes + 9, (std::uint32_t) headerSize);
    envelopeWriteWord32 (bytes + 13, (std::uint32_t) ((std::uint64_t) headerSize >> 32));
    auto* header = bytes + 17;

    if (hashed)
    {
        const auto digits = juce::MD5 (bytes + packedStart, packedSize).toHexString();
        std::memcpy (header, json, valueStart);
        std::memcpy (header + valueStart, digits.toRawUTF8(), envelopeHashDigits);
        std::memcpy (header + valueStart + envelopeHashDigits, json + valueEnd, jsonSize - valueEnd);
    }
    else if (jsonSize > 0)
    {
        std::memcpy (header, json, jsonSize);
    }

    envelopeWriteWord32 (bytes + 17 + headerSize, (std::uint32_t) unpackedSize);
    envelopeWriteWord32 (bytes + 21 + headerSize, serum.extraWord);
    out.setSize (packedStart + packedSize);
    return out;
}

juce::MemoryBlock writeVst3ComponentState (const Vst3SynthState& vst3)
{
    const auto xml = envelopeUtf8Of (vst3.xml);
    size_t textStart = 0, textEnd = 0;

    if (! envelopeFindComponentText (xml, textStart, textEnd))
        return {};

    // The block is built once at its exact size: the XML up to and including "<IComponent>", the component's text,
    // the XML from "</IComponent>" on, and a zero byte.
    const auto componentSize = vst3.component.getSize();
    const auto textLength = memoryBlockTextLength (componentSize);
    const auto tailLength = xml.size() - textEnd;
    const auto length = textStart + textLength + tailLength;

    juce::MemoryBlock out (8 + length + 1, false);
    auto* bytes = static_cast<std::uint8_t*> (out.getData());
    std::memcpy (bytes, envelopeVst3Magic, 4);
    envelopeWriteWord32 (bytes + 4, (std::uint32_t) length);
    auto* p = reinterpret_cast<char*> (bytes + 8);
    std::memcpy (p, xml.data(), textStart);
    writeMemoryBlockText (vst3.component.getData(), componentSize, p + textStart);
    std::memcpy (p + textStart + textLength, xml.data() + textEnd, tailLength);
    p[length] = 0;
    return out;
}
} // namespace velmora::engine::recipes
