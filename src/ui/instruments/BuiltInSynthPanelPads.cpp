/*
 * Draws the four expression pads and the macro grips, and turns pointer drags on a pad into engine
 * settings. Painting also records the rectangles of pads and grips in hits, and the hit tests read
 * them back, so nothing can be hit before it has been painted once. A drag starts by choosing
 * either the end handle or the bend of the curve, and then each pointer position is converted to a
 * depth, a curve exponent or a pan value. The curve formula and the drag formulas are inverses of
 * each other, which keeps the drawn curve under the pointer within the allowed ranges. A separate
 * group of helpers words the small text that tells where a pad's source is heard.
 */
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthRouteReach.h"
#include "engine/instruments/synth/SynthVoice.h"
#include "engine/settings/AppSettings.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/PanelStrokeOutlines.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace synthmod
{
// relativeX is a fraction of the full pad width, not of the inner area. The velocity end handle is
// drawn at the left edge and the pressure and slide ones at the right, hence the opposite tests.
// For the pan pad the answer has no effect, since applyPadDrag ignores it there.
bool padTakesEndHandle (int pad, float relativeX) noexcept
{
    return pad == velocityPad ? relativeX < 0.3f : relativeX > 0.7f;
}

// Gives the height of a pad's curve, 0 at the bottom and 1 at the top, for an input x from 0 to 1.
// The line, the voice dots and the handles must agree with it, and applyPadDrag solves the same
// formulas backwards, so a change here needs a matching change there.
double padCurve (const engine::BuiltInSynthEngine& engine, int pad, double x) noexcept
{
    const auto& s = engine.getSettings();

    switch (pad)
    {
        case pressurePad:
            // Depth scales a power curve: depth 0.8 with exponent 2 gives 0.8 * 0.25 = 0.2 at x =
            // 0.5.
            return s.pressureToCutoff * std::pow (x, s.pressureCurve);
        case slidePad:
            return s.slideToCutoff * std::pow (x, s.slideCurve);
        case panPad:
            // Works in -1 to 1 so that the base pan is an offset that saturates at the sides, then
            // maps back. With pan 0.25, x = 0.75 becomes 0.5 + 0.25 = 0.75, drawn at height 0.875.
            return (juce::jlimit (-1.0, 1.0, (x - 0.5) * 2.0 + s.pan) + 1.0) / 2.0;
        default:
            // The amount sets how far soft notes fall below full level. At amount 0 the curve is
            // flat at 1; at amount 0.5 it starts at 0.5 for x = 0 and still ends at 1.
            return 1.0 - s.velocityAmount * (1.0 - std::pow (x, s.velocityCurve));
    }
}

// Maps a pointer position inside the pad's inner area to one setting. The value is absolute, not
// relative to where the drag began, so repeated calls with the same point give the same result.
void applyPadDrag (engine::BuiltInSynthEngine& engine, int pad, bool endHeld, juce::Rectangle<float> inner,
                   juce::Point<float> p)
{
    // Screen y grows downwards, so it is flipped to make the top 1. The clamp matters because a
    // drag can leave the pad, and the divisor is kept at 1 or more for an area that has no height
    // yet.
    const double v =
        juce::jlimit (0.0, 1.0, 1.0 - (double) (p.y - inner.getY()) / juce::jmax (1.0f, inner.getHeight()));
    const double q = (double) (p.x - inner.getX()) / juce::jmax (1.0f, inner.getWidth());
    const auto& s = engine.getSettings();

    if (pad == panPad)
    {
        // Only the height counts for pan: the middle gives 0, the top 1 and the bottom -1.
        engine.setPan (v * 2.0 - 1.0);
        return;
    }

    if (pad == pressurePad || pad == slidePad)
    {
        const bool pressure = pad == pressurePad;
        const double depth = pressure ? s.pressureToCutoff : s.slideToCutoff;

        // With almost no depth the curve is flat near zero, so a pointer height says nothing
        // useful about its bend and the exponent is left alone.
        if (endHeld)
        {
            pressure ? engine.setPressureToCutoff (v) : engine.setSlideToCutoff (v);
        }
        else if (depth > 0.02)
        {
            // Solves v = depth * q^curve for the exponent. At depth 1, dragging to q = 0.5, v =
            // 0.25 gives log 0.25 / log 0.5 = 2. The inner limits keep both logarithms finite and
            // the divisor away from zero. A pointer above the reachable depth makes g saturate at
            // 0.999, which ends at the lowest exponent, 0.3.
            const double g = v / juce::jmax (depth, 0.02);
            const double curve = juce::jlimit (
                0.3, 3.5, std::log (juce::jlimit (0.01, 0.999, g)) / std::log (juce::jlimit (0.02, 0.98, q)));
            pressure ? engine.setPressureCurve (curve) : engine.setSlideCurve (curve);
        }
        return;
    }

    if (endHeld)
    {
        // The left end of the velocity curve sits at 1 - amount, so dragging it to the top removes
        // velocity response and dragging it to the bottom gives the full amount.
        engine.setVelocityAmount (1.0 - v);
    }
    else if (s.velocityAmount > 0.02)
    {
        // Undoes the amount to find the power term alone. With amount 0.5 and v = 0.75, e is 1 -
        // 0.25 / 0.5 = 0.5, and at q = 0.5 the exponent becomes 1.
        const double e = 1.0 - (1.0 - v) / s.velocityAmount;
        const double qq = juce::jlimit (0.02, 0.98, q);

        // Heights below the curve's left end make e zero or negative, where the logarithm has no
        // usable value. Unlike the pressure and slide case, such positions are skipped and the
        // last exponent stays.
        if (e > 0.001 && e < 0.999)
            engine.setVelocityCurve (juce::jlimit (0.3, 3.5, std::log (e) / std::log (qq)));
    }
}

// These values make padCurve return x itself for each pad, a straight diagonal. Any id other than
// pressure, slide or pan resets velocity.
void resetPad (engine::BuiltInSynthEngine& engine, int pad)
{
    switch (pad)
    {
        case pressurePad:
            engine.setPressureToCutoff (1.0);
            engine.setPressureCurve (1.0);
            break;
        case slidePad:
            engine.setSlideToCutoff (1.0);
            engine.setSlideCurve (1.0);
            break;
        case panPad:
            engine.setPan (0.0);
            break;
        default:
            engine.setVelocityAmount (1.0);
            engine.setVelocityCurve (1.0);
            break;
    }
}

namespace
{
// An empty string means there is no reason worth showing; callers append it as it is.
juce::String silenceReason (engine::SynthTargetSilence silence)
{
    using S = engine::SynthTargetSilence;

    switch (silence)
    {
        case S::filterOff:
            return "FILTER OFF";
        case S::oscillatorAOff:
            return "OSC A OFF";
        case S::oscillatorBOff:
            return "OSC B OFF";
        case S::subOff:
            return "SUB OFF";
        case S::noiseOff:
            return "NOISE OFF";
        case S::oneUnisonVoice:
            return "ONE UNISON VOICE";
        case S::oneFrame:
            return "ONE FRAME";
        case S::noShapeMode:
            return "NO SHAPE MODE";
        case S::noCrossMode:
            return "NO CROSS MODE";
        case S::atLimit:
            return "AT ITS LIMIT";
        case S::none:
        case S::unknownTarget:
        default:
            return {};
    }
}

// Converts a pad to the modulation source number that sourceName uses. The pan pad has no source
// and would fall into the velocity case, so padReach returns before asking.
int padSource (int pad) noexcept { return pad == pressurePad ? 5 : (pad == slidePad ? 6 : 4); }
} // namespace

// Collects how many targets hear the pad's source and, if there are none, why. Reasons are ranked:
// a heard target wins over a zero amount, and a zero amount over the first silent route.
PadReach padReach (const engine::BuiltInSynthEngine& engine, int pad)
{
    PadReach reach;

    if (pad == panPad)
    {
        reach.heard = 1;
        reach.onlyTarget = "VOICE PAN";
        return reach;
    }

    const auto source = engine::synthSourceReach (engine, padSource (pad));
    reach.heard = source.heard;
    reach.silent = source.silent;

    // This names the last heard target, which is the single one only when heard is 1;
    // padTargetText uses it in that case alone.
    if (source.isHeard())
        reach.onlyTarget = targetName (source.lastHeardTarget).toUpperCase();
    else if (source.amountZero)
        reach.reason = "AMOUNT 0";
    else if (source.silent > 0)
        reach.reason = silenceReason (source.firstSilence);

    return reach;
}

// Possible results are "NOT MAPPED", "NOT HEARD" with the reason on a second line, "-> CUTOFF" for
// a single target and "-> 3 TARGETS" for several.
juce::String padTargetText (const engine::BuiltInSynthEngine& engine, int pad)
{
    const auto reach = padReach (engine, pad);

    if (reach.heard == 0)
        return reach.silent == 0 ? juce::String ("NOT MAPPED") : "NOT HEARD\n" + reach.reason;

    return reach.heard == 1 ? "-> " + reach.onlyTarget : "-> " + juce::String (reach.heard) + " TARGETS";
}
} // namespace synthmod

