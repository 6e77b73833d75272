/*
 * Hosts one plug-in instance as a node of a JUCE graph, while the audio callback calls that
 * instance directly. The control side offers it through publishedProcessor and the callback marks
 * it in inUseProcessor; waitForAudioCallback withdraws the offer and waits for the mark to go.
 * That has to happen before the instance is prepared or released or the render buffers change, and
 * publishInstance offers it again afterwards. Rendering and preparing run behind pluginguard. An
 * instance that faulted is unloaded by the timer but kept in memory, and one the callback has not
 * left is freed later.
 */
#include "processor/hosting/SynthHost.h"

#include "model/platform/CrashGuard.h"
#include "processor/hosting/GraphGate.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/SynthHostFormats.h"
#include "processor/platform/PluginGuard.h"

#include <chrono>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
using Graph = juce::AudioProcessorGraph;

/** Keeps a node of a parked instance for the rest of the process. */
void parkForever (std::vector<Graph::Node::Ptr>& nodes)
{
    auto* parked = new std::vector<Graph::Node::Ptr>(); // never freed: the instances must outlive everything
    parked->swap (nodes);
}
} // namespace

// alive is a shared flag and not a plain member: a queued callback holds its own copy and can
// still read it when the host is gone.
SynthHost::SynthHost()
    : alive (std::make_shared<std::atomic<bool>> (true))
{
    crashguard::install();
    addHostedPluginFormats (formatManager);
    addIoNodes();
}

SynthHost::~SynthHost()
{
    stopTimer();
    // Cleared early, so that queued graph updates do nothing and isCurrent fails for any load
    // still running.
    alive->store (false);

    if (loaded.loadToken.isNotEmpty())
        clearDeadmanFile (loaded.loadToken);

    waitForAudioCallback (2000);

    // The threads are taken out under the mutex but joined outside it, so a scan thread that needs
    // the mutex to finish cannot block the join.
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock (scans.scanThreadsMutex);
        threads.swap (scans.scanThreads);
    }

    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();

    graph.suspendProcessing (true);
    loadGeneration.fetch_add (1);
    loading = false;
    loadingName.clear();
    loaded.suppressDefaultPreset = false;

    releasePlugin();
    graph.releaseResources();
    graph.clear();

    // Destroying a faulted instance would run its code again, so its node is parked instead.
    if (! instances.keptAlive.empty())
        parkForever (instances.keptAlive);

    if (! instances.pendingReleases.empty())
    {
        // A mark still set means the waits ran out with the callback inside an instance. Keeping
        // the nodes for good is then preferred to freeing memory in use.
        if (instances.inUseProcessor.load() != nullptr)
            parkForever (instances.pendingReleases);
        else
            instances.pendingReleases.clear();
    }

    // releasePlugin may have started the timer again for a late release.
    stopTimer();
}

void SynthHost::addIoNodes()
{
    using IO = Graph::AudioGraphIOProcessor;
    graph.addNode (std::make_unique<IO> (IO::midiInputNode), midiInNodeId);
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), audioOutNodeId);
}

void SynthHost::resetGraph()
{
    // This removes the input and output nodes as well, hence addIoNodes at the end.
    graph.clear();

    if (prepared)
        prepareGraph();

    addIoNodes();
}

bool SynthHost::prepareGraph()
{
    // The graph prepares the instance inside: behind the guard, and not at all once it faulted.
    const auto prepare = [this]
    {
        // The graph stays at two outputs whatever the instance has; further outputs are handled by
        // renderSplit, which reads them from the instance's own buffer.
        graph.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        graph.prepareToPlay (sampleRate, blockSize);
    };

    auto* instance = getPluginInstance();

    if (instance == nullptr)
    {
        prepare();
        return true;
    }

    return pluginguard::call (*instance, "prepareToPlay", prepare);
}

void SynthHost::afterGraphUpdate (bool publish)
{
    // On the message thread the graph has prepared or released its node inside the call.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (publish)
            publishInstance();

        return;
    }

    // From another thread it does that in its update on the message thread, posted ahead of this job.
    instances.pendingGraphUpdates.fetch_add (1);
    juce::MessageManager::callAsync (
        [this, life = alive, publish]
        {
            // life is tested first because this may no longer exist. fetch_sub gives the count
            // before the subtraction, so only the last job publishes: with two updates queued the
            // first sees 2 and the second sees 1.
            if (life->load() && instances.pendingGraphUpdates.fetch_sub (1) == 1 && publish)
                publishInstance();
        });
}

