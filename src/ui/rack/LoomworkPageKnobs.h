#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkPage;

/**
    The rack page's card knobs and value steps. A drag on a card's knob arrives as a stream of small moves, a click
    on a stepper as one signed step; each works out the new value from the page's snapshot and ends in one host
    call, and the card shows the change with the next snapshot. A drag keeps the value it has reached, so a fast
    drag does not wait for the snapshot: a move on the same knob at most 400 ms after the last one goes on from
    there, a later one (or one on another knob) starts again from the snapshot. A part of the page. Message thread.
*/
class LoomworkPageKnobs
{
public:
    explicit LoomworkPageKnobs (LoomworkPage& owner)
        : page (owner)
    {
    }

    /** One knob move: amount is the mouse's upward move in pixels since the last move, fine the shift key. */
    void dragCardKnob (const juce::String& cardId, int index, float amount, bool fine);

    /** One step of one value of a card (a stepper's which); step is a signed number of steps. */
    void stepCardValue (const juce::String& cardId, int which, int step);

    /** Inside a module: sets a property of the node with that uid through a "set" command on the module. */
    void setModuleNodeProperty (const juce::String& nodeUid, const juce::String& property, const juce::var& value);

    /** How far a move may come after the last one and still go on with its drag. */
    static constexpr int dragContinueMs = 400;

    /** The knob the last move went to (card id and index, or "ret:" and the layer), when and where it left it. */
    juce::String dragKey;
    int dragTime = 0;
    float dragValue = 0.0f;

    /** The millisecond clock the drags are timed by (tests put in their own). */
    std::function<int()> clock = [] { return (int) juce::Time::getMillisecondCounter(); };

private:
    bool dragContinues (const juce::String& key) const;
    void storeMove (const juce::String& key, float value);
    bool dragModuleKnob (const juce::String& cardId, int index, float amount, bool fine);
    void dragReturnSend (int index, float amount, bool fine);
    void dragUtilityKnob (const juce::String& cardId, int index, float amount, bool fine);
    void stepInsideModule (const juce::String& cardId, int which, int step);
    void stepGraphNode (const juce::String& cardId, int which, int step);
    void stepLayerCard (const juce::String& cardId, int which, int step);

    LoomworkPage& page;

    JUCE_DECLARE_NON_COPYABLE (LoomworkPageKnobs)
};

/** A bend range moved by steps along 0 (as sent), 1, 2, 3, 4, 5, 7, 12, 24, 36, 48 from the largest of them not above
    the current range. */
int steppedBendRange (int current, int step);

} // namespace velmora::ui
