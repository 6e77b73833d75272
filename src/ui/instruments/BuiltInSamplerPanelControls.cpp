/*
 * Draws the sampler panel's SAMPLE, PITCH, ENVELOPE and FILTER areas and turns input on them into
 * engine settings. The painting methods read the current settings, scale knob values to 0..1 and
 * record hit regions carrying control ids. The mouse handlers pass such an id to adjustParameter
 * for a knob or to clickChoice for a box, and the next paint shows what the engine then holds.
 * Knob ranges and curves therefore appear twice, in the painting and in adjustParameter, and have
 * to be changed together. The painting methods need a sampler and freshly cleared region lists,
 * which paint provides.
 */
#include "ui/instruments/BuiltInSamplerPanel.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/synth/VoiceFilter.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Font samplerLabelFont (float height) { return uiScaledFont (makeLabelFontSemiBold (height)); }
juce::Font samplerSemiBoldFont (float height) { return uiScaledFont (makeUiFontSemiBold (height)); }

void drawSamplerSectionCard (juce::Graphics& g, float x, float y, float w, float h, juce::Colour accentColour,
                             const juce::String& title)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0d1322), y, juce::Colour (0xff0a0e18), y + h));
    g.fillRoundedRectangle (x, y, w, h, 8.0f);
    g.setColour (juce::Colour (0xff242f47));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 8.0f, 1.0f);
    g.setColour (accentColour);
    g.fillRoundedRectangle (x + 12.0f, y + 7.0f, 3.0f, 10.0f, 1.5f);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.setFont (samplerLabelFont (11.5f));
    // The title box is cut to whole units: the card at x 483 puts its title at 505.
    // paintFilterCard relies on this when it places its switch after the title.
    g.drawText (title, juce::Rectangle<int> ((int) (x + 22.0f), (int) y + 2, (int) w - 30, 20),
                juce::Justification::centredLeft, false);
}

void drawSamplerSectionHeader (juce::Graphics& g, float x, float y, const juce::String& title,
                               juce::Colour accentColour)
{
    g.setColour (accentColour);
    g.fillRoundedRectangle (x, y + 2.0f, 3.0f, 10.0f, 1.5f);
    const auto font = samplerLabelFont (10.5f);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.setFont (font);
    g.drawText (title, juce::Rectangle<int> ((int) x + 10, (int) y, 120, 14), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0x14ffffff));
    // The title starts at x + 10, so the rule begins 6 units after its last letter. It ends at
    // 950, the right edge of the FILTER card (483 + 467).
    g.drawLine (x + font.getStringWidthFloat (title) + 16.0f, y + 7.0f, 950.0f, y + 7.0f, 1.0f);
}

/** "+2" for 0 and above, "-1" below. */
juce::String samplerSignedText (int value) { return (value >= 0 ? "+" : "") + juce::String (value); }

// Cuts off the fraction instead of rounding, so 0.999 reads "99%" and a full 1.0 is needed for
// "100%".
juce::String samplerPercentText (double value) { return juce::String ((int) (value * 100.0)) + "%"; }
} // namespace

//==============================================================================
juce::String BuiltInSamplerPanel::formatMillisValue (double ms)
{
    // The limit is tested before rounding: 999.6 still reads "1000ms", while 1000 reads "1.00s".
    if (ms < 1000.0)
        return juce::String (juce::roundToInt (ms)) + "ms";

    return juce::String (ms / 1000.0, 2) + "s";
}

juce::String BuiltInSamplerPanel::formatSecondsValue (double seconds)
{
    // Short times keep their fraction but no trailing zeros: 0.0125 reads "12.5ms" and 0.25 reads
    // "250ms". From one second on there are two decimals, so 1.5 reads "1.50s".
    if (seconds < 1.0)
    {
        // The shortest general form with at most 6 significant digits
        auto text = juce::String::formatted ("%.6g", seconds * 1000.0);
        return text + "ms";
    }

    return juce::String (seconds, 2) + "s";
}

