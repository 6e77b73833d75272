/*
 * Switches the optional parts of a layer card on and off and swaps two effects in a chain. A part
 * often has two halves: a flag in the rack document that marks it as present, written under the
 * rack lock, and the layer setting it controls. Switching such a part off also puts its setting
 * back to neutral, so a part that is gone does not go on shaping the sound. Switching it on mostly
 * sets just the flag. The layer index is checked first, since it goes straight into the document's
 * layer array.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
/** One card flag of a layer, set under the rack lock. */
void storeFlag (VelmoraAudioProcessor& processor, int layer, bool rack::LayerFlags::*flag, bool on)
{
    // The member pointer lets one function serve several flags. The layer is not checked here, so
    // callers must have done it.
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    processor.getRacks().getRackDocument().layers[(size_t) layer].flags.*flag = on;
}
} // namespace

void LoomworkActions::setNoteFilterOn (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    storeFlag (processor, layer, &rack::LayerFlags::noteFilter, on);

    if (! on)
    {
        // Without the filter the layer hears everything again: full key and velocity range, and
        // 0xffff for all 16 MIDI channels.
        resetLayerZone (layer);
        processor.getRacks().getRackLayer (layer).settings.chans.store (0xffffu);
    }

    hooks.repaint();
}

void LoomworkActions::setTransposeOn (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    storeFlag (processor, layer, &rack::LayerFlags::transposer, on);

    // Only switching off touches the amount, so a layer whose transposer is switched on starts
    // from whatever tr holds.
    if (! on)
        processor.getRacks().getRackLayer (layer).settings.tr.store (0);

    hooks.repaint();
}

// Clamps to four octaves either way, so 60 becomes 48. The transposer flag is neither checked nor
// set.
void LoomworkActions::setTranspose (int layer, int semitones)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).settings.tr.store (juce::jlimit (-48, 48, semitones));
    hooks.repaint();
}

void LoomworkActions::setExpressionSplit (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    storeFlag (processor, layer, &rack::LayerFlags::split, on);
    hooks.repaint();
}

void LoomworkActions::setGlideNotes (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    {
        // The inner block ends the gesture before the status message and the repaint.
        const Gesture gesture (processor);
        processor.getRacks().getRackLayer (layer).settings.glide.store (on);
    }

    if (on)
        hooks.status (
            "Loomwork: GLIDE NOTES - bends play as legato notes; set the synth's glide / portamento (and legato / "
            "mono if it has it)",
            4500);

    hooks.repaint();
}

void LoomworkActions::setEachCopyOwnOutput (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    auto& rack = processor.getRacks().getRackLayer (layer);

    if (on)
    {
        // MIDI output would take precedence over the audio outputs, so it is switched off before
        // the layer is set to one output per copy (-1).
        rack.settings.midi.store (0);
        rack.setOutput (-1);
    }
    else
    {
        rack.resetCopyAudio();

        // Only a layer still set to one output per copy goes back to Main; one that was given
        // output 5 in the meantime stays there.
        if (rack.settings.out.load() == -1)
            rack.setOutput (0);
    }

    hooks.repaint();
}

// A negative copy means the whole layer, otherwise it is the index of one copy.
void LoomworkActions::setMixOverride (int layer, int copy, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer) || copy >= rack::LayerSettings::maxCopies)
        return;

    const Gesture gesture (processor);
    auto& s = processor.getRacks().getRackLayer (layer).settings;
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        auto& flags = processor.getRacks().getRackDocument().layers[(size_t) layer].flags;

        // Each copy has one bit in copyUtil. With copyUtil at 1, switching copy 2 on gives 1 | 4 =
        // 5, and switching it off gives 1 again.
        if (copy < 0)
            flags.util = on;
        else
            flags.copyUtil = on ? (flags.copyUtil | (1 << copy)) : (flags.copyUtil & ~(1 << copy));
    }

    // Back to unity gain and centre pan, so no setting stays in force without its control. Mute is
    // left as it is.
    if (! on)
    {
        (copy < 0 ? s.gain : s.copyAudio[(size_t) copy].gain).store (1.0f);
        (copy < 0 ? s.pan : s.copyAudio[(size_t) copy].pan).store (0.0f);
    }

    hooks.repaint();
}

void LoomworkActions::swapEffects (int target, int a, int b)
{
    auto& chains = processor.getRacks().getRackEffects();
    const auto* chain = chains.chainOf (target);

    // The null test has to come first, as the size checks after it read the chain. Swapping a slot
    // with itself stops here too, without a gesture.
    if (chain == nullptr || a == b || ! juce::isPositiveAndBelow (a, (int) chain->size())
        || ! juce::isPositiveAndBelow (b, (int) chain->size()))
        return;

    const Gesture gesture (processor);
    chains.swapEffects (target, a, b);
    hooks.repaint();
}

} // namespace velmora::processor
