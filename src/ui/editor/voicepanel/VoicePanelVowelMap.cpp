/*
 * Draws the voice's jaw and tongue position as a moving dot with a fading trail, over a plot with
 * five vowel anchors. A 50 ms timer asks for a repaint while the map is showing; each paint reads
 * the tracker, adds one point to the trail and draws its layers from the grid up to the legend.
 * Painting advances the trail, so its length in time depends on how often paint runs. The layer
 * switches live in the tracker: a click on the legend flips one, and the next paint follows it.
 */
#include "ui/editor/voicepanel/VoicePanelVowelMap.h"

#include "engine/voice/VoiceTracker.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Turns 1.2 into 1 and -0.1 into 0, so that values beyond the range are drawn at the plot's edge.
float vowelMapUnit (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }
} // namespace

VoiceSettingsComponent::VowelMap::VowelMap (VoiceTracker& t, float scale)
    : tracker (t)
    , uiScale (scale)
{
    trail.fill ({ 0.5f, 0.5f });
    setInterceptsMouseClicks (true, false);
    startTimer (50);
}

VoiceSettingsComponent::VowelMap::Plot VoiceSettingsComponent::VowelMap::plotFor (int width, int height) noexcept
{
    Plot plot;
    // Six pixels go off at each side, and the height loses 13 more at the bottom for the legend.
    // At 200 by 150 the plot is 188 wide and 125 high; the maxima keep a tiny component from
    // getting a negative size.
    plot.width = (float) std::max (width - 12, 0);
    plot.height = (float) std::max (std::max (height - 12, 0) - 13, 0);
    return plot;
}

juce::Point<float> VoiceSettingsComponent::VowelMap::trailPoint (int age) const noexcept
{
    // trailCount is the next slot to write, so age 0 is trailCount - 1. The remainder of a
    // negative number is negative in C++: early on, trailCount 1 and age 3 give -3, and adding
    // trailLength before the second remainder brings the index back into the array.
    const int index = ((trailCount - 1 - age) % trailLength + trailLength) % trailLength;
    return trail[(size_t) index];
}

void VoiceSettingsComponent::VowelMap::timerCallback()
{
    if (isShowing())
        repaint();
}

