// Feeds arbitrary bytes to the font collection reader, the way a damaged or foreign .ttc file in a font folder
// reaches it, and checks what it gives back: no crash, no read past the input, and for every font it takes out a
// file whose table directory names only tables inside it, each a copy of the collection's table.

#include "fuzz/FuzzRequire.h"
#include "model/platform/FontCollection.h"

#include <cstdint>
#include <cstring>

using namespace velmora::model;

namespace
{
std::uint32_t fontFuzzU32 (const std::uint8_t* p)
{
    return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const int fonts = countFontsInCollection (data, size);
    require (fonts >= 0 && fonts <= 256);

    if (fonts == 0)
        require (extractFontFromCollection (data, size, 0).isEmpty());

    for (int i = -1; i <= fonts; ++i)
    {
        const auto font = extractFontFromCollection (data, size, i);

        if (i < 0 || i >= fonts)
        {
            require (font.isEmpty());
            continue;
        }

        if (font.isEmpty())
            continue;

        const auto* out = static_cast<const std::uint8_t*> (font.getData());
        require (font.getSize() >= 12);
        const int tables = (out[4] << 8) | out[5];
        require (font.getSize() >= 12 + (size_t) tables * 16);
        const auto* directory = data + fontFuzzU32 (data + 12 + (size_t) i * 4);

        for (int t = 0; t < tables; ++t)
        {
            const auto* record = out + 12 + t * 16;
            const size_t offset = fontFuzzU32 (record + 8), length = fontFuzzU32 (record + 12);
            require (offset % 4 == 0 && offset <= font.getSize() && length <= font.getSize() - offset);
            const size_t source = fontFuzzU32 (directory + 12 + t * 16 + 8);
            require (std::memcmp (out + offset, data + source, length) == 0);
        }
    }

    return 0;
}
