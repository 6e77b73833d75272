#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

namespace velmora::ui
{
/** Re-clamps a pad's play range after an edit (start inside the sound, the end after it, the loop inside the
    range) and publishes the pads to the audio thread. Nothing for a pad outside 0..15.
*/
void commitKitPadEdit (engine::KitPlayer& kit, int pad);
} // namespace velmora::ui
