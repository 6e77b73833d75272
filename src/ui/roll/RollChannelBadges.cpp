/*
 * Marks the start of each visible note whose channel is above 0 with a badge in that channel's
 * colour. A single pass over the document's notes does the work: a note whose pitch moves gets a
 * circle, with the channel number when there is room, and a steady note gets a corner flag. Each
 * badge drawn is recorded in drawnBadges, which is emptied before the first check, so after an
 * early return it is empty rather than out of date. The colour and radius helpers depend on their
 * arguments alone.
 */
#include "ui/roll/RollChannelBadges.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteData.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour badgeDarkFill (0xff0b0e14);
constexpr juce::uint8 outlineFillAlpha = 140;

/** True when the processor plays notes through a sound source of its own (the built-in instruments, a loaded
    hosted plug-in); false without a processor.
*/
bool processorHasOwnSoundSource (RollHost* host)
{
    if (host == nullptr)
        return false;

    const auto summary = host->getSynthSummary();
    return summary.hosted || summary.engine != "none";
}
} // namespace

juce::Colour RollChannelBadges::channelColour (int channel)
{
    // Steps of 7 around 15 hues keep neighbouring channels apart: channels 1, 2 and 3 give 0, 7
    // and 14. As 7 and 15 share no factor, channels 1 to 15 all differ, and 16 repeats 1. The
    // second modulo keeps the result in 0..14 for channels below 1.
    const int hueStep = (((7 * channel - 7) % 15) + 15) % 15;
    return juce::Colour::fromHSV ((float) hueStep / 15.0f, 0.7f, 1.0f, 1.0f);
}

juce::Colour RollChannelBadges::channelTextColour (juce::Colour channel)
{
    const float r = channel.getFloatRed(), g = channel.getFloatGreen(), b = channel.getFloatBlue();
    // The weights add up to 1, so white gives 1. Channel 1 (red 1, green and blue about 0.3) gives
    // about 0.56 and takes white text.
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.6f ? badgeDarkFill : juce::Colours::white;
}

// A 20 px row gives 6.8; rows below about 13 px stay at 4.5 and rows above about 23.5 px at 8.
float RollChannelBadges::badgeRadius (float rowHeight) noexcept { return juce::jlimit (4.5f, 8.0f, 0.34f * rowHeight); }

void RollChannelBadges::drawChannelBadges (juce::Graphics& g)
{
    drawnBadges.clear();
    const auto& notes = ctx.document.notes;

    if (std::none_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.channel > 0; }))
        return;

    const auto area = ctx.viewport.getNoteArea();
    const float rowHeight = ctx.viewport.getRowHeight();

    // Written as a negated comparison so that NaN is turned away as well; infinity needs the
    // second test.
    if (! (rowHeight > 0.0f) || ! std::isfinite (rowHeight))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());

    const bool solid = processorHasOwnSoundSource (ctx.rollHost);
    const bool hideGhosts = ctx.playback.isRunning() && getAppSettings().getHideGhostsDuringPlayback();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float uiScale = getAppSettings().getUiScale();
    // Made at the first numbered badge and then reused, since the radius depends on the row
    // height, which is the same for the whole pass.
    juce::Font numberFont;
    bool fontMade = false;

    for (const auto& note : notes)
    {
        if (note.channel <= 0)
            continue;

        if (note.ghosted && hideGhosts)
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = ppb * (float) note.length;

        // A note that starts left of the area but reaches into it passes, and the clip region
        // trims its badge.
        if (! std::isfinite (x) || ! std::isfinite (w) || x + w < area.getX() || x > area.getRight() || w < 2.0f)
            continue;

        const float alpha = note.ghosted ? 0.3f : 1.0f;
        const auto colour = channelColour (note.channel);
        const bool moves = ! note.pitchPoints.empty() || ! note.lfos.empty();

        if (moves)
        {
            const float r = badgeRadius (rowHeight);
            // The circle sits at the pitch where the curve begins, not at the note's nominal
            // pitch; half a row moves it from the row's top to its middle.
            const float cy = ctx.viewport.pitchToY (note.exactPitch() + note.pitchOffsetAtT (0.0)) + rowHeight / 2.0f;
            const juce::Rectangle<float> circle (x - r, cy - r, 2.0f * r, 2.0f * r);

            if (solid)
            {
                g.setColour (colour.withMultipliedAlpha (alpha));
                g.fillEllipse (circle);
                g.setColour (colour.darker (0.55f).withMultipliedAlpha (alpha));
                g.drawEllipse (circle.reduced (0.5f), 1.0f);
            }
            else
            {
                // The fixed alpha is set first and then scaled, so a ghosted note's fill ends at
                // 0.3 * 140 = 42 of 255.
                g.setColour (badgeDarkFill.withAlpha (outlineFillAlpha).withMultipliedAlpha (alpha));
                g.fillEllipse (circle);
                g.setColour (colour.withAlpha ((juce::uint8) 128).withMultipliedAlpha (alpha));
                g.drawEllipse (circle.reduced (0.6f), 1.2f);
            }

            if (ctx.selection.isNoteSelected (note.id))
            {
                g.setColour (juce::Colours::white.withMultipliedAlpha (alpha));
                g.drawEllipse (circle.expanded (2.0f), 1.5f);
            }

            // Reached from a row height of about 17.7 px; smaller circles stay without a number.
            const bool numbered = r >= 6.0f;

            if (numbered)
            {
                if (! fontMade)
                {
                    numberFont =
                        makeUiFontSemiBold (std::min (1.25f * r, 9.5f) * uiScale).withExtraKerningFactor (0.01f);
                    fontMade = true;
                }

                g.setFont (numberFont);
                g.setColour ((solid ? channelTextColour (colour) : colour.withAlpha ((juce::uint8) 166))
                                 .withMultipliedAlpha (alpha));
                g.drawText (juce::String (note.channel), circle, juce::Justification::centred, false);
            }

            drawnBadges.push_back ({ note.id, note.channel, true, numbered, solid, circle.getCentre(), r });
            continue;
        }

        const float f = juce::jlimit (7.0f, 13.0f, 0.5f * rowHeight);

        // With a flag size of 10, a note narrower than 16 px gets no flag and no entry in
        // drawnBadges.
        if (w < 1.6f * f)
            continue;

        const float k = std::min (0.25f * f, 3.0f);
        const float t = ctx.viewport.pitchToY (note.exactPitch()) + 1.0f;
        // The outline runs up the left edge, rounds the corner by k, follows the top edge, and
        // closes along the diagonal.
        juce::Path flag;
        flag.startNewSubPath (x, t + f);
        flag.lineTo (x, t + k);
        flag.quadraticTo (x, t, x + k, t);
        flag.lineTo (x + f, t);
        flag.closeSubPath();

        g.setColour (juce::Colours::black.withAlpha ((solid ? 0.35f : 0.15f) * alpha));
        g.fillPath (flag, juce::AffineTransform::translation (1.0f, 1.0f));
        g.setColour ((solid ? colour : badgeDarkFill.withAlpha (outlineFillAlpha)).withMultipliedAlpha (alpha));
        g.fillPath (flag);
        g.setColour ((solid ? colour.darker (0.6f) : colour.withAlpha ((juce::uint8) 128)).withMultipliedAlpha (alpha));
        g.strokePath (flag, juce::PathStrokeType (1.0f));

        // A flag stores its top left corner and edge length where a circle stores its centre and
        // radius, so a reader must check the third field first.
        drawnBadges.push_back ({ note.id, note.channel, false, false, solid, { x, t }, f });
    }
}

} // namespace velmora::ui
