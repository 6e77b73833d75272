#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One sample of a Perform stroke: where the playhead was and the pitch the pointer held there. */
struct PerformStrokeSample
{
    double beat = 0.0;
    double pitch = 0.0; ///< fractional MIDI pitch
    double value = 0.0;
};

/** What the roll hands the Perform overlay for one paint: the stroke and recording state, the geometry of
    its rows and beats, the pointer, the theme and the reduction settings the card edits.
*/
struct PerformOverlayView
{
    bool performTool = false;
    const std::vector<PerformStrokeSample>* stroke = nullptr;
    bool recording = false, playing = false, settingsOpen = false;
    double playheadBeat = 0.0;
    juce::Rectangle<int> noteArea;
    int componentWidth = 0;
    float rowHeight = 10.0f;
    std::function<float (double beat)> xOfBeat;
    std::function<float (double pitch)> yOfPitch; ///< a pitch's row middle, moved by its fraction of a row
    std::function<int (float y)> noteAtY; ///< the row's note under a y
    std::function<juce::String (int note)> noteName;
    std::optional<juce::Point<float>> pointer;
    double pointerPitch = 60.0;
    juce::Colour text { 0xfff1f5f9 }, accent { 0xff3b82f6 };
    int simplifyMode = 0; ///< 0 Musical, 1 Geometric, 2 Off
    float simplifyStrength = 1.0f;
    float simplifyStrengthExpr = 1.0f;
    bool captureLfos = true;
};

/** Where the overlay drew what a press can hit; all empty while another tool is chosen or the card is shut. */
struct PerformOverlayHits
{
    juce::Rectangle<int> button, card, detail, expressionDetail, lfo;
    std::array<juce::Rectangle<int>, 3> modes;
};

/** The Perform tool's overlay: the stroke being painted, the status pill with the settings button, the
    pointer's row and pitch readout, and the settings card of the reduction.
*/
PerformOverlayHits drawPerformOverlay (juce::Graphics& g, const PerformOverlayView& view);

/** The pointer readout: the row's note name, then the pointer's offset from the row's middle in cents (" +20¢",
    " -15¢") when it is at least half a cent.
*/
juce::String performPointerText (const juce::String& noteName, float rowMiddleY, float pointerY, float rowHeight);

/**
    The Perform tool's panel and stroke: whether the settings card is open, the samples of the gesture being
    recorded (what the stroke paints and what becomes the note), the slider being dragged, and where the last
    paint drew what a press can hit. Its presses set the reduction the card shows ("recordSimplifyMode",
    "recordCaptureLFOs", "recordSimplifyStrength", "recordSimplifyStrengthExpr"). Message thread only.
*/
class PerformOverlay
{
public:
    bool performPanelOpen = false;
    std::vector<PerformStrokeSample> performSamples;
    int performSliderDrag = -1; ///< -1 none, 0 the pitch slider, 1 the expression slider
    PerformOverlayHits hits; ///< stored by each paint

    /** What a press did to the panel. */
    enum class Press
    {
        missed, ///< not on the panel: the press goes on
        taken, ///< on the panel: the press ends
        closedPanel ///< outside the open panel: it closed, and the press goes on
    };

    /** A left press with the Perform tool: the settings button opens or shuts the card; inside the open card the
        mode buttons, the LFO-capture toggle and the two sliders (their hit areas 2 px wider and 4 px taller on each
        side) act; outside it the card shuts. changed is set when a value or the card changed (repaint).
    */
    Press press (juce::Point<float> p, bool& changed);

    /** The dragged slider follows the pointer's x (not saved until the release); false while none is dragged. */
    bool drag (float x);

    /** Ends a slider drag, saving its value; false when none ran. */
    bool release();

    /** The value of a slider for a pointer x: its share of the track, 0..1. */
    static float sliderValueAt (juce::Rectangle<int> track, float x) noexcept;

    /** The setting of a slider: "recordSimplifyStrength" (0) or "recordSimplifyStrengthExpr" (1). */
    static const char* sliderSetting (int slider) noexcept;

private:
    juce::Rectangle<int> sliderTrack (int slider) const noexcept;
};

} // namespace velmora::ui
