// The voice panel's element painters: top strip switches, bus status line, height grip, input meter and the OUT
// page's output cards, with the drawing conventions all the panel's painters share.

#include "ui/editor/voicepanel/VoicePanelPainting.h"

#include "engine/voice/VoiceBus.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui::voicepaint
{

namespace
{
// Rounds to the nearest whole pixel, so a design length of 13 at a scale of 1.25 becomes 16 (from
// 16.25).
int scaledBy (float scale, float v) noexcept { return juce::roundToInt (v * scale); }
} // namespace

// The test for a positive gain comes first because log10 of 0 is minus infinity and that of a
// negative number is NaN. Only the low end is bounded: 0.5 gives about -6, while a gain above 1
// gives a value above 0.
float gainToMeterDb (float gain) noexcept
{
    return gain > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (gain)) : -60.0f;
}

// The fraction is limited to 0..1, so a level above full scale stays on the bar's right edge. In a
// bar 200 wide starting at x 10, -18 dB is the fraction 0.7 and lands at x 150.
float meterDbToX (juce::Rectangle<float> bar, float db) noexcept
{
    return bar.getX() + juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * bar.getWidth();
}

// An area 100 wide in three segments gives widths of 33, 33 and 34, starting at offsets 0, 33 and
// 66. The last width is taken from the area's right edge, so rounding leaves no uncovered strip.
juce::Rectangle<int> segmentBounds (juce::Rectangle<int> area, int i, int n) noexcept
{
    // Keeps the division below from dividing by zero when there are no segments.
    if (n <= 0)
        return {};

    const int width = area.getWidth() / n;
    const int x = area.getX() + i * width;
    return { x, area.getY(), i == n - 1 ? area.getRight() - x : width, area.getHeight() };
}

// Minutes are not wrapped into hours: 3675 s reads 61:15.0.
juce::String formatClockTime (double seconds)
{
    // This has to run before the cast to int, which is undefined for NaN and the infinities. Those
    // and negative times read as 0:00.0.
    seconds = std::isfinite (seconds) ? std::max (0.0, seconds) : 0.0;
    const int minutes = (int) (seconds / 60.0);
    // Four characters are two digits, the point and one decimal, so 5.2 is padded to 05.2 and 15.3
    // is left as it is.
    return juce::String (minutes) + ":" + juce::String (seconds - minutes * 60.0, 1).paddedLeft ('0', 4);
}

juce::String formatMilliseconds (double value) { return juce::String (value, 1) + " ms"; }

void drawWell (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    if (area.isEmpty())
        return;

    // An outline straddles its path, so the half-pixel inset keeps the 0.8 px stroke inside the
    // area.
    const auto r = area.toFloat().reduced (0.5f);
    g.setColour (juce::Colour (wellBody));
    g.fillRoundedRectangle (r, 2.0f);
    // The cast selects the byte overload of withAlpha; the float overload takes a fraction from 0
    // to 1 instead.
    g.setColour (colour.isTransparent() ? juce::Colour (border) : colour.withAlpha ((juce::uint8) 0x73));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
}

void drawSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, float scale)
{
    juce::String spread;

    // Puts a space before each letter but the first, so "OUT" is drawn as "O U T".
    for (int i = 0; i < title.length(); ++i)
        spread << (i > 0 ? " " : "") << juce::String::charToString (title[i]);

    const auto font = makeUiFontSemiBold (9.0f * scale);
    // Measured on the spread text, not on the title, because the rule has to start after what is
    // really drawn.
    const int width = font.getStringWidth (spread);
    g.setFont (font);
    g.setColour (juce::Colour (mutedText));
    g.drawText (spread, area, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (darkRule));
    const int gap = scaledBy (scale, 6.0f);
    // The rule takes the width left after the title and the gap. The lower bound of 0 covers a
    // title wider than its area.
    g.fillRect (area.getX() + width + gap, area.getCentreY(), std::max (0, area.getWidth() - width - gap), 1);
}

