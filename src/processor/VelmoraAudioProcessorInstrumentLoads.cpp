/*
 * Reads the kit, SoundFont and sampler entries of a saved state on the caller's thread and applies
 * them in jobs on the message thread. Each job captures copies of the values it needs, so none of
 * them looks at the state element again. The three instruments have separate load generation
 * counters, raised once per call. A job does nothing if its number is no longer the current one or
 * its lifetime handle has expired, so jobs of an older state that are still queued drop out when a
 * newer state arrives.
 */
#include "VelmoraAudioProcessor.h"

#include "app/AppFolders.h"

namespace
{
/** Runs a job now when this is the message thread, else posts it. */
void runOnMessageThread (std::function<void()> job, bool alwaysPost)
{
    // The result can be null when no message manager exists yet. The job is then posted, and
    // asking does not create a manager on the calling thread.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (! alwaysPost && mm != nullptr && mm->isThisTheMessageThread())
        job();
    else
        juce::MessageManager::callAsync (std::move (job));
}

int intAttribute (const juce::XmlElement& root, const char* name, int fallback)
{
    return root.getIntAttribute (name, fallback);
}
} // namespace

// On the message thread the kit and sampler jobs have run by the time this returns. The SoundFont
// job is posted even there, so the font may still be the old one on return.
void VelmoraAudioProcessor::queueInstrumentLoads (const juce::XmlElement& root)
{
    auto handle = lifetimeHandle;

    // Kit: the element (a shared copy, the block's tree is gone by the time the job runs) or a new kit.
    {
        // fetch_add returns the value before the addition, so the job holds the counter's new
        // value: from 4 this call takes 5. If another call raises it to 6 first, the job holding 5
        // returns at its check.
        const int generation = loadGenerations.kitLoadGeneration.fetch_add (1) + 1;
        std::shared_ptr<const juce::XmlElement> kit;

        if (auto* element = root.getChildByName ("BisKit"))
            kit = std::make_shared<const juce::XmlElement> (*element);

        runOnMessageThread (
            [this, handle, generation, kit]
            {
                // The handle is tested first because the counter is a member of the processor and
                // must not be read once the processor is gone.
                if (handle.expired() || loadGenerations.kitLoadGeneration.load() != generation)
                    return;

                if (kit == nullptr)
                {
                    kitPlayer.resetToNewKit();
                    return;
                }

                kitPlayer.readKitDocument (*kit, {});
                const auto path = kit->getStringAttribute ("kitFile");
                // juce::File expects an absolute path, so empty and relative ones are ruled out
                // before a File is made. An unusable path, or one where no file exists, leaves the
                // kit loaded but without a file path.
                const bool usable = path.isNotEmpty() && juce::File::isAbsolutePath (path);
                kitPlayer.setKitFilePath (usable && juce::File (path).existsAsFile() ? path : juce::String());
            },
            false);
    }

    // SoundFont: the plain values were set by the read; the font always loads later.
    {
        // Raised even if the state has no SoundFont entry: a font load queued by an earlier state
        // is cancelled, while the player is left as it is.
        const int generation = loadGenerations.soundFontLoadGeneration.fetch_add (1) + 1;

        if (root.hasAttribute ("bisSfPreset"))
        {
            const auto storedPath = root.getStringAttribute ("bisSfFile");
            const int preset = intAttribute (root, "bisSfPreset", 0);

            runOnMessageThread (
                [this, handle, generation, storedPath, preset]
                {
                    if (handle.expired() || loadGenerations.soundFontLoadGeneration.load() != generation)
                        return;

                    if (storedPath.isEmpty())
                    {
                        soundFontPlayer.unload();
                        soundFontPlayer.selectPreset (juce::jmax (0, preset));
                        soundFontPlayer.markChanged();
                        return;
                    }

                    const auto path = relocateMovedPath (storedPath);

                    // The same font is not read from disk again, only its preset changes. The
                    // comparison ignores case.
                    if (soundFontPlayer.isLoaded() && soundFontPlayer.getFilePath().equalsIgnoreCase (path))
                    {
                        soundFontPlayer.selectPreset (preset);
                        return;
                    }

                    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

                    juce::String error;

                    // A path that is not absolute became an empty File above, which skips the load
                    // and ends in the missing-font case below.
                    if (file != juce::File() && soundFontPlayer.loadFile (file, error))
                    {
                        soundFontPlayer.selectPreset (preset);
                        return;
                    }

                    // The font is missing: the player stays empty but keeps the path, so the next save
                    // still names it.
                    soundFontPlayer.unload();
                    soundFontPlayer.setFilePath (storedPath);
                },
                true);
        }
    }

    // Sampler: the play settings were set by the read; the sample file loads later.
    {
        const int generation = loadGenerations.samplerLoadGeneration.fetch_add (1) + 1;
        const auto storedPath = root.getStringAttribute ("bisSmpFile");

        struct SampleSettings
        {
            int root, loopMode, loopStart, loopEnd, start, end, crossfade;
        };

        // The fallbacks are chosen to fail the tests in the job: a missing loop or play range
        // reads as 0 to 0, which is not start < end, and a missing crossfade reads as -1. Those
        // setters are then not called.
        const SampleSettings settings {
            intAttribute (root, "bisSmpRoot", 60),     intAttribute (root, "bisSmpLoopMode", 0),
            intAttribute (root, "bisSmpLoopStart", 0), intAttribute (root, "bisSmpLoopEnd", 0),
            intAttribute (root, "bisSmpStart", 0),     intAttribute (root, "bisSmpEnd", 0),
            intAttribute (root, "bisSmpXfade", -1)
        };

        runOnMessageThread (
            [this, handle, generation, storedPath, settings]
            {
                if (handle.expired() || loadGenerations.samplerLoadGeneration.load() != generation)
                    return;

                if (storedPath.isNotEmpty())
                {
                    const auto path = relocateMovedPath (storedPath);

                    // If the path is relative, the file is absent or the load fails, control falls
                    // through to the unload at the end, and none of the stored settings are
                    // applied by this job.
                    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()
                        && sampler.loadSampleFile (juce::File (path)))
                    {
                        sampler.setRootNote (settings.root);
                        sampler.setLoopMode (settings.loopMode);

                        if (settings.loopStart < settings.loopEnd)
                            sampler.setLoopRange (settings.loopStart, settings.loopEnd);

                        if (settings.start < settings.end)
                            sampler.setPlayRange (settings.start, settings.end);

                        if (settings.crossfade >= 0)
                            sampler.setLoopCrossfade (settings.crossfade);

                        return;
                    }
                }

                // No sample, or one that can't be read: the sampler is emptied and saves no file.
                sampler.unloadSample();
                scrivetState.settings.setText (&ScrivetSettings::bisSmpFile, {});
            },
            false);
    }
}
