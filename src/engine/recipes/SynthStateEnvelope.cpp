#include "engine/recipes/SynthStateEnvelope.h"

#include "model/platform/SafeText.h"

#include <juce_cryptography/juce_cryptography.h>

// The bound of a packed frame's unpacked size is in zstd's advanced section (exported by the shared library).
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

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

void envelopeWriteWord32 (juce::MemoryOutputStream& out, std::uint32_t word)
{
    const std::uint8_t bytes[] = { (std::uint8_t) word, (std::uint8_t) (word >> 8), (std::uint8_t) (word >> 16),
                                   (std::uint8_t) (word >> 24) };
    out.write (bytes, sizeof (bytes));
}

void envelopeWriteWord64 (juce::MemoryOutputStream& out, std::uint64_t word)
{
    envelopeWriteWord32 (out, (std::uint32_t) word);
    envelopeWriteWord32 (out, (std::uint32_t) (word >> 32));
}

/** The framework's memory-block text decoded, or false. The framework sizes its block from the byte count before
    it looks at the characters, so the count is checked first: only digits, no more bytes than the characters after
    the dot can carry (what the framework writes always passes) and no more than an int holds (the framework reads
    the count as one). A hostile count allocates nothing.
*/
bool envelopeDecodeBlockText (const juce::String& text, juce::MemoryBlock& block)
{
    const auto dot = text.indexOfChar ('.');

    if (dot < 0)
        return false;

    const auto count = text.substring (0, dot);

    if (count.isEmpty() || count.length() > 10 || ! count.containsOnly ("0123456789"))
        return false;

    const auto declared = count.getLargeIntValue();
    const auto carried = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;

    if (declared > carried || declared > std::numeric_limits<int>::max())
        return false;

    return block.fromBase64Encoding (text);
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

/** The JSON header with the 32 characters after its first hash marker replaced by the digits, when at least 32
    follow it; otherwise the bytes as they are. Worked on the bytes, so a header is never re-encoded.
*/
juce::MemoryBlock envelopeHeaderWithHash (const juce::MemoryBlock& json, const juce::String& digits)
{
    const auto* bytes = static_cast<const std::uint8_t*> (json.getData());
    const auto size = json.getSize();

    if (size < envelopeHashMarkerLength)
        return json;

    const auto* end = bytes + size;
    const auto* marker = std::search (bytes, end, envelopeHashMarker, envelopeHashMarker + envelopeHashMarkerLength);

    if (marker == end)
        return json;

    const auto* valueStart = marker + envelopeHashMarkerLength;
    const auto* valueEnd = valueStart;

    for (size_t characters = 0; characters < envelopeHashDigits; ++characters)
    {
        if (valueEnd == end)
            return json;

        valueEnd += envelopeCharacterLength (valueEnd, (size_t) (end - valueEnd));
    }

    juce::MemoryOutputStream out (size);
    out.write (bytes, (size_t) (valueStart - bytes));
    out.write (digits.toRawUTF8(), digits.getNumBytesAsUTF8());
    out.write (valueEnd, (size_t) (end - valueEnd));
    return out.getMemoryBlock();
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

    const auto open = vst3.xml.indexOf (envelopeComponentOpen);
    const auto close = vst3.xml.indexOf (envelopeComponentClose);
    const auto openLength = (int) std::strlen (envelopeComponentOpen);

    if (open < 0 || close < open + openLength)
    {
        message = "the synth's state has no component part";
        return false;
    }

    vst3.component.reset();

    if (! envelopeDecodeBlockText (vst3.xml.substring (open + openLength, close), vst3.component))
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

    juce::MemoryBlock packed (ZSTD_compressBound (unpackedSize));
    const auto packedSize =
        ZSTD_compress (packed.getData(), packed.getSize(), patch.getData(), unpackedSize, envelopePackLevel);

    if (ZSTD_isError (packedSize))
        return {};

    packed.setSize (packedSize);
    const auto header = envelopeHeaderWithHash (serum.json, juce::MD5 (packed).toHexString());

    juce::MemoryOutputStream out (envelopeSerumHeaderSize + header.getSize() + packedSize);
    out.write (envelopeSerumMagic, 8);
    out.writeByte (0);
    envelopeWriteWord64 (out, header.getSize());
    out.write (header.getData(), header.getSize());
    envelopeWriteWord32 (out, (std::uint32_t) unpackedSize);
    envelopeWriteWord32 (out, serum.extraWord);
    out.write (packed.getData(), packedSize);
    return out.getMemoryBlock();
}

juce::MemoryBlock writeVst3ComponentState (const Vst3SynthState& vst3)
{
    const auto open = vst3.xml.indexOf (envelopeComponentOpen);
    const auto close = vst3.xml.indexOf (envelopeComponentClose);
    const auto openLength = (int) std::strlen (envelopeComponentOpen);

    if (open < 0 || close < open + openLength)
        return {};

    const auto text =
        vst3.xml.substring (0, open + openLength) + vst3.component.toBase64Encoding() + vst3.xml.substring (close);
    const auto length = text.getNumBytesAsUTF8();

    juce::MemoryOutputStream out (length + 9);
    out.write (envelopeVst3Magic, 4);
    envelopeWriteWord32 (out, (std::uint32_t) length);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace velmora::engine::recipes
