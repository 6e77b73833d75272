/*
 * Turns the slider values gathered during a drag into settings writes when the drag is released.
 * Each dragged value is held to its own range, written through its own setter and then marked as
 * no longer dragged, so a second commit without a new drag writes no slider again.
 */
#include "ui/roll/design/RollDesignSliders.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollDesignSliders::markToggleChanged (int toggle) noexcept
{
    // Other numbers are ignored, which keeps the index inside the two-element array.
    if (toggle == 0 || toggle == 1)
        toggleChanged[(std::size_t) toggle] = true;
}

void RollDesignSliders::commitDesignSliders()
{
    auto& settings = getAppSettings();
    const auto theme = ::velmora::engine::getCurrentThemeName();

    auto commitOne = [this] (Slider slider, float low, float high, const std::function<void (float)>& write)
    {
        auto& s = values[(std::size_t) slider];

        if (! s.dragged)
            return;

        // A NaN or an infinity is dropped, yet the flag below is still cleared. A shadowDistance
        // dragged to 3.4 is written as 3.0.
        if (std::isfinite (s.value))
            write (std::clamp (s.value, low, high));

        s.dragged = false;
    };

    commitOne (gridTone, -1.0f, 1.0f, [&] (float v) { settings.look().setThemeGridTone (theme, v); });
    // A first depth of the notes also keeps the curve notes at the depth they showed (done by the setter)
    commitOne (notesDepth, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeShadingDepth (theme, v); });
    commitOne (shadowOpacity, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeNoteShadow (theme, v); });
    commitOne (shadowDistance, 0.0f, 3.0f, [&] (float v) { settings.look().setThemeShadowDist (theme, v); });
    commitOne (curveNotesDepth, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeMpeShadingDepth (theme, v); });
    // This one and pointSize are stored under a plain key without the theme, so they carry over
    // when the theme changes.
    commitOne (noteThickness, 0.02f, 2.0f, [&] (float v) { settings.setFloat ("noteThickness", v); });
    commitOne (pointSize, 0.0f, 24.0f, [&] (float v) { settings.setFloat ("pointSize", v); });
    commitOne (notesStrength, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeShadeStrength (theme, v); });
    commitOne (curveNotesStrength, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeMpeShadeStrength (theme, v); });
    commitOne (curveRoundEnds, 0.0f, 2.0f, [&] (float v) { settings.look().setThemeBendRound (theme, v); });

    if (toggleChanged[0] || toggleChanged[1])
    {
        settings.save();
        toggleChanged = {};
    }
}

} // namespace velmora::ui
