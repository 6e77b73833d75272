#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** How one typed-value field of a painted panel looks and what it accepts. */
struct PanelFieldLook
{
    int maxChars = 7;
    juce::String allowed = "0123456789.";
    float fontHeight = 15.0f;
    juce::Justification justification = juce::Justification::centred;
};

/** Makes the single-line field a painted panel lays over its box (background 0xFF0E1220, white text, outline
    0xFF334155, the theme's accent when focused) and adds it to owner as a visible child when slot is empty.
    Returns the field in the slot.
*/
juce::TextEditor& showPanelField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& slot,
                                  const juce::String& name, const PanelFieldLook& look);

/** The numeric field of the Stretch panel: at most 7 characters of "0123456789.", UI 15, centred; its text is
    the value with 2 decimals (120 gives "120.00"), sent with a change notification. The caller places it.
*/
void showNumericField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& slot, const juce::String& name,
                       double value);

/** Removes the field from its parent and destroys it (nothing when the slot is empty). */
void removePanelField (std::unique_ptr<juce::TextEditor>& slot);

/** The leading decimal number of a field's text (0 for an empty or unreadable text such as "∞"). */
double panelFieldNumber (const juce::String& text);

} // namespace velmora::ui