// Draws a box and registers it for clicks in one step. The visible box is inset by 2 units on each
// side, while the whole x, y, w, h area is clickable. BENDS (523 to 595) and VOICES (from 595)
// thus show a 4-unit gap but leave no dead strip between them.
void BuiltInSamplerPanel::drawChoiceBox (juce::Graphics& g, float x, float y, float w, float h,
                                         const juce::String& label, const juce::String& valueText, juce::Colour colour,
                                         int id)
{
    const juce::Rectangle<float> box (x + 2.0f, y + 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f));
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
    g.setColour (juce::Colour (0xff8496ad));
    g.setFont (samplerLabelFont (8.5f));
    g.drawText (label, juce::Rectangle<float> (x + 4.0f, y + 6.0f, juce::jmax (w - 8.0f, 0.0f), 12.0f),
                juce::Justification::centred, false);
    g.setColour (colour);
    g.setFont (samplerSemiBoldFont (12.5f));
    g.drawText (valueText,
                juce::Rectangle<float> (x + 4.0f, y + 18.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 22.0f, 0.0f)),
                juce::Justification::centred, false);
    choiceRegions.push_back ({ { x, y, w, h }, id });
}

// Only draws, which lets it be const. A knob reacts to the pointer only if addKnobRegion is also
// called with the same cx and top.
void BuiltInSamplerPanel::drawKnob (juce::Graphics& g, float cx, float top, const juce::String& label,
                                    const juce::String& valueText, float norm, juce::Colour colour) const
{
    static const auto style = PanelKnobStyle::compact();
    const juce::Point<float> centre (cx, top + style.centreBelowTop);
    PanelKnobFace face;
    face.pos = norm;
    face.accent = colour;
    // The highlight, which swaps the label for the value, uses a circle of radius 22, whereas the
    // hit region is a rectangle. Near its corners a knob can be dragged without being lit.
    face.highlighted = hoverPos.getDistanceFrom (centre) < 22.0f;
    face.label = label;
    face.valueText = valueText;
    drawPanelKnob (g, style, centre, face);
}

void BuiltInSamplerPanel::addKnobRegion (float cx, float top, int id)
{
    // The area reaches 26 units to either side of cx. The envelope knobs stand closest, 54 units
    // apart, which leaves 2 units between their areas. If areas overlapped, the one registered
    // first would take the pointer.
    knobRegions.push_back ({ { cx - 26.0f, top, 52.0f, 64.0f }, id });
}

