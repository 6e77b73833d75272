#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
/**
    The look of a link toggle: a toggle button without text drawn as a chain-link glyph centred in its bounds.
    Linked, the glyph is in the theme's accent on a faint accent plate; unlinked, it is muted grey (lighter while
    hovered). A disabled toggle is drawn at half strength. Message thread only (it reads the current theme).
*/
class LinkLnF : public juce::LookAndFeel_V4
{
public:
    LinkLnF() = default;

    /** The glyph's colour for a toggle's state. */
    static juce::Colour glyphColour (bool linked, bool hovered, bool enabled);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (LinkLnF)
};
} // namespace VoiceStyle

} // namespace velmora::ui
