// The TRIG page's drawing: the status strip, the pad grid with its "+" and "+ REJECT" tiles and the fired pad's
// flash, the attention hints and the take chips of the selected sound.

#include "ui/editor/voicepanel/VoicePanelSounds.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTrigTab.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 red = 0xffef4444, slate = 0xff64748b;

// Read from the theme at each call, so a theme change shows at the next paint without a cached
// colour to refresh.
juce::Colour accent() { return juce::Colour (getThemeManager().getAccentColour()); }

// createDashedStroke() yields the outlines of the dashes as closed shapes, which is why the result
// is filled and not stroked. The pattern is 4 pixels on and 3 off, and JUCE needs an even number
// of lengths.
void dashedOutline (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path outline, dashed;
    outline.addRoundedRectangle (area, 5.0f);
    const float dashes[] { 4.0f, 3.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (colour);
    g.fillPath (dashed);
}

// Cosine similarity of two feature sets: the dot product divided by both lengths. It compares the
// shape of the features and not their size: (3, 4) against (4, 3) gives 24 / 25 = 0.96, and
// doubling either one changes nothing.
double cosine (const std::array<float, VoiceSoundKit::numFeatures>& a,
               const std::array<float, VoiceSoundKit::numFeatures>& b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }

    // The floor guards the division when one side is all zeros. The dot product is 0 then as well,
    // so the result is 0.
    return ab / std::max (std::sqrt (aa) * std::sqrt (bb), 1e-9);
}
} // namespace

void VoicePanelSounds::paint (juce::Graphics& g)
{
    // Cleared before the early return, so a page that is not shown keeps no chip rectangles from
    // an earlier paint. Only paintTakeStrip() fills them again.
    padTakeChipBounds = {};

    if (! trigTab.soundsActive())
        return;

    paintStatus (g);

    // c counts grid cells, not sounds. Cells the layout left empty are skipped, and paintPad()
    // decides whether a cell shows a pad, a tile or nothing.
    for (int c = 0; c < (int) geometry.padCellBounds.size(); ++c)
        if (! geometry.padCellBounds[(size_t) c].isEmpty())
            paintPad (g, c);

    // The attention hints: a sound with no takes asks to be taught
    const auto& state = ctx.panelState();
    // Maps the sine from -1..1 to 0..1, so the alphas below stay in range: the input box outline,
    // for instance, swings between 0.25 and 0.60.
    const float pulse = std::sin (listenPhase) * 0.5f + 0.5f;
    // Arming the teach button ends the waiting hint, and the red glow below takes its place.
    const bool waiting = takeCountOf (state.selectedSound) == 0 && ! trigTab.isSoundTeachArmed();
    const auto teach = trigTab.soundTeachButton.getBounds().toFloat();

    if (waiting && ! geometry.soundInputBox.isEmpty())
    {
        g.setColour (accent().withAlpha (0.25f + 0.35f * pulse));
        g.drawRoundedRectangle (geometry.soundInputBox.toFloat().reduced (0.75f), 5.0f, 1.6f);
    }

    // Both marks are drawn larger than the button, so that they show around its edge.
    if (! teach.isEmpty() && ! geometry.soundInputBox.isEmpty())
    {
        if (trigTab.isSoundTeachArmed())
        {
            g.setColour (juce::Colour (red).withAlpha (0.2f + 0.25f * pulse));
            g.fillRoundedRectangle (teach.expanded ((float) ctx.scaled (3.0f)), 6.0f);
        }
        else if (waiting)
        {
            g.setColour (accent().withAlpha (0.3f + 0.4f * pulse));
            g.drawRoundedRectangle (teach.expanded ((float) ctx.scaled (2.0f)), 6.0f, 1.6f);
        }
    }

    paintTakeStrip (g);
}

