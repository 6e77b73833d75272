#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One step of a lesson, as TutorialOverlay::buildSteps makes it (see makeLessonStep). The texts are in the
    lesson language with the user's keys already put in, and keep the lesson markup (*emphasis*, [key cap]).
*/
struct LessonStep
{
    juce::String id; ///< never translated: "place", "convert", ... (the action names of notifyTutorialAction)
    juce::String category; ///< the section label above the step ("NOTES", "CURVES", ...), translated
    juce::String title; ///< the instruction line
    juce::String body; ///< the explanatory line; may be empty
    juce::String keyHint; ///< the gesture or key the step asks for ("CTRL+SCROLL", "SHIFT", "DRAG"); may be empty
    int lesson = 0; ///< 0..4
    double demoSeconds = 3.2; ///< one cycle of the step's demonstration
    juce::String altTitle; ///< shown instead of the title while the step's precondition is unmet; mostly empty
    juce::String altBody; ///< shown instead of the body in the same case
    bool autoSkippable = false; ///< passed over when the editor reports that its goal already holds
    bool anchoredToControl = false; ///< points at a control the roll reports by step id (getControlBounds)
    bool isWaysStep = false; ///< offers the three choice cards and shows NEXT instead of SKIP
};

} // namespace velmora::ui
