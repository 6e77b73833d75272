/*
 * Applies a read state to the instruments, hosted plugins and built-in synth, and writes those
 * parts back for a save. Each queue method takes a new generation number, copies what it needs
 * from the XML and hands the work to the message thread, with file decoding on loader threads in
 * between. A job whose generation is no longer the latest changes no instrument. Pending counts,
 * bits and flags tell the write methods that the live objects don't yet hold what was read, so
 * they return nothing or write the values as read.
 */
#include "processor/plugin/HostParameters.h"
#include "processor/plugin/InstrumentSettingsSync.h"
#include "processor/plugin/MessageThread.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/VoiceInput.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/NotesXmlText.h"

#include <limits>
#include <unordered_map>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
/** Runs a job now when this is the message thread, else posts it; either way only while the processor lives. */
void runOnMessageThread (const std::shared_ptr<ProcessorLifetime>& lifetime, std::function<void()> job, bool alwaysPost)
{
    // The guard wraps the job before the choice below, so the direct and the posted path are both
    // covered.
    job = ProcessorLifetime::guard (lifetime, std::move (job));

    // A posted job runs after the caller has returned, so it must own what it uses: the jobs here
    // capture shared copies and values, not references into the XML. With alwaysPost the job is
    // posted even from the message thread.
    if (! alwaysPost && isMessageThread())
        job();
    else
        juce::MessageManager::callAsync (std::move (job));
}

/** One step of a read's instruments is done on the message thread: a save may take the engines' settings again
    once every step is.
*/
void settleInstrumentStep (LoadGenerations& generations) { generations.instrumentSettingsPending.fetch_sub (1); }

int intAttribute (const juce::XmlElement& root, const char* name, int fallback)
{
    return root.getIntAttribute (name, fallback);
}
} // namespace