//==============================================================================
namespace
{
constexpr const char* synthGripIconPath = "M12 2v20 M2 12h20 M5 9l-3 3 3 3 M9 5l3-3 3 3 M15 19l-3 3-3-3 M19 9l3 3-3 3";

// The velocity, pressure and slide colours repeat those in sourceColour, so that a pad matches the
// rings its source draws on the knobs. Change them together.
juce::Colour synthPadColour (int pad)
{
    switch (pad)
    {
        case synthmod::pressurePad:
            return juce::Colour (resolveUiColour (2, 0xffffc93c));
        case synthmod::slidePad:
            return juce::Colour (resolveUiColour (3, 0xff3ff0a0));
        case synthmod::panPad:
            return juce::Colour (resolveUiColour (4, 0xff5fe0ff));
        default:
            return juce::Colour (resolveUiColour (5, 0xffff4d3a));
    }
}

/** The pad bounds keep the pads in the order velocity, pressure, slide, pan. */
size_t synthPadSlot (int pad) { return pad == synthmod::velocityPad ? 0u : (size_t) pad + 1u; }
} // namespace

// The 6 unit inset must equal the one used in paintExpressionPads, or a dragged curve would no
// longer pass under the pointer.
juce::Rectangle<float> BuiltInSynthPanel::padInnerArea (int pad) const
{
    return hits.padBounds[synthPadSlot (pad)].reduced (6.0f);
}

