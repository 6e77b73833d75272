/*
 * Paints the oscillator, unison, envelope and filter sections of the synth panel from the engine's
 * current settings, and turns two pointer gestures back into settings. A section method draws its
 * box, then its curves, then a row of knobs through drawKnob; the order in which knobs are drawn
 * gives them their indices, so the sections have to be painted in the order just named. While
 * painting, the envelope and filter sections store their hit areas in `hits`, and dragReleaseCurve
 * and stepFilterType work on that stored geometry. The stroked outlines of the wave and of the
 * voices' filter curves are kept between paints and rebuilt when one of their inputs changes. The
 * paint methods need a non-null engine.
 */
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/FilterResponseCurve.h"
#include "engine/instruments/synth/SynthWavetables.h"
#include "engine/instruments/synth/VoiceFilter.h"
#include "ui/instruments/PanelStrokeOutlines.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Margin between a display box and the graph inside it for the envelope and filter sections: a box
// 441 wide leaves a graph 435 wide.
constexpr float synthDisplayInset = 3.0f;

juce::Font synthDisplayUiFont (float height) { return uiScaledFont (makeUiFont (height)); }
juce::Font synthDisplayLabelFont (float height) { return uiScaledFont (makeLabelFontSemiBold (height)); }

} // namespace

// The heights repeat the constant h of the paint methods, 146 for three sections and 116 for the
// filter, and the widths are a card's width less 28. A display that changes size in its paint
// method needs the same change here, or the two geometries drift apart.
std::array<juce::Rectangle<float>, 4> BuiltInSynthPanel::synthDisplayBoxes()
{
    return { juce::Rectangle<float> (22.0f, 72.0f, 441.0f, 146.0f),
             { 497.0f, 72.0f, 441.0f, 146.0f },
             { 22.0f, 343.0f, 441.0f, 146.0f },
             { 497.0f, 343.0f, 441.0f, 116.0f } };
}

void BuiltInSynthPanel::fillSynthDisplayBox (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (box, 6.0f);
}

/** The display box of a section: (x + 14, y, w - 28, h), filled (unless the backdrop holds it) and outlined. */
juce::Rectangle<float> BuiltInSynthPanel::drawSynthDisplayBox (juce::Graphics& g, float x, float w, float y, float h)
{
    const juce::Rectangle<float> box (x + 14.0f, y, w - 28.0f, h);

    if (! cardBodiesInBackdrop)
        fillSynthDisplayBox (g, box);

    g.setColour (juce::Colour (0xff27324a));
    // A stroke is centred on its path, so the half unit of inset keeps the one-unit outline inside
    // the box.
    drawKeptRoundedRectangle (g, box.reduced (0.5f), 6.0f, 1.0f);
    return box;
}

namespace
{

/** Centres of a row of knobs: `count` knobs `spacing` apart, centred in the card (x, w). */
float synthKnobRowStart (float x, float w, int count, float maxSpacing, float& spacing)
{
    // The spacing goes back to the caller through the reference, as the other knobs are placed
    // from it. With w = 469 and six knobs, 449 / 6 = 74.8 is capped to 66, and the first centre
    // lies at x + (469 - 330) / 2 = x + 69.5.
    spacing = juce::jmin ((w - 20.0f) / (float) count, maxSpacing);
    return x + (w - (float) (count - 1) * spacing) / 2.0f;
}

/** The four-pointed star of the release-curve handle: outer radius r, inner 0.62 r, the first point up. */
juce::Path makeSynthReleaseStar (juce::Point<float> centre, float r)
{
    juce::Path star;

    for (int i = 0; i < 8; ++i)
    {
        // Even points lie on the outer radius and odd ones on the inner, 45 degrees apart. Taking
        // sine for x and minus cosine for y starts at the top and runs clockwise, as y grows
        // downwards: i = 2 is the right-hand tip.
        const float radius = (i % 2 == 0) ? r : 0.62f * r;
        const float angle = (float) i * juce::MathConstants<float>::pi / 4.0f;
        const juce::Point<float> p (centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle));

        if (i == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }

    star.closeSubPath();
    return star;
}
} // namespace

