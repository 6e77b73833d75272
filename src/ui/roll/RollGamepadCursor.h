#pragma once

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The gamepad's cursor on the roll, moved by one stick. */
struct RollGamepadCursor
{
    double beat = 0.0;
    double pitch = 60.0;
    bool active = false;
    std::int64_t lastMoveMs = 0;
    int note = 60;
    float phase = 0.0f; ///< the marker's pulse follows sin (2 pi phase)
    double length = 0.0; ///< beats spanned by the marker's length box

    /** One gamepad poll at the wall-clock time nowMs; stickRecordEnabled gates the movement. A cursor left
        alone for 5 s goes inactive; a moved inactive cursor starts in the middle of the visible area.
    */
    void update (float x, float y, double firstVisibleBeat, double lastVisibleBeat, double lowVisiblePitch,
                 double highVisiblePitch, double speed, bool stickRecordEnabled, std::int64_t nowMs);
};

} // namespace velmora::ui
