#pragma once

#include "ui/editor/header/ScopeTrigger.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class ScopeCapture;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    The small oscilloscope of the header: the plug-in's output, standing still on the period of the sounding note
    or chord (ScopeTrigger), with the editor's transport label on its right and, when that label ends in
    " TIMELINE" or " PATTERN", a pill that switches playback between the two. A left click elsewhere opens the
    Visualizer, a right-click the settings menu. The editor sets the callbacks and the label, and keeps the 16 ms
    timer running while the scope is shown; each tick raises the processor's `scopeWanted`.
*/
class HeaderScope
    : public juce::Component
    , public juce::SettableTooltipClient
    , private juce::Timer
{
public:
    HeaderScope();
    ~HeaderScope() override;

    /** Starts or stops the 16 ms timer. Stopping also lowers the processor's `scopeWanted`, unless the
        Visualizer, which reads the same capture, is open.
    */
    void setAnimating (bool shouldAnimate);

    bool isAnimating() const noexcept { return isTimerRunning(); }

    /** Starts counting the processor's samples and locking afresh (the scope is shown again). */
    void resetTrigger() noexcept { trigger.restart(); }

    /** One capture step from source at sampleRate, at time nowMs; repaints when the step says so. */
    void tickFrom (processor::ScopeCapture& source, double sampleRate, double nowMs);

    const ScopeTrigger& getTrigger() const noexcept { return trigger; }

    //==============================================================================
    /** The settings menu: "Lock to", "Cycles shown (locked)", "Range (unlocked)", "Gain", "Style", then the
        Visualizer, Tuning Snap and hide items.
    */
    juce::PopupMenu buildSettingsMenu() const;

    /** Runs a choice of the settings menu (0 does nothing); settings are saved at once. */
    void handleMenuResult (int result);

    /** The pill's text and the label's main text: the label split at a trailing " TIMELINE" or " PATTERN" when
        onPlaybackToggle is set; otherwise the whole label and no pill.
    */
    struct LabelParts
    {
        juce::String main, pill;
    };

    LabelParts splitLabel() const;

    /** Where a press switches playback: the last drawn pill grown by 2 px, empty without a pill or a callback. */
    juce::Rectangle<float> getPillHitArea() const;

    /** The two tooltips: over the playback pill, and elsewhere. */
    static juce::String pillTooltip();
    juce::String waveformTooltip() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    processor::EditorSide* side = nullptr; ///< the processor's side: capture, sample rate; set by the editor
    juce::String label; ///< the editor's transport label, e.g. "PLAYING TIMELINE"
    juce::Colour dotColour; ///< the label dot's colour
    float labelMinWidth = 0.0f; ///< width reserved for the label; 0 = natural width

    std::function<std::vector<double>()> getSoundingPitches;
    std::function<void()> onClick, onHide, onTuningSnap;
    std::function<bool()> isVisualizerOpen;
    std::function<void (const juce::MouseEvent&)> onPlaybackToggle;

    bool isPillHovered() const noexcept { return labelHover; }
    juce::Rectangle<float> getPlaybackPillBounds() const noexcept { return playbackPillBounds; }

private:
    void timerCallback() override;
    /** Paints the trace; returns the ink it put 3 to 7 rows off the centre line (rows times columns). */
    int paintTrace (juce::Graphics&, juce::Rectangle<float> area, bool hovered, const ScopeSettings&) const;

    /** Keeps what the last paint drew in the component's "state" property, for a test to read: the style, the ink
        off the centre line, the playback pill's text and where it lies. */
    void keepPaintedState (int style, int offCentre, const juce::String& pillText);

    ScopeTrigger trigger;
    bool labelHover = false;
    juce::Rectangle<float> playbackPillBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderScope)
};

} // namespace velmora::ui