void VoiceSettingsComponent::VowelMap::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const auto plot = plotFor (width, height);
    const float c = plot.width, e = plot.height, f = plot.right(), gBottom = plot.bottom();
    const auto& routes = tracker.getRoutes();

    drawMeterBar (g, getLocalBounds().toFloat(), false, false);

    // The grid: quarters of each axis
    g.setColour (juce::Colour (0x22334155));

    for (int i = 1; i <= 3; ++i)
    {
        // Truncation puts the one pixel lines on whole pixels. In a plot 188 wide the first one is
        // at 47 + 6 = 53.
        const float vx = std::trunc (c * (float) i / 4.0f + 6.0f), hy = std::trunc (e * (float) i / 4.0f + 6.0f);

        if (gBottom - 6.0f > 0.0f)
            g.fillRect (vx, 6.0f, 1.0f, gBottom - 6.0f);

        if (f - 6.0f > 0.0f)
            g.fillRect (6.0f, hy, f - 6.0f, 1.0f);
    }

    const auto scaledFont = [this] (float h) { return makeUiFontSemiBold (h * uiScale); };
    g.setFont (scaledFont (8.0f));
    g.setColour (juce::Colour (tracker.jawRouteOn.load() ? 0xfff97316u : 0x73555568u));
    g.drawText ("JAW >", 8, (int) std::trunc (gBottom) - 10, 40, 10, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (tracker.tongueRouteOn.load() ? 0xffa78bfau : 0x73555568u));
    g.drawText ("TNG ^", (int) std::trunc (f) - 42, 6, 40, 10, juce::Justification::centredRight, false);

    // The five vowel anchors, in the tracker's map order
    static const char* const anchorNames[5] { "oo", "ee", "eh", "ah", "oh" };
    g.setFont (scaledFont (9.0f));

    for (size_t i = 0; i < 5; ++i)
    {
        const auto p = plot.toScreen (tracker.vowelAnchorJaw[i].load(), tracker.vowelAnchorTongue[i].load());
        g.setColour (juce::Colour (0x8894a3b8));
        g.fillEllipse (p.x - 1.5f, p.y - 1.5f, 3.0f, 3.0f);
        g.setColour (juce::Colour (0x9ce2e8f0));
        // The name sits 14 pixels above its anchor, or 4 below the anchor where it would come too
        // near the top edge: y 30 gives 16, but y 20 would give 6 and so gets 24.
        const int top = p.y - 14.0f < 8.0f ? (int) std::trunc (p.y) + 4 : (int) std::trunc (p.y) - 14;
        g.drawText (anchorNames[i], (int) std::trunc (p.x) - 10, top, 20, 10, juce::Justification::centred, false);
    }

    // Where the voice is now (after the snap) joins the trail
    const float jawNow = vowelMapUnit (routes.getRouteInput (VoiceRouteEngine::jaw));
    const float tongueNow = vowelMapUnit (routes.getRouteInput (VoiceRouteEngine::tongue));
    // Stored even with the measured layer switched off, so the trail is up to date when that layer
    // comes back. The oldest point is overwritten.
    trail[(size_t) (trailCount % trailLength)] = { jawNow, tongueNow };
    ++trailCount;
    const auto now = plot.toScreen (jawNow, tongueNow);
    const bool showMeas = tracker.mapShowMeas.load(), showOut = tracker.mapShowOut.load();
    const bool showTmpl = tracker.mapShowTmpl.load();
    const int label = tracker.vowelLabel.load();
    const auto cyan = juce::Colour (0xff06b6d4);

    if (showMeas)
    {
        // Age 0 is the point just stored, which is drawn later as the larger dot, so the trail
        // starts at 1.
        for (int age = 1; age < trailLength; ++age)
        {
            const auto at = trailPoint (age);
            const auto p = plot.toScreen (at.x, at.y);
            g.setColour (cyan.withAlpha ((1.0f - (float) age / (float) trailLength) * 0.45f));
            g.fillEllipse (p.x - 1.5f, p.y - 1.5f, 3.0f, 3.0f);
        }

        // How far the vowel snap pulled the raw measurement
        const float rawJaw = vowelMapUnit (routes.getRawJaw()), rawTongue = vowelMapUnit (routes.getRawTongue());

        // With no snap strength, or a shift of at most 0.01 on both axes, there is no pull worth
        // showing.
        if (tracker.vowelTune.load() > 0.001f
            && (std::abs (rawJaw - jawNow) > 0.01f || std::abs (rawTongue - tongueNow) > 0.01f))
        {
            const auto raw = plot.toScreen (rawJaw, rawTongue);
            g.setColour (juce::Colour (0x8038bdf8));
            g.drawLine ({ raw, now }, 1.0f);
            g.fillEllipse (raw.x - 2.5f, raw.y - 2.5f, 5.0f, 5.0f);
        }
    }

    // Indexed by vowelLabel, whose order differs from that of the anchors: 1 is OH here but "ee"
    // there, so an index for one list must not be used in the other.
    static const char* const matchNames[5] { "OO", "OH", "AH", "EH", "EE" };

    if (showTmpl && label >= 0)
    {
        const auto ring =
            plot.toScreen (vowelMapUnit (tracker.vowelJaw.load()), vowelMapUnit (tracker.vowelTongue.load()));
        // The ring's opacity runs from 0.35 to 0.9 with the margin; a margin of 0.5 gives 0.625.
        const auto amber =
            juce::Colour (0xfff59e0b).withAlpha (0.35f + 0.55f * vowelMapUnit (tracker.vowelMargin.load()));
        g.setColour (amber);
        g.drawEllipse (ring.x - 5.0f, ring.y - 5.0f, 10.0f, 10.0f, 1.4f);
        g.setFont (scaledFont (8.5f));
        g.drawText (matchNames[std::min (label, 4)], (int) std::trunc (ring.x) - 14, (int) std::trunc (ring.y) + 6, 28,
                    10, juce::Justification::centred, false);
    }

    if (showMeas)
    {
        g.setColour (cyan.withAlpha ((juce::uint8) 0x73));
        g.fillEllipse (now.x - 3.0f, now.y - 3.0f, 6.0f, 6.0f);
    }

    if (showOut)
    {
        const auto out = plot.toScreen (vowelMapUnit (routes.getRouteOutput (VoiceRouteEngine::jaw)),
                                        vowelMapUnit (routes.getRouteOutput (VoiceRouteEngine::tongue)));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.fillEllipse (out.x - 6.0f, out.y - 6.0f, 12.0f, 12.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (out.x - 4.5f, out.y - 4.5f, 9.0f, 9.0f);
        g.setColour (juce::Colour (0xff22c55e));
        g.fillEllipse (out.x - 3.0f, out.y - 3.0f, 6.0f, 6.0f);
    }

    // The legend: OUT, MEAS and TMPL ("no cal" before the templates are taught)
    const float stripHeight = (float) std::min (height, 14);
    const float stripTop = (float) height - stripHeight;
    const float third = (float) std::max (width - 6, 0) / 3.0f;
    const juce::uint32 legendColours[3] { 0xff22c55e, 0xff06b6d4, 0xfff59e0b };
    const bool switches[3] { showOut, showMeas, showTmpl };
    g.setFont (scaledFont (8.0f));

    for (int i = 0; i < 3; ++i)
    {
        const float itemX = 3.0f + third * (float) i;
        // The third entry also needs a label of 0 or more, so it stays dim before that even with
        // its switch on.
        const bool enabled = switches[i] && (i != 2 || label >= 0);
        g.setColour (juce::Colour (legendColours[i]).withAlpha (enabled ? 1.0f : 0.25f));
        g.fillEllipse (itemX, stripTop + stripHeight / 2.0f - 2.5f, 5.0f, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (enabled ? 0.8f : 0.28f));
        const juce::String text = i == 0 ? "OUT" : i == 1 ? "MEAS" : label < 0 ? "no cal" : "TMPL";
        g.drawText (text, juce::Rectangle<float> (itemX + 8.0f, stripTop, std::max (0.0f, third - 8.0f), stripHeight),
                    juce::Justification::centredLeft, true);
        // Kept for mouseDown, which tests clicks against the layout last painted. The whole third
        // of the strip is clickable, not just the dot and text.
        legendBoxes[(size_t) i] = juce::Rectangle<float> (itemX, stripTop, third, stripHeight).toNearestInt();
    }

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.drawEllipse (now.x - 3.5f, now.y - 3.5f, 7.0f, 7.0f, 1.0f);
}

void VoiceSettingsComponent::VowelMap::mouseDown (const juce::MouseEvent& e)
{
    // Must stay in the legend's order, as the index of the box that was hit picks the switch.
    std::atomic<bool>* switches[3] { &tracker.mapShowOut, &tracker.mapShowMeas, &tracker.mapShowTmpl };

    for (size_t i = 0; i < legendBoxes.size(); ++i)
    {
        if (legendBoxes[i].contains (e.getPosition()))
        {
            auto& flag = *switches[i];
            bool expected = flag.load();

            // On failure compare_exchange_weak loads the current value into expected, so each
            // retry flips the latest value, and a change made on another thread in between is not
            // overwritten unseen.
            while (! flag.compare_exchange_weak (expected, ! expected))
            {
            }

            repaint();
            return;
        }
    }
}

} // namespace velmora::ui
