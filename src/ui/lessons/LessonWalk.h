#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class TutorialOverlay;

/**
    The step walk of a running lesson: which step comes next, which steps are passed over (done ahead of their turn,
    or automatic steps whose goal already holds), what a reported action does, and where a lesson starts. It keeps
    no state of its own: the current step, the lesson and the set of steps done ahead live in the overlay, which
    owns the walk. Message thread only.
*/
class LessonWalk
{
public:
    explicit LessonWalk (TutorialOverlay& overlayToWalk) noexcept
        : overlay (overlayToWalk)
    {
    }

    /** The index of the first step of a lesson, -1 when it has none. */
    int firstStepOfLesson (int lesson) const noexcept;

    /** The number of steps of a lesson. */
    int countStepsOfLesson (int lesson) const noexcept;

    /** True when the walk passes over the step: its id is in the done set, or it is automatic and its goal holds. */
    bool isPassedOver (int stepIndex) const;

    /** The first step at or after an index that belongs to the lesson and is not passed over, -1 when none. */
    int firstRemainingFrom (int stepIndex, int lesson) const;

    /** The nearest earlier step of the current step's lesson, -1 on the lesson's first step. */
    int previousStep() const noexcept;

    /** The first step with that id in the current lesson, -1 when none. */
    int findStepInLesson (const juce::String& id) const noexcept;

    /** Where lesson n starts: its first step that is not passed over, or its first step when all are. */
    int startingStepOf (int lesson) const;

    /** The step to go to after the current one, or -1 when the lesson is complete. */
    int nextStep() const;

    /** A reported action: 1 when it names the current step (the caller advances), 0 when it changed nothing, 2 when
        it marked later steps of the lesson as done ahead of their turn.
    */
    int reportAction (const juce::String& actionId);

private:
    TutorialOverlay& overlay;

    JUCE_DECLARE_NON_COPYABLE (LessonWalk)
};

} // namespace velmora::ui