void drawCaptionRule (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption, float scale)
{
    const auto font = makeUiFontSemiBold (9.0f * scale);
    // The extra 8 design pixels are shared by both sides of the centred caption, which leaves
    // about 4 between it and each rule.
    const int textWidth = font.getStringWidth (caption) + scaledBy (scale, 8.0f);
    // With an area 200 wide and a caption of 52 at scale 1, the text takes 60 and each rule 70. A
    // caption too wide for the area leaves no rules rather than negative widths.
    const int side = std::max (0, (area.getWidth() - textWidth) / 2);
    const int y = area.getCentreY();
    g.setColour (juce::Colour (darkRule));
    g.fillRect (area.getX(), y, side, 1);
    g.fillRect (area.getRight() - side, y, side, 1);
    g.setColour (juce::Colour (slateText));
    g.setFont (font);
    g.drawText (caption, area, juce::Justification::centred, true);
}

// Each segment is painted in layers: highlight, divider, then label, so the text ends up on top. A
// selected index outside the items highlights none of them.
void drawSegmentedControl (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& items, int selected,
                           juce::Colour colour, float scale)
{
    drawMeterBar (g, area.toFloat(), false, false);
    const int n = items.size();
    g.setFont (makeUiFontSemiBold (8.5f * scale));

    for (int i = 0; i < n; ++i)
    {
        const auto segment = segmentBounds (area, i, n);

        if (i == selected)
        {
            const auto r = segment.toFloat().reduced (1.5f);
            g.setColour (colour.withAlpha ((juce::uint8) 0x42));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (colour.withAlpha ((juce::uint8) 0xb2));
            g.drawRoundedRectangle (r, 2.0f, 1.0f);
        }

        // A divider belongs to the left edge of its segment, so the first segment has none. It
        // stops 2 px short of the top and bottom, and the clamp covers areas lower than 4 px.
        if (i > 0)
        {
            g.setColour (juce::Colour (border));
            g.fillRect ((float) segment.getX(), (float) segment.getY() + 2.0f, 1.0f,
                        std::max (0.0f, (float) segment.getHeight() - 4.0f));
        }

        g.setColour (juce::Colour (i == selected ? lightText : mutedText));
        g.drawText (items[i], segment, juce::Justification::centred, true);
    }
}

void drawGateMarker (juce::Graphics& g, juce::Rectangle<float> bar, float gain, juce::Colour colour, bool pointsLeft)
{
    // A gain on or near the meter's floor would pin its flag to the bar's left edge, so it is left
    // out.
    if (gain <= 0.0f || gainToMeterDb (gain) <= -59.5f)
        return;

    const float x = meterDbToX (bar, gainToMeterDb (gain));
    g.setColour (colour.withAlpha (0.95f));
    g.fillRect (x - 0.5f, bar.getY(), 1.0f, bar.getHeight());
    // The flag is 55% of the bar's height up to 4 px: a bar 6 px high gets a flag of 3.3 px.
    const float a = std::min (bar.getHeight() * 0.55f, 4.0f);
    juce::Path flag;
    // One side of the triangle lies on the marker's line and the tip points away from it, so the
    // line still shows the exact gain.
    flag.addTriangle (x, bar.getY(), pointsLeft ? x - a : x + a, bar.getY(), x, bar.getY() + a);
    g.fillPath (flag);
}

void drawStripToggle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool on,
                      juce::Colour colour, float scale)
{
    if (area.isEmpty())
        return;

    drawMeterBar (g, area.toFloat(), on, false, colour.getARGB());

    if (on)
    {
        // The wash goes over the card but under the dot and the text, which keep their full
        // colour.
        g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
        g.fillRoundedRectangle (area.toFloat().reduced (1.0f), 2.0f);
    }

    g.setColour (on ? colour : juce::Colour (raisedBorder));
    // The dot is 8 px at any scale and only its centre moves with the scale. At scale 1 it spans 9
    // to 17 px from the left, and the text starts at 20.
    g.fillEllipse ((float) area.getX() + (float) scaledBy (scale, 13.0f) - 4.0f, (float) area.getCentreY() - 4.0f, 8.0f,
                   8.0f);
    g.setFont (makeUiFontSemiBold (8.5f * scale));
    g.setColour (juce::Colour (on ? lightText : mutedText));
    g.drawText (text, area.withTrimmedLeft (scaledBy (scale, 20.0f)), juce::Justification::centredLeft, true);
}

