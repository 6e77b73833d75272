/*
 * Draws a modal card of numbered set-up steps and turns clicks and keys into a request to close.
 * The constructor settles the title, the heading choice and the steps from the hint, so afterwards
 * what changes is the component's size and the two hover flags. layout() works out the card, close
 * cross, OK button and row heights afresh on each call, and both paint and the mouse handlers use
 * it, so the drawn controls and the clickable areas agree without a stored copy. Closing goes
 * through close(), which hands over to onClose.
 */
#include "ui/midi/MpeGuideDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Darkening by a multiplies each channel by 1 / (1 + a); brightening by a moves it to 255 - (255 - c) / (1 + a). */
juce::Colour darkened (juce::Colour c, float a)
{
    // The divisor form cannot go below black: an a of 0.1 keeps about 91 percent of a channel and
    // 0.4 about 71 percent.
    return juce::Colour (colourmath::scaled (c.getARGB(), 1.0f / (1.0f + a)));
}
constexpr float cardWidth = 540.0f;
constexpr float margin = 28.0f;
// The gap before the text plus the width of the number circle that paint draws.
constexpr float numberColumn = 12.0f + 24.0f;
constexpr float stepFontHeight = 15.0f;

// Measures the wrapped height of a step. The font and width must match those paint uses for the
// same step, or the rows come out too short or too tall for their text.
float textHeight (const juce::String& text, float width)
{
    juce::AttributedString s (text);
    s.setFont (makeUiFont (stepFontHeight));
    juce::TextLayout layout;
    layout.createLayout (s, width);
    return layout.getHeight();
}

} // namespace

//==============================================================================
MpeGuideDialog::MpeGuideDialog (juce::String synthName, const juce::String& hint)
    : title (std::move (synthName))
    , pitchWheel (hint.contains ("No MPE"))
    , steps (stepsFromHint (hint))
{
    // Without the focus, keyPressed would not receive Escape and Return.
    setWantsKeyboardFocus (true);
}

juce::StringArray MpeGuideDialog::stepsFromHint (const juce::String& hint)
{
    // "No MPE" alone is not enough for the fixed steps. A hint that has it but neither of the
    // other marks is split like any other, though the constructor still picks the pitch-wheel
    // heading.
    if (hint.contains ("No MPE") && (hint.contains ("basic MIDI only") || hint.endsWith ("(original)")))
        return { "Switch to Pitchwheel mode in MIDI Settings",
                 "Set the plugin's pitch bend range to match Velmora's Pitch Wheel range" };

    // Once the character 31 is present, commas are ordinary text, so a step can contain them.
    // Without it, "Open settings, enable MPE" becomes two steps.
    const juce::String separator = hint.containsChar ((juce::juce_wchar) 31)
                                       ? juce::String::charToString ((juce::juce_wchar) 31)
                                       : juce::String (",");
    // The empty quote set means that quotation marks do not protect a separator. Blank items go,
    // so "a, , b" gives "a" and "b".
    juce::StringArray items;
    items.addTokens (hint, separator, {});
    items.trim();
    items.removeEmptyStrings();

    // An empty hint, or one made of separators alone, still yields one step, so the list is never
    // empty.
    if (items.isEmpty())
        items.add (hint);

    return items;
}

MpeGuideDialog::Layout MpeGuideDialog::layout() const
{
    // In logical units; the component's pixels are these times the UI scale
    Layout l;
    // 540 less two margins of 28 and the 36 wide number column leaves 448, the same width paint
    // gets from the card's edges.
    const float textWidth = cardWidth - 2.0f * margin - numberColumn;
    float rows = 0.0f;

    for (auto& step : steps)
    {
        // Padding of 10 above and below surrounds the text with 4 to spare, or the 24 high circle
        // if that is taller. A text 18 high gives a row of 44, one 40 high a row of 64.
        l.rowHeights.push_back (2.0f * 10.0f + std::max (textHeight (step, textWidth) + 4.0f, 24.0f));
        rows += l.rowHeights.back();
    }

    // The fixed parts add up to 142. One row of 44 would give 186 and is raised to 200; two such
    // rows give 230.
    const float height = std::max (rows + 64.0f + 58.0f + 20.0f, 200.0f);
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
    l.card = juce::Rectangle<float> (cardWidth, height).withCentre (area.getCentre());
    l.close = { l.card.getRight() - 40.0f, l.card.getY() + 14.0f, 26.0f, 26.0f };
    // The 74 is where paint starts the first row, so OK sits 8 below the last row. The two numbers
    // have to change together.
    l.ok = { l.card.getCentreX() - 50.0f, l.card.getY() + 74.0f + rows + 8.0f, 100.0f, 32.0f };
    return l;
}

juce::Rectangle<float> MpeGuideDialog::getCardArea() const { return layout().card; }

juce::Rectangle<float> MpeGuideDialog::getCloseArea() const { return layout().close; }

