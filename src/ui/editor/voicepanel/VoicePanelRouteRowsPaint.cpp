// The ROUTES page's route rows as the panel paints them: a card per row with its route's colour strip, the menu
// grip, the direction arrow and a two-bar meter of the route's live input and output; the row whose controller is
// being swept for a synth's MIDI learn is outlined in amber and says so where its meter is.

#include "ui/editor/voicepanel/VoicePanelRouteSlots.h"

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Paints the route list from rectangles the panel's geometry already holds, reading the tracker's
// live values and storing nothing. paintRouteRows draws the cards with everything on them, and
// paintRouteListFades shades the list edges beyond which more rows lie, so the fades have to be
// painted after the rows to cover them. Two indices run through the code: a row is a position in
// the panel state's routeSlots and picks the rectangles, while the route stored there picks the
// colour, the flags and the meter levels.
constexpr juce::uint32 routeRowColours[VoicePanelRouteSlots::numRows] { 0xff22c55e, 0xff38bdf8, 0xfff97316, 0xffa78bfa,
                                                                        0xffeab308, 0xff06b6d4, 0xffef4444, 0xffec4899,
                                                                        0xff14b8a6, 0xfff43f5e, 0xfffbbf24 };
constexpr juce::uint32 routeRowAmber = 0xffeab308, routeRowGlyph = 0xffcbd5e1, routeRowHintText = 0xff64748b;

/** A row's card: a dark vertical gradient (lighter while raised), a highlight line on top, a thin border or, when
    outlined, a 1.5-px border in the given colour.
*/
void drawRouteRowCard (juce::Graphics& g, juce::Rectangle<float> r, bool outlined, bool raised, juce::Colour colour)
{
    // The border is stroked centred on the edge, so the half pixel keeps a 0.8-px border (0.4 px
    // to each side) inside the area; the 1.5-px outline reaches 0.25 px past it.
    r = r.reduced (0.5f);
    const auto top = juce::Colour (raised ? 0xff16161e : 0xff0f0f14);
    const auto bottom = juce::Colour (raised ? 0xff101018 : 0xff0a0a10);
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillRoundedRectangle (r, 2.0f);
    // The cast selects the withAlpha overload that takes 0 to 255; a plain int would be ambiguous
    // between that one and the float overload.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (raised ? 0x18 : 0x10)));
    // Starts and ends 2 px in, the corner radius, so the line stays off the rounded corners; the
    // max keeps the width from going negative on a card narrower than 4 px.
    g.fillRect (r.getX() + 2.0f, r.getY(), std::max (0.0f, r.getWidth() - 4.0f), 1.0f);
    g.setColour (outlined ? colour : juce::Colour (raised ? 0xff3a3a48 : 0xff252530));
    g.drawRoundedRectangle (r, 2.0f, outlined ? 1.5f : 0.8f);
}

/** The dark well a meter sits in, bordered in its route's colour. */
void drawRouteMeterWell (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    r = r.reduced (0.5f);
    g.setColour (juce::Colour (0xff07070c));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x73));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
}

