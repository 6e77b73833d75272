/*
 * Reads typed pitches and draws and hit-tests the two range lines over the note area.
 * parsePitchEntry stands alone and turns text into a pitch number. For the lines, pitchRowCentreY
 * gives the height used both by the drawing and by designRangeLineAt, so a line is grabbed where
 * it is seen. Lines are numbered 1 for the minimum and 2 for the maximum, with 0 for none.
 */
#include "ui/roll/design/NoteDesignRange.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/text/PitchText.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPainter.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Returns -1 for text it cannot use. Case and spaces do not matter, and a "hz" ending makes the
// number a frequency even when inHz is false.
double parsePitchEntry (const juce::String& text, bool inHz, double referenceHz, int middleCOctave)
{
    auto s = text.trim().toLowerCase().removeCharacters (" ");
    const bool givenInHz = s.endsWith ("hz");

    if (givenInHz)
        s = s.dropLastCharacters (2);

    if (s.isEmpty())
        return -1.0;

    if (s.containsOnly ("0123456789.-+"))
    {
        const double v = s.getDoubleValue();

        if (givenInHz || inHz)
        {
            // Written as negated comparisons so that NaN is refused along with zero and negative
            // values, before the logarithm.
            if (! (v > 0.0) || ! (referenceHz > 0.0))
                return -1.0;

            // Twelve steps to each doubling, with the reference at 69: for a reference of 440, an
            // entry of 440 gives 69 and 880 gives 81.
            const double pitch = 12.0 * std::log2 (v / referenceHz) + 69.0;
            return pitch >= -1.0 && pitch <= 140.0 ? pitch : -1.0;
        }

        return v >= 0.0 && v <= 127.0 ? v : -1.0;
    }

    // A note name: a letter, its accidentals, then only an octave
    if (! juce::String ("abcdefg").containsChar (s[0]))
        return -1.0;

    // The first letter is taken as the note before accidentals are read, so in "bb" the first b is
    // the note and the second a flat.
    juce::String name = juce::String::charToString (s[0]);
    int i = 1;

    for (; i < s.length(); ++i)
    {
        const auto c = s[i];

        if (c == '#' || c == 0x266F)
            name << "#";
        else if (c == 'b' || c == 0x266D)
            name << "b";
        else
            break;
    }

    const auto octave = s.substring (i);

    // An empty rest passes this test and gets middleCOctave on the next step: "f#" becomes "f#4"
    // when that is 4.
    if (! octave.containsOnly ("0123456789-"))
        return -1.0;

    name << (octave.isEmpty() ? juce::String (middleCOctave) : octave);
    const double pitch = model::parseNumberText (name, middleCOctave);
    return pitch >= 0.0 && pitch <= 127.0 ? pitch : -1.0;
}

float pitchRowCentreY (const RollContext& ctx, double pitch)
{
    const auto y = [&] (double p) { return ctx.viewport.pitchToY (p); };
    // The distance to the next pitch up is one row's height, and half of it is added: with y 200
    // for the pitch and 180 for the one above, the centre is 210.
    return y (pitch) + (y (pitch) - y (pitch + 1.0)) / 2.0f;
}

bool designRangeLinesShown (const RollContext& ctx, const NoteDesignPanelState& state)
{
    if (! state.designPanelOpen || ! state.designPitchGlobal || state.designNoteId < 0)
        return false;

    // The id can outlive its note, so a failed lookup hides the lines.
    const auto* note = ctx.document.findWorkingNote (state.designNoteId);
    return note != nullptr && note->exprColourSource == toInt (NoteExprSource::pitch);
}

int designRangeLineAt (const RollContext& ctx, const DesignRangeLinesView& view, juce::Point<float> p)
{
    const auto area = ctx.viewport.getNoteArea();

    if (p.x < area.getX() || p.x >= area.getRight())
        return 0;

    // The maximum is tested first and wins where both lines lie within 4 pixels of the pointer,
    // which fits the drawing order, where it is painted last.
    for (const int line : { 2, 1 })
        if (std::abs (p.y - pitchRowCentreY (ctx, line == 1 ? view.minPitch : view.maxPitch)) <= 4.0f)
            return line;

    return 0;
}

void drawDesignRangeLines (juce::Graphics& g, const RollContext& ctx, const NoteDesignPanelState& state,
                           const DesignRangeLinesView& view)
{
    if (! designRangeLinesShown (ctx, state))
        return;

    const auto area = ctx.viewport.getNoteArea();
    // A hover line set in the view takes precedence; otherwise the pointer position decides.
    const int hoverLine = view.hoverLine != 0 ? view.hoverLine : designRangeLineAt (ctx, view, view.pointer);
    const float rollBottom = (float) ctx.viewport.getCanvasHeight(), s = view.uiScale;
    const juce::Colour play (getThemeManager().getPlayColour());
    const auto font = makeUiFontSemiBold (10.0f * s);

    const juce::Graphics::ScopedSaveState saved (g);
    // Keeps lines and labels inside the note area; the saved state lifts the clip again on return.
    g.reduceClipRegion (
        juce::Rectangle<float>::leftTopRightBottom (area.getX(), area.getY(), area.getRight(), rollBottom)
            .getSmallestIntegerContainer());

    for (const int line : { 1, 2 })
    {
        const double pitch = line == 1 ? view.minPitch : view.maxPitch;
        const float yc = pitchRowCentreY (ctx, pitch);

        // The 20-pixel margin still draws a line just out of view, as its label may reach into the
        // visible part.
        if (yc < area.getY() - 20.0f || yc > rollBottom + 20.0f)
            continue;

        const bool hovered = hoverLine == line;
        g.setColour (play.withMultipliedAlpha (hovered ? 0.95f : 0.65f));
        const float dashes[] = { 6.0f * s, 4.0f * s };
        g.drawDashedLine (juce::Line<float> (area.getX(), yc, area.getRight(), yc), dashes, 2,
                          (hovered ? 2.0f : 1.2f) * s);

        const auto text = juce::String (line == 1 ? "MIN  " : "MAX  ")
                          + noteDesignPitchBoundText (pitch, view.inHz, view.referenceHz, view.middleCOctave);
        const float width = getTextWidthWithFallback (font, text) + 14.0f * s;
        const float height = std::max (font.getHeight() + 4.0f * s, 16.0f * s);
        // The maximum's label sits above its line and the minimum's below, so they stay apart even
        // at equal pitches. At scale 1, with a height of 16 and the line at 100, they span 82 to
        // 98 and 102 to 118.
        const float top = line == 2 ? yc - 2.0f * s - height : yc + 2.0f * s;
        const juce::Rectangle<float> box (area.getX() + 6.0f * s, top, width, height);

        g.setColour (juce::Colour (0xEE0E1220));
        g.fillRoundedRectangle (box, 3.0f * s);
        g.setColour (play.withMultipliedAlpha (hovered ? 1.0f : 0.8f));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f * s, 1.0f);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        drawTextWithFallback (g, text, font, box, juce::Justification::centred, false);
    }
}

} // namespace velmora::ui
