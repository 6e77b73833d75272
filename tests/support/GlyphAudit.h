#pragma once

#include <ui/widgets/Fonts.h>
#include <ui/widgets/FontsGlyphCoverage.h>
#include <ui/widgets/SafeFontLookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

using namespace velmora::ui;

/*  Finds the characters a paint draws as the missing-glyph box.

    The framework draws a character its font lacks as the font's empty box and never looks in another font, so
    the only way to see a box in a test is to know, for each glyph painted, whether its typeface has it. A
    GlyphRecorder is a software renderer that keeps every glyph with the typeface it was drawn in; the embedded
    typefaces' character maps (GlyphCoverage) then tell which of them are boxes. On this platform a typeface made
    from font data numbers its glyphs by their characters, which FontsTest checks.
*/
namespace testsupport
{
/** One glyph as a paint drew it. */
struct DrawnGlyph
{
    juce::juce_wchar character = 0;
    juce::Typeface::Ptr typeface;
};

/** A software renderer that keeps every glyph it draws with its typeface, so that a test can ask which texts a
    paint wrote and in which fonts.
*/
class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image)
        : juce::LowLevelGraphicsSoftwareRenderer (image)
    {
    }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ (juce::juce_wchar) glyph, getFont().getTypefacePtr() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    const std::vector<DrawnGlyph>& getGlyphs() const noexcept { return glyphs; }

    /** Whether the glyphs of the text (its spaces are never drawn) were drawn one after another in one face. */
    bool wrote (const juce::String& text) const
    {
        for (size_t start = 0; start < glyphs.size(); ++start)
        {
            const auto& face = glyphs[start].typeface;

            if (face == nullptr)
                continue;

            std::vector<int> wanted;

            for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
            {
                juce::Array<int> numbers;
                juce::Array<float> offsets;
                face->getGlyphPositions (word, numbers, offsets);
                wanted.insert (wanted.end(), numbers.begin(), numbers.end());
            }

            if (wanted.empty() || start + wanted.size() > glyphs.size())
                continue;

            bool all = true;

            for (size_t i = 0; i < wanted.size() && all; ++i)
                all = (int) glyphs[start + i].character == wanted[i] && glyphs[start + i].typeface == face;

            if (all)
                return true;
        }

        return false;
    }

private:
    std::vector<DrawnGlyph> glyphs;
};

/** The character map of an embedded typeface; null for any other typeface, whose coverage is unknown. */
inline const GlyphCoverage* findEmbeddedCoverage (const juce::Typeface::Ptr& typeface)
{
    for (auto which : allEmbeddedTypefaces)
        if (typeface == getEmbeddedTypeface (which))
            return &getEmbeddedGlyphCoverage (which);

    return nullptr;
}

/** The glyphs of the list that show as boxes: their typeface is not one of the embedded ones or its character
    map lacks them. Each character and typeface once, as "U+1F3AF in Jura".
*/
inline juce::StringArray missingGlyphsOf (const std::vector<DrawnGlyph>& glyphs)
{
    juce::StringArray missing;

    for (const auto& glyph : glyphs)
    {
        const auto* coverage = findEmbeddedCoverage (glyph.typeface);

        if (coverage != nullptr && coverage->contains (glyph.character))
            continue;

        const auto face = glyph.typeface != nullptr ? glyph.typeface->getName() : juce::String ("no typeface");
        missing.addIfNotAlreadyThere ("U+" + juce::String::toHexString ((int) glyph.character).toUpperCase() + " '"
                                      + juce::String::charToString (glyph.character) + "' in " + face
                                      + (coverage == nullptr ? " (not embedded)" : ""));
    }

    return missing;
}

/** While it exists, the program's look-and-feel is the framework's default (as an editor makes it), so that fonts
    asked for by name resolve to the embedded typefaces.
*/
struct ScopedProgramLookAndFeel
{
    ScopedProgramLookAndFeel() { SafeFontLookAndFeel::makeDefault(); }

    ~ScopedProgramLookAndFeel()
    {
        if (&previous != &SafeFontLookAndFeel::getInstance())
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&previous);
            juce::Typeface::clearTypefaceCache();
        }
    }

    juce::LookAndFeel& previous = juce::LookAndFeel::getDefaultLookAndFeel();
};

/** Paints into an image of the size through a recorder, with the program's look-and-feel as the default, and
    returns what missingGlyphsOf finds in it (text outside the image is not drawn, so not looked at).
*/
inline juce::StringArray findMissingGlyphs (const std::function<void (juce::Graphics&)>& paint,
                                            juce::Point<int> size = { 800, 600 })
{
    const ScopedProgramLookAndFeel lookAndFeel;
    const juce::Image image (juce::Image::ARGB, std::max (1, size.x), std::max (1, size.y), true);
    GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        paint (g);
    }

    return missingGlyphsOf (recorder.getGlyphs());
}

/** A component and its children. */
inline juce::StringArray findMissingGlyphs (juce::Component& component)
{
    return findMissingGlyphs ([&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); },
                              { component.getWidth(), component.getHeight() });
}

/** The size of the rows paintMenuEntries draws each entry in. */
constexpr int menuRowWidth = 400, menuRowHeight = 24;

/** Draws every entry of a menu and of its submenus the way the pop-up menu window draws them, with the
    look-and-feel given: items, separators and section headers, one row each, all in the same place.
*/
inline void paintMenuEntries (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu& menu)
{
    const juce::Rectangle<int> row (0, 0, menuRowWidth, menuRowHeight);

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
        {
            lookAndFeel.drawPopupMenuSectionHeader (g, row, item.text);
            continue;
        }

        lookAndFeel.drawPopupMenuItem (g, row, item.isSeparator, item.isEnabled, false, item.isTicked,
                                       item.subMenu != nullptr, item.text, item.shortcutKeyDescription,
                                       item.image.get(), item.colour.isTransparent() ? nullptr : &item.colour);
    }
}

/** The boxes a menu's entries show with the program's look-and-feel. */
inline juce::StringArray findMissingGlyphs (const juce::PopupMenu& menu)
{
    return findMissingGlyphs ([&menu] (juce::Graphics& g)
                              { paintMenuEntries (g, SafeFontLookAndFeel::getInstance(), menu); },
                              { menuRowWidth, menuRowHeight });
}
} // namespace testsupport
