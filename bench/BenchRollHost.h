#pragma once

#include "processor/plugin/RollHost.h"

namespace benchsupport
{
/** A processor link for the roll's benchmarks: no transport, MPE output with a 48-semitone bend range, every preview
    message taken and none played.
*/
struct BenchRollHost : velmora::processor::RollHost
{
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
