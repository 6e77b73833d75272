/*
 * Zooms the piano roll around a point and turns slider positions into settings and back. The two
 * zoom methods work out what lies under the pointer, change the viewport's zoom, then set a scroll
 * that puts it back there within limits. Slider positions run from 0 to 1: the setters map them to
 * settings without saving, and the position methods invert the same curves, so each pair has to
 * change together. commitDesignSliders writes the design sliders that were dragged.
 */
#include "PianoRollEditor.h"

#include "app/AppSettings.h"
#include "app/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr float minVerticalZoomAt = 0.5f;
constexpr float maxVerticalZoomAt = 42.0f;

// Infinity becomes 0 as well, not 1, because the finite test comes before the clamp.
float clampUnit (float v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }

// Takes in positions between 0.48 and 0.52, so a slider let go near its middle can snap to the
// neutral value 1.
bool isCentred (float position) noexcept { return std::abs (position - 0.5f) < 0.02f; }

// Indexed by the slider kind, so the order has to match the cases of speedSliderValue.
const char* const speedKeys[] = { "trackpadScrollSpeed", "mouseWheelSpeed", "middleDragZoomSpeed" };

juce::String subPctKey (int level) { return "gridSubPct" + juce::String (level); }
juce::String appearKey (int level) { return "gridAppear" + juce::String (level); }
} // namespace

