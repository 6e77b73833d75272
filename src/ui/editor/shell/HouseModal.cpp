/*
 * Lays out, draws and runs a modal card centred in the component's own bounds. The card is derived
 * from the content's current size and the dismiss label from the card, and painting, hovering and
 * pressing read these same rectangles, so what is drawn and what reacts agree. The label, Escape
 * and a press outside the card all end in dismiss(), which tells the owner through onDismiss.
 */
#include "ui/editor/shell/HouseModal.h"
#include "ui/widgets/DialogKeys.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

HouseModal::HouseModal (juce::String titleText, std::unique_ptr<juce::Component> body, juce::String label)
    : title (std::move (titleText))
    , content (std::move (body))
    , dismissLabel (std::move (label))
{
    setWantsKeyboardFocus (true);
    setComponentID ("house_modal");

    if (content != nullptr)
    {
        content->setVisible (true);
        addAndMakeVisible (*content);
    }
}

HouseModal::~HouseModal() = default;

juce::Rectangle<float> HouseModal::getCardBounds() const
{
    // Content of 400 by 200 gives a card of 436 by 296; in a 1000 by 700 window it starts at (282,
    // 202). Without content only the margins, header and footer count.
    const auto cw = content != nullptr ? (float) content->getWidth() : 0.0f;
    const auto ch = content != nullptr ? (float) content->getHeight() : 0.0f;
    const auto w = cw + 2.0f * sideMargin, h = ch + headerHeight + footerHeight;
    return { ((float) getWidth() - w) / 2.0f, ((float) getHeight() - h) / 2.0f, w, h };
}

juce::Rectangle<float> HouseModal::getDismissBounds() const
{
    const auto card = getCardBounds();
    // The footer is 52 high and the label starts 44 above the card's bottom, so it lies 8 below
    // the content and ends 14 above the edge.
    return { card.getRight() - sideMargin - 80.0f, card.getBottom() - 44.0f, 80.0f, 30.0f };
}

void HouseModal::resized()
{
    // Where the dismiss label lies, for a test to press: its rectangle [x, y, w, h] in the card's "state"
    const auto dismissArea = getDismissBounds();
    auto* painted = new juce::DynamicObject();
    painted->setProperty ("dismiss", juce::Array<juce::var> { dismissArea.getX(), dismissArea.getY(),
                                                              dismissArea.getWidth(), dismissArea.getHeight() });
    // The var takes shared ownership of the raw object, and each resize replaces the one before.
    getProperties().set ("state", juce::var (painted));

    if (content == nullptr)
        return;

    const auto cw = content->getWidth(), ch = content->getHeight();
    // This repeats the centring of getCardBounds(), moved in by the side margin and header: (300,
    // 246) for the card at (282, 202). Content that changes its size later needs another resized()
    // to be centred again.
    content->setTopLeftPosition (
        (int) (sideMargin + ((float) getWidth() - (2.0f * sideMargin + (float) cw)) / 2.0f),
        (int) (headerHeight + ((float) getHeight() - ((float) ch + headerHeight + footerHeight)) / 2.0f));
}

void HouseModal::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8060a12));

    const auto card = getCardBounds();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, card.getY(), juce::Colour (0xf2060a12),
                                             0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);

    g.setColour (juce::Colour (0xff334155));
    // The half pixel inset puts the one pixel stroke on whole pixels.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, juce::jmax (0.0f, card.getWidth() - 1.0f),
                            juce::jmax (0.0f, card.getHeight() - 1.0f), 6.0f, 1.0f);

    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (card.getX() + 6.0f, card.getY(), card.getWidth() - 12.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (17.0f));
    g.drawText (title, (int) (card.getX() + 18.0f), (int) (card.getY() + 12.0f), (int) (card.getWidth() - 36.0f), 22,
                juce::Justification::centredLeft, true);

    g.setColour (hover == 1 ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (makeUiFont (12.5f));
    g.drawText (dismissLabel, getDismissBounds(), juce::Justification::centred, false);
}

void HouseModal::mouseMove (const juce::MouseEvent& e)
{
    const auto now = getDismissBounds().contains (e.position) ? 1 : 0;

    if (now != hover)
    {
        hover = now;
        setMouseCursor (hover == 1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void HouseModal::mouseExit (const juce::MouseEvent&)
{
    if (hover != 0)
    {
        hover = 0;
        repaint();
    }
}

void HouseModal::mouseDown (const juce::MouseEvent& e)
{
    if (getDismissBounds().contains (e.position))
        dismiss();
    else if (! getCardBounds().contains (e.position) && dismissOnOutsideClick)
        dismiss();
}

bool HouseModal::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        dismiss();

    // Reporting unused keys as handled too keeps them from reaching the parent components.
    return true;
}

void HouseModal::visibilityChanged()
{
    // Without the focus, Escape would not arrive at keyPressed().
    if (isVisible())
        grabKeyboardFocus();
}

void HouseModal::dismiss()
{
    if (dismissed)
        return;

    // Set before the callback, so a second dismissal arising during it returns early.
    dismissed = true;

    if (onDismiss)
        onDismiss();
}

} // namespace velmora::ui
