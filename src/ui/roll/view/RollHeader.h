#pragma once

#include "ui/roll/pointer/RollPointerStage.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The roll's header: the bands over the note area (the beat numbers' strip, the timeline bar and ruler, the
    navigation bar, the playback bar with the tool buttons) as a child component of the roll.

    It paints the paint pass's header layers between the roll's own paint (the grid and the image overlay under
    them) and the canvas layers painted over it (RollCanvasLayers.h: the loop marker, the notes, the header's shadow,
    the quick action rail, the playback cursor), so the mode pills, the navigation pop-up and the panels still lie
    over it. Its bounds are the roll's, so it paints in the roll's coordinates; it takes the pointer only on the
    header's bands right of the key column's corner (the corner and the keys stay the roll's and the keyboard's).

    A press on the header runs through the roll's press order, so it goes first to what the roll shows over the
    header (an open panel or card, the rail, the mode pills, the navigation bar's widgets), then to the header's
    own strips and rulers where that order reaches them. Its drags, releases, double presses, hover, cursor and
    tooltip are the roll's pointer in the roll's coordinates, so a drag it starts (a ruler range, the navigation
    bar's thumb) runs on whatever the pointer then crosses.
    Message thread only.
*/
class RollHeader final : public RollPointerStage
{
public:
    /** Paints the layers of the roll's open frame its paintLayers is given (RollOpenFrame): the paint pass's
        header layers (beat numbers, the playback bar with its tool buttons, the timeline bar with the song span,
        the navigation bar) in the roll's coordinates. roll is its parent, whose pointer slots its pointer is.
    */
    RollHeader (const RollContext& context, juce::Component& roll, std::function<void (juce::Graphics&)> paintLayers);

    /** True for a point of the header's bands: above the note area, right of the key column. */
    bool hitTest (int x, int y) override;

    void paint (juce::Graphics& g) override;

protected:
    juce::Component& pointerRoll() override;

private:
    const RollContext& ctx;
    juce::Component& roll;
    std::function<void (juce::Graphics&)> paintHeaderLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollHeader)
};

} // namespace velmora::ui
