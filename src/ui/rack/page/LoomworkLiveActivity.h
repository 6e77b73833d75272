#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include <array>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the rack page keeps between two activity ticks: the time of the last tick, each MIDI channel's note and
    expression values at that tick, and the note each copy of each layer played. From them it gives, per channel,
    how fast bend, pressure, slide and pan move (units per second), and per layer whether its copies play and
    whether one started a new note. The channel tables have 17 fixed entries (entry 0 unused; channels 1..16).
    Message thread only.
*/
class LoomworkLiveActivity
{
public:
    static constexpr int channelSlots = 17;
    using LineRates = std::array<float, 4>; ///< bend, pressure, slide, pan, per second

    /** The step since the last tick in seconds, clamped to 0.02..0.5; now becomes the last tick. */
    double takeTimeStep (double nowMs);

    /** The channels' rates for this tick: 0 unless the same note sounds as at the last tick. */
    void updateChannelRates (const LoomworkPageTypes::Snapshot::ChannelActivity&, double dt);
    const LineRates& getChannelRates (int channel) const;

    /** The element-wise largest rates of the channels whose note the layer takes (key, velocity, channel). */
    LineRates layerRates (const LoomworkPageTypes::Snapshot::Layer&,
                          const LoomworkPageTypes::Snapshot::ChannelActivity&) const;

    struct CopyPlay
    {
        bool playing = false, newNote = false;
    };

    /** Takes the notes the layer's copies play now (-1 for a copy that does not), against those of the last tick. */
    CopyPlay updateCopyNotes (const LoomworkPageTypes::Snapshot::Layer&);
    const std::vector<int>& getCopyNotes (int layer) { return copyNotes[layer]; }

private:
    double lastTickMs = 0.0;
    std::array<int, channelSlots> previousNotes {};
    std::array<LineRates, channelSlots> previousValues {}, rates {};
    std::map<int, std::vector<int>> copyNotes;
};

} // namespace velmora::ui
