#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/shell/ProcessorSelfTest.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/ProcessorEditorSide.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/shell/VelmoraAudioProcessorNested.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/RatioText.h"
#include "model/tuning/ScaleType.h"
#include "processor/hosting/HostedMidiProfile.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/platform/FreedMemory.h"
#include "processor/platform/HostedOutputLog.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "engine/tuning/NoteNames.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
bool isStandalone (juce::AudioProcessor::WrapperType type)
{
    return type == juce::AudioProcessor::wrapperType_Standalone;
}

int middleCOctaveForHost (juce::AudioProcessor::WrapperType type)
{
    if (isStandalone (type))
        return 5;

    const juce::PluginHostType host;

    if (host.isFruityLoops())
        return 5;

    if (host.isReaper())
        return 4;

    return 3;
}

/** The processor's parts, made once the user's folders are where this version keeps them: the one-time move
    from the old folder layout runs before any part reads a setting or a file. */
std::unique_ptr<ProcessorParts> makePartsInCurrentFolders (VelmoraAudioProcessor& owner)
{
    runFolderMigrationOnce();
    return std::make_unique<ProcessorParts> (owner);
}
} // namespace

bool VelmoraAudioProcessor::isBitwigHost()
{
    static const bool bitwig = juce::PluginHostType().isBitwigStudio();
    return bitwig;
}

juce::AudioProcessor::BusesProperties VelmoraAudioProcessor::makeBuses()
{
    auto buses = BusesProperties()
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                     .withInput ("Voice Sidechain", juce::AudioChannelSet::stereo(), false);

    for (int k = 1; k <= MultiOutputBuffer::numBuses; ++k)
        buses = buses.withOutput ("Out " + juce::String (2 * k + 1) + "-" + juce::String (2 * k + 2),
                                  juce::AudioChannelSet::stereo(), false);

    return buses;
}

//==============================================================================
ProcessorParts::ProcessorParts (VelmoraAudioProcessor& owner)
    : voiceInput (std::make_unique<VoiceInput>())
    , document (std::make_unique<VelmoraDocument> (owner))
    , midiIo (std::make_unique<MidiIo>())
    , instanceLinks (std::make_unique<InstanceLinks> (owner))
    , sources (std::make_unique<SoundSources> (lifetimeHandle, scrivetState.settings))
    , transport (std::make_unique<ProcessorTransport> (scrivetState.settings, preview))
    , triggers (std::make_unique<ProcessorTriggers> (ProcessorTriggers::Links {
          *document, *midiIo, renderLock, lifetimeHandle, noteEngine, engineBlock, preview, transport->playStartBeat,
          [this] (NoteData& note) { return capture->getMidiRecorder().popFinishedNote (note); } }))
    , capture (std::make_unique<MidiCapture>())
    , hostParameters (std::make_unique<HostParameters> (HostParameters::Links {
          sources->getSynthHost(), sources->getFxChain(), sources->getBuiltInSynth(),
          [this] { return sources->usesBuiltInInstrument(); },
          [&owner] { owner.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true)); },
          [this] (int index, float value) { rackSet.getRackLayer (0).forwardParameter (index, value); } }))
    , pipeline (owner, *this)
    , rollHost (owner)
    , previewControl ({ preview, document->getPreviewSequence(), document->getMergedSequence(),
                        document->getMainSequence(), document->getArrangementSequence(), transport->host.hostPlaying,
                        transport->getArrangementPlayback().arrangementPlaybackActive,
                        triggers->getStateSwitch().clockStartedByTrigger, transport->internalPlayStart })
    , latency ({ [this] (int& total) { return sources->getFxChain().tryGetLatencySamples (total); },
                 [this] { return sources->getFxChain().getLatencySamples(); },
                 [&owner] { return owner.instrumentLatencySamples(); },
                 [this] { return rackSet.rackEffects.getTotalRackLatency(); },
                 [&owner] { return owner.getLatencySamples(); },
                 [&owner] (int total) { owner.setLatencySamples (total); } })
{
}

