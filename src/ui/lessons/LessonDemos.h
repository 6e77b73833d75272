#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class TutorialOverlay;
struct LessonStep;

/** The ghost pointer's look in a demonstration frame. */
enum class PointerKind : int
{
    arrow = 0,
    pencil = 1,
    mouseWheel = 2,
    spaceKey = 3,
    verticalArrows = 4,
    horizontalArrows = 5
};

/** One frame of a step demonstration, positions in overlay pixels. The default frame is empty (alpha 0). */
struct DemoFrame
{
    float x = 0.0f, y = 0.0f; ///< the ghost pointer's hot spot
    float alpha = 0.0f; ///< opacity of everything the frame draws; 0.01 or less draws nothing
    bool pressed = false; ///< the ghost button is held
    float clickRipple = 0.0f; ///< 0..1 while a click ripple expands, else 0
    juce::String label; ///< key label beside the pointer; empty for none
    int pointerKind = 0; ///< a PointerKind
    float gestureTime = 0.0f; ///< seconds into the loop for the wheel tick of the zoom steps, else 0
    bool showGhostNote = false; ///< draw a ghost copy of the focused note
    double ghostBeatOffset = 0.0, ghostPitchOffset = 0.0; ///< the ghost copy's offset in beats and semitones
    bool showSelectionBox = false; ///< draw a selection box from the fixed corner to the pointer
    double selectionStartBeat = 0.0, selectionStartPitch = 0.0;

    bool isVisible() const noexcept { return alpha > 0.01f; }
};

/** With a = x clamped to 0..1: a^2 (3 - 2a). */
double smoothStep (double x) noexcept;

/**
    The step stage drawn under the lesson bubble: the pulsing outline of the control a step points at, the glowing
    bar-1 cell of the step "place" and a looping demonstration by a ghost pointer. Every frame is a pure function of
    the clock (nowMs, milliseconds of the high-resolution counter), the mouse position and the overlay's state and
    geometry hooks; nothing is kept between frames except the area the overlay last repainted (demoDirtyBounds).
    Message thread only.
*/
struct LessonDemos
{
    /** The frame for now; empty without a current step, in the done card, without beatToX or pitchToY, in the
        first 0.35 s of a step, while a mouse button is held and for 1 s after, and for the steps that show no
        ghost. mouse is in overlay coordinates (it hides the pencil near the "place" cell).
    */
    static DemoFrame computeDemoFrame (const TutorialOverlay& overlay, double nowMs, juce::Point<float> mouse);

    /** The frame of a step that points at a control, elapsedSeconds after the demonstration began. */
    static DemoFrame computeControlDemo (const TutorialOverlay& overlay, const LessonStep& step, double elapsedSeconds);

    /** Where a roll demonstration starts (beat, pitch); false when the step has no anchor now. */
    static bool demoAnchor (const TutorialOverlay& overlay, const LessonStep& step, double& beat, double& pitch);

    /** The demonstration's target: the bar-1 cell of "place", the control grown by 6 x s for a step that points at
        a control, else empty.
    */
    static juce::Rectangle<float> demoTargetBounds (const TutorialOverlay& overlay);

    /** The area a frame draws on (pointer, ripple, label box, ghost note, selection box); empty for an invisible
        frame.
    */
    static juce::Rectangle<float> getFrameArea (const TutorialOverlay& overlay, const DemoFrame& frame);

    /** The timer's part: computes the frame, and returns the union of the previous area (demoDirtyBounds), the
        frame's area and the highlighted target, each grown by 4 pixels, as the area to repaint (empty when there
        is none). The frame's area becomes demoDirtyBounds.
    */
    static juce::Rectangle<int> tickDemo (TutorialOverlay& overlay, double nowMs, juce::Point<float> mouse);

    /** The stage (the overlay's paint, before the bubble, whenever a step is current): control outline, place
        target, then the frame.
    */
    static void paintStepStage (TutorialOverlay& overlay, juce::Graphics& g, double nowMs, juce::Point<float> mouse);

    /** The glowing bar-1 cell of "place" within the clip; a dashed outline while the mouse is inside it. */
    static void paintPlaceTarget (const TutorialOverlay& overlay, juce::Graphics& g, juce::Rectangle<float> clip,
                                  double nowMs, juce::Point<float> mouse);

    /** Draws one frame (ghost note, selection box, ripple, pointer, label). */
    static void paintDemoFrame (const TutorialOverlay& overlay, juce::Graphics& g, const DemoFrame& frame);
};

} // namespace velmora::ui