//==============================================================================
void BuiltInSamplerPanel::adjustParameter (int id, float a)
{
    if (sampler == nullptr)
        return;

    auto& s = *sampler;
    // Glide and drop time are drawn at the cube root of their share of the range, which gives
    // short times more travel, so the step is made on that position and the caller cubes it again.
    // Glide 250 ms is a share of 0.125, position 0.5; 25 units add 0.1, and 0.6 cubed is 0.216, or
    // 432 ms. The full sweep takes 250 units.
    const auto cubeStep = [a] (double value) { return juce::jlimit (0.0, 1.0, std::cbrt (value) + 0.004 * a); };

    switch ((SamplerControlId) id)
    {
        case SamplerControlId::octave:
            // The cast cuts towards zero, so one call needs an amount of 8 for an octave: 20 gives
            // +2 and 7 gives none. Semitones work the same way with 4 units each.
            s.setOctave (juce::jlimit (-3, 3, s.getSettings().getOctave() + (int) (a / 8.0f)));
            break;
        case SamplerControlId::semitones:
            s.setSemitones (juce::jlimit (-24, 24, s.getSettings().getSemitones() + (int) (a / 4.0f)));
            break;
        case SamplerControlId::level:
            // The 72 dB range takes 480 units of travel.
            s.setLevelDb (juce::jlimit (-60.0f, 12.0f, s.getSettings().getLevelDb() + 0.15f * a));
            break;
        case SamplerControlId::attack:
            s.setAttack (juce::jlimit (0.0, 5.0, s.getSettings().getAttack() + 0.002 * a));
            break;
        case SamplerControlId::hold:
            s.setHold (juce::jlimit (0.0, 5.0, s.getSettings().getHold() + 0.002 * a));
            break;
        case SamplerControlId::decay:
            // Decay and release stop at 1 ms, while attack and hold may reach 0.
            s.setDecay (juce::jlimit (0.001, 10.0, s.getSettings().getDecay() + 0.005 * a));
            break;
        case SamplerControlId::sustain:
            s.setSustain (juce::jlimit (0.0, 1.0, s.getSettings().getSustain() + 0.005 * a));
            break;
        case SamplerControlId::release:
            s.setRelease (juce::jlimit (0.001, 10.0, s.getSettings().getRelease() + 0.005 * a));
            break;
        case SamplerControlId::cutoff:
            // The step is a ratio, which suits the knob's logarithmic scale: 10 units up turn 200
            // Hz into 210 and 1000 Hz into 1050. An amount of -200 or less makes the factor zero
            // or negative, and the limit then gives 20 Hz.
            s.setFilterCutoff (juce::jlimit (20.0, 20000.0, s.getSettings().getFilterCutoff() * (1.0 + 0.005 * a)));
            break;
        case SamplerControlId::resonance:
            s.setFilterResonance (juce::jlimit (0.0, 1.0, s.getSettings().getFilterResonance() + 0.005 * a));
            break;
        case SamplerControlId::mix:
            s.setFilterMix (juce::jlimit (0.0, 1.0, s.getSettings().getFilterMix() + 0.005 * a));
            break;
        case SamplerControlId::glide:
        {
            const double n = cubeStep (s.getSettings().getGlideMs() / 2000.0);
            s.setGlideMs ((float) (2000.0 * n * n * n));
            break;
        }
        case SamplerControlId::drop:
            // Rounds to whole semitones. The smallest drag step, 2 units, is 0.67 and so already
            // moves a whole value by one. setDrop takes both values, so the time is passed back
            // unchanged.
            s.setDrop ((float) juce::jlimit (-48.0, 48.0, std::round (s.getSettings().getDropSemitones() + a / 3.0)),
                       s.getSettings().getDropMs());
            break;
        case SamplerControlId::dropTime:
        {
            // The time runs from 5 to 2000 ms, hence the offset of 5 and the span of 1995.
            // Position 0.5 gives 1995 * 0.125 + 5, about 254 ms.
            const double n = cubeStep ((s.getSettings().getDropMs() - 5.0) / 1995.0);
            s.setDrop (s.getSettings().getDropSemitones(), (float) (1995.0 * n * n * n + 5.0));
            break;
        }
        // Choice ids do arrive here, when the pointer is dragged after a click on a box. They
        // leave without a change or a repaint.
        case SamplerControlId::loop:
        case SamplerControlId::quality:
        case SamplerControlId::power:
        case SamplerControlId::filterType:
        case SamplerControlId::bends:
        case SamplerControlId::voices:
        default:
            return;
    }

    repaint();
}

// Each press advances a choice by one value and wraps at the end. It does not repaint; mouseDown
// does that after the call.
void BuiltInSamplerPanel::clickChoice (int id)
{
    if (sampler == nullptr)
        return;

    auto& s = *sampler;

    const auto control = (SamplerControlId) id;

    if (control == SamplerControlId::loop)
    {
        // The engine ignores the mode while no sample is loaded
        s.setLoopMode (s.getSample() != nullptr ? (s.getLoopMode() + 1) % 3 : 1);
    }
    else if (control == SamplerControlId::quality)
    {
        const int quality = s.getSettings().getInterpolation();
        // A value outside 0..2 becomes 1. That matches paintSampleRows, which shows "Cubic" for
        // anything but 0 and 2.
        s.setInterpolation (quality >= 0 && quality <= 2 ? (quality + 1) % 3 : 1);
    }
    else if (control == SamplerControlId::power)
    {
        s.setFilterOn (! s.getSettings().getFilterOn());
    }
    else if (control == SamplerControlId::filterType)
    {
        // Ten types, 0 to 9; after 9 comes 0.
        s.setFilterType ((s.getSettings().getFilterType() + 1) % 10);
    }
    else if (control == SamplerControlId::bends)
    {
        s.setBendStyle ((s.getSettings().getBendStyle() + 1) % 3);
        // The call is given no style, so the new one has to be stored first.
        s.applyBendStyle();
    }
    else if (control == SamplerControlId::voices)
    {
        s.setVoiceMode ((s.getSettings().getVoiceMode() + 1) % 3);
    }
}