// Tells a load whether it is still wanted: unloadPlugin and the destructor raise the generation,
// which outdates any load begun before.
bool SynthHost::isCurrent (juce::int64 generation) const noexcept
{
    return alive->load() && loadGeneration.load() == generation;
}

// Withdraws the instance, then waits for the callback to leave it. False means the time ran out
// and the callback may still be inside. Either way nothing is published afterwards; the caller has
// to see to that.
bool SynthHost::waitForAudioCallback (int timeoutMs)
{
    instances.publishedProcessor.store (nullptr);
    const auto start = juce::Time::getMillisecondCounter();

    while (instances.inUseProcessor.load() != nullptr)
    {
        // The unsigned subtraction stays right when the millisecond counter wraps round.
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        if (elapsed >= juce::jmax (timeoutMs, 0))
            return false;

        // A callback is usually short, so the first 6 ms are spent yielding; after that the thread
        // sleeps 1 ms at a time.
        if (elapsed < 6)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }

    return true;
}

// Does nothing while a load is unfinished, no node exists or a graph update is still queued, so it
// may be called early. The 200 ms timer it starts is what notices a fault on the audio thread.
void SynthHost::publishInstance()
{
    if (ready && pluginNode != nullptr && instances.pendingGraphUpdates.load() == 0)
    {
        instances.publishedProcessor.store (pluginNode->getProcessor());
        startTimer (200);
    }
}

void SynthHost::prepareToPlay (double newSampleRate, int newBlockSize)
{
    // The callback reads the buffers and sizes changed below, so it has to be out first.
    waitForAudioCallback (500);
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    prepared = true;
    prepareGraph();

    // One or two outputs need no wide buffer; from three on the work buffer has a channel for
    // each.
    const auto channels = renderBuffers.numOutputs >= 3 ? renderBuffers.numOutputs : 2;

    if (renderBuffers.workBuffer.getNumChannels() != channels || renderBuffers.workBuffer.getNumSamples() != blockSize)
        renderBuffers.workBuffer.setSize (channels, juce::jmax (0, blockSize));

    if (! renderBuffers.workBuffer.hasBeenCleared())
        renderBuffers.workBuffer.clear();

    // The views point into workBuffer, whose memory setSize may have moved, so they are rebuilt
    // after it.
    rebuildBlockViews();
    // Space is reserved here so that adding a block's MIDI does not normally allocate on the audio
    // thread.
    renderBuffers.midiScratch.ensureSize (65536);
    renderBuffers.midiPiece.ensureSize (65536);
    // Last, once the buffers and views fit the new block size.
    afterGraphUpdate (true);
}

void SynthHost::releaseResources()
{
    waitForAudioCallback (500);

    if (auto* instance = getPluginInstance())
        pluginguard::call (*instance, "releaseResources", [this] { graph.releaseResources(); });
    else
        graph.releaseResources();

    prepared = false;
    // Nothing is published: the instance stays withdrawn after its resources are released.
    afterGraphUpdate (false);
}

juce::String SynthHost::getPluginName() const
{
    // The lock covers both the test of the node and the copy of the name.
    const juce::ScopedLock lock (graph.getCallbackLock());
    return pluginNode != nullptr ? loaded.loadedDescription.name : juce::String();
}

juce::String SynthHost::getPluginFilePath() const
{
    const juce::ScopedLock lock (graph.getCallbackLock());
    return pluginNode != nullptr ? loaded.loadedFilePath : juce::String();
}

juce::PluginDescription SynthHost::getLoadedDescription() const
{
    const juce::ScopedLock lock (graph.getCallbackLock());
    return pluginNode != nullptr ? loaded.loadedDescription : juce::PluginDescription();
}

juce::AudioProcessor* SynthHost::getPluginInstance() const noexcept
{
    return pluginNode != nullptr ? pluginNode->getProcessor() : nullptr;
}

int SynthHost::getPluginLatencySamples() const noexcept
{
    const auto* instance = getPluginInstance();
    return instance != nullptr ? instance->getLatencySamples() : 0;
}

juce::String SynthHost::getParameterName (int index) const
{
    auto* instance = getPluginInstance();

    if (instance == nullptr)
        return {};

    const auto& parameters = instance->getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? pluginguard::getName (*instance, *parameters[index])
                                                               : juce::String();
}

