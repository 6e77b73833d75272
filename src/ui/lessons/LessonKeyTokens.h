#pragma once

#include <juce_core/juce_core.h>

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A lesson text in the current lesson language. The lessons speak English only until their translations exist:
    the text comes back unchanged.
*/
juce::String translateLessonText (const juce::String& text);

/**
    The names of the user's own keys that one build of the lesson list puts where a lesson text says "{cmd}+T",
    "{alt}", "{cmd}", "{erase}", "{point}" or "{quick}", so a lesson never asks for a key that was remapped; and
    the texts already prepared (translated, tokens replaced) during that build.

    The lesson overlay fills it with the roll's key texts (lessonKeyTokensFor in RollLessonHooks.h). Message thread
    only.
*/
struct LessonKeyTokens
{
    juce::String transformShortcut; ///< "{cmd}+T": the shortcut of Free Transform, upper-cased (CTRL+T)
    juce::String altKey; ///< "{alt}": ALT
    juce::String cmdKey; ///< "{cmd}": CTRL
    juce::String eraseKey; ///< "{erase}": the key of Hold to Erase, upper-cased (X)
    juce::String pointKey; ///< "{point}": the key of the Pitch Point tool, upper-cased (P)
    juce::String quickKey; ///< "{quick}": the key of Quick LFO, upper-cased (L)
    std::set<juce::String>* prepared = nullptr; ///< the texts prepared during this build (not owned; may be null)

    /** Translates a text, replaces every token (left to right, all occurrences, "{cmd}+T" before "{cmd}") and
        remembers the result as prepared.
    */
    juce::String prepare (const char* text) const;
};

/** A step text in the lesson language: empty text and prepared text come back unchanged, anything else is
    translated (a prepared text is in the lesson language already).
*/
juce::String translateUnlessPrepared (const std::set<juce::String>* prepared, const juce::String& text);

} // namespace velmora::ui