void BuiltInSynthPanel::paintMacroGrips (juce::Graphics& g)
{
    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.0f)));
    g.setColour (juce::Colour (0xff5b6c84));
    g.drawText ("MACROS", juce::Rectangle<float> (26.0f, 614.0f, 160.0f, 10.0f), juce::Justification::centredLeft,
                false);
    g.drawText ("PORTA", juce::Rectangle<float> (830.0f, 614.0f, 160.0f, 10.0f), juce::Justification::centredLeft,
                false);

    for (int k = 0; k < 4; ++k)
    {
        const juce::Rectangle<float> grip (78.0f + 62.0f * (float) k, 698.0f, 12.0f, 12.0f);
        // Stored during painting for sourceGripAt, modulationMouseDown and the cable drawn by
        // paintSourceDrag.
        hits.macroGripBounds[(size_t) k] = grip;
        // Macro sources are numbered 0 to 3, so k is compared directly with the dragged source.
        // That keeps the grip lit after the pointer has moved away from it.
        const bool hovered = grip.expanded (3.0f).contains (pointer.hoverPos) || pointer.dragSource == k;
        g.setColour (juce::Colour (hovered ? 0x59ec4899u : 0x12ffffffu));
        g.fillRoundedRectangle (grip, 3.5f);
        drawIconPath (g, synthGripIconPath, grip.reduced (2.0f), hovered ? 0xffffffffu : 0xff8496adu, 2.4f);
    }

    // Thin dividers on both sides of the pads, which span x = 304 to 752.
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (273.0f, 616.0f, 1.0f, 106.0f);
    g.fillRect (764.0f, 616.0f, 1.0f, 106.0f);
}