// The files are found and decoded on loader threads (InstrumentFileLoader): the work there touches nothing of the
// processor and only hands back what the message thread then applies, so no lock the host's save or the
// destructor needs is ever held while a file system answers. Until a file is applied, a save writes it as read.
void VelmoraAudioProcessor::queueInstrumentLoads (const juce::XmlElement& root)
{
    using Finish = InstrumentFileLoader::Finish;
    using Load = InstrumentFileLoader::Load;

    // Kit: the element (a shared copy, the block's tree is gone by the time the job runs) or a new kit.
    {
        // fetch_add returns the old value, so the + 1 gives this load its own number. With the
        // counter at 4 this load is 5; a later read or document reset makes it 6, and isCurrent
        // then answers false for load 5.
        const int generation = loadGenerations.kitLoadGeneration.fetch_add (1) + 1;
        const auto isCurrent = [this, generation] { return loadGenerations.kitLoadGeneration.load() == generation; };

        // Counted before the job is queued, so there is no moment when the kit is still to be
        // applied but the count says it is done.
        loadGenerations.instrumentSettingsPending.fetch_add (1);

        if (auto* element = root.getChildByName ("BisKit"))
        {
            auto kit = std::make_shared<const juce::XmlElement> (*element);

            sources->getInstrumentFiles().start (
                [this, isCurrent, kit] (Load& load)
                {
                    // Samples are prepared here on the loader thread. The finish step then hands
                    // the filled cache to the kit player, along with the element it was made from.
                    auto cache = std::make_shared<KitSampleCache> (KitSampleCache::prepare (
                        *kit, {}, [&load] (const juce::String& path) { load.reading (path); }));

                    auto path = kit->getStringAttribute ("kitFile");

                    // Only an absolute path to an existing file is kept as the kit's file;
                    // otherwise the kit still loads from its element, but with an empty path. The
                    // absolute test comes first because juce::File expects a full path.
                    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
                        path.clear();

                    return Finish (
                        [this, isCurrent, kit, cache, path]
                        {
                            // Settled before the generation test, so that a superseded load also
                            // takes back its count. Returning first would leave the count above
                            // zero and writeLiveKit would keep refusing to write.
                            settleInstrumentStep (loadGenerations);

                            if (! isCurrent())
                                return;

                            sources->getKitPlayer().readKitDocument (*kit, {}, *cache);
                            sources->getKitPlayer().setKitFilePath (path);

                            for (const auto& [file, reason] : cache->getUnreadable())
                                sources->getInstrumentFiles().reportUnreadable (file, reason);
                        });
                },
                isCurrent, true);
        }
        else
        {
            // A state without a kit element means a new kit, not "leave the kit alone". On the
            // message thread the reset is done before this call returns.
            runOnMessageThread (
                lifetimeHandle,
                [this, isCurrent]
                {
                    settleInstrumentStep (loadGenerations);

                    if (isCurrent())
                        sources->getKitPlayer().resetToNewKit();
                },
                false);
        }
    }

    // SoundFont: the plain values were set by the read; the font always loads later.
    {
        // The number moves on even if the state has no font attributes: an older font load is then
        // dropped and the player stays as it is.
        const int generation = loadGenerations.soundFontLoadGeneration.fetch_add (1) + 1;
        const auto isCurrent = [this, generation]
        { return loadGenerations.soundFontLoadGeneration.load() == generation; };

        if (root.hasAttribute ("bisSfPreset"))
        {
            const auto storedPath = root.getStringAttribute ("bisSfFile");
            const int preset = intAttribute (root, "bisSfPreset", 0);
            // One count covers the posted job and the loader step it may start. Branches that end
            // in the posted job settle it there; the branch that starts the loader leaves it to
            // the finish step. Each path must settle it exactly once.
            loadGenerations.instrumentSettingsPending.fetch_add (1);

            runOnMessageThread (
                lifetimeHandle,
                [this, isCurrent, storedPath, preset]
                {
                    if (! isCurrent())
                    {
                        settleInstrumentStep (loadGenerations);
                        return;
                    }

                    instrumentsettings::applySoundFontPlaySettings (scrivetState.settings,
                                                                    sources->getSoundFontPlayer());

                    if (storedPath.isEmpty())
                    {
                        sources->getSoundFontPlayer().unload();
                        // Without a font a negative preset is raised to 0: a stored -1 selects 0,
                        // a stored 5 stays 5.
                        sources->getSoundFontPlayer().selectPreset (juce::jmax (0, preset));
                        sources->getSoundFontPlayer().markChanged();
                        settleInstrumentStep (loadGenerations);
                        return;
                    }

                    // The font is already loaded, so only the preset changes and the file is not
                    // read again. The comparison ignores case.
                    if (sources->getSoundFontPlayer().isLoaded()
                        && sources->getSoundFontPlayer().getFilePath().equalsIgnoreCase (storedPath))
                    {
                        sources->getSoundFontPlayer().selectPreset (preset);
                        settleInstrumentStep (loadGenerations);
                        return;
                    }

                    // Taken here on the message thread so that the loader can compare paths
                    // without touching the player. It is empty when no font is loaded.
                    const auto loadedPath = sources->getSoundFontPlayer().isLoaded()
                                                ? sources->getSoundFontPlayer().getFilePath()
                                                : juce::String();

                    sources->getInstrumentFiles().start (
                        [this, isCurrent, storedPath, preset, loadedPath] (Load& load)
                        {
                            const auto path = relocateMovedPath (storedPath);

                            // The stored path may differ from the loaded one only because the file
                            // has moved. If the relocated path is the loaded font's, selecting the
                            // preset is enough and the file need not be decoded.
                            if (loadedPath.isNotEmpty() && loadedPath.equalsIgnoreCase (path))
                                return Finish (
                                    [this, isCurrent, preset]
                                    {
                                        settleInstrumentStep (loadGenerations);

                                        if (isCurrent())
                                            sources->getSoundFontPlayer().selectPreset (preset);
                                    });

                            // A path that is not absolute becomes an empty File, which the finish
                            // step recognises and does not report as unreadable.
                            const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
                            load.reading (path);

                            juce::String error;
                            // The unique_ptr can't be copied, so a shared holder carries it into
                            // the finish closure, which captures by copy. The font is moved out of
                            // the holder when the player adopts it.
                            auto font = std::make_shared<std::unique_ptr<Sf2Synth>> (
                                SoundFontPlayer::readFontFile (file, error));

                            return Finish (
                                [this, isCurrent, storedPath, preset, file, font, error]
                                {
                                    settleInstrumentStep (loadGenerations);

                                    if (! isCurrent())
                                        return;

                                    if (sources->getSoundFontPlayer().adoptFont (file, std::move (*font)))
                                    {
                                        sources->getSoundFontPlayer().selectPreset (preset);
                                        return;
                                    }

                                    // The font is missing or unreadable: the player stays empty but keeps the path,
                                    // so the next save still names it.
                                    sources->getSoundFontPlayer().unload();
                                    sources->getSoundFontPlayer().setFilePath (storedPath);

                                    // Only a file that was found but could not be read is
                                    // reported; a missing file or an unusable path passes quietly.
                                    if (file != juce::File() && error != "file not found")
                                        sources->getInstrumentFiles().reportUnreadable (file.getFullPathName(), error);
                                });
                        },
                        isCurrent, false);
                },
                true);
        }
    }

    // Sampler: the play settings were set by the read; the sample file loads later.
    {
        const int generation = loadGenerations.samplerLoadGeneration.fetch_add (1) + 1;
        // The same test guards both sampler steps below, the engine settings and the sample, so a
        // newer read drops them together.
        const auto isCurrent = [this, generation]
        { return loadGenerations.samplerLoadGeneration.load() == generation; };
        const auto storedPath = root.getStringAttribute ("bisSmpFile");

        struct SampleSettings
        {
            int root, loopMode, loopStart, loopEnd, start, end, crossfade;
        };

        // The fallbacks double as "not set" marks for the finish step: a range of 0 to 0 is not
        // applied, nor is a crossfade of -1. The values are read now because the XML may be gone
        // when the sample is ready.
        const SampleSettings settings {
            intAttribute (root, "bisSmpRoot", 60),     intAttribute (root, "bisSmpLoopMode", 0),
            intAttribute (root, "bisSmpLoopStart", 0), intAttribute (root, "bisSmpLoopEnd", 0),
            intAttribute (root, "bisSmpStart", 0),     intAttribute (root, "bisSmpEnd", 0),
            intAttribute (root, "bisSmpXfade", -1)
        };

        // The engine settings (level, tuning, envelope, filter) apply with or without a sample.
        if (root.hasAttribute ("bisSmpLevel"))
        {
            // This step has its own count, apart from the sample's below. A state with this
            // attribute therefore adds two sampler steps, which may finish at different times.
            loadGenerations.instrumentSettingsPending.fetch_add (1);

            runOnMessageThread (
                lifetimeHandle,
                [this, isCurrent]
                {
                    settleInstrumentStep (loadGenerations);

                    if (isCurrent())
                        instrumentsettings::applySamplerEngineSettings (scrivetState.settings, sources->getSampler());
                },
                false);
        }

        // No sample, or one that can't be read: the sampler is emptied and saves no file.
        const auto empty = [this]
        {
            sources->getSampler().unloadSample();
            scrivetState.settings.setText (&InstanceSettings::bisSmpFile, {});
        };

        // One count for the sample step, whichever branch follows: the empty path settles it in
        // its job, the file path in its finish step.
        loadGenerations.instrumentSettingsPending.fetch_add (1);

        if (storedPath.isEmpty())
        {
            runOnMessageThread (
                lifetimeHandle,
                [this, isCurrent, empty]
                {
                    settleInstrumentStep (loadGenerations);

                    if (isCurrent())
                        empty();
                },
                false);
        }
        else
        {
            // Read before the loader starts and captured by value, because the decoding must not
            // reach into the sampler.
            const bool clean = sources->getSampler().getSettings().getInterpolation() == 2;

            sources->getInstrumentFiles().start (
                [this, isCurrent, empty, storedPath, settings, clean] (Load& load)
                {
                    const auto path = relocateMovedPath (storedPath);
                    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
                    load.reading (path);

                    juce::String error;
                    auto sample = std::make_shared<std::unique_ptr<SampleData>> (
                        BuiltInSampler::decodeForSampler (file, clean, error));

                    return Finish (
                        [this, isCurrent, empty, settings, file, sample, error]
                        {
                            settleInstrumentStep (loadGenerations);

                            if (! isCurrent())
                                return;

                            // A null sample means the decoding gave nothing. The sampler is
                            // emptied, so the previous document's sample does not stay behind, and
                            // the error is reported unless the file was simply not there.
                            if (*sample == nullptr)
                            {
                                empty();

                                if (file != juce::File() && error != "file not found")
                                    sources->getInstrumentFiles().reportUnreadable (file.getFullPathName(), error);

                                return;
                            }

                            sources->getSampler().adoptSample (file, std::move (*sample));
                            sources->getSampler().setRootNote (settings.root);
                            sources->getSampler().setLoopMode (settings.loopMode);

                            // Only a range with a positive length is applied. Start 100 and end
                            // 500 sets the loop; missing attributes give 0 and 0, and 0 < 0 fails,
                            // so the call is skipped. The play range below follows the same rule.
                            if (settings.loopStart < settings.loopEnd)
                                sources->getSampler().setLoopRange (settings.loopStart, settings.loopEnd);

                            if (settings.start < settings.end)
                                sources->getSampler().setPlayRange (settings.start, settings.end);

                            // Zero is a real setting and is applied; only a negative value, such
                            // as the fallback -1, skips the call.
                            if (settings.crossfade >= 0)
                                sources->getSampler().setLoopCrossfade (settings.crossfade);
                        });
                },
                isCurrent, true);
        }
    }
}

