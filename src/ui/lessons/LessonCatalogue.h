#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class TutorialOverlay;

/**
    The lesson list the overlay shows in catalogue mode: a LEARN header with the language button and a close cross,
    the title "Lessons", one row per lesson (name, "{n} STEPS", blurb, a tick once the lesson is finished) and a
    Quick Start row at the bottom. Painting records the rectangles the overlay's mouse handling tests:
    bubbleBounds (the card), closeButtonBounds, languageButtonBounds, lessonRowBounds (one per lesson) and
    secondaryButtonBounds (the Quick Start row). hoveredLessonRow (a row, 99 for Quick Start) is highlighted.
    Message thread only.
*/
struct LessonCatalogue
{
    /** Draws the card and records its rectangles; 344 x 351 lesson units for five lessons. */
    static void paintLessonCatalogue (TutorialOverlay& overlay, juce::Graphics& g);

    /** The card's height in pixels for a number of lessons at the scale s. */
    static float getCardHeight (int lessonCount, float s) noexcept;

    /** The blurb of a lesson (index clamped to 0..4), in English. */
    static juce::String getLessonBlurb (int lesson);

    /** The step count line of a lesson: translated "{n} STEP" for one step, else "{n} STEPS", {n} filled in. */
    static juce::String getStepCountText (int stepCount);
};

} // namespace velmora::ui
