/*
 * Draws and drives an animated introduction card. A 33 ms timer asks for repaints, and paint turns
 * the time since startMs into a fan-out value from 0 to 1 that places the copies, fades their
 * wires and picks the caption. The same paint stores the rectangles of the card, the close box and
 * the two buttons; the mouse handlers test against these, so a click finds nothing before the
 * first paint. Presses and keys that end the card meet in close, which stops the timer and reports
 * through onDismiss.
 */
#include "ui/rack/LoomworkGuideCard.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const guideCardFirstCaption = "One card on the rack. Behind it: linked copies, one per note you play.";
const char* const guideCardSecondCaption =
    "Each note plays on its own copy, so every note keeps its own bend and pressure.";
const char* const guideCardFootnote =
    "MPE synths (Vital, Serum 2) need just one. Right-click anything for options; hold it for the quick wheel.";

constexpr float guideCardWidth = 400.0f;
constexpr float guideCardPadding = 16.0f;
constexpr float guideDiagramWidth = 348.0f, guideDiagramHeight = 104.0f;

/** A word-wrapped, left-justified block of text at a width. */
juce::TextLayout layoutGuideText (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.append (text, font, colour);
    juce::TextLayout laidOut;
    // A wrap width of 1 or more is kept even when the caller has no room, so the layout never gets
    // zero or a negative width.
    laidOut.createLayout (attributed, std::max (1.0f, width));
    return laidOut;
}

float guideSmoothStep (double f)
{
    // Clamping comes first because the cubic turns back outside 0 to 1. An f of 0.25 gives 0.0625
    // * 2.5 = 0.15625; the slope is zero at both ends, so a move starts and stops softly.
    const auto x = (float) juce::jlimit (0.0, 1.0, f);
    return x * x * (3.0f - 2.0f * x);
}

/** The diagram's colours and its design-unit mapping into the area it is drawn in. */
struct GuideDiagram
{
    juce::Graphics& g;
    juce::Rectangle<float> area;
    // Scales corner radii and wire widths; positions and sizes come from area instead, through
    // at().
    float u;
    juce::Colour miniFill, miniOutline, miniText;

    juce::Point<float> at (float x, float y) const
    {
        // Each axis is scaled on its own against the 348 x 104 design size. In the 368 wide row
        // that paint passes, x = 296 lands 296 * 368 / 348 = 313 from the left edge, while y stays
        // 1:1 at a height of 104.
        return { area.getX() + x * area.getWidth() / guideDiagramWidth,
                 area.getY() + y * area.getHeight() / guideDiagramHeight };
    }

    juce::Rectangle<float> box (float x, float y, float w, float h) const { return { at (x, y), at (x + w, y + h) }; }

    void miniCard (float x, float y, float w, float h, juce::Colour outline, float opacity, const juce::String& text)
    {
        const auto r = box (x, y, w, h);
        g.setColour (miniFill.withMultipliedAlpha (opacity));
        g.fillRoundedRectangle (r, 3.0f * u);
        g.setColour (outline.withMultipliedAlpha (opacity));
        // Half a unit inwards keeps the 1-unit stroke within the filled rectangle.
        g.drawRoundedRectangle (r.reduced (0.5f), 3.0f * u, 1.0f);

        if (text.isNotEmpty())
        {
            g.setColour (miniText.withMultipliedAlpha (opacity));
            drawTextWithFallback (g, text, makeUiFontSemiBold (12.5f), r, juce::Justification::centred);
        }
    }

