/*
 * Times the explanation card: setHoverCard arms it and starts the timer, whose ticks compare
 * opacities and call onCardChanged until the fade is done.
 */
#include "ui/roll/pointer/RollHover.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollHover::setHoverCard (juce::Rectangle<float> anchor, const juce::String& title, const juce::String& body,
                              const juce::String& tip, double nowMs)
{
    if (title != card.title || body != card.body || tip != card.tip)
    {
        card.clear();
        card.title = title;
        card.body = body;
        card.tip = tip;
        // A NaN or infinite time counts as 0, so showAtMs is not spoiled by it.
        card.showAtMs = (std::isfinite (nowMs) ? nowMs : 0.0) + cardDelayMs;
        lastCardOpacity = 0.0f;
    }

    card.anchor = anchor;

    if (hasCard() && ! cardTimer.isTimerRunning())
        cardTimer.startTimer (30);
}

float RollHover::getCardOpacity (double nowMs) const noexcept
{
    // Written as a negation so that a NaN time gives 0.
    if (! hasCard() || ! (nowMs >= card.showAtMs))
        return 0.0f;

    // With showAtMs 500, a time of 575 gives 75 / 150 = 0.5; the tiny addend makes the card
    // visible at exactly 500.
    return (float) juce::jlimit (0.0, 1.0, (nowMs - card.showAtMs) / cardFadeMs + 1.0e-6);
}

bool RollHover::tickCard (double nowMs)
{
    const float opacity = getCardOpacity (nowMs);
    const bool changed = opacity != lastCardOpacity;
    lastCardOpacity = opacity;

    if (! hasCard() || opacity >= 1.0f)
        cardTimer.stopTimer();

    return changed;
}

void RollHover::CardTimer::timerCallback()
{
    if (owner.tickCard (juce::Time::getMillisecondCounterHiRes()) && owner.onCardChanged)
        owner.onCardChanged();
}

void RollHover::clearTransient()
{
    // clearCard leaves lastCardOpacity alone, hence the reset after it.
    clearCard();
    lastCardOpacity = 0.0f;
    canvasMarks = {};
    setPoint (-1, -1);
    setGripNearNoteId (-1);
    setGripUnderPointer (false, -1);
}

} // namespace velmora::ui
