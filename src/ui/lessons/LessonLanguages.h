#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One lesson text and its translation, both UTF-8. */
struct LessonTextPair
{
    const char* english = nullptr; ///< the lookup key, exactly as the program writes it (markup, placeholders)
    const char* translated = nullptr; ///< null or empty: no translation
};

/** The number of texts every translation table holds. */
constexpr int lessonTextCount = 151;

/**
    One language the lessons can be read in. Only the lesson cards, bubbles and steps follow it; the rest of the
    program stays in English.
*/
struct LessonLanguage
{
    juce::String code; ///< "en", "zh", "zh-Hant", "ja", ... as "tutorialLanguage" stores it
    juce::String nativeName; ///< the name in its own script, for the language menu
    juce::String shortLabel; ///< the text of the language button
    const LessonTextPair* translations = nullptr; ///< null for English
    int translationCount = 0; ///< lessonTextCount, or 0 for English
    juce::String macFonts; ///< typeface families separated by '|', "@appbody", or empty for the normal fonts
    juce::String windowsFonts;
    juce::String linuxFonts;
};

/** The eleven lesson languages, English first; the language menu's item ids are these indices + 1. Made on first
    use (thread-safe), kept for the process.
*/
const std::vector<LessonLanguage>& getLessonLanguages();

/** The index of the language whose code equals the setting "tutorialLanguage" (exact, case-sensitive); 0 (English)
    when the setting is empty or names no language.
*/
int getLessonLanguageIndex();

/** The index of the language with exactly this code; 0 (English) for any other. */
int getLessonLanguageIndex (const juce::String& code);

/** The text in the current lesson language, or the text itself when that is English, the text is empty or the
    language has no translation of it. The key is the exact English text, placeholders unresolved: translate
    first, put the placeholders' values in afterwards. One hash lookup; a language's map is built at its first
    lookup (thread-safe) and kept.
*/
juce::String translateLesson (const juce::String& text);

/** translateLesson of the text in the language at that index of getLessonLanguages (English for any other). */
juce::String translateLessonIn (int languageIndex, const juce::String& text);

/** translateLesson, then every occurrence of each (from, to) replaced in order (case-sensitive). */
juce::String translateLessonWith (const juce::String& text,
                                  const std::vector<std::pair<juce::String, juce::String>>& pairs);

/** The text upper-cased character by character: the C library's wide-character upper-casing, and for the letters
    it leaves alone in Latin-1, Latin Extended-A, the Vietnamese vowels with horn and Latin Extended Additional, and
    Cyrillic, their capitals.
*/
juce::String upperCaseText (const juce::String& text);

/** The lesson-language menu's result: an item id below 1 or past the table chooses nothing (false); else the
    language at id - 1 is stored in "tutorialLanguage" and the settings saved when it differs from the stored one,
    and true comes back (the caller then rebuilds steps that exist and repaints).
*/
bool applyLessonLanguageChoice (int itemId);

} // namespace velmora::ui
