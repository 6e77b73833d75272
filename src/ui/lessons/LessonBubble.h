#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class TutorialOverlay;

/** The lesson names in the lesson language ("Basics", "Sound", "Curves & notes", "Vibrato", "DAW & export"). */
juce::String getTranslatedLessonName (int lesson);

/** The step bubble of a running lesson, or the end-of-lesson card when the lesson is done. Lays the card out from
    scratch and writes bubbleBounds, closeButtonBounds, the button rectangles and waysCardBounds of the overlay.
*/
void paintStepBubble (juce::Graphics& g, TutorialOverlay& overlay);

/** The width of a bubble button's label in the bold lesson font at nominal size 11.5, plus 28 s. */
float bubbleButtonWidth (float scale, const juce::String& label);

/** A bubble button: style 0 the secondary and 1 the primary card button, 2 the label alone as a link. */
void drawBubbleButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& label, int style,
                       float scale);

} // namespace velmora::ui
