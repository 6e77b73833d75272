#include "processor/plugin/state/ScrivetChunk.h"

// A frame's header (whether it carries its checksum) is in zstd's advanced section (exported by the shared library).
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <future>
#include <vector>

namespace velmora::processor::scrivetchunk
{
namespace
{
constexpr juce::uint32 plainMagic = 0x21324356; // "VC2!"
constexpr size_t plainHeaderSize = 8;

/** The chunk's own header: its magic, the text's byte count, the number of pieces. */
constexpr size_t chunkHeaderSize = 12;

/** The text is cut into pieces of about this size, at most maxPieces, each packed and unpacked on a thread. */
constexpr size_t pieceBytes = (size_t) 2 * 1024 * 1024;
constexpr int maxPieces = 16;

constexpr int streamCount = 32;
constexpr unsigned char digitsMark = 0x01;
constexpr int maxRun = 127;
constexpr unsigned char negativeRun = 0x80;

/** Runs of this many digits or more go into 64-bit words; shorter ones stay a byte a digit. */
constexpr int longRun = 4;
constexpr int digitsPerWord = 19;
constexpr int packLevel = 1;

/** Each piece's payload starts with the skeleton's byte count, then each digit stream's counts of runs, of short
    runs' digits and of long runs' digits.
*/
constexpr size_t payloadHeaderSize = 4 * (1 + 3 * streamCount);

std::uint32_t readWord32 (const unsigned char* p) { return juce::ByteOrder::littleEndianInt (p); }

void writeWord32 (unsigned char* p, std::uint32_t value)
{
    const auto v = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (p, &v, sizeof (v));
}

std::uint64_t readWord64 (const unsigned char* p) { return juce::ByteOrder::littleEndianInt64 (p); }

void writeWord64 (unsigned char* p, std::uint64_t value)
{
    const auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint64) value);
    std::memcpy (p, &v, sizeof (v));
}

bool isDigit (unsigned char c) { return c >= '0' && c <= '9'; }

int pieceCountFor (size_t textSize)
{
    return (int) juce::jlimit ((size_t) 1, (size_t) maxPieces, textSize / pieceBytes);
}

size_t pieceStart (size_t textSize, int pieces, int index)
{
    return (size_t) ((juce::uint64) textSize * (juce::uint64) index / (juce::uint64) pieces);
}

/** What a byte of the text does to the packing. */
enum ByteClass : unsigned char
{
    nameByte,
    breakByte,
    equalsByte,
    digitByte,
    minusByte,
    markByte
};

constexpr std::array<unsigned char, 256> byteClasses = []
{
    std::array<unsigned char, 256> classes {};

    for (auto& c : classes)
        c = nameByte;

    for (auto c : { ' ', '\t', '\n', '\r', '<', '>', '/', '"', '\'' })
        classes[(size_t) (unsigned char) c] = breakByte;

    for (int c = '0'; c <= '9'; ++c)
        classes[(size_t) c] = digitByte;

    classes['='] = equalsByte;
    classes['-'] = minusByte;
    classes[digitsMark] = markByte;
    return classes;
}();

/** Which digit stream a run of digits goes to: the one of the attribute name before the last "=", worked out
    from the skeleton's bytes alone (the name's bytes back from the "=" to a break or an earlier "="), so that the
    unpacker, reading the same skeleton, picks the same one. Each skeleton byte is looked at once at most.
*/
int streamOfName (const unsigned char* skeleton, size_t equalsAt)
{
    std::uint32_t hash = 2166136261u;

    for (auto i = equalsAt; i > 0;)
    {
        const auto c = skeleton[--i];
        const auto kind = byteClasses[c];

        if (kind == breakByte || kind == equalsByte)
            break;

        hash = (hash ^ c) * 16777619u;
    }

    return (int) (hash % streamCount);
}

/** One stream's runs of decimal digits: each run's length (with its sign), the digits of short runs one to a byte
    (mostly a number's whole part, few different digits), the others' 19 to a 64-bit word (the last word holds what
    is left).
*/
struct DigitPacker
{
    std::vector<unsigned char> runs, shortDigits;
    std::vector<std::uint64_t> words;
    std::uint64_t pending = 0;
    int pendingDigits = 0;
    std::uint32_t longCount = 0;

