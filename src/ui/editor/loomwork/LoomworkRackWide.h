#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::engine
{
struct InstanceSettings;
} // namespace velmora::engine

namespace velmora::ui
{

/** The CC lanes of the main pattern as the INPUT card lists them: (label, the lane's channel) for each lane whose
    controller is -2..127; a controller 0..127 reads "CC" + number, with the lane's own name after it when that
    differs. Rebuilt only when the lanes changed. Message thread. */
class LoomworkLaneLabels
{
public:
    using Labels = std::vector<std::pair<juce::String, int>>;

    const Labels& read (const NoteSequence& mainPattern);
    int getBuildCount() const noexcept { return builds; }

private:
    Labels labels;
    std::uint64_t builtVersion = 0;
    int builds = 0;
};

/** "C Maj", "Eb Dor" ...: the scale's root and short name while the Scrivet highlights its scale, else empty. */
juce::String loomworkKeyLabel (const InstanceSettings&);

} // namespace velmora::ui
