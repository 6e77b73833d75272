#pragma once

#include "ui/lessons/LessonStep.h"

#include <juce_core/juce_core.h>

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The names of the user's own keys that the lesson texts put where they say "{cmd}+T", "{alt}", "{cmd}",
    "{erase}", "{point}", "{quick}" or "{key}", each upper-cased, so that a lesson never asks for a key that was
    remapped. The roll makes them from its key map (lessonKeyNamesFor in RollLessonHooks.h) and hands them to the
    overlay through TutorialOverlay::getLessonKeyNames. A command without a key has an empty name.
*/
struct LessonKeyNames
{
    juce::String alt { "ALT" }; ///< "{alt}"
    juce::String cmd { "CTRL" }; ///< "{cmd}"
    juce::String erase; ///< "{erase}": the key of Hold to Erase ("X")
    juce::String point; ///< "{point}": the key of the Pitch Point tool ("P")
    juce::String quick; ///< "{quick}": the key of Quick LFO ("L")
    juce::String highlightSelect { "CTRL" }; ///< the modifier of Highlight Select: CTRL, ALT or SHIFT
    juce::String freeTransform; ///< "{cmd}+T": the shortcut of Free Transform ("CTRL+T")
};

/**
    One build of the lesson steps: the key names it puts in and the texts it has resolved, which are in the
    lesson language already and so are never looked up a second time. Message thread only.
*/
struct LessonStepBuild
{
    LessonKeyNames keys;
    std::set<juce::String> resolvedTexts;
};

/** translateLesson of the text, then "{cmd}+T", "{alt}", "{cmd}", "{erase}", "{point}" and "{quick}" replaced in
    this order (every occurrence) by the build's key names; the result joins the build's resolved texts.
*/
juce::String resolveLessonText (LessonStepBuild& build, const juce::String& text);

/** The text unchanged when it is empty or one of the build's resolved texts, else translateLesson of it. */
juce::String translateUnlessResolved (const LessonStepBuild& build, const juce::String& text);

/** A step with id, keyHint, lesson and demoSeconds as given, the category translated, title and body through
    translateUnlessResolved, no alternate texts and every flag false.
*/
LessonStep makeLessonStep (const LessonStepBuild& build, const juce::String& id, const juce::String& category,
                           const juce::String& title, const juce::String& body, const juce::String& keyHint, int lesson,
                           double demoSeconds);

} // namespace velmora::ui
