/*
 * Applies the parts of a read state that may need slow file access: the kit, SoundFont and sample,
 * the document's own file, the hosted plug-ins and the built-in synth's settings. Each queue
 * function copies what it needs from the XML and takes a generation number; a loader thread does
 * the file work and returns a closure that changes the processor only if that generation still
 * stands. Counters, bits and a flag mark what is not yet applied. The write functions test them,
 * so that a save does not take live values from an engine that still holds the previous document.
 */
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstrumentSettingsSync.h"
#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/voice/VoiceInput.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/text/NotesXmlText.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/PluginRestorePaths.h"

#include <limits>
#include <unordered_map>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"
#include "processor/plugin/shell/ProcessorSharedState.h"

namespace velmora::processor
{

namespace
{
/** Runs a job now when this is the message thread, else posts it; either way only while the processor lives. */
void runOnMessageThread (const std::shared_ptr<ProcessorLifetime>& lifetime, std::function<void()> job, bool alwaysPost)
{
    job = ProcessorLifetime::guard (lifetime, std::move (job));

    // With alwaysPost the job waits in the message queue even for a caller already on the message
    // thread, so it runs after the current call has returned. Without it such a caller finds the
    // job done when this function returns.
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
        // fetch_add returns the old value, so adding 1 gives this read its own number: a counter
        // at 4 becomes 5 and generation is 5. A later read or a document reset moves the counter
        // to 6, and isCurrent then answers false for this load.
        const int generation = parts->loadGenerations.kitLoadGeneration.fetch_add (1) + 1;
        const auto isCurrent = [this, generation]
        { return parts->loadGenerations.kitLoadGeneration.load() == generation; };

        // Raised before the job is handed over, so a save cannot see a zero count while the kit is
        // still on its way. The one matching settleInstrumentStep sits in the closure that applies
        // the kit.
        parts->loadGenerations.instrumentSettingsPending.fetch_add (1);

        if (auto* element = root.getChildByName ("BisKit"))
        {
            auto kit = std::make_shared<const juce::XmlElement> (*element);

            parts->sources->getInstrumentFiles().start (
                [this, isCurrent, kit] (Load& load)
                {
                    // The samples are prepared here on the loader thread, and the finish closure
                    // shares the cache, so the message thread can read the kit document with the
                    // file work already done.
                    auto cache = std::make_shared<KitSampleCache> (KitSampleCache::prepare (
                        *kit, {}, [&load] (const juce::String& path) { load.reading (path); },
                        [&load] (bool finding) { load.findingFile (finding); }));

                    auto path = kit->getStringAttribute ("kitFile");
                    load.findingFile (true);

                    // Only an empty path, a relative one or a file known to be absent clears the
                    // kit's path. When the mount gives no answer the path is kept, so the kit
                    // still names its file in the next save.
                    if (path.isEmpty() || ! juce::File::isAbsolutePath (path)
                        || pathquery::reach (juce::File (path), pathquery::Kind::isFile) == pathquery::Reach::absent)
                        path.clear();

                    load.findingFile (false);

                    return Finish (
                        [this, isCurrent, kit, cache, path]
                        {
                            // Settled before the generation test, because a superseded load also
                            // has to give back its step. Otherwise the count would stay above zero
                            // and writeLiveKit would go on returning nothing.
                            settleInstrumentStep (parts->loadGenerations);

                            if (! isCurrent())
                                return;

                            parts->sources->getKitPlayer().readKitDocument (*kit, {}, *cache);
                            parts->sources->getKitPlayer().setKitFilePath (path);

                            // Samples that could not be read do not stop the kit from loading;
                            // each is reported with its reason after the kit is in place.
                            for (const auto& [file, reason] : cache->getUnreadable())
                                parts->sources->getInstrumentFiles().reportUnreadable (file, reason);
                        });
                },
                isCurrent, true);
        }
        else
        {
            // A state without the element means a new kit, not the kit of the previous document.
            // No file is involved, so on the message thread this is done before the function goes
            // on.
            runOnMessageThread (
                parts->lifetimeHandle,
                [this, isCurrent]
                {
                    settleInstrumentStep (parts->loadGenerations);

                    if (isCurrent())
                        parts->sources->getKitPlayer().resetToNewKit();
                },
                false);
        }
    }

