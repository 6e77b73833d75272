#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;

/**
    "Camera Settings": the roll's painted panel for how the view follows playback. Right-Click Follow and Follow
    Smoothness are the user's settings (settings.json); the camera shake amount lives in the settings object for
    the session only and is never written to the file. The follow camera reads both values every frame.

    The panel is open while its component is a child of the roll (RollOpenPanels); its component paints it and
    takes its presses, drags, moves, wheels and Escape. Each paint stores the rectangles the next press, drag and
    move act on.
    Message thread only.
*/
class RollCameraPanel
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** Where the last paint put the panel and its controls (empty while closed). */
    struct HitAreas
    {
        juce::Rectangle<float> panel, closeBox, rightClickRow, smoothArea, smoothTrack, shakeArea, shakeTrack;
    };

    explicit RollCameraPanel (RollOpenPanels& openPanels);

    bool cameraPanelOpen() const noexcept;
    void open();
    void close();

    /** Paints the panel centred over a roll of the given size (logical lengths) and stores its rectangles. */
    void drawCameraModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent);

    /** A press while the panel is open (it takes every press): the close box or a press outside closes it, the
        toggle row flips Right-Click Follow (saved at once), a slider press starts its drag.
    */
    void press (juce::Point<float> p);

    /** A drag while a slider is held: the value follows the pointer on the stored track, without saving. */
    void drag (juce::Point<float> p);

    /** The release: the settings file is saved once when a slider was dragged; the drags end. */
    void release();

    /** True over the close box, the toggle row and both sliders (the pointing hand). */
    bool isOverControl (juce::Point<float> p) const noexcept;

    const HitAreas& getHitAreas() const noexcept { return areas; }

    /** The value a pointer x gives on a track: its fraction of the track's width, clamped to 0..1. */
    static float fractionOnTrack (juce::Rectangle<float> track, float x) noexcept;

private:
    RollOpenPanels& panels;
    RollPanelView<RollCameraPanel> panelView { "Camera Settings" };
    HitAreas areas;
    bool draggingSmoothness = false, draggingShake = false;

    float layOutBody (juce::Graphics& g, bool measuring, float left, float width, float top, juce::Colour accent);
};

} // namespace velmora::ui
