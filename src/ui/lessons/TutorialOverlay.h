#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/lessons/LessonStep.h"
#include "ui/lessons/LessonStepBuild.h"

#include "model/notes/NoteData.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The lesson overlay, laid out over its parent. Its lesson engine is not built yet (see PlaceholderPanel).

    It knows nothing of the canvas: everything it asks of the roll goes through these function members, which the
    roll fills in when it creates the overlay (RollLessonHooks::install). Every position and rectangle they answer
    is in the coordinate space of the overlay's parent. An empty member answers false, 0, null or an empty
    rectangle. Message thread only.
*/
class TutorialOverlay : public PlaceholderPanel
{
public:
    // Geometry of the canvas
    std::function<float (double beat)> beatToX;
    std::function<float (double pitch)> pitchToY; ///< the middle of the pitch's row
    std::function<float()> rowHeight;
    std::function<double (float x)> xToBeat;
    std::function<double (float y)> yToPitch;
    std::function<juce::Rectangle<float>()> canvasBounds;
    std::function<double()> focusPitch;
    std::function<double()> centreBeat;

    // The notes and points a step talks about (pointers into the store's live notes, read at once)
    std::function<const NoteData*()> newestNote;
    std::function<const NoteData*()> focusNote;
    std::function<bool()> hasSelectedPoints;

    // Rectangles of named controls and named conditions
    std::function<juce::Rectangle<float>()> lfoDepthHandleBounds;
    std::function<juce::Rectangle<float>()> lfoDialogPartBounds;
    std::function<juce::Rectangle<float>()> dialogBounds;
    std::function<juce::Rectangle<float> (const juce::String& name)> anchorBounds;
    std::function<bool (const juce::String& name)> isEditorConditionMet;
    std::function<bool (const juce::String& name)> isRollConditionMet;
    std::function<bool (const juce::String& name)> isAnchorAvailable;
    std::function<bool()> isCanvasBusy;
    std::function<bool()> isSoundPageReady;

    // Actions
    std::function<void()> markTutorialSeen;
    std::function<void (int lesson)> markLessonDone;
    std::function<int()> getLessonsDone;
    std::function<void()> openQuickGuide;
    std::function<bool()> isLightTheme;
    std::function<void (bool light)> setLightTheme;
    std::function<int()> getUiScalePercent;
    std::function<void (int percent)> setUiScalePercent;

    // Lesson steps
    std::function<bool (const juce::String& stepId)> isStepAvailable; ///< false: the step leaves the table
    std::function<LessonKeyNames()> getLessonKeyNames; ///< the user's keys that the step texts name

    /** Rebuilds steps for the current key names and lesson language (LessonSteps.cpp). */
    void buildSteps();

    std::vector<LessonStep> steps;
};

} // namespace velmora::ui
