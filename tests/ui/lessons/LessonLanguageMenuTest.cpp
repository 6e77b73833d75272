#include <ui/lessons/LessonLanguageMenu.h>
#include <ui/lessons/LessonLanguages.h>

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** The outline one character gets in a font, as path text (empty when it draws nothing). */
juce::String outlineOf (const juce::Font& font, juce::juce_wchar character)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, juce::String::charToString (character), 0.0f, 0.0f);
    juce::Path path;

    if (glyphs.getNumGlyphs() > 0)
        glyphs.getGlyph (0).createPath (path);

    return path.toString();
}

/** The characters of a text that a font draws as nothing or as its missing-glyph box (the shape it gives a
    private-use character no font maps), spaces left out.
*/
juce::String boxedCharacters (const juce::Font& font, const juce::String& text)
{
    const auto missing = outlineOf (font, 0x10fffd);
    juce::String boxed;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! juce::CharacterFunctions::isWhitespace (c))
            if (const auto outline = outlineOf (font, c); outline.isEmpty() || outline == missing)
                boxed += juce::String::charToString (c);

    return boxed;
}

/** The language menu's items with their own components. */
std::vector<std::pair<juce::PopupMenu::Item, LessonLanguageMenuItem*>> languageItemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::pair<juce::PopupMenu::Item, LessonLanguageMenuItem*>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); ! item.isSectionHeader)
            items.emplace_back (item, dynamic_cast<LessonLanguageMenuItem*> (item.customComponent.get()));

    return items;
}

bool drawsInScriptOfItsOwn (const juce::String& code)
{
    return code == "zh" || code == "zh-Hant" || code == "ja" || code == "ko" || code == "th";
}
} // namespace

// Every name of the menu in the font its item draws it with: no letter is the missing-glyph box. The menu's stock
// font (the UI font) has boxes for the Chinese, Japanese, Korean and Thai names, which is what the items avoid.
TEST (LessonLanguageMenu, EveryLanguageNameDrawsInATypefaceThatHasItsLetters)
{
    const auto& languages = getLessonLanguages();
    const auto items = languageItemsOf (makeLessonLanguageMenu (getLessonLanguageIndex ("ja")));
    ASSERT_EQ (items.size(), languages.size());
    const auto stockFont = juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& [item, component] = items[i];
        const auto& language = languages[i];
        EXPECT_EQ (item.itemID, (int) i + 1);
        EXPECT_EQ (item.text, language.nativeName) << "the item's own text names it for the control channel";
        EXPECT_EQ (item.isTicked, language.code == "ja");
        ASSERT_NE (component, nullptr) << language.code;
        EXPECT_EQ (component->getLanguageName(), language.nativeName);

        EXPECT_EQ (boxedCharacters (component->getNameFont(), language.nativeName), "")
            << language.code << " in " << component->getNameFont().getTypefacePtr()->getName();

        if (drawsInScriptOfItsOwn (language.code))
            EXPECT_EQ (boxedCharacters (stockFont, language.nativeName), language.nativeName)
                << language.code << ": the UI font has none of its letters";
    }
}

// Painted, an item is the stock item of its look-and-feel with its name drawn on it, and for a name in a script of its
// own not what the stock item draws for that name (its boxes).
TEST (LessonLanguageMenu, ItemsPaintTheirNamesInTheirOwnTypefaces)
{
    const auto& languages = getLessonLanguages();
    const auto items = languageItemsOf (makeLessonLanguageMenu (0));
    ASSERT_EQ (items.size(), languages.size());
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto* component = items[i].second;
        ASSERT_NE (component, nullptr);
        const auto& name = languages[i].nativeName;

        int w = 0, h = 0;
        component->getIdealSize (w, h);
        EXPECT_GE (w, juce::roundToInt (component->getNameFont().getStringWidthFloat (name)) + h * 2) << name;
        component->setSize (w, h);
        const auto painted = testsupport::paintComponent (*component);

        juce::Image stock (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (stock);
            lf.drawPopupMenuItem (g, { w, h }, false, true, false, i == 0, false, name, {}, nullptr, nullptr);
        }

        juce::Image blank (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (blank);
            lf.drawPopupMenuItem (g, { w, h }, false, true, false, i == 0, false, {}, {}, nullptr, nullptr);
        }

        EXPECT_GT (testsupport::differingPixels (painted, blank, 40), 20) << name << ": the name is drawn";

        if (drawsInScriptOfItsOwn (languages[i].code))
            EXPECT_GT (testsupport::differingPixels (painted, stock, 40), 20) << name;
    }
}
