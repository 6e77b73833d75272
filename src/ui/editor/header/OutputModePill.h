#pragma once

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The click target over the output-mode pill's first-run call-out. It has no look of its own; the editor gives it
    the call-out's rectangle and its dismiss mark (dismissArea, in the target's coordinates) and shows it only while
    the call-out is drawn. A press on the mark, or within 3 px of it, retires the call-out for good.
*/
class VelmoraAudioProcessorEditor::PillCalloutHit : public juce::Component
{
public:
    explicit PillCalloutHit (VelmoraAudioProcessorEditor& ownerEditor)
        : owner (&ownerEditor)
    {
    }

    /** Where a press dismisses: dismissArea grown by 3 px on every side. */
    juce::Rectangle<float> getDismissHitArea() const { return dismissArea.expanded (3.0f); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    VelmoraAudioProcessorEditor* owner = nullptr;
    juce::Rectangle<float> dismissArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillCalloutHit)
};

/**
    The header pill that shows how notes leave the plug-in: MPE with its per-note bend range, one channel with the
    pitch wheel, or a range of channels. The editor writes its fields from the processor's output settings and sizes
    it from getLabelText(); a press runs onClick, which opens the MIDI Settings.
*/
class VelmoraAudioProcessorEditor::OutputModePill : public juce::Component
{
public:
    OutputModePill() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    /** The full text: "PW: 12st", "MULTI 1-8: 48st", "PW: 2st   MPE: 48st" or "MPE: 48st". */
    juce::String getLabelText() const;

    /** The text of the compact pill: only the bend range. */
    juce::String getCompactText() const { return juce::String (bendRange) + "st"; }

    /** The text the pill shows now. */
    juce::String getShownText() const { return compact ? getCompactText() : getLabelText(); }

    /** One drawn piece of the text and its alpha (before the hover factor). */
    struct Segment
    {
        juce::String text;
        float alpha = 1.0f;
    };

    /** The pieces the text is drawn in; with a master range the "PW" half is dimmer (0.62). */
    std::vector<Segment> getSegments() const;

    /** The mode colour: green in pitch-wheel mode, else the theme accent. */
    juce::Colour getModeColour() const;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool usePitchWheel = false;
    int bendRange = 48;
    int masterBendRange = 2;
    bool multiChannel = false;
    int firstChannel = 1;
    int lastChannel = 8;
    std::function<void()> onClick;
    bool compact = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputModePill)
};

} // namespace velmora::ui
