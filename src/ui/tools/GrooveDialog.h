#pragma once

#include "ui/tools/SettingsHistory.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/ToolWindowFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Groove tool window, a self-drawn child of the piano roll: the swing division, the SWING, TIGHTEN,
    ACCENT and TAIL knobs and, with a selection, the scope. Every change previews through onPreview; the
    launcher turns Keep live / Apply, Bake and Cancel into writes or a revert. The window never edits notes.
*/
class GrooveDialog
    : public juce::Component
    , public juce::TooltipClient
{
public:
    GrooveDialog();
    ~GrooveDialog() override;

    /** The groove fields the window edits. The launcher copies them into its groove record (forcing it on,
        keeping the amount, step offsets and cycle) and applies the tail to note ends. */
    struct Values
    {
        int divisionsPerBeat = 4; ///< 2 = 1/8 pairs, 4 = 1/16 pairs
        float swing = 0.0f; ///< -1..1.5
        float tighten = 0.0f; ///< 0..1
        float accent = 0.0f; ///< -1..1
        float tail = 1.0f; ///< -1..1: how much of a note's end travels with its start
    };

    std::function<void (const Values&)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onBake;
    std::function<void()> onCancel;
    std::function<void (bool)> onScopeChanged;

    bool selectionAvailable = false;
    bool anyChops = false;
    bool selectionScope = false;
    juce::String selectionLabel;
    Values settings;
    bool hasNotes = true;

    SettingsHistory<Values> history;

    /** Assigns the history's capture and restore to this window's settings. */
    void bindHistory();

    /** The one change path: marks the history dirty, previews, repaints. */
    void settingsChanged();

    enum class Hit
    {
        none,
        close,
        cancel,
        bake,
        apply,
        scope,
        division,
        knob
    };

    struct HitResult
    {
        Hit what = Hit::none;
        int index = -1; ///< the segment, or the knob (0 SWING, 1 TIGHTEN, 2 ACCENT, 3 TAIL)
    };

    /** What lies under a point in base units (the areas of the last paint). */
    HitResult hitAt (juce::Point<float> baseUnits) const;

    /** A knob's value and the text drawn inside it. */
    float getKnobValue (int knob) const noexcept;
    juce::String knobValueText (int knob) const;
    /** The line under the SWING knob: "straight" or the MPC swing percentage. */
    juce::String swingCaption() const;

    juce::String tooltipAt (juce::Point<float> baseUnits) const;
    juce::String getTooltip() override;
    /** The window's own tooltip window (450 ms, the hint look). */
    const juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

private:
    void layOut (float width, float height);
    void setKnobValue (int knob, float value);
    bool inSelectionScope() const noexcept { return selectionAvailable && selectionScope; }
    int knobAt (juce::Point<float> baseUnits) const;

    int dragKnob = 0; ///< 0 none, 1..4 the knob held
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    toolframe::WindowDrag windowDrag;
    juce::Point<float> hoverPoint { -1.0f, -1.0f };

    juce::Rectangle<float> closeBox, cancelButton, bakeButton, applyButton;
    std::array<juce::Rectangle<float>, 4> knobBoxes;
    std::array<juce::Rectangle<float>, 2> divisionSegments, scopeSegments;

    VoiceStyle::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveDialog)
};

} // namespace velmora::ui
