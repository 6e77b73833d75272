/*
 * Arranges and frames controls that belong to someone else, in a column whose open state lives in
 * the application settings, not in a member. Layout, painting and hit testing each ask isOpen()
 * afresh, so toggle() has to write the setting before it lays out and repaints. Sizes are design
 * units multiplied by scale(), and getToggleArea() gives painting and the mouse handlers the same
 * button. A timer polls getLearnFlash and repaints while a glow is reported.
 */
#include "ui/hosting/AutomationSidePanel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const openKey = "automationPanelOpen";

/** The panel's edge line: the top-bar colour darkened on a light one, lightened on a dark one (alpha kept). */
juce::Colour edgeColour (juce::Colour base)
{
    // The brightness of the whole colour picks the direction, so the three channels move the same
    // way. On a light base 200 becomes 179; on a dark one 20 becomes 56.
    const auto channel = [&base] (juce::uint8 c)
    {
        const float v =
            base.getBrightness() > 0.5f ? (float) c * 0.89285713f : 255.0f - (255.0f - (float) c) * 0.8474576f;
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v));
    };

    return juce::Colour (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue()), base.getAlpha());
}
} // namespace

AutomationSidePanel::AutomationSidePanel() { startTimer (timerMs); }

AutomationSidePanel::~AutomationSidePanel() { stopTimer(); }

void AutomationSidePanel::clearControlSlots()
{
    // The slots are plain pointers that resized() and paint() follow, so they have to be emptied
    // before the controls are destroyed.
    for (auto*& slot : controlSlots)
        slot = nullptr;
}

bool AutomationSidePanel::isOpen() { return getAppSettings().getBool (openKey); }

// A setting of 150 percent gives 1.5.
float AutomationSidePanel::scale() const { return (float) getAppSettings().scale().getUiScalePercent() / 100.0f; }

juce::Rectangle<float> AutomationSidePanel::getToggleArea() const
{
    const float s = scale();

    if (! isOpen())
        return getLocalBounds().toFloat();

    // A button of 30 x 28 units, 6 from the right edge: at scale 1 in a width of 220 it spans x =
    // 184 to 214.
    return { (float) getWidth() - 36.0f * s, 5.0f * s, 30.0f * s, 28.0f * s };
}

int AutomationSidePanel::flashAlpha (float level) noexcept
{
    // The negated test also sends a NaN level to 0. A level of 0.2 gives 51.
    if (! (level > 0.0f))
        return 0;

    return level >= 1.0f ? 255 : juce::roundToInt (level * 255.0f);
}

void AutomationSidePanel::toggle()
{
    // Must come first: resized() and paint() read this setting, as may a listener of onToggle,
    // which runs last when the panel is already in its new state.
    getAppSettings().setBool (openKey, ! isOpen()); // saved at once
    resized();
    repaint();

    if (onToggle != nullptr)
        onToggle();
}

//==============================================================================
void AutomationSidePanel::resized()
{
    auto* box = controlSlots[parameterBox];

    // An empty parameterBox slot stands for "no controls lent", and the other slots are then left
    // as they are.
    if (box == nullptr)
        return;

    if (! isOpen())
    {
        // Empty bounds take the controls off the tab without touching their visible flag, which
        // belongs to their owner and which paint() reads for its hint.
        for (auto* control : controlSlots)
            if (control != nullptr)
                control->setBounds ({});

        return;
    }

    const float s = scale();
    const int W = getWidth(), H = getHeight();
    const int m = juce::roundToInt (12.0f * s), r = juce::roundToInt (28.0f * s);
    const int gap = juce::roundToInt (4.0f * s);
    const int w = std::max (0, W - 2 * m);
    // The nested limits let the rows shrink to nothing instead of running past the bottom. At
    // scale 1 a height of 600 gives rows at 66 and 102, each 28 high; a height of 80 leaves 14 for
    // the first row and 0 for the second.
    const int y1 = std::min (juce::roundToInt (66.0f * s), std::max (0, H));
    const int h1 = std::max (0, std::min (H - y1, r));
    box->setBounds (m, y1, w, h1);

    const int y2 = y1 + h1 + std::max (0, std::min (juce::roundToInt (8.0f * s), H - (y1 + h1)));
    const int h2 = std::max (0, std::min (r, H - y2));

    // The second row from the right: "?", gap, "×", gap, Learn in the rest
    int right = m + w;

    // At scale 1 in a width of 220, help takes x = 180 to 208, clear 148 to 176, and Learn gets 12
    // to 144. An empty slot gives up its width, but its gap is still taken off.
    for (auto* control : { controlSlots[helpSlot], controlSlots[clearSlot] })
    {
        const int side = std::max (0, std::min (right - m, r));

        if (control != nullptr)
        {
            control->setBounds (right - side, y2, side, h2);
            right -= side;
        }

        right -= gap;
    }

    if (auto* learn = controlSlots[learnSlot])
        learn->setBounds (m, y2, std::max (0, right - m), h2);
}

