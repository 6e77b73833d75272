#pragma once

#include "engine/instruments/synth/SynthEffects.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class BuiltInSynthEngine;

//==============================================================================
/** The synth's master effect lists as the panels edit them, and the exchange that hands the prepared
    configuration to the audio thread. Message thread (the saves read the lists under the engine's save
    lock). Reached through BuiltInSynthEngine::effects().
*/
class SynthEffectRack
{
public:
    explicit SynthEffectRack (BuiltInSynthEngine& engineToChange) noexcept
        : engine (engineToChange)
    {
    }

    /** The effect configuration exchange the panels publish into (see publishSynthEffectConfig). */
    SynthEffectConfigExchange& getEffectConfigExchange() noexcept { return effectConfig; }

    /** Message thread: the effect lists; after changing them call rebuildEffects(). */
    SynthEffectLists& getEffectLists() noexcept { return effectLists; }
    const SynthEffectLists& getEffectLists() const noexcept { return effectLists; }

    /** Message thread: replaces the effect lists and rebuilds. */
    void setEffects (const SynthEffectLists& lists);

    /** Message thread: prepares the effect lists (making any reverb they need) and publishes them, or
        nothing when both are empty.
    */
    void rebuildEffects();

    /** Message thread: frees effect configurations the audio thread no longer reads. */
    void releaseRetiredEffectConfigs();

private:
    BuiltInSynthEngine& engine;
    SynthEffectLists effectLists;
    SynthEffectConfigExchange effectConfig;
};

} // namespace velmora::engine
