#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the roll's small grid windows (pitch division, grid root) share: the dimmed window over the roll, the
    card, the text fields' look and the one-shot finish that detaches the window and deletes it later.
*/
namespace griddialog
{
/** The card of size cw x ch in a window of size w x h: centred sideways, 45 % of the free height above it. */
juce::Rectangle<float> cardBounds (float w, float h, float cw, float ch);

/** Dims the window and draws the card (uiScale S for the corner and lines). */
void paintCard (juce::Graphics& g, juce::Rectangle<float> window, juce::Rectangle<float> card, float S);

/** Gives a text field the windows' look. */
void styleField (juce::TextEditor& field, const juce::Font& font);

/** Hides the window, takes it out of its parent and deletes it once the current message has been handled. */
void detachAndDeleteLater (juce::Component& window);

/** The windows' one-shot finish: the first call hides the window, hands the result to onResult, then detaches
    the window and deletes it later; any later call does nothing.
*/
template <typename Result>
void finishOnce (juce::Component& window, bool& finished, const std::function<void (Result)>& onResult, Result result)
{
    if (finished)
        return;

    finished = true;
    window.setVisible (false);

    if (onResult)
        onResult (result);

    detachAndDeleteLater (window);
}

/** Sizes the window to cover the whole of its parent (it dims the roll under the card). */
void fillParent (juce::Component& window);
} // namespace griddialog

} // namespace velmora::ui
