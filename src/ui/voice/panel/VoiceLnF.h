#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The look of the voice settings panel: a fixed colour table over near-black backgrounds with the theme's
    accent (read once when made), gradient field boxes for buttons and combo boxes, tab-shaped buttons for the
    tab row, small check boxes, thin sliders and multi-style tooltip cards.

    Buttons read three properties: "vsTab" (drawn as a tab), "vsTabOn" (the selected tab) and "vsGlyph" (the
    large 18-pixel font).
*/
class VoiceLnF : public juce::LookAndFeel_V4
{
public:
    VoiceLnF();

    /** The layout scale of the tooltip metrics; the panel sets it to its own UI scale. */
    float scale = 1.0f;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** The stock text, with the symbols the UI font lacks (the record button's ● and ■) drawn by the fallback. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    /** How a tooltip line is styled. */
    enum class TooltipLineKind
    {
        plain = 0,
        label = 1,
        tip = 2,
        key = 3
    };

    static TooltipLineKind classifyTooltipLine (const juce::String& line);

    /** The colours of a box button's gradient, top and bottom, as drawButtonBackground uses them. */
    static std::pair<juce::Colour, juce::Colour> boxGradient (juce::Colour background, bool highlighted, bool down);

    /** True when a button colour is one of the panel's own (its plain button colour or fully transparent). */
    static bool isDefaultButtonColour (juce::Colour c) noexcept;

private:
    juce::AttributedString makeTooltipLine (const juce::String& line, TooltipLineKind kind) const;
    int tooltipLineHeight (const juce::String& line, TooltipLineKind kind, int width) const;
    int measureTooltipHeight (const juce::String& text, int width) const;
    int scaled (float units) const noexcept;
    /** The tooltip card's margins and its smallest line, in pixels at the layout scale. */
    int tooltipPadX() const noexcept { return scaled (10.0f); }
    int tooltipPadY() const noexcept { return scaled (7.0f); }
    int tooltipMinLineHeight() const noexcept { return scaled (15.0f); }
    /** The text width inside a card w pixels wide. */
    int tooltipTextWidth (int width) const noexcept { return width - 2 * tooltipPadX() - 2; }
    /** The font of a tooltip run: the small size for label and tip lines and the body of key lines. */
    juce::Font tooltipLineFont (bool small) const;

    JUCE_DECLARE_NON_COPYABLE (VoiceLnF)
};

} // namespace velmora::ui