// The order of the tests is the order of importance. The feedback latch hides everything else, and
// a live side-chain hides the bus problems. Those in turn come before the plain receiving message,
// so audio arriving with a fault is not reported as fine.
BusLine busLineFor (const BusLineState& s)
{
    const bool lit = s.receivingBus || s.receivingSideChain;
    const auto letter = VoiceBus::busLetter (s.busIndex);
    // A live sender is enough for the bus problems to be reported, even before this instance takes
    // its audio.
    const bool busHeard = s.receivingBus || s.senderAlive;

    if (s.feedbackSuppressed)
        return { "Feedback suppressed - pause singing to reset", red, lit };

    if (s.receivingSideChain)
        return { "Receiving from the DAW's side-chain", green, lit };

    if (busHeard && s.busVersionMismatch)
        return { "Reinstall Velmora - Audio Send version mismatch (the installer updates both)", red, lit };

    if (busHeard && s.busReaderConflict)
        return { "Two Velmoras reading bus " + letter + " - each gets half the audio. Use one bus per instance", red,
                 lit };

    // With a sender at 44100 and a host at 48000 the text starts "FX at 44.1k, host at 48.0k".
    if (busHeard && s.senderRateMismatch)
        return { "FX at " + juce::String (s.senderRate / 1000.0, 1) + "k, host at "
                     + juce::String (s.hostRate / 1000.0, 1) + "k - pitch and timing will be wrong",
                 amber, lit };

    if (s.receivingBus)
        return { "Receiving from Velmora Audio Send", green, lit };

    if (s.senderAlive)
        return { "Audio Send is live on bus " + letter + " - waiting for the DAW input to go quiet", amber, lit };

    if (s.dawInputSilent)
        return { "DAW input connected, no signal yet - " + s.routingHint, amber, lit };

    // Reached when nothing arrives, no sender is alive and the DAW input is not flagged as silent:
    // the routing hint stands alone.
    return { s.routingHint, amber, lit };
}

void paintBusStatusLine (juce::Graphics& g, juce::Rectangle<int> area, const BusLineState& state, float scale)
{
    if (area.isEmpty())
        return;

    const auto line = busLineFor (state);
    // The dot follows the signal and the text follows the message, so suppressed feedback on a
    // live bus shows a green dot beside red text.
    g.setColour (juce::Colour (line.lit ? green : amber));
    g.fillEllipse ((float) area.getX() + 4.0f - 2.5f, (float) (area.getY() + area.getHeight() / 2) - 2.5f, 5.0f, 5.0f);
    g.setColour (juce::Colour (line.colour));
    g.setFont (makeUiFontSemiBold (9.0f * scale));
    g.drawText (line.text, area.withTrimmedLeft (scaledBy (scale, 12.0f)), juce::Justification::centredLeft, true);
}

void paintHeightGrip (juce::Graphics& g, juce::Rectangle<int> area, bool lit, juce::Colour accent)
{
    if (area.isEmpty())
        return;

    const auto grip = area.toFloat();
    g.setColour (juce::Colour (lit ? raisedBorder : darkRule));
    g.fillRect (grip.getX(), grip.getY() + grip.getHeight() * 0.5f - 0.5f, grip.getWidth(), 1.0f);
    g.setColour (lit ? accent : juce::Colour (mutedText));
    // Whole-number centres give the squares the same pixel alignment whether the area's size is
    // odd or even.
    const float cx = std::floor (grip.getCentreX()), cy = std::floor (grip.getCentreY());

    // Squares 3 px wide at steps of 6 px leave gaps of 3 px, with the middle one on the centre.
    for (int k = -1; k <= 1; ++k)
        g.fillRect (cx - 1.5f + 6.0f * (float) k, cy - 1.5f, 3.0f, 3.0f);
}

