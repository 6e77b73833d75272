/*
 * Builds the popup menu that offers the lesson languages. makeLessonLanguageMenu walks the
 * language table and gives each entry a custom component that measures and paints the language's
 * name in a typeface able to show it. The component borrows the look-and-feel's own item drawing
 * for highlight and tick, then sets its text over that. Table index, item id and component must
 * agree, since the chosen id is later turned back into an index.
 */
#include "ui/lessons/LessonLanguageMenu.h"

#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonLanguages.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Passing true to the base class makes a click on the component choose the item, as with a stock
// one.
LessonLanguageMenuItem::LessonLanguageMenuItem (int index, bool isTicked)
    : juce::PopupMenu::CustomComponent (true)
    , languageIndex (index)
    , ticked (isTicked)
{
    jassert (index >= 0 && index < (int) getLessonLanguages().size());
}

const juce::String& LessonLanguageMenuItem::getLanguageName() const
{
    return getLessonLanguages()[(size_t) languageIndex].nativeName;
}

juce::Font LessonLanguageMenuItem::getNameFont() const
{
    return makeLessonFontIn (languageIndex, 0, getLookAndFeel().getPopupMenuFont().getHeight());
}

void LessonLanguageMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // The stock item's height for the menu font; its width holds the name in its own font and the tick's room
    getLookAndFeel().getIdealPopupMenuItemSize ("M", false, -1, idealWidth, idealHeight);
    // Needs idealHeight from the call above and replaces the width measured for "M": a name 60
    // wide at item height 20 asks for 100.
    idealWidth = juce::roundToInt (getNameFont().getStringWidthFloat (getLanguageName())) + idealHeight * 2;
}

void LessonLanguageMenuItem::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto area = getLocalBounds();
    const bool highlighted = isItemHighlighted();

    // The stock item without its text: the highlight and the tick
    lf.drawPopupMenuItem (g, area, false, true, highlighted, ticked, false, {}, {}, nullptr, nullptr);

    // The text where the stock item puts its own
    auto r = area.reduced (1);
    // In an item of 200 x 28, reduced (1) leaves 198 x 26, this takes 5 off each side, the font
    // limit is 26 / 1.3 = 20, and the text runs from x = 26 to x = 191.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    r.removeFromLeft (juce::roundToInt (maxFontHeight));
    r.removeFromRight (3);

    auto font = getNameFont();

    if (font.getHeight() > maxFontHeight)
        font = font.withHeight (maxFontHeight);

    g.setColour (findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));
    g.setFont (font);
    // One line at a horizontal scale of 1.0: a name that is too long is cut short, not squeezed.
    g.drawFittedText (getLanguageName(), r, juce::Justification::centredLeft, 1, 1.0f);
}

juce::PopupMenu makeLessonLanguageMenu (int currentIndex)
{
    const auto& languages = getLessonLanguages();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Lessons language (lessons only)");

    for (size_t i = 0; i < languages.size(); ++i)
    {
        juce::PopupMenu::Item item (languages[i].nativeName);
        // A popup menu reports 0 when it is dismissed, so ids start at 1;
        // applyLessonLanguageChoice subtracts the 1 again.
        item.itemID = (int) i + 1;
        item.isTicked = (int) i == currentIndex;
        // The item holds the component by reference count, so nothing here deletes it.
        item.customComponent = new LessonLanguageMenuItem ((int) i, item.isTicked);
        menu.addItem (std::move (item));
    }

    return menu;
}

} // namespace velmora::ui