    void push (const unsigned char* digits, int n, bool negative)
    {
        runs.push_back ((unsigned char) (n | (negative ? negativeRun : 0)));

        if (n < longRun)
        {
            shortDigits.insert (shortDigits.end(), digits, digits + n);
            return;
        }

        for (int i = 0; i < n; ++i)
        {
            pending = pending * 10 + (std::uint64_t) (digits[i] - '0');

            if (++pendingDigits == digitsPerWord)
            {
                words.push_back (pending);
                pending = 0;
                pendingDigits = 0;
            }
        }

        longCount += (std::uint32_t) n;
    }

    void finish()
    {
        if (pendingDigits > 0)
            words.push_back (pending);
    }
};

size_t wordsFor (std::uint32_t digits) { return ((size_t) digits + digitsPerWord - 1) / digitsPerWord; }

/** Packs one piece of the text into a zstd frame: its skeleton (the text with each run of digits, and the minus
    sign before it, as a mark) and its digit streams. False when the piece holds the mark's byte itself.
*/
bool packPiece (const unsigned char* text, size_t size, juce::MemoryBlock& frame)
{
    // Each run of digits becomes one mark: the skeleton is never longer than the piece.
    const std::unique_ptr<unsigned char[]> skeleton (new unsigned char[size + 1]);
    auto* mark = skeleton.get();
    std::array<DigitPacker, streamCount> streams;
    int stream = 0;

    for (size_t i = 0; i < size;)
    {
        const auto c = text[i];
        const auto kind = byteClasses[c];

        if (kind <= equalsByte)
        {
            if (kind == equalsByte)
                stream = streamOfName (skeleton.get(), (size_t) (mark - skeleton.get()));

            *mark++ = c;
            ++i;
            continue;
        }

        const bool negative = kind == minusByte && i + 1 < size && isDigit (text[i + 1]);

        if (negative || kind == digitByte)
        {
            const auto first = negative ? i + 1 : i;
            auto end = first + 1;

            while (end < size && end - first < (size_t) maxRun && isDigit (text[end]))
                ++end;

            *mark++ = digitsMark;
            streams[(size_t) stream].push (text + first, (int) (end - first), negative);
            i = end;
            continue;
        }

        if (kind == markByte)
            return false;

        *mark++ = c; // a minus sign before no digit
        ++i;
    }

    const auto skeletonSize = (size_t) (mark - skeleton.get());
    size_t payloadSize = payloadHeaderSize + skeletonSize;

    for (auto& s : streams)
    {
        s.finish();
        payloadSize += s.runs.size() + s.shortDigits.size() + s.words.size() * 8;
    }

    const std::unique_ptr<unsigned char[]> payload (new unsigned char[payloadSize]);
    auto* p = payload.get();
    writeWord32 (p, (std::uint32_t) skeletonSize);

    for (size_t s = 0; s < streams.size(); ++s)
    {
        writeWord32 (p + 4 * (3 * s + 1), (std::uint32_t) streams[s].runs.size());
        writeWord32 (p + 4 * (3 * s + 2), (std::uint32_t) streams[s].shortDigits.size());
        writeWord32 (p + 4 * (3 * s + 3), streams[s].longCount);
    }

    p += payloadHeaderSize;
    const auto append = [&p] (const std::vector<unsigned char>& bytes)
    {
        if (! bytes.empty())
            std::memcpy (p, bytes.data(), bytes.size());

        p += bytes.size();
    };

    std::memcpy (p, skeleton.get(), skeletonSize);
    p += skeletonSize;

    for (auto& s : streams)
        append (s.runs);

    for (auto& s : streams)
        append (s.shortDigits);

    for (auto& s : streams)
        for (auto w : s.words)
        {
            writeWord64 (p, w);
            p += 8;
        }

    const std::unique_ptr<ZSTD_CCtx, decltype (&ZSTD_freeCCtx)> context (ZSTD_createCCtx(), &ZSTD_freeCCtx);

    if (context == nullptr)
        return false;

    // Each frame carries its checksum: a chunk damaged on its way is refused, not read as other numbers.
    ZSTD_CCtx_setParameter (context.get(), ZSTD_c_compressionLevel, packLevel);
    ZSTD_CCtx_setParameter (context.get(), ZSTD_c_checksumFlag, 1);
    frame.setSize (ZSTD_compressBound (payloadSize), false);
    const auto packed = ZSTD_compress2 (context.get(), frame.getData(), frame.getSize(), payload.get(), payloadSize);

    if (ZSTD_isError (packed))
        return false;

    frame.setSize (packed);
    return true;
}

