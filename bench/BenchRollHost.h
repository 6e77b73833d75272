#pragma once

#include "processor/plugin/sides/RollHost.h"

namespace benchsupport
{
/** A processor link for the roll's benchmarks: no transport, MPE output with a 48-semitone bend range, every preview
    message taken and none played. It is each of its parts itself, so that a bench's host overrides a call by its
    own name. RollHost comes last among the bases, so that the parts it is handed are built before it.
*/
struct BenchRollHost
    : velmora::processor::RollTransport
    , velmora::processor::RollPreviewPlayer
    , velmora::processor::RollOutput
    , velmora::processor::RollRecording
    , velmora::processor::RollTriggerCues
    , velmora::processor::RollStateSwitches
    , velmora::processor::RollLanes
    , velmora::processor::RollPatterns
    , velmora::processor::RollExtensionStore
    , velmora::processor::RollScrivetLists
    , velmora::processor::RollPreferenceValues
    , velmora::processor::RollActivity
    , velmora::processor::RollHost
{
    BenchRollHost() noexcept
        : RollHost (*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this)
    {
    }

    bool isTransportRunning() const override { return false; }
    double getLastHostBeat() const override { return -1.0; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int) override {}
    bool toggleTimeSignatureFollowsHost() override { return false; }
};
} // namespace benchsupport
