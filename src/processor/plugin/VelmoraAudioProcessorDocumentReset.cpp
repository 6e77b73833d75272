#include "processor/plugin/HostParameters.h"
#include "processor/plugin/ProcessorTriggers.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequenceThread.h"
#include "model/notes/NotesXml.h"
#include "processor/plugin/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

//==============================================================================
// A new Scrivet: the sections of the document that live in the processor go back to their empty state.
void VelmoraAudioProcessor::resetDocumentSections()
{
    notestore::assertEditThread();

    readSequenceStatesXml (document->getMainSequence(), nullptr);

    // The ghost view and the playlist window's values go back to "never set", its loop off
    auto view = document->getPlaylistViewState();
    view.ghostMode = 0;
    view.hiddenGhostPatterns.clear();
    view.open = -1;
    view.source = -1;
    view.pick = false;
    view.height = -1;
    view.undocked = false;
    view.windowX = view.windowY = view.windowWidth = view.windowHeight = 0;
    view.loopOn = false;
    view.loopStart = view.loopEnd = 0.0;
    document->setPlaylistViewState (view);

    // A root without a rack element reads as the empty rack
    loadRackState (juce::XmlElement ("State"));

    scrivetState.settings.triggerEnabled.store (false);
    triggers->getTriggerCues().getModRoutes().clear();
    triggers->getTriggerCues().publishTriggerModRoutes();

    for (int m = 0; m < 8; ++m)
        hostParameters->getParameterMapping().clearSynthMacro (m);

    // A deferred load of a state read earlier finds its generation gone and does nothing
    loadGenerations.kitLoadGeneration.fetch_add (1);
    loadGenerations.samplerLoadGeneration.fetch_add (1);
    loadGenerations.soundFontLoadGeneration.fetch_add (1);
    sources->getKitPlayer().resetToNewKit();
    sources->getSampler().unloadSample();
    sources->getSoundFontPlayer().unload();
}

//==============================================================================
void VelmoraAudioProcessor::resetToNewScrivet()
{
    notestore::assertEditThread();

    NoteEdits::clearNotes (document->getMainSequence());
    document->getMainSequence().getCCLanes().setLanes ({});

    triggers->getTriggerCues().getCues().clear();
    triggers->getTriggerCues().publishTriggerState();

    sources->getSynthHost().unloadPlugin();

    // A rack preset still waiting for its synth is dropped with the synth
    {
        const juce::ScopedLock sl (sources->getHostedSynthLock());
        rackSet.pendingRackState.reset();
        rackSet.pendingHostedState.reset();
    }

    for (int slot = 0; slot < FxChain::numSlots; ++slot)
    {
        sources->getFxChain().clearSlot (slot);
        sources->getFxChain().getSlot (slot).bypass.store (false);
    }

    updateLatency();
    resetDocumentSections();

    auto lists = scrivetState.getLists();
    lists.customNotes.clear();
    scrivetState.setLists (std::move (lists));

    sources->setInstrumentSource (InstrumentSource::builtInSynth);
    hostParameters->getParameterMapping().clearParameterMappings();

    // Nothing of the old document carries over, and the empty one counts as saved
    scrivetState.startNewScrivet (document->getMainSequence());
}

} // namespace velmora::processor
