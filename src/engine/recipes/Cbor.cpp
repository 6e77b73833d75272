/*
 * Converts between CBOR bytes and CborValue trees. Decoding is one recursive descent that checks
 * each length against the bytes left before it allocates. Encoding is one recursive walk over a
 * sink, and the sink decides whether the bytes are counted, stored, compared or streamed. Encoding
 * to memory therefore walks the tree twice, first for the size and then for the content, and the
 * value must not change in between. Reading accepts heads longer than needed while writing uses
 * the shortest, so a decoded item may encode to fewer bytes than it was read from.
 */
#include "engine/recipes/Cbor.h"

#include <cmath>
#include <cstring>

namespace velmora::engine::recipes
{
namespace
{
// Bounds the recursion of cborReadItem. Depth 64 is still read and depth 65 is refused; tags count
// as levels just as arrays and maps do.
constexpr int cborMaxDepth = 64;
// Counts children, not pairs, so a map may hold at most 524288 pairs.
constexpr std::uint64_t cborMaxItems = 1048576;

/** Where one read is: the bytes, the position, and how many items the containers around the current item still
    need after it. Every item takes at least one byte, so when the items still needed outnumber the bytes left the
    read must fail later anyway: it fails at once instead, which bounds what nested containers allocate to the size
    of the input.
*/
struct CborReader
{
    const std::uint8_t* data;
    size_t size;
    size_t& position;

