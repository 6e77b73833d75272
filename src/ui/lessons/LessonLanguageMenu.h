#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One item of the lessons-language menu: a language's own name (LessonLanguage::nativeName) drawn in that
    language's lesson typeface, so that Chinese, Japanese, Korean and Thai names, which the program's UI font has
    no letters for, show as themselves. The item sits and colours itself as a stock menu item of the menu's
    look-and-feel does, with the tick of the current language; the menu's own text of the item (for the
    accessibility title and the item's id) is set by makeLessonLanguageMenu.
*/
class LessonLanguageMenuItem final : public juce::PopupMenu::CustomComponent
{
public:
    /** The item for the language at that index of getLessonLanguages, ticked or not. */
    LessonLanguageMenuItem (int languageIndex, bool ticked);

    /** The font the name is drawn in: the language's lesson font (makeLessonFontIn) at the height of the menu
        font of the item's look-and-feel.
    */
    juce::Font getNameFont() const;

    /** The language's own name. */
    const juce::String& getLanguageName() const;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

private:
    const int languageIndex;
    const bool ticked;

    JUCE_DECLARE_NON_COPYABLE (LessonLanguageMenuItem)
};

/** The lessons-language menu: the section heading "Lessons language (lessons only)", then one
    LessonLanguageMenuItem per language of getLessonLanguages with the item id index + 1 and the name as the
    item's text, ticked for the language at currentIndex.
*/
juce::PopupMenu makeLessonLanguageMenu (int currentIndex);

} // namespace velmora::ui