juce::AudioProcessorEditor* SynthHost::createPluginEditor()
{
    if (pluginNode == nullptr)
        return nullptr;

    auto* instance = pluginNode->getProcessor();

    if (instance == nullptr || ! pluginguard::hasEditor (*instance))
    {
        writeHostBreadcrumb ("[ed] the synth has no editor of its own");
        return nullptr;
    }

    auto* editor = pluginguard::createEditor (*instance);

    // A JUCE processor has one active editor at a time, so the line records whether an earlier one
    // is still open.
    if (editor == nullptr)
        writeHostBreadcrumb (juce::String ("[ed] no editor from the synth (an editor still open: ")
                             + (instance->getActiveEditor() != nullptr ? "yes" : "no") + ")");

    return editor;
}

void SynthHost::unloadPlugin()
{
    loaded.missingPlugin.reset();
    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        loaded.loadedElement.reset();
    }

    // Raised before the release, so a load under way finds itself outdated through isCurrent and
    // does not bring its plug-in in afterwards.
    loadGeneration.fetch_add (1);
    loading = false;
    loadingName.clear();
    loaded.suppressDefaultPreset = false;
    releasePlugin();
}

//==================================================================================================
void SynthHost::rebuildBlockViews()
{
    renderBuffers.blockViews.clear();

    if (renderBuffers.numOutputs < 3 || blockSize <= 0
        || renderBuffers.workBuffer.getNumChannels() < renderBuffers.numOutputs
        || renderBuffers.workBuffer.getNumSamples() < blockSize)
        return;

    // Slot i holds a view of i samples and slot 0 stays null: a block size of 512 gives 513 slots.
    // Building them here lets the callback pick a view of the right length without allocating.
    renderBuffers.blockViews.resize ((size_t) blockSize + 1);

    for (int i = 1; i <= blockSize; ++i)
        renderBuffers.blockViews[(size_t) i] = std::make_unique<juce::AudioBuffer<float>> (
            renderBuffers.workBuffer.getArrayOfWritePointers(), renderBuffers.numOutputs, i);

    // Writes through the views do not reach workBuffer's own cleared flag. Were it left set, a
    // later clear() would take the buffer for silent and skip it.
    renderBuffers.workBuffer.setNotClear();
}

// Kept until the next block that is rendered, which sends it once. A second call before that
// replaces the first, and -1 stands for nothing to send.
void SynthHost::setPendingMpeConfiguration (int members) noexcept
{
    if (pluginNode != nullptr)
        pendingMpeMembers.store (juce::jlimit (0, 15, members));
}

void SynthHost::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    auto* instance = instances.publishedProcessor.load();

    // The mark is set first and the offer read again. Without the second read, an instance
    // withdrawn between the load and the store could be freed by a waiter that saw no mark yet.
    for (;;)
    {
        instances.inUseProcessor.store (instance);
        auto* again = instances.publishedProcessor.load();

        if (again == instance)
            break;

        instance = again;
    }

    // Removes the mark on every way out of the function; a mark left behind would make each
    // waitForAudioCallback run into its timeout.
    struct LeaveInstance
    {
        std::atomic<juce::AudioProcessor*>& inUse;
        ~LeaveInstance() { inUse.store (nullptr); }
    } leave { instances.inUseProcessor };

    const auto n = buffer.getNumSamples();

    if (instance == nullptr || instance->isSuspended() || n <= 0 || pluginguard::hasFaulted (instance))
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();

        return;
    }

    instance->setPlayHead (playHead);

    // Warm-up blocks are silent and the instance is not called. With 1000 samples left and blocks
    // of 512 the count goes to 488 and then 0, so two whole blocks are silent and the second sets
    // warmUpFinished. The exchange repeats if another thread changed the count meanwhile.
    for (auto left = warmUpSamples.load(); left > 0;)
    {
        const auto next = juce::jmax (left - n, 0);

        if (warmUpSamples.compare_exchange_weak (left, next))
        {
            if (next == 0)
                warmUpFinished.store (true);

            buffer.clear();
            return;
        }
    }

    // renderSplit uses the view of exactly n samples without a test, so a block that has none,
    // such as one longer than blockSize, is silent.
    if (renderBuffers.numOutputs > buffer.getNumChannels()
        && (renderBuffers.workBuffer.getNumChannels() < renderBuffers.numOutputs
            || renderBuffers.workBuffer.getNumSamples() < n || (size_t) n >= renderBuffers.blockViews.size()
            || renderBuffers.blockViews[(size_t) n] == nullptr))
    {
        buffer.clear();
        return;
    }

    renderBuffers.midiScratch.clear();

    // Taking the value and leaving -1 in one step sends each request once.
    const auto members = pendingMpeMembers.exchange (-1);

    if (members >= 0)
    {
        // The MPE Configuration Message: registered parameter 6 on channel 1, with the number of
        // member channels as its data. Zero members turns the zone off.
        renderBuffers.midiScratch.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
        renderBuffers.midiScratch.addEvent (juce::MidiMessage::controllerEvent (1, 100, 6), 0);
        renderBuffers.midiScratch.addEvent (juce::MidiMessage::controllerEvent (1, 6, members & 0x7f), 0);
        // Selects the null parameter, so a later data entry controller does not change the MPE
        // setting.
        renderBuffers.midiScratch.addEvent (juce::MidiMessage::controllerEvent (1, 101, 127), 0);
        renderBuffers.midiScratch.addEvent (juce::MidiMessage::controllerEvent (1, 100, 127), 0);
    }

    // Added after the configuration, so notes at sample 0 still come behind it. The -1 takes every
    // event to the end.
    renderBuffers.midiScratch.addEvents (midi, 0, -1, 0);

    if (renderBuffers.numOutputs <= buffer.getNumChannels())
        renderDirect (*instance, buffer);
    else
        renderSplit (*instance, buffer, n);
}