// Teaching owns both lines of the strip while it is armed. Otherwise the upper line shows the
// diagnosis and the lower one its advice.
void VoicePanelSounds::paintStatus (juce::Graphics& g)
{
    if (geometry.padGridBounds.isEmpty() || geometry.padStatusBounds.isEmpty())
        return;

    auto area = geometry.padStatusBounds.reduced (ctx.scaled (2.0f), 0);
    // removeFromTop() also shrinks area, which from here on is the lower half. With a height of 25
    // the upper line gets 12 pixels and the lower one 13.
    const auto topHalf = area.removeFromTop (area.getHeight() / 2);
    const auto& state = ctx.panelState();
    const bool hasPad = state.selectedSound >= 0 && state.selectedSound < (int) state.sounds.size();

    if (trigTab.isSoundTeachArmed() && hasPad)
    {
        const auto& sound = state.sounds[(size_t) state.selectedSound];
        g.setFont (makeUiFontSemiBold (10.0f * ctx.getUiScale()));
        g.setColour (accent());
        // Names the take about to be made: with 4 takes stored it reads "take 5/12". The limit
        // keeps a full sound at 12/12 instead of 13/12.
        g.drawText ("TEACHING " + sound.name + "  -  take "
                        + juce::String (std::min (takeCountOf (state.selectedSound) + 1, 12)) + "/12",
                    topHalf, juce::Justification::centredLeft, true);
        g.setFont (makeUiFont (10.0f * ctx.getUiScale()));
        g.setColour (juce::Colour (0xff9aa7b8));
        g.drawText (sound.kind == (int) VoiceSoundKind::reject
                        ? "Make NOISES - typing, breath, clicks. Every take counts."
                        : "Vary each take a little - volume, brightness, length. Same sound.",
                    area, juce::Justification::centredLeft, true);
        return;
    }

    if (diagLine.isEmpty())
        return;

    g.setFont (makeUiFont (9.0f * ctx.getUiScale()));
    // The colour hangs on the wording of the line, matched with its capitals. Rewording "FIRED"
    // where diagLine is written would lose the highlight here.
    g.setColour (diagLine.contains ("FIRED") ? accent() : juce::Colour (0xff94a3b8));
    g.drawText (diagLine, topHalf, juce::Justification::centredLeft, true);

    // Advice never stands alone, because an empty diagLine has already returned.
    if (diagAdvice.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff8b97a8));
        g.drawText (diagAdvice, area, juce::Justification::centredLeft, true);
    }
}

void VoicePanelSounds::paintTile (juce::Graphics& g, juce::Rectangle<float> cell, bool reject)
{
    g.setColour (juce::Colour (reject ? 0xff1a0e10u : 0xff10141bu));
    g.fillRoundedRectangle (cell, 5.0f);
    dashedOutline (g, cell.reduced (0.75f), reject ? juce::Colour (red).withAlpha (0.55f) : juce::Colour (0xff2a3240));

    if (! reject)
    {
        g.setFont (makeUiFontSemiBold (13.0f * ctx.getUiScale()));
        g.setColour (juce::Colour (slate));
        g.drawText ("+", cell, juce::Justification::centred, false);
        return;
    }

    auto inner = cell.reduced ((float) ctx.scaled (7.0f), (float) ctx.scaled (5.0f));
    g.setFont (makeUiFontSemiBold (11.5f * ctx.getUiScale()));
    g.setColour (juce::Colour (red));
    // The heading takes at most the height there is, and removeFromTop() leaves the rest of the
    // tile for the second line.
    g.drawText ("+ REJECT", inner.removeFromTop (std::min (inner.getHeight(), (float) ctx.scaled (16.0f))),
                juce::Justification::centredLeft, true);
    g.setFont (makeUiFont (9.0f * ctx.getUiScale()));
    g.setColour (juce::Colour (red).withAlpha (0.7f));
    g.drawText ("teach it your noises", inner, juce::Justification::bottomLeft, true);
}

