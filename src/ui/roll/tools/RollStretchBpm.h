#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;

/**
    "Stretch MIDI to BPM": repairs a take transcribed while the canvas ran at the wrong tempo. The user gives the
    tempo the canvas had and the tempo actually performed; Stretch rescales the pattern's notes and lane points in
    time by performed / recorded as one undo step (the editor's stretchCallback does it), "Stretch\n+ set BPM"
    also sets the tempo. The panel keeps its 360 x 300 pixel size at every UI scale.

    The panel's component paints it and takes its presses and wheels; the two tempo fields are child text editors
    of the roll over it while the panel is open. Message thread only.
*/
class RollStretchBpm
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    struct HitAreas
    {
        juce::Rectangle<float> panel, closeBox, fromBox, toBox, cancel, stretch, stretchAndSet;
    };

    RollStretchBpm (RollOpenPanels& openPanels, juce::Component& owner);
    ~RollStretchBpm();

    bool stretchBpmOpen() const noexcept;

    /** Opens the panel with both fields holding the tempo (2 decimals). The opener assigns stretchCallback. */
    void openStretchBpm (double tempoBpm);

    /** Closes the panel: 0 cancels, 1 stretches, 2 stretches and sets the tempo. For 1 and 2 with both fields and
        the callback: two tempos of 1 BPM or more run the callback, anything else shows "Stretch needs two tempos
        above 1 BPM" for 4000 ms. The fields are destroyed in every case.
    */
    void closeStretchBpm (int mode);

    /** Paints the panel centred over the roll; uiScale keeps its plain-pixel size inside the editor's transform. */
    void drawStretchBpmModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                              juce::Point<float> pointer, float uiScale);

    /** A press while open: close box or Cancel -> 0, Stretch -> 1, the set-BPM button -> 2, outside -> 0. */
    void press (juce::Point<float> p);

    const HitAreas& getHitAreas() const noexcept { return areas; }
    juce::TextEditor* getFromField() const noexcept { return stretchFromField.get(); }
    juce::TextEditor* getToField() const noexcept { return stretchToField.get(); }

    /** The stretch itself: (from BPM, to BPM, also set the tempo). */
    std::function<void (double, double, bool)> stretchCallback;

    /** The roll's status line. */
    std::function<void (const juce::String&, int)> showStatusMessage;

private:
    RollOpenPanels& panels;
    RollPanelView<RollStretchBpm> panelView { "Stretch BPM" };
    juce::Component& fieldOwner;
    std::unique_ptr<juce::TextEditor> stretchFromField, stretchToField;
    HitAreas areas;
};

} // namespace velmora::ui