//==============================================================================
void BuiltInSamplerPanel::paintSampleRows (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const auto green = juce::Colour (0xff22c55e), blue = juce::Colour (0xff38bdf8);
    // Null while no sample is loaded. The row is drawn all the same, with root 60 and mode 0,
    // "1-Shot".
    const auto* info = sampler->getSample();
    const int root = info != nullptr ? info->rootNote : 60;

    drawSamplerSectionHeader (g, 10.0f, 156.0f, "SAMPLE", green);

    // Kept apart from choiceRegions because a click opens the note menu instead of stepping a
    // value. The texts and the arrow below repeat the position as plain numbers, so moving the box
    // means changing those too.
    rootBoxBounds = { 109.0f, 174.0f, 68.0f, 40.0f };
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (rootBoxBounds, 6.0f);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRoundedRectangle (rootBoxBounds, 6.0f, 1.0f);
    g.setColour (juce::Colour (0xff8496ad));
    g.setFont (samplerLabelFont (8.5f));
    g.drawText ("ROOT", juce::Rectangle<float> (109.0f, 176.0f, 68.0f, 12.0f), juce::Justification::centred, false);
    g.setColour (green);
    g.setFont (samplerSemiBoldFont (14.0f));
    g.drawText (midiNoteName (root, true), juce::Rectangle<float> (109.0f, 188.0f, 68.0f, 26.0f),
                juce::Justification::centred, false);
    juce::Path arrow;
    arrow.addTriangle (164.0f, 198.0f, 170.0f, 198.0f, 167.0f, 202.0f);
    g.setColour (juce::Colour (themes.getHintTextColour()));
    g.fillPath (arrow);

    static const char* const loopNames[] = { "1-Shot", "Loop", "Ping-Pong" };
    const int loopMode = info != nullptr ? (int) info->loopMode : 0;
    // An unknown mode leaves the text blank instead of reading past the three names.
    drawChoiceBox (g, 179.0f, 172.0f, 72.0f, 44.0f, "LOOP", loopMode >= 0 && loopMode <= 2 ? loopNames[loopMode] : "",
                   green, (int) SamplerControlId::loop);

    const int octave = sampler->getSettings().getOctave(), semitones = sampler->getSettings().getSemitones();
    const float level = sampler->getSettings().getLevelDb();
    // The offset and divisor mirror the limits in adjustParameter, -3..3 here and -24..24 for
    // SEMI, so 0 sits in the middle of the sweep. SEMI at -12 gives 12 / 48 = 0.25.
    drawKnob (g, 282.0f, 172.0f, "OCT", samplerSignedText (octave), (float) (octave + 3) / 6.0f, green);
    addKnobRegion (282.0f, 172.0f, (int) SamplerControlId::octave);
    drawKnob (g, 344.0f, 172.0f, "SEMI", samplerSignedText (semitones), (float) (semitones + 24) / 48.0f, green);
    addKnobRegion (344.0f, 172.0f, (int) SamplerControlId::semitones);
    // The range of -60..12 dB is not symmetrical: 0 dB lies at 60 / 72, about 0.83 of the sweep.
    drawKnob (g, 406.0f, 172.0f, "LEVEL", juce::String (level, 1) + "dB", (level + 60.0f) / 72.0f, green);
    addKnobRegion (406.0f, 172.0f, (int) SamplerControlId::level);

    const int quality = sampler->getSettings().getInterpolation();
    drawChoiceBox (g, 437.0f, 172.0f, 72.0f, 44.0f, "QUALITY",
                   quality == 0 ? "Linear" : (quality == 2 ? "Clean" : "Cubic"), juce::Colour (0xfff59e0b),
                   (int) SamplerControlId::quality);

    drawSamplerSectionHeader (g, 523.0f, 156.0f, "PITCH", blue);

    static const char* const bendNames[] = { "Smooth", "Fretted", "Glissando" };
    static const char* const voiceNames[] = { "Poly", "Mono", "Legato" };
    // The limit keeps the index inside the name table, as it does for VOICES below.
    drawChoiceBox (g, 523.0f, 172.0f, 72.0f, 44.0f, "BENDS",
                   bendNames[juce::jlimit (0, 2, sampler->getSettings().getBendStyle())], blue,
                   (int) SamplerControlId::bends);
    drawChoiceBox (g, 595.0f, 172.0f, 72.0f, 44.0f, "VOICES",
                   voiceNames[juce::jlimit (0, 2, sampler->getSettings().getVoiceMode())], blue,
                   (int) SamplerControlId::voices);

    const float glide = sampler->getSettings().getGlideMs(), drop = sampler->getSettings().getDropSemitones(),
                dropMs = sampler->getSettings().getDropMs();
    // The inverse of the cubing in adjustParameter: 250 ms is drawn at 0.5.
    drawKnob (g, 698.0f, 172.0f, "GLIDE", formatMillisValue (glide), (float) std::cbrt (glide / 2000.0f), green);
    addKnobRegion (698.0f, 172.0f, (int) SamplerControlId::glide);
    const int dropWhole = (int) drop;
    // "Off" appears only at exactly 0. The sign is added by hand for positive values, because a
    // negative number brings its own.
    drawKnob (g, 760.0f, 172.0f, "DROP",
              drop == 0.0f ? juce::String ("Off") : (dropWhole > 0 ? "+" : "") + juce::String (dropWhole) + "st",
              (drop + 48.0f) / 96.0f, green);
    addKnobRegion (760.0f, 172.0f, (int) SamplerControlId::drop);
    // cbrt is also defined below zero, so a time under 5 ms gives a negative position, which the
    // knob draws without a value arc.
    drawKnob (g, 822.0f, 172.0f, "DROP T", formatMillisValue (dropMs), (float) std::cbrt ((dropMs - 5.0f) / 1995.0f),
              green);
    addKnobRegion (822.0f, 172.0f, (int) SamplerControlId::dropTime);
}

