#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The window's side of its painted header: what the pointer hovers (the wordmark link, the power dot), the power
    switch and the power-off it completes when no audio block does, the call-out rectangle last posted to its click
    target, and the hosted synth's view hidden while the Design panel shows. The editor owns it and keeps the
    operations callers use (togglePower, openDesignPanel, mouseMove, mouseExit). Message thread only.
*/
class HeaderPaintControl
{
public:
    explicit HeaderPaintControl (VelmoraAudioProcessorEditor& editor);

    /** Hooks the Synth Section card (the hosted synth's view, the bend range), the synth browser's "?" and the
        Design panel's close; the editor's painter and card exist by then. */
    void wireHeaderPainting();

    /** The pointer at a window position: the wordmark's hand cursor, the power dot's hover and its message. */
    void pointerMoved (juce::Point<float> position);
    /** The pointer left the window: both hovers end. */
    void pointerLeft();
    bool isPowerDotHovered() const noexcept { return powerDotHovered; }
    bool isLogoHovered() const noexcept { return logoHovered; }

    /** Off stops the preview and fades the next block out (no notes, no MIDI); on fades in. */
    void togglePower();
    /** On the timer: a power-off that no audio block completed within 300 ms is completed here. */
    void completePowerOff();

    /** Keeps the call-out's painted rectangle; true when it differs from the one last posted to its click target. */
    bool takeCalloutArea (juce::Rectangle<float> area);

    /** Lifts the roll's Design modal into its floating panel over the window, hiding the hosted synth's view. */
    void openDesignPanel();

private:
    VelmoraAudioProcessorEditor& editor;
    bool logoHovered = false, powerDotHovered = false;
    juce::uint32 lastPowerToggleMs = 0;
    bool powerOffPending = false;
    juce::Rectangle<float> postedCalloutArea;
    bool pluginHiddenForDesign = false;

    JUCE_DECLARE_NON_COPYABLE (HeaderPaintControl)
};

} // namespace velmora::ui
