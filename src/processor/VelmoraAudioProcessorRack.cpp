/*
 * Saves, restores and re-routes the rack on behalf of the processor. A restore is split in two:
 * loadRackState records the element as in flight and posts the work, and the posted job applies
 * it, clears the mark and resets the graph. Until that mark is cleared, writeRackState answers
 * with the recorded element. After layers change, the routing is rebuilt first and the latency
 * compensation follows from it. rackLock guards the in-flight element and the routing build.
 */
#include "VelmoraAudioProcessor.h"

void VelmoraAudioProcessor::writeRackState (juce::XmlElement& parent, bool withPluginStates)
{
    const juce::ScopedLock sl (rackSet.rackLock);

    // A state was read but its restore has not run: the save gives back what was read, not the old rack.
    if (rackSet.restoreInFlight != nullptr)
    {
        // The copy is needed because addChildElement takes ownership of what it is given, while
        // the in-flight element is shared with the posted job. An element with another tag adds
        // nothing to the parent.
        if (rackSet.restoreInFlight->hasTagName ("Loomwork"))
            parent.addChildElement (new juce::XmlElement (*rackSet.restoreInFlight));

        return;
    }

    rackSet.rackIO.writeRackState (parent, withPluginStates);
}

void VelmoraAudioProcessor::loadRackState (const juce::XmlElement& stateRoot)
{
    // Shared ownership lets the element outlive stateRoot: the posted job and a save made in the
    // meantime both use it.
    std::shared_ptr<const juce::XmlElement> element = rack::RackElementIO::rackElementOf (&stateRoot);

    {
        const juce::ScopedLock sl (rackSet.rackLock);
        rackSet.restoreInFlight = element;
    }

    // Always posted, also from the message thread, so that a restore never runs inside the host's call.
    juce::MessageManager::callAsync (
        ProcessorLifetime::guard (lifetimeHandle,
                                  [this, element]
                                  {
                                      {
                                          // The scope spans the whole application of the element
                                          // and ends before resetRackGraph runs below.
                                          const rack::RackEditHistory::RebuildScope loading (rackSet.editHistory);
                                          applyRackStateElement (*element);
                                      }

                                      {
                                          const juce::ScopedLock sl (rackSet.rackLock);

                                          // A second loadRackState may have put its own element
                                          // here while this one was waiting. Comparing pointers
                                          // leaves that newer mark in place, so saves go on
                                          // returning the newer state until its own job has run.
                                          if (rackSet.restoreInFlight == element)
                                              rackSet.restoreInFlight.reset();
                                      }

                                      // A restored rack starts a new history.
                                      resetRackGraph();
                                  }));
}

// The order matters: the document is filled first, then the missing effect instances are made, and
// only then is the routing built over them.
void VelmoraAudioProcessor::applyRackStateElement (const juce::XmlElement& element)
{
    rackSet.rackIO.applyRackStateElement (element);
    rackSet.rackEffects.createMissingInstances();
    buildRackRouting();

    // Layers render on the workers while multi-core rendering is on; the pool starts once.
    if (rackSet.rackDocument.multicore.load() && rackSet.rackRenderer.anyLayerActive()
        && rackSet.rackWorkers.getWorkerCount() == 0)
        rackSet.rackWorkers.start();

    updateRackLatencyCompensation();
}

bool VelmoraAudioProcessor::setMainLayerCopies (int count, juce::String& message)
{
    juce::PluginDescription description;

    if (auto* instance = dynamic_cast<juce::AudioPluginInstance*> (synthHost.getPluginInstance()))
        description = instance->getPluginDescription();

    // The instance is passed only when the synth host reports it ready, otherwise null goes in.
    // The description stays default-constructed if there is no plug-in instance to ask.
    const auto ok = rackSet.rackIO.setMainLayerCopies (
        count, synthHost.isPluginReady() ? synthHost.getPluginInstance() : nullptr, description, message);

    if (ok && rackSet.rackDocument.multicore.load() && rackSet.rackWorkers.getWorkerCount() == 0)
        rackSet.rackWorkers.start();

    rackSet.rackEffects.syncAllPerCopyEffects();
    return ok;
}

void VelmoraAudioProcessor::removeLayer (int layer)
{
    rackSet.rackIO.removeLayer (layer);
    buildRackRouting();
}

void VelmoraAudioProcessor::buildRackRouting()
{
    {
        // The latency is taken from the compiler under the same lock as the build, so it belongs
        // to this routing. The lock is released before the parameter values are pushed and the
        // compensation is rebuilt from that figure.
        const juce::ScopedLock sl (rackSet.rackLock);
        rackSet.routingCompiler.buildRackRouting (rackSet.rackDocument.rackRouting.get());
        rackSet.rackEffects.rackFxLatency = rackSet.routingCompiler.getLatency();
    }

    pushModuleParameterValues();

    updateRackLatencyCompensation();
}

void VelmoraAudioProcessor::updateRackLatencyCompensation()
{
    rackSet.rackEffects.rebuildCompensation();
    updateLatency();
}

// The scope object lives until the rebuild has returned, on success and on failure alike.
bool VelmoraAudioProcessor::rebuildRack (const rack::graph::Graph& graph, rack::RackStepLog& log, juce::String& message)
{
    const rack::RackEditHistory::RebuildScope scope (rackSet.editHistory);
    return rackSet.rebuilder.rebuild (graph, log, message);
}