juce::Rectangle<float> MpeGuideDialog::getOkArea() const { return layout().ok; }

//==============================================================================
void MpeGuideDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));

    const auto l = layout();
    const auto& card = l.card;
    const juce::Colour accent (getThemeManager().getAccentColour());

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220), card.getY(),
                                                       juce::Colour (0xf2060a12), card.getBottom()));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 10.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (18.0f));
    // The extra 30 taken off the width ends the title 18 units short of the close cross.
    g.drawText (title,
                juce::Rectangle<float> (card.getX() + margin, card.getY() + 18.0f,
                                        card.getWidth() - 2.0f * margin - 30.0f, 24.0f),
                juce::Justification::centredLeft, true);
    drawCloseCross (g, l.close, closeHover);

    g.setColour (accent);
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (
        getHeading(),
        juce::Rectangle<float> (card.getX() + margin, card.getY() + 44.0f, card.getWidth() - 2.0f * margin, 16.0f),
        juce::Justification::centredLeft, true);

    float y = card.getY() + 74.0f;
    const float textX = card.getX() + margin + numberColumn;
    const float textWidth = card.getRight() - margin - textX;
    const auto numberFont = juce::Font (getEmbeddedTypeface (EmbeddedTypeface::sairaSemiBold))
                                .withHeight (12.0f)
                                .withExtraKerningFactor (uiFontKerning);

    for (int i = 0; i < steps.size(); ++i)
    {
        const float rowHeight = l.rowHeights[(size_t) i];
        const juce::Rectangle<float> circle (card.getX() + margin, y + 10.0f, 24.0f, 24.0f);
        g.setColour (accent.withAlpha (0.2f));
        g.fillEllipse (circle);
        g.setColour (accent);
        g.drawEllipse (circle, 1.0f);
        g.setFont (numberFont);
        g.setColour (juce::Colours::white);
        g.drawText (juce::String (i + 1), circle, juce::Justification::centred, false);

        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (makeUiFont (stepFontHeight));
        // Lines are not squeezed, and text needing more than 8 of them is cut short. The 4 spare
        // units in the row height absorb the rounding to whole coordinates.
        g.drawFittedText (steps[i],
                          juce::Rectangle<float> (textX, y + 10.0f, textWidth, rowHeight - 20.0f).toNearestInt(),
                          juce::Justification::topLeft, 8, 1.0f);

        // The divider separates two rows, so the last row has none.
        if (i + 1 < steps.size())
        {
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.drawHorizontalLine ((int) (y + rowHeight), textX, card.getRight() - margin);
        }

        y += rowHeight;
    }

    const auto& ok = l.ok;
    juce::Path button;
    // The flags round the top right and bottom left corners and leave the other two square.
    button.addRoundedRectangle (ok.getX(), ok.getY(), ok.getWidth(), ok.getHeight(), 3.0f, 3.0f, false, true, true,
                                false);
    g.setGradientFill (juce::ColourGradient::vertical (okHover ? accent : darkened (accent, 0.1f), ok.getY(),
                                                       darkened (accent, okHover ? 0.2f : 0.4f), ok.getBottom()));
    g.fillPath (button);
    g.setColour (darkened (accent, 0.5f));
    g.strokePath (button, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (ok.getX() + 4.0f, ok.getY(), ok.getWidth() - 11.0f, 1.2f);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (14.0f));
    g.drawText ("OK", ok, juce::Justification::centred, false);
}

//==============================================================================
void MpeGuideDialog::mouseMove (const juce::MouseEvent& e)
{
    const bool overClose = getCloseArea().contains (e.position), overOk = getOkArea().contains (e.position);

    // Stops here while neither state changes, so moving the mouse inside one area causes no
    // repaint.
    if (overClose == closeHover && overOk == okHover)
        return;

    closeHover = overClose;
    okHover = overOk;
    setMouseCursor (overClose || overOk ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

// No further mouseMove arrives once the pointer has left, so the highlight has to be cleared here.
void MpeGuideDialog::mouseExit (const juce::MouseEvent&)
{
    if (closeHover || okHover)
    {
        closeHover = okHover = false;
        repaint();
    }
}

void MpeGuideDialog::mouseDown (const juce::MouseEvent& e)
{
    // A click on the card itself, away from the cross and OK, does nothing.
    if (getCloseArea().contains (e.position) || getOkArea().contains (e.position)
        || ! getCardArea().contains (e.position))
        close();
}

bool MpeGuideDialog::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves other keys to the parent components.
    if (! isPlainKey (key, juce::KeyPress::escapeKey) && ! isPlainKey (key, juce::KeyPress::returnKey))
        return false;

    close();
    return true;
}

// The opener may delete this dialog inside onClose, so no member may be used after this call;
// mouseDown ends with it and keyPressed just returns a constant. Without a handler the card stays
// open.
void MpeGuideDialog::close()
{
    if (onClose)
        onClose();
}

} // namespace velmora::ui
