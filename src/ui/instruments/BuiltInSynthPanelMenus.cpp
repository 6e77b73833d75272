/*
 * Builds the panel's gear menu, carries out the item chosen in it, and supplies tooltip texts. The
 * menu is rebuilt from the engine's current tuning whenever it is shown, and the chosen item id
 * arrives later through a callback that hands it to the handler. Builder and handler share one
 * preset table, so a tuning item id is an offset into that table on both sides. The tooltip lookup
 * stands apart: it uses no engine state and answers from a static table.
 */
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/tuning/NoteNames.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct TuningPreset
{
    const char* label;
    double hz;
};

// The position in this table is also the offset of the menu item id, so entries can be added or
// reordered here without touching the handler. The frequency is more exact than its label where
// needed: with C at 256 Hz, A is 256 * 2^(9/12) = 430.539 Hz.
constexpr TuningPreset tuningPresets[] = { { "415.0 Hz  (Baroque)", 415.0 },
                                           { "430.5 Hz  (C = 256)", 430.539 },
                                           { "432.0 Hz", 432.0 },
                                           { "435.0 Hz", 435.0 },
                                           { "440.0 Hz  (Standard)", 440.0 },
                                           { "442.0 Hz", 442.0 },
                                           { "444.0 Hz", 444.0 } };
} // namespace

juce::PopupMenu BuiltInSynthPanel::buildGearMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (initializePatchItem, "Initialize patch  (barebones sine)");
    menu.addItem (resetPadsItem, "Reset expression pads to 1:1");
    menu.addSeparator();

    // Without an engine the menu still opens and shows 440, but the handler then ignores the
    // choice.
    const double a4 = engine != nullptr ? engine->getMasterTuning() : 440.0;
    juce::PopupMenu tuning;

    // The tick allows 0.01 Hz of difference rather than testing doubles for equality. At 430.5 Hz
    // no preset is ticked, because 430.539 is 0.039 away.
    for (int i = 0; i < (int) std::size (tuningPresets); ++i)
        tuning.addItem (firstTuningItem + i, tuningPresets[i].label, true, std::abs (a4 - tuningPresets[i].hz) <= 0.01);

    tuning.addSeparator();
    tuning.addItem (nudgeDownItem, "Nudge -0.5 Hz");
    tuning.addItem (nudgeUpItem, "Nudge +0.5 Hz");
    menu.addSubMenu ("Master tuning  (" + midiNoteName (69, true) + " = " + juce::String (a4, 1) + " Hz)", tuning);
    return menu;
}

void BuiltInSynthPanel::showGearMenu()
{
    // The callback runs after this method has returned, when the panel may already be deleted, so
    // it holds a weak reference and tests it first.
    juce::WeakReference<BuiltInSynthPanel> self (this);
    showMenu (buildGearMenu(),
              [self] (int result)
              {
                  if (self != nullptr)
                      self->handleGearMenuResult (result);
              });
}

void BuiltInSynthPanel::handleGearMenuResult (int result)
{
    // JUCE reports 0 when a popup menu is dismissed without a choice.
    if (engine == nullptr || result == 0)
        return;

    auto& synth = *engine;

    if (result == initializePatchItem)
    {
        synth.initializePatch();
    }
    else if (result == resetPadsItem)
    {
        // Reaches the four pads only while their ids are consecutive, with pressure lowest and
        // velocity highest.
        for (int pad = synthmod::pressurePad; pad <= synthmod::velocityPad; ++pad)
            synthmod::resetPad (synth, pad);
    }
    else if (result >= firstTuningItem && result < firstTuningItem + (int) std::size (tuningPresets))
    {
        synth.setMasterTuning (tuningPresets[result - firstTuningItem].hz);
    }
    else if (result == nudgeDownItem || result == nudgeUpItem)
    {
        // Steps from the engine's current value, not from the nearest preset: 440.0 becomes 440.5,
        // which matches no preset and leaves the list without a tick.
        synth.setMasterTuning (synth.getMasterTuning() + (result == nudgeUpItem ? 0.5 : -0.5));
    }

    repaint();
}

// Returns title and text for a control id, or two empty strings for an id it does not know.
std::pair<juce::String, juce::String> BuiltInSynthPanel::tooltipFor (int id)
{
    struct Tip
    {
        int id;
        const char* title;
        const char* text;
    };

    // Plain numbers are knob indices, the same ones synthKnobToModTarget switches on; the named
    // ids are for controls that are not knobs. Ids 19 to 22 are absent because their texts are
    // computed below.
    static constexpr Tip tips[] = {
        { 0, "Wave", "Drag to cycle the oscillator shape - Sine, Saw, Triangle, Square, Pulse." },
        { 1, "Octave", "Transpose the oscillator in octaves." },
        { 2, "Semi", "Transpose in semitones, +/-24." },
        { 3, "Level",
          "Master output level, after the filter. High settings push the soft clipper; use DRIVE to saturate the "
          "filter. Double-click resets." },
        { 4, "Phase", "Where each note starts in the waveform cycle." },
        { 5, "Rand", "Phase randomness per note. 0 = every attack identical, 100 = free." },
        { 6, "Voices", "Unison - stacked copies of the oscillator, up to 7." },
        { 7, "Detune", "Spread of the outermost unison pair, in cents. The center voice stays in tune." },
        { 8, "Blend", "Center voice against the sides. Low = focused lead, high = full supersaw wash." },
        { 9, "Width", "Stereo spread of the unison pairs. 0 = mono." },
        { 10, "Attack", "Time to full level after note-on." },
        { 11, "Hold", "Time held at full level before the decay." },
        { 12, "Decay", "Time to fall from full level to sustain." },
        { 13, "Sustain", "Level held while the note is down." },
        { 14, "Release", "Fade-out time after note-off." },
        { 15, "Cutoff", "Filter frequency. Drawn Slide and Pressure curves push it open from here." },
        { 16, "Res", "Resonance - emphasis at the cutoff." },
        { 17, "Drive", "Saturation into the filter. Warmth at low settings, grit at high." },
        { 18, "Mix", "Filter dry/wet. Below 100% the raw oscillator blends back in." },
        { 23, "Porta", "Glide between keyboard notes. Drawn pitch curves are never affected." },
        { filterToggleControl, "Filter", "Enable or bypass the filter for every voice." },
        { filterTypeControl, "Filter Type", "Click the arrows: LP 12/24, HP, BP, Notch." },
        { velocityPadControl, "Velocity curve",
          "Shapes velocity: in (soft-hard) -> out. No target of its own - route it with the grip, or right-click a "
          "knob, Modulate by Velocity." },
        { pressurePadControl, "Pressure",
          "Per voice. End handle: depth. Drag mid-curve: bend the response. Dots = each note." },
        { slidePadControl, "Slide", "Per voice. End handle: depth. Drag mid-curve: bend the response." },
        { panPadControl, "Pan", "Where each note's Pan lane lands - auto-wired per voice. Drag: base pan (up = R)." },
    };

    // The four macros differ only by number: id 19 gives "Macro 1" and Param 9, id 22 gives "Macro
    // 4" and Param 12.
    if (id >= 19 && id <= 22)
        return { "Macro " + juce::String (id - 18),
                 "Drag the grip onto any knob to map it. Drawable in the expression lane as Param "
                     + juce::String (id - 10) + "." };

    for (const auto& tip : tips)
        if (tip.id == id)
            return { tip.title, tip.text };

    return {};
}

} // namespace velmora::ui
