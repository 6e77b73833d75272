/*
 * Turns notes with a channel above 0 into small markers at their start. drawChannelBadges is the
 * entry: it updates the design source from the focused note, then builds a Look for each visible
 * note, fetches the matching picture from pictureOf and copies it to the canvas on whole device
 * pixels. paintMarker runs only when a picture is not kept yet. Whatever changes a marker's
 * appearance must therefore be part of both Look and the picture key, or an old picture is shown.
 */
#include "ui/roll/paint/RollChannelBadges.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/NoteData.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour badgeDarkFill (0xff0b0e14);
// The uint8 type selects the withAlpha overload that takes 0 to 255; a float would be read as a
// fraction from 0 to 1.
constexpr juce::uint8 outlineFillAlpha = 140;

/** True when the processor plays notes through a sound source of its own (the built-in instruments, a loaded
    hosted plug-in); false without a processor.
*/
bool processorHasOwnSoundSource (RollHost* host)
{
    if (host == nullptr)
        return false;

    const auto summary = host->extensions().getSynthSummary();
    return summary.hosted || summary.engine != "none";
}
} // namespace

juce::Colour RollChannelBadges::channelColour (int channel)
{
    // Steps of 7 round a circle of 15 put neighbouring channels far apart in hue: channel 1 gives
    // 0, channel 2 gives 7 (168 degrees), channel 3 gives 14, channel 4 gives 6. The second modulo
    // keeps the step positive, so channel 0 gives -7 and then 8.
    const int hueStep = (((7 * channel - 7) % 15) + 15) % 15;
    return juce::Colour::fromHSV ((float) hueStep / 15.0f, 0.7f, 1.0f, 1.0f);
}

juce::Colour RollChannelBadges::channelTextColour (juce::Colour channel)
{
    // The weights add up to 1, so white has brightness 1, and green counts most. Channel 1 (1,
    // 0.3, 0.3) comes to about 0.56 and gets white text; channel 2 (0.3, 1, 0.86) comes to about
    // 0.87 and gets dark text.
    const float r = channel.getFloatRed(), g = channel.getFloatGreen(), b = channel.getFloatBlue();
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.6f ? badgeDarkFill : juce::Colours::white;
}

// A 10 px row would give 3.4 and is raised to 4.5; a 20 px row gives 6.8. The number needs a
// radius of 6, which rows reach at about 17.7 px.
float RollChannelBadges::badgeRadius (float rowHeight) noexcept { return juce::jlimit (4.5f, 8.0f, 0.34f * rowHeight); }

