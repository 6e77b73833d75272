/*
 * Draws the toast in the middle of the roll: a dark rounded card with a title, a line of text and,
 * if the toast has one, a close mark. Every way out of the method also writes the close mark's
 * bounds back to the toast, so the clickable area matches what the last paint showed.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasStateParts.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::drawToastCard (juce::Graphics& g)
{
    // Written as a negated comparison so that a life that is not a number also counts as over. The
    // empty bounds keep a vanished toast from being closed by a click.
    if (! stateParts->toast.isVisible() || ! (stateParts->toast.getLife() > 0.0f))
    {
        stateParts->toast.setCloseBounds ({});
        return;
    }

    // Fully opaque until the life drops below 1, then fading with it: a life of 0.4 gives an alpha
    // of 0.4.
    const float alpha = std::min (1.0f, stateParts->toast.getLife());
    const auto titleFont = makeUiFontSemiBold (18.0f);
    const auto textFont = makeUiFont (13.0f);

    const float widest = std::max (getTextWidthWithFallback (titleFont, stateParts->toast.getTitle()),
                                   getTextWidthWithFallback (textFont, stateParts->toast.getText()));
    // At least 520 wide and growing with the text, but the roll's width has the last word: with a
    // widest line of 600, a roll 1200 wide gives 632 and one 400 wide gives 360. The limit itself
    // never falls below 160.
    const float textWidth = std::min (std::max (520.0f, widest + 32.0f), std::max (160.0f, (float) getWidth() - 40.0f));

    const float centreX = (float) getWidth() * 0.5f;
    // A positive slide lifts the card. At a height of 600 and no slide the content starts at 273
    // and the card spans 261 to 339, centred on 300.
    const float contentTop = (float) getHeight() * 0.5f - stateParts->toast.getSlide() - 27.0f;
    const juce::Rectangle<float> card (centreX - (textWidth + 40.0f) * 0.5f, contentTop - 12.0f, textWidth + 40.0f,
                                       78.0f);

    g.setColour (juce::Colours::black.withAlpha (0.65f * alpha));
    g.fillRoundedRectangle (card, 10.0f);

    auto drawShadowedLine = [&] (const juce::String& text, const juce::Font& font, float top, float lineAlpha)
    {
        const juce::Rectangle<float> box (centreX - textWidth * 0.5f, top, textWidth, font.getHeight());

        g.setColour (juce::Colours::black.withAlpha (0.7f * lineAlpha));
        drawTextWithFallback (g, text, font, box.translated (2.0f, 2.0f), juce::Justification::centred);
        g.setColour (juce::Colours::white.withAlpha (lineAlpha));
        drawTextWithFallback (g, text, font, box, juce::Justification::centred);
    };

    drawShadowedLine (stateParts->toast.getTitle(), titleFont, contentTop, alpha);
    drawShadowedLine (stateParts->toast.getText(), textFont, contentTop + 34.0f, 0.75f * alpha);

    if (! stateParts->toast.hasCloseMark())
    {
        stateParts->toast.setCloseBounds ({});
        return;
    }

    const float size = 9.0f;
    const juce::Rectangle<float> mark (card.getRight() - 11.0f - size, card.getY() + 11.0f, size, size);

    g.setColour (juce::Colours::white.withAlpha (0.7f * alpha));
    g.drawLine (mark.getX(), mark.getY(), mark.getRight(), mark.getBottom(), 1.6f);
    g.drawLine (mark.getRight(), mark.getY(), mark.getX(), mark.getBottom(), 1.6f);

    // The 9-pixel mark gets 7 more pixels on each side, a 23-pixel target that is easier to hit.
    stateParts->toast.setCloseBounds (mark.expanded (7.0f));
}

} // namespace velmora::ui
