#pragma once

#include "ui/widgets/GlowButton.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    "Grid starts on": the window over the roll that sets the pitch on which step 0 of the n-EDO grid sits, as a
    note (twelve keys) plus a fine offset in cents, or as a frequency in Hz. The chosen root pitch always lies in
    59.5..71.5. The first finish hands one result to onResult (not-a-number for a cancel, else rootPitch), then
    the window detaches itself and is deleted later on the message thread: the owner keeps no owning pointer.
*/
class EdoRootDialog : public juce::Component
{
public:
    /** referenceHz not above 0 means 440; namer names pitch classes 0..11. */
    EdoRootDialog (double currentRootPitch, int divisions, double referenceHz,
                   std::function<juce::String (int)> pitchClassNamer);

    std::function<void (double)> onResult;

    /** 60 + pitch class + fine / 100. */
    double rootPitch() const noexcept;
    int getPitchClass() const noexcept { return pitchClass; }
    double getFineCents() const noexcept { return fine; }

    void finish (double result);
    void setFineText();
    void setHzText();

    juce::TextEditor& getFineField() noexcept { return fineField; }
    juce::TextEditor& getHzField() noexcept { return hzField; }
    juce::Rectangle<float> getCardBounds() const;
    /** Note key i (0..11) in window coordinates. */
    juce::Rectangle<float> getNoteKeyBounds (int i) const;
    /** The read-out right of "NOTE": the root's name, fine offset and frequency. */
    juce::String readOut() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void parentSizeChanged() override;

private:
    juce::Rectangle<float> inCard (float x, float y, float w, float h) const;
    void fineChanged();
    void hzChanged();

    int divisions = 12;
    double referenceHz = 440.0;
    std::function<juce::String (int)> namer;
    int pitchClass = 0;
    double fine = 0.0;
    bool updating = false;
    bool finished = false;
    juce::TextEditor fineField, hzField;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EdoRootDialog)
};

} // namespace velmora::ui
