#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The costs of the block's stages: a slowly decaying peak in milliseconds of each, measured while enabled. */
struct StageCosts
{
    std::atomic<bool> enabled { false };
    std::atomic<float> instrumentPeakMs { 0.0f }, effectsPeakMs { 0.0f }, triggerCopyPeakMs { 0.0f },
        renderPeakMs { 0.0f };
};

/** Keeps a slowly decaying peak of a stage's cost in milliseconds while enabled. */
class ScopedPeakTimer
{
public:
    ScopedPeakTimer (std::atomic<float>& targetMs, bool isEnabled) noexcept;
    ~ScopedPeakTimer();

private:
    std::atomic<float>& target;
    bool enabled;
    double startMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (ScopedPeakTimer)
};

} // namespace velmora::processor