    void wire (juce::Point<float> from, juce::Point<float> to, float width, juce::Colour colour, float opacity)
    {
        if (opacity <= 0.01f)
            return;

        const auto a = at (from.x, from.y), b = at (to.x, to.y);
        // Both control points share the middle x, each at the height of its own end, so the curve
        // leaves and arrives horizontally. Ends at the same height give a straight line.
        const float midX = (a.x + b.x) * 0.5f;
        juce::Path curve;
        curve.startNewSubPath (a);
        curve.cubicTo ({ midX, a.y }, { midX, b.y }, b);
        g.setColour (colour.withMultipliedAlpha (opacity));
        g.strokePath (curve,
                      juce::PathStrokeType (width * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
};
} // namespace

//==============================================================================
LoomworkGuideCard::LoomworkGuideCard()
    : startMs (juce::Time::getMillisecondCounterHiRes())
{
    // Escape and Return reach keyPressed only through the keyboard focus; this allows the card to
    // take it but does not grab it.
    setWantsKeyboardFocus (true);
    startTimer (33);
}

LoomworkGuideCard::~LoomworkGuideCard()
{
    stopTimer();
    onDismiss = nullptr;
}

float LoomworkGuideCard::fanOutAt (double seconds) noexcept
{
    // Negative times count as 0 and the rest wraps every 6 s. At 7.8 s, t is 1.8, half-way through
    // the opening move, which gives about 0.5. The last 0.6 s and the next cycle's first 1.2 s
    // join into one folded rest of 1.8 s.
    const double t = std::fmod (std::max (0.0, seconds), 6.0);

    if (t < 1.2)
        return 0.0f;
    if (t < 2.4)
        return guideSmoothStep ((t - 1.2) / 1.2);
    if (t < 4.2)
        return 1.0f;
    if (t < 5.4)
        return 1.0f - guideSmoothStep ((t - 4.2) / 1.2);
    return 0.0f;
}

juce::String LoomworkGuideCard::captionFor (float fanOut)
{
    // Exactly 0.5 still gives the first caption. paint makes the same test to choose between its
    // laid-out texts, so the two have to change together.
    return fanOut > 0.5f ? guideCardSecondCaption : guideCardFirstCaption;
}

juce::String LoomworkGuideCard::copyLabelFor (int copy, float fanOut)
{
    // Past half-way each copy is named, counting from 1, so copy 0 reads "note 1". Up to then only
    // copy 0 has a label, and miniCard draws no text for the empty ones.
    if (fanOut > 0.5f)
        return "Synth  note " + juce::String (copy + 1);

    return copy == 0 ? "Synth" : "";
}

// The area is widened to whole pixels so the card's edges are included. The shadow below the card
// lies outside it, but it does not move, so it needs no new drawing.
void LoomworkGuideCard::timerCallback() { repaint (cardBounds.getSmallestIntegerContainer()); }

void LoomworkGuideCard::close (bool closeOnly)
{
    if (closing)
        return;

    // Set before the callback runs, so a press or key that arrives from within onDismiss finds the
    // card already closing. The callback is a member, so deleting the card inside it would destroy
    // the function while it executes.
    closing = true;
    stopTimer();

    if (onDismiss != nullptr)
        onDismiss (closeOnly);
}

//==============================================================================
void LoomworkGuideCard::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.position;
    const int now = fullGuideBounds.contains (p) ? 1 : gotItBounds.contains (p) ? 2 : closeBounds.contains (p) ? 3 : -1;
    setMouseCursor (now > 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Repainting on a change only keeps plain pointer movement from redrawing the whole window.
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void LoomworkGuideCard::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.position;

    if (gotItBounds.contains (p) || closeBounds.contains (p))
        close (true);
    else if (fullGuideBounds.contains (p))
        close (false);
}

bool LoomworkGuideCard::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();

    // With one of these modifiers held the key is left unused, and returning false lets it travel
    // on to the parent component.
    if ((code != juce::KeyPress::escapeKey && code != juce::KeyPress::returnKey) || mods.isShiftDown()
        || mods.isCtrlDown() || mods.isAltDown())
        return false;

    close (true);
    return true;
}

//==============================================================================
void LoomworkGuideCard::paint (juce::Graphics& g)
{
    const float u = 1.0f; // logical: the card shows inside the editor's transform
    const float W = (float) getWidth(), H = (float) getHeight();
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool light = themes.isLightTheme();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 115));

    // Colours
    const juce::Colour shaded (theme.getShadedBackground());
    const auto cardFill = light ? juce::Colours::white.interpolatedWith (shaded, 0.12f) : shaded;
    auto border = juce::Colour (themes.getRaisedColour()).withAlpha (1.0f);

    // Two thirds of each channel: 210 becomes 140. The product is worked out as int, so 255 * 2
    // does not wrap before the division.
    if (light)
        border = juce::Colour ((juce::uint8) (border.getRed() * 2 / 3), (juce::uint8) (border.getGreen() * 2 / 3),
                               (juce::uint8) (border.getBlue() * 2 / 3));

    const juce::Colour titleColour (themes.getTextColour()), captionColour (themes.getSecondaryTextColour()),
        footnoteColour (themes.getHintTextColour()), accent (themes.getAccentColour());

    // The texts, and the card's size from them (the taller caption is reserved so the card keeps its size)
    const float contentWidth = (guideCardWidth - 2.0f * guideCardPadding) * u;
    // Sampled once per paint, so copies, wires, labels and caption agree within a frame.
    const float e = fanOutAt ((juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0);
    const auto captionFont = makeUiFont (15.625f);
    const auto firstCaption = layoutGuideText (guideCardFirstCaption, captionFont, captionColour, contentWidth);
    const auto secondCaption = layoutGuideText (guideCardSecondCaption, captionFont, captionColour, contentWidth);
    const auto footnote = layoutGuideText (guideCardFootnote, makeUiFont (13.75f), footnoteColour, contentWidth);
    const float captionHeight = std::ceil (std::max (firstCaption.getHeight(), secondCaption.getHeight()));
    const float footnoteHeight = std::ceil (footnote.getHeight());
    // These terms mirror the rows and gaps taken below, where 12 + 3 is the starting offset of 15
    // and the final 14 is the bottom margin. The fixed parts make 177 + 8 + 60 = 245. A row
    // changed below needs the same change here, or takeRow cuts the last rows short.
    const float height = (12.0f + 3.0f + 14.0f + 4.0f + 22.0f + 10.0f + 104.0f + 8.0f) * u + captionHeight + 8.0f * u
                         + footnoteHeight + (16.0f + 30.0f + 14.0f) * u;
    const float width = guideCardWidth * u;
    // Centred, with 200 as half the width. In a window 300 wide x becomes 150 - 200 = -50, so the
    // card runs out on both sides.
    cardBounds = { W * 0.5f - 200.0f * u, H * 0.5f - height * 0.5f, width, height };
    const auto card = cardBounds;

    // The outline: the top-right corner cut off
    const float cut = 12.0f * u;
    juce::Path outline;
    outline.startNewSubPath (card.getTopLeft());
    outline.lineTo (card.getRight() - cut, card.getY());
    outline.lineTo (card.getRight(), card.getY() + cut);
    outline.lineTo (card.getBottomRight());
    outline.lineTo (card.getBottomLeft());
    outline.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha (light ? 0.16f : 0.4f));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, (light ? 3.0f : 6.0f) * u));
    g.setColour (cardFill);
    g.fillPath (outline);

    {
        // The clip gives the accent strip the card's cut corner. It has to end before the border
        // is stroked, because half of that stroke lies outside the outline.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (outline);
        g.setColour (accent);
        g.fillRect (card.withHeight (3.0f * u));
    }

    g.setColour (border);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // The content column, row by row from the top; nothing is drawn outside the card
    juce::Graphics::ScopedSaveState insideCard (g);
    g.reduceClipRegion (card.getSmallestIntegerContainer());
    const float left = card.getX() + guideCardPadding * u;
    float top = card.getY() + 15.0f * u;
    const auto takeRow = [&] (float rowHeight)
    {
        // The row is cut to the room left, but top moves on by the full height, so later rows keep
        // their places. With 20 left, a row of 30 comes back 20 high and the next one 0 high; the
        // inner max stops the limit from going negative.
        const float h = juce::jlimit (0.0f, std::max (0.0f, card.getBottom() - top), rowHeight);
        const juce::Rectangle<float> row (left, top, contentWidth, h);
        top += rowHeight;
        return row;
    };
    const auto gap = [&] (float size) { top += size * u; };

    const auto labelRow = takeRow (14.0f * u);
    g.setColour (accent);
    drawTextWithFallback (g, "LOOMWORK", makeUiFontSemiBold (13.75f), labelRow, juce::Justification::centredLeft);

    // One unit above a 14-unit row, the 16-unit box shares the row's centre line. The cross
    // reaches 4 units from the middle, so the click area is twice as wide as the mark.
    closeBounds = { labelRow.getRight() - 2.0f * u - 16.0f * u, labelRow.getY() - 1.0f * u, 16.0f * u, 16.0f * u };
    const auto mid = closeBounds.getCentre();
    const float arm = 4.0f * u;
    g.setColour (captionColour);
    g.drawLine (mid.x - arm, mid.y - arm, mid.x + arm, mid.y + arm, 1.4f * u);
    g.drawLine (mid.x - arm, mid.y + arm, mid.x + arm, mid.y - arm, 1.4f * u);

    gap (4.0f);
    const auto titleRow = takeRow (22.0f * u);
    g.setColour (titleColour);
    drawTextWithFallback (g, "Per-note sound for any synth", makeUiFontSemiBold (21.25f), titleRow,
                          juce::Justification::centredLeft);

    // The diagram: the synth card, its three copies (copy 0 on top) and Main
    gap (10.0f);
    const auto diagramArea = takeRow (104.0f * u);

    if (! diagramArea.isEmpty())
    {
        // The mapping gets the full 104 height even if the row was shortened, so a cramped card
        // crops the diagram through the clip below and does not squash it.
        GuideDiagram diagram { g,
                               diagramArea.withHeight (104.0f * u),
                               u,
                               light ? juce::Colours::white : juce::Colour (0xff18202cu),
                               juce::Colour (light ? 0xffb7bfcau : 0xff3b4656u),
                               juce::Colour (light ? 0xff111111u : 0xfff1f5f9u) };
        juce::Graphics::ScopedSaveState inDiagram (g);
        g.reduceClipRegion (diagramArea.getSmallestIntegerContainer());
        const juce::Colour outgoing (light ? 0xff9aa4b2u : 0xff4c5566u);
        const juce::Colour incoming[] = { accent, juce::Colour (themes.getAccent2Colour()), juce::Colour (theme.note) };
        const float spread[] = { -34.0f, 0.0f, 34.0f };

        diagram.miniCard (2.0f, 39.0f, 76.0f, 26.0f, diagram.miniOutline, 1.0f, "Velmora");

        // Drawn from back to front, so copy 0 ends on top of the folded stack.
        for (int n = 2; n >= 0; --n)
        {
            // The folded offset, 4 units right and up per copy, which shrinks to 0 as the copies
            // fan out. Copy 2 moves from (158, 33) at e = 0 to (150, 75) at e = 1, and copy 0 from
            // (150, 41) to (150, 7).
            const float stack = 4.0f * (1.0f - e) * (float) n;
            const float y = 41.0f + e * spread[n] - stack;
            const float x = 150.0f + stack;
            const float wireOpacity = n == 0 ? 1.0f : e;
            // The wire ends follow the card sizes: 78 is the left card's right edge (2 + 76), 52
            // the middle of both outer cards, and y + 11 the middle of a 22-unit copy.
            diagram.wire ({ 78.0f, 52.0f }, { x, y + 11.0f }, 2.0f, incoming[n], wireOpacity);
            diagram.wire ({ x + 92.0f, y + 11.0f }, { 296.0f, 52.0f }, 1.5f, outgoing, wireOpacity);
            diagram.miniCard (x, y, 92.0f, 22.0f, n == 0 ? accent : diagram.miniOutline,
                              n == 0 ? 1.0f : 0.35f + 0.65f * e, copyLabelFor (n, e));
        }

        if (e < 0.5f)
        {
            // The mark fades twice as fast as the copies spread: opacity 0.5 at e = 0.25, and
            // nothing left at 0.5, where the copies are about to get their own labels.
            g.setColour (accent.withMultipliedAlpha (1.0f - 2.0f * e));
            drawTextWithFallback (g, juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + "3",
                                  makeUiFontSemiBold (12.5f), diagram.box (244.0f, 28.0f, 24.0f, 12.0f),
                                  juce::Justification::centredLeft, false);
        }

        diagram.miniCard (296.0f, 41.0f, 48.0f, 22.0f, diagram.miniOutline, 1.0f, "Main");
    }

    // The caption that follows the animation, then the footnote
    gap (8.0f);
    const auto captionRow = takeRow (captionHeight);
    (e > 0.5f ? secondCaption : firstCaption).draw (g, captionRow.withHeight (captionHeight));
    gap (8.0f);
    const auto footnoteRow = takeRow (footnoteHeight);
    footnote.draw (g, footnoteRow.withHeight (footnoteHeight));

    // The buttons, right-aligned: "GOT IT" at the right edge, "FULL GUIDE" to its left
    gap (16.0f);
    const auto buttonRow = takeRow (30.0f * u);
    const auto buttonFont = makeLabelFontSemiBold (15.0f);
    const float gotItWidth =
        std::min (buttonRow.getWidth(), getTextWidthWithFallback (buttonFont, "GOT IT") + 36.0f * u);
    gotItBounds = buttonRow.withLeft (buttonRow.getRight() - gotItWidth);
    const float fullRight = gotItBounds.getX() - 8.0f * u;
    // "FULL GUIDE" gets what "GOT IT" and the 8-unit gap leave over. The inner max keeps the upper
    // limit at 0 or more; with no room the rectangle is empty and cannot be clicked.
    const float fullWidth = juce::jlimit (0.0f, std::max (0.0f, fullRight - buttonRow.getX()),
                                          getTextWidthWithFallback (buttonFont, "FULL GUIDE") + 36.0f * u);
    fullGuideBounds = buttonRow.withLeft (fullRight - fullWidth).withRight (fullRight);

    // The button rectangles are set above even when the row has no height, so areas from an
    // earlier, larger paint do not stay clickable.
    if (! buttonRow.isEmpty())
    {
        drawCard (g, gotItBounds, "GOT IT", true, accent.getARGB(), u, 15.0f, false);
        const auto notched =
            makeNotchedRectPath (fullGuideBounds, 2.5f, std::min (0.3f * fullGuideBounds.getHeight(), 6.0f * u));
        drawCardBackground (g, notched, fullGuideBounds, false, accent.getARGB(), hovered == 1);
        drawCardTitle (g, "FULL GUIDE", fullGuideBounds, false, true, 14.375f, accent.getARGB());
    }
}

} // namespace velmora::ui