void BuiltInSamplerPanel::paintEnvelopeCard (juce::Graphics& g)
{
    drawSamplerSectionCard (g, 10.0f, 234.0f, 467.0f, 360.0f, juce::Colour (0xfffbbf24), "ENVELOPE");
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (99.525f, 260.0f, 287.95f, 126.0f, 6.0f);
    g.setColour (juce::Colour (0xff27324a));
    g.drawRoundedRectangle (100.025f, 260.5f, 286.95f, 125.0f, 6.0f, 1.0f);

    const double attack = sampler->getSettings().getAttack(), hold = sampler->getSettings().getHold(),
                 decay = sampler->getSettings().getDecay();
    const double sustain = sampler->getSettings().getSustain(), release = sampler->getSettings().getRelease();
    // The curve keeps 3 units of margin on both sides of its 287.95-unit box, which starts at x
    // 99.525.
    constexpr double width = 281.95;
    constexpr float x0 = 102.525f, topY = 265.0f, bottomY = 383.0f;
    // Sustain has a level but no duration, so it gets a nominal 0.2 s. This also keeps the total
    // above zero when all the times are 0.
    const double total = attack + hold + decay + release + 0.2;
    // Stages get at least 4 units so that short ones stay visible, except an attack of 0.1 ms or
    // less, which becomes a vertical edge, and a hold that short, which keeps its tiny share.
    double wA = attack > 0.0001 ? juce::jmax (4.0, width * attack / total) : 0.0;
    double wH = hold > 0.0001 ? juce::jmax (4.0, width * hold / total) : width * hold / total;
    double wD = juce::jmax (4.0, width * decay / total), wS = juce::jmax (4.0, width * 0.2 / total);
    double wR = juce::jmax (4.0, width * release / total);
    // The minimum widths can push the sum past the plot, so everything is scaled back. With attack
    // 0.01, hold 0, decay 0.3 and release 0.5 s, attack is raised from 2.8 to 4 units, the sum is
    // 283.16 and the factor 0.996. Decay, sustain and release have at least 4 units each, so the
    // divisor is never 0.
    const double fit = width / (wA + wH + wD + wS + wR);
    wA *= fit, wH *= fit, wD *= fit, wS *= fit, wR *= fit;
    // Sustain 0.5 lies at 383 - 58 = 325. Full sustain ends at 267, 2 units below the attack peak.
    const float ys = bottomY - 116.0f * (float) sustain;

    // Stage i runs from xs[i] to xs[i + 1]; the curve's corners and the letters under it both rely
    // on this.
    const float xs[] = { x0,
                         x0 + (float) wA,
                         x0 + (float) (wA + wH),
                         x0 + (float) (wA + wH + wD),
                         x0 + (float) (wA + wH + wD + wS),
                         x0 + (float) (wA + wH + wD + wS + wR) };
    juce::Path line;
    line.startNewSubPath (xs[0], bottomY);
    line.lineTo (xs[1], topY);
    line.lineTo (xs[2], topY);
    line.lineTo (xs[3], ys);
    line.lineTo (xs[4], ys);
    line.lineTo (xs[5], bottomY);
    // A copy is closed for the fill, along the baseline since both ends lie at bottomY. The stroke
    // uses the open line, so the baseline gets no outline.
    auto area = line;
    area.closeSubPath();
    g.setColour (juce::Colour (0xfff59e0b).withAlpha (0.1f));
    g.fillPath (area);
    g.setColour (juce::Colour (0xfffbbf24).withAlpha (0.8f));
    g.strokePath (line, juce::PathStrokeType (1.8f));

    g.setColour (juce::Colour (0xff475569));
    g.setFont (uiScaledFont (makeUiFont (7.0f)));
    static const char* const letters[] = { "A", "H", "D", "S", "R" };

    for (int i = 0; i < 5; ++i)
    {
        // A hold stage of 2 units or less has no room for its letter.
        if (i == 1 && wH <= 2.0)
            continue;

        const int left = i == 0 ? 102 : (int) xs[i];
        g.drawText (letters[i], juce::Rectangle<int> (left, 384, (int) (xs[i + 1] - xs[i]), 10),
                    juce::Justification::centred, false);
    }

    const auto colour = juce::Colour (0xff38bdf8);
    struct EnvelopeKnob
    {
        const char* label;
        float cx;
        SamplerControlId id;
    };
    // knobs, texts and norms are read with the same index, so a stage must hold the same place in
    // all three.
    const EnvelopeKnob knobs[] = { { "ATK", 135.5f, SamplerControlId::attack },
                                   { "HOLD", 189.5f, SamplerControlId::hold },
                                   { "DEC", 243.5f, SamplerControlId::decay },
                                   { "SUS", 297.5f, SamplerControlId::sustain },
                                   { "REL", 351.5f, SamplerControlId::release } };
    const juce::String texts[] = { formatSecondsValue (attack), formatSecondsValue (hold), formatSecondsValue (decay),
                                   samplerPercentText (sustain), formatSecondsValue (release) };
    // The divisors are the upper limits in adjustParameter: 5 s for attack and hold, 10 s for
    // decay and release.
    const float norms[] = { (float) (attack / 5.0), (float) (hold / 5.0), (float) (decay / 10.0), (float) sustain,
                            (float) (release / 10.0) };

    for (int i = 0; i < 5; ++i)
    {
        drawKnob (g, knobs[i].cx, 404.0f, knobs[i].label, texts[i], norms[i], colour);
        addKnobRegion (knobs[i].cx, 404.0f, (int) knobs[i].id);
    }
}

