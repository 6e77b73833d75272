/*
 * Takes a plug-in reference from request to running graph node: find its description in the cache
 * or by a scan on a separate thread, create the instance asynchronously, insert it into the graph,
 * then report through a callback. Each request gets a generation number, and later steps give up
 * when the host is gone or a newer request has replaced theirs. Two kinds of marker file surround
 * the risky stretches, a sentinel for the scan and a dead-man file for the load, so that a process
 * that ends there leaves a trace. The scan thread hands its results back through messages, which
 * keeps the host's load state on the message thread.
 */
#include "processor/hosting/SynthHost.h"

#include "processor/hosting/FxSlotLoading.h"
#include "processor/hosting/GraphGate.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
using Graph = juce::AudioProcessorGraph;

const juce::String sentinelHitMessage =
    "This plugin crashed while being scanned last time.\n\nThe scan was skipped to protect your session. Loading it "
    "again will retry once - if it keeps crashing, the plugin may need an update from its manufacturer.";

juce::String noPluginsMessage (const juce::String& path)
{
    // The bytes are UTF-8 for a bullet; juce::String's plain constructor expects ASCII, hence the
    // explicit pointer type.
    const juce::String bullet = juce::CharPointer_UTF8 ("\xe2\x80\xa2");
    return "No plugins found in the selected file.\n\nFile: " + path + "\n\nPossible causes:\n" + bullet
           + " The file may be corrupted or incomplete\n" + bullet
           + " It may be a plug-in format Velmora can't open on Linux\n" + bullet
           + " Try re-downloading the plugin from the manufacturer\n\nIf the plugin works in your DAW, try:\n"
             "  Settings > Add scan path > browse to the folder containing the .vst3";
}

// Gives the text to show while loading. The path /a/Foo.vst3 becomes Foo, a URI ending in
// /plugins/synth becomes synth, and an identifier without a slash is kept whole.
juce::String nameForLoading (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFileNameWithoutExtension();

    return path.fromLastOccurrenceOf ("/", false, false);
}

// A fresh token for each load ties the dead-man file to that load, so clearing is asked for by
// token.
juce::String makeLoadToken() { return juce::Uuid().toString().toLowerCase(); }

} // namespace

// What the scan thread needs, copied out of the request. The host is a raw pointer, while the
// alive flag is shared and can still be read after the host is gone, so the flag is tested before
// a posted step touches the host.
struct SynthHost::ScanTask
{
    SynthHost* host = nullptr;
    std::shared_ptr<std::atomic<bool>> alive;
    juce::String path;
    juce::AudioPluginFormatManager* formats = nullptr;
    LoadCallback onDone;
    juce::int64 generation = 0;
};

void SynthHost::loadPluginFromFile (const juce::String& path, LoadCallback onDone)
{
    // fetch_add returns the old value, so the sum is this request's own number: with the counter
    // at 4, this request is 5, and work still carrying 4 is stale from here on.
    const auto generation = loadGeneration.fetch_add (1) + 1;
    loaded.suppressDefaultPreset = false;
    loaded.missingPlugin.reset();
    writeHostBreadcrumb ("[0] Load-from-file requested: " + path);
    loading = true;
    loadingName = nameForLoading (path);

    // Runs when the load has ended either way. A stale request changes nothing and its caller is
    // not called back, because the loading flag now belongs to the newer one.
    auto completion = [this, life = alive, path, onDone, generation] (bool ok, const juce::String& message)
    {
        if (! life->load() || loadGeneration.load() != generation)
            return;

        loading = false;

        if (ok)
            addRecentPath (path);

        if (onDone)
            onDone (ok, message);
    };

    if (auto cached = loadCachedDescription (path))
    {
        writeHostBreadcrumb ("[0a] Cached description hit ('" + cached->name + "') - binary scan skipped");
        // Shared, not unique, because callAsync stores a std::function, whose captures must be
        // copyable.
        std::shared_ptr<juce::PluginDescription> shared (std::move (cached));

        // The load starts from a later message even on a cache hit, so onDone is never called
        // before this function has returned.
        juce::MessageManager::callAsync (
            [this, life = alive, shared, generation, completion]
            {
                if (life->load() && loadGeneration.load() == generation)
                    beginPluginLoad (*shared, generation, completion);
            });
        return;
    }

    auto task = std::make_unique<ScanTask>();
    task->host = this;
    task->alive = alive;
    task->path = path;
    task->formats = &formatManager;
    task->onDone = onDone;
    task->generation = generation;

    // Ownership goes to the thread's lambda, which wraps the pointer again as soon as it runs. If
    // the thread cannot be started, that lambda never runs and the catch below has to free the
    // task.
    auto* owned = task.release();

    try
    {
        const std::lock_guard<std::mutex> lock (scans.scanThreadsMutex);
        scans.scanThreads.emplace_back ([owned] { scanPluginFile (std::unique_ptr<ScanTask> (owned)); });
    }
    catch (const std::exception&)
    {
        delete owned;

        // No thread to scan on: the request ends here rather than showing "loading" for ever.
        loading = false;
        loadingName.clear();
        juce::MessageManager::callAsync (
            [life = alive, onDone]
            {
                if (life->load() && onDone)
                    onDone (false, "The plug-in could not be scanned: no thread could be started.");
            });
    }
}