void SynthHost::renderDirect (juce::AudioProcessor& instance, juce::AudioBuffer<float>& buffer) noexcept
{
    if (! buffer.hasBeenCleared())
        buffer.clear();

    const auto total = buffer.getNumSamples();

    // A blockSize of 0 has to be caught here, as the loop below would not advance with it.
    if (blockSize <= 0 || total <= blockSize)
    {
        pluginguard::processBlock (instance, buffer, renderBuffers.midiScratch); // a fault leaves the block silent
        return;
    }

    // A block longer than the one prepared goes in pieces: the instance never sees more than it expects.
    for (int start = 0; start < total; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        renderBuffers.midiPiece.clear();
        // Event times are shifted to the start of the piece. With a blockSize of 512 and 1200
        // samples the pieces are 512, 512 and 176 long, and an event at 600 arrives at 88 in the
        // second.
        renderBuffers.midiPiece.addEvents (renderBuffers.midiScratch, start, length, -start);

        if (! pluginguard::processBlock (instance, piece, renderBuffers.midiPiece))
        {
            // The pieces already rendered are cleared as well, so a fault does not leave a cut-off
            // fragment.
            buffer.clear();
            return;
        }
    }
}

void SynthHost::renderSplit (juce::AudioProcessor& instance, juce::AudioBuffer<float>& buffer, int n) noexcept
{
    auto& view = *renderBuffers.blockViews[(size_t) n];
    view.clear();

    pluginguard::processBlock (instance, view, renderBuffers.midiScratch); // a fault leaves the view silent

    const auto ch = buffer.getNumChannels();

    // The caller comes here only when the instance has more outputs than buffer has channels, so
    // the view holds every channel c.
    for (int c = 0; c < ch; ++c)
    {
        if (view.hasBeenCleared())
        {
            if (! buffer.hasBeenCleared())
                buffer.clear (c, 0, buffer.getNumSamples());
        }
        else
        {
            buffer.copyFrom (c, 0, view, c, 0, n);
        }
    }

    // The auxiliary buffer is used only when some bus is active and its block size matches this
    // one; otherwise every extra pair is mixed into the main output.
    const bool usable = outputRouting.auxOutputs != nullptr && outputRouting.auxOutputs->anyAuxOutActive
                        && outputRouting.auxOutputs->lastBlockSize == n;

    if (usable)
    {
        auto& aux = outputRouting.auxOutputs->auxOutBuffer;

        if (! aux.hasBeenCleared())
            aux.clear();

        if (n != aux.getNumSamples())
            aux.setNotClear();
    }

    for (int p = 1; 2 * p < renderBuffers.numOutputs; ++p)
    {
        // p counts stereo pairs after the main one. With 5 outputs, p = 1 takes channels 2 and 3,
        // and p = 2 takes channel 4 for both sides. Pair p goes to auxiliary channels 2p - 2 and
        // 2p - 1.
        const auto left = 2 * p;
        const auto right = left + 1 < renderBuffers.numOutputs ? left + 1 : left;

        if (usable && p <= MultiOutputBuffer::numBuses && outputRouting.auxOutputs->auxOutActive[(size_t) (p - 1)]
            && outputRouting.auxOutputs->auxOutBuffer.getNumChannels() >= 2 * p)
        {
            outputRouting.auxOutputs->auxOutBuffer.copyFrom (2 * p - 2, 0, view, left, 0, n);
            outputRouting.auxOutputs->auxOutBuffer.copyFrom (2 * p - 1, 0, view, right, 0, n);
        }
        else
        {
            // A pair without an active bus is added to the main output, so its sound is not lost.
            buffer.addFrom (0, 0, view, left, 0, n);

            if (left + 1 < renderBuffers.numOutputs && ch > 1)
                buffer.addFrom (1, 0, view, left + 1, 0, n);
        }
    }
}

