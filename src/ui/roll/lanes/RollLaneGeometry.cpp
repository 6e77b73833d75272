/*
 * Turns lane values, velocities and pointer positions into each other, and works out the
 * rectangles and stem hits of the panel under the roll. The value and pixel functions come in
 * inverse pairs that share one axis, so a change to one side needs the same change in its partner.
 * The stem hit tests build on velocityToY through stemTopY and on the viewport's beatToX. No state
 * is kept between calls; a StemQuery carries all that a hit test reads.
 */
#include "ui/roll/lanes/RollLaneGeometry.h"

#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rolllanes
{
float laneValueToY (double v, juce::Rectangle<float> b) noexcept
{
    // In a body 110 px high, v = 0 gives 0.1 / 1.1, which is 10 px above the bottom, and v = 1
    // gives the top edge.
    const double axis = std::clamp ((v + 0.1) / 1.1, 0.0, 1.0);
    return b.getBottom() - (float) axis * b.getHeight();
}

double laneYToValue (float y, juce::Rectangle<float> b) noexcept
{
    // Written as a negated comparison so that a NaN height also takes this exit, along with zero
    // and negative ones.
    if (! (b.getHeight() > 0.0f))
        return 0.0;

    // The inverse of laneValueToY: at 110 px high, 10 px above the bottom reads 0 and 65 px reads
    // 0.55. The clamp makes the strip below the zero line read 0 instead of a negative value.
    return std::clamp ((double) (b.getBottom() - y) / (double) b.getHeight() * 1.1 - 0.1, 0.0, 1.0);
}

float laneValueSpanToPixels (double span, juce::Rectangle<float> b) noexcept
{
    return (float) ((double) b.getHeight() * span / 1.1);
}

double pixelsToLaneValueSpan (float pixels, juce::Rectangle<float> b) noexcept
{
    if (! (b.getHeight() > 0.0f))
        return 0.0;

    return (double) pixels * 1.1 / (double) b.getHeight();
}

int laneYToMidiValue (float y, juce::Rectangle<float> b) noexcept
{
    if (! (b.getHeight() > 0.0f))
        return 1;

    // Halfway up gives 0.5 * 126 + 1 = 64, the inverse of velocityToY.
    const float raw = (b.getBottom() - y) / b.getHeight() * 126.0f + 1.0f;

    // An infinite result goes to the end it points to; NaN fails the comparison and gives 1.
    if (! std::isfinite (raw))
        return raw > 0.0f ? 127 : 1;

    // The outer clamp comes after rounding, so the cast to int sees only 1..127.
    return (int) std::clamp (std::round (std::clamp (raw, -1000.0f, 1000.0f)), 1.0f, 127.0f);
}

float velocityToY (double v, juce::Rectangle<float> b) noexcept
{
    // Divides by the constant range and not by the height, so an empty body needs no check: every
    // velocity then lands on the bottom edge.
    return b.getBottom() - (float) ((double) b.getHeight() * (v - 1.0) / 126.0);
}

//==============================================================================
juce::Rectangle<float> laneRulerBounds (juce::Rectangle<float> noteArea, float keyWidth, float rollWidth,
                                        float headerHeight) noexcept
{
    return { keyWidth, noteArea.getBottom() + headerHeight, rollWidth - keyWidth, rulerHeight };
}

juce::Rectangle<float> lanePanelBodyBounds (juce::Rectangle<float> noteArea, float keyWidth, float rollWidth,
                                            float headerHeight, float bodyHeight) noexcept
{
    const auto ruler = laneRulerBounds (noteArea, keyWidth, rollWidth, headerHeight);
    return { ruler.getX(), ruler.getBottom(), ruler.getWidth(), std::max (0.0f, bodyHeight) };
}

juce::Rectangle<float> getColourPickerBounds (float rollWidth, float rollHeight, float uiScale,
                                              juce::Point<float> dragOffset) noexcept
{
    const float w = 420.0f * uiScale;
    const float h = std::min (rollHeight - 20.0f, 500.0f * uiScale);
    float x = (rollWidth - w) / 2.0f + dragOffset.x;
    float y = (rollHeight - h) / 2.0f + dragOffset.y;
    // The inner max keeps the upper limit from falling below 4, which std::clamp requires. With a
    // roll 300 wide and a panel 420 wide the limit would be -124; it becomes 4 and the panel is
    // pinned there.
    x = std::clamp (x, 4.0f, std::max (rollWidth - w - 4.0f, 4.0f));
    y = std::clamp (y, 4.0f, std::max (rollHeight - h - 4.0f, 4.0f));
    return { x, y, w, h };
}

juce::Rectangle<float> getModePanelBounds (float rollWidth, float rollHeight, bool open) noexcept
{
    const float w = 280.0f;
    const float x = (rollWidth - w) / 2.0f;
    // Both states end 8 px above the roll's bottom edge (108 - 100 and 30 - 22), so the panel
    // opens upwards.
    return open ? juce::Rectangle<float> { x, rollHeight - 108.0f, w, 100.0f }
                : juce::Rectangle<float> { x, rollHeight - 30.0f, w, 22.0f };
}

//==============================================================================
GridLineParts laneGridLineParts (float xl, float xr, float labelRight, float uiScale) noexcept
{
    GridLineParts parts;

    // The label ends too near the left edge to leave room for a fade, so the line runs through in
    // one piece.
    if (labelRight <= xl + 50.0f * uiScale)
    {
        parts.hasPlain = xr > xl;
        parts.plainFrom = xl;
        parts.plainTo = xr;
        return parts;
    }

    parts.hasPlain = xr > labelRight + 2.0f;
    parts.plainFrom = labelRight + 2.0f;
    parts.plainTo = xr;

    // With xl = 0, labelRight = 100 and scale 1, the fade runs from 0 to 56 and the plain part
    // starts at 102, leaving the gap between them for the text. The hasFade test matters at small
    // scales, where 44 scaled pixels can leave a stub of 4 px or less.
    const float fadeEnd = labelRight - 44.0f * uiScale;
    parts.hasFade = fadeEnd > xl + 4.0f;
    parts.fadeFrom = xl;
    parts.fadeTo = fadeEnd;
    return parts;
}

float laneBeforeStartWidth (float x, float beatZeroX, float noteAreaLeft) noexcept
{
    if (! (x <= 0.5f) || ! (noteAreaLeft > 0.0f))
        return 0.0f;

    // Amounts to the larger of beatZeroX - 2 and noteAreaLeft. With the note area at 60, beat zero
    // at 100 gives 98; scrolled to 20 it gives 60, so the strip beside the keys stays covered.
    return std::max (std::max (beatZeroX - 4.0f, noteAreaLeft - 2.0f) + 2.0f, 0.0f);
}

//==============================================================================
namespace
{
bool isCandidate (const StemQuery& q, const NoteData& n) noexcept
{
    return q.selection != nullptr && q.selection->isNoteSelected (n.id);
}

// The selection is not required here, since isCandidate treats a null one as nothing selected.
bool ready (const StemQuery& q) noexcept { return q.panelOpen && q.notes != nullptr && q.viewport != nullptr; }
} // namespace

float stemTopY (const StemQuery& q, const NoteData& note) noexcept
{
    return velocityToY (q.releaseVelocity ? note.releaseVelocity : note.velocity, q.body);
}

int velocityStemAtX (const StemQuery& q, float x)
{
    if (! ready (q))
        return -1;

    const bool onlyCandidates = q.selection != nullptr && q.selection->hasNotes();

    for (const auto& n : *q.notes)
    {
        if (n.ghosted || (onlyCandidates && ! isCandidate (q, n)))
            continue;

        // The first match in list order wins, even when a later stem is nearer to x.
        if (std::abs (x - q.viewport->beatToX (n.start)) < 10.0f)
            return n.id;
    }

    return -1;
}

int velocityStemAt (const StemQuery& q, float x, float y)
{
    if (! ready (q))
        return -1;

    const auto& b = q.body;

    if (x < q.keyWidth || y < b.getY() || x >= q.keyWidth + (q.rollWidth - q.keyWidth) || y >= b.getBottom())
        return -1;

    const auto stemVisible = [&q] (float sx) { return sx >= q.keyWidth && sx <= q.rollWidth; };

    // Selected notes are tried first and with a larger box (12 by 16 px against 8 by 12), so they
    // win over an unselected stem that overlaps them.
    for (const auto& n : *q.notes)
    {
        if (n.ghosted || ! isCandidate (q, n))
            continue;

        const float sx = q.viewport->beatToX (n.start);

        if (stemVisible (sx) && std::abs (x - sx) < 12.0f && std::abs (y - stemTopY (q, n)) < 16.0f)
            return n.id;
    }

    // Starts already met in the second pass. Of unselected notes that share exactly the same
    // start, only the first in the list can be hit.
    std::set<double> startsSeen;

    for (const auto& n : *q.notes)
    {
        const float sx = q.viewport->beatToX (n.start);

        if (n.ghosted || ! stemVisible (sx))
            continue;

        const bool candidate = isCandidate (q, n);

        if (! candidate && startsSeen.count (n.start) != 0)
            continue;

        if (std::abs (x - sx) < 8.0f && std::abs (y - stemTopY (q, n)) < 12.0f)
            return n.id;

        // Reached only by a visible stem that was missed. A selected note records its start too,
        // which shuts out unselected notes listed after it at that start.
        startsSeen.insert (n.start);
    }

    return -1;
}
} // namespace rolllanes

} // namespace velmora::ui
