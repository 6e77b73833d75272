#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;

/**
    The modal card that asks how a Scrivet file being opened is taken in: "Everything", "MIDI only" or
    "Synth only", with the toggles "Add to what's on the roll" and "Keep my colours & theme". It covers the
    editor; Return chooses Everything, Escape or a click outside the card cancels. onResult is called at most
    once: 0 cancelled, 1 everything, 2 MIDI only, 3 synth only; the receiver reads the toggles before it
    removes the dialog. Message thread.
*/
class ScrivetOpenDialog : public juce::Component
{
public:
    explicit ScrivetOpenDialog (juce::String fileNameWithoutExtension);
    ~ScrivetOpenDialog() override;

    std::function<void (int result)> onResult;

    bool addsToRoll() const noexcept { return addToRoll; }
    bool keepsLook() const noexcept { return keepLook; }
    bool hasReported() const noexcept { return done; }
    int getHoveredItem() const noexcept { return hover; }

    /** The areas of the layout at the current UI scale: the card, the choice rows 0..2, Cancel, the toggles. */
    juce::Rectangle<float> getCardArea() const;
    juce::Rectangle<float> getChoiceArea (int row) const;
    juce::Rectangle<float> getToggleArea (int row) const;
    juce::Rectangle<float> getCancelArea() const;

    /** The item under a point: 0..2 the choices, 3 Cancel, 4 and 5 the toggles, -1 none. */
    int itemAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void report (int result);

    const juce::String fileName;
    bool addToRoll = false;
    bool keepLook = false;
    int hover = -1;
    bool done = false;
};

/** The "New Workspace?" confirmation: destructive, "New Workspace" or "Cancel". The caller owns and shows it. */
std::unique_ptr<ConfirmDialog> makeNewWorkspaceConfirm();

} // namespace velmora::ui