ProcessorParts::~ProcessorParts() = default;

//==============================================================================
VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (makeBuses())
    , parts (makePartsInCurrentFolders (*this))
{
    // What the rack asks of the processor.
    parts->rackSet.hostedSynth = &parts->sources->getSynthHost();
    parts->rackSet.latencyChanged = [this] { updateLatency(); };
    parts->rackSet.sourceOfPort = [this] (const juce::String& name)
    { return parts->midiIo->getInputs().sourceOfPort (name); };

    parts->scanLayers = std::make_unique<velmora::engine::spectral::ScanLayerList>();
    parts->editorSide = std::make_unique<ProcessorEditorSide> (*this);

    // The curve evaluator's shape hooks, and the reader of typed ratios that the note reader re-reads them with.
    installNoteSequenceHooks();
    installRatioTextParser();

    // A stored key without a flats choice spells its root the way its scale reads with fewer accidentals.
    scaleFlatsChooserHook.store (
        [] (int rootPitchClass, int scaleIndex)
        { return spellPitchClass (rootPitchClass, ScaleType::get (scaleIndex).getPitchClassMask()); });

    // The UI-scale defaults need the displays, so they are set when the first editor opens
    // (a processor may be built where there is no display at all).

    // The editor hears of effects about to go, so that no window shows a removed effect.
    parts->rackSet.rackEffects.onEffectsChanging = [this] (int target)
    {
        if (parts->rackSet.onEffectsRemoving)
            parts->rackSet.onEffectsRemoving (target);
    };
    parts->rackSet.routingCompiler.onRackPluginRemoved = [this] (juce::AudioProcessor& instance)
    {
        if (parts->rackSet.onEffectInstanceRemoving)
            parts->rackSet.onEffectInstanceRemoving (&instance);
    };

    // Callbacks of the hosted synth and the rack layers.
    parts->sources->getSynthHost().onPluginLoaded = [this, handle = parts->lifetimeHandle]
    {
        if (! handle->isAlive())
            return;

        // The synth macros find their parameters in the new plug-in and take their values again.
        parts->hostParameters->getParameterMapping().rebindSynthMacros();

        // What the instrument can play: MPE as it is, or one channel at its own bend range.
        {
            auto& host = parts->sources->getSynthHost();
            const auto note =
                parts->sources->getPluginCatalog().findSynthMpeNote (host.getPluginName(), host.getPluginFilePath());
            const auto profile =
                midiProfileFor (host.getLoadedDescription().pluginFormatName, note, host.getPluginInstance());
            parts->sources->setHostedMidiProfile (profile);
            // The rack's layer of the hosted synth plays it the same way.
            parts->rackSet.getRackLayer (0).settings.instrumentMidi.setProfile (profile.takesMpe, profile.channel,
                                                                                profile.bendRange);
        }

        // A rack preset that waited for this synth is applied now (dropped when another synth loaded).
        if (parts->rackSet.presets.applyPendingPreset())
            return;

        if (! parts->rackSet.rackDocument.rackDrivesSound.load())
            return;

        // With the rack on, a synth the catalogue does not know plays as one copy, unless the user chose the
        // layer's mode; a synth that a read state brought keeps the copies it saved.
        auto& doc = parts->rackSet.rackDocument;

        if (! parts->rackSet.skipNextCopyCheck.exchange (false) && ! doc.layers[0].flags.modeSet)
        {
            juce::PluginDescription description;

            if (auto* instance = parts->sources->getSynthHost().getPluginInstance();
                instance == nullptr || ! pluginguard::getDescription (*instance, description))
                description.name = parts->sources->getSynthHost().getPluginName();

            const auto whole = isCatalogedPlugin (description);
            const juce::ScopedLock sl (parts->rackSet.rackLock);
            doc.mainWhole = whole;

            if (! whole)
                doc.mainCopies = 1;
        }

        juce::String dropped;
        parts->rackSet.setMainLayerCopies (doc.mainCopies, dropped);
    };

    parts->rackSet.presets.host.hostedDescription = [this] (juce::PluginDescription& out)
    {
        auto* instance = parts->sources->getSynthHost().isPluginReady()
                             ? parts->sources->getSynthHost().getPluginInstance()
                             : nullptr;
        return instance != nullptr && pluginguard::getDescription (*instance, out);
    };
    parts->rackSet.presets.host.hostedInstance = [this]
    {
        return parts->sources->getSynthHost().isPluginReady() ? parts->sources->getSynthHost().getPluginInstance()
                                                              : nullptr;
    };
    parts->rackSet.presets.host.writeRack = [this] (juce::XmlElement& parent) { writeRackState (parent, true); };
    parts->rackSet.presets.host.loadRackState = [this] (const juce::XmlElement& root) { loadRackState (root); };
    parts->rackSet.presets.host.isTrustedSynthPath = [this] (const juce::String& path)
    { return parts->sources->getSynthHost().isTrustedRestorePath (path); };

    // The rack's layers and copies come from the hosted synth's format manager, behind the load guard.
    parts->rackSet.setRackPluginFactory (&parts->sources->getSynthHost());
    parts->rackSet.rackEffects.onCompensationNeeded = [this] { parts->rackSet.updateRackLatencyCompensation(); };
    parts->rackSet.routingCompiler.touchCapture.liveValues = &parts->rackSet.liveValues;
    parts->rackSet.rackEffects.syncGraphStates = [this] { parts->rackSet.captureRackPluginStates(); };
    parts->rackSet.rackIO.writeGraphEffectStates = [this] (juce::XmlElement& graph)
    { parts->rackSet.routingCompiler.writeLiveStates (graph); };

    // Rack edits: the rebuild reads the running rack, reloads it whole without losing its history, and compiles
    // the routing again after every change.
    parts->rackSet.rebuilder.writeRack = [this] (juce::XmlElement& parent, bool withStates)
    { writeRackState (parent, withStates); };
    parts->rackSet.rebuilder.loadWhole = [this] (const juce::XmlElement& element) { applyRackStateElement (element); };
    parts->rackSet.rebuilder.setMainCopies = [this] (int count)
    {
        juce::String dropped;

        if (parts->sources->getSynthHost().isPluginReady())
            parts->rackSet.setMainLayerCopies (count, dropped);
    };
    parts->rackSet.rebuilder.afterChange = [this]
    {
        parts->rackSet.rackEffects.createMissingInstances();
        parts->rackSet.buildRackRouting();
    };

    parts->rackSet.mainRack = &parts->rackSet.racks[0];
    parts->rackSet.racks[0].processorGetter = [this] { return parts->sources->getSynthHost().getPluginInstance(); };

    for (auto& r : parts->rackSet.racks)
    {
        r.keyRange = &parts->rackSet.keyRangeRecord;
        r.velocityRange = &parts->rackSet.velocityRangeRecord;
    }

    // MIDI work buffers, so that the audio thread does not allocate.
    parts->channelRotation.prepare (64 * 1024);
    parts->echoMerged.ensureSize (64 * 1024);
    parts->echoPrefix.ensureSize (4 * 1024);
    parts->echoConsumed.ensureSize (4 * 1024);

    for (int layer = 1; layer < ProcessorRacks::numLayers; ++layer)
        parts->rackSet.racks[(size_t) layer].processorGetter = [this, layer]
        { return parts->rackSet.rackDocument.layers[(size_t) layer].plugin.get(); };

    // The octave name of middle C for this host.
    autoMiddleC.store (middleCOctaveForHost (wrapperType));

    // The metronome's tones at 44100 Hz and its click samples.
    parts->metronome.sounds.loadMetronomeSounds();

    // Host parameters; a new instance shows the default mappings' names from the start.
    parts->hostParameters->addParametersTo (*this);
    parts->hostParameters->getParameterMapping().clearParameterMappings();

    // The arrangement playback reads and publishes the trigger cues through these.
    auto& playbackLinks = parts->document->getPlaybackLinks();
    playbackLinks.triggerConfiguration = [this] (TriggerConfiguration& configuration)
    { return parts->triggers->getTriggerCues().fillTriggerConfiguration (configuration); };
    playbackLinks.publishTriggerCues = [this]
    {
        const auto prepared = parts->document->cuesForPlayback();
        parts->triggers->getTriggerCues().publishTriggerCues (&prepared);
    };
    playbackLinks.rebindNoteCues = [this] (const PlaybackLinks::NoteCueRebinder& rebind)
    {
        auto changed = false;

        for (auto& cue : parts->triggers->getTriggerCues().getCues())
            if (cue.gNote >= 0)
                changed = rebind (cue.pat, cue.gRoot, cue.gAt, cue.gNote) || changed;

        if (changed)
            parts->triggers->publishTriggerState();
    };

    if (isStandalone (wrapperType))
    {
        static std::once_flag priorityRaised;
        std::call_once (priorityRaised, [] { juce::Process::setPriority (juce::Process::HighPriority); });

        // The process is ours: what hosted plug-ins print goes to a log, not the user's terminal.
        hostedoutput::allowDiversion (getAppDataFolder().getChildFile ("hosted_plugin_output.log"));
    }

    // Output mode for the hosted synth.
    parts->sources->getSynthHost().setOutputModeSources (&parts->scrivetState.settings.midiOutputMode,
                                                         &parts->scrivetState.settings.multiChannelOut);

    // Copies of application settings (reading only).
    auto& settings = getAppSettings();
    parts->scrivetState.settings.bitwigPerNote.store (settings.getBool ("clapNoteExpressions"));
    parts->outputCopies.livePerNoteExpression.store (parts->scrivetState.settings.bitwigPerNote.load()
                                                     && isBitwigHost());
    parts->outputCopies.previewsToMidiOut.store (settings.getInt ("previewsToMidiOut"));
    parts->outputCopies.previewsOnCh16.store (settings.getBool ("previewsOnCh16"));
    parts->livePlayer.liveThruMode.store (juce::jlimit (0, 2, settings.getInt ("liveThruMode")));

    // The arrangement-snapshot timer, the live-through-engine copy.
    parts->outputCopies.mpeAllocForced.store (settings.getBool ("liveThroughEngine"));
    parts->stateSwitchAsync = std::make_unique<StateSwitchAsync> (*this);
    parts->scrivetState.arrangementSource = [this] { return parts->document->arrangementElementForSave(); };
    parts->scrivetState.liveElementSource = [this] (ScrivetLiveElement element) { return writeLiveElement (element); };
    parts->scrivetState.synthStateWriter = [this] (juce::XmlElement& root) { return writeSynthState (root); };
    parts->scrivetState.rackWriter = [this] (juce::XmlElement& root) { writeRackState (root, true); };
    parts->scrivetState.triggerCuesWriter = [this] (juce::XmlElement& root)
    { return parts->triggers->getTriggerCues().writeCuesInto (root, parts->document->getMainSequence()); };
    parts->scrivetState.triggerModRoutesWriter = [this] (juce::XmlElement& root)
    { return parts->triggers->getTriggerCues().writeRoutesInto (root); };

    parts->rackSet.rackIO.isMpeCatalogued = [this] (const juce::PluginDescription& d) { return isCatalogedPlugin (d); };
    parts->rackSet.rackIO.describeInstrumentMidi =
        [this] (rack::LayerInstrumentMidi& midi, const juce::PluginDescription& d, const juce::AudioProcessor* instance)
    {
        const auto note = parts->sources->getPluginCatalog().findSynthMpeNote (d.name, d.fileOrIdentifier);
        const auto profile = midiProfileFor (d.pluginFormatName, note, instance);
        midi.setProfile (profile.takesMpe, profile.channel, profile.bendRange);
    };
    parts->rackSet.rackIO.onShareGroups =
        [this] (const std::array<int, rack::RackDocument::numLayers>& leaders, std::uint32_t changedGroups)
    {
        parts->rackSet.rackRenderer.setLeaders (leaders);

        if (changedGroups != 0)
            parts->rackSet.rackRenderer.markGroupChanged (changedGroups);
    };

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        parts->document->startTimer();
        parts->rackSet.mirrorTimer.startTimer (33);
    }

    // The process-wide list of instances: the others read this one's main notes as ghost notes.
    getInstanceRegistry().registerInstance (
        this, [this] { return parts->document->getMainSequence().getVersion(); },
        [this] { return parts->instanceLinks->getNotesForSharing(); });
    getInstanceRegistry().setTintCallback (this,
                                           [this] (std::uint32_t tint) { parts->scrivetState.setInstanceTint (tint); });
    getInstanceRegistry().addListener (this, [this] (InstanceRegistry::Id gone)
                                       { parts->instanceLinks->instanceRemoved (gone); });

    // "--selftest" in the standalone program: the checks run once the message loop runs, then the process ends.
    const auto arguments =
        isStandalone (wrapperType) ? juce::JUCEApplicationBase::getCommandLineParameterArray() : juce::StringArray();

    if (selftest::wantsSelfTest (arguments, isStandalone (wrapperType)))
        juce::MessageManager::callAsync (ProcessorLifetime::guard (parts->lifetimeHandle, [this, arguments]
                                                                   { selftest::runSelfTest (*this, arguments); }));
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    // First of all: wait for a posted job that is running on a message thread of the plug-in's own, and let
    // none start after this.
    parts->lifetimeHandle->end();

    // The other instances forget this one before anything of it goes.
    getInstanceRegistry().unregisterInstance (this);

    // The arrangement-snapshot timer and the rack's mirror stop.
    parts->document->stopTimerAndAsyncs();
    parts->rackSet.mirrorTimer.stopTimer();

    // MIDI input devices.
    parts->midiIo->getInputs().closeAll();

    // No audio callback runs past this point.
    {
        const juce::ScopedLock sl (getCallbackLock());
        suspendProcessing (true);
    }

    // The voice analysis: its thread plays into the tracker, which emits into the MIDI rings.
    parts->voiceInput->stopAnalysis();

    // Parameter callbacks.
    parts->hostParameters->detachCallbacks();

    // Pending hosted-synth work.
    auto& synthHost = parts->sources->getSynthHost();
    synthHost.unloadPlugin();
    synthHost.waitForAudioCallback (500);
    synthHost.releaseResources();

    parts->stateSwitchAsync.reset();
    parts->midiIo->destroyBridge();

    // The instance's memory, freed once this returns, goes back to the system soon after.
    releaseFreedMemoryLater (loadReleaseDelayMs);
}

//==============================================================================
bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::mono() && in != juce::AudioChannelSet::stereo())
            return false;

    for (int i = 1; i < layouts.outputBuses.size(); ++i)
    {
        const auto& out = layouts.outputBuses.getReference (i);

        if (! out.isDisabled() && out != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

namespace
{
std::atomic<VelmoraAudioProcessor::EditorFactory> editorFactory { nullptr };
} // namespace

EditorSide& VelmoraAudioProcessor::getEditorSide() noexcept { return *parts->editorSide; }

void VelmoraAudioProcessor::setEditorFactory (EditorFactory factory) noexcept { editorFactory.store (factory); }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    if (const auto factory = editorFactory.load())
        return factory (*this);

    return nullptr;
}

} // namespace velmora::processor
