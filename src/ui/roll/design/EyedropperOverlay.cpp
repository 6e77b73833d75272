/*
 * Follows the pointer with a small colour card and reports a colour when the left button is
 * released. Enter, move, drag and left press all go through updateSample, which stores the reading
 * and the pointer position that paint draws from. The release takes a fresh reading of its own
 * rather than the stored one, and a right press or Esc leads to onCancel instead.
 */
#include "ui/roll/design/EyedropperOverlay.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

EyedropperOverlay::EyedropperOverlay()
{
    setOpaque (false);
    setComponentID ("design.eyedropper");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // This only allows the overlay to take keyboard focus; keyPressed sees Esc once it has been
    // given it.
    setWantsKeyboardFocus (true);
}

EyedropperOverlay::~EyedropperOverlay() = default;

juce::String EyedropperOverlay::hexText (juce::Colour colour) { return "#" + colour.toDisplayString (false); }

juce::Rectangle<int> EyedropperOverlay::getCardBounds() const noexcept
{
    return { lastPointer.x + 15, lastPointer.y + 15, 118, 28 };
}

juce::Rectangle<int> EyedropperOverlay::getSwatchBounds() const noexcept
{
    return { lastPointer.x + 18, lastPointer.y + 18, 22, 22 };
}

void EyedropperOverlay::updateSample (const juce::MouseEvent& e)
{
    if (sampleColour != nullptr)
    {
        juce::Colour read;
        hasSample = sampleColour (e.getScreenPosition(), read);
        // A failed reading stores 0 and hides the card, so no stale colour is shown. Without a
        // reader the former sample stays.
        sampledColour = hasSample ? read.getARGB() : 0u;
    }

    // The card is invalidated at its old place and again at its new one. Moving from (100, 100) to
    // (200, 100) repaints x 114 to 234, then 214 to 334; without the first call the old card would
    // stay on screen.
    repaint (getCardBounds().expanded (1));
    lastPointer = e.getPosition();
    repaint (getCardBounds().expanded (1));
}

void EyedropperOverlay::mouseMove (const juce::MouseEvent& e) { updateSample (e); }
void EyedropperOverlay::mouseEnter (const juce::MouseEvent& e) { updateSample (e); }
void EyedropperOverlay::mouseDrag (const juce::MouseEvent& e) { updateSample (e); }

void EyedropperOverlay::mouseExit (const juce::MouseEvent&)
{
    hasSample = false;
    repaint();
}

void EyedropperOverlay::mouseDown (const juce::MouseEvent& e)
{
    // isPopupMenu also covers a control-click on macOS.
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
    {
        if (onCancel != nullptr)
            onCancel();

        return;
    }

    updateSample (e);
}

void EyedropperOverlay::mouseUp (const juce::MouseEvent& e)
{
    // The right press has already cancelled, so its release must not pick.
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;

    if (sampleColour == nullptr)
        return;

    juce::Colour picked;

    // The callback may delete the overlay (through a later message): nothing of it is touched after the call
    if (sampleColour (e.getScreenPosition(), picked) && onPick != nullptr)
        onPick (picked.withAlpha ((juce::uint8) 255));
}

// Esc counts as handled even without an onCancel; other keys return false and travel on to the
// parents.
bool EyedropperOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    if (onCancel != nullptr)
        onCancel();

    return true;
}

void EyedropperOverlay::paint (juce::Graphics& g)
{
    if (! hasSample)
        return;

    const auto card = getCardBounds().toFloat();
    g.setColour (juce::Colour (0xe0080c14));
    g.fillRoundedRectangle (card, 5.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (card.reduced (0.5f), 5.0f, 1.0f);

    const auto swatch = getSwatchBounds().toFloat();
    const juce::Colour colour (sampledColour);
    g.setColour (colour);
    g.fillRoundedRectangle (swatch, 3.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle (swatch, 3.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (11.0f));
    // The swatch ends 40 pixels right of the pointer, so text at 46 leaves a gap of 6, and its box
    // ends at 131, inside the card's edge at 133.
    g.drawText (hexText (colour),
                juce::Rectangle<float> ((float) lastPointer.x + 46.0f, (float) lastPointer.y + 18.0f, 85.0f, 22.0f),
                juce::Justification::centredLeft, false);
}

} // namespace velmora::ui
