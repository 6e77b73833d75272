/*
 * Turns the font files embedded in the program into shared typefaces and makes fonts from them. A
 * request goes from an enum value to its stored bytes, which are unpacked if gzipped and then
 * loaded into one library holding a typeface and its glyph coverage at the same index. The whole
 * library is built on the first request for a typeface or a coverage, so that call bears the cost
 * of loading them all. The font makers only add height and kerning to a shared typeface.
 */
#include "ui/widgets/Fonts.h"

#include "ui/widgets/FontsGlyphCoverage.h"

#include <VelmoraFonts.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Sizes the library's arrays and its loading loop. Lookups cast the enum value to an index, so
// allEmbeddedTypefaces must keep declaration order without gaps: symbols is value 6 and has to
// land in faces[6].
constexpr size_t numEmbeddedTypefaces = std::size (allEmbeddedTypefaces);

/** One typeface's embedded bytes; packed when they are gzipped (see cmake/Fonts.cmake). */
struct EmbeddedFontData
{
    const char* data = nullptr;
    int size = 0;
    bool packed = false;
};

// The packed flag must match the resource: true for the gzipped files, false for the WOFF ones,
// which carry their own compression per table.
EmbeddedFontData getFontData (EmbeddedTypeface which) noexcept
{
    switch (which)
    {
        case EmbeddedTypeface::juraMedium:
            return { VelmoraFonts::JuraMedium_otf_gz, VelmoraFonts::JuraMedium_otf_gzSize, true };
        case EmbeddedTypeface::juraSemiBold:
            return { VelmoraFonts::JuraSemiBold_otf_gz, VelmoraFonts::JuraSemiBold_otf_gzSize, true };
        case EmbeddedTypeface::juraBold:
            return { VelmoraFonts::JuraBold_otf_gz, VelmoraFonts::JuraBold_otf_gzSize, true };
        case EmbeddedTypeface::sairaRegular:
            return { VelmoraFonts::SairaSemiCondensedRegular_woff, VelmoraFonts::SairaSemiCondensedRegular_woffSize,
                     false };
        case EmbeddedTypeface::sairaSemiBold:
            return { VelmoraFonts::SairaSemiCondensedSemiBold_woff, VelmoraFonts::SairaSemiCondensedSemiBold_woffSize,
                     false };
        case EmbeddedTypeface::sairaBold:
            return { VelmoraFonts::SairaSemiCondensedBold_woff, VelmoraFonts::SairaSemiCondensedBold_woffSize, false };
        case EmbeddedTypeface::symbols:
            return { VelmoraFonts::DejaVuSans_ttf_gz, VelmoraFonts::DejaVuSans_ttf_gzSize, true };
    }

    // Reached only for a value outside the enumerators; the null data then reads as an empty file.
    return {};
}

/** The font file itself: packed data unpacked, else the embedded bytes as they are (empty when unreadable). */
juce::MemoryBlock readFontFile (const EmbeddedFontData& font)
{
    if (font.data == nullptr || font.size <= 0)
        return {};

    if (! font.packed)
        return { font.data, (size_t) font.size };

    // The decompressor owns the memory stream (true), which in turn reads the embedded bytes in
    // place without copying them (false).
    juce::GZIPDecompressorInputStream stream (new juce::MemoryInputStream (font.data, (size_t) font.size, false), true,
                                              juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock file;
    stream.readIntoMemoryBlock (file);
    return file;
}

/** The embedded typefaces with what each one draws, loaded once. */
struct EmbeddedLibrary
{
    EmbeddedLibrary()
    {
        for (size_t i = 0; i < numEmbeddedTypefaces; ++i)
        {
            // The typeface keeps its own copy of the file, so the unpacked bytes go when this pass ends.
            const auto file = readEmbeddedFontFile (allEmbeddedTypefaces[i]);
            juce::Typeface::Ptr face;

            if (file.getSize() > 0)
            {
                face = juce::Typeface::createSystemTypefaceFor (file.getData(), file.getSize());
                coverage[i] = GlyphCoverage::fromFontData (file.getData(), file.getSize());
            }

            // A face that could not be read would give nameless fonts; use the platform's sans-serif instead.
            if (face == nullptr || face->getName().isEmpty())
            {
                // The 12.0f only serves to build a font for the lookup; the typeface taken from it
                // has no height of its own.
                face = juce::Font::getDefaultTypefaceForFont (
                    juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
                // The coverage described the embedded file, not the substitute face, so it goes
                // back to unknown and the fallback choice uses its symbol-block rule.
                coverage[i] = {};
            }

            faces[i] = face;
        }
    }

    std::array<juce::Typeface::Ptr, numEmbeddedTypefaces> faces;
    std::array<GlyphCoverage, numEmbeddedTypefaces> coverage;
};

const EmbeddedLibrary& getLibrary()
{
    // Built on the first call; C++ makes other threads wait here until the constructor has
    // finished.
    static const EmbeddedLibrary library;
    return library;
}

} // namespace

// Unpacks the file again on each call. The library's constructor calls this, so it must not go
// through getLibrary, which would re-enter the static's initialisation.
juce::MemoryBlock readEmbeddedFontFile (EmbeddedTypeface which) { return readFontFile (getFontData (which)); }

juce::Typeface::Ptr getEmbeddedTypeface (EmbeddedTypeface which) { return getLibrary().faces[(size_t) which]; }

const GlyphCoverage& getEmbeddedGlyphCoverage (EmbeddedTypeface which) { return getLibrary().coverage[(size_t) which]; }

juce::Typeface::Ptr getJuraMediumTypeface() { return getEmbeddedTypeface (EmbeddedTypeface::juraMedium); }

juce::Typeface::Ptr getSymbolFallbackTypeface() { return getEmbeddedTypeface (EmbeddedTypeface::symbols); }

juce::Font makeEmbeddedFont (EmbeddedTypeface which, float exactHeight)
{
    juce::Font font (getEmbeddedTypeface (which));
    font.setHeight (exactHeight);
    font.setExtraKerningFactor (uiFontKerning);
    return font;
}

juce::Font makeUiFont (float height) { return makeEmbeddedFont (EmbeddedTypeface::juraMedium, height); }

juce::Font makeUiFontSemiBold (float height) { return makeEmbeddedFont (EmbeddedTypeface::juraSemiBold, height); }

juce::Font makeUiFontBold (float height) { return makeEmbeddedFont (EmbeddedTypeface::juraBold, height); }

// A nominal height of 10 gives a font 11.4 high.
juce::Font makeLabelFont (float height)
{
    return makeEmbeddedFont (EmbeddedTypeface::sairaRegular, height * labelFontHeightFactor);
}

juce::Font makeLabelFontSemiBold (float height)
{
    return makeEmbeddedFont (EmbeddedTypeface::sairaSemiBold, height * labelFontHeightFactor);
}

juce::Font makeLabelFontBold (float height)
{
    return makeEmbeddedFont (EmbeddedTypeface::sairaBold, height * labelFontHeightFactor);
}

} // namespace velmora::ui