//==============================================================================
void VelmoraAudioProcessor::queueHostedRestores (const juce::XmlElement& root)
{
    using Live = ScrivetState::LiveElement;
    const int generation = loadGenerations.hostedRestoreGeneration.fetch_add (1) + 1;
    // Gives each element its own bit in the pending mask: an enumerator with value 3 gives 1 << 3
    // = 8. writeLiveElement builds its test the same way, so the two must stay in step.
    const auto bit = [] (Live element) { return 1u << (unsigned) element; };

    std::shared_ptr<const juce::XmlElement> hosted, chain, generator;

    if (auto* e = root.getChildByName ("HostedPlugin"))
    {
        hosted = std::make_shared<const juce::XmlElement> (*e);

        // A state that saved the main layer keeps its copies: the synth's load does not check them again.
        if (const auto* rack = root.getChildByName ("Loomwork"))
            for (const auto* layer : rack->getChildWithTagNameIterator ("Layer"))
                if (layer->getIntAttribute ("i", -1) == 0)
                    rackSet.skipNextCopyCheck.store (true);
    }

    if (auto* e = root.getChildByName ("FxChain"))
        chain = std::make_shared<const juce::XmlElement> (*e);

    if (auto* e = root.getChildByName ("MidiGenerator"))
        generator = std::make_shared<const juce::XmlElement> (*e);

    // A state without an element leaves that owner alone; until a restore starts, a save writes what was read.
    const auto pending = (hosted != nullptr ? bit (Live::hostedPlugin) : 0u)
                         | (chain != nullptr ? bit (Live::fxChain) : 0u)
                         | (generator != nullptr ? bit (Live::midiGenerator) : 0u);
    // Stored, not merged with the old mask: the earlier job is dropped by its generation, so bits
    // left from it would never be cleared.
    loadGenerations.hostedRestoresPending.store (pending);

    // Nothing to restore, yet the new generation and the zero mask above have already cancelled an
    // earlier restore that was still waiting.
    if (pending == 0)
        return;

    runOnMessageThread (
        lifetimeHandle,
        [this, generation, hosted, chain, generator]
        {
            // The mask now belongs to the newer read, so a superseded job must leave it untouched.
            if (loadGenerations.hostedRestoreGeneration.load() != generation)
                return;

            auto& formats = sources->getSynthHost().getFormatManager();

            if (generator != nullptr)
                sources->getMidiGenerator().restoreState (*generator, formats, {});

            // The chain gets a guarded callback because it may call back after this job has ended,
            // when the processor could be gone.
            if (chain != nullptr)
                sources->getFxChain().restoreState (
                    *chain, formats, ProcessorLifetime::guard (lifetimeHandle, [this] { updateLatency(); }));

            if (hosted != nullptr)
                sources->getSynthHost().restoreState (*hosted);

            // Cleared after the restore calls, so writeLiveElement does not ask these owners for
            // their state before they have been handed the new one.
            loadGenerations.hostedRestoresPending.store (0);
            updateLatency();
        },
        false);
}

