/*
 * Makes two short texts for the rack page, the lane labels of the main pattern and the name of the
 * highlighted key.
 */
#include "ui/editor/loomwork/LoomworkRackWide.h"

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

const LoomworkLaneLabels::Labels& LoomworkLaneLabels::read (const NoteSequence& mainPattern)
{
    const auto version = mainPattern.getCCLanes().getLaneVersion();

    // The build count is tested too because a pattern's first version could equal the initial
    // builtVersion of 0, and the empty list would then pass as current.
    if (builds > 0 && version == builtVersion)
        return labels;

    ++builds;
    builtVersion = version;
    labels.clear();

    for (const auto& lane : mainPattern.getCCLanes().copyLanes())
    {
        if (lane.cc < -2 || lane.cc > 127)
            continue;

        auto label = lane.displayName();

        if (lane.cc >= 0)
        {
            const auto plain = "CC" + juce::String (lane.cc);
            // Controller 74 named "Brightness" gives "CC74 Brightness"; a lane whose name is just
            // "CC74" is not doubled.
            label = label == plain ? plain : plain + " " + label;
        }

        labels.emplace_back (label, lane.channel);
    }

    return labels;
}

juce::String loomworkKeyLabel (const InstanceSettings& settings)
{
    if (! settings.scaleHighlight.load())
        return {};

    // A stored mode outside 0..11 is pulled to the nearest end before the lookup.
    const auto& scale = ScaleType::get (juce::jlimit (0, 11, settings.scaleMode.load()));
    return spelledNoteName (reducePitchClass (settings.scaleRoot.load()), settings.scaleFlats.load()) + " "
           + scale.shortName;
}

} // namespace velmora::ui