//==============================================================================
float BuiltInSynthPanel::paintOscillatorSection (juce::Graphics& g, float x, float w, float y)
{
    constexpr float h = 146.0f;
    const auto box = drawSynthDisplayBox (g, x, w, y, h);
    const float bx = box.getX(), bw = box.getWidth();
    const auto& s = engine->getSettings();

    // The wave the oscillator plays: a basic shape's table, or the frame of a factory or custom table at the
    // oscillator's wavetable position
    const bool basicShape = engine->wavetables().getOscillatorMode (0) == 0;
    // Stays null for a basic shape, whose table comes from the engine's basic tables instead. For
    // the other modes this handle is held while the table is read below, and is then stored in the
    // cache.
    const auto played = basicShape ? velmora::engine::SharedWavetable() : engine->wavetables().getOscillatorTable (0);

    // With no table, or one without frames, the wave is left out, but the centre line, phase
    // marker and knobs are still painted.
    if (basicShape || (played != nullptr && played->getNumFrames() > 0))
    {
        const auto& table = basicShape ? engine->getBasicTables().get (engine->wavetables().getWaveType (0)) : *played;
        const double position = basicShape ? 0.0 : engine->getParameterStore().osc[0].wtPosition;
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        auto& cache = waveStrokes;

        // The cached strokes hold absolute coordinates and are flattened for one pixel scale, so
        // box and scale belong to the key as much as the table and position do. An input newly
        // used for the wave must be added here, or a stale outline stays on screen.
        if (cache.table != &table || cache.position != position || cache.box != box || cache.pixelScale != pixelScale)
        {
            // One point per unit of width: a box 441 wide gives 435 points, whose phases run from
            // 0 to 434/435, so the start of the next cycle is not drawn.
            const int n = (int) (bw - 6.0f);
            juce::Path wave;

            for (int i = 0; i < n; ++i)
            {
                const double phase = (double) i / (double) (bw - 6.0f);
                const float v = basicShape ? table.readFrame0 (phase, 3) : table.read (phase, 3, position);
                // Full scale reaches 0.36 of the height from the centre: with h = 146, a sample of
                // 1 lies 52.6 units above the middle line. The minus sign turns positive samples
                // upwards.
                const juce::Point<float> p (bx + 3.0f + (float) i, (y + h / 2.0f) - 0.36f * h * v);

                if (i == 0)
                    wave.startNewSubPath (p);
                else
                    wave.lineTo (p);
            }

            // As Graphics::strokePath makes them, at the context's pixel scale
            cache.line.clear();
            cache.glow.clear();
            juce::PathStrokeType (2.0f).createStrokedPath (cache.line, wave, {}, pixelScale);
            juce::PathStrokeType (5.0f).createStrokedPath (cache.glow, wave, {}, pixelScale);
            cache.table = &table;
            // The cache compares tables by address, so it also keeps the handle: a table that
            // stays alive cannot have its address taken over by a new one that would then pass for
            // it.
            cache.keepTable = played;
            cache.position = position;
            cache.box = box;
            cache.pixelScale = pixelScale;
        }

        g.setColour (juce::Colour (0xff44dd66));
        // Both outlines are already stroked shapes, hence fillPath. The wide glow is translucent
        // and goes over the line.
        g.fillPath (cache.line);
        g.setColour (juce::Colour (0x1f22c55e));
        g.fillPath (cache.glow);
    }

    g.setColour (juce::Colour (0x20ffffff));
    g.fillRect (bx + 3.0f, std::trunc (y + h / 2.0f), bw - 6.0f, 1.0f);

    const float phase = (float) s.startPhase;
    // Maps a start phase of 0 to 1 onto the same inset width as the wave, so the marker stands on
    // the sample where the cycle starts: 0.25 gives bx + 3 + 108.75 in a box 441 wide.
    const float px = bx + 3.0f + (bw - 6.0f) * phase;
    g.setColour (juce::Colour (0xb2fbbf24));
    g.fillRect (std::trunc (px), y + 3.0f, 1.0f, h - 6.0f);
    juce::Path marker;
    marker.addTriangle (px - 3.0f, y + 2.0f, px + 3.0f, y + 2.0f, px, y + 7.0f);
    g.setColour (juce::Colour (0xfffbbf24));
    g.fillPath (marker);

    const auto degrees = juce::String ((int) (phase * 360.0f)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
    const auto font = synthDisplayUiFont (7.0f);
    // The label is at least 28 wide, so its box keeps one size for short texts and grows only when
    // the measured text needs more.
    const float textW = juce::jmax (font.getStringWidthFloat (degrees) + 4.0f, 28.0f);
    g.setFont (font);
    g.setColour (juce::Colour (0x99fbbf24));
    g.drawText (
        degrees,
        juce::Rectangle<float> (std::trunc (px - textW / 2.0f), std::trunc (y + h - 12.0f), std::trunc (textW), 10.0f),
        juce::Justification::centred, false);

    // drawKnob takes its colour from this member, so it has to be set before the row is drawn.
    knobAccent = juce::Colour (0xff22c55e);
    float spacing = 0.0f;
    const float first = synthKnobRowStart (x, w, 6, 66.0f, spacing);
    static const char* const labels[] = { "WAVE", "OCT", "SEMI", "LEVEL", "PHASE", "RAND" };

    // `i` serves as the knob's index for text and position, while drawKnob numbers knobs by the
    // order of its calls. The two agree only if these six are the first knobs registered in a
    // paint.
    for (int i = 0; i < 6; ++i)
        drawKnob (g, first + (float) i * spacing, y + 158.0f, labels[i], knobValueText (i), knobPosition (i));

    return 230.0f;
}

float BuiltInSynthPanel::paintUnisonSection (juce::Graphics& g, float x, float w, float y)
{
    constexpr float h = 146.0f;
    const auto box = drawSynthDisplayBox (g, x, w, y, h);
    const float bx = box.getX(), bw = box.getWidth(), centreX = bx + bw / 2.0f;
    const auto& osc = engine->getParameterStore().osc[0];
    // At least one voice is drawn, which also keeps `n - 1` from being negative in the position
    // formulas.
    const int n = juce::jmax (1, osc.unisonVoices);
    const float d = (float) osc.detune, b = (float) osc.blend;

    g.setColour (juce::Colour (0x18ffffff));
    g.fillRect (std::trunc (centreX), y + 2.0f, 1.0f, h - 4.0f);

    // gc is the gain of the centre voices and gs that of the side voices, both as functions of
    // blend. At 0 the centre dominates (0.998 against 0.044); at 0.75 they are nearly equal (0.583
    // against 0.593).
    const float gc = 0.99785f - 0.55366f * b;
    const float gs = 1.2841f * b - 0.73764f * b * b + 0.044372f;
    // Dividing by the larger gain lets the louder group fill the height, so the bars show the
    // ratio of the two groups and not the absolute level.
    const float norm = juce::jmax (gc, gs, 0.05f);

    for (int i = 0; i < n; ++i)
    {
        float p = 0.0f;

        if (n > 1 && n % 2 == 1)
        {
            // An odd count has a voice exactly in the middle: five voices lie at -1, -0.5, 0, 0.5
            // and 1.
            p = ((float) i - (float) (n - 1) / 2.0f) / ((float) (n - 1) / 2.0f);
        }
        else if (n > 1)
        {
            // An even count has no middle voice, so positions are odd multiples of 1 / (n - 1) on
            // both sides of zero: four voices give e = -2, -1, 0, 1 and positions -1, -1/3, 1/3,
            // 1.
            const int e = i - n / 2;
            p = e >= 0 ? (float) (2 * e + 1) / (float) (n - 1) : -(float) (2 * -e - 1) / (float) (n - 1);
        }

        // An even count has two centre voices, the innermost pair. With two voices both are centre
        // voices, so both bars get the same gain and colour.
        const bool centre = n == 1 || (n % 2 == 1 && p == 0.0f) || (n % 2 == 0 && (i == n / 2 - 1 || i == n / 2));
        const float gain = (centre ? gc : gs) / norm;
        const auto colour = juce::Colour (centre ? 0xff22d3eeu : 0xb222d3eeu);
        // Positions above zero are drawn at 97 percent of their distance, so the two sides are not
        // exact mirror images: at full detune the outermost bars lie 0.45 bw to the left and
        // 0.4365 bw to the right.
        const float spread = p > 0.0f ? 0.97f * p : p;
        const float barX = centreX + (d / 100.0f) * spread * 0.45f * bw;
        const float barH = juce::jmax ((h - 18.0f) * gain, 4.0f);
        const float base = y + h - 7.0f;

        g.setColour (colour);
        g.fillRoundedRectangle (barX - 1.5f, base - barH, 3.0f, barH, 1.5f);
        g.fillEllipse (barX - 3.0f, base - barH - 3.5f, 6.0f, 6.0f);

        // The small dots along the top show stereo places, 0 left to 1 right. Width 0 puts them
        // all at 0.5; width 1 spreads them from 0 to 0.985, since the right side carries the 97
        // percent too. Detune does not move them.
        const float q = n == 1 ? 0.5f : spread * 0.5f * (float) osc.width + 0.5f;
        g.setColour (juce::Colour (0x5922d3ee));
        g.fillEllipse (bx + 10.0f + (bw - 20.0f) * q - 1.5f, y + 5.5f, 3.0f, 3.0f);
    }

    g.setFont (synthDisplayLabelFont (8.0f));
    g.setColour (juce::Colour (0xff5b6c84));
    const auto cents = juce::String ((int) d) + "ct";
    g.drawText ("-" + cents, juce::Rectangle<float> (std::trunc (bx) + 2.0f, std::trunc (y + h - 12.0f), 40.0f, 10.0f),
                juce::Justification::centredLeft, false);
    g.drawText ("+" + cents,
                juce::Rectangle<float> (std::trunc (bx + bw - 42.0f), std::trunc (y + h - 12.0f), 40.0f, 10.0f),
                juce::Justification::centredRight, false);

    knobAccent = juce::Colour (0xff22d3ee);
    float spacing = 0.0f;
    const float first = synthKnobRowStart (x, w, 4, 70.0f, spacing);
    static const char* const labels[] = { "VOICES", "DETUNE", "BLEND", "WIDTH" };

    // The unison knobs follow the six oscillator knobs, hence the offset of 6.
    for (int i = 0; i < 4; ++i)
        drawKnob (g, first + (float) i * spacing, y + 158.0f, labels[i], knobValueText (6 + i), knobPosition (6 + i));

    return 230.0f;
}

//==============================================================================
float BuiltInSynthPanel::paintEnvelopeSection (juce::Graphics& g, float x, float w, float y)
{
    constexpr float h = 146.0f;
    const auto graph = drawSynthDisplayBox (g, x, w, y, h).reduced (synthDisplayInset);
    const float x0 = graph.getX(), y0 = graph.getY(), W = graph.getWidth(), H = graph.getHeight();
    const auto& s = engine->getSettings();
    const float A = (float) s.attack, Hd = (float) s.hold, D = (float) s.decay, S = (float) s.sustain;
    const float R = (float) s.release, c = (float) s.releaseCurve;

    // Sustain has no length of its own, so it takes part in the time scale as a fixed 0.2 s.
    float total = A + Hd + D + R + 0.2f;

    if (total < 0.001f)
        total = 1.0f;

    // Short stages get at least 4 units so that they stay visible. Attack and hold may vanish
    // altogether, at 0.1 ms or less; decay, sustain and release keep their minimum even at zero.
    float wA = A <= 0.0001f ? 0.0f : juce::jmax (A / total * W, 4.0f);
    float wH = juce::jmax (Hd / total * W, Hd > 0.0001f ? 4.0f : 0.0f);
    float wD = juce::jmax (D / total * W, 4.0f), wS = juce::jmax (0.2f / total * W, 4.0f);
    float wR = juce::jmax (R / total * W, 4.0f);
    // The minimum widths can push the sum past the graph, so the stages are scaled back to fill it
    // exactly. With W = 435, attack 5 ms, no hold, decay 0.1 s and release 32 s, the widths 4 + 0
    // + 4 + 4 + 430.9 make 442.9, and fit is 0.982.
    const float fit = W / (wA + wH + wD + wS + wR);
    wA *= fit, wH *= fit, wD *= fit, wS *= fit, wR *= fit;

    // yB is the line of level 0, and U the travel for level 1 in the decay, the release and the
    // voice dot: with H = 140, a sustain of 0.7 lies 95.2 units above yB.
    const float yB = y0 + H, yT = y0 + 2.0f, U = H - 4.0f, yS = yB - U * S;
    // A stage's start is the previous stage's end: xH, xD, xS and xR begin hold, decay, sustain
    // and release.
    const float xH = x0 + wA, xD = xH + wH, xS = xD + wD, xR = xS + wS;

    juce::Path curve;
    curve.startNewSubPath (x0, yB);
    curve.lineTo (xH, yT);
    curve.lineTo (xD, yT);

    // The decay closes in on the sustain level exponentially. The constant is the natural
    // logarithm of 1000, so at the end 0.1 percent of the distance is left. The voice dot below
    // inverts this formula and must use the same constant.
    for (int k = 1; k <= 16; ++k)
        curve.lineTo (xD + (float) k / 16.0f * wD,
                      yB - U * (std::exp (-6.907755f * (float) k / 16.0f) * (1.0f - S) + S));

    curve.lineTo (xR, yS);

    // The release follows (1 - t)^c times sustain: c = 1 is a straight line, and c = 2 has fallen
    // to a quarter of the sustain level at half time.
    for (int k = 1; k <= 16; ++k)
        curve.lineTo (xR + (float) k / 16.0f * wR, yB - U * std::pow (1.0f - (float) k / 16.0f, c) * S);

    // The filled area is a closed copy, so the stroke of the open curve does not run along the
    // baseline.
    auto area = curve;
    area.lineTo (xR + wR, yB);
    area.lineTo (x0, yB);
    area.closeSubPath();
    g.setColour (juce::Colour (0x1af59e0b));
    g.fillPath (area);
    g.setColour (juce::Colour (0xccfbbf24));
    g.strokePath (curve, juce::PathStrokeType (1.8f));

    // Stored as x, top, width, height; dragReleaseCurve reads top and height by index to turn a
    // pointer position into a level.
    hits.releaseSegment = { xR, yT, wR, yB - yT };

    if (S > 0.02f)
    {
        // The handle sits on the curve at half the release time, where the level is 0.5^c times
        // sustain; dragReleaseCurve solves this for c. At a sustain of 0.02 or less the segment is
        // practically flat, so the handle is parked far outside the graph instead.
        hits.releaseHandlePos = { xR + wR / 2.0f, yB - std::pow (0.5f, c) * S * U };
        // A drag keeps the highlight even when the pointer leaves the 9-unit radius, as the handle
        // moves only vertically.
        const bool hovered =
            pointer.draggingReleaseHandle || pointer.hoverPos.getDistanceFrom (hits.releaseHandlePos) < 9.0f;
        const auto star = makeSynthReleaseStar (hits.releaseHandlePos, (hovered ? 5.0f : 4.0f) * 1.3f);
        g.setColour (juce::Colour (0xff0d1322));
        g.fillPath (star);
        g.setColour (juce::Colour (hovered ? 0xfffbbf24u : 0xccfbbf24u));
        g.strokePath (star, juce::PathStrokeType (1.5f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hovered ? 255 : 191)));
        g.fillEllipse (hits.releaseHandlePos.x - 1.5f, hits.releaseHandlePos.y - 1.5f, 3.0f, 3.0f);
    }
    else
    {
        hits.releaseHandlePos = { -100.0f, -100.0f };
    }

    if (const int stage = engine->getNewestVoiceStage(); stage != 0)
    {
        // The highest sounding slot, else the spare voice
        const SynthVoice* voice = nullptr;

        for (int i = BuiltInSynthEngine::numPolyVoices - 1; i >= 0 && voice == nullptr; --i)
            if (engine->getVoice (i).isActive())
                voice = &engine->getVoice (i);

        if (voice == nullptr && engine->getVoice (BuiltInSynthEngine::numPolyVoices).isActive())
            voice = &engine->getVoice (BuiltInSynthEngine::numPolyVoices);

        // The stage can be non-zero while no voice is active; the dot then sits on the baseline.
        const float L = voice != nullptr ? (float) juce::jlimit (0.0, 1.0, voice->amp.level) : 0.0f;
        float px = x0;

        switch (stage)
        {
            case 1:
                // The attack is drawn as a straight line, so the level itself is the share of its
                // width that has passed.
                px = x0 + L * wA;
                break;
            case 2:
                // The level stands still during hold and tells nothing about time, so the dot
                // waits in the middle; sustain does the same.
                px = xH + wH / 2.0f;
                break;
            case 3:
                // Inverts the decay curve to find the time from the level: with sustain 0.5 and
                // level 0.75, ln(0.5 / 0.25) / 6.907755 is 0.1, a tenth of the way in. The floors
                // of 0.0001 prevent a division by zero or a logarithm of zero when the level
                // reaches sustain or sustain is 1.
                px = xD
                     + wD
                           * juce::jlimit (0.0f, 1.0f,
                                           std::log (juce::jmax (1.0f - S, 0.0001f) / juce::jmax (L - S, 0.0001f))
                                               / 6.907755f);
                break;
            case 4:
                px = xS + wS / 2.0f;
                break;
            case 5:
            {
                // A voice in fast release does not follow the drawn curve, so its dot stays at the
                // start of the segment and only drops with the level.
                const float progress =
                    voice != nullptr && ! voice->amp.fastRelease ? (float) voice->amp.releaseProgress : 0.0f;
                px = xR + wR * juce::jlimit (0.0f, 1.0f, progress);
                break;
            }
            default:
                break;
        }

        px = juce::jlimit (x0, x0 + W, px);
        const float py = yB - L * U;
        g.setColour (juce::Colour (0xfffbbf24));
        g.fillEllipse (px - 3.0f, py - 3.0f, 6.0f, 6.0f);
        g.setColour (juce::Colour (0x4cf59e0b));
        g.fillEllipse (px - 6.0f, py - 6.0f, 12.0f, 12.0f);
    }

    const auto letters = synthDisplayLabelFont (7.5f);
    g.setFont (letters);
    g.setColour (juce::Colour (0xff5b6c84));
    const float letterY = std::trunc (yB + 1.0f);
    const auto letter = [&] (const char* text, float from, float width)
    {
        g.drawText (text, juce::Rectangle<float> (std::trunc (from), letterY, width, 10.0f),
                    juce::Justification::centred, false);
    };
    letter ("A", x0, wA);

    // Hold is the stage that is often narrow or has no width, so its letter appears only when it
    // fits with 2 units to spare.
    if (wH >= letters.getStringWidthFloat ("H") + 2.0f)
        letter ("H", xH, wH);

    letter ("D", xD, wD);
    letter ("S", xS, wS);
    letter ("R", xR, wR);

    knobAccent = juce::Colour (0xfffbbf24);
    float spacing = 0.0f;
    const float first = synthKnobRowStart (x, w, 5, 62.0f, spacing);
    static const char* const labels[] = { "ATK", "HOLD", "DEC", "SUS", "REL" };

    for (int i = 0; i < 5; ++i)
        drawKnob (g, first + (float) i * spacing, y + 158.0f, labels[i], knobValueText (10 + i), knobPosition (10 + i));

    return 230.0f;
}

