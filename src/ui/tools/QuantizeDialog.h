#pragma once

#include "model/tools/QuantizeEngine.h"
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

/** The Quantize tool window, a self-drawn child of the piano roll: start and end grids, tuplets, the
    two strength knobs and the anchor. Every change previews through onPreview; Apply and Cancel end it.
    The window never edits notes: the roll's launcher does, through the callbacks.
*/
class QuantizeDialog
    : public juce::Component
    , public juce::TooltipClient
{
public:
    QuantizeDialog();
    ~QuantizeDialog() override;

    std::function<void (const QuantizeSettings&)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    QuantizeSettings settings;
    int inferredStartDivisions = 4; ///< written by the roll after each preview: the ring on "Auto"
    int inferredEndDivisions = 4;

    /** The window's settings history; the launcher assigns capture and restore (see bindHistory). */
    SettingsHistory<QuantizeSettings> history;

    /** Assigns the history's capture and restore to this window's settings. */
    void bindHistory();

    /** Forces the fields the window has no controls for: grid on, no swing, no humanize. */
    void forceWindowFields() noexcept;

    /** The one change path: marks the history dirty, previews, repaints. */
    void settingsChanged();

    /** The hit areas in base units, as the last paint laid them out. */
    enum class Hit
    {
        none,
        close,
        cancel,
        apply,
        startGrid,
        endGrid,
        tuplet,
        anchor,
        startKnob,
        endKnob
    };

    struct HitResult
    {
        Hit what = Hit::none;
        int index = -1; ///< the pill within its row
    };

    /** What lies under a point in base units. */
    HitResult hitAt (juce::Point<float> baseUnits) const;

    /** The segment the pills of a grid row select and ring for the current settings (-1 none). */
    static int gridSegmentFor (int divisions) noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;

    /** The tooltip for a point in base units. */
    juce::String tooltipAt (juce::Point<float> baseUnits) const;
    /** The window's own tooltip window (450 ms, the hint look). */
    const juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

private:
    void layOut (float width, float height);

    int knobDrag = 0;
    float knobDragStartY = 0.0f;
    float knobDragStartValue = 0.0f;
    toolframe::WindowDrag windowDrag;
    juce::Point<float> hoverPoint { -1.0f, -1.0f };

    juce::Rectangle<float> closeBox, cancelButton, applyButton, startKnob, endKnob;
    std::array<juce::Rectangle<float>, 5> startPills, endPills;
    std::array<juce::Rectangle<float>, 3> tupletPills, anchorPills;

    VoiceStyle::TipLnF tipLook;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuantizeDialog)
};

} // namespace velmora::ui