// Dereferences the engine without a test, so it must be set before this is called.
void BuiltInSynthPanel::paintExpressionPads (juce::Graphics& g)
{
    // Both tables are indexed by pad id. The pan entry of -1 means that pad gets no grip, as it
    // cannot be routed.
    static constexpr const char* titles[] = { "PRESSURE", "SLIDE", "PAN", "VELOCITY" };
    static constexpr int gripSources[] = { 5, 6, -1, 4 };

    for (int pad = 0; pad < 4; ++pad)
    {
        const juce::Rectangle<float> box (304.0f + 116.0f * (float) pad, 628.0f, 100.0f, 96.0f);
        const auto c = synthPadColour (pad);
        // Pads are drawn in id order but stored by slot, so velocity is drawn rightmost and stored
        // first.
        hits.padBounds[synthPadSlot (pad)] = box;

        g.setColour (juce::Colour (0xff0a0f1a));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (juce::Colour (0x0dffffff));
        g.fillRect (box.getX() + 3.0f, std::trunc (box.getCentreY()), box.getWidth() - 6.0f, 1.0f);
        g.fillRect (std::trunc (box.getCentreX()), box.getY() + 3.0f, 1.0f, box.getHeight() - 6.0f);
        g.setColour (juce::Colour (0xff27324a));
        drawKeptRoundedRectangle (g, box, 6.0f, 1.0f);

        const auto inner = box.reduced (6.0f);
        // Converts curve coordinates, 0 to 1 with up as positive, to pixels. This is the reverse
        // of the v and q computation in applyPadDrag.
        const auto at = [&] (double u, double out)
        {
            return juce::Point<float> (inner.getX() + inner.getWidth() * (float) u,
                                       inner.getY() + (1.0f - (float) out) * inner.getHeight());
        };

        juce::Path curve;
        for (int i = 0; i <= 24; ++i)
        {
            const double u = i / 24.0;
            const auto p = at (u, synthmod::padCurve (*engine, pad, u));
            i == 0 ? curve.startNewSubPath (p) : curve.lineTo (p);
        }
        g.setColour (c.withAlpha ((juce::uint8) 235));
        g.strokePath (curve, juce::PathStrokeType (2.2f));

        const auto& s = engine->getSettings();
        // The star marks the point that bends the curve and the circle marks the end or pan
        // handle.
        const auto drawHandle = [&] (juce::Point<float> p, bool star)
        {
            juce::Path shape;
            if (star)
                shape.addStar (p, 4, 3.224f, 5.2f);
            else
                shape.addEllipse (p.x - 5.5f, p.y - 5.5f, 11.0f, 11.0f);
            g.setColour (juce::Colour (0xff0d1322));
            g.fillPath (shape);
            g.setColour (c);
            g.strokePath (shape, juce::PathStrokeType (1.6f));
            g.setColour (juce::Colours::white);
            g.fillEllipse (p.x - 1.5f, p.y - 1.5f, 3.0f, 3.0f);
        };

        if (pad == synthmod::pressurePad || pad == synthmod::slidePad)
        {
            const bool pressure = pad == synthmod::pressurePad;
            const double depth = pressure ? s.pressureToCutoff : s.slideToCutoff;
            const double bend = pressure ? s.pressureCurve : s.slideCurve;
            // Evaluates the curve at x = 0.55, so the star stays on the line while depth or bend
            // changes. It is a marker only: a press anywhere left of the last 30% of the pad bends
            // the curve.
            drawHandle (at (0.55, std::pow (0.55, bend) * depth), true);
            drawHandle (at (1.0, depth), false);
        }
        else if (pad == synthmod::panPad)
        {
            drawHandle (at (0.5, (juce::jlimit (-1.0, 1.0, s.pan) + 1.0) / 2.0), false);
        }
        else
        {
            drawHandle (at (0.0, 1.0 - s.velocityAmount), false);
            drawHandle (at (0.55, 1.0 - s.velocityAmount * (1.0 - std::pow (0.55, s.velocityCurve))), true);
        }

        // One dot per sounding voice on the curve
        double values[16] {};
        int count = 0;

        if (pad == synthmod::pressurePad || pad == synthmod::slidePad)
        {
            count = engine->modulation().getModSourceValues (pad == synthmod::pressurePad ? 5 : 6, values);
        }
        else
        {
            // The count limit protects the 16 element array if there are more voices than that.
            // Pan values are taken as 0 to 1 with 0.5 in the centre, the input range padCurve
            // expects.
            for (int v = 0; v < BuiltInSynthEngine::numVoices && count < 16; ++v)
                if (const auto& voice = engine->getVoice (v); voice.isActive())
                    values[count++] = pad == synthmod::panPad ? voice.pan : (double) voice.velocity;
        }

        for (int v = 0; v < count; ++v)
        {
            // Across is the raw value of the voice, up is the value after shaping.
            const auto dot = at (values[v], synthmod::padCurve (*engine, pad, values[v]));
            g.setColour (juce::Colours::white);
            g.fillEllipse (dot.x - 2.0f, dot.y - 2.0f, 4.0f, 4.0f);
            g.setColour (c);
            g.drawEllipse (dot.x - 2.6f, dot.y - 2.6f, 5.2f, 5.2f, 1.0f);
        }

        const auto titleFont = uiScaledFont (makeLabelFontSemiBold (9.0f));
        const float titleWidth = titleFont.getStringWidthFloat (titles[pad]);
        g.setFont (titleFont);
        g.setColour (c.withAlpha ((juce::uint8) 230));
        g.drawText (titles[pad],
                    juce::Rectangle<float> (std::trunc (box.getX()), 614.0f, std::trunc (titleWidth) + 2.0f, 12.0f),
                    juce::Justification::centredLeft, false);

        if (gripSources[pad] >= 0)
        {
            const juce::Rectangle<float> grip (box.getX() + titleWidth + 7.0f, 613.0f, 12.0f, 12.0f);
            // Sources 4, 5 and 6 go to slots 0, 1 and 2; sourceGripAt adds the 4 back.
            const int slot = gripSources[pad] - 4;
            hits.sourceGripBounds[(size_t) slot] = grip;
            const bool hovered =
                grip.expanded (3.0f).contains (pointer.hoverPos) || pointer.dragSource == gripSources[pad];
            g.setColour (juce::Colour (hovered ? 0x30ffffffu : 0x12ffffffu));
            g.fillRoundedRectangle (grip, 3.5f);
            drawIconPath (g, synthGripIconPath, grip.reduced (2.0f), hovered ? 0xffffffffu : 0xff8496adu, 2.4f);
        }

        g.setFont (uiScaledFont (makeLabelFontSemiBold (7.5f)));
        g.setColour (juce::Colour (0xff546078));
        // Two lines are allowed for the "NOT HEARD" text and its reason, and the scale of 1 keeps
        // the letters from being squeezed.
        g.drawFittedText (synthmod::padTargetText (*engine, pad), box.reduced (6.0f, 4.0f).toNearestInt(),
                          juce::Justification::bottomRight, 2, 1.0f);
    }
}