// Body of the scan thread. It touches the host's load state only through posted steps, and each
// way out after the sentinel test posts a result unless the host has gone.
void SynthHost::scanPluginFile (std::unique_ptr<ScanTask> task)
{
    if (! task->alive->load())
        return;

    auto* host = task->host;
    const auto& path = task->path;
    const auto sentinel = getScanSentinelFile (path);

    // The message copies the host, flag and generation out of the task, because the task is freed
    // when this thread function returns, possibly before the message runs.
    auto post = [&task] (std::function<void (SynthHost&)> step)
    {
        juce::MessageManager::callAsync (
            [host = task->host, life = task->alive, generation = task->generation, step]
            {
                if (life->load() && host->loadGeneration.load() == generation)
                    step (*host);
            });
    };

    // A sentinel still on disk means an earlier scan did not reach its end. It is deleted before
    // reporting, so after a crash the next attempt is skipped and the one after that scans again.
    if (sentinel.existsAsFile())
    {
        sentinel.deleteFile();
        writeHostBreadcrumb ("[0!] Sentinel hit - the previous scan of this plugin crashed the host; skipping this "
                             "attempt: "
                             + path);
        post (
            [onDone = task->onDone] (SynthHost& h)
            {
                h.loading = false;

                if (onDone)
                    onDone (false, sentinelHitMessage);
            });
        return;
    }

    // The marker must exist before any plug-in code is loaded, otherwise a crash would leave
    // nothing for the next attempt to find.
    sentinel.getParentDirectory().createDirectory();
    sentinel.create();

    // Lets one scan at a time into the formats; further scan threads wait here.
    const std::lock_guard<std::mutex> scanLock (host->scans.scanMutex);
    writeHostBreadcrumb ("[0b] No cached description - scanning binary IN-PROCESS (its module loaded unguarded): "
                         + path);

    juce::OwnedArray<juce::PluginDescription> results;
    auto& formats = *task->formats;

    // Each format is asked only for references in its own form (a bundle's path, an LV2 URI, a built-in id).
    const auto form = plugintrust::formOf (path);

    try
    {
        // Stops at the first format that yields a description, so the formats' order decides when
        // several could take the reference.
        for (int i = 0; i < formats.getNumFormats() && results.isEmpty(); ++i)
            if (auto* format = formats.getFormat (i);
                plugintrust::formatTakes (format->getName(), form) && format->fileMightContainThisPluginType (path))
                format->findAllTypesForFile (results, path);

        // Second try, only when the first pass found nothing, and without asking
        // fileMightContainThisPluginType here. The list is new and empty, so the argument that
        // skips known files has nothing to match.
        for (int i = 0; i < formats.getNumFormats() && results.isEmpty(); ++i)
        {
            if (! plugintrust::formatTakes (formats.getFormat (i)->getName(), form))
                continue;

            juce::KnownPluginList list;
            list.scanAndAddFile (path, true, results, *formats.getFormat (i));
        }
    }
    catch (const std::exception&)
    {
    }

    // Also reached after a C++ exception, which ends the search with whatever was found. The
    // sentinel is therefore removed in that case too, and stays behind only if the process ended
    // during the scan.
    writeHostBreadcrumb ("[0c] Binary scan survived - " + juce::String (results.size()) + " description(s)");

    if (sentinel.isDirectory())
        sentinel.deleteRecursively();
    else
        sentinel.deleteFile();

    if (! results.isEmpty())
    {
        // A file with several types is loaded as its first one. The copy is needed because the
        // results are freed with this function, while the posted step runs later.
        auto description = std::make_shared<juce::PluginDescription> (*results.getFirst());

        if (! task->alive->load())
            return;

        // Saved before the load is tried, so the next request for this path can skip the scan even
        // if creating the instance fails.
        saveCachedDescription (path, *description);

        post (
            [description, generation = task->generation, path, onDone = task->onDone] (SynthHost& h)
            {
                // The load is asynchronous as well, so the flag and the generation are tested
                // again when it ends, and the flag first, as h may be gone by then.
                auto completion = [&h, life = h.alive, path, onDone, generation] (bool ok, const juce::String& m)
                {
                    if (! life->load() || h.loadGeneration.load() != generation)
                        return;

                    h.loading = false;

                    if (ok)
                        h.addRecentPath (path);

                    if (onDone)
                        onDone (ok, m);
                };
                h.beginPluginLoad (*description, generation, completion);
            });
        return;
    }

    post (
        [onDone = task->onDone, path] (SynthHost& h)
        {
            h.loading = false;

            // The text depends on why nothing was found: a module recorded as faulted gets its own
            // message, anything else the general list of causes.
            if (onDone)
                onDone (false,
                        pluginguard::moduleFaulted (path) ? fxslots::faultedModuleMessage : noPluginsMessage (path));
        });
}