// Asks the element's owner for its current state, or returns null while a hosted restore is
// waiting for it. Only the hosted plugin, effect chain and MIDI generator get pending bits; the
// kit makes its own test in writeLiveKit.
std::unique_ptr<juce::XmlElement> VelmoraAudioProcessor::writeLiveElement (ScrivetState::LiveElement element)
{
    using Live = ScrivetState::LiveElement;

    if ((loadGenerations.hostedRestoresPending.load() & (1u << (unsigned) element)) != 0)
        return {};

    switch (element)
    {
        case Live::hostedPlugin:
            return sources->getSynthHost().saveState();
        case Live::fxChain:
            return sources->getFxChain().writeState();
        case Live::midiGenerator:
            return sources->getMidiGenerator().writeState();
        case Live::voiceRoutes:
            return voiceInput->writeRoutes();
        case Live::paramMappings:
            return hostParameters->getParameterMapping().writeParamMappings();
        case Live::synthMacros:
            return hostParameters->getParameterMapping().writeSynthMacros();
        case Live::kit:
            return writeLiveKit();
    }

    // The switch has no default, so a compiler can warn when a new enumerator lacks a case.
    return {};
}

// The kit as its panel left it, read on the message thread only; a save elsewhere, or while a read's instruments
// are still being applied, writes the element of the last read (if any).
std::unique_ptr<juce::XmlElement> VelmoraAudioProcessor::writeLiveKit()
{
    const auto& kit = sources->getKitPlayer();

    // The thread is tested first, so a save on another thread stops here before it reads the kit's
    // content.
    if (! isMessageThread() || loadGenerations.instrumentSettingsPending.load() != 0
        || sources->getInstrumentFiles().countRunning() > 0)
        return {};

    auto element = kit.writeKitDocument ({});

    if (element == nullptr)
        return {};

    // queueInstrumentLoads looks for the kit under this tag. Under another name the next read
    // would find no kit and reset to a new one.
    element->setTagName ("BisKit");

    // A kit without a file gets no attribute, which reads back as an empty path.
    if (const auto path = kit.getKitFilePath(); path.isNotEmpty())
        element->setAttribute ("kitFile", path);

    return element;
}