    // SoundFont: the plain values were set by the read; the font always loads later.
    {
        // Raised whether or not the state names a SoundFont preset, so a font still loading for an
        // earlier state is dropped in both cases.
        const int generation = parts->loadGenerations.soundFontLoadGeneration.fetch_add (1) + 1;
        const auto isCurrent = [this, generation]
        { return parts->loadGenerations.soundFontLoadGeneration.load() == generation; };

        if (root.hasAttribute ("bisSfPreset"))
        {
            const auto storedPath = root.getStringAttribute ("bisSfFile");
            const int preset = intAttribute (root, "bisSfPreset", 0);
            parts->loadGenerations.instrumentSettingsPending.fetch_add (1);

            // Posted in every case, so the player is first touched after the read has returned.
            // The values are captured by copy because root may be gone by then.
            runOnMessageThread (
                parts->lifetimeHandle,
                [this, isCurrent, storedPath, preset]
                {
                    if (! isCurrent())
                    {
                        // The branches that end here on the message thread settle the step
                        // themselves. The one that starts a loader leaves it open, and the
                        // loader's finish closure settles it.
                        settleInstrumentStep (parts->loadGenerations);
                        return;
                    }

                    instrumentsettings::applySoundFontPlaySettings (parts->scrivetState.settings,
                                                                    parts->sources->getSoundFontPlayer());

                    if (storedPath.isEmpty())
                    {
                        parts->sources->getSoundFontPlayer().unload();
                        // With no font to check against, a negative preset is raised to zero: a
                        // stored -1 selects 0, a stored 5 stays 5.
                        parts->sources->getSoundFontPlayer().selectPreset (juce::jmax (0, preset));
                        parts->sources->getSoundFontPlayer().markChanged();
                        settleInstrumentStep (parts->loadGenerations);
                        return;
                    }

                    // The same font is already in the player, so only the preset changes and the
                    // file is not read again. The comparison ignores case, so two spellings of one
                    // path that differ in case count as the same.
                    if (parts->sources->getSoundFontPlayer().isLoaded()
                        && parts->sources->getSoundFontPlayer().getFilePath().equalsIgnoreCase (storedPath))
                    {
                        parts->sources->getSoundFontPlayer().selectPreset (preset);
                        settleInstrumentStep (parts->loadGenerations);
                        return;
                    }

                    // Taken here on the message thread, so the loader can compare paths without
                    // touching the player.
                    const auto loadedPath = parts->sources->getSoundFontPlayer().isLoaded()
                                                ? parts->sources->getSoundFontPlayer().getFilePath()
                                                : juce::String();

                    parts->sources->getInstrumentFiles().start (
                        [this, isCurrent, storedPath, preset, loadedPath] (Load& load)
                        {
                            load.findingFile (true);
                            const auto path = relocateMovedPath (storedPath);
                            load.findingFile (false);

                            // Second comparison, now with the relocated path: a document that
                            // stores the old folder may lead to the very font that is loaded from
                            // the new one. Decoding is skipped and only the preset is selected.
                            if (loadedPath.isNotEmpty() && loadedPath.equalsIgnoreCase (path))
                                return Finish (
                                    [this, isCurrent, preset]
                                    {
                                        settleInstrumentStep (parts->loadGenerations);

                                        if (isCurrent())
                                            parts->sources->getSoundFontPlayer().selectPreset (preset);
                                    });

                            // A relative path becomes an empty File, since juce::File expects
                            // absolute paths. The finish closure recognises that empty File and
                            // reports nothing for it.
                            const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
                            load.reading (path);

                            juce::String error;
                            // The outer shared_ptr keeps the closure copyable although the font
                            // itself has a single owner; the finish closure then moves the font
                            // out of it into the player.
                            auto font = std::make_shared<std::unique_ptr<Sf2Synth>> (
                                SoundFontPlayer::readFontFile (file, error));

                            return Finish (
                                [this, isCurrent, storedPath, preset, file, font, error]
                                {
                                    settleInstrumentStep (parts->loadGenerations);

                                    if (! isCurrent())
                                        return;

                                    // The preset is selected after the font has been adopted, so
                                    // it applies to the new font. When adoptFont refuses, control
                                    // falls through to the empty player below.
                                    if (parts->sources->getSoundFontPlayer().adoptFont (file, std::move (*font)))
                                    {
                                        parts->sources->getSoundFontPlayer().selectPreset (preset);
                                        return;
                                    }

                                    // The font is missing or unreadable: the player stays empty but keeps the path
                                    // and the preset, so the next save still names them.
                                    parts->sources->getSoundFontPlayer().unload();
                                    parts->sources->getSoundFontPlayer().setFilePath (storedPath);
                                    parts->sources->getSoundFontPlayer().selectPreset (preset);

                                    // A font that is simply not there is passed over in silence.
                                    // Only a file that was looked for and failed for another
                                    // reason is reported as unreadable.
                                    if (file != juce::File() && error != "file not found")
                                        parts->sources->getInstrumentFiles().reportUnreadable (file.getFullPathName(),
                                                                                               error);
                                });
                        },
                        isCurrent, false);
                },
                true);
        }
    }

