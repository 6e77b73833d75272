/*
 * Builds a step from constructor arguments: the chapter goes through translateLessonText
 * unconditionally, the instruction and explanation go through translateUnlessPrepared with the
 * tokens' prepared texts, and the id, badge, kind and seconds are stored as given.
 */
#include "ui/lessons/LessonStep.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LessonStep::LessonStep (const LessonKeyTokens& tokens, const juce::String& stepId, const juce::String& stepChapter,
                        const juce::String& stepInstruction, const juce::String& stepExplanation,
                        const juce::String& badge, int stepKind, double stepSeconds)
    : id (stepId)
    , chapter (translateLessonText (stepChapter))
    , instruction (translateUnlessPrepared (tokens.prepared, stepInstruction))
    , explanation (translateUnlessPrepared (tokens.prepared, stepExplanation))
    , keyBadge (badge)
    , kind (stepKind)
    , seconds (stepSeconds)
{
}

LessonStep::~LessonStep() = default;

} // namespace velmora::ui
