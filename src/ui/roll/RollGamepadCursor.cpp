/*
 * Moves the gamepad's cursor by one step per poll, so its speed depends on the polling rate.
 * Waking and the idle timeout work even while stick recording is off; movement and pulse do not.
 */
#include "ui/roll/RollGamepadCursor.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollGamepadCursor::update (float x, float y, double firstVisibleBeat, double lastVisibleBeat,
                                double lowVisiblePitch, double highVisiblePitch, double speed, bool stickRecordEnabled,
                                std::int64_t nowMs)
{
    if (std::abs (x) > 0.01f || std::abs (y) > 0.01f)
    {
        lastMoveMs = nowMs;

        if (! active)
        {
            active = true;
            beat = (firstVisibleBeat + lastVisibleBeat) / 2.0;
            pitch = (lowVisiblePitch + highVisiblePitch) / 2.0;
        }
    }

    if (active && nowMs - lastMoveMs > 5000)
        active = false;

    if (! active || ! stickRecordEnabled)
        return;

    const auto sign = [] (double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    // The squared deflection keeps its sign and gives fine control near the centre: at speed 1 a
    // half-pushed stick moves 0.0125 beats per poll, a full one 0.05.
    beat = std::max (0.0, beat + sign (x) * (double) x * (double) x * 0.05 * speed);
    pitch = std::clamp (pitch + sign (y) * (double) y * (double) y * -0.08 * speed, 0.0, 127.0);

    if (! std::isfinite (beat))
        beat = 0.0;

    // A NaN passes through the clamp, so it is caught before the rounding.
    if (! std::isfinite (pitch))
        pitch = 60.0;

    note = std::clamp ((int) std::lround (pitch), 0, 127);
    phase += 0.02f;

    if (phase > 1.0f)
        phase -= 1.0f;
}

} // namespace velmora::ui
