/*
 * Lays out the set-up card, composes its changing texts and answers the mouse and Esc.
 * updateLayout turns the window's size, the route and the wrapped texts into one set of
 * rectangles, and painting, hovering and clicking read that same set, so what is drawn and what
 * reacts stay together. A click on a route tile changes the card itself and lays it out again at
 * once; the other clicks go to the opener's callbacks. The bend mode is not kept here but asked
 * for whenever a text or a tile needs it.
 */
#include "ui/hosting/SoundSetupCard.h"

#include "ui/hosting/SoundSetupCardTexts.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace soundsetup
{
// Measures with the same word wrap and minimum width of 1 that drawWrapped draws with; if the two
// differed, the lines would break elsewhere and the reserved height would no longer fit. The
// result is rounded up, so 30.2 reserves 31.
float wrappedHeight (const juce::String& text, const juce::Font& font, float width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font);
    juce::TextLayout laidOut;
    laidOut.createLayout (attributed, std::max (1.0f, width));
    return std::ceil (laidOut.getHeight());
}

juce::Font exampleFont() { return makeUiFont (13.125f); }
juce::Font adviceFont() { return makeUiFont (13.75f); }
juce::Font instructionFont() { return makeUiFont (14.375f); }
} // namespace soundsetup

using namespace soundsetup;

SoundSetupCard::SoundSetupCard()
{
    // Lets the card take the keyboard focus, which keyPressed needs to hear Esc.
    setWantsKeyboardFocus (true);
    // The name a test finds the card by
    setComponentID ("sound_setup");
}

// Only an answer of 1 means pitch wheel; an unset callback or another number reads as 0, so the
// result can index the two bend tiles.
int SoundSetupCard::getBendMode() const { return isPitchWheel != nullptr && isPitchWheel() == 1 ? 1 : 0; }

juce::String SoundSetupCard::getBendAdvice() const
{
    const int mode = getBendMode();
    const int range = bendRange != nullptr ? bendRange() : (mode == 1 ? 2 : 48);

    if (mode == 1)
        return "Set your synth's pitch bend range to " + juce::String (range) + ".";

    return "Some synths need their own MPE switch on. Bend range " + juce::String (range) + ".";
}

juce::String SoundSetupCard::getMainButtonText() const
{
    switch (selectedRoute)
    {
        case 1:
            return "DONE";
        case 2:
            return "GET THE MIDI FX VERSION";
        default:
            return "CHOOSE AN INSTRUMENT";
    }
}

juce::String SoundSetupCard::getInstruction() const
{
    if (selectedRoute != 1)
        return {};

    return isStandalone
               ? "Pick a MIDI out port in MIDI Settings, then choose that port as the input in your DAW or synth."
               : "In your DAW, make an instrument track and set its MIDI input to Velmora.";
}

//==============================================================================
void SoundSetupCard::updateLayout()
{
    const float s = 1.0f; // logical: the card shows inside the editor's transform
    // Starts with empty rectangles, so the instruction and the guides button of an earlier route
    // vanish unless they are set again below.
    Layout l;
    const float inner = innerWidth * s;

    // The heights first: the card grows with its wrapped texts and with the MIDI out instruction
    float examples = 0.0f;

    // The longer of the two example texts sets the height of both tiles, which keeps them level.
    for (const auto& tile : bendTiles)
        examples = std::max (examples, wrappedHeight (tile.examples, exampleFont(), exampleWrap * s));

    const float tileHeight = 128.0f * s + examples;
    const float adviceHeight = wrappedHeight (getBendAdvice(), adviceFont(), adviceWrap * s);
    const auto instruction = getInstruction();
    // Includes the gap of 10 above the text, which is taken off again when the instruction's
    // rectangle is made.
    const float instructionHeight =
        instruction.isEmpty() ? 0.0f : 10.0f * s + wrappedHeight (instruction, instructionFont(), inner);
    // Adds up the same steps that y takes below, so a changed step has to change here too. The
    // fixed ones make 337 (17 + 22 + 32 + 128 + 8 + 32 + 50 + 18 + 30); the examples, the advice,
    // the instruction and the bottom margin come on top.
    const float height = 17.0f * s + 22.0f * s + 32.0f * s + tileHeight + 8.0f * s + adviceHeight + 32.0f * s
                         + 50.0f * s + instructionHeight + 18.0f * s + 30.0f * s + margin * s;

    const float width = cardWidth * s;
    // Rounded to whole units so the edges stay sharp. In a window lower than the card the top goes
    // negative, and the card is cut about equally above and below.
    l.card = { std::round (((float) getWidth() - width) * 0.5f), std::round (((float) getHeight() - height) * 0.5f),
               width, height };
    const float x = l.card.getX() + margin * s;
    float y = l.card.getY() + 17.0f * s;

    l.closeBox = { x + inner - 16.0f * s, y + 3.0f * s, 16.0f * s, 16.0f * s };
    y += 22.0f * s;

    l.headingY[0] = y;
    y += 32.0f * s;

    for (int i = 0; i < 2; ++i)
        l.bendTiles[i] = { x + (float) i * (bendTileWidth + 8.0f) * s, y, bendTileWidth * s, tileHeight };

    y += tileHeight + 8.0f * s;
    l.advice = { x + 14.0f * s, y, adviceWrap * s, adviceHeight };
    y += adviceHeight;

    l.headingY[1] = y;
    y += 32.0f * s;

    // Each tile moves left by its index, so neighbours overlap by 1 and share a border: with a
    // width of 100 they would start at 0, 99 and 198.
    for (int i = 0; i < 3; ++i)
        l.routeTiles[i] = { x + (float) i * routeTileWidth * s - (float) i, y, routeTileWidth * s, 50.0f * s };

    y += 50.0f * s;

    if (instruction.isNotEmpty())
    {
        l.instruction = { x, y + 10.0f * s, inner, instructionHeight - 10.0f * s };
        y += instructionHeight;
    }

    y += 18.0f * s;
    // The width follows the route's text plus 18 on either side, up to the card's inner width, and
    // the button stays aligned to the right.
    const float mainWidth =
        std::min (inner, getTextWidthWithFallback (makeLabelFontSemiBold (15.0f), getMainButtonText()) + 36.0f * s);
    l.mainButton = { x + inner - mainWidth, y, mainWidth, 30.0f * s };
    l.notNow = { x, y, std::min (80.0f * s, inner), 30.0f * s };

    if (selectedRoute == 1)
        l.dawGuides = { l.notNow.getRight() + 10.0f * s, y,
                        getTextWidthWithFallback (makeLabelFontSemiBold (14.375f), "DAW GUIDES") + 30.0f * s,
                        30.0f * s };

    layout = l;
}

