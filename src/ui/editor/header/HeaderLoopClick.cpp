/*
 * Checks the playback's pattern loop for a usable hand-set end.
 */
#include "ui/editor/header/HeaderLoopClick.h"

#include "ui/roll/playback/RollPlayback.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool hasCustomLoopRange (const RollPlayback& playback) noexcept
{
    const auto loop = playback.getPatternLoop();
    // The margin keeps an end equal to the start from counting.
    return loop.endSetByHand && loop.handSetEnd > loop.start + 1.0e-6;
}

} // namespace velmora::ui