void RollChannelBadges::paintMarker (juce::Graphics& g, const Look& look, juce::Point<float> anchor)
{
    // Multiplied into each colour below, so a ghost keeps the proportions between fill, outline
    // and text.
    const float alpha = look.ghost ? 0.3f : 1.0f;
    const auto colour = channelColour (look.channel);

    if (look.round)
    {
        const float r = look.size;
        const juce::Rectangle<float> circle (anchor.x - r, anchor.y - r, 2.0f * r, 2.0f * r);

        if (look.solid)
        {
            g.setColour (colour.withMultipliedAlpha (alpha));
            g.fillEllipse (circle);
            g.setColour (colour.darker (0.55f).withMultipliedAlpha (alpha));
            // Strokes are centred on their path; shrinking the circle by half the stroke width
            // keeps the line inside the badge's radius.
            g.drawEllipse (circle.reduced (0.5f), 1.0f);
        }
        else
        {
            g.setColour (badgeDarkFill.withAlpha (outlineFillAlpha).withMultipliedAlpha (alpha));
            g.fillEllipse (circle);
            g.setColour (colour.withAlpha ((juce::uint8) 128).withMultipliedAlpha (alpha));
            g.drawEllipse (circle.reduced (0.6f), 1.2f);
        }

        if (look.selected)
        {
            g.setColour (juce::Colours::white.withMultipliedAlpha (alpha));
            // The ring reaches 2.75 px beyond the radius. The 4 px margin in pictureOf has to stay
            // larger than that, or the ring is cut off.
            g.drawEllipse (circle.expanded (2.0f), 1.5f);
        }

        if (r >= 6.0f)
        {
            g.setFont (makeUiFontSemiBold (std::min (1.25f * r, 9.5f)).withExtraKerningFactor (0.01f));
            g.setColour ((look.solid ? channelTextColour (colour) : colour.withAlpha ((juce::uint8) 166))
                             .withMultipliedAlpha (alpha));
            g.drawText (juce::String (look.channel), circle, juce::Justification::centred, false);
        }

        return;
    }

    // The flag is a right-angled triangle whose two equal sides run down and to the right from the
    // anchor. Its corner is rounded by a quarter of the side, at most 3 px: a side of 10 gives
    // 2.5.
    const float f = look.size;
    const float k = std::min (0.25f * f, 3.0f);
    const float x = anchor.x, t = anchor.y;
    juce::Path flag;
    flag.startNewSubPath (x, t + f);
    flag.lineTo (x, t + k);
    flag.quadraticTo (x, t, x + k, t);
    flag.lineTo (x + f, t);
    flag.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha ((look.solid ? 0.35f : 0.15f) * alpha));
    g.fillPath (flag, juce::AffineTransform::translation (1.0f, 1.0f));
    g.setColour ((look.solid ? colour : badgeDarkFill.withAlpha (outlineFillAlpha)).withMultipliedAlpha (alpha));
    g.fillPath (flag);
    g.setColour (
        (look.solid ? colour.darker (0.6f) : colour.withAlpha ((juce::uint8) 128)).withMultipliedAlpha (alpha));
    g.strokePath (flag, juce::PathStrokeType (1.0f));
}

const RollChannelBadges::Picture& RollChannelBadges::pictureOf (const Look& look, float displayScale)
{
    // Size and scale enter the key in hundredths, so 6.8 px becomes 680 and a scale of 2 becomes
    // 200. The channel has bits 0 to 4, the four flags bits 5 to 8, the size starts at bit 9 and
    // the scale at bit 30. A channel above 31 would spill into the flags.
    const auto sizeKey = (std::uint64_t) juce::roundToInt (look.size * 100.0f);
    const auto scaleKey = (std::uint64_t) juce::roundToInt (displayScale * 100.0f);
    const std::uint64_t key = (std::uint64_t) look.channel | (look.round ? 1u << 5 : 0u) | (look.solid ? 1u << 6 : 0u)
                              | (look.selected ? 1u << 7 : 0u) | (look.ghost ? 1u << 8 : 0u) | (sizeKey << 9)
                              | (scaleKey << 30);

    if (const auto found = pictures.find (key); found != pictures.end())
        return found->second;

    // Clearing ends the life of references returned earlier, so a caller must finish with a
    // picture before asking for the next one. Plain insertion into a std::map leaves them valid.
    if (pictures.size() >= 512)
        pictures.clear();

    // Room for the selection ring round a badge, or the shadow and outline of a flag
    const float margin = look.round ? look.size + 4.0f : 2.0f;
    // A badge of radius 6.8 has a margin of 10.8 and an extent of 21.6 px, which at scale 2 needs
    // 44 device pixels.
    const float extent = look.round ? 2.0f * margin : look.size + 2.0f * margin + 1.0f;
    const int pixels = juce::jmax (1, (int) std::ceil (extent * displayScale));
    Picture picture;
    picture.image = juce::Image (juce::Image::ARGB, pixels, pixels, true);
    picture.anchor = { margin, margin };
    picture.scale = displayScale;

    {
        juce::Graphics pg (picture.image);
        pg.addTransform (juce::AffineTransform::scale (displayScale));
        paintMarker (pg, look, picture.anchor);
    }

    return pictures.emplace (key, std::move (picture)).first->second;
}

