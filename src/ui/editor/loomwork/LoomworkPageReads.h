#pragma once

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "ui/editor/loomwork/LoomworkChannelsInUse.h"
#include "ui/editor/loomwork/LoomworkMpeCache.h"
#include "ui/editor/loomwork/LoomworkRackWide.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkSnapshot.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
}

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the rack page reads of the rack through the editor: its snapshots (with the MIDI channels in use, the
    roll's lane names and which synths are MPE-ready, each kept until its source moves) and the card wheel, whose
    picks take the add items the wheel listed when it opened. It answers the rack actions' MPE hook. Message thread.
*/
class LoomworkPageReads final
{
public:
    LoomworkPageReads (VelmoraAudioProcessorEditor&, processor::LoomworkActions&);

    LoomworkPageTypes::Snapshot readSnapshot();
    std::vector<LoomworkCanvas::WheelSection> readCardWheel (const juce::String& cardId);
    void pickFromCardWheel (const juce::String& cardId, int itemId);

    /** The synths' MPE readiness from the catalogue, kept until the catalogue changes. */
    LoomworkMpeCache& getMpeCache() noexcept { return mpeCache; }

    /** Milliseconds on a steady clock, which the graph's refresh is spaced on; the tests drive it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    processor::EditorSide& side;
    processor::LoomworkActions& actions;
    processor::LoomworkActions::AddMenuListing wheelListing; ///< what the canvas wheel listed when it opened
    LoomworkMpeCache mpeCache;
    LoomworkChannelsInUse channelsInUse;
    LoomworkLaneLabels laneLabels;

    JUCE_DECLARE_NON_COPYABLE (LoomworkPageReads)
};

} // namespace velmora::ui