/** A horizontal arrow through the middle, its head at the right end, or at the left when flipped. */
void drawRouteFlipArrow (juce::Graphics& g, juce::Rectangle<float> r, bool flipped, juce::Colour colour)
{
    const float y = r.getCentreY();
    const float from = flipped ? r.getRight() - 2.0f : r.getX() + 2.0f;
    const float to = flipped ? r.getX() + 2.0f : r.getRight() - 2.0f;
    // The barbs lie behind the tip: 3.5 px to its left when the arrow points right, to its right
    // when flipped.
    const float back = flipped ? 3.5f : -3.5f;
    juce::Path arrow;
    arrow.startNewSubPath (from, y);
    arrow.lineTo (to, y);
    // The head is one stroke from barb to tip to barb, so the joint at the tip is rounded along
    // with the line ends.
    arrow.startNewSubPath (to + back, y - 3.0f);
    arrow.lineTo (to, y);
    arrow.lineTo (to + back, y + 3.0f);
    g.setColour (colour);
    g.strokePath (arrow, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

juce::Colour VoicePanelRouteSlots::routeColour (int route) noexcept
{
    // A route outside the table takes the first or last colour instead of reading past the array.
    return juce::Colour (routeRowColours[juce::jlimit (0, numRows - 1, route)]);
}

void VoicePanelRouteSlots::paintRouteRows (juce::Graphics& g) const
{
    const auto& geometry = owner.getGeometry();
    const auto& slots = ctx.panelState().routeSlots;
    const float scale = ctx.getUiScale();

    // Drawn before the clip below is set, so the list bounds cannot cut the hint off.
    if (slots.empty() && ! geometry.routesHint.isEmpty())
    {
        g.setFont (makeUiFont (11.0f));
        g.setColour (juce::Colour (routeRowHintText));
        g.drawFittedText ("No routes yet. Add one to send part of your voice - loudness, pitch, vowel - to a synth "
                          "parameter.",
                          geometry.routesHint.reduced (ctx.scaled (4.0f), 0), juce::Justification::centredLeft, 2);
    }

    // Puts the clip region back on return, so whatever is painted next is not confined to the
    // list.
    juce::Graphics::ScopedSaveState saved (g);

    // The rows scroll under the list's edges
    if (! geometry.routeListBounds.isEmpty())
        g.reduceClipRegion (geometry.routeListBounds);

    auto& t = ctx.tracker();
    const auto& routes = t.getRoutes();

    // Capped at numRows as well, since the geometry arrays are indexed by row and the slot list is
    // a vector that could be longer.
    for (int k = 0; k < (int) slots.size() && k < numRows; ++k)
    {
        const auto area = geometry.routeRowBounds[(size_t) k];

        if (area.isEmpty())
            continue;

        // From here on k indexes rectangles and r indexes route data. With routeSlots { 5, 0 },
        // row 0 shows route 5 in its colour and reads the invert flag and levels of route 5.
        const int r = juce::jlimit (0, numRows - 1, slots[(size_t) k]);
        const auto c = routeColour (r);
        const bool selected = r == routesTab.getSelectedRoute();
        const auto row = area.toFloat();

        drawRouteRowCard (g, row, selected, k == hoveredRouteRow, c.withAlpha ((juce::uint8) 0xd9));

        if (selected)
        {
            g.setColour (c.withAlpha (0.1f));
            g.fillRoundedRectangle (row.reduced (1.0f), 2.0f);
        }

        g.setColour (c.withAlpha (selected ? 0.95f : 0.35f));
        // The strip grows with the UI scale, 3 px at scale 1 and 6 px at scale 2, while its 2-px
        // insets stay fixed.
        g.fillRoundedRectangle (row.getX() + 2.0f, row.getY() + 2.0f,
                                (float) std::max (juce::roundToInt (scale * 3.0f), 0),
                                std::max (row.getHeight() - 4.0f, 0.0f), 1.0f);

        const bool sweeping = r == sweepingRouteSlot;

        if (sweeping)
        {
            g.setColour (juce::Colour (routeRowAmber));
            // Same rectangle and thickness as the selected outline, painted later, so amber wins
            // on a row that is both selected and swept.
            g.drawRoundedRectangle (row.reduced (0.5f), 2.0f, 1.5f);
        }

        if (const auto grip = geometry.routeGripBounds[(size_t) k].toFloat(); ! grip.isEmpty())
        {
            // At least 4 px between centres keeps the 3-px dots apart on a low grip; a 30-px grip
            // gives 6.6 px.
            const float gap = std::max (grip.getHeight() * 0.22f, 4.0f);
            g.setColour (juce::Colour (routeRowGlyph).withAlpha (0.8f));

            for (const float dy : { -gap, 0.0f, gap })
                g.fillEllipse (
                    juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ grip.getCentreX(), grip.getCentreY() + dy }));
        }

        if (const auto flip = geometry.routeFlipBounds[(size_t) k].toFloat(); ! flip.isEmpty())
        {
            const bool flipped = t.routeInvert[(size_t) r].load();
            drawRouteFlipArrow (g, flip, flipped, flipped ? c : juce::Colour (routeRowGlyph).withAlpha (0.75f));
        }

        const auto meter = geometry.routeMeterBounds[(size_t) k].toFloat();

        // While swept, the row says so where the meter is, over the row's full height so the word stays readable
        if (sweeping)
        {
            if (! meter.isEmpty())
            {
                g.setColour (juce::Colour (routeRowAmber));
                g.setFont (makeUiFontSemiBold (8.0f));
                g.drawText ("SWEEP", meter.withY (row.getY() + 1.0f).withHeight (row.getHeight() - 2.0f),
                            juce::Justification::centred, true);
            }

            continue;
        }

        // Also catches an empty meter rectangle. Below 8 px the insets would leave less than 4 px
        // for the bars.
        if (meter.getWidth() < 8.0f)
            continue;

        drawRouteMeterWell (g, meter, c);
        // A route that is off keeps its live meter, at 35 % of the strength.
        const float d = voiceroutes::route (t, r).on.load() ? 1.0f : 0.35f;
        const juce::Rectangle<float> inner (meter.getX() + 2.0f, meter.getY() + 1.5f,
                                            std::max (meter.getWidth() - 4.0f, 0.0f),
                                            std::max (meter.getHeight() - 3.0f, 0.0f));
        const float input = juce::jlimit (0.0f, 1.0f, routes.getRouteInput (r));
        const float output = juce::jlimit (0.0f, 1.0f, routes.getRouteOutput (r));
        // The input bar fills the full height faintly and the output bar covers its lower half at
        // full strength, so both stay readable. With 40 px inside, an input of 0.5 is 20 px long
        // and an output of 0.25 is 10 px.
        g.setColour (c.withAlpha (d * 0.28f));
        g.fillRoundedRectangle (inner.withWidth (input * inner.getWidth()), 1.0f);
        g.setColour (c.withAlpha (d));
        g.fillRoundedRectangle (inner.withTrimmedTop (inner.getHeight() * 0.5f).withWidth (output * inner.getWidth()),
                                1.0f);
    }
}

void VoicePanelRouteSlots::paintRouteListFades (juce::Graphics& g) const
{
    const auto& geometry = owner.getGeometry();
    const auto list = geometry.routeListBounds.toFloat();

    if (geometry.routeScrollMax <= 0 || list.isEmpty())
        return;

    const auto shade = juce::Colour::fromRGBA (7, 7, 12, 242);
    // Half the list's height at most, so the two fades never overlap: a 20-px list gets bands of
    // at most 10 px.
    const float band = std::min ((float) ctx.scaled (14.0f), list.getHeight() * 0.5f);

    if (routeScroll > 0)
    {
        const auto top = list.withHeight (band);
        g.setGradientFill (juce::ColourGradient::vertical (shade, top.getY(), shade.withAlpha (0.0f), top.getBottom()));
        g.fillRect (top);
    }

    // Both fades show in the middle of the range; at either end the one on that side goes, which
    // tells the user there is nothing further.
    if (routeScroll < geometry.routeScrollMax)
    {
        const auto bottom = list.withTop (list.getBottom() - band);
        g.setGradientFill (
            juce::ColourGradient::vertical (shade.withAlpha (0.0f), bottom.getY(), shade, bottom.getBottom()));
        g.fillRect (bottom);
    }
}

} // namespace velmora::ui