void RollChannelBadges::followFocusedNote()
{
    const int focused = ctx.selection.getPrimaryId();

    if (focused == lastFocusedId)
        return;

    // Remembered even when nothing is focused: going from note 5 to none and back to 5 loads note
    // 5 afresh, while the source stays as it was in between.
    lastFocusedId = focused;

    if (focused < 0)
        return;

    auto& source = ctx.document.getDesignSource();
    source.noteId = focused;
    source.store = ctx.document.getStore();
    // Stays false when the focused id has no working note, so the note left from before does not
    // count as the new one.
    source.valid = false;

    if (const auto* note = ctx.document.findWorkingNote (focused))
    {
        source.note = *note;
        source.valid = true;
    }
}

void RollChannelBadges::drawChannelBadges (juce::Graphics& g)
{
    // Comes before the early returns because the design source must follow the focus even when no
    // note has a channel.
    followFocusedNote();
    // Also emptied ahead of the returns, so the list does not keep markers of an earlier frame.
    drawnBadges.clear();
    const auto& notes = ctx.document.notes;

    if (std::none_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.channel > 0; }))
        return;

    const auto area = ctx.viewport.getNoteArea();
    const float rowHeight = ctx.viewport.getRowHeight();

    // Written as a negated comparison so that NaN is rejected too.
    if (! (rowHeight > 0.0f) || ! std::isfinite (rowHeight))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());

    const bool solid = processorHasOwnSoundSource (ctx.rollHost);
    const bool hideGhosts = ctx.playback.isRunning() && getAppSettings().getHideGhostsDuringPlayback();
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float displayScale = juce::jlimit (0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    for (const auto& note : notes)
    {
        if (note.channel <= 0)
            continue;

        if (note.ghosted && hideGhosts)
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = ppb * (float) note.length;

        // Only the horizontal position is tested. A marker above or below the note area is hidden
        // by the clip region but still enters drawnBadges.
        if (! std::isfinite (x) || ! std::isfinite (w) || x + w < area.getX() || x > area.getRight() || w < 2.0f)
            continue;

        Look look;
        look.channel = note.channel;
        look.solid = solid;
        look.ghost = note.ghosted;
        look.round = ! note.pitchPoints.empty() || ! note.lfos.empty();
        juce::Point<float> anchor;

        if (look.round)
        {
            look.size = badgeRadius (rowHeight);
            look.selected = ctx.selection.isNoteSelected (note.id);
            // The badge sits where the pitch curve starts, in the middle of that row: a note at 60
            // with an offset of 2 at its start has its badge on row 62.
            anchor = { x, ctx.viewport.pitchToY (note.exactPitch() + note.pitchOffsetAtT (0.0)) + rowHeight / 2.0f };
        }
        else
        {
            look.size = juce::jlimit (7.0f, 13.0f, 0.5f * rowHeight);

            // A flag needs 1.6 times its side in note width: with 20 px rows the side is 10, and
            // notes under 16 px get none.
            if (w < 1.6f * look.size)
                continue;

            anchor = { x, ctx.viewport.pitchToY (note.exactPitch()) + 1.0f };
        }

        if (! std::isfinite (anchor.y))
            continue;

        // On whole device pixels the picture is copied as it is, without resampling
        const auto& picture = pictureOf (look, displayScale);
        // With an anchor at 100.4, a margin of 10.8 and a scale of 2, 89.6 becomes 179.2 device
        // pixels, is rounded to 179 and gives 89.5.
        const float left = std::round ((anchor.x - picture.anchor.x) * picture.scale) / picture.scale;
        const float top = std::round ((anchor.y - picture.anchor.y) * picture.scale) / picture.scale;
        g.drawImageTransformed (picture.image,
                                juce::AffineTransform::scale (1.0f / picture.scale).translated (left, top));
        // The recorded anchor is the exact one, before rounding. The limit of 6 repeats the one in
        // paintMarker, and the two must change together.
        drawnBadges.push_back (
            { note.id, note.channel, look.round, look.round && look.size >= 6.0f, solid, anchor, look.size });
    }
}

} // namespace velmora::ui
