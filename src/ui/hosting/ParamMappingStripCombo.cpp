// The mapping strip's slot selector look: a notched glass box with a thin chevron, and its pop-up list, in the
// current theme (light themes ink the box's text dark and mark the box "modalCardInked").

#include "ui/hosting/ParamMappingStrip.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/AppSettingsDesktop.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ModalButtonLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour tinted (std::uint32_t argb) { return juce::Colour (tintToThemeHue (argb)); }

// Set on the box while its text carries the light theme's ink, so drawComboBox can tell when the
// theme has changed kind.
const juce::Identifier inkedKey { "modalCardInked" };
} // namespace

const juce::Colour ParamMappingStrip::GlassComboLF::ownTextColour { 0xffe2e8f0 };

// Draws the whole box itself and ignores the pressed state and button rectangle JUCE passes in;
// the chevron is placed from the width alone. An open list takes precedence over hovering in the
// outline's colour.
void ParamMappingStrip::GlassComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                                    juce::ComboBox& box)
{
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool light = themes.isLightTheme();
    // Also stored for the menu callbacks, which are not given the box. One look object therefore
    // serves one selector: with two, the menu would take the scale of whichever was handled last.
    const float s = boxScale = uiScaleLeftFor (box);
    const bool hovered = box.isMouseOver (true), open = box.isPopupActive();
    const auto accent = juce::Colour (themes.getAccentColour());
    // Inset by half a pixel so the thin stroke stays inside the component: a box 150 wide is
    // outlined from 0.5 to 149.5.
    const auto outline = makeNotchedRectPath ({ 0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f }, 4.0f, 7.0f);

    if (light)
    {
        const bool bright = theme.hasBrightButton();
        g.setColour (bright ? juce::Colour (themes.getButtonColour (0xfff3f5f8))
                            : juce::Colour (hovered ? 0xffeef2f7 : 0xfff3f5f8));
        g.fillPath (outline);

        g.setColour (open ? juce::Colour (themes.darkenForLightTheme (accent.getARGB()))
                          : VoiceStyle::ModalBtnLF::neutralOutlineColour (hovered));
        g.strokePath (outline, juce::PathStrokeType (0.8f));

        // The text colour is written only on the first paint after a change to a light theme.
        // Setting a colour notifies the box, which should not happen at every repaint.
        if (! box.getProperties().contains (inkedKey))
        {
            box.getProperties().set (inkedKey, true);
            box.setColour (juce::ComboBox::textColourId, juce::Colour (0xff1f2937));
        }
    }
    else
    {
        // The way back: on a dark theme the mark is removed and the selector's own colour
        // restored, once.
        if (box.getProperties().contains (inkedKey))
        {
            box.getProperties().remove (inkedKey);
            box.setColour (juce::ComboBox::textColourId, ownTextColour);
        }

        g.setGradientFill (juce::ColourGradient (tinted (hovered ? 0xe8101820 : 0xe0080c14), 0.0f, 0.0f,
                                                 tinted (0xf0040810), 0.0f, (float) height, false));
        g.fillPath (outline);
        g.setColour (juce::Colour (0x15ffffff));
        // A faint highlight along the top edge that stops short of the corners: with s at 1 and a
        // width of 150 it runs from 4.5 to 144.5.
        g.fillRect (juce::Rectangle<float> (4.0f * s + 0.5f, 0.5f, (float) width - 1.0f - 9.0f * s, 1.0f));
        g.setColour (open ? accent.withAlpha ((juce::uint8) 0xcc)
                          : VoiceStyle::ModalBtnLF::neutralOutlineColour (hovered));
        g.strokePath (outline, juce::PathStrokeType (0.8f));
    }

    // The chevron
    const float cx = (float) width - 11.0f * s, cy = (float) height * 0.5f;
    juce::Path chevron;
    // The tip points down, centred 11 x s from the right edge. With s at 1 and a width of 150 it
    // spans 135.8 to 142.2, clear of the label, which ends at 134.
    chevron.startNewSubPath (cx - 3.2f * s, cy - 1.76f * s);
    chevron.lineTo (cx, cy + 1.92f * s);
    chevron.lineTo (cx + 3.2f * s, cy - 1.76f * s);
    g.setColour (juce::Colour (light ? (hovered ? 0xff1f2937 : 0xff5b6675) : (hovered ? 0xffcbd5e1 : 0xff555568)));
    g.strokePath (chevron,
                  juce::PathStrokeType (1.3f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font ParamMappingStrip::GlassComboLF::getComboBoxFont (juce::ComboBox&) { return makeUiFont (11.5f); }

// Stores the scale as well, since a layout can come before the first paint. With s at 1 a box 150
// wide gives a label from 8 to 134; the max keeps a very narrow box from asking for a negative
// width.
void ParamMappingStrip::GlassComboLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const float s = boxScale = uiScaleLeftFor (box);
    label.setBounds (juce::roundToInt (8.0f * s), 0, std::max (0, box.getWidth() - juce::roundToInt (24.0f * s)),
                     box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void ParamMappingStrip::GlassComboLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto area = juce::Rectangle<int> (width, height).toFloat();

    if (getThemeManager().isLightTheme())
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colour (0xffd3d9e1));
    }
    else
    {
        g.setGradientFill (
            juce::ColourGradient (tinted (0xf00a1018), 0.0f, 0.0f, tinted (0xf0040810), 0.0f, (float) height, false));
        g.fillAll();
        g.setColour (tinted (0xff475569));
    }

    g.drawRect (area, 1.0f);
}

// Follows the scale of the box that opens the menu: 4 pixels at 1, 6 at 1.5.
int ParamMappingStrip::GlassComboLF::getPopupMenuBorderSize() { return juce::roundToInt (4.0f * boxScale); }

// The cases are tested in order: a separator draws its line and returns, a disabled item gets no
// highlight, and an active one may have both highlight and tick colour. Submenu arrows, shortcut
// texts, icons and a caller's own text colour are not drawn, so items that rely on them would look
// plain.
void ParamMappingStrip::GlassComboLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         bool isSeparator, bool isActive, bool isHighlighted,
                                                         bool isTicked, bool, const juce::String& text,
                                                         const juce::String&, const juce::Drawable*,
                                                         const juce::Colour*)
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const float s = boxScale;
    const auto accent = juce::Colour (themes.getAccentColour());

    if (isSeparator)
    {
        g.setColour (juce::Colour (0xff252530));
        g.fillRect (area.toFloat().reduced (6.0f * s, 0.0f).withHeight (1.0f).withY ((float) area.getCentreY()));
        return;
    }

    juce::Colour textColour;

    if (! isActive)
    {
        textColour = juce::Colour (light ? 0xff5b6675 : themes.tintTowardsBackground (0xff555568));
    }
    else
    {
        if (isHighlighted)
        {
            g.setColour (accent.withAlpha (light ? 0.14f : 0.2f));
            // Filled before the text is drawn, so it lies beneath it.
            g.fillRect (area.toFloat().reduced (2.0f * s, 1.0f * s));
        }

        textColour = isTicked ? juce::Colour (light ? themes.darkenForLightTheme (accent.getARGB()) : accent.getARGB())
                              : juce::Colour (light ? 0xff1f2937 : 0xffcbd5e1);
    }

    g.setColour (textColour);
    g.setFont (makeUiFont (11.5f));
    // Limited to one line: a long parameter name is squeezed and then shortened with an ellipsis
    // instead of wrapping.
    g.drawFittedText (text, area.reduced (juce::roundToInt (10.0f * s), 0), juce::Justification::centredLeft, 1);
}

} // namespace velmora::ui
