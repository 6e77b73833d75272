#pragma once

#include "ui/lessons/LessonKeyTokens.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One step of a lesson, as the lesson overlay's list makes it: its texts in the lesson language (texts with key
    tokens are prepared by LessonKeyTokens::prepare first), a key badge, the step's kind and duration, and the
    state the overlay keeps while the step runs. The texts keep the overlay's marks (*emphasis*, [key]).
*/
struct LessonStep
{
    /** Copies the id, translates the chapter, translates the instruction and explanation unless the tokens'
        build prepared them, and stores the key badge, kind and seconds unchanged; the running state starts empty.
    */
    LessonStep (const LessonKeyTokens& tokens, const juce::String& id, const juce::String& chapter,
                const juce::String& instruction, const juce::String& explanation, const juce::String& keyBadge,
                int kind, double seconds = 3.2);
    ~LessonStep();

    juce::String id; ///< never translated: "place", "lift", "bend", ...
    juce::String chapter; ///< the chapter heading: "NOTES", "CURVES", ...
    juce::String instruction; ///< what to do
    juce::String explanation; ///< why, or what else
    juce::String keyBadge; ///< a key name shown with the step, or empty
    int kind = 0; ///< set by the lesson list (0, 1 or 2)
    double seconds = 3.2; ///< how long the overlay gives the step

    // What the overlay keeps while the step runs
    juce::String shownText, shownHint;
    bool started = false, satisfied = false;
};

} // namespace velmora::ui
