/*
 * Creates, fills, reads and removes the text editors that painted panels lay over their boxes. The
 * caller owns each field through a slot: an empty slot means no field, showPanelField fills it and
 * removePanelField empties it again. panelFieldNumber turns typed text back into a number that is
 * finite and never negative.
 */
#include "ui/roll/panels/RollPanelFields.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::TextEditor& showPanelField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& slot,
                                  const juce::String& name, const PanelFieldLook& look)
{
    // Name, look and accent colour are applied only on creation. A filled slot is returned as it
    // stands, so a new look needs removePanelField first.
    if (slot == nullptr)
    {
        slot = std::make_unique<juce::TextEditor> (name);
        auto& field = *slot;
        field.setMultiLine (false);
        field.setInputRestrictions (look.maxChars, look.allowed);
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0E1220));
        field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF334155));
        field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (getThemeManager().getAccentColour()));
        field.setFont (makeUiFont (look.fontHeight));
        field.setJustification (look.justification);
        field.setSelectAllWhenFocused (true);
        owner.addAndMakeVisible (field);
    }

    return *slot;
}

void showNumericField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& slot, const juce::String& name,
                       double value)
{
    auto& field = showPanelField (owner, slot, name, PanelFieldLook {});
    field.setText (juce::String (value, 2), juce::sendNotification);
}

void removePanelField (std::unique_ptr<juce::TextEditor>& slot)
{
    if (slot == nullptr)
        return;

    // Detached while the slot still owns the field, then destroyed, so the parent never holds a
    // dead child.
    if (auto* parent = slot->getParentComponent())
        parent->removeChildComponent (slot.get());

    slot.reset();
}

double panelFieldNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    // The first character must be a digit or a dot, so " 12.5" gives 12.5 while "-3" gives 0.
    if (trimmed.isEmpty() || ! (juce::CharacterFunctions::isDigit (trimmed[0]) || trimmed[0] == '.'))
        return 0.0;

    const double value = trimmed.getDoubleValue();
    // A number too large for a double would be infinite and counts as 0.
    return std::isfinite (value) ? value : 0.0;
}

} // namespace velmora::ui