/** The size of the payload that a frame announces, when it is one whole frame with its checksum, no larger than the largest
    payload of a piece of that size (every other byte a digit: a mark, a run and the digit for each); 0 otherwise.
*/
size_t announcedPayload (const unsigned char* frame, size_t frameSize, size_t pieceSize)
{
    ZSTD_frameHeader header {};

    if (ZSTD_findFrameCompressedSize (frame, frameSize) != frameSize
        || ZSTD_getFrameHeader (&header, frame, frameSize) != 0 || header.frameType != ZSTD_frame
        || header.checksumFlag == 0)
        return 0;

    const auto contentSize = ZSTD_getFrameContentSize (frame, frameSize);
    const auto largest = (unsigned long long) payloadHeaderSize + 2ull * (unsigned long long) pieceSize
                         + 8ull * (unsigned long long) streamCount + 8ull;

    if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN || contentSize == ZSTD_CONTENTSIZE_ERROR
        || contentSize < payloadHeaderSize || contentSize > largest)
        return 0;

    return (size_t) contentSize;
}

/** Where one stream's parts lie in a payload, and how much of each the skeleton has used. */
struct StreamReader
{
    const unsigned char* runs = nullptr;
    const unsigned char* shortDigits = nullptr;
    const unsigned char* longDigits = nullptr;
    size_t runsLeft = 0, shortLeft = 0, longLeft = 0;
};

