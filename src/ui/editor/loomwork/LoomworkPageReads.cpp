#include "ui/editor/loomwork/LoomworkPageReads.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/loomwork/LoomworkLiveData.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"
#include "ui/editor/loomwork/LoomworkWheel.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkPageReads::LoomworkPageReads (VelmoraAudioProcessorEditor& editor, LoomworkActions& a)
    : side (editor.getSide())
    , actions (a)
{
    actions.hooks.isMpeReadySynth = [this] (const juce::String& name)
    { return mpeCache.isMpeReady (name, [this] { return side.getSoundSources().getPluginCatalog().getEntries(); }); };
}

LoomworkPageTypes::Snapshot LoomworkPageReads::readSnapshot()
{
    // The page asks on every tick: its graph is taken from the running rack at most every 250 ms
    actions.refreshGraphWhenDue (clock());

    auto snapshot = buildLoomworkSnapshot (side, [this] (int layer, const rack::Route& route)
                                           { return actions.getInputs().describeInputSlot (layer, route); });
    readLoomworkLiveData (side, snapshot, getAppSettings().getBool ("rackFlow"));

    const auto& input = side.getRacks().getRackRenderer().input;
    snapshot.inputChannelMask = channelsInUse.compute (side.getDocument().getArrangement(), input.tagsSeen.load());
    // Sources 0 and 1 always exist, source 3 (the host's MIDI) only inside a host; 2 and 3 once they played.
    const bool standalone = side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    snapshot.inputSourceMask = (int) (input.sourcesSeen.load() & 0b1100u) | (standalone ? 0b0011 : 0b1011);

    snapshot.learnMode = actions.getLearnTarget();
    snapshot.learnLayer = actions.getLearnLayer();
    snapshot.ccLanes = laneLabels.read (side.getDocument().getMainSequence());
    snapshot.scaleText = loomworkKeyLabel (side.getSettings());

    for (auto& layer : snapshot.layers)
    {
        layer.mpeReady = actions.hooks.isMpeReadySynth == nullptr || actions.hooks.isMpeReadySynth (layer.synthName);
        layer.openWindowCopyBits = (int) actions.layerCopies.getCopyWindowMask (layer.index);
    }

    return snapshot;
}

std::vector<LoomworkCanvas::WheelSection> LoomworkPageReads::readCardWheel (const juce::String& cardId)
{
    // A pick takes the module file or port that the wheel's add items stood for when it opened.
    wheelListing = actions.listForAddMenu();
    return buildLoomworkWheel (side, actions, cardId);
}

void LoomworkPageReads::pickFromCardWheel (const juce::String& cardId, int itemId)
{
    actions.runCardWheelPick (cardId, itemId, wheelListing);
}

} // namespace velmora::ui
