/*
 * Works out whether a modulation can be heard with the engine's current settings and, if not,
 * gives the reason. synthTargetSilence checks the target alone, synthRouteSilence adds the check
 * for a setting already at its end, and synthSourceReach adds up these answers over all that
 * velocity, pressure or slide drives. The code reads the engine and changes nothing, so an answer
 * holds until the settings, routes or wavetables change. SynthTargetSilence::none means that no
 * reason for silence was found.
 */
#include "engine/instruments/synth/SynthRouteReach.h"

#include <utility>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The index is used without a clamp, so callers must pass 0 or 1, as those here do.
SynthTargetSilence oscillatorSilence (const BuiltInSynthEngine& engine, int osc)
{
    return engine.getParameterStore().osc[(size_t) osc].enabled
               ? SynthTargetSilence::none
               : (osc == 0 ? SynthTargetSilence::oscillatorAOff : SynthTargetSilence::oscillatorBOff);
}

SynthTargetSilence unisonSilence (const BuiltInSynthEngine& engine, int osc)
{
    // The oscillator's own switch is tested first, since it is the more basic reason: an
    // oscillator that is off and has one unison voice reports that it is off. The position, shape
    // and cross checks keep the same order.
    if (const auto off = oscillatorSilence (engine, osc); off != SynthTargetSilence::none)
        return off;

    return engine.getParameterStore().osc[(size_t) osc].unisonVoices > 1 ? SynthTargetSilence::none
                                                                         : SynthTargetSilence::oneUnisonVoice;
}

SynthTargetSilence positionSilence (const BuiltInSynthEngine& engine, int osc)
{
    if (const auto off = oscillatorSilence (engine, osc); off != SynthTargetSilence::none)
        return off;

    // A missing table counts as one frame, because in neither case is there another frame for the
    // position to move to. The local copy of the pointer is tested for null before it is used.
    const auto table = engine.wavetables().getOscillatorTable (osc);
    return table != nullptr && table->getNumFrames() > 1 ? SynthTargetSilence::none : SynthTargetSilence::oneFrame;
}

SynthTargetSilence shapeSilence (const BuiltInSynthEngine& engine, int osc)
{
    if (const auto off = oscillatorSilence (engine, osc); off != SynthTargetSilence::none)
        return off;

    return engine.getParameterStore().osc[(size_t) osc].shapeMode != toInt (ShapeMode::none)
               ? SynthTargetSilence::none
               : SynthTargetSilence::noShapeMode;
}

SynthTargetSilence crossSilence (const BuiltInSynthEngine& engine, int osc)
{
    if (const auto off = oscillatorSilence (engine, osc); off != SynthTargetSilence::none)
        return off;

    return engine.getParameterStore().osc[(size_t) osc].crossMode != toInt (CrossMode::none)
               ? SynthTargetSilence::none
               : SynthTargetSilence::noCrossMode;
}
/** The setting a target adds to when the voice keeps the sum within 0..1, or nothing for a target without ends. */
const double* boundedSetting (const BuiltInSynthEngine& engine, int target)
{
    // The result points into the engine's data and is read after this function returns, so both
    // getters have to give references; pointers into a local copy would dangle.
    const auto& s = engine.getSettings();
    const auto& osc = engine.getParameterStore().osc;
    // A target belongs in this list when its voice sum is held within 0..1. Targets left out, such
    // as cutoff, pan and pitch, give a null pointer and so are not reported as being at a limit.
    const std::pair<ModTarget, const double*> bounded[] = {
        { ModTarget::resonance, &s.resonance },          { ModTarget::drive, &s.drive },
        { ModTarget::filterMix, &s.filterMix },          { ModTarget::oscABlend, &osc[0].blend },
        { ModTarget::oscBBlend, &osc[1].blend },         { ModTarget::oscAWidth, &osc[0].width },
        { ModTarget::oscBWidth, &osc[1].width },         { ModTarget::oscAPosition, &osc[0].wtPosition },
        { ModTarget::oscBPosition, &osc[1].wtPosition }, { ModTarget::oscALevel, &osc[0].level },
        { ModTarget::oscBLevel, &osc[1].level },         { ModTarget::subLevel, &s.subLevel },
        { ModTarget::noiseLevel, &s.noiseLevel },
    };

    for (const auto& [t, setting] : bounded)
        if (toIndex (t) == target)
            return setting;

    return nullptr;
}
} // namespace

SynthTargetSilence synthRouteSilence (const BuiltInSynthEngine& engine, const SynthModRoute& route)
{
    // A target that is silent anyway takes precedence, so a resonance route with the filter off
    // reports the filter and not the limit.
    if (const auto silence = synthTargetSilence (engine, route.target); silence != SynthTargetSilence::none)
        return silence;

    // Bipolar routes are exempt, as they move the setting both ways and one of them still has
    // room. For a one-way route the sign of the depth decides: with resonance at 1.0, a depth of
    // 0.4 is at the limit, while -0.4 can still pull it down.
    if (const auto* setting = boundedSetting (engine, route.target); setting != nullptr && ! route.bipolar)
    {
        const bool pushesUp = route.depth > 0.0;

        if ((pushesUp && *setting >= 1.0) || (! pushesUp && *setting <= 0.0))
            return SynthTargetSilence::atLimit;
    }

    return SynthTargetSilence::none;
}

