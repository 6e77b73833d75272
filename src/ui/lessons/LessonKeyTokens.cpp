#include "ui/lessons/LessonKeyTokens.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String translateLessonText (const juce::String& text)
{
    // The lesson languages join here with the lesson overlay's translations.
    return text;
}

juce::String LessonKeyTokens::prepare (const char* text) const
{
    auto result = translateLessonText (juce::String (juce::CharPointer_UTF8 (text != nullptr ? text : "")));

    // "{cmd}+T" first, so that its "{cmd}" is not replaced on its own
    result = result.replace ("{cmd}+T", transformShortcut)
                 .replace ("{alt}", altKey)
                 .replace ("{cmd}", cmdKey)
                 .replace ("{erase}", eraseKey)
                 .replace ("{point}", pointKey)
                 .replace ("{quick}", quickKey);

    if (prepared != nullptr)
        prepared->insert (result);

    return result;
}

juce::String translateUnlessPrepared (const std::set<juce::String>* prepared, const juce::String& text)
{
    if (text.isEmpty() || (prepared != nullptr && prepared->count (text) != 0))
        return text;

    return translateLessonText (text);
}

} // namespace velmora::ui
