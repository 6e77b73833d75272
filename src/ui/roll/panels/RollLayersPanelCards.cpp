/*
 * Puts up a hover tip while the pointer is over an instance's EDIT button and paints the card that
 * asks before a synth is swapped or restored. The tip goes into a hover card shared with other
 * places, so this code knows its own tip only by the title text. The swap card is laid out while
 * it is painted: drawSynthSwapCard works out the card and its two buttons from the canvas size and
 * leaves the rectangles in synthCard. A paint with the card closed empties them again, so they
 * describe a card only after it has been painted open.
 */
#include "ui/roll/panels/RollLayersPanel.h"

#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

// The Layers card's two small cards: the tip over an instance's EDIT button and the synth swap confirmation.
namespace velmora::ui
{

namespace
{
// Both titles also serve as identity: showEditTip compares the current card's title with them to
// decide whether the card is its own to clear. Any other card using one of these texts would be
// cleared too.
const char* const layersEditTipTitle = "Edit this instance";
const char* const layersEditingTipTitle = "Editing this instance";
const char* const layersEditTipBody =
    "Edit this instance's notes here. While editing, they play through this instance.";
const char* const layersEditTipNote = "TIP: Click again to switch back.";

// Takes the value as 0xAARRGGBB, so 0xcc000000 is black at 204/255, or 80% opacity.
juce::Colour swapCardColour (std::uint32_t argb) { return juce::Colour (argb); }
} // namespace

// The first EDIT button containing p wins and ends the method. A closed panel, a null source or a
// miss on the buttons all lead to the clearing step at the end.
void RollLayersPanel::showEditTip (juce::Point<float> p, RollHover& hover) const
{
    const auto* s = source();

    if (layersPanelOpen() && s != nullptr)
    {
        for (const auto& hit : areas.instanceButtons)
        {
            if (! hit.edit.contains (p))
                continue;

            // Only the title depends on whether this instance is the current edit target; body and
            // note are the same in both states.
            const bool editing = s->getLinkEditTarget() == hit.instance;
            hover.setHoverCard (hit.edit, editing ? layersEditingTipTitle : layersEditTipTitle, layersEditTipBody,
                                layersEditTipNote, juce::Time::getMillisecondCounterHiRes());
            // Returning here keeps the clearing step below from removing the card just set, as its
            // title would match.
            return;
        }
    }

    // Off the EDIT buttons this panel's tip goes away (another place's card stays)
    const auto& title = hover.getCard().title;

    if (title == layersEditTipTitle || title == layersEditingTipTitle)
    {
        // The repaint is requested only when a tip was really removed, so moving the pointer over
        // the rest of the canvas costs none here.
        hover.clearCard();
        ctx.services.repaintCanvas();
    }
}

void RollLayersPanel::drawSynthSwapCard (juce::Graphics& g)
{
    if (! synthCard.open)
    {
        // An empty rectangle contains no point, so hit tests against a closed card's buttons fail.
        synthCard.confirm = synthCard.cancel = synthCard.card = {};
        return;
    }

    // One flag picks the wording, the accent colour and the card height for the whole method.
    const bool restore = synthCard.targetIsSource;
    const auto bounds =
        juce::Rectangle<float> ((float) ctx.viewport.getCanvasWidth(), (float) ctx.viewport.getCanvasHeight());
    g.setColour (swapCardColour (0xcc000000));
    g.fillRect (bounds);

    // The height must fit the branch's text above the buttons, which start 54 above the bottom.
    // Restore text ends at 22 + 30 + 14 + 24 + 16 = 106, with buttons at 136; swap text ends at 22
    // + 30 + 14 + 26 + 40 + 36 = 168, with buttons at 186.
    synthCard.card = juce::Rectangle<float> (420.0f, restore ? 190.0f : 240.0f).withCentre (bounds.getCentre());
    const auto& card = synthCard.card;
    // The accent for the top stripe, the word "SYNTH" in the note and the confirm button: the
    // theme's second accent when restoring, a fixed green when swapping.
    const auto c = swapCardColour (restore ? getThemeManager().getAccent2Colour() : 0xff22c55e);

    g.setGradientFill (juce::ColourGradient (swapCardColour (0xff141418), 0.0f, card.getY(),
                                             swapCardColour (0xff0a0a0e), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (swapCardColour (0xff334155));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);
    g.setColour (c.withAlpha (0.3f));
    g.fillRect (card.getX() + 1.0f, card.getY() + 1.0f, 418.0f, 2.0f);

    // 376 is the card's 420 less a margin of 22 on each side. The literals here, in the stripe
    // (418) and in the card width must change together.
    const float x = card.getX() + 22.0f, w = 376.0f;
    // y is a running cursor: each block draws at it and then moves it down, so a taller block
    // pushes everything after it towards the buttons.
    float y = card.getY() + 22.0f;
    g.setColour (swapCardColour (0xfff1f5f9));
    g.setFont (makeUiFontSemiBold (18.0f));
    g.drawText (restore ? juce::String ("Restore Your Synth") : "Swap to " + synthCard.targetName + "'s Synth",
                juce::Rectangle<float> (x, y, w, 24.0f), juce::Justification::centredLeft, true);
    y += 30.0f;
    g.setColour (swapCardColour (0xff1e293b));
    g.fillRect (x, y, w, 1.0f);
    y += 14.0f;

    g.setFont (makeUiFont (13.0f));
    g.setColour (swapCardColour (0xffcbd5e1));

    if (restore)
    {
        g.drawText ("Your original synth and all its settings will be restored.",
                    juce::Rectangle<float> (x, y, w, 18.0f), juce::Justification::centredLeft, true);
        y += 24.0f;
        g.setFont (makeUiFont (12.0f));
        g.setColour (swapCardColour (0xff64748b));
        g.drawText ("Parameter mappings will revert to their saved state.", juce::Rectangle<float> (x, y, w, 16.0f),
                    juce::Justification::centredLeft, true);
    }
    else
    {
        g.drawText ("This will replace your current synth with theirs.", juce::Rectangle<float> (x, y, w, 18.0f),
                    juce::Justification::centredLeft, true);
        y += 26.0f;
        const juce::Rectangle<float> warningBox (x, y, w, 30.0f);
        const auto amber = swapCardColour (0xfff59e0b);
        g.setColour (amber.withAlpha (0.15f));
        g.fillRoundedRectangle (warningBox, 4.0f);
        g.setColour (amber.withAlpha (0.35f));
        g.drawRoundedRectangle (warningBox, 4.0f, 0.5f);
        g.setColour (swapCardColour (0xfffbbf24));
        g.setFont (makeUiFontSemiBold (11.0f));
        drawTextWithFallback (
            g, juce::String::charToString ((juce::juce_wchar) 0x26a0) + "  Automation & parameter mappings may change",
            g.getCurrentFont(), warningBox.withTrimmedLeft (10.0f), juce::Justification::centredLeft);
        y += 40.0f;

        // "SYNTH" in the card's colour between the two grey parts of the note's second line
        juce::AttributedString note;
        note.append ("You can restore your original synth at any time by\nclicking the same ", makeUiFont (12.0f),
                     swapCardColour (0xff94a3b8));
        note.append ("SYNTH", makeUiFontSemiBold (12.0f), c);
        note.append (" button again.", makeUiFont (12.0f), swapCardColour (0xff94a3b8));
        note.setJustification (juce::Justification::topLeft);
        note.draw (g, juce::Rectangle<float> (x, y, w, 36.0f));
    }

    const float buttonY = card.getBottom() - 54.0f;
    // Buttons are placed from the right: confirm starts at 420 - 22 - 120 = 278 from the card's
    // left edge and cancel at 278 - 12 - 120 = 146. Storing them here keeps the clickable areas
    // equal to what was painted.
    synthCard.confirm = { card.getRight() - 22.0f - 120.0f, buttonY, 120.0f, 36.0f };
    synthCard.cancel = { synthCard.confirm.getX() - 12.0f - 120.0f, buttonY, 120.0f, 36.0f };

    const auto cancelShape = makeNotchedRectPath (synthCard.cancel, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (swapCardColour (0xe0101820), 0.0f, synthCard.cancel.getY(),
                                             swapCardColour (0xf0040810), 0.0f, synthCard.cancel.getBottom(), false));
    g.fillPath (cancelShape);
    g.setColour (swapCardColour (0xff475569));
    g.strokePath (cancelShape, juce::PathStrokeType (0.8f));
    g.setColour (swapCardColour (0xffcbd5e1));
    g.setFont (makeUiFontSemiBold (13.0f));
    g.drawText ("Cancel", synthCard.cancel, juce::Justification::centred, false);

    const auto& confirm = synthCard.confirm;
    const auto confirmShape = makeNotchedRectPath (confirm, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (c.darker (0.1f), 0.0f, confirm.getY(), c.darker (0.4f), 0.0f,
                                             confirm.getBottom(), false));
    g.fillPath (confirmShape);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.fillRect (confirm.getX() + 4.0f, confirm.getY(), confirm.getWidth() - 11.0f, 1.2f);
    g.setColour (c.darker (0.5f));
    g.strokePath (confirmShape, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white);
    g.drawText (restore ? "Restore" : "Swap Synth", confirm, juce::Justification::centred, false);
}

} // namespace velmora::ui