void AutomationSidePanel::paint (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const auto topBar = juce::Colour (themes.getCurrentTheme().getTopBarColour());
    const float s = scale();
    const float W = (float) getWidth(), H = (float) getHeight();

    g.fillAll (topBar);
    g.setColour (edgeColour (topBar));
    g.fillRect (getWidth() - 1, 0, 1, getHeight());

    const auto area = getToggleArea();
    // Hover is worked out from the live mouse position, children included; toggleHovered serves
    // the mouse handlers, which use it to decide when a repaint is due.
    const bool hovered = isMouseOver (true) && area.contains (getMouseXYRelative().toFloat());
    const auto accent = juce::Colour (themes.getAccentColour());

    if (! isOpen())
    {
        if (hovered)
            g.fillAll (themeOverlayColour (0x14ffffff));

        // Restores the unrotated coordinates when the block ends.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, W * 0.5f, H * 0.5f));
        g.setFont (makeLabelFontSemiBold (12.0f));
        // The text box is H wide and W high around the panel's centre, so a quarter turn
        // anticlockwise makes it cover the tab. In a tab of 24 x 400 it starts at (-188, 188),
        // partly outside until it is turned, and the caption then reads upwards.
        g.setColour (accent);
        g.drawText (juce::String::fromUTF8 ("\xe2\x80\xba") + "  AUTOMATION",
                    juce::Rectangle<float> (W * 0.5f - H * 0.5f, H * 0.5f - W * 0.5f, H, W),
                    juce::Justification::centred, false);
        return;
    }

    g.setFont (makeLabelFontSemiBold (12.0f));
    g.setColour (accent);
    g.drawText ("AUTOMATION", juce::Rectangle<float> (12.0f * s, 8.0f * s, W - 48.0f * s, 22.0f * s),
                juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (10.0f));
    g.setColour (themeOverlayColour (0xff8a99ad));
    g.drawFittedText ("Map the synth's knobs to DAW automation",
                      juce::Rectangle<float> (12.0f * s, 30.0f * s, W - 24.0f * s, 28.0f * s).toNearestInt(),
                      juce::Justification::topLeft, 2);

    if (hovered)
    {
        const auto button = area.reduced (1.0f).withSize (std::max (0.0f, area.getWidth() - 2.0f),
                                                          std::max (0.0f, area.getHeight() - 2.0f));
        g.setColour (themeOverlayColour (tintToThemeHue (0xff070a10)));
        g.fillRoundedRectangle (button, 3.0f * s);
        g.setColour (themeOverlayColour (tintToThemeHue (0xff334155)));
        g.drawRoundedRectangle (button, 3.0f * s, 1.0f);
    }

    g.setFont (makeUiFontSemiBold (22.0f));
    g.setColour (themeOverlayColour (hovered ? 0xffffffff : 0xff94a3b8));
    g.drawText (juce::String::fromUTF8 ("\xe2\x80\xb9"), area, juce::Justification::centred, false);

    // Hidden counts the same as absent, so the owner can bring up the hint by hiding the box.
    if (auto* box = controlSlots[parameterBox]; box == nullptr || ! box->isVisible())
    {
        g.setFont (makeUiFont (11.0f));
        g.setColour (themeOverlayColour (0xff8a99ad));
        g.drawFittedText ("Load a synth to map its parameters.",
                          juce::Rectangle<float> (12.0f * s, 66.0f * s, W - 24.0f * s, 40.0f * s).toNearestInt(),
                          juce::Justification::topLeft, 3);
    }

    auto* learn = controlSlots[learnSlot];

    // Nothing may be drawn after the glow without regard to this early return.
    if (getLearnFlash == nullptr || learn == nullptr)
        return;

    if (const float level = getLearnFlash(); level >= 0.0f)
    {
        // Children paint over their parent, so the outline is widened by 3 units to show around
        // the Learn button instead of under it.
        auto glow = learn->getBounds().toFloat().expanded (3.0f * s);
        glow.setSize (std::max (0.0f, glow.getWidth()), std::max (0.0f, glow.getHeight()));
        g.setColour (themeOverlayColour (0xff22c55e).withAlpha ((juce::uint8) flashAlpha (level)));
        g.drawRoundedRectangle (glow, 6.0f * s, 2.5f * s);
    }
}

//==============================================================================
void AutomationSidePanel::mouseDown (const juce::MouseEvent& event)
{
    if (getToggleArea().contains (event.position))
        toggle();
}

void AutomationSidePanel::mouseMove (const juce::MouseEvent& event)
{
    // The button is painted, not a child component, so its cursor and hover have to be tracked by
    // hand. Repainting happens on crossing its edge, not on each move.
    const bool inside = getToggleArea().contains (event.position);
    setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (inside != toggleHovered)
    {
        toggleHovered = inside;
        repaint();
    }
}

void AutomationSidePanel::mouseExit (const juce::MouseEvent&)
{
    if (toggleHovered)
    {
        toggleHovered = false;
        repaint();
    }
}

void AutomationSidePanel::timerCallback()
{
    // The level is pulled, not pushed, hence the polling; a negative level costs no repaint.
    if (getLearnFlash != nullptr && getLearnFlash() >= 0.0f)
        repaint();
}

} // namespace velmora::ui