void BuiltInSamplerPanel::paintFilterCard (juce::Graphics& g)
{
    drawSamplerSectionCard (g, 483.0f, 234.0f, 467.0f, 360.0f, juce::Colour (0xff38bdf8), "FILTER");
    const bool on = sampler->getSettings().getFilterOn();
    const auto violet = juce::Colour (0xffa78bfa);

    // The card's title starts at 505, so the switch stands 10 units after the measured end of the
    // text and moves with the font.
    const float tx = 515.0f + samplerLabelFont (11.5f).getStringWidthFloat ("FILTER");
    const juce::Rectangle<float> square (tx, 239.5f, 13.0f, 13.0f);
    g.setColour (juce::Colour (on ? 0xff22c55eu : 0xff2d3a4fu));
    g.fillRoundedRectangle (square, 2.5f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (square, 2.5f, 1.0f);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (tx + 2.5f, 246.0f);
        tick.lineTo (tx + 5.2f, 249.5f);
        tick.lineTo (tx + 10.5f, 242.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.5f));
    }

    // The 13-unit square is widened by 4 units on every side to make it easier to hit. It is
    // stored on each paint because its x depends on the text width.
    filterToggleBounds = { tx - 4.0f, 235.5f, 21.0f, 21.0f };

    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (572.525f, 260.0f, 287.95f, 126.0f, 6.0f);
    g.setColour (juce::Colour (0xff27324a));
    g.drawRoundedRectangle (573.025f, 260.5f, 286.95f, 125.0f, 6.0f, 1.0f);

    // The response of the engine's own filter, 20 Hz to about 19 kHz on a logarithmic axis, 0 dB at y 323
    const double cutoff = sampler->getSettings().getFilterCutoff();
    const int type = sampler->getSettings().getFilterType();
    const double resonance = sampler->getSettings().getFilterResonance();
    juce::Path curve;

    for (int i = 0; i <= 280; ++i)
    {
        // One point per canvas unit, with equal steps being equal frequency ratios: i = 141, the
        // middle, is about 632 Hz.
        const double f = 20.0 * std::pow (1000.0, (double) i / 281.95);
        const auto level = (float) juce::jlimit (-24.0, 18.0, filterResponseDb (type, cutoff, resonance, f, 48000.0));
        // 24 dB take 54 units, so -12 dB lies at y 350. The limits of -24 and +18 dB keep the
        // curve between y 377 and 282.5, inside the plot box.
        const juce::Point<float> point (575.525f + (float) i, 323.0f - 54.0f * level / 24.0f);

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    auto fill = curve;
    // From the last curve point the outline drops to the bottom right corner and runs back along
    // the bottom, so the fill is the area under the response.
    fill.lineTo (857.475f, 383.0f);
    fill.lineTo (575.525f, 383.0f);
    fill.closeSubPath();
    g.setColour (violet.withAlpha (on ? 0.1f : 0.04f));
    g.fillPath (fill);
    g.setColour (violet.withAlpha (on ? 0.7f : 0.25f));
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    g.setColour (juce::Colour (0x15ffffff));
    g.drawLine (575.525f, 323.0f, 857.475f, 323.0f, 1.0f);
    // Uses the same axis as the curve: 1000 Hz is 0.566 of the width, so the line falls at x 735
    // after rounding down to a whole unit.
    const float cutoffX = std::floor (575.525f + (float) (std::log (cutoff / 20.0) / std::log (1000.0)) * 281.95f);
    g.setColour (violet.withAlpha (0.3f));
    g.drawLine (cutoffX, 263.0f, cutoffX, 383.0f, 1.0f);

    // Steps the same setting as the square beside the title. While the filter is off, the curve is
    // drawn paler but the knobs can still be moved.
    drawChoiceBox (g, 652.5f, 398.0f, 60.0f, 40.0f, "POWER", on ? "ON" : "OFF",
                   on ? violet : juce::Colour (getThemeManager().getHintTextColour()), (int) SamplerControlId::power);
    const auto typeName = getFilterTypeLabel (type);
    drawChoiceBox (g, 720.5f, 398.0f, 60.0f, 40.0f, "TYPE", typeName.isEmpty() ? juce::String ("?") : typeName, violet,
                   (int) SamplerControlId::filterType);

    const double mix = sampler->getSettings().getFilterMix();
    // From 1000 Hz the text has one decimal and a "k", so 1500 reads "1.5k". Below that the
    // fraction is cut off, and 999.9 reads "999Hz".
    const auto cutoffText =
        cutoff >= 1000.0 ? juce::String (cutoff / 1000.0, 1) + "k" : juce::String ((int) cutoff) + "Hz";
    // The same share as the plot's axis, since the base of the logarithm cancels out: at 1000 Hz
    // both the knob and the cutoff line stand at 0.566.
    drawKnob (g, 716.5f, 452.0f, "CUTOFF", cutoffText, (float) (std::log2 (cutoff / 20.0) / std::log2 (1000.0)),
              violet);
    addKnobRegion (716.5f, 452.0f, (int) SamplerControlId::cutoff);
    drawKnob (g, 656.5f, 452.0f, "RESO", samplerPercentText (resonance), (float) resonance, violet);
    addKnobRegion (656.5f, 452.0f, (int) SamplerControlId::resonance);
    drawKnob (g, 776.5f, 452.0f, "MIX", samplerPercentText (mix), (float) mix, violet);
    addKnobRegion (776.5f, 452.0f, (int) SamplerControlId::mix);
}

} // namespace velmora::ui