SynthTargetSilence synthCutoffAmountSilence (const BuiltInSynthEngine& engine)
{
    // Shared by the filter targets and the fixed cutoff amounts, so both give the same reason when
    // the filter is off.
    return engine.getSettings().filterEnabled ? SynthTargetSilence::none : SynthTargetSilence::filterOff;
}

SynthSourceReach synthSourceReach (const BuiltInSynthEngine& engine, int source)
{
    SynthSourceReach reach;
    const bool velocity = source == toIndex (ModSource::velocity);

    // Other sources get the untouched default result, which therefore does not mean that they have
    // no routes.
    if (! velocity && source != toIndex (ModSource::pressure) && source != toIndex (ModSource::slide))
        return reach;

    // Adds one connection to the totals. The post-increment is 0 just for the first silent one, so
    // firstSilence keeps the earliest reason, while lastHeardTarget is overwritten by each heard
    // one.
    const auto count = [&reach] (SynthTargetSilence silence, int target)
    {
        if (silence == SynthTargetSilence::none)
        {
            ++reach.heard;
            reach.lastHeardTarget = target;
        }
        else if (reach.silent++ == 0)
        {
            reach.firstSilence = silence;
        }
    };

    const auto& matrix = engine.modulation();

    // Disabled routes are left out altogether and count as neither heard nor silent.
    for (int r = 0; r < matrix.getNumModRoutes(); ++r)
        if (const auto& route = matrix.getModRoutes()[r]; route.enabled && route.source == source)
            count (synthRouteSilence (engine, route), route.target);

    const auto& s = engine.getSettings();
    // Besides the routes, each of these three sources has a fixed amount to the cutoff in the
    // settings. It counts as one more connection, after the routes. With one heard velocity route
    // to level, velocityToCutoff at 0.5 and the filter on, heard is 2 and lastHeardTarget is the
    // cutoff.
    const double cutoffAmount = velocity
                                    ? s.velocityToCutoff
                                    : (source == toIndex (ModSource::pressure) ? s.pressureToCutoff : s.slideToCutoff);

    if (cutoffAmount > 0.000001)
        count (synthCutoffAmountSilence (engine), toIndex (ModTarget::cutoff));

    // With no velocity amount the velocity source stays at 1, whatever the note's velocity
    if (velocity && s.velocityAmount <= 0.000001 && reach.heard > 0)
    {
        // A source that cannot move makes its working connections silent too: heard 2 and silent 1
        // become 0 and 3. firstSilence is not changed here, so amountZero is what tells a caller
        // about this cause.
        reach.silent += reach.heard;
        reach.heard = 0;
        reach.lastHeardTarget = -1;
        reach.amountZero = true;
    }

    return reach;
}

SynthTargetSilence synthTargetSilence (const BuiltInSynthEngine& engine, int target)
{
    const auto& s = engine.getSettings();

    // The cast accepts a number that matches no enumerator; such a value reaches the default case
    // and is sorted out after the switch.
    switch (static_cast<ModTarget> (target))
    {
        case ModTarget::cutoff:
        case ModTarget::resonance:
        case ModTarget::drive:
        case ModTarget::filterMix:
            return synthCutoffAmountSilence (engine);
        case ModTarget::level:
        case ModTarget::voicePan:
            // These act on the whole voice and depend on no switch tested here.
            return SynthTargetSilence::none;
        case ModTarget::oscADetune:
        case ModTarget::oscABlend:
        case ModTarget::oscAWidth:
            return unisonSilence (engine, 0);
        case ModTarget::oscBDetune:
        case ModTarget::oscBBlend:
        case ModTarget::oscBWidth:
            return unisonSilence (engine, 1);
        case ModTarget::oscAPosition:
            return positionSilence (engine, 0);
        case ModTarget::oscBPosition:
            return positionSilence (engine, 1);
        case ModTarget::oscALevel:
        case ModTarget::oscAPan:
        case ModTarget::oscAPitch:
            return oscillatorSilence (engine, 0);
        case ModTarget::oscBLevel:
        case ModTarget::oscBPan:
        case ModTarget::oscBPitch:
            return oscillatorSilence (engine, 1);
        case ModTarget::oscAShape:
            return shapeSilence (engine, 0);
        case ModTarget::oscBShape:
            return shapeSilence (engine, 1);
        case ModTarget::oscACross:
            return crossSilence (engine, 0);
        case ModTarget::oscBCross:
            return crossSilence (engine, 1);
        case ModTarget::subLevel:
        case ModTarget::subPan:
            return s.subEnabled ? SynthTargetSilence::none : SynthTargetSilence::subOff;
        case ModTarget::noiseLevel:
        case ModTarget::noisePan:
            return s.noiseEnabled ? SynthTargetSilence::none : SynthTargetSilence::noiseOff;
        default:
            break;
    }

    // Targets from modTargetFirstEffect upwards belong to effects and are reported as audible
    // without looking at the effect itself. A lower number that no case handled is unknown, so a
    // new synth target needs its own case above.
    return target >= modTargetFirstEffect ? SynthTargetSilence::none : SynthTargetSilence::unknownTarget;
}

} // namespace velmora::engine
