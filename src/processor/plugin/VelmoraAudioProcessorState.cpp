#include "engine/notes/InstanceSettingsTable.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/TriggerModRoutesXml.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequenceThread.h"
#include "processor/plugin/InstanceRegistry.h"
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/ProcessorRackSave.h"
#include "processor/plugin/VelmoraAudioProcessorNested.h"
#include "processor/plugin/VoiceInput.h"

namespace
{
bool isBitwigStudioHost()
{
    static const bool bitwig = juce::PluginHostType().isBitwigStudio();
    return bitwig;
}

/** Moves the undo-guard parameter a little inside a gesture, so that the host records a change. */
void nudgeUndoGuard (juce::AudioParameterFloat* guard)
{
    if (guard == nullptr)
        return;

    guard->beginChangeGesture();
    guard->setValueNotifyingHost (guard->get() > 0.5f ? 0.49f : 0.51f);
    guard->endChangeGesture();
}
} // namespace

// The host may call these on a thread of its own while the plug-in's message thread runs posted jobs (an LV2
// instance on Linux): the lifetime guard keeps the two apart.
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Before the guard: a posted job waiting for the guard would otherwise keep the message thread from ever
    // handing the save the message lock its plug-ins need.
    const RackSaveScope rackSave (*this);

    lifetimeHandle->runIfAlive (
        [&]
        {
            storeMidiPortSettings();
            scrivetState.writeStateBlock (mainSequence, destData);
        });
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const notestore::NoteSequenceRestoreScope restoring; // a host may restore the state on its own thread
    lifetimeHandle->runIfAlive (
        [&]
        {
            juce::String error;

            if (! loadStateBlock (data, sizeInBytes, error))
            {
                DBG ("Velmora: state not read (" << error << ")");
            }
        });

    // On the message thread the sample and the kit's sounds are there when the read returns, unless their files
    // take longer than a moment: the wait holds no lock, and the loads go on without it.
    sources->getInstrumentFiles().finishStateReadLoads();
}

bool VelmoraAudioProcessor::loadStateBlock (const void* data, int sizeInBytes, juce::String& error)
{
    if (! scrivetState.loopRangeWriter)
        scrivetState.loopRangeWriter = [this] (double wrapStart, double effectiveEnd)
        { setLoopRange (wrapStart, effectiveEnd); };

    ScrivetState::ReadOptions options;
    options.standalone = wrapperType == wrapperType_Standalone;
    options.bitwigHost = isBitwigStudioHost();

    // The block is checked as a whole first; nothing changes when it is refused. The audio thread
    // keeps running meanwhile: it sees the new values through atomics and the sequences' publishing.
    std::unique_ptr<juce::XmlElement> root;
    resetArrangementSnapshot();

    // A read ends a notes link and keeps the mirrored notes (before the read, so they are not written back).
    instanceLinks->finishNotesBorrow();

    if (! scrivetState.readStateBlock (data, sizeInBytes, mainSequence, options, error, &root))
        return false;

    // The cue and route lists belong to the message thread: the read's cues and routes join them there
    // (adoptReadPlayback).
    {
        const auto* cues = root->getChildByName ("TriggerCues");
        triggerCues.queueReadCues (cues != nullptr ? std::make_unique<juce::XmlElement> (*cues) : nullptr,
                                   root->getChildByName ("Notes") != nullptr);

        std::vector<TriggerModRoute> routes;
        readTriggerModRoutes (*root, routes, ProcessorTriggerCues::maxRoutes);
        triggerCues.queueReadRoutes (std::move (routes));
    }

    // The reader re-opens on the state's bus with processing suspended, which waits for a running block:
    // that happens later on the message thread, so a state read never waits for the audio thread
    if (auto* routes = root->getChildByName ("VoiceRoutes"))
        voiceInput->readRoutes (*routes);

    if (root->hasAttribute ("voiceBus"))
        juce::MessageManager::callAsync (
            ProcessorLifetime::guard (lifetimeHandle, [this] { setVoiceBus (scrivetState.voiceBus.load()); }));

    // The arrangement: the model is rebuilt from the element the state gave (none: empty), unless the read kept
    // it; either way the message thread refreshes the snapshot afterwards.
    std::unique_ptr<juce::XmlElement> arrangementElement;

    if (scrivetState.takeReadArrangement (arrangementElement))
    {
        readArrangementElement (arrangementElement.get());
        playbackRebuild.arrangementRead = true;
    }
    else if (arrangementRefreshAsync != nullptr)
        arrangementRefreshAsync->triggerAsyncUpdate();

    // The rack is rebuilt from the state's element (none: empty), unless the state asks to keep it.
    if (! scrivetvalues::readBool (*root, "keepLoomwork", false))
        loadRackState (*root);

    queueInstrumentLoads (*root);
    queueHostedRestores (*root);
    queueSynthStateRead (*root);

    // The MIDI ports the state names open on the message thread.
    midiIo->getInputs().readPending.store (true);
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        applyReadMidiPorts();
    else
        juce::MessageManager::callAsync (ProcessorLifetime::guard (lifetimeHandle, [this] { applyReadMidiPorts(); }));

    // The host slots' bindings, values and the synth macros are the state's when the read returns: a host reads
    // the parameters back at once. The macros find their targets in the hosted plug-in on the message thread.
    parameterMapping.readState (root->getChildByName ("ParamMappings"), root->getChildByName ("SynthMacros"));

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        parameterMapping.rebindSynthMacros();
    else
        juce::MessageManager::callAsync (
            ProcessorLifetime::guard (lifetimeHandle, [this] { parameterMapping.rebindSynthMacros(); }));

    // What plays is decided on the message thread, where the live arrangement belongs.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        adoptReadPlayback();
    else if (playbackSourceAsync != nullptr)
        playbackSourceAsync->triggerAsyncUpdate();

    // The other instances see this one under the name and tint the state carries.
    if (root->hasAttribute ("instanceName"))
        getInstanceRegistry().setInstanceName (this, scrivetState.getInstanceName());

    if (root->hasAttribute ("instanceTint") && scrivetState.getInstanceTint() != 0)
        getInstanceRegistry().setInstanceValue (this, scrivetState.getInstanceTint(), false);

    setSoloCount (NoteEdits::countSoloedNotes (mainSequence), false);
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
    nudgeUndoGuard (internalParam);
    loadGenerations.stateReadCount.fetch_add (1);
    return true;
}

void VelmoraAudioProcessor::beginScrivetRevision (const juce::String& kind) { scrivetState.beginRevision (kind); }

void VelmoraAudioProcessor::endScrivetRevision (bool commit) { scrivetState.endRevision (commit, mainSequence); }

void VelmoraAudioProcessor::markScrivetSaved() { scrivetState.markSaved (mainSequence); }