//==================================================================================================
void SynthHost::releasePlugin()
{
    // Called while the instance still exists, so a listener can let go of it.
    if (onBeforeRelease)
        onBeforeRelease();

    detachLearnListener();
    learnActive = false;
    ready = false;

    const auto left = waitForAudioCallback (500);

    {
        const GraphGate gate (graph);

        if (pluginNode != nullptr)
        {
            // A fault counts before a late callback: such an instance goes to keptAlive and is not
            // freed by the timer. The extra node pointer in either list keeps the instance alive
            // when removeNode drops the graph's own.
            if (pluginguard::hasFaulted (pluginNode->getProcessor()))
                instances.keptAlive.push_back (pluginNode);
            else if (! left)
            {
                instances.pendingReleases.push_back (pluginNode);
                startTimer (50);
            }

            graph.removeNode (pluginNode->nodeID);
            pluginNode = nullptr;
            // pluginNode is already null here, so the graph is prepared again without calling into
            // the old instance.
            resetGraph();
        }

        loaded.loadedElement.reset();
        loaded.loadedDescription = juce::PluginDescription();
        loaded.loadedFilePath.clear();
        renderBuffers.numOutputs = 2;
    }
}

void SynthHost::purgePendingReleases (bool all)
{
    auto* inUse = instances.inUseProcessor.load();

    for (auto it = instances.pendingReleases.begin(); it != instances.pendingReleases.end();)
    {
        // The node the callback still marks is kept for a later round unless all is set. Erasing
        // drops the pointer, which destroys the instance if it was the last one.
        if (! all && (*it)->getProcessor() == inUse)
            ++it;
        else
            it = instances.pendingReleases.erase (it);
    }
}

void SynthHost::timerCallback()
{
    purgePendingReleases (false);

    // The message thread learns of a fault here, up to one timer interval after the callback went
    // silent.
    if (pluginNode != nullptr && pluginguard::hasFaulted (pluginNode->getProcessor()))
        reportAudioFault();

    // The timer goes on after an unload until the last pending instance is freed.
    if (instances.pendingReleases.empty() && pluginNode == nullptr)
        stopTimer();
}

void SynthHost::reportAudioFault()
{
    // Put together first, since unloadPlugin clears the description, the node and the output count
    // it names.
    const auto text = "[AUDIO-AV] '" + loaded.loadedDescription.name + "' faulted inside "
                      + pluginguard::describeFault (pluginNode->getProcessor()) + " (sr=" + juce::String (sampleRate)
                      + " block=" + juce::String (blockSize) + " outs=" + juce::String (renderBuffers.numOutputs)
                      + ") - unloading, instance kept alive";

    writeHostBreadcrumb (text);

    // The document keeps the plug-in as it was last loaded or saved, as it keeps one that cannot be loaded here.
    std::unique_ptr<juce::XmlElement> kept;
    {
        const juce::ScopedLock lock (graph.getCallbackLock());
        kept = std::move (loaded.loadedElement);
    }

    // unloadPlugin resets both loadedElement and missingPlugin, so the element is moved out before
    // it and stored after it.
    unloadPlugin();
    loaded.missingPlugin = std::move (kept);

    // Told last, when the host is already without the plug-in.
    if (onAudioFault)
        onAudioFault (text);
}

} // namespace velmora::processor