/** Unpacks one frame into its piece of the text, which must come out exactly size bytes long. */
bool unpackPiece (const unsigned char* frame, size_t frameSize, unsigned char* out, size_t size)
{
    const auto contentSize = announcedPayload (frame, frameSize, size);

    if (contentSize == 0)
        return false;

    const std::unique_ptr<unsigned char[]> payload (new unsigned char[contentSize]);

    if (ZSTD_decompress (payload.get(), contentSize, frame, frameSize) != contentSize)
        return false;

    const auto* p = payload.get();
    const auto skeletonSize = (size_t) readWord32 (p);
    std::array<StreamReader, streamCount> streams {};
    std::array<std::uint32_t, streamCount> longCounts {};
    size_t runsTotal = 0, shortTotal = 0, longTotal = 0, wordBytes = 0;

    for (size_t s = 0; s < streams.size(); ++s)
    {
        streams[s].runsLeft = readWord32 (p + 4 * (3 * s + 1));
        streams[s].shortLeft = readWord32 (p + 4 * (3 * s + 2));
        longCounts[s] = readWord32 (p + 4 * (3 * s + 3));
        streams[s].longLeft = longCounts[s];
        runsTotal += streams[s].runsLeft;
        shortTotal += streams[s].shortLeft;
        longTotal += longCounts[s];
        wordBytes += wordsFor (longCounts[s]) * 8;
    }

    // Each count is at most the piece's size, so that the sum below cannot wrap.
    if (skeletonSize > size || runsTotal > size || shortTotal > size || longTotal > size
        || payloadHeaderSize + skeletonSize + runsTotal + shortTotal + wordBytes != contentSize)
        return false;

    const auto* skeleton = p + payloadHeaderSize;
    auto* at = skeleton + skeletonSize;

    for (auto& s : streams)
    {
        s.runs = at;
        at += s.runsLeft;
    }

    for (auto& s : streams)
    {
        s.shortDigits = at;
        at += s.shortLeft;
    }

    // The long runs' digits of every stream, unpacked from their words.
    const std::unique_ptr<unsigned char[]> longDigits (new unsigned char[longTotal + 1]);
    size_t next = 0;

    for (size_t s = 0; s < streams.size(); ++s)
    {
        streams[s].longDigits = longDigits.get() + next;

        for (auto left = longCounts[s]; left > 0;)
        {
            const auto n = (int) std::min (left, (std::uint32_t) digitsPerWord);
            auto value = readWord64 (at);
            at += 8;

            for (int k = n; --k >= 0;)
            {
                longDigits[next + (size_t) k] = (unsigned char) ('0' + value % 10);
                value /= 10;
            }

            if (value != 0) // more digits than the word may hold
                return false;

            next += (size_t) n;
            left -= (std::uint32_t) n;
        }
    }

    auto* const outEnd = out + size;
    int stream = 0;

    for (size_t i = 0; i < skeletonSize; ++i)
    {
        const auto c = skeleton[i];

        if (c != digitsMark)
        {
            if (out == outEnd)
                return false;

            if (c == '=')
                stream = streamOfName (skeleton, i);

            *out++ = c;
            continue;
        }

        auto& s = streams[(size_t) stream];

        if (s.runsLeft == 0)
            return false;

        const auto code = *s.runs++;
        --s.runsLeft;
        const auto run = (size_t) (code & ~negativeRun);
        const bool negative = (code & negativeRun) != 0;

        if (run == 0 || run > (size_t) maxRun || (size_t) (outEnd - out) < run + (negative ? 1 : 0))
            return false;

        if (negative)
            *out++ = '-';

        if (run < (size_t) longRun)
        {
            if (s.shortLeft < run)
                return false;

            for (size_t k = 0; k < run; ++k)
                if (! isDigit (s.shortDigits[k]))
                    return false;

            std::memcpy (out, s.shortDigits, run);
            s.shortDigits += run;
            s.shortLeft -= run;
        }
        else
        {
            if (s.longLeft < run)
                return false;

            std::memcpy (out, s.longDigits, run);
            s.longDigits += run;
            s.longLeft -= run;
        }

        out += run;
    }

    for (auto& s : streams)
        if (s.runsLeft != 0 || s.shortLeft != 0 || s.longLeft != 0)
            return false;

    return out == outEnd;
}

/** Runs job (0 .. count - 1) on threads of their own where it can, the first on this one; true when every job
    returned true.
*/
bool runPieces (int count, const std::function<bool (int)>& job)
{
    std::vector<std::future<bool>> others;

    for (int i = 1; i < count; ++i)
    {
        try
        {
            others.push_back (std::async (std::launch::async, job, i));
        }
        catch (...)
        {
            others.push_back (std::async (std::launch::deferred, job, i)); // no thread to be had: run when asked
        }
    }

    bool ok = job (0);

    for (auto& f : others)
        ok = f.get() && ok;

    return ok;
}
} // namespace

bool isPacked (const void* data, size_t size)
{
    return data != nullptr && size >= 4 && juce::ByteOrder::littleEndianInt (data) == packedMagic;
}

void pack (juce::MemoryBlock& block, size_t fromBytes)
{
    const auto size = block.getSize();

    if (size < std::max (fromBytes, plainHeaderSize + 2) || size > maxUnpackedBytes)
        return;

    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Only the writer's own form: the magic, the text's byte count, the text, one zero byte.
    if (readWord32 (bytes) != plainMagic || (size_t) readWord32 (bytes + 4) != size - plainHeaderSize - 1
        || bytes[size - 1] != 0)
        return;

    const auto* text = bytes + plainHeaderSize;
    const auto textSize = size - plainHeaderSize - 1;
    const auto pieces = pieceCountFor (textSize);
    std::vector<juce::MemoryBlock> frames ((size_t) pieces);

    try
    {
        const auto packed = runPieces (pieces,
                                       [&] (int i)
                                       {
                                           const auto from = pieceStart (textSize, pieces, i);
                                           const auto to = pieceStart (textSize, pieces, i + 1);
                                           return packPiece (text + from, to - from, frames[(size_t) i]);
                                       });

        if (! packed)
            return;

        size_t total = chunkHeaderSize + 4 * (size_t) pieces;

        for (auto& f : frames)
            total += f.getSize();

        juce::MemoryBlock chunk (total, false);
        auto* out = static_cast<unsigned char*> (chunk.getData());
        writeWord32 (out, packedMagic);
        writeWord32 (out + 4, (std::uint32_t) textSize);
        writeWord32 (out + 8, (std::uint32_t) pieces);
        auto* p = out + chunkHeaderSize + 4 * (size_t) pieces;

        for (size_t i = 0; i < frames.size(); ++i)
        {
            writeWord32 (out + chunkHeaderSize + 4 * i, (std::uint32_t) frames[i].getSize());
            std::memcpy (p, frames[i].getData(), frames[i].getSize());
            p += frames[i].getSize();
        }

        block.swapWith (chunk);
    }
    catch (...)
    {
        // no room (or no thread) to pack: the plain block stays
    }
}