// Starts creating the instance. The dead-man file is written before the old plug-in is released
// and the new one made, so it covers both.
void SynthHost::beginPluginLoad (const juce::PluginDescription& description, juce::int64 generation,
                                 LoadCallback completion)
{
    if (! isCurrent (generation))
        return;

    const auto token = makeLoadToken();
    getDeadmanFile().getParentDirectory().createDirectory();
    registerLoadToken (token);
    loaded.loadToken = token;
    writeDeadmanFile (description, token);

    // From here on the load reports through this wrapper, which clears the dead-man file before
    // the caller hears the result. Paths that skip the wrapper must clear it themselves.
    LoadCallback wrapped = [token, completion] (bool ok, const juce::String& message)
    {
        clearDeadmanFile (token);

        if (completion)
            completion (ok, message);
    };

    // The old plug-in goes before the new one is created, so a failed load leaves the host with
    // none, not with the previous one.
    releasePlugin();
    writeHostBreadcrumb ("========== Loading plugin: '" + description.name + "' ==========");

    formatManager.createPluginInstanceAsync (
        description, sampleRate, blockSize,
        [this, life = alive, description, generation, token, wrapped] (std::unique_ptr<juce::AudioPluginInstance> i,
                                                                       const juce::String& error)
        {
            // With the host gone only the captured copies may be used; the unclaimed instance is
            // freed when this callback ends.
            if (! life->load())
            {
                clearDeadmanFile (token);
                return;
            }

            instanceCreated (std::move (i), error, description, generation, token, wrapped);
        });
}

void SynthHost::instanceCreated (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error,
                                 const juce::PluginDescription& description, juce::int64 generation,
                                 const juce::String& token, const LoadCallback& completion)
{
    // A newer request took over while this instance was being made. It is dropped without calling
    // completion, which is why the token is cleared by hand.
    if (! isCurrent (generation))
    {
        instance.reset();
        clearDeadmanFile (token);
        return;
    }

    if (instance == nullptr)
    {
        loaded.suppressDefaultPreset = false;
        writeHostBreadcrumb ("  [FAIL] createPluginInstanceAsync returned nullptr: " + error);
        completion (false, error);
        return;
    }

    writeHostBreadcrumb ("  [1] Plugin instance created OK (" + juce::String (instance->getBusCount (false))
                         + " output buses, " + juce::String (instance->getBusCount (true)) + " input buses)");

    // Stays false unless insertPluginNode runs to its end and returns true.
    bool inserted = false;
    {
        // Inserting configures and prepares the instance: a fault there leaves it unloaded and never freed.
        const GraphGate gate (graph);
        // The reference is taken first because the lambda moves the pointer away, yet the guard
        // needs the instance for the whole call.
        auto& made = *instance;
        auto insert = [&] { inserted = insertPluginNode (std::move (instance), description); };

        if (! pluginguard::call (made, "prepareToPlay", insert))
            inserted = false;
    }

    if (inserted)
    {
        writeHostBreadcrumb ("  [8a] Calling success callback...");
        loadCount.fetch_add (1);

        // The host's own listener hears of the load before the caller who asked for it.
        if (onPluginLoaded)
            onPluginLoaded();

        completion (true, {});
        writeHostBreadcrumb ("  [8c] Success callback returned OK");
        return;
    }

    // Shared by a refused insertion and a fault. A fault can strike halfway through, with the node
    // already added, so the plug-in is released before the failure is reported.
    loaded.suppressDefaultPreset = false;
    releasePlugin();
    writeHostBreadcrumb ("  [FAIL] Load callback failed or crashed (SEH caught)");
    completion (false, "Plugin crashed during initialization. Check " + getBreadcrumbLogFile().getFullPathName()
                           + " for details.");
}