// Bends the release curve so that its midpoint follows the pointer. The height above the baseline,
// divided by sustain, is f = 0.5^c, so c = ln f / ln 0.5: a pointer at 0.2 of the height with
// sustain 0.8 gives f = 0.25 and c = 2. It needs the segment stored by paintEnvelopeSection.
void BuiltInSynthPanel::dragReleaseCurve (float canvasY)
{
    if (engine == nullptr)
        return;

    const float top = hits.releaseSegment[1], height = hits.releaseSegment[3];
    const double sustain = engine->getSettings().sustain;
    double f = (double) (top + height - canvasY) / juce::jmax ((double) height - 4.0, 8.0);
    // The limits keep both logarithm and division defined, and the 0.02 to 0.98 range of f
    // confines the curve to about 0.03 to 5.64.
    f = juce::jlimit (0.001, 0.999, f) / juce::jmax (sustain, 0.02);
    engine->setReleaseCurve (std::log (juce::jlimit (0.02, 0.98, f)) / std::log (0.5));
}

//==============================================================================
void BuiltInSynthPanel::addFilterResponse (juce::Path& path, juce::Rectangle<float> graph, double cutoff,
                                           const velmora::engine::FilterResponseCurve& curve,
                                           std::vector<double>& db) const
{
    // Appends one curve to `path`, one point per unit of width from the graph's left edge, so the
    // frequencies held by `curve` must be spaced for this graph. `db` is the caller's buffer,
    // reused from curve to curve to save allocations.
    const auto& s = engine->getSettings();
    const double mix = juce::jlimit (0.0, 1.0, s.filterMix);
    const float x0 = graph.getX(), H = graph.getHeight(), yc = graph.getY() + H / 2.0f;
    curve.evaluate (s.filterType, cutoff, s.resonance, db);

    for (size_t i = 0; i < db.size(); ++i)
    {
        const double response = db[i];
        double shown = response; // a fully wet filter shows its response as it is

        // Decibels cannot be mixed directly, so the response becomes an amplitude, is blended with
        // a dry signal of 1 and turned back. At mix 0.5, -24 dB is 0.063, blended 0.532, shown as
        // -5.5 dB. The floor of 0.001 keeps the logarithm finite.
        if (mix < 1.0)
            shown = 20.0 * std::log10 (juce::jmax (mix * std::pow (10.0, response / 20.0) + (1.0 - mix), 0.001));

        const float shownDb = (float) juce::jlimit (-24.0, 18.0, shown);
        // 0 dB lies on the middle line and 24 dB spans 0.45 of the height. The clamp to -24 and
        // +18 dB above keeps the curve inside the graph.
        const juce::Point<float> p (x0 + (float) i, yc - 0.45f * H * shownDb / 24.0f);

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}

float BuiltInSynthPanel::paintFilterSection (juce::Graphics& g, float x, float w, float y)
{
    constexpr float h = 116.0f;
    const auto graph = drawSynthDisplayBox (g, x, w, y, h).reduced (synthDisplayInset);
    const auto& s = engine->getSettings();
    const double cutoff = s.cutoff;

    const auto curveColour = juce::Colour (0xff3b82f6)
                                 .interpolatedWith (juce::Colour (0xfff59e0b), (float) s.drive * 0.45f)
                                 .withAlpha (s.filterEnabled ? 0.7f : 0.25f);
    // The graph's frequencies, 20 Hz x 1000^(i / W) for each unit of its width
    const float W = graph.getWidth();
    std::vector<double> frequencies ((size_t) juce::jmax (0, (int) W));

    // A logarithmic axis gives equal width to equal frequency ratios: the left edge is 20 Hz, the
    // middle 632 Hz, and the right edge would be 20 kHz.
    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = 20.0 * std::pow (1000.0, (double) i / (double) W);

    // Every curve of the graph is evaluated over the same frequencies
    const velmora::engine::FilterResponseCurve curve (std::move (frequencies), 48000.0);
    std::vector<double> db;
    juce::Path response;
    addFilterResponse (response, graph, cutoff, curve, db);
    auto area = response;
    area.lineTo (graph.getRight(), graph.getBottom());
    area.lineTo (graph.getX(), graph.getBottom());
    area.closeSubPath();
    g.setColour (juce::Colour (0xff3b82f6).withAlpha (s.filterEnabled ? 0.1f : 0.04f));
    g.fillPath (area);
    g.setColour (curveColour);
    g.strokePath (response, juce::PathStrokeType (1.5f));

    // The curves of sounding voices appear only while the filter is on; the main curve is still
    // drawn when it is off, but fainter.
    if (s.filterEnabled)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        voiceCurveStrokes.resize ((size_t) BuiltInSynthEngine::numVoices);

        for (int i = 0; i < BuiltInSynthEngine::numVoices; ++i)
        {
            const auto& voice = engine->getVoice (i);

            if (! voice.isActive())
                continue;

            const double voiceCutoff = voice.filter.getCutoff();

            // A voice whose cutoff is within about 2 percent of the knob's would just cover the
            // main curve, so it is skipped: at 1000 Hz, 1015 Hz draws nothing and 1025 Hz gets its
            // own curve.
            if (voiceCutoff > 0.0 && std::abs (std::log (voiceCutoff / juce::jmax (cutoff, 1.0))) >= 0.02)
            {
                auto& cached = voiceCurveStrokes[(size_t) i];

                // Holds what addFilterResponse and the stroke depend on. Drive is absent because
                // it only tints the main curve; anything else that comes to shape the response has
                // to join this test.
                if (cached.cutoff != voiceCutoff || cached.type != s.filterType || cached.resonance != s.resonance
                    || cached.mix != s.filterMix || cached.graph != graph || cached.pixelScale != pixelScale)
                {
                    juce::Path voiceCurve;
                    addFilterResponse (voiceCurve, graph, voiceCutoff, curve, db);
                    // As Graphics::strokePath makes it, at the context's pixel scale
                    cached.stroke.clear();
                    juce::PathStrokeType (1.1f).createStrokedPath (cached.stroke, voiceCurve, {}, pixelScale);
                    cached.cutoff = voiceCutoff;
                    cached.type = s.filterType;
                    cached.resonance = s.resonance;
                    cached.mix = s.filterMix;
                    cached.graph = graph;
                    cached.pixelScale = pixelScale;
                }

                g.setColour (juce::Colour (0x737dd3fc));
                g.fillPath (cached.stroke);
            }
        }
    }

    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (graph.getX(), std::trunc (graph.getCentreY()), graph.getWidth(), 1.0f);
    g.setColour (juce::Colour (0x4c3b82f6));
    // Uses the same logarithmic mapping as the frequencies, so the line meets the curve at the
    // cutoff: 200 Hz falls at a third of the width.
    g.fillRect (std::trunc (graph.getX() + graph.getWidth() * (float) (std::log (cutoff / 20.0) / std::log (1000.0))),
                graph.getY(), 1.0f, graph.getHeight());

    const float tw = juce::jmin (w - 20.0f, 124.0f), tx = x + (w - tw) / 2.0f, ty = y + h + 12.0f;
    // stepFilterType splits these bounds at their centre, so the drawn selector and its click
    // halves stay together.
    hits.filterTypeBounds = { tx, ty, tw, 20.0f };
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (hits.filterTypeBounds, 6.0f);
    g.setColour (juce::Colour (0xff2c3750));
    drawKeptRoundedRectangle (g, hits.filterTypeBounds.reduced (0.5f), 6.0f, 1.0f);

    // The UI font has no arrows: they come from the embedded symbol typeface
    const auto arrowFont = uiScaledFont (makeUiFontSemiBold (11.0f));
    g.setColour (juce::Colour (0xff8fa0b5));
    drawTextWithFallback (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80")), arrowFont,
                          juce::Rectangle<float> (std::trunc (tx), std::trunc (ty), 20.0f, 20.0f),
                          juce::Justification::centred, false);
    drawTextWithFallback (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6")), arrowFont,
                          juce::Rectangle<float> (std::trunc (tx + tw - 20.0f), std::trunc (ty), 20.0f, 20.0f),
                          juce::Justification::centred, false);

    const auto name = velmora::engine::getFilterTypeLabel (s.filterType);
    g.setFont (synthDisplayLabelFont (11.0f));
    g.setColour (juce::Colour (0xffe2e8f0));
    g.drawText (name.isEmpty() ? juce::String ("?") : name,
                juce::Rectangle<float> (std::trunc (tx + 20.0f), std::trunc (ty), std::trunc (tw - 40.0f), 20.0f),
                juce::Justification::centred, true);

    // RES stands leftmost, but the knobs register in the order CUTOFF, RES, DRIVE, MIX
    knobAccent = juce::Colour (0xff38bdf8);
    const float mid = x + w / 2.0f, top = y + 158.0f;
    // Since drawKnob numbers by call, these four calls must stay in the order 15 to 18 whatever
    // their places on screen; sorting them from left to right would swap the indices of CUTOFF and
    // RES.
    drawKnob (g, mid - 31.0f, top, "CUTOFF", knobValueText (15), knobPosition (15));
    drawKnob (g, mid - 93.0f, top, "RES", knobValueText (16), knobPosition (16));
    drawKnob (g, mid + 31.0f, top, "DRIVE", knobValueText (17), knobPosition (17));
    drawKnob (g, mid + 93.0f, top, "MIX", knobValueText (18), knobPosition (18));

    return 230.0f;
}

// Steps one type back for a click left of the selector's centre and one forward otherwise,
// wrapping at both ends. It looks at x alone, so the caller has to check that the point lies in
// the selector.
void BuiltInSynthPanel::stepFilterType (juce::Point<float> c)
{
    if (engine == nullptr)
        return;

    const int step = c.x < hits.filterTypeBounds.getCentreX() ? -1 : 1;
    int type = engine->getSettings().filterType + step;

    if (type < 0)
        type = velmora::engine::numFilterTypes - 1;
    else if (type >= velmora::engine::numFilterTypes)
        type = 0;

    engine->setFilterType (type);
    repaint();
}

} // namespace velmora::ui