void VelmoraAudioProcessor::updateLatency() { latency.update(); }

bool VelmoraAudioProcessor::reportLatency() { return latency.report(); }

int VelmoraAudioProcessor::instrumentLatencySamples() const
{
    // The hosted synth's own latency counts while its sound is heard.
    const auto* hosted =
        sources->getSynthHost().isPluginReady() ? sources->getSynthHost().getPluginInstance() : nullptr;
    // With a ready plugin reporting 512 samples the result is 512 while internal audio is on and 0
    // while it is off. A negative report also counts as 0.
    return hosted != nullptr && scrivetState.settings.internalAudioEnabled.load()
               ? juce::jmax (0, hosted->getLatencySamples())
               : 0;
}

//==============================================================================
void VelmoraAudioProcessor::queueSynthStateRead (const juce::XmlElement& root)
{
    const int generation = loadGenerations.synthStateGeneration.fetch_add (1) + 1;

    // The synth reads its root attributes (the "bis" keys) and its two elements: a copy of those, not of the whole
    // document, made in one pass (a state may carry many thousands of attributes).
    auto copy = std::make_unique<juce::XmlElement> (root.getTagName());
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::unordered_map<juce::String, size_t> seen; // a repeated name keeps its first place and its last value
    notesxml::forEachAttribute (root,
                                [&] (const juce::String& name, const juce::String& value)
                                {
                                    // Attributes of other owners are left out, so writeSynthState
                                    // can't write them back as synth settings.
                                    if (! name.startsWith ("bis"))
                                        return;

                                    // The map holds each name's index in the list. For bisA=1,
                                    // bisB=2, bisA=3 the third insertion fails and points to index
                                    // 0, giving bisA=3, bisB=2.
                                    if (const auto [it, added] = seen.emplace (name, attributes.size()); added)
                                        attributes.emplace_back (name, value);
                                    else
                                        attributes[it->second].second = value;
                                });

    std::vector<std::unique_ptr<juce::XmlElement>> children;

    for (const auto* tag : { "BisModRoutes", "BisFx" })
        if (const auto* child = root.getChildByName (tag))
            children.push_back (std::make_unique<juce::XmlElement> (*child));

    notesxml::appendLinearly (copy, attributes, std::move (children));
    std::shared_ptr<juce::XmlElement> settings (std::move (copy));

    // The job below shares this copy. If this is already the message thread, the job runs within
    // this call, and both the copy and the flag are cleared again before it returns.
    loadGenerations.pendingSynthSettings = settings;
    loadGenerations.synthStatePending.store (true);

    runOnMessageThread (
        lifetimeHandle,
        [this, generation, settings]
        {
            // A newer read has put its own settings in place; clearing them here would lose what a
            // save still has to write.
            if (loadGenerations.synthStateGeneration.load() != generation)
                return;

            sources->getBuiltInSynth().readState (*settings);
            loadGenerations.pendingSynthSettings.reset();
            loadGenerations.synthStatePending.store (false);
        },
        false);
}

// Returns true if the live synth wrote its state into the root, false if a read is still waiting.
// In that case only attributes are written here and the elements are left to the caller.
bool VelmoraAudioProcessor::writeSynthState (juce::XmlElement& root)
{
    if (loadGenerations.synthStatePending.load())
    {
        // The settings as read, in the places the synth writes them, so that the text is the same as after the
        // read; the state's writer adds the synth's elements as read.
        if (const auto pending = loadGenerations.pendingSynthSettings)
        {
            // A scratch element: the synth writes its present state into it only to give the
            // attribute names and their order, and the values are thrown away. If it writes bisA
            // and bisB while the read state has bisB=2 and bisC=3, the root gets just bisB=2.
            juce::XmlElement order (root.getTagName());
            sources->getBuiltInSynth().writeState (order);

            for (int i = 0; i < order.getNumAttributes(); ++i)
                if (const auto& name = order.getAttributeName (i); pending->hasAttribute (name))
                    root.setAttribute (name, pending->getStringAttribute (name));
        }

        return false;
    }

    sources->getBuiltInSynth().writeState (root);
    return true;
}

} // namespace velmora::processor