// Sounds fill the first cells, and the tiles follow them. With 3 sounds, cells 0 to 2 are pads,
// cell 3 is "+", and cell 4 is "+ REJECT" unless a reject pad exists. Later cells stay blank.
void VoicePanelSounds::paintPad (juce::Graphics& g, int c)
{
    const auto& state = ctx.panelState();
    const int n = (int) state.sounds.size();
    const auto cell = geometry.padCellBounds[(size_t) c].toFloat();

    if (c >= n)
    {
        if (c == n)
            paintTile (g, cell, false);
        else if (c == n + 1 && ! hasRejectPad())
            paintTile (g, cell, true);

        return;
    }

    const auto& pad = state.sounds[(size_t) c];
    const bool selected = c == state.selectedSound;
    const bool reject = pad.kind == (int) VoiceSoundKind::reject;
    const auto k = reject ? juce::Colour (red) : accent();

    drawMeterBar (g, cell, selected, false, selected ? k.withAlpha (0.7f).getARGB() : 0u);

    if (reject)
    {
        g.setColour (k.withAlpha (selected ? 0.22f : 0.12f));
        g.fillRoundedRectangle (cell.reduced (1.0f), 5.0f);
    }

    // The pad that fired flashes and fades
    if (c == lastHitPad && lastHitTicks > 0)
    {
        // The alpha follows the remaining ticks, so 3 ticks give 0.3. The count is lowered outside
        // the painting, and it must not exceed 10 because withAlpha() expects 0..1.
        g.setColour (k.withAlpha ((float) lastHitTicks * 0.1f));
        g.fillRoundedRectangle (cell.reduced (1.0f), 5.0f);
    }

    auto inner = cell.reduced ((float) ctx.scaled (7.0f), (float) ctx.scaled (5.0f));

    // The sample's overview is drawn before the texts, so that the name and subtitle stay on top
    // of it.
    if (pad.sampleLoaded)
    {
        const float band = (float) ctx.scaled (10.0f);
        const float bandBottom = cell.getBottom() - (float) ctx.scaled (6.0f);
        const float w = inner.getWidth();
        g.setColour (accent().withAlpha (0.35f));

        for (int j = 0; j < overviewBins; ++j)
        {
            const float h = std::max (band * pad.sampleOverview[(size_t) j], 1.0f);
            g.fillRect (inner.getX() + (float) j * w / overviewBins, bandBottom - band * 0.5f - h * 0.5f,
                        std::max (w / overviewBins - 0.5f, 1.0f), h);
        }
    }

    g.setFont (makeUiFontSemiBold (11.5f * ctx.getUiScale()));
    g.setColour (selected ? juce::Colours::white : juce::Colours::white.withAlpha (0.75f));
    // Taken off the top first: on a low cell the name keeps its room and the subtitle gets what is
    // left.
    g.drawText (pad.name, inner.removeFromTop (std::min (inner.getHeight(), (float) ctx.scaled (16.0f))),
                juce::Justification::centredLeft, true);

    const auto subtitle = inner.removeFromBottom (std::min (inner.getHeight(), (float) ctx.scaled (11.0f)));
    g.setFont (makeUiFont (9.0f * ctx.getUiScale()));
    g.setColour (selected ? k : juce::Colour (slate));
    g.drawText (reject ? juce::String ("silences noises") : engine::midiNoteName (pad.note, true), subtitle,
                juce::Justification::bottomLeft, true);

    if (const int takes = takeCountOf (c); takes > 0)
    {
        g.setColour (accent().withAlpha (0.5f));
        // The bar is full at 12 takes, so 3 takes fill a quarter of the width. Its lower edge lies
        // 2 pixels below the subtitle.
        g.fillRect (subtitle.getX(), subtitle.getBottom() + 2.0f - 1.5f, (float) takes * subtitle.getWidth() / 12.0f,
                    1.5f);
    }
}

