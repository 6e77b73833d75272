/*
 * Zooms the roll around the pointer and maps scroll input to a scroll amount. Both zoom methods
 * take the beat or row under the pointer at the old zoom, set the clamped zoom, then solve for the
 * scroll that puts it back under the pointer. The viewport holds all of that state, so the old
 * mapping has to be read before the new zoom is written.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/RollSettingsSliders.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float minVerticalZoomAt = 0.5f;
constexpr float maxVerticalZoomAt = 42.0f;

float clampUnit (float v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }
} // namespace

//==============================================================================
void PianoRollEditor::zoomHorizontalAt (float x, float factor)
{
    // The negated comparison also turns away a zero or negative factor, which would collapse or
    // flip the zoom.
    if (! std::isfinite (x) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    // The timeline length is a divisor below, so an unset one is filled from the song length, with
    // at least 1 beat.
    if (viewport.getTimelineBeats() <= 0)
        viewport.setTimelineBeats (std::max (1, (int) std::ceil (getSongLengthBeats())));

    const float width = (float) (getWidth() - viewport.getKeyWidth());
    const float span = std::max (width, 1.0f);
    const float visible = (float) viewport.getTimelineBeats();
    const float f = clampUnit ((x - (float) viewport.getKeyWidth()) / span);
    // The beat under x, through the same mapping as xToBeat
    const float beatUnder =
        (x - (float) viewport.getKeyWidth()) / (span / (visible / viewport.getZoomX())) + viewport.getScrollBeat();

    const float zoom = std::clamp (viewport.getZoomX() * factor, 1.0f, std::max (visible, 128.0f));
    // With 64 beats over 800 px at zoom 1 and scroll 0, a point 400 px right of the keys gives f =
    // 0.5 and beat 32. Factor 2 then scrolls to 32 - 0.5 * 64 / 2 = 16, which leaves beat 32 in
    // place.
    const float newScroll = beatUnder - f * visible / zoom;

    // The timeline is sized from the content once per frame (updateTimelineForFrame), so the content
    // length cannot differ from it here and the zoom needs no rescaling
    viewport.setZoomX (zoom);

    const float visibleNow = (float) viewport.getTimelineBeats() / viewport.getZoomX();
    const float low = getAppSettings().getBool ("viewBeforeBarOne") ? -visibleNow / 4.0f : 0.0f;
    // std::clamp needs low <= high, hence the outer max.
    const float high = std::max (std::max ((float) viewport.getTimelineBeats() - visibleNow, 0.0f), low);
    viewport.setScrollBeat (std::isfinite (newScroll) ? std::clamp (newScroll, low, high) : low);
}

void PianoRollEditor::zoomVerticalAt (float y, float factor)
{
    if (! std::isfinite (y) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    const float height = std::max ((float) (getHeight() - viewport.getHeaderHeight()), 1.0f);
    const float e = (y - (float) viewport.getHeaderHeight()) / height * 128.0f;
    const float rowUnder = e / viewport.getZoomY() + viewport.getScrollRow();

    viewport.setZoomY (std::clamp (viewport.getZoomY() * factor, minVerticalZoomAt, maxVerticalZoomAt));

    const float visibleRows = 128.0f / viewport.getZoomY();
    float low = -visibleRows / 4.0f;
    float high = (float) viewport.getRowCount() - visibleRows + visibleRows / 4.0f;

    // When the rows fill less than half the view the limits cross, and their midpoint centres the
    // rows: 100 rows in a view of 256 give -64 and -92, so -78.
    if (low > high)
        low = high = (low + high) / 2.0f;

    const float wanted = rowUnder - e / viewport.getZoomY();
    viewport.setScrollRow (std::isfinite (wanted) ? std::clamp (wanted, low, high) : low);
}

//==============================================================================
void PianoRollEditor::setGridAppearanceSlider (int kind, float position)
{
    if (RollSettingsSliders::setGridAppearance (kind, position))
        repaint();
}

//==============================================================================
float PianoRollEditor::scrollResponse (bool smooth, float delta, float linearFactor) const
{
    if (! std::isfinite (delta))
        return 0.0f;

    if (! smooth)
        return delta * linearFactor;

    const float speed = getAppSettings().getFloat ("trackpadScrollSpeed");
    const float magnitude = std::abs (delta);
    // The response grows faster than the input: at speed 1, a delta of 0.1 gives 0.25 and 0.2
    // gives 0.8.
    return speed * (delta < 0.0f ? -1.0f : 1.0f) * (15.0f * magnitude + 1.0f) * magnitude;
}

} // namespace velmora::ui
