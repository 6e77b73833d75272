/*
 * Zooms about a fixed point by reading the beat or row under the pointer at the old zoom, storing
 * the new zoom, and then solving for the scroll that puts it back. The scroll limits are worked
 * out from the new zoom, because the visible span changes with it. At those limits the clamp wins
 * and the point under the pointer may shift.
 */
#include "ui/roll/view/RollViewZoom.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float minVerticalZoomAt = 0.5f;
constexpr float maxVerticalZoomAt = 42.0f;

// NaN passes through std::clamp unchanged, so it is turned into 0 first.
float clampUnit (float v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }
} // namespace

//==============================================================================
void zoomHorizontalAt (RollViewport& view, int canvasWidth, double songLengthBeats, float x, float factor)
{
    if (! std::isfinite (x) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    if (view.getTimelineBeats() <= 0)
        view.setTimelineBeats (std::max (1, (int) std::ceil (songLengthBeats)));

    // At least one pixel, so a canvas no wider than its keys does not divide by zero.
    const float width = (float) (canvasWidth - view.getKeyWidth());
    const float span = std::max (width, 1.0f);
    const float visible = (float) view.getTimelineBeats();
    const float f = clampUnit ((x - (float) view.getKeyWidth()) / span);
    // The beat under x, through the same mapping as xToBeat
    const float beatUnder =
        (x - (float) view.getKeyWidth()) / (span / (visible / view.getZoomX())) + view.getScrollBeat();

    const float zoom = std::clamp (view.getZoomX() * factor, 1.0f, std::max (visible, 128.0f));
    // With 64 beats at zoom 2, scroll 0 and x halfway across, the beat under x is 16; factor 2
    // gives zoom 4 and a scroll of 16 - 0.5 * 16 = 8.
    const float newScroll = beatUnder - f * visible / zoom;

    // The timeline is sized from the content once per frame (updateTimelineForFrame), so the content
    // length cannot differ from it here and the zoom needs no rescaling
    view.setZoomX (zoom);

    const float visibleNow = (float) view.getTimelineBeats() / view.getZoomX();
    const float low = getAppSettings().getBool ("viewBeforeBarOne") ? -visibleNow / 4.0f : 0.0f;
    const float high = std::max (std::max ((float) view.getTimelineBeats() - visibleNow, 0.0f), low);
    view.setScrollBeat (std::isfinite (newScroll) ? std::clamp (newScroll, low, high) : low);
}

void zoomVerticalAt (RollViewport& view, int canvasHeight, float y, float factor)
{
    if (! std::isfinite (y) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    const float height = std::max ((float) (canvasHeight - view.getHeaderHeight()), 1.0f);
    // The offset in rows as it would be at zoom 1, where 128 rows fill the height; dividing by a
    // zoom gives the real row offset. It is used once with the old zoom and once with the new.
    const float e = (y - (float) view.getHeaderHeight()) / height * 128.0f;
    const float rowUnder = e / view.getZoomY() + view.getScrollRow();

    view.setZoomY (std::clamp (view.getZoomY() * factor, minVerticalZoomAt, maxVerticalZoomAt));

    const float visibleRows = 128.0f / view.getZoomY();
    // The same limits as RollViewport::clampVerticalScroll, so keep the two in step.
    float low = -visibleRows / 4.0f;
    float high = (float) view.getRowCount() - visibleRows + visibleRows / 4.0f;

    // Fewer rows than half a screen make the limits cross; their midpoint centres the rows and
    // keeps the bounds valid for std::clamp.
    if (low > high)
        low = high = (low + high) / 2.0f;

    const float wanted = rowUnder - e / view.getZoomY();
    view.setScrollRow (std::isfinite (wanted) ? std::clamp (wanted, low, high) : low);
}

} // namespace velmora::ui
