#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPlayback;

/** The loop's end was set by hand (the ruler or a loop command) and lies past its start. */
bool hasCustomLoopRange (const RollPlayback& playback) noexcept;

} // namespace velmora::ui