int SoundSetupCard::hoverIdAt (juce::Point<float> point) const
{
    int id = -1;
    const std::pair<juce::Rectangle<float>, int> targets[] = {
        { layout.bendTiles[0], 0 },  { layout.bendTiles[1], 1 },  { layout.routeTiles[0], 2 },
        { layout.routeTiles[1], 3 }, { layout.routeTiles[2], 4 }, { layout.notNow, 9 },
        { layout.dawGuides, 10 },
    };

    // An empty rectangle marks an element that the current route does not show.
    for (const auto& [area, target] : targets)
        if (! area.isEmpty() && area.contains (point))
            id = target;

    return id;
}

void SoundSetupCard::resized() { updateLayout(); }

void SoundSetupCard::paint (juce::Graphics& g)
{
    // Repeated on every paint because the advice depends on callbacks whose answers can change
    // without a resize.
    updateLayout();
    paintCard (g);

    // Where the card drew its two bend tiles ([x, y, w, h] each) and which one shows as selected, for a test to read
    const auto area = [] (juce::Rectangle<float> r) {
        return juce::var (juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() });
    };
    // The var made below takes shared ownership of this reference-counted object, so it needs no
    // delete.
    auto* painted = new juce::DynamicObject();
    painted->setProperty ("bend_tiles",
                          juce::Array<juce::var> { area (layout.bendTiles[0]), area (layout.bendTiles[1]) });
    painted->setProperty ("bend_mode", getBendMode());
    getProperties().set ("state", juce::var (painted));
}

//==============================================================================
void SoundSetupCard::mouseMove (const juce::MouseEvent& event)
{
    const int id = hoverIdAt (event.position);
    const bool pointing =
        id >= 0 || layout.mainButton.contains (event.position) || layout.closeBox.contains (event.position);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Repaints only when the pointer enters another element, not on every move within one.
    if (id != hoverId)
    {
        hoverId = id;
        repaint();
    }
}

void SoundSetupCard::mouseDown (const juce::MouseEvent& event) { click (event.position); }

void SoundSetupCard::click (juce::Point<float> point)
{
    // The callbacks may remove the card: each is copied before it runs, and nothing of the card is used after
    const auto run = [] (std::function<void()> action)
    {
        if (action != nullptr)
            action();
    };

    if (layout.closeBox.contains (point) || layout.notNow.contains (point))
    {
        if (auto done = onDone; done != nullptr)
            done (false);

        return;
    }

    for (int tile = 0; tile < 2; ++tile)
        if (layout.bendTiles[tile].contains (point))
        {
            if (setMode != nullptr)
                setMode (tile);

            repaint();
            return;
        }

    for (int tile = 0; tile < 3; ++tile)
        if (layout.routeTiles[tile].contains (point))
        {
            selectedRoute = tile;
            // The route changes the card's height and its buttons, so the rectangles are renewed
            // here rather than at the next paint; a click before that paint already meets the new
            // positions.
            updateLayout();
            repaint();
            return;
        }

    if (! layout.dawGuides.isEmpty() && layout.dawGuides.contains (point))
    {
        run (onDawGuides);
        return;
    }

    if (! layout.mainButton.contains (point))
        return;

    if (selectedRoute == 2)
    {
        run (onMidiFx); // the card stays open
        return;
    }

    // Both callbacks are copied before either runs, since done may delete the card and its members
    // with it. For "MIDI out" the second copy is empty and run skips it; for "Hosted instrument"
    // the card is dismissed first and the chooser opens after that.
    auto done = onDone;
    auto choose = selectedRoute == 0 ? onChooseInstrument : std::function<void()>();

    if (done != nullptr)
        done (true);

    run (choose);
}

bool SoundSetupCard::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Returning false passes the key on to the parent component, also for Esc with Shift, Ctrl or
    // Alt held.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (auto done = onDone; done != nullptr)
        done (false);

    return true;
}

} // namespace velmora::ui