    // Sampler: the play settings were set by the read; the sample file loads later.
    {
        // Covers the engine settings and the sample file below alike: both test this one
        // generation, so a later read or a reset drops them together.
        const int generation = parts->loadGenerations.samplerLoadGeneration.fetch_add (1) + 1;
        const auto isCurrent = [this, generation]
        { return parts->loadGenerations.samplerLoadGeneration.load() == generation; };
        const auto storedPath = root.getStringAttribute ("bisSmpFile");

        // Plain numbers copied out of the root attributes, because the XML may be gone when the
        // loader finishes.
        struct SampleSettings
        {
            int root, loopMode, loopStart, loopEnd, start, end, crossfade;
        };

        // The fallbacks stand for a missing attribute. Loop and play ranges of 0 to 0 are empty
        // and so are not applied later, and a crossfade of -1 leaves the sampler's crossfade as it
        // is.
        const SampleSettings settings {
            intAttribute (root, "bisSmpRoot", 60),     intAttribute (root, "bisSmpLoopMode", 0),
            intAttribute (root, "bisSmpLoopStart", 0), intAttribute (root, "bisSmpLoopEnd", 0),
            intAttribute (root, "bisSmpStart", 0),     intAttribute (root, "bisSmpEnd", 0),
            intAttribute (root, "bisSmpXfade", -1)
        };

        // The engine settings (level, tuning, envelope, filter) apply with or without a sample.
        if (root.hasAttribute ("bisSmpLevel"))
        {
            // A step of its own, apart from the sample's. A state with a kit, a SoundFont preset,
            // a sampler level and a sample therefore raises the count four times, and it must be
            // settled four times before it is back where it was.
            parts->loadGenerations.instrumentSettingsPending.fetch_add (1);

            runOnMessageThread (
                parts->lifetimeHandle,
                [this, isCurrent]
                {
                    settleInstrumentStep (parts->loadGenerations);

                    if (isCurrent())
                        instrumentsettings::applySamplerEngineSettings (parts->scrivetState.settings,
                                                                        parts->sources->getSampler());
                },
                false);
        }

        // No sample, or one that can't be read: the sampler is emptied and saves no file.
        const auto empty = [this]
        {
            parts->sources->getSampler().unloadSample();
            parts->scrivetState.settings.setText (&InstanceSettings::bisSmpFile, {});
        };

        // Raised for both branches below, with and without a stored path; each has one closure
        // that settles it.
        parts->loadGenerations.instrumentSettingsPending.fetch_add (1);

        if (storedPath.isEmpty())
        {
            runOnMessageThread (
                parts->lifetimeHandle,
                [this, isCurrent, empty]
                {
                    settleInstrumentStep (parts->loadGenerations);

                    if (isCurrent())
                        empty();
                },
                false);
        }
        else
        {
            // Read now, because the loader thread must not ask the sampler for its settings. The
            // decode uses this value even if the interpolation is changed while the file loads.
            const bool clean = parts->sources->getSampler().getSettings().getInterpolation() == 2;

            parts->sources->getInstrumentFiles().start (
                [this, isCurrent, empty, storedPath, settings, clean] (Load& load)
                {
                    load.findingFile (true);
                    const auto path = relocateMovedPath (storedPath);
                    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
                    // Asked separately from the decode, because a null sample alone does not tell
                    // a missing file from a mount that gave no answer. The finish closure treats
                    // the two differently.
                    const bool unknown =
                        file != juce::File()
                        && pathquery::reach (file, pathquery::Kind::isFile) == pathquery::Reach::unknown;
                    load.findingFile (false);
                    load.reading (path);

                    juce::String error;
                    auto sample = std::make_shared<std::unique_ptr<SampleData>> (
                        BuiltInSampler::decodeForSampler (file, clean, error));

                    return Finish (
                        [this, isCurrent, empty, settings, file, sample, error, unknown]
                        {
                            settleInstrumentStep (parts->loadGenerations);

                            if (! isCurrent())
                                return;

                            // Tested before the plain null case, which would empty the sampler and
                            // clear the stored path.
                            if (*sample == nullptr && unknown)
                            {
                                // Its mount could not tell: the sample stays named, so the next save keeps it.
                                parts->sources->getSampler().nameUnreadSample (file);
                                parts->scrivetState.settings.setText (&InstanceSettings::bisSmpFile,
                                                                      file.getFullPathName());
                                parts->sources->getInstrumentFiles().reportUnreadable (file.getFullPathName(), error);
                                return;
                            }

                            if (*sample == nullptr)
                            {
                                empty();

                                // A missing file empties the sampler without a message; a file
                                // that exists but cannot be decoded is also reported.
                                if (file != juce::File() && error != "file not found")
                                    parts->sources->getInstrumentFiles().reportUnreadable (file.getFullPathName(),
                                                                                           error);

                                return;
                            }

                            // The sample goes in first and the document's root note, loop and
                            // ranges follow, so that they are set on the new sample and not on the
                            // one it replaces.
                            parts->sources->getSampler().adoptSample (file, std::move (*sample));
                            parts->sources->getSampler().setRootNote (settings.root);
                            parts->sources->getSampler().setLoopMode (settings.loopMode);

                            // A range is applied only if it has a length: 100 to 400 is set, while
                            // 0 to 0 or 400 to 100 is skipped and leaves what the sampler has
                            // after adopting the sample. The play range below follows the same
                            // rule.
                            if (settings.loopStart < settings.loopEnd)
                                parts->sources->getSampler().setLoopRange (settings.loopStart, settings.loopEnd);

                            if (settings.start < settings.end)
                                parts->sources->getSampler().setPlayRange (settings.start, settings.end);

                            if (settings.crossfade >= 0)
                                parts->sources->getSampler().setLoopCrossfade (settings.crossfade);
                        });
                },
                isCurrent, true);
        }
    }
}

//==============================================================================
void VelmoraAudioProcessor::findScrivetFile()
{
    // The read kept the stored path; a loader thread looks for the file (or where the folder move put it), and the
    // message thread takes the answer unless the document changed meanwhile.
    const auto stored = parts->scrivetState.getScrivetFile();
    // Loaded and not raised: looking for the file is not itself a new state, so this search only
    // notes which read it belongs to.
    const auto generation = parts->loadGenerations.scrivetFileGeneration.load();

    if (stored == juce::File())
        return;

    // Still wanted while the document names the file and no later state was read
    const auto wanted = [this, stored, generation]
    {
        // Both tests are needed, since the document's file can change without a new read, and a
        // new read can name the same file again.
        return parts->loadGenerations.scrivetFileGeneration.load() == generation
               && parts->scrivetState.getScrivetFile() == stored;
    };

    parts->sources->getInstrumentFiles().start (
        [this, wanted, stored] (InstrumentFileLoader::Load& load) -> InstrumentFileLoader::Finish
        {
            load.findingFile (true);
            const juce::File found (relocateMovedPath (stored.getFullPathName()));
            const auto reach = pathquery::reach (found, pathquery::Kind::isFile);
            load.findingFile (false);

            // A file whose mount could not tell stays named as stored.
            return [this, wanted, stored, found, reach]
            {
                // Three outcomes: a file that is there replaces the stored path with the place it
                // was found, a file known to be absent leaves the document without a file, and an
                // unknown answer keeps the stored path.
                if (wanted())
                    parts->scrivetState.setScrivetFile (reach == pathquery::Reach::there    ? found
                                                        : reach == pathquery::Reach::absent ? juce::File()
                                                                                            : stored);
            };
        },
        wanted, true, false);
}

//==============================================================================
void VelmoraAudioProcessor::queueHostedRestores (const juce::XmlElement& root)
{
    using Live = ScrivetLiveElement;
    // Replaces the restores of an earlier read: their closures compare against this counter and
    // return without touching the synth host, the effects or the generator.
    const int generation = parts->loadGenerations.hostedRestoreGeneration.fetch_add (1) + 1;
    // Gives each element its own bit in the pending mask: an element whose enum value is 2 yields
    // 1 << 2 = 4.
    const auto bit = [] (Live element) { return 1u << (unsigned) element; };

    // Shared copies, because the restores run after root may be gone. A null pointer means that
    // the state had no such element, and the later steps test it to leave that owner alone.
    std::shared_ptr<const juce::XmlElement> hosted, chain, generator;

    if (auto* e = root.getChildByName ("HostedPlugin"))
    {
        hosted = std::make_shared<const juce::XmlElement> (*e);

        // A state that saved the main layer keeps its copies: the synth's load does not check them again.
        if (const auto* rack = root.getChildByName ("Loomwork"))
            for (const auto* layer : rack->getChildWithTagNameIterator ("Layer"))
                if (layer->getIntAttribute ("i", -1) == 0)
                    parts->rackSet.skipNextCopyCheck.store (true);
    }

    if (auto* e = root.getChildByName ("FxChain"))
        chain = std::make_shared<const juce::XmlElement> (*e);

    if (auto* e = root.getChildByName ("MidiGenerator"))
        generator = std::make_shared<const juce::XmlElement> (*e);

    // A state without an element leaves that owner alone; until a restore starts, a save writes what was read.
    const auto pending = (hosted != nullptr ? bit (Live::hostedPlugin) : 0u)
                         | (chain != nullptr ? bit (Live::fxChain) : 0u)
                         | (generator != nullptr ? bit (Live::midiGenerator) : 0u);
    // The whole mask is stored, not merged, so bits left by an earlier read vanish along with its
    // restores. This also holds when the new mask is zero, which is why it comes before the early
    // return.
    parts->loadGenerations.hostedRestoresPending.store (pending);

    if (pending == 0)
        return;

    // Runs on the message thread, either directly or from the loader's finish closure. The
    // generation is tested again because another state may have been read while the loader was
    // asking about files.
    const auto restore = [this, generation, hosted, chain, generator]
    {
        if (parts->loadGenerations.hostedRestoreGeneration.load() != generation)
            return;

        auto& formats = parts->sources->getSynthHost().getFormatManager();

        if (generator != nullptr)
            parts->sources->getMidiGenerator().restoreState (*generator, formats, {});

        // The callback is guarded by the processor's lifetime, so a call that comes after the
        // processor is gone does nothing.
        if (chain != nullptr)
            parts->sources->getFxChain().restoreState (
                *chain, formats, ProcessorLifetime::guard (parts->lifetimeHandle, [this] { updateLatency(); }));

        if (hosted != nullptr)
            parts->sources->getSynthHost().restoreState (*hosted);

        // Cleared after all three restores, so until then writeLiveElement does not ask an owner
        // that is only partly restored. The latency is worked out last, when the restored plug-ins
        // can count towards it.
        parts->loadGenerations.hostedRestoresPending.store (0);
        updateLatency();
    };

    // The plug-ins' files may lie on a mount that never answers: a loader thread asks what the restores will ask,
    // and the restores then read its answers on the message thread. Until they run, a save writes the elements as
    // read, so the document keeps naming its plug-ins as it did.
    const bool insideTheRead = isMessageThread();

    // insideTheRead is taken before this call because the job itself runs on the message thread,
    // where the same question would be answered yes even for a read made on another thread.
    runOnMessageThread (
        parts->lifetimeHandle,
        [this, generation, hosted, chain, generator, restore, insideTheRead]
        {
            if (parts->loadGenerations.hostedRestoreGeneration.load() != generation)
                return;

            auto& synthHost = parts->sources->getSynthHost();
            pluginrestore::Questions questions;

            if (hosted != nullptr)
            {
                questions.mainReference = pluginrestore::referenceOf (*hosted);
                questions.builtInStates = pluginrestore::builtInStatesIn (*hosted);
            }

            // Only slots that name a file raise a question; a slot without one needs no answer
            // from the file system.
            if (chain != nullptr)
                for (const auto* slot : chain->getChildWithTagNameIterator ("Slot"))
                    if (const auto file = slot->getStringAttribute ("file"); file.isNotEmpty())
                        questions.slotReferences.add (file);

            if (generator != nullptr && generator->getStringAttribute ("file").isNotEmpty())
                questions.slotReferences.add (generator->getStringAttribute ("file"));

            // With no file to ask about there is nothing to wait for, so the restores run at once
            // without a loader thread.
            if (questions.isEmpty())
            {
                restore();
                return;
            }

            // Folders and catalogue entries are collected here on the message thread and moved
            // into the loader's closure, which then works on its own copies and does not reach
            // into the processor.
            questions.relocationFolders = pluginrestore::relocationFolders (synthHost.getScanFolders);
            questions.trustFolders = pluginrestore::trustFolders (synthHost.getScanFolders);
            questions.catalogueFiles = parts->sources->getPluginCatalog().getFileEntries();

            parts->sources->getInstrumentFiles().start (
                [questions = std::move (questions),
                 restore] (InstrumentFileLoader::Load& load) -> InstrumentFileLoader::Finish
                {
                    auto answers = std::make_shared<pathquery::Answers>();
                    load.reading (questions.firstAsked());
                    load.findingFile (true);
                    {
                        // The inner braces end the recording as soon as the questions are asked.
                        // The answers are shared, so they outlive this thread's work and reach the
                        // finish closure.
                        const pathquery::RecordScope record (*answers);
                        questions.ask();
                    }
                    load.findingFile (false);

                    return [answers, restore]
                    {
                        // Has to stay in scope until restore returns, because the recorded answers
                        // are offered to path queries only while it lives.
                        const pathquery::ReplayScope replay (*answers);
                        restore();
                    };
                },
                [this, generation] { return parts->loadGenerations.hostedRestoreGeneration.load() == generation; },
                insideTheRead, false);
        },
        false);
}

// Returns the current state of one owner as XML, or null when there is no live state to take. The
// caller must expect null.
std::unique_ptr<juce::XmlElement> VelmoraAudioProcessor::writeLiveElement (ScrivetLiveElement element)
{
    using Live = ScrivetLiveElement;

    // Tests this element's bit in the mask. With a mask of 5 (bits 0 and 2), element 2 gives 5 & 4
    // = 4 and returns null, while element 1 gives 5 & 2 = 0 and is written live.
    // queueHostedRestores sets bits for the plug-in, effects and generator elements alone, so the
    // others pass.
    if ((parts->loadGenerations.hostedRestoresPending.load() & (1u << (unsigned) element)) != 0)
        return {};

    switch (element)
    {
        case Live::hostedPlugin:
            return parts->sources->getSynthHost().saveState();
        case Live::fxChain:
            return parts->sources->getFxChain().writeState();
        case Live::midiGenerator:
            return parts->sources->getMidiGenerator().writeState();
        case Live::voiceRoutes:
            return parts->voiceInput->writeVoiceRoutes();
        case Live::paramMappings:
            return parts->hostParameters->getParameterMapping().writeParamMappings();
        case Live::synthMacros:
            return parts->hostParameters->getParameterMapping().writeSynthMacros();
        case Live::kit:
            return writeLiveKit();
    }

    return {};
}

// The kit as its panel left it, read on the message thread only; a save elsewhere, or while a read's instruments
// are still being applied, writes the element of the last read (if any).
std::unique_ptr<juce::XmlElement> VelmoraAudioProcessor::writeLiveKit()
{
    const auto& kit = parts->sources->getKitPlayer();

    // The thread is tested first, so a save on another thread returns before it looks at the
    // loads. The step count and the running loaders are both checked, as a queued step need not
    // have a loader running yet.
    if (! isMessageThread() || parts->loadGenerations.instrumentSettingsPending.load() != 0
        || parts->sources->getInstrumentFiles().countRunning() > 0)
        return {};

    auto element = kit.writeKitDocument ({});

    if (element == nullptr)
        return {};

    // The player's own tag gives way to the name that queueInstrumentLoads looks up, and kitFile
    // below is the attribute it reads the path from. The names on both sides have to stay the
    // same.
    element->setTagName ("BisKit");

    if (const auto path = kit.getKitFilePath(); path.isNotEmpty())
        element->setAttribute ("kitFile", path);

    return element;
}

void VelmoraAudioProcessor::updateLatency() { parts->latency.update(); }

bool VelmoraAudioProcessor::reportLatency() { return parts->latency.report(); }

int VelmoraAudioProcessor::instrumentLatencySamples() const
{
    // The hosted synth's own latency counts while its sound is heard.
    const auto* hosted =
        parts->sources->getSynthHost().isPluginReady() ? parts->sources->getSynthHost().getPluginInstance() : nullptr;
    // Negative reports count as none: a plug-in that reports 512 samples gives 512, one that
    // reports -1 gives 0. With internal audio off the result is 0 whatever the plug-in reports.
    return hosted != nullptr && parts->scrivetState.settings.internalAudioEnabled.load()
               ? juce::jmax (0, hosted->getLatencySamples())
               : 0;
}

//==============================================================================
void VelmoraAudioProcessor::queueSynthStateRead (const juce::XmlElement& root)
{
    // Numbers this read, so that a job still queued for an earlier one finds a higher counter and
    // leaves the synth alone.
    const int generation = parts->loadGenerations.synthStateGeneration.fetch_add (1) + 1;

    // The synth reads its root attributes (the "bis" keys) and its two elements: a copy of those, not of the whole
    // document, made in one pass (a state may carry many thousands of attributes).
    auto copy = std::make_unique<juce::XmlElement> (root.getTagName());
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::unordered_map<juce::String, size_t> seen; // a repeated name keeps its first place and its last value
    notesxml::forEachAttribute (root,
                                [&] (const juce::String& name, const juce::String& value)
                                {
                                    if (! name.startsWith ("bis"))
                                        return;

                                    // The map holds each name's index in the vector. Reading
                                    // bisA=1, bisB=2, bisA=3 adds two entries, then overwrites the
                                    // entry at index 0, which leaves bisA=3, bisB=2.
                                    if (const auto [it, added] = seen.emplace (name, attributes.size()); added)
                                        attributes.emplace_back (name, value);
                                    else
                                        attributes[it->second].second = value;
                                });

    std::vector<std::unique_ptr<juce::XmlElement>> children;

    for (const auto* tag : { "BisModRoutes", "BisFx" })
        if (const auto* child = root.getChildByName (tag))
            children.push_back (std::make_unique<juce::XmlElement> (*child));

    // The names are unique by now, so they can be appended without a search. Calling setAttribute
    // for each would walk the attributes already there every time, which gets slow with thousands
    // of them.
    notesxml::appendLinearly (copy, attributes, std::move (children));
    std::shared_ptr<juce::XmlElement> settings (std::move (copy));

    // Set before the flag, so a writer that sees the flag raised has settings to write. A second
    // read simply replaces what an earlier one left here.
    parts->loadGenerations.pendingSynthSettings = settings;
    parts->loadGenerations.synthStatePending.store (true);

    runOnMessageThread (
        parts->lifetimeHandle,
        [this, generation, settings]
        {
            // A superseded job leaves the pending settings and the flag untouched, because by now
            // they belong to the later read.
            if (parts->loadGenerations.synthStateGeneration.load() != generation)
                return;

            // The synth takes the settings before the flag is lowered. In the other order a save
            // could write the synth's old values as if they were the document's.
            parts->sources->getBuiltInSynth().readState (*settings);
            parts->loadGenerations.pendingSynthSettings.reset();
            parts->loadGenerations.synthStatePending.store (false);
        },
        false);
}

// Returns true if the synth wrote its whole state into root, and false if only the attributes of a
// pending read were written, so the caller knows that the synth's elements are still to be added.
bool VelmoraAudioProcessor::writeSynthState (juce::XmlElement& root)
{
    if (parts->loadGenerations.synthStatePending.load())
    {
        // The settings as read, in the places the synth writes them, so that the text is the same as after the
        // read; the state's writer adds the synth's elements as read.
        if (const auto pending = parts->loadGenerations.pendingSynthSettings)
        {
            // A scratch element: the synth's present state is written into it only for the names
            // and their order, and its values are not used.
            juce::XmlElement order (root.getTagName());
            parts->sources->getBuiltInSynth().writeState (order);

            // Takes the order from the synth and the values from the read. If the synth writes
            // bisA, bisB, bisC and the read had bisC=7 and bisA=1, root receives bisA=1, then
            // bisC=7; bisB is left out because the read did not have it.
            for (int i = 0; i < order.getNumAttributes(); ++i)
                if (const auto& name = order.getAttributeName (i); pending->hasAttribute (name))
                    root.setAttribute (name, pending->getStringAttribute (name));
        }

        return false;
    }

    // Nothing is pending, so the synth's own values are the document's, and it writes attributes
    // and elements itself.
    parts->sources->getBuiltInSynth().writeState (root);
    return true;
}

} // namespace velmora::processor