    // Gives 0 when the position lies beyond the end, where the plain subtraction would wrap to a
    // huge size.
    size_t remaining() const { return position < size ? size - position : 0; }
};

// Splits the 16 bits into sign, 5 exponent bits and 10 mantissa bits. For 0xC000 the exponent is
// 16 and the mantissa 0, so the magnitude is 1024 * 2^-9 = 2 and the result -2.
double cborHalfToDouble (std::uint64_t bits)
{
    const auto exponent = (int) ((bits >> 10) & 0x1F);
    const auto mantissa = (double) (bits & 0x3FF);
    double magnitude;

    // Exponent 0 marks zero and the subnormals, which have no implicit leading bit: 0x0001 gives
    // 2^-24. The normal case below adds that bit as 1024.
    if (exponent == 0)
        magnitude = std::ldexp (mantissa, -24);
    else if (exponent == 31)
        magnitude = mantissa == 0.0 ? INFINITY : NAN;
    else
        magnitude = std::ldexp (mantissa + 1024.0, exponent - 25);

    return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

// pendingAfter is the number of items the enclosing containers still expect once this one is done.
// On failure the position stays wherever reading stopped, which may be past the item's head.
bool cborReadItem (CborReader& reader, CborValue& value, int depth, size_t pendingAfter)
{
    if (reader.position >= reader.size || depth > cborMaxDepth)
        return false;

    const auto initial = reader.data[reader.position++];
    // The top three bits select the major type and the low five the additional info: 0x82 is type
    // 4 with info 2, an array of two items.
    const auto majorType = (std::uint8_t) (initial >> 5);
    const auto info = (std::uint8_t) (initial & 31);

    if (majorType == 7)
    {
        if (info >= 20 && info <= 22)
        {
            value.kind = info == 20 ? CborKind::falseValue : (info == 21 ? CborKind::trueValue : CborKind::null);
            return true;
        }

        // Other values below 24, and the one-byte form 24, get through the argument read but match
        // none of the float widths, so they end at the final return false.
        std::uint64_t bits = 0;

        if (! readCborArgument (reader.data, reader.size, reader.position, info, bits))
            return false;

        if (info == 25)
        {
            value.kind = CborKind::halfFloat;
            value.real = cborHalfToDouble (bits);
            return true;
        }

        if (info == 26)
        {
            const auto narrow = (std::uint32_t) bits;
            // Copying the bytes reinterprets the bit pattern as a float; a cast would convert the
            // integer's numeric value instead.
            float single;
            std::memcpy (&single, &narrow, sizeof (single));
            value.kind = CborKind::singleFloat;
            value.real = (double) single;
            return true;
        }

        if (info == 27)
        {
            double wide;
            std::memcpy (&wide, &bits, sizeof (wide));
            value.kind = CborKind::doubleFloat;
            value.real = wide;
            return true;
        }

        return false;
    }

    std::uint64_t argument = 0;

    if (! readCborArgument (reader.data, reader.size, reader.position, info, argument))
        return false;

    switch (majorType)
    {
        case 0:
        case 1:
            value.kind = majorType == 0 ? CborKind::unsignedInt : CborKind::negativeInt;
            // A negative integer keeps its raw argument, so the full range down to -2^64 fits: an
            // argument of 99 stands for -100.
            value.number = argument;
            return true;

        case 2:
        case 3:
        {
            const auto left = reader.remaining();

            // The length is compared as 64 bits before it is narrowed to size_t, and the first
            // test keeps the subtraction in the second from wrapping. With 10 bytes left and 3
            // items pending, a string may take at most 7.
            if (argument > left || pendingAfter > left - (size_t) argument)
                return false;

            value.kind = majorType == 2 ? CborKind::byteString : CborKind::textString;
            value.bytes.replaceAll (reader.data + reader.position, (size_t) argument);
            reader.position += (size_t) argument;
            return true;
        }

        case 4:
        case 5:
        {
            // Tested before doubling, so that argument * 2 cannot overflow for a map.
            if (argument > cborMaxItems)
                return false;

            const auto count = majorType == 4 ? argument : argument * 2;
            const auto left = reader.remaining();

            // Each child needs at least one byte, so this refuses a huge count before resize
            // allocates for it.
            if (count > cborMaxItems || count > left || pendingAfter > left - (size_t) count)
                return false;

            value.kind = majorType == 4 ? CborKind::array : CborKind::map;
            value.children.resize ((size_t) count);

            // Each child is told how many siblings follow it as well as what the outer levels
            // await. In an array of 3 with nothing pending outside, the children get 2, 1 and 0.
            for (size_t i = 0; i < (size_t) count; ++i)
                if (! cborReadItem (reader, value.children[i], depth + 1, pendingAfter + ((size_t) count - 1 - i)))
                    return false;

            return true;
        }

        case 6:
            value.kind = CborKind::tag;
            value.number = argument;
            value.children.resize (1);
            return cborReadItem (reader, value.children.front(), depth + 1, pendingAfter);

        default:
            return false;
    }
}

/** The encoder, over any byte sink with write (pointer, count). */
template <typename Sink>
void cborWriteHeadTo (Sink& sink, std::uint8_t majorType, std::uint64_t argument)
{
    // Room for the longest head: the first byte and an 8-byte argument.
    std::uint8_t head[9];
    const auto major = (std::uint8_t) (majorType << 5);
    size_t argumentBytes;

    if (argument < 24)
    {
        head[0] = (std::uint8_t) (major | argument);
        argumentBytes = 0;
    }
    else if (argument <= 0xFF)
    {
        head[0] = (std::uint8_t) (major | 24);
        argumentBytes = 1;
    }
    else if (argument <= 0xFFFF)
    {
        head[0] = (std::uint8_t) (major | 25);
        argumentBytes = 2;
    }
    else if (argument <= 0xFFFFFFFFu)
    {
        head[0] = (std::uint8_t) (major | 26);
        argumentBytes = 4;
    }
    else
    {
        head[0] = (std::uint8_t) (major | 27);
        argumentBytes = 8;
    }

    // Most significant byte first, as CBOR requires. An array head for 500 items becomes 99 01 F4.
    for (size_t i = 0; i < argumentBytes; ++i)
        head[1 + i] = (std::uint8_t) (argument >> (8 * (argumentBytes - 1 - i)));

    sink.write (head, 1 + argumentBytes);
}

// Takes the whole first byte ready-made and does not shorten the bits, because a float's width is
// part of its kind. count may be at most 8; with 0 only the first byte goes out.
template <typename Sink>
void cborWriteFixed (Sink& sink, std::uint8_t first, std::uint64_t bits, size_t count)
{
    std::uint8_t bytes[9];
    bytes[0] = first;

    for (size_t i = 0; i < count; ++i)
        bytes[1 + i] = (std::uint8_t) (bits >> (8 * (count - 1 - i)));

    sink.write (bytes, 1 + count);
}

// Goes through single precision and moves the exponent from bias 127 to bias 15, a difference of
// 112. Mantissa bits that do not fit are cut off, not rounded. For 1.5 the single is 0x3FC00000, e
// is 127, and the result is 0x3E00.
std::uint16_t cborDoubleToHalf (double real)
{
    const auto single = (float) real;
    std::uint32_t b;
    std::memcpy (&b, &single, sizeof (b));
    const auto sign = (std::uint32_t) ((b >> 16) & 0x8000);
    const auto e = (b >> 23) & 0xFF;

    if (e <= 112)
        return (std::uint16_t) sign;

    if (e <= 142)
        return (std::uint16_t) (sign | ((e - 112) << 10) | ((b >> 13) & 0x3FF));

    // Magnitudes from 65536 up become infinity. A NaN needs a nonzero mantissa, or it would read
    // back as infinity.
    return (std::uint16_t) (sign | 0x7C00 | (std::isnan (real) ? 0x0200 : 0));
}

template <typename Sink>
void cborEncodeTo (const CborValue& value, Sink& sink)
{
    switch (value.kind)
    {
        case CborKind::unsignedInt:
            cborWriteHeadTo (sink, 0, value.number);
            break;
        case CborKind::negativeInt:
            cborWriteHeadTo (sink, 1, value.number);
            break;
        case CborKind::byteString:
        case CborKind::textString:
            cborWriteHeadTo (sink, value.kind == CborKind::byteString ? 2 : 3, value.bytes.getSize());
            sink.write (value.bytes.getData(), value.bytes.getSize());
            break;
        case CborKind::array:
            cborWriteHeadTo (sink, 4, value.children.size());

            for (const auto& child : value.children)
                cborEncodeTo (child, sink);

            break;
        case CborKind::map:
            // The head counts pairs while the loop writes every child, so children must hold an
            // even number of items.
            cborWriteHeadTo (sink, 5, value.children.size() / 2);

            for (const auto& child : value.children)
                cborEncodeTo (child, sink);

            break;
        case CborKind::tag:
            cborWriteHeadTo (sink, 6, value.number);

            if (! value.children.empty())
                cborEncodeTo (value.children.front(), sink);

            break;
        case CborKind::falseValue:
            cborWriteFixed (sink, 0xF4, 0, 0);
            break;
        case CborKind::trueValue:
            cborWriteFixed (sink, 0xF5, 0, 0);
            break;
        case CborKind::null:
            cborWriteFixed (sink, 0xF6, 0, 0);
            break;
        case CborKind::halfFloat:
            cborWriteFixed (sink, 0xF9, cborDoubleToHalf (value.real), 2);
            break;
        case CborKind::singleFloat:
        {
            const auto single = (float) value.real;
            std::uint32_t bits;
            std::memcpy (&bits, &single, sizeof (bits));
            cborWriteFixed (sink, 0xFA, bits, 4);
            break;
        }
        case CborKind::doubleFloat:
        {
            std::uint64_t bits;
            std::memcpy (&bits, &value.real, sizeof (bits));
            cborWriteFixed (sink, 0xFB, bits, 8);
            break;
        }
        default:
            break;
    }
}

/** Counts the bytes of an encoding. */
struct CborSizeSink
{
    size_t total = 0;

    void write (const void*, size_t count) { total += count; }
};

/** Writes an encoding into memory already made at its size. */
struct CborMemorySink
{
    std::uint8_t* cursor;

    // Does not check for room: the memory must have the size that CborSizeSink counted for the
    // same value.
    void write (const void* source, size_t count)
    {
        if (count > 0)
            std::memcpy (cursor, source, count);

        cursor += count;
    }
};

/** Compares an encoding with bytes written before, without keeping it. */
struct CborCompareSink
{
    const std::vector<std::uint8_t>& expected;
    size_t offset = 0;
    bool same = true;

    void write (const void* source, size_t count)
    {
        // offset never passes the end of expected, so the subtraction cannot wrap. After the first
        // difference nothing more is compared and offset stands still.
        if (same && count > 0)
            same = count <= expected.size() - offset && std::memcmp (expected.data() + offset, source, count) == 0;

        if (same)
            offset += count;
    }
};

/** Gathers small writes into blocks before they reach a stream; long strings go straight through. */
class CborStreamSink
{
public:
    explicit CborStreamSink (juce::OutputStream& target)
        : stream (target)
    {
    }
    // Bytes may stay in the buffer until here, so the stream has the complete output only once the
    // sink is destroyed. The stream must outlive the sink.
    ~CborStreamSink() { flush(); }

    void write (const void* source, size_t count)
    {
        if (count == 0)
            return;

        if (count > sizeof (buffer) - used)
        {
            // Flushing before a direct write keeps the bytes in order. With 4000 bytes held, a
            // write of 200 flushes them and then starts the buffer afresh, while one of 5000 goes
            // straight to the stream.
            flush();

            if (count >= sizeof (buffer))
            {
                stream.write (source, count);
                return;
            }
        }

        std::memcpy (buffer + used, source, count);
        used += count;
    }

    void flush()
    {
        if (used > 0)
            stream.write (buffer, used);

        used = 0;
    }

private:
    juce::OutputStream& stream;
    std::uint8_t buffer[4096];
    size_t used = 0;
};

// One body serves both the const and the mutable lookup. The result points into the map's
// children, so it is valid only until that vector changes or is destroyed.
template <typename Value>
Value* cborFindInMap (Value& value, const juce::String& key)
{
    if (value.kind != CborKind::map || value.children.size() < 2)
        return nullptr;

    const auto* keyBytes = key.toRawUTF8();
    const auto keySize = key.getNumBytesAsUTF8();

    // Steps over pairs, so a text value is never mistaken for a key, and a last key without a
    // value is not looked at.
    for (size_t i = 0; i + 1 < value.children.size(); i += 2)
    {
        const auto& candidate = value.children[i];

        if (candidate.kind == CborKind::textString && candidate.bytes.getSize() == keySize
            && (keySize == 0 || std::memcmp (candidate.bytes.getData(), keyBytes, keySize) == 0))
            return &value.children[i + 1];
    }

    return nullptr;
}

std::vector<std::uint8_t> cborEncodeToVector (const CborValue& value)
{
    CborSizeSink counter;
    cborEncodeTo (value, counter);
    std::vector<std::uint8_t> bytes (counter.total);
    CborMemorySink sink { bytes.data() };
    cborEncodeTo (value, sink);
    return bytes;
}
} // namespace

bool readCborArgument (const std::uint8_t* data, size_t size, size_t& position, std::uint8_t additionalInfo,
                       std::uint64_t& argument)
{
    // Small arguments sit in the first byte itself, so position does not move.
    if (additionalInfo < 24)
    {
        argument = additionalInfo;
        return true;
    }

    // 28 to 30 are reserved and 31 marks an indefinite length, which this subset does not read.
    if (additionalInfo > 27)
        return false;

    // 24, 25, 26 and 27 announce 1, 2, 4 and 8 bytes. With 25, the bytes 01 F4 give 500.
    const size_t count = (size_t) 1 << (additionalInfo - 24);

    if (position > size || size - position < count)
        return false;

    std::uint64_t result = 0;

    for (size_t i = 0; i < count; ++i)
        result = (result << 8) | data[position + i];

    // Position and argument change only after the whole argument is known to be there.
    position += count;
    argument = result;
    return true;
}

bool decodeCbor (const std::uint8_t* data, size_t size, size_t& position, CborValue& value, int depth)
{
    if (data == nullptr && size > 0)
        return false;

    // The reader refers to the caller's position, so progress shows there directly, even when the
    // read fails.
    CborReader reader { data, size, position };
    return cborReadItem (reader, value, depth, 0);
}

void writeCborHead (juce::OutputStream& stream, std::uint8_t majorType, std::uint64_t argument)
{
    CborStreamSink sink (stream);
    cborWriteHeadTo (sink, majorType, argument);
}

void encodeCbor (const CborValue& value, juce::OutputStream& stream)
{
    CborStreamSink sink (stream);
    cborEncodeTo (value, sink);
}

juce::MemoryBlock encodeCborToBlock (const CborValue& value)
{
    CborSizeSink counter;
    cborEncodeTo (value, counter);
    // The block is left uninitialised because the second pass writes each of its bytes.
    juce::MemoryBlock block (counter.total, false);

    if (counter.total > 0)
    {
        CborMemorySink sink { static_cast<std::uint8_t*> (block.getData()) };
        cborEncodeTo (value, sink);
    }

    return block;
}

bool decodeCborBlock (const juce::MemoryBlock& block, CborValue& value)
{
    size_t position = 0;
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return decodeCbor (data, block.getSize(), position, value, 0) && position == block.getSize();
}

const CborValue* cborMapFind (const CborValue& value, const juce::String& key) { return cborFindInMap (value, key); }

CborValue* cborMapFind (CborValue& value, const juce::String& key) { return cborFindInMap (value, key); }

// Compares encodings, not meanings: 1.0 as a half differs from 1.0 as a double, 0.0 differs from
// -0.0, and maps with the same pairs in another order differ.
bool cborEqual (const CborValue& a, const CborValue& b)
{
    // Every kind writes a first byte of its own, and a kind outside the table writes nothing.
    const auto known = [] (CborKind kind) { return (std::uint32_t) kind <= (std::uint32_t) CborKind::doubleFloat; };

    if (a.kind != b.kind)
        return ! known (a.kind) && ! known (b.kind);

    const auto first = cborEncodeToVector (a);
    CborCompareSink second { first };
    cborEncodeTo (b, second);
    // The offset test is needed too, since same alone would accept an encoding that is only the
    // beginning of the first.
    return second.same && second.offset == first.size();
}
} // namespace velmora::engine::recipes
