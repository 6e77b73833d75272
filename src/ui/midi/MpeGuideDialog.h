#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The modal card that tells the user, in numbered steps, how to set up one synth for MPE (or, for a synth
    without MPE, for pitch-wheel output); it also serves as a general numbered-steps card. It covers its
    opener's area; the close cross, OK, a click outside the card, Escape and Return call onClose, and the
    opener deletes it there. Laid out in logical units at the UI scale. Message thread.
*/
class MpeGuideDialog : public juce::Component
{
public:
    MpeGuideDialog (juce::String synthName, const juce::String& hint);

    std::function<void()> onClose;

    /** The steps a set-up hint gives: the two pitch-wheel steps for a basic MIDI synth without MPE, else the
        hint's items (split at the character 31 when it has one, else at commas), or the whole hint as one.
    */
    static juce::StringArray stepsFromHint (const juce::String& hint);

    const juce::StringArray& getSteps() const noexcept { return steps; }
    const juce::String& getTitle() const noexcept { return title; }
    bool isPitchWheelGuide() const noexcept { return pitchWheel; }
    juce::String getHeading() const { return pitchWheel ? "PITCH WHEEL SETUP" : "MPE SETUP GUIDE"; }

    /** Where the card, the close cross and OK lie, in the component's pixels. */
    juce::Rectangle<float> getCardArea() const;
    juce::Rectangle<float> getCloseArea() const;
    juce::Rectangle<float> getOkArea() const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    struct Layout
    {
        juce::Rectangle<float> card, close, ok;
        std::vector<float> rowHeights;
    };

    Layout layout() const;
    void close();

    const juce::String title;
    const bool pitchWheel;
    const juce::StringArray steps;
    bool closeHover = false, okHover = false;
};

} // namespace velmora::ui
