/*
 * Draws the right-hand controls from the player's current settings and turns presses and drags on
 * them into setter calls. paintControls records each control's box as it draws, and pressControls
 * tests those boxes when mouseDown passes it a point. A press on a knob or the slider also sets
 * dragMode, by which mouseDrag picks dragKnobTo or setSmoothnessFromX. Each scaling exists in two
 * directions, one for drawing and one for editing, and the two must be changed together. Apart
 * from setSmoothnessFromX, the methods here rely on their callers to have ruled out a null player.
 */
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/BuiltInSoundFontPanel.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

/*  The SoundFont panel's right-hand column: the SOUND knobs, PITCH mode and SMOOTHNESS, BENDS, the information
    lines and the load-status line, with their presses and drags.
*/
namespace velmora::ui
{

namespace
{
constexpr juce::uint32 soundFontBendColour = 0xff38bdf8, soundFontPitchColour = 0xffa78bfa;
constexpr juce::uint32 soundFontHintColour = 0xff7c8aa0;

// Draws in whatever font and colour the caller has set on g.
void drawSoundFontHint (juce::Graphics& g, const juce::String& text, float y, float height = 14.0f)
{
    g.drawText (text, juce::Rectangle<float> (586.0f, y, 364.0f, height).toNearestInt(),
                juce::Justification::centredLeft, true);
}
} // namespace

void BuiltInSoundFontPanel::drawKnob (juce::Graphics& g, float cx, float top, const juce::String& label,
                                      const juce::String& valueText, float value, juce::uint32 colour, int knobId)
{
    // The compact knob with this panel's caption: 88 x 12 from 24 below the centre, the label in 0xff8fa0b5
    static const PanelKnobStyle style = []
    {
        auto s = PanelKnobStyle::compact();
        s.captionBox = { -44.0f, 24.0f, 88.0f, 12.0f };
        s.labelColour = 0xff8fa0b5;
        return s;
    }();

    const juce::Point<float> centre (cx, top + style.centreBelowTop);
    PanelKnobFace face;
    face.pos = value;
    face.accent = juce::Colour (colour);
    // The comparison works because the values 1 to 3 of SoundFontDragMode equal the knob ids. It
    // keeps a knob lit while it is dragged, even when the pointer has left it.
    face.highlighted = hoverPos.getDistanceFrom (centre) < 22.0f || (int) dragMode == knobId;
    face.label = label;
    face.valueText = valueText;
    drawPanelKnob (g, style, centre, face);

    const float cy = centre.y;
    // The list is never cleared; it is trimmed to the newest three instead. One paint adds three
    // knobs, so the LEVEL box of the next paint pushes out the old LEVEL box, and so on, until all
    // are replaced.
    knobRegions.push_back ({ { cx - 24.0f, cy - 24.0f, 48.0f, 48.0f }, knobId });
    if (knobRegions.size() > 3)
        knobRegions.erase (knobRegions.begin());
}

// Turns a setting into a knob position, 0 to 1; dragKnobTo does the reverse. LEVEL runs from -36
// to +12 dB, so 0 dB sits at 36 / 48 = 0.75. The bend range runs from 1 to 96 semitones, and any
// id other than 1 or 2 is read as BEND.
float BuiltInSoundFontPanel::knobValue (int knobId) const
{
    if (knobId == 1)
        return (float) ((player->getLevelDb() + 36.0) / 48.0);
    if (knobId == 2)
        return (float) player->getPressureAmount();
    return (float) ((player->getBendRange() - 1.0) / 95.0);
}

void BuiltInSoundFontPanel::paintControls (juce::Graphics& g, juce::uint32 accent)
{
    drawSoundFontSectionHeader (g, 586.0f, 46.0f, "SOUND", accent, 364.0f);

    drawKnob (g, 626.0f, 80.0f, "LEVEL", juce::String (player->getLevelDb(), 1) + " dB", knobValue (1), accent, 1);
    drawKnob (g, 714.0f, 80.0f, "PRESS>VOL",
              juce::String (juce::roundToInt (player->getPressureAmount() * 100.0)) + "%", knobValue (2), 0xfff97316,
              2);

    const bool bendAuto = player->getBendAuto();
    // In AUTO the knob gets -1, a position no manual range from 1 to 96 can give, and the caption
    // shows AUTO in place of a number.
    drawKnob (g, 802.0f, 80.0f, "BEND",
              bendAuto ? juce::String ("AUTO") : juce::String ((int) player->getBendRange()) + " st",
              bendAuto ? -1.0f : knobValue (3), soundFontBendColour, 3);

    bendAutoBounds = { 776.0f, 138.0f, 52.0f, 16.0f };
    drawSoundFontPill (g, bendAutoBounds, bendAuto ? "AUTO" : "MANUAL", soundFontBendColour, bendAuto);

    drawSoundFontSectionHeader (g, 586.0f, 172.0f, "PITCH", accent, 364.0f);
    const bool crossfade = player->getPitchMode() == SoundFontPlayer::PitchMode::crossfade;
    resampleBounds = { 586.0f, 192.0f, 88.0f, 22.0f };
    crossfadeBounds = { 680.0f, 192.0f, 88.0f, 22.0f };
    drawSoundFontPill (g, resampleBounds, "RESAMPLE", soundFontPitchColour, ! crossfade);
    drawSoundFontPill (g, crossfadeBounds, "CROSSFADE", soundFontPitchColour, crossfade);

    g.setFont (uiScaledFont (makeUiFont (10.5f)));

    if (crossfade)
    {
        g.setColour (juce::Colour (0xff8fa0b5));
        g.drawText ("SMOOTHNESS", juce::Rectangle<int> (586, 222, 80, 16), juce::Justification::centredLeft, true);
        smoothnessBounds = { 670.0f, 227.0f, 224.0f, 6.0f };
        g.setColour (juce::Colour (0xff10151f));
        g.fillRoundedRectangle (smoothnessBounds, 3.0f);

        const double ms = player->getCrossfadeMs();
        // Maps 50 to 300 ms onto 0 to 1: 175 ms gives 0.5, a fill 112 wide and a handle centred on
        // x 782. The clamp keeps the handle on the track for values outside that span.
        const float p = juce::jlimit (0.0f, 1.0f, (float) (ms - 50.0) / 250.0f);
        g.setColour (juce::Colour (0xd9a78bfa));
        g.fillRoundedRectangle (670.0f, 227.0f, p * 224.0f, 6.0f, 3.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (670.0f + p * 224.0f - 6.0f, 224.0f, 12.0f, 12.0f);
        g.setColour (juce::Colour (soundFontPitchColour));
        g.drawText (juce::String (juce::roundToInt (ms)) + " ms", juce::Rectangle<int> (902, 222, 48, 16),
                    juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (soundFontHintColour));
        drawSoundFontHint (g, "Blends to the nearest recording as it bends - less chipmunk", 242.0f);
    }
    else
    {
        // No slider is drawn in this mode, so its box is emptied; pressControls and
        // setSmoothnessFromX both take an empty box to mean there is nothing to move.
        smoothnessBounds = {};
        g.setColour (juce::Colour (soundFontHintColour));
        drawSoundFontHint (g, "One recording speeds up and slows down with the bend -", 222.0f);
        drawSoundFontHint (g, "the classic sampler sound", 237.0f);
    }

    drawSoundFontSectionHeader (g, 586.0f, 268.0f, "BENDS", accent, 364.0f);
    static const char* const bendLabels[] = { "SMOOTH", "GLISSANDO", "FRETTED" };
    const int bendMode = (int) player->getBendsMode();

    for (int i = 0; i < 3; ++i)
    {
        // Steps of 94 with boxes 88 wide leave gaps of 6, at x 586, 680 and 774. The index doubles
        // as the BendsMode value, here and in pressControls, so the labels must stay in the order
        // of that enum.
        bendModeBounds[(size_t) i] = { 586.0f + 94.0f * (float) i, 288.0f, 88.0f, 22.0f };
        drawSoundFontPill (g, bendModeBounds[(size_t) i], bendLabels[i], soundFontBendColour, i == bendMode);
    }

    paintInfoLines (g);
}

void BuiltInSoundFontPanel::paintInfoLines (juce::Graphics& g)
{
    static const char* const bendLines[] = { "Follows the bend smoothly",
                                             "Steps by semitone and re-strikes each key with its own sample",
                                             "Steps by semitone under one attack - a slide over frets" };
    const bool loaded = player->isLoaded();

    g.setFont (uiScaledFont (makeUiFont (10.5f)));
    g.setColour (juce::Colour (soundFontHintColour));
    // The clamp keeps a mode value outside 0 to 2 from reading past the array.
    drawSoundFontHint (g, bendLines[juce::jlimit (0, 2, (int) player->getBendsMode())], 318.0f);
    drawSoundFontHint (g, ".sf2 SoundFont 2 - presets carry their own envelopes, LFOs and filter", 348.0f);
    drawSoundFontHint (g, "MPE: every note keeps its own bend and pressure (14 voices + preview)", 363.0f);

    const double rangeInUse = player->getBendAuto() ? player->getMpeBendRange() : player->getBendRange();
    drawSoundFontHint (g, "Bend AUTO = Velmora's MPE range (" + juce::String ((int) rangeInUse) + " st now)", 378.0f);

    if (loaded)
        drawSoundFontHint (g,
                           juce::String (player->getPresetCount()) + " presets  |  "
                               + juce::String (player->countSoundingVoices()) + " voices sounding  |  max 256",
                           393.0f);

    if (statusText.isNotEmpty())
    {
        // The status takes the line below the preset count, or that line's own place when no font
        // is loaded.
        g.setColour (juce::Colour (0xfff59e0b));
        drawSoundFontHint (g, statusText, loaded ? 408.0f : 393.0f);
    }
}

// Returns true when a control took the press, which stops mouseDown from going on to the preset
// list.
bool BuiltInSoundFontPanel::pressControls (juce::Point<float> p)
{
    if (bendAutoBounds.contains (p))
    {
        player->setBendAuto (! player->getBendAuto());
        repaint();
        return true;
    }

    if (resampleBounds.contains (p) || crossfadeBounds.contains (p))
    {
        player->setPitchMode (resampleBounds.contains (p) ? SoundFontPlayer::PitchMode::resample
                                                          : SoundFontPlayer::PitchMode::crossfade);
        repaint();
        return true;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (bendModeBounds[(size_t) i].contains (p))
        {
            player->setBendsMode ((SoundFontPlayer::BendsMode) i);
            repaint();
            return true;
        }
    }

    // The track is only 6 high, so the hit area grows to 26 high and 8 further at each end, enough
    // to take in the handle. The isEmpty test must come first: an empty box, once expanded, would
    // catch presses near the canvas origin.
    if (! smoothnessBounds.isEmpty() && smoothnessBounds.expanded (8.0f, 10.0f).contains (p))
    {
        dragMode = SoundFontDragMode::smoothness;
        setSmoothnessFromX (p.x);
        return true;
    }

    for (const auto& region : knobRegions)
    {
        if (! region.bounds.contains (p))
            continue;

        // Touching BEND in AUTO switches to manual. This comes before knobValue is read below, so
        // the drag starts from the range the player reports in manual mode.
        if (region.knobId == 3 && player->getBendAuto())
            player->setBendAuto (false);

        dragMode = (SoundFontDragMode) region.knobId;
        dragStartY = p.y;
        dragStartValue = knobValue (region.knobId);
        return true;
    }

    return false;
}

// Can be called from outside the panel, so it makes its own null test. The inverse of the drawing
// in paintControls: x 782 is halfway along the track and sets 175 ms.
void BuiltInSoundFontPanel::setSmoothnessFromX (float canvasX)
{
    if (player == nullptr || smoothnessBounds.isEmpty())
        return;

    const float t =
        juce::jlimit (0.0f, 1.0f, (canvasX - smoothnessBounds.getX()) / juce::jmax (smoothnessBounds.getWidth(), 1.0f));
    player->setCrossfadeMs (50.0 + 250.0 * t);
    repaint();
}

void BuiltInSoundFontPanel::dragKnobTo (juce::Point<float> p)
{
    // Measured from the press, not from the last event, so rounding does not build up. Moving up
    // raises the value, and 150 canvas units cover the full range: from 0 dB (0.75), 30 units up
    // gives 0.95, or 9.6 dB.
    const float v = juce::jlimit (0.0f, 1.0f, (dragStartY - p.y) / 150.0f + dragStartValue);

    if (dragMode == SoundFontDragMode::level)
        player->setLevelDb (v * 48.0 - 36.0);
    else if (dragMode == SoundFontDragMode::pressure)
        player->setPressureAmount (v);
    else if (dragMode == SoundFontDragMode::bend)
        player->setBendRange (juce::jlimit (1.0, 96.0, v * 95.0 + 1.0));
}

} // namespace velmora::ui
