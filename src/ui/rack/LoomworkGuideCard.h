#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The rack's one-screen introduction, laid over the whole window: it darkens everything behind it and shows, in a
    centred card, a title, a small animated diagram (one synth card on the rack fanning out into one linked copy per
    played note and folding back), a caption that follows the animation, a footnote and two buttons. "GOT IT", the
    close box, Escape and Return close it; "FULL GUIDE" closes it and asks for the online guide. The card only
    draws, tracks the pointer and reports how it was closed, once; the editor owns it, opens the browser and
    deletes it (never inside onDismiss). Lengths are multiplied by the UI scale; the rectangles below are worked
    out by every paint. Message thread.
*/
class LoomworkGuideCard
    : public juce::Component
    , public juce::Timer
{
public:
    /** Records the start of the animation clock and starts the 33 ms animation timer; wants the keyboard focus. */
    LoomworkGuideCard();
    ~LoomworkGuideCard() override;

    /** Called once when the card is closed: true for "GOT IT", the close box, Escape and Return, false for
        "FULL GUIDE". */
    std::function<void (bool closeOnly)> onDismiss;

    juce::Rectangle<float> cardBounds; ///< the card; the timer repaints only this area
    juce::Rectangle<float> closeBounds; ///< the close box at the card's top right
    juce::Rectangle<float> gotItBounds; ///< "GOT IT"
    juce::Rectangle<float> fullGuideBounds; ///< "FULL GUIDE"
    double startMs = 0.0; ///< the high-resolution counter when the card was made: the animation clock's zero
    int hovered = -1; ///< -1 nothing, 1 "FULL GUIDE", 2 "GOT IT", 3 the close box
    bool closing = false; ///< set on the first close; later presses and keys do nothing more

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Escape or Return without shift, ctrl or alt close the card (and stay used once it is closing). */
    bool keyPressed (const juce::KeyPress&) override;

    /** How far the copies have fanned out (0 folded, 1 fanned) at a time since the start, in seconds: a 6-second
        cycle that rests folded, fans out, rests fanned and folds back, with smoothstep moves. */
    static float fanOutAt (double seconds) noexcept;

    /** The caption under the diagram for a fan-out value (the second one once the copies are more than half out). */
    static juce::String captionFor (float fanOut);

    /** The text on copy n (0..2) for a fan-out value. */
    static juce::String copyLabelFor (int copy, float fanOut);

    void timerCallback() override; ///< repaints the card's area

private:
    void close (bool closeOnly);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkGuideCard)
};

} // namespace velmora::ui