// Runs inside instanceCreated's graph gate and guarded call, and takes ownership of the instance.
// Bus layout comes first, because the buffer size depends on it, then the node, its connections
// and the preset; the instance is published last.
bool SynthHost::insertPluginNode (std::unique_ptr<juce::AudioPluginInstance> instance,
                                  const juce::PluginDescription& description)
{
    const auto nativeMaxOuts = instance->getTotalNumOutputChannels();
    const auto buses = instance->getBusCount (false);
    writeHostBreadcrumb ("  [2] Configuring output buses (nativeMaxOuts=" + juce::String (nativeMaxOuts)
                         + ", buses=" + juce::String (buses) + ")...");

    // With a single output bus the layout is forced to stereo, as two channels are wired below.
    // With several, each is enabled and keeps its own layout.
    if (buses < 2)
    {
        if (auto* bus = instance->getBus (false, 0))
        {
            bus->enable (true);

            if (bus->getCurrentLayout() != juce::AudioChannelSet::stereo())
                bus->setCurrentLayout (juce::AudioChannelSet::stereo());
        }
    }
    else
    {
        writeHostBreadcrumb ("  [2b] Multi-bus: enabling all " + juce::String (buses) + " output buses");

        for (int i = 0; i < buses; ++i)
            if (auto* bus = instance->getBus (false, i))
                bus->enable (true);
    }

    if (auto* input = instance->getBus (true, 0))
        input->enable (true);

    const auto outsAfter = instance->getTotalNumOutputChannels();
    const auto insAfter = instance->getTotalNumInputChannels();
    writeHostBreadcrumb ("  [2c] Bus channels: before enable=" + juce::String (nativeMaxOuts)
                         + " after enable: outs=" + juce::String (outsAfter) + " ins=" + juce::String (insAfter));

    // JUCE processes inputs and outputs in one buffer, so it must hold the larger of the two. With
    // 2 outputs before enabling, 32 after and 2 inputs, this gives 32.
    renderBuffers.numOutputs = juce::jmax (nativeMaxOuts, outsAfter, insAfter);

    // The floor is two channels: a mono plug-in counted as 1, or one reporting 0, still gets a
    // stereo buffer.
    if (renderBuffers.numOutputs < 3)
        renderBuffers.numOutputs = 2;

    // Before the host is prepared the buffer is left alone here and only the channel count is
    // kept. Once it is prepared, the views are rebuilt after any resize, since that can move the
    // channel memory.
    if (prepared)
    {
        if (renderBuffers.workBuffer.getNumChannels() != renderBuffers.numOutputs
            || renderBuffers.workBuffer.getNumSamples() != blockSize)
            renderBuffers.workBuffer.setSize (renderBuffers.numOutputs, blockSize);

        renderBuffers.workBuffer.clear();
        rebuildBlockViews();
    }

    writeHostBreadcrumb ("  [3] Graph exclusively gated for node insertion...");

    if (pluginNode != nullptr)
    {
        writeHostBreadcrumb ("  [3b] Removing stale plugin node...");
        graph.disconnectNode (pluginNodeId);
        graph.removeNode (pluginNodeId);
        pluginNode = nullptr;
    }

    // Counting up first gives each node a new id, so the removed node's id is not used again.
    ++nextNodeId;
    pluginNodeId = Graph::NodeID { nextNodeId };
    writeHostBreadcrumb ("  [4] Adding plugin to graph...");
    // Kept for the preset step, since addNode takes the instance over; the pointer is good only
    // while the node lives.
    auto* raw = instance.get();
    pluginNode = graph.addNode (std::move (instance), pluginNodeId);

    if (pluginNode == nullptr)
    {
        writeHostBreadcrumb ("  [FAIL] graph.addNode returned nullptr");
        return false;
    }

    // Recorded only once the graph has accepted the node, so a refused one does not replace the
    // description and path.
    loaded.loadedDescription = description;
    loaded.loadedFilePath = description.fileOrIdentifier;
    rememberHostedPluginPath (loaded.loadedFilePath);

    // As loaded, until a restore gives it the document's element or a save its live state.
    loaded.loadedElement = std::make_unique<juce::XmlElement> ("HostedPlugin");
    // addChildElement takes ownership of the raw element, hence the release.
    loaded.loadedElement->addChildElement (description.createXml().release());
    loaded.loadedElement->setAttribute ("filePath", loaded.loadedFilePath);

    writeHostBreadcrumb ("  [5] Connecting MIDI + audio...");
    const auto midi = Graph::midiChannelIndex;
    graph.addConnection ({ { midiInNodeId, midi }, { pluginNodeId, midi } });
    // Just the first two output channels go to the graph's output; further channels get no
    // connection here.
    graph.addConnection ({ { pluginNodeId, 0 }, { audioOutNodeId, 0 } });
    graph.addConnection ({ { pluginNodeId, 1 }, { audioOutNodeId, 1 } });

    // Two seconds' worth of samples: 96000 at a rate of 48000.
    warmUpSamples.store ((int) (sampleRate * 2.0));

    writeHostBreadcrumb ("  [6] Applying default preset...");
    // A routing pointer that is not set counts as mode off, here and for allChannels below.
    const bool singleChannel = outputRouting.midiOutputMode != nullptr && outputRouting.midiOutputMode->load() == 1;

    if (! singleChannel && ! loaded.suppressDefaultPreset)
        applyDefaultPreset (*static_cast<juce::AudioPluginInstance*> (raw), description);

    // The flag holds for one load only and is reset whether or not it kept the preset away.
    loaded.suppressDefaultPreset = false;

    writeHostBreadcrumb ("  [7] Sending MPE configuration...");
    const bool allChannels = outputRouting.multiChannelOut != nullptr && outputRouting.multiChannelOut->load();
    // The value is 0 when either the single-channel or the multi-channel mode is on, and 15
    // otherwise.
    pendingMpeMembers.store (singleChannel || allChannels ? 0 : 15);

    // Set after the buffers, node and connections are in place, so that nothing is announced as
    // ready half built.
    ready = true;
    publishInstance();
    writeHostBreadcrumb (juce::String (juce::CharPointer_UTF8 ("  [8] Load complete \xe2\x80\x94 success")));
    return true;
}

