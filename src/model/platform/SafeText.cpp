#include "model/platform/SafeText.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The length of the well-formed character at p (1..4), or 0 when the bytes there are not one. */
int wellFormedLength (const unsigned char* p, size_t available) noexcept
{
    const unsigned char c = p[0];

    if (c == 0)
        return 0;

    if (c < 0x80)
        return 1;

    int length = 0;
    unsigned char low = 0x80, high = 0xbf; // the allowed range of the second byte

    if (c >= 0xc2 && c <= 0xdf)
        length = 2;
    else if (c == 0xe0)
        length = 3, low = 0xa0;
    else if (c == 0xed)
        length = 3, high = 0x9f; // no surrogates
    else if (c >= 0xe1 && c <= 0xef)
        length = 3;
    else if (c == 0xf0)
        length = 4, low = 0x90;
    else if (c >= 0xf1 && c <= 0xf3)
        length = 4;
    else if (c == 0xf4)
        length = 4, high = 0x8f; // nothing above U+10FFFF
    else
        return 0;

    if ((size_t) length > available || p[1] < low || p[1] > high)
        return 0;

    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;

    return length;
}
} // namespace

bool isStrictUtf8 (const char* data, size_t numBytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        // Runs of plain ASCII (no zero byte, no high bit), the bulk of a state, go eight bytes at a time.
        while (numBytes - i >= 8)
        {
            std::uint64_t word;
            std::memcpy (&word, p + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;

            if (((word | (word - ones)) & highs) != 0)
                break;

            i += 8;
        }

        if (i >= numBytes)
            break;

        const int length = wellFormedLength (p + i, numBytes - i);

        if (length == 0)
            return false;

        i += (size_t) length;
    }

    return true;
}

juce::String stringFromUtf8Strictly (const char* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, numBytes)))
        numBytes = (size_t) (zero - data);

    if (isStrictUtf8 (data, numBytes))
        return juce::String::fromUTF8 (data, (int) numBytes);

    juce::MemoryOutputStream repaired (numBytes + 16);
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        const int length = wellFormedLength (p + i, numBytes - i);

        if (length == 0)
        {
            repaired.write ("\xef\xbf\xbd", 3); // U+FFFD
            ++i;
            continue;
        }

        repaired.write (p + i, (size_t) length);
        i += (size_t) length;
    }

    return juce::String::fromUTF8 (static_cast<const char*> (repaired.getData()), (int) repaired.getDataSize());
}

juce::String withWellFormedUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes); // the framework counts by decoding, which malformed bytes mislead

    if (isStrictUtf8 (bytes, size))
        return text;

    return stringFromUtf8Strictly (bytes, size);
}

juce::String loadTextFileStrictly (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return {};

    // The size is only a first answer: a file that grows after it was asked, or one that gives no size (a pipe, a
    // file of /proc), is still read no further than one byte past the limit.
    juce::MemoryBlock bytes;
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    const auto readLimit = maxBytes < (juce::int64) std::numeric_limits<ssize_t>::max()
                               ? (ssize_t) maxBytes + 1
                               : std::numeric_limits<ssize_t>::max();
    in.readIntoMemoryBlock (bytes, readLimit);

    if ((juce::int64) bytes.getSize() > maxBytes)
        return {};

    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // UTF-16 with a byte-order mark is converted by the framework, which checks it as it goes.
    if (size >= 2 && ((unsigned char) data[0] == 0xff || (unsigned char) data[0] == 0xfe)
        && ((unsigned char) data[1] == 0xfe || (unsigned char) data[1] == 0xff) && data[0] != data[1])
        return juce::String::createStringFromData (data, (int) size);

    if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
    {
        data += 3;
        size -= 3;
    }

    return stringFromUtf8Strictly (data, size);
}

juce::StringArray splitLinesAtAnyBreak (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto start = p;

    for (;;)
    {
        const auto c = *p;

        if (c == 0 || c == '\n' || c == '\r')
        {
            lines.add (juce::String (start, p));

            if (c == 0)
                return lines;

            ++p;

            if (c == '\r' && *p == '\n')
                ++p;

            start = p;
            continue;
        }

        ++p;
    }
}

} // namespace velmora::model
