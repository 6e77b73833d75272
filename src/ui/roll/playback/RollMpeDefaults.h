#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollOpenPanels;

/**
    "MPE Expression Defaults": the pressure, slide and pan a newly drawn note starts with. In Auto mode a new note
    inherits the expression of the note the user last pressed (the tool state's inherited values, which the note
    press writes); in Manual mode it gets three fixed values set with the panel's sliders. The mode and the values
    live as long as the roll and are never saved.

    The panel is open while its component is a child of the roll (RollOpenPanels); its component paints it and takes
    its presses, drags and wheels. Each paint stores the rectangles the next press and drag act on. Lengths are logical:
    the editor's transform applies the UI scale. Message thread only.
*/
class RollMpeDefaults
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** Which values a new note gets. */
    enum class Mode
    {
        autoInherit = 0, ///< the last pressed note's
        manual = 1 ///< the three slider values
    };

    /** Pressure, slide and pan, each 0..1. */
    using Values = std::array<double, 3>;

    /** Where the last paint put the panel and its controls (empty while closed). */
    struct HitAreas
    {
        juce::Rectangle<float> panel, autoSegment, manualSegment, closeButton;
        std::array<juce::Rectangle<float>, 3> sliders;
    };

    /** inherited: the values a note press leaves behind (the tool state's; it must outlive this). */
    RollMpeDefaults (RollOpenPanels& openPanels, Values& inherited);

    bool mpeDefaultsOpen() const noexcept;
    void open();
    void close();

    Mode mpeDefaultMode() const noexcept { return mode; }
    void setMpeDefaultMode (Mode newMode) noexcept { mode = newMode; }

    const Values& mpeManualDefaults() const noexcept { return manual; }
    /** Sets one Manual value (0 pressure, 1 slide, 2 pan), clamped to 0..1. */
    void setMpeManualDefault (int index, double value) noexcept;

    const Values& mpeInheritedDefaults() const noexcept { return inheritedValues; }
    /** The values a pressed note hands on: its first pressure, slide and pan point (1.0, 0.5, 0.5 when empty). */
    void setMpeInheritedDefaults (const Values& values) noexcept;

    /** The Manual values in Manual mode, the inherited ones in Auto mode. */
    Values getEffectiveDefaults() const noexcept;

    /** The slider being dragged: 0 pressure, 1 slide, 2 pan, -1 none. */
    int mpeDefaultsDragIndex() const noexcept { return dragIndex; }

    /** The grid menu's item text: "MPE Defaults  (Auto)" or "MPE Defaults  (Manual)". */
    juce::String getMenuLabel() const;

    /** Replaces the note's pressure, slide and pan curves by flat two-point curves (t 0 and 1) at the effective
        values, in one edit without an undo step of its own (the drawing gesture's step holds it). A lane whose
        value differs from its plain default (1, 0.5, 0.5) is marked as edited. False for a missing note.
    */
    bool applyMpeDefaultsToNote (model::NoteSequence& store, int noteId) const;

    /** Sends the effective values on channel (1..16; one outside goes to the nearest) through the roll's live MIDI:
        CC 10 = pan, CC 74 = slide and channel pressure, each round (value x 127) clamped to 0..127. False without a
        processor or when a message is dropped.
    */
    bool sendLiveExpressionState (processor::RollHost* host, int channel) const;

    /** Paints the panel centred over a roll of the given size and stores its rectangles; pointer lights Close. */
    void drawMpeDefaultsModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                               juce::Point<float> pointer);

    /** A press while the panel is open (it takes every press): Close or a press outside closes it, a segment sets
        the mode, and in Manual mode a slider press sets its value and starts its drag.
    */
    void press (juce::Point<float> p);

    /** A drag while a slider is held in Manual mode: its value follows the pointer on the stored area. */
    void drag (juce::Point<float> p);

    /** The release ends a slider drag. */
    void release() noexcept { dragIndex = -1; }

    const HitAreas& getHitAreas() const noexcept { return areas; }

    /** The panel's size for a roll (measured as the paint lays it out). */
    juce::Rectangle<float> getPanelBounds (juce::Rectangle<float> roll) const;

private:
    RollOpenPanels& panels;
    RollPanelView<RollMpeDefaults> panelView { "MPE Defaults" };
    Values& inheritedValues;
    Mode mode = Mode::autoInherit;
    Values manual { 1.0, 0.5, 0.5 };
    int dragIndex = -1;
    HitAreas areas;

    void setFromPointer (int index, float x) noexcept;
};

} // namespace velmora::ui
