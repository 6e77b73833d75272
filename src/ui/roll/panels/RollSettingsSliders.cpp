/*
 * Turns slider positions into settings values and back, and writes them to the app settings or,
 * for the metronome, to the roll's host. Each write has a reader that inverts its curve, so the
 * two must change together or a slider would be drawn away from where it was left. Incoming
 * positions go through clampUnit before use.
 */
#include "ui/roll/panels/RollSettingsSliders.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// NaN and both infinities give 0, so even positive infinity lands at the bottom, not at 1.
float clampUnit (float v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }

bool isCentred (float position) noexcept { return std::abs (position - 0.5f) < 0.02f; }

// Indexed by kind 0 to 2, so the order must match the cases of speedSliderValue; kind 3 has no key
// because it goes to the host.
const char* const speedKeys[] = { "trackpadScrollSpeed", "mouseWheelSpeed", "middleDragZoomSpeed" };

juce::String subPctKey (int level) { return "gridSubPct" + juce::String (level); }
juce::String appearKey (int level) { return "gridAppear" + juce::String (level); }
} // namespace

namespace RollSettingsSliders
{
float speedSliderValue (int kind, float position) noexcept
{
    const float p = clampUnit (position);

    switch (kind)
    {
        case 0:
            return std::clamp (1.0f + 4.0f * p, 1.0f, 5.0f);
        case 1:
        case 2:
            // Position 0.75 gives 2^1 = 2 and 0.25 gives 2^-1 = 0.5. Without the centre hold, 0.51
            // would give about 1.03 rather than 1.
            return isCentred (p) ? 1.0f : std::clamp (std::pow (2.0f, 4.0f * p - 2.0f), 0.25f, 4.0f);
        case 3:
            return isCentred (p) ? 1.0f : 2.0f * p;
        default:
            return 1.0f;
    }
}

float speedSliderPosition (int kind, float value) noexcept
{
    if (! std::isfinite (value))
        return 0.5f;

    switch (kind)
    {
        case 0:
            return clampUnit ((value - 1.0f) / 4.0f);
        case 1:
        case 2:
            // The floor of 0.01 keeps log2 defined for zero and negative values, which then clamp
            // to position 0. A value of 2 gives (1 + 2) / 4 = 0.75.
            return clampUnit ((std::log2 (std::max (value, 0.01f)) + 2.0f) / 4.0f);
        case 3:
            return clampUnit (value / 2.0f);
        default:
            return 0.5f;
    }
}

void setSpeedSlider (int kind, float position, processor::RollHost* host)
{
    // The settings are written without saving: the release saves them once
    if (kind >= 0 && kind <= 2)
        getAppSettings().setFloat (speedKeys[kind], speedSliderValue (kind, position), false);
    else if (kind == 3 && host != nullptr)
        host->preferences().setMetronomeGain (speedSliderValue (kind, position));
}

bool setGridAppearanceSlider (int kind, float position)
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
        // Read before level 0 is overwritten, since the ratios need its old value: with 0.5 here
        // and 0.4 in level 1, moving to 0.25 puts level 1 at 0.25 * 0.8 = 0.2. At 0.001 or below
        // no usable ratio is left, so the defaults step in.
        const float old0 = settings.getFloat (subPctKey (0));

        for (int level = 1; level <= 4; ++level)
        {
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
        // Runs from 0.5 through 1 at the middle to 2. The snap is measured on the value, not the
        // position, so 0.97 to 1.03 becomes 1.
        float detail = 0.5f * std::pow (4.0f, p);

        if (std::abs (detail - 1.0f) <= 0.03f)
            detail = 1.0f;

        settings.setFloat ("gridDetail", std::clamp (detail, 0.5f, 2.0f), false);
    }
    else if (kind >= 4 && kind <= 8)
    {
        // Kind 4 sets level 0 alone, while kind 1 carries the finer levels along.
        settings.setFloat (subPctKey (kind - 4), p, false);
    }
    else if (kind >= 9 && kind <= 13)
    {
        // Positions 0, 0.5 and 1 give 10, 200 and 4000.
        const float appear = std::round (std::pow (400.0f, p) * 10.0f);
        settings.setFloat (appearKey (kind - 9), std::clamp (appear, 8.0f, 4000.0f), false);
    }
    else
    {
        return false;
    }

    return true;
}

float gridAppearanceSliderPosition (int kind)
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
            return clampUnit (std::log (2.0f * std::max (settings.getFloat ("gridDetail"), 1.0e-6f)) / std::log (4.0f));
        default:
            break;
    }

    if (kind >= 4 && kind <= 8)
        return clampUnit (settings.getFloat (subPctKey (kind - 4)));

    // A stored 200 gives log 20 / log 400 = 0.5, and a value under 10 clamps to 0.
    if (kind >= 9 && kind <= 13)
        return clampUnit (std::log (std::max (settings.getFloat (appearKey (kind - 9)), 1.0e-6f) / 10.0f)
                          / std::log (400.0f));

    return 0.0f;
}
} // namespace RollSettingsSliders

} // namespace velmora::ui