// Returns the pad id under the point or -1. Pads with no size have not been painted and are
// skipped.
int BuiltInSynthPanel::padAt (juce::Point<float> c) const
{
    for (int pad = 0; pad < 4; ++pad)
    {
        const auto& b = hits.padBounds[synthPadSlot (pad)];

        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f && b.contains (c))
            return pad;
    }

    return -1;
}

void BuiltInSynthPanel::beginPadDrag (int pad, juce::Point<float> c)
{
    const auto& b = hits.padBounds[synthPadSlot (pad)];
    pointer.dragPad = pad;
    // Decided once per drag. Otherwise crossing the 70% mark would switch from bending the curve
    // to changing its depth halfway through.
    pointer.dragPadEnd = synthmod::padTakesEndHandle (pad, (c.x - b.getX()) / juce::jmax (b.getWidth(), 1.0f));
    pointer.hoverControl = -1;
    // Applied on the press itself, so a click without movement already sets a value.
    synthmod::applyPadDrag (*engine, pad, pointer.dragPadEnd, padInnerArea (pad), c);
    repaint();
}

void BuiltInSynthPanel::dragPadTo (juce::Point<float> c)
{
    if (engine != nullptr && pointer.dragPad >= 0)
        synthmod::applyPadDrag (*engine, pointer.dragPad, pointer.dragPadEnd, padInnerArea (pointer.dragPad), c);
}

// Returns 0 to 3 for a macro grip, 4 to 6 for a pad grip, or -1. A later match replaces an earlier
// one, so pad grips win if the enlarged areas overlap.
int BuiltInSynthPanel::sourceGripAt (juce::Point<float> c, float macroMargin) const
{
    int found = -1;

    for (int k = 0; k < 4; ++k)
        if (hits.macroGripBounds[(size_t) k].getWidth() > 0.0f
            && hits.macroGripBounds[(size_t) k].expanded (macroMargin).contains (c))
            found = k;

    for (int i = 0; i < 3; ++i)
        if (hits.sourceGripBounds[(size_t) i].getWidth() > 0.0f
            && hits.sourceGripBounds[(size_t) i].expanded (3.0f).contains (c))
            found = 4 + i;

    return found;
}

} // namespace velmora::ui
