#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/hosting/FxSlotLoading.h"

#include "engine/notes/InstanceSettingsTable.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceThread.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/RecordedNotesTarget.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/shell/VelmoraAudioProcessorNested.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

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

//==============================================================================
/** Refreshes the arrangement snapshot on the message thread; a host thread that saved without one asks for it. */
class VelmoraDocument::RefreshAsync : public juce::AsyncUpdater
{
public:
    explicit RefreshAsync (VelmoraDocument& d)
        : document (d)
    {
    }
    ~RefreshAsync() override { cancelPendingUpdate(); }

    // Under the lifetime guard, as the host's state calls are: a state read on the host's thread (an LV2 instance
    // on Linux) rebuilds the arrangement that the snapshot reads.
    void handleAsyncUpdate() override
    {
        document.processor.parts->lifetimeHandle->runIfAlive ([this] { document.refreshArrangementSnapshot (true); });
    }

private:
    VelmoraDocument& document;
};

/** Decides the playback source on the message thread after a state was read on another thread. */
class VelmoraDocument::PlaybackSourceAsync : public juce::AsyncUpdater
{
public:
    explicit PlaybackSourceAsync (VelmoraDocument& d)
        : document (d)
    {
    }
    ~PlaybackSourceAsync() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { document.adoptReadPlayback(); }

private:
    VelmoraDocument& document;
};

/** The processor's 100 ms timer: refreshes the arrangement snapshot and hands requests of the audio thread over
    to the message thread.
*/
class VelmoraDocument::ArrSaveTimer : public juce::Timer
{
public:
    explicit ArrSaveTimer (VelmoraDocument& d)
        : document (d)
    {
    }
    ~ArrSaveTimer() override { stopTimer(); }

    void timerCallback() override
    {
        auto& owner = document.processor;
        owner.parts->lifetimeHandle->runIfAlive ([this] { document.refreshArrangementSnapshot (false); });

        // Recorded notes join the notes being edited here while no editor takes them, so no take is lost
        // without a window.
        if (auto& recorder = owner.parts->capture->getMidiRecorder(); ! recorder.isEditorTakingNotes())
            recorder.addFinishedNotesTo (recordedNotesTarget (document));

        // A notes link writes this instance's edits back into the instance it mirrors.
        owner.parts->instanceLinks->pushWhenChanged();

        // The voice bus's block still has its size; one cut short by another process is detached
        owner.getVoiceInput().watchBus();

        const auto& request = owner.parts->triggers->getStateSwitch();

        if ((request.requestedStateIndex.load() > 0 || request.stateApplyFlag.load())
            && owner.parts->stateSwitchAsync != nullptr)
            owner.parts->stateSwitchAsync->triggerAsyncUpdate();
    }

private:
    VelmoraDocument& document;
};

//==============================================================================
VelmoraDocument::VelmoraDocument (VelmoraAudioProcessor& owner)
    : processor (owner)
{
    // Only the document's own members here: the processor's parts declared after the document are constructed later.
    lastArrangementElement = std::make_unique<juce::XmlElement> ("Arrangement");
    refreshAsync = std::make_unique<RefreshAsync> (*this);
    playbackSourceAsync = std::make_unique<PlaybackSourceAsync> (*this);
    arrSaveTimer = std::make_unique<ArrSaveTimer> (*this);
}

VelmoraDocument::~VelmoraDocument() { stopTimerAndAsyncs(); }

void VelmoraDocument::startTimer() { arrSaveTimer->startTimer (100); }

void VelmoraDocument::stopTimerAndAsyncs()
{
    arrSaveTimer.reset();
    refreshAsync.reset();
    playbackSourceAsync.reset();
}

void VelmoraDocument::postSnapshotRefresh()
{
    if (refreshAsync != nullptr)
        refreshAsync->triggerAsyncUpdate();
}

//==============================================================================
//==============================================================================
void VelmoraDocument::writeStateBlock (juce::MemoryBlock& destData)
{
    processor.storeMidiPortSettings();
    processor.parts->scrivetState.writeStateBlock (mainSequence, destData);
}

