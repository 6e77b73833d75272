/*
 * Turns English lesson texts into the texts of a finished step. A text with key placeholders goes
 * through resolveLessonText first, which records its result, so that makeLessonStep, called later
 * with the same build, does not look that result up again.
 */
#include "ui/lessons/LessonStepBuild.h"

#include "ui/lessons/LessonLanguages.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String resolveLessonText (LessonStepBuild& build, const juce::String& text)
{
    // The lookup is made with the placeholders still in the text, so it does not depend on the
    // user's keys.
    const auto& keys = build.keys;

    // "{cmd}+T" first, so that its "{cmd}" is not replaced on its own
    auto result = translateLesson (text)
                      .replace ("{cmd}+T", keys.freeTransform)
                      .replace ("{alt}", keys.alt)
                      .replace ("{cmd}", keys.cmd)
                      .replace ("{erase}", keys.erase)
                      .replace ("{point}", keys.point)
                      .replace ("{quick}", keys.quick);

    // makeLessonStep knows a finished text only by its exact content, so a caller must pass this
    // string on unchanged.
    build.resolvedTexts.insert (result);
    return result;
}

juce::String translateUnlessResolved (const LessonStepBuild& build, const juce::String& text)
{
    if (text.isEmpty() || build.resolvedTexts.count (text) != 0)
        return text;

    return translateLesson (text);
}

LessonStep makeLessonStep (const LessonStepBuild& build, const juce::String& id, const juce::String& category,
                           const juce::String& title, const juce::String& body, const juce::String& keyHint, int lesson,
                           double demoSeconds)
{
    LessonStep step;
    step.id = id;
    step.category = translateLesson (category);
    step.title = translateUnlessResolved (build, title);
    step.body = translateUnlessResolved (build, body);
    step.keyHint = keyHint;
    step.lesson = lesson;
    step.demoSeconds = demoSeconds;
    return step;
}

} // namespace velmora::ui