// The first matching threshold wins, so they must stay in falling order. Exactly -6 is amber and
// -6.1 is green; exactly -40 already gets the grey, as that test is strict.
juce::uint32 meterReadoutColour (float db) noexcept
{
    return db >= -3.0f ? red : db >= -6.0f ? amber : db >= -18.0f ? green : db > -40.0f ? sky : 0xff94a3b8;
}

// The part trimmed on the right holds the readout. An outer width of 300 at scale 1 leaves 248,
// and 244 after the 2 px insets.
juce::Rectangle<float> inputMeterBar (juce::Rectangle<int> outer, float scale) noexcept
{
    return outer.withTrimmedRight (scaledBy (scale, 52.0f)).toFloat().reduced (2.0f, 2.5f);
}

// Paints back to front: well, track, handles, faint zones, level, ticks, gate markers, held peak,
// readout and clip mark. The order matters because later layers cover earlier ones.
void paintInputMeter (juce::Graphics& g, juce::Rectangle<int> outer, const MeterState& state, float scale,
                      juce::Colour accent, std::array<juce::Rectangle<int>, 2>& gateHandleBounds)
{
    // Returning here leaves gateHandleBounds as the caller passed it.
    if (outer.isEmpty())
        return;

    drawWell (g, outer);
    const int readoutWidth = scaledBy (scale, 52.0f);
    const auto bar = inputMeterBar (outer, scale);
    g.setColour (juce::Colour (meterTrack));
    g.fillRoundedRectangle (bar, 1.5f);

    // The note gate's handles, hot while dragged or under the pointer
    const float xs[] { meterDbToX (bar, gainToMeterDb (state.gateOn)),
                       meterDbToX (bar, gainToMeterDb (state.gateOff)) };
    const juce::uint32 handleColours[] { green, amber };

    for (int i = 0; i < 2; ++i)
    {
        auto& handle = gateHandleBounds[(size_t) i];
        handle = { (int) xs[i] - scaledBy (scale, 3.0f), (int) bar.getY(), scaledBy (scale, 6.0f),
                   (int) bar.getHeight() };
        // The dragged handle is numbered from 1 because 0 means none, hence i + 1. Hovering has a
        // margin of 3 design pixels on both sides of the stored area.
        const bool hot =
            state.draggedGateHandle == i + 1
            || (state.mouse.has_value() && handle.expanded (scaledBy (scale, 3.0f), 0).contains (*state.mouse));
        g.setColour (juce::Colour (handleColours[i]).withAlpha (hot ? 0.95f : 0.28f));
        g.fillRect (xs[i] - 0.5f, bar.getY() - 2.0f, hot ? 2.0f : 1.0f, bar.getHeight() + 4.0f);
    }

    struct Zone
    {
        float from, to;
        juce::uint32 colour;
    };

    // Each zone starts where the one before it ends, and together they span the whole bar. A gap
    // here would leave a hole in both the faint wash and the level.
    static constexpr Zone zones[] { { -60.0f, -40.0f, darkSlate },
                                    { -40.0f, -18.0f, 0xff0e7490 },
                                    { -18.0f, -6.0f, green },
                                    { -6.0f, -3.0f, amber },
                                    { -3.0f, 0.0f, red } };

    for (const auto& z : zones)
    {
        const float x0 = meterDbToX (bar, z.from), x1 = meterDbToX (bar, z.to);
        g.setColour (juce::Colour (z.colour).withAlpha (0.16f));
        g.fillRect (x0, bar.getY(), x1 - x0, bar.getHeight());
    }

    // The level, zone by zone in full colour, inside the bar's rounded outline
    const float level = gainToMeterDb (state.inputPeak);
    {
        // The clip to the rounded outline ends with this scope. Without the restore, the readout
        // and the clip mark painted later would be cut off as well.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (bar, 1.5f);
        g.reduceClipRegion (outline);

        for (const auto& z : zones)
        {
            // At a level of -10 dB the first two zones fill completely, the green one from -18 to
            // -10, and the last two are skipped. Above 0 dB the last zone simply fills.
            const float end = std::min (z.to, level);

            if (z.from < end)
            {
                const float x0 = meterDbToX (bar, z.from);
                g.setColour (juce::Colour (z.colour));
                g.fillRect (x0, bar.getY(), meterDbToX (bar, end) - x0, bar.getHeight());
            }
        }
    }

    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (bar.getX(), bar.getY(), bar.getWidth(), 1.0f);

    for (const float tick : { -40.0f, -24.0f, -18.0f, -12.0f, -6.0f })
    {
        const float x = meterDbToX (bar, tick);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.fillRect (x, bar.getY(), 1.0f, bar.getHeight());

        // Comparing floats exactly works here because tick holds one of the literals in the list.
        if (tick == -18.0f || tick == -6.0f)
        {
            g.setFont (makeUiFont (8.0f * scale));
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            g.drawText (juce::String ((int) tick),
                        juce::Rectangle<float> (x + 2.0f, bar.getY(), 20.0f, bar.getHeight()),
                        juce::Justification::centredLeft, false);
        }
    }

    // The two flags point in opposite directions, so they do not overlap when note off lies below
    // note on.
    drawGateMarker (g, bar, state.gateOff, juce::Colour (amber), true);
    drawGateMarker (g, bar, state.gateOn, accent, false);

    const float hold = gainToMeterDb (state.inputPeakHold);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillRect (meterDbToX (bar, hold) - 0.5f, bar.getY(), 1.0f, bar.getHeight());

    // The readout: the held peak, "--" while nothing is heard (a level above full scale reads above 0)
    const auto readout = outer.withTrimmedLeft (outer.getWidth() - readoutWidth).reduced (3, 0);
    g.setFont (makeUiFontSemiBold (9.0f * scale));
    g.setColour (juce::Colour (meterReadoutColour (hold)));
    // The limit for "--" is -100 dB, well under the meter's floor, so a faint peak between the two
    // reads -60.0.
    g.drawText (state.inputPeakHold <= 0.00001f ? juce::String ("--") : juce::String (hold, 1), readout,
                juce::Justification::centredRight, false);

    // The mark uses the outer rectangle's height, so it stands out above and below the bar.
    if (state.clipHoldTicks > 0)
    {
        g.setColour (juce::Colour (red));
        g.fillRect (bar.getRight() - 3.0f, (float) outer.getY(), 3.0f, (float) outer.getHeight());
    }
}

