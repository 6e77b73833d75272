/*
 * Answers where a lesson goes next by searching the overlay's step list, without changing the
 * current step itself. startingStepOf and nextStep both rest on firstRemainingFrom, which leaves
 * out what isPassedOver accepts. reportAction is the one method that writes: it adds ids to the
 * overlay's done set, and later searches then pass over those steps.
 */
#include "ui/lessons/LessonWalk.h"

#include "ui/lessons/TutorialOverlay.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int LessonWalk::firstStepOfLesson (int lesson) const noexcept
{
    const auto& steps = overlay.steps;

    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].lesson == lesson)
            return (int) i;

    return -1;
}

int LessonWalk::countStepsOfLesson (int lesson) const noexcept
{
    int count = 0;

    for (const auto& step : overlay.steps)
        if (step.lesson == lesson)
            ++count;

    return count;
}

bool LessonWalk::isPassedOver (int stepIndex) const
{
    if (! juce::isPositiveAndBelow (stepIndex, (int) overlay.steps.size()))
        return false;

    const auto& step = overlay.steps[(size_t) stepIndex];

    if (overlay.doneSteps.count (step.id) > 0)
        return true;

    // Asked at each call, since the editor's state can change in between; without a callback no
    // step counts as satisfied.
    return step.autoSkippable && overlay.isStepAlreadySatisfied != nullptr && overlay.isStepAlreadySatisfied (step);
}

int LessonWalk::firstRemainingFrom (int stepIndex, int lesson) const
{
    const int count = (int) overlay.steps.size();

    // Ends at the first step of another lesson, so the steps of a lesson must be adjacent in the
    // list.
    for (int i = juce::jmax (0, stepIndex); i < count && overlay.steps[(size_t) i].lesson == lesson; ++i)
        if (! isPassedOver (i))
            return i;

    return -1;
}

int LessonWalk::previousStep() const noexcept
{
    const int current = overlay.currentStep;

    if (current <= overlay.firstStepOfLesson (overlay.currentLesson))
        return -1;

    for (int i = current - 1; i >= 0; --i)
        if (overlay.steps[(size_t) i].lesson == overlay.currentLesson)
            return i;

    return -1;
}

int LessonWalk::findStepInLesson (const juce::String& id) const noexcept
{
    const auto& steps = overlay.steps;

    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].lesson == overlay.currentLesson && steps[i].id == id)
            return (int) i;

    return -1;
}

int LessonWalk::startingStepOf (int lesson) const
{
    const int first = firstStepOfLesson (lesson);

    if (first < 0)
        return -1;

    const int remaining = firstRemainingFrom (first, lesson);
    // A lesson whose steps are all passed over can still be started again, from its beginning.
    return remaining >= 0 ? remaining : first;
}

int LessonWalk::nextStep() const
{
    const int current = overlay.currentStep;

    // Without this check a current step of -1 would start the search at index 0.
    if (current < 0)
        return -1;

    return firstRemainingFrom (current + 1, overlay.currentLesson);
}

int LessonWalk::reportAction (const juce::String& actionId)
{
    const auto* current = overlay.getCurrentStep();

    if (current == nullptr || overlay.lessonDone || overlay.welcomeMode || overlay.catalogueMode)
        return 0;

    if (current->id == actionId)
        return 1;

    // A later step of the running lesson done ahead of its turn: remembered, so the walk passes over it
    bool marked = false;
    const auto& steps = overlay.steps;

    for (size_t i = (size_t) overlay.currentStep + 1; i < steps.size(); ++i)
    {
        const auto& step = steps[i];

        // insert reports false for an id already in the set, so the same early action reported
        // twice gives 2 and then 0. Automatic steps are left out because isPassedOver checks their
        // goal directly.
        if (step.lesson == overlay.currentLesson && step.id == actionId && ! step.autoSkippable)
            marked = overlay.doneSteps.insert (step.id).second || marked;
    }

    return marked ? 2 : 0;
}

} // namespace velmora::ui
