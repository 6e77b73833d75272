#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

//==============================================================================
// A new Scrivet: the sections of the document that live in the processor go back to their empty state.
void VelmoraAudioProcessor::resetDocumentSections()
{
    notestore::assertEditThread();

    readSequenceStatesXml (parts->document->getMainSequence(), nullptr);

    // The ghost view and the playlist window's values go back to "never set", its loop off
    auto view = parts->document->getPlaylistViewState();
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
    parts->document->setPlaylistViewState (view);

    // A root without a rack element reads as the empty rack
    loadRackState (juce::XmlElement ("State"));

    parts->scrivetState.settings.triggerEnabled.store (false);
    parts->triggers->getTriggerCues().getModRoutes().clear();
    parts->triggers->getTriggerCues().publishTriggerModRoutes();

    for (int m = 0; m < 8; ++m)
        parts->hostParameters->getParameterMapping().clearSynthMacro (m);

    // A deferred load of a state read earlier finds its generation gone and does nothing
    parts->loadGenerations.kitLoadGeneration.fetch_add (1);
    parts->loadGenerations.samplerLoadGeneration.fetch_add (1);
    parts->loadGenerations.soundFontLoadGeneration.fetch_add (1);
    parts->sources->getKitPlayer().resetToNewKit();
    parts->sources->getSampler().unloadSample();
    parts->sources->getSoundFontPlayer().unload();
}

//==============================================================================
void VelmoraAudioProcessor::resetToNewScrivet()
{
    notestore::assertEditThread();

    NoteEdits::clearNotes (parts->document->getMainSequence());
    parts->document->getMainSequence().getCCLanes().setLanes ({});

    parts->triggers->getTriggerCues().getCues().clear();
    parts->triggers->getTriggerCues().publishTriggerState();

    parts->sources->getSynthHost().unloadPlugin();

    // A rack preset still waiting for its synth is dropped with the synth
    {
        const juce::ScopedLock sl (parts->sources->getHostedSynthLock());
        parts->rackSet.pendingRackState.reset();
        parts->rackSet.pendingHostedState.reset();
    }

    for (int slot = 0; slot < FxChain::numSlots; ++slot)
    {
        parts->sources->getFxChain().clearSlot (slot);
        parts->sources->getFxChain().getSlot (slot).bypass.store (false);
    }

    updateLatency();
    resetDocumentSections();

    auto lists = parts->scrivetState.getLists();
    lists.customNotes.clear();
    parts->scrivetState.setLists (std::move (lists));

    parts->sources->setInstrumentSource (InstrumentSource::builtInSynth);
    parts->hostParameters->getParameterMapping().clearParameterMappings();

    // Nothing of the old document carries over, and the empty one counts as saved
    parts->scrivetState.startNewScrivet (parts->document->getMainSequence());
}

} // namespace velmora::processor
