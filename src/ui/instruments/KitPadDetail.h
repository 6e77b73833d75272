#pragma once

#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitPad.h"

#include <cstdint>

namespace velmora::ui
{
class KitNoteLearn;

/**
    The right half of the kit panel beside PADS and MIXER: every setting of the current pad. A name row with the
    pad's sound actions, then SOUND (level, pan, tuning, velocity, play mode, choke group, output), ENVELOPE,
    FILTER with its live response graph and draggable cutoff handle, and PITCH + MPE (keys, bends, voices, glide,
    drop, random detune, root and the modulation source chips). The waveform above SOUND belongs to the waveform
    view.

    The frame and the pages part handle the presses on its regions; this part makes each gesture on its knobs,
    selectors, filter switch and graph, CLEAR and the source chips one change of the kit: the pads are published
    live while dragging, and onKitChanged is called once, at the release, and only when the gesture changed the kit.
*/
class KitPadDetail : public KitPanelPart
{
public:
    /** The note learn (optional, not owned) lights the learn button while it waits for the current pad. */
    explicit KitPadDetail (BuiltInKitPanel& owner, const KitNoteLearn* noteLearn = nullptr);

    void paintPage (juce::Graphics& g, KitPanelPage page) override;
    bool pressBeforeRegions (const juce::MouseEvent& e, juce::Point<float> p) override;
    void release (const juce::MouseEvent& e, juce::Point<float> p) override;

    /** Draws the area for the current pad and adds its regions. */
    void drawPadDetail (juce::Graphics& g);
    /** Draws the filter response of the current pad in r, stores r as the panel's filter graph bounds and adds
        region 811 over it. A switched-off filter draws a flat, dim line at 0 dB.
    */
    void drawFilterGraph (juce::Graphics& g, juce::Rectangle<float> r);
    /** The "MODULATE" title and the four source chips (VEL, PRESS, SLIDE, BEND) in r; region 900 per chip. */
    void drawModulationStrip (juce::Graphics& g, juce::Rectangle<float> r);

    /** Where the cutoff handle was last drawn (canvas units); empty while the filter is off. */
    juce::Rectangle<float> getCutoffHandleBounds() const noexcept { return cutoffHandle; }

    /** The pad area's left edge and top, in canvas units: presses from here on belong to the detail area. */
    static constexpr float areaLeft = 380.0f, areaTop = 40.0f;

private:
    BuiltInKitPanel& panel;
    const KitNoteLearn* learn = nullptr;
    juce::Rectangle<float> cutoffHandle;
    bool gestureActive = false, graphGesture = false;
    uint32_t gestureGeneration = 0;
};

/** The name of a pad's bend style: 0 "SMOOTH", 1 "FRETTED", 2 "GLISSANDO" (clamped). */
juce::String kitBendStyleName (int style);

/** The pad's OUTPUT button: its text ("OUTPUT  Main ▾", "OUTPUT  Out 7-8 (off) ▾") and whether the bus is off, a
    bus above Main the host switched off (without a host's answer no bus is off).
*/
struct KitPadOutputButton
{
    juce::String text;
    bool off = false;

    static KitPadOutputButton make (int output, const std::function<bool (int bus)>& isOutputBusActive);
};

/** The key line under the root button: where a pad plays in tune, or on which note it plays as recorded. */
juce::String kitPadKeyLine (const engine::KitPad& pad);

} // namespace velmora::ui
