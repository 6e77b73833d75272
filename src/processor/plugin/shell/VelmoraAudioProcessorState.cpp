#include "engine/notes/InstanceSettingsTable.h"
#include "engine/settings/PathQuery.h"
#include "processor/plugin/shell/InstrumentSettingsSync.h"
#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"

#include "model/notes/sequence/NoteSequenceThread.h"
#include "processor/plugin/shell/ProcessorRackSave.h"
#include "processor/plugin/state/ScrivetChunk.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

// The host may call these on a thread of its own while the plug-in's message thread runs posted jobs (an LV2
// instance on Linux): the lifetime guard keeps the two apart.
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Before the guard: a posted job waiting for the guard would otherwise keep the message thread from ever
    // handing the save the message lock its plug-ins need.
    const RackSaveScope rackSave (*this);

    parts->lifetimeHandle->runIfAlive (
        [&]
        {
            // The sampler's and the SoundFont player's panels change the engines, and the state is written from
            // the settings: they first take what the engines hold. The engines are read on the message thread
            // only (a save on a host's thread writes the settings as last taken), and not while a read's files
            // still load or its settings wait for the message thread (the settings then keep what it read).
            if (isMessageThread() && parts->sources->getInstrumentFiles().countRunning() == 0
                && parts->loadGenerations.instrumentSettingsPending.load() == 0)
            {
                instrumentsettings::captureSampler (parts->sources->getSampler(), parts->scrivetState.settings);
                instrumentsettings::captureSoundFont (parts->sources->getSoundFontPlayer(),
                                                      parts->scrivetState.settings);
            }

            parts->document->writeStateBlock (destData);
        });

    // What the host keeps is the packed chunk; packed outside the guard, the block is this call's own.
    scrivetchunk::pack (destData);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const notestore::NoteSequenceRestoreScope restoring; // a host may restore the state on its own thread
    parts->lifetimeHandle->runIfAlive (
        [&]
        {
            juce::String error;

            // A file on a mount that does not answer must not hold the host: the read keeps the stored paths
            // as they are, and the loader threads look for the files.
            const engine::pathquery::DeferScope deferPaths;

            if (! parts->document->loadStateBlock (data, sizeInBytes, error))
            {
                DBG ("Velmora: state not read (" << error << ")");
            }
            else
            {
                getSettings().stateRestored.store (true);
            }
        });

    // On the message thread the sample and the kit's sounds are there when the read returns, unless their files
    // take longer than a moment: the wait holds no lock, and the loads go on without it.
    parts->sources->getInstrumentFiles().finishStateReadLoads();
}

} // namespace velmora::processor