juce::String captureModeText (bool monitor, bool record)
{
    return monitor && record ? "Both" : monitor ? "Monitor" : record ? "Record" : "Off";
}

void paintOutputCard (juce::Graphics& g, juce::Rectangle<int> card, const juce::String& name, bool monitor, bool record,
                      float scale, juce::Colour accent)
{
    if (card.isEmpty())
        return;

    const bool on = monitor || record;
    const auto r = card.toFloat();
    g.setColour (on ? accent.withAlpha (0.16f) : juce::Colour (0x10ffffff));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? accent.withAlpha (0.55f) : juce::Colour (0xff2a3240));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);

    // The name is cut from the top of this inner area and the mode gets whatever height remains.
    auto inner = card.reduced (scaledBy (scale, 6.0f), scaledBy (scale, 2.0f));
    g.setFont (makeUiFont (9.0f * scale));
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawText (name, inner.removeFromTop (scaledBy (scale, 10.0f)), juce::Justification::centredLeft, true);
    g.setFont (makeUiFontSemiBold (10.0f * scale));
    g.setColour (on ? juce::Colours::white : juce::Colours::white.withAlpha (0.4f));
    g.drawText (captureModeText (monitor, record), inner, juce::Justification::centredLeft, true);
}

} // namespace velmora::ui::voicepaint