bool VelmoraDocument::loadStateBlock (const void* data, int sizeInBytes, juce::String& error)
{
    notestore::assertEditThread();

    auto& p = processor;
    auto* const self = &processor; // what the stored and posted functions hold
    auto& scrivetState = p.parts->scrivetState;

    if (! scrivetState.loopRangeWriter)
        scrivetState.loopRangeWriter = [self] (double wrapStart, double effectiveEnd)
        { self->getTransport().setLoopRange (wrapStart, effectiveEnd); };

    ScrivetState::ReadOptions options;
    options.standalone = p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    options.bitwigHost = isBitwigStudioHost();

    // The block is checked as a whole first; nothing changes when it is refused. The audio thread
    // keeps running meanwhile: it sees the new values through atomics and the sequences' publishing.
    std::unique_ptr<juce::XmlElement> root;
    resetArrangementSnapshot();

    // A read ends a notes link and keeps the mirrored notes (before the read, so they are not written back).
    p.parts->instanceLinks->finishNotesBorrow();

    if (! scrivetState.readStateBlock (data, sizeInBytes, mainSequence, options, error, &root))
        return false;

    // The cue and route lists belong to the message thread: the read's cues and routes join them there
    // (adoptReadPlayback).
    {
        const auto* cues = root->getChildByName ("TriggerCues");
        p.parts->triggers->getTriggerCues().queueReadCues (cues != nullptr ? std::make_unique<juce::XmlElement> (*cues)
                                                                           : nullptr,
                                                           root->getChildByName ("Notes") != nullptr);

        std::vector<TriggerModRoute> routes;
        readTriggerModRoutes (*root, routes, ProcessorTriggerCues::maxRoutes);
        p.parts->triggers->getTriggerCues().queueReadRoutes (std::move (routes));
    }

    // The reader re-opens on the state's bus with processing suspended, which waits for a running block:
    // that happens later on the message thread, so a state read never waits for the audio thread
    if (auto* routes = root->getChildByName ("VoiceRoutes"))
        p.parts->voiceInput->readVoiceRoutes (*routes);

    if (root->hasAttribute ("voiceBus"))
        juce::MessageManager::callAsync (ProcessorLifetime::guard (
            p.parts->lifetimeHandle, [self] { self->setVoiceBus (self->parts->scrivetState.voiceBus.load()); }));

    // The arrangement: the model is rebuilt from the element the state gave (none: empty), unless the read kept
    // it; either way the message thread refreshes the snapshot afterwards.
    std::unique_ptr<juce::XmlElement> arrangementElement;

    if (scrivetState.takeReadArrangement (arrangementElement))
    {
        readArrangementElement (arrangementElement.get());
        playbackRebuild.arrangementRead = true;
    }
    else
        postSnapshotRefresh();

    // The rack is rebuilt from the state's element (none: empty), unless the state asks to keep it.
    if (! scrivetvalues::readBool (*root, "keepLoomwork", false))
        p.loadRackState (*root);

    // A deferred read took the Scrivet path the state names as text: a loader thread looks for it. A state that
    // names none (a template applied) leaves the document's file as it was, and nothing is looked for.
    p.parts->loadGenerations.scrivetFileGeneration.fetch_add (1);

    if (pathquery::deferred() && root->hasAttribute ("scrivetPath"))
        p.findScrivetFile();

    p.queueInstrumentLoads (*root);
    p.queueHostedRestores (*root);
    p.queueSynthStateRead (*root);

    // The MIDI ports the state names open on the message thread.
    p.parts->midiIo->getInputs().readPending.store (true);
    if (isMessageThread())
        p.applyReadMidiPorts();
    else
        juce::MessageManager::callAsync (
            ProcessorLifetime::guard (p.parts->lifetimeHandle, [self] { self->applyReadMidiPorts(); }));

    // The host slots' bindings, values and the synth macros are the state's when the read returns: a host reads
    // the parameters back at once. The macros find their targets in the hosted plug-in on the message thread.
    p.parts->hostParameters->getParameterMapping().readState (root->getChildByName ("ParamMappings"),
                                                              root->getChildByName ("SynthMacros"));

    if (isMessageThread())
        p.parts->hostParameters->getParameterMapping().rebindSynthMacros();
    else
        juce::MessageManager::callAsync (
            ProcessorLifetime::guard (p.parts->lifetimeHandle, [self]
                                      { self->parts->hostParameters->getParameterMapping().rebindSynthMacros(); }));

    // What plays is decided on the message thread, where the live arrangement belongs.
    if (isMessageThread())
        adoptReadPlayback();
    else if (playbackSourceAsync != nullptr)
        playbackSourceAsync->triggerAsyncUpdate();

    // The other instances see this one under the name and tint the state carries.
    if (root->hasAttribute ("instanceName"))
        getInstanceRegistry().setInstanceName (&p, scrivetState.getInstanceName());

    if (root->hasAttribute ("instanceTint") && scrivetState.getInstanceTint() != 0)
        getInstanceRegistry().setInstanceValue (&p, scrivetState.getInstanceTint(), false);

    p.setSoloCount (NoteEdits::countSoloedNotes (mainSequence), false);
    p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
    nudgeUndoGuard (p.parts->hostParameters->getInternalParameter());
    p.parts->loadGenerations.stateReadCount.fetch_add (1);
    return true;
}

void VelmoraDocument::beginScrivetRevision (const juce::String& kind)
{
    processor.parts->scrivetState.beginRevision (kind);
}

void VelmoraDocument::endScrivetRevision (bool commit)
{
    processor.parts->scrivetState.endRevision (commit, mainSequence);
}

void VelmoraDocument::markScrivetSaved() { processor.parts->scrivetState.markSaved (mainSequence); }

//==============================================================================
bool VelmoraDocument::hasArrangementClips() const noexcept
{
    for (const auto& track : arrangement.tracks)
        if (! track.clips.empty())
            return true;

    return false;
}

void VelmoraDocument::setGhostHiddenPatterns (const std::set<int>& ids)
{
    auto view = playlistView;
    view.hiddenGhostPatterns = ids;
    setPlaylistViewState (view);
}

void VelmoraDocument::storePlaylistWindowBounds (const PlaylistViewState& view) noexcept
{
    const fxslots::ScopedTake hold (playlistBoundsLock);
    playlistWindowBounds = { view.windowX, view.windowY, view.windowWidth, view.windowHeight };
}

juce::Rectangle<int> VelmoraDocument::getPlaylistWindowBounds() const noexcept
{
    const fxslots::ScopedTake hold (playlistBoundsLock);
    return playlistWindowBounds;
}

void VelmoraDocument::setPlaylistWindowBounds (juce::Rectangle<int> bounds)
{
    {
        const fxslots::ScopedTake hold (playlistBoundsLock);
        playlistWindowBounds = bounds;
    }

    auto view = playlistView;
    view.windowX = bounds.getX();
    view.windowY = bounds.getY();
    view.windowWidth = bounds.getWidth();
    view.windowHeight = bounds.getHeight();
    setPlaylistViewState (view);
}

} // namespace velmora::processor
