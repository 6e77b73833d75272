#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
/**
    The look of the notched dialog buttons: a glass plate in the current theme inside a notched outline
    (makeNotchedRectPath), the text in the look's colour.

    Emphasised, the plate is washed with the colour and outlined in it at 75 % alpha (fully opaque while
    hovered); otherwise it gets the theme's neutral outline. A colour provider, when given, is asked for the colour
    at every paint instead of the fixed one, so that a look can follow the theme (the accent, the play colour).
    Message thread only (it reads the current theme).
*/
class ModalBtnLF : public juce::LookAndFeel_V4
{
public:
    using ColourProvider = std::function<std::uint32_t()>;

    ModalBtnLF (std::uint32_t colour, bool emphasised, ColourProvider colourProvider = {});

    /** The text's height before the UI scale (makeUiFontSemiBold). */
    float textHeight = 11.0f;

    /** The colour the look paints with now: the provider's when there is one, else the fixed one. */
    std::uint32_t getColour() const;
    bool isEmphasised() const noexcept { return emphasised; }

    /** The outline: emphasised, the colour (darkened on light themes) at alpha 0.75, opaque when hovered;
        otherwise neutralOutlineColour.
    */
    juce::Colour getOutlineColour (bool hovered) const;

    /** The theme's neutral outline of glass controls: on dark themes the slate 0xff475569 (0xff64748b hovered)
        tinted to the background's hue; on light themes 0xffd3d9e1 (the theme's button hover colour when its buttons
        are bright), a little darker when hovered.
    */
    static juce::Colour neutralOutlineColour (bool hovered);

    /** The notched outline of a button of that size (half a pixel inside its bounds). */
    static juce::Path makeOutline (juce::Rectangle<float> bounds);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

private:
    const std::uint32_t fixedColour;
    const bool emphasised;
    const ColourProvider colourOf;

    JUCE_DECLARE_NON_COPYABLE (ModalBtnLF)
};
} // namespace VoiceStyle

/** Destroys a modal button look (nothing when the pointer is empty). Every listed user and every component on the
    desktop that still paints with it gets its own look reset first, so none is left pointing at a deleted look.
*/
void releaseModalButtonLookAndFeel (std::unique_ptr<VoiceStyle::ModalBtnLF>& look,
                                    std::initializer_list<juce::Component*> users = {});

} // namespace velmora::ui
