#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/shell/ProcessorRackSave.h"

#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/PluginRestorePaths.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/rack/layers/LayerInputMasks.h"
#include "processor/rack/layers/RackGraphStates.h"

#include <optional>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
thread_local const juce::XmlElement* rackWrittenBySave = nullptr;
} // namespace

bool RackSaveScope::offTheMessageThread() noexcept
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr
           && ! juce::MessageManager::existsAndIsLockedByCurrentThread();
}

bool RackSaveScope::rackHoldsPlugins (VelmoraAudioProcessor& processor)
{
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    const auto& doc = processor.getRacks().getRackDocument();

    for (const auto& layer : doc.layers)
        if (layer.inUse || ! layer.effects.empty())
            return true;

    for (const auto& chain : doc.busEffects)
        if (! chain.empty())
            return true;

    for (const auto& [path, effect] : processor.getRacks().routingCompiler.getModuleEffects())
        if (effect.plugin != nullptr)
            return true;

    return false;
}

RackSaveScope::RackSaveScope (VelmoraAudioProcessor& processor)
{
    if (! offTheMessageThread() || rackWrittenBySave != nullptr)
        return;

    {
        // Checked and written under one hold of the rack lock: no plug-in arrives in between.
        const juce::ScopedLock sl (processor.getRacks().getRackLock());

        if (! rackHoldsPlugins (processor))
        {
            written = std::make_unique<juce::XmlElement> ("Velmora");
            processor.writeRackState (*written, true);
            rackWrittenBySave = written.get();
        }
    }

    if (written == nullptr || sourcesAskMessageLock (processor))
        messageLock.emplace();
    else
        refusal.emplace(); // a source's plug-in that arrives while the save runs keeps the state it had
}

bool RackSaveScope::sourcesAskMessageLock (VelmoraAudioProcessor& processor)
{
    // The synth host saves under its graph's lock, the effect chain and the generator under their slots' locks, and
    // the message thread takes each of those as a load ends.
    auto& sources = processor.getSoundSources();
    const auto asks = [] (const juce::AudioProcessor* instance)
    { return instance != nullptr && pluginguard::takesMessageLock (*instance); };

    if (asks (sources.getSynthHost().getPluginInstance()) || asks (sources.getMidiGenerator().getPluginInstance()))
        return true;

    for (int i = 0; i < FxChain::numSlots; ++i)
        if (asks (sources.getFxChain().getSlot (i).instance.get()))
            return true;

    return false;
}

RackSaveScope::~RackSaveScope()
{
    if (written != nullptr && rackWrittenBySave == written.get())
        rackWrittenBySave = nullptr;
}

const juce::XmlElement* RackSaveScope::rackWrittenEarly() noexcept { return rackWrittenBySave; }

void VelmoraAudioProcessor::writeRackState (juce::XmlElement& parent, bool withPluginStates)
{
    // Inside a host thread's save that found no plug-ins: what it wrote then.
    if (const auto* early = RackSaveScope::rackWrittenEarly(); early != nullptr && withPluginStates)
    {
        for (const auto* child : early->getChildIterator())
            parent.addChildElement (new juce::XmlElement (*child));

        return;
    }

    // Plug-ins may take the message manager's lock to give their states, and the message thread takes the rack
    // lock when an effect finishes loading: a save from another thread with plug-ins in the rack takes the
    // message lock first (a host's save has taken it already, before the lifetime guard).
    std::optional<juce::MessageManagerLock> messageLock;

    if (withPluginStates && RackSaveScope::offTheMessageThread() && RackSaveScope::rackHoldsPlugins (*this))
        messageLock.emplace();

    std::optional<juce::ScopedLock> sl (std::in_place, parts->rackSet.rackLock);
    const auto inFlight = parts->rackSet.restoreInFlight;

    // The element waiting for its restore is never changed: it is copied without the lock. So is the running rack
    // by the message thread's write without plug-in states (RackElementIO::writeRackState).
    if (inFlight != nullptr || (! withPluginStates && juce::MessageManager::existsAndIsCurrentThread()))
        sl.reset();

    // A state was read but its restore has not run: the save gives back what was read, not the old rack.
    if (inFlight != nullptr)
    {
        if (inFlight->hasTagName ("Loomwork"))
            parent.addChildElement (new juce::XmlElement (*inFlight));

        return;
    }

    parts->rackSet.rackIO.writeRackState (parent, withPluginStates);
}

