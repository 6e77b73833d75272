/*
 * Keeps the edited effect lists and turns them into a prepared configuration, which gets its
 * reverbs before the exchange hands it to the audio thread.
 */
#include "engine/instruments/synth/SynthEffectRack.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

void SynthEffectRack::setEffects (const SynthEffectLists& lists)
{
    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        effectLists = lists;
    }

    // Runs after the lock is released, so a save waits only for the copy and not for the table
    // building.
    rebuildEffects();
}

void SynthEffectRack::rebuildEffects()
{
    auto config = std::make_unique<SynthEffectConfig>();
    buildSynthEffectConfig (*config, effectLists);

    if (config->isEmpty())
    {
        effectConfig.publish (nullptr);
        return;
    }

    // Has to come before publish, because the move empties config and the audio thread may read
    // the object from then on.
    engine.state.masterEffects.createReverbsFor (*config, engine.state.sampleRate);
    effectConfig.publish (std::move (config));
}

void SynthEffectRack::releaseRetiredEffectConfigs() { effectConfig.freeRetired(); }

} // namespace velmora::engine
