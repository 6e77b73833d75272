/*
 * Reports the stage of a sounding voice and resets the synth to its initial patch. The reset swaps
 * in a fresh parameter store under the save lock, carrying over the change counters, then loads
 * the table, empties the effects and applies the routes once the lock is released.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int initialPatchFactoryTable = 9;
} // namespace

// Picks the active voice with the highest index, not the greatest age, then tries the spare voice.
// 0 means nothing sounds.
int BuiltInSynthEngine::getNewestVoiceStage() const noexcept
{
    for (int v = numPolyVoices - 1; v >= 0; --v)
        if (const auto& voice = *state.voices[(size_t) v]; voice.isActive())
            return static_cast<int> (voice.amp.state);

    if (const auto& spare = *state.voices[(size_t) numPolyVoices]; spare.isActive())
        return static_cast<int> (spare.amp.state);

    return 0;
}

void BuiltInSynthEngine::initializePatch()
{
    {
        const juce::ScopedLock lock (state.saves.saveLock);
        const SynthParameterStore old = state.store;

        state.holdingHandover = true;
        state.store = SynthParameterStore {};
        state.store.routeChanges = old.routeChanges;

        // The voices rebuild their unison and take the new oscillator settings
        for (size_t o = 0; o < state.store.osc.size(); ++o)
            state.store.osc[o].rebuilds = old.osc[o].rebuilds + 1;

        state.modulation.forgetRouteShapes();

        for (auto& name : state.labels.macroNames)
            name.clear();

        const CurvePointList defaultCurve { CurvePoint (0.0, -1.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, -1.0) };

        for (int i = 0; i < numLfos; ++i)
            state.lfos.setLfoShapePoints (defaultCurve, i);

        state.wavetables.setWaveform (toIndex (BasicWaveType::sine), 0);
        state.wavetables.setWaveform (toIndex (BasicWaveType::saw), 1);
        state.lfos.updateLfoRates();
        // Replacing the store does not move the gain the render glides towards, so the level is
        // set again through its setter.
        setLevelDb ((float) state.store.engine.levelDb);
        state.holdingHandover = false;
    }

    // Oscillator A then plays the "Shape Steps" table from its first frame (a sine); both effect lists empty
    state.wavetables.loadFactoryWavetable (initialPatchFactoryTable, 0);
    state.effects.setEffects ({});
    state.modulation.applyModRoutes();
}

} // namespace velmora::engine
