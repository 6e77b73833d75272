#pragma once

#include "ui/roll/pointer/RollPointerStage.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasPresses;
struct RollContext;

/**
    The roll's keyboard: the piano-key column left of the note area as a child component of the roll.

    It paints the keys, the scrub trace's ticks on them, the sounding pitches' ticks and the input and voice markers
    on the column's edge (the paint pass's keyboard layers), between the roll's own paint and the layers painted
    over it (RollUpperLayers.h: the expression panel, the mode pills, the panels, the toast). Its bounds start at
    the roll's top-left corner, so it paints in the roll's coordinates; they reach past the column by the markers'
    overhang, but it takes the pointer only on the keys themselves, below the header and above the lanes.

    A press on the keys goes first to what the roll shows over them (an open panel or card, the widgets over the
    canvas), in the roll's press order; when none of them takes it, the keyboard takes it (pressKeys()). Its drags,
    releases, double presses, hover, cursor and tooltip are the roll's pointer in the roll's coordinates, so the drag
    it starts (a glissando, a scroll or the column's resize) runs on whatever the pointer then crosses.
    Message thread only.
*/
class RollKeyboard final : public RollPointerStage
{
public:
    /** What the keyboard asks of the roll it sits on: paintLayers paints the paint pass's keyboard layers (piano
        keys, scrub trace ticks, pitch ticks, edge markers) in the roll's coordinates, as steps of the roll's open
        frame; pressNoteSettingsKey opens the Note Settings of the piano key under a right press (false when the
        point is no key).
    */
    struct Links
    {
        std::function<void (juce::Graphics&)> paintLayers;
        std::function<bool (float x, float y)> pressNoteSettingsKey;
    };

    /** roll is its parent, whose pointer slots its pointer is; a left press on the column goes to the canvas
        presses (the key plays, or the column resizes on its right edge). Both must outlive it.
    */
    RollKeyboard (const RollContext& context, juce::Component& roll, RollCanvasPresses& canvasPresses, Links links);

    /** How far past the key column the keyboard paints: the input and voice markers reach 26 px over the notes. */
    static constexpr int markerOverhang = 32;

    /** The keyboard's bounds in the roll for its current key width: from the roll's top-left corner, the column
        and the markers' overhang wide, the roll's height tall.
    */
    juce::Rectangle<int> boundsInRoll() const;

    /** True while a press that began on the keys runs through the roll's press order. */
    bool isTakingPress() const noexcept { return takingPress; }

    /** The keys' own press, after everything the roll shows over them declined it (the roll calls it at the end
        of its press order for a press that began here): a right press opens the key's Note Settings, a left one
        plays the key or resizes the column.
    */
    void pressKeys (const juce::MouseEvent& rollEvent);

    /** True for a point of the keys (below the header, above the lanes, left of the note area). */
    bool hitTest (int x, int y) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

protected:
    juce::Component& pointerRoll() override;

private:
    const RollContext& ctx;
    juce::Component& roll;
    RollCanvasPresses& canvasPresses;
    Links links;
    bool takingPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollKeyboard)
};

/** True while the pointer is over the roll, its header or its keyboard: what the roll's isMouseOver() was before
    the header and the keys became children of it (the layers that light what lies under the pointer ask it).
*/
bool isPointerOverRollOrKeys (const juce::Component& roll);

} // namespace velmora::ui