void SynthHost::applyDefaultPreset (juce::AudioPluginInstance& instance, const juce::PluginDescription& description)
{
    // A match anywhere in the lower-cased name is enough; other plug-ins are left as they came.
    if (! description.name.toLowerCase().contains ("vital"))
        return;

    // No saved sound of that synth ships with us: only its MPE switch is turned on. The names come from the
    // plug-in, and the switch goes to it: one guarded call.
    pluginguard::call (instance, "getName",
                       [&]
                       {
                           for (auto* parameter : instance.getParameters())
                           {
                               const auto name = parameter->getName (128).toLowerCase();

                               // Both words must occur, in either order and any case. The first
                               // such parameter ends the search, even if it was already on.
                               if (name.contains ("mpe") && name.contains ("enable"))
                               {
                                   // Values run from 0 to 1, so below one half means off. A switch
                                   // already on is not written again, which spares a needless
                                   // change notice.
                                   if (parameter->getValue() < 0.5f)
                                       parameter->setValueNotifyingHost (1.0f);

                                   return;
                               }
                           }
                       });
}

void SynthHost::addRecentPath (const juce::String& path)
{
    // Runs backwards because removing an entry shifts those after it, which a forward loop would
    // skip.
    for (int i = recentPaths.size(); --i >= 0;)
        if (recentPaths[i] == path)
            recentPaths.remove (i);

    recentPaths.insert (0, path);

    // A new path added to ten makes eleven and pushes out the oldest; a repeated one was removed
    // first, so the count stays the same.
    while (recentPaths.size() > 10)
        recentPaths.remove (recentPaths.size() - 1);
}

} // namespace velmora::processor
