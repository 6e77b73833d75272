#include "ui/widgets/Fonts.h"

#include "ui/widgets/FontsGlyphCoverage.h"

#include <VelmoraFonts.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr size_t numEmbeddedTypefaces = std::size (allEmbeddedTypefaces);

std::pair<const char*, int> getFontData (EmbeddedTypeface which) noexcept
{
    switch (which)
    {
        case EmbeddedTypeface::juraMedium:
            return { VelmoraFonts::JuraMedium_otf, VelmoraFonts::JuraMedium_otfSize };
        case EmbeddedTypeface::juraSemiBold:
            return { VelmoraFonts::JuraSemiBold_otf, VelmoraFonts::JuraSemiBold_otfSize };
        case EmbeddedTypeface::juraBold:
            return { VelmoraFonts::JuraBold_otf, VelmoraFonts::JuraBold_otfSize };
        case EmbeddedTypeface::sairaRegular:
            return { VelmoraFonts::SairaSemiCondensedRegular_woff, VelmoraFonts::SairaSemiCondensedRegular_woffSize };
        case EmbeddedTypeface::sairaSemiBold:
            return { VelmoraFonts::SairaSemiCondensedSemiBold_woff, VelmoraFonts::SairaSemiCondensedSemiBold_woffSize };
        case EmbeddedTypeface::sairaBold:
            return { VelmoraFonts::SairaSemiCondensedBold_woff, VelmoraFonts::SairaSemiCondensedBold_woffSize };
        case EmbeddedTypeface::symbols:
            return { VelmoraFonts::DejaVuSans_ttf, VelmoraFonts::DejaVuSans_ttfSize };
    }

    return { nullptr, 0 };
}

/** The embedded typefaces with what each one draws, loaded once. */
struct EmbeddedLibrary
{
    EmbeddedLibrary()
    {
        for (size_t i = 0; i < numEmbeddedTypefaces; ++i)
        {
            const auto [data, size] = getFontData (allEmbeddedTypefaces[i]);
            juce::Typeface::Ptr face;

            if (data != nullptr && size > 0)
            {
                face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
                coverage[i] = GlyphCoverage::fromFontData (data, (size_t) size);
            }

            // A face that could not be read would give nameless fonts; use the platform's sans-serif instead.
            if (face == nullptr || face->getName().isEmpty())
            {
                face = juce::Font::getDefaultTypefaceForFont (
                    juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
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
    static const EmbeddedLibrary library;
    return library;
}

} // namespace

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