// Draws the count and twelve chips, each filled one coloured by how well its take matches the
// others of the sound. It also stores the chips' rectangles, which are therefore only as recent as
// the last paint.
void VoicePanelSounds::paintTakeStrip (juce::Graphics& g)
{
    const auto strip = geometry.padTakeStripBounds.toFloat();

    if (strip.isEmpty())
        return;

    const auto& state = ctx.panelState();
    const int current = state.selectedSound;
    const int t = takeCountOf (current);
    const auto countText = juce::String (t) + "/12";
    const auto font = makeUiFont (10.0f * ctx.getUiScale());
    const float countWidth = std::min (strip.getWidth(), (float) ctx.scaled (52.0f));
    g.setFont (font);
    g.setColour (juce::Colour (0xff8b97a8));
    g.drawText (countText, strip.withWidth (countWidth), juce::Justification::centredLeft, true);

    // How close each take is to its siblings, and whether another sound is closer
    std::array<double, 12> own {}, other {};
    // -1 is the lowest possible cosine, so any real comparison replaces it. It remains where there
    // was nothing to compare with: a lone take, or no other sound with takes.
    own.fill (-1.0);
    other.fill (-1.0);
    double lo = 1.0, hi = -1.0;

    if (current >= 0 && current < (int) state.sounds.size())
    {
        const auto& banks = state.sounds[(size_t) current].banks;

        // The take index also addresses the 12-slot arrays, so takeCountOf() must not return more
        // than 12. The work runs at every paint: eight full sounds cost 12 x (11 + 84) = 1140
        // comparisons.
        for (int i = 0; i < t; ++i)
        {
            // The best match counts and not the average, so a take needs just one close sibling to
            // score well.
            for (int j = 0; j < t && t >= 2; ++j)
                if (j != i)
                    own[(size_t) i] = std::max (own[(size_t) i], cosine (banks[(size_t) i], banks[(size_t) j]));

            for (int p = 0; p < (int) state.sounds.size(); ++p)
                if (p != current)
                    for (int o = 0; o < takeCountOf (p); ++o)
                        other[(size_t) i] = std::max (
                            other[(size_t) i], cosine (banks[(size_t) i], state.sounds[(size_t) p].banks[(size_t) o]));

            lo = std::min (lo, own[(size_t) i]);
            hi = std::max (hi, own[(size_t) i]);
        }
    }

    // Without takes this is -1 - 1 = -2, and with one take it is 0. Both fall under the 0.02 limit
    // below, so neither is ever used as a divisor.
    const double spread = hi - lo;
    const float x0 = strip.getX() + countWidth;
    const float q = (strip.getWidth() - countWidth) / 12.0f;

    for (int i = 0; i < 12; ++i)
    {
        // Each slot is q wide and leaves 2 pixels free on either side of its chip. The limit keeps
        // a very narrow strip from producing a negative width.
        const juce::Rectangle<float> chip (x0 + (float) i * q + 2.0f, strip.getCentreY() - 4.0f,
                                           std::max (q - 4.0f, 0.0f), 8.0f);
        // Stored for empty slots too, in whole pixels that enclose the drawn chip.
        padTakeChipBounds[(size_t) i] = chip.getSmallestIntegerContainer();
        const bool filled = i < t;

        if (filled)
        {
            // Closeness is relative to this sound's own takes. If the best matches run from 0.90
            // to 0.98, a take at 0.95 gets 0.05 / 0.08 = 0.625. Takes within 0.02 of one another
            // all count as 1, so that tiny differences are not stretched over the whole colour
            // range.
            const double closeness =
                t < 2 || spread <= 0.02 ? 1.0 : juce::jlimit (0.0, 1.0, (own[(size_t) i] - lo) / spread);
            g.setColour (juce::Colour (0xffd7a44a)
                             .interpolatedWith (accent(), (float) closeness)
                             .withAlpha ((float) (0.35 + 0.55 * closeness)));
            g.fillRoundedRectangle (chip, 2.0f);
        }

        const auto edge = chip.reduced (0.5f);

        // The slot being retaken comes first: its white outline replaces a red one it would
        // otherwise have.
        if (trigTab.isSoundTeachArmed() && i == teachState.retakeIndex)
        {
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            g.drawRoundedRectangle (edge, 2.0f, 1.4f);
        }
        else if (filled && other[(size_t) i] >= std::max (own[(size_t) i] + 0.05, 0.65))
        {
            // Another sound must match better by 0.05 and reach at least 0.65. With an own match
            // of 0.80 the limit is 0.85, with 0.50 it is 0.65. A lone take has -1 as its own
            // match, so 0.65 alone decides.
            g.setColour (juce::Colour (red).withAlpha (0.95f));
            g.drawRoundedRectangle (edge, 2.0f, 1.4f);
        }
        else
        {
            g.setColour (filled ? accent().withAlpha (0.35f) : juce::Colour (0xff141922));
            g.drawRoundedRectangle (edge, 2.0f, 1.0f);
        }
    }
}

} // namespace velmora::ui