//==============================================================================
void PianoRollEditor::zoomHorizontalAt (float x, float factor)
{
    // Bad input returns before anything is written, so zoom and scroll stay as they were.
    if (! std::isfinite (x) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    // At least one beat, even for an empty song, because the beats in view are a divisor below.
    if (viewport.getTimelineBeats() <= 0)
        viewport.setTimelineBeats (std::max (1, (int) std::ceil (getSongLengthBeats())));

    const float width = (float) (getWidth() - viewport.getKeyWidth());
    const float span = std::max (width, 1.0f);
    const float visible = (float) viewport.getTimelineBeats();
    const float f = clampUnit ((x - (float) viewport.getKeyWidth()) / span);
    // The beat under x, through the same mapping as xToBeat
    const float beatUnder =
        (x - (float) viewport.getKeyWidth()) / (span / (visible / viewport.getZoomX())) + viewport.getScrollBeat();

    // Zoom 1 shows the whole timeline. The upper limit is at least 128, so a 64-beat timeline can
    // narrow to half a beat in view and a 500-beat one to a single beat.
    const float zoom = std::clamp (viewport.getZoomX() * factor, 1.0f, std::max (visible, 128.0f));
    // Example: 64 beats at zoom 1 and scroll 0, with x in the middle, put beat 32 under it. Factor
    // 2 leaves 32 beats in view, so the scroll becomes 32 - 0.5 * 64 / 2 = 16 and beat 32 stays in
    // the middle.
    const float newScroll = beatUnder - f * visible / zoom;

    // The timeline is sized from the content once per frame (updateTimelineForFrame), so the content
    // length cannot differ from it here and the zoom needs no rescaling
    viewport.setZoomX (zoom);

    const float visibleNow = (float) viewport.getTimelineBeats() / viewport.getZoomX();
    // With viewBeforeBarOne on, the view may start up to a quarter of its width before beat 0.
    const float low = getAppSettings().getBool ("viewBeforeBarOne") ? -visibleNow / 4.0f : 0.0f;
    const float high = std::max (std::max ((float) viewport.getTimelineBeats() - visibleNow, 0.0f), low);
    viewport.setScrollBeat (std::isfinite (newScroll) ? std::clamp (newScroll, low, high) : low);
}

void PianoRollEditor::zoomVerticalAt (float y, float factor)
{
    if (! std::isfinite (y) || ! std::isfinite (factor) || ! (factor > 0.0f))
        return;

    const float height = std::max ((float) (getHeight() - viewport.getHeaderHeight()), 1.0f);
    // The distance below the header in rows at zoom 1, where 128 rows fill the height. With e =
    // 64, zoom 2 and scroll 10 the pointer is on row 32 + 10 = 42; zoom 4 then needs scroll 42 -
    // 16 = 26.
    const float e = (y - (float) viewport.getHeaderHeight()) / height * 128.0f;
    const float rowUnder = e / viewport.getZoomY() + viewport.getScrollRow();

    viewport.setZoomY (std::clamp (viewport.getZoomY() * factor, minVerticalZoomAt, maxVerticalZoomAt));

    const float visibleRows = 128.0f / viewport.getZoomY();
    // Up to a quarter of the view may lie beyond either end of the rows.
    float low = -visibleRows / 4.0f;
    float high = (float) viewport.getRowCount() - visibleRows + visibleRows / 4.0f;

    // With fewer rows than half the view the limits cross, which std::clamp does not allow. Their
    // midpoint centres the rows: 100 rows at zoom 0.5 give -64 and -92, so the scroll is -78.
    if (low > high)
        low = high = (low + high) / 2.0f;

    const float wanted = rowUnder - e / viewport.getZoomY();
    viewport.setScrollRow (std::isfinite (wanted) ? std::clamp (wanted, low, high) : low);
}

//==============================================================================
float PianoRollEditor::speedSliderValue (int kind, float position) noexcept
{
    const float p = clampUnit (position);

    switch (kind)
    {
        case 0:
            return std::clamp (1.0f + 4.0f * p, 1.0f, 5.0f);
        case 1:
        case 2:
            // The exponent runs from -2 to 2, so equal slider steps multiply the speed by equal
            // amounts: 0 gives 0.25, 0.5 gives 1, 0.75 gives 2 and 1 gives 4.
            return isCentred (p) ? 1.0f : std::clamp (std::pow (2.0f, 4.0f * p - 2.0f), 0.25f, 4.0f);
        case 3:
            return isCentred (p) ? 1.0f : 2.0f * p;
        default:
            return 1.0f;
    }
}

// Undoes speedSliderValue except inside the centre snap: for kind 1, position 0.51 is stored as 1
// and comes back as 0.5. Values out of range show at the nearer end.
float PianoRollEditor::speedSliderPosition (int kind, float value) noexcept
{
    if (! std::isfinite (value))
        return 0.5f;

    switch (kind)
    {
        case 0:
            return clampUnit ((value - 1.0f) / 4.0f);
        case 1:
        case 2:
            // The floor of 0.01 keeps zero and negative values out of the logarithm and still ends
            // up at position 0.
            return clampUnit ((std::log2 (std::max (value, 0.01f)) + 2.0f) / 4.0f);
        case 3:
            return clampUnit (value / 2.0f);
        default:
            return 0.5f;
    }
}

void PianoRollEditor::setSpeedSlider (int kind, float position)
{
    // The settings are written without saving: the release saves them once
    if (kind >= 0 && kind <= 2)
        getAppSettings().setFloat (speedKeys[kind], speedSliderValue (kind, position), false);

    // Kind 3 (the output volume) has no processor value to write yet
}

//==============================================================================
void PianoRollEditor::setGridAppearanceSlider (int kind, float position)
{
    auto& settings = getAppSettings();
    const float p = clampUnit (position);

    if (kind == 0)
    {
        settings.setFloat ("gridBeatPct", p, false);
    }
    else if (kind == 1)
    {
        // The finer levels follow level 0, each keeping its ratio to it
        static constexpr float defaultRatios[] = { 0.9454545f, 0.6909091f, 0.56363636f, 0.4363636f };
        const float old0 = settings.getFloat (subPctKey (0));

        for (int level = 1; level <= 4; ++level)
        {
            // With level 0 at 0.5 and level 1 at 0.4 the ratio is 0.8, so moving to 0.25 puts
            // level 1 at 0.2. Near zero the ratio can't be worked out, so the default ratios bring
            // the finer levels back.
            const float ratio = old0 > 0.001f ? settings.getFloat (subPctKey (level)) / old0 : defaultRatios[level - 1];
            settings.setFloat (subPctKey (level), std::clamp (p * ratio, 0.0f, 1.0f), false);
        }

        settings.setFloat (subPctKey (0), p, false);
    }
    else if (kind == 2)
    {
        settings.setFloat ("gridRowPct", p, false);
    }
    else if (kind == 3)
    {
        // Position 0 gives 0.5, the middle gives 1 and the right end gives 2. Results within 0.03
        // of 1 snap to it.
        float detail = 0.5f * std::pow (4.0f, p);

        if (std::abs (detail - 1.0f) <= 0.03f)
            detail = 1.0f;

        settings.setFloat ("gridDetail", std::clamp (detail, 0.5f, 2.0f), false);
    }
    else if (kind >= 4 && kind <= 8)
    {
        // Sets a single level. Kind 4 writes the same level 0 as kind 1 but leaves the finer
        // levels where they are.
        settings.setFloat (subPctKey (kind - 4), p, false);
    }
    else if (kind >= 9 && kind <= 13)
    {
        // A logarithmic scale in whole numbers: position 0 gives 10, 0.5 gives 200 and 1 gives
        // 4000.
        const float appear = std::round (std::pow (400.0f, p) * 10.0f);
        settings.setFloat (appearKey (kind - 9), std::clamp (appear, 8.0f, 4000.0f), false);
    }
    else
    {
        // An unknown kind changes nothing, so it skips the repaint too.
        return;
    }

    repaint();
}

float PianoRollEditor::gridAppearanceSliderPosition (int kind) const
{
    const auto& settings = getAppSettings();

    switch (kind)
    {
        case 0:
            return clampUnit (settings.getFloat ("gridBeatPct"));
        case 1:
            return clampUnit (settings.getFloat (subPctKey (0)));
        case 2:
            return clampUnit (settings.getFloat ("gridRowPct"));
        case 3:
            // Inverse of the detail curve: a detail of 1 gives log 2 / log 4 = 0.5. The tiny floor
            // keeps a stored zero out of the logarithm.
            return clampUnit (std::log (2.0f * std::max (settings.getFloat ("gridDetail"), 1.0e-6f)) / std::log (4.0f));
        default:
            break;
    }

    if (kind >= 4 && kind <= 8)
        return clampUnit (settings.getFloat (subPctKey (kind - 4)));

    if (kind >= 9 && kind <= 13)
        return clampUnit (std::log (std::max (settings.getFloat (appearKey (kind - 9)), 1.0e-6f) / 10.0f)
                          / std::log (400.0f));

    return 0.0f;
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
    // Grows faster than the delta, so small moves stay fine and large ones cover ground: at speed
    // 1, a delta of 0.01 gives 0.0115 and 0.1 gives 0.25. The magnitude drops the sign, so it is
    // put back here.
    return speed * (delta < 0.0f ? -1.0f : 1.0f) * (15.0f * magnitude + 1.0f) * magnitude;
}

//==============================================================================
void PianoRollEditor::commitDesignSliders()
{
    auto& settings = getAppSettings();
    // Read once, so all the theme values of one commit go to the same theme.
    const auto theme = ::getCurrentThemeName();
    auto& d = designSliders;

    auto commit = [] (DesignSlider& slider, float low, float high, const std::function<void (float)>& write)
    {
        // A slider that was not dragged writes nothing, so its stored value is left alone.
        if (! slider.dragged)
            return;

        if (std::isfinite (slider.value))
            write (std::clamp (slider.value, low, high));

        // Cleared even when the value was not finite and nothing was written, so the next commit
        // does not try it again.
        slider.dragged = false;
    };

    commit (d.gridTone, -1.0f, 1.0f, [&] (float v) { settings.setThemeGridTone (theme, v); });
    // A first depth of the notes also keeps the curve notes at the depth they showed (done by the setter)
    commit (d.notesDepth, 0.0f, 2.0f, [&] (float v) { settings.setThemeShadingDepth (theme, v); });
    commit (d.shadowOpacity, 0.0f, 2.0f, [&] (float v) { settings.setThemeNoteShadow (theme, v); });
    commit (d.shadowDistance, 0.0f, 3.0f, [&] (float v) { settings.setThemeShadowDist (theme, v); });
    commit (d.curveNotesDepth, 0.0f, 2.0f, [&] (float v) { settings.setThemeMpeShadingDepth (theme, v); });
    commit (d.noteThickness, 0.02f, 2.0f, [&] (float v) { settings.setFloat ("noteThickness", v); });
    commit (d.pointSize, 0.0f, 24.0f, [&] (float v) { settings.setFloat ("pointSize", v); });
    commit (d.notesStrength, 0.0f, 2.0f, [&] (float v) { settings.setThemeShadeStrength (theme, v); });
    commit (d.curveNotesStrength, 0.0f, 2.0f, [&] (float v) { settings.setThemeMpeShadeStrength (theme, v); });
    commit (d.curveRoundEnds, 0.0f, 2.0f, [&] (float v) { settings.setThemeBendRound (theme, v); });

    // One save covers both toggles, and clearing the flags keeps later commits from saving again.
    if (d.toggleChanged[0] || d.toggleChanged[1])
    {
        settings.save();
        d.toggleChanged = {};
    }
}
