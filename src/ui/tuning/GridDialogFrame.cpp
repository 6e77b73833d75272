/*
 * Places and draws the dimmed backdrop and card of a window laid over the roll, gives text fields
 * their look and takes a finished window down. The card rectangle from cardBounds is what
 * PitchDivisionDialog hands to paintCard, so the drawn card and the area tested for presses agree.
 * Taking a window down happens in two stages: it leaves the screen and its parent at once, and the
 * object itself goes on a later message.
 */
#include "ui/tuning/GridDialogFrame.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace griddialog
{
juce::Rectangle<float> cardBounds (float w, float h, float cw, float ch)
{
    // A 380 x 240 card in an 800 x 600 window lands at x 210, y 162. When the window is smaller
    // than the card the position stops at 0, so the top left corner stays in view.
    return { std::max (0.0f, (w - cw) * 0.5f), std::max (0.0f, (h - ch) * 0.45f), cw, ch };
}

void paintCard (juce::Graphics& g, juce::Rectangle<float> window, juce::Rectangle<float> card, float S)
{
    g.setColour (juce::Colour (0xb8060a12u));
    g.fillRect (window);

    const float corner = 6.0f * S, line = std::max (1.0f, S);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220u), card.getY(),
                                                       juce::Colour (0xf2060a12u), card.getBottom()));
    g.fillRoundedRectangle (card, corner);
    g.setColour (juce::Colour (0xff334155u));
    // Pulled in by half the line width so the whole stroke lies inside the card's edge.
    g.drawRoundedRectangle (card.reduced (line * 0.5f), corner, line);
    g.setColour (juce::Colour (0x12ffffffu));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (card.getX() + corner, card.getY(), card.getRight() - corner,
                                                            card.getY() + line));
}

void styleField (juce::TextEditor& field, const juce::Font& font)
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    field.setFont (font);
    field.setJustification (juce::Justification::centredLeft);
    field.setSelectAllWhenFocused (true);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f172au));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155u));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x4c));
    field.setColour (juce::CaretComponent::caretColourId, accent);
}

void detachAndDeleteLater (juce::Component& window)
{
    window.setVisible (false);

    if (auto* parent = window.getParentComponent())
        parent->removeChildComponent (&window);

    // The call may come from a button or key handler of this very window, so deleting it here
    // would destroy it while that handler still runs. The SafePointer turns null if the window is
    // deleted earlier by other means, and deleting null does nothing.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&window)]
                                     { delete safe.getComponent(); });
}

void fillParent (juce::Component& window)
{
    if (auto* parent = window.getParentComponent())
        window.setBounds (0, 0, parent->getWidth(), parent->getHeight());
}
} // namespace griddialog

} // namespace velmora::ui