void VelmoraAudioProcessor::loadRackState (const juce::XmlElement& stateRoot)
{
    std::shared_ptr<const juce::XmlElement> element = rack::RackElementIO::rackElementOf (&stateRoot);

    {
        const juce::ScopedLock sl (parts->rackSet.rackLock);
        parts->rackSet.restoreInFlight = element;
        parts->rackSet.restoreAnswers.reset();
        parts->rackSet.restoreLookupStarted = false;
    }

    // Always posted, also from the message thread, so that a restore never runs inside the host's call. When the
    // editor needed the rack first, the posted step finds it restored and does nothing.
    juce::MessageManager::callAsync (
        ProcessorLifetime::guard (parts->lifetimeHandle, [this, element] { applyPendingRackRestore (element.get()); }));
}

void VelmoraAudioProcessor::applyPendingRackRestore (const juce::XmlElement* expected)
{
    std::shared_ptr<const juce::XmlElement> element;
    std::shared_ptr<const pathquery::Answers> answers;
    bool lookupStarted = false;

    {
        const juce::ScopedLock sl (parts->rackSet.rackLock);
        element = parts->rackSet.restoreInFlight;
        answers = parts->rackSet.restoreAnswers;
        lookupStarted = parts->rackSet.restoreLookupStarted;
    }

    // Nothing waits, it was restored already, or a newer read waits for its own step.
    if (element == nullptr || (expected != nullptr && element.get() != expected))
        return;

    // The layers' plug-in files, and the files their built-in instruments' states name, may lie on a mount that
    // never answers: a loader thread asks about them first, and the restore reads its answers (until then a save
    // writes the element as read). The editor, which needs the rack at once, waits for the answers as a state read
    // waits for its files: not for a mount that holds them.
    if (answers == nullptr)
    {
        pluginrestore::Questions questions;
        questions.slotReferences = pluginrestore::pluginFilesIn (*element);
        questions.builtInStates = pluginrestore::builtInStatesIn (*element);

        if (! questions.isEmpty())
        {
            const bool forTheEditor = expected == nullptr;

            if (! lookupStarted)
            {
                {
                    const juce::ScopedLock sl (parts->rackSet.rackLock);

                    if (parts->rackSet.restoreInFlight == element)
                        parts->rackSet.restoreLookupStarted = true;
                }

                questions.trustFolders = pluginrestore::trustFolders (parts->sources->getSynthHost().getScanFolders);
                questions.catalogueFiles = parts->sources->getPluginCatalog().getFileEntries();
                const auto isCurrent = [this, element]
                {
                    const juce::ScopedLock sl (parts->rackSet.rackLock);
                    return parts->rackSet.restoreInFlight == element;
                };

                parts->sources->getInstrumentFiles().start (
                    [this, element, isCurrent, questions = std::move (questions)] (
                        InstrumentFileLoader::Load& load) -> InstrumentFileLoader::Finish
                    {
                        auto found = std::make_shared<pathquery::Answers>();
                        load.reading (questions.firstAsked());
                        load.findingFile (true);
                        {
                            const pathquery::RecordScope record (*found);
                            questions.ask();
                        }
                        load.findingFile (false);

                        return [this, element, isCurrent, found]
                        {
                            if (! isCurrent())
                                return;

                            {
                                const juce::ScopedLock sl (parts->rackSet.rackLock);
                                parts->rackSet.restoreAnswers = found;
                            }

                            applyPendingRackRestore (element.get());
                        };
                    },
                    isCurrent, forTheEditor, false);
            }

            if (forTheEditor)
                parts->sources->getInstrumentFiles().finishStateReadLoads();

            return;
        }
    }

    {
        std::optional<pathquery::ReplayScope> replay;

        if (answers != nullptr)
            replay.emplace (*answers);

        const rack::RackEditHistory::RebuildScope loading (parts->rackSet.editHistory);
        applyRackStateElement (*element);
    }

    {
        const juce::ScopedLock sl (parts->rackSet.rackLock);

        if (parts->rackSet.restoreInFlight == element)
        {
            parts->rackSet.restoreInFlight.reset();
            parts->rackSet.restoreAnswers.reset();
        }
    }

    // A restored rack starts a new history.
    parts->rackSet.resetRackGraph();
}

void VelmoraAudioProcessor::applyRackStateElement (const juce::XmlElement& element)
{
    parts->rackSet.rackIO.applyRackStateElement (element);
    parts->rackSet.rackEffects.createMissingInstances();
    parts->rackSet.buildRackRouting();

    // Layers render on the workers while multi-core rendering is on; the pool starts once.
    parts->rackSet.afterLayerEdit();
}

bool VelmoraAudioProcessor::isCatalogedPlugin (const juce::PluginDescription& description)
{
    const auto wanted = rack::reducedName (description.name);

    if (wanted.isEmpty())
        return false;

    for (const auto& entry : collectEntriesById (parts->sources->getPluginCatalog(), PluginListEntry::mpeCompatible))
        if (rack::reducedName (entry.name) == wanted)
            return true;

    return false;
}

} // namespace velmora::processor
