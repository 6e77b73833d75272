#pragma once

#include <app/Fonts.h>
#include <app/FontsGlyphCoverage.h>
#include <app/SafeFontLookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/*  Finds the characters a paint draws as the missing-glyph box.

    The framework draws a character its font lacks as the font's empty box and never looks in another font, so
    the only way to see a box in a test is to know, for each glyph painted, whether its typeface has it. A
    GlyphRecorder is a graphics context that draws nothing and keeps every glyph with the typeface it was drawn
    in; the embedded typefaces' character maps (GlyphCoverage) then tell which of them are boxes. On this
    platform a typeface made from font data numbers its glyphs by their characters, which FontsTest checks.
*/
namespace testsupport
{
/** One glyph as a paint drew it. */
struct DrawnGlyph
{
    juce::juce_wchar character = 0;
    juce::Typeface::Ptr typeface;
};

/** A graphics context that records the glyphs drawn into it and draws nothing else. Its clip never shrinks, so
    every text of a paint reaches it.
*/
class GlyphRecorder final : public juce::LowLevelGraphicsContext
{
public:
    explicit GlyphRecorder (juce::Rectangle<int> area = { 0, 0, 1 << 16, 1 << 16 })
        : clip (area)
    {
    }

    const std::vector<DrawnGlyph>& getGlyphs() const noexcept { return glyphs; }

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override {}
    void addTransform (const juce::AffineTransform&) override {}
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return clip; }
    bool isClipEmpty() const override { return false; }
    void saveState() override { fonts.push_back (font); }

    void restoreState() override
    {
        if (! fonts.empty())
        {
            font = fonts.back();
            fonts.pop_back();
        }
    }

    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }
    void setFill (const juce::FillType&) override {}
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine (const juce::Line<float>&) override {}
    void setFont (const juce::Font& newFont) override { font = newFont; }
    const juce::Font& getFont() override { return font; }

    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override
    {
        glyphs.push_back ({ (juce::juce_wchar) glyphNumber, font.getTypefacePtr() });
    }

private:
    juce::Rectangle<int> clip;
    juce::Font font;
    std::vector<juce::Font> fonts;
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

/** Paints through a recorder, with the program's look-and-feel as the default, and returns what missingGlyphsOf
    finds in it.
*/
inline juce::StringArray findMissingGlyphs (const std::function<void (juce::Graphics&)>& paint)
{
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    SafeFontLookAndFeel::makeDefault();

    GlyphRecorder recorder;
    {
        juce::Graphics g (recorder);
        paint (g);
    }

    if (&previous != &SafeFontLookAndFeel::getInstance())
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&previous);
        juce::Typeface::clearTypefaceCache();
    }

    return missingGlyphsOf (recorder.getGlyphs());
}

/** A component and its children. */
inline juce::StringArray findMissingGlyphs (juce::Component& component)
{
    return findMissingGlyphs ([&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

/** Draws every entry of a menu and of its submenus the way the pop-up menu window draws them, with the
    look-and-feel given: items, separators and section headers, one row each.
*/
inline void paintMenuEntries (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu& menu)
{
    const juce::Rectangle<int> row (0, 0, 400, 24);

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
                              { paintMenuEntries (g, SafeFontLookAndFeel::getInstance(), menu); });
}
} // namespace testsupport
