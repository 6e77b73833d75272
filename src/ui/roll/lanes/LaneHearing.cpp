/*
 * Builds the sentence a note lane shows when the built-in synth's patch lets its expression change
 * nothing. The lane number picks a modulation source, engine::synthSourceReach reports how far
 * that source gets in the patch, and the first reason that fits becomes the text. An empty string
 * means there is nothing to report.
 */
#include "ui/roll/lanes/LaneHearing.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthRouteReach.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String silencePhrase (engine::SynthTargetSilence silence)
{
    using S = engine::SynthTargetSilence;

    switch (silence)
    {
        case S::filterOff:
            return "the filter is off";
        case S::oscillatorAOff:
            return "oscillator A is off";
        case S::oscillatorBOff:
            return "oscillator B is off";
        case S::subOff:
            return "the sub oscillator is off";
        case S::noiseOff:
            return "the noise is off";
        case S::oneUnisonVoice:
            return "the oscillator plays one unison voice";
        case S::oneFrame:
            return "the wavetable has one frame";
        case S::noShapeMode:
            return "the oscillator has no shape mode";
        case S::noCrossMode:
            return "the oscillator has no cross mode";
        case S::atLimit:
            return "the setting is already at its end";
        // These share one general phrase with values the switch does not list, so the notice still
        // ends with a reason.
        case S::none:
        case S::unknownTarget:
        default:
            return "its targets are silent";
    }
}
} // namespace

juce::String LaneHearing::notHeardNotice (int lane, int velocitySubTab, const processor::RollHost* host)
{
    // This is also the bounds check for the arrays below. Lane 0 passes only on sub tab 0, while
    // lanes 1 and 2 ignore the sub tab.
    if (host == nullptr || lane < 0 || lane > 2 || (lane == 0 && velocitySubTab != 0))
        return {};

    const auto* synth = host->lanes().getPlayingBuiltInSynth();

    if (synth == nullptr)
        return {};

    // The three arrays are parallel and must keep one order: lane 1 reads ModSource::pressure,
    // "Pressure" and "PRESSURE".
    static constexpr engine::ModSource sources[] = { engine::ModSource::velocity, engine::ModSource::pressure,
                                                     engine::ModSource::slide };
    static constexpr const char* names[] = { "Velocity", "Pressure", "Slide" };
    static constexpr const char* grips[] = { "VELOCITY", "PRESSURE", "SLIDE" };
    const auto reach = engine::synthSourceReach (*synth, toIndex (sources[(size_t) lane]));

    if (reach.isHeard())
        return {};

    const juce::String name (names[(size_t) lane]);

    if (reach.amountZero)
        return name + " is not heard: the synth's VELOCITY pad has its amount at 0 (Sound page)";

    // Reached only when the amount is not zero, and names just the first silence, however many
    // targets are silent.
    if (reach.silent > 0)
        return name + " is not heard: what the synth's patch maps it to is silent, "
               + silencePhrase (reach.firstSilence) + " (Sound page)";

    return name + " is not heard: the synth's patch maps it to nothing. On the Sound page drag the "
           + grips[(size_t) lane] + " grip onto a knob (LEVEL for loudness)";
}

} // namespace velmora::ui
