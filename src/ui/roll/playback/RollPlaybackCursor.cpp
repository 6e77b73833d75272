/*
 * Paints the moving cursor and its guide lines, and remembers across paints what is needed to mark
 * where playback stopped. A paint first clears the recorded geometry and narrows the clip, then
 * takes either the stopped or the playing branch. The stop beat comes from the beat stored by
 * earlier playing paints, so it relies on paint being called both during playback and after it.
 */
#include "ui/roll/playback/RollPlaybackCursor.h"

#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/PlayheadPicture.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Both edges count as inside, and a NaN or infinite x does not.
bool insideArea (const juce::Rectangle<float>& area, float x) noexcept
{
    return std::isfinite (x) && x >= area.getX() && x <= area.getRight();
}

// A non-finite alpha becomes 0, since std::clamp would pass NaN through.
float clampAlpha (float a) noexcept { return std::isfinite (a) ? std::clamp (a, 0.0f, 1.0f) : 0.0f; }
} // namespace

void RollPlaybackCursor::paintHead (const RollViewport& view, juce::Graphics& g, const Input& in, float x,
                                    juce::Colour colour, float halfWidth, float height, float alpha)
{
    const float header = (float) view.getHeaderHeight();

    if (in.picture != nullptr && in.picture->isValid())
    {
        const float size = in.pictureSize;
        const float aspect = in.picture->getAspectRatio();
        // The longer side gets the full size: at size 28, an aspect of 2 gives 28 by 14 and an
        // aspect of 0.5 gives 14 by 28.
        const float w = aspect >= 1.0f ? size : size * aspect;
        const float h = aspect >= 1.0f ? size / aspect : size;
        // The anchor is the fraction of the picture that lands on x and the header line. With 0.5
        // and 0 the picture is centred and hangs below the line, and with anchorY at 1 it would
        // stand on it.
        in.picture->draw (g, { x - w * in.anchorX, header - h * in.anchorY, w, h }, in.pictureTint, colour,
                          clampAlpha (alpha));
        return;
    }

    juce::Path head;
    head.addTriangle (x - halfWidth, header - height, x + halfWidth, header - height, x, header);
    g.setColour (colour.withAlpha (clampAlpha (alpha)));
    g.fillPath (head);
}

void RollPlaybackCursor::paintStopLine (juce::Graphics& g, const Input& in, float x, float height)
{
    stopLineX = x;
    g.setColour (in.style.colour.withAlpha ((juce::uint8) 0x4c));
    const float dashes[] = { 5.0f, 4.0f };
    g.drawDashedLine ({ x, in.noteArea.getY(), x, height }, dashes, 2, std::max (1.0f, 0.75f * in.style.width));
}

void RollPlaybackCursor::paint (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    // Cleared before any early return, so the getters never report geometry from an earlier paint.
    cursorRect = bandRect = {};
    stopLineX = startLineX = -1.0f;

    const float height = (float) view.getCanvasHeight();
    const float top = in.noteArea.getY();
    const float w = std::isfinite (in.style.width) ? std::clamp (in.style.width, 0.0f, 64.0f) : 1.5f;
    const float opacity = clampAlpha (in.style.opacity);

    // Restores the caller's clip on every return path.
    const juce::Graphics::ScopedSaveState saved (g);

    for (const auto& panel : in.excluded)
        if (panel.getWidth() > 0 && panel.getHeight() > 0)
            g.excludeClipRegion (panel);

    g.excludeClipRegion ({ 0, 0, view.getKeyWidth(), view.getCanvasHeight() });

    const auto startLine = [&] (double playBeat)
    {
        // The negated comparison also refuses a NaN start. A start within a millionth of a beat of
        // the play position is skipped because the cursor would cover it.
        if (! in.showStartLine || ! (in.playStartBeat >= 0.0) || std::abs (playBeat - in.playStartBeat) <= 1.0e-6)
            return;

        const float x = view.beatToX (in.playStartBeat);

        if (! insideArea (in.noteArea, x))
            return;

        startLineX = x;
        g.setColour (in.accent.withAlpha (0.6f));
        const float dashes[] = { 4.0f, 4.0f };
        g.drawDashedLine ({ x, top, x, height }, dashes, 2, std::max (1.0f, 0.75f * w));
    };

    if (! in.playing)
    {
        if (in.standalone)
        {
            // Moves the beat over once. If the last playing paint stored 6.5, the first stopped
            // paint sets stopBeat to 6.5, and later ones find storedBeat negative and leave it
            // alone.
            if (storedBeat >= 0.0)
            {
                stopBeat = storedBeat;
                storedBeat = -1.0;
            }

            if (in.showStopLine && stopBeat >= 0.0 && stopBeat <= in.contentEndBeat)
                if (const float x = view.beatToX (stopBeat); insideArea (in.noteArea, x))
                    paintStopLine (g, in, x, height);
        }

        // The -1 stands for no play position, so it cannot coincide with a start beat of 0 or
        // more.
        startLine (-1.0);
        return;
    }

    // Stored before the range check, so the playhead is remembered even when the mapped beat lies
    // outside the content and no cursor is drawn.
    storedBeat = in.playheadBeat;
    stopBeat = -1.0;
    const double m = in.mappedBeat;

    if (! std::isfinite (m) || m < 0.0 || m > in.contentEndBeat)
        return;

    startLine (m);

    const float x = view.beatToX (m);

    if (! std::isfinite (x))
        return;

    bandRect = { x - 1.5f * w, top, 3.0f * w, height - top };
    cursorRect = { x - 0.5f * w, top, w, height - top };
    g.setColour (in.style.colour.withAlpha (opacity * 0.15f));
    g.fillRect (bandRect);
    g.setColour (in.style.colour.withAlpha (opacity * 0.9f));
    g.fillRect (cursorRect);
    paintHead (view, g, in, x, in.style.colour, 0.6f * w + 4.0f, 0.6f * w + 6.5f, opacity);
}

} // namespace velmora::ui
