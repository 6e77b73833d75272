/*
 * Restores and limits the roll's scroll and zoom, and works out the song length. A restored view
 * passes through fixed steps: notes and timeline first, then zoom, then scroll, because the scroll
 * limits are computed from the zoom just set. Values that are not finite are replaced or ignored
 * before they can reach the viewport.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollScrollLimits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Zoom range accepted from a restored view: from four screens of rows down to a single row
constexpr float minVerticalZoom = 0.25f;
constexpr float maxVerticalZoom = 128.0f;
} // namespace

//==============================================================================
void PianoRollEditor::setViewport (const RollViewport& newViewport) noexcept
{
    viewport = newViewport;
    // The copied viewport carries the canvas size of its source, so this component's own size is
    // put back.
    viewport.setCanvasSize (getWidth(), getHeight());
}

void PianoRollEditor::setView (float x, float y, float zx, float zy)
{
    document.syncNotesFromStore();
    viewport.setTimelineBeats (std::max (1, viewport.getTimelineBeats()));
    const float contentEnd = (float) viewport.getTimelineBeats();

    // Zoom factors divide the timeline and the keyboard: never zero, negative or not finite
    if (! std::isfinite (zx) || zx < 1.0f)
        viewport.setZoomX (1.0f);
    else
        viewport.setZoomX (std::min (zx, viewport.getMaxZoomX()));

    // A vertical zoom that is not finite keeps the current one, unlike the horizontal zoom, which
    // falls back to 1.
    if (std::isfinite (zy))
        viewport.setZoomY (std::clamp (zy, minVerticalZoom, maxVerticalZoom));

    const float visibleRows = 128.0f / viewport.getZoomY();
    // A quarter of a screen may be scrolled past either end: with 128 rows and zoom 4, 32 rows are
    // visible and the range is -8 to 104.
    float lo = -visibleRows * 0.25f;
    float hi = (float) viewport.getRowCount() - visibleRows + visibleRows * 0.25f;

    // When far more rows fit than exist, the limits cross. Their middle centres the rows: 128 rows
    // at zoom 0.25 give -128 and -256, hence -192.
    if (lo > hi)
        lo = hi = (lo + hi) / 2.0f;

    float wanted = std::isfinite (y) ? y : lo;

    // Exactly 55 is not used as a row here: it centres the row of pitch 72 instead, if more than
    // one row is visible.
    if (y == 55.0f && visibleRows > 1.0f)
        wanted = (float) viewport.pitchToRowPosition (72.0) - visibleRows / 2.0f + 0.5f;

    viewport.setScrollRow (wanted < lo ? lo : std::min (hi, wanted));

    // The last beat that still fills the view: 64 beats at zoom 4 show 16, so the limit is 48.
    const float maxX = contentEnd - contentEnd / viewport.getZoomX();
    const float margin = horizontalScrollMargin (viewport);
    const float wantedX = std::isfinite (x) ? x : 0.0f;

    viewport.setScrollBeat (wantedX < -margin ? -margin : std::min (std::max ({ maxX, 0.0f, -margin }), wantedX));
}

//==============================================================================
void PianoRollEditor::setSongLength (bool isSet, double beats) noexcept
{
    hasSongLength = isSet;
    songLengthBeats = beats;
}

double PianoRollEditor::getSongLengthBeats() const noexcept
{
    // A length that is set but not positive is ignored, and the notes decide.
    if (hasSongLength && songLengthBeats > 0.0)
        return songLengthBeats;

    const double bar = snapping.getBeatsPerBar();

    if (document.notes.empty())
        return bar * 4.0;

    double latestEnd = 0.0;

    for (const auto& note : document.notes)
        latestEnd = std::max (latestEnd, note.start + note.length);

    // Rounded up to whole bars: with 4 beats to the bar, an end at 17 gives 20 and an end at 16
    // stays 16. An empty roll counts as four bars.
    return std::ceil (latestEnd / bar) * bar;
}

} // namespace velmora::ui
