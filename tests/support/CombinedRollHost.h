#pragma once

#include "processor/plugin/sides/RollHost.h"

namespace velmora::processor
{
/** A test's stand-in processor link that is each of its parts itself: a stand-in overrides the calls it watches
    by their own names, and every call it leaves answers the interface's default. The transport's, the preview
    player's and the output's calls without a default are left to the stand-in. RollHost comes last among the
    bases, so that the parts it is handed are built before it.
*/
struct CombinedRollHost
    : RollTransport
    , RollPreviewPlayer
    , RollOutput
    , RollRecording
    , RollTriggerCues
    , RollStateSwitches
    , RollLanes
    , RollPatterns
    , RollExtensionStore
    , RollScrivetLists
    , RollPreferenceValues
    , RollActivity
    , RollHost
{
    CombinedRollHost() noexcept
        : RollHost (*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this)
    {
    }
};
} // namespace velmora::processor
