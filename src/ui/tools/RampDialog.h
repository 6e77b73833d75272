#pragma once

#include "model/tools/RampEngine.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Ramp tool window, a child of the piano roll: the shape, depth and time of a pitch ramp into the start or out
    of the end of the selected notes, with Extend MIDI and random depth. It edits settings only: every change
    calls regenerate, which hands the ramp placed on the first note to onPreview; the launcher then reads
    getSettings and rebuilds the notes itself. APPLY and CANCEL only call back.

    The window keeps its own settings history (two stacks of snapshots, committed by a 100 ms timer once no mouse
    button is down, so a slider drag is one step); the roll's undo keys step it while the window shows.
*/
class RampDialog
    : public juce::Component
    , public juce::TooltipClient
    , private juce::Timer
{
public:
    RampDialog();
    ~RampDialog() override;

    std::function<void (CurvePointList)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    /** One state of the controls, as the settings history keeps it. */
    struct HistSnap
    {
        CurvePointList shape;
        double depth = 7.0;
        double time = 0.25;
        bool timeFree = false, extendMidi = false, rampOut = false, randomDepth = false;
        int seed = 0;
        int presetIndex = -1;
    };

    std::vector<HistSnap> undoStack, redoStack;
    HistSnap current;
    bool hasCurrent = false;

    /** Whether a mouse button is held (a commit waits for its release); tests replace it. */
    std::function<bool()> isMouseButtonDown;

    int presetIndex = 0;
    double time = 0.25; ///< beats
    bool extendMidi = false, timeFree = false, rampOut = false, randomDepth = false;
    int seed = 0;

    // Facts about the selection, written by the launcher
    double noteLength = 4.0;
    double noteStartValue = 0.0;
    double tempoBpm = 120.0;

    /** The window's base size (its height is kept at this). */
    static constexpr int baseWidth = 360, baseHeight = 315;

    //==============================================================================
    /** The ramp placed on the first note (empty when the time or the note is under 0.001 beat), to onPreview. */
    void regenerate();

    /** The settings the launcher ramps the notes with. */
    RampSettings getSettings() const;

    /** The time as ms below a second ("125ms"), else seconds ("1.5s", "2.0s", "12.5s"), at tempoBpm. */
    void updateTimeLabel();

    /** "±" and half the swing: one decimal when that is exact (±3.5), else two (±3.55). */
    static juce::String formatRampDepth (double depth);

    HistSnap captureSnapshot() const;
    void restoreSnapshot (const HistSnap& snapshot);

    /** Steps the settings history from one stack to the other; false when there is nothing to step to. */
    bool stepHistory (std::vector<HistSnap>& from, std::vector<HistSnap>& to);

    /** The preset icons, drawn mirrored in time while rampOut is set. */
    void updatePresetIcons();

    /** What the value labels do with typed text (a text that gives no usable value changes nothing). */
    void depthTextChanged (const juce::String& text);
    void timeTextChanged (const juce::String& text);

    /** The key text of the Ramp command, shown on APPLY and in the title's tooltip. */
    void setRampKeyText (const juce::String& keyText);

    /** Loads preset n (0..4) into the canvas, as its button's click does. */
    void choosePreset (int index);

    //==============================================================================
    // Parts, read by the launcher and the tests
    MachinedParts::ShiftSnapSlider& getDepthSlider() noexcept { return depthSlider; }
    MachinedParts::ShiftSnapSlider& getTimeSlider() noexcept { return timeSlider; }
    juce::Label& getDepthLabel() noexcept { return depthValue; }
    juce::Label& getTimeLabel() noexcept { return timeValue; }
    WaveformCanvas& getShapeCanvas() noexcept { return shapeCanvas; }
    WaveformIconButton& getPresetButton (int index) noexcept { return presetButtons[(std::size_t) index]; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }
    GlowButton& getReseedButton() noexcept { return reseedButton; }

    /** The drawn controls laid out by resized. */
    struct Layout
    {
        juce::Rectangle<float> title, closeBox, grip, startSegment, endSegment;
        std::array<juce::Rectangle<float>, 7> timeSegments;
        juce::Rectangle<float> extendBox, randomBox;
        float headerHeight = 0.0f, footerRuleY = 0.0f;
    };
    const Layout& getLayout() const noexcept { return layout; }

    /** The note values of the time segments after FREE, in beats. */
    static constexpr std::array<double, 6> segmentBeats { 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0 };

    /** The hovered drawn item: 1 START, 2 END, 3 close box, 4 Extend MIDI, 5 Rand. depth, 10..16 the time segments,
        0 none.
    */
    int itemAt (juce::Point<float> position) const;
    int getHoveredItem() const noexcept { return hoveredItem; }

    juce::String getTooltip() override;
    /** The tooltip at a point in window pixels. */
    juce::String tooltipAt (juce::Point<float> position) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    void depthChanged();
    void setCanvasDivisionsFromDepth (double depth);
    void setRampOut (bool out);
    void setTimeFromSegment (int segment);
    void lightPreset (int index);

    WaveformCanvas shapeCanvas;
    std::array<WaveformIconButton, 5> presetButtons;
    juce::Label depthCaption, depthValue, timeCaption, timeValue;
    MachinedParts::ShiftSnapSlider depthSlider, timeSlider;
    GlowButton applyButton { "APPLY" }, cancelButton { "CANCEL" }, reseedButton { "RESEED" };
    LFODialog::ThinSliderLnF sliderLook;

    juce::String rampKeyText;
    Layout layout;
    int hoveredItem = 0;
    juce::ComponentDragger dragger;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RampDialog)
};

} // namespace velmora::ui