bool unpack (const void* data, size_t size, juce::MemoryBlock& plain, juce::String& error, size_t cap)
{
    plain.reset();
    const auto fail = [&] (const char* message)
    {
        plain.reset();
        error = message;
        return false;
    };

    if (! isPacked (data, size) || size < chunkHeaderSize)
        return fail ("state: packed chunk too short");

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto textSize = (size_t) readWord32 (bytes + 4);
    const auto pieces = (int) readWord32 (bytes + 8);

    if (textSize == 0 || textSize > cap - std::min (cap, plainHeaderSize + 1) || pieces < 1 || pieces > maxPieces)
        return fail ("state: packed chunk of an unexpected size");

    const auto tableEnd = chunkHeaderSize + 4 * (size_t) pieces;

    if (size < tableEnd)
        return fail ("state: packed chunk is cut short");

    std::vector<size_t> frameStart ((size_t) pieces + 1);
    frameStart[0] = tableEnd;

    for (int i = 0; i < pieces; ++i)
    {
        const auto frameSize = (size_t) readWord32 (bytes + chunkHeaderSize + 4 * (size_t) i);

        if (frameSize > size - frameStart[(size_t) i])
            return fail ("state: packed chunk is cut short");

        frameStart[(size_t) i + 1] = frameStart[(size_t) i] + frameSize;
    }

    if (frameStart.back() != size)
        return fail ("state: packed chunk is cut short");

    // Every frame whole and of a plausible size before anything is allocated for the text.
    for (int i = 0; i < pieces; ++i)
    {
        const auto at = frameStart[(size_t) i];
        const auto pieceSize = pieceStart (textSize, pieces, i + 1) - pieceStart (textSize, pieces, i);

        if (announcedPayload (bytes + at, frameStart[(size_t) i + 1] - at, pieceSize) == 0)
            return fail ("state: packed chunk is broken");
    }

    try
    {
        plain.setSize (plainHeaderSize + textSize + 1, false);
    }
    catch (const std::bad_alloc&)
    {
        return fail ("state: packed chunk too large to unpack");
    }

    auto* out = static_cast<unsigned char*> (plain.getData());
    writeWord32 (out, plainMagic);
    writeWord32 (out + 4, (std::uint32_t) textSize);
    out[plainHeaderSize + textSize] = 0;
    auto* text = out + plainHeaderSize;

    bool unpacked = false;

    try
    {
        unpacked =
            runPieces (pieces,
                       [&] (int i)
                       {
                           const auto from = pieceStart (textSize, pieces, i);
                           const auto to = pieceStart (textSize, pieces, i + 1);
                           const auto at = frameStart[(size_t) i];
                           return unpackPiece (bytes + at, frameStart[(size_t) i + 1] - at, text + from, to - from);
                       });
    }
    catch (...)
    {
        return fail ("state: packed chunk too large to unpack");
    }

    if (! unpacked)
        return fail ("state: packed chunk is broken");

    return true;
}

bool toPlainBlock (const void* data, size_t size, juce::MemoryBlock& plain, juce::String& error)
{
    if (isPacked (data, size))
        return unpack (data, size, plain, error);

    plain.replaceAll (data, size);
    return true;
}
} // namespace velmora::processor::scrivetchunk
